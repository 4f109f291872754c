// The runner program as a process: a small data file run headless for some
// frames, a window run under an X display, missing and corrupt data files;
// the moving of folder-encoded files; and game_end's code reaching the exit
// code through the frame loop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Random.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/datawriter/DataWriter.h"
#include "runtime/datawriter/DataWriter_Sprite.h"
#include "runtime/datawriter/DataWriter_Texture.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/linux/RunnerCheckpoint.h"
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
        return RunProgram(program_, args, env, timeoutSeconds);
    }
    // A tool built beside the program (tools/<name>), or "" when it was not built.
    std::string ToolPath(const char* name) const {
        if (program_.empty()) return "";
        fs::path tool = fs::path(program_).parent_path() / "tools" / name;
        return fs::exists(tool) ? tool.string() : "";
    }
    ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                             const std::vector<std::string>& env, int timeoutSeconds = 60) {
        ProcessResult r;
        if (program.empty()) return r;
        std::vector<std::string> envText;
        for (char** e = environ; *e; ++e) {
            std::string v = *e;
            if (v.rfind("KV_", 0) == 0) continue;  // only the switches the test gives
            envText.push_back(v);
        }
        // Saves land in the test's folder, not in the user's.
        envText.push_back("XDG_DATA_HOME=" + (dir_ / "xdg").string());
        for (const std::string& e : env) envText.push_back(e);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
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
        int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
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

// Bad game files named by "-game": each run ends at once with code 1 and one
// message that names the file and says what is wrong with it. Sparse files
// stand for the large ones (no disk is used); nothing past a header is read.
TEST_F(RunMainProcess, BadGameFilesAreNamedWithWhatIsWrong) {
    SKIP_WITHOUT_PROGRAM();
    std::vector<uint8_t> good = DataWriter::Build(DataWriter::DataFile());
    const std::string pipe = (dir_ / "pipe.win").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = (dir_ / "folder.win").string();
    fs::create_directories(folder);
    auto sparse = [&](const char* name, long long bytes, const std::string& head) {
        std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << head;
        EXPECT_EQ(::truncate(path.c_str(), bytes), 0);
        return path;
    };
    const std::string huge = sparse("huge.win", 5ll << 30, std::string("FORM\xf8\xff\xff\xff", 8));
    const std::string large = sparse("large.win", 3ll << 30, std::string("FORM\x00\x00\x00\x40", 8));
    // The header chunk cut short, inside a FORM whose size is right.
    std::string cut(good.begin(), good.begin() + 40);
    const uint32_t inner = (uint32_t)cut.size() - 8;
    std::memcpy(&cut[4], &inner, 4);
    const std::string damaged = (dir_ / "damaged.win").string();
    std::ofstream(damaged, std::ios::binary) << cut;
    const std::string longName = (dir_ / (std::string(3000, 'n') + ".win")).string();
    // A file cut short in a later chunk, its FORM size word made to match:
    // the header's texts lie past the cut, but the cut is what is named.
    DataWriter::DataFile withRoom;
    withRoom.rooms.resize(1);
    withRoom.rooms[0].name = "rm_only";
    withRoom.header.roomOrder = {0};
    std::vector<uint8_t> whole = DataWriter::Build(withRoom);
    std::string truncated(whole.begin(), whole.begin() + (ptrdiff_t)(whole.size() * 3 / 4));
    const uint32_t truncatedInner = (uint32_t)truncated.size() - 8;
    std::memcpy(&truncated[4], &truncatedInner, 4);
    const std::string shortened = (dir_ / "truncated.win").string();
    std::ofstream(shortened, std::ios::binary) << truncated;
    // A header whose room order names a room the file does not hold.
    withRoom.header.roomOrder = {0, -256};
    const std::string badOrder = (dir_ / "order.win").string();
    std::vector<uint8_t> ordered = DataWriter::Build(withRoom);
    std::ofstream(badOrder, std::ios::binary).write((const char*)ordered.data(), (std::streamsize)ordered.size());

    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        {(dir_ / "missing.win").string(), "Unable to find game!!: " + (dir_ / "missing.win").string() + "\n"},
        {longName, "Unable to find game!!: " + longName + "\n"},
        {folder, "Unable to load game!!: " + folder + ": it is a folder, not a game data file"},
        {pipe, "Unable to load game!!: " + pipe + ": it is not a regular file"},
        {huge, "Unable to load game!!: " + huge +
                   ": it holds 5368709120 bytes, more than a game data file can (at most 4294967295)"},
        {large, "Unable to load game!!: " + large +
                    ": Error attempting to load wad file with unexpected size 3221225472 szFORM 1073741824"},
        {damaged, "Unable to load game!!: " + damaged + ": Error attempting to load wad file"},
        {shortened, "Unable to load game!!: " + shortened + ": Error attempting to load wad file: chunk "},
        {badOrder, "Unable to load game!!: " + badOrder +
                       ": Error attempting to load wad file: entry 1 of the header's room order names room -256, "
                       "but the file holds 1 rooms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.substr(0, 80));
        auto start = std::chrono::steady_clock::now();
        ProcessResult r = Run({"-game", c.path}, {"KV_HEADLESS=1", "KV_FRAMES=3"}, 30);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(r.ran);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.signal, 0) << r.err;
        EXPECT_EQ(r.exitCode, 1) << r.err;
        size_t at = r.err.find(c.message);
        EXPECT_NE(at, std::string::npos) << r.err;
        if (at == std::string::npos) continue;
        std::string line = r.err.substr(at, r.err.find('\n', at) - at);
        EXPECT_EQ(r.err.find("game!!", at + line.size()), std::string::npos) << "said twice:\n" << r.err;
        EXPECT_EQ(r.err.find("action number"), std::string::npos) << "framed as a script error:\n" << r.err;
        EXPECT_EQ(line.find("/KELDRAVEN/"), std::string::npos) << "named in the save folder: " << line;
        EXPECT_LT(seconds, 20) << "the large files were read";
    }
    fs::remove(huge);
    fs::remove(large);

    // "-game" with no name after it: that is said, not a missing data.win;
    // nor is a name too long to keep said to be no name.
    struct Named {
        std::vector<std::string> arguments;
        const char* message;
    } named[] = {
        {{"-game"}, "\"-game\" is not followed by the name of a data file"},
        {{"-game", "/tmp/" + std::string(5000, 'a') + "/data.win"},
         "the data file's name after \"-game\" is too long (4096 bytes or more)"},
    };
    for (const Named& n : named) {
        ProcessResult r = Run(n.arguments, {"KV_HEADLESS=1", "KV_FRAMES=3"}, 30);
        ASSERT_TRUE(r.ran);
        EXPECT_EQ(r.exitCode, 1) << r.err;
        EXPECT_NE(r.err.find(n.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Unable to find game"), std::string::npos) << r.err;
        if (n.arguments.size() > 1) {
            EXPECT_EQ(r.err.find("is not followed by"), std::string::npos) << r.err;
        }
    }
}

// A headless run's frames past the room's first two, from its frame log: how
// many were logged and their median interval in microseconds. A busy machine
// only lengthens a frame, and the pacer's catching up after a stall shortens
// a few, so the median tells a paced run from an unpaced one whatever the
// load.
struct FrameIntervals {
    size_t frames;
    long median;
};
FrameIntervals MedianFrameInterval(const std::string& log) {
    std::ifstream in(log);
    std::vector<long> intervals;
    long frame = 0, interval = 0;
    std::string rest;
    while (in >> frame >> interval && std::getline(in, rest))
        if (frame >= 2) intervals.push_back(interval);
    if (intervals.empty()) return {0, -1};
    std::nth_element(intervals.begin(), intervals.begin() + intervals.size() / 2, intervals.end());
    return {intervals.size(), intervals[intervals.size() / 2]};
}

// With no vertical blank to wait for (headless), the loop sleeps to the room
// speed: 30 more frames at speed 30 take about a second longer, where an
// unpaced loop adds a tenth of that. Only a lower bound is checked: paced at
// 30 a second a frame is about 33 ms; unpaced, a frame of this game takes
// well under one.
TEST_F(RunMainProcess, AHeadlessRunIsPacedToTheRoomSpeed) {
    SKIP_WITHOUT_PROGRAM();
    std::string game = WriteGame(30);
    std::string log = (dir_ / "frames.txt").string();
    ProcessResult r = Run({"-game", game}, {"KV_HEADLESS=1", "KV_FRAMES=61", "KV_FRAME_LOG=" + log});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    FrameIntervals f = MedianFrameInterval(log);
    ASSERT_GE(f.frames, 50u) << "frames logged: " << f.frames;
    EXPECT_GT(f.median, 25000) << "median frame interval in microseconds";
}

// Each line of the frame log holds the frame's number and its nine figures,
// the last its time inside the device's draw calls (none in this game,
// which draws nothing): the benchmarks read the columns by their place.
TEST_F(RunMainProcess, TheFrameLogGivesEachFrameItsTimeInDrawCalls) {
    SKIP_WITHOUT_PROGRAM();
    std::string game = WriteGame(30);
    std::string log = (dir_ / "frames.txt").string();
    ProcessResult r = Run({"-game", game}, {"KV_HEADLESS=1", "KV_UNPACED=1", "KV_FRAMES=12", "KV_FRAME_LOG=" + log});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::ifstream in(log);
    std::string line;
    size_t lines = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<long long> figures;
        for (long long n; words >> n;) figures.push_back(n);
        ASSERT_EQ(figures.size(), 10u) << line;
        EXPECT_EQ(figures[0], (long long)lines) << line;
        EXPECT_GE(figures[9], 0) << line;
        ++lines;
    }
    EXPECT_EQ(lines, 12u);
}

// The program starts without FFmpeg's libraries (they and theirs are some
// two hundred and fifty shared objects to load and link) or libcurl (with
// its two dozen): a game that plays no video and makes no web request never
// loads them. The dynamic linker names every library it loads
// (LD_DEBUG=files).
TEST_F(RunMainProcess, AGameThatPlaysNoVideoAndMakesNoRequestNeverLoadsTheirLibraries) {
    SKIP_WITHOUT_PROGRAM();
    std::string game = WriteGame(30);
    ProcessResult r = Run({"-game", game}, {"KV_HEADLESS=1", "KV_FRAMES=3", "LD_DEBUG=files"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("libSDL2"), std::string::npos) << "no library loads were reported:\n" << r.err.substr(0, 2000);
    for (const char* library : {"libavformat", "libavcodec", "libswscale", "libswresample", "libavutil", "libcurl"})
        EXPECT_EQ(r.err.find(library), std::string::npos) << library << " was loaded";
}

// A test run with KV_UNPACED=1 sleeps out none of the room's speed: at 4
// frames a second a paced frame is 250 ms, and this game's frames, run back
// to back, take a small part of the half of it checked.
TEST_F(RunMainProcess, AnUnpacedTestRunRunsItsFramesBackToBack) {
    SKIP_WITHOUT_PROGRAM();
    std::string game = WriteGame(4);
    std::string log = (dir_ / "frames.txt").string();
    ProcessResult r = Run({"-game", game}, {"KV_HEADLESS=1", "KV_UNPACED=1", "KV_FRAMES=12", "KV_FRAME_LOG=" + log});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    FrameIntervals f = MedianFrameInterval(log);
    ASSERT_GE(f.frames, 8u) << "frames logged: " << f.frames;
    EXPECT_LT(f.median, 125000) << "median frame interval in microseconds";
}

// Without a game the message names the file looked for and its folder, once;
// a headless run offers no file choice and ends with a failure code.
TEST_F(RunMainProcess, AMissingGameIsNamedOnce) {
    SKIP_WITHOUT_PROGRAM();
    // A copy of the program in a folder of its own, with no game beside it.
    fs::path alone = dir_ / "alone";
    fs::create_directories(alone);
    fs::copy_file(program_, alone / "keldraven", fs::copy_options::overwrite_existing);
    program_ = (alone / "keldraven").string();
    std::string beside = (alone / "data.win").string();
    std::string missing = (dir_ / "missing.win").string();
    struct Case {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {{{}, beside}, {{"-game", missing}, missing}};
    for (const Case& c : cases) {
        ProcessResult r = Run(c.args, {"KV_HEADLESS=1", "KV_FRAMES=3"}, 30);
        ASSERT_TRUE(r.ran);
        EXPECT_FALSE(r.timedOut) << c.named;
        EXPECT_NE(r.exitCode, 0) << c.named;
        size_t first = r.err.find("Unable to find game!!: " + c.named);
        EXPECT_NE(first, std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Unable to find game", first + 1), std::string::npos) << "said twice:\n" << r.err;
        EXPECT_EQ(r.err.find("could not be started"), std::string::npos) << r.err;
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

// ---- Sprites from a written data file ---------------------------------------------

// A 32 x 32 black room with one instance of an object whose sprite is a 4 x 4
// red square at (8, 8), drawn from a texture blob of the given kind, written
// through the texture chunk writer or the data file's own texture list.
std::string WriteSpriteGame(const fs::path& dir, DataWriter::BlobKind kind, bool withGroup, int32_t oddPadding,
                            bool fileTextures, bool oddFrameOffset = false) {
    using namespace DataWriter;
    DataFile file;
    file.header.roomOrder = {0};
    file.header.windowWidth = file.header.windowHeight = 32;
    TextureChunks c;
    TextureRecord t;
    t.width = t.height = 4;
    std::vector<uint32_t> red(16, 0xFF0000FFu);
    t.blob = EncodeTextureBlob(red.data(), 4, 4, kind);
    // Bytes after the image leave the blob at an odd length.
    t.blob.insert(t.blob.end(), (size_t)oddPadding, 0);
    if (fileTextures) {
        Texture plain;
        plain.width = plain.height = 4;
        plain.data = t.blob;
        file.textures.push_back(plain);
    } else {
        c.textures.push_back(t);
    }
    if (withGroup) {
        TextureGroupRecord g;
        g.name = "Default";
        g.textures = {0};
        g.sprites = {0};
        c.groups.push_back(g);
    }
    AddTextureChunks(file, c);
    SpriteRecord sprite;
    sprite.name = "spr_red";
    sprite.width = sprite.height = 4;
    sprite.bboxRight = sprite.bboxBottom = 3;
    sprite.frames = {WholeImageEntry(0, 0, 0, 4, 4)};
    RawChunk sprites = SpriteChunk({sprite});
    if (oddFrameOffset) {
        // The frame's reference to its entry, moved one byte on.
        for (uint32_t at : sprites.offsets) {
            uint32_t target = 0;
            std::memcpy(&target, &sprites.payload[at], 4);
            if (!sprites.pageEntries.empty() && target == sprites.pageEntries[0]) {
                ++target;
                std::memcpy(&sprites.payload[at], &target, 4);
            }
        }
    }
    file.raw.push_back(sprites);
    Object o;
    o.name = "o_red";
    o.sprite = 0;
    file.objects.push_back(o);
    Room room;
    room.name = "rm_red";
    room.width = room.height = 32;
    Instance inst;
    inst.x = inst.y = 8;
    inst.id = 100001;
    room.instances.push_back(inst);
    file.rooms.push_back(room);
    std::string path = (dir / "sprite.win").string();
    EXPECT_TRUE(WriteFile(file, path.c_str()));
    return path;
}

TEST_F(RunMainProcess, ASpriteFromAWrittenFileShowsItsPixels) {
    SKIP_WITHOUT_PROGRAM();
    struct Case {
        const char* name;
        DataWriter::BlobKind kind;
        bool withGroup;
        int32_t padding;
        bool fileTextures;
    } cases[] = {
        {"raw blob, no group", DataWriter::BlobKind::Raw, false, 0, false},
        {"raw blob, in a group", DataWriter::BlobKind::Raw, true, 0, false},
        {"png blob, no group", DataWriter::BlobKind::Png, false, 0, false},
        {"png blob of odd length", DataWriter::BlobKind::Png, false, 1, false},
        {"png blob of odd length in the file's texture list", DataWriter::BlobKind::Png, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string game = WriteSpriteGame(dir_, c.kind, c.withGroup, c.padding, c.fileTextures);
        fs::path shot = dir_ / "shot.png";
        fs::remove(shot);
        ProcessResult r =
            Run({"-game", game}, {"KV_HEADLESS=1", "KV_FRAMES=2", "KV_SCREENSHOT=" + shot.string()});
        ASSERT_TRUE(r.ran);
        ASSERT_EQ(r.exitCode, 0) << "stderr:\n" << r.err << "\nstdout:\n" << r.out;
        std::string png = ReadAll(shot);
        ASSERT_FALSE(png.empty()) << r.err;
        int32_t w = 0, h = 0;
        uint32_t* px = PngDecode_ToNewBuffer(png.data(), png.size(), &w, &h, false);
        ASSERT_NE(px, nullptr);
        ASSERT_GE(w, 16);
        ASSERT_GE(h, 16);
        // Inside the square: red; beside it: the room's black.
        EXPECT_EQ(px[9 * w + 9] & 0x00FFFFFFu, 0x0000FFu) << std::hex << px[9 * w + 9];
        EXPECT_EQ(px[9 * w + 13] & 0x00FFFFFFu, 0u) << std::hex << px[9 * w + 13];
        MemoryManager_Free(px);
    }
}

// The data file checker refuses what the runner refuses: a sprite frame whose
// page entry lies at an odd offset is corrupt for both.
TEST_F(RunMainProcess, TheCheckerAndTheRunnerAgreeOnASpriteFile) {
    SKIP_WITHOUT_PROGRAM();
    std::string kvdata = ToolPath("kvdata");
    if (kvdata.empty()) GTEST_SKIP() << "kvdata is not built here";
    std::string good = WriteSpriteGame(dir_, DataWriter::BlobKind::Png, false, 1, true);
    fs::rename(good, dir_ / "good.win");
    good = (dir_ / "good.win").string();
    std::string bad = WriteSpriteGame(dir_, DataWriter::BlobKind::Png, false, 1, true, true);
    struct Case {
        std::string file;
        bool loads;
    } cases[] = {{good, true}, {bad, false}};
    for (const Case& c : cases) {
        ProcessResult check = RunProgram(kvdata, {"check", c.file}, {});
        ProcessResult run = Run({"-game", c.file}, {"KV_HEADLESS=1", "KV_FRAMES=1"});
        EXPECT_EQ(check.exitCode == 0, c.loads) << c.file << "\n" << check.err;
        EXPECT_EQ(run.exitCode == 0, c.loads) << c.file << "\n" << run.err;
        if (!c.loads) {
            EXPECT_NE(check.err.find("frame 0 of a sprite"), std::string::npos) << check.err;
        }
    }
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
    } cases[] = {{nullptr, -1}, {"", -1}, {"60", 60}, {"0", 0}, {"12x", kFrameLimitRefused}, {"-3", kFrameLimitRefused}};
    for (const Case& c : cases) {
        if (c.value) setenv("KV_FRAMES", c.value, 1);
        else unsetenv("KV_FRAMES");
        EXPECT_EQ(Runner_FrameLimitFromEnvironment(), c.want) << (c.value ? c.value : "(unset)");
    }
    unsetenv("KV_FRAMES");
}

// KV_SEED: a whole number from 0 to 2^32 - 1 fixes the run's seed; anything
// else leaves the run on the clock.
TEST(RunMainSeed, ReadFromTheEnvironment) {
    struct Case {
        const char* value;
        bool seeded;
        uint32_t seed;
    } cases[] = {{nullptr, false, 0},     {"", false, 0},       {"42", true, 42},   {"0", true, 0},
                 {"4294967295", true, 4294967295u}, {"4294967296", false, 0}, {"-1", false, 0},
                 {"12x", false, 0},      {" 5", false, 0},     {"+5", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value) setenv("KV_SEED", c.value, 1);
        else unsetenv("KV_SEED");
        Random_SetSeed(99);
        EXPECT_EQ(Runner_SeedFromEnvironment(), c.seeded);
        EXPECT_EQ(Random_HasFixedSeed(), c.seeded);
        EXPECT_EQ(Random_GetSeed(), c.seeded ? c.seed : 99u);
    }
    unsetenv("KV_SEED");
    Random_ClearFixedSeed();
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

// A checkpoint's copy past its hang guard is asked to end, and killed when
// it does not (one hung in the game's code never reads that request): the
// answer is 124 at once, not after the test's own limit.
TEST(RunCheckpointGuard, ACopyThatIgnoresTheRequestToEndIsKilled) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    const pid_t copy = fork();
    ASSERT_GE(copy, 0);
    if (copy == 0) {
        signal(SIGTERM, SIG_IGN);
        for (;;) pause();
    }
    // Should the wait never end, the test ends the copy itself after a while.
    std::atomic<bool> answered{false};
    std::thread backstop([&] {
        for (int i = 0; i < 3000 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!answered) kill(copy, SIGKILL);
    });
    const auto start = std::chrono::steady_clock::now();
    const int code = Checkpoint_WaitForCopy(copy, pair[0], 1, 1);
    const auto waited = std::chrono::steady_clock::now() - start;
    answered = true;
    backstop.join();
    EXPECT_EQ(code, 124);
    EXPECT_LT(waited, std::chrono::seconds(10)) << "waited until the copy was ended from outside";
    EXPECT_EQ(waitpid(copy, nullptr, WNOHANG), -1) << "the copy was not reaped";
    close(pair[0]);
    close(pair[1]);
}

}  // namespace
