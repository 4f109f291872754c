// The town planner and the lighthouse's screen on the real game: the
// planner's starting plan for each kind of run, the per-district limit of a
// slot press, the stored plan's save and its restore under the run's rules,
// the confirmed plan's codes, the random plan's draws; the lighthouse's
// set-up, its doors and keys, its entrance, "leave", and the icons of the
// lighthouse's cards.
#include "RealGame.h"
#include "game/ProgressTokens.h"
#include "runtime/values/GC.h"

void kiv_Object_o_cityplanning_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_lighthouse_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

constexpr int kRows[7] = {0, 1, 2, 3, 4, 5, 9};
// The 17 plan cells, in the order the planner saves, restores and records them.
constexpr std::pair<int, int> kCells[17] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 2},
                                            {2, 3}, {3, 0}, {3, 1}, {4, 0}, {4, 1}, {4, 2}, {5, 0}, {9, 0}};

class Planner : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        Run(kiv_Script_game_init, {});
        for (auto [g, v] : {std::pair{&kv_global::debug, 0.0}, {&kv_global::backstory, 0.0}, {&kv_global::challenge, 0.0},
                            {&kv_global::vekdemo, 0.0}, {&kv_global::language, 0.0}, {&kv_global::difficulty, 1.0},
                            {&kv_global::doom, 10.0}, {&kv_global::warstwa, 0.0}, {&kv_global::seedcode, 0.0},
                            {&kv_global::trailer, 0.0}, {&kv_global::endless_mode, 0.0}})
            SetGlobal(*g, v);
        SetGlobal(kv_global::game_loaded, false);
        SetGlobal(kv_global::newvalign, ArrayOf({0, 0, 0, 0, 0}));
        errors().clear();
    }
    static void Token(int row, int column) {
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(row, column, kiv::Value(kv_token::kAchiev[row][column]));
    }
    void ExpectNoErrors() const {
        for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
    }
    // Every achievement slot empty, as in a game that has earned none.
    static void NoAchievements() {
        for (int r = 0; r <= 12; ++r)
            for (int c = 0; c <= 8; ++c) kiv::Var(g_GlobalObject, kv_global::achiev.id).set(r, c, "");
    }
    static double Cell(const VariableRef& grid, int row, int column) { return Global(grid)[row][column].real(); }
    static void SetCell(const VariableRef& grid, int row, int column, const kiv::Value& v) {
        kiv::Var(g_GlobalObject, grid.id).set(row, column, v);
    }
    // The plan's rows 0 to 5 and 9, four slots each, as text ("1100 ...").
    static std::string Plan() {
        std::string out;
        for (int r : kRows) {
            if (!out.empty()) out += ' ';
            for (int s = 0; s < 4; ++s) out += std::to_string((int)Cell(kv_global::townaction, r, s));
        }
        return out;
    }
    static void SetPlan(const std::string& plan) {
        for (int i = 0; i < 7; ++i)
            for (int s = 0; s < 4; ++s) SetCell(kv_global::townaction, kRows[i], s, plan[i * 5 + s] - '0');
    }
    // One frame of the planner with `button` pressed (set as its press).
    static void Press(QVObjectBase* p, const char* button) {
        kiv::Var(p, kv_self::thing_pressed.id) = button;
        kiv_Object_o_cityplanning_Draw_0(p, p);
    }
    static QVObjectBase* Planner_() { return Make(kv_object::o_cityplanning, 0, 0); }
};

// ---- The starting plan

