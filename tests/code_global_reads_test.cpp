// Reads of a global by compiled code and by the interpreter: a global that
// was set reads as its value on both; one never set is the interpreter's
// read error on both, raised at the reading frame's line, while the
// builtins that ask about a global without reading it answer as they do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/kiv_core.h"
#include "runtime/builtins/Function_Variable.h"
#include "runtime/datawriter/DataWriter_Code.h"
#include "runtime/interpreter/VM.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/ObjectBase.h"
#include "support/RuntimeFixture.h"

using kiv::Value;

namespace {

int32_t g_deck, b_typeof, b_kind, b_exists, b_get, b_run;

// arg_kind(v): the kind of the value it was handed.
void F_ArgKind(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    *result = RValue_Real(argc > 0 ? (double)RValue_Kind(args[0]) : -1);
}

KIV_SCRIPT(read_compare) {
    Line(3); Return(Value(kiv::Eq(GId(g_deck), 0)));
}
KIV_SCRIPT(read_sum) {
    Line(4); Return(GId(g_deck) + Value(1));
}
KIV_SCRIPT(read_add_to) {
    Line(5); GId(g_deck) += Value(1);
    Line(6); Return(GId(g_deck));
}
KIV_SCRIPT(read_typeof) {
    Line(7); Return(kiv::CallBuiltin(frame, b_typeof, kiv::BuiltinArgs{GId(g_deck)}));
}
KIV_SCRIPT(read_argument) {
    Line(8); Return(kiv::CallBuiltin(frame, b_kind, kiv::BuiltinArgs{GId(g_deck)}));
}
KIV_SCRIPT(read_exists) {
    Line(9); Return(kiv::CallBuiltin(frame, b_exists, kiv::BuiltinArgs{Str("deck")}));
}
KIV_SCRIPT(read_get) {
    Line(10); Return(kiv::CallBuiltin(frame, b_get, kiv::BuiltinArgs{Str("deck")}));
}

// A call chain for the stack trace: a compiled script runs interpreted code
// through a builtin, which calls three compiled scripts deep through
// another; the innermost raises an error on its argument.
KIV_SCRIPT(trace_inner) {
    Line(91); Value x = Arg(0);
    Line(92); Return(x - 1);
}
KIV_SCRIPT(trace_middle) {
    Line(93); Value x = Arg(0);
    Line(94); Return(Script(trace_inner, x));
}
KIV_SCRIPT(trace_outer) {
    Line(95); Return(Script(trace_middle, Arg(0)));
}
// Bytecode assembled from text, its strings the interpreter's while it
// lives; Run executes it as the body of an interpreted entry.
struct Program {
    std::vector<uint8_t> bytes;
    std::vector<std::string> texts;
    std::vector<const char*> strings;
    explicit Program(const std::string& src) {
        DataWriter::AssemblerNames names;
        names.variable = [](const std::string& n) {
            return n == "deck" ? Variable_AddGlobalName(n.c_str()) : Variable_SlotIdForName(n.c_str());
        };
        names.function = [](const std::string& n) { return Function_Find(n.c_str()); };
        DataWriter::AssembledCode code = DataWriter::Assemble(src, names);
        EXPECT_EQ(code.error, "") << src;
        bytes = code.Bytes();
        texts = code.strings;
        for (const std::string& t : texts) strings.push_back(t.c_str());
        g_VMStrings = strings.data();
        g_VMStringCount = (int32_t)strings.size();
    }
    ~Program() {
        g_VMStrings = nullptr;
        g_VMStringCount = 0;
    }
    void Run(QVObjectBase* self, RValue* result, int argc, RValue* args) {
        VMBuffer buffer;
        buffer.code = bytes.data();
        buffer.length = (int32_t)bytes.size();
        struct Release {
            VMBuffer* b;
            ~Release() { VMBuffer_Release(b); }
        } release{&buffer};
        CCode entry(-1, 0);
        entry.bytecode = &buffer;
        entry.name = "program";
        VM_Execute(&entry, self, nullptr, result, nullptr, argc, args);
    }
};
Program* g_traceProgram = nullptr;
void F_ToOuter(RValue* result, CInstance* self, CInstance* other, int argc, RValue* args) {
    RValue* argv[1] = {&args[0]};
    kiv_Script_trace_outer((QVObjectBase*)self, (QVObjectBase*)other, result, argc, argv);
}
void F_RunProgram(RValue* result, CInstance* self, CInstance*, int argc, RValue* args) {
    g_traceProgram->Run((QVObjectBase*)self, result, argc, args);
}
KIV_SCRIPT(trace_top) {
    Line(96); Value x = Arg(0);
    Line(97); Return(kiv::CallBuiltin(frame, b_run, kiv::BuiltinArgs{x}));
}

class GlobalReads : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Variable_RegisterBuiltins();
        Function_Add("arg_kind", F_ArgKind, 1, 0);
        Function_Add("to_outer", F_ToOuter, 1, 1);
        Function_Add("run_program", F_RunProgram, 1, 1);
        b_run = Function_Find("run_program");
        VM_Init();
        g_deck = GlobalId("deck");
        b_typeof = Function_Find("@@typeof@@");
        b_kind = Function_Find("arg_kind");
        b_exists = Function_Find("variable_global_exists");
        b_get = Function_Find("variable_global_get");
    }
    void TearDown() override {
        g_VMStrings = nullptr;
        g_VMStringCount = 0;
        RuntimeTest::TearDown();
    }

    // A result as text, or the error's message and stack trace.
    template <typename F>
    static std::string Outcome(F&& run) {
        try {
            RValue result = RValue_Undefined();
            run(&result);
            Value got = Value::Adopt(result);
            return RValue_ToText(&got.v);
        } catch (const QVKIVException& e) {
            Value ex(e.value);
            RValue* message = ObjectBase_FindMember(ex.v.obj, "message");
            RValue* trace = ObjectBase_FindMember(ex.v.obj, "stacktrace");
            return std::string(message ? RValue_ToText(message) : "<no message>") + " " +
                   (trace ? RValue_ToText(trace) : "<no trace>");
        }
    }

    // The program run by the interpreter as the body of a frame of the
    // given name at the given line, as compiled code calls it.
    static std::string Interpreted(const std::string& src, const char* frameName, int line) {
        Program program(src);
        return Outcome([&](RValue* result) {
            StackTraceScope frame(frameName, line);
            program.Run(nullptr, result, 0, nullptr);
        });
    }
};

}  // namespace

