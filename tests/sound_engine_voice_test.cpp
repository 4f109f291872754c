// Voices: priorities and stealing at the voice limit, fading stops, channel
// counts, the play builtins' arguments and the no-audio switch.
#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/Audio_StreamOgg.h"
#include "support/SoundEngineKit.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace sound_engine_voice_test {

namespace {

constexpr int SND_TONE = 0, SND_LOW = 1;

DataWriter::DataFile ToneFile() {
    DataWriter::DataFile f;
    DataWriter::Sound tone, low;
    tone.name = "snd_tone";
    tone.audoIndex = 0;
    low.name = "snd_low";
    low.audoIndex = 1;
    f.raw.push_back(DataWriter::SoundChunk({tone, low}));
    f.raw.push_back(DataWriter::AudioDataChunk({DataWriter::WaveImage16(SoundEngineTone(4800, 8000), 1, 48000),
                                                DataWriter::WaveImage16(SoundEngineTone(48000, 2000), 1, 48000)}));
    return f;
}

int SourceStateOf(double handle) {
    CNoise* v = nullptr;
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i)
        if (g_Audio.voices.Get(i) && g_Audio.voices.Get(i)->handle == (uint32_t)handle) v = g_Audio.voices.Get(i);
    return v ? Audio_SourceState(v) : -1;
}

bool Silent(const std::vector<int16_t>& pcm) {
    for (int16_t s : pcm)
        if (s != 0) return false;
    return true;
}

using SoundEngineVoices = SoundEngineTest;

TEST_F(SoundEngineVoices, AtTheLimitOnlyALowerPriorityVoiceIsStolen) {
    Start(ToneFile());
    Call("audio_channel_num", {N(4)});
    EXPECT_TRUE(Saw("Audio setting channel count to 4\n"));
    std::vector<double> h;
    for (int i = 0; i < 4; ++i) h.push_back(CallReal("audio_play_sound", {N(SND_TONE), N(5), N(1)}));
    for (double x : h) ASSERT_GE(x, 400001);
    Frame();

    EXPECT_EQ(CallReal("audio_play_sound", {N(SND_LOW), N(5), N(0)}), -1) << "equal priority steals nothing";
    double fifth = CallReal("audio_play_sound", {N(SND_LOW), N(6), N(0)});
    ASSERT_GE(fifth, 400001);
    EXPECT_EQ(CallReal("audio_is_playing", {N(h[0])}), 0) << "the first voice in the list was taken";
    for (int i = 1; i < 4; ++i) EXPECT_EQ(CallReal("audio_is_playing", {N(h[(size_t)i])}), 1);

    // A fading voice is the first to go, whatever its priority was.
    Call("audio_stop_sound", {N(h[2])});
    double sixth = CallReal("audio_play_sound", {N(SND_LOW), N(0), N(0)});
    ASSERT_GE(sixth, 400001);
    EXPECT_EQ(CallReal("audio_is_playing", {N(h[1])}), 1);
    EXPECT_EQ(CallReal("audio_is_playing", {N(h[3])}), 1);
    EXPECT_EQ(CallReal("audio_is_playing", {N(fifth)}), 1);
    EXPECT_EQ(CallReal("audio_is_playing", {N(sixth)}), 1);
    EXPECT_EQ(CallReal("audio_play_sound", {N(SND_LOW), N(0), N(0)}), -1);
}

TEST_F(SoundEngineVoices, AStoppedVoiceIsSilentAtOnceAndItsSourceStopsTwoTicksLater) {
    Start(ToneFile());
    double h = CallReal("audio_play_sound", {N(SND_TONE), N(10), N(1)});
    ASSERT_GE(h, 400001);
    EXPECT_FALSE(Silent(Frame()));

    Call("audio_stop_sound", {N(h)});
    EXPECT_EQ(CallReal("audio_is_playing", {N(h)}), 0);
    EXPECT_EQ(CallReal("audio_is_playing", {N(SND_TONE)}), 0);
    Mix(960);  // the gain ramps down across this period
    EXPECT_TRUE(Silent(Mix(960)));
    Frame();
    EXPECT_EQ(SourceStateOf(h), AL_PLAYING) << "one tick after the stop";
    Frame();
    EXPECT_NE(SourceStateOf(h), AL_PLAYING) << "stopped in the second tick";
}

