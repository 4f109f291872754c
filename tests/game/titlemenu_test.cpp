// The title menu: its creation and start-up, the step and the presses, the
// window scaling, the text styles, the version text, the drawing with its
// random draws, the buttons, the translation-check overlay and the developer
// keys; and the real program driven by recorded input.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "GameProgram.h"
#include "PictureGame.h"
#include "BuiltinRecorder.h"
#include "RealGame.h"
#include "game/PendingReport.h"
#include "game/Switches.h"
#include "runtime/graphics/Display.h"
#include "runtime/core/Random.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/input/IO_Main.h"
#include "runtime/input/InputRecord.h"
#include "support/GfxTestKit.h"

void kiv_Object_omenu_front_Create_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_omenu_front_Alarm_1(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_omenu_front_Alarm_2(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_omenu_front_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_omenu_front_Mouse_53(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_omenu_front_Mouse_60(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_omenu_front_Mouse_61(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_omenu_front_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_omenu_front_KeyPress_72(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_omenu_front_KeyPress_73(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_omenu_front_KeyPress_85(QVObjectBase* self, QVObjectBase* other);

namespace {

using EventFn = void (*)(QVObjectBase*, QVObjectBase*);

// The real game booted into the title menu's room.
class TitleMenu : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        menu_ = FirstInstance(kv_object::omenu_front);
        ASSERT_NE(menu_, nullptr);
    }
    kiv::Var M(const VariableRef& ref) const { return kiv::Var(menu_, ref.id); }
    void Fire(EventFn event) { event(menu_, menu_); }
    // The menu called up and its buttons live, its player signed in.
    void MenuUp() {
        M(kv_self::logo) = 1;
        M(kv_self::timer) = 1;
        M(kv_self::clicked) = 1;
        M(kv_self::logged_in) = true;
    }
    static std::string T(const kiv::Value& v) { return Text(v); }
    double Alarm(int n) const {
        RValue out = RValue_Undefined();
        Variable_GetFromObject(menu_, kv_self::alarm.id, n, &out, false, false);
        double v = RValue_ToReal(&out);
        RValue_Free(&out);
        return v;
    }
    QVObjectBase* menu_ = nullptr;
};

// ---- Creation and start-up ----

TEST_F(TitleMenu, CreationResetsTheRunAndSetsTheMenuUp) {
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    struct Case {
        const VariableRef* global;
        kiv::Value value;
    };
    const Case globals[] = {
        {&kv_global::ouioui, ""},          {&kv_global::game_loaded, false},   {&kv_global::loading, false},
        {&kv_global::beta_testing, false}, {&kv_global::mechanics_reminder, true}, {&kv_global::modding, true},
        {&kv_global::havemods, 1},         {&kv_global::justmods, false},      {&kv_global::tzodemo, 0},
        {&kv_global::vekdemo, 0},          {&kv_global::what_demo, 0},         {&kv_global::debug, 0},
        {&kv_global::god_debug, 0},        {&kv_global::goddebug_mystery, 0},  {&kv_global::goddebug_intro, 1},
        {&kv_global::skip_options, false}, {&kv_global::oldgodactive, 0},     {&kv_global::vuzad_test, true},
        {&kv_global::console_type, "ps4"}, {&kv_global::music_mystery, 7},     {&kv_global::music_combat, 8},
        {&kv_global::music_otherworld, 33}, {&kv_global::god_name, ""},        {&kv_global::char_nazwa, ""},
        {&kv_global::sanity, 20},          {&kv_global::body, 20},             {&kv_global::funds, 0},
        {&kv_global::strength, 2},         {&kv_global::dexterity, 2},         {&kv_global::knowledge, 2},
        {&kv_global::charisma, 2},         {&kv_global::perception, 2},        {&kv_global::luck, 2},
        {&kv_global::difficulty, 0},       {&kv_global::char_portrait, 307},   {&kv_global::backstory, 99},
        {&kv_global::special_value, kv_switch::kBuildMarker},
        {&kv_global::content_heiress, kv_switch::kHeiressContent},
        {&kv_global::current_version, "1.01"},
    };
    for (const Case& c : globals) EXPECT_TRUE(kiv::Eq(Global(*c.global), c.value)) << c.global->name << " = " << T(Global(*c.global));
    const int valign[] = {4, 2, 6, 8, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Global(kv_global::newvalign)[i].real(), valign[i]);
    EXPECT_EQ(Global(kv_global::line_separation)[0].real(), 12);
    EXPECT_EQ(Global(kv_global::line_separation)[1].real(), 11);
    // The start-up screen stored the edition number: 96 achievements on offer.
    EXPECT_EQ(Global(kv_global::achievements)[1].real(), 96);
    for (int i = 0; i <= 20; ++i) EXPECT_EQ(T(Global(kv_global::custom_character)[i]), "") << i;
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(T(Global(kv_global::achievement_track)[i]), "") << i;
    EXPECT_EQ(M(kv_self::room_speed).real(), 30);
    // The labels come from the interface grid; the what's-new text is the
    // change log with its version.
    EXPECT_EQ(T(M(kv_self::st_newstory)), "NEW STORY");
    EXPECT_EQ(T(M(kv_self::st_continue)), "CONTINUE");
    EXPECT_EQ(T(M(kv_self::st_clickcontinue)), "- click anywhere to continue -");
    EXPECT_EQ(T(M(kv_self::version)), "TARVENIQ\r\n\t1.01");
    EXPECT_EQ(M(kv_self::logged_in).get().truth(), true);
    EXPECT_EQ(T(M(kv_self::inputText)), "");
    EXPECT_EQ(M(kv_self::cursorPos).real(), 1);
    // The first frame's alarm 2 ran: no saved run, packs 0 and 1 only.
    EXPECT_EQ(T(Global(kv_global::temp_time)), "00:00");
    EXPECT_EQ(Global(kv_global::mys_solved).real(), 0);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(Global(kv_global::additional_pack)[i].truth(), i < 2) << i;
    EXPECT_TRUE(HasLine("[INIT]: Codex check started!"));
}

TEST_F(TitleMenu, TheLineBreakModeFollowsTheLanguageAndKeepsTheSavedOneOtherwise) {
    struct Case {
        int language;
        double saved, expected;
    };
    for (Case c : {Case{0, 1, 0}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 1, 0}, {5, 1, 1}, {6, 0, 0}, {7, 1, 1}}) {
        SetGlobal(kv_global::language, c.language);
        SetGlobal(kv_global::short_ini, c.saved);
        Fire(kiv_Object_omenu_front_Create_0);
        EXPECT_EQ(Global(kv_global::short_ini).real(), c.expected) << "language " << c.language;
    }
}

TEST_F(TitleMenu, TheSavedRunsPlayTimeAndMysteriesAreText) {
    struct Case {
        double minutes, seconds;
        const char* time;
    };
    for (Case c : {Case{3, 9, "03:09"}, {12, 45, "12:45"}, {0, 0, "00:00"}, {125, 7, "125:07"}}) {
        SetGlobal(kv_global::temp_minute, c.minutes);
        SetGlobal(kv_global::temp_second, c.seconds);
        Fire(kiv_Object_omenu_front_Alarm_2);
        EXPECT_EQ(T(Global(kv_global::temp_time)), c.time);
    }
    const VariableRef* mysteries[] = {&kv_global::save_mys_01, &kv_global::save_mys_02, &kv_global::save_mys_03,
                                      &kv_global::save_mys_04, &kv_global::save_mys_05};
    for (int i = 0; i < 5; ++i) SetGlobal(*mysteries[i], i % 2);
    Fire(kiv_Object_omenu_front_Alarm_2);
    EXPECT_EQ(Global(kv_global::mys_solved).real(), 2);
}

// The saved run's summary under the pointer on "continue" counts its
// closed cases in words that read right for one case as for several.
TEST_F(TitleMenu, TheSavedRunsSummaryCountsItsClosedCasesForAnyNumber) {
    builtin_recorder::Record("draw_text_ext");
    MenuUp();
    M(kv_self::tab) = 0;
    M(kv_self::xx) = 0;
    SetGlobal(kv_global::can_load, 1);
    SetGlobal(kv_global::mys_solved, 1);
    SetGlobal(kv_global::device, 99);  // the mouse's pointer
    Mouse(79, 213, false);
    Fire(kiv_Object_omenu_front_Draw_0);
    builtin_recorder::StopRecording();
    std::string summary;
    for (const std::string& call : builtin_recorder::Calls())
        if (call.find("closed") != std::string::npos) summary = call;
    EXPECT_NE(summary.find("1 case(s) closed"), std::string::npos) << summary;
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Each pack opens only when its achievement mark holds the stored token; an
// achievement earned in an unrecorded run ("yes") opens nothing.
TEST_F(TitleMenu, TheCardPacksFollowTheirAchievementTokens) {
    struct Mark {
        int row, column, pack;
        const char* token;
    };
    const Mark marks[] = {{11, 1, 6, kv_token::kAchiev_11_1}, {6, 3, 2, kv_token::kAchiev_6_3},
                          {6, 4, 3, kv_token::kAchiev_6_4},   {7, 6, 4, kv_token::kAchiev_7_6},
                          {6, 7, 5, kv_token::kAchiev_6_7}};
    kiv::Var achiev(g_GlobalObject, kv_global::achiev.id);
    kiv::Var town(g_GlobalObject, kv_global::townaction.id);
    town.set(4, 1, 0);
    for (const Mark& held : marks) {
        for (const Mark& m : marks) achiev.set(m.row, m.column, &m == &held ? kiv::Value(m.token) : kiv::Value("yes"));
        Fire(kiv_Object_omenu_front_Alarm_2);
        for (const Mark& m : marks) EXPECT_EQ(Global(kv_global::additional_pack)[m.pack].truth(), &m == &held) << m.pack;
        EXPECT_TRUE(Global(kv_global::additional_pack)[0].truth() && Global(kv_global::additional_pack)[1].truth());
    }
    EXPECT_EQ(Global(kv_global::townaction)[4][1].real(), 0) << "no town-plan token: left as it was";
    achiev.set(1, 2, kiv::Value(kv_token::kAchiev_1_2));
    Fire(kiv_Object_omenu_front_Alarm_2);
    EXPECT_EQ(Global(kv_global::townaction)[4][1].real(), 1);
}

TEST_F(TitleMenu, TheVersionFollowsTheEditionAndThePlatform) {
    struct Case {
        double platform, edition;
        const char* version;
        const char* number;
        bool changelog;
    };
    const Case cases[] = {{0, kv_switch::kEdition, "TARVENIQ\r\n\t1.01", "1.01", true},
                          {0, 12, "OSSELWYNE\r\n\t0.9.92f3", "0.9.92f3", true},
                          {1, kv_switch::kEdition, "MELQUORA\r\n\t1.2x", "1.2x", false}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::target_platform, c.platform);
        kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(7, c.edition);
        Run(kiv_Script_omenu_version, {}, menu_);
        EXPECT_EQ(T(M(kv_self::version)), c.version);
        EXPECT_EQ(T(Global(kv_global::current_version)), c.number);
        std::string log = T(M(kv_self::version_new));
        if (c.changelog) {
            EXPECT_EQ(log.rfind("-----KELDRAVEN (1.01)-----\r\n----------MAJOR CHANGES\r\n", 0), 0u) << log;
            EXPECT_NE(log.find("- fixed the top bar disappearing after changing the full-screen option while in "
                               "the 1x scale\r\n"),
                      std::string::npos);
            EXPECT_EQ(log.substr(log.size() - 49), "----------TRANSLATION CHANGES\r\n- [cht] typo fixed");
        } else {
            EXPECT_EQ(log, "");
        }
    }
    // Five, six, three and one entries under the four headings.
    SetGlobal(kv_global::target_platform, 0);
    Run(kiv_Script_omenu_version, {}, menu_);
    std::string log = T(M(kv_self::version_new));
    std::vector<int> entries;
    for (size_t at = 0, end; at < log.size(); at = end + 2) {
        end = log.find("\r\n", at);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(at, end - at);
        if (line.rfind("----------", 0) == 0) entries.push_back(0);
        else if (line.rfind("- ", 0) == 0 && !entries.empty()) ++entries.back();
    }
    EXPECT_EQ(entries, (std::vector<int>{5, 6, 3, 1}));
}

// The label stands on the front screen and the pages that leave the lower
// right corner free; it is left off the mods list, which fills it, and the
// event editor, whose sheet covers the menu's whole panel.
TEST_F(TitleMenu, TheVersionLabelIsLeftOffThePagesThatFillItsCorner) {
    builtin_recorder::Record("draw_text_ext");
    MenuUp();
    const std::string label = "draw_text_ext 665 313 ";  // the white label over its outline
    for (int tab : {0, 1, 5}) {
        M(kv_self::tab) = tab;
        builtin_recorder::Calls().clear();
        Fire(kiv_Object_omenu_front_Draw_0);
        EXPECT_EQ(builtin_recorder::CountStarting(label), tab == 5 ? 0 : 1) << "tab " << tab;
    }
    builtin_recorder::StopRecording();
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Text styles ----

TEST_F(TitleMenu, TextStylesSubstituteFontsAndLeaveTheLineSeparation) {
    struct Case {
        ScriptFunction script;
        int font;
        bool vuzad;
        int language;
        int expectedFont;
        double expectedSep;  // -1: left as it was
        bool writesColour;
    };
    const Case cases[] = {
        {kiv_Script_text_init, 4, true, 0, 6, 11, true},      {kiv_Script_text_init, 4, true, 4, 6, 12, true},
        {kiv_Script_text_init, 2, false, 0, 2, 12, true},     {kiv_Script_text_init, 2, false, 1, 2, 13, true},
        {kiv_Script_text_init, 2, true, 3, 5, 13, true},      {kiv_Script_text_init, 7, true, 0, 5, -1, true},
        {kiv_Script_text_init, 6, true, 0, 6, -1, true},      {kiv_Script_text_init, 6, false, 0, 6, -1, true},
        {kiv_Script_text_init, 4, false, 5, 4, 11, true},     {kiv_Script_text_init_lang, 4, true, 0, 4, -1, true},
        {kiv_Script_text_init_japanbig, 7, true, 4, 5, -1, false},
        {kiv_Script_text_init_japanbig, 7, true, 1, 7, -1, false},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::vuzad_test, c.vuzad);
        SetGlobal(kv_global::language, c.language);
        M(kv_self::sep) = 99;
        M(kv_self::draw_color) = -5;
        Run(c.script, {c.font, 255, 2, 1}, menu_);
        EXPECT_EQ(LoopCall("draw_get_font", {}), c.expectedFont) << c.font << " " << c.language;
        EXPECT_EQ(LoopCall("draw_get_colour", {}), 255);
        EXPECT_EQ(LoopCall("draw_get_halign", {}), 2);
        EXPECT_EQ(LoopCall("draw_get_valign", {}), 1);
        EXPECT_EQ(M(kv_self::sep).real(), c.expectedSep < 0 ? 99 : c.expectedSep) << c.font << " " << c.language;
        EXPECT_EQ(M(kv_self::draw_color).real(), c.writesColour ? 255 : -5);
    }
}

// ---- Window and view scaling ----

struct ScreenCase {
    const char* what;
    double full, scale, stretch, fixx;
    bool changes;
    double x, y, w, h, pw, ph;
    double overloadFull;
};

TEST_F(TitleMenu, TheWindowAndViewFollowTheDisplaySettings) {
    g_DisplayState.displayWidth = 1920;
    g_DisplayState.displayHeight = 1080;
    const ScreenCase cases[] = {
        {"windowed 1", 0, 1, 0, 0, true, 1, -20, 668, 356, 668, 356, 0},
        {"windowed 2", 0, 2, 0, 0, true, 1, -20, 668, 356, 1336, 712, 0},
        {"windowed 3", 0, 3, 0, 0, true, 1, -20, 668, 356, 2004, 1068, 0},
        {"windowed 2, stretch on", 0, 2, 1, 0, true, 1, -20, 668, 356, 1336, 712, 0},
        {"full 1", 1, 1, 0, 0, true, -636, -223, 1920, 1080, 1920, 1080, 1},
        {"full 1, fixx -4", 1, 1, 0, -4, true, -640, -223, 1920, 1080, 1920, 1080, 1},
        {"full 2", 1, 2, 0, 0, true, -142.5, -102, 960, 540, 1920, 1080, 1},
        {"full 3", 1, 3, 0, 0, true, 77.5, -12, 640, 360, 1920, 1080, 1},
        {"full 4", 1, 4, 0, 0, true, 48.75, 16.5, 480, 270, 1920, 1080, 1},
        {"full, stretched", 1, 2, 1, 0, true, 3, -20, 666, 356, 1969, 1019, 1},
        {"full 5", 1, 5, 0, 0, false, 0, 0, 0, 0, 0, 0, 0},
        {"neither windowed nor full", 2, 2, 0, 0, false, 0, 0, 0, 0, 0, 0, 0},
    };
    QVObjectBase* overload = FirstInstance(kv_object::overload);
    ASSERT_NE(overload, nullptr);
    for (const ScreenCase& c : cases) {
        SetGlobal(kv_global::screen_full, c.full);
        SetGlobal(kv_global::screen_scale, c.scale);
        SetGlobal(kv_global::fullscreen_stretch, c.stretch);
        kiv::Var(overload, kv_self::fixx.id) = c.fixx;
        kiv::Var(overload, kv_self::fixy.id) = 0;
        kiv::Var(overload, kv_self::full.id) = 7;
        // A caller of its own, to see whether it is handed the display size.
        kiv::Value caller = Run(kiv_Script_instance_create, {0, 0, kv_object::dtb});
        QVObjectBase* self = nullptr;
        {
            kiv::Frame frame("test", g_GlobalObject, g_GlobalObject, 0, nullptr);
            self = FirstInstance(caller.int32());
        }
        ASSERT_NE(self, nullptr);
        for (int code = 0; code <= 3; ++code) Run(kiv_Script___view_set, {code, 0, 5});
        g_DisplayState.pendingWidth = g_DisplayState.pendingHeight = -1;
        Run(kiv_Script_screen_check, {}, self);
        auto view = [](int code) { return Run(kiv_Script___view_get, {code, 0}).real(); };
        kiv::Value xox = kiv::Var(self, kv_self::xox.id).get();
        if (!c.changes) {
            for (int code = 0; code <= 3; ++code) EXPECT_EQ(view(code), 5) << c.what;
            EXPECT_EQ(kiv::Var(overload, kv_self::full.id).real(), 7) << c.what;
            EXPECT_TRUE(xox.isUndefined()) << c.what;
            continue;
        }
        EXPECT_DOUBLE_EQ(view(0), c.x) << c.what;
        EXPECT_DOUBLE_EQ(view(1), c.y) << c.what;
        EXPECT_DOUBLE_EQ(view(2), c.w) << c.what;
        EXPECT_DOUBLE_EQ(view(3), c.h) << c.what;
        EXPECT_EQ(view(13), c.pw) << c.what;
        EXPECT_EQ(view(14), c.ph) << c.what;
        EXPECT_EQ(g_DisplayState.pendingWidth, (int)c.pw) << c.what;
        EXPECT_EQ(g_DisplayState.pendingHeight, (int)c.ph) << c.what;
        EXPECT_EQ(kiv::Var(overload, kv_self::full.id).real(), c.overloadFull) << c.what;
        EXPECT_EQ(LoopCall("window_get_fullscreen", {}), c.full) << c.what;
        if (c.full == 1) {
            EXPECT_EQ(xox.real(), 1920) << c.what;
            EXPECT_EQ(kiv::Var(self, kv_self::yoy.id).real(), 1080) << c.what;
        } else {
            EXPECT_TRUE(xox.isUndefined()) << c.what << ": never after a windowed set-up";
        }
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(TitleMenu, FullScreenAtScaleOneNeedsTheRunStateObject) {
    {
        kiv::Frame frame("test", g_GlobalObject, g_GlobalObject, 0, nullptr);
        With(kv_object::overload) Call(instance_destroy);
    }
    RunFrames(1);
    ASSERT_EQ(Count(kv_object::overload), 0);
    // Windowed, nothing to tell and nothing said.
    SetGlobal(kv_global::fullscreen_stretch, 0);
    SetGlobal(kv_global::screen_full, 0);
    SetGlobal(kv_global::screen_scale, 2);
    Run(kiv_Script_screen_check, {}, menu_);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    SetGlobal(kv_global::screen_full, 1);
    SetGlobal(kv_global::screen_scale, 1);
    Run(kiv_Script_screen_check, {}, menu_);
    ASSERT_FALSE(ScriptErrors().empty());
    EXPECT_NE(ScriptErrors().front().find("Unable to find any instance for object index '869' name 'overload'"),
              std::string::npos)
        << ScriptErrors().front();
}

// ---- The step ----

TEST_F(TitleMenu, TheBackgroundChangesBehindTheCurtainAndCyclesItsPictures) {
    // Counting from a fresh count, the curtain starts in the step that passes
    // 270 and the background changes in its fourteenth step.
    kiv::Var image = M(kv_self::current_image);
    image.set(0, 5);
    image.set(1, 0);
    M(kv_self::curtain_show) = false;
    M(kv_self::curtain_image) = 7;
    M(kv_self::curtain_move) = "down";
    int changedAt = -1, resetAt = -1;
    for (int step = 1; step <= 300 && resetAt < 0; ++step) {
        Fire(kiv_Object_omenu_front_Step_0);
        if (changedAt < 0 && image[0].real() != 5) {
            changedAt = step;
            EXPECT_EQ(image[0].real(), 31);
            EXPECT_EQ(M(kv_self::curtain_image).real(), 0.5) << "it opens in the same step";
            EXPECT_EQ(T(M(kv_self::curtain_move)), "up");
        }
        if (changedAt > 0 && image[1].real() == 0) resetAt = step;
    }
    EXPECT_EQ(changedAt, 284);
    EXPECT_EQ(resetAt, 297);
    EXPECT_EQ(M(kv_self::curtain_image).real(), 7);
    EXPECT_FALSE(M(kv_self::curtain_show).get().truth());
    // The cycle of pictures, and a picture outside it.
    const double cycle[][2] = {{5, 31}, {31, 37}, {37, 38}, {38, 40}, {40, 42}, {42, 43},
                               {43, 44}, {44, 48}, {48, 49}, {49, 5}, {6, 5}};
    for (auto& c : cycle) {
        image.set(0, c[0]);
        image.set(1, 1000);
        M(kv_self::curtain_image) = 0.5;
        M(kv_self::curtain_move) = "down";
        Fire(kiv_Object_omenu_front_Step_0);
        EXPECT_EQ(image[0].real(), c[1]) << c[0];
    }
}

TEST_F(TitleMenu, TheEditorsTextInputTypesDeletesAndMovesTheCursor) {
    struct Case {
        const char* what;
        const char* text;
        double cursor;
        const char* typed;
        int key;  // a key pressed this step, 0 for none
        const char* expectText;
        double expectCursor;
    };
    const Case cases[] = {
        {"typing in front", "cd", 1, "ab", 0, "abcd", 3},
        {"typing at the end", "ab", 3, "c", 0, "abc", 4},
        {"backspace", "abc", 3, "", 8, "ac", 2},
        {"backspace at the start", "abc", 1, "", 8, "abc", 1},
        {"left at the start", "abc", 1, "", 37, "abc", 1},
        {"left", "abc", 3, "", 37, "abc", 2},
        {"right", "ab", 2, "", 39, "ab", 3},
        {"right at the end", "ab", 3, "", 39, "ab", 3},
    };
    for (const Case& c : cases) {
        M(kv_self::inputText) = c.text;
        M(kv_self::cursorPos) = c.cursor;
        IO_ResetState();
        IO_SetKeyboardString(c.typed);
        if (c.key) {
            g_IOFrame.keyPressed[c.key] = 1;
            g_IOFrame.keyHeld[c.key] = 1;
        }
        Fire(kiv_Object_omenu_front_Step_0);
        EXPECT_EQ(T(M(kv_self::inputText)), c.expectText) << c.what;
        EXPECT_EQ(M(kv_self::cursorPos).real(), c.expectCursor) << c.what;
        EXPECT_STREQ(IO_GetKeyboardString(), "") << c.what;
    }
    IO_ResetState();
}

TEST_F(TitleMenu, TheWheelScrollsTheModsPageOnly) {
    struct Case {
        double tab, y;
        bool held;
        EventFn wheel;
        double expect;
    };
    const Case cases[] = {
        {4, 80, false, kiv_Object_omenu_front_Mouse_60, 50}, {4, 50, false, kiv_Object_omenu_front_Mouse_60, 50},
        {4, 200, false, kiv_Object_omenu_front_Mouse_60, 140}, {4, 50, false, kiv_Object_omenu_front_Mouse_61, 110},
        {4, 80, true, kiv_Object_omenu_front_Mouse_60, 80},  {4, 80, true, kiv_Object_omenu_front_Mouse_61, 80},
        {1, 80, false, kiv_Object_omenu_front_Mouse_60, 80}, {0, 80, false, kiv_Object_omenu_front_Mouse_61, 80},
    };
    for (const Case& c : cases) {
        M(kv_self::tab) = c.tab;
        M(kv_self::new_y) = c.y;
        IO_ResetState();
        if (c.held) g_IOFrame.buttonHeld[0] = 1;
        Fire(c.wheel);
        EXPECT_EQ(M(kv_self::new_y).real(), c.expect) << c.tab << " " << c.y << (c.held ? " held" : "");
    }
    IO_ResetState();
}

// ---- The title music ----

TEST_F(TitleMenu, TheTitleMusicStartsOnceAndIsNotRestarted) {
    LoopCall("audio_stop_all", {});
    Fire(kiv_Object_omenu_front_Alarm_1);
    double first = M(kv_self::a).real();
    EXPECT_TRUE(LoopCall("audio_is_playing", {RValue_Real(51)}));
    M(kv_self::a) = -1;
    Fire(kiv_Object_omenu_front_Alarm_1);
    EXPECT_EQ(M(kv_self::a).real(), -1) << "the playing music is left alone";
    EXPECT_GE(first, 0);
    // Leaving for the menu room stops every sound.
    Run(kiv_Script_game_returnmenu, {});
    EXPECT_FALSE(LoopCall("audio_is_playing", {RValue_Real(51)}));
    RunFrames(2);
    EXPECT_EQ(g_RoomIndex, kv_room::menu_room);
}


// ---- The translation-check overlay and the developer keys ----

TEST_F(TitleMenu, TheDeveloperModeAndTheOverlayNeedCtrlShiftH) {
    auto press = [&](EventFn key, std::initializer_list<int> held) {
        IO_ResetState();
        for (int k : held) g_IOFrame.keyHeld[k] = 1;
        Fire(key);
        IO_ResetState();
    };
    press(kiv_Object_omenu_front_KeyPress_85, {});
    EXPECT_FALSE(M(kv_self::testing_lines).get().truth()) << "U does nothing outside the developer mode";
    press(kiv_Object_omenu_front_KeyPress_72, {17});
    EXPECT_EQ(Global(kv_global::debug).real(), 0) << "Ctrl alone";
    press(kiv_Object_omenu_front_KeyPress_72, {17, 16});
    EXPECT_EQ(Global(kv_global::debug).real(), 1);
    press(kiv_Object_omenu_front_KeyPress_85, {});
    EXPECT_TRUE(M(kv_self::testing_lines).get().truth());
    press(kiv_Object_omenu_front_KeyPress_73, {});
    EXPECT_TRUE(M(kv_self::fpscheck).get().truth());
    EXPECT_TRUE(HasLine("fpscheck: "));
    // Off again: the overlay stays open, and U no longer closes it.
    press(kiv_Object_omenu_front_KeyPress_72, {17, 16});
    EXPECT_EQ(Global(kv_global::debug).real(), 0);
    press(kiv_Object_omenu_front_KeyPress_85, {});
    EXPECT_TRUE(M(kv_self::testing_lines).get().truth());
}

TEST_F(TitleMenu, TheOverlayStepsThroughGridsAndRows) {
    // The title without its menu, so the draw event reaches the overlay alone.
    M(kv_self::logo) = 1;
    M(kv_self::timer) = 0;
    M(kv_self::clicked) = 1;
    M(kv_self::testing_lines) = true;
    struct Case {
        const char* what;
        double file, row;
        std::vector<int> held, pressed;
        double expectFile, expectRow;
        const char* name;
    };
    const Case cases[] = {
        {"up", 0, 1, {}, {38}, 0, 2, "add"},
        {"down at row 1", 0, 1, {}, {40}, 0, 1, "add"},
        {"shift up", 3, 5, {160}, {38}, 3, 15, "cha"},
        {"shift down below 10 stays", 3, 5, {160}, {40}, 3, 5, "cha"},
        {"shift down", 3, 25, {160}, {40}, 3, 15, "cha"},
        {"ctrl shift up", 11, 5, {160, 162}, {38}, 11, 105, "ni"},
        {"ctrl shift down at 100 stays", 11, 100, {160, 162}, {40}, 11, 100, "ni"},
        {"ctrl shift down", 11, 250, {160, 162}, {40}, 11, 150, "ni"},
        {"right", 16, 1, {}, {39}, 17, 1, "ui"},
        {"left at grid 0 stays", 0, 1, {}, {37}, 0, 1, "add"},
        {"left and right at 0", 0, 1, {}, {37, 39}, 1, 1, "hal"},
        {"left and right at 5", 5, 1, {}, {37, 39}, 5, 1, "enm"},
        {"right at 20 stays", 20, 1, {}, {39}, 20, 1, "add"},
        {"palette", 12, 1, {}, {}, 12, 1, "palette"},
        {"spell", 16, 1, {}, {}, 16, 1, "spell"},
        {"18 shows the first grid", 18, 1, {}, {}, 18, 1, "add"},
    };
    for (const Case& c : cases) {
        M(kv_self::testLine_file) = c.file;
        M(kv_self::testLine_id) = c.row;
        IO_ResetState();
        for (int k : c.held) g_IOFrame.keyHeld[k] = 1;
        for (int k : c.pressed) g_IOFrame.keyPressed[k] = g_IOFrame.keyHeld[k] = 1;
        Fire(kiv_Object_omenu_front_Draw_0);
        EXPECT_EQ(M(kv_self::testLine_file).real(), c.expectFile) << c.what;
        EXPECT_EQ(M(kv_self::testLine_id).real(), c.expectRow) << c.what;
        EXPECT_EQ(T(M(kv_self::tString)), c.name) << c.what;
    }
    IO_ResetState();
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}


// ---- The opening, the first presses and the reveal ----

TEST_F(TitleMenu, APressDuringTheOpeningEndsItAndTheNextCallsTheMenuUp) {
    Fire(kiv_Object_omenu_front_Create_0);
    ASSERT_EQ(M(kv_self::logo).real(), 0);
    Fire(kiv_Object_omenu_front_Mouse_53);
    EXPECT_EQ(M(kv_self::logo).real(), 1);
    EXPECT_EQ(M(kv_self::timer).real(), 0) << "the first press only ends the opening";
    EXPECT_EQ(M(kv_self::xx).real(), -160);
    EXPECT_EQ(Alarm(0), -1);
    RunFrames(3);  // the latch runs out
    Fire(kiv_Object_omenu_front_Mouse_53);
    EXPECT_EQ(M(kv_self::timer).real(), 1);
    EXPECT_EQ(M(kv_self::xx).real(), -140);
    EXPECT_EQ(Alarm(0), 10);
    // Ten steps later the buttons are live; the panel slides in 2 pixels a
    // step and the shutter opens half a frame a step, down to 4.
    RunFrames(9);
    EXPECT_EQ(M(kv_self::clicked).real(), 0);
    RunFrames(1);
    EXPECT_EQ(M(kv_self::clicked).real(), 1);
    RunFrames(60);
    EXPECT_EQ(M(kv_self::xx).real(), 0);
    EXPECT_EQ(M(kv_self::imago).real(), 4);
    EXPECT_TRUE(LoopCall("audio_is_playing", {RValue_Real(51)})) << "the title music";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Left alone, the opening types its 120 glyphs, each with four random draws
// for its place and one for its face, and ends 444 frames after creation
// straight in the menu. The title's flicker draws once every six frames.
TEST_F(TitleMenu, TheOpeningsRandomDrawsRepeatForASeed) {
    // Seeded as a test seeds a run, so the mystery loader the menu's
    // creation runs leaves the generator alone.
    const bool fixed = Random_HasFixedSeed();
    auto typeOut = [&](double seed) {
        Random_SetFixedSeed((uint32_t)seed);
        Fire(kiv_Object_omenu_front_Create_0);
        std::vector<double> seen;
        int frames = 0;
        while (M(kv_self::logo).real() == 0 && frames < 1000) {
            Fire(kiv_Object_omenu_front_Draw_0);
            ++frames;
        }
        for (int n = 1; n <= 120; ++n) {
            seen.push_back(M(kv_self::logo_x)[n].real());
            seen.push_back(M(kv_self::logo_y)[n].real());
            seen.push_back(M(kv_self::logo_text)[n].real());
        }
        seen.push_back(frames);
        return seen;
    };
    std::vector<double> a = typeOut(77);
    EXPECT_EQ(a.back(), 444);
    EXPECT_EQ(M(kv_self::timer).real(), 1);
    EXPECT_EQ(M(kv_self::xx).real(), -140);
    // The draws of one glyph, replayed from the generator by hand.
    B("random_set_seed", {77});
    for (int n = 0; n < 3; ++n) {
        double x = 341 - B("random", {150}).real();
        x += B("random", {150}).real();
        double y = 168 - B("random", {150}).real();
        y += B("random", {150}).real();
        double face = B("choose", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}).real();
        EXPECT_DOUBLE_EQ(a[(size_t)n * 3], x) << n;
        EXPECT_DOUBLE_EQ(a[(size_t)n * 3 + 1], y) << n;
        EXPECT_EQ(a[(size_t)n * 3 + 2], face) << n;
    }
    EXPECT_EQ(typeOut(77), a);
    EXPECT_NE(typeOut(78), a);
    if (!fixed) Random_ClearFixedSeed();
    // Six draw frames with the title on show make one flicker draw.
    M(kv_self::clicked) = 1;
    M(kv_self::timer) = 0;
    M(kv_self::quicktrig) = 6;
    B("random_set_seed", {5});
    Fire(kiv_Object_omenu_front_Draw_0);
    double flicker = M(kv_self::specialwhat)[0].real();
    B("random_set_seed", {5});
    EXPECT_EQ(B("choose", {0, 0, 0, 0, 0, 0, 0, 1}).real(), flicker);
    EXPECT_EQ(M(kv_self::quicktrig).real(), 0);
}

// ---- Pictures on a real graphics device ----

// The title menu drawn by its own scripts in the two-bit palette, on a
// colour no palette holds.
class TitleMenuPicture : public PictureGame {
protected:
    static constexpr int kW = 672, kH = 336;
    static constexpr uint32_t kClear = Rgba(1, 2, 3) & 0xFFFFFFu;
    TitleMenuPicture() : PictureGame(kW, kH) {}
};

// The change log shown while the version label is hovered stands on its
// panel down to its last line: the panel's ground runs on under the last
// row of text, and past the text's left edge all the way down.
TEST_F(TitleMenuPicture, TheChangeLogStandsOnItsPanelToItsLastLine) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* menu = BootToTheMenu();
    ASSERT_NE(menu, nullptr);
    Run(kiv_Script_pal_swap_init_system, {});
    SetGlobal(kv_global::bit_ini, 2);
    SetGlobal(kv_global::my_palette, 1);
    kiv::Var(menu, kv_self::tab.id) = 0;
    Mouse(630, 324, false);
    ClearScreen(Rgba(1, 2, 3));
    Run(kiv_Script_palette_basic, {});
    Run(kiv_Script_version_display, {}, menu);
    Run(kiv_Script_pas_swap_reset, {});
    std::vector<uint32_t> shot = ReadScreen(0, 0, kW, kH);
    ASSERT_EQ(shot.size(), (size_t)kW * kH);
    auto at = [&](int x, int y) { return shot[(size_t)y * kW + x] & 0xFFFFFF; };
    // The text's last row, above the label and the ornament beside it.
    int last = -1;
    for (int y = 0; y < 300; ++y)
        for (int x = 288; x < 600; ++x)
            if (at(x, y) == 0xFFFFFF) last = y;
    ASSERT_GT(last, 100) << "the change log is drawn";
    const uint32_t panel = at(286, 2);
    EXPECT_NE(panel, kClear) << "the panel is drawn";
    for (int y = 0; y <= last + 2; ++y) ASSERT_EQ(at(286, y), panel) << "the panel ends at y " << y << ", the text at " << last;
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The program itself ----

// Runs the game headless with a save of the given settings and an input
// script; returns the exit status (124 when it had to be stopped).
int RunGame(const std::string& name, const std::string& save, const std::string& input, int frames,
            const std::string& picture) {
    return game_program::RunGame("title_" + name, input, frames, picture, save);
}

const char* kWindowedSave = "[options]\nful=\"0\"\nscale=\"1\"\n";
const std::string kToTheMenu = game_program::ToTheMenu();
using game_program::At;

TEST(TitleMenuProgram, BootsToTheMenuAndShowsIt) {
    std::string picture = test_output::Path("test_title_menu.png");
    std::remove(picture.c_str());
    ASSERT_EQ(RunGame("boot", kWindowedSave, kToTheMenu + "at frame 200 move " + At(131, 233) + "\n", 220, picture), 0);
    // The windowed display at scale 1: a 668 x 356 window showing the view
    // of that size at (1, -20). White label pixels where the panel's "NEW
    // STORY" and the version label stand.
    game_program::Picture p;
    ASSERT_TRUE(p.Load(picture));
    EXPECT_EQ(p.w, 668);
    EXPECT_EQ(p.h, 356);
    EXPECT_GT(p.Count(0xFFFFFF, 80, 227, 157, 238), 10);
    EXPECT_GT(p.Count(0xFFFFFF, 600, 313, 666, 332), 10);
    EXPECT_EQ(p.Count(0xFFFFFF, 300, 100, 400, 150), 0);
}

// With the options a fresh save gives (full screen at scale 2, the one-bit
// grey palette), every label of the menu panel stands out from its ground:
// black labels on a light ground, new story and quit white on a dark bar,
// and each Japanese subtitle apart from its label.
TEST(TitleMenuProgram, DefaultOptionsShowLegibleLabels) {
    std::string picture = test_output::Path("test_title_default.png");
    std::remove(picture.c_str());
    ASSERT_EQ(RunGame("default", "", kToTheMenu + "at frame 200 move 1900 20\n", 220, picture), 0);
    std::ifstream png(picture, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    int32_t w = 0, h = 0;
    uint32_t* pixels = ReadPNG_ToRGBA(bytes.data(), bytes.size(), &w, &h, false);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, 1920);
    ASSERT_EQ(h, 1080);
    // Full screen on the headless 1920 x 1080 display: the 960 x 540 view at
    // (-142.5, -102), magnified twice.
    auto count = [&](uint32_t colour, double x1, double y1, double x2, double y2) {
        int n = 0;
        for (int y = (int)std::ceil((y1 + 102) * h / 540); y <= (int)((y2 + 102) * h / 540); ++y)
            for (int x = (int)std::ceil((x1 + 142.5) * w / 960); x <= (int)((x2 + 142.5) * w / 960); ++x)
                if ((pixels[y * w + x] & 0xFFFFFF) == colour) ++n;
        return n;
    };
    struct Row {
        const char* label;
        double y;
        uint32_t ink, ground;
    };
    const Row rows[] = {
        {"new story", 227, 0xFFFFFF, 0x000000}, {"options", 247, 0x000000, 0xFFFFFF},
        {"extras", 267, 0x000000, 0xFFFFFF},    {"mods", 287, 0x000000, 0xFFFFFF},
        {"quit", 307, 0xFFFFFF, 0x000000},
    };
    for (const Row& r : rows) {
        // The label, right-aligned at 156; the subtitle from 4; nothing
        // between them.
        EXPECT_GT(count(r.ink, 120, r.y, 156, r.y + 9), 8) << r.label;
        EXPECT_GT(count(r.ground, 120, r.y, 156, r.y + 9), 8) << r.label;
        EXPECT_GT(count(r.ink, 4, r.y, 40, r.y + 9), 8) << r.label << " subtitle";
        EXPECT_EQ(count(r.ink, 72, r.y, 82, r.y + 9), 0) << r.label << ": label and subtitle run together";
    }
    // With no saved run, "continue" is laid over with the disabled dither,
    // which leaves its label whole: its ground between label and subtitle
    // mostly light, and the label's ink there.
    int dark = count(0x000000, 72, 207, 82, 216), light = count(0xFFFFFF, 72, 207, 82, 216);
    EXPECT_GT(dark, 0) << "continue is not shown disabled";
    EXPECT_LT(dark * 5, dark + light) << "the disabled dither covers a fifth or more of continue's ground";
    EXPECT_GT(count(0x000000, 120, 207, 156, 216), 8) << "continue";
    // The version label in the lower right, and the ornament spinning above
    // it: no ink between them, down to the label's outline.
    EXPECT_GT(count(0xFFFFFF, 600, 313, 666, 332), 10) << "the version label";
    EXPECT_EQ(count(0xFFFFFF, 596, 307, 670, 311), 0) << "the ornament runs into the version label";
    PngReader_Release();
}

// The opening and the title in both looks, as a player meets them: the
// typed signs over the dark with the lighthouse's light far off on its
// horizon, then (a press ends the opening) the town by night over the
// harbour with the name KELDRAVEN over it, its moon and lit windows, and
// the click-to-continue line still white on the dark sea.
TEST(TitleMenuProgram, TheOpeningAndTheTitleShowTheirDrawingsInBothLooks) {
    const auto& looks = game_program::kBothLooks;
    for (const game_program::Look& l : looks) {
        std::string opening = test_output::Path(std::string("test_title_opening_") + l.name + ".png");
        std::string title = test_output::Path(std::string("test_title_town_") + l.name + ".png");
        std::remove(opening.c_str());
        std::remove(title.c_str());
        ASSERT_EQ(RunGame(std::string("opening_") + l.name, l.save, "", 350, opening), 0) << l.name;
        ASSERT_EQ(RunGame(std::string("town_") + l.name, l.save, "at frame 70 click " + At(392, 227) + "\n", 100, title), 0)
            << l.name;
        game_program::Picture p;
        ASSERT_TRUE(p.Load(opening)) << l.name;
        EXPECT_GT(p.Count(0xFFFFFF, 191, 18, 491, 318), 300) << l.name << ": the typed signs";
        EXPECT_GT(p.Count(0xFFFFFF, 638, 222, 643, 226), 4) << l.name << ": the lighthouse's light on the horizon";
        EXPECT_GT(p.Count(0x000000, 0, 240, 180, 330), 10000) << l.name << ": the dark the signs float in";
        ASSERT_TRUE(p.Load(title)) << l.name;
        EXPECT_GT(p.Count(0xFFFFFF, 157, 90, 525, 146), 2500) << l.name << ": the name's white letters";
        EXPECT_GT(p.Count(0x000000, 157, 90, 525, 146), 2500) << l.name << ": the letters' black outline";
        EXPECT_GT(p.Count(0xFFFFFF, 532, 50, 572, 90), 600) << l.name << ": the moon";
        EXPECT_GT(p.Count(0xFFFFFF, 0, 120, 260, 216), 150) << l.name << ": the town's lit windows";
        EXPECT_GT(p.Count(0xFFFFFF, 230, 300, 452, 312), 50) << l.name << ": the click-to-continue line";
        EXPECT_EQ(p.Count(0xFFFFFF, 230, 314, 452, 318), 0) << l.name << ": the sea under the line is dark";
    }
}

TEST(TitleMenuProgram, ExitEndsTheGameWithCodeZero) {
    // No frame limit: only the button can end it.
    EXPECT_EQ(RunGame("exit", kWindowedSave, kToTheMenu + "at frame 200 click " + At(79, 312) + "\n", 0, ""), 0);
}


// The menu's buttons pressed in the running program: the options and extras
// screens stand in the middle; the page not built yet says so on the console
// and the game goes on, the menu with its buttons the last picture;
// "new" leaves the title menu's room for the run set-up screen.
TEST(TitleMenuProgram, RecordedClicksReachTheirPageOrRoom) {
    struct Case {
        const char* name;
        int y;  // of the button, in the room
        int status;
        const char* logLine;
        bool menuStillShown;
    };
    const Case cases[] = {
        {"new", 233, 0, "", false},
        {"continue_without_a_saved_run", 214, 0, "", true},
        {"options", 253, 0, "", true},
        {"extras", 273, 0, "", true},
        {"mods", 293, 0, "", true},
    };
    for (const Case& c : cases) {
        std::string picture = test_output::Path("test_title_") + c.name + ".png";
        std::remove(picture.c_str());
        std::string input = kToTheMenu + "at frame 200 click " + At(79, c.y) + "\n";
        EXPECT_EQ(RunGame(c.name, kWindowedSave, input, 230, picture), c.status) << c.name;
        std::string text = game_program::Log(std::string("title_") + c.name);
        if (*c.logLine) {
            EXPECT_NE(text.find(c.logLine), std::string::npos) << c.name;
        }
        game_program::Picture p;
        ASSERT_TRUE(p.Load(picture)) << c.name;
        int white = p.Count(0xFFFFFF, 300, 100, 398, 149);  // the title's dark middle
        if (std::string(c.name) == "options" || std::string(c.name) == "extras" || std::string(c.name) == "mods") {
            EXPECT_GT(white, 0) << c.name << ": its screen stands in the middle";
            continue;
        }
        EXPECT_EQ(white == 0, c.menuStillShown) << c.name;
        if (c.menuStillShown) {
            EXPECT_GT(p.Count(0xFFFFFF, 2, 230, 156, 320), 0) << c.name << ": the menu's buttons are drawn";
        }
    }
}

}  // namespace
