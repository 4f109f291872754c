// Event cards 110 to 121 on the real game: every option forced to pass and
// to fail at a calm place and at threat 3, with its outcome, its closing
// label and what the run keeps; the one-button cards' costs after the
// hand-over; the bad feeling's threat on the place last searched, or on no
// place; the raffle's purse; the trials of blood settled at the press; the
// red inn's mask; and the seamstress's story: its music, its flash, the spook
// that stands for a failure, its step and its draws.
#include "EventCardsFixture.h"

void kiv_Object_evt_119_seamstressstory_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_evt_119_seamstressstory_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_event_KeyPress_86(QVObjectBase* self, QVObjectBase* other);

namespace eventcards110_test {

namespace {

using namespace kv_object;

// The side menu, the item table and the run's small decks, as a run has
// them: grants place their entries by the menu, read the item table and
// draw from the decks.
class EventCards110 : public EventCards {
protected:
    void SetUp() override {
        EventCards::SetUp();
        Make(o_newgod, 512, 0);
        B("instance_destroy", {dtb});
        Make(dtb, 0, 0);
        RunFrames(1);
        Run(kiv_Script_roguelite_minordecks, {}, FirstInstance(overload));
        SetGlobal(kv_global::warstwa, 1);
        errors().clear();
    }
    static kiv::Value Texts(const VariableRef& array) { return kiv::Var(FirstInstance(_transl), array.id).get(); }
    static std::string TextOf(const VariableRef& array, int k) { return Text(Texts(array)[k]); }
    // The newest entry of a side-panel column, by its name.
    static std::string Newest(int32_t column) {
        kiv::Value last = B("instance_find", {column, Count(column) - 1});
        QVObjectBase* entry = Instance_FindById(last.int32());
        return entry ? Text(V(entry, kv_self::spell_name)) : std::string();
    }
};

TEST_F(EventCards110, Cards110To121EachOptionLeavesItsOutcomeAndHandsOver) {
    const VariableRef* none = &kv_global::debug_extra;
    const Case cases[] = {
        // The petrified forest (threat index 5): the forest's penalty on its losses.
        {evt_110_petrifiedforest, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 10},
        {evt_110_petrifiedforest, {none, 0}, 5, 1, false, 0, 5, 0, 0, -2, 0, 0, 0},
        {evt_110_petrifiedforest, {none, 0}, 5, 1, false, 3, 5, 0, 0, -3, 0, 0, 0},
        {evt_110_petrifiedforest, {none, 0}, 5, 2, true, 0, 6, 0, -1, 0, 0, 0, 0},
        {evt_110_petrifiedforest, {none, 0}, 5, 2, true, 3, 6, 0, -2, 0, 0, 0, 0},
        // The pillar of flame: a spell on a pass, doom on a failure.
        {evt_112_pillarofflame, {none, 0}, 5, 1, true, 3, 3, 0, 0, 0, 0, 0, 0},
        {evt_112_pillarofflame, {none, 0}, 5, 1, false, 3, 4, 0, 0, 0, 2, 0, 0},
        // The raffle at funds 0, 1 and 2: short of funds, the hidden record's text and a reason.
        {evt_115_blackcoatraffle, {none, 0}, 0, 1, true, 3, 7, 0, -1, 0, 0, 0, 0},
        {evt_115_blackcoatraffle, {none, 0}, 0, 2, true, 0, 7, 0, -1, 0, 0, 0, 0},
        {evt_115_blackcoatraffle, {none, 0}, 1, 1, true, 0, 5, 0, 0, 0, 0, 2, 0},
        {evt_115_blackcoatraffle, {none, 0}, 1, 1, false, 3, 6, 0, 0, 0, 0, -1, 0},
        {evt_115_blackcoatraffle, {none, 0}, 1, 2, true, 0, 7, 0, -1, 0, 0, 0, 0},
        {evt_115_blackcoatraffle, {none, 0}, 2, 2, true, 3, 8, 0, 0, 0, 0, -2, 0},
        {evt_115_blackcoatraffle, {none, 0}, 2, 3, true, 0, 9, 0, 0, 0, 0, 0, 0},
        // The seamstress's passes (her failures are the spook, below).
        {evt_119_seamstressstory, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 0},
        {evt_119_seamstressstory, {none, 0}, 5, 2, true, 0, 5, 1, 0, 0, 0, 0, 0},
        // The stone pillars' plain losses.
        {evt_120_stonepillars, {none, 0}, 5, 1, true, 3, 5, 0, 0, 0, 0, 0, 10},
        {evt_120_stonepillars, {none, 0}, 5, 1, false, 3, 6, 0, 0, -2, 0, 0, 0},
        {evt_120_stonepillars, {none, 0}, 5, 2, true, 3, 7, 0, -1, 0, 0, 0, 0},
        {evt_120_stonepillars, {none, 0}, 5, 3, true, 0, 8, 0, 0, 0, 0, 0, 10},
        {evt_120_stonepillars, {none, 0}, 5, 3, false, 3, 9, 0, -2, 0, 0, 0, 0},
        // The red inn.
        {evt_121_redinn, {none, 0}, 5, 1, true, 3, 3, 0, 0, 0, 0, 0, 0},
        {evt_121_redinn, {none, 0}, 5, 1, false, 0, 4, 0, 0, -2, 0, 0, 0},
    };
    CheckOptionPresses(cases);
}

// The set-up of each card: its title from the table, its layout, its
// fixed look, the values its buttons show, and the hidden fourth record of
// the raffle; the red inn records its discovery through event_init alone.
TEST_F(EventCards110, Cards110To121OpenInTheirLayoutsWithTheirLooksAndValues) {
    struct Case { int32_t card; double layout, look; double values[4]; };
    const Case cases[] = {
        {evt_110_petrifiedforest, 2, -1, {4, 12, -1, -1}},   {evt_111_agentsofgoizo, 1, -1, {12, -1, -1, -1}},
        {evt_112_pillarofflame, 1, -1, {4, -1, -1, -1}},     {evt_113_badfeeling, 1, 40, {12, -1, -1, -1}},
        {evt_114_vitalclue, 1, 39, {12, -1, -1, -1}},        {evt_115_blackcoatraffle, 3, 41, {4, 12, 12, 12}},
        {evt_116_trialofbloodknives, 1, 50, {12, -1, -1, -1}}, {evt_117_trialofbloodacid, 1, 51, {4, -1, -1, -1}},
        {evt_118_toweringeyesprophet, 1, -1, {12, -1, -1, -1}}, {evt_119_seamstressstory, 2, 43, {4, 4, -1, -1}},
        {evt_120_stonepillars, 3, 46, {4, 12, 4, -1}},       {evt_121_redinn, 1, 49, {4, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        Rest(4, 0);
        QVObjectBase* card = Make(c.card, 0, 0);
        const std::string at = std::to_string(c.card);
        EXPECT_EQ(Text(V(card, kv_self::event_name)), Element(card, 0)) << at;
        EXPECT_EQ(Text(V(card, kv_self::event_flavor)), Element(card, 1)) << at;
        EXPECT_EQ(V(card, kv_self::event_choices).real(), c.layout) << at;
        if (c.look >= 0) { EXPECT_EQ(V(card, kv_self::event_look).real(), c.look) << at; }
        for (int i = 0; i < 4 && c.values[i] >= 0; ++i)
            EXPECT_EQ(V(card, kv_self::event)[i + 1][1].real(), c.values[i]) << at << " option " << i + 1;
        B("instance_destroy", {V(card, kv_self::id)});
    }
    QVObjectBase* raffle = Make(evt_115_blackcoatraffle, 0, 0);
    EXPECT_EQ(Text(V(raffle, kv_self::event)[4][0]), "");
    EXPECT_EQ(Text(V(raffle, kv_self::event)[4][2]), "story");
    EXPECT_EQ(Text(V(raffle, kv_self::flavor_failure)[4]), Element(raffle, 7));
    // The stone pillars open under the raffle's literal, but show their own title.
    QVObjectBase* pillars = Make(evt_120_stonepillars, 0, 0);
    EXPECT_EQ(Text(V(pillars, kv_self::event_name)), TextOf(kv_self::evt120, 0));
    EXPECT_NE(Text(V(pillars, kv_self::event_name)), TextOf(kv_self::evt115, 0));
    // The flame's and the inn's button stays an option until it is answered.
    QVObjectBase* inn = Make(evt_121_redinn, 0, 0);
    EXPECT_EQ(Text(V(inn, kv_self::event)[1][0]), Element(inn, 2));
    EXPECT_EQ(V(inn, kv_self::numer).real(), 121);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The one-button cards hand over first, then take their cost: the agents'
// reason, the clue's doom, the prophet's spell and then her reason.
TEST_F(EventCards110, Cards111To118OneButtonPayAfterTheHandOver) {
    struct Case { int32_t card; double threat, reason, doom; int spells; };
    const Case cases[] = {{evt_111_agentsofgoizo, 0, -1, 0, 0},     {evt_111_agentsofgoizo, 3, -1, 0, 0},
                          {evt_114_vitalclue, 3, 0, 4, 0},          {evt_118_toweringeyesprophet, 0, -2, 0, 1},
                          {evt_118_toweringeyesprophet, 3, -2, 0, 1}};
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.card) + " at threat " + std::to_string((int)c.threat);
        Rest(5, c.threat);
        QVObjectBase* card = Make(c.card, 0, 0);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << at;
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]),
                  TextOf(kv_self::evt_resolve, c.card == evt_118_toweringeyesprophet ? 1 : 0)) << at;
        const double reason = Global(kv_global::sanity).real(), doom = Global(kv_global::doom).real();
        const int spells = Count(o_spell_small);
        ExpectHandsOver(card, at);
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, c.reason) << at;
        EXPECT_EQ(Global(kv_global::doom).real() - doom, c.doom) << at;
        EXPECT_EQ(Count(o_spell_small) - spells, c.spells) << at;
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The bad feeling raises the threat of the place whose deck was drawn last,
// after the hand-over, with no bound of its own; before any place deck was
// drawn, or for a deck number past the map, it raises nothing and says
// nothing wrong.
TEST_F(EventCards110, TheBadFeelingRaisesTheLastSearchedPlaceOrNone) {
    auto press = [&](const std::string& at) {
        QVObjectBase* card = Make(evt_113_badfeeling, 0, 0);
        ExpectHandsOver(card, at);
    };
    auto threats = [] {
        std::vector<double> out;
        kiv::Value map = Global(kv_global::map_threat);
        for (int i = 0; i < 12; ++i) out.push_back(map[i].real());
        return out;
    };
    Rest(5, 3);
    ASSERT_FALSE(B("variable_global_exists", {"investigating_deck"}).truth()) << "no place deck drawn yet";
    const std::vector<double> calm = threats();
    press("with no deck drawn");
    EXPECT_EQ(threats(), calm);
    EXPECT_FALSE(B("variable_global_exists", {"investigating_deck"}).truth());
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << "no deck drawn: " << e;
    errors().clear();

    SetGlobal(kv_global::investigating_deck, 2);
    press("deck 2");
    std::vector<double> raised = calm;
    raised[2] = 4;
    EXPECT_EQ(threats(), raised);
    // The hand-over's upkeep lowers what stands above 3; from 2 nothing moves.
    for (kiv::Value odd : {kiv::Value(99), kiv::Value(-1), kiv::Value("school")}) {
        Rest(5, 2);
        const std::vector<double> before = threats();
        SetGlobal(kv_global::investigating_deck, odd);
        press("deck " + Text(odd));
        EXPECT_EQ(threats(), before) << Text(odd);
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The raffle's ticket sets the fourth mystery trigger and keeps it; the
// short-of-funds outcomes pay nothing and set nothing; the hidden record
// takes no press of its own.
TEST_F(EventCards110, TheRafflesTicketSetsTheFourthTriggerOnlyWhenPaid) {
    struct Case { double funds; int option; double trigger; };
    const Case cases[] = {{2, 2, 1}, {1, 2, 0}, {0, 2, 0}, {0, 1, 0}, {5, 3, 0}};
    for (const Case& c : cases) {
        const std::string at = "funds " + std::to_string((int)c.funds) + " option " + std::to_string(c.option);
        Rest(12, 0);
        SetGlobal(kv_global::funds, c.funds);
        SetGlobal(kv_global::mystery_trigger, B("array_create", {8, 0}));
        QVObjectBase* card = Make(evt_115_blackcoatraffle, 0, 0);
        Press(card, c.option);
        EXPECT_EQ(Global(kv_global::mystery_trigger)[4].real(), c.trigger) << at;
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << at;
        Press(card, 1);
        EXPECT_FALSE(Exists(card)) << at;
        EXPECT_EQ(Global(kv_global::mystery_trigger)[4].real(), c.trigger) << at << ": the card never clears it";
    }
    // A press that names the hidden record changes nothing.
    Rest(12, 0);
    QVObjectBase* card = Make(evt_115_blackcoatraffle, 0, 0);
    const double funds = Global(kv_global::funds).real(), reason = Global(kv_global::sanity).real();
    Press(card, 4);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 3);
    EXPECT_EQ(Text(V(card, kv_self::event_flavor)), Element(card, 1));
    EXPECT_EQ(Global(kv_global::funds).real(), funds);
    EXPECT_EQ(Global(kv_global::sanity).real(), reason);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The trials of blood ask no die: the stat as it stands at the press, above
// 7, passes, whatever the die and the stat at set-up say; the button shows
// the knives' story value or the acid's strength at set-up. Both ends put
// the climb label on the button, and its press climbs on.
TEST_F(EventCards110, TheTrialsOfBloodSettleByTheStatAtThePress) {
    struct Case { int32_t card; const VariableRef* stat; double atSetUp, atPress, die; bool pass; double shown; };
    const Case cases[] = {
        {evt_116_trialofbloodknives, &kv_global::dexterity, 12, 7, 1, false, 12},
        {evt_116_trialofbloodknives, &kv_global::dexterity, 0, 8, 12, true, 12},
        {evt_117_trialofbloodacid, &kv_global::strength, 12, 7, 1, false, 12},
        {evt_117_trialofbloodacid, &kv_global::strength, 0, 8, 12, true, 0},
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.card) + " at " + std::to_string((int)c.atPress);
        Rest(5, 3);
        SetGlobal(*c.stat, c.atSetUp);
        QVObjectBase* card = Make(c.card, 0, 0);
        EXPECT_EQ(V(card, kv_self::event)[1][1].real(), c.shown) << at;
        SetGlobal(*c.stat, c.atPress);
        kiv::Var(card, kv_self::roll.id) = c.die;
        const double stamina = Global(kv_global::body).real(), experience = Global(kv_global::experience).real();
        Press(card, 1);
        EXPECT_TRUE(Exists(card)) << at << ": the first press answers";
        EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, c.pass ? 4 : 3))) << at;
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), TextOf(kv_self::evt_climb, 0)) << at;
        EXPECT_EQ(Global(kv_global::experience).real() - experience, c.pass ? 10 : 0) << at;
        EXPECT_EQ(Global(kv_global::body).real() - stamina, c.pass ? 0 : -3) << at << ": no place, no penalty";
        // The knives' story option names no stat in front of its text.
        if (c.card == evt_116_trialofbloodknives) {
            EXPECT_EQ(Text(V(card, kv_self::event_flavor)), Element(card, c.pass ? 4 : 3)) << at;
        }
        ExpectHandsOver(card, at);
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// What the cards hand over: the flame's spell on a pass only, the forest's
// picture turned to stone on a failure only, the red inn's mask either way.
TEST_F(EventCards110, Cards110To121HandOverTheirSpellMaskAndPicture) {
    struct Case { int32_t card; bool pass; int spells, items; const VariableRef* name; double picture; };
    const Case cases[] = {
        {evt_112_pillarofflame, true, 1, 0, &kv_self::trnsl_ithotuflame, -1},
        {evt_112_pillarofflame, false, 0, 0, nullptr, -1},
        {evt_121_redinn, true, 0, 1, &kv_self::trnsl_karukosamask, -1},
        {evt_121_redinn, false, 0, 1, &kv_self::trnsl_karukosamask, -1},
        {evt_110_petrifiedforest, true, 0, 0, nullptr, 104},
        {evt_110_petrifiedforest, false, 0, 0, nullptr, 105},
    };
    for (const Case& c : cases) {
        const std::string at = std::to_string(c.card) + (c.pass ? " pass" : " fail");
        Rest(c.pass ? 12 : 0, 0);
        QVObjectBase* card = Make(c.card, 0, 0);
        kiv::Var(card, kv_self::roll.id) = c.pass ? 1 : 12;
        const int spells = Count(o_spell_small), items = Count(o_item_small);
        Press(card, 1);
        EXPECT_EQ(Count(o_spell_small) - spells, c.spells) << at;
        EXPECT_EQ(Count(o_item_small) - items, c.items) << at;
        if (c.name) { EXPECT_EQ(Newest(c.spells ? o_spell_small : o_item_small), TextOf(*c.name, 0)) << at; }
        if (c.picture >= 0) { EXPECT_EQ(V(card, kv_self::aimage)[0].real(), c.picture) << at; }
        B("instance_destroy", {V(card, kv_self::id)});
    }
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The seamstress as a player meets her, with the audio builtins recorded:
// the music hushed to four tenths at set-up; a pass's flash sound, lowered,
// and its 25 steps; a failure's spook in place of the failure outcome (the
// curtain, the failure's stamp at the pointer, a 40-step flash, the resolve
// button, the flavour kept until the first step); every step one whisper
// drawn anew and the threads a pixel lower, to 223; the closing press's
// music back at the setting as it stands then; the lowered pitch kept; a
// debug throw-away leaves the music as it is.
TEST_F(EventCards110, TheSeamstressHushesTheMusicFlashesAndSpooksOnAFailure) {
    Rest(5, 0);
    SetGlobal(kv_global::volume_ini, 0.5);
    SetGlobal(kv_global::sfxvolume_ini, 1);
    const double mystery = Global(kv_global::music_mystery).real();
    const std::string gain = "audio_sound_gain " + builtin_recorder::Word(RValue_Real(mystery)) + " ";
    // The card's own sounds and the mystery music (the clicks and grants aside).
    auto audio = [gain] {
        std::vector<std::string> out;
        for (const std::string& call : builtin_recorder::Calls())
            for (const std::string& kept : {std::string("audio_play_sound 71 "), std::string("audio_sound_gain 71 "),
                                            std::string("audio_play_sound 27 "), std::string("audio_sound_gain 27 "),
                                            std::string("audio_sound_pitch 71 "), gain})
                if (call.rfind(kept, 0) == 0) out.push_back(call);
        return out;
    };
    for (const char* name : {"audio_sound_gain", "audio_sound_pitch", "audio_play_sound", "choose"})
        builtin_recorder::Record(name);

    // A pass on her kit: the flash and the kit, no spook.
    builtin_recorder::Calls().clear();
    QVObjectBase* card = Make(evt_119_seamstressstory, 0, 0);
    EXPECT_EQ(audio(), (std::vector<std::string>{gain + "0.20 0"}));
    EXPECT_EQ(V(card, kv_self::spook_big).real(), 25);
    const int items = Count(o_item_small);
    kiv::Var(card, kv_self::roll.id) = 2;
    SetGlobal(kv_global::luck, 12);
    builtin_recorder::Calls().clear();
    Press(card, 1);
    EXPECT_EQ(audio(), (std::vector<std::string>{"audio_play_sound 27 1 0", "audio_sound_gain 27 1 0",
                                                 "audio_play_sound 71 1 0", "audio_sound_gain 71 1 0",
                                                 "audio_sound_pitch 71 0.70"}));
    EXPECT_EQ(V(card, kv_self::spook_timer).real(), 25);
    EXPECT_EQ(Count(o_item_small), items + 1);
    EXPECT_EQ(Newest(o_item_small), TextOf(kv_self::trnsl_sewingkit, 0));
    for (int s = 0; s < 30; ++s) kiv_Object_evt_119_seamstressstory_Step_0(card, card);
    EXPECT_EQ(V(card, kv_self::spook_timer).real(), 0);
    EXPECT_EQ(V(card, kv_self::spook).real(), 0);
    EXPECT_EQ(V(card, kv_self::spook_y).real(), 0);
    EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, 4)));
    B("instance_destroy", {V(card, kv_self::id)});

    // A failed perception test: the spook.
    SetGlobal(kv_global::perception, 0);
    card = Make(evt_119_seamstressstory, 0, 0);
    kiv::Var(card, kv_self::roll.id) = 12;
    const int curtains = Count(o_curtain_event), marks = Count(o_mark);
    Mouse(300, 250, false);
    kiv::Var(card, kv_self::button_pressed.id) = 2;
    builtin_recorder::Calls().clear();
    kiv_Object_o_event_CardPress(card, card);
    EXPECT_EQ(audio(), (std::vector<std::string>{"audio_play_sound 71 1 0", "audio_sound_gain 71 1 0",
                                                 "audio_sound_pitch 71 0.70", "audio_play_sound 27 1 0",
                                                 "audio_sound_gain 27 1 0"}));
    EXPECT_EQ(V(card, kv_self::spook).real(), 1);
    EXPECT_EQ(V(card, kv_self::spook_timer).real(), 40);
    EXPECT_EQ(V(card, kv_self::alfa).real(), 1);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), TextOf(kv_self::evt_resolve, 0));
    EXPECT_EQ(Text(V(card, kv_self::event_flavor)), Element(card, 1)) << "no failure text";
    EXPECT_EQ(Count(o_curtain_event), curtains + 1);
    ASSERT_EQ(Count(o_mark), marks + 1);
    QVObjectBase* stamp = Instance_FindById(V(card, kv_self::bb).int32());
    ASSERT_NE(stamp, nullptr);
    EXPECT_EQ(V(stamp, kv_self::image_index).real(), 1);
    const std::string whispers = "choose " + builtin_recorder::Word(V(card, kv_self::card)[6].v) + " " +
                                 builtin_recorder::Word(V(card, kv_self::card)[7].v) + " " +
                                 builtin_recorder::Word(V(card, kv_self::card)[8].v);
    for (int s = 1; s <= 230; ++s) {
        builtin_recorder::Calls().clear();
        kiv_Object_evt_119_seamstressstory_Step_0(card, card);
        std::vector<std::string> draws;
        for (const std::string& call : builtin_recorder::Calls())
            if (call.rfind("choose", 0) == 0) draws.push_back(call);
        ASSERT_EQ(draws, std::vector<std::string>{whispers}) << "step " << s;
        EXPECT_EQ(V(card, kv_self::spook_y).real(), std::min(s, 223)) << "step " << s;
        EXPECT_EQ(V(card, kv_self::spook_timer).real(), std::max(40 - s, 0)) << "step " << s;
        const std::string flavour = Text(V(card, kv_self::event_flavor));
        EXPECT_TRUE(flavour == Element(card, 6) || flavour == Element(card, 7) || flavour == Element(card, 8))
            << "step " << s;
    }
    // The closing press: the music back at the setting as it is now; a
    // plain hand-over, with nothing granted; sound 71 keeps its pitch.
    SetGlobal(kv_global::volume_ini, 0.8);
    const int spells = Count(o_spell_small), entries = Count(o_item_small);
    B("instance_destroy", {o_card_map});
    builtin_recorder::Calls().clear();
    Press(card, 1);
    EXPECT_FALSE(Exists(card));
    EXPECT_EQ(Count(o_card_map), 1);
    EXPECT_EQ(Count(o_spell_small), spells);
    EXPECT_EQ(Count(o_item_small), entries);
    std::vector<std::string> restored;
    for (const std::string& call : audio())
        if (call.rfind(gain, 0) == 0 || call.rfind("audio_sound_pitch 71 ", 0) == 0) restored.push_back(call);
    EXPECT_EQ(restored, (std::vector<std::string>{gain + "0.80 0"})) << "the pitch of the flash is left as it is";
    // The debug mode's V throws the card away and leaves the music hushed.
    SetGlobal(kv_global::debug, 1);
    QVObjectBase* thrown = Make(evt_119_seamstressstory, 0, 0);
    builtin_recorder::Calls().clear();
    kiv_Object_o_event_KeyPress_86(thrown, thrown);
    EXPECT_FALSE(Exists(thrown));
    EXPECT_EQ(audio(), std::vector<std::string>{});
    SetGlobal(kv_global::debug, 0);
    builtin_recorder::StopRecording();
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The seamstress's draw: her look at the card's shake and slide, the
// threads only once the spook has begun (the second four pixels longer),
// two draws of the jitter every frame, and the flash's sub-image by the
// timer: 47 above 20, 45 from 20 to 6, 47 from 5 to 1, none at 0.
TEST_F(EventCards110, TheSeamstressDrawsHerFlashByTheTimerAndHerThreadsInTheSpook) {
    Rest(5, 0);
    SetGlobal(kv_global::eventcards, 180);
    QVObjectBase* card = Make(evt_119_seamstressstory, 0, 0);
    kiv::Var(card, kv_self::xx.id) = 1;
    kiv::Var(card, kv_self::yy.id) = -1;
    kiv::Var(card, kv_self::hh.id) = 32;
    for (const char* name : {"draw_sprite", "draw_sprite_part"}) builtin_recorder::Record(name, false);
    builtin_recorder::Record("random");
    struct Case { double timer, spook, y; std::vector<std::string> flash; int threads; };
    const Case cases[] = {{0, 0, 0, {}, 0},   {25, 0, 0, {"draw_sprite 115 47"}, 0}, {21, 1, 9, {"draw_sprite 115 47"}, 2},
                          {20, 1, 10, {"draw_sprite 115 45"}, 2}, {6, 1, 223, {"draw_sprite 115 45"}, 2},
                          {5, 1, 223, {"draw_sprite 115 47"}, 2}, {1, 0, 0, {"draw_sprite 115 47"}, 0}};
    for (const Case& c : cases) {
        const std::string at = "timer " + std::to_string((int)c.timer) + " spook " + std::to_string((int)c.spook);
        kiv::Var(card, kv_self::spook_timer.id) = c.timer;
        kiv::Var(card, kv_self::spook.id) = c.spook;
        kiv::Var(card, kv_self::spook_y.id) = c.y;
        builtin_recorder::Calls().clear();
        kiv_Object_evt_119_seamstressstory_Draw_0(card, card);
        EXPECT_TRUE(builtin_recorder::Called("draw_sprite 115 " + Text(V(card, kv_self::event_look)) + " 1 31")) << at;
        int jitter = 0;
        for (const std::string& call : builtin_recorder::Calls()) jitter += call == "random 1";
        EXPECT_EQ(jitter, 2) << at;
        std::vector<std::string> flash;
        for (const std::string& call : builtin_recorder::Calls())
            if (call.rfind("draw_sprite 115 47", 0) == 0 || call.rfind("draw_sprite 115 45", 0) == 0)
                flash.push_back(call.substr(0, 18));
        EXPECT_EQ(flash, c.flash) << at;
        // The threads: the lowest row of the first at y, the second's at y + 4.
        const int first = builtin_recorder::CountStarting("draw_sprite_part 115 44 ");
        const int second = builtin_recorder::CountStarting("draw_sprite_part 115 48 ");
        EXPECT_EQ(first > 0, c.threads > 0) << at;
        EXPECT_EQ(second > 0, c.threads > 0) << at;
        if (c.threads) {
            EXPECT_TRUE(builtin_recorder::Called("draw_sprite_part 115 48 0 0 513 " + std::to_string((int)c.y + 5) +
                                                 " 0 0"))
                << at;
        }
    }
    builtin_recorder::StopRecording();
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

}  // namespace

}  // namespace eventcards110_test
