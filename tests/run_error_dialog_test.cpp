// The error dialog: the text it shows, its buttons, and the helper process
// that shows its box while the game keeps its window presented.
#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/EnvironmentOverride.h"
#include "runtime/values/ErrorReport.h"
#include "runtime/linux/ErrorDialog.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/values/Error.h"
#include "runtime/linux/MainWindow.h"
#include "runtime/loop/ProcessState.h"
#include "runtime/graphics/Frame.h"
#include "support/GfxTestKit.h"

namespace {

const std::string kRule = "\r\n" + std::string(43, '_') + "\r\n";

TEST(RunErrorDialogText, LineEndsTabsAndTheRule) {
    struct Case {
        const char* text;
        const char* lines;  // expected text after the rule
    } cases[] = {
        {"one\r\ntwo", "one\r\ntwo\r\n"},          // a CR LF pair is one line end
        {"one\n\rtwo", "one\r\ntwo\r\n"},          // so is LF CR
        {"one\rtwo", "one\r\ntwo\r\n"},            // a lone CR ends a line
        {"one\ntwo\n", "one\r\ntwo\r\n"},          // a lone LF too; no empty line after the last end
        {"one\r\n\r\ntwo", "one\r\n\r\ntwo\r\n"},  // two pairs: an empty line between
        {"one\n\n", "one\r\n\r\n"},
        {"\tx\ty", "       x       y\r\n"},        // a tab is seven blanks
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Error_BuildDialogText(c.text), kRule + c.lines);
    }
}

std::vector<std::string> g_shown;
std::vector<bool> g_ignoreOffered;
std::vector<int> g_presses;
std::vector<std::string> g_clipboard;

int ScriptedBox(const char*, const char* text, bool withIgnore) {
    g_shown.push_back(text);
    g_ignoreOffered.push_back(withIgnore);
    if (g_presses.empty()) return -1;
    int id = g_presses.front();
    g_presses.erase(g_presses.begin());
    return id;
}
void RecordClipboard(const char* text) { g_clipboard.push_back(text); }

class RunErrorDialog : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = ErrorDialog_SetBackend({ScriptedBox, RecordClipboard});
        // A headless run shows no dialog: these tests run as a desktop one,
        // whatever an earlier test of this process set.
        headless_ = g_ErrorContext.headless;
        g_ErrorContext.headless = false;
        EnvironmentOverride::Set("KV_HEADLESS", nullptr);
        g_shown.clear();
        g_ignoreOffered.clear();
        g_presses.clear();
        g_clipboard.clear();
    }
    void TearDown() override {
        ErrorDialog_SetBackend(previous_);
        g_ErrorContext.headless = headless_;
        EnvironmentOverride::RestoreAll();
    }
    ErrorDialogBackend previous_{};
    bool headless_ = false;
};

TEST_F(RunErrorDialog, CopyAndClearKeepTheDialogUpUntilAbortOrIgnore) {
    ErrorForm form{"report", true, true};
    g_presses = {ERRORDIALOG_COPY, ERRORDIALOG_CLEAR, ERRORDIALOG_COPY, ERRORDIALOG_IGNORE};
    EXPECT_EQ(ErrorDialog_Show(&form), 0);
    ASSERT_EQ(g_clipboard.size(), 1u);  // the Copy after Clear had nothing to copy
    EXPECT_EQ(g_clipboard[0], "report");
    ASSERT_EQ(g_shown.size(), 4u);
    for (const std::string& shown : g_shown) EXPECT_EQ(shown, "report");  // the whole text every time
    EXPECT_FALSE(form.hasText);
}

// Closing the box through the window manager ends the game like Abort.
TEST_F(RunErrorDialog, ClosingTheBoxIsAbort) {
    for (bool canIgnore : {true, false}) {
        ErrorForm form{"report", true, canIgnore};
        g_presses = {ERRORDIALOG_COPY, ERRORDIALOG_CLOSED};
        EXPECT_EQ(ErrorDialog_Show(&form), 1) << canIgnore;
    }
}

// An error raised again where the player ignored it before shows no second
// dialog; another place, or an error after a reset, shows one.
TEST_F(RunErrorDialog, AnErrorIgnoredAtAPlaceShowsNoSecondDialog) {
    Error_ResetState();
    ErrorDialog_Install();
    g_ErrorContext.eventObjectName = "omenu_front";
    StackTraceFrame draw{nullptr, "kiv_Object_omenu_front_Draw_0", 12};
    g_StackTraceHead = &draw;
    g_presses = {ERRORDIALOG_IGNORE, ERRORDIALOG_IGNORE, ERRORDIALOG_IGNORE};
    for (int frame = 0; frame < 5; ++frame) Error_ReportRuntime(("bad value " + std::to_string(frame)).c_str(), false, true);
    EXPECT_EQ(g_shown.size(), 1u);
    EXPECT_NE(std::string(Error_GetLastText()).find("bad value 4"), std::string::npos);
    draw.line = 13;  // another line of the same event
    Error_ReportRuntime("bad value", false, true);
    EXPECT_EQ(g_shown.size(), 2u);
    Error_ResetState();
    Error_ReportRuntime("bad value", false, true);
    EXPECT_EQ(g_shown.size(), 3u);
    g_StackTraceHead = nullptr;
    g_ErrorContext.eventObjectName = nullptr;
    Error_ResetState();
}

