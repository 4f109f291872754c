// Pictures of the rest and neighbour cards on a real graphics device (the
// town map that opens them is not on the road yet): the side panel's dark
// head with its white caption, the light page with its black text and the
// light exit button; and the way home drawn in both looks: the mailbox in
// its hall and the apartment with each of its furniture's pieces. Drawn
// through the game's palette and written out as PNGs beside the tests.
#include "MysteryModsRun.h"
#include "PictureGame.h"

void kiv_Object_card_action_rest_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_action_neighbor_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_home_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_mailbox_Draw_0(QVObjectBase* self, QVObjectBase* other);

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
    // Light pixels, the one-bit look's white and the two-bit look's two
    // light greys, in a box.
    static int Light(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * kW + x] & 0xFF) > 0x80;
        return n;
    }
    static int Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (a[(size_t)y * kW + x] & 0xFFFFFF) != (b[(size_t)y * kW + x] & 0xFFFFFF);
        return n;
    }
    // Picture NAME in the look of `bits` (2 the two-bit, 1 the one-bit
    // palette), held to the visibility check.
    std::vector<uint32_t> InTheLook(double bits, const std::string& name, void (*draw)(QVObjectBase*, QVObjectBase*),
                                    QVObjectBase* self) {
        SetGlobal(kv_global::bit_ini, bits);
        const std::string look = bits == 2 ? name + "_2bit" : name;
        std::vector<uint32_t> p = Capture(look, draw, self);
        if (p.empty()) return p;
        ExpectEveryBoxSeen(look, p);
        ExpectNoPlaceholderLabel(look, p);
        return p;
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

// The way home in both looks. The mailbox stands light against its dark
// hall, and only the box changes under the pointer. In the apartment every
// piece of furniture, in each of the frames a run can choose for it, stands
// out of the dark wall where the code places it (light and dark both in its
// box, none of it lost to the wall), each frame its own; the statuette
// stands on the table once it is home, and the window shows the town's
// weather once the curtain opens.
TEST_F(ApartmentPicture, TheMailboxAndTheApartmentsFurnitureStandOutInBothLooks) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_NE(BootToTheMenu(), nullptr);
    B("instance_destroy", {kv_object::omenu_front});
    RunFrames(1);
    // A run with a custom mystery in its list, so the bar offers all nine
    // buttons (without one the custom mysteries' button is covered by its
    // unavailable mark).
    MysteryModsRun::StartARun();
    SetGlobal(kv_global::custom_mysteries, ArrayOf({0}));
    SetGlobal(kv_global::backstory, 0);
    SetGlobal(kv_global::mystery_ended, 0);
    Run(kiv_Script_pal_swap_init_system, {});
    RecordVisibility();

    QVObjectBase* box = Make(kv_object::card_mailbox, 0, 0);
    ASSERT_NE(box, nullptr);
    for (double bits : {2, 1}) {
        const std::string look = bits == 2 ? " (two-bit)" : " (one-bit)";
        Mouse(300, 250, false);
        std::vector<uint32_t> hall = InTheLook(bits, "test_apartment_mailbox", kiv_Object_card_mailbox_Draw_0, box);
        Mouse(135, 110, false);
        std::vector<uint32_t> over = InTheLook(bits, "test_apartment_mailbox_over", kiv_Object_card_mailbox_Draw_0, box);
        ASSERT_FALSE(hall.empty());
        ASSERT_FALSE(over.empty());
        EXPECT_GT(Light(hall, 62, 52, 208, 218), 146 * 166 / 2) << "the box" << look;
        EXPECT_LT(Light(hall, 0, 40, 60, 228), 60 * 188 / 2) << "the hall's wall" << look;
        EXPECT_GT(Differ(hall, over, 60, 50, 210, 220), 400) << "the box under the pointer" << look;
        EXPECT_EQ(Differ(hall, over, 0, 30, 60, 288) + Differ(hall, over, 210, 30, 330, 288), 0) << "beside the box" << look;
    }
    B("instance_destroy", {kv_object::card_mailbox});
    RunFrames(1);

    QVObjectBase* home = Make(kv_object::card_home, 0, 0);
    ASSERT_NE(home, nullptr);
    kiv::Var(home, kv_self::drawer.id) = "open";
    struct Piece {
        const VariableRef* frame;
        int frames, x, y, w, h;
        const char* name;
    };
    const Piece pieces[] = {
        {&kv_global::house_wall, 3, 224, 6, 28, 36, "the wall clock"},
        {&kv_global::house_secondpaint, 3, 143, 1, 40, 30, "the small painting"},
        {&kv_global::house_painting, 3, 354, 0, 70, 40, "the painting"},
        {&kv_global::house_table, 3, 139, 94, 50, 36, "the table"},
        {&kv_global::house_hifi, 3, 465, 141, 40, 30, "the hi-fi"},
        {&kv_global::house_wardrobe, 2, 105, 20, 32, 70, "the clothes"},
    };
    Mouse(480, 20, false);
    for (double bits : {2, 1}) {
        const std::string look = bits == 2 ? " (two-bit)" : " (one-bit)";
        SetGlobal(kv_global::house_statue, 0);
        std::vector<uint32_t> before;
        for (int k = 0; k < 3; ++k) {
            for (const Piece& piece : pieces) SetGlobal(*piece.frame, std::min(k, piece.frames - 1));
            kiv::Var(home, kv_self::curtain.id) = "closed";
            std::vector<uint32_t> room = InTheLook(bits, "test_apartment_room_" + std::to_string(k), kiv_Object_card_home_Draw_0, home);
            ASSERT_FALSE(room.empty());
            for (const Piece& piece : pieces) {
                const std::string what = std::string(piece.name) + " " + std::to_string(k) + look;
                const int area = piece.w * piece.h, light = Light(room, piece.x, piece.y, piece.x + piece.w, piece.y + piece.h);
                EXPECT_GT(light, area / 8) << what << ": lost to the dark wall";
                EXPECT_LT(light, area * 7 / 8) << what << ": a flat light plate";
                if (k > 0 && k < piece.frames) {
                    EXPECT_GT(Differ(room, before, piece.x, piece.y, piece.x + piece.w, piece.y + piece.h), area / 20)
                        << what << ": the same as frame " << k - 1;
                }
            }
            before = room;
        }
        // The statuette brought home stands on the table in place of its
        // own things.
        SetGlobal(kv_global::house_statue, 1);
        std::vector<uint32_t> statue = InTheLook(bits, "test_apartment_room_statue", kiv_Object_card_home_Draw_0, home);
        ASSERT_FALSE(statue.empty());
        EXPECT_GT(Differ(statue, before, 139, 94, 189, 130), 100) << "the statuette" << look;
        SetGlobal(kv_global::house_statue, 0);
        // The board of cases is light on the dark wall.
        EXPECT_GT(Light(before, 12, 34, 92, 184), 80 * 150 / 2) << "the board of cases" << look;
        EXPECT_LT(Light(before, 0, 0, 8, 120), 8 * 120 / 4) << "the wall" << look;
        // The curtain open: the window shows the weather's view.
        kiv::Var(home, kv_self::curtain.id) = "open";
        std::vector<uint32_t> open = InTheLook(bits, "test_apartment_room_window", kiv_Object_card_home_Draw_0, home);
        ASSERT_FALSE(open.empty());
        EXPECT_GT(Differ(open, before, 263, 48, 443, 132), 180 * 84 / 4) << "the window" << look;
    }
}

}  // namespace

}  // namespace apartment_picture_test
