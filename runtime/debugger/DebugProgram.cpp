// Watch and condition programs: compiled by the host into this runtime's
// bytecode, bound here to the running game and run in the halted context.
#include <cstring>

#include "runtime/datafile/CodeLink.h"
#include "runtime/debugger/DebugInternal.h"
#include "runtime/interpreter/VMDebugger.h"
#include "runtime/rooms/Instance.h"
#include "runtime/values/GC.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/SharedString.h"

namespace {

constexpr uint32_t FIXUP_WORD = 0xC0070000u;

// A text of a program: u32 byte count, then that many bytes (the host sends
// the terminator as part of them). The name ends at the first zero.
bool ReadText(DebugRequest& r, std::string* out) {
    uint32_t n = r.U32();
    if (r.Failed() || n > DEBUG_TEXT_MAX) {
        r.Fail();
        return false;
    }
    const uint8_t* bytes = r.Take(n);
    if (!bytes) return false;
    out->assign((const char*)bytes, n);
    size_t zero = out->find('\0');
    if (zero != std::string::npos) out->resize(zero);
    return true;
}

uint32_t WordAt(const std::vector<uint8_t>& code, uint32_t at) {
    uint32_t w;
    std::memcpy(&w, code.data() + at, 4);
    return w;
}

void SetWord(std::vector<uint8_t>& code, uint32_t at, uint32_t w) { std::memcpy(code.data() + at, &w, 4); }

// A word of 4 bytes starting at `at` lies inside the code.
bool Inside(const std::vector<uint8_t>& code, uint64_t at) { return at + 4 <= code.size(); }

}  // namespace

std::unique_ptr<DebugProgram> DebugProgram_Read(DebugRequest& r, std::string* why) {
    auto p = std::make_unique<DebugProgram>();
    std::string text;
    if (!ReadText(r, &text)) {
        *why = "expression text larger than the request";
        return nullptr;
    }
    uint32_t size = r.U32();
    if (r.Failed() || size > DEBUG_PROGRAM_CODE_MAX || size > r.Left()) {
        r.Fail();
        *why = "bytecode larger than the request";
        return nullptr;
    }
    const uint8_t* code = r.Take(size);
    p->code.assign(code, code + size);

    int64_t groups = r.Bound(r.S32(), 12);
    for (int64_t g = 0; g < groups && !r.Failed(); ++g) {
        std::string name;
        if (!ReadText(r, &name)) break;
        uint32_t scope = 0;
        int64_t refs = r.Bound(r.S32(), 8);
        int32_t id = -1;
        for (int64_t i = 0; i < refs && !r.Failed(); ++i) {
            scope = r.U32();
            uint32_t offset = r.U32();
            if (r.Failed()) break;
            if (!Inside(p->code, (uint64_t)offset + 4)) {
                *why = "variable reference outside the bytecode";
                r.Fail();
                return nullptr;
            }
            id = Debug_FindVariableId(name.c_str(), (int32_t)scope);
            uint32_t w = WordAt(p->code, offset + 4);
            SetWord(p->code, offset + 4, (w & 0xF8000000u) | ((uint32_t)id & 0x07FFFFFFu));
        }
    }
    groups = r.Bound(r.S32(), 8);
    for (int64_t g = 0; g < groups && !r.Failed(); ++g) {
        std::string name;
        if (!ReadText(r, &name)) break;
        int32_t index = -1;
        Code_FindFunctionIndex(name.c_str(), &index);
        int64_t refs = r.Bound(r.S32(), 4);
        for (int64_t i = 0; i < refs && !r.Failed(); ++i) {
            uint32_t offset = r.U32();
            if (r.Failed()) break;
            if (!Inside(p->code, offset)) {
                *why = "function reference outside the bytecode";
                r.Fail();
                return nullptr;
            }
            SetWord(p->code, offset, (uint32_t)index);
        }
    }
    int64_t strings = r.Bound(r.S32(), 4);
    for (int64_t i = 0; i < strings && !r.Failed(); ++i) {
        std::string s;
        if (!ReadText(r, &s)) break;
        p->strings.push_back(std::move(s));
    }
    int64_t fixups = r.Bound(r.S32(), 4);
    for (int64_t i = 0; i < fixups && !r.Failed(); ++i) {
        uint32_t offset = r.U32();
        if (r.Failed()) break;
        if (offset < 4 || !Inside(p->code, (uint64_t)offset - 4)) {
            *why = "fix-up outside the bytecode";
            r.Fail();
            return nullptr;
        }
        SetWord(p->code, offset - 4, FIXUP_WORD);
    }
    if (r.Failed()) {
        if (why->empty()) *why = "program larger than the request";
        return nullptr;
    }
    for (const std::string& s : p->strings) p->table.push_back(s.c_str());
    p->buffer.code = p->code.data();
    p->buffer.length = (int32_t)p->code.size();
    // The interpreter takes every stack item as the type its instruction
    // names; code from the host is checked before it may run.
    VM_CheckExpression(p->code.data(), (int32_t)p->code.size(), &p->refusal);
    return p;
}

