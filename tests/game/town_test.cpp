// The town between mysteries and the mystery board, on the real game: doom's
// one rule, the fifteen town statuses drawn from the pool and replayed for a
// continued run, the town's pending statuses and its way home as a player
// presses them, the board's slots, rerolls and choice, and the preparation
// card by character.
#include "TownRunGame.h"
#include "game/Switches.h"

void kiv_Object_mac_town_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_mysteryboard_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_action_prepare_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class Town : public TownRunGame {
protected:
    void SetUp() override {
        TownRunGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        Reset();
        errors().clear();
        Lines().clear();
    }
    // The run's reset, and what the run set-up and the title leave for it.
    void Reset() {
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::seedcode, 0);
        SetGlobal(kv_global::trailer, 0);
        SetGlobal(kv_global::warstwa, 0);
        SetGlobal(kv_global::endless_mode, 0);
        SetGlobal(kv_global::debug, 0);
        SetGlobal(kv_global::vekdemo, 0);
        SetGlobal(kv_global::backstory, 0);
        SetGlobal(kv_global::loading, false);
    }
    static std::string Title(int kind) { return Row(313 + 3 * kind, kv_global::LOC_perk); }
    static std::string ListText(int kind) { return Title(kind) + "\r\n\r\n\t" + Row(314 + 3 * kind, kv_global::LOC_perk); }
    static std::string CardText(int kind) { return Row(315 + 3 * kind, kv_global::LOC_perk); }
    static const VariableRef& Flag(int kind) {
        static const VariableRef* flags[15] = {
            &kv_global::townstatus_dog,       &kv_global::townstatus_roadsclosed, &kv_global::town_burned,
            &kv_global::townstatus_riots,     &kv_global::townstatus_plague,      &kv_global::townstatus_mast,
            &kv_global::townstatus_fumes,     &kv_global::townstatus_oilywater,   &kv_global::townstatus_arcane,
            &kv_global::townstatus_pricehike, &kv_global::townstatus_flood,       &kv_global::townstatus_heart,
            &kv_global::townstatus_curfew,    &kv_global::townstatus_timeskip,    &kv_global::townstatus_bloodmoon};
        return *flags[kind - 1];
    }
    static double FlagsSet() {
        double n = 0;
        for (int k = 1; k <= 15; ++k) n += Global(Flag(k)).truth();
        return n;
    }
    static kiv::Value TableCell(int row, int column) { return Global(kv_global::townstatus)[row][column]; }
};

// ---- Doom

