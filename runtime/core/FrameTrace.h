// A test-only account of the frames that run long (KV_FRAME_TRACE=path):
// for each frame whose interval or whose CPU time (the whole process's) is
// at least 40 ms, a line of what it did. The main thread notes named
// stretches of its work as it does them (a page decoded in place, a texture
// made, a collector step, a room's start), summed by name over the frame;
// the line gives them with the CPU of each of the process's threads in the
// frame, by the thread's name, and the page faults of the process, so a
// long frame tells whether it was the main thread's work, another thread's,
// the kernel's (system time, faults) or the machine's (a frame with little
// CPU for its length). KV_FRAME_TRACE_MS=N takes frames of N ms or more
// instead. Off, a note is one test of a flag.
#pragma once

#include <cstdint>

extern bool g_FrameTraceOn;

// Opens the trace at `path` (null or empty: off). Answers whether it is on.
bool FrameTrace_Open(const char* path);
void FrameTrace_Close();
// Main thread: `micros` of the work named `what` (a string that lives as
// long as the program; stretches of the same name add up) in this frame.
void FrameTrace_Note(const char* what, int64_t micros);
// Main thread, at each frame's end: writes the frame's line when it ran long
// and starts the next frame's account.
void FrameTrace_EndFrame(int64_t frame, int32_t room);

// The monotonic clock in microseconds, for a stretch's start and end.
int64_t FrameTrace_Now();

// Notes the time of a scope under `what` while the trace is on.
struct FrameTraceScope {
    const char* what;
    int64_t start;
    explicit FrameTraceScope(const char* name) : what(g_FrameTraceOn ? name : nullptr), start(what ? FrameTrace_Now() : 0) {}
    ~FrameTraceScope() {
        if (what) FrameTrace_Note(what, FrameTrace_Now() - start);
    }
    FrameTraceScope(const FrameTraceScope&) = delete;
    FrameTraceScope& operator=(const FrameTraceScope&) = delete;
};
