// Ogg Vorbis sounds: a looped stream heard through the null device without a
// gap (compared with the file's own decoded samples), streams on their
// threads, and damaged Ogg data failing alone.
//
// tests/data/sound_engine_loop.ogg: 6,144 frames of 16-bit stereo at 48 kHz
// (a 440 Hz tone left, a 660 Hz tone right; 1.5 stream blocks), made with
//   oggenc -r -B 16 -C 2 -R 48000 -q 0 --serial 12345 -o sound_engine_loop.ogg loop.raw
#include <tremor/ivorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "runtime/audio/Audio_DebugOverlay.h"
#include "runtime/audio/Audio_Engine.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/Audio_StreamOgg.h"
#include "runtime/core/FileSystem.h"
#include "support/SoundEngineKit.h"

namespace {

constexpr int SND_LOOP = 0, SND_BROKEN_FILE = 1, SND_BROKEN_MEMORY = 2, SND_BROKEN_DECODED = 3, SND_MEMORY = 4,
              SND_DECODED = 5, SND_WAVE = 6;

// From the source folder: __FILE__ is relative when ccache rewrites paths,
// and ctest runs the tests from another folder.
std::string DataPath(const char* name) { return std::string(KV_SOURCE_DIR "/tests/data/") + name; }

std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file's samples as the decoder gives them.
std::vector<int16_t> Decode(const std::string& path) {
    std::vector<int16_t> pcm;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return pcm;
    OggVorbis_File vf;
    if (ov_open(f, &vf, nullptr, 0) < 0) {
        std::fclose(f);
        return pcm;
    }
    char block[4096];
    int section = 0;
    long n;
    while ((n = ov_read(&vf, block, sizeof block, &section)) > 0)
        pcm.insert(pcm.end(), reinterpret_cast<int16_t*>(block), reinterpret_cast<int16_t*>(block + n));
    ov_clear(&vf);
    return pcm;
}

// The same bytes with the first header packet garbled.
std::vector<uint8_t> Damaged(std::vector<uint8_t> ogg) {
    for (size_t i = 28; i < 60 && i < ogg.size(); ++i) ogg[i] ^= 0x5A;
    return ogg;
}

// A sound of the data file: its kind, its file, its entry of the audio data
// (-1 for a file of its own).
DataWriter::Sound OggSound(const char* name, int kind, const char* file, int entry) {
    DataWriter::Sound s;
    s.name = name;
    s.kind = kind;
    s.fileName = std::string(file);
    s.audoIndex = entry;
    return s;
}

DataWriter::DataFile OggFile(const std::vector<uint8_t>& ogg) {
    DataWriter::DataFile f;
    const auto sound = OggSound;
    f.raw.push_back(DataWriter::SoundChunk({sound("snd_loop", 50, "loop.ogg", -1),
                                            sound("snd_broken_file", 50, "broken.ogg", -1),
                                            sound("snd_broken_memory", 102, "broken_m.ogg", 0),
                                            sound("snd_broken_decoded", 103, "broken_d.ogg", 0),
                                            sound("snd_memory", 102, "memory.ogg", 1),
                                            sound("snd_decoded", 103, "decoded.ogg", 1),
                                            sound("snd_wave", 0, "wave.wav", 2)}));
    f.raw.push_back(DataWriter::AudioDataChunk(
        {Damaged(ogg), ogg, DataWriter::WaveImage16(SoundEngineTone(4800), 1, 48000)}));
    return f;
}

bool Silent(const std::vector<int16_t>& pcm) {
    for (int16_t s : pcm)
        if (s != 0) return false;
    return true;
}

class SoundEngineOgg : public SoundEngineTest {
protected:
    void SetUp() override {
        SoundEngineTest::SetUp();
        ogg_ = ReadAll(DataPath("sound_engine_loop.ogg"));
        ASSERT_GT(ogg_.size(), 100u);
        reference_ = Decode(DataPath("sound_engine_loop.ogg"));
        ASSERT_EQ(reference_.size(), 6144u * 2);
    }
    void Begin(bool polling) {
        WriteFile("loop.ogg", ogg_);
        WriteFile("broken.ogg", Damaged(ogg_));
        Start(OggFile(ogg_), polling);
    }
    // Frames of output from the first period the voice is heard in.
    std::vector<int16_t> Listen(int periods) {
        std::vector<int16_t> heard;
        for (int i = 0; i < periods; ++i) {
            std::vector<int16_t> pcm = Frame();
            if (heard.empty() && Silent(pcm)) continue;
            heard.insert(heard.end(), pcm.begin(), pcm.end());
        }
        return heard;
    }
    std::vector<uint8_t> ogg_;
    std::vector<int16_t> reference_;
};

TEST_F(SoundEngineOgg, LoopedStreamPlaysTheFileOverAndOverWithoutAGap) {
    Begin(true);
    double h = CallReal("audio_play_sound", {N(SND_LOOP), N(10), N(1)});
    ASSERT_GE(h, 400001);
    // 40 periods of 960 frames: more than six times round the 6,144 frames.
    std::vector<int16_t> heard = Listen(40);
    ASSERT_GT(heard.size(), 3u * reference_.size());
    // A plain voice sits at the listener: each channel at 1/sqrt(2).
    const double g = 1.0 / std::sqrt(2.0);
    size_t bad = 0;
    for (size_t i = 0; i < heard.size(); ++i) {
        double expected = reference_[i % reference_.size()] * g;
        if (std::fabs(heard[i] - expected) > 2.0 && bad++ < 5)
            ADD_FAILURE() << "sample " << i << " (frame " << i / 2 << "): " << heard[i] << " expected " << expected;
    }
    EXPECT_EQ(bad, 0u);
    EXPECT_EQ(CallReal("audio_is_playing", {N(h)}), 1);
    EXPECT_EQ(CallReal("audio_get_type", {N(SND_LOOP)}), 1);
    EXPECT_NEAR(CallReal("audio_sound_length", {N(SND_LOOP)}), 6144.0 / 48000.0, 1e-4);

    Call("audio_stop_sound", {N(h)});
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_TRUE(Silent(Frame()));
    EXPECT_EQ(CallReal("audio_is_playing", {N(SND_LOOP)}), 0);
}

TEST_F(SoundEngineOgg, AStreamThatIsNotLoopedEndsAndFreesItsVoice) {
    Begin(true);
    double h = CallReal("audio_play_sound", {N(SND_LOOP), N(10), N(0)});
    std::vector<int16_t> heard = Listen(20);
    ASSERT_GE(heard.size(), reference_.size());
    for (size_t i = 0; i < reference_.size(); ++i) ASSERT_NEAR(heard[i], reference_[i] / std::sqrt(2.0), 2.0) << i;
    for (size_t i = reference_.size(); i < heard.size(); ++i) ASSERT_EQ(heard[i], 0) << i;
    EXPECT_EQ(CallReal("audio_is_playing", {N(h)}), 0);
    EXPECT_FALSE(Audio_FindVoiceOfSound(SND_LOOP)->active);
}

TEST_F(SoundEngineOgg, DamagedOggDataFailsAloneWithAMessage) {
    Begin(true);
    EXPECT_TRUE(SawStarting("Error -13")) << "the sound decoded at load reports its failure";
    double dead = CallReal("audio_play_sound", {N(SND_BROKEN_DECODED), N(10), N(0)});
    EXPECT_EQ(CallReal("audio_is_playing", {N(dead)}), 0) << "a sound without samples starts nothing";
    double good = CallReal("audio_play_sound", {N(SND_LOOP), N(10), N(1)});
    double file = CallReal("audio_play_sound", {N(SND_BROKEN_FILE), N(10), N(1)});
    double memory = CallReal("audio_play_sound", {N(SND_BROKEN_MEMORY), N(10), N(1)});
    double fine = CallReal("audio_play_sound", {N(SND_MEMORY), N(10), N(1)});
    double decoded = CallReal("audio_play_sound", {N(SND_DECODED), N(10), N(1)});
    for (double h : {good, file, memory, fine, decoded}) ASSERT_GE(h, 400001);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_TRUE(SawStarting("Error (thread index ")) << "the decoder's messages reach the console";
    EXPECT_EQ(CallReal("audio_is_playing", {N(file)}), 0) << "a stream that cannot be opened releases its voice";
    EXPECT_EQ(CallReal("audio_is_playing", {N(memory)}), 0);
    EXPECT_EQ(CallReal("audio_is_playing", {N(good)}), 1);
    EXPECT_EQ(CallReal("audio_is_playing", {N(fine)}), 1);
    EXPECT_EQ(CallReal("audio_is_playing", {N(decoded)}), 1);
    EXPECT_FALSE(Silent(Frame()));
}

TEST_F(SoundEngineOgg, StreamsOnTheirThreadsAreJoinedAtShutDownAndAtAChannelChange) {
    Begin(false);
    double h = CallReal("audio_play_sound", {N(SND_LOOP), N(10), N(1)});
    ASSERT_GE(h, 400001);
    bool heard = false;
    for (int i = 0; i < 100 && !heard; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        heard = !Silent(Frame());
    }
    EXPECT_TRUE(heard);
    int started = 0;
    for (const COggThread& t : g_Audio.ogg->threads) started += t.started && !t.polling ? 1 : 0;
    EXPECT_EQ(started, 1);

    Call("audio_channel_num", {N(16)});
    for (const COggThread& t : g_Audio.ogg->threads) EXPECT_FALSE(t.started);
    EXPECT_EQ(CallReal("audio_is_playing", {N(h)}), 0);
    double again = CallReal("audio_play_sound", {N(SND_LOOP), N(10), N(1)});
    ASSERT_GE(again, 400001);
    Frame();
    // TearDown shuts the engine down with the thread running.
}

TEST_F(SoundEngineOgg, StreamsMadeAtRunTimeStopWhenDestroyed) {
    Begin(true);
    double stream = CallReal("audio_create_stream", {RValue_Undefined()});
    EXPECT_EQ(stream, -1);
    RValue name;
    RValue_InitStringCopy(&name, "loop.ogg");
    stream = CallReal("audio_create_stream", {name});
    RValue_Free(&name);
    ASSERT_EQ(stream, 300000);
    double h = CallReal("audio_play_sound", {N(stream), N(10), N(1)});
    ASSERT_GE(h, 400001);
    EXPECT_FALSE(Listen(8).empty());
    EXPECT_EQ(CallReal("audio_destroy_stream", {N(5)}), -1);
    EXPECT_TRUE(Saw("audio_destroy_stream : Invalid stream id: 5\n"));
    EXPECT_EQ(CallReal("audio_destroy_stream", {N(stream)}), 1);
    EXPECT_EQ(CallReal("audio_play_sound", {N(stream), N(10), N(1)}), -1);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(CallReal("audio_is_playing", {N(h)}), 0);
    EXPECT_EQ(CallReal("audio_exists", {N(stream)}), 0) << "freed once no channel plays it";
    EXPECT_TRUE(Silent(Frame()));
}

TEST_F(SoundEngineOgg, SyncGroupPlaysItsSoundsTogetherOnItsOwnThread) {
    Begin(true);
    double group = CallReal("audio_create_sync_group", {N(1)});
    ASSERT_EQ(group, 0);
    EXPECT_EQ(CallReal("audio_play_in_sync_group", {N(group), N(SND_WAVE)}), -1);
    EXPECT_TRUE(Saw("Error: cannot play uncompressed sounds in a sync group\n"));
    EXPECT_EQ(CallReal("audio_play_in_sync_group", {N(group), N(77)}), -1);
    EXPECT_TRUE(Saw("Error: no sound exists for soundid 77\n"));
    EXPECT_EQ(CallReal("audio_play_in_sync_group", {N(group), N(SND_LOOP)}), 0);
    EXPECT_EQ(CallReal("audio_play_in_sync_group", {N(group), N(SND_MEMORY)}), 1);
    EXPECT_EQ(CallReal("audio_sync_group_is_playing", {N(group)}), 0);

    Call("audio_start_sync_group", {N(group)});
    EXPECT_EQ(CallReal("audio_sync_group_is_playing", {N(group)}), 1) << "a pending start counts";
    bool heard = false;
    for (int i = 0; i < 200 && !heard; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        heard = !Silent(Frame());
    }
    EXPECT_TRUE(heard);
    EXPECT_GE(CallReal("audio_sync_group_get_track_pos", {N(group)}), 0.0);

    Call("audio_pause_sync_group", {N(group)});
    EXPECT_EQ(CallReal("audio_sync_group_is_paused", {N(group)}), 1);
    Call("audio_stop_sync_group", {N(group)});
    EXPECT_EQ(CallReal("audio_sync_group_is_playing", {N(group)}), 0);
    Call("audio_destroy_sync_group", {N(group)});
    EXPECT_EQ(CallReal("audio_sync_group_get_track_pos", {N(group)}), -1);
    EXPECT_EQ(CallReal("audio_create_sync_group", {N(0)}), 0) << "the emptied slot is taken again";

    for (int i = 0; i < 32; ++i) ASSERT_EQ(CallReal("audio_play_in_sync_group", {N(0), N(SND_MEMORY)}), i);
    EXPECT_EQ(CallReal("audio_play_in_sync_group", {N(0), N(SND_MEMORY)}), -1);
    EXPECT_TRUE(Saw("Too many sounds added to sync group, not adding this one.\n"));
}

}  // namespace

