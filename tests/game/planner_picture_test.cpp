// Pictures of the town planner and the lighthouse's screen on a real
// graphics device, each written out as a PNG beside the tests and held to
// the visibility check: every district's panel (locked and open slots), the
// lighthouse outside on either side of half doom, and its door wall with
// open doors and the icons of the lighthouse's cards, and the demo
// edition's outside.
#include "PictureGame.h"

void kiv_Object_o_cityplanning_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_lighthouse_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace planner_picture_test {

namespace {

constexpr int kW = 683, kH = 336;

class PlannerPicture : public PictureGame {
protected:
    PlannerPicture() : PictureGame(kW, kH) {}
    bool StartAPlannerRun() {
        if (!StartARun()) return false;
        for (auto [g, v] : {std::pair{&kv_global::debug, 0.0}, {&kv_global::backstory, 0.0}, {&kv_global::challenge, 0.0},
                            {&kv_global::vekdemo, 0.0}, {&kv_global::language, 0.0}, {&kv_global::doom, 30.0},
                            {&kv_global::seedcode, 0.0}, {&kv_global::trailer, 0.0}, {&kv_global::endless_mode, 0.0},
                            {&kv_global::warstwa, 0.0}})
            SetGlobal(*g, v);
        SetGlobal(kv_global::game_loaded, false);
        SetGlobal(kv_global::newvalign, ArrayOf({0, 0, 0, 0, 0}));
        for (int r = 0; r <= 12; ++r)
            for (int c = 0; c <= 8; ++c) kiv::Var(g_GlobalObject, kv_global::achiev.id).set(r, c, "");
        return true;
    }
    // The pixels of a box of a picture that differ from another's.
    static int Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += a[(size_t)y * kW + x] != b[(size_t)y * kW + x];
        return n;
    }
};

TEST_F(PlannerPicture, EveryDistrictsPanelWithItsOpenAndLockedSlots) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAPlannerRun());
    RecordVisibility();
    struct Case {
        const char* name;
        double tab, debug, backstory;
    };
    const Case cases[] = {
        {"home", 0, 0, 0},     {"downtown", 1, 0, 0},          {"school", 2, 0, 0},   {"school_open", 2, 1, 0},
        {"hospital", 3, 0, 0}, {"seaside", 4, 0, 0},           {"forest", 5, 0, 0},   {"forest_open", 5, 1, 0},
        {"mansion", 6, 0, 0},  {"village", 7, 0, 0},           {"apartment", 9, 0, 0}, {"apartment_locked", 9, 0, 3},
        {"one_action", 1, 0, 10},
    };
    QVObjectBase* p = Make(kv_object::o_cityplanning, 0, 0);
    ASSERT_NE(p, nullptr);
    kiv::Var(p, kv_self::yy.id) = 410;
    std::vector<uint32_t> locked, open;
    for (const Case& c : cases) {
        SetGlobal(kv_global::debug, c.debug);
        SetGlobal(kv_global::backstory, c.backstory);
        kiv::Var(p, kv_self::my_tab.id) = c.tab;
        Mouse(600, 150, false);
        const std::string name = std::string("test_planner_") + c.name;
        std::vector<uint32_t> picture = Capture(name, kiv_Object_o_cityplanning_Draw_0, p);
        ASSERT_FALSE(picture.empty()) << name;
        ExpectEveryBoxSeen(name, picture);
        if (c.tab == 5) (c.debug == 1 ? open : locked) = picture;
    }
    // The locked witch tree shows its cover where the open one shows its
    // picture box, title and description.
    EXPECT_GT(Differ(locked, open, 4, 161, 135, 286), 1000);
    // The opening curtain's bands over the first frame.
    kiv::Var(p, kv_self::my_tab.id) = 1;
    kiv::Var(p, kv_self::yy.id) = 0;
    std::vector<uint32_t> opening = Capture("test_planner_opening", kiv_Object_o_cityplanning_Draw_0, p);
    int dark = 0;
    for (int x = 0; x < kW; ++x) dark += (opening[(size_t)110 * kW + x] & 0xFFFFFF) == 0;
    EXPECT_GT(dark, 600) << "a band across the screen at yy + 100";
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

