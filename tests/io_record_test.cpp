// Input recordings and raw frame files: recorded, saved, loaded and replayed
// frame by frame; damaged files are refused without harm.
#include <gtest/gtest.h>
#include <zlib.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <cstring>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/Random.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/input/IO_Main.h"
#include "runtime/input/InputRecord.h"

namespace {

std::vector<std::string> s_recordEvents;

class IoRecord : public ::testing::Test {
protected:
    void SetUp() override {
        InputRecorder_Reset();
        InputRaw_Configure(nullptr, false);
        InputRaw_Close();
        IO_ResetAll();
        AsyncRequest_Clear();
        s_recordEvents.clear();
        AsyncRequest_SetDeliveryCallback(
            [](int32_t kind, const AsyncPayload& p, void*) {
                if (kind == ASYNC_EVENT_SYSTEM && p.Find("type")) s_recordEvents.push_back(p.Find("type")->text);
            },
            nullptr);
        IO_StartFrame();
    }
    void TearDown() override {
        InputRecorder_Reset();
        InputRaw_Configure(nullptr, false);
        InputRaw_Close();
        AsyncRequest_Clear();
        AsyncRequest_SetDeliveryCallback(nullptr, nullptr);
        unsetenv("KV_INPUT");
    }

    static void Frame() {
        IO_StartFrame();
        AsyncRequest_ProcessPending();
    }
    static std::vector<uint8_t> Inflate(const std::vector<uint8_t>& z) {
        std::vector<uint8_t> out(1 << 20);
        uLongf n = out.size();
        EXPECT_EQ(uncompress(out.data(), &n, z.data(), z.size()), Z_OK);
        out.resize(n);
        return out;
    }
    static std::vector<uint8_t> Deflate(const std::vector<uint8_t>& plain) {
        std::vector<uint8_t> out(compressBound(plain.size()));
        uLongf n = out.size();
        EXPECT_EQ(compress(out.data(), &n, plain.data(), plain.size()), Z_OK);
        out.resize(n);
        return out;
    }
    // Records the key A pressed in frame 1, held in 2, released in 3.
    static std::vector<uint8_t> RecordKeyTap(int32_t flags) {
        InputRecorder_StartRecording(flags);
        EXPECT_TRUE(InputRecorder_IsRecording());
        IO_OnKeyDown('A', false);
        IO_OnMouseMove(30, 40);
        Frame();
        Frame();
        IO_OnKeyUp('A');
        Frame();
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(InputRecorder_SaveToBytes(&bytes));
        EXPECT_FALSE(InputRecorder_IsRecording());
        return bytes;
    }
};

constexpr size_t kHeaderBytes = 4 * 22 + 1;  // fixed fields and an empty text

TEST_F(IoRecord, KeyboardRecordingReplaysFrameByFrameThenStops) {
    Random_SetSeed(1234);
    RandomState start;
    Random_SaveState(&start);
    std::vector<uint8_t> bytes = RecordKeyTap(INPUT_RECORD_KEYBOARD);
    EXPECT_EQ(Inflate(bytes).size(), kHeaderBytes + 3 * 773 * 4);
    uint32_t firstDraw = Random_Next();
    Random_Next();

    IO_ResetAll();
    ASSERT_TRUE(InputPlayback_LoadBytes(bytes.data(), bytes.size(), "tap"));
    EXPECT_EQ(InputRecorder_FrameCount(), 3);
    EXPECT_EQ(Random_Next(), firstDraw);  // the generator is back where the recording began
    InputRecorder_StartPlayback();
    struct Expect { bool held, pressed, released; } frames[] = {{true, true, false}, {true, false, false},
                                                                {false, false, true}};
    for (const Expect& e : frames) {
        Frame();
        EXPECT_EQ(IO_KeyDown('A'), e.held);
        EXPECT_EQ(IO_KeyPressed('A'), e.pressed);
        EXPECT_EQ(IO_KeyReleased('A'), e.released);
        EXPECT_EQ(IO_GetLastKey(), 'A');
    }
    EXPECT_TRUE(s_recordEvents.empty());
    Frame();
    EXPECT_FALSE(InputRecorder_IsPlayingBack());
    Frame();
    EXPECT_EQ(s_recordEvents, (std::vector<std::string>{"ReplayPlaybackStopped"}));
    EXPECT_EQ(InputRecorder_CurrentFrame(), 3);
}

TEST_F(IoRecord, MouseFlagsPickTheRecordedSections) {
    // Bit 1 wins over bit 0: all ten devices, no keyboard.
    std::vector<uint8_t> bytes = RecordKeyTap(INPUT_RECORD_MOUSE0 | INPUT_RECORD_MOUSE_ALL);
    EXPECT_EQ(Inflate(bytes).size(), kHeaderBytes + 3 * 10 * 21 * 4);

    IO_ResetAll();
    ASSERT_TRUE(InputPlayback_LoadBytes(bytes.data(), bytes.size(), "mouse"));
    InputRecorder_StartPlayback();
    IO_OnKeyDown('B', false);  // live keyboard input stays while only the mouse replays
    Frame();
    EXPECT_EQ(g_IOFrame.mouseX[0], 30);
    EXPECT_EQ(g_IOFrame.mouseY[0], 40);
    EXPECT_FALSE(IO_KeyDown('A'));
    EXPECT_TRUE(IO_KeyPressed('B'));
}

TEST_F(IoRecord, EmptyRecordingEndsInItsFirstFrame) {
    InputRecorder_SetText("no frames");
    InputRecorder_StartRecording(INPUT_RECORD_KEYBOARD);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(InputRecorder_SaveToBytes(&bytes));
    InputRecorder_SetText("");
    ASSERT_TRUE(InputPlayback_LoadBytes(bytes.data(), bytes.size(), "empty"));
    EXPECT_STREQ(InputRecorder_Text(), "no frames");
    InputRecorder_StartPlayback();
    Frame();
    Frame();
    EXPECT_FALSE(InputRecorder_IsPlayingBack());
    EXPECT_EQ(s_recordEvents, (std::vector<std::string>{"ReplayPlaybackStopped"}));
}

TEST_F(IoRecord, RecordingAndPlaybackExcludeEachOther) {
    InputRecorder_StartRecording(INPUT_RECORD_KEYBOARD);
    InputRecorder_StartPlayback();
    EXPECT_FALSE(InputRecorder_IsPlayingBack());
    InputRecorder_StartRecording(INPUT_RECORD_MOUSE0);  // refused: flags stay
    EXPECT_EQ(InputRecorder_Flags(), INPUT_RECORD_KEYBOARD);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(InputRecorder_SaveToBytes(&bytes));
    EXPECT_FALSE(InputRecorder_SaveToBytes(&bytes));  // the buffer went with the first save

    InputRecorder_StartPlayback();  // nothing loaded: each frame reports the missing buffer
    EXPECT_TRUE(InputRecorder_IsPlayingBack());
    InputRecorder_StartRecording(INPUT_RECORD_KEYBOARD);
    EXPECT_FALSE(InputRecorder_IsRecording());
    Frame();
}

TEST_F(IoRecord, DamagedRecordingsAreRefused) {
    std::vector<uint8_t> good = RecordKeyTap(INPUT_RECORD_KEYBOARD);
    std::vector<uint8_t> plain = Inflate(good);

    std::vector<uint8_t> oldVersion = plain;
    oldVersion[0] = 0x50;  // 20816
    std::vector<uint8_t> noTextEnd(plain.begin(), plain.begin() + 4 * 22);
    noTextEnd.push_back('x');
    std::vector<uint8_t> truncatedStream(good.begin(), good.begin() + good.size() / 2);
    std::vector<uint8_t> garbage(300, 0xA5);
    std::vector<uint8_t> deflatedOld = Deflate(oldVersion), deflatedNoText = Deflate(noTextEnd);
    const std::vector<uint8_t>* refused[] = {&truncatedStream, &garbage, &deflatedOld, &deflatedNoText};
    for (const std::vector<uint8_t>* bad : refused)
        EXPECT_FALSE(InputPlayback_LoadBytes(bad->data(), bad->size(), "bad"));
    EXPECT_FALSE(InputPlayback_LoadBytes(nullptr, 0, "none"));

    // A frame cut short by the end of the data ends playback instead of reading past it.
    std::vector<uint8_t> cut(plain.begin(), plain.end() - 773 * 4 / 2);
    std::vector<uint8_t> deflatedCut = Deflate(cut);
    ASSERT_TRUE(InputPlayback_LoadBytes(deflatedCut.data(), deflatedCut.size(), "cut"));
    InputRecorder_StartPlayback();
    Frame();
    Frame();
    EXPECT_TRUE(InputRecorder_IsPlayingBack());
    Frame();
    EXPECT_FALSE(InputRecorder_IsPlayingBack());
}

TEST_F(IoRecord, EnvironmentSwitchFeedsARecordingFromTheFirstFrame) {
    std::vector<uint8_t> bytes = RecordKeyTap(INPUT_RECORD_KEYBOARD);
    std::string path = testing::TempDir() + "kv_input_switch.rec";
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);

