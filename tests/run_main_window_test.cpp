// The main window: its size on the screen, the window procedure (keys,
// quit, close, touches) and the debug overlay's timing bars and figures.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "runtime/graphics/Window.h"
#include "runtime/input/IO_Main.h"
#include "runtime/loop/CommandLine.h"
#include "runtime/loop/DebugOverlay.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/loop/ProcessState.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/linux/MainWindow.h"
#include "runtime/sprites/BitmapGlyphs.h"
#include "runtime/sprites/Font_Text.h"
#include "runtime/graphics/sdl/PlatformWindow.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/core/Support_Various.h"
#include "support/GfxTestKit.h"

namespace {

TEST(RunMainWindow, FitToScreen) {
    struct Case {
        int32_t w, h, screenW, screenH;
        uint32_t flags;
        int32_t wantW, wantH;
    } cases[] = {
        {640, 480, 1920, 1080, 0, 640, 480},                                      // fits
        {3840, 1000, 1920, 1080, MAINWINDOW_FLAG_KEEP_ASPECT, 1920, 500},         // wider, keep aspect: both shrink
        {3840, 1000, 1920, 1080, 0, 1920, 1000},                                  // wider: only the width
        {800, 1200, 1920, 1080, MAINWINDOW_FLAG_KEEP_ASPECT, 696, 1044},          // taller, less the frame
        {800, 1200, 1920, 1080, 0, 800, 1044},
        {800, 1200, 1920, 1080, MAINWINDOW_FLAG_BORDERLESS, 800, 1080},           // no frame when borderless
        {0, -5, 1920, 1080, 0, 1, 1},                                             // sizes stay at least 1
        {640, 480, 0, 0, 0, 640, 480},                                            // unknown screen: unchanged
    };
    for (const Case& c : cases) {
        int32_t w = c.w, h = c.h;
        MainWindow_FitToScreen(&w, &h, c.screenW, c.screenH, c.flags, 36);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h << " flags " << c.flags;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h << " flags " << c.flags;
    }
}

class RunMainWindowProc : public ::testing::Test {
protected:
    void SetUp() override {
        IO_Init();
        IO_ResetState();
        IO_StartFrame();  // the first merge after a reset takes the frame state over
        g_Running = true;
        g_ProcessState.quitRequested = false;
    }
    void TearDown() override {
        IO_ResetState();
        g_Running = false;
        g_ProcessState.quitRequested = false;
    }
    static SDL_Event Key(SDL_Scancode sc, bool down, uint16_t mod = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        e.key.keysym.mod = mod;
        return e;
    }
};

TEST_F(RunMainWindowProc, RightControlRecordsControlAndRightControl) {
    MainWindowProc(Key(SDL_SCANCODE_RCTRL, true));
    MainWindowProc(Key(SDL_SCANCODE_A, true));
    IO_StartFrame();
    EXPECT_TRUE(IO_KeyPressed(17));
    EXPECT_TRUE(IO_KeyPressed(0xA3));
    EXPECT_FALSE(IO_KeyPressed(0xA2));
    EXPECT_TRUE(IO_KeyPressed('A'));
    MainWindowProc(Key(SDL_SCANCODE_RCTRL, false));
    IO_StartFrame();
    EXPECT_TRUE(IO_KeyReleased(0xA3));
    EXPECT_TRUE(IO_KeyReleased(17));
}

TEST_F(RunMainWindowProc, AQuitEventClearsTheRunningFlag) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    MainWindowProc(e);
    EXPECT_FALSE(g_Running);
    EXPECT_TRUE(g_ProcessState.quitRequested);
}

TEST_F(RunMainWindowProc, FingersKeepTheirRecordsAndANewOneTakesTheFirstFree) {
    auto finger = [](uint32_t type, int64_t id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        return e;
    };
    // Two fingers down take slots 1 and 2; the first lifts; a third takes slot 1 again.
    MainWindowProc(finger(SDL_FINGERDOWN, 10));
    MainWindowProc(finger(SDL_FINGERDOWN, 11));
    EXPECT_EQ(g_IOPending.touchFlags[1], 1);
    EXPECT_EQ(g_IOPending.touchFlags[2], 1);
    MainWindowProc(finger(SDL_FINGERUP, 10));
    EXPECT_EQ(g_IOPending.touchFlags[1], 0);
    EXPECT_EQ(g_IOPending.touchFlags[2], 1);
    MainWindowProc(finger(SDL_FINGERDOWN, 12));
    EXPECT_EQ(g_IOPending.touchFlags[1], 1);
    for (int64_t id : {11, 12}) MainWindowProc(finger(SDL_FINGERUP, id));
    EXPECT_EQ(g_IOPending.touchFlags[1], 0);
    EXPECT_EQ(g_IOPending.touchFlags[2], 0);
}

