// Runtime error reports: the report text for each kind of code, the long text,
// what happens after a report (dialog, "-noerrors", headless, abort) and the
// thrown script exception.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/values/ErrorReport.h"
#include "runtime/linux/ErrorDialog.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace run_error_report_test {

namespace {

struct BoxCall {
    std::string text;
    bool withIgnore;
};

std::vector<BoxCall> g_boxCalls;
std::vector<int> g_presses;  // answered in order; Abort once they run out
int g_quits = 0;

int FakeBox(const char*, const char* text, bool withIgnore) {
    g_boxCalls.push_back({text, withIgnore});
    if (g_presses.empty()) return ERRORDIALOG_ABORT;
    int id = g_presses.front();
    g_presses.erase(g_presses.begin());
    return id;
}
void FakeClipboard(const char*) {}
void CountQuit() { ++g_quits; }

class RunErrorReport : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_ErrorContext;
        ErrorDialog_Install();
        backend_ = ErrorDialog_SetBackend({FakeBox, FakeClipboard});
        Reset();
        canThrow_ = Exception_CanThrow();
        suppress_ = g_ErrorSuppress;
        g_ErrorSuppress = false;
        Exception_SetCanThrow(false);
        const char* headless = std::getenv("KV_HEADLESS");
        if (headless) savedHeadless_ = headless, hadHeadless_ = true;
        unsetenv("KV_HEADLESS");
    }
    void TearDown() override {
        g_ErrorContext = saved_;
        Error_ResetState();
        ErrorDialog_SetBackend(backend_);
        Exception_SetCanThrow(canThrow_);
        g_ErrorSuppress = suppress_;
        if (hadHeadless_) setenv("KV_HEADLESS", savedHeadless_.c_str(), 1);
        else unsetenv("KV_HEADLESS");
    }

    // A fresh run: neutral context, no error shown yet.
    static void Reset() {
        g_ErrorContext = ErrorContext{};
        g_ErrorContext.postQuit = CountQuit;
        Error_ResetState();
        g_boxCalls.clear();
        g_presses.clear();
        g_quits = 0;
    }

    // Reports message with errors passing silently and answers the long text.
    static std::string LongTextOf(const char* message) {
        g_ErrorContext.noErrors = true;
        ::testing::internal::CaptureStdout();
        Error_ReportRuntime(message, false, false);
        ::testing::internal::GetCapturedStdout();
        return Error_GetLastText();
    }

private:
    ErrorContext saved_;
    ErrorDialogBackend backend_{};
    bool canThrow_ = false;
    bool suppress_ = false;
    bool hadHeadless_ = false;
    std::string savedHeadless_;
};

struct ReportCase {
    const char* label;
    int32_t eventType, eventSubtype;
    int32_t shaderStage;
    const char* frameName;  // innermost running function (null: none)
    const char* expected;   // the long text
};

TEST_F(RunErrorReport, ReportTextNamesWhereTheErrorHappened) {
    const ReportCase cases[] = {
        {"room creation code", ERROR_EVENT_ROOM_CREATION, -1, -1, "kiv_Room_rm_title_Create",
         "FATAL ERROR in Room Creation Code for room rm_title\n\n\nboom\n\nat kiv_Room_rm_title_Create\n"},
        {"vertex shader", ERROR_EVENT_SHADER, 0, 0, nullptr,
         "FATAL ERROR in Vertex Shader compilation\n\nShaderName: shd_palette\n\n\nboom\n\nat unknown\n"},
        {"fragment shader", ERROR_EVENT_SHADER, 0, 1, nullptr,
         "FATAL ERROR in Fragment Shader compilation\n\nShaderName: shd_palette\n\n\nboom\n\nat unknown\n"},
        {"timeline moment", ERROR_EVENT_TIMELINE, 0, -1, "kiv_Timeline_tl_intro_30",
         "ERROR in\naction number 3\nat time step30\nof time line tl_intro:\n\n\nboom\nat kiv_Timeline_tl_intro_30\n"},
        {"object event numbers the action from its function", 2, 5, -1, "kiv_Object_o_card_Alarm_5",
         "ERROR in\naction number 5\nof Alarm Event for alarm 5\nfor object o_card:\n\n\nboom\n"
         "at kiv_Object_o_card_Alarm_5\n"},
        {"script inside an event counts the runner's action", 9, 13, -1, "kiv_Script_scr_roll",
         "ERROR in\naction number 3\nof Key Press Event for <Enter> Key\nfor object o_card:\n\n\nboom\n"
         "at kiv_Script_scr_roll\n"},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.label);
        Reset();
        g_ErrorContext.eventType = c.eventType;
        g_ErrorContext.eventSubtype = c.eventSubtype;
        g_ErrorContext.shaderStage = c.shaderStage;
        g_ErrorContext.shaderName = "shd_palette";
        g_ErrorContext.roomName = "rm_title";
        g_ErrorContext.timelineName = "tl_intro";
        g_ErrorContext.timelineMoment = 30;
        g_ErrorContext.eventObjectName = "o_card";
        g_ErrorContext.actionIndex = 2;
        if (c.frameName) {
            StackTraceScope frame(c.frameName, 7);
            EXPECT_EQ(LongTextOf("boom"), c.expected);
        } else {
            EXPECT_EQ(LongTextOf("boom"), c.expected);
        }
    }
}

