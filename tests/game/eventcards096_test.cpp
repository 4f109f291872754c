// Event cards 96 to 109 and the first two steps towards the perfect form on
// the real game: every option forced to pass and to fail at a calm place
// and at threat 3, with its outcome, its closing label and what the run
// keeps; the one-button cards' costs after the hand-over; and what the
// cards do besides: the thief's one button answering then closing, the
// substitute teacher's scare, the nurse's threat and fresh die, the float's
// fight, the drifting classroom's music, the fish heads' badge and the next
// move's wait.
#include "EventCardsFixture.h"

void kiv_Object_evt_099_substituteteacher_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_event_KeyPress_86(QVObjectBase* self, QVObjectBase* other);

namespace eventcards096_test {

namespace {

class EventCards096 : public EventCardsInARun {
protected:
    static std::string Resolve(int k) {
        return Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::evt_resolve.id).get()[k]);
    }
    // The draws of a die thrown by new_card: the shake, then the die.
    static std::vector<std::string> Die() {
        return {"random 2", "random 2", "random 2", "random 2", "choose 1 2 3 4 5 6 7 8 9 10 11 12"};
    }
    static void RecordDraws() {
        builtin_recorder::Calls().clear();
        for (const char* name : {"random", "irandom", "choose"}) builtin_recorder::Record(name);
    }
};

