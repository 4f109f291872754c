// Audio groups on a data file whose sounds sit in two groups: group 0 in the
// data file, group 1 in "audiogroup1.dat" beside it.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "runtime/audio/Audio_EngineState.h"
#include "support/SoundEngineKit.h"

namespace {

constexpr int SND_CLICK = 0, SND_HUM = 1, SND_DOOR = 2, SND_WIND = 3, SND_RAIN = 4, SND_BELL = 5;

std::vector<uint8_t> Wave(int frames, int amplitude) { return DataWriter::WaveImage16(SoundEngineTone(frames, amplitude), 1, 48000); }

DataWriter::DataFile TwoGroupFile() {
    DataWriter::DataFile f;
    auto sound = [](const char* name, int group, int entry) {
        DataWriter::Sound s;
        s.name = name;
        s.fileName = std::string(name) + ".wav";
        s.group = group;
        s.audoIndex = entry;
        return s;
    };
    DataWriter::Sound empty;
    empty.present = false;
    f.raw.push_back(DataWriter::SoundChunk({sound("snd_click", 0, 0), sound("snd_hum", 0, 1), sound("snd_door", 1, 0),
                                            sound("snd_wind", 1, 1), sound("snd_rain", 1, 2), sound("snd_bell", 1, 3),
                                            empty}));
    f.raw.push_back(DataWriter::AudioGroupChunk({"audiogroup_default", "ambience"}));
    f.raw.push_back(DataWriter::AudioDataChunk({Wave(4800, 6000), Wave(9600, 4000)}));
    return f;
}

std::vector<uint8_t> GroupOneFile() {
    return DataWriter::AudioGroupFile({Wave(2400, 3000), Wave(4800, 3000), Wave(1200, 3000), Wave(960, 3000)});
}

class SoundEngineGroups : public SoundEngineTest {
protected:
    // Frames until the group has loaded (the load runs on its own thread).
    bool FramesUntilLoaded(int group) {
        for (int i = 0; i < 500; ++i) {
            Frame();
            if (Audio_GroupIsLoaded(group)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

TEST_F(SoundEngineGroups, SoundOfAnUnloadedGroupIsRefusedUntilTheGroupLoads) {
    Start(TwoGroupFile());
    EXPECT_EQ(CallReal("audio_play_sound", {N(SND_DOOR), N(10), N(0)}), -1);
    EXPECT_TRUE(Saw("Error: Audio group for snd_door (1) is not loaded\n"));
    EXPECT_GE(CallReal("audio_play_sound", {N(SND_CLICK), N(10), N(0)}), 400001);

    // Group 0 lives in the data file and is always loaded.
    EXPECT_EQ(CallReal("audio_group_load", {N(0)}), 0);
    EXPECT_EQ(CallReal("audio_group_is_loaded", {N(0)}), 1);
    EXPECT_EQ(CallReal("audio_group_load_progress", {N(0)}), 100);
    EXPECT_EQ(CallReal("audio_group_load_progress", {N(1)}), 0);
    RValue name = Call("audio_group_name", {N(1)});
    EXPECT_STREQ(RValue_Text(&name), "ambience");
    RValue_Free(&name);
    RValue beyond = Call("audio_group_name", {N(7)});
    EXPECT_STREQ(RValue_Text(&beyond), "<undefined>");
    RValue_Free(&beyond);

    WriteFile("audiogroup1.dat", GroupOneFile());
    EXPECT_EQ(CallReal("audio_group_load", {N(1)}), 1);
    EXPECT_EQ(CallReal("audio_group_load", {N(1)}), 0) << "a loading group does not load again";
    EXPECT_TRUE(Saw("Audio group 1 -> Loading...\n"));
    ASSERT_TRUE(FramesUntilLoaded(1));
    EXPECT_TRUE(Saw("Audio group 1 -> Loaded\n"));
    EXPECT_EQ(CallReal("audio_group_load_progress", {N(1)}), 100);

    std::vector<SoundEngineEvent> events = DeliverEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ASYNC_EVENT_SAVE_LOAD);
    EXPECT_EQ(events[0].Text("type"), "audiogroup_load");
    EXPECT_EQ(events[0].Number("group_id"), 1);
    Frame();
    Frame();
    EXPECT_TRUE(DeliverEvents().empty()) << "the event comes once per load";

    double handle = CallReal("audio_play_sound", {N(SND_BELL), N(10), N(0)});
    EXPECT_GE(handle, 400001);
    EXPECT_EQ(CallReal("audio_is_playing", {N(handle)}), 1);
    EXPECT_EQ(CallReal("audio_group_load", {N(1)}), 0) << "a loaded group does not load again";
}

TEST_F(SoundEngineGroups, UnloadWaitsUntilTheGroupsVoicesHaveFaded) {
    Start(TwoGroupFile());
    WriteFile("audiogroup1.dat", GroupOneFile());
    ASSERT_EQ(CallReal("audio_group_load", {N(1)}), 1);
    ASSERT_TRUE(FramesUntilLoaded(1));
    double wind = CallReal("audio_play_sound", {N(SND_WIND), N(10), N(1)});
    double hum = CallReal("audio_play_sound", {N(SND_HUM), N(10), N(1)});
    ASSERT_GE(wind, 400001);
    Frame();

    EXPECT_EQ(CallReal("audio_group_unload", {N(1)}), 1);
    EXPECT_EQ(CallReal("audio_group_unload", {N(1)}), 0);
    EXPECT_TRUE(Saw("Audio group 1 -> Unloading...\n"));
    EXPECT_EQ(CallReal("audio_group_is_loaded", {N(1)}), 0);
    EXPECT_EQ(CallReal("audio_is_playing", {N(wind)}), 0) << "a fading voice no longer counts as playing";
    Frame();
    EXPECT_EQ(AudioGroup_State(1), 3);
    Frame();  // the fading stop ends the voice in this tick
    EXPECT_EQ(AudioGroup_State(1), 3);
    Frame();
    EXPECT_EQ(AudioGroup_State(1), 0);
    EXPECT_TRUE(Saw("Audio group 1 -> Unloaded\n"));
    EXPECT_EQ(CallReal("audio_is_playing", {N(hum)}), 1) << "voices of other groups play on";
    EXPECT_EQ(CallReal("audio_play_sound", {N(SND_WIND), N(10), N(0)}), -1);

    // A second load reads the file again.
    ASSERT_EQ(CallReal("audio_group_load", {N(1)}), 1);
    ASSERT_TRUE(FramesUntilLoaded(1));
    EXPECT_GE(CallReal("audio_play_sound", {N(SND_RAIN), N(10), N(0)}), 400001);
}

TEST_F(SoundEngineGroups, DamagedGroupFilesFailAloneWithAMessage) {
    Start(TwoGroupFile());
    std::vector<uint8_t> good = GroupOneFile();
    auto with = [&](size_t at, const char* bytes, size_t n) {
        std::vector<uint8_t> f = good;
        std::copy(bytes, bytes + n, f.begin() + (long)at);
        return f;
    };
    std::vector<uint8_t> truncated(good.begin(), good.begin() + (long)good.size() / 2);
    std::vector<uint8_t> tiny(good.begin(), good.begin() + 10);
    const uint32_t far = 0x7FFFFFF0u;
    std::vector<uint8_t> farEntry = with(20, reinterpret_cast<const char*>(&far), 4);
    const uint32_t huge = 0xFFFFFFF0u;
    std::vector<uint8_t> hugeChunk = with(12, reinterpret_cast<const char*>(&huge), 4);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool missing;
    };
    const Case cases[] = {
        {"missing file", {}, true},
        {"wrong chunk tag", with(8, "SOND", 4), false},
        {"chunk size 0", with(12, "\0\0\0\0", 4), false},
        {"chunk larger than the file", hugeChunk, false},
        {"cut in the middle of the data", truncated, false},
        {"shorter than a chunk header", tiny, false},
        {"entry offset past the end", farEntry, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(folder_ + "/audiogroup1.dat");
        if (!c.missing) WriteFile("audiogroup1.dat", c.bytes);
        ConsoleCapture lines;
        EXPECT_EQ(CallReal("audio_group_load", {N(1)}), 0);
        EXPECT_TRUE(lines.Saw(c.missing ? "Failed to load audiogroup1.dat\n" : "Format error loading audiogroup1.dat\n"));
        EXPECT_EQ(AudioGroup_State(1), 0);
        Frame();
        EXPECT_EQ(CallReal("audio_play_sound", {N(SND_DOOR), N(10), N(0)}), -1);
        EXPECT_GE(CallReal("audio_play_sound", {N(SND_CLICK), N(10), N(0)}), 400001);
    }
    WriteFile("audiogroup1.dat", good);
    {
        ConsoleCapture lines;
        ASSERT_EQ(CallReal("audio_group_load", {N(1)}), 1);
        for (const std::string& line : lines.Lines())
            EXPECT_EQ(line.find("disagrees"), std::string::npos) << "a whole file said to be damaged: " << line;
    }
    ASSERT_TRUE(FramesUntilLoaded(1));
    EXPECT_GE(CallReal("audio_play_sound", {N(SND_DOOR), N(10), N(0)}), 400001);
}

// The game asks for a group more than once: a file that fails is said once
// however often it is asked for, a different failure is said again, and a
// load in between starts the count anew.
TEST_F(SoundEngineGroups, AFailingGroupFileIsSaidOnceHoweverOftenItIsAskedFor) {
    Start(TwoGroupFile());
    const std::vector<uint8_t> good = GroupOneFile();
    std::vector<uint8_t> damaged = good, otherwise = good;
    std::memcpy(damaged.data() + 8, "SOND", 4);
    otherwise.resize(10);
    auto said = [](const ConsoleCapture& lines, const std::string& line) {
        const std::vector<std::string> all = lines.Lines();
        return std::count(all.begin(), all.end(), line);
    };
    const std::string format = "Format error loading audiogroup1.dat\n", missing = "Failed to load audiogroup1.dat\n";
    std::filesystem::remove(folder_ + "/audiogroup1.dat");
    ConsoleCapture lines;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CallReal("audio_group_load", {N(1)}), 0);
    EXPECT_EQ(said(lines, missing), 1);
    WriteFile("audiogroup1.dat", damaged);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(CallReal("audio_group_load", {N(1)}), 0);
    EXPECT_EQ(said(lines, format), 1);
    WriteFile("audiogroup1.dat", otherwise);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(CallReal("audio_group_load", {N(1)}), 0);
    EXPECT_EQ(said(lines, format), 2) << "another damaged file is said too";
    WriteFile("audiogroup1.dat", good);
    ASSERT_EQ(CallReal("audio_group_load", {N(1)}), 1);
    ASSERT_TRUE(FramesUntilLoaded(1));
    ASSERT_EQ(CallReal("audio_group_unload", {N(1)}), 1);
    for (int i = 0; i < 20 && AudioGroup_State(1) != 0; ++i) Frame();
    ASSERT_EQ(AudioGroup_State(1), 0);
    WriteFile("audiogroup1.dat", damaged);
    EXPECT_EQ(CallReal("audio_group_load", {N(1)}), 0);
    EXPECT_EQ(said(lines, format), 3) << "the file damaged again after a load is said again";
}

// A file whose header sizes disagree with its length, its sounds whole: the
// console says so, and the sounds play.
TEST_F(SoundEngineGroups, AGroupFileWhoseSizesDisagreeIsSaidAndPlays) {
    Start(TwoGroupFile());
    const std::vector<uint8_t> good = GroupOneFile();
    const uint32_t large = 0x7FFFFFF0u, small = (uint32_t)good.size() - 40;
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    for (const Case& c : {Case{"FORM size past the end", 4, large}, Case{"AUDO size short of the end", 12, small}}) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> f = good;
        std::memcpy(f.data() + c.at, &c.value, 4);
        WriteFile("audiogroup1.dat", f);
        ConsoleCapture lines;
        ASSERT_EQ(CallReal("audio_group_load", {N(1)}), 1);
        const std::vector<std::string> said = lines.Lines();
        EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const std::string& line) {
            return line.rfind("audiogroup1.dat: its header (FORM ", 0) == 0;
        })) << "loaded with no word of the damage";
        ASSERT_TRUE(FramesUntilLoaded(1));
        EXPECT_GE(CallReal("audio_play_sound", {N(SND_DOOR), N(10), N(0)}), 400001);
        ASSERT_EQ(CallReal("audio_group_unload", {N(1)}), 1);
        for (int i = 0; i < 20 && AudioGroup_State(1) != 0; ++i) Frame();
        ASSERT_EQ(AudioGroup_State(1), 0);
    }
}

