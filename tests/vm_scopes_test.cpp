// The interpreter's enclosing scopes, array objects, debugger pauses,
// profiler markers and trace: programs built with the assembler.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/core/Console.h"
#include "runtime/loop/Profiler.h"
#include "runtime/datawriter/DataWriter_Code.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/interpreter/VM.h"
#include "runtime/interpreter/VMDebugger.h"
#include "runtime/interpreter/VMInternal.h"
#include "support/RuntimeFixture.h"

namespace {

std::string VmScopeMessage(const QVKIVException& e) {
    RValue* m = e.value.obj ? ObjectBase_FindMember(e.value.obj, "message") : nullptr;
    return m ? RValue_Text(m) : std::string();
}

void F_VmScopeSum(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    double s = 0;
    for (int i = 0; i < argc; ++i) s += RValue_ToReal(&args[i]);
    *result = RValue_Real(s);
}

// method(self, function): a method on the interpreted script whose id is given.
void F_VmScopeMethod(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    Method_CreateEmpty(result);
    auto* m = static_cast<CScriptRef*>(result->obj);
    int32_t id = argc > 1 ? RValue_ToInt32(&args[1]) : -1;
    m->scriptRecord = Script_GetByIndex(id - 100000);
}

std::string PushV(double d) {
    char text[64];
    std::snprintf(text, sizeof text, "push.d %.17g\nconv.d.v\n", d);
    return text;
}

class VmScopeTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Function_Add("vm_scope_sum", F_VmScopeSum, -1, 0);
        if (Function_Find("method") < 0) Function_Add("method", F_VmScopeMethod, 2, 0);
        VM_Init();
        savedMaxLocals_ = g_VMMaxLocals;
        savedMajor_ = g_GameHeader.majorVersion;
        g_VMMaxLocals = 256;
        g_DebuggerState = DebuggerState();
    }
    void TearDown() override {
        g_DebuggerState = DebuggerState();
        Breakpoints_Clear();
        g_VMPausedHook = nullptr;
        g_VMTrace = false;
        g_VMTraceConsole = &DebugConsole;
        g_VMMaxLocals = savedMaxLocals_;
        g_GameHeader.majorVersion = savedMajor_;
        g_VMStrings = nullptr;
        g_VMStringCount = 0;
        Profiler_Shutdown();
        for (auto& p : programs_) VMBuffer_Release(&p->buffer);
        programs_.clear();
        RuntimeTest::TearDown();
    }

    struct Program {
        std::vector<uint8_t> bytes;
        VMBuffer buffer;
        std::unique_ptr<CCode> entry;
        std::string name;
    };

    static int32_t ScriptId(const std::string& name) {
        return 100000 + Script_FindIndexByName(("kiv_Script_" + name).c_str());
    }

    CCode* Build(const std::string& name, const std::string& src, int declaredArgs = 0, int flags = 0,
                 bool script = false) {
        DataWriter::AssemblerNames n;
        n.variable = [](const std::string& v) { return Variable_SlotIdForName(v.c_str()); };
        n.function = [](const std::string& f) {
            if (f.rfind("script:", 0) == 0) return ScriptId(f.substr(7));
            return Function_Find(f.c_str());
        };
        DataWriter::AssembledCode code = DataWriter::Assemble(src, n);
        EXPECT_EQ(code.error, "") << src;
        auto p = std::make_unique<Program>();
        p->name = name;
        p->bytes = code.Bytes();
        p->buffer.code = p->bytes.data();
        p->buffer.length = (int32_t)p->bytes.size();
        p->entry = std::make_unique<CCode>(-1, 0);
        p->entry->bytecode = &p->buffer;
        p->entry->argumentCount = declaredArgs;
        p->entry->argumentFlags = flags;
        p->entry->name = p->name.c_str();
        CCode* c = p->entry.get();
        if (script) Script_Add(("kiv_Script_" + name).c_str(), c, -1);
        programs_.push_back(std::move(p));
        return c;
    }

    RValue Run(CCode* code, int argc = 0, RValue* args = nullptr, QVObjectBase* self = nullptr) {
        RValue r = RValue_Undefined();
        VM_Execute(code, self, nullptr, &r, nullptr, argc, args);
        return r;
    }

    std::vector<std::unique_ptr<Program>> programs_;
    int32_t savedMaxLocals_ = 0;
    uint32_t savedMajor_ = 0;
};

// ---- The chain of enclosing locals ------------------------------------------------

// A closure made by `method` inside code that keeps its locals: "f = method(0, <id>)".
std::string MakeClosure(int32_t scriptId, const char* into) {
    return "push.i " + std::to_string(scriptId) + "\nconv.i.v\n" + PushV(0) + "call.i method 2\npop.v.v local $" +
           into + "\n";
}
// Calls the closure held by a local with no arguments; its value stays on the stack.
std::string CallLocal(const char* local) { return "call.i @@This@@ 0\npushl $" + std::string(local) + "\ncallv.v 0\n"; }