TEST_F(GlobalReads, CompiledAndInterpretedReadsGiveTheSameResultsAndErrors) {
    const std::string unset = "global variable name 'deck' index (" + std::to_string(g_deck) +
                              ") not set before reading it. [ \"";
    struct Row {
        const char* what;
        ScriptFunction compiled;
        const char* frameName;
        int line;
        std::string program;
        std::string whenSet;    // deck = 2
        std::string whenUnset;  // deck never set: the error's text, or the result
    } rows[] = {
        {"a comparison", kiv_Script_read_compare, "kiv_Script_read_compare", 3,
         "pushg $deck\npush.d 0\nconv.d.v\nset.v.v eq\nconv.b.v\nret.v\n", "0",
         unset + "kiv_Script_read_compare (line 3)\" ]"},
        {"arithmetic", kiv_Script_read_sum, "kiv_Script_read_sum", 4,
         "pushg $deck\npush.d 1\nconv.d.v\nadd.v.v\nret.v\n", "3", unset + "kiv_Script_read_sum (line 4)\" ]"},
        {"an addition to it", kiv_Script_read_add_to, "kiv_Script_read_add_to", 5,
         "pushg $deck\npush.d 1\nconv.d.v\nadd.v.v\npop.v.v global $deck\npushg $deck\nret.v\n", "3",
         unset + "kiv_Script_read_add_to (line 5)\" ]"},
        {"typeof", kiv_Script_read_typeof, "kiv_Script_read_typeof", 7, "pushg $deck\ncall.i @@typeof@@ 1\nret.v\n",
         "number", unset + "kiv_Script_read_typeof (line 7)\" ]"},
        {"an argument", kiv_Script_read_argument, "kiv_Script_read_argument", 8,
         "pushg $deck\ncall.i arg_kind 1\nret.v\n", "0", unset + "kiv_Script_read_argument (line 8)\" ]"},
        {"variable_global_exists", kiv_Script_read_exists, "kiv_Script_read_exists", 9,
         "push.s \"deck\"\nconv.s.v\ncall.i variable_global_exists 1\nret.v\n", "1", "0"},
        {"variable_global_get", kiv_Script_read_get, "kiv_Script_read_get", 10,
         "push.s \"deck\"\nconv.s.v\ncall.i variable_global_get 1\nret.v\n", "2", "undefined"},
    };
    for (bool set : {true, false}) {
        for (const Row& row : rows) {
            RValue& deck = g_GlobalObject->slots[g_deck - VARIABLE_ID_BASE];
            deck = set ? RValue_Real(2) : RValue_Unset();
            std::string compiled = Outcome([&](RValue* result) { row.compiled(nullptr, nullptr, result, 0, nullptr); });
            EXPECT_EQ(compiled, set ? row.whenSet : row.whenUnset) << row.what << (set ? " of a set global" : "");
            deck = set ? RValue_Real(2) : RValue_Unset();
            EXPECT_EQ(Interpreted(row.program, row.frameName, row.line), compiled)
                << row.what << (set ? " of a set global" : "");
            EXPECT_EQ(g_StackTraceHead, nullptr);
        }
    }
}

// A read whose error report returns (errors passing silently) goes on with
// undefined, which no longer equals every number.
TEST_F(GlobalReads, AReadWhoseReportReturnsGivesUndefined) {
    g_GlobalObject->slots[g_deck - VARIABLE_ID_BASE] = RValue_Unset();
    ErrorReporter previous = Error_SetReporter([](const char*) {});
    RValue result = RValue_Undefined();
    kiv_Script_read_compare(nullptr, nullptr, &result, 0, nullptr);
    Error_SetReporter(previous);
    EXPECT_EQ(RValue_ToText(&result), "0");
    RValue_Free(&result);
}

// An error raised three compiled calls deep, below interpreted code that a
// compiled script ran, names every frame innermost first, each compiled one
// at the line it was running; a value the chain adds to goes through.
TEST_F(GlobalReads, AnErrorDeepInMixedCallsNamesEveryFrameAndLine) {
    Program program("push.v argument $#0\ncall.i to_outer 1\nret.v\n");
    g_traceProgram = &program;
    auto run = [](Value arg) {
        return Outcome([&](RValue* result) {
            RValue* argv[1] = {&arg.v};
            kiv_Script_trace_top(nullptr, nullptr, result, 1, argv);
        });
    };
    EXPECT_EQ(run(Value(4)), "3");
    RValue text;
    RValue_InitStringCopy(&text, "x");
    EXPECT_EQ(run(Value::Adopt(text)),
              "unable to convert string \"x\" to number [ \"kiv_Script_trace_inner (line 92)\","
              "\"kiv_Script_trace_middle (line 94)\",\"kiv_Script_trace_outer (line 95)\",\"to_outer\","
              "\"kiv_Script_trace_top (line 97)\" ]");
    EXPECT_EQ(g_StackTraceHead, nullptr);
    g_traceProgram = nullptr;
}
