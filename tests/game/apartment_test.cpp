// The apartment and its screens on the real game: the run's first-entry
// set-up and its draws, the standing figure, the save hotspot's captions and
// presses, the mailbox's letters and keys, the wardrobe's outfit table, the
// bath, the rest card's amounts, text and leaving, the neighbour's doom, the
// television and the peephole.
#include "TownRunGame.h"
#include "game/Switches.h"
#include "game/objects/apartment/Apartment.h"
#include "game/objects/apartment/Wardrobe.h"

void kiv_Object_card_home_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_mysteryboard_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_home_KeyPress_18(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_mailbox_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_mailbox_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_housebath_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_action_rest_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_rumors_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_peephole_Step_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class Apartment : public TownRunGame {
protected:
    void SetUp() override {
        TownRunGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
        Reset();
        errors().clear();
        Lines().clear();
    }
    // The run's reset, with small decks in place of the run set-up's.
    void Reset() {
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::debug, 0);
        SetGlobal(kv_global::warstwa, 1);
        SetGlobal(kv_global::target_platform, 0);
        SetGlobal(kv_global::endless_mode, 0);
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::status_meme, 0);
        SetGlobal(kv_global::stat_vary, 0);
        SetGlobal(kv_global::char_portrait, 307);
        SetGlobal(kv_global::home_cards_in, kiv::Value());
        Decks();
    }
    void Decks() {
        QVObjectBase* o = Overload();
        const VariableRef* decks[8] = {&kv_self::school_deck,   &kv_self::global_deck,     &kv_self::manor_deck,
                                       &kv_self::seaside_deck,  &kv_self::apartments_deck, &kv_self::hospital_deck,
                                       &kv_self::downtown_deck, &kv_self::village_deck};
        for (int d = 0; d < 8; ++d) SetV(o, *decks[d], List({100.0 + d, 200.0 + d, 300.0 + d, 400.0 + d, 500.0 + d}));
        SetV(o, kv_self::maxcard_global, 4);
        SetV(o, kv_self::maxcard_school, 4);
    }
    static std::vector<std::string> Texts(const kiv::Value& list) {
        std::vector<std::string> out;
        for (int i = 0; i < B("ds_list_size", {list}).int32(); ++i) out.push_back(Text(B("ds_list_find_value", {list, i})));
        return out;
    }
    static std::vector<double> Deck(const VariableRef& deck) { return Values(V(Overload(), deck)); }
    static std::string Home(int row) { return Row(row, kv_global::LOC_home); }
    // The debug lines written since the last clear that the apartment writes.
    static std::vector<std::string> HomeLines() {
        std::vector<std::string> out;
        for (const std::string& l : Lines()) {
            std::string line = l.substr(0, l.find_last_not_of("\r\n") + 1);
            if (line.find("item randomization") == 0 || line.find("shuffled in") != std::string::npos ||
                line.find("global maxdeck") == 0 || (line.size() > 2 && line[1] == ' ' && line[0] >= '1' && line[0] <= '7'))
                out.push_back(line);
        }
        return out;
    }
    // A line went to the message log: a popup shows it.
    static bool Logged(const std::string& text) {
        for (int i = 0; i < Count(kv_object::o_popup); ++i) {
            QVObjectBase* p = Instance_FindById(B("instance_find", {kv_object::o_popup, i}).int32());
            if (p && Text(kiv::Var(p, kv_self::my_text.id).get()) == text) return true;
        }
        return false;
    }
    static QVObjectBase* Home() { return Make(kv_object::card_home, 0, 0); }
    void Leave(int32_t object) {
        B("instance_destroy", {object});
        RunFrames(1);
    }
};

// ---- The first entry of a run

