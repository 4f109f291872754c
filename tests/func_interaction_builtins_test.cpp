// Interaction builtins: key and mouse checks with their special codes,
// clearing, the key map, and the dialogs through the null back end (scripted
// answers, nothing blocks), modal and asynchronous.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/builtins/Function_Interaction.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/input/IO_Main.h"
#include "support/ErrorCapture.h"

namespace {

struct FuncInteractionDelivered {
    int32_t kind;
    AsyncPayload payload;
};

std::vector<FuncInteractionDelivered>& FuncInteractionDeliveries() {
    static std::vector<FuncInteractionDelivered> d;
    return d;
}

class FuncInteractionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Function_Reset();
        FunctionInteraction_RegisterBuiltins();
        IO_ResetAll();
        Dialog_SetPlatform(&Dialog_NullPlatform());
        DialogNull_Reset();
        Interaction_ResetGrantedPaths();
        AsyncRequest_Clear();
        FuncInteractionDeliveries().clear();
        AsyncRequest_SetDeliveryCallback(
            [](int32_t kind, const AsyncPayload& p, void*) { FuncInteractionDeliveries().push_back({kind, p}); },
            nullptr);
    }
    void TearDown() override {
        AsyncRequest_Clear();
        AsyncRequest_SetDeliveryCallback(nullptr, nullptr);
        Dialog_SetPlatform(nullptr);
        DialogNull_Reset();
        IO_ResetAll();
        Function_Reset();
    }
    // Calls a builtin; the arguments are released afterwards (the caller's).
    RValue Call(const char* name, std::vector<RValue> args = {}) {
        BuiltinRoutine routine = nullptr;
        int32_t reads = 0;
        Function_GetInfo(Function_Find(name), nullptr, &routine, nullptr, &reads);
        EXPECT_NE(routine, nullptr) << name;
        RValue result = RValue_Undefined();
        if (routine) Function_CallRoutine(routine, reads, &result, nullptr, nullptr, (int)args.size(), args.data());
        for (RValue& a : args) RValue_Free(&a);
        return result;
    }
    double Real(const char* name, double arg) { return Call(name, {RValue_Real(arg)}).real; }
    static RValue Text(const char* t) {
        RValue v = RValue_Undefined();
        RValue_InitStringCopy(&v, t);
        return v;
    }
    static std::string TakeText(RValue v) {
        std::string s = RValue_Kind(v) == VALUE_STRING ? RValue_Text(&v) : "<not a string>";
        RValue_Free(&v);
        return s;
    }
    // A key or button goes down in the pending state and reaches the frame.
    static void Frame() { IO_StartFrame(); }
};

}  // namespace

TEST_F(FuncInteractionTest, KeyChecksKnowNoKeyAnyKeyAndOutOfRangeCodes) {
    EXPECT_EQ(Real("keyboard_check", 0), 1);
    EXPECT_EQ(Real("keyboard_check", 1), 0);
    IO_OnKeyDown(65, false);
    Frame();
    struct Case {
        const char* builtin;
        double key, expected;
    } held[] = {
        {"keyboard_check", 0, 0},         {"keyboard_check", 1, 1},          {"keyboard_check", 65, 1},
        {"keyboard_check", 66, 0},        {"keyboard_check", 300, 0},        {"keyboard_check", -2, 0},
        {"keyboard_check_pressed", 1, 1}, {"keyboard_check_pressed", 65, 1}, {"keyboard_check_released", 1, 0},
    };
    for (const Case& c : held) EXPECT_EQ(Real(c.builtin, c.key), c.expected) << c.builtin << "(" << c.key << ")";
    Frame();  // still held, no longer pressed this step
    EXPECT_EQ(Real("keyboard_check_pressed", 1), 0);
    EXPECT_EQ(Real("keyboard_check", 1), 1);
    EXPECT_TRUE(Direct_keyboard_check(65));
    Call("keyboard_clear", {RValue_Real(65)});
    EXPECT_EQ(Real("keyboard_check", 65), 0);
    EXPECT_EQ(Real("keyboard_check", 0), 1);
}

TEST_F(FuncInteractionTest, KeyMapAndMouseClearing) {
    Call("keyboard_set_map", {RValue_Real(65), RValue_Real(37)});
    EXPECT_EQ(Real("keyboard_get_map", 65), 37);
    EXPECT_EQ(Real("keyboard_get_map", 300), 300);
    Call("keyboard_unset_map");
    EXPECT_EQ(Real("keyboard_get_map", 65), 65);

    IO_OnMouseDown(1, 5, 5);
    IO_OnKeyDown(70, false);
    Frame();
    EXPECT_EQ(Call("mouse_clear", {RValue_Real(-1)}).kind, VALUE_UNDEFINED);
    EXPECT_FALSE(IO_MouseButtonPressed(1, 0));
    EXPECT_FALSE(IO_MouseButtonDown(1, 0));
    EXPECT_EQ(Real("keyboard_check_pressed", 70), 1);
    Call("io_clear");
    EXPECT_EQ(Real("keyboard_check_pressed", 70), 0);
    EXPECT_EQ(Real("keyboard_check", 1), 0);
    EXPECT_EQ(Call("mouse_wheel_up").real, 0);
}

