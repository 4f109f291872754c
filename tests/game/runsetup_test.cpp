// The run set-up screen: its creation, the display page, the newspaper page
// with its modes and its death mode, difficulty and timeline choices, the
// card pack page, the seed word page and the start of the run; recorded
// input that walks the pages in the game, and the real program driven
// through them.
#include <cstdio>
#include <cstdlib>

#include <regex>

#include "GameProgram.h"
#include "InputScript.h"
#include "RealGame.h"
#include "game/Switches.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/input/IO_Main.h"
#include "runtime/input/InputRecord.h"

void kiv_Object_o_loading_Create_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_loading_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_loading_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_loading_Alarm_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_loading_Alarm_1(QVObjectBase* self, QVObjectBase* other);

namespace {

using EventFn = void (*)(QVObjectBase*, QVObjectBase*);

// The real game at its title menu; the set-up screen made on demand.
class RunSetup : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::askagain_ini, 0);
        SetGlobal(kv_global::suitcase_init, 0);
        SetGlobal(kv_global::cardpack_init, 0);
        errors().clear();
    }
    void TearDown() override {
        InputRecorder_Reset();
        RealGame::TearDown();
    }

    // A screen made in the title menu's room: its creation runs at once.
    QVObjectBase* Make() {
        B("instance_destroy", {kv_object::o_loading});
        Run(kiv_Script_instance_create, {0, 0, kv_object::o_loading});
        screen_ = FirstInstance(kv_object::o_loading);
        return screen_;
    }
    kiv::Var S(const VariableRef& ref) const { return kiv::Var(screen_, ref.id); }
    void Fire(EventFn event) { event(screen_, screen_); }
    // A press of this frame, as the button protocol leaves it, then a frame
    // of the page.
    void Press(const char* name) {
        S(kv_self::thing_pressed) = kiv::Value(name);
        Fire(kiv_Object_o_loading_Draw_0);
    }
    double Alarm(int n) const {
        RValue out = RValue_Undefined();
        Variable_GetFromObject(screen_, kv_self::alarm.id, n, &out, false, false);
        double v = RValue_ToReal(&out);
        RValue_Free(&out);
        return v;
    }
    static std::string T(const kiv::Value& v) { return Text(v); }
    static std::string Ui(int row) {
        kiv::Frame frame("test", g_GlobalObject, g_GlobalObject, 0, nullptr);
        return Text(Script(scrScript, row, G(LOC_ui)));
    }
    static void SetMark(int row, int column, const char* value) {
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(row, column, kiv::Value(value));
    }
    // The window position the runtime maps to a room position.
    static std::pair<int, int> Window(int x, int y) {
        int wx = 0, wy = 0;
        WindowPointFor(x, y, &wx, &wy);
        return {wx, wy};
    }
    // The pointer at a room position for the next frame of the page.
    static void Pointer(int x, int y) {
        auto [wx, wy] = Window(x, y);
        IO_OnMouseMove(wx, wy);
        IO_StartFrame();
    }
    QVObjectBase* screen_ = nullptr;
};

// ---- Creation ----

TEST_F(RunSetup, CreationChoosesTheFirstPageAndItsCurtains) {
    struct Case {
        const char* what;
        int askagain, vekdemo;
        int state, curtains;
        int seedcode;  // -1: left alone
    };
    const Case cases[] = {
        {"the display page", 0, 0, 3, 4, -1},
        {"skip to the newspaper", 1, 0, 4, 8, -1},
        {"a demo shows the display page", 1, 1, 3, 8, 0},
        {"the demo's quick start", 0, 2, 2, 4, 0},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::askagain_ini, c.askagain);
        SetGlobal(kv_global::vekdemo, c.vekdemo);
        SetGlobal(kv_global::seedcode, 77);
        SetGlobal(kv_global::temp_death, 99);
        SetGlobal(kv_global::temp_difficulty, 99);
        SetGlobal(kv_global::timeline, 99);
        SetGlobal(kv_global::diff_newspaper, true);
        int before = Count(kv_object::o_curtain_big);
        ASSERT_NE(Make(), nullptr);
        EXPECT_EQ(S(kv_self::state).real(), c.state) << c.what;
        EXPECT_EQ(Count(kv_object::o_curtain_big) - before, c.curtains) << c.what;
        EXPECT_EQ(Global(kv_global::seedcode).real(), c.seedcode < 0 ? 77 : c.seedcode) << c.what;
        EXPECT_EQ(Global(kv_global::temp_death).real(), 0);
        EXPECT_EQ(Global(kv_global::temp_difficulty).real(), 1);
        EXPECT_EQ(Global(kv_global::timeline).real(), 0);
        EXPECT_FALSE(Global(kv_global::diff_newspaper).truth());
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_EQ(S(kv_self::depth).real(), -2);
    EXPECT_EQ(S(kv_self::pallete_max).real(), 73);
    EXPECT_EQ(S(kv_self::newspaper_x).real(), 40);
    EXPECT_EQ(Alarm(0), 30);
    EXPECT_EQ(T(S(kv_self::thing_pressed)), "");
    EXPECT_FALSE(Global(kv_global::achiev)[0].truth());
    // The third pack's line joins the titles of its five event cards; the
    // other packs' event texts are not filled yet, so their lines are empty;
    // the mystery and character names come from the grids (the fourth pack's
    // mystery is the rainy village's).
    std::string titles;
    for (const VariableRef* a : {&kv_self::evt141, &kv_self::evt142, &kv_self::evt143, &kv_self::evt144, &kv_self::evt145})
        titles += (titles.empty() ? "" : "#") + T(kiv::Var(FirstInstance(kv_object::_transl), a->id).get()[0]);
    EXPECT_EQ(T(S(kv_self::pack_c)), titles);
    EXPECT_EQ(titles, "SODDEN HEADLINES#LOST FOREST#LOST MANSION#BEHIND YOU#WEIRD BATHTUB");
    EXPECT_EQ(T(S(kv_self::pack_d)), "THE LOCKED WARD#THE PAINTING THAT WATCHES#" +
                                         Text(Run(kiv_Script_scrScript, {85, Global(kv_global::LOC_ni)})) + "##+" +
                                         Text(Run(kiv_Script_scrScript, {4, Global(kv_global::LOC_san)})));
    EXPECT_EQ(T(S(kv_self::pack_full)), "The Drowned Choir#The Lantern Procession##+The Corridor Beneath");
}

