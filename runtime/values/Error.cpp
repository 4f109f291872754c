#include "runtime/values/Error.h"

#include "runtime/values/ErrorReport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

bool g_ErrorSuppress = false;
bool g_ErrorPending = false;
void (*g_ErrorPendingHook)() = nullptr;
bool g_OwnerStackEnabled = true;
StackTraceFrame* g_StackTraceHead = nullptr;
const char* g_CurrentBuiltinName = "";

namespace {

// The runner's report: a script exception once they can be thrown, else
// the error report.
void DefaultReporter(const char* message) { Error_ReportRuntime(message, true, false); }

ErrorReporter g_Reporter = DefaultReporter;

QVObjectBase** g_OwnerStack = nullptr;
int32_t g_OwnerCapacity = 0;

}  // namespace

int32_t g_OwnerCount = 0;

ErrorReporter Error_SetReporter(ErrorReporter reporter) {
    ErrorReporter old = g_Reporter;
    g_Reporter = reporter ? reporter : DefaultReporter;
    return old;
}

void Error_Raise(const char* format, ...) {
    if (g_ErrorSuppress) {
        g_ErrorPending = true;
        if (g_ErrorPendingHook) g_ErrorPendingHook();
        return;
    }
    char message[ERROR_MESSAGE_MAX];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    g_Reporter(message);
}

void Error_RaiseText(const char* text) {
    Error_Raise("%s", text ? text : "");
}

void Debug_Printf(const char* format, ...) {
    char message[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    std::fputs(message, stderr);
}

void OwnerStack_Push(QVObjectBase* object) {
    if (!g_OwnerStackEnabled) return;
    if (g_OwnerCount == g_OwnerCapacity) {
        int32_t cap = g_OwnerCapacity ? g_OwnerCapacity * 2 : 1;
        auto* grown = (QVObjectBase**)std::realloc(g_OwnerStack, sizeof(QVObjectBase*) * cap);
        if (!grown) std::abort();
        g_OwnerStack = grown;
        g_OwnerCapacity = cap;
    }
    g_OwnerStack[g_OwnerCount++] = object;
}

int32_t OwnerStack_Pop(int32_t n) {
    if (!g_OwnerStackEnabled) return g_OwnerCount;
    g_OwnerCount = n >= g_OwnerCount ? 0 : g_OwnerCount - n;
    return g_OwnerCount;
}

QVObjectBase* OwnerStack_Top() {
    return g_OwnerCount ? g_OwnerStack[g_OwnerCount - 1] : nullptr;
}

void Runner_ShowMessageBox(const char* text) {
    std::fprintf(stderr, "%s\n", text ? text : "");
}