// A real window under an X display (CI runs the tests under Xvfb).
TEST(RunMainWindowSdl, CaptionCursorAndCloseEndTheGame) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
    if (Platform_HeadlessRequested()) GTEST_SKIP() << "KV_HEADLESS asks for no window";
    CommandLine_ResetAll();
    ProcessState_Reset();
    GameHeader savedHeader = g_GameHeader;
    g_GameHeader.displayName = "Window Test";
    g_GameHeader.flags = MAINWINDOW_FLAG_SHOW_CURSOR;
    g_WindowState.caption.clear();
    ASSERT_TRUE(Window_Create(320, 200));
    EXPECT_TRUE(MainWindow_Exists());
    EXPECT_FALSE(MainWindow_IsHeadless());
    EXPECT_STREQ(Window_GetCaption(), "Window Test");
    ASSERT_NE(PlatformWindow_Main(), nullptr);
    PlatformRect client;
    ASSERT_TRUE(PlatformWindow_Main()->GetClientRect(&client));
    EXPECT_EQ(client.Width(), 320);
    EXPECT_EQ(client.Height(), 200);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    g_Running = true;
    g_ProcessState.quitRequested = false;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    close.window.windowID = MainWindow_SdlId();
    ASSERT_NE(close.window.windowID, 0u);
    testing::internal::CaptureStdout();
    MainWindowProc(close);
    Runner_ProcessMessages();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("###game_end###254\n"), std::string::npos) << out;
    EXPECT_FALSE(g_Running);
    EXPECT_TRUE(g_ProcessState.quitRequested);

    Window_Destroy();
    EXPECT_FALSE(MainWindow_Exists());
    EXPECT_EQ(PlatformWindow_Main(), nullptr);
    g_GameHeader = savedHeader;
    g_Running = false;
    g_ProcessState.quitRequested = false;
}

class RunMainOverlay : public ::testing::Test {
protected:
    void SetUp() override {
        DebugOverlay_Reset();
        DebugOverlay_SetGestures(nullptr, nullptr);
        g_DebugOverlayFlags = 0;
    }
    void TearDown() override {
        DebugOverlay_Reset();
        g_DebugOverlayFlags = 0;
        // Text widths make the built-in font, with its page.
        Text_Shutdown();
        Texture_FreeAll();
    }
    // Takes the overlay's drawing hooks down with the display.
    static void StopDrawing(GfxWorld& world) {
        g_GraphicsUpcalls.overlayBeginFrame = [] {};
        g_GraphicsUpcalls.overlayDraw = [] {};
        TextureServices_Reset();
        Text_Shutdown();
        Texture_FreeAll();
        world.Stop();
    }
    // A tap in the middle of a cell of the 10 x 10 grid over a 640 x 480 window.
    static void Tap(int column, int row) { DebugOverlay_HandleClick(column * 64 + 32.0f, row * 48 + 24.0f, 640, 480); }
};

TEST_F(RunMainOverlay, BarsNestAndStopAtTheLimit) {
    DebugOverlay_BeginFrame();
    DebugTiming_Begin(0xFF00FF00u, "IO&Varn");
    DebugTiming_Begin(0xFF0000FFu, "Update");
    DebugTiming_End();
    EXPECT_EQ(DebugTiming_Count(), 3);
    EXPECT_STREQ(DebugTiming_Bar(0)->label, "Total");
    // Told by their marks, not their times: a bar closed in the clock's
    // first microsecond ends at 0.
    EXPECT_FALSE(DebugTiming_Bar(2)->open);  // "Update" closed
    EXPECT_GE(DebugTiming_Bar(2)->end, DebugTiming_Bar(2)->start);
    EXPECT_TRUE(DebugTiming_Bar(1)->open);  // "IO&Varn" still open
    DebugOverlay_EndFrame(0);
    for (int32_t i = 0; i < DebugTiming_Count(); ++i) {
        EXPECT_FALSE(DebugTiming_Bar(i)->open) << i;
        EXPECT_GE(DebugTiming_Bar(i)->end, DebugTiming_Bar(i)->start) << i;
    }
    DebugTiming_End();  // nothing open: nothing happens

    DebugOverlay_BeginFrame();
    for (int i = 0; i < DEBUG_TIMING_MAX_BARS + 10; ++i) DebugTiming_Begin(0xFFFFFFFFu, "x");
    EXPECT_EQ(DebugTiming_Count(), DEBUG_TIMING_MAX_BARS);
    EXPECT_EQ(DebugTiming_Bar(DEBUG_TIMING_MAX_BARS), nullptr);
    DebugOverlay_EndFrame(0);
}