TEST_F(VmScopeTest, NestedFunctionsReadAndWriteLocalsTwoLevelsOut) {
    try {
        // inner: a (two levels out) + b (one level out) + the outer argument 0
        // (two levels out); then a = 5 in the outermost function.
        Build("inner",
              "push.v enclosing $a\npush.v enclosing $b\nadd.v.v\npush.v argument $#0x200\nadd.v.v\n" + PushV(5) +
                  "pop.v.v enclosing $a\nret.v\n",
              0, 0, true);
        Build("mid", PushV(10) + "pop.v.v local $b\n" + MakeClosure(ScriptId("inner"), "f") + CallLocal("f") + "ret.v\n",
              0, 2, true);
        CCode* outer = Build("outer",
                             PushV(1) + "pop.v.v local $a\n" + MakeClosure(ScriptId("mid"), "g") + CallLocal("g") +
                                 "pushl $a\nadd.v.v\nret.v\n",
                             1, 2, true);
        RValue args[1] = {RValue_Real(7)};
        RValue r = Run(outer, 1, args);
        EXPECT_EQ(RValue_ToReal(&r), 23.0);  // (1 + 10 + 7) + the 5 written from two levels in
    } catch (const QVKIVException& e) {
        ADD_FAILURE() << VmScopeMessage(e);
    }
}

TEST_F(VmScopeTest, EnclosingScopesWithoutAnOuterFunction) {
    // A local of the running code is found first; a missing one reads unset
    // and a store to it fails; an argument scope past the chain is an error.
    CCode* own = Build("own", PushV(3) + "pop.v.v local $c\npush.v enclosing $c\nret.v\n");
    RValue r = Run(own);
    EXPECT_EQ(RValue_ToReal(&r), 3.0);

    auto errorOf = [&](const std::string& src) -> std::string {
        try {
            RValue v = Run(Build("bad", src));
            RValue_Free(&v);
        } catch (const QVKIVException& e) {
            return VmScopeMessage(e);
        }
        return "";
    };
    EXPECT_EQ(errorOf(PushV(1) + "pop.v.v enclosing $nowhere\n"),
              "Pop :: Execution Error - Variable set failed nowhere - read only variable?");
    EXPECT_EQ(errorOf("push.v argument $#0x101\nret.v\n"), "Unable to find any instance for argument scope '1 / 1'");
    EXPECT_EQ(errorOf(PushV(1) + "pop.v.v argument $#0x300\n"),
              "Unable to find any instance for argument scope '0 / 3'");
}

// ---- Array objects ----------------------------------------------------------------

TEST_F(VmScopeTest, ArrayObjectsAreReadAndWrittenThroughTheirElementStore) {
    QVObjectBase* array = Struct_New();
    array->className = "Array";
    QVObjectBase* store = ObjectBase_Alloc(3, VALUE_UNDEFINED, OBJECT_KIND_STRUCT, true);
    for (int i = 0; i < 3; ++i) store->slots[i] = RValue_Real(10.0 * (i + 1));
    RValue* slot1 = ObjectBase_GetSlot(array, 1);
    slot1->obj = store;
    slot1->kind = VALUE_OBJECT;
    ObjectBase_SetMemberReal(array, "label", 8);
    RValue container = RValue_Undefined();
    container.obj = array;
    container.kind = VALUE_OBJECT;

    // a[1] + a[7] (past the end: undefined, so the typeof) ; a[4] = 99 ; a["label"]
    const std::string src = PushV(1) + "push.v argument $#0\npush.v key $#0\n" +  // 20
                            PushV(7) + "push.v argument $#0\npush.v key $#0\ncall.i @@typeof@@ 1\npopz.v\n" +
                            PushV(99) + PushV(4) + "push.v argument $#0\npop.v.v key $#0\n" +
                            "push.s \"label\"\nconv.s.v\npush.v argument $#0\npush.v key $#0\nadd.v.v\nret.v\n";
    CCode* c = Build("array_object", src);
    std::vector<const char*> strings = {"label"};
    g_VMStrings = strings.data();
    g_VMStringCount = 1;
    RValue args[1] = {container};
    RValue r = Run(c, 1, args);
    EXPECT_EQ(RValue_ToReal(&r), 28.0);  // 20 + 8
    ASSERT_EQ(store->slotCount, 5u);
    EXPECT_EQ(RValue_ToReal(&store->slots[4]), 99.0);
    EXPECT_EQ(RValue_Kind(store->slots[3]), VALUE_UNDEFINED);
    // The element went into the store, not into a member named "4".
    int32_t id = Variable_FindSlotIdForName("4");
    RValue* member = id >= 0 ? ObjectBase_FindSlot(array, id) : nullptr;
    EXPECT_TRUE(!member || member->kind == VALUE_UNSET);
}

