// Pictures of the town and the mystery board on a real graphics device, as
// their own draw events paint them through the game's palette: the town in
// weather 0 and in weather 4 with the notice of a pending town status, and
// the board with its five slots and the slot under the pointer, and with
// its introduction panel up. Each is written out as a PNG beside the tests.
#include "PictureGame.h"

void kiv_Object_mac_town_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_mysteryboard_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class TownPicture : public PictureGame {
protected:
    TownPicture() : PictureGame(512, 288) {}
    std::vector<uint32_t> Picture(void (*draw)(QVObjectBase*, QVObjectBase*), QVObjectBase* self, const std::string& name) {
        return Capture(name, draw, self);
    }
    // Pixels of a colour in a box of the picture.
    static int Count(const std::vector<uint32_t>& p, uint32_t rgb, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * 512 + x] & 0xFFFFFF) == rgb;
        return n;
    }
};

TEST_F(TownPicture, TheTownInWeatherZeroAndFourAndTheBoard) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* town = BootToTheTown();
    ASSERT_NE(town, nullptr);
    std::vector<uint32_t> clear = Picture(kiv_Object_mac_town_Draw_0, town, "test_town_weather0");
    ASSERT_FALSE(clear.empty());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();

    SetGlobal(kv_global::unread_status, 2);
    kiv::Var(town, kv_self::weather.id) = 4;
    std::vector<uint32_t> night = Picture(kiv_Object_mac_town_Draw_0, town, "test_town_weather4");
    ASSERT_FALSE(night.empty());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    // Weather 0's sky behind the houses differs from weather 4's black one;
    // both show the town's dark houses and the light top-bar buttons.
    EXPECT_NE(Count(clear, 0xFFFFFF, 0, 60, 512, 140), Count(night, 0xFFFFFF, 0, 60, 512, 140));
    EXPECT_GT(Count(clear, 0xFFFFFF, 8, 8, 168, 27), 1500) << "the home button";
    EXPECT_GT(Count(clear, 0x000000, 0, 225, 512, 285), 10000) << "the houses";
    EXPECT_GT(Count(night, 0xFFFFFF, 150, 10, 360, 30), 30) << "the notice of the pending statuses";

    // The board at the start of a run, its panel dismissed, the pointer on
    // slot 3: five slot pictures, the slot's name on the light plate.
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    for (int m = 0; m < 22; ++m)
        for (int k = 0; k <= 6; ++k) kiv::Var(g_GlobalObject, kv_global::mystery_ending.id).set(m, k, false);
    kiv::Value list = B("ds_list_create", {});
    for (double m : {3, 0, 17, 8, 12}) B("ds_list_add", {list, m});
    kiv::Var(FirstInstance(kv_object::overload), kv_self::mysteries.id) = list;
    SetGlobal(kv_global::demo, 0);
    SetGlobal(kv_global::difficulty, 1);
    SetGlobal(kv_global::havemods, 0);
    SetGlobal(kv_global::warstwa, 1);
    kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(8, 0);
    QVObjectBase* board = Make(kv_object::card_mysteryboard, 0, 0);
    ASSERT_NE(board, nullptr);
    kiv::Var(board, kv_self::intro_trigger.id) = true;
    kiv::Var(board, kv_self::xx.id) = 0;
    Mouse(350, 180, false);
    std::vector<uint32_t> shown = Picture(kiv_Object_card_mysteryboard_Draw_0, board, "test_mysteryboard");
    kv_pending::SetMode(kv_pending::Mode::RaiseError);
    ASSERT_FALSE(shown.empty());
    EXPECT_GT(Count(shown, 0x000000, 230, 254, 490, 272), 40) << "the slot's name";
    EXPECT_GT(Count(shown, 0xFFFFFF, 216, 240, 330, 251), 20) << "the endings found";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();

    // The introduction panel up over the same board, the pointer on no
    // slot: the panel's text shows, and the first slot's card and the way
    // back show whole beside and below it, as they do once it is gone.
    Mouse(100, 200, false);
    std::vector<uint32_t> hint = Picture(kiv_Object_card_mysteryboard_Draw_0, board, "test_mysteryboard_hint");
    kiv::Var(board, kv_self::intro_trigger.id) = false;
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    std::vector<uint32_t> intro = Picture(kiv_Object_card_mysteryboard_Draw_0, board, "test_mysteryboard_intro");
    kv_pending::SetMode(kv_pending::Mode::RaiseError);
    ASSERT_FALSE(hint.empty());
    ASSERT_FALSE(intro.empty());
    EXPECT_GT(Count(intro, 0xFFFFFF, 13, 75, 200, 140), 300) << "the introduction's text";
    auto same = [&](int x1, int y1, int x2, int y2) {
        int differ = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) differ += (hint[(size_t)y * 512 + x] & 0xFFFFFF) != (intro[(size_t)y * 512 + x] & 0xFFFFFF);
        return differ;
    };
    EXPECT_EQ(same(205, 48, 245, 101), 0) << "the first slot's card";
    EXPECT_EQ(same(9, 266, 23, 280), 0) << "the way back";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
