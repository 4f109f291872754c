// The profiler: the call tree under a fake clock, merged report rows, the
// report file in the save area, and the debugger's data block.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "runtime/buffers/IBuffer.h"
#include "runtime/loop/Profiler.h"
#include "io_temp_tree.h"

namespace {

int64_t g_ProfilerTestClock = 0;

class ProfilerTest : public IoTempTree {
protected:
    void SetUp() override {
        IoTempTree::SetUp();
        g_ProfilerTestClock = 1000;
        g_ProfilerHooks = ProfilerHooks();
        g_ProfilerHooks.now = [] { return g_ProfilerTestClock; };
        g_ProfilerHooks.gameFile = [] { return "/games/data.win"; };
        g_ProfilerHooks.scriptName = [](int32_t i) -> const char* { return i == 5 ? "scr_read_clue" : nullptr; };
        g_ProfilerHooks.builtinName = [](int32_t i) -> const char* { return i == 3 ? "draw_text" : nullptr; };
    }
    void TearDown() override {
        Profiler_Shutdown();
        g_ProfilerHooks = ProfilerHooks();
        IoTempTree::TearDown();
    }
    static void Mark(int32_t kind, int32_t id, int64_t micros) {
        Profiler_BeginMarker(kind, id);
        g_ProfilerTestClock += micros;
        Profiler_EndMarker();
    }
    // One frame: a step in which the script runs under two different callers.
    static void Frame() {
        Profiler_BeginFrame();
        Profiler_BeginStep();
        Profiler_BeginMarker(0, 3);
        Mark(1, 5, 100);
        Profiler_EndMarker();
        Mark(1, 5, 300);
        g_ProfilerTestClock += 50;  // step work outside any marker
        Profiler_EndStep();
        g_ProfilerTestClock += 600;
        Profiler_EndFrame();
    }
};

TEST_F(ProfilerTest, ReportMergesRowsAndLandsInTheSaveArea) {
    Profiler_Init("profile.txt", 0);
    Frame();
    Frame();
    std::string report = Profiler_Report();
    EXPECT_NE(report.find("/games/data.win (Win32)\n"), std::string::npos);
    EXPECT_NE(report.find("Frame Count:                   2\n"), std::string::npos);
    // The script appears once, merged over both callers: 400 us a frame, 2 calls a frame.
    EXPECT_NE(report.find("scr_read_clue"), std::string::npos);
    EXPECT_NE(report.find("0.400        0.200        2.000"), std::string::npos) << report;
    EXPECT_NE(report.find("[DoAStep]"), std::string::npos);
    size_t stepRow = report.find("[DoAStep]"), scriptRow = report.find("scr_read_clue");
    EXPECT_LT(stepRow, scriptRow);  // largest total first

    Profiler_EndRun();
    std::ifstream in(save + "/profile.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), report);
}

TEST_F(ProfilerTest, DebuggerBlockAndSuspension) {
    g_ProfilerHooks.streamRecording = true;
    Profiler_Init(nullptr, 0);
    Profiler_SetEnabled(true);
    Frame();
    Buffer_Standard during(16, BUFFER_GROW, 1);
    Profiler_BeginFrame();
    Profiler_WriteToBuffer(&during);  // mid-frame: a single 0
    EXPECT_EQ(during.position, 4);
    Profiler_EndFrame();

    Buffer_Standard block(64, BUFFER_GROW, 1);
    Profiler_WriteToBuffer(&block);
    block.Seek(0, 0);
    int32_t frames = 0;
    block.Read(&frames, 4, 1);
    EXPECT_EQ(frames, 2);
    Buffer_Standard again(16, BUFFER_GROW, 1);
    Profiler_WriteToBuffer(&again);  // emptied by the pull
    EXPECT_EQ(again.position, 4);

    Profiler_SetSuspended(true);
    Profiler_BeginFrame();
    EXPECT_FALSE(g_ProfilingActive);
    Profiler_SetSuspended(false);
    Profiler_BeginFrame();
    EXPECT_TRUE(g_ProfilingActive);
}

}  // namespace