// ---- Breakpoints and the pause loop --------------------------------------------------

// i = 0; while (i < 5) i = i + 1; return i — the loop head (offset 24) is
// where the breakpoint goes.
const char* kVmScopeLoop =
    "push.d 0\nconv.d.v\npop.v.v local $i\n"
    "loop:\npushl $i\npush.d 5\nconv.d.v\nset.v.v lt\nbf end\n"
    "pushl $i\npush.d 1\nconv.d.v\nadd.v.v\npop.v.v local $i\nb loop\n"
    "end:\npushl $i\nret.v\n";
constexpr int kVmScopeLoopHead = 24;

std::vector<double> g_VmScopePausedAt;

void VmScopeRecordPause(InterpreterContext* ctx) {
    RValue* i = vm::Locals_Cell(ctx->locals, Variable_SlotIdForName("i"), false);
    g_VmScopePausedAt.push_back(i && i->kind != VALUE_UNSET ? RValue_ToReal(i) : -1);
}

// Runs code on this thread while a debugger thread releases every pause.
RValue RunWithDebugger(CCode* code, int* pauses) {
    std::atomic<bool> done{false};
    std::atomic<int> released{0};
    std::thread debugger([&] {
        while (!done.load()) {
            // A pause that was released no longer counts as paused, so each
            // pause is released once.
            if (Debug_WaitUntilPaused(20)) {
                ++released;
                Debug_ReleasePause();
            }
        }
    });
    RValue r = RValue_Undefined();
    try {
        VM_Execute(code, nullptr, nullptr, &r, nullptr, 0, nullptr);
    } catch (...) {
        done = true;
        debugger.join();
        throw;
    }
    done = true;
    debugger.join();
    *pauses = released.load();
    return r;
}

TEST_F(VmScopeTest, AConditionalBreakpointPausesOnlyWhenItsConditionHolds) {
    g_GameHeader.majorVersion = 2;
    g_DebuggerState.connected = true;
    g_VMPausedHook = VmScopeRecordPause;
    struct Row {
        std::string condition;
        std::vector<double> pausedAt;
    } rows[] = {
        {"pushl $i\npush.d 3\nconv.d.v\nset.v.v eq\nconv.b.v\nret.v\n", {3}},
        // A condition that cannot be evaluated pauses every time.
        {"pushl $never_set\nret.v\n", {0, 1, 2, 3, 4, 5}},
    };
    for (const Row& row : rows) {
        g_VmScopePausedAt.clear();
        CCode* loop = Build("loop", kVmScopeLoop);
        CCode* condition = Build("condition", row.condition);
        ASSERT_TRUE(VM_AddBreakpoint(programs_[programs_.size() - 2]->bytes.data() + kVmScopeLoopHead, 1,
                                     (VMBuffer*)condition->bytecode));
        VM_InsertBreakpoints();
        int before = Debug_PauseCount();
        g_ErrorPending = false;
        int pauses = 0;
        RValue r = RunWithDebugger(loop, &pauses);
        EXPECT_EQ(RValue_ToReal(&r), 5.0) << row.condition;
        EXPECT_EQ(g_VmScopePausedAt, row.pausedAt) << row.condition;
        EXPECT_EQ(Debug_PauseCount() - before, (int)row.pausedAt.size());
        EXPECT_EQ(pauses, (int)row.pausedAt.size());
        EXPECT_FALSE(g_ErrorPending || g_ErrorSuppress);
        VM_RemoveBreakpoints();
        Breakpoints_Clear();
    }
}

TEST_F(VmScopeTest, ABreakRequestStopsAtTheNextInstruction) {
    g_DebuggerState.connected = true;
    g_DebuggerState.breakRequest = true;
    g_VMPausedHook = VmScopeRecordPause;
    g_VmScopePausedAt.clear();
    int pauses = 0;
    RValue r = RunWithDebugger(Build("loop", kVmScopeLoop), &pauses);
    EXPECT_EQ(RValue_ToReal(&r), 5.0);
    EXPECT_EQ(pauses, 1);
    EXPECT_FALSE(g_DebuggerState.breakRequest);
    ASSERT_EQ(g_VmScopePausedAt.size(), 1u);
    EXPECT_EQ(g_VmScopePausedAt[0], -1);  // before the first instruction: i not made yet
}

// ---- Profiler markers --------------------------------------------------------------------

struct VmScopeNode {
    uint32_t key, count;
    int32_t firstChild, nextSibling;
};

