// Event cards 46 to 64 on the real game: each option forced to pass and to
// fail at a calm place and at threat 3, the run state it leaves and the
// closing press's hand-over; the one-button cards' costs after the
// hand-over; what the cards hand the player (items straight into the
// column, an ally, a charm, a curse); the dinner's two forms; the mortuary's
// fight; the strange lights' ending and the chain of cards that leads to it.
#include "EventCardsFixture.h"

namespace eventcards046_test {

namespace {

using namespace kv_object;

class EventCards046 : public EventCards {
protected:
    void SetUp() override {
        EventCards::SetUp();
        // What the grants draw on, as a run's set-up leaves it: the item
        // table, one curse and one magic item in their decks, one ally in
        // the queue.
        B("instance_destroy", {dtb});
        Make(dtb, 0, 0);
        if (!FirstInstance(o_newgod)) Make(o_newgod, 512, 0);
        SetGlobal(kv_global::warstwa, 1);
        RunFrames(1);
        QVObjectBase* over = FirstInstance(overload);
        kiv::Var(over, kv_self::curses_deck.id) = List({stat_005_insmasulook});
        kiv::Var(over, kv_self::magicitem_deck.id) = List({itm_085_ancientring});
        kiv::Var(over, kv_self::random_allies.id) = List({kiv::Value(TextOf(kv_self::ally01, 0).c_str())});
        SetGlobal(kv_global::ally_queue, 0);
        errors().clear();
    }
    static kiv::Value List(std::initializer_list<kiv::Value> entries) {
        kiv::Value list = B("ds_list_create", {});
        for (const kiv::Value& e : entries) B("ds_list_add", {list, e});
        return list;
    }
    static kiv::Value Texts(const VariableRef& array) { return kiv::Var(FirstInstance(_transl), array.id).get(); }
    static std::string TextOf(const VariableRef& array, int k) { return Text(Texts(array)[k]); }
};

TEST_F(EventCards046, Cards46To64EachOptionLeavesItsOutcomeAndHandsOverOnTheClosingPress) {
    const VariableRef* none = &kv_global::debug_extra;
    const Case cases[] = {
        // The dinner's dishes cost nothing; each has its own outcome.
        {evt_046_lavishdinner, {&kv_global::status_hunger, 0}, 5, 1, true, 0, 5, 0, 0, 0, 0, 0, 0},
        {evt_046_lavishdinner, {&kv_global::status_hunger, 0}, 5, 2, true, 3, 6, 0, 0, 0, 0, 0, 0},
        {evt_046_lavishdinner, {&kv_global::status_hunger, 0}, 5, 3, true, 0, 7, 0, 0, 0, 0, 0, 0},
        // The docks: a failed haul still pays a fund; the water gives reason back.
        {evt_047_citydocks, {none, 0}, 5, 1, true, 0, 5, 0, 0, 0, 0, 2, 5},
        {evt_047_citydocks, {none, 0}, 5, 1, false, 3, 6, 0, 0, 0, 0, 1, 0},
        {evt_047_citydocks, {none, 0}, 5, 2, false, 3, 8, 0, 0, 0, 2, 0, 0},
        {evt_047_citydocks, {none, 0}, 5, 3, true, 0, 9, 0, 2, 0, 0, 0, 0},
        {evt_047_citydocks, {none, 0}, 5, 3, false, 3, 9, 0, 1, 0, 0, 0, 0},
        // The reading room: the spell's pages cost reason and close on a spell.
        {evt_048_readingroom, {none, 0}, 5, 1, true, 0, 5, 1, -2, 0, 0, 0, 0},
        {evt_048_readingroom, {none, 0}, 5, 1, true, 3, 5, 1, -3, 0, 0, 0, 0},
        {evt_048_readingroom, {none, 0}, 5, 1, false, 3, 6, 0, 0, 0, 0, 0, 0},
        {evt_048_readingroom, {none, 0}, 5, 2, true, 0, 7, 0, 0, 0, 0, 0, 5},
        {evt_048_readingroom, {none, 0}, 5, 2, false, 3, 8, 0, 0, 0, 3, 0, 0},
        {evt_048_readingroom, {none, 0}, 5, 3, true, 3, 9, 0, 0, 0, 0, 0, 0},
        // The campsite.
        {evt_049_campsite, {none, 0}, 5, 1, true, 0, 5, 0, 0, 0, 0, 2, 0},
        {evt_049_campsite, {none, 0}, 5, 1, false, 3, 6, 0, 0, -3, 0, 0, 0},
        {evt_049_campsite, {none, 0}, 5, 2, true, 3, 7, 0, 0, 0, 0, 0, 5},
        {evt_049_campsite, {none, 0}, 5, 2, false, 0, 8, 0, -2, 0, 0, 0, 0},
        {evt_049_campsite, {none, 0}, 5, 3, true, 0, 9, 0, -1, 0, 0, 0, 0},
        {evt_049_campsite, {none, 0}, 5, 3, true, 3, 9, 0, -2, 0, 0, 0, 0},
        // The mortuary's talk and instruments; its drawer is the fight (below).
        {evt_050_mortuaryblues, {none, 0}, 5, 1, true, 0, 5, 0, 2, 0, 0, 0, 0},
        {evt_050_mortuaryblues, {none, 0}, 5, 1, true, 3, 5, 0, 1, 0, 0, 0, 0},
        {evt_050_mortuaryblues, {none, 0}, 5, 1, false, 3, 6, 0, -3, 0, 0, 0, 0},
        {evt_050_mortuaryblues, {none, 0}, 5, 2, true, 0, 7, 0, 0, 0, 0, 0, 0},
        {evt_050_mortuaryblues, {none, 0}, 5, 2, false, 3, 8, 0, 0, -3, 0, 0, 0},
        // The fishermen's round is paid while there is a fund.
        {evt_052_oldfishermen, {none, 0}, 5, 1, true, 0, 4, 0, -1, 0, 0, 0, 5},
        {evt_052_oldfishermen, {none, 0}, 5, 1, true, 3, 4, 0, -2, 0, 0, 0, 5},
        {evt_052_oldfishermen, {none, 0}, 5, 1, false, 3, 5, 0, 0, -3, 0, 0, 0},
        {evt_052_oldfishermen, {none, 0}, 1, 2, false, 0, 6, 0, 0, 0, 0, -1, 5},
        {evt_052_oldfishermen, {none, 0}, 0, 2, true, 3, 7, 0, 0, 0, 2, 0, 0},
        // The missing girl and the trapped dog.
        {evt_053_missinggirl, {none, 0}, 5, 1, true, 0, 4, 0, 0, -2, 0, 0, 10},
        {evt_053_missinggirl, {none, 0}, 5, 1, true, 3, 4, 0, 0, -3, 0, 0, 10},
        {evt_053_missinggirl, {none, 0}, 5, 2, true, 3, 5, 0, -2, 0, 0, 0, 0},
        {evt_054_trappeddog, {none, 0}, 5, 1, false, 3, 5, 0, 0, -3, 0, 0, 0},
        {evt_054_trappeddog, {none, 0}, 5, 2, true, 0, 6, 0, -1, 0, 0, 0, 0},
        {evt_055_shimokage, {none, 0}, 5, 2, true, 3, 6, 0, 0, 0, 0, 0, 0},
        // The moving star costs its doom on the first press; the second moves on.
        {evt_060_stargazing, {none, 0}, 5, 1, true, 3, 3, 0, 0, 0, 3, 0, 0},
        // The preacher's sermon holds the gods back at a price in reason.
        {evt_061_wiredpreacher, {none, 0}, 5, 1, true, 0, 4, 0, -3, 0, -5, 0, 0},
        {evt_061_wiredpreacher, {none, 0}, 5, 1, true, 3, 4, 0, -4, 0, -5, 0, 0},
        {evt_061_wiredpreacher, {none, 0}, 5, 2, true, 3, 5, 0, -2, 0, 0, 0, 0},
        // The art class's lesson wants the perk.
        {evt_062_artclass, {none, 0}, 5, 1, true, 3, 6, 0, 0, -3, 0, 0, 0},
        {evt_062_artclass, {&kv_global::upgrade_artknowledge, 1}, 5, 2, true, 0, 7, 0, 0, 0, 0, 1, 0},
        {evt_062_artclass, {&kv_global::upgrade_artknowledge, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The club: doom either way on perception; quick thinking opens the fourth.
        {evt_063_worldofdarkness, {none, 0}, 5, 1, true, 0, 7, 0, 0, 0, -2, 0, 0},
        {evt_063_worldofdarkness, {none, 0}, 5, 1, false, 3, 8, 0, 0, 0, 2, 0, 0},
        {evt_063_worldofdarkness, {none, 0}, 5, 2, true, 3, 9, 0, 0, 0, 0, 1, 0},
        {evt_063_worldofdarkness, {none, 0}, 5, 2, false, 0, 10, 0, -1, 0, 0, 0, 0},
        {evt_063_worldofdarkness, {none, 0}, 5, 3, true, 3, 11, 0, 0, -2, 0, 0, 0},
        {evt_063_worldofdarkness, {&kv_global::upgrade_quickthinking, 1}, 5, 4, true, 3, 12, 0, 0, 0, 0, 0, 10},
        {evt_063_worldofdarkness, {&kv_global::upgrade_quickthinking, 0}, 5, 4, true, 0, -1, 0, 0, 0, 0, 0, 0},
    };
    CheckOptionPresses(cases);
}

// The layouts the cards open in: the gated option shown closed or open,
// the perk and the hunger read once, at set-up.
TEST_F(EventCards046, Cards46To64OpenInTheirLayoutsAndReadTheirGatesAtSetUp) {
    struct Case { int32_t card; const VariableRef* flag; double value; double layout; int label; };
    const Case cases[] = {
        {evt_046_lavishdinner, &kv_global::status_hunger, 0, 3, 4},
        {evt_046_lavishdinner, &kv_global::status_hunger, 2, 1, -1},
        {evt_062_artclass, &kv_global::upgrade_artknowledge, 0, 5, 3},
        {evt_062_artclass, &kv_global::upgrade_artknowledge, 1, 2, 4},
        {evt_063_worldofdarkness, &kv_global::upgrade_quickthinking, 0, 9, 5},
        {evt_063_worldofdarkness, &kv_global::upgrade_quickthinking, 1, 8, 6},
        {evt_057_strangelights, &kv_global::debug_extra, 0, 1, 2},
        {evt_060_stargazing, &kv_global::debug_extra, 0, 1, 2},
    };
    for (const Case& c : cases) {
        Rest(5, 0);
        SetGlobal(*c.flag, c.value);
        QVObjectBase* card = Make(c.card, 0, 0);
        const std::string at = std::to_string(c.card) + " at " + std::to_string((int)c.value);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), c.layout) << at;
        const int last = c.layout == 1 ? 1 : c.layout == 3 ? 3 : c.layout == 5 || c.layout == 2 ? 2 : 4;
        EXPECT_EQ(Text(V(card, kv_self::event)[last][0]),
                  c.label < 0 ? TextOf(kv_self::evt_resolve, 0) : Element(card, c.label)) << at;
        // A perk gained while the card is open leaves its option closed.
        if (c.layout == 5 || c.layout == 9) {
            SetGlobal(*c.flag, 1);
            Press(card, last);
            EXPECT_EQ(V(card, kv_self::event_choices).real(), c.layout) << at;
        }
        B("instance_destroy", {V(card, kv_self::id)});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The one-button cards: the first press hands over, then takes its cost.
TEST_F(EventCards046, Cards46To64OneButtonCardsPayAfterTheHandOver) {
    struct Case { int32_t card; double threat, reason, stamina, doom, funds, ufo; };
    const Case cases[] = {
        {evt_051_reflection, 0, 0, 0, 2, 0, 0},           {evt_051_reflection, 3, 0, 0, 2, 0, 0},
        {evt_056_emptycorridororisit, 3, -1, 0, 0, 0, 1}, {evt_058_treacherousreflection, 3, 0, 0, 0, 0, 0},
        {evt_059_scorchingsun, 3, 0, -2, 0, 0, 0},        {evt_064_donation, 0, -1, 0, 0, 2, 0},
        {evt_064_donation, 3, -2, 0, 0, 2, 0},
    };
    for (const Case& c : cases) {
        Rest(5, c.threat);
        SetGlobal(kv_global::ending_ufo, 2);
        QVObjectBase* card = Make(c.card, 0, 0);
        const std::string at = std::to_string(c.card) + " at threat " + std::to_string((int)c.threat);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << at;
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), TextOf(kv_self::evt_resolve, 0)) << at;
        const double reason = Global(kv_global::sanity).real(), stamina = Global(kv_global::body).real();
        const double doom = Global(kv_global::doom).real(), funds = Global(kv_global::funds).real();
        const int curses = Count(o_status_small);
        ExpectHandsOver(card, at);
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, c.reason) << at;
        EXPECT_EQ(Global(kv_global::body).real() - stamina, c.stamina) << at;
        EXPECT_EQ(Global(kv_global::doom).real() - doom, c.doom) << at;
        EXPECT_EQ(Global(kv_global::funds).real() - funds, c.funds) << at;
        EXPECT_EQ(Global(kv_global::ending_ufo).real(), 2 + c.ufo) << at;
        EXPECT_EQ(Count(o_status_small) - curses, c.card == evt_058_treacherousreflection ? 1 : 0) << at;
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// What the cards hand over: the dinner's dishes go straight into the item
// column at x 519, named in the same frame and with no log line; the other
// grants come as their cards do, each with its line.
TEST_F(EventCards046, Cards46To64HandOverTheirItemsAlliesAndCharms) {
    struct Case { int32_t card; int option; const VariableRef* name; int32_t column; int lines; };
    const Case cases[] = {
        {evt_046_lavishdinner, 1, &kv_self::trnsl_longpigsteak, o_item_small, 0},
        {evt_046_lavishdinner, 2, &kv_self::trnsl_winebottle, o_item_small, 0},
        {evt_046_lavishdinner, 3, nullptr, o_item_small, 0},
        {evt_050_mortuaryblues, 2, &kv_self::trnsl_sewingkit, o_item_small, 1},
        {evt_055_shimokage, 1, &kv_self::trnsl_ancientring, o_item_small, 1},
        {evt_047_citydocks, 2, &kv_self::ally01, o_perk_small, 1},
        {evt_054_trappeddog, 1, nullptr, o_perk_small, 1},
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.card) + " option " + std::to_string(c.option);
        Rest(12, 0);
        SetGlobal(kv_global::status_hunger, 0);
        SetGlobal(kv_global::ally_queue, 0);
        QVObjectBase* card = Make(c.card, 0, 0);
        // The shimo-kage's die is drawn at the press: answer it low.
        builtin_recorder::Answer("choose", {0, 0}, true);
        kiv::Var(card, kv_self::roll.id) = 1;
        const int entries = Count(c.column), lines = Count(o_popup);
        builtin_recorder::Calls().clear();
        builtin_recorder::Record("instance_create_depth");
        Press(card, c.option);
        builtin_recorder::StopRecording();
        EXPECT_EQ(Count(c.column), entries + (c.name || c.lines ? 1 : 0)) << at;
        // The forced roll of 1 also unlocks an achievement, with its own line.
        int logged = 0;
        for (int i = lines; i < Count(o_popup); ++i)
            logged += Text(V(Instance_FindById(B("instance_find", {o_popup, i}).int32()), kv_self::my_text))
                          .rfind("Achievement", 0) != 0;
        EXPECT_EQ(logged, c.lines) << at;
        if (c.card == evt_046_lavishdinner && c.name) {
            QVObjectBase* entry = Instance_FindById(V(card, kv_self::a).int32());
            ASSERT_NE(entry, nullptr) << at;
            EXPECT_TRUE(builtin_recorder::CountStarting("instance_create_depth 519 0 ") == 1) << at;
            EXPECT_EQ(Text(V(entry, kv_self::spell_name)), TextOf(*c.name, 0)) << at;
        } else if (c.name) {
            kiv::Value last = B("instance_find", {c.column, Count(c.column) - 1});
            EXPECT_EQ(Text(V(Instance_FindById(last.int32()), kv_self::spell_name)), TextOf(*c.name, 0)) << at;
        }
        B("instance_destroy", {V(card, kv_self::id)});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// At a hungry player's dinner the long pig steak is given at set-up (with
// its line), the card opens on its other flavour with one closing button,
// and the first press moves on; the steak stays.
TEST_F(EventCards046, TheHungryDinnerGivesTheSteakAtOnceAndClosesOnItsFirstPress) {
    Rest(5, 3);
    SetGlobal(kv_global::status_hunger, 1);
    const int entries = Count(o_item_small), lines = LogLines();
    builtin_recorder::Calls().clear();
    for (const char* name : {"random", "irandom", "choose", "ds_list_shuffle"}) builtin_recorder::Record(name);
    QVObjectBase* card = Make(evt_046_lavishdinner, 0, 0);
    builtin_recorder::StopRecording();
    // The curtains, the die's shake and the die, the look: the steak draws nothing.
    const std::vector<std::string> draws = {"choose 0 0 0 1", "choose 0 1 2 3 4 5 6 7", "random 512", "random 288",
                                            "random 2", "random 2", "random 2", "random 2",
                                            "choose 1 2 3 4 5 6 7 8 9 10 11 12", "choose 0 1 2 3 4 22 58"};
    EXPECT_EQ(builtin_recorder::Calls(), draws);
    ASSERT_EQ(Count(o_item_small), entries + 1);
    EXPECT_EQ(LogLines(), lines + 1);
    kiv::Value last = B("instance_find", {o_item_small, Count(o_item_small) - 1});
    EXPECT_EQ(Text(V(Instance_FindById(last.int32()), kv_self::spell_name)), TextOf(kv_self::trnsl_longpigsteak, 0));
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    EXPECT_EQ(Text(V(card, kv_self::event_name)), Element(card, 0));
    EXPECT_EQ(Text(V(card, kv_self::event_flavor)), Element(card, 8));
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), TextOf(kv_self::evt_resolve, 0));
    const double reason = Global(kv_global::sanity).real();
    ExpectHandsOver(card);
    EXPECT_EQ(Global(kv_global::sanity).real(), reason);
    EXPECT_EQ(Count(o_item_small), entries + 1);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The shimo-kage's knowledge test takes a die drawn at the press: the shake
// and the die of a fresh deal, then the outcome's own.
TEST_F(EventCards046, TheShimokageTestsADieDrawnAtThePress) {
    for (double die : {1.0, 12.0}) {
        Rest(6, 0);
        QVObjectBase* card = Make(evt_055_shimokage, 0, 0);
        kiv::Var(card, kv_self::roll.id) = 12 - die + 1;  // the dealt die, which the press replaces
        const double doom = Global(kv_global::doom).real();
        builtin_recorder::Calls().clear();
        for (const char* name : {"random", "irandom", "choose", "ds_list_shuffle"}) builtin_recorder::Record(name);
        builtin_recorder::Answer("choose", {die - 1}, true);
        Press(card, 1);
        builtin_recorder::StopRecording();
        std::vector<std::string> draws = {"random 2", "random 2", "random 2", "random 2", "choose 1 2 3 4 5 6 7 8 9 10 11 12",
                                          "random 2", "random 2", "random 2", "random 2", "choose 1 2 3 4 5 6 7 8 9 10 11 12"};
        const std::string deck = Text(kiv::Var(FirstInstance(overload), kv_self::magicitem_deck.id).get());
        if (die == 1) draws.insert(draws.end(), {"ds_list_shuffle " + deck, "choose 0"});
        EXPECT_EQ(builtin_recorder::Calls(), draws) << die;
        EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, die == 1 ? 4 : 5))) << die;
        EXPECT_EQ(Global(kv_global::doom).real() - doom, die == 1 ? 0 : 2) << die;
        B("instance_destroy", {V(card, kv_self::id)});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The mortuary's drawer: its outcome puts the fight's label on the button;
// the closing press clears the input, takes the card away and leaves the
// woman's enemy card alone on the table, with no card dealt.
TEST_F(EventCards046, TheMortuaryDrawerStartsItsFightAndDealsNoCard) {
    Rest(5, 0);
    QVObjectBase* card = Make(evt_050_mortuaryblues, 0, 0);
    Press(card, 3);
    EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, 9)));
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), TextOf(kv_self::evt_resolve, 3));
    const double hour = Global(kv_global::time_hour).real();
    B("instance_destroy", {o_card_map});
    Press(card, 1);
    EXPECT_FALSE(Exists(card));
    EXPECT_EQ(Count(nenm_032_janedoe), 1);
    EXPECT_EQ(Count(o_card_map), 0);
    EXPECT_EQ(Count(o_event), 0);
    EXPECT_EQ(Global(kv_global::time_hour).real(), hour);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The strange lights: the first press shows them and turns the picture,
