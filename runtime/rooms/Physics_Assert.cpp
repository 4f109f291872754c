// Physics assertion reports.
#include "runtime/rooms/Physics_Assert.h"

#include <cstdio>

#include "runtime/core/Console.h"
#include "runtime/values/ErrorReport.h"

namespace {
bool g_HandlerInstalled = false;
}

void Physics_InstallAssertHandler() { g_HandlerInstalled = true; }
void Physics_RemoveAssertHandler() { g_HandlerInstalled = false; }
bool Physics_AssertHandlerInstalled() { return g_HandlerInstalled; }

void Physics_AssertFailed(const char* expression, const char* file, int line) {
    char text[512];
    std::snprintf(text, sizeof text, "Physics assertion failed: %s (%s:%d)", expression ? expression : "?",
                  file ? file : "?", line);
    OutputConsole.Output("%s\n", text);
    if (g_HandlerInstalled) Error_Show(text, false);
}