// The profiler's call tree as text: "key×count{children}".
std::string VmScopeTree(const std::vector<VmScopeNode>& nodes, int32_t at) {
    std::string out;
    for (int32_t c = nodes[(size_t)at].firstChild; c >= 0; c = nodes[(size_t)c].nextSibling) {
        if (!out.empty()) out += ",";
        out += std::to_string(nodes[(size_t)c].key) + "x" + std::to_string(nodes[(size_t)c].count);
        std::string inner = VmScopeTree(nodes, c);
        if (!inner.empty()) out += "{" + inner + "}";
    }
    return out;
}

std::string VmScopeProfile() {
    Buffer_Standard block(256, BUFFER_GROW, 1);
    Profiler_WriteToBuffer(&block);
    block.Seek(0, 0);
    int32_t frames = 0, count = 0;
    float skip[3];
    block.Read(&frames, 4, 1);
    if (frames == 0) return "<no frames>";
    block.Read(skip, 4, 3);
    block.Read(&count, 4, 1);
    std::vector<VmScopeNode> nodes((size_t)count);
    for (VmScopeNode& n : nodes) {
        uint32_t total = 0;
        block.Read(&n.key, 4, 1);
        block.Read(&n.count, 4, 1);
        block.Read(&total, 4, 1);
        block.Read(&n.firstChild, 4, 1);
        block.Read(&n.nextSibling, 4, 1);
    }
    return nodes.empty() ? "" : VmScopeTree(nodes, 0);
}

TEST_F(VmScopeTest, ProfilerMarkersFollowTheCallTree) {
    CCode* leaf = Build("leaf", PushV(1) + PushV(2) + "call.i vm_scope_sum 2\nret.v\n", 0, 0, true);
    leaf->index = 12;
    CCode* branch = Build("branch",
                          "call.i script:leaf 0\npopz.v\ncall.i script:leaf 0\n" + PushV(4) +
                              "call.i vm_scope_sum 2\nret.v\n",
                          0, 0, true);
    branch->index = 11;
    CCode* failing = Build("failing", "call.i script:leaf 0\npopz.v\npopz.v\n", 0, 0, true);
    failing->index = 13;
    std::string sum = std::to_string(Function_Find("vm_scope_sum"));

    Profiler_Init(nullptr, 0);
    Profiler_SetEnabled(true);
    Profiler_BeginFrame();
    RValue r = Run(Build("top", "call.i script:branch 0\nret.v\n"));
    EXPECT_EQ(RValue_ToReal(&r), 7.0);
    // A run that an engine error stops inside a call closes its markers:
    // the next builtin call is not nested under the failed script.
    EXPECT_THROW(Run(Build("top2", "call.i script:failing 0\nret.v\n")), QVKIVException);
    r = Run(Build("top3", PushV(1) + "call.i vm_scope_sum 1\nret.v\n"));
    Profiler_EndFrame();
    EXPECT_EQ(VmScopeProfile(), "100011x1{100012x2{" + sum + "x2}," + sum + "x1},100013x1{100012x1{" + sum +
                                    "x1}}," + sum + "x1");
}

// ---- Trace -------------------------------------------------------------------------------

TEST_F(VmScopeTest, TraceNamesEachRunAndScriptCall) {
    Build("leaf", PushV(1) + "ret.v\n", 0, 0, true);
    CCode* top = Build("tiny", "call.i script:leaf 0\ncall.i script:leaf 0\nadd.v.v\nret.v\n");
    TErrStreamConsole console;
    g_VMTraceConsole = &console;
    g_VMTrace = true;
    RValue r = Run(top);
    EXPECT_EQ(RValue_ToReal(&r), 2.0);
    EXPECT_STREQ(console.Text(), "script = tiny\nscript call = kiv_Script_leaf\nscript call = kiv_Script_leaf\n");
}

// ---- Corrupt code in the new paths ----------------------------------------------------

TEST_F(VmScopeTest, CorruptScopeOperandsAreRefused) {
    struct Row {
        std::string src;
        std::string message;
    } rows[] = {
        {"push.v key $#0\nret.v\n", "Stack underflow in bad at offset 0"},           // no container or key
        {PushV(1) + "pop.v.v key $#0\n", "Stack underflow in bad at offset 16"},      // no value below
        {"push.v enclosing $#99999999\nret.v\n", ""},                                 // an id past every slot: unset
        {".word 0xC0550000\n", "Malformed bytecode in bad at offset 0"},               // pushv.v without its reference
    };
    for (const Row& row : rows) {
        std::string message;
        try {
            RValue v = Run(Build("bad", row.src));
            RValue_Free(&v);
        } catch (const QVKIVException& e) {
            message = VmScopeMessage(e);
        }
        EXPECT_EQ(message, row.message) << row.src;
    }
}

}  // namespace