// at no cost; the second ends the run on the dog's ending, with no card.
TEST_F(EventCards046, TheStrangeLightsShowThemselvesThenEndTheRun) {
    Rest(5, 3);
    QVObjectBase* card = Make(evt_057_strangelights, 0, 0);
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Element(card, 2));
    const double reason = Global(kv_global::sanity).real(), doom = Global(kv_global::doom).real();
    const double body = Global(kv_global::body).real(), experience = Global(kv_global::experience).real();
    Press(card, 1);
    ASSERT_TRUE(Exists(card));
    EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, 3)));
    EXPECT_EQ(V(card, kv_self::aimage)[0].real(), 30);
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), TextOf(kv_self::evt_resolve, 0));
    EXPECT_EQ(Global(kv_global::sanity).real(), reason);
    EXPECT_EQ(Global(kv_global::doom).real(), doom);
    EXPECT_EQ(Global(kv_global::body).real(), body);
    EXPECT_EQ(Global(kv_global::experience).real(), experience);
    const double hour = Global(kv_global::time_hour).real();
    B("instance_destroy", {o_card_map});
    Press(card, 1);
    EXPECT_FALSE(Exists(card));
    ASSERT_EQ(Count(ending_dog), 1);
    QVObjectBase* ending = FirstInstance(ending_dog);
    EXPECT_EQ(V(ending, kv_self::x).real(), 0);
    EXPECT_EQ(V(ending, kv_self::y).real(), 0);
    EXPECT_EQ(Count(o_card_map), 0);
    EXPECT_EQ(Count(o_event), 0);
    EXPECT_EQ(Global(kv_global::time_hour).real(), hour);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The chain of the blue lights: with the first blue gem found, the seaside
