// The end of a run as the progress sees it: the five recorders turn the
// run's "yes" marks into their tokens and count them on the calling
// instance, the driver plays the end-of-run cue, and the old god card's
// pantheon entry marks its row and sets the summoning up. Then the
// achievement marks, the unlockable checks, the two progress scripts no
// screen calls, and the achievement page's tile text.
#include <string>
#include <vector>

#include "BuiltinRecorder.h"
#include "ProgressGame.h"
#include "game/ProgressTokens.h"
#include "game/Switches.h"

namespace progress_test {

namespace {

using namespace builtin_recorder;

class Progress : public ProgressGame {
protected:
    void TearDown() override {
        StopRecording();
        ProgressGame::TearDown();
    }
    void RunOnMenu(ScriptFunction script, std::vector<kiv::Value> args = {}) { Run(script, std::move(args), menu_); }
    // The debug lines that start with `start`, in order.
    static std::vector<std::string> LinesStarting(const std::string& start) {
        std::vector<std::string> out;
        for (const std::string& l : Lines())
            if (l.rfind(start, 0) == 0) out.push_back(l.substr(0, l.find_last_not_of('\n') + 1));
        return out;
    }
    // No mark anywhere: every recorder's input as a fresh save leaves it,
    // with the codex showing every entry unknown.
    static void NoMarks() {
        for (int n = 1; n <= 9; ++n) Gv(kv_global::check_pantheon).set(n, 0, "");
        for (int n = 1; n <= 180; ++n) {
            Gv(kv_global::check_event).set(n, 0, "");
            Gv(kv_global::check_event).set(n, 1, "???");
        }
        for (int n = 1; n <= 100; ++n) {
            Gv(kv_global::check_enemy).set(n, 0, "");
            Gv(kv_global::check_enemy).set(n, 1, "???");
        }
        for (int r = 1; r <= 12; ++r)
            for (int c = 0; c <= 8; ++c) Gv(kv_global::achiev).set(r, c, "");
        for (int n = 1; n <= 21; ++n) Gv(kv_global::ending).set(n, "");
        for (const kv_token::MysteryToken& m : kv_token::kMystery) Flag(m.flag) = "";
        Gv(kv_global::achievements).set(0, 0);
    }
};

// ---- The recorders ----

// Only the exact text "yes" in rows 1 to 5 becomes the row's token.
TEST_F(Progress, ThePantheonRecordsExactlyYesInItsFiveRows) {
    NoMarks();
    struct Case {
        int row;
        kiv::Value before;
        std::string after;
    };
    const Case cases[] = {
        {1, "yes", kv_token::kPantheon[0]}, {2, "Yes", "Yes"},
        {3, "yes ", "yes "},               {4, 1, "1"},
        {5, kv_token::kPantheon[0], kv_token::kPantheon[0]},  // another row's token
        {6, "yes", "yes"},                 // beyond the five rows
    };
    for (const Case& c : cases) Gv(kv_global::check_pantheon).set(c.row, 0, c.before);
    Run(kiv_Script_endgame_check_pantheon, {});
    for (const Case& c : cases) EXPECT_EQ(Text(Gv(kv_global::check_pantheon)[c.row][0]), c.after) << c.row;
    Gv(kv_global::check_pantheon).set(5, 0, "yes");
    Run(kiv_Script_endgame_check_pantheon, {});
    Run(kiv_Script_endgame_check_pantheon, {});
    for (int row = 1; row <= 5; ++row)
        EXPECT_EQ(Text(Gv(kv_global::check_pantheon)[row][0]), row == 1 || row == 5 ? kv_token::kPantheon[row - 1] : cases[row - 1].after);
    ExpectNoScriptError();
}

// An event met this run and unknown to the codex takes its token and
// counts; the first ten and event 32 say so, and event 32 is traced first.
TEST_F(Progress, TheEventsRecordTheirTokensCountThemAndTraceEvent32) {
    NoMarks();
    struct Case {
        int n;
        kiv::Value state, shown;
        bool recorded;
    };
    const Case cases[] = {
        {5, "yes", "???", true},    {11, "yes", "???", true},  {32, "yes", "???", true},
        {151, "yes", "???", true},  {180, "yes", "???", true}, {40, "yes", "A known title", false},
        {41, "Yes", "???", false},  {42, "yes ", "???", false}, {43, 1, "???", false},
        {44, "", "???", false},     {45, kv_token::kEvent[45], "???", false},  // event 46's token
    };
    for (const Case& c : cases) {
        Gv(kv_global::check_event).set(c.n, 0, c.state);
        Gv(kv_global::check_event).set(c.n, 1, c.shown);
    }
    M(kv_self::temp_newevents) = 7;
    RunOnMenu(kiv_Script_endgame_check_events);
    for (const Case& c : cases)
        EXPECT_EQ(Text(Gv(kv_global::check_event)[c.n][0]), c.recorded ? kv_token::kEvent[c.n - 1] : Text(c.state)) << c.n;
    EXPECT_EQ(Text(Gv(kv_global::check_event)[151][0]).size(), 4u);
    EXPECT_EQ(M(kv_self::temp_newevents).real(), 5);
    EXPECT_EQ(LinesStarting("[debug]"),
              (std::vector<std::string>{"[debug]: new event 005", "[debug]: checking event 32 for endgame status",
                                        "[debug]: evt032: yes/???",
                                        std::string("[debug]: updated evt032 to ") + kv_token::kEvent[31]}));
    // A second call records nothing and only traces event 32.
    Lines().clear();
    RunOnMenu(kiv_Script_endgame_check_events);
    EXPECT_EQ(M(kv_self::temp_newevents).real(), 0);
    EXPECT_EQ(LinesStarting("[debug]"),
              (std::vector<std::string>{"[debug]: checking event 32 for endgame status",
                                        std::string("[debug]: evt032: ") + kv_token::kEvent[31] + "/???"}));
    ExpectNoScriptError();
}

// Every enemy marked "yes" is recorded and counted, one met again too,
// unless the bestiary shows its very token.
TEST_F(Progress, TheEnemiesRecordEveryMarkedEnemyAgainAndAgain) {
    NoMarks();
    struct Case {
        int n;
        kiv::Value state, shown;
        bool recorded;
    };
    const Case cases[] = {
        {1, "yes", "???", true},
        {2, "yes", "A named enemy", true},  // met again
        {3, "yes", kv_token::kEnemy[2], false},
        {4, "Yes", "???", false},
        {5, 1, "???", false},
        {6, kv_token::kEnemy[5], "A named enemy", false},
        {99, "yes", "???", true},
        {100, "yes", "???", true},
    };
    for (const Case& c : cases) {
        Gv(kv_global::check_enemy).set(c.n, 0, c.state);
        Gv(kv_global::check_enemy).set(c.n, 1, c.shown);
    }
    RunOnMenu(kiv_Script_endgame_check_enemies);
    for (const Case& c : cases)
        EXPECT_EQ(Text(Gv(kv_global::check_enemy)[c.n][0]), c.recorded ? kv_token::kEnemy[c.n - 1] : Text(c.state)) << c.n;
    EXPECT_EQ(M(kv_self::temp_newenemies).real(), 4);
    RunOnMenu(kiv_Script_endgame_check_enemies);
    EXPECT_EQ(M(kv_self::temp_newenemies).real(), 0);
    ExpectNoScriptError();
}

// The achievements: the slots marked "yes" are recorded and counted, the
// milestones and the completion follow the total held, row 11 waits for its
// developer unlock, and the run endings are recorded uncounted.
TEST_F(Progress, TheAchievementsGrantMilestonesAndCompletionByTheTotalHeld) {
    struct Slot {
        int row, column;
    };
    struct Case {
        const char* name;
        double held;
        bool row11;
        std::vector<Slot> marked;  // "yes" before
        int counted;
        std::vector<Slot> recorded;  // their tokens after
        std::vector<Slot> stillYes;
        double total;  // in the debug line
        std::vector<Slot> heldSlots = {};  // their tokens before and after
    };
    const std::vector<Slot> kMilestonesHeld = {{8, 3}, {8, 4}, {8, 5}, {8, 6}, {8, 7}, {8, 8}};
    const std::vector<Case> cases = {
        {"nothing new, no milestone due", 14, true, {}, 0, {}, {}, 14},
        {"a total of 15 grants the first milestone", 15, true, {}, 1, {{8, 3}}, {}, 15},
        {"a total of 50 grants all six", 50, true, {}, 6, {{8, 3}, {8, 4}, {8, 5}, {8, 6}, {8, 7}, {8, 8}}, {}, 50},
        {"a slot of the first rows counts towards the milestones", 14, true, {{1, 0}}, 2, {{1, 0}, {8, 3}}, {}, 15},
        {"row 9 counts only from the next menu start on", 14, true, {{9, 1}}, 1, {{9, 1}}, {}, 14},
        {"completion at exactly 95", 94, true, {{1, 0}}, 2, {{1, 0}, {11, 8}}, {}, 95, kMilestonesHeld},
        {"no completion at 96", 94, true, {{1, 0}, {12, 1}}, 2, {{1, 0}, {12, 1}}, {}, 95, kMilestonesHeld},
        {"milestones granted this call count towards the completion", 88, true, {{1, 0}}, 8,
         {{1, 0}, {8, 3}, {8, 4}, {8, 5}, {8, 6}, {8, 7}, {8, 8}, {11, 8}}, {}, 89},
        {"the gate closed keeps row 11 marked", 95, false, {{11, 1}, {11, 8}}, 6,
         {{8, 3}, {8, 4}, {8, 5}, {8, 6}, {8, 7}, {8, 8}}, {{11, 1}, {11, 8}}, 95},
        {"the gate open records row 11", 10, true, {{11, 1}, {11, 4}}, 2, {{11, 1}, {11, 4}}, {}, 10},
    };
    for (const Case& c : cases) {
        NoMarks();
        Gv(kv_global::achievements).set(0, c.held);
        Gv(kv_global::vormelin).set(6, c.row11 ? kv_switch::kSwitch6 : 0);
        for (const Slot& s : c.heldSlots) Gv(kv_global::achiev).set(s.row, s.column, kv_token::kAchiev[s.row][s.column]);
        for (const Slot& s : c.marked) Gv(kv_global::achiev).set(s.row, s.column, "yes");
        Gv(kv_global::ending).set(3, "yes");
        Lines().clear();
        RunOnMenu(kiv_Script_endgame_check_achievements);
        EXPECT_EQ(M(kv_self::temp_newachievements).real(), c.counted) << c.name;
        for (int r = 1; r <= 12; ++r)
            for (int col = 0; col <= 8; ++col) {
                std::string expected = "";
                for (const std::vector<Slot>* list : {&c.recorded, &c.heldSlots})
                    for (const Slot& s : *list)
                        if (s.row == r && s.column == col) expected = kv_token::kAchiev[r][col];
                for (const Slot& s : c.stillYes)
                    if (s.row == r && s.column == col) expected = "yes";
                EXPECT_EQ(Text(Gv(kv_global::achiev)[r][col]), expected) << c.name << " " << r << "," << col;
            }
        EXPECT_EQ(Text(Gv(kv_global::ending)[3]), kv_token::kEnding[3]) << c.name;
        EXPECT_EQ(LinesStarting("achievements: "),
                  std::vector<std::string>{"achievements: " + std::to_string((int)c.total)})
            << c.name;
    }
    // Marks that are not exactly "yes" are neither recorded nor counted.
    NoMarks();
    const kiv::Value others[] = {"Yes", "yes ", 1, kv_token::kAchiev[1][4]};
    for (int i = 0; i < 4; ++i) Gv(kv_global::achiev).set(1, 1 + i, others[i]);
    Gv(kv_global::ending).set(5, "Yes");
    RunOnMenu(kiv_Script_endgame_check_achievements);
    EXPECT_EQ(M(kv_self::temp_newachievements).real(), 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Text(Gv(kv_global::achiev)[1][1 + i]), Text(others[i])) << i;
    EXPECT_EQ(Text(Gv(kv_global::ending)[5]), "Yes");
    // A milestone already held is not marked again, and a second call
    // counts only what is new since the first.
    NoMarks();
    Gv(kv_global::vormelin).set(6, kv_switch::kSwitch6);
    Gv(kv_global::achievements).set(0, 60);
    for (int col = 3; col <= 8; ++col) Gv(kv_global::achiev).set(8, col, kv_token::kAchiev[8][col]);
    RunOnMenu(kiv_Script_endgame_check_achievements);
    EXPECT_EQ(M(kv_self::temp_newachievements).real(), 0);
    Gv(kv_global::achiev).set(10, 6, "yes");
    RunOnMenu(kiv_Script_endgame_check_achievements);
    EXPECT_EQ(M(kv_self::temp_newachievements).real(), 1);
    EXPECT_EQ(Text(Gv(kv_global::achiev)[10][6]), kv_token::kAchiev[10][6]);
    EXPECT_EQ(Text(Gv(kv_global::achiev)[12][1]), "");  // its token's partner is its own slot
    ExpectNoScriptError();
}

// The mystery endings: each "yes" flag takes its own token; the first
// hospital ending is announced once; `orvik_c` is never recorded.
TEST_F(Progress, TheMysteryEndingsRecordTheirFlagsAndAnnounceTheHospital) {
    NoMarks();
    struct Case {
        const char* flag;
        kiv::Value before;
        const char* after;  // null: its own token
    };
    const Case cases[] = {
        {"janitor_a", "yes", nullptr}, {"janitor_d", "yes", nullptr},  // a token with a leading zero
        {"hospital_a", "yes", nullptr}, {"vek02_a", "yes", nullptr},   {"teacher_b", "yes", nullptr},
        {"forest_a", "Yes", "Yes"},     {"forest_b", "yes ", "yes "}, {"forest_c", 1, "1"},
        {"coma_a", "128573", "128573"},  // coma_b's token
        {"orvik_c", "yes", "yes"},
    };
    for (const Case& c : cases) Flag(c.flag) = c.before;
    Run(kiv_Script_endgame_check_endings, {});
    auto token = [](const char* flag) {
        for (const kv_token::MysteryToken& m : kv_token::kMystery)
            if (std::string(m.flag) == flag) return std::string(m.token);
        return std::string();
    };
    for (const Case& c : cases) EXPECT_EQ(Text(Flag(c.flag).get()), c.after ? c.after : token(c.flag)) << c.flag;
    EXPECT_EQ(Text(Flag("janitor_d").get()).size(), 6u);
    EXPECT_EQ(LinesStarting("hospital"), std::vector<std::string>{"hospital yes!"});
    Lines().clear();
    Flag("school_a") = "yes";
    Run(kiv_Script_endgame_check_endings, {});
    EXPECT_TRUE(LinesStarting("hospital").empty());
    EXPECT_EQ(Text(Flag("school_a").get()), token("school_a"));
    ExpectNoScriptError();
}

// The driver: the five recordings in order on the calling instance, then the
// cue at half the music volume and pitch 0.9; a second call counts nothing
// and plays the cue again.
TEST_F(Progress, TheEndOfTheRunRecordsEverythingAndPlaysTheCue) {
    NoMarks();
    Gv(kv_global::volume_ini) = 0.6;
    Gv(kv_global::sfxvolume_ini) = 0.2;
    Gv(kv_global::check_pantheon).set(2, 0, "yes");
    Gv(kv_global::check_event).set(7, 0, "yes");
    Gv(kv_global::check_enemy).set(7, 0, "yes");
    Gv(kv_global::achiev).set(2, 2, "yes");
    Gv(kv_global::ending).set(9, "yes");
    Flag("eels_b") = "yes";
    for (const char* name : {"audio_stop_all", "audio_play_sound", "audio_sound_gain", "audio_sound_pitch"})
        Record(name, false, 0);
    RunOnMenu(kiv_Script_endgame_check);
    EXPECT_EQ(Text(Gv(kv_global::check_pantheon)[2][0]), kv_token::kPantheon[1]);
    EXPECT_EQ(Text(Gv(kv_global::check_event)[7][0]), kv_token::kEvent[6]);
    EXPECT_EQ(Text(Gv(kv_global::check_enemy)[7][0]), kv_token::kEnemy[6]);
    EXPECT_EQ(Text(Gv(kv_global::achiev)[2][2]), kv_token::kAchiev[2][2]);
    EXPECT_EQ(Text(Gv(kv_global::ending)[9]), kv_token::kEnding[9]);
    EXPECT_EQ(Text(Flag("eels_b").get()), kv_token::kMystery[37].token);
    EXPECT_EQ(M(kv_self::temp_newevents).real(), 1);
    EXPECT_EQ(M(kv_self::temp_newenemies).real(), 1);
    EXPECT_EQ(M(kv_self::temp_newachievements).real(), 1);
    const std::vector<std::string> cue = {"audio_stop_all", "audio_play_sound 97 1 0", "audio_sound_gain 97 0.20 0",
                                          "audio_sound_gain 97 0.30 0", "audio_sound_pitch 97 0.90"};
    EXPECT_EQ(Calls(), cue);
    Calls().clear();
    RunOnMenu(kiv_Script_endgame_check);
    EXPECT_EQ(M(kv_self::temp_newevents).real(), 0);
    EXPECT_EQ(M(kv_self::temp_newenemies).real(), 0);
    EXPECT_EQ(M(kv_self::temp_newachievements).real(), 0);
    EXPECT_EQ(Calls(), cue);
    ExpectNoScriptError();
}

// The old god card's entry: "yes" over a stored token, the HUD frame of the
// run-state object, four curtains in front at the corners, the two sounds,
// and the card 200 further in front for each call.
TEST_F(Progress, ThePantheonEntryMarksItsRowAndSetsTheSummoningUp) {
    Gv(kv_global::check_pantheon).set(1, 0, kv_token::kPantheon[0]);
    Gv(kv_global::volume_ini) = 0.5;
    Gv(kv_global::sfxvolume_ini) = 0.7;
    B("instance_destroy", {kv_object::overload});
    QVObjectBase* state = Make(kv_object::overload, 0, 0);
    QVObjectBase* card = Make(kv_object::object493, 0, 0);
    ASSERT_NE(state, nullptr);
    kiv::Var(card, kv_self::depth.id) = 100;
    kiv::Var(state, kv_self::hud_sprite.id) = 0;
    B("instance_destroy", {kv_object::o_curtain_big});
    Record("audio_play_sound", false, 0);
    Record("audio_sound_gain", false, 0);
    Record("audio_sound_pitch", false, 0);
    Calls().clear();
    Run(kiv_Script_script_pantheonentry, {1}, card);
    EXPECT_EQ(Text(Gv(kv_global::check_pantheon)[1][0]), "yes");
    EXPECT_EQ(kiv::Var(state, kv_self::hud_sprite.id).real(), 1);
    EXPECT_EQ(kiv::Var(card, kv_self::depth.id).real(), -100);
    EXPECT_EQ(kiv::Var(card, kv_self::timer.id).real(), 30);
    EXPECT_EQ(Alarm(card, 0), 1);
    std::vector<std::string> curtains;
    for (int i = 0; i < Count(kv_object::o_curtain_big); ++i) {
        QVObjectBase* o = Instance_FindById(B("instance_find", {kv_object::o_curtain_big, i}).int32());
        curtains.push_back(Text(kiv::Var(o, kv_self::x.id).get()) + "," + Text(kiv::Var(o, kv_self::y.id).get()) + " " +
                           Text(kiv::Var(o, kv_self::depth.id).get()));
    }
    std::sort(curtains.begin(), curtains.end());
    EXPECT_EQ(curtains, (std::vector<std::string>{"0,0 -2000", "0,288 -2000", "512,0 -2000", "512,288 -2000"}));
    EXPECT_EQ(Calls(), (std::vector<std::string>{"audio_play_sound 63 1 0", "audio_sound_gain 63 0.70 0",
                                                 "audio_sound_pitch 63 0.80", "audio_play_sound 97 1 0",
                                                 "audio_sound_gain 97 0.70 0", "audio_sound_pitch 97 0.50",
                                                 "audio_sound_gain 97 0.15 0"}));
    // A second call: eight curtains, 400 in front; no run-state object is
    // no error.
    B("instance_destroy", {kv_object::overload});
    Run(kiv_Script_script_pantheonentry, {1}, card);
    EXPECT_EQ(Count(kv_object::o_curtain_big), 8);
    EXPECT_EQ(kiv::Var(card, kv_self::depth.id).real(), -300);
    ExpectNoScriptError();
}

// ---- Marks and unlocks ----

TEST_F(Progress, AnUnlockAnnouncesAndMarksItsSlotWhateverItHeld) {
    struct Case {
        kiv::Value row, column;
        int r, c;
        kiv::Value before;
    };
    const Case cases[] = {
        {2, 1, 2, 1, ""},
        {2.9, 1.2, 2, 1, kv_token::kAchiev[2][1]},
        {12, 1, 12, 1, "yes"},
    };
    for (const Case& c : cases) {
        Gv(kv_global::achiev).set(c.r, c.c, c.before);
        const size_t logged = Logged().size();
        Run(kiv_Script_achievement_unlock, {c.row, c.column});
        RunFrames(1);
        EXPECT_EQ(Text(Gv(kv_global::achiev)[c.r][c.c]), "yes");
        std::vector<std::string> log = Logged();
        ASSERT_EQ(log.size(), logged + 1);
        EXPECT_EQ(log.back(), "Achievement unlocked!");
    }
    ExpectNoScriptError();
}

TEST_F(Progress, TheUnlockableChecksNeedTheRightLookOrGearAndAnEmptySlot) {
    const std::string mask = Text(Of(kv_object::_transl, trnsl_karukosamask).get()[0]);
    const std::string robe = Text(Of(kv_object::_transl, trnsl_ritualrobe).get()[0]);
    ASSERT_FALSE(mask.empty());
    ASSERT_FALSE(robe.empty());
    struct Case {
        const char* name;
        std::vector<kiv::Value> args;
        double portrait, cloth;
        std::string accessory, small;
        kiv::Value slot22, slot15;
        const char* after22;
        const char* after15;
    };
    const std::string t22 = kv_token::kAchiev[2][2], t15 = kv_token::kAchiev[1][5];
    const std::vector<Case> cases = {
        {"hostage", {"hostage"}, 158, 22, "", "", "", "", "yes", ""},
        {"hostage, other outfit", {"hostage"}, 158, 21, "", "", "", "", "", ""},
        {"hostage, other character", {"hostage"}, 157, 22, "", "", "", "", "", ""},
        {"hostage, held", {"hostage"}, 158, 22, "", "", t22.c_str(), "", t22.c_str(), ""},
        {"factory cult", {"factorycult"}, 0, 0, mask, robe, "", "", "", "yes"},
        {"factory cult, mask only", {"factorycult"}, 0, 0, mask, "", "", "", "", ""},
        {"factory cult, swapped", {"factorycult"}, 0, 0, robe, mask, "", "", "", ""},
        {"factory cult, held", {"factorycult"}, 0, 0, mask, robe, "", t15.c_str(), "", t15.c_str()},
        {"another situation", {"combat_sequenceend"}, 158, 22, mask, robe, "", "", "", ""},
        {"no argument", {}, 158, 22, mask, robe, "", "", "", ""},
    };
    for (const Case& c : cases) {
        Gv(kv_global::char_portrait) = c.portrait;
        Gv(kv_global::cloth) = c.cloth;
        Gv(kv_global::item_acc_name) = c.accessory.c_str();
        Gv(kv_global::item_sml_name) = c.small.c_str();
        Gv(kv_global::achiev).set(2, 2, c.slot22);
        Gv(kv_global::achiev).set(1, 5, c.slot15);
        Run(kiv_Script_unlockables_check, c.args);
        EXPECT_EQ(Text(Gv(kv_global::achiev)[2][2]), c.after22) << c.name;
        EXPECT_EQ(Text(Gv(kv_global::achiev)[1][5]), c.after15) << c.name;
    }
    ExpectNoScriptError();
}

// ---- The scripts no screen calls ----

TEST_F(Progress, ThePantheonEntryCheckReadsOneEntryFromTheOpenSaveText) {
    B("ini_open_from_string", {"[pantheon]\n003=\"042424\"\n004=yes\n"});
    struct Case {
        int n;
        const char* key;
        const char* after;
    };
    for (const Case& c : {Case{3, "003", "042424"}, Case{4, "004", "yes"}, Case{5, "005", ""}, Case{12, "012", ""}}) {
        Gv(kv_global::check_pantheon).set(c.n, 0, "stale");
        EXPECT_TRUE(Run(kiv_Script_codexc_check, {c.n, c.key}).isUndefined());
        EXPECT_EQ(Text(Gv(kv_global::check_pantheon)[c.n][0]), c.after) << c.key;
    }
    B("ini_close", {});
    ExpectNoScriptError();
}

TEST_F(Progress, TheKeyBlankingEmptiesItsKeysAndKeepsTheRest) {
    B("ini_open_from_string", {"[mysteries]\njanitor_a=\"111111\"\njanitor_e=\"222222\"\n"
                               "[achievement]\n6,0=x\n7,0=x\n1,0=x\n1,7=x\n10,1=x\n21=x\n"
                               "[enemies]\n060=x\n061=x\n[events]\n120=x\n121=x\n[pantheon]\n001=x\n"});
    Gv(kv_global::achiev).set(6, 0, "kept in memory");
    Run(kiv_Script_set_achievement, {1, 2});
    struct Case {
        const char* section;
        const char* key;
        const char* after;  // "-": no such key
    };
    const Case cases[] = {
        {"mysteries", "janitor_a", ""}, {"mysteries", "janitor_e", "222222"}, {"mysteries", "ramen_c", ""},
        {"mysteries", "orvik_c", ""},   {"mysteries", "botany_a", "-"},       {"achievement", "6,0", ""},
        {"achievement", "7,0", ""},     {"achievement", "9,6", ""},           {"achievement", "1,0", "x"},
        {"achievement", "1,7", "x"},    {"achievement", "10,1", "x"},         {"achievement", "21", "x"},
        {"achievement", "8,0", "-"},    {"enemies", "060", ""},               {"enemies", "061", "x"},
        {"events", "120", ""},          {"events", "121", "x"},               {"pantheon", "001", "x"},
    };
    for (const Case& c : cases) {
        const bool exists = B("ini_key_exists", {c.section, c.key}).truth();
        if (std::string(c.after) == "-") EXPECT_FALSE(exists) << c.section << " " << c.key;
        else EXPECT_EQ(Text(B("ini_read_string", {c.section, c.key, "-"})), c.after) << c.section << " " << c.key;
    }
    B("ini_close", {});
    EXPECT_EQ(Text(Gv(kv_global::achiev)[6][0]), "kept in memory");
    ExpectNoScriptError();
}

// ---- The achievement page's tile text ----

TEST_F(Progress, TheSelectedTileShowsItsTextAndTheRewardOnceEarned) {
    struct Case {
        int row, column;
        kiv::Value slot;
        bool earned;
    };
    const Case cases[] = {
        {1, 1, kv_token::kAchiev[1][1], true}, {1, 1, "yes", false}, {1, 1, "", false},
        {8, 3, kv_token::kAchiev[8][3], true}, {8, 3, kv_token::kAchiev[8][4], false},
        {6, 4, kv_token::kAchiev[6][4], true}, {6, 4, "", false},
    };
    for (const Case& c : cases) {
        Gv(kv_global::achiev).set(9, 4, kv_token::kAchiev[9][4]);  // shares (6, 4)'s token
        Gv(kv_global::achiev).set(c.row, c.column, c.slot);
        M(kv_self::achiev_text) = "";
        M(kv_self::achievx) = c.row;
        M(kv_self::achievy) = c.column;
        // The page's calls for the tile before, the selected tile and the one after.
        RunOnMenu(kiv_Script_achievement_display, {c.row, c.column - 1, "0000", "Before", "no", "no"});
        RunOnMenu(kiv_Script_achievement_display,
                  {c.row, c.column, kv_token::kAchiev[c.row][c.column], "Name", "What it asks", "Reward#Unlock#Kind"});
        RunOnMenu(kiv_Script_achievement_display, {c.row, c.column + 1, "0000", "After", "no", "no"});
        kiv::Value text = M(kv_self::achiev_text).get();
        EXPECT_EQ(Text(text[0]), "Name");
        EXPECT_EQ(Text(text[1]), c.earned ? "What it asks\r\n\r\n\tReward#Unlock#Kind" : "What it asks")
            << c.row << "," << c.column << " " << Text(c.slot);
        EXPECT_EQ(Text(M(kv_self::temp_text).get()), "What it asks");
    }
    // A selection no call names leaves the text as it was.
    M(kv_self::achievx) = 11;
    RunOnMenu(kiv_Script_achievement_display, {1, 1, "0000", "Other", "other", "other"});
    EXPECT_EQ(Text(M(kv_self::achiev_text).get()[0]), "Name");
    ExpectNoScriptError();
}

}  // namespace

namespace {

// The end of a run and the scripts no screen calls reach the progress
// scripts through the globals of their names, bound at start.
TEST_F(Progress, EveryProgressScriptIsBoundToTheGlobalOfItsName) {
    const VariableRef* const bound[] = {
        &kv_global::endgame_check,      &kv_global::endgame_check_pantheon, &kv_global::endgame_check_events,
        &kv_global::endgame_check_enemies, &kv_global::endgame_check_achievements, &kv_global::endgame_check_endings,
        &kv_global::script_pantheonentry, &kv_global::achievement_init,   &kv_global::codexb_check,
        &kv_global::codex_check,        &kv_global::codexc_check,         &kv_global::achievement_unlock,
        &kv_global::unlockables_check,  &kv_global::set_achievement,      &kv_global::achievement_display,
    };
    for (const VariableRef* ref : bound) EXPECT_TRUE(B("is_method", {Gv(*ref).get()}).truth()) << ref->name;
}

}  // namespace

}  // namespace progress_test
