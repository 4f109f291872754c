// The ends of a run: the triggers that pick an ending scene, each scene's
// set-up and marks, the good ending's achievements, a scene played step by
// step and left with a click, and the end-of-run screen's summary and its
// "continue".
#include <algorithm>
#include <string>
#include <vector>

#include "BuiltinRecorder.h"
#include "RealGame.h"
#include "game/ProgressTokens.h"
#include "game/scripts/endings/EndScreen.h"

void kiv_Object_ending_doom_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_ending_stamina_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_ending_reason_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class Endings : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::vekdemo, 0);
        SetGlobal(kv_global::debug, 0);
        SetGlobal(kv_global::target_platform, 0);
        SetGlobal(kv_global::device, 99);
        NoMarks();
        errors().clear();
        Lines().clear();
    }
    static kiv::Var Gv(const VariableRef& ref) { return kiv::Var(g_GlobalObject, ref.id); }
    static kiv::Value Var(QVObjectBase* o, const VariableRef& ref) { return kiv::Var(o, ref.id).get(); }
    static void SetVar(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    static void NoMarks() {
        for (int r = 0; r <= 12; ++r)
            for (int c = 0; c <= 8; ++c) Gv(kv_global::achiev).set(r, c, "");
        for (int n = 0; n <= 21; ++n) Gv(kv_global::ending).set(n, "");
        Gv(kv_global::school_c) = "";
        Gv(kv_global::vek_c) = "";
    }
    static std::string Achiev(int r, int c) { return Text(Gv(kv_global::achiev).get()[r][c]); }
    static std::string Ending(int n) { return Text(Gv(kv_global::ending).get()[n]); }
    static std::string EndingText(int n) {
        return Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::transl_endingtext.id).get()[n]);
    }
    static std::string Label(int n) {
        return Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::trnsl_ending.id).get()[n]);
    }
    // Every scene and its curtains gone.
    static void Clear() {
        B("instance_destroy", {kv_object::ending_doom});
        B("instance_destroy", {kv_object::ending_fertiliy});
        B("instance_destroy", {kv_object::o_curtain_big});
    }
    void ExpectNoScriptError() { EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front(); }
};

// ---- The triggers

// The doom ending follows the run's old god; a god without one of its own
// gets the generic scene. Every call starts one more scene.
TEST_F(Endings, TheDoomEndingFollowsTheOldGod) {
    const struct {
        double god;
        int32_t object;
    } cases[] = {{0, kv_object::ending_doom},           {1, kv_object::ending_doomdiruzodi},
                 {2, kv_object::ending_doomithotu},     {3, kv_object::ending_doomathyola},
                 {4, kv_object::ending_doomgoizo},      {5, kv_object::ending_doomygothaeg},
                 {6, kv_object::ending_doomzavadev},    {7, kv_object::ending_doomkturufu},
                 {8, kv_object::ending_doom},           {9, kv_object::ending_doomherald},
                 {10, kv_object::ending_doomzzhal},     {99, kv_object::ending_doom}};
    for (const auto& c : cases) {
        SetGlobal(kv_global::chosen_god, c.god);
        Run(kiv_Script_drawcard_doomending, {});
        QVObjectBase* scene = FirstInstance(kv_object::ending_doom);
        ASSERT_NE(scene, nullptr) << c.god;
        EXPECT_EQ(Var(scene, kv_self::object_index).int32(), c.object) << c.god;
        EXPECT_EQ(Count(kv_object::ending_doom), 1) << c.god;
        Clear();
    }
    Run(kiv_Script_drawcard_doomending, {});
    Run(kiv_Script_drawcard_doomending, {});
    EXPECT_EQ(Count(kv_object::ending_doom), 2) << "no guard of its own";
    ExpectNoScriptError();
}