// The end of a frame draws the overlay over it: the frame's bar across the
// top (blue, y 10 to 20) and the frame rate below it in white text.
TEST_F(RunMainOverlay, ThePictureShowsTheBarsAndTheFrameRate) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 160, 48);
    DebugOverlay_Install();
    g_DebugOverlayFlags = 2;
    for (int frame = 0; frame < 2; ++frame) {
        Graphics_EndScene();
        Graphics_BeginScene();
        ClearScreen(Rgba(0, 0, 0));
        // A frame of about 8 ms: the bar covers about a ninth of the width.
        const int64_t start = Timing_Time();
        while (Timing_Time() - start < 8000) {
        }
    }
    Graphics_EndScene();
    std::vector<uint32_t> screen = ReadScreen(0, 0, 160, 48);
    ASSERT_EQ(screen.size(), 160u * 48u);
    auto count = [&](int32_t y1, int32_t y2, auto test) {
        int n = 0;
        for (int32_t y = y1; y < y2; ++y)
            for (int32_t x = 0; x < 160; ++x) n += test(screen[(size_t)y * 160 + (size_t)x]);
        return n;
    };
    const int bar = count(10, 20, [](uint32_t p) { return NearColour(p, Rgba(0, 0, 0x80), 8) ? 1 : 0; });
    EXPECT_GE(bar, 10 * 10) << "the frame's bar";
    EXPECT_EQ(count(0, 10, [](uint32_t p) { return (p & 0xFFFFFF) != 0 ? 1 : 0; }), 0) << "nothing above the bars";
    // The text is drawn at 0.7 alpha over the picture: light grey on black.
    const int text = count(21, 40, [](uint32_t p) { return Channel(p, 0) > 0x90 && Channel(p, 0) == Channel(p, 2) ? 1 : 0; });
    EXPECT_GT(text, 20) << "the frame-rate line";
    EXPECT_GT(g_DebugOverlayStats.fpsReal, 20.0f);
    EXPECT_LT(g_DebugOverlayStats.fpsReal, 130.0f);
    StopDrawing(world);
}

// The overlay's texts are drawn in the built-in font, whose glyphs are the
// 3 x 5 pixel letters: each dot of the letter lit, the rest of its cell
// dark.
TEST_F(RunMainOverlay, TheBuiltInFontDrawsReadableLetters) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 32, 16);
    for (const char* c : {"F", "P", "S", "7", "?"}) {
        SCOPED_TRACE(c);
        Graphics_BeginScene();
        ClearScreen(Rgba(0, 0, 0));
        Debug_DrawText(0, 0, 0xFFFFFFFFu, c, -1);
        std::vector<uint32_t> cell = ReadScreen(0, 0, 6, 10);
        ASSERT_EQ(cell.size(), 60u);
        const char* rows = BitmapGlyph_Rows((uint8_t)*c);
        std::string drawn, wanted;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x) {
                drawn += Channel(cell[(size_t)(3 + y) * 6 + (size_t)(1 + x)], 0) > 0x60 ? '#' : '.';
                wanted += rows[y * 3 + x];
            }
        EXPECT_EQ(drawn, wanted);
        int outside = 0;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 6; ++x)
                if (x < 1 || x > 3 || y < 3 || y > 7) outside += Channel(cell[(size_t)y * 6 + (size_t)x], 0) > 0x60;
        EXPECT_EQ(outside, 0);
        Graphics_EndScene();
    }
    StopDrawing(world);
}