// The creation's draws: the four curtain blocks' own, then the five wheels,
// irandom(25) + 1 each in order, never 0 and never past 26.
TEST_F(RunSetup, TheWheelsStartAtRandomLetters) {
    for (double seed : {1.0, 7.0, 123456.0}) {
        B("random_set_seed", {seed});
        Make();
        B("random_set_seed", {seed});
        for (int block = 0; block < 4; ++block) {
            B("choose", {0, 0, 0, 1});
            B("choose", {0, 1, 2, 3, 4, 5, 6, 7});
            B("random", {512});
            B("random", {288});
        }
        const VariableRef* wheels[] = {&kv_self::num1, &kv_self::num2, &kv_self::num3, &kv_self::num4, &kv_self::num5};
        for (const VariableRef* w : wheels) {
            double n = S(*w).real();
            EXPECT_EQ(n, B("irandom", {25}).real() + 1) << w->name;
            EXPECT_GE(n, 1);
            EXPECT_LE(n, 26);
        }
        for (const VariableRef* dip : {&kv_self::a1, &kv_self::a2, &kv_self::a3, &kv_self::a4, &kv_self::a5})
            EXPECT_EQ(S(*dip).real(), 2);
    }
}

TEST_F(RunSetup, TheStepLeavesOnceAPageStartsTheRun) {
    Make();
    Fire(kiv_Object_o_loading_Step_0);
    EXPECT_NEAR(S(kv_self::sinus).real(), 0.05, 1e-9);
    S(kv_self::state) = 2;
    Fire(kiv_Object_o_loading_Step_0);
    RunFrames(1);
    EXPECT_EQ(g_RoomIndex, kv_room::room_load);
    // Alarm 0 blinks and keeps blinking.
    Fire(kiv_Object_o_loading_Alarm_0);
    EXPECT_EQ(S(kv_self::dech).real(), 1);
    Fire(kiv_Object_o_loading_Alarm_0);
    EXPECT_EQ(S(kv_self::dech).real(), 0);
    EXPECT_EQ(Alarm(0), 30);
}

// ---- The display page ----

