// Window and display builtins over a headless window with the null device:
// requests wait for the display-change countdown, fullscreen round trips,
// cursor codes, colours, monitors and argument checks.
#include <gtest/gtest.h>

#include "runtime/values/Function.h"
#include "support/ErrorCapture.h"
#include "support/GfxTestKit.h"
#include "support/ValueCall.h"

namespace {

RValue CallWith(const char* name, std::vector<RValue> args) {
    if (Function_Find("window_set_size") < 0) Window_RegisterBuiltins();
    BuiltinRoutine routine = nullptr;
    int32_t index = Function_Find(name);
    EXPECT_GE(index, 0) << name;
    int32_t reads = 0;
    if (index < 0 || !Function_GetInfo(index, nullptr, &routine, nullptr, &reads)) return RValue_Undefined();
    RValue result = RValue_Undefined();
    Function_CallRoutine(routine, reads, &result, nullptr, nullptr, (int)args.size(), args.data());
    return result;
}

RValue CallBuiltin(const char* name, std::initializer_list<double> numbers) {
    std::vector<RValue> args;
    for (double d : numbers) args.push_back(RValue_Real(d));
    return CallWith(name, args);
}

double Number(const char* name) { return CallBuiltin(name, {}).real; }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world.Start(320, 200, GfxWorld::Null)); }
    // One frame start of the runner's loop.
    void Frame() {
        Graphics_EndScene();
        Display_FrameTick();
        Graphics_StartFrame();
    }
    GfxWorld world;
};

TEST_F(WindowTest, ASizeRequestMovesTheWindowNextFrameAndTheSwapChainTenFramesLater) {
    CallBuiltin("window_set_size", {320, 200});
    EXPECT_EQ(g_DisplayState.displayChangeCountdown, 0);

    CallBuiltin("window_set_size", {400, 300});
    EXPECT_EQ(g_DisplayState.displayChangeCountdown, 10);
    EXPECT_EQ(Number("window_get_width"), 320);
    Frame();
    EXPECT_EQ(Number("window_get_width"), 400);
    EXPECT_EQ(Number("window_get_height"), 300);
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_EQ(g_DisplayState.displayChangeCountdown, 1);
    EXPECT_EQ(g_SwapChain->width, 320u);
    EXPECT_EQ(NullDevice_CallCount(GR_D3D_Device, "ResizeBuffers"), 0);
    Frame();
    EXPECT_EQ(g_DisplayState.displayChangeCountdown, 0);
    EXPECT_EQ(g_SwapChain->width, 400u);
    EXPECT_EQ(g_SwapChain->height, 300u);
    EXPECT_EQ(g_DisplayState.windowedWidth, 400);
    EXPECT_EQ(g_ScreenTarget->width, 400);
    EXPECT_EQ(g_DisplayState.pendingWidth, -1);

    // Non-positive sizes are ignored.
    CallBuiltin("window_set_size", {0, 100});
    EXPECT_EQ(g_DisplayState.displayChangeCountdown, 0);
}

TEST_F(WindowTest, FullscreenIsScheduledOnceAndLeavingItRestoresTheWindowedSize) {
    CallBuiltin("window_set_fullscreen", {1});
    Frame();
    Frame();
    CallBuiltin("window_set_fullscreen", {1});
    EXPECT_EQ(g_DisplayState.displayChangeCountdown, 8);
    EXPECT_EQ(Number("window_get_fullscreen"), 1);
    // A centring request while fullscreen is asked for changes nothing.
    PlatformRect before, after;
    world.window()->GetClientRect(&before);
    CallBuiltin("window_center", {});
    world.window()->GetClientRect(&after);
    EXPECT_EQ(before.left, after.left);
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_EQ(g_DisplayState.windowWidth, 1920);
    EXPECT_EQ(g_DisplayState.windowHeight, 1080);
    EXPECT_TRUE(g_DisplayState.fullscreenActive);
    EXPECT_TRUE(g_SwapChain->fullscreen);

    CallBuiltin("window_set_fullscreen", {0});
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(g_DisplayState.windowWidth, 320);
    EXPECT_EQ(g_DisplayState.windowHeight, 200);
    EXPECT_FALSE(g_DisplayState.fullscreenActive);
    EXPECT_EQ(g_DisplayState.savedWidth, -1);
}

TEST_F(WindowTest, AUserResizeIsAppliedLikeARequest) {
    Window_OnUserResize(500, 250);
    EXPECT_EQ(g_DisplayState.displayChangeCountdown, 10);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(g_SwapChain->width, 500u);
    EXPECT_EQ(g_DisplayState.screenWidth, 500);
    // Not while fullscreen is asked for.
    CallBuiltin("window_set_fullscreen", {1});
    g_DisplayState.displayChangeCountdown = 0;
    Window_OnUserResize(600, 300);
    EXPECT_EQ(g_DisplayState.pendingWidth, -1);
}

TEST_F(WindowTest, CursorCodesOutsideTheTableAreOnlyStored) {
    CallBuiltin("window_set_cursor", {-1});
    EXPECT_EQ(g_WindowState.currentCursor, 1);
    CallBuiltin("window_set_cursor", {-20});
    EXPECT_EQ(g_WindowState.currentCursor, 1);
    EXPECT_EQ(Number("window_get_cursor"), -20);
    EXPECT_EQ(Window_CursorSlot(-21), 10);
    EXPECT_EQ(Window_CursorSlot(-15), 11);
    EXPECT_EQ(Window_CursorSlot(-22), 14);
}