// The first limit crossed wins, a scene of that kind already up starts no
// second one, and the asking instance goes only when a scene starts.
TEST_F(Endings, CheckEndingStartsTheFirstLimitCrossed) {
    const struct {
        double sanity, body, doom;
        bool reasonUp;
        int32_t started;  // -1: none
    } cases[] = {
        {1, 1, 99, false, -1},
        {0, 0, 100, false, kv_object::ending_reason},
        {5, 0.5, 100, false, kv_object::ending_stamina},
        {5, 5, 100, false, kv_object::ending_doom},
        {0, 0, 0, true, kv_object::ending_stamina},
        {0, 5, 100, true, -1},  // the reason scene is a doom scene too
    };
    for (const auto& c : cases) {
        SetGlobal(kv_global::sanity, c.sanity);
        SetGlobal(kv_global::body, c.body);
        SetGlobal(kv_global::doom, c.doom);
        SetGlobal(kv_global::chosen_god, 3);
        if (c.reasonUp) Make(kv_object::ending_reason, 0, 0);
        const int before = Count(kv_object::ending_doom);
        QVObjectBase* asker = Make(kv_object::ending_main, 0, 0);
        ASSERT_NE(asker, nullptr);
        Run(kiv_Script_check_ending, {}, asker);
        const std::string label = std::to_string(c.sanity) + "/" + std::to_string(c.body) + "/" + std::to_string(c.doom);
        if (c.started < 0) {
            EXPECT_EQ(Count(kv_object::ending_doom), before) << label;
            EXPECT_EQ(Count(kv_object::ending_main), 1) << label << ": the asker stays";
        } else {
            EXPECT_EQ(Count(kv_object::ending_doom), before + 1) << label;
            QVObjectBase* last = nullptr;
            for (int i = 0; i < Count(kv_object::ending_doom); ++i) {
                QVObjectBase* o = Instance_FindById(B("instance_find", {kv_object::ending_doom, i}).int32());
                if (Var(o, kv_self::object_index).int32() == c.started) last = o;
            }
            EXPECT_NE(last, nullptr) << label;
            EXPECT_EQ(Count(kv_object::ending_main), 0) << label << ": the asker goes";
        }
        B("instance_destroy", {kv_object::ending_main});
        Clear();
    }
    ExpectNoScriptError();
}

// ---- The scenes' set-up

