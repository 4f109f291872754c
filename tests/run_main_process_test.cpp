// The runner program as a process: a small data file run headless for some
// frames, a window run under an X display, missing and corrupt data files;
// the moving of folder-encoded files; and game_end's code reaching the exit
// code through the frame loop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/loop/RunLoop.h"
#include "runtime/datawriter/DataWriter.h"
#include "runtime/linux/RunnerMain.h"
#include "support/LoopGameFixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProcessResult {
    bool ran = false;        // the program was found and started
    bool timedOut = false;
    int exitCode = -1;       // when it exited normally
    int signal = 0;          // when a signal ended it
    std::string out, err;
};

// The program beside the test program's folder, or "" when it was not built.
std::string ProgramPath() {
    char buffer[4096];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    fs::path tests(std::string(buffer, (size_t)n));
    fs::path program = tests.parent_path().parent_path() / "keldraven";
    return fs::exists(program) ? program.string() : "";
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class RunMainProcess : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = ProgramPath();
        dir_ = fs::temp_directory_path() / ("kv_runmain_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs the program in dir_ with the arguments and extra environment.
    ProcessResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      int timeoutSeconds = 60) {
        ProcessResult r;
        if (program_.empty()) return r;
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("KV_", 0) == 0) continue;  // only the switches the test gives
            envText.push_back(v);
        }
        // Saves land in the test's folder, not in the user's.
        envText.push_back("XDG_DATA_HOME=" + (dir_ / "xdg").string());
        for (const std::string& e : env) envText.push_back(e);
        std::vector<char*> argv{const_cast<char*>(program_.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (std::string& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);

        fs::path outFile = dir_ / "stdout.txt", errFile = dir_ / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
        pid_t pid = 0;
        int spawned = posix_spawn(&pid, program_.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) return r;
        r.ran = true;
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
        for (;;) {
            pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) break;
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                r.timedOut = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
        r.out = ReadAll(outFile);
        r.err = ReadAll(errFile);
        return r;
    }

    // A game with one empty room at the given speed.
    std::string WriteGame(int32_t speed = 60) {
        DataWriter::DataFile file;
        file.header.roomOrder = {0};
        file.header.gameSpeed = (float)speed;
        DataWriter::Room room;
        room.name = "rm_empty";
        room.speed = speed;
        file.rooms.push_back(room);
        std::string path = (dir_ / "game.win").string();
        EXPECT_TRUE(DataWriter::WriteFile(file, path.c_str()));
        return path;
    }

    std::string program_;
    fs::path dir_;
};

#define SKIP_WITHOUT_PROGRAM()                                                          \
    do {                                                                                \
        if (program_.empty()) GTEST_SKIP() << "the keldraven program is not built here"; \
    } while (0)

TEST_F(RunMainProcess, HeadlessRunOfSomeFramesEndsWithCodeZero) {
    SKIP_WITHOUT_PROGRAM();
    std::string game = WriteGame();
    ProcessResult r = Run({"-game", game}, {"KV_HEADLESS=1", "KV_FRAMES=5"});
    ASSERT_TRUE(r.ran);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exitCode, 0) << "stderr:\n" << r.err << "\nstdout:\n" << r.out;
    EXPECT_NE(r.out.find("Entering main loop."), std::string::npos) << r.out;
}

TEST_F(RunMainProcess, HeadlessSwitchRunsTheStartUpOnly) {
    SKIP_WITHOUT_PROGRAM();
    std::string game = WriteGame();
    // No frame limit: only the start-up runs, so the process ends by itself.
    ProcessResult r = Run({"-headless", "-game", game}, {"KV_HEADLESS=1"}, 30);
    ASSERT_TRUE(r.ran);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(RunMainProcess, AnExitGameRunsAsASecondPass) {
    SKIP_WITHOUT_PROGRAM();
    std::string first = WriteGame();
    std::string second = (dir_ / "second game.win").string();
    fs::copy_file(first, second);
    ProcessResult r = Run({"-game", first, "-exit", second}, {"KV_HEADLESS=1", "KV_FRAMES=3"});
    ASSERT_TRUE(r.ran);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    size_t passes = 0;
    for (size_t at = r.out.find("Entering main loop."); at != std::string::npos;
         at = r.out.find("Entering main loop.", at + 1))
        ++passes;
    EXPECT_EQ(passes, 2u) << r.out;
    EXPECT_NE(r.out.find(second), std::string::npos) << r.out;
}

TEST_F(RunMainProcess, MissingOrCorruptDataFilesFailCleanly) {
    SKIP_WITHOUT_PROGRAM();
    std::vector<uint8_t> good = DataWriter::Build(DataWriter::DataFile());
    struct Case {
        const char* name;
        std::string bytes;  // empty: no file at all
    } cases[] = {
        {"missing.win", ""},
        {"garbage.win", "this is not a game data file at all"},
        {"truncated.win", std::string(good.begin(), good.begin() + (long)good.size() / 2)},
        {"badsize.win", std::string("FORM\xff\xff\xff\x7f", 8) + "GEN8"},
    };
    for (const Case& c : cases) {
        fs::path path = dir_ / c.name;
        if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << c.bytes;
        ProcessResult r = Run({"-game", path.string()}, {"KV_HEADLESS=1", "KV_FRAMES=3"}, 30);
        ASSERT_TRUE(r.ran);
        EXPECT_FALSE(r.timedOut) << c.name;
        EXPECT_EQ(r.signal, 0) << c.name << "\n" << r.err;
        EXPECT_NE(r.exitCode, 0) << c.name;
        EXPECT_NE(r.err.find(path.string()), std::string::npos) << c.name << " stderr:\n" << r.err;
    }
}

TEST_F(RunMainProcess, AWindowRunsSixtyFramesAtRoomSpeedAndCloses) {
    SKIP_WITHOUT_PROGRAM();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
    std::string game = WriteGame(60);
    ProcessResult r = Run({"-game", game}, {"KV_FRAMES=60"}, 60);
    ASSERT_TRUE(r.ran);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.signal, 0) << r.err;
    EXPECT_EQ(r.exitCode, 0) << "stderr:\n" << r.err << "\nstdout:\n" << r.out;
}

