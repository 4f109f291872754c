// Pictures of the basic tutorial's five pages and of the game intro's six,
// each written out as a PNG beside the tests and held to the visibility
// check. Page 3's picture keeps to the room: the hub's side panel right of
// it, whose figures the page's tips explain, shows as the hub draws it. Each
// intro page shows its own drawing, in both looks.
#include <set>

#include "PictureGame.h"

void kiv_Object_obj_basictutorial_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_cardgod_gameintro_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_newgod_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace basictutorial_picture_test {
namespace {

constexpr int kW = 683, kH = 336;

class BasicTutorialPicture : public PictureGame {
protected:
    BasicTutorialPicture() : PictureGame(kW, kH) {}
};

TEST_F(BasicTutorialPicture, EachPageIsSeenAndPageThreeLeavesTheSidePanelShowing) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    SetGlobal(kv_global::device, 99);
    SetGlobal(kv_global::language, 0);
    SetGlobal(kv_global::challenge, 0);
    SetGlobal(kv_global::diruzodi_gaze, 0);
    SetGlobal(kv_global::newvalign, ArrayOf({4, 2, 6, 8, 1}));
    QVObjectBase* hub = HubOnItems();
    ASSERT_NE(hub, nullptr);
    Mouse(300, 150, false);
    const std::vector<uint32_t> alone = Capture("test_basictutorial_hub", kiv_Object_o_newgod_Draw_0, hub);
    ASSERT_FALSE(alone.empty());
    RecordVisibility();
    QVObjectBase* tutorial = Make(kv_object::obj_basictutorial, 0, 0);
    ASSERT_NE(tutorial, nullptr);
    for (int page = 1; page <= 5; ++page) {
        kiv::Var(tutorial, kv_self::page.id) = page;
        const std::string name = "test_basictutorial_page" + std::to_string(page);
        // The other pages lie over the whole screen, the hub's included.
        auto draw = [&] {
            if (page == 3) kiv_Object_o_newgod_Draw_0(hub, hub);
            kiv_Object_obj_basictutorial_Draw_0(tutorial, tutorial);
        };
        SeenPicture(name, draw);
        if (page != 3) continue;
        const std::vector<uint32_t> pic = Capture(name, draw);
        ASSERT_FALSE(pic.empty());
        int covered = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 512; x < kW; ++x) covered += pic[(size_t)y * kW + x] != alone[(size_t)y * kW + x];
        EXPECT_EQ(covered, 0) << "page 3 lies over the side panel";
    }
}

// The intro's pages, each typed out in full, in both looks: page by page
// the frame of the intro's sheet drawn for that page's text (the letter,
// the bus at the edge of town, the smile, the sea, the old book in the
// attic, the name in its margin) fills the page's picture window, and no two
// pages show the same picture.
TEST_F(BasicTutorialPicture, EachIntroPageShowsItsOwnPictureInBothLooks) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    SetGlobal(kv_global::language, 0);
    SetGlobal(kv_global::intro_ini, 1);
    SetGlobal(kv_global::loading, 0);
    QVObjectBase* intro = Make(kv_object::cardgod_gameintro, 0, 0);
    ASSERT_NE(intro, nullptr);
    RecordVisibility();
    struct Page {
        int frame;           // the picture of sprite 133 drawn for the page
        int x1, y1, x2, y2;  // inside its window, clear of the window's edge
    };
    const Page pages[6] = {{0, 236, 45, 446, 275}, {2, 236, 45, 446, 275}, {4, 236, 45, 446, 275},
                           {6, 236, 45, 446, 275}, {8, 236, 45, 446, 275}, {9, 204, 30, 648, 306}};
    for (double bits : {2, 1}) {
        SetGlobal(kv_global::bit_ini, bits);
        std::set<std::vector<uint32_t>> windows;
        for (int k = 0; k < 6; ++k) {
            const Page& page = pages[k];
            kiv::Var(intro, kv_self::kart.id) = k;
            kiv::Var(intro, kv_self::characters.id) = kiv::Var(intro, kv_self::length.id).get()[k];
            kiv::Var(intro, kv_self::ttt.id) = 20;  // the static gone
            const std::string name = "test_gameintro_page" + std::to_string(k + 1) + (bits == 2 ? "_2bit" : "");
            SeenPicture(name, [&] { kiv_Object_cardgod_gameintro_Draw_0(intro, intro); });
            const std::vector<uint32_t> shown = Capture(name, [&] { kiv_Object_cardgod_gameintro_Draw_0(intro, intro); });
            const std::vector<uint32_t> drawn = Capture(name + "_frame" + std::to_string(page.frame),
                                                        [&] { B("draw_sprite", {133, page.frame, 0, 0}); });
            ASSERT_FALSE(shown.empty() || drawn.empty()) << name;
            std::vector<uint32_t> window;
            int same = 0;
            for (int y = page.y1; y < page.y2; ++y)
                for (int x = page.x1; x < page.x2; ++x) {
                    const size_t i = (size_t)y * kW + x;
                    window.push_back(shown[i]);
                    same += shown[i] == drawn[i];
                }
            EXPECT_EQ(same, (int)window.size()) << name << " shows frame " << page.frame << " in its window";
            int light = 0;
            for (uint32_t p : window) light += (p & 0xFF) > 0xC0;
            EXPECT_GT(light, 200) << name << ": a picture in its window, not a dark ground";
            EXPECT_TRUE(windows.insert(window).second) << name << " shows another page's picture";
        }
    }
}

}  // namespace
}  // namespace basictutorial_picture_test