TEST_F(SoundEngineGroups, GroupGainFadesTheGroupsVoicesFrameByFrame) {
    Start(TwoGroupFile());
    double hum = CallReal("audio_play_sound", {N(SND_HUM), N(10), N(1)});
    ASSERT_GE(hum, 400001);
    CNoise* voice = Audio_FindVoice((int64_t)hum);
    ASSERT_NE(voice, nullptr);
    auto sourceGain = [&] {
        float g = -1;
        alGetSourcef(Audio_SourceOf(voice), AL_GAIN, &g);
        return g;
    };
    Frame();
    EXPECT_FLOAT_EQ(sourceGain(), 1.0f);
    Call("audio_group_set_gain", {N(0), N(0.5), N(2000)});
    Frame(1000);
    EXPECT_NEAR(sourceGain(), 0.75f, 0.01f);
    EXPECT_NEAR(CallReal("audio_group_get_gain", {N(0)}), 0.75, 0.01);
    Frame(1000);
    EXPECT_NEAR(sourceGain(), 0.5f, 0.01f);
    EXPECT_EQ(CallReal("audio_group_get_gain", {N(9)}), 1) << "a group that does not exist";
}

TEST_F(SoundEngineGroups, WithoutGroupChunkEverySoundIsGroupZero) {
    DataWriter::DataFile f = TwoGroupFile();
    f.raw.erase(f.raw.begin() + 1);  // no AGRP
    Start(f);
    // snd_door names entry 0 of the data file's own list once groups are gone.
    EXPECT_GE(CallReal("audio_play_sound", {N(SND_DOOR), N(10), N(0)}), 400001);
    EXPECT_EQ(CallReal("audio_exists", {N(6)}), 0) << "an empty slot";
    EXPECT_EQ(CallReal("audio_play_sound", {N(6), N(10), N(0)}), -1);
    EXPECT_TRUE(Saw("Error: No sound found for asset index 6\n"));
    EXPECT_EQ(CallReal("audio_group_is_loaded", {N(0)}), 1);
    EXPECT_EQ(CallReal("audio_group_load", {N(1)}), 0);
}

}  // namespace