TEST_F(Apartment, TheFirstEntryOfASeededRunCompletesTheSetUpOnceAndPinsItsDraws) {
    B("random_set_seed", {4242});
    Home();
    const std::vector<std::string> lines = {"item randomization: 0", "Zodav events shuffled in!", "global maxdeck: 4"};
    std::vector<std::string> got = HomeLines();
    ASSERT_EQ(got.size(), 10u);
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(got[i], lines[i]) << i;
    std::vector<double> global = Deck(kv_self::global_deck);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(got[3 + i], std::to_string(i + 1) + " " + Text(global[i])) << i;
    EXPECT_EQ(got[9], "7 undefined");
    // One card more in each of the three decks, the others as built; the
    // draw counters as the run set-up left them.
    const std::pair<const VariableRef*, double> added[3] = {{&kv_self::school_deck, kv_object::evt_150_ghostylaid},
                                                            {&kv_self::global_deck, kv_object::evt_151_takingitstoll},
                                                            {&kv_self::manor_deck, kv_object::evt_152_inremembrance}};
    for (const auto& [deck, card] : added) {
        std::vector<double> d = Deck(*deck);
        EXPECT_EQ(d.size(), 6u) << card;
        EXPECT_EQ(std::count(d.begin(), d.end(), card), 1) << card;
    }
    EXPECT_EQ(Deck(kv_self::seaside_deck), (std::vector<double>{103, 203, 303, 403, 503}));
    EXPECT_EQ(V(Overload(), kv_self::maxcard_global).real(), 4);
    EXPECT_EQ(V(Overload(), kv_self::maxcard_school).real(), 4);
    EXPECT_TRUE(Global(kv_global::mysteries_chosen).truth());
    EXPECT_FALSE(Global(kv_global::ritual)[1][0].truth());
    // The pinned draws of seed 4242: the ritual, the decks' shuffles, the
    // custom-mystery order and the standing figure, in that order.
    std::vector<double> ritual;
    for (int i = 0; i <= 5; ++i) ritual.push_back(Global(kv_global::ritual)[0][i].real());
    EXPECT_EQ(ritual, (std::vector<double>{1, 0, 0, 0, 1, 1}));
    EXPECT_EQ(global, (std::vector<double>{501, 101, 401, 722, 201, 301}));
    EXPECT_EQ(Texts(Global(kv_global::custommystery_order)),
              (std::vector<std::string>{"13", "1", "5", "14", "11", "4", "12", "15", "2", "3"}));
    EXPECT_EQ(V(FirstInstance(kv_object::card_home), kv_self::standing).real(), 29);

    // A second entry: nothing of the set-up again.
    std::vector<double> school = Deck(kv_self::school_deck);
    std::vector<std::string> order = Texts(Global(kv_global::custommystery_order));
    Leave(kv_object::card_home);
    Lines().clear();
    Home();
    EXPECT_EQ(Deck(kv_self::global_deck), global);
    EXPECT_EQ(Deck(kv_self::school_deck), school);
    EXPECT_EQ(Texts(Global(kv_global::custommystery_order)), order);
    std::vector<double> again;
    for (int i = 0; i <= 5; ++i) again.push_back(Global(kv_global::ritual)[0][i].real());
    EXPECT_EQ(again, ritual);
    EXPECT_EQ(HomeLines().size(), 8u) << "only the deck lines";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// A run continued from the save arrives with its set-up done and its decks
// rebuilt without the character's cards: its first entry shuffles them in,
// once, and rolls nothing else.
TEST_F(Apartment, AContinuedRunGetsTheCharactersCardsOnceOnItsFirstEntry) {
    SetGlobal(kv_global::mysteries_chosen, true);
    SetGlobal(kv_global::char_portrait, 156);
    Home();
    EXPECT_EQ(Deck(kv_self::school_deck).size(), 6u);
    EXPECT_EQ(Deck(kv_self::global_deck).size(), 6u);
    EXPECT_TRUE(HasLine("Raze events shuffled in!"));
    EXPECT_FALSE(HasLine("item randomization"));
    EXPECT_EQ(B("ds_list_size", {Global(kv_global::custommystery_order)}).real(), 0);
    Leave(kv_object::card_home);
    Home();
    EXPECT_EQ(Deck(kv_self::school_deck).size(), 6u);
    EXPECT_EQ(Deck(kv_self::global_deck).size(), 6u);
}

// The character table by portrait: the cards, the line and the standing
// figure's frame (a portrait without a row keeps frame 0).
TEST_F(Apartment, EachPortraitShufflesInItsOwnCardsAndStandsInItsFrame) {
    struct Case {
        double portrait, doom;
        const char* line;  // "" none
        std::vector<std::pair<const VariableRef*, double>> cards;
        std::set<double> standing;
    };
    const Case cases[] = {
        {157, 0, "Dede events shuffled in!", {{&kv_self::seaside_deck, kv_object::evt_155_midnightdriver}, {&kv_self::global_deck, kv_object::evt_156_catchingup}, {&kv_self::manor_deck, kv_object::evt_157_dejavu}}, {16, 30}},
        {158, 0, "Rioter events shuffled in!", {{&kv_self::downtown_deck, kv_object::evt_163_deadend}, {&kv_self::global_deck, kv_object::evt_164_watchit}}, {0, 1, 2, 3, 4, 17}},
        {311, 0, "Zizava events shuffled in!", {{&kv_self::downtown_deck, kv_object::evt_165_priceoffame}, {&kv_self::global_deck, kv_object::evt_166_fineprint}}, {12, 15}},
        {159, 0, "Zizava events shuffled in!", {{&kv_self::downtown_deck, kv_object::evt_165_priceoffame}, {&kv_self::global_deck, kv_object::evt_166_fineprint}}, {12, 15}},
        {155, 0, "ZADAZU events shuffled in!", {{&kv_self::village_deck, kv_object::evt_175_echoesofthepast}}, {21}},
        {245, 0, "RURURE events shuffled in!", {{&kv_self::seaside_deck, kv_object::evt_173_cliffsedge}, {&kv_self::apartments_deck, kv_object::evt_174_myhaircut}}, {25}},
        {154, 0, "Vazader events shuffled in!", {{&kv_self::apartments_deck, kv_object::evt_168_mymemories}, {&kv_self::global_deck, kv_object::evt_167_crisisoffaith}}, {24}},
        {301, 0, "Dazer events shuffled in!", {{&kv_self::downtown_deck, kv_object::evt_170_badblood}, {&kv_self::global_deck, kv_object::evt_169_cornucopia}}, {22}},
        {151, 0, "RUVAZAZ events shuffled in!", {{&kv_self::downtown_deck, kv_object::evt_172_funkyramen}, {&kv_self::global_deck, kv_object::evt_171_forbiddencollection}}, {23}},
        {150, 0, "", {}, {26}},
        {316, 48, "", {}, {27}},
        {316, 49, "", {}, {28}},
        {57, 0, "", {}, {9}},
        {160, 0, "", {}, {0}},
    };
    for (const Case& c : cases) {
        Reset();
        Lines().clear();
        SetGlobal(kv_global::char_portrait, c.portrait);
        SetGlobal(kv_global::doom, c.doom);
        QVObjectBase* home = Home();
        EXPECT_EQ(HasLine("shuffled in"), *c.line != 0) << c.portrait;
        if (*c.line) {
            EXPECT_TRUE(HasLine(c.line)) << c.portrait;
        }
        size_t longer = 0;
        const VariableRef* decks[8] = {&kv_self::school_deck,   &kv_self::global_deck,     &kv_self::manor_deck,
                                       &kv_self::seaside_deck,  &kv_self::apartments_deck, &kv_self::hospital_deck,
                                       &kv_self::downtown_deck, &kv_self::village_deck};
        for (const VariableRef* d : decks) longer += Deck(*d).size() - 5;
        EXPECT_EQ(longer, c.cards.size()) << c.portrait;
        for (const auto& [deck, card] : c.cards) {
            std::vector<double> d = Deck(*deck);
            EXPECT_EQ(std::count(d.begin(), d.end(), card), 1) << c.portrait << " " << card;
        }
        EXPECT_TRUE(c.standing.count(V(home, kv_self::standing).real())) << c.portrait << " " << V(home, kv_self::standing).real();
        Leave(kv_object::card_home);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The room

// The save hotspot under the pointer, then clicked: its caption names the
// first reason that refuses the save, and only a permitted save opens the
// town's save prompt.
TEST_F(Apartment, TheSaveHotspotsCaptionAndPressFollowTheRunsState) {
    struct Case {
        const char* what;
        double meme, custom, challenge, endless, debug, platform;
        bool completed;
        std::string caption;
        bool saves;
    };
    const std::string ok = Home(71), none = Home(70);
    const Case cases[] = {
        {"a completed mystery", 0, 99, 0, 0, 0, 0, true, ok, true},
        {"the meme counter", 1, 99, 0, 0, 0, 0, true, Row(514, kv_global::LOC_enm), false},
        {"a custom character", 0, 0, 0, 0, 0, 0, true, Row(104, kv_global::LOC_dec), false},
        {"no mystery completed", 0, 99, 0, 0, 0, 0, false, none, false},
        {"a challenge", 0, 99, 1, 0, 0, 0, true, Home(75), false},
        {"endless mode", 0, 99, 0, 1, 0, 0, true, Home(72), false},
        {"debug before any mystery", 0, 99, 0, 0, 1, 0, false, none, true},
        {"debug with the meme counter", 2, 99, 0, 0, 1, 0, true, Row(514, kv_global::LOC_enm), false},
        {"the console build", 0, 99, 0, 0, 0, 1, true, Home(55), false},
    };
    kiv::Value record = B("array_create", {13, 162});
    SetGlobal(kv_global::custom_character, B("array_create", {1, record}));
    for (const Case& c : cases) {
        Reset();
        B("instance_destroy", {kv_object::mac_town});
        QVObjectBase* town = Make(kv_object::mac_town, 0, 0);
        SetGlobal(kv_global::status_meme, c.meme);
        SetGlobal(kv_global::isCharacter_custom, c.custom);
        SetGlobal(kv_global::challenge, c.challenge);
        SetGlobal(kv_global::endless_mode, c.endless);
        SetGlobal(kv_global::debug, c.debug);
        SetGlobal(kv_global::target_platform, c.platform);
        SetGlobal(kv_global::mystery_completed, c.completed);
        QVObjectBase* home = Home();
        Mouse(36, 256, false);
        kiv_Object_card_home_Draw_0(home, home);
        EXPECT_EQ(Text(V(home, kv_self::telltale)), c.caption) << c.what;
        Mouse(36, 256, true);
        kiv_Object_card_home_Draw_0(home, home);
        Mouse(300, 100, false);
        EXPECT_EQ(V(town, kv_self::pre_save).truth(), c.saves) << c.what;
        EXPECT_EQ(V(town, kv_self::visible).truth(), c.saves) << c.what;
        RunFrames(1);
        EXPECT_EQ(Count(kv_object::card_home), c.saves ? 0 : 1) << c.what;
        Leave(kv_object::card_home);
    }
}

// The drawer's item comes with its first opening only; the bath is refused
// while the house flag is up; "access" with the storage box not built yet
// comes straight back to the room.
TEST_F(Apartment, TheDrawerGivesItsItemOnceAndARefusedBathLogsItsLine) {
    for (double item : {0.0, 1.0, 2.0}) {
        Reset();
        SetGlobal(kv_global::drawer_item, item);
        B("instance_destroy", {kv_object::o_item_small});
        QVObjectBase* home = Home();
        for (int press = 0; press < 3; ++press) {
            SetV(home, kv_self::thing_pressed, "drawer");
            kiv_Object_card_home_Draw_0(home, home);
            EXPECT_EQ(Text(V(home, kv_self::drawer)), press % 2 ? "closed" : "open") << item;
        }
        EXPECT_EQ(Global(kv_global::drawer_item).real(), 0) << item;
        RunFrames(1);
        EXPECT_EQ(Count(kv_object::o_item_small), item > 0 ? 1 : 0) << item;
        Leave(kv_object::card_home);
    }
    Reset();
    kiv::Var(g_GlobalObject, kv_global::house.id).set(0, 1);
    QVObjectBase* home = Home();
    Lines().clear();
    SetV(home, kv_self::thing_pressed, "bath");
    kiv_Object_card_home_Draw_0(home, home);
    EXPECT_TRUE(Logged(Home(56)));
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::card_housebath), 0);
    EXPECT_EQ(Count(kv_object::card_home), 1);
}

// The two "mystery" hotspots open the mystery board, also on a run whose
// table of seen endings the title has not filled.
TEST_F(Apartment, TheMysteryHotspotsOpenTheBoardOnARunFromTheTitle) {
    for (const auto& [x, y] : {std::pair<int, int>{60, 232}, {50, 100}}) {
        Reset();
        SetGlobal(kv_global::mystery_ending, kiv::Value());
        SetGlobal(kv_global::custom_mysteries, kiv::Value());
        SetGlobal(kv_global::havemods, 1);
        QVObjectBase* home = Home();
        Mouse(x, y, true);
        kiv_Object_card_home_Draw_0(home, home);
        Mouse(300, 100, false);
        RunFrames(1);
        EXPECT_EQ(Count(kv_object::card_home), 0) << x;
        ASSERT_EQ(Count(kv_object::card_mysteryboard), 1) << x;
        QVObjectBase* board = FirstInstance(kv_object::card_mysteryboard);
        kiv_Object_card_mysteryboard_Draw_0(board, board);
        EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
        Leave(kv_object::card_mysteryboard);
    }
}

// Alt in the debug mode marks a mystery as completed and writes its two
// lines; outside it nothing happens.
TEST_F(Apartment, AltMarksAMysteryCompletedOnlyInTheDebugMode) {
    QVObjectBase* home = Home();
    for (double debug : {0.0, 2.0, 1.0}) {
        SetGlobal(kv_global::debug, debug);
        SetGlobal(kv_global::mystery_completed, false);
        Lines().clear();
        kiv_Object_card_home_KeyPress_18(home, home);
        EXPECT_EQ(Global(kv_global::mystery_completed).truth(), debug == 1) << debug;
        EXPECT_EQ(HasLine("Target platform: 0 / Endless: 0/ Chosen exists: 1"), debug == 1) << debug;
    }
}

// ---- The mailbox

TEST_F(Apartment, TheMailboxShowsTheFirstLetterThatHoldsAndTheKeyLetterGrantsItsSlotsKey) {
    struct Case {
        double ended, backstory, solved3, chosen;
        int text, label;  // rows of the home grid; label 0: the interface's "continue"
        const VariableRef* key;
    };
    const Case cases[] = {
        {3, 0, 0, 3, 27, 25, &kv_global::item_lighthousekeyc}, {1, 2, 0, 1, 27, 25, &kv_global::item_lighthousekeya},
        {2, 0, 0, 7, 27, 25, nullptr},                         {0, 2, 0, 2, 28, 26, nullptr},
        {0, 2, 1, 2, 29, 0, nullptr},                          {0, 0, 0, 2, 29, 0, nullptr},
    };
    const VariableRef* keys[5] = {&kv_global::item_lighthousekeya, &kv_global::item_lighthousekeyb, &kv_global::item_lighthousekeyc,
                                  &kv_global::item_lighthousekeyd, &kv_global::item_lighthousekeye};
    for (const Case& c : cases) {
        Reset();
        for (const VariableRef* k : keys) SetGlobal(*k, 0);
        SetGlobal(kv_global::mystery_ended, c.ended);
        SetGlobal(kv_global::backstory, c.backstory);
        kiv::Var(g_GlobalObject, kv_global::mystery_solved.id).set(3, c.solved3);
        SetGlobal(kv_global::chosen_mystery, c.chosen);
        QVObjectBase* box = Make(kv_object::card_mailbox, 0, 0);
        kiv_Object_card_mailbox_Draw_0(box, box);
        EXPECT_EQ(Text(V(box, kv_self::flavor)), Home(c.text)) << c.ended << " " << c.backstory;
        EXPECT_EQ(Text(V(box, kv_self::option)), c.label ? Home(c.label) : Row(12, kv_global::LOC_ui)) << c.ended;
        // The key letter waits while another layer holds the input.
        SetV(box, kv_self::thing_pressed, "continue");
        SetGlobal(kv_global::warstwa, 2);
        kiv_Object_card_mailbox_Draw_0(box, box);
        EXPECT_EQ(Count(kv_object::card_home), c.ended > 0 ? 0 : 1) << c.ended;
        SetGlobal(kv_global::warstwa, 1);
        if (c.ended > 0) kiv_Object_card_mailbox_Draw_0(box, box);
        EXPECT_EQ(Count(kv_object::card_home), 1) << c.ended;
        EXPECT_EQ(Global(kv_global::mystery_ended).real(), 0) << c.ended;
        for (const VariableRef* k : keys) EXPECT_EQ(Global(*k).real(), k == c.key ? 1 : 0) << c.ended << " " << c.chosen;
        RunFrames(1);
        EXPECT_EQ(Count(kv_object::card_mailbox), 0);
        Leave(kv_object::card_home);
    }
}

// The way home after the mystery of board slot 3: the key letter's
// "continue" grants key c and opens the apartment; the drawer gives its
// item once; the bath taken warm gives its reward and the apartment again.
TEST_F(Apartment, TheKeyLetterOfSlotThreeLeadsHomeToTheDrawerAndAWarmBath) {
    SetGlobal(kv_global::mystery_ended, 3);
    SetGlobal(kv_global::chosen_mystery, 3);
    SetGlobal(kv_global::item_lighthousekeyc, 0);
    SetGlobal(kv_global::drawer_item, 1);
    SetGlobal(kv_global::townstatus_oilywater, 0);
    SetGlobal(kv_global::experience, 0);
    B("instance_destroy", {kv_object::o_item_small});
    QVObjectBase* box = Make(kv_object::card_mailbox, 0, 0);
    Mouse(417, 189, true);
    kiv_Object_card_mailbox_Draw_0(box, box);
    Mouse(300, 100, false);
    kiv_Object_card_mailbox_Draw_0(box, box);
    RunFrames(1);
    EXPECT_EQ(Global(kv_global::item_lighthousekeyc).real(), 1);
    EXPECT_EQ(Global(kv_global::mystery_ended).real(), 0);
    QVObjectBase* home = FirstInstance(kv_object::card_home);
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(Global(kv_global::mysteries_chosen).truth());
    for (int press = 0; press < 2; ++press) {
        Mouse(334, 148, true);
        kiv_Object_card_home_Draw_0(home, home);
        Mouse(300, 100, false);
    }
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::o_item_small), 1);
    Mouse(36, 208, true);
    kiv_Object_card_home_Draw_0(home, home);
    Mouse(300, 100, false);
    RunFrames(1);
    QVObjectBase* bath = FirstInstance(kv_object::card_housebath);
    ASSERT_NE(bath, nullptr);
    Mouse(36, 208, true);
    kiv_Object_card_housebath_Draw_0(bath, bath);
    Mouse(300, 100, false);
    RunFrames(1);
    EXPECT_EQ(Global(kv_global::experience).real(), 5);
    EXPECT_EQ(Count(kv_object::card_housebath), 0);
    EXPECT_EQ(Count(kv_object::card_home), 1);
    EXPECT_EQ(Count(kv_object::o_item_small), 1);
    EXPECT_EQ(Global(kv_global::item_lighthousekeyc).real(), 1);
}

