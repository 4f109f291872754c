// The enemy cards whose fights run behaviour of their own, on the real game:
// the glitch bursts of the three alarm enemies with their draws in order and
// the evil's loop ended with its fight; the gardener's set-up and the
// endings his fight leads to; the player's double by portrait; the pairs;
// the school's ending by the side quest; the dream enemies' count; the
// dream devourer's keys and ending; the gory student's hand-over; and the
// cards of the older set-up.
#include <string>
#include <vector>

#include "CombatGame.h"

void kiv_Object_nenm_059_somethingtrulyevil_Alarm_2(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_nenm_059_somethingtrulyevil_Alarm_3(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_nenm_088_rodovezoschool_Alarm_2(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_nenm_097_roomate_Alarm_2(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_nenm_062_shirothegardener_KeyPress_85(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_nenm_018_dreamdevourer_KeyPress_77(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_nenm_018_dreamdevourer_KeyPress_78(QVObjectBase* self, QVObjectBase* other);

namespace {

namespace rec = builtin_recorder;
using Lines_ = std::vector<std::string>;

class SpecialFights : public CombatGame {
protected:
    void SetUp() override {
        CombatGame::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartTheRun(true));
        FreshTables();
        for (const VariableRef* g : {&kv_global::mysteries, &kv_global::char_portrait, &kv_global::ally_dog,
                                     &kv_global::upgrade_pickpocket, &kv_global::vekdemo, &kv_global::debug,
                                     &kv_global::sidequest_completed, &kv_global::sidequest, &kv_global::status_alwaysthere,
                                     &kv_global::kturufu_unlock, &kv_global::mystery_end_choice})
            SetGlobal(*g, 0);
        SetGlobal(kv_global::combat_tutorial, 1);
        SetGlobal(kv_global::body, 9);
        SetGlobal(kv_global::sanity, 9);
        SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 0, 0, 0}));
        std::vector<kiv::Value> rows;
        for (int row = 0; row < 13; ++row) rows.push_back(ArrayOf(std::vector<kiv::Value>(9, kiv::Value(""))));
        SetGlobal(kv_global::achiev, ArrayOf(rows));
        errors().clear();
    }
    QVObjectBase* Meet(int32_t object) {
        B("instance_destroy", {object});
        fight_ = Make(object, 0, 0);
        EXPECT_NE(fight_, nullptr);
        return fight_;
    }
    double R(const VariableRef& ref) const { return V(ref).real(); }
    std::string S(const VariableRef& ref) const { return Text(V(ref)); }
    // The draws made since the calls were last cleared, in order.
    static Lines_ Draws() {
        Lines_ out;
        for (const std::string& c : rec::Calls())
            if (c.rfind("random ", 0) == 0 || c.rfind("choose ", 0) == 0) out.push_back(c);
        return out;
    }
    static Lines_ Prefix(const Lines_& lines, size_t n) { return Lines_(lines.begin(), lines.begin() + std::min(n, lines.size())); }
    Lines_ NoErrors() const { return ScriptErrors(); }
};

TEST_F(SpecialFights, EachBurstReArmsFirstThenGlitchesOnOneTargetWithTheDrawsInOrder) {
    struct Case {
        const char* name;
        int32_t object;
        void (*alarm)(QVObjectBase*, QVObjectBase*);
        const char* first_draw;  // the set-up's last draw, which arms the first burst
        double first_answer, first_alarm;
        Lines_ burst_draws;  // the burst's first draws: the re-arm, then the count and target picks
        double rearm_answer, rearm_alarm;
        std::vector<double> picks;  // the count's pick (alarm enemies of the school) and the target's
        int glitches;
    };
    const Case cases[] = {
        {"evil", kv_object::nenm_059_somethingtrulyevil, kiv_Object_nenm_059_somethingtrulyevil_Alarm_2,
         "random 300", 41.9, 41, {"random 300", "choose 0 1 2"}, 1.7, 1, {2}, 4},
        {"school", kv_object::nenm_088_rodovezoschool, kiv_Object_nenm_088_rodovezoschool_Alarm_2, "random 300", 35.5,
         155, {"random 150", "choose 0 1 2", "choose 0 1 2"}, 20.2, 80, {2, 1}, 7},
        {"roommate", kv_object::nenm_097_roomate, kiv_Object_nenm_097_roomate_Alarm_2, "random 300", 0.4, 120,
         {"random 150", "choose 0 1 2", "choose 0 1 2"}, 149.9, 209, {0, 0}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec::Record("random");
        rec::Record("choose");
        rec::Calls().clear();
        // The fight's start makes draws of its own before the alarm's (its
        // curtains): all answer the case's number.
        rec::Answer("random", std::vector<double>(8, c.first_answer));
        B("instance_destroy", {c.object});
        QVObjectBase* f = Make(c.object, 0, 0);
        rec::ForgetAnswers();
        ASSERT_NE(f, nullptr);
        fight_ = f;
        // The set-up's last draw arms the first burst.
        Lines_ setup = Draws();
        ASSERT_FALSE(setup.empty());
        EXPECT_EQ(setup.back(), c.first_draw);
        EXPECT_EQ(Alarm(f, 2), c.first_alarm) << "the whole part of the draw, plus the base";

        B("instance_destroy", {kv_object::o_glitch});
        rec::Calls().clear();
        rec::Answer("random", {c.rearm_answer});
        for (double p : c.picks) rec::Answer("choose", {p}, true);
        c.alarm(f, f);
        EXPECT_EQ(Prefix(Draws(), c.burst_draws.size()), c.burst_draws);
        EXPECT_EQ(Alarm(f, 2), c.rearm_alarm);
        EXPECT_EQ(Count(kv_object::o_glitch), c.glitches);
        double target = R(kv_self::targ);
        for (int i = 0; i < Count(kv_object::o_glitch); ++i) {
            QVObjectBase* g = Instance_FindById(B("instance_find", {kv_object::o_glitch, i}).int32());
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(RealGame::V(g, kv_self::target).real(), target);
        }
        rec::ForgetAnswers();
        rec::StopRecording();
        B("instance_destroy", {c.object});
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(SpecialFights, TheEvilsDrawBelowOneDisarmsItsBurstsAndItsLoopEndsWithTheFight) {
    Meet(kv_object::nenm_059_somethingtrulyevil);
    EXPECT_FALSE(V(kv_self::enemy_normal).truth()) << "its own moves offered";
    EXPECT_EQ(R(kv_self::something_progressa), 0);
    EXPECT_EQ(R(kv_self::something_progressb), 0);
    rec::Record("random");
    rec::Answer("random", {0.9});
    kiv_Object_nenm_059_somethingtrulyevil_Alarm_2(fight_, fight_);
    rec::StopRecording();
    B("instance_destroy", {kv_object::o_glitch});
    Set(kv_self::intro, 1);
    RunFrames(3);
    EXPECT_EQ(Count(kv_object::o_glitch), 0) << "no burst after a draw below 1";
    EXPECT_LT(Alarm(fight_, 2), 0);

    // The loop the intro's alarm starts, and its end whatever ends the fight.
    for (const char* b : {"audio_play_sound", "audio_sound_gain", "audio_sound_pitch", "audio_stop_sound"})
        rec::Record(b);
    SetGlobal(kv_global::volume_ini, 0.5);
    rec::Calls().clear();
    kiv_Object_nenm_059_somethingtrulyevil_Alarm_3(fight_, fight_);
    EXPECT_EQ(rec::Calls(), (Lines_{"audio_play_sound 14 1 1", "audio_sound_gain 14 0.50 0", "audio_sound_pitch 14 0.80"}));
    rec::Calls().clear();
    B("instance_destroy", {kv_object::nenm_059_somethingtrulyevil});
    EXPECT_EQ(rec::Calls(), Lines_{"audio_stop_sound 14"});
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(SpecialFights, TheGardenerStartsAtTheTablesHealthInHisFirstPhaseWithHisThirdLayerSliding) {
    SetGlobal(kv_global::mysteries, 3);  // 4 more health for any other enemy
    Meet(kv_object::nenm_062_shirothegardener);
    EXPECT_EQ(R(kv_self::enemy_health), 12);
    EXPECT_EQ(S(kv_self::subtitle), Text(T(kv_self::e62_subtitle)[0]));
    EXPECT_EQ(V(kv_self::combat_specialmoves)[0].real(), 5);
    EXPECT_EQ(R(kv_self::style), 1);
    EXPECT_EQ(R(kv_self::walked), 0);
    EXPECT_EQ(R(kv_self::braced), 0);
    EXPECT_FALSE(V(kv_self::broken).truth());
    EXPECT_EQ(R(kv_self::story_combat), 1);
    EXPECT_TRUE(V(kv_self::wave)[2].truth());
    EXPECT_EQ((std::vector<double>{R(kv_self::xx31), R(kv_self::xx32), R(kv_self::xx3now), R(kv_self::xx3time),
                                   R(kv_self::xx3timemaks)}),
              (std::vector<double>{0, -1, 0, 21, 21}));
    // The debug key: only in the debug mode, the third layer flies off and
    // blood splats.
    for (int debug : {0, 1}) {
        SetGlobal(kv_global::debug, debug);
        B("instance_destroy", {kv_object::o_effect_bloodsplat});
        kiv_Object_nenm_062_shirothegardener_KeyPress_85(fight_, fight_);
        EXPECT_EQ(V(kv_self::flyaway)[3].truth(), debug == 1) << debug;
        EXPECT_EQ(Count(kv_object::o_effect_bloodsplat), debug) << debug;
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(SpecialFights, TheGardenersFightEndsInTheEndingTheWayItWent) {
    struct Case {
        const char* name;
        std::vector<std::string> moves;  // "TURN" for an unprotected turn's end
        int ending;
        bool closes;
    };
    const std::vector<std::string> four = {"TURN", "TURN", "TURN", "TURN"};
    const std::vector<std::string> eleven(11, "LEAD SHIRO");
    const Case cases[] = {
        {"four unprotected turns", four, 3, true},
        {"led away the eleventh time", eleven, 2, true},
        {"the plant beaten after the way out was cut", {"CHOP YOUR WAY OUT (2)", "SHIRO WHAT", "KILL"}, 0, true},
        {"the plant beaten", {"SHIRO WHAT", "KILL"}, 1, true},
        {"the player died in the first phase", {"TURN"}, 3, false},
    };
    SetGlobal(kv_global::sidequest, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        B("instance_destroy", {kv_object::q019_botany_END});
        Meet(kv_object::nenm_062_shirothegardener);
        SetGlobal(kv_global::mystery_end_choice, 7);
        int turns = 0;
        for (const std::string& m : c.moves) {
            if (m == "TURN") {
                Run(kiv_Script_combat_sequenceend, {}, fight_);
                ++turns;
                if (turns == 2) {
                    EXPECT_EQ(R(kv_self::enemy_health), 6);
                    EXPECT_EQ(V(kv_self::enemy_sprite)[0][0].real(), 148) << "his first layer turns";
                }
            } else if (m == "KILL") {
                Set(kv_self::enemy_health, 0);
            } else {
                Run(kiv_Script_combat_action, {m.c_str()}, fight_);
            }
        }
        B("instance_destroy", {kv_object::nenm_062_shirothegardener});
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), c.ending);
        EXPECT_EQ(Count(kv_object::q019_botany_END), c.closes ? 1 : 0);
    }
}

TEST_F(SpecialFights, ThePlayersDoubleWearsTheFaceAndNameOfTheRunsCharacter) {
    struct Case {
        double portrait;
        int face;
        const VariableRef* grid;  // the name's grid, or none for the enemy's own name
        int row;
    };
    for (const Case& c : {Case{307, 0, &kv_global::LOC_cha, 32}, Case{57, 0, &kv_global::LOC_cha, 32},
                          Case{154, 4, &kv_global::LOC_cha, 72}, Case{150, 10, &kv_global::LOC_ichi, 8},
                          Case{316, 11, &kv_global::LOC_san, 1}, Case{160, 4, nullptr, 0}, Case{999, 4, nullptr, 0}}) {
        SCOPED_TRACE(c.portrait);
        SetGlobal(kv_global::char_portrait, c.portrait);
        SetGlobal(kv_global::mystery_end_choice, 2);
        Meet(kv_object::nenm_075_youquestionmark);
        EXPECT_EQ(R(kv_self::my_face), c.face);
        std::string name = c.grid ? Text(Run(kiv_Script_scrScript, {c.row, Global(*c.grid)}))
                                  : Text(T(kv_self::e75_setup)[0]);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(S(kv_self::enemy_name), name);
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), 0);
        EXPECT_EQ(V(kv_self::combat_specialmoves)[1].real(), 3) << "the special escape";
    }
    // The treatment flag: the mystery's other introduction and the table's
    // damage kind, or else hits at both stamina and reason.
    const std::string tableKind = Text(Of(kv_object::dtb, db).get()[75][4]);
    for (int flag : {0, 1}) {
        SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 0, flag, 0}));
        Meet(kv_object::nenm_075_youquestionmark);
        EXPECT_EQ(S(kv_self::enemy_intro), Text(T(kv_self::e75_setup)[flag ? 6 : 1])) << flag;
        EXPECT_EQ(Text(V(kv_self::enemy_penalty)[0][1]), flag ? tableKind : "ALL") << flag;
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(SpecialFights, ThePairsCarryTheirSecondEnemyAndTheGoddessChoosesHerEnding) {
    struct Pair {
        int32_t object;
        const VariableRef* setup;
        double health, power, damage;
    };
    for (const Pair& p : {Pair{kv_object::nenm_073_pachinkomancoinslotman, &kv_self::e73_setup, 12, 13, 3},
                          Pair{kv_object::nenm_074_anomalyattendantcorpsecaregiver, &kv_self::e74_setup, 9, 22, 3},
                          Pair{kv_object::nenm_087_fertilitygoddess, &kv_self::e87_setup, 17, 10, 1}}) {
        SCOPED_TRACE(p.health);
        Meet(p.object);
        EXPECT_TRUE(V(kv_self::second_enemy).truth());
        EXPECT_EQ(S(kv_self::s_enemy_name), Text(T(*p.setup)[6]));
        EXPECT_FALSE(S(kv_self::s_enemy_name).empty());
        EXPECT_EQ(R(kv_self::s_enemy_health), p.health);
        EXPECT_EQ(R(kv_self::s_enemy_power), p.power);
        EXPECT_EQ(V(kv_self::enemy_penalty)[1][0].real(), p.damage);
        EXPECT_EQ(Text(V(kv_self::enemy_penalty)[1][1]), "REA");
    }
    struct Ending {
        std::vector<kiv::Value> triggers;
        int vekdemo;
        int choice;
        double second;
    };
    for (const Ending& e : {Ending{{0, 0, 0, 0}, 0, 0, 17}, Ending{{0, 0, 0, 1}, 0, 1, 17},
                            Ending{{0, 2, 0, 0}, 1, 1, 13}, Ending{{5, 0.5, 0, 0}, 0, 0, 17}}) {
        SetGlobal(kv_global::mystery_trigger, ArrayOf(e.triggers));
        SetGlobal(kv_global::vekdemo, e.vekdemo);
        SetGlobal(kv_global::mystery_end_choice, 7);
        Lines().clear();
        Meet(kv_object::nenm_087_fertilitygoddess);
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), e.choice) << e.choice << e.vekdemo;
        EXPECT_EQ(R(kv_self::s_enemy_health), e.second);
        EXPECT_TRUE(HasLine("[FERTILITY]: attack 0: " + Text(V(kv_self::enemy_penalty)[0][0]) + " / attack 1: 1"));
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(SpecialFights, TheSchoolRecordsItsEndingByTheSideQuestAndTheGoryStudentHandsOverToIt) {
    for (int done : {0, 1}) {
        SetGlobal(kv_global::sidequest_completed, done);
        Meet(kv_object::nenm_088_rodovezoschool);
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), done ? 0 : 1);
        EXPECT_EQ(V(kv_self::combat_specialmoves)[1].real(), 4) << "the attack on the teacher";
    }
    // However the gory student's fight ends, the school's follows, over the
    // player's death too (its own first step sees the fall).
    struct Case {
        double health;
        bool dead;
        int schools;
    };
    for (const Case& c : {Case{0, false, 1}, Case{6, false, 1}, Case{6, true, 1}}) {
        B("instance_destroy", {kv_object::nenm_088_rodovezoschool});
        Meet(kv_object::nenm_089_gorystudent);
        Set(kv_self::enemy_health, c.health);
        Set(kv_self::character_dead, c.dead);
        B("instance_destroy", {kv_object::nenm_089_gorystudent});
        EXPECT_EQ(Count(kv_object::nenm_088_rodovezoschool), c.schools) << c.health << c.dead;
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(SpecialFights, TheThirdDreamFightOfARunUnlocksTheDreamAchievementOnce) {
    struct Case {
        int32_t object;
        double before;
        const char* mark;
        const char* after;  // the mark afterwards
    };
    for (const Case& c : {Case{kv_object::nenm_068_dreameater, 0, "", ""},
                          Case{kv_object::nenm_094_dreamssalesman, 1, "", ""},
                          Case{kv_object::nenm_018_dreamdevourer, 2, "", "yes"},
                          Case{kv_object::nenm_068_dreameater, 2, "1234", "1234"},
                          Case{kv_object::nenm_094_dreamssalesman, 3, "", ""}}) {
        SCOPED_TRACE(c.before);
        SetGlobal(kv_global::kturufu_unlock, c.before);
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(1, 0, c.mark);
        Meet(c.object);
        EXPECT_EQ(Global(kv_global::kturufu_unlock).real(), c.before + 1);
        EXPECT_EQ(Text(Global(kv_global::achiev)[1][0]), c.after);
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

TEST_F(SpecialFights, TheDreamDevourersKeysActOnlyInTheDebugModeAndItsEndFollowsItsDefeat) {
    Meet(kv_object::nenm_018_dreamdevourer);
    EXPECT_EQ(V(kv_self::combat_specialmoves)[0].real(), 4) << "the unplugging move";
    EXPECT_TRUE(V(kv_self::wave)[1].truth());
    EXPECT_TRUE(V(kv_self::wave)[2].truth());
    EXPECT_FALSE(V(kv_self::can_run).truth());
    for (int debug : {0, 1}) {
        SetGlobal(kv_global::debug, debug);
        SetGlobal(kv_global::body, 9);
        SetGlobal(kv_global::sanity, 9);
        SetGlobal(kv_global::mystery_rested, 1);
        SetGlobal(kv_global::mystery_end_choice, 1);
        Set(kv_self::enemy_health, 10);
        Lines().clear();
        kiv_Object_nenm_018_dreamdevourer_KeyPress_77(fight_, fight_);
        kiv_Object_nenm_018_dreamdevourer_KeyPress_78(fight_, fight_);
        const double left = debug ? 0 : 9, flags = debug ? 0 : 1;
        EXPECT_EQ(Global(kv_global::body).real(), left);
        EXPECT_EQ(Global(kv_global::sanity).real(), left);
        EXPECT_EQ(Global(kv_global::mystery_rested).real(), flags);
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), flags);
        EXPECT_EQ(HasLine("[dream devourer]: story fight: 1"), debug == 1);
        EXPECT_EQ(R(kv_self::enemy_health), debug ? 0 : 10);
    }
    Set(kv_self::enemy_health, 10);
    for (double health : {0.0, 4.0}) {
        Meet(kv_object::nenm_018_dreamdevourer);
        B("instance_destroy", {kv_object::q004_coma_END});
        Set(kv_self::enemy_health, health);
        B("instance_destroy", {kv_object::nenm_018_dreamdevourer});
        EXPECT_EQ(Count(kv_object::q004_coma_END), health < 1 ? 1 : 0) << health;
    }
}

TEST_F(SpecialFights, TheOlderSetUpsFightAsTheirRowUnderTheirOwnBestiaryNumber) {
    struct Case {
        int32_t object;
        int own, row;
        const VariableRef* setup;
        const char* reward;
        bool wavy;
    };
    const kiv::Value db = Of(kv_object::dtb, db).get();
    for (const Case& c : {Case{kv_object::nenm_033_dimensionalhound, 33, 33, &kv_self::e33_setup, "nothing", true},
                          Case{kv_object::nenm_034_doppelgaenger, 34, 1, &kv_self::e01_setup, "", false},
                          Case{kv_object::nenm_035_vampiremother, 35, 1, &kv_self::e01_setup, "", false},
                          Case{kv_object::nenm_038_maddoctor, 38, 1, &kv_self::e01_setup, "", false}}) {
        SCOPED_TRACE(c.own);
        for (int n : {1, 33, 34, 35, 38}) kiv::Var(g_GlobalObject, kv_global::check_enemy.id).set(n, 0, "");
        Meet(c.object);
        EXPECT_EQ(R(kv_self::my_number), c.row);
        EXPECT_EQ(R(kv_self::card_number), c.own);
        EXPECT_EQ(Text(Global(kv_global::check_enemy)[c.own][0]), "yes");
        if (c.own != c.row) {
            EXPECT_EQ(Text(Global(kv_global::check_enemy)[c.row][0]), "");
        }
        EXPECT_EQ(S(kv_self::enemy_name), Text(T(*c.setup)[0]));
        EXPECT_EQ(R(kv_self::enemy_health), db[c.row][1].real());
        EXPECT_EQ(R(kv_self::enemy_exp), db[c.row][5].real());
        EXPECT_EQ(S(kv_self::enemy_reward), c.reward);
        EXPECT_EQ(V(kv_self::wave)[1].truth(), c.wavy);
        EXPECT_EQ(R(kv_self::active), 1);
        EXPECT_EQ(R(kv_self::story_combat), 0);
    }
    EXPECT_EQ(NoErrors(), Lines_{});
}

}  // namespace