TEST_F(RunErrorDialog, IgnoreIsNeitherOfferedNorAcceptedForFatalErrors) {
    ErrorForm form{"fatal", true, false};
    g_presses = {ERRORDIALOG_IGNORE, ERRORDIALOG_ABORT};
    EXPECT_EQ(ErrorDialog_Show(&form), 1);
    EXPECT_EQ(g_shown.size(), 2u);
    EXPECT_FALSE(g_ignoreOffered[0]);
}

TEST_F(RunErrorDialog, AnswersMinusOneWhenNoBoxCanBeShown) {
    ErrorForm form{"x", true, true};
    EXPECT_EQ(ErrorDialog_Show(&form), -1);
}

// ---- The helper process ------------------------------------------------------

// A shell script stands in for the helper: it reads the request from its
// standard input and writes its answer to its standard output.
class RunErrorDialogHelper : public ::testing::Test {
protected:
    void TearDown() override { ErrorDialog_SetHelper({}, nullptr); }
    static void Helper(const std::string& script, ErrorDialogWait wait = nullptr) {
        ErrorDialog_SetHelper({"/bin/sh", "-c", script}, wait);
    }
};

// The request's line and bytes, and the answers a helper can give.
TEST_F(RunErrorDialogHelper, AnswersTheButtonTheHelperWrites) {
    // Answers 1064 (Clear) only when the request is whole: the line with the
    // Ignore flag and the two sizes, then the caption and the text.
    const std::string checksRequest =
        "read -r tag version ignore nc nt; body=$(head -c $((nc + nt))); "
        "case \"$tag $version $ignore|$body\" in \"KVERRORDIALOG 1 $EXPECT|Code Errorline one\"*\"line two\") "
        "echo 1064;; *) echo 3;; esac";
    struct Case {
        const char* name;
        std::string script;
        bool withIgnore;
        int want;
    } cases[] = {
        {"request whole, Ignore offered", "EXPECT=1; " + checksRequest, true, ERRORDIALOG_CLEAR},
        {"request whole, no Ignore", "EXPECT=0; " + checksRequest, false, ERRORDIALOG_CLEAR},
        {"Abort", "cat >/dev/null & echo 3", true, ERRORDIALOG_ABORT},
        {"Ignore", "echo 4", true, ERRORDIALOG_IGNORE},
        {"window manager's close", "echo 0", false, ERRORDIALOG_CLOSED},
        {"Ignore when not offered", "echo 4", false, ERRORDIALOG_HELPER_FAILED},
        {"no button", "echo 77", true, ERRORDIALOG_HELPER_FAILED},
        {"not a number", "echo '3 please'", true, ERRORDIALOG_HELPER_FAILED},
        {"no line end", "printf 3", true, ERRORDIALOG_HELPER_FAILED},
        {"exits without an answer", "exit 1", true, ERRORDIALOG_HELPER_FAILED},
        {"dies by a signal", "kill -9 $$", true, ERRORDIALOG_HELPER_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Helper(c.script);
        EXPECT_EQ(ErrorDialog_HelperBox(ERRORDIALOG_CAPTION, "line one\r\nline two", c.withIgnore), c.want);
    }
}

TEST_F(RunErrorDialogHelper, AHelperThatCannotStartOrNoneSetShowsNoBox) {
    ErrorDialog_SetHelper({"/nonexistent/keldraven-helper", ERRORDIALOG_HELPER_SWITCH}, nullptr);
    EXPECT_EQ(ErrorDialog_HelperBox(ERRORDIALOG_CAPTION, "x", true), ERRORDIALOG_HELPER_FAILED);
    ErrorDialog_SetHelper({}, nullptr);
    EXPECT_EQ(ErrorDialog_HelperBox(ERRORDIALOG_CAPTION, "x", true), ERRORDIALOG_HELPER_FAILED);
}

int g_waits = 0;
bool CountWait() { return ++g_waits > 0; }
bool WindowClosed() { return ++g_waits < 3; }

// While the helper's box is up the game's wait hook runs, again and again;
// when it says the game's window was closed, the box ends as Abort and the
// helper is taken down.
TEST_F(RunErrorDialogHelper, TheGameWaitsWithItsHookAndItsWindowCloseIsAbort) {
    g_waits = 0;
    Helper("sleep 0.3; echo 4", CountWait);
    EXPECT_EQ(ErrorDialog_HelperBox(ERRORDIALOG_CAPTION, "x", true), ERRORDIALOG_IGNORE);
    EXPECT_GE(g_waits, 3);

    g_waits = 0;
    Helper("exec sleep 30", WindowClosed);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ErrorDialog_HelperBox(ERRORDIALOG_CAPTION, "x", true), ERRORDIALOG_ABORT);
    EXPECT_EQ(g_waits, 3);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The program's own helper mode on requests it cannot read: a clear failing
// status, no box.
TEST_F(RunErrorDialogHelper, TheHelperModeRefusesARequestItCannotRead) {
    struct Case {
        const char* request;
    } cases[] = {
        {""},
        {"KVERRORDIALOG 2 1 4 4\nabcdabcd"},       // another version
        {"KVERRORDIALOG 1 1 4 4 9\nabcdabcd"},     // more on the line
        {"KVERRORDIALOG 1 1 5000 4\nabcd"},        // a caption too long
        {"KVERRORDIALOG 1 1 4 40\nabcdabcd"},      // ends early
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request);
        int pair[2];
        ASSERT_EQ(pipe(pair), 0);
        ASSERT_EQ(write(pair[1], c.request, std::strlen(c.request)), (ssize_t)std::strlen(c.request));
        close(pair[1]);
        int saved = dup(0);
        dup2(pair[0], 0);
        close(pair[0]);
        testing::internal::CaptureStderr();
        int status = ErrorDialog_HelperMain();
        std::string said = testing::internal::GetCapturedStderr();
        dup2(saved, 0);
        close(saved);
        EXPECT_EQ(status, 2);
        EXPECT_NE(said.find(ERRORDIALOG_HELPER_SWITCH), std::string::npos) << said;
    }
}

