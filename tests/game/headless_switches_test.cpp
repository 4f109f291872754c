// The headless run's test switches: a switch the run cannot honour ends it
// before its first frame with a failing code, so a test cannot pass on an
// input script that never played or a frame count that was not one.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <string>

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

}  // namespace