TEST_F(Town, DoomAddsAnyAmountAndCountsOnlyPositiveAmountsOnTheRunTowardTheHeiress) {
    struct Case {
        double amount, ontherun;
        double heiress;  // added to the heiress's count
    } const cases[] = {{0, 1, 0}, {-5, 1, 0}, {3, 2, 0}, {3, 1, 3}, {0.000005, 1, 0}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::doom, 40);
        SetGlobal(kv_global::status_ontherun, c.ontherun);
        Run(kiv_Script_doom_add, {c.amount});
        EXPECT_DOUBLE_EQ(Global(kv_global::doom).real(), 40 + c.amount) << c.amount << " " << c.ontherun;
        EXPECT_DOUBLE_EQ(Global(kv_global::heiress)[0].real(), c.heiress) << c.amount << " " << c.ontherun;
        SetGlobal(kv_global::heiress, B("array_create", {2, 0}));
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Town statuses

TEST_F(Town, EachKindFromAOneKindPoolSetsItsFlagIconRowAndCard) {
    const int icons[16] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16};
    for (int k = 1; k <= 15; ++k) {
        Reset();
        B("instance_destroy", {kv_object::o_combatmessage_big});
        B("instance_destroy", {kv_object::mac_town});
        QVObjectBase* town = Make(kv_object::mac_town, 0, 0);
        SetGlobal(kv_global::doom, 10);
        kiv::Value pool = List({(double)k});
        SetV(Overload(), kv_self::townstatus, pool);
        Run(kiv_Script_new_townstatus, {}, town);
        EXPECT_EQ(Global(Flag(k)).real(), k == 15 ? 20 : 1) << k;
        EXPECT_EQ(FlagsSet(), 1) << k;
        EXPECT_EQ(Text(TableCell(0, 0)), ListText(k)) << k;
        EXPECT_EQ(TableCell(0, 1).real(), icons[k]) << k;
        EXPECT_EQ(Global(kv_global::townstatus_count).real(), 1) << k;
        EXPECT_EQ(B("ds_list_size", {pool}).real(), 0) << k;
        EXPECT_EQ(Global(kv_global::doom).real(), k == 14 ? 15 : 10) << k;
        EXPECT_EQ(Global(kv_global::townaction)[2][0].real(), k == 13 ? 0 : 1) << k;
        ASSERT_EQ(Count(kv_object::o_combatmessage_big), 1) << k;
        QVObjectBase* card = Instance_FindById(V(town, kv_self::bbb).int32());
        ASSERT_NE(card, nullptr) << k;
        EXPECT_EQ(Text(V(card, kv_self::my_textbig)), Title(k)) << k;
        EXPECT_EQ(Text(V(card, kv_self::my_text)), CardText(k)) << k;
        EXPECT_EQ(V(card, kv_self::depth).real(), -9999) << k;
    }
    // An empty pool: no card, no flag, no text, and the next status goes
    // one row further on.
    Reset();
    B("instance_destroy", {kv_object::o_combatmessage_big});
    QVObjectBase* town = FirstInstance(kv_object::mac_town);
    SetV(Overload(), kv_self::townstatus, List({}));
    Run(kiv_Script_new_townstatus, {}, town);
    EXPECT_EQ(Global(kv_global::townstatus_count).real(), 1);
    EXPECT_EQ(Count(kv_object::o_combatmessage_big), 0);
    EXPECT_EQ(FlagsSet(), 0);
    EXPECT_EQ(Text(TableCell(0, 0)), "");
    EXPECT_EQ(TableCell(0, 1).real(), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Town, AContinuedRunReplaysItsKindsInKindOrderWithNoCardAndNoDoom) {
    SetGlobal(kv_global::doom, 33);
    for (double k : {2.0, 14.0}) Run(kiv_Script_new_townstatus_load, {k});
    EXPECT_EQ(Text(TableCell(0, 0)), ListText(2));
    EXPECT_EQ(TableCell(0, 1).real(), 2);
    EXPECT_EQ(Text(TableCell(1, 0)), ListText(14));
    EXPECT_EQ(TableCell(1, 1).real(), 15);
    EXPECT_EQ(Global(kv_global::townstatus_count).real(), 2);
    EXPECT_EQ(Global(kv_global::doom).real(), 33);
    EXPECT_EQ(Global(kv_global::townstatus_timeskip).real(), 1);
    EXPECT_EQ(Count(kv_object::o_combatmessage_big), 0);
    // A kind outside 1 to 15, or none, still takes a row.
    Run(kiv_Script_new_townstatus_load, {16});
    Run(kiv_Script_new_townstatus_load, {});
    EXPECT_EQ(Global(kv_global::townstatus_count).real(), 4);
    EXPECT_EQ(FlagsSet(), 2);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The town as the player presses it

TEST_F(Town, TwoPendingStatusesOfferOnlyTheNoticeUntilBothAreRevealedAndClosedThenHomeOpensTheMailbox) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    kv_pending::ForgetReported();
    QVObjectBase* town = FirstInstance(kv_object::mac_town);
    if (!town) town = Make(kv_object::mac_town, 0, 0);
    SetV(town, kv_self::visible, true);
    SetV(Overload(), kv_self::townstatus, List({5, 9, 11}));
    SetGlobal(kv_global::unread_status, 2);
    auto hotspots = [&]() {
        std::set<std::string> names;
        for (int i = 0; i < Count(kv_object::obj_clickable); ++i)
            names.insert(Text(kiv::Var(Instance_FindById(B("instance_find", {kv_object::obj_clickable, i}).int32()),
                                       kv_self::strin.id).get()));
        return names;
    };
    auto press = [&](int x, int y) {
        B("instance_destroy", {kv_object::obj_clickable});
        Mouse(x, y, true);
        kiv_Object_mac_town_Draw_0(town, town);
        Mouse(x, y, false);
    };
    for (int reveal = 1; reveal <= 2; ++reveal) {
        B("instance_destroy", {kv_object::obj_clickable});
        Mouse(10, 200, false);
        kiv_Object_mac_town_Draw_0(town, town);
        std::set<std::string> offered = hotspots();
        EXPECT_TRUE(offered.count("newchapter")) << reveal;
        EXPECT_FALSE(offered.count("home")) << reveal;
        EXPECT_FALSE(offered.count("lighthouse")) << reveal;
        press(250, 20);
        EXPECT_EQ(Global(kv_global::unread_status).real(), 2 - reveal);
        EXPECT_EQ(Count(kv_object::o_combatmessage_big), reveal);
        EXPECT_EQ(Global(kv_global::townstatus_count).real(), reveal);
    }
    // Both announcements up: the town waits for them to be closed.
    B("instance_destroy", {kv_object::obj_clickable});
    Mouse(10, 200, false);
    kiv_Object_mac_town_Draw_0(town, town);
    EXPECT_FALSE(hotspots().count("home"));
    EXPECT_FALSE(hotspots().count("lighthouse"));
    B("instance_destroy", {kv_object::o_combatmessage_big});
    B("instance_destroy", {kv_object::obj_clickable});
    kiv_Object_mac_town_Draw_0(town, town);
    std::set<std::string> offered = hotspots();
    EXPECT_FALSE(offered.count("newchapter"));
    EXPECT_TRUE(offered.count("home"));
    EXPECT_TRUE(offered.count("lighthouse"));
    // "home": the mailbox, and the town hidden behind it.
    press(88, 17);
    EXPECT_FALSE(V(town, kv_self::visible).truth());
    EXPECT_EQ(Count(kv_object::card_mailbox), 1);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Town, WithThePlannerUnlockTheFirstHomeOfAHubOpensThePlannerAndLaterOnesTheMailbox) {
    QVObjectBase* town = FirstInstance(kv_object::mac_town);
    if (!town) town = Make(kv_object::mac_town, 0, 0);
    SetV(town, kv_self::visible, true);
    kiv::Var(g_GlobalObject, kv_global::achiev.id).set(8, 3, kiv::Value(kv_token::kAchiev[8][3]));
    SetGlobal(kv_global::challenge, 0);
    SetGlobal(kv_global::game_loaded, false);
    for (int press = 0; press < 2; ++press) {
        SetV(town, kv_self::visible, true);
        SetV(town, kv_self::thing_pressed, "home");
        kiv_Object_mac_town_Draw_0(town, town);
        EXPECT_TRUE(V(town, kv_self::city_built).truth());
        EXPECT_FALSE(Global(kv_global::backstory_reminder).truth()) << press;
        EXPECT_FALSE(V(town, kv_self::visible).truth()) << press;
        // The first press opens the planner, the second the mailbox.
        EXPECT_EQ(Count(kv_object::o_cityplanning), 1) << press;
        EXPECT_EQ(Count(kv_object::card_mailbox), press) << press;
    }
    std::vector<std::string> errors = ScriptErrors();
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// ---- The mystery board

class Board : public Town {
protected:
    void SetUp() override {
        Town::SetUp();
        SetGlobal(kv_global::demo, 0);
        SetGlobal(kv_global::difficulty, 1);
        SetGlobal(kv_global::havemods, 0);
        SetGlobal(kv_global::goddebug_mystery, 1);
        SetGlobal(kv_global::mysteries_chosen, false);
        kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(8, 0);
        SetV(Overload(), kv_self::mysteries, List({3, 0, 17, 8, 12}));
        // The reached endings as the title menu reads them from the save:
        // endings 1 to 6 of every mystery, none reached.
        for (int m = 0; m < 22; ++m)
            for (int k = 0; k <= 6; ++k) kiv::Var(g_GlobalObject, kv_global::mystery_ending.id).set(m, k, false);
    }
    QVObjectBase* NewBoard() { return Instance_FindById(Run(kiv_Script_instance_create, {0, 0, kv_object::card_mysteryboard}).int32()); }
    // The name of mystery number m as the board shows it.
    static std::string Name(int m) {
        struct { const VariableRef* grid; int row; } const rows[] = {
            {&kv_global::LOC_mys, 1},   {&kv_global::LOC_mys, 60},  {&kv_global::LOC_mys, 93},  {&kv_global::LOC_mys, 121},
            {&kv_global::LOC_mys, 151}, {&kv_global::LOC_mys, 193}, {&kv_global::LOC_mys, 231}, {&kv_global::LOC_mys, 286},
            {&kv_global::LOC_mys, 331}, {&kv_global::LOC_mys, 371}, {&kv_global::LOC_mys, 471}, {&kv_global::LOC_mys, 547},
            {&kv_global::LOC_ni, 1},    {&kv_global::LOC_ni, 32},   {&kv_global::LOC_mys, 607}, {&kv_global::LOC_ni, 85},
            {nullptr, 0},               {&kv_global::LOC_mys, 641}, {&kv_global::LOC_mys, 763}, {&kv_global::LOC_mys, 795},
            {&kv_global::LOC_yon, 12},  {&kv_global::LOC_go, 14}};
        if (!rows[m].grid) return "TRAGIC TALE OF A TRAINWAY TABLET";
        return Row(rows[m].row, *rows[m].grid);
    }
};

// The 22 names tell the mysteries apart (the choice starts the mystery
// whose name a slot shows) and none is empty.
TEST_F(Board, TheTwentyTwoMysteryNamesDifferAndNoneIsEmpty) {
    std::set<std::string> names;
    for (int m = 0; m < 22; ++m) {
        EXPECT_FALSE(Name(m).empty()) << m;
        EXPECT_EQ(Name(m).find('['), std::string::npos) << m << ": a placeholder " << Name(m);
        names.insert(Name(m));
    }
    EXPECT_EQ(names.size(), 22u);
}

// The line under the board (the endless card's text while the pointer is on
// it, the hint otherwise) is drawn centred at x 357 on one line in font 2:
// it fits the light plate from x 210 to 508 with the outline to spare,
// rather than running off it over the board and under the side panel, in
// either font the title menu's font switch gives it.
TEST_F(Board, TheLinesUnderTheBoardFitItsPlate) {
    for (bool fontSwitch : {true, false}) {
        SetGlobal(kv_global::vuzad_test, fontSwitch);
        Run(kiv_Script_text_init, {2, 0, 1, 0});
        for (int row : {19, 20}) {
            const std::string line = Row(row, kv_global::LOC_home);
            EXPECT_LE(B("string_width", {line.c_str()}).real(), 2 * (357 - 212)) << row << ": " << line << ", font switch " << fontSwitch;
        }
    }
}

TEST_F(Board, TheSlotsTakeTheListsFirstFiveMysteriesWithTheirEndings) {
    // Mystery number 3 (slot 1) has its endings 1 and 3 reached.
    kiv::Var(g_GlobalObject, kv_global::mystery_ending.id).set(3, 1, true);
    kiv::Var(g_GlobalObject, kv_global::mystery_ending.id).set(3, 3, true);
    QVObjectBase* board = NewBoard();
    ASSERT_NE(board, nullptr);
    const VariableRef* names[5] = {&kv_self::mystery_one, &kv_self::mystery_two, &kv_self::mystery_thr, &kv_self::mystery_fou,
                                   &kv_self::mystery_fiv};
    const VariableRef* numbers[5] = {&kv_self::mys_one, &kv_self::mys_two, &kv_self::mys_thr, &kv_self::mys_fou, &kv_self::mys_fiv};
    const int list[5] = {3, 0, 17, 8, 12}, endings[5] = {2, 5, 3, 2, 1};
    for (int s = 1; s <= 5; ++s) {
        EXPECT_EQ(Text(V(board, *names[s - 1])), Name(list[s - 1])) << s;
        EXPECT_EQ(V(board, *numbers[s - 1]).real(), list[s - 1]) << s;
        kiv::Value row = V(board, kv_self::ending)[s];
        EXPECT_EQ(row[99].real(), endings[s - 1]) << s;
        for (int i = 0; i <= 5; ++i) EXPECT_EQ(row[i].truth(), i < endings[s - 1]) << s << " " << i;
        EXPECT_EQ(V(board, kv_self::ending_seen_total)[s].real(), s == 1 ? 2 : 0) << s;
    }
    EXPECT_TRUE(V(board, kv_self::ending_seen)[1][0].truth());
    EXPECT_FALSE(V(board, kv_self::ending_seen)[1][1].truth());
    EXPECT_TRUE(V(board, kv_self::ending_seen)[1][2].truth());
    EXPECT_EQ(V(board, kv_self::xx).real(), -32);
    EXPECT_FALSE(V(board, kv_self::intro_trigger).truth());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Two rerolls in a row on a seeded run: each rolls the ritual and builds a
// new mystery list, and the second board comes up without its panel.
TEST_F(Board, ASeededDoubleRerollRollsTheRitualAndTheListTwice) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    B("random_set_seed", {4242});
    QVObjectBase* board = NewBoard();
    std::vector<std::vector<double>> rituals, lists;
    for (int roll = 0; roll < 2; ++roll) {
        SetV(board, kv_self::thing_pressed, "reroll");
        kiv_Object_card_mysteryboard_Draw_0(board, board);
        std::vector<double> ritual;
        for (int i = 0; i <= 5; ++i) ritual.push_back(Global(kv_global::ritual)[0][i].real());
        rituals.push_back(ritual);
        lists.push_back(Values(V(Overload(), kv_self::mysteries)));
        QVObjectBase* next = Instance_FindById(V(board, kv_self::nbn).int32());
        ASSERT_NE(next, nullptr) << roll;
        EXPECT_TRUE(V(next, kv_self::intro_trigger).truth()) << roll;
        RunFrames(1);
        EXPECT_EQ(Count(kv_object::card_mysteryboard), 1) << roll;
        board = next;
    }
    EXPECT_EQ(Global(kv_global::goddebug_mystery).real(), 0);
    EXPECT_TRUE(Global(kv_global::mysteries_chosen).truth());
    EXPECT_FALSE(Global(kv_global::ritual)[1][0].truth());
    for (const auto& r : rituals) EXPECT_EQ(r[0], 1);
    // The pinned draws of seed 4242.
    const std::vector<double> ritual1 = {1, 1, 0, 1, 1, 0}, ritual2 = {1, 1, 1, 1, 0, 0};
    EXPECT_EQ(rituals[0], ritual1);
    EXPECT_EQ(rituals[1], ritual2);
    const std::vector<double> list1 = {0, 3, 19, 1, 14, 21, 2, 18, 4, 5, 6, 8, 11, 9, 17};
    const std::vector<double> list2 = {1, 19, 9, 11, 4, 14, 18, 6, 21, 0, 8, 2, 5, 17, 3};
    EXPECT_EQ(lists[0], list1);
    EXPECT_EQ(lists[1], list2);
}

// A press on slot 3 (panel dismissed) starts mystery 18 once, notes slot 3
// and records its name in the first free place.
TEST_F(Board, PressingSlotThreeStartsItsMysteryOnceAndRecordsIt) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    SetGlobal(kv_global::warstwa, 1);
    QVObjectBase* board = NewBoard();
    SetV(board, kv_self::intro_trigger, true);
    SetV(board, kv_self::thing_pressed, "mysteryc");
    kiv_Object_card_mysteryboard_Draw_0(board, board);
    EXPECT_EQ(Count(kv_object::o_quest_018_vek03), 1);
    EXPECT_EQ(Global(kv_global::chosen_mystery).real(), 3);
    EXPECT_EQ(Text(Global(kv_global::lighthouse_mystery)[1]), Name(17));
    EXPECT_EQ(Global(kv_global::lighthouse_mystery)[2].real(), 999);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::card_mysteryboard), 0);
}