    IO_ResetAll();
    EXPECT_FALSE(InputPlayback_StartFromEnvironment());  // unset
    setenv("KV_INPUT", (path + ".missing").c_str(), 1);
    EXPECT_FALSE(InputPlayback_StartFromEnvironment());
    setenv("KV_INPUT", path.c_str(), 1);
    ASSERT_TRUE(InputPlayback_StartFromEnvironment());
    Frame();
    EXPECT_TRUE(IO_KeyPressed('A'));
    remove(path.c_str());
}

TEST_F(IoRecord, RawFileReplaysItsRecordsThenFreezes) {
    std::string path = testing::TempDir() + "kv_raw_frames.bin";
    InputRaw_Configure(path.c_str(), false);
    IO_ResetAll();  // IO_Init opens the file for writing
    IO_OnKeyDown('Q', false);
    IO_OnMouseMove(5, 6);
    IO_OnChar('q');
    Frame();
    Frame();
    IO_OnMouseDown(2, 5, 6);
    Frame();
    InputRaw_Close();
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    fseek(f, 0, SEEK_END);
    EXPECT_EQ(ftell(f), (long)(3 * INPUT_RAW_RECORD_SIZE));
    fclose(f);

    InputRaw_Configure(path.c_str(), true);
    IO_ResetAll();
    IO_OnKeyDown('Z', false);  // live input is ignored while the raw file plays
    Frame();
    EXPECT_TRUE(IO_KeyPressed('Q'));
    EXPECT_FALSE(IO_KeyDown('Z'));
    EXPECT_STREQ(IO_GetKeyboardString(), "q");
    EXPECT_EQ(g_IOFrame.mousePosCopyX, 5);
    EXPECT_EQ(g_IOFrame.mouseX[0], 5);
    Frame();
    EXPECT_TRUE(IO_KeyDown('Q'));
    EXPECT_FALSE(IO_KeyPressed('Q'));
    Frame();
    EXPECT_TRUE(IO_MouseButtonPressed(2, 0));
    Frame();  // past the end: held values stay, one-frame flags clear
    EXPECT_TRUE(IO_MouseButtonDown(2, 0));
    EXPECT_FALSE(IO_MouseButtonPressed(2, 0));
    EXPECT_TRUE(IO_KeyDown('Q'));
    remove(path.c_str());
}