// Every scene's Create: the common set-up, its code (or the code left as
// it was), its picture and texts, and marks that become "yes" only from "".
TEST_F(Endings, EachSceneSetsItselfUpAndMarksOnlyEmptySlots) {
    struct Mark {
        int row, column;  // column -1: ending[row]
    };
    const struct {
        int32_t object;
        double jingle, deathScreen, art;
        int text;  // transl_endingtext entry of the top text, -1: another table
        std::vector<Mark> marks;
    } cases[] = {
        {kv_object::ending_doom, 17, 42, 20, 16, {{7, 1}}},
        {kv_object::ending_reason, 17, 42, 4, 0, {{6, 5}, {2, -1}}},
        {kv_object::ending_stamina, 17, 42, 5, 2, {{6, 6}, {1, -1}}},
        {kv_object::ending_doomzzhal, 17, 18, 35, 34, {{7, 1}, {19, -1}}},
        {kv_object::ending_doomkturufu, 17, 19, 37, -1, {{20, -1}}},
        {kv_object::ending_doomdiruzodi, 17, 17, 32, -1, {{7, 1}, {21, -1}}},
        {kv_object::ending_doomathyola, 17, 1, 12, 12, {{7, 1}, {3, -1}}},
        {kv_object::ending_doomgoizo, 17, 10, 19, 18, {{7, 1}, {4, -1}}},
        {kv_object::ending_doomygothaeg, 17, 13, 27, 24, {{7, 1}, {14, -1}}},
        {kv_object::ending_doomdog, 17, 11, 20, 16, {{13, -1}}},
        {kv_object::ending_doomithotu, 17, 5, 14, 22, {{7, 1}, {5, -1}}},
        {kv_object::ending_doomzavadev, 17, 2, 11, 14, {{7, 1}, {6, -1}}},
        {kv_object::ending_doomherald, 17, 15, 33, 20, {{7, 1}, {17, -1}}},
        {kv_object::ending_scissorwoman, 17, 3, 9, 32, {{7, -1}}},
        {kv_object::ending_otherworld, 17, 4, 13, 30, {{8, -1}}},
        {kv_object::ending_oetaru, 17, 9, 15, 4, {{9, -1}}},
        {kv_object::ending_dog, 16, 6, 17, 10, {{9, 5}, {12, -1}}},
        {kv_object::ending_acid, 17, 12, 28, 6, {{15, -1}}},
        {kv_object::ending_club, 17, 14, 31, 8, {{7, 7}, {16, -1}}},
        {kv_object::ending_fertiliy, 17, 16, 34, 26, {{18, -1}}},
    };
    for (const char* state : {"", "yes", "4321"}) {
        for (const auto& c : cases) {
            NoMarks();
            for (const Mark& m : c.marks)
                if (m.column < 0) Gv(kv_global::ending).set(m.row, state);
                else Gv(kv_global::achiev).set(m.row, m.column, state);
            SetGlobal(kv_global::death_screen, 42);
            QVObjectBase* s = Make(c.object, 0, 0);
            ASSERT_NE(s, nullptr);
            const std::string label = std::to_string(c.object) + " over \"" + state + "\"";
            EXPECT_EQ(Var(s, kv_self::jingle).real(), c.jingle) << label;
            EXPECT_EQ(Global(kv_global::death_screen).real(), c.deathScreen) << label;
            EXPECT_EQ(Var(s, kv_self::text_art).real(), c.art) << label;
            EXPECT_EQ(Var(s, kv_self::timer).real(), 30) << label;
            EXPECT_EQ(Alarm(s, 0), 5) << label;
            EXPECT_EQ(Var(s, kv_self::depth).real(), -200) << label;
            EXPECT_TRUE(Var(s, kv_self::endscreen).truth()) << label;
            if (c.text >= 0) {
                EXPECT_EQ(Text(Var(s, kv_self::text_top)), EndingText(c.text)) << label;
                EXPECT_EQ(Text(Var(s, kv_self::text_bottom)), EndingText(c.text + 1)) << label;
            }
            const std::string want = std::string(state).empty() ? "yes" : state;
            for (const Mark& m : c.marks)
                EXPECT_EQ(m.column < 0 ? Ending(m.row) : Achiev(m.row, m.column), want)
                    << label << " mark " << m.row << "," << m.column;
            Clear();
        }
    }
    // The school mystery's third ending and the demo mystery's.
    NoMarks();
    Make(kv_object::ending_scissorwoman, 0, 0);
    Make(kv_object::ending_fertiliy, 0, 0);
    EXPECT_EQ(Text(Global(kv_global::school_c)), "yes");
    EXPECT_EQ(Text(Global(kv_global::vek_c)), "yes");
    // Four curtains, in front of the scene.
    EXPECT_EQ(Count(kv_object::o_curtain_big), 8);
    Clear();
    ExpectNoScriptError();
}

// The ending texts are written from their grids, each scene's pair its own.
TEST_F(Endings, TheEndingTextsAreFilled) {
    QVObjectBase* t = FirstInstance(kv_object::_transl);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(B("array_length", {Var(t, kv_self::transl_endingtext)}).real(), 37);
    EXPECT_EQ(B("array_length", {Var(t, kv_self::trnsl_ending)}).real(), 64);
    EXPECT_EQ(EndingText(16), "THE DOOM HAS COME");
    EXPECT_EQ(EndingText(34), "THE STATIC SINGS");
    EXPECT_EQ(Label(50), "THE RUN IS OVER");
    EXPECT_EQ(Label(43), "\r\nWorn") << "a caption that opens a line of its own";
    EXPECT_EQ(Label(63), "The run is saved. Continue it from the title menu.");
    for (int i = 0; i < 37; ++i) EXPECT_FALSE(EndingText(i).empty()) << i;
}

// A god's doom ending names the god as its card in the summoning circle
// does: the player who chose it reads the same name when the run ends.
TEST_F(Endings, EachGodsDoomEndingNamesTheGodAsItsCardDoes) {
    const struct {
        int god;
        const VariableRef* grid;  // where the card's name stands
        int nameRow;
        int text;  // the ending's line (transl_endingtext)
    } cases[] = {{2, &kv_global::LOC_home, 140, 23}, {3, &kv_global::LOC_home, 133, 13},
                 {4, &kv_global::LOC_home, 126, 19}, {5, &kv_global::LOC_home, 119, 25},
                 {6, &kv_global::LOC_home, 102, 15}, {10, &kv_global::LOC_ichi, 81, 35}};
    for (const auto& c : cases) {
        const std::string name = Text(Run(kiv_Script_scrScript, {c.nameRow, Global(*c.grid)}));
        const std::string line = EndingText(c.text);
        ASSERT_FALSE(name.empty()) << c.god;
        EXPECT_NE(line.find(name), std::string::npos) << "god " << c.god << ": the card says " << name << ", the ending " << line;
    }
}

