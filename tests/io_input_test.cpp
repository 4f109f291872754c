// Keyboard and mouse input fed as SDL events through the dummy video driver
// and checked frame by frame.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Files/IO/IO_Main.h"
#include "Linux/SdlInput.h"

namespace {

class IoInputTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        IO_SetPlatformHooks(&hooks_);
        s_shiftL = s_shiftR = false;
        IO_Init();
        IO_StartFrame();
    }
    void TearDown() override { IO_SetPlatformHooks(nullptr); }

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
    IO_OnTouch(3, false, 0, 0);  // touch devices keep their state across resets
    IO_StartFrame();
    IO_OnTouch(3, true, 5, 6);
    IO_StartFrame();
    EXPECT_TRUE(IO_MouseButtonPressed(1, 3));
    EXPECT_TRUE(IO_MouseButtonDown(1, 3));
    IO_OnTouch(3, false, 5, 6);
    IO_StartFrame();
    EXPECT_TRUE(IO_MouseButtonReleased(1, 3));
    EXPECT_FALSE(IO_MouseButtonDown(1, 3));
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
