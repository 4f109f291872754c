// Script errors, the owner stack and stack-trace frames.
//
// Error_Raise is the one way the runtime raises a script error. While the
// suppress flag is set it only marks the error pending and returns. Otherwise
// the message (at most 1024 bytes) goes to the runtime error reporter, which
// either throws it as a script exception or shows the error report; when the
// reporter returns (the user chose to ignore it) so does Error_Raise, and the
// caller carries on with its fallback value.
//
// The owner stack holds the managed objects being written into; its top is
// the container the write barrier is given. Every push has its pop on every
// path. Stack-trace frames are linked by each compiled function on entry and
// unlinked on every exit; the head is the innermost frame.
#pragma once

#include <cstdint>

class QVObjectBase;

constexpr int ERROR_MESSAGE_MAX = 1024;

extern bool g_ErrorSuppress;
extern bool g_ErrorPending;
// Called each time a suppressed error becomes pending; null for nothing.
// The debugger's watch runs set one that stops them at their first.
extern void (*g_ErrorPendingHook)();

// Receives every unsuppressed runtime error. The runner installs one that
// throws a script exception or shows the error report; tests install their own.
using ErrorReporter = void (*)(const char* message);
ErrorReporter Error_SetReporter(ErrorReporter reporter);

void Error_Raise(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Error_RaiseText(const char* text);
void Debug_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Owner stack.
void OwnerStack_Push(QVObjectBase* object);
int32_t OwnerStack_Pop(int32_t n = 1);
QVObjectBase* OwnerStack_Top();
// The number of entries, read inline: every compiled function reads it on
// entry and on exit.
extern int32_t g_OwnerCount;
inline int32_t OwnerStack_Count() { return g_OwnerCount; }
// While the collector is off pushes do nothing.
extern bool g_OwnerStackEnabled;

// Pushes on construction, pops on every exit.
struct OwnerScope {
    explicit OwnerScope(QVObjectBase* o) { OwnerStack_Push(o); }
    ~OwnerScope() { OwnerStack_Pop(1); }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;
};

struct StackTraceFrame {
    StackTraceFrame* previous;
    const char* name;
    int32_t line;  // negative when there is none
};
extern StackTraceFrame* g_StackTraceHead;

// Links a frame for the lifetime of the scope.
struct StackTraceScope {
    StackTraceFrame frame;
    explicit StackTraceScope(const char* name, int32_t line = 0) {
        frame.previous = g_StackTraceHead;
        frame.name = name;
        frame.line = line;
        g_StackTraceHead = &frame;
    }
    ~StackTraceScope() { g_StackTraceHead = frame.previous; }
    StackTraceScope(const StackTraceScope&) = delete;
    StackTraceScope& operator=(const StackTraceScope&) = delete;
};

// The runner's message box (a console line where no window can show one).
void Runner_ShowMessageBox(const char* text);

// Name of the builtin being called, printed by the argument readers.
extern const char* g_CurrentBuiltinName;