// A raw file named that is a folder plays nothing and is said, and live
// input goes on; a recording that meets a full disk (here the process's
// file-size limit) is said once and stops, the frames before it whole.
TEST_F(IoRecord, ARawFileThatCannotBeReadOrWrittenIsSaid) {
    const std::string folder = testing::TempDir() + "kv_raw_folder";
    std::filesystem::create_directories(folder);
    InputRaw_Configure(folder.c_str(), true);
    testing::internal::CaptureStdout();
    IO_ResetAll();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("Unable to open input file " + folder + " (not a regular file)"), std::string::npos) << said;
    IO_OnKeyDown('Z', false);
    Frame();
    EXPECT_TRUE(IO_KeyPressed('Z')) << "live input frozen by a file that plays nothing";
    InputRaw_Configure(nullptr, false);
    InputRaw_Close();

    const std::string path = testing::TempDir() + "kv_raw_full.bin";
    std::remove(path.c_str());
    testing::internal::CaptureStdout();
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {INPUT_RAW_RECORD_SIZE * 5 / 2, INPUT_RAW_RECORD_SIZE * 5 / 2};
        setrlimit(RLIMIT_FSIZE, &limit);
        InputRaw_Configure(path.c_str(), false);
        IO_ResetAll();
        for (int i = 0; i < 5; ++i) Frame();
        std::fflush(stdout);
        _exit(0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    const std::string written = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    size_t lines = 0;
    for (size_t at = written.find("Unable to write input file " + path); at != std::string::npos;
         at = written.find("Unable to write input file", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << written;
    InputRaw_Configure(path.c_str(), true);
    IO_ResetAll();
    Frame();
    Frame();
    EXPECT_TRUE(InputRaw_PlaybackFrame()) << "the frames before the full disk do not play";
    std::remove(path.c_str());
}

TEST_F(IoRecord, RawRecordLayoutIsFixed) {
    g_IOFrame.lastChar = 0x1F600;
    g_IOFrame.lastKey = 'K';
    g_IOFrame.keyHeld[255] = 1;
    g_IOFrame.buttonReleased[49] = 1;
    g_IOFrame.wheelDown[9] = 1;
    g_IOFrame.mousePosCopyY = -7;
    uint8_t raw[INPUT_RAW_RECORD_SIZE];
    InputRaw_Encode(raw);
    EXPECT_EQ(raw[0] | raw[1] << 8 | raw[2] << 16, 0x1F600);
    EXPECT_EQ(raw[4104], 'K');
    EXPECT_EQ(raw[4112 + 255], 1);
    EXPECT_EQ(raw[5010 + 49], 1);
    EXPECT_EQ(raw[5120 + 9], 1);
    EXPECT_EQ(raw[5142], 0xF9);
    EXPECT_EQ(raw[5145], 0xFF);
    memset(raw + 4, 0xFF, 4100);  // a text with no end of its own
    IO_ResetAll();
    InputRaw_Decode(raw);
    EXPECT_EQ(g_IOFrame.lastKey, 'K');
    EXPECT_EQ(g_IOFrame.mouseY[0], -7);
    EXPECT_EQ(g_IOFrame.text[IO_TEXT_MAX], 0u);
    EXPECT_NE(IO_GetKeyboardString(), nullptr);
}

}  // namespace

namespace {

std::string WriteScript(const std::string& name, const std::string& text) {
    std::string path = testing::TempDir() + name;
    FILE* f = fopen(path.c_str(), "w");
    EXPECT_NE(f, nullptr);
    if (f) {
        fputs(text.c_str(), f);
        fclose(f);
    }
    return path;
}

}  // namespace

// A run paused after some frames goes on as another script only when that
// script did the same on every frame played: then the keys held and the
// frames to come are the new script's, as if it had played from the start.
TEST_F(IoRecord, AScriptGoesOnAsAnotherOnlyWhenBothActedAlikeSoFar) {
    ASSERT_TRUE(InputPlayback_StartFromFile(WriteScript("kv_go_on_a.txt", "at frame 1 key A down\nat frame 5 key B tap\n").c_str()));
    for (int i = 0; i < 3; ++i) Frame();  // frames 0, 1 and 2
    ASSERT_TRUE(IO_KeyDown('A'));

    struct Refused {
        const char* script;
        const char* why;
    } refused[] = {
        {"at frame 2 key A down\nat frame 5 key C tap\n", "a key pressed a frame later"},
        {"at frame 1 key A down\nat frame 1 key D down\nat frame 5 key C tap\n", "one more action on a frame played"},
        {"at frame 5 key C tap\n", "an action of the frames played missing"},
        {"at frame 1 key A down\nat frame 2 end\n", "an end before the frame reached"},
        {"at frame 1 key A down\nat frame 9 wiggle\n", "a script that cannot be read"},
    };
    for (const Refused& r : refused) {
        std::string why;
        EXPECT_FALSE(InputPlayback_ContinueWithFile(WriteScript("kv_go_on_x.txt", r.script).c_str(), &why)) << r.why;
        EXPECT_FALSE(why.empty()) << r.why;
    }
    std::string why;
    EXPECT_FALSE(InputPlayback_ContinueWithFile((testing::TempDir() + "kv_go_on_missing.txt").c_str(), &why));

    // Refused, the first script plays on.
    Frame();  // 3
    Frame();  // 4
    EXPECT_TRUE(IO_KeyDown('A'));
    ASSERT_TRUE(InputPlayback_ContinueWithFile(
        WriteScript("kv_go_on_b.txt", "at frame 1 key A down\nat frame 6 key C tap\nat frame 7 key A up\n").c_str(), &why))
        << why;
    Frame();  // 5: the new script has no B there
    EXPECT_FALSE(IO_KeyPressed('B'));
    EXPECT_TRUE(IO_KeyDown('A'));
    EXPECT_FALSE(IO_KeyPressed('A'));
    Frame();  // 6
    EXPECT_TRUE(IO_KeyPressed('C'));
    Frame();  // 7
    EXPECT_TRUE(IO_KeyReleased('A'));
    EXPECT_TRUE(InputRecorder_IsPlayingBack());
    EXPECT_EQ(InputRecorder_CurrentFrame(), 8);
    for (const char* name : {"kv_go_on_a.txt", "kv_go_on_b.txt", "kv_go_on_x.txt"}) remove((testing::TempDir() + name).c_str());
}
