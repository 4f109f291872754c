// The options screen: its boxes pressed as a player presses them (value
// before and after, the check mark, the window and the settings save), the
// page switch's timing, the hover help through a fixture grid, the music and
// effect steps, the palette steps and images, the palette-swap shader's
// inputs and the language rows; and the real program driven into it.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "GameProgram.h"
#include "PictureGame.h"
#include "RealGame.h"
#include "game/PendingReport.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/Transform.h"
#include "runtime/values/Function.h"
#include "support/GfxTestKit.h"
#include "BuiltinRecorder.h"

void kiv_Object_omenu_front_Alarm_1(QVObjectBase* self, QVObjectBase* other);

namespace options_test {

namespace {

using namespace builtin_recorder;

// The title menu with its options screen open: each frame of the screen is
// one call of the script with the menu as self.
class Options : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        menu_ = FirstInstance(kv_object::omenu_front);
        ASSERT_NE(menu_, nullptr);
        SetGlobal(kv_global::device, 99);
        M(kv_self::tab) = 1;
        M(kv_self::options_tab) = 0;
        M(kv_self::shown) = "";
        // Anything these presses call that is not built yet reports once and
        // answers nothing, as in play.
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
        Record("draw_sprite");
        Record("draw_text");
        errors().clear();
    }
    void TearDown() override {
        StopRecording();
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
    }
    kiv::Var M(const VariableRef& ref) const { return kiv::Var(menu_, ref.id); }
    // One frame of the screen with the pointer at (x, y), pressed or not.
    void Frame(int x, int y, bool press) {
        Mouse(x, y, press);
        Calls().clear();
        Lines().clear();
        kv_pending::ForgetReported();
        std::error_code ignored;
        std::filesystem::remove(SettingsFile(), ignored);
        g_DisplayState.pendingWidth = g_DisplayState.pendingHeight = -1;
        Run(kiv_Script_option_tab_options, {}, menu_);
        Mouse(x, y, false);
    }
    // The settings save writes the save file; each frame starts without one.
    static std::string SettingsFile() { return std::string(Runner_GetSaveDirectory()) + "save.ekr"; }
    static bool Saved() { return std::filesystem::exists(SettingsFile()); }
    static bool Ticked(int x, int y) {
        return Called("draw_sprite 92 0 " + std::to_string(x) + " " + std::to_string(y));
    }
    // A grid of `rows` rows whose cells read "name:row", in place of a text
    // grid.
    static kiv::Value FixtureGrid(const std::string& name, int rows) {
        kiv::Value grid = B("ds_grid_create", {2, rows});
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 2; ++c) B("ds_grid_set", {grid, c, r, (name + ":" + std::to_string(r + 1)).c_str()});
        return grid;
    }
    QVObjectBase* menu_ = nullptr;
};

// ---- The display and sound page