// ---- The ending text drawer

// Outlined only around black or white text, four copies then the text; the
// plain path draws the raw text once.
TEST_F(Endings, TheEndingTextDrawerOutlinesOnlyBlackOrWhite) {
    namespace rec = builtin_recorder;
    QVObjectBase* self = Make(kv_object::ending_main, 0, 0);
    ASSERT_NE(self, nullptr);
    B("draw_set_font", {2});
    const struct {
        double colour;
        std::vector<kiv::Value> args;
        int texts;
        const char* first;
    } cases[] = {
        {0, {10, 20, "a#b", 0}, 1, "draw_text 10 20 a#b"},
        {16777215, {10, 20, "a", 1}, 5, "draw_text 9 20 a"},
        {0, {10, 20, "a"}, 5, "draw_text 9 20 a"},
        {255, {10, 20, "a", 1}, 0, ""},
    };
    for (const auto& c : cases) {
        SetVar(self, kv_self::draw_color, c.colour);
        rec::Calls().clear();
        rec::Record("draw_text", false, 0);
        Run(kiv_Script_draw_text_ending, c.args, self);
        const std::vector<std::string> calls = rec::Calls();
        rec::StopRecording();
        EXPECT_EQ((int)calls.size(), c.texts) << c.colour;
        if (!calls.empty()) {
            EXPECT_EQ(calls.front(), c.first) << c.colour;
        }
    }
    ExpectNoScriptError();
}

// ---- The good ending