TEST_F(Planner, TheSetUpWritesTheStartingPlanForEachKindOfRun) {
    struct Case {
        const char* what;
        bool loaded;
        double debug, backstory, challenge;
        bool tree, monument;
        const char* plan;  // rows 0 to 5 and 9
        const char* pressed;
    };
    const char* reset = "1000 1100 1100 1000 1000 0000 1000";
    const Case cases[] = {
        {"an ordinary run", false, 0, 0, 0, false, false, "1100 1100 1100 1100 1000 0000 1000", ""},
        {"the monument's gate", false, 0, 0, 0, false, true, "1100 1100 1100 1100 1100 0000 1000", ""},
        {"the witch tree's gate", false, 0, 0, 0, true, false, "1100 1100 1100 1100 1000 1000 1000", ""},
        {"background 3", false, 0, 3, 0, false, false, "1100 1100 1100 1100 1000 0000 0000", ""},
        {"background 10", false, 0, 10, 0, false, false, "1000 1000 1000 1000 1000 1000 1000", ""},
        {"challenge 5 over background 10", false, 0, 10, 5, true, true, "1000 0000 0000 0000 0000 0000 0000", "continue"},
        {"challenge 5", false, 0, 0, 5, false, false, "1000 0000 0000 0000 0000 0000 0000", "continue"},
        {"debug", false, 1, 0, 0, false, false, "1100 1100 1100 1100 1100 1000 1000", ""},
        {"a continued run", true, 1, 10, 5, true, true, reset, "continue"},
    };
    for (const Case& c : cases) {
        Run(kiv_Script_game_init, {});
        NoAchievements();
        if (c.tree) Token(8, 6);
        if (c.monument) Token(1, 2);
        SetPlan(reset);
        SetGlobal(kv_global::game_loaded, c.loaded);
        SetGlobal(kv_global::debug, c.debug);
        SetGlobal(kv_global::backstory, c.backstory);
        SetGlobal(kv_global::challenge, c.challenge);
        QVObjectBase* p = Planner_();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Plan(), c.plan) << c.what;
        EXPECT_EQ(Text(V(p, kv_self::thing_pressed)), c.pressed) << c.what;
        EXPECT_EQ(V(p, kv_self::my_tab).real(), 1) << c.what;
        EXPECT_EQ(V(p, kv_self::depth).real(), -999) << c.what;
        EXPECT_EQ(V(p, kv_self::base_yy).real(), -42) << c.what;
        // Debug in a new run grants the four slots behind the planner's gates.
        for (auto [row, column] : {std::pair{8, 4}, {8, 6}, {1, 2}, {8, 5}}) {
            bool granted = c.debug == 1 && !c.loaded;
            bool held = granted || (row == 8 && column == 6 && c.tree) || (row == 1 && column == 2 && c.monument);
            EXPECT_EQ(Text(Global(kv_global::achiev)[row][column]), held ? kv_token::kAchiev[row][column] : "")
                << c.what << " (" << row << ", " << column << ")";
        }
        B("instance_destroy", {kv_object::o_cityplanning});
    }
    ExpectNoErrors();
}

// ---- A slot press

TEST_F(Planner, ASlotPressKeepsEachDistrictWithinItsLimit) {
    struct Case {
        double backstory;
        const char* row;  // downtown before
        int slot;
        const char* after;
    };
    const Case cases[] = {
        {0, "1100", 2, "1100"},  // a third action is refused
        {0, "1100", 1, "1000"},  // one taken out
        {0, "1000", 3, "1001"},  // and another in
        {10, "1000", 1, "1000"}, // background 10: one action a district
        {10, "1100", 0, "0100"}, // more than the limit: out, one by one
        {10, "0100", 2, "0100"}, // still at the limit
        {10, "0000", 2, "0010"},
        {0, "2000", 0, "2000"},  // neither 0 nor 1: left alone
        {0, "0002", 0, "0002"},  // counted in the sum
    };
    QVObjectBase* p = Planner_();
    for (const Case& c : cases) {
        SetGlobal(kv_global::backstory, c.backstory);
        for (int s = 0; s < 4; ++s) SetCell(kv_global::townaction, 1, s, c.row[s] - '0');
        kiv::Var(p, kv_self::thing_pressed.id) = "downtown01";
        Run(kiv_Script_script_mapactions, {1, c.slot}, p);
        std::string after;
        for (int s = 0; s < 4; ++s) after += std::to_string((int)Cell(kv_global::townaction, 1, s));
        EXPECT_EQ(after, c.after) << c.row << " slot " << c.slot << " background " << c.backstory;
        EXPECT_EQ(Text(V(p, kv_self::thing_pressed)), "") << "the press is acknowledged";
        EXPECT_EQ(V(p, kv_self::aa).real(), 1);
        EXPECT_EQ(V(p, kv_self::bb).real(), c.slot);
    }
    // A district press through the planner's own buttons sets the slot of
    // the district shown.
    SetGlobal(kv_global::backstory, 0);
    kiv::Var(p, kv_self::my_tab.id) = 2;
    SetPlan("1100 1100 1100 1100 1000 0000 1000");
    Press(p, "downtown01");
    EXPECT_EQ(Plan(), "1100 1100 0100 1100 1000 0000 1000");
    Press(p, "bSea");
    EXPECT_EQ(V(p, kv_self::my_tab).real(), 4);
    Press(p, "bApt");
    EXPECT_EQ(V(p, kv_self::my_tab).real(), 9);
    ExpectNoErrors();
}

