// Keyboard and mouse input fed as SDL events through the dummy video driver
// and checked frame by frame.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/input/IO_Events.h"
#include "runtime/input/IO_Main.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/input/sdl/SdlInput.h"
#include "support/EnvironmentOverride.h"
#include "support/GfxTestKit.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace io_input_test {

namespace {

class IoInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnvironmentOverride::Set("SDL_VIDEODRIVER", "dummy");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() {
        SDL_Quit();
        EnvironmentOverride::RestoreAll();
    }

    void SetUp() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        IO_SetPlatformHooks(&hooks_);
        s_shiftL = s_shiftR = false;
        IO_SetViewHost(nullptr);
        ViewMouse_Reset();
        Input_SetEventHost(nullptr);
        IO_ResetAll();
        IO_StartFrame();
    }
    void TearDown() override {
        IO_SetPlatformHooks(nullptr);
        IO_SetViewHost(nullptr);
        ViewMouse_Reset();
        Input_SetEventHost(nullptr);
    }

    // Pushes through SDL's queue, then pumps it into the input state.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void Key(SDL_Scancode sc, bool down, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.scancode = sc;
        Push(e);
    }
    static void Button(uint8_t b, bool down, int x = 10, int y = 20) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = b;
        e.button.x = x;
        e.button.y = y;
        Push(e);
    }
    static void Text(const char* t) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        SDL_strlcpy(e.text.text, t, sizeof e.text.text);
        Push(e);
    }
    static void Frame() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) Input_HandleSdlEvent(e);
        IO_StartFrame();
    }

    static inline bool s_shiftL = false, s_shiftR = false;
    static bool KeyDownNow(int vk) { return vk == VK_LSHIFT_CODE ? s_shiftL : vk == VK_RSHIFT_CODE ? s_shiftR : false; }
    IOPlatformHooks hooks_{KeyDownNow, nullptr};
};

struct KeyFrameState {
    bool held, pressed, released;
};

void ExpectKey(int vk, KeyFrameState s, const char* what) {
    EXPECT_EQ(IO_KeyDown(vk), s.held) << what;
    EXPECT_EQ(IO_KeyPressed(vk), s.pressed) << what;
    EXPECT_EQ(IO_KeyReleased(vk), s.released) << what;
}

TEST_F(IoInputTest, KeyHeldAcrossFramesIsPressedOnceAndReleasedAfterUp) {
    Key(SDL_SCANCODE_A, true);
    Frame();
    ExpectKey('A', {true, true, false}, "frame of the press");
    Key(SDL_SCANCODE_A, true, /*repeat=*/true);
    Frame();
    ExpectKey('A', {true, false, false}, "auto-repeat is no new press");
    Frame();
    ExpectKey('A', {true, false, false}, "still held");
    Key(SDL_SCANCODE_A, false);
    Frame();
    ExpectKey('A', {false, false, true}, "frame of the release");
    Frame();
    ExpectKey('A', {false, false, false}, "after");
}

TEST_F(IoInputTest, KeyPressedAndReleasedInsideOneFrameShowsBothButNotHeld) {
    Key(SDL_SCANCODE_SPACE, true);
    Key(SDL_SCANCODE_SPACE, false);
    Frame();
    ExpectKey(32, {false, true, true}, "tap");
}

TEST_F(IoInputTest, MouseClickInsideOneFrameShowsReleasedOnly) {
    Button(SDL_BUTTON_LEFT, true);
    Button(SDL_BUTTON_LEFT, false);
    Frame();
    EXPECT_FALSE(IO_MouseButtonDown(1, 0));
    EXPECT_FALSE(IO_MouseButtonPressed(1, 0));
    EXPECT_TRUE(IO_MouseButtonReleased(1, 0));
}

TEST_F(IoInputTest, MouseButtonsMapToLeftRightMiddleAndPosition) {
    Button(SDL_BUTTON_RIGHT, true, 33, 44);
    Frame();
    EXPECT_TRUE(IO_MouseButtonPressed(2, 0));
    EXPECT_TRUE(IO_MouseButtonDown(2, 0));
    EXPECT_FALSE(IO_MouseButtonDown(3, 0));
    EXPECT_EQ(IO_GetMouseButton(0), 2);
    EXPECT_EQ(g_IOFrame.mouseX[0], 33);
    EXPECT_EQ(g_IOFrame.mouseY[0], 44);
    Frame();
    EXPECT_TRUE(IO_MouseButtonDown(2, 0));
    EXPECT_FALSE(IO_MouseButtonPressed(2, 0));
    Button(SDL_BUTTON_MIDDLE, true);
    Frame();
    EXPECT_TRUE(IO_MouseButtonPressed(3, 0));
}