TEST_F(Endings, TheGoodEndingMarksItsAchievementsAndOneSeriesStep) {
    using kv_token::kAchiev;
    struct Cell {
        int r, c;
    };
    const struct {
        const char* name;
        double portrait, backstory, difficulty, doom;
        std::vector<std::pair<Cell, const char*>> before;
        std::vector<Cell> marked;  // every cell that turns "yes"
        int ending;
    } cases[] = {
        {"first ever", 150, 9, 1, 89, {}, {{6, 1}}, 11},
        {"doom 90, background 0, difficulty 2, character 307", 307, 0, 2, 90, {}, {{5, 4}, {7, 2}, {6, 1}, {9, 1}, {4, 2}}, 11},
        {"portrait 158", 158, 8, 0, 10, {}, {{10, 4}, {6, 1}, {5, 2}}, 10},
        {"portrait 311", 311, 11, 0, 10, {}, {{10, 8}, {6, 1}, {4, 5}}, 11},
        {"series stalled on yes", 150, 9, 0, 0, {{{6, 1}, "yes"}}, {}, 11},
        {"series step two", 150, 9, 0, 0, {{{6, 1}, kAchiev[6][1]}}, {{6, 2}}, 11},
        {"a gap", 150, 9, 0, 0, {{{6, 1}, kAchiev[6][1]}, {{6, 3}, kAchiev[6][3]}}, {{6, 2}}, 11},
        {"series end",
         150, 9, 0, 0,
         {{{6, 1}, kAchiev[6][1]}, {{6, 2}, kAchiev[6][2]}, {{6, 3}, kAchiev[6][3]}, {{6, 4}, kAchiev[6][4]},
          {{6, 7}, kAchiev[6][7]}},
         {{11, 1}}, 11},
        {"after the series",
         150, 9, 0, 0,
         {{{6, 1}, kAchiev[6][1]}, {{6, 2}, kAchiev[6][2]}, {{6, 3}, kAchiev[6][3]}, {{6, 4}, kAchiev[6][4]},
          {{6, 7}, kAchiev[6][7]}, {{11, 1}, kAchiev[11][1]}},
         {{11, 6}}, 11},
    };
    for (const auto& c : cases) {
        NoMarks();
        for (const auto& [cell, value] : c.before) Gv(kv_global::achiev).set(cell.r, cell.c, value);
        SetGlobal(kv_global::char_portrait, c.portrait);
        SetGlobal(kv_global::backstory, c.backstory);
        SetGlobal(kv_global::difficulty, c.difficulty);
        SetGlobal(kv_global::doom, c.doom);
        QVObjectBase* s = Make(kv_object::ending_good, 0, 0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Global(kv_global::death_screen).real(), 99) << c.name;
        EXPECT_EQ(Var(s, kv_self::jingle).real(), 97) << c.name;
        EXPECT_EQ(Var(s, kv_self::text_art).real(), c.portrait == 158 ? 18 : 8) << c.name;
        std::vector<std::string> yes, want;
        for (int r = 0; r <= 12; ++r)
            for (int col = 0; col <= 8; ++col)
                if (Achiev(r, col) == "yes") yes.push_back(std::to_string(r) + "," + std::to_string(col));
        for (const auto& [cell, value] : c.before)
            if (std::string(value) == "yes") want.push_back(std::to_string(cell.r) + "," + std::to_string(cell.c));
        for (const Cell& m : c.marked) want.push_back(std::to_string(m.r) + "," + std::to_string(m.c));
        std::sort(yes.begin(), yes.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(yes, want) << c.name;
        EXPECT_EQ(Ending(c.ending), "yes") << c.name;
        EXPECT_EQ(Ending(c.ending == 10 ? 11 : 10), "") << c.name;
        for (const auto& [cell, value] : c.before) EXPECT_EQ(Achiev(cell.r, cell.c), value) << c.name;
        Clear();
    }
    ExpectNoScriptError();
}

// ---- A scene played and left, with the hub beside it

class EndingsRun : public Endings {
protected:
    void SetUp() override {
        Endings::SetUp();
        Run(kiv_Script_gameinit_cardnames, {});
        hub_ = Make(kv_object::o_newgod, 0, 0);
        ASSERT_NE(hub_, nullptr);
        kiv::Var(hub_, kv_self::alarm.id).set(0, kiv::Value(-1));
        NoMarks();
        errors().clear();
        Lines().clear();
    }
    // One step of the game, then the scene's draw with the mouse over the
    // picture, pressed or not.
    void Step(QVObjectBase* scene, void (*draw)(QVObjectBase*, QVObjectBase*), bool press) {
        RunFrames(1);
        Mouse(200, 150, press);
        if (Instance_FindById(kiv::Var(scene, kv_self::id.id).get().int32()) == scene) draw(scene, scene);
    }
    static bool Exists(QVObjectBase* o) { return B("instance_exists", {kiv::Var(o, kv_self::id.id).get()}).truth(); }
    QVObjectBase* hub_ = nullptr;
};

// The jingle starts at step 5; a click before step 30 is ignored and not
// kept; the click at step 30 ends the scene, shows the end screen and
// records the run on the hub, where the summary reads its counts.
TEST_F(EndingsRun, TheSceneWaitsThirtyStepsThenHandsTheRunToTheHub) {
    QVObjectBase* scene = Make(kv_object::ending_doom, 0, 0);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(Achiev(7, 1), "yes");
    // The jingle's start is read from the call, not from the mixer: a short
    // sound may be over by the time a loaded machine asks.
    builtin_recorder::Calls().clear();
    builtin_recorder::Record("audio_play_sound");
    for (int step = 1; step <= 29; ++step) {
        Step(scene, kiv_Object_ending_doom_Draw_0, step == 29 || step == 12);
        if (step == 4 || step == 5) {
            EXPECT_EQ(builtin_recorder::CountStarting("audio_play_sound 17 "), step == 5 ? 1 : 0) << "the jingle";
        }
        ASSERT_TRUE(Exists(scene)) << "step " << step;
    }
    EXPECT_FALSE(Var(hub_, kv_self::endscreen).truth());
    Step(scene, kiv_Object_ending_doom_Draw_0, false);
    EXPECT_TRUE(Exists(scene)) << "the early click was not kept";
    Step(scene, kiv_Object_ending_doom_Draw_0, true);
    EXPECT_FALSE(Exists(scene));
    EXPECT_TRUE(Var(hub_, kv_self::endscreen).truth());
    EXPECT_EQ(Achiev(7, 1), kv_token::kAchiev[7][1]);
    EXPECT_EQ(Var(hub_, kv_self::temp_newachievements).real(), 1);
    builtin_recorder::StopRecording();
    ExpectNoScriptError();
}

// The stamina scene beside the scissor woman's: the first click leaves one,
// a second the other, and the second leaves the counts the first recorded.
TEST_F(EndingsRun, TwoScenesUpRecordTheRunOnce) {
    QVObjectBase* scissors = Make(kv_object::ending_scissorwoman, 0, 0);
    QVObjectBase* stamina = Make(kv_object::ending_stamina, 0, 0);
    ASSERT_TRUE(scissors && stamina);
    for (int step = 1; step <= 30; ++step) RunFrames(1);
    Mouse(200, 150, true);
    kiv_Object_ending_doom_Draw_0(scissors, scissors);
    kiv_Object_ending_stamina_Draw_0(stamina, stamina);
    EXPECT_FALSE(Exists(scissors));
    EXPECT_TRUE(Exists(stamina)) << "one click leaves one scene";
    EXPECT_EQ(Var(hub_, kv_self::temp_newachievements).real(), 1) << "the stamina mark, recorded";
    RunFrames(1);
    Mouse(200, 150, true);
    kiv_Object_ending_stamina_Draw_0(stamina, stamina);
    EXPECT_FALSE(Exists(stamina));
    EXPECT_EQ(Var(hub_, kv_self::temp_newachievements).real(), 1) << "not recorded a second time";
    EXPECT_EQ(Achiev(6, 6), kv_token::kAchiev[6][6]);
    ExpectNoScriptError();
}

// In the demo edition the reason scene leaves to the title and records
// nothing.
TEST_F(EndingsRun, TheDemoEditionLeavesTheReasonSceneForTheTitle) {
    SetGlobal(kv_global::vekdemo, 1);
    QVObjectBase* demo = Make(kv_object::ending_reason, 0, 0);
    for (int step = 1; step <= 30; ++step) RunFrames(1);
    Mouse(200, 150, true);
    kiv_Object_ending_reason_Draw_0(demo, demo);
    EXPECT_FALSE(Var(hub_, kv_self::endscreen).truth()) << "nothing recorded";
    EXPECT_EQ(Achiev(6, 5), "yes");
    EXPECT_TRUE(Exists(demo)) << "the title's room takes it away";
    EXPECT_EQ(Text(Var(demo, kv_self::thing_pressed)), "");
}

// ---- The end-of-run screen

class EndScreen : public EndingsRun {
protected:
    void SetUp() override {
        EndingsRun::SetUp();
        SetVar(hub_, kv_self::endscreen, true);
        SetGlobal(kv_global::death_screen, 0);
        SetGlobal(kv_global::body, 5);
        SetGlobal(kv_global::sanity, 5);
        SetGlobal(kv_global::doom, 40);
        SetGlobal(kv_global::item_eq_name, "No Weapon");
        SetGlobal(kv_global::item_acc_name, "Nothing");
        SetGlobal(kv_global::item_sml_name, "Nothing");
        Gv(kv_global::vormelin).set(8, 0);
        // What the run's set-up chooses.
        SetGlobal(kv_global::timeline, 2);
        SetGlobal(kv_global::townaction_selected, 1);
        SetGlobal(kv_global::townaction_quene, "GUARD THE SHRINE");
    }
    void Draw() { Run(kiv_Script_endscreen_draw, {}, hub_); }
    std::string H(const VariableRef& ref) { return Text(Var(hub_, ref)); }
};

TEST_F(EndScreen, TheSummaryNamesTheCauseTheCountsAndThePlayTime) {
    const struct {
        double screen, body, sanity, doom;
        int label;  // trnsl_ending entry of the cause
    } causes[] = {{0, 0, 0, 40, 0},   {0, 5, 0, 40, 1},  {0, 5, 5, 99, 2},  {0, 5, 5, 100, 3},
                  {1, 5, 5, 40, 4},   {6, 5, 5, 40, 9},  {9, 5, 5, 40, 10}, {13, 5, 5, 40, 14},
                  {14, 5, 5, 40, 19}, {15, 5, 5, 40, 42}, {16, 5, 5, 40, 51}};
    for (const auto& c : causes) {
        SetGlobal(kv_global::death_screen, c.screen);
        SetGlobal(kv_global::body, c.body);
        SetGlobal(kv_global::sanity, c.sanity);
        SetGlobal(kv_global::doom, c.doom);
        Draw();
        EXPECT_EQ(H(kv_self::temp_death), Label(c.label)) << c.screen << " " << c.body << " " << c.sanity << " " << c.doom;
    }
    SetGlobal(kv_global::death_screen, 0);
    for (int n : {0, 1, 3}) {
        SetVar(hub_, kv_self::temp_newevents, n);
        Gv(kv_global::mystery_solved).set(0, 7);  // not counted
        for (int m = 1; m <= 5; ++m) Gv(kv_global::mystery_solved).set(m, m <= n ? 1 : 0);
        Draw();
        const std::string events = n == 0 ? Label(28) : n == 1 ? Label(29) : Label(30) + " 3 " + Label(31);
        const std::string solved = n == 0 ? Label(20) : n == 1 ? Label(21) : Label(22) + " 3 " + Label(23);
        EXPECT_EQ(H(kv_self::temp_enda), events) << n;
        EXPECT_EQ(H(kv_self::temp_endc), solved) << n;
    }
    const struct {
        double minute, second;
        const char* min, *sec;
    } times[] = {{3, 9.6, "0", ""}, {12, 5, "", "0"}};
    for (const auto& t : times) {
        SetVar(hub_, kv_self::my_minute, t.minute);
        SetVar(hub_, kv_self::my_second, t.second);
        Draw();
        EXPECT_EQ(H(kv_self::temp_min) + Text(B("string", {t.minute})) + ":" + H(kv_self::temp_sec) +
                      Text(B("string", {B("round", {t.second})})),
                  t.minute == 3 ? "03:10" : "12:05");
    }
    // The developers' sample counts.
    Gv(kv_global::vormelin).set(8, kv_endings::kSampleCounts);
    Draw();
    EXPECT_EQ(H(kv_self::temp_endc), Label(21));
    EXPECT_EQ(H(kv_self::temp_enda), Label(28));
    // A challenge outside the seven and a difficulty outside the five.
    const std::string kept = H(kv_self::temp_diff);
    EXPECT_FALSE(kept.empty());
    SetGlobal(kv_global::challenge, 12);
    SetGlobal(kv_global::difficulty, 9);
    Draw();
    EXPECT_EQ(H(kv_self::temp_diff), kept) << "the last difficulty named stays";
    EXPECT_EQ(H(kv_self::temp_timeline), Label(15) + ": " + Label(16));
    EXPECT_EQ(H(kv_self::temp_townaction), Label(17) + ": " + Label(18) + "\r\n\t(GUARD THE SHRINE)");
    ExpectNoScriptError();
}

// "continue": its box is given less the hub's x and the press is measured
// from the hub's x, so the hotspot stays under its caption wherever the hub
// stands; a press sets the hub's leaving alarm and saves.
TEST_F(EndScreen, ContinueFollowsTheHubsXAndLeavesByTheHub) {
    SetVar(hub_, kv_self::x, 40);
    const struct {
        int x;
        bool pressed;
    } presses[] = {{435, false}, {469, false}, {475, true}, {580, true}, {590, false}};
    for (const auto& p : presses) {
        kiv::Var(hub_, kv_self::alarm.id).set(9, kiv::Value(-1));
        RunFrames(1);
        Mouse(p.x, 177, true);
        Draw();
        EXPECT_EQ(Alarm(hub_, 9), p.pressed ? 5 : -1) << p.x;
    }
    // With no message log the box shows its heading and no error.
    B("instance_destroy", {kv_object::o_popup_up});
    Draw();
    ExpectNoScriptError();
}

}  // namespace
