// Pictures of the rest and neighbour cards on a real graphics device (the
// town map that opens them is not on the road yet): the side panel's dark
// head with its white caption, the light page with its black text and the
// light exit button, drawn through the game's palette and written out as
// PNGs beside the tests.
#include "PictureGame.h"

void kiv_Object_card_action_rest_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_action_neighbor_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace apartment_picture_test {

namespace {

constexpr int kW = 512, kH = 288;

class ApartmentPicture : public PictureGame {
protected:
    ApartmentPicture() : PictureGame(kW, kH) {}
    static int Count(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2, bool light) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += ((p[(size_t)y * kW + x] & 0xFF) > 0xC0) == light;
        return n;
    }
};

TEST_F(ApartmentPicture, TheRestAndNeighbourCardsShowTheirPanelTextsAndExit) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    // The run's mystery list says whether the neighbour's mystery is among
    // them; this run's has not been dealt.
    SetGlobal(kv_global::mystery_neighbor, 0);
    struct Case {
        const char* name;
        int32_t object;
        void (*draw)(QVObjectBase*, QVObjectBase*);
        int textTop;              // the black text on the page starts below this
        int bx1, by1, bx2, by2;  // the exit button
    };
    const Case cases[] = {
        {"test_apartment_rest", kv_object::card_action_rest, kiv_Object_card_action_rest_Draw_0, 40, 345, 226, 500, 266},
        {"test_apartment_neighbour", kv_object::card_action_neighbor, kiv_Object_card_action_neighbor_Draw_0, 72, 426, 198, 439, 211},
    };
    RecordVisibility();
    for (const Case& c : cases) {
        QVObjectBase* card = Make(c.object, 0, 0);
        ASSERT_NE(card, nullptr) << c.name;
        std::vector<uint32_t> p = Capture(c.name, c.draw, card);
        ASSERT_FALSE(p.empty()) << c.name;
        ExpectEveryBoxSeen(c.name, p);
        // The panel's head is dark under its white caption.
        EXPECT_GT(Count(p, 360, 2, 505, 30, false), 2000) << c.name;
        EXPECT_GT(Count(p, 360, 2, 505, 30, true), 30) << c.name << ": the caption";
        // The page is light with black text on it.
        EXPECT_GT(Count(p, 360, c.textTop, 505, c.textTop + 60, false), 60) << c.name << ": the text";
        EXPECT_GT(Count(p, 360, c.textTop, 505, c.textTop + 60, true), 4000) << c.name << ": the page";
        // The exit button is light.
        EXPECT_GT(Count(p, c.bx1, c.by1, c.bx2, c.by2, true), (c.bx2 - c.bx1) * (c.by2 - c.by1) / 2) << c.name;
        if (c.object == kv_object::card_action_rest) {
            // The button's hover shows on its plate only: with the pointer
            // on the plate the plate lights up, and with it on the picture
            // just left of the side panel (x 352) nothing left of the panel
            // changes.
            auto leftOfThePanel = [&](const std::vector<uint32_t>& q) {
                int changed = 0;
                for (int y = 215; y < 280; ++y)
                    for (int x = 300; x < 352; ++x) changed += q[(size_t)y * kW + x] != p[(size_t)y * kW + x];
                return changed;
            };
            for (int x : {347, 420}) {
                Mouse(x, 245, false);
                std::vector<uint32_t> hover = Capture(std::string(c.name) + "_hover" + std::to_string(x), c.draw, card);
                ASSERT_FALSE(hover.empty()) << c.name;
                EXPECT_EQ(leftOfThePanel(hover), 0) << c.name << ": the hover drawn left of the panel, pointer at x " << x;
                if (x == 420) {
                    EXPECT_NE(hover, p) << c.name << ": no hover on the plate";
                }
            }
            Mouse(5, 5, false);
        }
        B("instance_destroy", {c.object});
        RunFrames(1);
    }
}

}  // namespace

}  // namespace apartment_picture_test