// A slot press writes into the plan's own row of the district. A press that
// put a copy of the row in the plan's place left the plan on an array made
// mid-run; on a loaded machine the planner was then seen reading that row
// gone wrong: a slot's mark lost, then "index out of bounds" on "continue".
TEST_F(Planner, ASlotPressWritesThePlansOwnRow) {
    QVObjectBase* p = Planner_();
    QVObjectBase* town = Make(kv_object::mac_town, 0, 0);
    SetGlobal(kv_global::backstory, 0);
    for (int tab : {1, 2}) {
        kiv::Var(p, kv_self::my_tab.id) = tab;
        SetPlan("1100 1100 1100 1100 1000 0000 1000");
        // The plan's rows are read by the town's screens before the planner
        // opens (here a press that the district's limit refuses).
        Run(kiv_Script_script_mapactions, {tab, 3}, town);
        // The planner writes the plan first in another district (as its
        // set-up does), and the plan it no longer shares is collected.
        Run(kiv_Script_script_mapactions, {0, 1}, p);
        GC_CollectAll();
        const RefDynamicArrayOfRValue* row = Global(kv_global::townaction)[tab].v.arr;
        ASSERT_NE(row, nullptr);
        for (const char* slot : {"downtown01", "downtown01", "downtown02", "downtown02"}) {
            Press(p, slot);
            EXPECT_EQ(Global(kv_global::townaction)[tab].v.arr, row) << "district " << tab << ", " << slot;
        }
        GC_Collect(0);
        EXPECT_EQ(Cell(kv_global::townaction, tab, 0), 1) << tab;
        EXPECT_EQ(Cell(kv_global::townaction, tab, 1), 1) << tab;
    }
    ExpectNoErrors();
}

// ---- The stored plan