TEST_F(IoInputTest, CurrentKeyFallsBackAndLastKeyStays) {
    Key(SDL_SCANCODE_A, true);
    Frame();
    EXPECT_EQ(IO_GetCurrentKey(), 'A');
    Key(SDL_SCANCODE_B, true);
    Frame();
    EXPECT_EQ(IO_GetCurrentKey(), 'B');
    EXPECT_EQ(IO_GetLastKey(), 'B');
    Key(SDL_SCANCODE_B, false);
    Frame();
    EXPECT_EQ(IO_GetCurrentKey(), 'A');
    Key(SDL_SCANCODE_A, false);
    Frame();
    EXPECT_EQ(IO_GetCurrentKey(), 0);
    EXPECT_EQ(IO_GetLastKey(), 'B');
}

TEST_F(IoInputTest, KeyMapRedirectsPhysicalKey) {
    IO_SetKeyMapping('A', 'B');
    Key(SDL_SCANCODE_A, true);
    Frame();
    EXPECT_TRUE(IO_KeyPressed('B'));
    EXPECT_FALSE(IO_KeyDown('A'));
    EXPECT_EQ(IO_GetLastKey(), 'B');
}

TEST_F(IoInputTest, ControlAndAltReportSharedAndSidedCodes) {
    Key(SDL_SCANCODE_RCTRL, true);
    Key(SDL_SCANCODE_LALT, true);
    Frame();
    EXPECT_TRUE(IO_KeyDown(VK_CONTROL_CODE));
    EXPECT_TRUE(IO_KeyDown(VK_RCONTROL_CODE));
    EXPECT_FALSE(IO_KeyDown(VK_LCONTROL_CODE));
    EXPECT_TRUE(IO_KeyDown(VK_MENU_CODE));
    EXPECT_TRUE(IO_KeyDown(VK_LMENU_CODE));
}

TEST_F(IoInputTest, LeftShiftPressedInFirstFrameOnlyAndReleasedAfterUp) {
    s_shiftL = true;
    Key(SDL_SCANCODE_LSHIFT, true);
    Frame();
    ExpectKey(VK_LSHIFT_CODE, {true, true, false}, "down");
    ExpectKey(VK_RSHIFT_CODE, {false, false, false}, "right untouched");
    Frame();
    ExpectKey(VK_LSHIFT_CODE, {true, false, false}, "held");
    s_shiftL = false;
    Key(SDL_SCANCODE_LSHIFT, false);
    Frame();
    ExpectKey(VK_LSHIFT_CODE, {false, false, true}, "up");
    ExpectKey(VK_SHIFT_CODE, {false, false, true}, "shared code up");
}

TEST_F(IoInputTest, TextInputBuildsKeyboardStringWithBackspace) {
    Text("h\xC3\xA9");
    Key(SDL_SCANCODE_TAB, true);  // a tab appends nothing
    Frame();
    EXPECT_STREQ(IO_GetKeyboardString(), "h\xC3\xA9");
    EXPECT_EQ(IO_GetLastChar(), 9u);
    Key(SDL_SCANCODE_BACKSPACE, true);
    Frame();
    EXPECT_STREQ(IO_GetKeyboardString(), "h");
    Key(SDL_SCANCODE_BACKSPACE, true);
    Key(SDL_SCANCODE_BACKSPACE, true);  // on the empty string: only the last character
    Frame();
    EXPECT_STREQ(IO_GetKeyboardString(), "");
    EXPECT_EQ(IO_GetLastChar(), 8u);
}

TEST_F(IoInputTest, KeyboardStringLimits) {
    std::string longText(2000, 'x');
    IO_SetKeyboardString(longText.c_str());
    EXPECT_EQ(std::string(IO_GetKeyboardString()).size(), 1024u);
    IO_SetKeyboardString(nullptr);
    for (int i = 0; i < 1023; ++i) IO_OnChar(i == 1022 ? 'z' : 'a');
    IO_OnChar('q');
    IO_StartFrame();
    EXPECT_STREQ(IO_GetKeyboardString(), "zq");
}