TEST_F(RunSetup, TheDisplayPagesButtons) {
    struct Case {
        const char* press;
        int allowFilter, noise, bit, palette, askagain;
        int wantNoise, wantBit, wantPalette, wantAskagain;
        double fade;  // -1: not reset
    };
    const Case cases[] = {
        {"filter", 1, 0, 1, 5, 0, 1, 1, 5, 0, -1},
        {"filter", 1, 1, 1, 5, 0, 0, 1, 5, 0, -1},
        {"2bit", 1, 0, 1, 5, 0, 0, 2, 5, 0, -1},
        {"1bit", 1, 0, 2, 5, 0, 0, 1, 5, 0, -1},
        {"prev", 1, 0, 1, 5, 0, 0, 1, 4, 0, -1},
        {"prev", 1, 0, 1, 1, 0, 0, 1, 1, 0, -1},
        {"next", 1, 0, 1, 5, 0, 0, 1, 6, 0, -1},
        {"next", 1, 0, 1, 73, 0, 0, 1, 73, 0, -1},
        {"remember", 1, 0, 1, 5, 0, 0, 1, 5, 1, 5},
        {"remember", 1, 0, 1, 5, 1, 0, 1, 5, 0, 5},
        {"remember", 1, 0, 1, 5, 2, 0, 1, 5, 0, 5},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::askagain_ini, 0);
        Make();
        SetGlobal(kv_global::display_allowfilter, c.allowFilter);
        SetGlobal(kv_global::display_noise, (bool)c.noise);
        SetGlobal(kv_global::bit_ini, c.bit);
        SetGlobal(kv_global::my_palette, c.palette);
        SetGlobal(kv_global::askagain_ini, c.askagain);
        Press(c.press);
        std::string what = std::string(c.press) + " from palette " + std::to_string(c.palette);
        EXPECT_EQ(Global(kv_global::display_noise).truth(), (bool)c.wantNoise) << what;
        EXPECT_EQ(Global(kv_global::bit_ini).real(), c.wantBit) << what;
        EXPECT_EQ(Global(kv_global::my_palette).real(), c.wantPalette) << what;
        EXPECT_EQ(Global(kv_global::askagain_ini).real(), c.wantAskagain) << what;
        EXPECT_EQ(S(kv_self::state).real(), 3) << what;
        EXPECT_TRUE(kiv::Eq(S(kv_self::thing_pressed), "")) << what;
        if (c.fade >= 0) { EXPECT_EQ(S(kv_self::fade_img).real(), c.fade) << what; }
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// "random": the filter one time in four while allowed, a palette 1 to 73,
// one or two bits, drawn in that order.
TEST_F(RunSetup, TheRandomLookDrawsInOrder) {
    for (int allow : {1, 0}) {
        for (double seed : {3.0, 40.0, 999.0}) {
            Make();
            SetGlobal(kv_global::display_allowfilter, allow);
            B("random_set_seed", {seed});
            Press("random");
            B("random_set_seed", {seed});
            bool noise = allow ? B("choose", {false, false, false, true}).truth() : false;
            double palette = B("irandom", {72}).real() + 1;
            double bit = B("choose", {1, 2}).real();
            EXPECT_EQ(Global(kv_global::display_noise).truth(), noise);
            EXPECT_EQ(Global(kv_global::my_palette).real(), palette);
            EXPECT_EQ(Global(kv_global::bit_ini).real(), bit);
            EXPECT_EQ(S(kv_self::fade_img).real(), 5);
        }
    }
}

// "continue" leads to the newspaper (in the same frame) with four curtain
// blocks; a demo starts the run; a saved run passes the page by itself.
TEST_F(RunSetup, ContinueLeavesTheDisplayPage) {
    struct Case {
        const char* what;
        const char* press;
        int vekdemo;
        bool loading;
        int state;
    };
    const Case cases[] = {
        {"continue", "continue", 0, false, 4},
        {"continue in a demo", "continue", 1, false, 2},
        {"a saved run", "", 0, true, 2},  // the newspaper then starts a quick run
    };
    for (const Case& c : cases) {
        Make();
        SetGlobal(kv_global::vekdemo, c.vekdemo);
        SetGlobal(kv_global::loading, c.loading);
        SetGlobal(kv_global::seedcode, 50);
        int before = Count(kv_object::o_curtain_big);
        Press(c.press);
        EXPECT_EQ(S(kv_self::state).real(), c.state) << c.what;
        EXPECT_EQ(Count(kv_object::o_curtain_big) - before, 4) << c.what;
        if (c.vekdemo == 1) { EXPECT_EQ(Global(kv_global::seedcode).real(), 0) << c.what; }
        if (c.state == 4) { EXPECT_EQ(S(kv_self::newspaper_x).real(), 39.5) << "the newspaper ran in the same frame"; }
    }
    SetGlobal(kv_global::loading, false);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The newspaper page ----

struct ModeCase {
    const char* press;
    int state;
    int challenge, vekdemo, skipOptions, cardpack;
    const char* skipOption;
    int whiteCurtains, droppingCurtains;
};

TEST_F(RunSetup, TheModesHandTheRunOn) {
    const ModeCase cases[] = {
        {"scissor", 2, 0, 1, 0, 0, "", 0, 0},
        {"quickplay", 2, 0, 0, 1, 0, "quick", 0, 2},
        {"activity", 2, 0, 0, 1, 0, "activity", 0, 2},
        {"customize", 0, 0, 0, 0, 0, "", 2, 0},
        {"challenge", 1, 99, 0, 0, 1, "", 2, 2},  // the packs pass on by themselves
        {"nolol", 4, 5, 0, 0, 0, "", 0, 0},
    };
    for (const ModeCase& c : cases) {
        Make();
        S(kv_self::state) = 4;
        SetGlobal(kv_global::challenge, 5);
        SetGlobal(kv_global::vekdemo, 0);
        SetGlobal(kv_global::skip_options, false);
        SetGlobal(kv_global::skip_option, "");
        SetGlobal(kv_global::cardpack_init, 0);
        SetGlobal(kv_global::timeline, 1);
        SetGlobal(kv_global::my_timeline, 1);
        int white = Count(kv_object::o_curtain_white), dropping = Count(kv_object::o_curtain);
        Press(c.press);
        EXPECT_EQ(S(kv_self::state).real(), c.state) << c.press;
        EXPECT_EQ(Global(kv_global::challenge).real(), c.challenge) << c.press;
        EXPECT_EQ(Global(kv_global::vekdemo).real(), c.vekdemo) << c.press;
        EXPECT_EQ(Global(kv_global::skip_options).truth(), (bool)c.skipOptions) << c.press;
        EXPECT_EQ(T(Global(kv_global::skip_option)), c.skipOption) << c.press;
        EXPECT_EQ(Global(kv_global::cardpack_init).real(), c.cardpack) << c.press;
        EXPECT_EQ(Count(kv_object::o_curtain_white) - white, c.whiteCurtains) << c.press;
        EXPECT_EQ(Count(kv_object::o_curtain) - dropping, c.droppingCurtains) << c.press;
        if (c.vekdemo) { EXPECT_EQ(Global(kv_global::timeline).real() + Global(kv_global::my_timeline).real(), 0); }
    }
    SetGlobal(kv_global::cardpack_init, 0);
}

// The quick modes draw the run's number (and quick play its options) in a
// fixed order; a choice other than random stays the player's.
TEST_F(RunSetup, TheQuickModesDrawInOrder) {
    struct Case {
        const char* press;
        int death, difficulty;
    };
    for (Case c : {Case{"quickplay", 99, 99}, {"quickplay", 1, 3}, {"activity", 99, 99}}) {
        for (double seed : {2.0, 61.0, 4096.0}) {
            Make();
            S(kv_self::state) = 4;
            SetGlobal(kv_global::temp_death, c.death);
            SetGlobal(kv_global::temp_difficulty, c.difficulty);
            B("random_set_seed", {seed});
            Press(c.press);
            B("random_set_seed", {seed});
            std::string what = std::string(c.press) + " seed " + std::to_string((int)seed);
            if (std::string(c.press) == "quickplay") {
                double vary = B("choose", {0, 1}).real();
                double code = B("irandom", {1000}).real() + 100;
                double death = c.death == 99 ? B("choose", {0, 1}).real() : c.death;
                double difficulty = c.difficulty == 99 ? B("choose", {0, 1, 2}).real() : c.difficulty;
                EXPECT_EQ(Global(kv_global::stat_vary).real(), vary) << what;
                EXPECT_EQ(Global(kv_global::seedcode).real(), code) << what;
                EXPECT_EQ(Global(kv_global::temp_death).real(), death) << what;
                EXPECT_EQ(Global(kv_global::temp_difficulty).real(), difficulty) << what;
            } else {
                double code = B("irandom", {1000}).real() + 100;
                EXPECT_EQ(Global(kv_global::seedcode).real(), code) << what;
                EXPECT_EQ(Global(kv_global::stat_vary).real(), 0) << what;
                EXPECT_EQ(Global(kv_global::temp_difficulty).real(), 4) << what;
                EXPECT_EQ(Global(kv_global::difficulty).real(), 4) << what;
                EXPECT_EQ(Global(kv_global::temp_death).real(), c.death) << what;
            }
            EXPECT_EQ(T(Global(kv_global::seedword)), T(B("string", {Global(kv_global::seedcode)}))) << what;
            EXPECT_TRUE(Global(kv_global::diff_newspaper).truth()) << what;
        }
    }
}

// The right-hand column: each button's code, its marker's name, and the
// codes outside the table.
TEST_F(RunSetup, TheColumnsChoicesLandInTheirGlobals) {
    struct Case {
        const char* press;
        const VariableRef* global;
        int code;
        const VariableRef* shown;
        int row;
    };
    const Case cases[] = {
        {"timelinerandom", &kv_global::timeline, 99, &kv_self::shown_time, 174},
        {"timelinea", &kv_global::timeline, 0, &kv_self::shown_time, 175},
        {"timelineb", &kv_global::timeline, 1, &kv_self::shown_time, 176},
        {"deathrandom", &kv_global::temp_death, 99, &kv_self::shown_diffa, 174},
        {"deathstand", &kv_global::temp_death, 0, &kv_self::shown_diffa, 177},
        {"deathsudden", &kv_global::temp_death, 1, &kv_self::shown_diffa, 178},
        {"diffrandom", &kv_global::temp_difficulty, 99, &kv_self::shown_diff, 174},
        {"diffstory", &kv_global::temp_difficulty, 4, &kv_self::shown_diff, 182},
        {"diffeasy", &kv_global::temp_difficulty, 0, &kv_self::shown_diff, 183},
        {"diffnormal", &kv_global::temp_difficulty, 1, &kv_self::shown_diff, 184},
        {"diffhard", &kv_global::temp_difficulty, 2, &kv_self::shown_diff, 185},
        {"diffvhard", &kv_global::temp_difficulty, 3, &kv_self::shown_diff, 186},
    };
    Make();
    S(kv_self::state) = 4;
    for (const Case& c : cases) {
        Press(c.press);
        EXPECT_EQ(Global(*c.global).real(), c.code) << c.press;
        EXPECT_EQ(T(S(*c.shown)), Ui(c.row)) << c.press;
        EXPECT_EQ(S(kv_self::state).real(), 4) << c.press;
    }
    // Outside the codes: the timeline's name empties, the others keep theirs.
    SetGlobal(kv_global::timeline, 7);
    SetGlobal(kv_global::temp_death, 7);
    SetGlobal(kv_global::temp_difficulty, 7);
    Fire(kiv_Object_o_loading_Draw_0);
    EXPECT_EQ(T(S(kv_self::shown_time)), "");
    EXPECT_EQ(T(S(kv_self::shown_diffa)), Ui(178));
    EXPECT_EQ(T(S(kv_self::shown_diff)), Ui(186));
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The description under the pointer; the challenge row only while its
// achievement is held (or in developer mode).
TEST_F(RunSetup, TheDescriptionFollowsThePointer) {
    const std::string story = Ui(6) + " [" + Ui(120) + "]#" + Ui(188);
    struct Case {
        int x, y;
        bool open;
        std::string text, textlol, textlola;
        int entered;
    };
    const Case cases[] = {
        {300, 125, false, Ui(91), "", "", 1},
        {300, 210, false, Ui(94), "", "", 1},
        {300, 240, false, "", "", "", 0},
        {300, 240, true, Ui(100), "", "", 1},
        {600, 175, false, Ui(88), "", "", 0},
        {645, 175, false, Ui(90), "", "", 0},
        {613, 230, false, "", story, "", 0},
        {600, 305, false, "", "", Ui(179), 0},
        {640, 305, false, "", "", Ui(181), 0},
        {100, 30, false, "", "", "", 0},
    };
    Make();
    S(kv_self::state) = 4;
    for (const Case& c : cases) {
        SetMark(3, 8, c.open ? kv_token::kAchiev_3_8 : "yes");
        S(kv_self::newspaper_entered) = 0;
        Pointer(c.x, c.y);
        Fire(kiv_Object_o_loading_Draw_0);
        std::string at = std::to_string(c.x) + "," + std::to_string(c.y);
        EXPECT_EQ(T(S(kv_self::text)), c.text) << at;
        EXPECT_EQ(T(S(kv_self::textlol)), c.textlol) << at;
        EXPECT_EQ(T(S(kv_self::textlola)), c.textlola) << at;
        EXPECT_EQ(S(kv_self::newspaper_entered).real(), c.entered) << at;
    }
    SetGlobal(kv_global::debug, 1);
    Pointer(300, 240);
    Fire(kiv_Object_o_loading_Draw_0);
    EXPECT_EQ(T(S(kv_self::text)), Ui(100)) << "developer mode opens the challenge row";
}

// ---- The card pack page ----

TEST_F(RunSetup, ThePacksSwitchWhenOpen) {
    struct Case {
        const char* press;
        int slot;
        bool open;
        bool switched;
    };
    const Case cases[] = {
        {"unlockables", 0, true, true}, {"schoolskins", 1, true, true}, {"extra1", 2, false, false},
        {"extra1", 2, true, true},      {"extra3", 4, false, false},    {"extra5", 6, true, true},
        {"base", -1, true, false},
    };
    for (const Case& c : cases) {
        for (int r : {6, 7, 11})
            for (int col = 0; col <= 8; ++col) SetMark(r, col, "");
        if (c.open) {
            SetMark(6, 3, kv_token::kAchiev_6_3);
            SetMark(11, 1, kv_token::kAchiev_11_1);
        }
        Make();
        S(kv_self::state) = 0;
        for (int i = 0; i < 7; ++i) kiv::Var(g_GlobalObject, kv_global::additional_pack.id).set(i, false);
        Press(c.press);
        std::string what = std::string(c.press) + (c.open ? " open" : " locked");
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(Global(kv_global::additional_pack)[i].truth(), c.switched && i == c.slot) << what << " slot " << i;
        // A locked pack keeps the press's name; a switched one clears it.
        EXPECT_EQ(T(S(kv_self::thing_pressed)), c.switched ? "" : c.press) << what;
        EXPECT_EQ(S(kv_self::state).real(), 0) << what;
    }
}

// Select-all flips every open pack and never a locked one.
TEST_F(RunSetup, SelectAllLeavesLockedPacksAlone) {
    for (int col = 0; col <= 8; ++col) SetMark(6, col, "");
    SetMark(6, 4, kv_token::kAchiev_6_4);
    Make();
    S(kv_self::state) = 0;
    kiv::Var packs(g_GlobalObject, kv_global::additional_pack.id);
    const bool start[7] = {true, true, true, true, false, true, false};
    for (int i = 0; i < 7; ++i) packs.set(i, start[i]);
    Press("check");
    const bool cleared[7] = {false, false, true, false, false, true, false};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Global(kv_global::additional_pack)[i].truth(), cleared[i]) << i;
    EXPECT_TRUE(S(kv_self::check).truth());
    Press("check");
    const bool set[7] = {true, true, true, true, false, true, false};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Global(kv_global::additional_pack)[i].truth(), set[i]) << i;
    EXPECT_FALSE(S(kv_self::check).truth());
}

// "next", or the option that skips the page, leads to the seed word in the
// same frame; the press left behind is the number 0.
TEST_F(RunSetup, ThePackPageLeadsToTheSeedWord) {
    for (int skip : {0, 1}) {
        Make();
        S(kv_self::state) = 0;
        SetGlobal(kv_global::cardpack_init, skip);
        int dropping = Count(kv_object::o_curtain);
        Press(skip ? "" : "next");
        EXPECT_EQ(S(kv_self::state).real(), 1) << skip;
        EXPECT_TRUE(S(kv_self::thing_pressed).get().isReal()) << skip;
        EXPECT_EQ(S(kv_self::thing_pressed).real(), 0) << skip;
        EXPECT_EQ(Count(kv_object::o_curtain) - dropping, 2) << skip;
        EXPECT_EQ(S(kv_self::walizka).real(), 0) << "the seed word page is still dialling";
        EXPECT_EQ(S(kv_self::final).real(),
                  10000 * S(kv_self::num1).real() + 1000 * S(kv_self::num2).real() + 100 * S(kv_self::num3).real() +
                      10 * S(kv_self::num4).real() + S(kv_self::num5).real());
    }
    SetGlobal(kv_global::cardpack_init, 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The seed word page ----

// The wheels turn and wrap; the seed number is not positional.
TEST_F(RunSetup, TheWheelsTurnAndGiveTheSeedNumber) {
    struct Case {
        int start[5];
        const char* press;
        const char* word;
        double final;
    };
    const Case cases[] = {
        {{1, 1, 1, 1, 1}, "", "AAAAA", 11111},
        {{26, 26, 26, 26, 26}, "", "ZZZZZ", 288886},
        {{1, 1, 1, 11, 1}, "", "AAAKA", 11211},
        {{1, 1, 1, 10, 11}, "", "AAAJK", 11211},
        {{26, 1, 1, 1, 1}, "butup_1", "AAAAA", 11111},
        {{1, 1, 1, 1, 1}, "butdown_3", "AAZAA", 13611},
        {{3, 3, 3, 3, 3}, "butup_5", "CCCCD", 33334},
    };
    for (const Case& c : cases) {
        Make();
        S(kv_self::state) = 1;
        const VariableRef* wheels[] = {&kv_self::num1, &kv_self::num2, &kv_self::num3, &kv_self::num4, &kv_self::num5};
        for (int k = 0; k < 5; ++k) S(*wheels[k]) = c.start[k];
        Press(c.press);
        std::string word;
        for (int k = 0; k < 5; ++k) word += (char)('A' + (int)S(*wheels[k]).real() - 1);
        EXPECT_EQ(word, c.word) << c.press;
        EXPECT_EQ(S(kv_self::final).real(), c.final) << c.word;
        // Only the turned wheel's letter dips, for this frame.
        const VariableRef* dips[] = {&kv_self::a1, &kv_self::a2, &kv_self::a3, &kv_self::a4, &kv_self::a5};
        std::string press = c.press;
        for (int k = 0; k < 5; ++k) {
            bool turned = !press.empty() && press.back() == '1' + k;
            EXPECT_EQ(S(*dips[k]).real(), turned ? 4 : 2) << c.press << " wheel " << k + 1;
        }
        Press("");
        for (int k = 0; k < 5; ++k) EXPECT_EQ(S(*dips[k]).real(), 2);
    }
}

// "randomize" draws the five wheels in order and leaves the word alone.
TEST_F(RunSetup, RandomizeDrawsTheFiveWheels) {
    Make();
    S(kv_self::state) = 1;
    S(kv_self::word) = "KEEPS";
    B("random_set_seed", {31});
    Press("randomize");
    B("random_set_seed", {31});
    for (const VariableRef* w : {&kv_self::num1, &kv_self::num2, &kv_self::num3, &kv_self::num4, &kv_self::num5})
        EXPECT_EQ(S(*w).real(), B("irandom", {25}).real() + 1) << w->name;
    EXPECT_EQ(T(S(kv_self::word)), "KEEPS");
}

// "next" takes the word; the suitcase opens for 10 and 60 steps; then the
// run starts seeded with the word's number.
TEST_F(RunSetup, NextOpensTheSuitcaseAndStartsTheRun) {
    Make();
    S(kv_self::state) = 1;
    const int word[5] = {17, 5, 4, 1, 19};  // QEDAS
    const VariableRef* wheels[] = {&kv_self::num1, &kv_self::num2, &kv_self::num3, &kv_self::num4, &kv_self::num5};
    for (int k = 0; k < 5; ++k) S(*wheels[k]) = word[k];
    SetGlobal(kv_global::seedcode, 9);
    SetGlobal(kv_global::game_start, 0);
    Press("next");
    EXPECT_EQ(T(S(kv_self::word)), "QEDAS");
    EXPECT_EQ(S(kv_self::walizka).real(), 1);
    EXPECT_EQ(Alarm(1), 10);
    EXPECT_EQ(S(kv_self::thing_pressed).real(), 0);
    Press("butup_1");
    EXPECT_EQ(S(*wheels[0]).real(), 17) << "the wheels are not offered once the suitcase opens";
    Fire(kiv_Object_o_loading_Alarm_1);
    EXPECT_EQ(S(kv_self::walizka).real(), 2);
    EXPECT_EQ(Alarm(1), 60);
    EXPECT_EQ(Global(kv_global::game_start).real(), 0);
    // The open suitcase grows; the word's meaning follows from the first frame.
    for (int n = 1; n <= 16; ++n) {
        Fire(kiv_Object_o_loading_Draw_0);
        if (n == 15) { EXPECT_LT(S(kv_self::scale).real(), 12); }
    }
    EXPECT_NEAR(S(kv_self::scale).real(), 0.02 * (std::pow(1.5, 16) - 1), 1e-9);
    EXPECT_EQ(T(Global(kv_global::seedword)), "QEDAS");
    EXPECT_EQ(Global(kv_global::seedcode).real(), 0);
    Fire(kiv_Object_o_loading_Alarm_1);
    EXPECT_EQ(S(kv_self::state).real(), 2);
    EXPECT_EQ(Global(kv_global::game_start).real(), 1);
    double first = B("irandom", {1000000}).real();
    B("random_set_seed", {175429});  // 10000 x 17 + 1000 x 5 + 100 x 4 + 10 x 1 + 19
    EXPECT_EQ(B("irandom", {1000000}).real(), first);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(RunSetup, SpecialWordsCarryAMessageAndARunVariant) {
    struct Case {
        const char* word;
        const char* message;
        int seedcode;
    };
    const Case cases[] = {
        {"ZANKE", "t h i c c", 2},  {"MURTH", "KOCHAM CIE", 0}, {"QELTO", "black clouds are approaching...", 1},
        {"DOVRA", "baka mitai...", 5}, {"TRUPH", "post progress", 9}, {"zanke", "", 0}, {"ABCDE", "", 0},
    };
    Make();
    for (const Case& c : cases) {
        S(kv_self::word) = c.word;
        SetGlobal(kv_global::seedcode, 9);
        Run(kiv_Script_suitcase_seedword, {}, screen_);
        EXPECT_EQ(T(S(kv_self::message)), c.message) << c.word;
        EXPECT_EQ(Global(kv_global::seedcode).real(), c.seedcode) << c.word;
        EXPECT_EQ(T(Global(kv_global::seedword)), c.word);
    }
    S(kv_self::word) = "VORLE";
    Run(kiv_Script_suitcase_seedword, {}, screen_);
    std::string notice = T(S(kv_self::message));
    EXPECT_EQ(notice.rfind("This is a work of fiction.\r\n\tNames, characters", 0), 0u);
    EXPECT_EQ(notice.substr(notice.size() - 26), "\r\n\tis purely coincidental.");
    EXPECT_EQ(Global(kv_global::seedcode).real(), 4);
}

// The suitcase option: a random word in the page's first frame, its meaning,
// the seed of its number, and the run.
TEST_F(RunSetup, TheSuitcaseOptionStartsTheRunAtOnce) {
    SetGlobal(kv_global::suitcase_init, 1);
    Make();
    S(kv_self::state) = 1;
    SetGlobal(kv_global::game_start, 0);
    B("random_set_seed", {77});
    Press("");
    EXPECT_EQ(S(kv_self::state).real(), 2);
    EXPECT_EQ(S(kv_self::walizka).real(), 0);
    EXPECT_EQ(Global(kv_global::game_start).real(), 1);
    double after = B("irandom", {1000000}).real();
    B("random_set_seed", {77});
    double n[5];
    std::string word;
    for (double& v : n) {
        v = B("irandom", {25}).real() + 1;
        word += (char)('A' + (int)v - 1);
    }
    EXPECT_EQ(T(Global(kv_global::seedword)), word);
    EXPECT_EQ(S(kv_self::final).real(), 10000 * n[0] + 1000 * n[1] + 100 * n[2] + 10 * n[3] + n[4]);
    B("random_set_seed", {S(kv_self::final).real()});
    EXPECT_EQ(B("irandom", {1000000}).real(), after);
    SetGlobal(kv_global::suitcase_init, 0);
}

// ---- Recorded input in the game ----

// Recorded clicks walk the pages: the newspaper's column and a custom run,
// the card packs, a word dialled on the wheels, "next"; then the run starts
// seeded with the word, and a deck shuffled after it comes out the same for
// the same word.
class RunSetupWalk : public RunSetup {
protected:
    struct Walk {
        std::vector<double> deck;
        double timeline, death, difficulty, challenge, extra;
        std::string seedword;
        int32_t room;
        double seed;
    };
    std::string script_;
    int frame_ = 0;
    // A frame of the game; this process has no graphics device, so the
    // screen's draw event, which runs its pages, is fired in the draw stage's
    // place.
    void Frame() {
        RunFrames(1);
        screen_ = g_RoomIndex == kv_room::room_load ? FirstInstance(kv_object::o_loading) : nullptr;
        if (screen_) Fire(kiv_Object_o_loading_Draw_0);
    }
    void Click(int x, int y) {
        auto [wx, wy] = Window(x, y);
        script_ += "at frame " + std::to_string(frame_) + " click " + std::to_string(wx) + " " + std::to_string(wy) + "\n";
        frame_ += 3;
    }
    // Enters the set-up room, walks it with the recorded clicks, and
    // shuffles a deck once the run has started.
    Walk WalkWith(const std::string& word, double randomSeed) {
        SetGlobal(kv_global::game_start, 0);
        B("random_set_seed", {randomSeed});
        B("room_goto", {kv_room::room_load});
        RunFrames(2);
        screen_ = FirstInstance(kv_object::o_loading);
        EXPECT_NE(screen_, nullptr);
        if (!screen_) return {};
        script_.clear();
        frame_ = 2;
        Click(300, 231);  // continue
        frame_ += 80;     // the newspaper slides in
        Click(640, 305);  // timeline B
        Click(640, 175);  // sudden death
        Click(610, 250);  // hard
        Click(300, 210);  // customize
        Click(30, 145);   // the school pack off
        Click(590, 273);  // next
        const VariableRef* wheels[] = {&kv_self::num1, &kv_self::num2, &kv_self::num3, &kv_self::num4, &kv_self::num5};
        for (int k = 0; k < 5; ++k) {
            int have = (int)S(*wheels[k]).real(), want = word[k] - 'A' + 1;
            for (int turns = (want - have + 26) % 26; turns > 0; --turns) Click(42 + 19 * k, 199);
        }
        Click(430, 58);  // next
        EXPECT_TRUE(input_script::Play("test_runsetup_walk_", script_));
        // The run starts in the step the screen leaves its room.
        for (int f = 0; f < frame_ + 100 && g_RoomIndex == kv_room::room_load; ++f) Frame();
        Walk w;
        w.room = g_RoomIndex;
        w.seed = B("random_get_seed", {}).real();
        w.timeline = Global(kv_global::timeline).real();
        w.death = Global(kv_global::temp_death).real();
        w.difficulty = Global(kv_global::temp_difficulty).real();
        w.challenge = Global(kv_global::challenge).real();
        w.extra = Global(kv_global::additional_pack)[1].truth();
        w.seedword = T(Global(kv_global::seedword));
        double list = B("ds_list_create", {}).real();
        for (int i = 0; i < 40; ++i) B("ds_list_add", {list, i});
        B("ds_list_shuffle", {list});
        for (int i = 0; i < 40; ++i) w.deck.push_back(B("ds_list_find_value", {list, i}).real());
        B("ds_list_destroy", {list});
        InputRecorder_Reset();
        return w;
    }
};

TEST_F(RunSetupWalk, TheSameWordBuildsTheSameRun) {
    SetGlobal(kv_global::askagain_ini, 0);
    Walk first = WalkWith("MAPLE", 5);
    ASSERT_EQ(first.room, kv_room::main_room) << "the run did not start";
    EXPECT_EQ(first.seed, 10000 * 13 + 1000 * 1 + 100 * 16 + 10 * 12 + 5);
    // The choices landed in their globals.
    struct Case {
        const char* what;
        double got, want;
    };
    for (Case c : {Case{"timeline", first.timeline, 1}, {"death", first.death, 1}, {"difficulty", first.difficulty, 2},
                   {"challenge", first.challenge, 0}, {"school pack", first.extra, 0}})
        EXPECT_EQ(c.got, c.want) << c.what;
    EXPECT_EQ(first.seedword, "MAPLE");
    // The run starts cleanly: the main room resets the run state.
    for (const std::string& m : errors().messages()) EXPECT_EQ(m.find("is not built yet"), std::string::npos) << m;
    EXPECT_EQ(Global(kv_global::chosen_god).real(), 99);
    Walk again = WalkWith("MAPLE", 900);
    Walk other = WalkWith("MAPLF", 5);
    EXPECT_EQ(again.seedword, "MAPLE");
    EXPECT_EQ(other.seedword, "MAPLF");
    EXPECT_EQ(first.deck, again.deck);
    EXPECT_NE(first.deck, other.deck);
}

// Q leaves for the first room from any page, and no run is built.
TEST_F(RunSetupWalk, QLeavesWithoutARun) {
    B("room_goto", {kv_room::room_load});
    RunFrames(2);
    SetGlobal(kv_global::game_start, 0);
    ASSERT_TRUE(input_script::Play("test_runsetup_q_", "at frame 3 key Q tap\n"));
    for (int f = 0; f < 6; ++f) Frame();
    EXPECT_EQ(g_RoomIndex, 0);
    EXPECT_EQ(Global(kv_global::game_start).real(), 0);
}

// ---- The program ----

using game_program::Log;
using game_program::Picture;
using game_program::RunGame;

// Each page as the walk reaches it, by its texts in the picture.
TEST(RunSetupProgram, TheWalkShowsEveryPage) {
    struct Stop {
        const char* page;
        int frames;
        uint32_t colour;      // of the page's text
        double x1, y1, x2, y2;  // where it stands
    };
    const Stop stops[] = {
        {"display", 228, 0xFFFFFF, 240, 93, 430, 110},
        {"newspaper", 318, 0x000000, 220, 32, 500, 50},
        {"packs", 388, 0xFFFFFF, 460, 9, 660, 40},
        {"seedword", 448, 0x000000, 30, 214, 130, 224},
    };
    // One walk, pictured on each page's frame.
    std::vector<int> frames;
    for (const Stop& s : stops) frames.push_back(s.frames);
    std::string picture = game_program::Home("pages") + ".png";
    for (const Stop& s : stops) std::remove(game_program::PictureAt(picture, s.frames).c_str());
    EXPECT_EQ(RunGame("pages", game_program::WalkToTheRun(), frames.back(), picture, game_program::kTwoBitSave,
                      game_program::PicturesAt(frames)),
              0)
        << Log("pages");
    for (const Stop& s : stops) {
        Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(picture, s.frames))) << s.page;
        EXPECT_GT(p.Count(s.colour, s.x1, s.y1, s.x2, s.y2), 10) << s.page;
    }

    // The grey button plates' black captions keep their last row: a row of
    // the plate lies between the caption's ink and the plate's bottom
    // border (the border found down the plate's left inside column, where
    // no caption stands), so no stroke runs into the border.
    struct Plate {
        const char* button;
        int frames;
        int x1, x2;         // the plate's inside columns
        int top;            // a row inside the plate, above its caption
        int inkX1, inkX2;   // the caption's columns
    };
    const Plate plates[] = {
        {"packs: clear all", 388, 518, 665, 241, 560, 625},
        {"packs: continue", 388, 518, 665, 266, 550, 630},
        {"seedword: next", 448, 351, 510, 51, 385, 475},
        {"seedword: randomize", 448, 351, 510, 70, 385, 475},
    };
    for (const Plate& b : plates) {
        Picture p;
        ASSERT_TRUE(p.Load(game_program::PictureAt(picture, b.frames))) << b.button;
        int border = b.top;
        while (border < b.top + 40 && p.Count(0x000000, b.x1 + 2, border, b.x1 + 2, border) == 0) ++border;
        ASSERT_LT(border, b.top + 40) << b.button << ": no bottom border";
        EXPECT_GT(p.Count(0x000000, b.inkX1, b.top, b.inkX2, border - 1), 40) << b.button << ": its caption";
        EXPECT_EQ(p.Count(0x000000, b.inkX1, border - 1, b.inkX2, border - 1), 0)
            << b.button << ": the caption's foot stands on the border at row " << border;
    }
}

// The display page and the seed-word page in both looks: the window the
// town is seen through (its black frame) with the town's lights far below;
// the suitcase in its black outline on the light page, then flung open with
// the light pouring out. Shut, ajar and open, the suitcase keeps one lock,
// and each dialled letter stands in its wheel's light window, between the
// wheel's dark sides, with light rows under it.
TEST(RunSetupProgram, TheDisplayAndSeedWordPagesShowTheirDrawingsInBothLooks) {
    const auto& looks = game_program::kBothLooks;
    const std::vector<int> frames = {228, 448, 455, 470};
    for (const game_program::Look& l : looks) {
        std::string picture = game_program::Home(std::string("drawn_") + l.name) + ".png";
        for (int f : frames) std::remove(game_program::PictureAt(picture, f).c_str());
        ASSERT_EQ(RunGame(std::string("drawn_") + l.name, game_program::WalkToTheRun(), frames.back(), picture, l.save,
                          game_program::PicturesAt(frames)),
                  0)
            << Log(std::string("drawn_") + l.name);
        Picture display, shut, open;
        ASSERT_TRUE(display.Load(game_program::PictureAt(picture, 228))) << l.name;
        ASSERT_TRUE(shut.Load(game_program::PictureAt(picture, 448))) << l.name;
        ASSERT_TRUE(open.Load(game_program::PictureAt(picture, 470))) << l.name;
        EXPECT_GT(display.Count(0x000000, 104, 30, 109, 290), 1000) << l.name << ": the window's frame";
        EXPECT_GT(display.Count(0xFFFFFF, 160, 212, 520, 252), 30) << l.name << ": the town's lights far below";
        EXPECT_GT(display.Count(0xFFFFFF, 240, 93, 430, 110), 10) << l.name << ": the page's text";
        EXPECT_GT(shut.Count(0x000000, 6, 160, 7, 280), 200) << l.name << ": the shut suitcase's outline";
        const std::pair<const char*, int> stages[] = {{"shut", 448}, {"ajar", 455}, {"open", 470}};
        for (const auto& [stage, f] : stages) {
            Picture p;
            ASSERT_TRUE(p.Load(game_program::PictureAt(picture, f))) << l.name << " " << stage;
            for (int k = 0; k < 5; ++k) {
                const int x = 35 + 19 * k;  // the wheel's left side; its window is x + 1 to x + 13
                const std::string where = std::string(l.name) + ", " + stage + ", wheel " + std::to_string(k + 1);
                EXPECT_GT(p.Count(0x000000, x + 2, 213, x + 12, 225), 12) << where << ": the letter in its window";
                EXPECT_EQ(p.Count(0xFFFFFF, x + 1, 224, x + 13, 226), 39) << where << ": the window light under the letter";
                EXPECT_EQ(p.Count(0x000000, x, 209, x, 226), 18) << where << ": the wheel's left side";
                EXPECT_EQ(p.Count(0x000000, x + 14, 209, x + 14, 226), 18) << where << ": the wheel's right side";
            }
        }
        EXPECT_GT(open.Count(0x000000, 6, 60, 7, 138), 120) << l.name << ": the lid flung up";
        EXPECT_GT(open.Count(0xFFFFFF, 14, 142, 154, 168), 2500) << l.name << ": the light pouring out";
    }
}

// The whole walk into the run raises no script error on the way (the game
// intro it opens is pictured by the new-run walk).
TEST(RunSetupProgram, TheWalkIntoTheRunRaisesNoError) {
    EXPECT_EQ(RunGame("start", game_program::WalkToTheRun(), 600, ""), 0);
    std::string log = Log("start");
    EXPECT_FALSE(std::regex_search(log, std::regex("Script [A-Za-z_0-9]+ is not built yet"))) << log;
    EXPECT_EQ(log.find("Segmentation"), std::string::npos) << log;
}

}  // namespace
