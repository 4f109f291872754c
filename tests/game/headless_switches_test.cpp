// The headless run's test switches: a switch the run cannot honour ends it
// before its first frame with a failing code, so a test cannot pass on an
// input script that never played or a frame count that was not one; a
// fatal signal leaves its stack on the run's log. And the game tests' fork
// server, which reaps every orphan below it on a machine whose pids come
// round again, takes no earlier process's end for a new test child's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>

#include "GameForkServer.h"
#include "GameProgram.h"
#include "runtime/linux/RunnerMain.h"

namespace {

TEST(HeadlessSwitches, ASwitchTheRunCannotHonourFailsTheRun) {
    struct Case {
        const char* name;
        const char* frames;  // KV_FRAMES
        bool inputFile;      // the input file exists
        const char* input;   // its text
        const char* logLine;
    };
    const Case cases[] = {
        {"malformed_line", "40", true, "at frame 5 click 10 10\nat frame ten click 10 10\n", "cannot play back"},
        {"missing_file", "40", false, "", "cannot play back"},
        {"frames_not_a_count", "abc", true, "at frame 5 click 10 10\n", "KV_FRAMES=abc is not a frame count"},
        {"well_formed", "40", true, "at frame 5 click 10 10\n", ""},
    };
    for (const Case& c : cases) {
        std::string home = game_program::Home(std::string("switch_") + c.name);
        std::system(("rm -rf '" + home + "' && mkdir -p '" + home + "/KELDRAVEN'").c_str());
        std::ofstream(home + "/KELDRAVEN/save.ekr") << game_program::kTwoBitSave;
        std::string input = home + "/input.txt";
        if (c.inputFile) std::ofstream(input) << c.input;
        std::string command = "cd " KV_BUILD_DIR " && XDG_DATA_HOME='" + home + "' KV_HEADLESS=1 KV_UNPACED=1 KV_INPUT='" + input +
                              "' KV_FRAMES=" + c.frames + " " KV_GAME_HANG_GUARD KV_GAME_PROGRAM " > '" + home +
                              "/log.txt' 2>&1";
        int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        std::ifstream logFile(home + "/log.txt");
        std::string log((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
        bool refused = *c.logLine != 0;
        EXPECT_EQ(WEXITSTATUS(status), refused ? kTestSwitchRefusedExitCode : 0) << c.name << "\n" << log;
        if (refused) {
            EXPECT_NE(log.find(c.logLine), std::string::npos) << c.name << "\n" << log;
        }
        // The game's first room loads its language in its first frames: a
        // refused run plays none.
        EXPECT_EQ(log.find("language loaded") != std::string::npos, !refused) << c.name << "\n" << log;
    }
}

std::string ReadLog(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A fatal signal in a headless run, on the main thread as a crash of its own
// would raise it, once the game plays its frames: the run ends with a code
// (not killed by the signal) and its log holds the stack of the place, which
// the play tests' harness turns into files and lines. Under a sanitizer the
// sanitizer's own report may stand for it.
TEST(HeadlessSwitches, AFatalSignalLeavesItsStackOnTheRunsLog) {
    struct Case {
        const char* name;
        int signal;
        const char* report;  // the handler's report line
    };
    const Case cases[] = {
        {"segv", SIGSEGV, "Exception happened code=0000000b"},
        {"abort", SIGABRT, "Exception happened code=00000006"},
        {"bus", SIGBUS, "Exception happened code=00000007"},
    };
    for (const Case& c : cases) {
        // A signal that lands while the main thread runs code without unwind
        // tables (the renderer's shaders made at run time, the GL library's
        // entry stubs) leaves a stack no one can walk past that place: the
        // signal is sent again in a new run.
        for (int attempt = 1;; ++attempt) {
            const std::string home = game_program::Home(std::string("fatal_") + c.name), log = home + "/log.txt";
            std::system(("rm -rf '" + home + "' && mkdir -p '" + home + "/KELDRAVEN'").c_str());
            std::ofstream(home + "/KELDRAVEN/save.ekr") << game_program::kTwoBitSave;
            std::ofstream(home + "/input.txt") << "at frame 5 click 10 10\n";
            std::fflush(nullptr);
            pid_t pid = fork();
            if (pid == 0) {
                int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (out < 0 || chdir(KV_BUILD_DIR) != 0) _exit(127);
                dup2(out, 1);
                dup2(out, 2);
                setenv("XDG_DATA_HOME", home.c_str(), 1);
                setenv("KV_HEADLESS", "1", 1);
                setenv("KV_UNPACED", "1", 1);
                setenv("KV_INPUT", (home + "/input.txt").c_str(), 1);
                setenv("KV_FRAMES", "1000000", 1);
                execl(KV_GAME_PROGRAM, KV_GAME_PROGRAM, (char*)nullptr);
                _exit(127);
            }
            ASSERT_GT(pid, 0) << c.name;
            // The first room loads its language in its first frames.
            const auto start = std::chrono::steady_clock::now();
            int status = 0;
            bool ended = false;
            while (ReadLog(log).find("language loaded") == std::string::npos && !ended &&
                   std::chrono::steady_clock::now() - start < std::chrono::minutes(10)) {
                ended = waitpid(pid, &status, WNOHANG) == pid;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!ended) {
                tgkill(pid, pid, c.signal);
                waitpid(pid, &status, 0);
            }
            game_program::KeepCrashReport(home);
            const std::string text = ReadLog(log);
            // The signal lands wherever the main thread is. Where that is a
            // frame the unwinder cannot step out of (the renderer's generated
            // code, a frame without unwind records), the walk ends there, short
            // of the frame loop: that landing says nothing of the handler, so
            // the run is made again.
            const bool printed = text.find("Native stack (program loaded at ") != std::string::npos &&
                                 text.find("The native stack's frames:") != std::string::npos;
            if (attempt < 6 && !ended && printed && text.find("Runner_Main") == std::string::npos) continue;
            ASSERT_FALSE(ended) << c.name << ": the run ended before the signal\n" << text;
            ASSERT_TRUE(WIFEXITED(status)) << c.name << ": killed by signal " << WTERMSIG(status) << "\n" << text;
            EXPECT_EQ(WEXITSTATUS(status), 1) << c.name << "\n" << text;
            EXPECT_NE(text.find("Runner_Main"), std::string::npos) << c.name << ": no stack\n" << text;
            const bool handled = text.find("Native stack (program loaded at ") != std::string::npos;
            if (!handled) {
                EXPECT_NE(text.find("ERROR: AddressSanitizer"), std::string::npos) << c.name << "\n" << text;
                break;
            }
            EXPECT_NE(text.find(c.report), std::string::npos) << c.name << "\n" << text;
            // The frames found in the program: the frame loop's own file among them.
            const size_t frames = text.find("The native stack's frames:");
            ASSERT_NE(frames, std::string::npos) << c.name << "\n" << text;
            EXPECT_NE(text.find("RunnerMain.cpp:", frames), std::string::npos) << c.name << "\n" << text;
            break;
        }
    }
}

// The scheduler reaps every orphan below it, and on a busy machine pids
// come round again: the end of an earlier process kept for a pid is not a
// new test child's.
TEST(ForkServerChildren, AnEndKeptForAPidIsTheChildsOnlyOnceItIsGone) {
    // A process running under the pid, one ended and reaped, and one whose
    // end is not reaped yet.
    const pid_t running = fork();
    if (running == 0) {
        pause();
        _exit(0);
    }
    const pid_t gone = fork();
    if (gone == 0) _exit(5);
    int reaped = 0;
    ASSERT_EQ(waitpid(gone, &reaped, 0), gone);
    const pid_t zombie = fork();
    if (zombie == 0) _exit(6);
    // Its end is there to be reaped once waitid says so, leaving it unreaped.
    siginfo_t info{};
    ASSERT_EQ(waitid(P_PID, (id_t)zombie, &info, WEXITED | WNOWAIT), 0);

    struct Case {
        const char* name;
        pid_t pid;
        bool kept;    // an end is kept for the pid
        bool ended;   // the answer
        int status;   // the status answered
    };
    const Case cases[] = {
        {"an earlier process's end, the child running", running, true, false, 0},
        {"the child's own end", gone, true, true, reaped},
        {"an earlier process's end, the child ended and not reaped", zombie, true, false, 0},
        {"nothing kept", running, false, false, 0},
    };
    for (const Case& c : cases) {
        std::map<int, int> ended;
        if (c.kept) ended[c.pid] = c.pid == gone ? reaped : 0;
        int status = -1;
        EXPECT_EQ(game_fork::EndedBeforeItsPidArrived(&ended, c.pid, &status), c.ended) << c.name;
        if (c.ended) {
            EXPECT_EQ(status, c.status) << c.name;
        }
        EXPECT_TRUE(ended.empty()) << c.name << ": the end kept is used once, or forgotten";
    }
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    waitpid(zombie, nullptr, 0);
}

}  // namespace