TEST_F(IoInputTest, WheelAndFocusLoss) {
    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.y = -1;
    Push(w);
    Frame();
    EXPECT_TRUE(IO_MouseWheelDown(0));
    EXPECT_FALSE(IO_MouseWheelUp(0));
    Frame();
    EXPECT_FALSE(IO_MouseWheelDown(0));

    Key(SDL_SCANCODE_A, true);
    Frame();
    SDL_Event f{};
    f.type = SDL_WINDOWEVENT;
    f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(f);
    Frame();
    EXPECT_FALSE(IO_KeyDown('A'));
}

TEST_F(IoInputTest, TouchDeviceButtonFollowsContact) {
    IO_OnTouch(3, true, 5, 6);
    IO_StartFrame();
    EXPECT_TRUE(IO_MouseButtonPressed(1, 3));
    EXPECT_TRUE(IO_MouseButtonDown(1, 3));
    IO_OnTouch(3, false, 5, 6);
    IO_StartFrame();
    EXPECT_TRUE(IO_MouseButtonReleased(1, 3));
    EXPECT_FALSE(IO_MouseButtonDown(1, 3));
}

std::vector<std::string> s_sdlLog;

TEST_F(IoInputTest, SdlEventsRaiseKeyboardThenMouseEventsInOrder) {
    InputEventHost host{};
    host.dispatchToAll = [](int type, int sub) { s_sdlLog.push_back(std::to_string(type) + "," + std::to_string(sub)); };
    host.dispatchUnderPointer = [](int sub, int32_t x, int32_t y) {
        s_sdlLog.push_back("under " + std::to_string(sub) + " @" + std::to_string(x) + "," + std::to_string(y));
    };
    Input_SetEventHost(&host);
    auto stages = [] {
        s_sdlLog.clear();
        Input_KeyboardStage();
        Input_MouseStage();
        return s_sdlLog;
    };
    using Log = std::vector<std::string>;
    Key(SDL_SCANCODE_A, true);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 7;
    move.motion.y = 8;
    Push(move);
    Button(SDL_BUTTON_LEFT, true, 7, 8);
    Frame();
    EXPECT_EQ(stages(), (Log{"5,65", "9,65", "5,1", "9,1", "10,0", "under 0 @7,8", "6,50", "under 4 @7,8", "6,12",
                             "6,53"}));
    Key(SDL_SCANCODE_A, true, /*repeat=*/true);
    Frame();
    EXPECT_EQ(stages(), (Log{"5,65", "5,1", "9,0", "10,0", "under 0 @7,8", "6,50"}));
    Key(SDL_SCANCODE_A, false);
    Button(SDL_BUTTON_LEFT, false, 7, 8);
    Frame();
    EXPECT_EQ(stages(), (Log{"10,65", "5,0", "9,0", "10,1", "under 3 @7,8", "under 7 @7,8", "6,13", "6,56"}));
}

TEST_F(IoInputTest, SdlMousePositionReachesTheRoomThroughAScaledView) {
    // A 160x120 part of the room at (100, 50) fills the 320x240 surface shown
    // in a 640x480 window: one room pixel is four window pixels.
    IOViewHost host{};
    host.backBufferW = host.windowW = 640;
    host.backBufferH = host.windowH = 480;
    host.appSurfaceW = 320;
    host.appSurfaceH = 240;
    host.scaleX = host.scaleY = 1.0f;
    host.roomCurrent = host.viewsEnabled = true;
    host.roomW = host.roomH = 1000;
    host.viewOnScreen[0] = true;
    IO_SetViewHost(&host);
    ViewMouse_Register(0, 0, 0, 320, 240, 100, 50, 160, 120, 0, -1, -1);
    InputEventHost events{};
    Input_SetEventHost(&events);
    struct Case { int wx, wy, rx, ry; } cases[] = {{0, 0, 100, 50}, {200, 100, 150, 75}, {636, 476, 259, 169}};
    for (const Case& c : cases) {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = c.wx;
        move.motion.y = c.wy;
        Push(move);
        Frame();
        Input_MouseStage();
        EXPECT_EQ(IO_GetMouseRoomX(0), c.rx) << c.wx;
        EXPECT_EQ(IO_GetMouseRoomY(0), c.ry) << c.wy;
        EXPECT_EQ(Input_MouseRoomX(), c.rx);
        EXPECT_EQ(Input_MouseRoomY(), c.ry);
    }
}