namespace {

// The self and other of evaluations made while no code runs: an instance of
// the debugger's own at 0, 0 with id 0 and object 0, kept for the run.
CInstance* EvaluationInstance() {
    if (!g_Debug.evaluationInstance) {
        g_Debug.evaluationInstance = new CInstance(0, 0, 0, 0, false);
        GC_AddRoot(g_Debug.evaluationInstance);
    }
    return g_Debug.evaluationInstance;
}

// Runs the program with its string table and no stepping; errors are only
// marked pending. Restores what it changed.
void Run(DebugProgram* p, RValue* out, bool* failed) {
    if (!p->refusal.empty()) {
        *failed = true;
        return;
    }
    const char* const* savedStrings = g_VMDebugStrings;
    int32_t savedCount = g_VMDebugStringCount;
    int32_t savedStep = g_DebuggerState.stepMode;
    bool savedBreak = g_DebuggerState.breakRequest;
    g_VMDebugStrings = p->table.empty() ? nullptr : p->table.data();
    g_VMDebugStringCount = (int32_t)p->table.size();
    g_DebuggerState.stepMode = -1;
    g_DebuggerState.breakRequest = false;
    try {
        Debug_EvaluateExpression(out, &p->buffer, VM_CurrentContext() ? nullptr : EvaluationInstance());
    } catch (const QVKIVException&) {
        *failed = true;
    }
    g_VMDebugStrings = savedStrings;
    g_VMDebugStringCount = savedCount;
    g_DebuggerState.stepMode = savedStep;
    g_DebuggerState.breakRequest = savedBreak;
}

}  // namespace

void DebugProgram_Evaluate(DebugProgram* p, RValue* out) {
    // A watch that fails is the host's answer, not the game's error: the
    // game's pending flag (which holds back Clean Up events) is as it was.
    bool savedSuppress = g_ErrorSuppress, savedPending = g_ErrorPending;
    g_ErrorSuppress = true;
    g_ErrorPending = false;
    bool failed = false;
    Run(p, out, &failed);
    if (failed || g_ErrorPending) {
        RValue_Free(out);
        RValue_InitStringCopy(out, "Unable to evaluate");
    }
    g_ErrorPending = savedPending;
    g_ErrorSuppress = savedSuppress;
}

// The interpreter's break handler asks through g_DebuggerState: it has set
// error capture and reads the pending flag itself.
void Debug_EvaluateStoredCondition(VMBuffer* condition, int32_t, RValue* out) {
    for (auto& entry : g_Debug.breakpoints) {
        DebugProgram* p = entry.second.get();
        if (p && &p->buffer == condition) {
            bool failed = false;
            Run(p, out, &failed);
            if (failed) g_ErrorPending = true;
            return;
        }
    }
    g_ErrorPending = true;  // a condition this debugger does not hold cannot be evaluated: halt
}

void Debug_FreeEvaluationInstance() {
    CInstance* instance = g_Debug.evaluationInstance;
    if (!instance) return;
    g_Debug.evaluationInstance = nullptr;
    GC_RemoveRoot(instance);
    if (!GC_IsPresent()) GC_FreeObject(instance, false);  // else unreferenced: the collector takes it
}