// ---- Folder-encoded file names ----------------------------------------------------

TEST_F(RunMainProcess, FolderEncodedNamesAreMovedOnlyWhenSafe) {
    auto make = [&](const std::string& name) { std::ofstream(dir_ / name) << name; };
    make("saves@slot1@game.sav");
    make("plain.txt");
    make("..@escape.txt");
    make("a@@b.txt");
    make(".hidden@x.txt");
    make("back\\slash@x.txt");
    make("locked@x.txt");
    fs::permissions(dir_ / "locked@x.txt", fs::perms::owner_read, fs::perm_options::replace);
    make("taken@x.txt");
    fs::create_directories(dir_ / "taken");
    std::ofstream(dir_ / "taken" / "x.txt") << "keep me";
    // A link to a folder outside is not followed.
    fs::create_directories(dir_ / "outside");
    fs::create_directory_symlink(dir_ / "outside", dir_ / "link");
    make("link@x.txt");

    EXPECT_EQ(Runner_MoveFolderEncodedFiles(dir_.string()), 1);
    EXPECT_EQ(ReadAll(dir_ / "saves" / "slot1" / "game.sav"), "saves@slot1@game.sav");
    EXPECT_FALSE(fs::exists(dir_ / "saves@slot1@game.sav"));
    for (const char* kept : {"plain.txt", "..@escape.txt", "a@@b.txt", ".hidden@x.txt", "back\\slash@x.txt",
                             "locked@x.txt", "taken@x.txt", "link@x.txt"})
        EXPECT_TRUE(fs::exists(dir_ / kept)) << kept;
    EXPECT_EQ(ReadAll(dir_ / "taken" / "x.txt"), "keep me");
    EXPECT_FALSE(fs::exists(dir_ / "outside" / "x.txt"));
    EXPECT_FALSE(fs::exists(dir_.parent_path() / "escape.txt"));
    fs::permissions(dir_ / "locked@x.txt", fs::perms::owner_all, fs::perm_options::replace);
}

TEST(RunMainFrameLimit, ReadFromTheEnvironment) {
    struct Case {
        const char* value;
        int64_t want;
    } cases[] = {{nullptr, -1}, {"", -1}, {"60", 60}, {"0", 0}, {"12x", -1}, {"-3", -1}};
    for (const Case& c : cases) {
        if (c.value) setenv("KV_FRAMES", c.value, 1);
        else unsetenv("KV_FRAMES");
        EXPECT_EQ(Runner_FrameLimitFromEnvironment(), c.want) << (c.value ? c.value : "(unset)");
    }
    unsetenv("KV_FRAMES");
}

// ---- game_end through the frame loop ---------------------------------------------

class RunMainGameEnd : public LoopGameTest {};

TEST_F(RunMainGameEnd, TheCodeGivenToGameEndIsTheExitCode) {
    DataWriter::DataFile file;
    file.header.roomOrder = {0};
    DataWriter::Object o;
    o.name = "o_ender";
    int32_t step = On("kiv_Object_o_ender_Step_0", [this](CInstance* self, CInstance*) {
        Call("game_end", {RValue_Real(7)}, self);
    });
    o.events = {{EVENT_STEP, 0, step}};
    file.objects.push_back(o);
    DataWriter::Room room;
    room.name = "rm_end";
    DataWriter::Instance inst;
    inst.object = 0;
    inst.id = 100001;
    room.instances.push_back(inst);
    file.rooms.push_back(room);
    ASSERT_TRUE(Start(file));
    ASSERT_TRUE(g_Running);
    testing::internal::CaptureStdout();
    RunFrames(5);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(g_Running);
    EXPECT_EQ(g_ExitCode, 7);
    EXPECT_NE(out.find("###game_end###7"), std::string::npos) << out;
}

}  // namespace