TEST_F(EventCards096, Cards96To108EachOptionLeavesItsOutcomeAndHandsOver) {
    using namespace kv_object;
    const VariableRef* none = &kv_global::debug_extra;
    const VariableRef* aid = &kv_global::upgrade_firstaid;
    const VariableRef* shovel = &kv_global::item_shovel;
    const VariableRef* anatomy = &kv_global::upgrade_anatomyclass;
    const Case cases[] = {
        // Raining blood: calming the neighbours gives four reason back, less the apartments' penalty.
        {evt_096_rainingblood, {none, 0}, 5, 1, true, 0, 4, 0, 4, 0, 0, 0, 0},
        {evt_096_rainingblood, {none, 0}, 5, 1, true, 3, 4, 0, 3, 0, 0, 0, 0},
        {evt_096_rainingblood, {none, 0}, 5, 1, false, 3, 5, 0, -3, 0, 0, 0, 0},
        {evt_096_rainingblood, {none, 0}, 5, 2, true, 3, 6, 0, 0, 0, 0, 0, 5},
        {evt_096_rainingblood, {none, 0}, 5, 2, false, 0, 7, 0, 0, -1, 0, 0, 0},
        {evt_096_rainingblood, {none, 0}, 5, 2, false, 3, 7, 0, 0, -2, 0, 0, 0},
        // The petty thief: one button, answered then closing; a failure takes two funds even from one.
        {evt_097_pettythief, {none, 0}, 5, 1, true, 3, 3, 0, 0, 0, 0, 0, 5},
        {evt_097_pettythief, {none, 0}, 5, 1, false, 0, 4, 0, 0, 0, 0, -2, 0},
        {evt_097_pettythief, {none, 0}, 1, 1, false, 3, 4, 0, 0, 0, 0, -2, 0},
        // The substitute teacher's luck test (its scare is below).
        {evt_099_substituteteacher, {none, 0}, 5, 1, true, 3, 5, 0, 0, 0, 0, 0, 5},
        {evt_099_substituteteacher, {none, 0}, 5, 1, false, 0, 6, 0, 0, -2, 0, 0, 0},
        {evt_099_substituteteacher, {none, 0}, 5, 1, false, 3, 6, 0, 0, -3, 0, 0, 0},
        // The sleeping nurse: a die thrown at the press, so a pass is forced at a calm place
        // and a failure by a stat of 0; her pulse only for a first-aider.
        {evt_100_sleepingnurse, {aid, 0}, 5, 1, true, 0, 7, 0, 0, 0, 0, 0, 10},
        {evt_100_sleepingnurse, {aid, 0}, 5, 1, false, 3, 8, 0, -2, 0, 0, 0, 0},
        {evt_100_sleepingnurse, {aid, 0}, 5, 2, true, 3, 9, 0, 0, 0, 2, 0, 0},
        {evt_100_sleepingnurse, {aid, 0}, 5, 3, true, 3, 10, 0, 0, 0, 0, 0, 10},
        {evt_100_sleepingnurse, {aid, 1}, 5, 4, true, 3, 11, 0, 0, 0, 0, 0, 10},
        {evt_100_sleepingnurse, {aid, 0}, 5, 4, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // Yatsuhaka-mura: the shovel digs up funds.
        {evt_101_yatsuhakamura, {shovel, 0}, 5, 1, true, 3, 7, 0, 0, 0, 0, 0, 5},
        {evt_101_yatsuhakamura, {shovel, 0}, 5, 1, false, 3, 8, 0, 0, 0, 2, 0, 0},
        {evt_101_yatsuhakamura, {shovel, 0}, 5, 2, true, 0, 9, 0, 0, 0, 0, 0, 5},
        {evt_101_yatsuhakamura, {shovel, 0}, 5, 2, false, 3, 10, 0, 0, -2, 0, 0, 0},
        {evt_101_yatsuhakamura, {shovel, 0}, 5, 3, true, 0, 11, 0, -1, 0, 0, 0, 0},
        {evt_101_yatsuhakamura, {shovel, 0}, 5, 3, true, 3, 11, 0, -2, 0, 0, 0, 0},
        {evt_101_yatsuhakamura, {shovel, 2}, 5, 4, true, 3, 12, 0, 0, 0, 0, 2, 5},
        {evt_101_yatsuhakamura, {shovel, 0}, 5, 4, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The drifting classroom pays more for a failure, with no place to add a penalty.
        {evt_103_driftingclassroom, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 10},
        {evt_103_driftingclassroom, {none, 0}, 5, 1, false, 3, 5, 0, 0, 0, 0, 0, 20},
        {evt_103_driftingclassroom, {none, 0}, 5, 2, true, 0, 6, 0, 0, 0, 0, 0, 10},
        {evt_103_driftingclassroom, {none, 0}, 5, 2, false, 0, 7, 0, 0, 0, 0, 0, 20},
        // The gym doll: her second option only for a student of anatomy.
        {evt_104_gymdoll, {anatomy, 0}, 5, 1, true, 0, 5, 0, -2, 0, 0, 0, 0},
        {evt_104_gymdoll, {anatomy, 0}, 5, 1, true, 3, 5, 0, -3, 0, 0, 0, 0},
        {evt_104_gymdoll, {anatomy, 1}, 5, 2, true, 0, 6, 0, 2, 0, 0, 0, 0},
        {evt_104_gymdoll, {anatomy, 1}, 5, 2, true, 3, 6, 0, 1, 0, 0, 0, 0},
        {evt_104_gymdoll, {anatomy, 0}, 5, 2, true, 0, -1, 0, 0, 0, 0, 0, 0},
        // The crab feast.
        {evt_105_crabfeast, {none, 0}, 5, 1, true, 3, 4, 0, 0, 0, 0, 0, 10},
        {evt_105_crabfeast, {none, 0}, 5, 1, false, 3, 5, 0, 0, -3, 0, 0, 0},
        {evt_105_crabfeast, {none, 0}, 5, 2, true, 0, 6, 0, -1, 0, 0, 0, 0},
        // The metro ride: luck lowers doom; changing carriages raises it.
        {evt_107_metrohands, {none, 0}, 5, 1, true, 0, 4, 0, 0, 0, -2, 0, 0},
        {evt_107_metrohands, {none, 0}, 5, 1, false, 3, 5, 0, -3, 0, 0, 0, 0},
        {evt_107_metrohands, {none, 0}, 5, 2, true, 3, 6, 0, 0, 0, 1, 0, 0},
        // The sunset break: the second option's reason back is eaten by the hospital's penalty.
        {evt_108_sunsetbreak, {none, 0}, 5, 1, true, 3, 4, 0, -3, 0, 0, 0, 10},
        {evt_108_sunsetbreak, {none, 0}, 5, 2, true, 0, 5, 0, 1, 0, 0, 0, 0},
        {evt_108_sunsetbreak, {none, 0}, 5, 2, true, 3, 5, 0, 0, 0, 0, 0, 0},
    };
    CheckOptionPresses(cases);
}

// The one-button cards hand over first, then take their cost, whatever the
// place's threat; the steps towards the perfect form raise a stat by 3.
TEST_F(EventCards096, TheOneButtonCardsPayAfterTheHandOver) {
    using namespace kv_object;
    struct Case { int32_t card; double reason, stamina, perception, strength; };
    const Case cases[] = {{evt_098_cultcard, 0, -2, 0, 0},
                          {evt_106_fishheads, -1, -1, 0, 0},
                          {evt_127_towardstheperfectforma, -2, 0, 3, 0},
                          {evt_128_towardstheperfectformb, -1, 0, 0, 3}};
    for (const Case& c : cases) {
        Rest(5, 3);
        QVObjectBase* card = Make(c.card, 0, 0);
        ASSERT_NE(card, nullptr) << c.card;
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << c.card;
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Resolve(0)) << c.card;
        EXPECT_EQ(Text(V(card, kv_self::event_name)), Element(card, 0)) << c.card;
        const double reason = Global(kv_global::sanity).real(), stamina = Global(kv_global::body).real();
        ExpectHandsOver(card, std::to_string(c.card));
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, c.reason) << c.card;
        EXPECT_EQ(Global(kv_global::body).real() - stamina, c.stamina) << c.card;
        EXPECT_EQ(Global(kv_global::perception).real() - 5, c.perception) << c.card;
        EXPECT_EQ(Global(kv_global::strength).real() - 5, c.strength) << c.card;
    }
    // The two steps tell themselves apart by their looks over one picture.
    QVObjectBase* a = Make(evt_127_towardstheperfectforma, 0, 0);
    QVObjectBase* b = Make(evt_128_towardstheperfectformb, 0, 0);
    EXPECT_EQ(V(a, kv_self::event_look).real(), 59);
    EXPECT_EQ(V(b, kv_self::event_look).real(), 60);
    EXPECT_EQ(V(a, kv_self::aimage)[0].real(), 128);
    EXPECT_EQ(V(b, kv_self::aimage)[0].real(), 128);
    EXPECT_EQ(Text(V(a, kv_self::event_location)), "diruzodi");
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The thief's button: the first press tests perception and shows the
// outcome under the closing label; only the second hands over. The seed
// word's variant 2 shows another face from the reveal's first band.
TEST_F(EventCards096, ThePettyThiefAnswersOnItsButtonThenClosesAndChangesFaceInVariant2) {
    using namespace kv_object;
    for (double seed : {0.0, 2.0, 3.0}) {
        SetGlobal(kv_global::seedcode, seed);
        Rest(12, 0);
        QVObjectBase* card = Make(evt_097_pettythief, 0, 0);
        const double face = seed == 2 ? 133 : 132;
        EXPECT_EQ(V(card, kv_self::aimage)[0].real(), face) << seed;
        EXPECT_EQ(V(card, kv_self::event_image).real(), face) << seed;
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Element(card, 2));
        kiv::Var(card, kv_self::roll.id) = 1;
        B("instance_destroy", {o_card_map});
        Press(card, 1);
        EXPECT_TRUE(Exists(card)) << "the first press answers";
        EXPECT_EQ(Count(o_card_map), 0);
        EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, 3)));
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Resolve(0));
        Press(card, 1);
        EXPECT_FALSE(Exists(card));
        EXPECT_EQ(Count(o_card_map), 1);
    }
    SetGlobal(kv_global::seedcode, 0);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The scare: option 2 leaves the card open, shaken, with the luck test still
