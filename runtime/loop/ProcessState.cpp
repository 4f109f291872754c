// ProcessState: the process-wide record, sleep margin and timer period.
#include "runtime/loop/ProcessState.h"

#include <unistd.h>

#include <climits>

#include "runtime/graphics/Window.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/datafile/Options.h"
#include "runtime/loop/CommandLine.h"
#include "runtime/values/ErrorReport.h"
#include "runtime/core/Support_Various.h"

ProcessState g_ProcessState;

namespace {
bool g_MainThreadRecorded = false;
}

void ProcessState_Reset() {
    g_ProcessState = ProcessState();
    g_MainThreadRecorded = false;
    Timing_SetSleepMargin(g_ProcessState.sleepMargin);
}

void ProcessState_RecordMainThread() {
    g_ProcessState.mainThread = std::this_thread::get_id();
    g_MainThreadRecorded = true;
}

bool ProcessState_IsMainThread() {
    return !g_MainThreadRecorded || g_ProcessState.mainThread == std::this_thread::get_id();
}

void Runner_SetSleepMargin(int32_t milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    g_ProcessState.sleepMargin = milliseconds;
    Timing_SetSleepMargin(milliseconds);
}

int32_t Runner_GetSleepMargin() { return g_ProcessState.sleepMargin; }

int32_t Runner_MinimumTimerPeriod() { return 1; }

void Runner_SetTimerResolution(int32_t period) {
    ProcessState& p = g_ProcessState;
    if (p.timerPeriodSet) {
        p.timerPeriodSet = false;
        p.timerPeriod = 0;
        Runner_SetSleepMargin(p.savedSleepMargin);
    }
    if (period <= 0) return;
    if (period < Runner_MinimumTimerPeriod()) period = Runner_MinimumTimerPeriod();
    p.timerPeriodSet = true;
    p.timerPeriod = (uint32_t)period;
    p.savedSleepMargin = p.sleepMargin;
    if (p.timerPeriod < (uint32_t)p.sleepMargin) Runner_SetSleepMargin((int32_t)p.timerPeriod);
}

int32_t Runner_GetTimerResolution() {
    return g_ProcessState.timerPeriodSet ? (int32_t)g_ProcessState.timerPeriod : -1;
}

void Runner_ApplyPlatformOptions(const IniOptions& o) {
    CommandLineSettings& s = g_CommandLineSettings;
    if (!s.vertexBufferMethodGiven) {
        switch (o.vertexBufferMethod) {
            case 0: s.singleVertexBuffer = true; s.noVertexBuffer = false; break;
            case 1: s.singleVertexBuffer = false; s.noVertexBuffer = false; break;
            case 2: s.singleVertexBuffer = false; s.noVertexBuffer = true; break;
            default: break;
        }
    }
    if (!s.manualVsyncGiven && o.alternateSyncMethod >= 0) s.manualVsync = o.alternateSyncMethod != 0;
    if (!s.sleepMarginGiven && o.sleepMargin != -1) Runner_SetSleepMargin(o.sleepMargin > 0 ? o.sleepMargin : 0);
    if (o.debug) {
        s.debugMode = true;
        s.debugLevel = 2;
        s.debugOverlayFlags = 2;
    }
}

void Runner_ApplyGameSleepMargin() {
    if (g_GameOptions.sleepMarginSet) Runner_SetSleepMargin(g_GameOptions.sleepMargin);
}

const std::string& Runner_GetExecutablePath() {
    std::string& path = g_ProcessState.executablePath;
    if (path.empty()) {
        char buffer[PATH_MAX + 1];
        ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
        if (n > 0) path.assign(buffer, (size_t)n);
    }
    return path;
}

std::string Runner_GetExecutableFolder() {
    const std::string& exe = Runner_GetExecutablePath();
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

void Runner_PrepareRestart() {
    CommandLineSettings& s = g_CommandLineSettings;
    ProcessState& p = g_ProcessState;
    if (!s.exitGamePath.empty()) {
        // Kept as split tokens, so a path holding quotes or blanks reaches
        // the next pass unchanged.
        p.commandTokens = {"-game", s.exitGamePath};
        p.restart = true;
    }
    s.exitGamePath.clear();
    Runner_ResetDirectories();
    // The window itself is gone by now: only the remembered caption is cleared.
    g_WindowState.caption.clear();
    Error_ResetState();
}