// Two mysteries of one name (a grid row left out gives two empty names):
// only the first starts.
TEST_F(Board, ASlotWhoseNameTwoMysteriesShareStartsOnlyTheFirst) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    SetGlobal(kv_global::warstwa, 1);
    kiv::Value same = B("array_create", {1, Name(17).c_str()});
    kiv::Var(FirstInstance(kv_object::_transl), kv_self::trn_mystery05_name.id) = same;
    QVObjectBase* board = NewBoard();
    SetV(board, kv_self::intro_trigger, true);
    SetV(board, kv_self::thing_pressed, "mysteryc");
    kiv_Object_card_mysteryboard_Draw_0(board, board);
    EXPECT_EQ(Count(kv_object::o_quest_005_household), 1);
    EXPECT_EQ(Count(kv_object::o_quest_018_vek03), 0);
}

// The demo board's slots have no ending rows: pointing at one shows its
// name alone. A developer board whose showcase is neither 15 nor 20 stays
// open on a press.
TEST_F(Board, TheDemoSlotShowsItsNameAndAnUnknownShowcaseKeepsTheDeveloperBoard) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    SetGlobal(kv_global::warstwa, 1);
    SetGlobal(kv_global::demo, 1);
    QVObjectBase* board = NewBoard();
    SetV(board, kv_self::intro_trigger, true);
    Mouse(260, 150, false);
    kiv_Object_card_mysteryboard_Draw_0(board, board);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    B("instance_destroy", {kv_object::card_mysteryboard});
    RunFrames(1);

    SetGlobal(kv_global::demo, 0);
    kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(8, kv_switch::kQuickStart);
    // The run's timeline, which the started mystery's set-up reads.
    SetGlobal(kv_global::timeline, 0);
    for (double showcase : {7.0, 20.0}) {
        SetGlobal(kv_global::vormelin_vekmystery, showcase);
        board = NewBoard();
        SetV(board, kv_self::thing_pressed, "endless");
        kiv_Object_card_mysteryboard_Draw_0(board, board);
        RunFrames(1);
        bool started = showcase == 20;
        EXPECT_EQ(Count(kv_object::card_mysteryboard), started ? 0 : 1) << showcase;
        EXPECT_EQ(Count(kv_object::o_quest_021_orvik), started ? 1 : 0) << showcase;
        B("instance_destroy", {kv_object::card_mysteryboard});
        RunFrames(1);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The preparation card

TEST_F(Town, ThePreparationCardGivesThePersonalItemOnceThenCostsLessAndPays) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    QVObjectBase* texts = FirstInstance(kv_object::_transl);
    const std::pair<const VariableRef*, const char*> items[] = {
        {&kv_self::trnsl_kiriesbag, "KIRIE'S BAG"},     {&kv_self::trnsl_vanitymirror, "VANITY MIRROR"},
        {&kv_self::trnsl_energydrink, "ENERGY DRINK"}, {&kv_self::trnsl_woodenbat, "WOODEN BAT"},
        {&kv_self::trnsl_bandage, "BANDAGE"}};
    for (const auto& [array, name] : items) kiv::Var(texts, array->id) = B("array_create", {1, name});
    struct Case {
        double portrait, prepared;
        std::set<std::string> item;  // the names it may pick
    } const cases[] = {
        {307, 0, {"KIRIE'S BAG"}}, {307, 1, {"KIRIE'S BAG"}}, {311, 0, {"VANITY MIRROR"}},
        {311, 1, {"VANITY MIRROR"}}, {160, 0, {"ENERGY DRINK", "WOODEN BAT", "BANDAGE"}},
        {160, 1, {"ENERGY DRINK", "WOODEN BAT", "BANDAGE"}}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::char_portrait, c.portrait);
        SetGlobal(kv_global::prepared, c.prepared);
        SetGlobal(kv_global::doom, 20);
        SetGlobal(kv_global::funds, 3);
        SetGlobal(kv_global::language, 0);
        Lines().clear();
        QVObjectBase* card = Instance_FindById(Run(kiv_Script_instance_create, {0, 0, kv_object::card_action_prepare}).int32());
        ASSERT_NE(card, nullptr);
        std::string item = Text(V(card, kv_self::tWha));
        EXPECT_TRUE(c.item.count(item)) << c.portrait << ": " << item;
        bool first = c.prepared == 0;
        EXPECT_EQ(Global(kv_global::doom).real(), first ? 25 : 22) << c.portrait;
        EXPECT_EQ(Global(kv_global::funds).real(), first ? 3 : 4) << c.portrait;
        std::string second = first ? Row(77, kv_global::LOC_hal) + " " + item + ". " + Row(78, kv_global::LOC_hal)
                                   : Row(79, kv_global::LOC_hal);
        EXPECT_EQ(Text(V(card, kv_self::sanity_roll)), second) << c.portrait;
        EXPECT_EQ(Text(V(card, kv_self::location)), "home");
        SetV(card, kv_self::thing_pressed, "exit");
        kiv_Object_card_action_prepare_Draw_0(card, card);
        EXPECT_EQ(Global(kv_global::prepared).real(), 1) << c.portrait;
        // The first visit gives the personal item: its side-panel entry.
        bool given = false;
        for (int i = 0; i < Count(kv_object::o_item_small); ++i) {
            QVObjectBase* e = Instance_FindById(B("instance_find", {kv_object::o_item_small, i}).int32());
            given = given || Text(kiv::Var(e, kv_self::spell_name.id).get()) == item;
        }
        EXPECT_EQ(given, first) << c.portrait;
        B("instance_destroy", {kv_object::o_item_small});
        // No mystery has begun (its progress and length are both unset), so
        // the hand-over deals nothing: no hour passes and the card stays.
        EXPECT_EQ(Global(kv_global::time_hour).real(), 0) << c.portrait;
        EXPECT_FALSE(V(card, kv_self::death).truth()) << c.portrait;
        B("instance_destroy", {kv_object::card_action_prepare});
        RunFrames(1);
    }
}

}  // namespace
