// The trace of long frames (KV_FRAME_TRACE): a frame past the threshold
// writes a line of the main thread's noted work, summed by name over that
// frame alone; a shorter frame writes nothing, and notes from other threads
// stay off the main thread's account.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <sstream>
#include <string>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>

#include "runtime/core/FrameTrace.h"

namespace {

std::vector<std::string> TraceLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

class FrameTraceTest : public ::testing::Test {
protected:
    void SetUp() override { path_ = "/tmp/kv_frame_trace_" + std::to_string(getpid()) + ".txt"; }
    void TearDown() override {
        FrameTrace_Close();
        unsetenv("KV_FRAME_TRACE_MS");
        std::remove(path_.c_str());
    }
    // Opens the trace with frames of `ms` or more counted long.
    void Open(const char* ms) {
        setenv("KV_FRAME_TRACE_MS", ms, 1);
        ASSERT_TRUE(FrameTrace_Open(path_.c_str()));
    }
    std::string path_;
};

TEST_F(FrameTraceTest, LongFramesListTheirOwnNotesSummedByName) {
    static const char* const kDecoded = "page decoded here";
    static const char* const kMade = "texture made";
    Open("1");
    FrameTrace_Note(kDecoded, 1500);
    FrameTrace_Note(kMade, 300);
    FrameTrace_Note(kDecoded, 1000);
    std::thread other([] { FrameTrace_Note("collector", 9000); });
    other.join();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    FrameTrace_EndFrame(7, 4);
    // The next frame's account starts empty.
    FrameTrace_Note(kMade, 500);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    FrameTrace_EndFrame(8, 4);
    FrameTrace_Close();
    std::vector<std::string> lines = TraceLines(path_);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("7 4 ", 0), 0u) << lines[0];
    std::string notes0 = lines[0].substr(lines[0].rfind('|') + 1);
    EXPECT_EQ(notes0, " page decoded here 2 2.5; texture made 1 0.3;");
    std::string notes1 = lines[1].substr(lines[1].rfind('|') + 1);
    EXPECT_EQ(lines[1].rfind("8 4 ", 0), 0u) << lines[1];
    EXPECT_EQ(notes1, " texture made 1 0.5;");
}

// A thread the trace first sees before it names itself (it shows the name
// of the thread that made it then) has its CPU put under the name it takes,
// not summed with the main thread's.
TEST_F(FrameTraceTest, AThreadThatNamesItselfLaterIsCountedUnderItsOwnName) {
    Open("1");
    std::mutex m;
    std::condition_variable cv;
    int step = 0;  // 1: name yourself and run; 2: run; 3: end
    std::thread worker([&] {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return step == 1; });
        pthread_setname_np(pthread_self(), "trace-worker");
        // 5 ms of its own CPU, however loaded the machine.
        const auto cpu = [] {
            timespec ts;
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
            return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
        };
        for (const int64_t start = cpu(); cpu() - start < 5000000;) {
        }
        step = 2;
        cv.notify_all();
        // Alive until the frame's end has read it.
        cv.wait(lock, [&] { return step == 3; });
    });
    // A frame while the worker still has its maker's name.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    FrameTrace_EndFrame(1, 0);
    {
        std::unique_lock<std::mutex> lock(m);
        step = 1;
        cv.notify_all();
        cv.wait(lock, [&] { return step == 2; });
    }
    FrameTrace_EndFrame(2, 0);
    {
        std::lock_guard<std::mutex> lock(m);
        step = 3;
    }
    cv.notify_all();
    worker.join();
    FrameTrace_Close();
    std::vector<std::string> lines = TraceLines(path_);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind("2 0 ", 0), 0u) << lines[1];
    // The worker's 5 ms under its own name.
    const std::string threads = lines[1].substr(lines[1].find('|'));
    const size_t at = threads.find(" trace-worker=");
    ASSERT_NE(at, std::string::npos) << lines[1];
    EXPECT_GE(std::atof(threads.c_str() + at + 14), 4.5) << lines[1];
}

TEST_F(FrameTraceTest, FramesUnderTheThresholdWriteNothing) {
    Open("90000");
    FrameTrace_Note("texture made", 80000);
    FrameTrace_EndFrame(1, 2);
    FrameTrace_Close();
    EXPECT_TRUE(TraceLines(path_).empty());
    // The header says what the lines hold, with the threshold used.
    std::ifstream in(path_);
    std::string header;
    std::getline(in, header);
    EXPECT_EQ(header.rfind("# frames of 90000 ms or more", 0), 0u) << header;
}

TEST_F(FrameTraceTest, AThresholdThatIsNotANumberKeepsTheDefault) {
    for (const char* bad : {"", "x", "-5", "0", "12ms"}) {
        Open(bad);
        FrameTrace_Close();
        std::ifstream in(path_);
        std::string header;
        std::getline(in, header);
        EXPECT_EQ(header.rfind("# frames of 40 ms or more", 0), 0u) << bad << ": " << header;
    }
}

}  // namespace