namespace {

// The lines the sync-group overlay writes, in order.
std::vector<std::string> SyncGroupOverlay() {
    static std::vector<std::string> lines;
    lines.clear();
    AudioOverlayDrawer d;
    d.textWidth = [](void*, const char* text) { return (int32_t)std::strlen(text) * 6; };
    d.text = [](void*, float, float, uint32_t, uint32_t, const char* text) { lines.push_back(text); };
    d.rect = [](void*, float, float, float, float, uint32_t) {};
    Audio_DrawSyncGroupDebug(d);
    return lines;
}

TEST_F(SoundEngineOgg, TheSyncGroupOverlayShowsTheChosenGroupAndItsSounds) {
    Begin(true);
    EXPECT_TRUE(SyncGroupOverlay().empty()) << "no group chosen";
    double group = CallReal("audio_create_sync_group", {N(0)});
    ASSERT_EQ(CallReal("audio_play_in_sync_group", {N(group), N(SND_LOOP)}), 0);
    ASSERT_EQ(CallReal("audio_play_in_sync_group", {N(group), N(SND_MEMORY)}), 1);
    Call("audio_sync_group_debug", {N(group)});
    EXPECT_EQ(Audio_GetDebugOverlayFlags(), 32);
    std::vector<std::string> lines = SyncGroupOverlay();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Audio Sync Count 1 Debug 0, 2 channels, 0 fails");
    EXPECT_EQ(lines[1], "0 buffers queued");
    EXPECT_EQ(lines[2].rfind("Channel 0 : ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("Channel 1 : ", 0), 0u) << lines[3];
    EXPECT_EQ(lines[2].find("NULL"), std::string::npos) << "the sound's name: " << lines[2];
    EXPECT_NE(lines[2].find(" hz synclen "), std::string::npos) << lines[2];

    Call("audio_sync_group_debug", {N(5)});
    EXPECT_EQ(SyncGroupOverlay(), std::vector<std::string>{"Audio Sync Count 1"});
    Call("audio_sync_group_debug", {N(-1)});
    EXPECT_EQ(Audio_GetDebugOverlayFlags(), 0);
    EXPECT_TRUE(SyncGroupOverlay().empty());
    Call("audio_destroy_sync_group", {N(group)});
}

// One Ogg stream of a tone, made by the encoder the project installs
// (vorbis-tools' oggenc) from raw 16-bit samples; empty when it cannot run.
std::vector<uint8_t> EncodeOgg(const std::string& folder, const std::string& name, int rate, int channels,
                               int frames, int serial) {
    std::vector<int16_t> pcm;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm.push_back((int16_t)(6000 * std::sin(2 * M_PI * (330.0 + 110 * c) * i / rate)));
    const std::string raw = folder + "/" + name + ".raw", ogg = folder + "/" + name + ".ogg";
    {
        std::ofstream out(raw, std::ios::binary);
        out.write(reinterpret_cast<const char*>(pcm.data()), (std::streamsize)(pcm.size() * sizeof(int16_t)));
    }
    const std::string command = "oggenc -Q -r -B 16 -C " + std::to_string(channels) + " -R " + std::to_string(rate) +
                                " -q 0 --serial " + std::to_string(serial) + " -o '" + ogg + "' '" + raw + "'";
    if (std::system(command.c_str()) != 0) return {};
    return ReadAll(ogg);
}

// A chained stream: one second of 8 kHz mono, then two of 44.1 kHz stereo.
// Each link lasts as long as its own rate says, so the sound is three
// seconds long, streamed from its file or held in memory; a chain of one
// format is its samples over its rate as before.
TEST_F(SoundEngineTest, AChainedOggStreamOfTwoFormatsIsAsLongAsItsLinks) {
    const std::vector<uint8_t> mono = EncodeOgg(folder_, "mono", 8000, 1, 8000, 101);
    const std::vector<uint8_t> stereo = EncodeOgg(folder_, "stereo", 44100, 2, 88200, 202);
    const std::vector<uint8_t> mono2 = EncodeOgg(folder_, "mono2", 8000, 1, 16000, 303);
    ASSERT_FALSE(mono.empty() || stereo.empty() || mono2.empty()) << "oggenc (vorbis-tools) is needed";
    std::vector<uint8_t> chain = mono, sameChain = mono;
    chain.insert(chain.end(), stereo.begin(), stereo.end());
    sameChain.insert(sameChain.end(), mono2.begin(), mono2.end());
    WriteFile("chain.ogg", chain);

    DataWriter::DataFile f;
    const auto sound = OggSound;
    f.raw.push_back(DataWriter::SoundChunk({sound("snd_chain_file", 50, "chain.ogg", -1),
                                            sound("snd_chain_memory", 102, "chain_m.ogg", 0),
                                            sound("snd_same_chain", 102, "same_m.ogg", 1)}));
    f.raw.push_back(DataWriter::AudioDataChunk({chain, sameChain}));
    Start(f, true);
    EXPECT_NEAR(CallReal("audio_sound_length", {N(0)}), 3.0, 1e-3);
    EXPECT_NEAR(CallReal("audio_sound_length", {N(1)}), 3.0, 1e-3);
    EXPECT_NEAR(CallReal("audio_sound_length", {N(2)}), 3.0, 1e-3);
}

// An Ogg sound held in the data file, five seconds of a tone: mapped, its
// bytes are in memory while it plays (the load and the sounds' preparation
// read the pages around each sound's header) and leave when it stops;
// read whole, they stay. Either way it sounds the same, played across its
// loop's seam, stopped and played again; only the channel playing it holds
// blocks to decode into.
class SoundEngineHeld : public SoundEngineTest {
protected:
    void PlayTwice(bool mapped) {
        const std::vector<uint8_t> ogg = EncodeOgg(folder_, "held", 48000, 2, 5 * 48000, 404);
        ASSERT_FALSE(ogg.empty()) << "oggenc (vorbis-tools) is needed";
        ASSERT_GT(ogg.size(), 4u * 4096);
        const std::vector<int16_t> reference = Decode(folder_ + "/held.ogg");
        ASSERT_EQ(reference.size(), 5u * 48000 * 2);
        DataWriter::DataFile f;
        f.raw.push_back(DataWriter::SoundChunk({OggSound("snd_held", 102, "held_m.ogg", 0)}));
        f.raw.push_back(DataWriter::AudioDataChunk({ogg}));
        Start(f, true, mapped);
        const cAudio_Sound* s = g_Audio.sounds.Get(0);
        ASSERT_TRUE(s && s->compressedData);
        ASSERT_EQ(s->compressedLength, ogg.size());
        // At most the pages its first and last bytes share with others.
        const uint64_t whole = mapped ? 2 * 4096 : ogg.size() + 2 * 4096;
        auto resident = [&] { return FS_ResidentBytes(s->compressedData, s->compressedLength); };
        EXPECT_LE(resident(), whole) << "once the sounds are ready";

        const double g = 1.0 / std::sqrt(2.0);
        auto heardAsTheFile = [&](const std::vector<int16_t>& heard, size_t samples) {
            ASSERT_GE(heard.size(), samples);
            size_t bad = 0;
            for (size_t i = 0; i < samples; ++i) {
                const double expected = reference[i % reference.size()] * g;
                if (std::fabs(heard[i] - expected) > 2.0 && bad++ < 5)
                    ADD_FAILURE() << "sample " << i << ": " << heard[i] << " expected " << expected;
            }
            EXPECT_EQ(bad, 0u);
        };
        // Six seconds: round the seam and a second on.
        double h = CallReal("audio_play_sound", {N(0), N(10), N(1)});
        ASSERT_GE(h, 400001);
        std::vector<int16_t> heard;
        for (int i = 0; i < 400 && heard.size() < reference.size() * 6 / 5; ++i) {
            std::vector<int16_t> pcm = Frame();
            if (heard.empty() && Silent(pcm)) continue;
            heard.insert(heard.end(), pcm.begin(), pcm.end());
        }
        heardAsTheFile(heard, reference.size() * 6 / 5);
        EXPECT_GT(resident(), whole / 2) << "while it plays";
        // Of the channels made for the voice slots, the one that plays
        // holds blocks to decode into.
        int channels = 0, holding = 0;
        for (const COggThread& t : g_Audio.ogg->threads)
            for (const SOggChannel* c : t.channels) ++channels, holding += c->memory != nullptr;
        EXPECT_GT(channels, 1);
        EXPECT_EQ(holding, 1);
        Call("audio_stop_sound", {N(h)});
        for (int i = 0; i < 4; ++i) Frame();
        EXPECT_TRUE(Silent(Frame()));
        EXPECT_LE(resident(), whole) << "once it stopped";

        h = CallReal("audio_play_sound", {N(0), N(10), N(0)});
        heard.clear();
        for (int i = 0; i < 200 && heard.size() < reference.size() / 2; ++i) {
            std::vector<int16_t> pcm = Frame();
            if (heard.empty() && Silent(pcm)) continue;
            heard.insert(heard.end(), pcm.begin(), pcm.end());
        }
        heardAsTheFile(heard, reference.size() / 2);
    }
};

TEST_F(SoundEngineHeld, MappedItIsInMemoryOnlyWhileItPlays) { PlayTwice(true); }
TEST_F(SoundEngineHeld, ReadWholeItStaysAndSoundsTheSame) { PlayTwice(false); }

}  // namespace