TEST_F(Options, EveryDisplayBoxChangesItsSettingTicksAtOnceAndSaves) {
    struct Case {
        const char* what;
        int x, y;  // a point inside the box, in the room
        const VariableRef& setting;
        kiv::Value before, after;
        int tickX, tickY;  // where the check mark is drawn after the press (0: none)
        bool checksScreen;
        double windowWidth;  // the window the press asks for (-1: none)
    };
    const Case cases[] = {
        {"fps off to on", 422, 189, kv_global::screen_fps, 0, 1, 417, 184, false, -1},
        {"fps on to off", 422, 189, kv_global::screen_fps, 1, 0, 0, 0, false, -1},
        {"fps 2 counts as off", 422, 189, kv_global::screen_fps, 2, 1, 417, 184, false, -1},
        {"ful on to off", 348, 141, kv_global::screen_full, 1, 0, 0, 0, true, 668},
        {"ful 7 counts as off", 348, 141, kv_global::screen_full, 7, 1, 343, 136, true, 1920},
        {"bordera", 361, 141, kv_global::fullscreen_display, 0, 1, 356, 136, false, -1},
        {"borderb", 374, 141, kv_global::fullscreen_display, 1, 0, 369, 136, false, -1},
        {"borderb from 5", 374, 141, kv_global::fullscreen_display, 5, 0, 369, 136, false, -1},
        {"scale1", 348, 165, kv_global::screen_scale, 2, 1, 343, 160, true, 668},
        {"scale2 again", 348, 189, kv_global::screen_scale, 2, 2, 343, 184, true, 1336},
        {"scale3", 348, 213, kv_global::screen_scale, 9, 3, 343, 208, true, 2004},
        {"stretch off to on", 422, 165, kv_global::fullscreen_stretch, 0, 1, 417, 160, true, 668},
        {"stretch 3 counts as off", 422, 165, kv_global::fullscreen_stretch, 3, 1, 417, 160, true, 668},
        {"1bit", 422, 141, kv_global::bit_ini, 2, 1, 417, 136, false, -1},
        {"1bit again", 422, 141, kv_global::bit_ini, 1, 1, 417, 136, false, -1},
        {"2bit", 435, 141, kv_global::bit_ini, 0, 2, 430, 136, false, -1},
        {"pal0", 422, 118, kv_global::my_palette, 40, 1, 0, 0, false, -1},
        {"pal- at 1 stays", 435, 118, kv_global::my_palette, 1, 1, 0, 0, false, -1},
        {"pal-", 435, 118, kv_global::my_palette, 80, 79, 0, 0, false, -1},
        {"pal+ at 73 stays", 448, 118, kv_global::my_palette, 73, 73, 0, 0, false, -1},
        {"pal+", 448, 118, kv_global::my_palette, 12, 13, 0, 0, false, -1},
        {"pal1", 461, 118, kv_global::my_palette, 5, 73, 0, 0, false, -1},
        {"voldown", 348, 118, kv_global::volume_ini, 0.8, 0.7, 0, 0, false, -1},
        {"volup", 361, 118, kv_global::volume_ini, 0.8, 0.9, 0, 0, false, -1},
        {"sfxvoldown", 422, 213, kv_global::sfxvolume_ini, 0.8, 0.6, 0, 0, false, -1},
        {"sfxvolup", 436, 213, kv_global::sfxvolume_ini, 0.8, 1, 0, 0, false, -1},
    };
    g_DisplayState.displayWidth = 1920;
    g_DisplayState.displayHeight = 1080;
    for (const Case& c : cases) {
        SetGlobal(kv_global::screen_full, 0);
        SetGlobal(kv_global::screen_scale, 1);
        SetGlobal(kv_global::fullscreen_stretch, 0);
        SetGlobal(c.setting, c.before);
        M(kv_self::new_value) = -5;
        Frame(c.x, c.y, true);
        EXPECT_NEAR(Global(c.setting).real(), c.after.real(), 1e-9) << c.what;
        EXPECT_EQ(Text(M(kv_self::thing_pressed).get()), "") << c.what << ": the press is used up";
        if (c.tickX) {
            EXPECT_TRUE(Ticked(c.tickX, c.tickY)) << c.what;
        }
        EXPECT_EQ(g_DisplayState.pendingWidth != -1, c.checksScreen) << c.what;
        if (c.windowWidth > 0) {
            EXPECT_EQ(g_DisplayState.pendingWidth, c.windowWidth) << c.what;
        }
        EXPECT_TRUE(Saved()) << c.what << ": the settings are saved";
        bool scratch = std::string(c.what).rfind("border", 0) == 0 || std::string(c.what).rfind("pal", 0) == 0 ||
                       std::string(c.what).find("bit") != std::string::npos;
        if (!scratch) {
            EXPECT_NEAR(M(kv_self::new_value).real(), c.after.real(), 1e-9) << c.what;
        } else {
            EXPECT_EQ(M(kv_self::new_value).real(), -5) << c.what << " leaves new_value";
        }
    }
    // A pointer between the boxes: nothing changes, nothing is saved.
    SetGlobal(kv_global::screen_fps, 0);
    Frame(405, 189, true);
    EXPECT_EQ(Global(kv_global::screen_fps).real(), 0);
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Options, AGroupWithAnUnexpectedValueShowsNoCheckMark) {
    SetGlobal(kv_global::screen_scale, 5);
    SetGlobal(kv_global::fullscreen_display, 2);
    SetGlobal(kv_global::bit_ini, 3);
    SetGlobal(kv_global::screen_full, 2);
    SetGlobal(kv_global::screen_fps, 0);
    SetGlobal(kv_global::fullscreen_stretch, 0);
    Frame(10, 10, false);
    EXPECT_EQ(CountStarting("draw_sprite 92 "), 0);
    // With a save lacking the five keys: "ful", "borderb", "scale2".
    SetGlobal(kv_global::screen_scale, 2);
    SetGlobal(kv_global::fullscreen_display, 0);
    SetGlobal(kv_global::screen_full, 1);
    Frame(10, 10, false);
    EXPECT_EQ(CountStarting("draw_sprite 92 "), 3);
    EXPECT_TRUE(Ticked(343, 136) && Ticked(369, 136) && Ticked(343, 184));
}