TEST_F(SoundEngineVoices, ChannelCountsRoundUpAndChangesDropOldHandles) {
    Start(ToneFile());
    double h = CallReal("audio_play_sound", {N(SND_TONE), N(10), N(1)});
    Call("audio_channel_num", {N(128)});
    EXPECT_FALSE(SawStarting("Audio setting channel count")) << "128 is the count after start-up";
    EXPECT_EQ(CallReal("audio_is_playing", {N(h)}), 1);

    struct Case { int asked, sources; };
    for (Case c : {Case{130, 132}, Case{1, 4}, Case{2, 4}, Case{5, 6}, Case{7, 10}, Case{8, 8}}) {
        Call("audio_channel_num", {N(c.asked)});
        EXPECT_EQ(g_Audio.sourceCount, c.sources) << c.asked;
        EXPECT_EQ(g_Audio.voiceLimit, c.sources);
        for (const COggThread& t : g_Audio.ogg->threads) EXPECT_FALSE(t.started);
    }
    EXPECT_EQ(CallReal("audio_is_playing", {N(h)}), 0);
    EXPECT_EQ(CallReal("audio_sound_get_gain", {N(h)}), 0);
    double again = CallReal("audio_play_sound", {N(SND_TONE), N(10), N(1)});
    EXPECT_GT(again, h) << "handles are never reused";
}

