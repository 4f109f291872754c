// The call-tree profiler. While it collects, every profiled stretch of
// runner work, builtin call and script call opens and closes a marker
// (core/ProfilerMarkers.h); time under each (kind, id) is summed in a tree
// that follows the nesting. The results go to the remote debugger as a block
// and to a text report written every so many seconds and at the end of the
// run ("-profiledump").
// Main thread only; times are microseconds of the runner's clock, with the
// profiler's own cost taken out.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/core/ProfilerMarkers.h"

class IBuffer;

void Profiler_Init(const char* dumpFile, int32_t dumpIntervalSeconds);
// Profiler_Init as the game enters its main loop: not for games whose header
// disables debugging (false then). An empty file name means no report file.
bool Profiler_StartRun(const char* dumpFile, double dumpIntervalSeconds);
void Profiler_BeginFrame();
void Profiler_EndFrame();
void Profiler_BeginStep();
void Profiler_EndStep();
void Profiler_SetEnabled(bool on);
void Profiler_WriteToBuffer(IBuffer* buffer);
// The report text as the dump file holds it.
std::string Profiler_Report();
bool Profiler_DumpToFile();
void Profiler_EndRun();
void Profiler_Shutdown();
