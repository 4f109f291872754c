// The interpreter's side of the remote debugger.
//
// The remote debugger itself (its connection thread, packets and commands)
// is not part of this build. What the interpreter needs of it lives here:
// the shared state it reads (connected or not, break requests, stepping,
// the periodic service), the evaluation of breakpoint conditions, and the
// pause loop in which a paused program waits until the debugger lets it go.
//
// The pause loop runs on the main thread and waits on a condition variable;
// Debug_ReleasePause (from the debugger's thread, or a test) ends it. While
// it waits it wakes every few milliseconds to run the paused service (the
// runner pumps window messages there), so a paused game stays responsive.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/values/RValue.h"

struct VMBuffer;
struct InterpreterContext;
class QVObjectBase;

struct DebuggerState {
    bool connected = false;        // a debugger is attached: the interpreter runs its debug loop
    bool periodicService = false;  // count instructions and run the service step now and then
    int64_t lastService = 0;       // microseconds of the last service step
    int32_t stepMode = -1;         // -1 off, 0 step into, 1 step over, 2 step out
    const char* stepSource = nullptr;  // where stepping began
    int32_t stepLine = -1;
    int32_t stepDepth = 0;
    bool breakRequest = false;     // stop at the next instruction; cleared when it stops
    // The debugger's service step (runs pending commands); null: nothing.
    void (*service)() = nullptr;
    // Run while paused, between waits (window messages); null: nothing.
    void (*pausedService)() = nullptr;
    // The clock in microseconds; null: the steady clock.
    int64_t (*now)() = nullptr;
    // Evaluates a breakpoint's stored condition into result (the debugger
    // owns what conditions hold); null: Debug_EvaluateExpression on it.
    void (*evaluateCondition)(VMBuffer* condition, int32_t size, RValue* result) = nullptr;
};
extern DebuggerState g_DebuggerState;

bool Debug_IsConnected();
// The periodic service step.
void Debug_Update();

// Runs compiled expression code in the paused context (its self, other and
// locals) and answers its value in result; with no code running, idleSelf is
// self and other and the expression gets fresh locals. Strings of ".ds"
// operands come from g_VMDebugStrings. Errors are reported as usual unless
// suppressed.
RValue* Debug_EvaluateExpression(RValue* result, VMBuffer* expression, QVObjectBase* idleSelf = nullptr);

// Checks the code of an expression from the debugging host before it runs:
// every instruction known and whole, every branch forward onto an
// instruction or the end, every stack item taken as the kind it was pushed
// with, and the run ending with one value or nothing (the walk is in
// VMStackCheck.cpp). False, with why saying where and what, for code that
// fails any of it or whose stack a single walk cannot know.
bool VM_CheckExpression(const uint8_t* code, int32_t length, std::string* why);

// Holds the program until Debug_ReleasePause. Returns at once when no
// debugger is connected.
void Debug_PausedLoop();
// True while the pause loop holds the program (any thread).
bool Debug_IsPaused();
// Lets a paused program go on (any thread); a release that comes before the
// pause does nothing.
void Debug_ReleasePause();
// Waits up to timeoutMs until the program is paused (any thread).
bool Debug_WaitUntilPaused(int32_t timeoutMs);
// How many times the pause loop was entered since start-up.
int32_t Debug_PauseCount();