TEST_F(Planner, SaveStoresThePlanAndLoadRestoresItUnderTheRunsRules) {
    struct Case {
        const char* what;
        const char* saved;  // the 17 stored cells, in table order
        double backstory, debug;
        bool unlocks;      // unlock flags 1, 5 and 6
        const char* plan;  // the 17 plan cells after the load
    };
    const Case cases[] = {
        {"nothing stored", "00000000000000000", 0, 0, false, "00000000000000001"},
        {"nothing stored, the witch tree open", "00000000000000000", 0, 1, false, "00000000000000011"},
        // The forest and the neighbour come back only where the run offers them.
        {"background 3", "11111111111111111", 3, 1, false, "11110111001110010"},
        {"single action: downtown's first", "00110000000000000", 10, 0, false, "00100000000000001"},
        {"single action: the school's first", "00000010100000000", 10, 1, false, "00000010000000011"},
        {"single action: the history club alone", "00000000010000000", 10, 1, false, "00000000010000011"},
        {"a full school keeps two", "00000011110000000", 0, 1, false, "00000011000000011"},
        {"the library, the nurse and the club", "00000010110000000", 0, 1, false, "00000010100000011"},
        {"the occult shop stays locked", "00111100000000000", 0, 0, false, "00110100000000001"},
        {"a full downtown with its shop open", "00111100000000000", 0, 0, true, "00111100000000001"},
        {"only a 1 restores", "22222222222222220", 0, 0, false, "00000000000000001"},
        {"the seaside keeps two", "00000000000011100", 0, 0, true, "00000000000011001"},
    };
    QVObjectBase* p = Planner_();
    for (const Case& c : cases) {
        SetGlobal(kv_global::backstory, c.backstory);
        SetGlobal(kv_global::debug, c.debug);
        NoAchievements();
        if (c.unlocks) Token(8, 4), Token(1, 2), Token(8, 5);
        for (int i = 0; i < 17; ++i) SetCell(kv_global::cityaction, kCells[i].first, kCells[i].second + 1, c.saved[i] - '0');
        SetPlan("1111 1111 1111 1111 1111 1111 1111");
        int flashes = Count(kv_object::o_curtain_white);
        Press(p, "load");
        std::string plan;
        for (auto [r, s] : kCells) plan += std::to_string((int)Cell(kv_global::townaction, r, s));
        EXPECT_EQ(plan, c.plan) << c.what;
        EXPECT_EQ(Cell(kv_global::cityaction, 5, 1), 1) << c.what;
        EXPECT_EQ(Cell(kv_global::cityaction, 9, 1), 1) << c.what;
        EXPECT_EQ(Count(kv_object::o_curtain_white), flashes + 1) << c.what;
        EXPECT_EQ(Text(V(p, kv_self::thing_pressed)), "") << c.what;
    }
    // Save copies every plan cell, whatever it holds, one column along, and
    // clears the hospital's third stored column.
    SetCell(kv_global::cityaction, 3, 3, 7);
    SetPlan("1200 0101 1010 0100 0010 1000 0000");
    Press(p, "save");
    std::string stored;
    for (auto [r, s] : kCells) stored += std::to_string((int)Cell(kv_global::cityaction, r, s + 1));
    EXPECT_EQ(stored, "12010110100100110");
    EXPECT_EQ(Cell(kv_global::cityaction, 3, 3), 0);
    // A plan kept to the rules comes back as it was saved (the neighbour set).
    SetGlobal(kv_global::backstory, 0);
    SetGlobal(kv_global::debug, 1);
    SetPlan("1100 1001 0011 0100 1000 1000 0000");
    Press(p, "save");
    SetPlan("0000 0000 0000 0000 0000 0000 0000");
    Press(p, "load");
    EXPECT_EQ(Plan(), "1100 1001 0011 0100 1000 1000 1000");
    ExpectNoErrors();
}

// ---- Confirming

TEST_F(Planner, ContinueRecordsThePlacedActionsCodesAndOpensTheMailbox) {
    SetGlobal(kv_global::townaction_quene, "");
    QVObjectBase* p = Planner_();
    SetPlan("1000 0100 0000 0200 0000 0000 1000");  // 2 gives no code
    Press(p, "continue");
    EXPECT_EQ(Text(Global(kv_global::townaction_quene)), "RstPolKan");
    EXPECT_EQ(Global(kv_global::townaction_selected).real(), 1);
    EXPECT_EQ(Count(kv_object::card_mailbox), 1);
    EXPECT_EQ(Count(kv_object::o_cityplanning), 0);
    // A second confirmation in the same run follows the first.
    SetGlobal(kv_global::townaction_quene, "");
    for (const char* plan : {"1000 0000 0000 0000 0000 0000 1000", "1000 1000 0000 0000 0000 0000 0000"}) {
        p = Planner_();
        SetPlan(plan);
        Press(p, "continue");
    }
    EXPECT_EQ(Text(Global(kv_global::townaction_quene)), "RstKanRstShp");
    // A continued run confirms the plan it holds on the planner's first frame.
    SetGlobal(kv_global::game_loaded, true);
    SetGlobal(kv_global::townaction_quene, "");
    SetPlan("0000 0000 0000 0000 0000 0000 0000");
    QVObjectBase* loaded = Planner_();
    kiv_Object_o_cityplanning_Draw_0(loaded, loaded);
    EXPECT_EQ(Text(Global(kv_global::townaction_quene)), "");
    EXPECT_EQ(Global(kv_global::townaction_selected).real(), 1);
    EXPECT_EQ(Count(kv_object::card_mailbox), 4);
    ExpectNoErrors();
}

