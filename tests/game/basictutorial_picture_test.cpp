// Pictures of the basic tutorial's five pages, each written out as a PNG
// beside the tests and held to the visibility check. Page 3's picture keeps
// to the room: the hub's side panel right of it, whose figures the page's
// tips explain, shows as the hub draws it.
#include "PictureGame.h"

void kiv_Object_obj_basictutorial_Draw_0(QVObjectBase* self, QVObjectBase* other);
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

}  // namespace
}  // namespace basictutorial_picture_test