// The hover chain's order and rows, read through a grid whose cells name
// their own row.
TEST_F(Options, TheHoverHelpNamesTheBoxUnderThePointer) {
    SetGlobal(kv_global::LOC_ui, FixtureGrid("ui", 500));
    SetGlobal(kv_global::LOC_hal, FixtureGrid("hal", 100));
    struct Case {
        int page, x, y;
        const char* shown;
    };
    const Case cases[] = {
        {0, 422, 165, "ui:15"}, {0, 422, 141, "ui:16"}, {0, 435, 141, "ui:17"}, {0, 461, 118, "ui:18"},
        {0, 448, 118, "ui:20"}, {0, 435, 118, "ui:19"}, {0, 422, 118, "ui:21"}, {0, 422, 189, "ui:22"},
        {0, 348, 165, "ui:23"}, {0, 348, 189, "ui:24"}, {0, 348, 213, "ui:25"}, {0, 361, 141, "ui:26"},
        {0, 374, 141, "ui:27"}, {0, 348, 141, "ui:28"}, {0, 422, 213, "ui:141 ui:10"},
        {0, 436, 213, "ui:141 ui:11"}, {0, 361, 118, "ui:140 ui:11"}, {0, 348, 118, "ui:140 ui:10"},
        {0, 405, 189, ""},
        {1, 496, 118, "hal:83"}, {1, 496, 141, "hal:84"}, {1, 422, 211, "hal:85"}, {1, 422, 188, "hal:86"},
        {1, 422, 165, "hal:87"}, {1, 422, 141, "hal:88"}, {1, 422, 118, "hal:89"}, {1, 348, 189, "hal:90"},
        {1, 348, 165, "hal:91"}, {1, 348, 141, "hal:92"}, {1, 348, 118, "hal:93"}, {1, 460, 141, ""},
    };
    for (const Case& c : cases) {
        M(kv_self::options_tab) = c.page;
        M(kv_self::shown) = "old";
        Frame(c.x, c.y, false);
        EXPECT_EQ(Text(M(kv_self::shown).get()), c.shown) << c.page << " at " << c.x << "," << c.y;
        EXPECT_FALSE(Saved());
    }
    // The language page leaves the help as it was.
    M(kv_self::options_tab) = 2;
    M(kv_self::shown) = "kept";
    Frame(348, 118, false);
    EXPECT_EQ(Text(M(kv_self::shown).get()), "kept");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The frame: page buttons, exit, side panel

TEST_F(Options, APageButtonRunsTheNewPageAtOnceAndItsPictureNextFrame) {
    SetGlobal(kv_global::LOC_ui, FixtureGrid("ui", 500));
    SetGlobal(kv_global::screen_trail, 1);
    M(kv_self::options_tab) = 0;
    Frame(400, 92, true);  // "tab2"
    EXPECT_EQ(M(kv_self::options_tab).real(), 1);
    EXPECT_TRUE(Called("draw_sprite 295 0 307 63")) << "this frame's panel is the old page's";
    EXPECT_TRUE(Called("draw_text 350 86 ui:400")) << "and its bold label";
    EXPECT_TRUE(Ticked(343, 184)) << "the gameplay page already runs";
    Frame(10, 10, false);
    EXPECT_TRUE(Called("draw_sprite 295 1 307 63"));
    EXPECT_TRUE(Called("draw_text 428 86 ui:401"));
    EXPECT_FALSE(Called("draw_text 350 86 ui:400"));
    // The exit button keeps the page for the next opening.
    Frame(323, 74, true);
    EXPECT_EQ(M(kv_self::tab).real(), 0);
    EXPECT_EQ(M(kv_self::options_tab).real(), 1);
    EXPECT_FALSE(Saved());
    // "tab3" and "tab1".
    Frame(500, 92, true);
    EXPECT_EQ(M(kv_self::options_tab).real(), 2);
    Frame(340, 92, true);
    EXPECT_EQ(M(kv_self::options_tab).real(), 0);
    EXPECT_FALSE(Saved());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Options, TheSidePanelShowsThePaletteBoldAndTheLevels) {
    SetGlobal(kv_global::my_palette, 12);
    SetGlobal(kv_global::volume_ini, 0.8);
    SetGlobal(kv_global::sfxvolume_ini, 1);
    for (int language : {0, 1, 2, 3, 4, 6}) {
        SetGlobal(kv_global::language, language);
        Frame(10, 10, false);
        EXPECT_TRUE(Called("draw_text 626 174 Clay")) << language;
        EXPECT_EQ(Called("draw_text 625 174 Clay"), language < 1 || language > 3) << language;
        EXPECT_TRUE(Called("draw_text 626 186 Music volume: 0.80")) << language;
        EXPECT_TRUE(Called("draw_text 626 199 Sound volume: 1")) << language;
    }
}

// ---- The gameplay page

TEST_F(Options, EveryGameplaySwitchFlipsTicksAndSaves) {
    struct Case {
        const char* name;
        int x1, y1;
        const VariableRef& setting;
        bool tickedAtZero, checksScreen;
    };
    const Case cases[] = {
        {"uiplus", 343, 113, kv_global::display_ui_plus, false, false},
        {"math", 343, 136, kv_global::display_math_event, false, false},
        {"pal_ask", 343, 160, kv_global::askagain_ini, false, false},
        {"trail", 343, 184, kv_global::screen_trail, false, true},
        {"mysteryhelp", 417, 113, kv_global::mystery_tip, false, false},
        {"intro", 417, 136, kv_global::intro_ini, true, false},
        {"wavy", 417, 160, kv_global::wavy_ini, false, false},
        {"controller", 417, 183, kv_global::controller_init, false, false},
        {"neighbor", 417, 206, kv_global::neighbor_init, false, false},
        {"suitcase", 491, 113, kv_global::suitcase_init, false, false},
        {"cardpack", 491, 136, kv_global::cardpack_init, false, false},
    };
    M(kv_self::options_tab) = 1;
    SetGlobal(kv_global::screen_full, 0);
    for (const Case& c : cases) {
        for (const kiv::Value& before : {kiv::Value(0), kiv::Value(1), kiv::Value(2), kiv::Value(false)}) {
            SetGlobal(c.setting, before);
            Frame(c.x1 + 5, c.y1 + 5, true);
            double want = Eq(before, 1) ? 0 : 1;
            EXPECT_EQ(Global(c.setting).real(), want) << c.name << " from " << Text(before);
            EXPECT_EQ(Ticked(c.x1, c.y1), want == (c.tickedAtZero ? 0 : 1)) << c.name << " from " << Text(before);
            EXPECT_EQ(g_DisplayState.pendingWidth != -1, c.checksScreen) << c.name;
            EXPECT_TRUE(Saved()) << c.name;
        }
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The language page

TEST_F(Options, TheLanguageRowsFollowTheFoldersAndAPickSavesAndRestarts) {
    Record("draw_text_ext");
    M(kv_self::options_tab) = 2;
    // Only the English folder ships; a German one of the test's own.
    SaveFile("language/gerLanguage/zel_ui.jn", "\xEF\xBB\xBF" "x|x\r\n");
    Frame(10, 10, false);
    EXPECT_EQ(CountStarting("draw_text_ext "), 3) << "English, German and the help";
    EXPECT_EQ(CountStarting("draw_text_ext 370 "), 2);
    bool english = false, german = false;
    for (const std::string& c : Calls()) {
        english = english || c.find("ENGLISH") != std::string::npos;
        german = german || c.find("DEUTSCH") != std::string::npos;
    }
    EXPECT_TRUE(english && german);
    // The Japanese row's place holds nothing.
    SetGlobal(kv_global::language, 0);
    Frame(370, 138, true);
    EXPECT_EQ(Global(kv_global::language).real(), 0);
    EXPECT_FALSE(Saved());
    // German: the language, the save, and the restart a frame later; the
    // press is not used up and nothing sounds.
    Record("audio_play_sound");
    Frame(370, 233, true);
    EXPECT_EQ(Global(kv_global::language).real(), 6);
    EXPECT_TRUE(Saved());
    EXPECT_EQ(Alarm(menu_, 5), 1);
    EXPECT_EQ(Text(M(kv_self::thing_pressed).get()), "tGer");
    EXPECT_EQ(CountStarting("audio_play_sound "), 0);
    // English, the language in use, saves and restarts too.
    kiv::Var(menu_, kv_self::thing_pressed.id) = "";
    Frame(370, 120, true);
    EXPECT_EQ(Global(kv_global::language).real(), 0);
    EXPECT_TRUE(Saved());
    std::filesystem::remove_all(Runner_GetSaveDirectory() + "language");
    // options_language sets the language and forgets the press.
    M(kv_self::thing_pressed) = "tFra";
    Run(kiv_Script_options_language, {5}, menu_);
    EXPECT_EQ(Global(kv_global::language).real(), 5);
    EXPECT_EQ(Text(M(kv_self::thing_pressed).get()), "");
    Run(kiv_Script_options_language, {}, menu_);
    EXPECT_TRUE(Global(kv_global::language).isUndefined());
    SetGlobal(kv_global::language, 0);
    for (const std::string& e : ScriptErrors()) ADD_FAILURE() << e;
}

// ---- The step scripts

TEST_F(Options, TheLevelStepsFollowTheirTables) {
    Record("audio_sound_gain");
    struct Row {
        double level, down, up;
    };
    const Row music[] = {{1, 0.9, 1},   {0.9, 0.8, 1},  {0.8, 0.7, 0.9}, {0.7, 0.6, 0.8}, {0.6, 0.5, 0.7},
                         {0.5, 0.4, 0.6}, {0.4, 0.3, 0.5}, {0.3, 0.2, 0.4}, {0.2, 0.1, 0.3}, {0.1, 0, 0.2},
                         {0, 0, 0.1},   {0.85, 0, 1},   {0.05, 0, 1},    {0.500001, 0.4, 0.6}, {2, 0, 1}};
    const Row effects[] = {{1, 0.8, 1},  {0.8, 0.6, 1},  {0.6, 0.4, 0.8}, {0.4, 0.15, 0.6}, {0.15, 0, 0.4},
                           {0, 0, 0.15}, {0.5, 0, 1},    {0.3, 0, 1},     {0.85, 0, 1},     {0.399999, 0.15, 0.6}};
    SetGlobal(kv_global::sfxvolume_ini, 0.6);
    for (const Row& r : music)
        for (const char* dir : {"down", "up"}) {
            double want = std::string(dir) == "down" ? r.down : r.up;
            SetGlobal(kv_global::volume_ini, r.level);
            Calls().clear();
            Run(kiv_Script_options_volume, {dir}, menu_);
            EXPECT_NEAR(Global(kv_global::volume_ini).real(), want, 1e-12) << r.level << " " << dir;
            EXPECT_NEAR(M(kv_self::new_value).real(), want, 1e-12);
            // The click at the effect level, then the two loops at the new one.
            ASSERT_EQ(Calls().size(), 3u);
            EXPECT_EQ(Calls()[0], "audio_sound_gain 61 0.60 0");
            EXPECT_EQ(Calls()[1], "audio_sound_gain 51 " + Word(Global(kv_global::volume_ini).v) + " 0");
            EXPECT_EQ(Calls()[2], "audio_sound_gain 56 " + Word(Global(kv_global::volume_ini).v) + " 0");
        }
    for (const Row& r : effects)
        for (const char* dir : {"down", "up"}) {
            double want = std::string(dir) == "down" ? r.down : r.up;
            SetGlobal(kv_global::sfxvolume_ini, r.level);
            Calls().clear();
            Run(kiv_Script_options_sfxvolume, {dir}, menu_);
            EXPECT_NEAR(Global(kv_global::sfxvolume_ini).real(), want, 1e-12) << r.level << " " << dir;
            // The click at the old level, the sample at the new one.
            ASSERT_EQ(Calls().size(), 2u);
            EXPECT_EQ(Calls()[0], "audio_sound_gain 61 " + Word(kiv::Value(r.level).v) + " 0");
            EXPECT_EQ(Calls()[1], "audio_sound_gain 70 " + Word(kiv::Value(want).v) + " 0");
        }
    // Ten steps up from 0 reach exactly 1.
    SetGlobal(kv_global::volume_ini, 0);
    for (int i = 0; i < 10; ++i) Run(kiv_Script_options_volume, {"up"}, menu_);
    EXPECT_EQ(Global(kv_global::volume_ini).real(), 1);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(Options, ThePaletteStepStopsAtItsEndsAndTheImageFollowsTheDepth) {
    struct Case {
        const char* mode;
        double before, after;
    };
    const Case cases[] = {
        {"zero", 1, 1},  {"zero", 73, 1},  {"zero", 80, 1},  {"minus", 1, 1},  {"minus", 73, 72},
        {"minus", 80, 79}, {"plus", 1, 2},  {"plus", 73, 73}, {"plus", 80, 80}, {"max", 1, 73},
        {"max", 73, 73}, {"max", 80, 73},  {"other", 40, 40},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::my_palette, c.before);
        M(kv_self::thing_pressed) = "pal";
        Run(kiv_Script_options_palette, {c.mode}, menu_);
        EXPECT_EQ(Global(kv_global::my_palette).real(), c.after) << c.mode << " from " << c.before;
        EXPECT_EQ(M(kv_self::pallete_temp).real(), c.before);
        EXPECT_EQ(Text(M(kv_self::thing_pressed).get()), "");
    }
    // The caller's own limit.
    M(kv_self::pallete_max) = 10;
    SetGlobal(kv_global::my_palette, 10);
    Run(kiv_Script_options_palette, {"plus"}, menu_);
    EXPECT_EQ(Global(kv_global::my_palette).real(), 10);
    M(kv_self::pallete_max) = 73;
    // The depth picks the image; the palette number reaches the shader as
    // it is.
    Record("sprite_get_texture");
    Record("shader_set_uniform_f", false);
    const double images[][2] = {{0, 264}, {1, 264}, {2, 265}, {3, 264}};
    for (const auto& im : images) {
        SetGlobal(kv_global::bit_ini, im[0]);
        SetGlobal(kv_global::my_palette, 80);
        Calls().clear();
        Run(kiv_Script_palette_basic, {});
        EXPECT_TRUE(Called("sprite_get_texture " + Word(kiv::Value(im[1]).v) + " 0")) << im[0];
        EXPECT_TRUE(Called("shader_set_uniform_f " + Word(Global(kv_global::Pal_Index).v) + " 80")) << im[0];
    }
}

// What pal_swap_set hands the shader, on both of its paths.
TEST_F(Options, ThePaletteSwapGetsItsImageFilterAndHalfTexelUVs) {
    Run(kiv_Script_pal_swap_init_system, {});
    for (const char* name : {"shader_set", "texture_set_stage", "gpu_set_texfilter_ext", "shader_set_uniform_f"})
        Record(name, false);
    auto format = [](double v) { return Word(kiv::Value(v).v); };
    const std::string stage = Word(Global(kv_global::Pal_Texture).v), uvs = Word(Global(kv_global::Pal_UVs).v),
                      texel = Word(Global(kv_global::Pal_Texel_Size).v);
    // The sprite path, with the third argument missing.
    Calls().clear();
    Run(kiv_Script_pal_swap_set, {265, 2.5});
    kiv::Value tex = B("sprite_get_texture", {265, 0});
    kiv::Value box = B("sprite_get_uvs", {265, 0});
    double tw = B("texture_get_texel_width", {tex}).real(), th = B("texture_get_texel_height", {tex}).real();
    ASSERT_GT(tw, 0);
    std::vector<std::string> want = {
        "shader_set 0",
        "texture_set_stage " + stage + " " + Word(tex.v),
        "gpu_set_texfilter_ext " + stage + " 1",
        "shader_set_uniform_f " + texel + " " + format(tw) + " " + format(th),
        "shader_set_uniform_f " + uvs + " " + format(box[0].real() + tw / 2) + " " + format(box[1].real() + th / 2) +
            " " + format(box[2].real() + tw / 2) + " " + format(box[3].real() + th / 2),
        "shader_set_uniform_f " + Word(Global(kv_global::Pal_Index).v) + " 2.50",
    };
    EXPECT_EQ(Calls(), want);
    // The surface path: the whole texture, moved by half a texel.
    Record("surface_get_texture", false, 9);
    Record("texture_get_texel_width", false, 0.25);
    Record("texture_get_texel_height", false, 0.5);
    Record("shader_reset", false);
    Calls().clear();
    Run(kiv_Script_pal_swap_set, {3, 74, true});
    want = {
        "shader_set 0",
        "surface_get_texture 3",
        "texture_set_stage " + stage + " 9",
        "gpu_set_texfilter_ext " + stage + " 1",
        "texture_get_texel_width 9",
        "texture_get_texel_height 9",
        "shader_set_uniform_f " + texel + " 0.25 0.50",
        "shader_set_uniform_f " + uvs + " " + format(0.125) + " 0.25 " + format(1.125) + " 1.25",
        "shader_set_uniform_f " + Word(Global(kv_global::Pal_Index).v) + " 74",
    };
    EXPECT_EQ(Calls(), want);
    // Back to the default shader.
    Calls().clear();
    Run(kiv_Script_pas_swap_reset, {});
    EXPECT_EQ(Calls(), std::vector<std::string>{"shader_reset"});
}

// ---- Pictures on a real graphics device

// Each page drawn by the screen itself in palette 1 and in palette 2: the
// same drawing, only the colours of the four indices told apart.
class OptionsPicture : public PictureGame {
protected:
    OptionsPicture() : PictureGame(kW, kH) {}
    // The booted game's title menu on its options tab, with no help shown,
    // in the two-bit palette and the palette swap set up; null when it could
    // not be reached.
    QVObjectBase* OptionsMenu() {
        QVObjectBase* menu = BootToTheMenu();
        if (!menu) return nullptr;
        Run(kiv_Script_pal_swap_init_system, {});
        kiv::Var(menu, kv_self::tab.id) = 1;
        kiv::Var(menu, kv_self::shown.id) = "";
        SetGlobal(kv_global::bit_ini, 2);
        return menu;
    }
    static constexpr int kW = 672, kH = 272;
};

TEST_F(OptionsPicture, EachPageDiffersBetweenTwoPalettesOnlyInItsColours) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* menu = OptionsMenu();
    ASSERT_NE(menu, nullptr);
    for (int page = 0; page <= 2; ++page) {
        std::vector<uint32_t> shots[2];
        for (int palette : {1, 2}) {
            SetGlobal(kv_global::my_palette, palette);
            kiv::Var(menu, kv_self::options_tab.id) = page;
            ClearScreen(Rgba(1, 2, 3));  // a colour no palette holds
            Run(kiv_Script_option_tab_options, {}, menu);
            Run(kiv_Script_pas_swap_reset, {});
            shots[palette - 1] = ReadScreen(0, 0, kW, kH);
            ASSERT_EQ(shots[palette - 1].size(), (size_t)kW * kH);
        }
        std::map<uint32_t, uint32_t> mapped;
        int mismatched = 0, differing = 0, lit = 0;
        for (size_t i = 0; i < shots[0].size(); ++i) {
            // The palette's own name, which differs, on the side panel.
            int x = (int)(i % kW), y = (int)(i / kW);
            if (x >= 480 && x < 640 && y >= 170 && y < 186) continue;
            uint32_t a = shots[0][i] & 0xFFFFFF, b = shots[1][i] & 0xFFFFFF;
            differing += a != b;
            lit += a != (Rgba(1, 2, 3) & 0xFFFFFFu);
            // From the tinted palette back to the grey one: in grey a text
            // edge's blend can meet a plain shade, in the tints it does not.
            auto [it, fresh] = mapped.emplace(b, a);
            mismatched += !fresh && it->second != a;
        }
        EXPECT_GT(lit, 40000) << page << ": the panel is drawn";
        EXPECT_GT(differing, 40000) << page << ": the palettes differ";
        EXPECT_EQ(mismatched, 0) << page << ": the drawing is the same";
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The palette swap fed a surface: the two-bit palette image drawn into a
// surface a row up and handed over on the surface path colours the options
// panel in palette N as the palette sprite does in palette N + 1. The surface
// goes first, so a stage left holding the sprite's page shows.
TEST_F(OptionsPicture, APaletteSurfaceColoursThePanelAsThePaletteSprite) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_NE(OptionsMenu(), nullptr);
    const kiv::Value image = kv_sprite::spr_palette_2bit;
    const kiv::Value surface = B("surface_create", {B("sprite_get_width", {image}), B("sprite_get_height", {image})});
    ASSERT_GE(surface.real(), 0);
    // The screen's matrices kept aside: the camera the target brings back
    // is not the screen this test reads.
    float matrices[3][16];
    for (int m = 0; m < 3; ++m) Graphics_GetMatrix(m, matrices[m]);
    Run(kiv_Script_pas_swap_reset, {});
    ASSERT_EQ(B("surface_set_target", {surface}).real(), 1);
    B("draw_clear_alpha", {0, 0});
    B("draw_sprite", {image, 0, B("sprite_get_xoffset", {image}), B("sprite_get_yoffset", {image}).real() - 1});
    B("surface_reset_target", {});
    Graphics_SetMatrices(matrices[MATRIX_WORLD], matrices[MATRIX_VIEW], matrices[MATRIX_PROJECTION]);
    auto panel = [&](const kiv::Value& palette, int row, bool isSurface) {
        ClearScreen(Rgba(1, 2, 3));
        Run(kiv_Script_pal_swap_set, {palette, row, isSurface});
        B("draw_sprite", {295, 0, 307, 63});
        Run(kiv_Script_text_init, {4, 0, 1, 0});
        B("draw_text", {350, 86, "Palette"});
        Run(kiv_Script_pas_swap_reset, {});
        return ReadScreen(0, 0, kW, kH);
    };
    const std::vector<uint32_t> bySurface = panel(surface, 1, true), bySprite = panel(image, 2, false);
    ASSERT_EQ(bySprite.size(), (size_t)kW * kH);
    ASSERT_EQ(bySurface.size(), bySprite.size());
    int lit = 0, differing = 0;
    for (size_t i = 0; i < bySprite.size(); ++i) {
        lit += (bySprite[i] & 0xFFFFFFu) != (Rgba(1, 2, 3) & 0xFFFFFFu);
        differing += (bySprite[i] & 0xFFFFFFu) != (bySurface[i] & 0xFFFFFFu);
    }
    EXPECT_GT(lit, 50000) << "the panel is drawn";
    EXPECT_EQ(differing, 0);
    B("surface_free", {surface});
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The three page tabs' captions stand on their plates with a clear row of the
// plate over the letters, the chosen tab's thick frame too: the row above a
// caption's first row of ink is the plate's own colour, not its frame's.
TEST_F(OptionsPicture, EveryTabCaptionHasAClearRowUnderItsPlatesFrame) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* menu = OptionsMenu();
    ASSERT_NE(menu, nullptr);
    SetGlobal(kv_global::my_palette, 1);
    constexpr int kPanelX = 307, kPanelY = 63;
    for (int page = 0; page <= 2; ++page) {
        kiv::Var(menu, kv_self::options_tab.id) = page;
        ClearScreen(Rgba(1, 2, 3));
        Run(kiv_Script_option_tab_options, {}, menu);
        Run(kiv_Script_pas_swap_reset, {});
        std::vector<uint32_t> shot = ReadScreen(0, 0, kW, kH);
        ASSERT_EQ(shot.size(), (size_t)kW * kH);
        auto at = [&](int x, int y) { return shot[(size_t)y * kW + x] & 0xFFFFFF; };
        for (int tab = 0; tab < 3; ++tab) {
            // The caption's columns, inside the plate's side frames.
            int left = kPanelX + 4 + 78 * tab, x1 = left + 4, x2 = left + 73;
            auto uniform = [&](int y) {
                for (int x = x1; x < x2; ++x)
                    if (at(x, y) != at(x1, y)) return false;
                return true;
            };
            int first = -1;  // the caption's first row of ink
            for (int y = kPanelY + 17; y < kPanelY + 40 && first < 0; ++y)
                if (!uniform(y)) first = y;
            ASSERT_GE(first, 0) << "page " << page << ", tab " << tab << ": no caption";
            uint32_t frameInk = at(left, first);  // the plate's side frame beside the caption
            EXPECT_TRUE(uniform(first - 1) && at(x1, first - 1) != frameInk)
                << "page " << page << ", tab " << tab << ": the caption's top row (" << first
                << ") stands on the plate's frame";
        }
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// With nothing under the pointer the help field stands empty; it is a field
// of the sheet, framed on the sheet's own ground, not a white box of its own
// over the title menu: the sheet reaches down beside it on every page.
TEST_F(OptionsPicture, TheEmptyHelpFieldLiesOnTheSheet) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* menu = OptionsMenu();
    ASSERT_NE(menu, nullptr);
    SetGlobal(kv_global::my_palette, 1);
    for (int page = 0; page <= 2; ++page) {
        kiv::Var(menu, kv_self::options_tab.id) = page;
        kiv::Var(menu, kv_self::shown.id) = "";
        ClearScreen(Rgba(1, 2, 3));  // a colour no palette holds
        Run(kiv_Script_option_tab_options, {}, menu);
        Run(kiv_Script_pas_swap_reset, {});
        std::vector<uint32_t> shot = ReadScreen(0, 0, kW, kH);
        ASSERT_EQ(shot.size(), (size_t)kW * kH);
        auto clear = [&](int x1, int y1, int x2, int y2) {
            int n = 0;
            for (int y = y1; y < y2; ++y)
                for (int x = x1; x < x2; ++x) n += (shot[(size_t)y * kW + x] & 0xFFFFFF) == (Rgba(1, 2, 3) & 0xFFFFFFu);
            return n;
        };
        EXPECT_EQ(clear(450, 228, 630, 256), 0) << "page " << page << ": the help field is drawn";
        EXPECT_EQ(clear(312, 226, 446, 257), 0) << "page " << page << ": the sheet stops above the help field";
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Start-up applies the saved settings

TEST_F(Options, TheSavedSettingsApplyAtStartUp) {
    SaveFile("save.ekr",
             "[options]\nful=\"0\"\nscale=\"3\"\nvolume=\"0.5\"\nsfxvolume=\"0.4\"\npalette=\"12\"\nbit=\"2\"\n"
             "wavy=\"0\"\n");
    Run(kiv_Script_scr_systemload, {});
    EXPECT_EQ(Global(kv_global::wavy_ini).real(), 0);
    EXPECT_EQ(Global(kv_global::sfxvolume_ini).real(), 0.4);
    // The title music starts at the music level.
    B("audio_stop_sound", {51});
    kiv_Object_omenu_front_Alarm_1(menu_, menu_);
    EXPECT_NEAR(B("audio_sound_get_gain", {51}).real(), 0.5, 1e-9);
    // Every frame draws in palette 12 of the two-bit image.
    Record("sprite_get_texture");
    Record("shader_set_uniform_f", false);
    Frame(10, 10, false);
    EXPECT_TRUE(Called("sprite_get_texture 265 0"));
    EXPECT_TRUE(Called("shader_set_uniform_f " + Word(Global(kv_global::Pal_Index).v) + " 12"));
    EXPECT_TRUE(Called("draw_text 626 174 Clay"));
}

}  // namespace

namespace {

using game_program::At;
using game_program::Picture;

// The title menu's "options", then the given clicks (room positions).
std::string ToTheOptions(const std::string& then) {
    return game_program::ToTheMenu() + "at frame 200 click " + At(79, 253) + "\n" + then;
}

// The save file a program run left in its save area.
std::string SaveText(const std::string& name) {
    std::ifstream in(game_program::Home(name) + "/KELDRAVEN/save.ekr");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The options screen as a player meets it: on the display page a press on
// "scale2" resizes the window at once, and on the language page the English
// row restarts the game.
TEST(OptionsProgram, AScalePressResizesTheWindowAndALanguagePickRestarts) {
    // "scale2": the window doubles.
    std::string picture = game_program::Home("options_scale2") + ".png";
    ASSERT_EQ(game_program::RunGame("options_scale2", ToTheOptions(game_program::Clicks({{215, {348, 189}}}) +
                                                                   "at frame 240 end\n"),
                                    230, picture),
              0)
        << game_program::Log("options_scale2");
    Picture doubled;
    ASSERT_TRUE(doubled.Load(picture));
    EXPECT_EQ(doubled.w, 1336);
    EXPECT_EQ(doubled.h, 712);
    EXPECT_NE(SaveText("options_scale2").find("scale=\"2.000000\""), std::string::npos) << SaveText("options_scale2");
    // The English row: saved, and the game starts over, back on its first
    // start-up screen.
    picture = game_program::Home("options_english") + ".png";
    ASSERT_EQ(game_program::RunGame("options_english",
                                    ToTheOptions(game_program::Clicks({{215, {500, 92}}, {230, {370, 120}}}) +
                                                 "at frame 260 end\n"),
                                    250, picture),
              0)
        << game_program::Log("options_english");
    std::string log = game_program::Log("options_english");
    EXPECT_NE(SaveText("options_english").find("language=\"0.000000\""), std::string::npos) << SaveText("options_english");
    size_t first = log.find("About to startroom");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find("About to startroom", first + 1), std::string::npos) << "started over: " << log;
    Picture restarted;
    ASSERT_TRUE(restarted.Load(picture));
    EXPECT_EQ(restarted.Colours(300, 63, 640, 259), 1) << "the options screen is gone";
}

}  // namespace

namespace {

// Settings chosen on the screen are kept: scale 3 in a window, music 0.5,
// effects 0.4, palette 12, two-bit colour, wavy pictures off; the game ends
// and starts again with them.
TEST(OptionsProgram, SettingsChosenOnTheScreenAreKeptForTheNextStart) {
    // A save holding them: the start applies them (the window at scale 3).
    const std::string chosen = "[options]\nful=\"0\"\nscale=\"3\"\nvolume=\"0.5\"\nsfxvolume=\"0.4\"\n"
                               "palette=\"12\"\nbit=\"2\"\nwavy=\"0\"\n";
    std::string started = game_program::Home("options_started") + ".png";
    ASSERT_EQ(game_program::RunGame("options_started", game_program::ToTheMenu(), 95, started, chosen), 0)
        << game_program::Log("options_started");
    Picture s;
    ASSERT_TRUE(s.Load(started));
    EXPECT_EQ(s.w, 2004);
    EXPECT_EQ(s.h, 1068);
    // The same chosen on the screen, from the defaults.
    std::string walk = game_program::ToTheMenu() + "at frame 200 click " + game_program::At(79, 253) + "\n";
    int f = 215;
    auto click = [&](int x, int y) {
        walk += game_program::Clicks({{f, {x, y}}});
        f += 5;
    };
    for (int i = 0; i < 3; ++i) click(348, 118);   // music down
    for (int i = 0; i < 2; ++i) click(422, 213);   // effects down
    for (int i = 0; i < 11; ++i) click(448, 118);  // the next palette
    click(435, 141);                               // two-bit
    click(420, 92);                                // the gameplay page
    click(422, 165);                               // wavy off
    click(340, 92);                                // the display page
    click(348, 213);                               // scale 3, last: the window grows
    walk += "at frame 400 end\n";
    std::string picture = game_program::Home("options_keep") + ".png";
    const std::string save = game_program::kOneBitSave;
    ASSERT_EQ(game_program::RunGame("options_keep", walk, f + 10, picture, save), 0) << game_program::Log("options_keep");
    Picture p;
    ASSERT_TRUE(p.Load(picture));
    EXPECT_EQ(p.w, 2004);
    EXPECT_EQ(p.h, 1068);
    std::string kept = SaveText("options_keep");
    for (const char* key : {"scale=\"3", "ful=\"0", "volume=\"0.5", "sfxvolume=\"0.4", "palette=\"12", "bit=\"2",
                            "wavy=\"0"})
        EXPECT_NE(kept.find(key), std::string::npos) << key << " in " << kept;
    std::string again = game_program::Home("options_again") + ".png";
    ASSERT_EQ(game_program::RunGame("options_again", game_program::ToTheMenu(), 120, again, kept), 0);
    Picture q;
    ASSERT_TRUE(q.Load(again));
    EXPECT_EQ(q.w, 2004);
    EXPECT_EQ(q.h, 1068);
}

}  // namespace

}  // namespace options_test