// A window freed after the display went down is never reached again: the
// cursor is only stored until a display has a window.
TEST(WindowAfterShutdown, ACursorRequestAfterTheDisplayWentDownReachesNoWindow) {
    GfxWorld world;
    ASSERT_TRUE(world.Start(320, 200, GfxWorld::Null));
    world.Stop();  // takes the display down and frees its window
    EXPECT_EQ(Display_Window(), nullptr);
    Window_SetCursor(-1);
    EXPECT_EQ(g_WindowState.cursorCode, -1);
}

TEST_F(WindowTest, WindowColourKeepsTheLowTwentyFourBits) {
    CallBuiltin("window_set_colour", {(double)0x7F123456});
    EXPECT_EQ(Number("window_get_colour"), (double)0x123456);
    EXPECT_EQ(g_WindowState.windowColour, 0xFF123456u);
}

TEST_F(WindowTest, DisplayResetTakesSupportedSampleCountsAndActsNextFrame) {
    // The null device offers 4 samples only.
    CallBuiltin("display_reset", {4, 0});
    EXPECT_EQ(g_DisplayState.aaLevel, 4);
    EXPECT_EQ(g_FrameTiming.vsync, 0);
    EXPECT_EQ(g_DisplayState.displayChangeCountdown, 1);
    // The frame in which it was called presents nothing.
    int presents = NullDevice_CallCount(GR_D3D_Device, "Present");
    Graphics_EndFrame(true);
    EXPECT_EQ(NullDevice_CallCount(GR_D3D_Device, "Present"), presents);
    Display_FrameTick();
    Graphics_StartFrame();
    Graphics_EndFrame(true);
    EXPECT_EQ(NullDevice_CallCount(GR_D3D_Device, "Present"), presents + 1);
    Graphics_StartFrame();
    CallBuiltin("display_reset", {8, 1});
    EXPECT_EQ(g_DisplayState.aaLevel, 0);
}

TEST_F(WindowTest, TimingMethodAndSleepMargin) {
    CallBuiltin("display_set_timing_method", {0});
    EXPECT_EQ(Number("display_get_timing_method"), 0);
    CallBuiltin("display_set_timing_method", {7});
    EXPECT_EQ(Number("display_get_timing_method"), 0);
    CallBuiltin("display_set_timing_method", {1});
    EXPECT_EQ(Number("display_get_timing_method"), 1);
    CallBuiltin("display_set_sleep_margin", {3});
    EXPECT_EQ(Number("display_get_sleep_margin"), 3);
    CallBuiltin("display_set_sleep_margin", {10});
}

TEST_F(WindowTest, CaptionAndPositionRoundTrip) {
    Val text("The Town");
    CallWith("window_set_caption", {text.v});
    RValue caption = CallBuiltin("window_get_caption", {});
    EXPECT_STREQ(RValue_Text(&caption), "The Town");
    RValue_Free(&caption);

    CallBuiltin("window_set_position", {50, 60});
    EXPECT_EQ(Number("window_get_x"), 50);
    EXPECT_EQ(Number("window_get_y"), 60);
    EXPECT_EQ(Number("display_get_width"), 1920);
}

TEST_F(WindowTest, TooFewArgumentsAreAScriptError) {
    ErrorCapture errors;
    CallBuiltin("window_set_size", {100});
    EXPECT_EQ(errors.last(), "window_set_size() - wrong number of arguments");
    EXPECT_EQ(g_DisplayState.pendingWidth, -1);
}

// Two monitors side by side.
class TwoMonitorWindow : public PlatformWindow {
public:
    GLContext* CreateGLContext(std::string*) override { return nullptr; }
    bool IsHeadless() const override { return true; }
    bool GetClientRect(PlatformRect* r) override { *r = {100, 100, 420, 300}; return true; }
    void SetClientRect(int32_t, int32_t, int32_t, int32_t) override {}
    void GetFrameExtents(int32_t* l, int32_t* t, int32_t* r, int32_t* b) override { *l = *t = *r = *b = 0; }
    void SetFullscreen(bool) override {}
    void SetSizeLimits(int32_t, int32_t, int32_t, int32_t) override {}
    void Show() override {}
    void SetCaption(const char*) override {}
    void SetCursor(PlatformCursor) override {}
    bool HasFocus() override { return true; }
    bool GetGlobalMouse(int32_t* x, int32_t* y) override { *x = *y = 0; return true; }
    void WarpGlobalMouse(int32_t, int32_t) override {}
    int32_t GetMonitorIndex() override { return 0; }
    bool GetMonitorRect(int32_t i, PlatformRect* r) override {
        if (i < 0 || i > 1) return false;
        *r = {i * 1920, 0, i * 1920 + 1920, 1080};
        return true;
    }
    int32_t GetMonitorCount() override { return 2; }
    float GetRefreshRate() override { return 60; }
    void PumpMessages() override {}
};

TEST(WindowMonitors, VisibleRectsGiveEightNumbersPerOutput) {
    TwoMonitorWindow window;
    GfxWorld world;
    ASSERT_TRUE(world.Start(320, 200, GfxWorld::Null, &window));
    Val rects;
    rects.v = CallBuiltin("window_get_visible_rects", {2000, 10, 2100, 90});
    ASSERT_EQ(RValue_Kind(rects.v), (uint32_t)VALUE_ARRAY);
    ASSERT_EQ(Array_Length(rects.v.arr), 16);
    const double expected[16] = {0, 0, 0, 0, 0, 0, 1920, 1080, 2000, 10, 2100, 90, 1920, 0, 3840, 1080};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Array_Element(rects.v.arr, i)->real, expected[i]) << i;
}

}  // namespace
