// The error dialog: the text it shows and its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EnvironmentOverride.h"
#include "runtime/values/ErrorReport.h"
#include "runtime/linux/ErrorDialog.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/values/Error.h"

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

}  // namespace
