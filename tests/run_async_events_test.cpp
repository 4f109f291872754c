// Asynchronous events in a real run: a headless game, written with the data
// writer, whose code asks for audio group 1, saves a buffer asynchronously
// and asks a question, runs through the runner's whole life (start-up, frame
// loop with its threads, shut-down) in a child process. Each request must
// reach its asynchronous event with its async_load map.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/datawriter/DataWriter.h"
#include "runtime/datawriter/DataWriter_Audio.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/datafile/GameData.h"
#include "runtime/linux/RunnerMain.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Variable.h"

namespace {

namespace fs = std::filesystem;
using namespace DataWriter;

// Calls a builtin by name; the result is the caller's.
RValue CallBuiltin(const char* name, std::vector<RValue> args, QVObjectBase* self) {
    std::vector<RValue*> ptrs;
    for (RValue& a : args) ptrs.push_back(&a);
    RValue result = RValue_Undefined();
    Function_CallBuiltin((CInstance*)self, (CInstance*)self, &result, (int)args.size(), Function_Find(name),
                         ptrs.empty() ? nullptr : ptrs.data());
    for (RValue& a : args) RValue_Free(&a);
    return result;
}

RValue Text(const std::string& s) {
    RValue v = RValue_Undefined();
    RValue_InitStringCopy(&v, s.c_str());
    return v;
}

// Prints the label and the value's text on a line of its own.
void Print(const std::string& label, RValue value, QVObjectBase*) {
    std::string text = label + RValue_ToText(&value);
    RValue_Free(&value);
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// Object o_probe, compiled as the game's code is. Its first step asks for
// audio group 1 (the sounds are set up once the first room has started), writes 42 into a 4-byte buffer as an unsigned 32-bit number and saves it asynchronously, and
// asks a question; each prints what it answered. The Async Save/Load (72)
// and Async Dialog (63) events print json_encode(async_load).
void ProbeStep(QVObjectBase* self, QVObjectBase*) {
    static bool asked = false;
    if (asked) return;
    asked = true;
    Print("group load asked ", CallBuiltin("audio_group_load", {RValue_Real(1)}, self), self);
    RValue buffer = CallBuiltin("buffer_create", {RValue_Real(4), RValue_Real(0), RValue_Real(1)}, self);
    CallBuiltin("buffer_write", {buffer, RValue_Real(5), RValue_Real(42)}, self);  // buffer_u32
    Print("save request ",
          CallBuiltin("buffer_save_async", {buffer, Text("probe.bin"), RValue_Real(0), RValue_Real(4)}, self), self);
    Print("dialog request ", CallBuiltin("show_question_async", {Text("Carry on?")}, self), self);
}

void PrintAsyncLoad(const char* label, QVObjectBase* self) {
    RValue map = RValue_Undefined();
    Variable_GetBuiltin((CInstance*)self, Variable_FindBuiltin("async_load"), ARRAY_INDEX_WHOLE, &map);
    Print(label, CallBuiltin("json_encode", {map}, self), self);
}
void ProbeSaveLoad(QVObjectBase* self, QVObjectBase*) { PrintAsyncLoad("event 72 ", self); }
void ProbeDialog(QVObjectBase* self, QVObjectBase*) { PrintAsyncLoad("event 63 ", self); }

CompiledFunctionEntry g_Probe[] = {
    {"kiv_Object_o_probe_Step_0", (void*)&ProbeStep, nullptr},
    {"kiv_Object_o_probe_Other_72", (void*)&ProbeSaveLoad, nullptr},
    {"kiv_Object_o_probe_Other_63", (void*)&ProbeDialog, nullptr},
};

void LinkProbe(CompiledCodeLink* link) {
    *link = CompiledCodeLink{};
    link->functions = g_Probe;
    link->functionCount = 3;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Set in the child that RunChild starts: the test's folder and game file.
constexpr const char* kChildDir = "KV_ASYNC_RUN_DIR";
constexpr const char* kChildGame = "KV_ASYNC_RUN_GAME";

class AsyncRealRun : public ::testing::Test {
protected:
    // In the child RunChild starts, runs the runner on the game named and
    // ends the process with the runner's exit code; elsewhere does nothing.
    static void RunAsChildWhenAsked() {
        const char* dir = std::getenv(kChildDir);
        const char* game = std::getenv(kChildGame);
        if (!dir || !game) return;
        if (chdir(dir) != 0) _exit(90);
        setenv("KV_HEADLESS", "1", 1);
        setenv("XDG_DATA_HOME", (fs::path(dir) / "xdg").c_str(), 1);
        g_DataFileUpcalls.linkCompiledCode = LinkProbe;
        std::string program = "keldraven", flag = "-game", file = game;
        char* argv[] = {program.data(), flag.data(), file.data(), nullptr};
        int code = Runner_Main(3, argv);
        std::fflush(nullptr);
        _exit(code);
    }

    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kv_asyncrun_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string WriteGame() {
        DataFile file;
        file.header.roomOrder = {0};
        file.options.audio = true;  // the audio engine starts, so the groups are read
        Object probe;
        probe.name = "o_probe";
        probe.events = {{EVENT_STEP, 0, 0}, {EVENT_OTHER, 72, 1}, {EVENT_OTHER, 63, 2}};
        file.objects.push_back(probe);
        Room room;
        room.name = "rm_probe";
        Instance inst;
        inst.object = 0;
        inst.id = 100001;
        room.instances.push_back(inst);
        file.rooms.push_back(room);

        // One sound in audio group 1, whose samples ship in audiogroup1.dat.
        Sound sound;
        sound.name = "snd_probe";
        sound.fileName = "snd_probe.wav";
        sound.group = 1;
        sound.audoIndex = 0;
        file.raw.push_back(SoundChunk({sound}));
        file.raw.push_back(AudioGroupChunk({"audiogroup_default", "probe_sounds"}));
        file.raw.push_back(AudioDataChunk({}));
        std::vector<int16_t> samples(480, 1000);
        EXPECT_TRUE(WriteAudioGroupFile({WaveImage16(samples, 1, 48000)}, (dir_ / "audiogroup1.dat").c_str()));

        std::string path = (dir_ / "game.win").string();
        EXPECT_TRUE(WriteFile(file, path.c_str()));
        return path;
    }

    // The runner's whole life in a child process, headless, for some frames.
    // The child is this test program started anew (exec), running this test
    // alone, which sees the variables below and runs the runner: a child
    // merely forked would inherit what earlier tests of this process left,
    // the graphics driver's state above all (a test that drew with a real
    // device leaves the driver loaded and set up, its threads gone in a
    // fork, and the child's device then cannot be made).
    int RunChild(const std::string& game, int frames) {
        fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
        pid_t pid = fork();
        if (pid == 0) {
            int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            setenv(kChildDir, dir_.c_str(), 1);
            setenv(kChildGame, game.c_str(), 1);
            setenv("KV_FRAMES", std::to_string(frames).c_str(), 1);
            // A shard's share of this one test could be nothing.
            unsetenv("GTEST_TOTAL_SHARDS");
            unsetenv("GTEST_SHARD_INDEX");
            std::string program = "kv_loop_tests";
            char* argv[] = {program.data(), filter.data(), nullptr};
            execv("/proc/self/exe", argv);
            _exit(91);
        }
        if (pid < 0) return -1;
        int status = 0;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return -2;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        out_ = ReadAll(out);
        err_ = ReadAll(err);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -3;
    }

    // The line that starts with the label, or "".
    std::string Line(const std::string& label) const {
        std::istringstream lines(out_);
        std::string line, found;
        while (std::getline(lines, line))
            if (line.rfind(label, 0) == 0 && found.empty()) found = line;
        return found;
    }
    int Count(const std::string& label) const {
        int n = 0;
        std::istringstream lines(out_);
        std::string line;
        while (std::getline(lines, line)) n += line.rfind(label, 0) == 0;
        return n;
    }

    fs::path dir_;
    std::string out_, err_;
};

// A number in a json_encode'd map: "key":value.
double Member(const std::string& json, const std::string& key) {
    std::smatch m;
    std::regex r("\"" + key + "\" *: *(-?[0-9.]+)");
    if (!std::regex_search(json, m, r)) return -999;
    return std::atof(m[1].str().c_str());
}
std::string TextMember(const std::string& json, const std::string& key) {
    std::smatch m;
    std::regex r("\"" + key + "\" *: *\"([^\"]*)\"");
    return std::regex_search(json, m, r) ? m[1].str() : "(missing)";
}

TEST_F(AsyncRealRun, GroupLoadBufferSaveAndDialogEachReachTheirEvent) {
    RunAsChildWhenAsked();
    std::string game = WriteGame();
    int code = RunChild(game, 60);
    ASSERT_EQ(code, 0) << "stderr:\n" << err_ << "\nstdout:\n" << out_;
    std::string all = "stdout:\n" + out_ + "\nstderr:\n" + err_;

    EXPECT_EQ(Line("group load asked "), "group load asked 1") << all;
    std::string saveAsked = Line("save request ");
    std::string dialogAsked = Line("dialog request ");
    ASSERT_FALSE(saveAsked.empty()) << all;
    ASSERT_FALSE(dialogAsked.empty()) << all;
    double saveId = std::atof(saveAsked.substr(13).c_str());
    double dialogId = std::atof(dialogAsked.substr(15).c_str());

    // Async Save/Load: once for the group, once for the save, in either order.
    EXPECT_EQ(Count("event 72 "), 2) << all;
    std::string group, save;
    {
        std::istringstream lines(out_);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("event 72 ", 0) != 0) continue;
            if (line.find("audiogroup_load") != std::string::npos) group = line;
            else save = line;
        }
    }
    EXPECT_EQ(TextMember(group, "type"), "audiogroup_load") << all;
    EXPECT_EQ(Member(group, "group_id"), 1) << all;
    EXPECT_EQ(Member(save, "id"), saveId) << all;
    EXPECT_EQ(Member(save, "status"), 1) << all;

    // Async Dialog: the question, answered by the headless dialogs.
    EXPECT_EQ(Count("event 63 "), 1) << all;
    std::string dialog = Line("event 63 ");
    EXPECT_EQ(Member(dialog, "id"), dialogId) << all;
    EXPECT_NE(Member(dialog, "status"), -999) << all;

    // The save really happened: the buffer's bytes are in the save folder.
    std::string saved;
    for (const auto& e : fs::recursive_directory_iterator(dir_ / "xdg"))
        if (e.path().filename() == "probe.bin") saved = ReadAll(e.path());
    EXPECT_EQ(saved, std::string("\x2a\0\0\0", 4));
}

}  // namespace