int32_t g_refreshedLine = 0;
void RefreshPosition() { g_ErrorContext.codeLine = g_refreshedLine; }

TEST_F(RunErrorReport, LongTextGivesTheSourceLineOnlyWithDebugInformation) {
    g_ErrorContext.eventType = 0;
    g_ErrorContext.eventObjectName = "o_event";
    g_ErrorContext.codeName = "kiv_Object_o_event_Create_0";
    StackTraceScope frame("kiv_Script_doom_add", 2);

    EXPECT_EQ(LongTextOf("div by zero"),
              "ERROR in\naction number 1\nof Create Event\nfor object o_event:\n\n\ndiv by zero\n"
              "at kiv_Object_o_event_Create_0\n");

    Error_ResetState();
    g_ErrorContext.codeHasDebugInfo = true;
    g_ErrorContext.codeSourceLine = "doom += amount / 0;";
    g_ErrorContext.refreshCodePosition = RefreshPosition;  // the position is looked up at report time
    g_refreshedLine = 12;
    std::string text = LongTextOf("div by zero");
    EXPECT_NE(text.find("\ndiv by zero\n at kiv_Script_doom_add (line 12) - doom += amount / 0;\n"),
              std::string::npos)
        << text;
}

TEST_F(RunErrorReport, NoErrorsPrintsTheLineAndGoesOnOrQuitsWithoutADialog) {
    g_ErrorContext.noErrors = true;
    ::testing::internal::CaptureStdout();
    Error_ReportRuntime("first", false, true);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("ERROR!!! :: ERROR in\n", 0), 0u) << out;
    EXPECT_TRUE(Error_HasHappened());
    EXPECT_FALSE(Error_IsAborting());
    EXPECT_EQ(g_ErrorContext.pendingRoom, -1);
    EXPECT_EQ(g_quits, 0);

    ::testing::internal::CaptureStdout();
    Error_ReportRuntime("second", true, true);
    out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("second"), std::string::npos);
    EXPECT_TRUE(Error_IsAborting());
    EXPECT_EQ(g_ErrorContext.pendingRoom, ERROR_PENDING_QUIT);
    EXPECT_EQ(g_ErrorContext.exitCode, 1);
    EXPECT_EQ(g_quits, 1);
    EXPECT_TRUE(g_boxCalls.empty());
}

TEST_F(RunErrorReport, CapturedErrorsPrintNoLine) {
    g_ErrorContext.noErrors = true;
    g_ErrorContext.capturingErrors = true;
    ::testing::internal::CaptureStdout();
    Error_Show("quiet", false);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(Error_GetLastText(), "quiet");
}

TEST_F(RunErrorReport, DialogOffersIgnoreOnlyForErrorsThatMayPass) {
    ::testing::internal::CaptureStdout();
    g_presses = {ERRORDIALOG_IGNORE};
    Error_Show("may pass", false);
    ASSERT_EQ(g_boxCalls.size(), 1u);
    EXPECT_TRUE(g_boxCalls[0].withIgnore);
    EXPECT_EQ(g_boxCalls[0].text, Error_BuildDialogText("may pass"));
    EXPECT_FALSE(Error_IsAborting());
    EXPECT_EQ(g_quits, 0);

    g_presses = {ERRORDIALOG_ABORT};
    Error_Show("player aborts", false);
    EXPECT_TRUE(Error_IsAborting());
    EXPECT_EQ(g_quits, 1);

    Error_ResetState();
    g_boxCalls.clear();
    g_ErrorContext.optionAbortOnError = true;  // the game option makes every error fatal
    Error_Show("forced", false);
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(g_boxCalls.size(), 1u);
    EXPECT_FALSE(g_boxCalls[0].withIgnore);
    EXPECT_TRUE(Error_IsAborting());
}