// The town history panel's script is bound under its own name at start-up,
// and nothing of the planner calls it.
TEST_F(Planner, TheHistoryPanelsScriptIsBoundAndDrawsFromThePlannersOrigin) {
    EXPECT_TRUE(B("is_method", {Global(kv_global::cityhistory_draw)}).truth());
    QVObjectBase* p = Planner_();
    EXPECT_EQ(V(p, kv_self::base_xx).real(), 3);
    EXPECT_TRUE(Run(kiv_Script_cityhistory_draw, {1, 2, 0, 12}, p).isUndefined());
    ExpectNoErrors();
}

// The random plan shuffles the downtown's, the seaside's and the school's
// pools in that order, and nothing else draws.
TEST_F(Planner, RandoDrawsTheThreePoolsInOrderAndConfirmsTheDrawnPlan) {
    struct Case {
        double seed, backstory, debug;
        bool occult, monument, den;
        const char* plan;  // pinned
    };
    const Case cases[] = {
        {11, 0, 0, false, false, false, "1100 1001 1100 1100 1000 0000 1000"},
        {12, 0, 1, false, false, false, "1100 0011 1001 1100 1010 1000 1000"},
        {13, 10, 0, true, false, true, "1100 0001 1000 1100 1000 0000 1000"},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::backstory, c.backstory);
        SetGlobal(kv_global::debug, c.debug);
        NoAchievements();
        if (c.occult) Token(8, 4);
        if (c.monument) Token(1, 2);
        if (c.den) Token(8, 5);
        SetGlobal(kv_global::townaction_quene, "");
        QVObjectBase* p = Planner_();
        SetPlan("0100 1111 1111 0100 1111 0000 0000");
        B("random_set_seed", {c.seed});
        Press(p, "rando");
        const std::string plan = Plan();
        // The same draws made by hand.
        B("random_set_seed", {c.seed});
        auto pick = [&](std::vector<double> pool) {
            kiv::Value list = B("ds_list_create", {});
            for (double v : pool) B("ds_list_add", {list, v});
            B("ds_list_shuffle", {list});
            std::pair<int, int> picks{B("ds_list_find_value", {list, 0}).int32(), -1};
            if (pool.size() > 1) picks.second = B("ds_list_find_value", {list, 1}).int32();
            B("ds_list_destroy", {list});
            return picks;
        };
        const bool single = c.backstory == 10;
        // Debug grants the planner's achievements as it opens.
        std::vector<double> downtown = {0, 1, 3}, seaside = {0}, school = {0, 1};
        if (c.occult || c.debug == 1) downtown.push_back(2);
        if (c.monument || c.debug == 1) seaside.push_back(1);
        if (c.den || c.debug == 1) seaside.push_back(2);
        if (c.debug == 1) school.push_back(2), school.push_back(3);
        std::string expected = single ? "1100" : "1100";  // home: slot 1 kept under the single flag
        std::string rows[3] = {"0000", "0000", "0000"};
        auto place = [&](std::string& row, std::pair<int, int> p2, bool second) {
            row[p2.first] = '1';
            if (second) row[p2.second] = '1';
        };
        place(rows[0], pick(downtown), !single);
        place(rows[2], pick(seaside), !single && seaside.size() > 1);
        place(rows[1], pick(school), !single);
        expected += " " + rows[0] + " " + rows[1] + " 1100 " + rows[2] + (c.debug == 1 ? " 1000" : " 0000") + " 1000";
        EXPECT_EQ(plan, expected) << "seed " << c.seed;
        EXPECT_EQ(plan, c.plan) << "seed " << c.seed;
        EXPECT_EQ(Global(kv_global::townaction_selected).real(), 2);
        std::string codes;
        const char* names[17] = {"Rst", "Prp", "Shp", "Pol", "Occ", "Vnd", "Lib", "Sch", "Nur",
                                 "His", "Hos", "Pha", "Hrd", "Mnt", "Ill", "Wth", "Kan"};
        for (int i = 0; i < 17; ++i)
            if (Cell(kv_global::townaction, kCells[i].first, kCells[i].second) == 1) codes += names[i];
        EXPECT_EQ(Text(Global(kv_global::townaction_quene)), codes);
    }
    ExpectNoErrors();
}