// deals the lighthouse rumour, the school then the empty corridor, the
// forest then the strange lights, each on its one in ten (forced here); the
// lights end the run.
TEST_F(EventCards046, TheBlueLightsChainLeadsFromTheRumourToTheEnding) {
    Rest(5, 0);
    SetGlobal(kv_global::vekdemo, 0);
    SetGlobal(kv_global::chosen_god, 0);
    SetGlobal(kv_global::ending_ufo, 1);
    struct Step { double deck; int32_t card; double ufo; };
    for (const Step& s : {Step{4, evt_040_lighthouserumor, 2}, Step{2, evt_056_emptycorridororisit, 3},
                          Step{5, evt_057_strangelights, 3}}) {
        const std::string at = "deck " + std::to_string((int)s.deck);
        QVObjectBase* from = Make(o_event, 0, 0);
        builtin_recorder::Answer("irandom", {0});
        Run(kiv_Script_draw_card, {s.deck}, from);
        builtin_recorder::StopRecording();
        ASSERT_EQ(Count(s.card), 1) << at;
        B("instance_destroy", {V(from, kv_self::id)});
        QVObjectBase* card = FirstInstance(s.card);
        Press(card, 1);
        if (s.card == evt_057_strangelights) Press(card, 1);
        EXPECT_FALSE(Exists(card)) << at;
        EXPECT_EQ(Global(kv_global::ending_ufo).real(), s.ufo) << at;
    }
    EXPECT_EQ(Count(ending_dog), 1);
    EXPECT_EQ(Global(kv_global::death_screen).real(), 6);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

}  // namespace

}  // namespace eventcards046_test