TEST_F(IoInputTest, SdlFingersBecomeTouchDevices) {
    SDL_Window* window = SDL_CreateWindow("touch", 0, 0, 400, 300, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.windowID = SDL_GetWindowID(window);
        Push(e);
    };
    finger(SDL_FINGERDOWN, 70, 0.5f, 0.5f);
    finger(SDL_FINGERDOWN, 71, 0.25f, 0.1f);
    Frame();
    EXPECT_TRUE(IO_MouseButtonPressed(1, 1));
    EXPECT_TRUE(IO_MouseButtonDown(1, 2));
    EXPECT_FALSE(IO_MouseButtonDown(1, 0));  // the mouse itself is untouched
    EXPECT_EQ(g_IOFrame.mouseX[1], 200);
    EXPECT_EQ(g_IOFrame.mouseY[1], 150);
    EXPECT_EQ(g_IOFrame.mouseX[2], 100);
    EXPECT_EQ(g_IOTouchWindow[1].state, IO_TOUCH_DOWN);
    finger(SDL_FINGERMOTION, 70, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 71, 0.25f, 0.1f);
    Frame();
    EXPECT_EQ(g_IOFrame.mouseX[1], 300);
    EXPECT_EQ(g_IOTouchWindow[1].state, IO_TOUCH_MOVED);
    EXPECT_TRUE(IO_MouseButtonDown(1, 1));
    EXPECT_FALSE(IO_MouseButtonPressed(1, 1));
    EXPECT_TRUE(IO_MouseButtonReleased(1, 2));
    EXPECT_EQ(g_IOTouchWindow[2].state, 0);
    finger(SDL_FINGERUP, 70, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 99, 0.0f, 0.0f);  // never went down: ignored
    Frame();
    EXPECT_TRUE(IO_MouseButtonReleased(1, 1));
    SDL_DestroyWindow(window);
}

TEST_F(IoInputTest, VirtualKeyDeepInTheTableReportsTouches) {
    for (int i = 0; i < 40; ++i) ASSERT_EQ(VirtualKeys_Add(-100, -100, 1, 1, 'X'), i + 1);
    ASSERT_EQ(VirtualKeys_Add(10, 10, 20, 20, 'K'), 41);
    IO_OnMouseMove(15, 25);
    IO_OnMouseDown(1, 15, 25);  // the left button is touch slot 0
    IO_StartFrame();
    EXPECT_TRUE(IO_KeyPressed('K'));
    EXPECT_FALSE(IO_KeyDown('K'));  // the first frame shows pressed without held
    IO_StartFrame();
    EXPECT_TRUE(IO_KeyDown('K'));
    EXPECT_FALSE(IO_KeyPressed('K'));
    EXPECT_FALSE(IO_KeyDown('X'));
    IO_OnMouseUp(1, 15, 25);
    IO_StartFrame();
    EXPECT_TRUE(IO_KeyReleased('K'));
    EXPECT_FALSE(IO_KeyDown('K'));
    IO_StartFrame();
    EXPECT_FALSE(IO_KeyReleased('K'));
}

TEST_F(IoInputTest, VirtualKeyBlockSavesLoadsAndRefusesBadBlocks) {
    VirtualKeys_Add(1, 2, 3, 4, 'Q');
    int32_t index = Buffer_Create(64, BUFFER_GROW, 1);
    IBuffer* buffer = Buffer_GetByIndex(index);
    ASSERT_NE(buffer, nullptr);
    ASSERT_TRUE(VirtualKeys_Save(buffer));
    EXPECT_EQ(buffer->position, 8 + 44 * IO_VIRTUAL_KEY_COUNT);
    VirtualKeys_ClearAll();
    buffer->Seek(0, 0);
    ASSERT_TRUE(VirtualKeys_Load(buffer));
    EXPECT_EQ(g_VirtualKeys[0].right, 4);
    EXPECT_EQ(g_VirtualKeys[0].bottom, 6);
    EXPECT_EQ(g_VirtualKeys[0].keyCode, 'Q');
    EXPECT_EQ(g_VirtualKeys[0].flags, VIRTUAL_KEY_IN_USE);

    uint8_t bad[8] = {0x53, 0x03, 0, 0, 1, 0, 0, 0};  // tag 851
    auto reload = [&](const uint8_t* bytes, int n) {
        buffer->Seek(0, 0);
        buffer->Write(bytes, 1, n);
        buffer->Seek(0, 0);
        return VirtualKeys_Load(buffer);
    };
    VirtualKeys_ClearAll();
    EXPECT_FALSE(reload(bad, 8));
    bad[0] = 0x54;                    // tag 852, count 129
    bad[4] = 129;
    EXPECT_FALSE(reload(bad, 8));
    bad[4] = 1;                       // one entry promised, none follows
    Buffer_DeleteByIndex(index);
    index = Buffer_Create(8, BUFFER_FIXED, 1);
    buffer = Buffer_GetByIndex(index);
    EXPECT_FALSE(reload(bad, 8));
    EXPECT_EQ(g_VirtualKeyCount, IO_VIRTUAL_KEY_COUNT);  // unchanged by the refusals
    Buffer_DeleteByIndex(index);
}