TEST_F(RunErrorReport, AbortingDropsLaterErrors) {
    ::testing::internal::CaptureStdout();
    Error_ReportRuntime("first", true, false);
    Error_ReportRuntime("second", true, false);
    Error_Show("third", false);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_boxCalls.size(), 1u);
    EXPECT_EQ(g_quits, 1);
    EXPECT_NE(std::string(Error_GetLastText()).find("first"), std::string::npos);
    EXPECT_EQ(out.find("second"), std::string::npos);
    EXPECT_EQ(out.find("third"), std::string::npos);

    Error_ResetState();  // a restart shows errors again
    ::testing::internal::CaptureStdout();
    Error_Show("after restart", true);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_boxCalls.size(), 2u);
}

TEST_F(RunErrorReport, HeadlessReportGoesToStderrAndEndsTheGame) {
    setenv("KV_HEADLESS", "1", 1);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Error_ReportRuntime("headless failure", true, false);
    std::string err = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(err.find("ERROR in\naction number 1\n"), std::string::npos) << err;
    EXPECT_NE(err.find("headless failure"), std::string::npos);
    EXPECT_TRUE(g_boxCalls.empty());
    EXPECT_TRUE(Error_IsAborting());
    EXPECT_EQ(g_ErrorContext.exitCode, 1);
}

int NoVideoBox(const char*, const char*, bool) { return -1; }

TEST_F(RunErrorReport, WithoutVideoTheReportGoesToStderrAndEndsTheGame) {
    ErrorDialog_SetBackend({NoVideoBox, FakeClipboard});
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Error_Show("nobody to ask", false);
    std::string err = ::testing::internal::GetCapturedStderr();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(err, "nobody to ask\n");
    EXPECT_TRUE(Error_IsAborting());
    EXPECT_EQ(g_ErrorContext.exitCode, 1);
}

bool g_debuggerHeld = false;
bool DebuggerTakesIt(const char*) { return g_debuggerHeld = true; }

TEST_F(RunErrorReport, ConnectedDebuggerHoldsTheGameInsteadOfTheDialog) {
    g_ErrorContext.debuggerHaltOnError = DebuggerTakesIt;
    ::testing::internal::CaptureStdout();
    Error_Show("paused", false);
    ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(g_debuggerHeld);
    EXPECT_TRUE(g_boxCalls.empty());
    EXPECT_FALSE(Error_IsAborting());
}

TEST_F(RunErrorReport, ThrowsACatchableExceptionWhileScriptsCanCatch) {
    Exception_SetCanThrow(true);
    g_ErrorContext.eventType = 3;
    g_ErrorContext.eventObjectName = "o_hub";
    StackTraceScope outer("kiv_Object_o_hub_Step_0", 4);
    StackTraceScope inner("kiv_Script_log", -1);
    ::testing::internal::CaptureStdout();
    bool caught = false;
    try {
        Error_ReportRuntime("bad value", true, false);
    } catch (const QVKIVException& e) {
        caught = true;
        ASSERT_EQ(RValue_Kind(e.value), (uint32_t)VALUE_OBJECT);
        QVObjectBase* object = e.value.obj;
        EXPECT_STREQ(RValue_Text(ObjectBase_FindMember(object, "message")), "bad value");
        std::string longMessage = RValue_Text(ObjectBase_FindMember(object, "longMessage"));
        EXPECT_EQ(longMessage.rfind("ERROR in\naction number 1\nof  Step Event0\nfor object o_hub:", 0), 0u)
            << longMessage;
        EXPECT_STREQ(RValue_Text(ObjectBase_FindMember(object, "script")), "kiv_Script_log");
        RValue* stack = ObjectBase_FindMember(object, "stacktrace");
        ASSERT_TRUE(stack && RValue_Kind(*stack) == VALUE_ARRAY);
        ASSERT_EQ(Array_Length(stack->arr), 2);
        EXPECT_STREQ(RValue_Text(&stack->arr->elements[0]), "kiv_Script_log");
        EXPECT_STREQ(RValue_Text(&stack->arr->elements[1]), "kiv_Object_o_hub_Step_0 (line 4)");
    }
    EXPECT_TRUE(caught);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");  // nothing shown
    EXPECT_FALSE(Error_HasHappened());

    // A report marked as not throwable is shown even then.
    ::testing::internal::CaptureStdout();
    EXPECT_NO_THROW(Error_ReportRuntime("shown", false, true));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_boxCalls.size(), 1u);
}

}  // namespace

}  // namespace run_error_report_test