// on offer and the story's button a dead label; it draws in the order of its
// steps: the die, the one region all twenty glitches share, each glitch's
// own draws, the die again (the one the luck test then uses).
TEST_F(EventCards096, TheSubstitutesScareLeavesTheCardOpenAndItsLuckTestOnTheNewDie) {
    using namespace kv_object;
    for (double threat : {0.0, 3.0}) {
        const double penalty = threat == 3 ? 1 : 0;
        Rest(6, threat);
        Random_SetSeed(11);
        B("instance_destroy", {o_glitch});
        QVObjectBase* card = Make(evt_099_substituteteacher, 0, 0);
        EXPECT_EQ(V(card, kv_self::event_look).real(), 23);
        EXPECT_EQ(V(card, kv_self::trigger).real(), 0);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 2);
        const double reason = Global(kv_global::sanity).real(), experience = Global(kv_global::experience).real();
        RecordDraws();
        Press(card, 2);
        std::vector<std::string> draws = builtin_recorder::Calls();
        builtin_recorder::StopRecording();
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, -2 - penalty);
        EXPECT_EQ(Global(kv_global::experience).real(), experience);
        EXPECT_TRUE(Exists(card));
        EXPECT_EQ(V(card, kv_self::trigger).real(), 1);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 5);
        EXPECT_EQ(Text(V(card, kv_self::event_flavor)), Element(card, 4));
        EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Element(card, 2));
        EXPECT_EQ(Text(V(card, kv_self::event)[2][0]), Element(card, 7));
        EXPECT_EQ(V(card, kv_self::event)[1][1].real(), 6) << "still the luck test of the set-up";
        EXPECT_EQ(V(card, kv_self::characters).real(), 0) << "the scene types out anew";
        // Twenty glitches, one region.
        ASSERT_EQ(Count(o_glitch), 20);
        const double region = V(card, kv_self::targ).real();
        EXPECT_TRUE(region == 0 || region == 1 || region == 2);
        for (int k = 0; k < 20; ++k) {
            QVObjectBase* g = Instance_FindById(B("instance_find", {o_glitch, k}).int32());
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(V(g, kv_self::target).real(), region) << "glitch " << k;
        }
        // The draws, step by step.
        size_t at = 0;
        auto take = [&](const std::vector<std::string>& expected, const char* what) {
            for (const std::string& e : expected) {
                ASSERT_LT(at, draws.size()) << what;
                EXPECT_EQ(draws[at++], e) << what;
            }
        };
        take(Die(), "the first die");
        take({"choose 0 1 2"}, "the region");
        for (int k = 0; k < 20; ++k) {
            take({"choose 0 0 0 0 0 0 0 0 0 1"}, "a glitch's kind");
            ASSERT_LT(at, draws.size());
            if (draws[at] == "random 8") take({"random 8", "random 683", "random 336"}, "a glitch's place");
            take({"random 15"}, "a glitch's time");
        }
        take(Die(), "the second die");
        EXPECT_EQ(at, draws.size()) << "nothing drawn after the second die";
        // The dead button takes no press and changes nothing.
        Press(card, 2);
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, -2 - penalty);
        EXPECT_EQ(Count(o_glitch), 20);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 5);
        // The luck test on the die the scare threw.
        const double die = V(card, kv_self::roll).real();
        const bool passes = die + (threat == 3 ? 2 : 0) <= 6;
        Press(card, 1);
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
        EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, passes ? 5 : 6))) << "die " << die;
        EXPECT_EQ(Global(kv_global::experience).real() - experience, passes ? 5 : 0);
        EXPECT_EQ(Global(kv_global::sanity).real() - reason, -2 - penalty) << "the scare's loss taken once";
        EXPECT_EQ(V(card, kv_self::trigger).real(), 1) << "the shape keeps turning";
        ExpectHandsOver(card);
    }
    // Option 1 first: straight to the outcome, the scare no longer on offer.
    Rest(12, 0);
    QVObjectBase* card = Make(evt_099_substituteteacher, 0, 0);
    kiv::Var(card, kv_self::roll.id) = 1;
    Press(card, 1);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    EXPECT_EQ(V(card, kv_self::trigger).real(), 0);
    // The step turns the shape half a degree and types the scene on.
    const double angle = V(card, kv_self::angle).real(), characters = V(card, kv_self::characters).real();
    kiv_Object_evt_099_substituteteacher_Step_0(card, card);
    EXPECT_EQ(V(card, kv_self::angle).real() - angle, 0.5);
    EXPECT_EQ(V(card, kv_self::characters).real() - characters, 64);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The nurse: every press throws a new die before its branch; the watch and