TEST_F(FuncInteractionTest, ModalDialogsAnswerFromTheScript) {
    Call("show_message", {RValue_Real(12)});
    DialogNull_QueueAnswer({true, "", ""});
    EXPECT_EQ(Call("show_question", {Text("Sure?")}).real, 1);
    EXPECT_EQ(Call("show_question", {Text("Again?")}).real, 0);  // empty script: No
    EXPECT_EQ(DialogNull_Shown(), (std::vector<std::string>{"message: 12", "question: Sure?", "question: Again?"}));

    DialogNull_QueueAnswer({true, "Wren", ""});
    EXPECT_EQ(TakeText(Call("get_string", {Text("Name"), Text("x")})), "Wren");
    EXPECT_EQ(TakeText(Call("get_string", {Text("Name"), Text("x")})), "");  // cancelled
    DialogNull_QueueAnswer({true, "42abc", ""});
    RValue n = Call("get_integer", {Text("Count"), RValue_Real(3)});
    EXPECT_EQ(RValue_Kind(n), VALUE_REAL);
    EXPECT_EQ(n.real, 42);
    DialogNull_QueueAnswer({true, "none", ""});
    EXPECT_EQ(Call("get_integer", {Text("Count"), RValue_Real(3)}).real, 0);
    EXPECT_EQ(RValue_Kind(Call("get_integer", {Text("Count"), RValue_Real(3)})), VALUE_UNDEFINED);
    EXPECT_EQ(DialogNull_Shown().back(), "input: Count [3]");

    // A dialog leaves no input behind.
    IO_OnKeyDown(65, false);
    Frame();
    Call("show_message", {Text("hi")});
    EXPECT_EQ(Real("keyboard_check", 65), 0);
}

TEST_F(FuncInteractionTest, FileDialogsGrantTheChosenPaths) {
    DialogNull_QueueAnswer({true, "/tmp/picked.txt", ""});
    EXPECT_EQ(TakeText(Call("get_open_filename", {Text("Text|*.txt"), Text("a.txt")})), "/tmp/picked.txt");
    EXPECT_EQ(TakeText(Call("get_save_filename_ext", {Text("Text|*.txt"), Text("b.txt"), Text("/tmp"), Text("Save")})),
              "");
    ASSERT_EQ(Interaction_GrantedReadPaths().size(), 1u);
    EXPECT_EQ(Interaction_GrantedReadPaths()[0], "/tmp/picked.txt");
    EXPECT_TRUE(Interaction_GrantedWritePaths().empty());
}

TEST_F(FuncInteractionTest, AsyncDialogsAreShownInOrderAndReportTheirAnswers) {
    DialogNull_QueueAnswer({true, "7 dwarves", ""});
    DialogNull_QueueAnswer({true, "ann", "pw"});
    int32_t text = (int32_t)Call("get_integer_async", {Text("How many?"), RValue_Real(1)}).real;
    int32_t login = (int32_t)Call("get_login_async", {Text("ann"), Text("")}).real;
    int32_t question = (int32_t)Call("show_question_async", {Text("Q")}).real;
    EXPECT_TRUE(DialogNull_Shown().empty());  // nothing before the asynchronous stage
    AsyncRequest_ProcessPending();
    ASSERT_EQ(FuncInteractionDeliveries().size(), 3u);
    for (const FuncInteractionDelivered& d : FuncInteractionDeliveries()) EXPECT_EQ(d.kind, ASYNC_EVENT_DIALOG);
    const AsyncPayload& t = FuncInteractionDeliveries()[0].payload;
    EXPECT_EQ(t.Find("id")->number, text);
    EXPECT_EQ(t.Find("status")->number, 1);
    EXPECT_EQ(t.Find("result")->text, "7 dwarves");
    EXPECT_EQ(t.Find("value")->number, 7);
    const AsyncPayload& l = FuncInteractionDeliveries()[1].payload;
    EXPECT_EQ(l.Find("id")->number, login);
    EXPECT_EQ(l.Find("username")->text, "ann");
    EXPECT_EQ(l.Find("password")->text, "pw");
    const AsyncPayload& q = FuncInteractionDeliveries()[2].payload;
    EXPECT_EQ(q.Find("id")->number, question);
    EXPECT_EQ(q.Find("status")->number, 0);  // the script ran out: No
    EXPECT_EQ(DialogNull_Shown(), (std::vector<std::string>{"input: How many? [1]", "login: ann", "question: Q"}));
}

TEST_F(FuncInteractionTest, ShowErrorRaisesTheTextAsItStands) {
    ErrorCapture errors;
    Call("show_error", {Text("100% broken %s %n"), RValue_Real(0)});
    EXPECT_EQ(errors.last(), "100% broken %s %n");
    EXPECT_EQ(Call("load_info", {Text("x")}).real, 0);
}
