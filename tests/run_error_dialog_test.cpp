// The error dialog: the text it shows and its buttons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/values/ErrorReport.h"
#include "runtime/linux/ErrorDialog.h"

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
        g_shown.clear();
        g_ignoreOffered.clear();
        g_presses.clear();
        g_clipboard.clear();
    }
    void TearDown() override { ErrorDialog_SetBackend(previous_); }
    ErrorDialogBackend previous_{};
};

TEST_F(RunErrorDialog, CopyAndClearKeepTheDialogUpUntilAbortOrIgnore) {
    ErrorForm form{"report", true, true};
    g_presses = {ERRORDIALOG_COPY, ERRORDIALOG_CLEAR, ERRORDIALOG_COPY, 0 /* closed */, ERRORDIALOG_IGNORE};
    EXPECT_EQ(ErrorDialog_Show(&form), 0);
    ASSERT_EQ(g_clipboard.size(), 1u);  // the Copy after Clear had nothing to copy
    EXPECT_EQ(g_clipboard[0], "report");
    ASSERT_EQ(g_shown.size(), 5u);
    EXPECT_EQ(g_shown[0], "report");
    EXPECT_EQ(g_shown[2], " ");  // a cleared text shows a single blank
    EXPECT_FALSE(form.hasText);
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