TEST(IoInputRanges, OutOfRangeQueriesAnswerFalseOrZero) {
    EXPECT_FALSE(IO_KeyDown(256));
    EXPECT_FALSE(IO_KeyDown(-1));
    EXPECT_EQ(IO_GetKeyMapping(300), 300);
    EXPECT_FALSE(IO_MouseButtonDown(6, 0));
    EXPECT_FALSE(IO_MouseButtonDown(1, 10));
    EXPECT_EQ(IO_GetMouseButton(-1), 0);
    EXPECT_FALSE(IO_MouseWheelUp(10));
}

// Shown virtual keys are drawn as white rectangles over the picture, where
// their GUI rectangles fall in the back buffer (one to one while the GUI is
// the window's size); keys not shown leave no mark.
TEST(VirtualKeyDrawing, OnlyShownKeysAreDrawnAsWhiteRectangles) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 64, 64);
    IO_ResetAll();
    VirtualKeys_ClearAll();
    const int shown = VirtualKeys_Add(10, 8, 20, 12, 'A');
    VirtualKeys_Add(40, 40, 10, 10, 'B');  // in use, never shown
    ASSERT_GT(shown, 0);
    g_VirtualKeys[shown - 1].flags |= VIRTUAL_KEY_SHOWN;
    const uint32_t background = Rgba(10, 20, 90);
    ClearScreen(background);
    VirtualKeys_Draw();
    const std::vector<uint32_t> pixels = ReadScreen(0, 0, 64, 64);
    ASSERT_EQ(pixels.size(), 64u * 64u);
    int white = 0, other = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint32_t p = pixels[(size_t)y * 64 + (size_t)x];
            const bool inside = x >= 10 && x < 30 && y >= 8 && y < 20;
            if (inside) white += p == Rgba(255, 255, 255);
            else other += p != background;
        }
    EXPECT_EQ(white, 20 * 12);
    EXPECT_EQ(other, 0);
    VirtualKeys_ClearAll();
    world.Stop();
}

TEST(IoInputScancodes, TranslatesToVirtualKeys) {
    struct Case { SDL_Scancode sc; int vk; } cases[] = {
        {SDL_SCANCODE_A, 'A'}, {SDL_SCANCODE_Z, 'Z'}, {SDL_SCANCODE_0, '0'}, {SDL_SCANCODE_9, '9'},
        {SDL_SCANCODE_F1, 112}, {SDL_SCANCODE_F12, 123}, {SDL_SCANCODE_RETURN, 13},
        {SDL_SCANCODE_ESCAPE, 27}, {SDL_SCANCODE_LEFT, 37}, {SDL_SCANCODE_DOWN, 40},
        {SDL_SCANCODE_KP_5, 101}, {SDL_SCANCODE_SEMICOLON, 186}, {SDL_SCANCODE_LSHIFT, 16},
    };
    for (const Case& c : cases) EXPECT_EQ(SdlInput_ScancodeToVk(c.sc), c.vk) << SDL_GetScancodeName(c.sc);
    EXPECT_EQ(SdlInput_VkToScancode('Q'), SDL_SCANCODE_Q);
    EXPECT_EQ(SdlInput_VkToScancode(VK_RCONTROL_CODE), SDL_SCANCODE_RCTRL);
}

}  // namespace

}  // namespace io_input_test