// The rattle: a check every 10 steps, every 5 under the pointer, each a
// choice of twelve from the run's generator; the sound once per move away
// from rest.
TEST_F(Apartment, TheMailboxRattlesOnItsCountAndDrawsFromTheRunsGenerator) {
    QVObjectBase* box = Make(kv_object::card_mailbox, 0, 0);
    B("random_set_seed", {77});
    std::vector<double> seen;
    for (int step = 1; step <= 200; ++step) {
        SetV(box, kv_self::locker, step > 100 ? 1 : 0);
        kiv_Object_card_mailbox_Step_0(box, box);
        if (V(box, kv_self::timer).real() == 0) seen.push_back(V(box, kv_self::xxx).real());
    }
    // Ten checks at 10 steps, then twenty at 5.
    ASSERT_EQ(seen.size(), 30u);
    B("random_set_seed", {77});
    std::vector<double> replay;
    for (int i = 0; i < 30; ++i) replay.push_back(B("choose", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 1}).real());
    EXPECT_EQ(seen, replay);
}

// ---- The wardrobe

// The outfit table by portrait, lock and flag: the slots offered, the
// figure and the frames of the outfits.
TEST_F(Apartment, TheWardrobeOffersEachCharactersSlotsByLockAndFlag) {
    struct Case {
        double portrait, doom;
        const char* lock;  // what the locks' elements of achiev hold: "" or "yes"; "id" the identifier
        bool all;          // the all-outfits flag (the timeline option)
        const char* slots; // slots 1-9: 1 offered
        double figure;
        std::vector<std::pair<int, double>> frames;  // image[k][0] set; -1: unset
    };
    const Case cases[] = {
        {307, 0, "", false, "111001000", 99, {{4, 103}, {5, 104}, {7, 106}}},
        {307, 0, "yes", true, "111001100", 99, {{4, 103}, {7, 106}}},
        {307, 0, "id", false, "111111000", 99, {{4, 103}, {5, 104}}},
        {311, 0, "", false, "101101000", 34, {{2, -1}, {5, 33}}},
        {311, 0, "id", true, "111111100", 34, {{2, 30}, {7, 87}}},
        {159, 0, "id", false, "111111000", 138, {{2, 140}}},
        {152, 0, "", false, "101101000", 40, {{2, -1}, {5, 41}}},
        {157, 0, "", false, "111101000", 28, {{5, -1}, {6, 56}}},
        {157, 0, "id", false, "111111000", 28, {{5, 27}}},
        {150, 0, "", true, "100000000", 93, {{1, 93}, {2, -1}}},
        {316, 48, "", true, "111100000", 113, {{4, 119}}},
        {316, 49, "", false, "111000000", 116, {{4, 119}}},
        {160, 0, "", true, "000000000", -1, {{1, -1}}},
    };
    const std::pair<int, int> locks[10] = {{5, 6}, {4, 5}, {2, 6}, {4, 6}, {5, 5}, {5, 3}, {5, 1}, {4, 4}, {4, 2}, {4, 3}};
    for (const Case& c : cases) {
        Reset();
        SetGlobal(kv_global::char_portrait, c.portrait);
        SetGlobal(kv_global::doom, c.doom);
        SetGlobal(kv_global::timeline, c.all ? 1 : 0);
        SetGlobal(kv_global::cloth, 0);
        for (const auto& [r, col] : locks) {
            std::string v = std::string(c.lock) == "id" ? kv_token::kAchiev[r][col] : c.lock;
            kiv::Var(g_GlobalObject, kv_global::achiev.id).set(r, col, v.c_str());
        }
        QVObjectBase* w = Make(kv_object::card_clothes, 0, 0);
        std::string slots;
        for (int k = 1; k <= 9; ++k) slots += V(w, kv_self::cloth)[k].truth() ? '1' : '0';
        EXPECT_EQ(slots, c.slots) << c.portrait << " " << c.lock << " " << c.all;
        kiv::Frame frame("test", w, w, 0, nullptr);
        kiv::Value figure = kv_wardrobe::OutfitFrame(frame, 0);
        EXPECT_EQ(figure.isUndefined() ? -1 : figure.real(), c.figure) << c.portrait;
        for (const auto& [k, f] : c.frames) {
            kiv::Value got = kv_wardrobe::OutfitFrame(frame, k);
            EXPECT_EQ(got.isUndefined() ? -1 : got.real(), f) << c.portrait << " slot " << k << " " << c.lock;
        }
        // The run starts in slot 1's outfit (code 0); a portrait without a
        // row keeps no frame to show.
        kiv::Value first = kv_wardrobe::OutfitFrame(frame, 1);
        if (!first.isUndefined()) {
            EXPECT_EQ(V(w, kv_self::subimag).real(), first.real()) << c.portrait;
        }
        Leave(kv_object::card_clothes);
    }
    // A code whose slot has no frame keeps the figure; a mod character
    // offers the looks its file names.
    Reset();
    SetGlobal(kv_global::char_portrait, 150);
    SetGlobal(kv_global::cloth, 13);
    QVObjectBase* w = Make(kv_object::card_clothes, 0, 0);
    EXPECT_EQ(V(w, kv_self::subimag).real(), 93);
    Leave(kv_object::card_clothes);
    std::vector<kiv::Value> fields(13, kiv::Value(""));
    fields[10] = "RED COAT";
    kiv::Value record = ArrayOf(fields);
    SetGlobal(kv_global::custom_character, B("array_create", {1, record}));
    SetGlobal(kv_global::isCharacter_custom, 0);
    SetGlobal(kv_global::char_portrait, 162);
    w = Make(kv_object::card_clothes, 0, 0);
    std::string slots;
    for (int k = 1; k <= 9; ++k) slots += V(w, kv_self::cloth)[k].truth() ? '1' : '0';
    EXPECT_EQ(slots, "100000000");
    EXPECT_EQ(Text(V(w, kv_self::outfit1)), "RED COAT");
    EXPECT_EQ(V(w, kv_self::subimag).real(), 94);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The bath

TEST_F(Apartment, TheBathGivesItsEntryBonusAndEachTemperatureItsReward) {
    struct Case {
        double oily;
        const char* press;
        double sanity, body, experience;  // after the bath, from 5, 5 and 0
        bool leaves;
    };
    const Case cases[] = {{0, "cold", 7, 6, 0, true}, {0, "warm", 6, 6, 5, true}, {0, "hot", 6, 7, 0, true},
                          {1, "warm", 5, 5, 0, true}, {1, "cold", 5, 5, 0, false}};
    for (const Case& c : cases) {
        Reset();
        SetGlobal(kv_global::townstatus_oilywater, c.oily);
        SetGlobal(kv_global::sanity, 5);
        SetGlobal(kv_global::body, 5);
        SetGlobal(kv_global::experience, 0);
        QVObjectBase* bath = Make(kv_object::card_housebath, 0, 0);
        EXPECT_EQ(Global(kv_global::house)[0].real(), 1);
        EXPECT_EQ(Text(V(bath, kv_self::text)), Home(c.oily ? 31 : 32)) << c.press;
        // The press as the player makes it: the button's own click.
        const std::map<std::string, int> x = {{"cold", 12}, {"warm", 36}, {"hot", 60}};
        Mouse(x.at(c.press), 208, true);
        kiv_Object_card_housebath_Draw_0(bath, bath);
        Mouse(300, 100, false);
        RunFrames(1);
        EXPECT_EQ(Global(kv_global::sanity).real(), c.sanity) << c.oily << " " << c.press;
        EXPECT_EQ(Global(kv_global::body).real(), c.body) << c.oily << " " << c.press;
        EXPECT_EQ(Global(kv_global::experience).real(), c.experience) << c.oily << " " << c.press;
        EXPECT_EQ(Count(kv_object::card_home), c.leaves ? 1 : 0) << c.oily << " " << c.press;
        EXPECT_EQ(Count(kv_object::card_housebath), c.leaves ? 0 : 1) << c.oily << " " << c.press;
        Leave(kv_object::card_home);
        Leave(kv_object::card_housebath);
    }
}

// ---- The rest card

TEST_F(Apartment, TheRestAmountDoomCostAndTextFollowTheRunsState) {
    struct Case {
        double difficulty, fumes, nose, hotbath, god, guitar;
        double rest, ile;
    };
    const Case cases[] = {{1, 1, 1, 0, 1, 0, 0, 3}, {2, 0, 0, 0, 4, 1, 2, 7}, {0, 0, 0, 1, 1, 0, 4, 2},
                          {4, 0, 1, 0, 1, 0, 2, 2}, {3, 0, 0, 0, 1, 0, 2, 3}};
    for (const Case& c : cases) {
        Reset();
        SetGlobal(kv_global::difficulty, c.difficulty);
        SetGlobal(kv_global::townstatus_fumes, c.fumes);
        SetGlobal(kv_global::status_brokennose, c.nose);
        SetGlobal(kv_global::upgrade_hotbath, c.hotbath);
        SetGlobal(kv_global::chosen_god, c.god);
        SetGlobal(kv_global::item_guitar, c.guitar);
        SetGlobal(kv_global::item_markedbible, 0);
        QVObjectBase* rest = Make(kv_object::card_action_rest, 0, 0);
        EXPECT_EQ(V(rest, kv_self::rest_value).real(), c.rest) << c.difficulty;
        EXPECT_EQ(V(rest, kv_self::ile).real(), c.ile) << c.difficulty;
        EXPECT_EQ(Global(kv_global::mystery_rested).real(), 1);
        Leave(kv_object::card_action_rest);
    }
    // The text in English and in Japanese.
    Reset();
    QVObjectBase* rest = Make(kv_object::card_action_rest, 0, 0);
    SetV(rest, kv_self::body_roll, "BODY");
    SetV(rest, kv_self::sanity_roll, "MIND");
    SetV(rest, kv_self::rest_value, 3);
    SetV(rest, kv_self::ile, 4);
    const std::string label = Row(92, kv_global::LOC_add), heading = Row(90, kv_global::LOC_add), doom = Row(91, kv_global::LOC_add);
    kiv::Frame frame("test", rest, rest, 0, nullptr);
    SetGlobal(kv_global::language, 0);
    EXPECT_EQ(Text(kv_apartment::RestLines(frame)), "BODY \r\nMIND\r\n(+3 " + label + ")##" + heading + "#(+4% " + doom + ")");
    SetGlobal(kv_global::language, 1);
    EXPECT_EQ(Text(kv_apartment::RestLines(frame)), "BODY \r\nMIND\r\n(" + label + " +3)##" + heading + "#(" + doom + " +4%)");
}

// Leaving: reason (one more with a guitar) and stamina back, an hour, the
// apartment again, then the doom; while the draw refuses to close the card
// a press gives and costs nothing.
TEST_F(Apartment, LeavingTheRestGivesItBackOnceAndARefusedLeaveCostsNothing) {
    for (bool refused : {false, true}) {
        Reset();
        SetGlobal(kv_global::difficulty, 1);
        SetGlobal(kv_global::item_guitar, 1);
        SetGlobal(kv_global::sanity, 3);
        SetGlobal(kv_global::body, 3);
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::time_hour, 0);
        SetGlobal(kv_global::mystery_location, "home");
        SetV(Overload(), kv_self::event_teraz, 1);
        SetV(Overload(), kv_self::event_max, refused ? 1 : 8);
        QVObjectBase* rest = Make(kv_object::card_action_rest, 0, 0);
        B("instance_destroy", {kv_object::card_home});
        for (int press = 0; press < 2 && Count(kv_object::card_action_rest); ++press) {
            SetV(rest, kv_self::thing_pressed, "exit");
            kiv_Object_card_action_rest_Draw_0(rest, rest);
        }
        RunFrames(1);
        EXPECT_EQ(Global(kv_global::sanity).real(), refused ? 3 : 6) << refused;
        EXPECT_EQ(Global(kv_global::body).real(), refused ? 3 : 5) << refused;
        EXPECT_EQ(Global(kv_global::doom).real(), refused ? 10 : 14) << refused;
        EXPECT_EQ(Global(kv_global::time_hour).real(), refused ? 0 : 1) << refused;
        EXPECT_EQ(Count(kv_object::card_home), refused ? 0 : 1) << refused;
        EXPECT_EQ(Count(kv_object::card_action_rest), refused ? 1 : 0) << refused;
        Leave(kv_object::card_action_rest);
        Leave(kv_object::card_home);
    }
}