// the questions move the hospital's threat a level, within 0 to 3.
TEST_F(EventCards096, TheSleepingNurseThrowsADieAtEachPressAndMovesTheHospitalsThreat) {
    using namespace kv_object;
    struct Case { int option; double before, after, doom, experience; };
    const Case cases[] = {{2, 0, 0, 2, 0}, {2, 2, 1, 2, 0}, {2, 3, 2, 2, 0},
                          {3, 3, 3, 0, 10}, {3, 2, 3, 0, 10}, {3, 0, 1, 0, 10}};
    for (const Case& c : cases) {
        Rest(5, 0);
        QVObjectBase* card = Make(evt_100_sleepingnurse, 0, 0);
        kiv::Value map = Global(kv_global::map_threat);
        B("array_set", {map, 3, c.before});
        const double doom = Global(kv_global::doom).real(), experience = Global(kv_global::experience).real();
        Press(card, c.option);
        const std::string at = "option " + std::to_string(c.option) + " from " + std::to_string((int)c.before);
        EXPECT_EQ(Global(kv_global::map_threat)[3].real(), c.after) << at;
        EXPECT_EQ(Global(kv_global::map_threat)[2].real(), 0) << at << ": no other place";
        EXPECT_EQ(Global(kv_global::doom).real() - doom, c.doom) << at;
        EXPECT_EQ(Global(kv_global::experience).real() - experience, c.experience) << at;
        B("instance_destroy", {V(card, kv_self::id)});
    }
    // The draws of a press: a die at the press, then the outcome's; the
    // village card throws only the outcome's.
    for (int32_t object : {evt_100_sleepingnurse, evt_101_yatsuhakamura}) {
        Rest(5, 0);
        QVObjectBase* card = Make(object, 0, 0);
        RecordDraws();
        Press(card, 3);
        const std::vector<std::string> die = Die();
        std::vector<std::string> expected = die;
        if (object == evt_100_sleepingnurse) expected.insert(expected.end(), die.begin(), die.end());
        EXPECT_EQ(builtin_recorder::Calls(), expected) << object;
        builtin_recorder::StopRecording();
    }
    // Without first aid the fourth button is dead: no die, no outcome.
    Rest(5, 0);
    SetGlobal(kv_global::upgrade_firstaid, 0);
    QVObjectBase* card = Make(evt_100_sleepingnurse, 0, 0);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 9);
    EXPECT_EQ(Text(V(card, kv_self::event)[4][0]), Element(card, 6));
    RecordDraws();
    Press(card, 4);
    EXPECT_TRUE(builtin_recorder::Calls().empty());
    builtin_recorder::StopRecording();
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 9);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The float answers on its one button under the fight's label, with no
// doom; the next press throws the card away, adds one doom and leaves the
// bloated teacher's card alone, dealing nothing; a press off the button
// does nothing before or after.
TEST_F(EventCards096, TheFloatsSecondPressStartsTheBloatedTeachersFightAndDealsNoCard) {
    using namespace kv_object;
    Rest(5, 3);
    QVObjectBase* card = Make(evt_102_deadmansfloat, 0, 0);
    EXPECT_EQ(V(card, kv_self::event_look).real(), 31);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Element(card, 2));
    const double doom = Global(kv_global::doom).real(), hour = Global(kv_global::time_hour).real();
    Press(card, 0);
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Element(card, 2)) << "off the button";
    Press(card, 1);
    EXPECT_EQ(Text(V(card, kv_self::event)[1][0]), Resolve(3));
    EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, 3)));
    EXPECT_EQ(Global(kv_global::doom).real(), doom);
    Press(card, 0);
    EXPECT_TRUE(Exists(card)) << "off the button";
    B("instance_destroy", {o_card_map});
    Press(card, 1);
    EXPECT_FALSE(Exists(card));
    EXPECT_EQ(Global(kv_global::doom).real() - doom, 1);
    EXPECT_EQ(Count(nenm_028_bloatedteacher), 1);
    EXPECT_EQ(Count(o_card_map), 0);
    EXPECT_EQ(Count(o_event), 0);
    EXPECT_EQ(Global(kv_global::time_hour).real(), hour);
}