TEST_F(SoundEngineVoices, PlayBuiltinsTakeOptionalArgumentsOnlyWhenGiven) {
    Start(ToneFile());
    ErrorCapture errors;
    EXPECT_EQ(RValue_Kind(Call("audio_play_sound", {N(SND_TONE), N(10)})), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(errors.last(), "audio_play_sound requires at least 3 arguments");
    Call("audio_play_sound_on", {N(0), N(SND_TONE), N(0)});
    EXPECT_EQ(errors.last(), "audio_play_sound_on requires at least 4 arguments");

    double h = CallReal("audio_play_sound", {N(SND_TONE), N(10), N(0), RValue_Undefined(), RValue_Undefined(), N(2)});
    ASSERT_GE(h, 400001);
    EXPECT_FLOAT_EQ((float)CallReal("audio_sound_get_pitch", {N(h)}), 2.0f);
    EXPECT_FLOAT_EQ((float)CallReal("audio_sound_get_gain", {N(h)}), 1.0f);
    EXPECT_EQ(CallReal("audio_sound_get_pitch", {N(SND_TONE)}), 1) << "the record's pitch is never read";

    Call("audio_sound_pitch", {N(h), N(0)});
    EXPECT_FLOAT_EQ((float)CallReal("audio_sound_get_pitch", {N(h)}), 0.0039f);
    Call("audio_sound_pitch", {N(h), N(1000)});
    EXPECT_FLOAT_EQ((float)CallReal("audio_sound_get_pitch", {N(h)}), 256.0f);

    EXPECT_EQ(CallReal("audio_play_sound_on", {N(3), N(SND_TONE), N(0), N(1)}), -1);
    EXPECT_TRUE(Saw("Error: No emitter found for index 3\n"));
    double e = CallReal("audio_emitter_create");
    EXPECT_EQ(e, 0);
    EXPECT_GE(CallReal("audio_play_sound_on", {N(e), N(SND_TONE), N(0), N(1)}), 400001);
    Call("audio_emitter_free", {N(e)});
    EXPECT_EQ(CallReal("audio_play_sound_on", {N(e), N(SND_TONE), N(0), N(1)}), -1);
    EXPECT_TRUE(Saw("Error: Emitter 0 is inactive\n"));

    EXPECT_NEAR(CallReal("audio_sound_length", {N(SND_TONE)}), 0.1, 1e-6);
    Call("audio_sound_set_track_position", {N(SND_TONE), N(0.5)});
    EXPECT_EQ(CallReal("audio_sound_get_track_position", {N(SND_TONE)}), 0) << "beyond the sound's length";
    Call("audio_music_is_playing");
    EXPECT_TRUE(Saw("audio_music_is_playing :: deprecated function\n"));

    ErrorCapture fx;
    Call("audio_bus_create");
    EXPECT_EQ(fx.last(), "Audio effects are disabled\n");
}

TEST_F(SoundEngineVoices, UnderNoAudioBuiltinsAnswerUndefined) {
    Audio_SetNoAudio(true);
    Start(ToneFile());
    EXPECT_EQ(RValue_Kind(Call("audio_is_playing", {N(SND_TONE)})), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(RValue_Kind(Call("audio_system")), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(CallReal("audio_sound_is_playable", {N(SND_TONE)}), 0);
    RValue available = Call("audio_system_is_available");
    EXPECT_EQ(RValue_Kind(available), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(available.real, 1.0);
    Audio_Tick();

    Audio_PostSystemStatus();
    std::vector<SoundEngineEvent> events = DeliverEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ASYNC_EVENT_SYSTEM);
    EXPECT_EQ(events[0].Text("event_type"), "audio_system_status");
    EXPECT_EQ(events[0].Text("status"), "available");
}

TEST_F(SoundEngineVoices, BufferSoundsKeepTheirSamplesWhenTheScriptBufferGoes) {
    Start(ToneFile());
    // One second of 16-bit stereo at 44,100 Hz.
    int32_t b = Buffer_Create(176400, BUFFER_FIXED, 1);
    IBuffer* buffer = Buffer_GetByIndex(b);
    ASSERT_NE(buffer, nullptr);
    for (int i = 0; i < 176400 / 2; ++i) reinterpret_cast<int16_t*>(buffer->data)[i] = (int16_t)(i % 2 ? 3000 : -3000);
    buffer->usedSize = buffer->size;
    double sound = CallReal("audio_create_buffer_sound", {N(b), N(4), N(44100), N(0), N(0), N(1)});
    ASSERT_EQ(sound, 100000);
    EXPECT_NEAR(CallReal("audio_sound_length", {N(sound)}), 1.0, 1e-6);
    EXPECT_EQ(CallReal("audio_exists", {N(sound)}), 0) << "buffer sounds do not count as assets";
    EXPECT_EQ(CallReal("audio_create_buffer_sound", {N(b), N(4), N(44100), N(176000), N(1000), N(0)}), -1);
    EXPECT_EQ(CallReal("audio_create_buffer_sound", {N(b + 1), N(4), N(44100), N(0), N(0), N(0)}), -1);

    double h = CallReal("audio_play_sound", {N(sound), N(10), N(0)});
    ASSERT_GE(h, 400001);
    Buffer_DeleteByIndex(b);
    EXPECT_FALSE(Silent(Frame())) << "the sound plays from its own copy";
    EXPECT_EQ(CallReal("audio_free_buffer_sound", {N(sound)}), 1);
    EXPECT_EQ(CallReal("audio_is_playing", {N(h)}), 0);
    EXPECT_EQ(CallReal("audio_free_buffer_sound", {N(sound)}), 0);

    ErrorCapture errors;
    Call("audio_create_buffer_sound", {N(b), N(5), N(44100), N(0), N(0), N(0)});
    EXPECT_EQ(errors.last(), "audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)");
}

TEST_F(SoundEngineVoices, PlayQueueReportsEachBufferOnceItHasPlayed) {
    Start(ToneFile());
    double queue = CallReal("audio_create_play_queue", {N(4), N(500), N(0)});
    ASSERT_EQ(queue, 200000);
    EXPECT_TRUE(Saw("create queue 200000\n"));
    EXPECT_EQ(g_Audio.queues.Get(0)->sampleRate, 1000);

    std::vector<int32_t> buffers;
    for (int i = 0; i < 3; ++i) {
        int32_t b = Buffer_Create(96, BUFFER_FIXED, 1);  // 48 samples: 48 ms at 1,000 Hz
        IBuffer* buffer = Buffer_GetByIndex(b);
        for (int k = 0; k < 48; ++k) reinterpret_cast<int16_t*>(buffer->data)[k] = 2000;
        buffer->usedSize = 96;
        buffers.push_back(b);
        EXPECT_GE(CallReal("audio_queue_sound", {N(queue), N(b), N(0), N(0)}), 400001);
    }
    EXPECT_TRUE(DeliverEvents().empty());
    EXPECT_GE(CallReal("audio_play_sound", {N(queue), N(10), N(0)}), 400001);
    std::vector<SoundEngineEvent> events;
    for (int f = 0; f < 12; ++f) {
        Frame();
        for (const SoundEngineEvent& e : DeliverEvents()) events.push_back(e);
    }
    ASSERT_EQ(events.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].kind, ASYNC_EVENT_AUDIO_PLAYBACK);
        EXPECT_EQ(events[i].Number("queue_id"), 200000);
        EXPECT_EQ(events[i].Number("buffer_id"), buffers[i]);
        EXPECT_EQ(events[i].Number("queue_shutdown"), 0);
    }

    // Freeing a queue with buffers still queued reports each of them.
    EXPECT_GE(CallReal("audio_queue_sound", {N(queue), N(buffers[0]), N(0), N(0)}), 400001);
    EXPECT_GE(CallReal("audio_queue_sound", {N(queue), N(buffers[1]), N(0), N(0)}), 400001);
    EXPECT_EQ(CallReal("audio_free_play_queue", {N(queue)}), 1);
    events = DeliverEvents();
    ASSERT_EQ(events.size(), 2u);
    for (const SoundEngineEvent& e : events) EXPECT_EQ(e.Number("queue_shutdown"), 1);
    EXPECT_EQ(CallReal("audio_free_play_queue", {N(queue)}), 0);
    for (int32_t b : buffers) Buffer_DeleteByIndex(b);
}

}  // namespace

}  // namespace sound_engine_voice_test