// ---- The neighbour

TEST_F(Apartment, TheNeighboursDescriptionFollowsTheRunAndGodFiveChargesFromTheSecondVisit) {
    struct Case {
        double kana, neighbor, portrait;
        std::string text;
    };
    const Case cases[] = {{1, 1, 307, Row(102, kv_global::LOC_add)}, {0, 0, 307, Row(103, kv_global::LOC_add)},
                          {0, 1, 307, Row(104, kv_global::LOC_add)}, {1, 0, 150, "<< ?... >>"}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::ally_kana, c.kana);
        SetGlobal(kv_global::mystery_neighbor, c.neighbor);
        SetGlobal(kv_global::char_portrait, c.portrait);
        QVObjectBase* card = Make(kv_object::card_action_neighbor, 0, 0);
        EXPECT_EQ(Text(V(card, kv_self::text)), c.text) << c.kana << " " << c.neighbor << " " << c.portrait;
        Leave(kv_object::card_action_neighbor);
    }
    for (double god : {5.0, 3.0}) {
        Reset();
        SetGlobal(kv_global::chosen_god, god);
        SetGlobal(kv_global::free_ygothaeg_kana, 0);
        SetGlobal(kv_global::doom, 20);
        for (int visit = 1; visit <= 3; ++visit) {
            Make(kv_object::card_action_neighbor, 0, 0);
            EXPECT_EQ(Global(kv_global::doom).real(), god == 5 ? 20 + visit - 1 : 20) << god << " " << visit;
            Leave(kv_object::card_action_neighbor);
        }
    }
}