// The drifting classroom, as a player hears it: the mystery music silent
// and the room's drone looping at pitch 0.9 from the set-up on, tentacles
// rising once; a failure leaves one cursed-signs card; the closing press
// brings the music back to the volume setting and stops the drone before
// the hand-over, and never touches the drone's pitch. A debug V throws the
// card away and leaves the sound as it stands.
TEST_F(EventCards096, TheDriftingClassroomSilencesTheMusicUntilItsClosingPress) {
    using namespace kv_object;
    Rest(0, 0);
    SetGlobal(kv_global::volume_ini, 0.7);
    const double mystery = Global(kv_global::music_mystery).real();
    auto word = [](double v) { return builtin_recorder::Word(RValue_Real(v)); };
    const std::string gainMystery = "audio_sound_gain " + word(mystery) + " ";
    for (const char* name : {"audio_sound_gain", "audio_sound_pitch", "audio_play_sound", "audio_stop_sound"})
        builtin_recorder::Record(name);
    builtin_recorder::Calls().clear();
    const int tentacles = Count(tentacle_up);
    QVObjectBase* card = Make(evt_103_driftingclassroom, 0, 0);
    EXPECT_EQ(builtin_recorder::Calls(),
              (std::vector<std::string>{gainMystery + "0 0", "audio_play_sound 33 1 1", "audio_sound_gain 33 0.70 0",
                                        "audio_sound_pitch 33 0.90"}));
    EXPECT_EQ(Count(tentacle_up), tentacles + 1);
    EXPECT_EQ(Text(V(card, kv_self::event_location)), "otherworld");
    EXPECT_EQ(V(card, kv_self::event)[1][1].real(), -1) << "dexterity less one";
    const QVObjectBase* texts = FirstInstance(_transl);
    const std::string curse = Text(kiv::Var(const_cast<QVObjectBase*>(texts), kv_self::trnsl_cursedsigns.id).get()[0]);
    const int entries = Count(o_status_small);
    kiv::Var(card, kv_self::roll.id) = 12;
    builtin_recorder::Calls().clear();
    Press(card, 1);
    EXPECT_EQ(builtin_recorder::CountStarting("audio_sound_pitch 33"), 0);
    EXPECT_EQ(builtin_recorder::CountStarting("audio_stop_sound"), 0);
    ASSERT_EQ(Count(o_status_small), entries + 1);
    QVObjectBase* entry = Instance_FindById(B("instance_find", {o_status_small, Count(o_status_small) - 1}).int32());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Text(V(entry, kv_self::spell_name)), curse);
    builtin_recorder::Calls().clear();
    ExpectHandsOver(card);
    ASSERT_GE(builtin_recorder::Calls().size(), 2u);
    EXPECT_EQ(builtin_recorder::Calls()[0], gainMystery + "0.70 0");
    EXPECT_EQ(builtin_recorder::Calls()[1], "audio_stop_sound 33");
    EXPECT_EQ(builtin_recorder::CountStarting("audio_sound_pitch 33"), 0);

    // The debug V: the card goes, the sound stays as it was.
    SetGlobal(kv_global::debug, 1);
    QVObjectBase* thrown = Make(evt_103_driftingclassroom, 0, 0);
    builtin_recorder::Calls().clear();
    kiv_Object_o_event_KeyPress_86(thrown, thrown);
    EXPECT_FALSE(Exists(thrown));
    EXPECT_TRUE(builtin_recorder::Calls().empty());
    SetGlobal(kv_global::debug, 0);
    builtin_recorder::StopRecording();
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The gym doll turns her head after the first option, and stays so.
TEST_F(EventCards096, TheGymDollsLookTurnsAfterHerFirstOption) {
    Rest(5, 0);
    QVObjectBase* card = Make(kv_object::evt_104_gymdoll, 0, 0);
    EXPECT_EQ(V(card, kv_self::event_look).real(), 36);
    Press(card, 1);
    EXPECT_EQ(V(card, kv_self::event_look).real(), 37);
    RunFrames(3);
    EXPECT_EQ(V(card, kv_self::event_look).real(), 37);
}

