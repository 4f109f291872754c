// The interpreter's side of the remote debugger: state, expression
// evaluation and the pause loop.
#include "runtime/interpreter/VMDebugger.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "runtime/values/Code.h"
#include "runtime/interpreter/VM.h"
#include "runtime/interpreter/VMDebugInfo.h"
#include "runtime/interpreter/VMInternal.h"
#include "runtime/values/Error.h"

DebuggerState g_DebuggerState;

namespace {

// The run a debugger expression was started from (null with none): the
// expression's own runs lie above it.
InterpreterContext* g_ExpressionCaller = nullptr;

// An error made pending (errors are captured there, not raised) stops the
// expression's runs where it is made, the run that made it and every run of
// the expression below it: a handler that fails pushes no result, so the
// rest of the code would read the stack as it never was. Ordinary runs are
// not looked at for it at all.
void StopExpressionRuns() {
    for (InterpreterContext* c = vm::CurrentContext(); c && c != g_ExpressionCaller; c = c->previous) vm::StopRun(c);
}

std::mutex g_PauseLock;
std::condition_variable g_PauseChanged;
bool g_Paused = false;    // guarded by g_PauseLock
bool g_Released = false;  // guarded by g_PauseLock
std::atomic<int32_t> g_PauseCount{0};

constexpr auto PAUSE_SERVICE_INTERVAL = std::chrono::milliseconds(10);

}  // namespace

bool Debug_IsConnected() { return g_DebuggerState.connected; }

void Debug_Update() {
    if (g_DebuggerState.service) g_DebuggerState.service();
}

RValue* Debug_EvaluateExpression(RValue* result, VMBuffer* expression, QVObjectBase* idleSelf) {
    RValue_SetUndefined(result);
    if (!expression) return result;
    InterpreterContext* ctx = VM_CurrentContext();
    CCode code(-1, 0);
    code.bytecode = expression;
    code.name = "<debugger expression>";
    // The expression sees the paused code's self, other and locals; the
    // locals stay the paused code's. With no code running it sees idleSelf
    // as self and other, and locals of its own that end with it.
    QVObjectBase* locals = ctx ? vm::RunningLocals(ctx) : nullptr;
    QVObjectBase* self = ctx ? ctx->self : idleSelf;
    QVObjectBase* other = ctx ? ctx->other : idleSelf;
    {
        vm::SavedGlobal<InterpreterContext*> caller(g_ExpressionCaller);
        vm::SavedGlobal<void (*)()> hook(g_ErrorPendingHook);
        g_ExpressionCaller = ctx;
        g_ErrorPendingHook = StopExpressionRuns;
        VM_Execute(&code, self, other, result, locals, 0, nullptr);
    }
    code.bytecode = nullptr;
    return result;
}

void Debug_PausedLoop() {
    if (!g_DebuggerState.connected) return;
    std::unique_lock<std::mutex> lock(g_PauseLock);
    g_Paused = true;
    g_Released = false;
    ++g_PauseCount;
    g_PauseChanged.notify_all();
    while (!g_Released) {
        g_PauseChanged.wait_for(lock, PAUSE_SERVICE_INTERVAL);
        if (g_Released) break;
        if (g_DebuggerState.pausedService) {
            lock.unlock();
            g_DebuggerState.pausedService();
            lock.lock();
        }
    }
    g_Paused = false;
    g_Released = false;
    g_PauseChanged.notify_all();
}

bool Debug_IsPaused() {
    std::lock_guard<std::mutex> lock(g_PauseLock);
    return g_Paused;
}

void Debug_ReleasePause() {
    std::lock_guard<std::mutex> lock(g_PauseLock);
    if (!g_Paused) return;
    g_Released = true;
    g_PauseChanged.notify_all();
}

bool Debug_WaitUntilPaused(int32_t timeoutMs) {
    std::unique_lock<std::mutex> lock(g_PauseLock);
    return g_PauseChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [] { return g_Paused && !g_Released; });
}

int32_t Debug_PauseCount() { return g_PauseCount.load(); }

// ---- The debug loop's checks ------------------------------------------------------

namespace vm {

uint32_t DebugInstructionCount();
void SetDebugInstructionCount(uint32_t n);

namespace {

int64_t DebugNow() {
    if (g_DebuggerState.now) return g_DebuggerState.now();
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The source line of the instruction being started, or -1.
int32_t LineAt(InterpreterContext* ctx) {
    auto* table = (const DebugLineTable*)ctx->LineTable();
    if (!table || !ctx->Source()) return -1;
    const DebugLineEntry* entry = DebugInfo_FindLineEntry(table, ctx->instructionStart);
    return entry ? DebugInfo_GetSourceLine(entry, ctx->Source(), nullptr) : -1;
}

}  // namespace

bool DebugShouldStop(InterpreterContext* ctx) {
    DebuggerState& d = g_DebuggerState;
    if (d.periodicService) {
        uint32_t n = DebugInstructionCount() + 1;
        if (n > 20000) {
            n = 0;
            int64_t now = DebugNow();
            if (now - d.lastService > 500000) {
                d.lastService = now;
                Debug_Update();
            }
        }
        SetDebugInstructionCount(n);
    }
    bool stop = false;
    if (d.stepMode >= 0 && d.stepMode <= 2) {
        int32_t line = LineAt(ctx);
        if (ctx->Source() && line >= 0 && (ctx->Source() != d.stepSource || line != d.stepLine)) {
            int32_t depth = TotalDepth();
            if (d.stepMode == 0) stop = true;
            else if (d.stepMode == 1) stop = depth <= d.stepDepth;
            else stop = ctx->Source() != d.stepSource;
            if (stop) {
                d.stepSource = ctx->Source();
                d.stepLine = line;
            }
        }
    } else if (d.breakRequest) {
        stop = true;
        d.stepSource = ctx->Source();
        d.stepLine = LineAt(ctx);
    }
    if (stop) {
        d.breakRequest = false;
        d.stepMode = -1;
        d.stepDepth = TotalDepth();
    }
    return stop;
}

}  // namespace vm
