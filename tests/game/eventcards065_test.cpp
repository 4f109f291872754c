// Event cards 65 to 80 on the real game: every option forced to pass and to
// fail at a calm place and at threat 3, with its outcome, its closing label
// and what the run keeps; the one-button cards' costs after the hand-over;
// and what the cards do besides: the ranger's trade, the free treatment,
// the pool's fight, the dinner's curse, the otherworld frame's cover and
// music.
#include "EventCardsFixture.h"

void kiv_Object_o_event_OtherworldPress(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_event_OtherworldStep(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_event_KeyPress_86(QVObjectBase* self, QVObjectBase* other);

namespace eventcards065_test {

namespace {

class EventCards065 : public EventCardsInARun {};

TEST_F(EventCards065, Cards65To80EachOptionLeavesItsOutcomeAndHandsOver) {
    using namespace kv_object;
    const VariableRef* none = &kv_global::debug_extra;
    const VariableRef* map = &kv_global::item_map;
    const VariableRef* ranger = &kv_global::ally_ryoko;
    const Case cases[] = {
        // The labyrinth: walking out costs doom; a map carried leads out, less the city's penalty.
        {evt_065_maze, {map, 0}, 5, 1, true, 3, 5, 0, 0, 0, 2, 0, 0},
        {evt_065_maze, {map, 1}, 5, 2, true, 0, 6, 0, 2, 0, 0, 0, 0},
        {evt_065_maze, {map, 1}, 5, 2, true, 3, 6, 0, 1, 0, 0, 0, 0},
        {evt_065_maze, {map, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The forest watcher: luck, strength, and the ranger's trade while the ranger is along.
        {evt_066_forestwatcher, {ranger, 0}, 5, 1, true, 3, 6, 0, 0, 0, 0, 0, 5},
        {evt_066_forestwatcher, {ranger, 0}, 5, 1, false, 0, 7, 0, 0, 0, 2, 0, 0},
        {evt_066_forestwatcher, {ranger, 0}, 5, 2, true, 3, 8, 0, 0, 0, 0, 0, 5},
        {evt_066_forestwatcher, {ranger, 0}, 5, 2, false, 0, 9, 0, 0, -2, 0, 0, 0},
        {evt_066_forestwatcher, {ranger, 0}, 5, 2, false, 3, 9, 0, 0, -3, 0, 0, 0},
        {evt_066_forestwatcher, {ranger, 1}, 5, 3, true, 0, 10, 0, 0, 0, 0, 0, 0},
        {evt_066_forestwatcher, {ranger, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // Therapy: nothing the counters show either way (a treatment, or an injury).
        {evt_067_therapy, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 0},
        {evt_067_therapy, {none, 0}, 5, 1, false, 0, 5, 0, 0, 0, 0, 0, 0},
        {evt_067_therapy, {none, 0}, 5, 2, true, 3, 6, 0, 0, 0, 0, 0, 0},
        // The pool's lockers and bench (its first option's fight is below).
        {evt_068_pool, {none, 0}, 5, 2, true, 3, 6, 0, 0, 0, 0, 2, 0},
        {evt_068_pool, {none, 0}, 5, 3, true, 0, 7, 0, 1, 0, 0, 0, 0},
        {evt_068_pool, {none, 0}, 5, 3, true, 3, 7, 0, 0, 0, 0, 0, 0},
        // The dinner: eating costs stamina; refusing it gives one back, with no penalty.
        {evt_069_itadakimasu, {none, 0}, 5, 1, true, 0, 4, 0, 0, -1, 0, 0, 0},
        {evt_069_itadakimasu, {none, 0}, 5, 1, true, 3, 4, 0, 0, -2, 0, 0, 0},
        {evt_069_itadakimasu, {none, 0}, 5, 2, true, 3, 5, 0, 0, 1, 0, 0, 5},
        {evt_069_itadakimasu, {&kv_global::vekdemo, 0}, 5, 2, false, 3, 6, 0, 0, 0, 0, 0, 0},
        {evt_069_itadakimasu, {&kv_global::vekdemo, 1}, 5, 2, false, 0, 6, 0, 0, 0, 0, 0, 0},
        // The shrine.
        {evt_070_smallshrine, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 5},
        {evt_070_smallshrine, {none, 0}, 5, 1, false, 3, 5, 0, -3, 0, 0, 0, 0},
        {evt_070_smallshrine, {none, 0}, 5, 2, true, 0, 6, 0, 0, 0, 0, 3, 0},
        {evt_070_smallshrine, {none, 0}, 5, 2, false, 3, 7, 0, 0, 0, 5, 0, 0},
        // The boreal expanse, past its cover: no place, so no penalty.
        {evt_071_snowwaste, {none, 0}, 5, 1, true, 3, 5, 0, -3, 0, 0, 0, 30},
        {evt_071_snowwaste, {none, 0}, 5, 1, false, 0, 6, 0, 0, 0, 0, 0, 0},
        {evt_071_snowwaste, {none, 0}, 5, 2, true, 3, 7, 0, 0, 0, 0, 0, 0},
        {evt_071_snowwaste, {none, 0}, 5, 2, false, 3, 8, 0, 0, 0, 5, 0, 0},
        {evt_071_snowwaste, {none, 0}, 5, 3, true, 3, 9, 0, 0, -5, -5, 0, 0},
        // Half open: the door leads to the otherworld's deck.
        {evt_072_halfopen, {none, 0}, 5, 1, true, 3, 4, 4, 0, 0, 0, 0, 0},
        {evt_072_halfopen, {none, 0}, 5, 2, true, 0, 5, 0, 0, -2, 0, 0, 0},
        {evt_072_halfopen, {none, 0}, 5, 2, true, 3, 5, 0, 0, -3, 0, 0, 0},
        // Yasugi: three reason back either way, with no place to add a penalty.
        {evt_073_yasugi, {none, 0}, 5, 1, true, 3, 4, 0, 3, -1, 0, 0, 0},
        {evt_073_yasugi, {none, 0}, 5, 2, true, 3, 5, 0, 3, 0, 2, 0, 0},
        // The masked figures' walk past (their company is below).
        {evt_074_maskedfigures, {none, 0}, 5, 2, true, 3, 5, 0, -3, 0, 0, 0, 0},
        // The wired preacher pays two for each price.
        {evt_078_loanman, {none, 0}, 5, 1, true, 3, 5, 0, 0, -3, 0, 2, 0},
        {evt_078_loanman, {none, 0}, 5, 2, true, 3, 6, 0, -3, 0, 0, 2, 0},
        {evt_078_loanman, {none, 0}, 5, 3, true, 3, 7, 0, 0, 0, 5, 2, 0},
        // The bleeding desert.
        {evt_079_bleedingdesert, {none, 0}, 5, 1, true, 3, 5, 0, 0, 0, 0, 0, 0},
        {evt_079_bleedingdesert, {none, 0}, 5, 1, false, 3, 6, 0, 0, -3, 0, 0, 0},
        {evt_079_bleedingdesert, {none, 0}, 5, 2, true, 0, 7, 0, 0, 0, 0, 0, 0},
        {evt_079_bleedingdesert, {none, 0}, 5, 2, false, 0, 8, 0, 0, 0, 0, 0, 0},
        {evt_079_bleedingdesert, {none, 0}, 5, 3, true, 3, 9, 0, 0, 0, 0, 3, 0},
        {evt_079_bleedingdesert, {none, 0}, 5, 3, false, 3, 10, 0, -3, 0, 0, 0, 0},
    };
    CheckOptionPresses(cases);
}

// The masked figures' company: the next two allies of the run's queue
// join, then seven doom.
TEST_F(EventCards065, TheMaskedFiguresBringTheNextTwoAlliesThenDoom) {
    using namespace kv_object;
    SetGlobal(kv_global::game_loaded, 0);
    Run(kiv_Script_roguelite_allies, {}, FirstInstance(overload));
    Rest(5, 0);
    const int entries = Count(o_perk_small);
    QVObjectBase* card = Make(evt_074_maskedfigures, 0, 0);
    const double doom = Global(kv_global::doom).real();
    Press(card, 1);
    EXPECT_EQ(Global(kv_global::ally_queue).real(), 2);
    EXPECT_EQ(Count(o_perk_small) - entries, 2);
    EXPECT_EQ(Global(kv_global::doom).real() - doom, 7);
    EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, 4)));
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// Cards with a gate read it once, at set-up: the labyrinth's map worn as
// the small item opens its way out as a map carried does; the watcher's
// trade shows closed without the ranger. The tested values are the stats
// as they were then (less one where the card says so).
TEST_F(EventCards065, Cards65To80SetUpTheirGatesAndTestedValuesOnce) {
    using namespace kv_object;
    Rest(5, 0);
    QVObjectBase* texts = FirstInstance(_transl);
    SetGlobal(kv_global::item_map, 0);
    SetGlobal(kv_global::item_sml_name, kiv::Var(texts, kv_self::trnsl_map.id).get()[0]);
    QVObjectBase* maze = Make(evt_065_maze, 0, 0);
    EXPECT_EQ(V(maze, kv_self::event_choices).real(), 2);
    EXPECT_EQ(Text(V(maze, kv_self::event)[2][0]), Element(maze, 3));
    EXPECT_EQ(V(maze, kv_self::event_look).real(), 19);
    SetGlobal(kv_global::item_sml_name, "Nothing");
    EXPECT_EQ(V(maze, kv_self::event_choices).real(), 2) << "the gate is not read again";
    QVObjectBase* lost = Make(evt_065_maze, 0, 0);
    EXPECT_EQ(V(lost, kv_self::event_choices).real(), 5);
    EXPECT_EQ(Text(V(lost, kv_self::event)[2][0]), Element(lost, 4));

    SetGlobal(kv_global::ally_ryoko, 0);
    QVObjectBase* watcher = Make(evt_066_forestwatcher, 0, 0);
    EXPECT_EQ(V(watcher, kv_self::event_choices).real(), 7);
    EXPECT_EQ(Text(V(watcher, kv_self::event)[3][0]), Element(watcher, 4));

    struct Values { int32_t card; double strength, perception, luck; double v1, v2, v3; };
    const Values values[] = {{evt_071_snowwaste, 6, 4, 2, 5, 4, 12},
                             {evt_079_bleedingdesert, 4, 6, 2, 5, 3, 2},
                             {evt_069_itadakimasu, 7, 0, 0, 12, 7, -1},
                             {evt_070_smallshrine, 0, 6, 3, 6, 3, -1}};
    for (const Values& v : values) {
        SetGlobal(kv_global::strength, v.strength);
        SetGlobal(kv_global::perception, v.perception);
        SetGlobal(kv_global::luck, v.luck);
        QVObjectBase* card = Make(v.card, 0, 0);
        SetGlobal(kv_global::strength, 12);
        SetGlobal(kv_global::perception, 12);
        const double expected[] = {v.v1, v.v2, v.v3};
        for (int i = 0; i < 3 && expected[i] >= 0; ++i)
            EXPECT_EQ(V(card, kv_self::event)[i + 1][1].real(), expected[i]) << v.card << " option " << i + 1;
    }
    // The wired preacher and the dinner keep their own looks.
    EXPECT_EQ(V(Make(evt_078_loanman, 0, 0), kv_self::event_look).real(), 10);
    EXPECT_EQ(V(Make(evt_069_itadakimasu, 0, 0), kv_self::event_look).real(), 11);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The one-button cards hand over first, then take their cost; the bite
// leaves one new injury entry of its name.
TEST_F(EventCards065, Cards75To80OneButtonPayAfterTheHandOver) {
    using namespace kv_object;
    struct Case { int32_t card; double threat, reason, stamina; int entries; };
    const Case cases[] = {{evt_075_bitten, 3, 0, 0, 1},       {evt_076_smallcocoon, 3, -2, 0, 0},
                          {evt_077_arttherapy, 0, -2, 0, 0},  {evt_077_arttherapy, 3, -3, 0, 0},
                          {evt_080_desperatesolution, 3, 0, -2, 0}};
    QVObjectBase* texts = FirstInstance(_transl);
    for (const Case& c : cases) {
        Rest(5, c.threat);
        QVObjectBase* card = Make(c.card, 0, 0);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << c.card;
        kiv::Value resolve = kiv::Var(texts, kv_self::evt_resolve.id).get();
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Text(resolve[0])) << c.card;
        const double reason = Global(kv_global::sanity).real(), stamina = Global(kv_global::body).real();
        const int entries = Count(o_status_small), items = Count(o_item_small);
        ExpectHandsOver(card, std::to_string(c.card));
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, c.reason) << c.card << " at threat " << c.threat;
        EXPECT_EQ(Global(kv_global::body).real() - stamina, c.stamina) << c.card;
        EXPECT_EQ(Count(o_status_small) - entries, c.entries) << c.card;
        EXPECT_EQ(Count(o_item_small) - items, c.card == evt_076_smallcocoon ? 1 : 0) << c.card << ": the ring";
        if (c.card == evt_075_bitten) {
            kiv::Value newest = B("instance_find", {o_status_small, Count(o_status_small) - 1});
            QVObjectBase* entry = Instance_FindById(newest.int32());
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(Text(V(entry, kv_self::spell_name)), Text(kiv::Var(texts, kv_self::trnsl_bite.id).get()[0]));
            EXPECT_EQ(Text(V(entry, kv_self::spell_type)), "injury");
        }
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The watcher's trade: the rifle arrives before the ranger's entry goes,
// and only the ranger's entry goes.
TEST_F(EventCards065, TheWatchersTradeGivesTheRifleAndTakesOnlyTheRangersEntry) {
    using namespace kv_object;
    Rest(5, 0);
    QVObjectBase* texts = FirstInstance(_transl);
    const kiv::Value rangerName = kiv::Var(texts, kv_self::ally08.id).get()[0];
    B("instance_destroy", {o_perk_small});
    QVObjectBase* ranger = Make(o_perk_small, 0, 0);
    kiv::Var(ranger, kv_self::spell_name.id) = rangerName;
    QVObjectBase* other = Make(o_perk_small, 0, 0);
    kiv::Var(other, kv_self::spell_name.id) = "SOMEONE ELSE";
    SetGlobal(kv_global::ally_ryoko, 1);
    const int items = Count(o_item_small);
    QVObjectBase* card = Make(evt_066_forestwatcher, 0, 0);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 3);
    EXPECT_EQ(Text(V(card, kv_self::event)[3][0]), Element(card, 5));
    Press(card, 3);
    EXPECT_EQ(Count(o_item_small), items + 1);
    EXPECT_EQ(Count(o_perk_small), 1);
    EXPECT_FALSE(Exists(ranger));
    EXPECT_TRUE(Exists(other));
    EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, 10)));
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// Therapy: a passed test lends one free treatment, a failed one hurts and
// bleeds; the closing press withdraws any free treatment, whoever lent it.
TEST_F(EventCards065, TherapyLendsAFreeTreatmentUntilItsClosingPress) {
    using namespace kv_object;
    struct Case { int option; bool pass; double before, open; int entries, splats; };
    const Case cases[] = {{1, true, 0, 1, 0, 0}, {1, true, 3, 1, 0, 0}, {1, false, 2, 2, 1, 1}, {2, true, 4, 4, 0, 0}};
    for (const Case& c : cases) {
        Rest(c.pass ? 12 : 0, 0);
        SetGlobal(kv_global::free_heal, c.before);
        B("instance_destroy", {o_effect_bloodsplat});
        const int entries = Count(o_status_small);
        QVObjectBase* card = Make(evt_067_therapy, 0, 0);
        kiv::Var(card, kv_self::roll.id) = c.pass ? 1 : 12;
        Press(card, c.option);
        EXPECT_EQ(Global(kv_global::free_heal).real(), c.open) << c.option << " " << c.pass;
        EXPECT_EQ(Count(o_status_small) - entries, c.entries) << c.option << " " << c.pass;
        EXPECT_EQ(Count(o_effect_bloodsplat), c.splats) << c.option << " " << c.pass;
        Press(card, 1);
        EXPECT_FALSE(Exists(card));
        EXPECT_EQ(Global(kv_global::free_heal).real(), 0) << c.option << " " << c.pass;
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The pool's first option closes on the fight's label; its closing press
// deals no card and leaves the swimmer's enemy card alone on the table.
TEST_F(EventCards065, ThePoolsClosingPressStartsTheSwimmersFightAndDealsNoCard) {
    Rest(5, 0);
    QVObjectBase* card = Make(kv_object::evt_068_pool, 0, 0);
    Press(card, 1);
    kiv::Value resolve = kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get();
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Text(resolve[3]));
    EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, 5)));
    const double hour = Global(kv_global::time_hour).real();
    B("instance_destroy", {kv_object::o_card_map});
    Press(card, 1);
    EXPECT_FALSE(Exists(card));
    EXPECT_EQ(Count(kv_object::nenm_011_bloatedswimmer), 1);
    EXPECT_EQ(Count(kv_object::o_card_map), 0);
    EXPECT_EQ(Global(kv_global::time_hour).real(), hour);
}

// The desert's second option raises knowledge by one and grants nothing;
// the expanse's choices each bring one frostbite, and a failed dig a
// further injury; the refused dinner plants a mutation, or in the
// trade-show edition its one fixed curse.
TEST_F(EventCards065, TheOtherworldCardsGrantsFollowTheirOutcomes) {
    using namespace kv_object;
    struct Case { int32_t card; int option; bool pass; int entries, items; double knowledge, demo; };
    const Case cases[] = {{evt_079_bleedingdesert, 2, true, 0, 0, 1, 0}, {evt_079_bleedingdesert, 2, false, 1, 0, 0, 0},
                          {evt_079_bleedingdesert, 1, true, 0, 1, 0, 0}, {evt_071_snowwaste, 1, true, 1, 0, 0, 0},
                          {evt_071_snowwaste, 1, false, 2, 0, 0, 0},     {evt_071_snowwaste, 2, true, 1, 1, 0, 0},
                          {evt_071_snowwaste, 2, false, 1, 0, 0, 0},     {evt_071_snowwaste, 3, true, 1, 0, 0, 0},
                          {evt_069_itadakimasu, 2, false, 1, 0, 0, 0},   {evt_069_itadakimasu, 2, false, 1, 0, 0, 1}};
    QVObjectBase* texts = FirstInstance(_transl);
    const std::string fixedCurse = Text(kiv::Var(texts, kv_self::trnsl_insmasulook.id).get()[0]);
    // The mutations the dinner may plant, the fixed curse not among them.
    kiv::Value mutations = B("ds_list_create", {});
    B("ds_list_add", {mutations, stat_004_holes, stat_017_branded});
    kiv::Var(FirstInstance(overload), kv_self::curses_mutation_deck.id) = mutations;
    for (const Case& c : cases) {
        Rest(c.pass ? 12 : 0, 0);
        SetGlobal(kv_global::vekdemo, c.demo);
        QVObjectBase* card = Make(c.card, 0, 0);
        kiv::Var(card, kv_self::roll.id) = c.pass ? 1 : 12;
        const int entries = Count(o_status_small), items = Count(o_item_small);
        const double knowledge = Global(kv_global::knowledge).real();
        Press(card, c.option);
        const std::string at = std::to_string(c.card) + " option " + std::to_string(c.option);
        EXPECT_EQ(Count(o_status_small) - entries, c.entries) << at;
        EXPECT_EQ(Count(o_item_small) - items, c.items) << at;
        EXPECT_EQ(Global(kv_global::knowledge).real() - knowledge, c.knowledge) << at;
        if (c.card == evt_069_itadakimasu) {
            kiv::Value newest = B("instance_find", {o_status_small, Count(o_status_small) - 1});
            QVObjectBase* entry = Instance_FindById(newest.int32());
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(Text(V(entry, kv_self::spell_name)) == fixedCurse, c.demo == 1) << at << " demo " << c.demo;
        }
        B("instance_destroy", {V(card, kv_self::id)});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The otherworld frame's music, as a player meets it: the card lies covered
// with the otherworld music slowed and quiet; the first press only uncovers
// it (the curtains, full gain and pitch, no choice taken); the closing press
// brings the mystery music back before the next card; its going stops the
// otherworld music. A debug V destroys the card and still brings it back.
TEST_F(EventCards065, TheOtherworldFrameHandsTheMusicOverAtEachStage) {
    using namespace kv_object;
    Rest(5, 0);
    SetGlobal(kv_global::volume_ini, 0.5);
    const double mystery = Global(kv_global::music_mystery).real(), other = Global(kv_global::music_otherworld).real();
    const double combat = Global(kv_global::music_combat).real();
    auto word = [](double v) { return builtin_recorder::Word(RValue_Real(v)); };
    const std::string gainMystery = "audio_sound_gain " + word(mystery) + " ";
    const std::string gainOther = "audio_sound_gain " + word(other) + " ";
    for (const char* name : {"audio_sound_gain", "audio_sound_pitch", "audio_play_sound", "audio_stop_sound"})
        builtin_recorder::Record(name);
    for (double debug : {0.0, 1.0}) {
        SetGlobal(kv_global::debug, debug);
        builtin_recorder::Calls().clear();
        QVObjectBase* card = Make(evt_071_snowwaste, 0, 0);
        std::vector<std::string> opening = {gainMystery + "0 0", "audio_play_sound " + word(other) + " 1 1",
                                            gainOther + "0.30 0", "audio_sound_pitch " + word(other) + " 0.80"};
        if (debug == 1) opening.insert(opening.begin(), "audio_stop_sound 56");
        EXPECT_EQ(builtin_recorder::Calls(), opening) << "debug " << debug;
        EXPECT_EQ(V(card, kv_self::intro).real(), 0);
        EXPECT_EQ(Global(kv_global::location).real(), 0);
        B("instance_destroy", {V(card, kv_self::id)});
    }
    SetGlobal(kv_global::debug, 0);

    QVObjectBase* card = Make(evt_071_snowwaste, 0, 0);
    // The uncovering press, over where the first option will be: no choice.
    builtin_recorder::Calls().clear();
    const int curtains = Count(o_curtain_event), tentacles = Count(tentacle_up);
    Mouse(60, 240, true);
    kiv_Object_o_event_OtherworldPress(card, card);
    EXPECT_EQ(builtin_recorder::Calls(),
              (std::vector<std::string>{gainOther + "0.50 0", "audio_sound_pitch " + word(other) + " 1"}));
    EXPECT_EQ(V(card, kv_self::intro).real(), 1);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 3);
    EXPECT_EQ(Count(o_curtain_event), curtains + 1);
    EXPECT_EQ(Count(tentacle_up), tentacles + 1);
    // The step sways the picture on top of the card's own step.
    const double sinus = V(card, kv_self::sinus).real();
    kiv_Object_o_event_OtherworldStep(card, card);
    EXPECT_NEAR(V(card, kv_self::sinus).real() - sinus, 0.06, 1e-9);
    // The walk away, then the closing press.
    Press(card, 3);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    builtin_recorder::Calls().clear();
    B("instance_destroy", {o_card_map});
    Press(card, 1);
    EXPECT_FALSE(Exists(card));
    const std::vector<std::string> closing = {gainMystery + "0.50 0", "audio_stop_sound " + word(other),
                                              "audio_play_sound 24 1 0", gainMystery + "0.50 0",
                                              "audio_sound_gain " + word(combat) + " 0 0"};
    // The click's sound and the sounds' own gains aside, the hand-over
    // begins so; the next card's set-up follows.
    std::vector<std::string> calls;
    for (const std::string& call : builtin_recorder::Calls())
        if (call.rfind("audio_play_sound 61", 0) != 0 && call.rfind("audio_sound_gain 61", 0) != 0 &&
            call.rfind("audio_sound_gain 24", 0) != 0 && calls.size() < closing.size())
            calls.push_back(call);
    EXPECT_EQ(calls, closing);

    // The debug mode's V throws the covered card away: its going still
    // brings the mystery music back.
    SetGlobal(kv_global::debug, 1);
    QVObjectBase* thrown = Make(evt_079_bleedingdesert, 0, 0);
    builtin_recorder::Calls().clear();
    kiv_Object_o_event_KeyPress_86(thrown, thrown);
    EXPECT_FALSE(Exists(thrown));
    calls.clear();
    for (const std::string& call : builtin_recorder::Calls())
        if (call.rfind("audio_sound_gain 24", 0) != 0) calls.push_back(call);
    EXPECT_EQ(calls, (std::vector<std::string>{"audio_stop_sound " + word(other), "audio_play_sound 24 1 0",
                                               gainMystery + "0.50 0", "audio_sound_gain " + word(combat) + " 0 0"}));
    SetGlobal(kv_global::debug, 0);
    builtin_recorder::StopRecording();
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

}  // namespace

namespace {

// The expanse draws as every card does: the curtains, the die's offsets,
// the die and the look at set-up; the uncovering press's tentacle wave and
// curtains; a new die at the outcome, and nothing of its own.
TEST_F(EventCards065, TheBorealExpanseDrawsTheDieAtSetUpAndAtItsOutcome) {
    Rest(5, 0);
    builtin_recorder::Calls().clear();
    for (const char* name : {"random", "irandom", "choose"}) builtin_recorder::Record(name);
    QVObjectBase* card = Make(kv_object::evt_071_snowwaste, 0, 0);
    const std::vector<std::string> setUp = builtin_recorder::Calls();
    builtin_recorder::Calls().clear();
    kiv_Object_o_event_OtherworldPress(card, card);
    const std::vector<std::string> uncovering = builtin_recorder::Calls();
    builtin_recorder::Calls().clear();
    Press(card, 3);
    const std::vector<std::string> outcome = builtin_recorder::Calls();
    builtin_recorder::StopRecording();
    const std::vector<std::string> curtains = {"choose 0 0 0 1", "choose 0 1 2 3 4 5 6 7", "random 512", "random 288"};
    const std::vector<std::string> die = {"random 2", "random 2", "random 2", "random 2",
                                          "choose 1 2 3 4 5 6 7 8 9 10 11 12"};
    std::vector<std::string> expected = curtains;
    expected.insert(expected.end(), die.begin(), die.end());
    expected.push_back("choose 0 1 2 3 4 22 58");
    EXPECT_EQ(setUp, expected);
    // The uncovering press plays the tentacle wave (seven offsets drawn)
    // before the big curtain.
    std::vector<std::string> wave(7, "choose -2 -4 0 2 4 8 12 14 -6");
    wave.insert(wave.end(), curtains.begin(), curtains.end());
    EXPECT_EQ(Global(kv_global::wavy_ini).real(), 1);
    EXPECT_EQ(uncovering, wave);
    EXPECT_EQ(outcome, die);
}

}  // namespace

namespace {

// The half-open door leads into the otherworld's deck: its closing press
// deals the boreal expanse, covered, the player nowhere on the map, and
// the otherworld's draw costs its doom.
TEST_F(EventCards065, TheHalfOpenDoorDealsTheBorealExpanseCovered) {
    using namespace kv_object;
    Rest(5, 0);
    QVObjectBase* over = FirstInstance(overload);
    kiv::Value otherworld = B("ds_list_create", {});
    B("ds_list_add", {otherworld, evt_071_snowwaste});
    kiv::Var(over, kv_self::otherworld_deck.id) = otherworld;
    kiv::Var(over, kv_self::currentcard_otherworld.id) = 0;
    kiv::Var(over, kv_self::maxcard_otherworld.id) = 0;
    SetGlobal(kv_global::location, 2);
    QVObjectBase* door = Make(evt_072_halfopen, 0, 0);
    Press(door, 1);
    const double doom = Global(kv_global::doom).real();
    Press(door, 1);
    EXPECT_FALSE(Exists(door));
    ASSERT_EQ(Count(evt_071_snowwaste), 1);
    QVObjectBase* card = FirstInstance(evt_071_snowwaste);
    EXPECT_EQ(V(card, kv_self::intro).real(), 0);
    EXPECT_EQ(Global(kv_global::location).real(), 0);
    EXPECT_EQ(Global(kv_global::doom).real() - doom, 1);
    EXPECT_EQ(Text(V(card, kv_self::event_location)), "otherworld");
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

}  // namespace

}  // namespace eventcards065_test
