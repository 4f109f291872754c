// Event cards 81 to 95 on the real game: each option forced to pass and to
// fail at a calm place and at threat 3, the conditional options open and
// closed, the one-button cards' costs after the hand-over, the sculptures'
// fight, the cards' own timers and their draws; and the park guest's scene,
// from the pointer resting on its spot to the scare and the hand-over.
#include "EventCardsFixture.h"

void kiv_Object_evt_081_smog_Alarm_2(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_evt_082_anatomyclass_Alarm_2(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_evt_086_parkguest_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace eventcards081_test {

namespace {

// The shared fixture under a suite name of these cards' own (the fixture is
// file-local, so each file of card tests names its suite apart).
class EventCards081 : public EventCards {};

TEST_F(EventCards081, Cards081To095EachOptionLeavesItsOutcomeAndHandsOverOnTheClosingPress) {
    using namespace kv_object;
    const VariableRef* none = &kv_global::debug_extra;
    const Case cases[] = {
        // Smog: a failed test costs stamina or reason (less the penalty at a calm place).
        {evt_081_smog, {none, 0}, 5, 1, true, 0, 4, 0, 0, 0, 0, 0, 8},
        {evt_081_smog, {none, 0}, 5, 1, false, 3, 5, 0, 0, -3, 0, 0, 0},
        {evt_081_smog, {none, 0}, 5, 2, true, 3, 6, 0, 0, 0, 0, 0, 8},
        {evt_081_smog, {none, 0}, 5, 2, false, 0, 7, 0, -2, 0, 0, 0, 0},
        // The hole: three choices that cannot fail; digging closes on a spell.
        {evt_083_therewasahole, {none, 0}, 5, 1, true, 3, 5, 0, -5, 0, 0, 0, 20},
        {evt_083_therewasahole, {none, 0}, 5, 2, true, 0, 6, 0, 0, 0, 0, 0, 0},
        {evt_083_therewasahole, {none, 0}, 5, 3, true, 3, 7, 1, -3, -3, 0, 0, 0},
        {evt_083_therewasahole, {none, 0}, 5, 3, true, 0, 7, 1, -2, -2, 0, 0, 0},
        // The vending machine takes a coin while there is one.
        {evt_084_vendingmachine, {none, 0}, 1, 1, true, 0, 4, 0, 0, 0, 0, -1, 0},
        {evt_084_vendingmachine, {none, 0}, 0, 1, true, 3, 5, 0, -3, 0, 0, 0, 0},
        {evt_084_vendingmachine, {none, 0}, -2, 1, true, 0, 5, 0, -2, 0, 0, 0, 0},
        {evt_084_vendingmachine, {none, 0}, 5, 2, true, 3, 6, 0, 0, 0, 0, 0, 5},
        {evt_084_vendingmachine, {none, 0}, 5, 2, false, 0, 7, 0, 0, 0, 0, 0, 0},
        // The sculptures' mask (their fight is below).
        {evt_085_sculptures, {none, 0}, 5, 2, true, 3, 5, 0, 0, 0, 0, 0, 0},
        // The statuette: its second button is drawn closed yet tests strength.
        {evt_087_eldritchstatuette, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 0},
        {evt_087_eldritchstatuette, {none, 0}, 5, 2, true, 3, 5, 0, 0, 0, 0, 0, 5},
        {evt_087_eldritchstatuette, {none, 0}, 5, 2, false, 0, 6, 0, 0, 0, 0, 0, 0},
        // The resting place: the hermit opens the third option; resting costs
        // one stamina at any threat.
        {evt_090_restingplace, {none, 0}, 5, 1, true, 0, 6, 1, 0, 0, 0, 0, 0},
        {evt_090_restingplace, {none, 0}, 5, 1, false, 3, 7, 0, 0, 0, 2, 0, 0},
        {evt_090_restingplace, {none, 0}, 5, 2, true, 3, 8, 0, 0, -1, 0, 0, 0},
        {evt_090_restingplace, {&kv_global::ally_hermit, 1}, 5, 3, true, 0, 9, 0, 0, 0, -5, 0, 0},
        {evt_090_restingplace, {&kv_global::ally_hermit, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The priest: Ryoko opens the third option, which closes on a spell.
        {evt_091_amateurpriest, {none, 0}, 5, 1, true, 3, 6, 1, 0, 0, 0, 0, 0},
        {evt_091_amateurpriest, {none, 0}, 5, 1, false, 0, 7, 0, 0, 0, 2, 0, 0},
        {evt_091_amateurpriest, {none, 0}, 5, 2, true, 3, 8, 0, 0, -1, 0, 0, 0},
        {evt_091_amateurpriest, {&kv_global::ally_ryoko, 1}, 5, 3, true, 3, 9, 1, 0, 0, 0, 0, 0},
        {evt_091_amateurpriest, {&kv_global::ally_ryoko, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The receptionist: Kazumi opens the second option.
        {evt_092_stubbornreceptionist, {none, 0}, 5, 1, true, 3, 6, 0, 0, 0, 0, 0, 10},
        {evt_092_stubbornreceptionist, {none, 0}, 5, 1, false, 0, 7, 0, 0, 0, 2, 0, 0},
        {evt_092_stubbornreceptionist, {&kv_global::ally_kazumi, 1}, 5, 2, true, 0, 5, 0, 0, 0, 0, 0, 20},
        {evt_092_stubbornreceptionist, {&kv_global::ally_kazumi, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The white sands: the steak knife opens a meal worth 3 stamina, less the penalty.
        {evt_094_whitesands, {none, 0}, 5, 1, true, 0, 6, 0, 0, 0, 0, 0, 5},
        {evt_094_whitesands, {none, 0}, 5, 1, false, 3, 7, 0, -3, 0, 0, 0, 0},
        {evt_094_whitesands, {&kv_global::item_steakknife, 1}, 5, 2, true, 0, 8, 0, 0, 3, 0, 0, 0},
        {evt_094_whitesands, {&kv_global::item_steakknife, 1}, 5, 2, true, 3, 8, 0, 0, 2, 0, 0, 0},
        {evt_094_whitesands, {&kv_global::item_steakknife, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The ritual: fast hands open the third option.
        {evt_095_cliffsideritual, {none, 0}, 5, 1, false, 3, 7, 0, -3, 0, 0, 0, 0},
        {evt_095_cliffsideritual, {none, 0}, 5, 2, true, 3, 8, 0, -3, 0, -2, 0, 0},
        {evt_095_cliffsideritual, {&kv_global::upgrade_fasthands, 1}, 5, 3, true, 0, 9, 0, 0, 0, -5, 0, 0},
        {evt_095_cliffsideritual, {&kv_global::upgrade_fasthands, 0}, 5, 3, true, 0, -1, 0, 0, 0, 0, 0, 0},
    };
    CheckOptionPresses(cases);
}

// What each card sets up beyond its row's common steps: the layout (open
// or closed by what the player has), the look, the label and the
// outcome text of the last button, and the tested value taken at set-up.
TEST_F(EventCards081, Cards081To095OpenOnTheirLayoutLookAndLabels) {
    using namespace kv_object;
    struct Case { int32_t card; const VariableRef* flag; double value; double layout, look; int label, success; };
    const VariableRef* none = &kv_global::debug_extra;
    const Case cases[] = {
        {evt_081_smog, none, 0, 2, -1, 3, 6},
        {evt_083_therewasahole, none, 0, 3, -1, 4, 7},
        {evt_087_eldritchstatuette, none, 0, 5, -1, 3, 5},
        {evt_090_restingplace, &kv_global::ally_hermit, 0, 7, 29, 5, 9},
        {evt_090_restingplace, &kv_global::ally_hermit, 1, 3, 29, 4, 9},
        {evt_091_amateurpriest, &kv_global::ally_ryoko, 0, 7, 6, 5, 9},
        {evt_091_amateurpriest, &kv_global::ally_ryoko, 2, 3, 6, 4, 9},
        {evt_092_stubbornreceptionist, &kv_global::ally_kazumi, 0, 5, -1, 4, 5},
        {evt_092_stubbornreceptionist, &kv_global::ally_kazumi, 1, 2, -1, 3, 5},
        {evt_094_whitesands, &kv_global::item_steakknife, 0, 5, 20, 4, 8},
        {evt_094_whitesands, &kv_global::item_steakknife, 1, 2, 20, 3, 8},
        {evt_095_cliffsideritual, &kv_global::upgrade_fasthands, 0, 7, 21, 4, 9},
        {evt_095_cliffsideritual, &kv_global::upgrade_fasthands, 1, 3, 21, 5, 9},
    };
    for (const Case& c : cases) {
        Rest(7, 0);
        SetGlobal(*c.flag, c.value);
        QVObjectBase* card = Make(c.card, 0, 0);
        ASSERT_NE(card, nullptr) << c.card;
        const int last = c.layout == 2 || c.layout == 5 ? 2 : 3;
        EXPECT_EQ(V(card, kv_self::event_choices).real(), c.layout) << c.card;
        if (c.look >= 0) {
            EXPECT_EQ(V(card, kv_self::event_look).real(), c.look) << c.card;
        }
        EXPECT_EQ(Text(V(card, kv_self::event)[last][0]), Element(card, c.label)) << c.card;
        EXPECT_EQ(Text(V(card, kv_self::flavor_success)[last]), Element(card, c.success)) << c.card;
        const bool story = c.card == evt_083_therewasahole || c.card == evt_087_eldritchstatuette;
        EXPECT_EQ(V(card, kv_self::event)[1][1].real(), story ? 12 : 7) << c.card;
        B("instance_destroy", {V(card, kv_self::id)});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The receptionist is a school card but takes the threat of map place 1:
// a calm school does not spare its doom and penalty when place 1 is at 3,
// and a school at 3 does not give them when place 1 is calm.
TEST_F(EventCards081, TheReceptionistTakesTheThreatOfMapPlaceOne) {
    for (auto [first, school, doom, penalty] : {std::tuple{3.0, 0.0, 1.0, 1.0}, {0.0, 3.0, 0.0, 0.0}}) {
        Rest(0, 0);
        SetGlobal(kv_global::map_threat, ArrayOf({0, first, school, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        const double before = Global(kv_global::doom).real();
        QVObjectBase* card = Make(kv_object::evt_092_stubbornreceptionist, 0, 0);
        EXPECT_EQ(V(card, kv_self::my_location).real(), 1);
        EXPECT_EQ(V(card, kv_self::threat_penalty_mod).real(), penalty);
        EXPECT_EQ(Global(kv_global::doom).real() - before, doom);
        kiv::Var(card, kv_self::roll.id) = 12;
        Press(card, 1);
        EXPECT_EQ(Global(kv_global::doom).real() - before, doom + 2) << "a failed talk adds 2 doom";
        B("instance_destroy", {V(card, kv_self::id)});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The one-button cards: the closing press hands over first, then takes its
// cost; the vendor belongs to no map place, so a threatened map costs it
// nothing more.
TEST_F(EventCards081, Cards082To093OneButtonCardsPayAfterTheHandOver) {
    using namespace kv_object;
    struct Case { int32_t card; double threat, reason, stamina; };
    const Case cases[] = {{evt_082_anatomyclass, 0, 0, -1},         {evt_082_anatomyclass, 3, 0, -2},
                          {evt_088_welcometothericefield, 0, -2, 0}, {evt_088_welcometothericefield, 3, -3, 0},
                          {evt_089_waves, 0, 1, 0},                  {evt_089_waves, 3, 0, 0},
                          {evt_093_streetvendor, 0, -1, 0},          {evt_093_streetvendor, 3, -1, 0}};
    kiv::Value resolve = kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get();
    for (const Case& c : cases) {
        Rest(5, c.threat);
        QVObjectBase* card = Make(c.card, 0, 0);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << c.card;
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Text(resolve[0])) << c.card;
        EXPECT_EQ(Text(V(card, kv_self::event_flavor)), Element(card, 1)) << c.card;
        const double reason = Global(kv_global::sanity).real(), stamina = Global(kv_global::body).real();
        ExpectHandsOver(card, std::to_string(c.card));
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, c.reason) << c.card << " at threat " << c.threat;
        EXPECT_EQ(Global(kv_global::body).real() - stamina, c.stamina) << c.card << " at threat " << c.threat;
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The sculptures: touching the one that moved shows the fight's closing
// label and the next picture; the closing press deals no card and leaves
// the headless student's enemy card alone on the table, no hour passing.
TEST_F(EventCards081, TheSculpturesClosingPressStartsTheHeadlessStudentsFight) {
    // The item table a fight's set-up reads, as the run's first room makes it.
    B("instance_destroy", {kv_object::dtb});
    Make(kv_object::dtb, 0, 0);
    RunFrames(1);
    Rest(5, 0);
    QVObjectBase* card = Make(kv_object::evt_085_sculptures, 0, 0);
    Press(card, 1);
    kiv::Value resolve = kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get();
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Text(resolve[3]));
    EXPECT_EQ(V(card, kv_self::aimage)[0].real(), 119);
    const double hour = Global(kv_global::time_hour).real();
    B("instance_destroy", {kv_object::o_card_map});
    Press(card, 1);
    EXPECT_FALSE(Exists(card));
    EXPECT_EQ(Count(kv_object::nenm_005_headlessstudent), 1);
    EXPECT_EQ(Count(kv_object::o_card_map), 0);
    EXPECT_EQ(Global(kv_global::time_hour).real(), hour);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// Outcomes beyond the run's counters: the smog's failure shows the choking
// picture with its sound, the vending machine's the blood and its picture
// and an injury, the statuette goes home to the apartment, and the ritual's
// pass gives its dagger.
TEST_F(EventCards081, Cards081To095OutcomesShowTheirPicturesSoundsAndGifts) {
    using namespace kv_object;
    // The item table the item cards read, as the run's first room makes it.
    B("instance_destroy", {dtb});
    Make(dtb, 0, 0);
    RunFrames(1);
    struct Case { int32_t card; int option; bool pass; double picture; const char* sound; int32_t made; };
    const Case cases[] = {{evt_081_smog, 1, false, 110, "audio_play_sound 49 1 0", -1},
                          {evt_081_smog, 2, false, 110, "audio_play_sound 49 1 0", -1},
                          {evt_081_smog, 2, true, 43, nullptr, -1},
                          {evt_083_therewasahole, 1, true, 115, nullptr, -1},
                          {evt_084_vendingmachine, 2, false, 117, "audio_play_sound 69 1 0", o_effect_bloodsplat},
                          {evt_084_vendingmachine, 2, true, 116, nullptr, -1}};
    for (const Case& c : cases) {
        Rest(c.pass ? 12 : 0, 0);
        B("instance_destroy", {o_effect_bloodsplat});
        QVObjectBase* card = Make(c.card, 0, 0);
        kiv::Var(card, kv_self::roll.id) = c.pass ? 1 : 12;
        builtin_recorder::Calls().clear();
        builtin_recorder::Record("audio_play_sound");
        Press(card, c.option);
        builtin_recorder::StopRecording();
        EXPECT_EQ(V(card, kv_self::aimage)[0].real(), c.picture) << c.card << " option " << c.option;
        std::vector<std::string> sounds;
        for (const std::string& call : builtin_recorder::Calls())
            if (call != "audio_play_sound 27 1 0" && call != "audio_play_sound 26 1 0") sounds.push_back(call);
        EXPECT_EQ(sounds, c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{}) << c.card;
        if (c.made >= 0) {
            EXPECT_EQ(Count(c.made), 1) << c.card;
        }
        B("instance_destroy", {V(card, kv_self::id)});
    }
    // The statuette raises the apartment's decoration by one, from nothing.
    Rest(5, 0);
    SetGlobal(kv_global::house_statue, 0);
    QVObjectBase* statuette = Make(evt_087_eldritchstatuette, 0, 0);
    Press(statuette, 1);
    EXPECT_EQ(Global(kv_global::house_statue).real(), 1);
    // The ritual's pass: the dagger's entry in the side panel.
    Rest(12, 0);
    B("instance_destroy", {o_item_small});
    QVObjectBase* ritual = Make(evt_095_cliffsideritual, 0, 0);
    kiv::Var(ritual, kv_self::roll.id) = 1;
    Press(ritual, 1);
    EXPECT_TRUE(EndsWith(Text(V(ritual, kv_self::event_flavor)), Element(ritual, 6)));
    EXPECT_EQ(Count(o_item_small), 1);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The cards that grant a card of a kind take it from the kind's deck: a
// book, an injury, a mask, a curse; and the hole's digging closes on a
// spell from the run's spells.
TEST_F(EventCards081, Cards083To087GrantTheirCardsFromTheKindsDecks) {
    using namespace kv_object;
    B("instance_destroy", {dtb});
    Make(dtb, 0, 0);
    RunFrames(1);
    QVObjectBase* over = FirstInstance(overload);
    ASSERT_NE(over, nullptr);
    kiv::Var(over, kv_self::book_deck.id) = DeckOf(itm_008_winebottle);
    kiv::Var(over, kv_self::mask_deck.id) = DeckOf(itm_005_kendohelmet);
    kiv::Var(over, kv_self::injuries_deck.id) = DeckOf(stat_013_infectedwound);
    kiv::Var(over, kv_self::curses_deck.id) = DeckOf(stat_020_cursedsigns);
    kiv::Var(over, kv_self::spell_deck.id) = DeckOf(spl_006_invisibility);
    // The side menu is up in a run: the status column stands beside it.
    if (!FirstInstance(o_newgod)) Make(o_newgod, 512, 0);
    SetGlobal(kv_global::warstwa, 1);
    struct Case { int32_t card; int option; bool pass; int32_t entry; bool closing; };
    const Case cases[] = {{evt_083_therewasahole, 2, true, o_item_small, false},
                          {evt_084_vendingmachine, 2, false, o_status_small, false},
                          {evt_085_sculptures, 2, true, o_item_small, false},
                          {evt_087_eldritchstatuette, 2, false, o_status_small, false},
                          {evt_083_therewasahole, 3, true, o_spell_small, true}};
    for (const Case& c : cases) {
        Rest(c.pass ? 12 : 0, 0);
        QVObjectBase* card = Make(c.card, 0, 0);
        kiv::Var(card, kv_self::roll.id) = c.pass ? 1 : 12;
        const int before = Count(c.entry);
        Press(card, c.option);
        if (c.closing) {
            EXPECT_EQ(Count(c.entry), before) << c.card << ": nothing before the closing press";
            Press(card, 1);
        }
        EXPECT_EQ(Count(c.entry), before + 1) << c.card << " option " << c.option;
        if (Exists(card)) B("instance_destroy", {V(card, kv_self::id)});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The smog's timer alternates the picture it keeps behind the reveal but
// shows nothing new; the anatomy class flickers the shown picture between
// two frames, re-arming its timer with a draw of 0, 5 or 10 each time, its
// set-up drawing the first after the card's die and look.
TEST_F(EventCards081, TheSmogAndTheAnatomyClassTimersAndTheirDraws) {
    Rest(5, 0);
    QVObjectBase* smog = Make(kv_object::evt_081_smog, 0, 0);
    EXPECT_EQ(Alarm(smog, 2), 20);
    for (double image : {111, 43, 111}) {
        kiv_Object_evt_081_smog_Alarm_2(smog, smog);
        EXPECT_EQ(V(smog, kv_self::event_image).real(), image);
        EXPECT_EQ(V(smog, kv_self::aimage)[0].real(), 43) << "the shown picture stays";
        EXPECT_EQ(Alarm(smog, 2), 20);
    }
    builtin_recorder::Calls().clear();
    for (const char* name : {"random", "irandom", "choose"}) builtin_recorder::Record(name);
    builtin_recorder::Answer("choose", {0, 0, 0, 0, 2}, true);
    QVObjectBase* anatomy = Make(kv_object::evt_082_anatomyclass, 0, 0);
    const std::vector<std::string> draws = {"choose 0 0 0 1", "choose 0 1 2 3 4 5 6 7", "random 512",
                                            "random 288", "random 2", "random 2", "random 2", "random 2",
                                            "choose 1 2 3 4 5 6 7 8 9 10 11 12", "choose 0 1 2 3 4 22 58",
                                            "choose 0 5 10"};
    EXPECT_EQ(builtin_recorder::Calls(), draws);
    EXPECT_EQ(Alarm(anatomy, 2), 25);
    EXPECT_EQ(V(anatomy, kv_self::aimage)[0].real(), 112);
    struct Step { double pick, alarm, image; };
    for (const Step& s : {Step{1, 20, 113}, Step{0, 15, 112}, Step{2, 25, 113}}) {
        builtin_recorder::Calls().clear();
        builtin_recorder::Answer("choose", {s.pick}, true);
        kiv_Object_evt_082_anatomyclass_Alarm_2(anatomy, anatomy);
        EXPECT_EQ(builtin_recorder::Calls(), std::vector<std::string>{"choose 0 5 10"});
        EXPECT_EQ(Alarm(anatomy, 2), s.alarm);
        EXPECT_EQ(V(anatomy, kv_self::event_image).real(), s.image);
        EXPECT_EQ(V(anatomy, kv_self::aimage)[0].real(), s.image) << "shown at once";
    }
    builtin_recorder::StopRecording();
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The park guest: its set-up turns the mystery music down and slows it;
// it waits, whatever the pointer does outside its spot (the spot's edge
// too), until the pointer rests strictly inside it; 143 steps of build-up
// and 34 of rising later comes the scare, with the music back, its two
// sounds and its timer; 60 steps on the run is handed over once and the
// fright costs 2 reason.
TEST_F(EventCards081, TheParkGuestWaitsForItsSpotThenScaresAndHandsOverOnce) {
    using namespace kv_object;
    Rest(5, 3);
    SetGlobal(kv_global::volume_ini, 0.5);
    SetGlobal(kv_global::sfxvolume_ini, 1);
    SetGlobal(kv_global::music_mystery, 7);
    builtin_recorder::Calls().clear();
    for (const char* name : {"audio_sound_gain", "audio_sound_pitch", "audio_play_sound"}) builtin_recorder::Record(name);
    const double doom = Global(kv_global::doom).real();
    QVObjectBase* card = Make(evt_086_parkguest, 0, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(builtin_recorder::Calls(), (std::vector<std::string>{"audio_sound_gain 7 0.10 15", "audio_sound_pitch 7 0.80"}));
    EXPECT_EQ(Global(kv_global::doom).real(), doom) << "no threat call";
    EXPECT_EQ(Text(V(card, kv_self::event_name)),
              Text(kiv::Var(FirstInstance(_transl), kv_self::evt086.id).get()[0]));
    EXPECT_EQ(Text(V(card, kv_self::event_flavor)), "");
    EXPECT_EQ(V(card, kv_self::numer).real(), 86);
    EXPECT_TRUE(B("position_meeting", {300, 200, evt_086_parkguest}).truth()) << "a press anywhere on the picture is on the card";
    // The spot is looked for as the card draws itself.
    for (auto [x, y] : {std::pair{155, 160}, {178, 160}, {160, 147}, {160, 176}, {100, 100}}) {
        Mouse(x, y, false);
        kiv_Object_evt_086_parkguest_Draw_0(card, card);
        RunFrames(2);
        EXPECT_EQ(V(card, kv_self::progres).real(), 0) << x << " " << y;
    }
    EXPECT_EQ(V(card, kv_self::trigger).real(), 1);
    Mouse(160, 160, false);
    kiv_Object_evt_086_parkguest_Draw_0(card, card);
    ASSERT_EQ(V(card, kv_self::progres).real(), 1);
    Mouse(0, 0, false);  // once begun, the pointer may leave
    RunFrames(142);
    EXPECT_EQ(V(card, kv_self::progres).real(), 1);
    RunFrames(1);
    EXPECT_EQ(V(card, kv_self::progres).real(), 2);
    EXPECT_NEAR(V(card, kv_self::trig).real(), 0.03, 1e-9) << "the rise begins in the switching step";
    RunFrames(32);
    EXPECT_EQ(V(card, kv_self::progres).real(), 2);
    builtin_recorder::Calls().clear();
    RunFrames(1);
    ASSERT_EQ(V(card, kv_self::progres).real(), 3);
    builtin_recorder::StopRecording();
    EXPECT_EQ(Count(o_splatter), 1);
    EXPECT_NEAR(V(card, kv_self::alfa).real(), 0.9, 1e-9);
    EXPECT_EQ(V(card, kv_self::hh).real(), 3);
    EXPECT_EQ(Alarm(card, 11), 60);
    const std::vector<std::string>& calls = builtin_recorder::Calls();
    ASSERT_EQ(calls.size(), 7u) << ::testing::PrintToString(calls);
    EXPECT_EQ(calls[0], "audio_sound_pitch 7 1");
    EXPECT_EQ(calls[1], "audio_sound_gain 7 0.50 0");
    EXPECT_EQ(calls[2], "audio_play_sound 38 1 0");
    EXPECT_EQ(calls[4], "audio_play_sound 71 1 0");
    EXPECT_EQ(calls[6], "audio_sound_pitch 71 0.70");
    // The scare's 60 steps, then one hand-over.
    const double reason = Global(kv_global::sanity).real(), hour = Global(kv_global::time_hour).real();
    B("instance_destroy", {o_card_map});
    RunFrames(59);
    EXPECT_TRUE(Exists(card));
    EXPECT_EQ(Global(kv_global::sanity).real(), reason);
    RunFrames(1);
    EXPECT_FALSE(Exists(card));
    EXPECT_EQ(Global(kv_global::sanity).real(), reason - 2);
    EXPECT_EQ(Global(kv_global::time_hour).real(), hour + 1);
    EXPECT_EQ(Count(o_card_map), 1);
    RunFrames(10);
    EXPECT_EQ(Global(kv_global::sanity).real(), reason - 2);
    EXPECT_EQ(Global(kv_global::time_hour).real(), hour + 1);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// A press on the park guest does nothing until the scare; during it, the
// press on the card (anywhere on its picture) ends the scene at once: one
// hand-over, 2 reason, and the scare's timer never fires after it.
TEST_F(EventCards081, APressOnTheParkGuestEndsTheScareOnlyAndOnce) {
    using namespace kv_object;
    Rest(5, 0);
    SetGlobal(kv_global::volume_ini, 1);
    SetGlobal(kv_global::music_mystery, 7);
    QVObjectBase* card = Make(evt_086_parkguest, 0, 0);
    const double reason = Global(kv_global::sanity).real(), hour = Global(kv_global::time_hour).real();
    for (double state : {0, 1, 2}) {
        kiv::Var(card, kv_self::progres.id) = state;
        kiv::Var(card, kv_self::trigger.id) = 1;
        kiv::Var(card, kv_self::trig.id) = 0;
        Click(300, 200);  // on the card's picture, away from its spot
        ASSERT_TRUE(Exists(card)) << state;
        EXPECT_EQ(Global(kv_global::sanity).real(), reason) << state;
    }
    kiv::Var(card, kv_self::progres.id) = 2;
    kiv::Var(card, kv_self::trig.id) = 0.99;
    RunFrames(1);
    ASSERT_EQ(V(card, kv_self::progres).real(), 3);
    RunFrames(5);
    B("instance_destroy", {o_card_map});
    Click(300, 200);
    EXPECT_FALSE(Exists(card));
    EXPECT_EQ(Global(kv_global::sanity).real(), reason - 2);
    EXPECT_EQ(Global(kv_global::time_hour).real(), hour + 1);
    EXPECT_EQ(Count(o_card_map), 1);
    RunFrames(70);
    EXPECT_EQ(Global(kv_global::sanity).real(), reason - 2);
    EXPECT_EQ(Global(kv_global::time_hour).real(), hour + 1);
    EXPECT_EQ(Count(o_card_map), 1);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

}  // namespace

}  // namespace eventcards081_test