// The fish heads show the badge of the special place they are dealt at.
TEST_F(EventCards096, TheFishHeadsShowTheSpecialPlacesBadge) {
    Rest(5, 0);
    QVObjectBase* over = FirstInstance(kv_object::overload);
    kiv::Value places = B("array_create", {2, 0});
    B("array_set", {places, 1, 91});
    kiv::Var(over, kv_self::special_location.id) = places;
    QVObjectBase* card = Make(kv_object::evt_106_fishheads, 0, 0);
    EXPECT_EQ(V(card, kv_self::event_location).real(), 91);
    EXPECT_EQ(V(card, kv_self::aimage)[0].real(), 141);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// The next move takes an option only once the card has settled; its
// closing press has no such wait. A failed strength test takes two
// stamina, whatever the threat.
TEST_F(EventCards096, TheNextMoveWaitsForTheCardToSettle) {
    using namespace kv_object;
    Rest(0, 3);
    QVObjectBase* card = Make(evt_109_nextmove, 0, 0);
    kiv::Var(card, kv_self::roll.id) = 12;
    const double stamina = Global(kv_global::body).real(), doom = Global(kv_global::doom).real();
    kiv::Var(card, kv_self::can_click.id) = false;
    Press(card, 1);
    Press(card, 2);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 2) << "still open";
    EXPECT_EQ(Global(kv_global::body).real(), stamina);
    EXPECT_EQ(Global(kv_global::doom).real(), doom);
    kiv::Var(card, kv_self::can_click.id) = true;
    Press(card, 1);
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    EXPECT_TRUE(EndsWith(Text(V(card, kv_self::event_flavor)), Element(card, 5)));
    EXPECT_EQ(Global(kv_global::body).real() - stamina, -2);
    kiv::Var(card, kv_self::can_click.id) = false;
    ExpectHandsOver(card);
    // Option 2 once settled: one doom.
    Rest(5, 0);
    QVObjectBase* again = Make(evt_109_nextmove, 0, 0);
    kiv::Var(again, kv_self::can_click.id) = true;
    const double before = Global(kv_global::doom).real();
    Press(again, 2);
    EXPECT_EQ(Global(kv_global::doom).real() - before, 1);
    EXPECT_TRUE(EndsWith(Text(V(again, kv_self::event_flavor)), Element(again, 6)));
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

}  // namespace

}  // namespace eventcards096_test