// ---- The lighthouse

const int32_t kCards[8] = {
    kv_object::evt_116_trialofbloodknives,     kv_object::evt_117_trialofbloodacid, kv_object::evt_122_conspirantdeliquentgirl,
    kv_object::evt_123_veilofdarkness,          kv_object::evt_124_trialofbloodelectricity, kv_object::nenm_057_takashisan,
    kv_object::evt_125_garbledmemories,         kv_object::evt_146_wallofphotosyou,
};

class LighthouseScreen : public Planner {
protected:
    void SetUp() override {
        Planner::SetUp();
        hub_ = Make(kv_object::mac_town, 0, 0);
        ASSERT_NE(hub_, nullptr);
        // The lighthouse's cards, in the order the run set-up adds them.
        kiv::Value deck = B("ds_list_create", {});
        for (int32_t card : kCards) B("ds_list_add", {deck, card});
        kiv::Var(FirstInstance(kv_object::overload), kv_self::lighthouse_deck.id) = deck;
    }
    QVObjectBase* Open(double state) {
        QVObjectBase* l = Make(kv_object::o_lighthouse, 0, 0);
        kiv::Var(l, kv_self::state.id) = state;
        return l;
    }
    static void Press(QVObjectBase* l, const char* button) {
        kiv::Var(l, kv_self::thing_pressed.id) = button;
        kiv_Object_o_lighthouse_Draw_0(l, l);
    }
    static std::string Ui(int row) { return Text(Run(kiv_Script_scrScript, {row, Global(kv_global::LOC_ui)})); }
    static void Doors(std::initializer_list<bool> open) {
        int i = 0;
        for (bool o : open) kiv::Var(g_GlobalObject, kv_global::lighthousekey_open.id).set(i++, o);
    }
    QVObjectBase* hub_ = nullptr;
};

TEST_F(LighthouseScreen, TheSetUpOpensOnTheOutsideAndAppliesTheDemoTheDebugFillAndDifficultyFour) {
    QVObjectBase* l = Open(0);
    EXPECT_EQ(V(l, kv_self::state).real(), 0);
    EXPECT_EQ(Text(V(l, kv_self::shown_big)), Ui(64));
    EXPECT_FALSE(Global(kv_global::lighthousekey_open)[4].truth());
    B("instance_destroy", {kv_object::o_lighthouse});
    // Difficulty 4 opens door e on every visit; debug fills only the empty
    // enemy slots; the demo resets the tutorial and draws five rituals.
    SetGlobal(kv_global::difficulty, 4);
    SetGlobal(kv_global::debug, 1);
    SetGlobal(kv_global::vekdemo, 1);
    SetGlobal(kv_global::combat_tutorial, 1);
    kiv::Var(g_GlobalObject, kv_global::lighthouse_enemy.id).set(2, "kept");
    B("random_set_seed", {5});
    std::vector<double> rituals;
    for (int i = 0; i < 5; ++i) rituals.push_back(B("choose", {0, 1}).real());
    B("random_set_seed", {5});
    l = Open(0);
    EXPECT_TRUE(Global(kv_global::lighthousekey_open)[4].truth());
    EXPECT_EQ(Global(kv_global::combat_tutorial).real(), 0);
    EXPECT_EQ(Global(kv_global::ritual)[0][0].real(), 1);
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(Global(kv_global::ritual)[0][i].real(), rituals[i - 1]) << i;
    EXPECT_FALSE(Global(kv_global::ritual)[1][0].truth());
    EXPECT_EQ(Text(Global(kv_global::lighthouse_enemy)[2]), "kept");
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    ASSERT_NE(transl, nullptr);
    EXPECT_EQ(Text(Global(kv_global::lighthouse_enemy)[1]), Text(V(transl, kv_self::e01_setup)[0]));
    EXPECT_EQ(Text(Global(kv_global::lighthouse_enemy)[5]), Text(V(transl, kv_self::e05_setup)[0]));
    EXPECT_NE(Text(Global(kv_global::lighthouse_enemy)[5]), "");
    ExpectNoErrors();
}