// On a real window (CI runs the tests under Xvfb): while the helper's box is
// up, the game's hook presents its picture again, so a window whose picture
// was lost (here wiped) shows the game's frame once more.
TEST(RunErrorDialogWindow, TheWindowKeepsItsPictureWhileTheBoxIsUp) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    const int w = 64, h = 48;
    SDL_Window* sdl = SDL_CreateWindow("KELDRAVEN dialog", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    PlatformWindow* window = PlatformWindow_CreateSDL(sdl);
    ProcessState_RecordMainThread();
    g_ProcessState.quitRequested = false;
    {
        GfxWorld world;
        ASSERT_TRUE(world.Start(w, h, GfxWorld::GL, window));
        // The window is up and the frame half drawn when the error comes:
        // the last quad still waits in the batch.
        window->Show();
        g_FrameTiming.windowShown = true;
        ClearScreen(Rgba(0, 0, 255));
        Quad16(0, 0, 16, 8, Rgba(255, 0, 0));
        Quad16(40, 30, 48, 38, Rgba(0, 255, 0));

        // The window's own buffer is read and wiped behind the device's
        // back: its framebuffer bindings are put back as they were.
        auto behindTheDevice = [](auto&& what) {
            GLint draw = 0, read = 0;
            glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
            glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
            GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
            glDisable(GL_SCISSOR_TEST);
            what();
            if (scissor) glEnable(GL_SCISSOR_TEST);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (GLuint)draw);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, (GLuint)read);
        };
        auto windowPixel = [&](int x, int y) {
            std::vector<uint32_t> pixels((size_t)w * h);
            behindTheDevice([&] {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
                glReadBuffer(GL_BACK);
                glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            });
            return pixels[(size_t)(h - 1 - y) * w + x];
        };
        auto wipe = [&] {
            behindTheDevice([] {
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
                glClearColor(1, 1, 1, 1);
                glClear(GL_COLOR_BUFFER_BIT);
            });
        };
        wipe();
        ASSERT_EQ(windowPixel(2, 2), Rgba(255, 255, 255));
        ErrorDialog_SetHelper({"/bin/sh", "-c", "sleep 0.2; echo 3"}, Runner_KeepWindowUp);
        EXPECT_EQ(ErrorDialog_HelperBox(ERRORDIALOG_CAPTION, "x", true), ERRORDIALOG_ABORT);
        EXPECT_EQ(windowPixel(2, 2), Rgba(255, 0, 0));
        EXPECT_EQ(windowPixel(40, 2), Rgba(0, 0, 255));
        EXPECT_EQ(windowPixel(42, 32), Rgba(0, 255, 0));  // as far as the frame is drawn

        // Without the hook nothing presents while the box is up.
        wipe();
        ErrorDialog_SetHelper({"/bin/sh", "-c", "sleep 0.1; echo 3"}, nullptr);
        EXPECT_EQ(ErrorDialog_HelperBox(ERRORDIALOG_CAPTION, "x", true), ERRORDIALOG_ABORT);
        EXPECT_EQ(windowPixel(2, 2), Rgba(255, 255, 255));
        ErrorDialog_SetHelper({}, nullptr);
    }
    delete window;
    GfxTest_KeepDriversLoaded();
    SDL_DestroyWindow(sdl);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

}  // namespace