// ---- The television and the peephole

TEST_F(Apartment, TheTelevisionsBroadcastsDialCodesAndMast) {
    // Broadcast 8 carries the rumour; the mast's status shows its own.
    SetGlobal(kv_global::zadazu_unlock, false);
    for (int seed = 0; seed < 60 && !Global(kv_global::zadazu_unlock).truth(); ++seed) {
        B("random_set_seed", {seed});
        QVObjectBase* tv = Make(kv_object::card_rumors, 0, 0);
        EXPECT_EQ(Global(kv_global::zadazu_unlock).truth(), V(tv, kv_self::channel).real() == 8) << seed;
        Leave(kv_object::card_rumors);
    }
    EXPECT_TRUE(Global(kv_global::zadazu_unlock).truth());
    SetGlobal(kv_global::townstatus_mast, 1);
    QVObjectBase* tv = Make(kv_object::card_rumors, 0, 0);
    EXPECT_EQ(V(tv, kv_self::channel).real(), 99);
    EXPECT_EQ(V(tv, kv_self::channel_image).real(), 2);
    Leave(kv_object::card_rumors);
    // The look's code, dialled key by key, empties the dial and sets the
    // portrait's look; one wrong digit first keeps it from matching.
    SetGlobal(kv_global::townstatus_mast, 0);
    for (bool wrong : {true, false}) {
        kiv::Var(g_GlobalObject, kv_global::character.id).set(0, 0);
        tv = Make(kv_object::card_rumors, 0, 0);
        std::string code = std::string(wrong ? "1" : "") + kv_switch::kDialLook;
        for (char digit : code) {
            SetV(tv, kv_self::thing_pressed, std::string(1, digit).c_str());
            kiv_Object_card_rumors_Draw_0(tv, tv);
        }
        EXPECT_EQ(Global(kv_global::character)[0].real(), wrong ? 0 : 9) << wrong;
        EXPECT_EQ(Text(V(tv, kv_self::call)), wrong ? code : "") << wrong;
        Leave(kv_object::card_rumors);
    }
}

TEST_F(Apartment, ThePeepholesSlidingShapeJoltsOnTheSeventyEighthStep) {
    QVObjectBase* peep = nullptr;
    for (int seed = 0; seed < 40; ++seed) {
        B("random_set_seed", {seed});
        peep = Make(kv_object::card_peephole, 0, 0);
        if (V(peep, kv_self::scene).real() == 1) break;
        Leave(kv_object::card_peephole);
    }
    ASSERT_EQ(V(peep, kv_self::scene).real(), 1);
    EXPECT_EQ(V(peep, kv_self::trigx).real(), -6);
    int jolt = 0;
    for (int step = 1; step <= 100; ++step) {
        kiv_Object_card_peephole_Step_0(peep, peep);
        if (!jolt && V(peep, kv_self::trigger).real() == 1) jolt = step;
    }
    EXPECT_EQ(jolt, 78);
    EXPECT_EQ(V(peep, kv_self::xx).real(), 0);
}

}  // namespace