TEST_F(LighthouseScreen, ADoorOpensOnceWithItsKeyAndTheEntranceWaitsForAllFive) {
    struct Case {
        double key;
        bool open;
        int row;
        double keyAfter;
        bool openAfter;
    };
    const Case cases[] = {{0, false, 69, 0, false}, {1, false, 70, 0, true}, {2, true, 71, 2, true}};
    const VariableRef* keys[5] = {&kv_global::item_lighthousekeya, &kv_global::item_lighthousekeyb, &kv_global::item_lighthousekeyc,
                                  &kv_global::item_lighthousekeyd, &kv_global::item_lighthousekeye};
    const char* buttons[5] = {"keya", "keyb", "keyc", "keyd", "keye"};
    QVObjectBase* l = Open(1);
    for (int door = 0; door < 5; ++door)
        for (const Case& c : cases) {
            Doors({false, false, false, false, false});
            kiv::Var(g_GlobalObject, kv_global::lighthousekey_open.id).set(door, c.open);
            SetGlobal(*keys[door], c.key);
            int flashes = Count(kv_object::o_curtain_white);
            Press(l, buttons[door]);
            EXPECT_EQ(Text(V(l, kv_self::shown_big)), Ui(c.row)) << buttons[door] << " key " << c.key;
            EXPECT_EQ(Global(*keys[door]).real(), c.keyAfter) << buttons[door];
            EXPECT_EQ(Global(kv_global::lighthousekey_open)[door].truth(), c.openAfter) << buttons[door];
            EXPECT_EQ(Count(kv_object::o_curtain_white), flashes + 1) << buttons[door] << ": one flash a press";
        }
    // Four doors open: the entrance stays barred; debug lets the player in.
    Doors({true, true, true, false, true});
    Press(l, "enter");
    EXPECT_EQ(Text(V(l, kv_self::shown_big)), Ui(72));
    EXPECT_EQ(Count(kv_object::card_lighthouseinterior), 0);
    SetGlobal(kv_global::debug, 1);
    Press(l, "enter");
    EXPECT_EQ(Count(kv_object::card_lighthouseinterior), 1);
    EXPECT_EQ(Count(kv_object::o_lighthouse), 0);
    B("instance_destroy", {kv_object::card_lighthouseinterior});
    SetGlobal(kv_global::debug, 0);
    Doors({true, true, true, true, true});
    l = Open(1);
    Press(l, "enter");
    EXPECT_EQ(Count(kv_object::card_lighthouseinterior), 1);
    EXPECT_EQ(Count(kv_object::o_lighthouse), 0);
    ExpectNoErrors();
}

TEST_F(LighthouseScreen, EnterAndBackSwitchTheViewsAndLeaveGivesTheTownBack) {
    QVObjectBase* l = Open(0);
    Press(l, "enter");
    EXPECT_EQ(V(l, kv_self::state).real(), 1);
    Press(l, "back");
    EXPECT_EQ(V(l, kv_self::state).real(), 0);
    kiv::Var(hub_, kv_self::visible.id) = false;
    B("audio_sound_pitch", {56, 0.7});
    Press(l, "leave");
    EXPECT_EQ(Count(kv_object::o_lighthouse), 0);
    EXPECT_TRUE(V(hub_, kv_self::visible).truth());
    EXPECT_DOUBLE_EQ(B("audio_sound_get_pitch", {56}).real(), 1);
    EXPECT_GE(Count(kv_object::o_curtain), 1);
    ExpectNoErrors();
}

}  // namespace
