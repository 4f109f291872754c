// Pictures of the town map on a real graphics device: the mystery's map on a
// fixture mystery (its book page, the mini-map, the investigate plate, the
// side quest), a search grid, the last stage's solution, and the endless
// map with and without a reward offered; each held to the visibility check
// and written out as a PNG beside the tests.
#include "MapMystery.h"
#include "PictureGame.h"

void kiv_Object_o_card_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_card_map_endless_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace map_picture_test {

namespace {

constexpr int kW = 512, kH = 288;

class MapPicture : public MapMystery<PictureGame> {
protected:
    MapPicture() : MapMystery<PictureGame>(kW, kH) {}
    static int Light(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2, bool light = true) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += ((p[(size_t)y * kW + x] & 0xFF) > 0xC0) == light;
        return n;
    }
    // Pixels of the light pair (indices 2-3) or of the dark pair, in either look.
    static int Pair(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2, bool light = true) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += ((p[(size_t)y * kW + x] & 0xFF) >= 0xAA) == light;
        return n;
    }
    static void SetV(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    // The fixture mystery (MapMystery.h) on a run whose places are dealt.
    void Fixture() {
        for (int place = 0; place <= 10; ++place) kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(place, 0);
        SetGlobal(kv_global::warstwa, 1);
        SetGlobal(kv_global::target_platform, 0);
        SetGlobal(kv_global::mystery_tip, false);
        SetGlobal(kv_global::ygothaeg_gaze, 0);
        StartFixtureMystery();
        kiv::Var(FirstInstance(kv_object::overload), kv_self::quest_solution_place.id) = "The boiler room";
    }
    // A map whose opening animation has played out.
    QVObjectBase* OpenMap(int32_t object) {
        QVObjectBase* map = Make(object, 0, 0);
        SetV(map, kv_self::move, 14);
        SetV(map, kv_self::mapnotes, 8);
        return map;
    }
};

TEST_F(MapPicture, TheMysterysMapShowsItsPageItsPlacesAndItsInvestigatePlate) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    Fixture();
    SetGlobal(kv_global::location, 3);
    QVObjectBase* map = OpenMap(kv_object::o_card_map);
    RecordVisibility();
    Mouse(100, 280, false);
    std::vector<uint32_t> p = Capture("test_map_town", kiv_Object_o_card_map_Draw_0, map);
    ASSERT_FALSE(p.empty());
    ExpectEveryBoxSeen("test_map_town", p);
    // The left page is the stage's picture (stage 1's: the pine forest),
    // in both looks: light where the stage's text runs, the trees dark
    // under it, the text on it; round the book the page behind it (stage
    // 1's: the night sea) shows its light glints on the dark.
    const kiv::Value look = Global(kv_global::bit_ini);
    for (int bits : {2, 1}) {
        SetGlobal(kv_global::bit_ini, bits);
        const std::string name = bits == 2 ? "test_map_town_2bit" : "test_map_town_book";
        std::vector<uint32_t> page = Capture(name, kiv_Object_o_card_map_Draw_0, map);
        ASSERT_FALSE(page.empty());
        ExpectEveryBoxSeen(name, page);
        EXPECT_GT(Pair(page, 110, 12, 290, 60), 5000) << name << ": the page's light sky";
        EXPECT_GT(Light(page, 110, 26, 290, 60, false), 100) << name << ": the stage's text on it";
        EXPECT_GT(Pair(page, 110, 90, 290, 150, false), 2500) << name << ": the trees on the page";
        EXPECT_GT(Pair(page, 110, 90, 290, 150), 2500) << name << ": the path between them";
        EXPECT_GT(Pair(page, 0, 80, 100, 180), 300) << name << ": the sea's glints behind the book";
        EXPECT_GT(Pair(page, 0, 80, 100, 180, false), 5000) << name << ": its dark water";
    }
    SetGlobal(kv_global::bit_ini, look);
    EXPECT_GT(Light(p, 150, 245, 300, 275), 3000) << "the investigate plate";
    EXPECT_GT(Light(p, 150, 255, 300, 272, false), 60) << "its caption";
    EXPECT_GT(Light(p, 305, 165, 372, 255, false), 2000) << "the dark mini-map";
    EXPECT_GT(Light(p, 330, 191, 349, 210, false), 20) << "the hospital's label";
    EXPECT_GT(Light(p, 393, 105, 503, 130, false), 1500) << "the side quest's dark title strip";
    // The hospital's treatment in the bottom slot, dark under its white caption.
    EXPECT_GT(Light(p, 5, 220, 136, 252, false), 2500);
    EXPECT_GT(Light(p, 40, 222, 110, 235), 20) << "the action's caption";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();

    // The side quest done: its mark (nothing presses it) is a stamp on the
    // panel's light foot, not a button: the panel's ground shows inside its
    // rules and round its word (a button's plate filled the box), and the
    // word is inked.
    SetGlobal(kv_global::sidequest_completed, 1);
    std::vector<uint32_t> done = Capture("test_map_sidequest_done", kiv_Object_o_card_map_Draw_0, map);
    ExpectEveryBoxSeen("test_map_sidequest_done", done);
    EXPECT_GT(Light(done, 434, 214, 492, 232, false), 100) << "the mark's word";
    EXPECT_GT(Light(done, 434, 214, 492, 232), 700) << "the panel's ground inside the mark";
    EXPECT_GT(Light(done, 395, 200, 428, 238), 700) << "the panel's ground beside the mark";
    SetGlobal(kv_global::sidequest_completed, 0);

    // A search grid: the light cells, the searched one marked.
    kiv::Var(g_GlobalObject, kv_global::map_travel.id).set(1, 2);
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) kiv::Var(g_GlobalObject, kv_global::mystery_map.id).set(i, j, true);
    kiv::Var(g_GlobalObject, kv_global::mystery_map.id).set(2, 2, false);
    kiv::Var(g_GlobalObject, kv_global::mystery_trigger.id).set(2, 8);
    SetV(map, kv_self::quest_progress, 1);
    std::vector<uint32_t> grid = Capture("test_map_grid", kiv_Object_o_card_map_Draw_0, map);
    ExpectEveryBoxSeen("test_map_grid", grid);
    EXPECT_GT(Light(grid, 310, 171, 327, 188), 200) << "an unsearched cell";
    EXPECT_LT(Light(grid, 331, 192, 348, 209), Light(grid, 310, 171, 327, 188)) << "the searched cell's mark";

    // The last stage: the solution's place and the "end" plate.
    SetV(map, kv_self::quest_progress, 3);
    std::vector<uint32_t> last = Capture("test_map_solution", kiv_Object_o_card_map_Draw_0, map);
    ExpectEveryBoxSeen("test_map_solution", last);
    EXPECT_GT(Light(last, 150, 245, 300, 275), 3000) << "the end plate";
    EXPECT_GT(Light(last, 150, 250, 300, 275, false), 60) << "the solution's place";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(MapPicture, TheEndlessMapShowsItsProgressOrItsRewards) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    Fixture();
    SetGlobal(kv_global::endless_mode, 1);
    SetGlobal(kv_global::endless_progress, 4);
    SetGlobal(kv_global::target_endless, 10);
    B("random_set_seed", {12});
    RecordVisibility();
    int buttonsShown = 0;
    for (int bonus : {0, 1}) {
        std::string name = "test_map_endless_" + std::to_string(bonus);
        QVObjectBase* map = OpenMap(kv_object::o_card_map_endless);
        SetV(map, kv_self::bonus, bonus);
        Mouse(bonus ? 414 : 100, bonus ? 228 : 280, false);
        std::vector<uint32_t> p = Capture(name, kiv_Object_o_card_map_endless_Draw_0, map);
        ASSERT_FALSE(p.empty());
        ExpectEveryBoxSeen(name, p);
        EXPECT_GT(Light(p, 400, 135, 500, 200, false), 60) << name << ": the progress or the reward text";
        int buttons = Light(p, 309, 170, 369, 238);
        int options = Light(p, 401, 215, 505, 242, false);
        if (bonus == 0) {
            EXPECT_GT(buttons, 1500) << "the nine place buttons";
            buttonsShown = buttons;
            EXPECT_LT(options, 300) << "no reward";
        } else {
            EXPECT_LT(buttons, buttonsShown / 2) << "the place buttons greyed while a reward is offered";
            EXPECT_GT(options, 1200) << "the four rewards on their dark plate";
        }
        B("instance_destroy", {kv_object::o_card_map_endless});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace

}  // namespace map_picture_test