TEST_F(PlannerPicture, TheLighthouseOutsideByDoomAndItsDoorWallWithTheCardsIcons) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartAPlannerRun());
    RecordVisibility();
    QVObjectBase* hub = Make(kv_object::mac_town, 0, 0);
    ASSERT_NE(hub, nullptr);
    kiv::Var(hub, kv_self::weather.id) = 0;
    for (int s = 1; s <= 5; ++s) kiv::Var(g_GlobalObject, kv_global::lighthouse_mystery.id).set(s, 999);
    // The deck's third entry is no card of the lighthouse: no icon there.
    const int32_t cards[8] = {kv_object::evt_146_wallofphotosyou, kv_object::evt_116_trialofbloodknives, kv_object::o_lighthouse,
                              kv_object::nenm_057_takashisan,     kv_object::evt_123_veilofdarkness,    kv_object::evt_117_trialofbloodacid,
                              kv_object::evt_124_trialofbloodelectricity, kv_object::evt_125_garbledmemories};
    kiv::Value deck = B("ds_list_create", {}), empty = B("ds_list_create", {});
    for (int32_t c : cards) B("ds_list_add", {deck, c});
    QVObjectBase* overload = FirstInstance(kv_object::overload);
    kiv::Var(overload, kv_self::lighthouse_deck.id) = deck;
    QVObjectBase* l = Make(kv_object::o_lighthouse, 0, 0);
    ASSERT_NE(l, nullptr);
    Mouse(442, 256, false);
    std::vector<uint32_t> pictures[3];
    const double dooms[3] = {10, 50, 51};
    for (int i = 0; i < 3; ++i) {
        SetGlobal(kv_global::doom, dooms[i]);
        const std::string name = "test_lighthouse_outside_" + std::to_string((int)dooms[i]);
        pictures[i] = Capture(name, kiv_Object_o_lighthouse_Draw_0, l);
        ASSERT_FALSE(pictures[i].empty()) << name;
        ExpectEveryBoxSeen(name, pictures[i]);
    }
    EXPECT_EQ(Differ(pictures[0], pictures[1], 0, 0, 512, 288), 0) << "doom 50 casts no shadow";
    EXPECT_GT(Differ(pictures[1], pictures[2], 0, 60, 180, 288), 1000) << "doom 51 does";
    // The door wall with doors a and d open, the pointer on door b.
    SetGlobal(kv_global::doom, 30);
    kiv::Var(l, kv_self::state.id) = 1;
    for (int d = 0; d < 5; ++d) kiv::Var(g_GlobalObject, kv_global::lighthousekey_open.id).set(d, d == 0 || d == 3);
    Mouse(350, 238, false);
    std::vector<uint32_t> doors = Capture("test_lighthouse_doors", kiv_Object_o_lighthouse_Draw_0, l);
    ASSERT_FALSE(doors.empty());
    ExpectEveryBoxSeen("test_lighthouse_doors", doors);
    EXPECT_EQ(Text(V(l, kv_self::shown)), Text(Run(kiv_Script_scrScript, {68, Global(kv_global::LOC_ui)})) + " B");
    kiv::Var(overload, kv_self::lighthouse_deck.id) = empty;
    std::vector<uint32_t> bare = Capture("test_lighthouse_doors_nodeck", kiv_Object_o_lighthouse_Draw_0, l);
    // Positions 0 to 3 at x 192, 4 and 5 at x 204; none for the entry that
    // is no card, nor past position 5.
    for (int r = 0; r < 8; ++r) {
        const int x = r <= 3 ? 192 : 204, y = 48 + 24 * r;
        const bool icon = r != 2 && r <= 5;
        EXPECT_EQ(Differ(doors, bare, x, y, x + 20, y + 20) > 100, icon) << "position " << r;
        if (r >= 4 && r <= 5) {
            EXPECT_EQ(Differ(doors, bare, 192, y, 204, y + 20), 0) << "position " << r;
        }
    }
    // The demo edition's outside: its mystery's start and the tutorial's
    // switch, whose caption follows the switch.
    B("instance_destroy", {kv_object::o_lighthouse});
    SetGlobal(kv_global::vekdemo, 1);
    QVObjectBase* demo = Make(kv_object::o_lighthouse, 0, 0);
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(Global(kv_global::combat_tutorial).real(), 0);
    Mouse(430, 256, false);
    auto drawn = [](const std::vector<visibility_check::Box>& boxes) {
        std::string texts;
        for (const visibility_check::Box& b : boxes) texts += b.what + "\n";
        return texts;
    };
    const std::string on = drawn(
        ExpectEveryBoxSeen("test_lighthouse_demo", Capture("test_lighthouse_demo", kiv_Object_o_lighthouse_Draw_0, demo)));
    kiv::Var(demo, kv_self::thing_pressed.id) = "tutorial";
    kiv_Object_o_lighthouse_Draw_0(demo, demo);
    EXPECT_EQ(Global(kv_global::combat_tutorial).real(), 1);
    const std::string off = drawn(ExpectEveryBoxSeen(
        "test_lighthouse_demo_tutorial", Capture("test_lighthouse_demo_tutorial", kiv_Object_o_lighthouse_Draw_0, demo)));
    EXPECT_NE(on.find("COMBAT TUTORIAL: ON"), std::string::npos) << on;
    EXPECT_NE(off.find("COMBAT TUTORIAL: OFF"), std::string::npos) << off;
    SetGlobal(kv_global::vekdemo, 0);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

}  // namespace

}  // namespace planner_picture_test