// Bit 0x80 draws the texture groups' table, its title at (10, 100).
TEST_F(RunMainOverlay, TheTextureGroupBitDrawsTheGroupTable) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 200, 160);
    DebugOverlay_Install();
    auto titlePixels = [](int32_t flags) {
        g_DebugOverlayFlags = flags;
        Graphics_BeginScene();
        ClearScreen(Rgba(0, 0, 0));
        Graphics_EndScene();
        int n = 0;
        for (uint32_t p : ReadScreen(0, 96, 200, 20)) n += Channel(p, 0) > 0x90;
        return n;
    };
    EXPECT_EQ(titlePixels(0), 0);
    EXPECT_EQ(titlePixels(2), 0) << "the frame-rate overlay stays at the top";
    EXPECT_GT(titlePixels(128), 20);
    StopDrawing(world);
}

TEST_F(RunMainOverlay, FrameRatesAreKeptAfterTheFirstHundredFrames) {
    for (int i = 0; i < 100; ++i) DebugOverlay_Measure(10000, 16000);
    EXPECT_FLOAT_EQ(g_DebugOverlayStats.fpsReal, 100.0f);
    EXPECT_EQ(g_DebugOverlayStats.lowest, 0);  // nothing kept yet
    DebugOverlay_Measure(10000, 20000);  // 50 fps
    EXPECT_EQ(g_DebugOverlayStats.lowest, 50);
    EXPECT_EQ(g_DebugOverlayStats.highest, 50);
    EXPECT_EQ(g_DebugOverlayStats.average, 50);
    DebugOverlay_Measure(5000, 10000);  // 100 fps
    EXPECT_FLOAT_EQ(g_DebugOverlayStats.fpsReal, 200.0f);
    EXPECT_EQ(g_DebugOverlayStats.lowest, 50);
    EXPECT_EQ(g_DebugOverlayStats.highest, 100);
    EXPECT_EQ(g_DebugOverlayStats.average, 75);
    DebugOverlay_Measure(0, 0);  // a frame with no length changes no figure
    EXPECT_FLOAT_EQ(g_DebugOverlayStats.fpsReal, 200.0f);
    EXPECT_EQ(g_DebugOverlayStats.average, 75);
}

TEST_F(RunMainOverlay, GesturesOpenAndExpandTheMenuAndAWrongTapStartsAgain) {
    static const DebugTapCell open[] = {{0, 0}, {9, 9}, {0, 0}};
    static const DebugTapCell expand[] = {{5, 5}, {5, 5}};
    const DebugMenuGesture o{open, 3, 0}, e{expand, 2, 1};
    DebugOverlay_SetGestures(&o, &e);
    Tap(0, 0);
    Tap(9, 9);
    Tap(4, 4);  // wrong: the sequence starts again
    Tap(0, 0);
    EXPECT_EQ(g_DebugOverlayFlags & 1, 0);
    Tap(9, 9);
    Tap(0, 0);
    EXPECT_EQ(g_DebugOverlayFlags & 1, 1);
    EXPECT_EQ(g_DebugOverlayFlags & 8, 0);
    Tap(4, 6);  // within one cell of (5,5)
    Tap(6, 4);
    EXPECT_EQ(g_DebugOverlayFlags & 8, 8);
}

TEST_F(RunMainOverlay, MenuButtonsSwitchTheLinesAndCloseTheMenu) {
    g_DebugOverlayFlags = 1 | 8;
    DebugOverlay_HandleClick(20, 15, 640, 480);  // FPS
    DebugOverlay_HandleClick(20, 40, 640, 480);  // AUDIO
    EXPECT_EQ(g_DebugOverlayFlags, 1 | 2 | 8 | 16);
    char title[128], game[128], fps[32], audio[32];
    DebugOverlay_MenuLines(title, game, fps, audio);
    EXPECT_STREQ(fps, "FPS : ON");
    EXPECT_STREQ(audio, "AUDIO : ON");
    EXPECT_EQ(std::string(title).rfind("Varn Games Runner v2022.11(1)[r75]", 0), 0u) << title;
    DebugOverlay_HandleClick(640 - 50, 90, 640, 480);  // CLOSE
    EXPECT_EQ(g_DebugOverlayFlags, 2 | 16);
}

TEST_F(RunMainOverlay, DebugTextWidthsStopTabsAtSixtyFour) {
    const int32_t a = Debug_TextWidth("a", -1);
    ASSERT_GT(a, 0);
    EXPECT_EQ(Debug_TextWidth("aaa", 2), 2 * a);
    EXPECT_EQ(Debug_TextWidth("a\tb", -1), 64 + a);
    EXPECT_EQ(Debug_TextWidth("\t\t", -1), 128);
}

}  // namespace
