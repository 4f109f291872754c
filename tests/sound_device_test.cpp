// Output devices: the null device's pacing, a generated WAVE file played
// through it and compared sample for sample, headless selection, and the SDL
// device falling back to the null pacing when its output is lost.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/audio/Audio_Output.h"
#include "runtime/audio/QVOpenAL/ALCdevice.h"
#include "runtime/audio/QVOpenAL/sdl/ALCdevice_sdl.h"
#include "support/AudioWorld.h"
#include "support/EnvironmentOverride.h"

namespace {

// A 16-bit stereo RIFF WAVE image of the given frames.
std::vector<uint8_t> MakeWave(const std::vector<int16_t>& interleaved, uint32_t rate) {
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back((uint8_t)(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { out.push_back((uint8_t)v); out.push_back((uint8_t)(v >> 8)); };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    const uint32_t bytes = (uint32_t)(interleaved.size() * 2);
    tag("RIFF"); u32(36 + bytes); tag("WAVE");
    tag("fmt "); u32(16); u16(1); u16(2); u32(rate); u32(rate * 4); u16(4); u16(16);
    tag("data"); u32(bytes);
    for (int16_t s : interleaved) u16((uint16_t)s);
    return out;
}

std::vector<int16_t> TestPcm(int frames) {
    std::vector<int16_t> pcm(2 * (size_t)frames);
    for (int i = 0; i < frames; ++i) {
        pcm[2 * i] = (int16_t)(12000 * std::sin(i * 0.05));
        pcm[2 * i + 1] = (int16_t)((i * 37) % 20000 - 10000);
    }
    return pcm;
}

// Everything a null device plays, gathered by its tap.
struct Recorder {
    std::mutex mutex;
    std::vector<int16_t> samples;
    static void Tap(const void* data, int frames, void* user) {
        auto* r = static_cast<Recorder*>(user);
        const auto* s = static_cast<const int16_t*>(data);
        std::lock_guard<std::mutex> guard(r->mutex);
        r->samples.insert(r->samples.end(), s, s + 2 * (size_t)frames);
    }
};

bool WaitUntil(const std::function<bool()>& done, int milliseconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

int StateOf(unsigned source) {
    int state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

TEST(DeviceFormat, MixFormatsMapToDeviceFormats) {
    struct Case { bool isFloat; int bits, channels, format; };
    const Case cases[] = {
        {true, 32, 2, AL_FORMAT_STEREO_FLOAT32}, {false, 16, 6, AL_FORMAT_51CHN16},
        {true, 32, 3, AL_FORMAT_MONO_FLOAT32},   {false, 8, 8, AL_FORMAT_71CHN8},
        {false, 16, 7, AL_FORMAT_61CHN16},       {false, 24, 6, AL_FORMAT_STEREO_FLOAT32},
        {true, 32, 4, AL_FORMAT_QUAD32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ALCdevice_FormatFromMix(c.isFloat, c.bits, c.channels), c.format)
            << c.isFloat << " " << c.bits << " " << c.channels;
}

TEST(NullDevice, PacesWholePeriodsAndCatchesUpAfterAStall) {
    AudioWorld world(AL_FORMAT_STEREO16);
    NullPacer& pacer = world.device->Pacer();
    pacer.Begin(world.device, 0);
    EXPECT_EQ(pacer.Pump(33000), 0) << "less than one period is due";
    EXPECT_EQ(pacer.Pump(33400), 1);
    EXPECT_EQ(pacer.Pump(133400), 3) << "a 100 ms stall mixes three periods back to back";
    EXPECT_EQ(pacer.Pump(133400), 0);
}

TEST(NullDevice, SleepsUntilTheNextPeriodIsDueAndNotPastIt) {
    AudioWorld world(AL_FORMAT_STEREO16);
    NullPacer& pacer = world.device->Pacer();
    pacer.Begin(world.device, 0);
    EXPECT_EQ(pacer.MicrosUntilDue(0), NullPacer::kLongestNapMicros) << "a long wait is cut short for stop requests";
    // Each wake it asks for lands on a due period, and a microsecond sooner
    // finds none: the thread neither spins nor oversleeps a period.
    int64_t now = 30000;
    for (int period = 1; period <= 40; ++period) {
        int64_t wait;
        while ((wait = pacer.MicrosUntilDue(now)) == NullPacer::kLongestNapMicros) now += wait;
        ASSERT_GT(wait, 0) << "period " << period;
        ASSERT_EQ(pacer.Pump(now + wait - 1), 0) << "period " << period;
        now += wait;
        ASSERT_EQ(pacer.MicrosUntilDue(now), 0) << "period " << period;
        ASSERT_EQ(pacer.Pump(now), 1) << "period " << period;
    }
    EXPECT_GT(pacer.MicrosUntilDue(now), 1000) << "after a mix the next period is most of a period away";
}

TEST(NullDevice, OneSecondSoundStopsAfterOneSecond) {
    AudioWorld world(AL_FORMAT_STEREO16);
    unsigned s = world.Source(world.Buffer(std::vector<float>(48000, 0.1f)));
    alSourcePlay(s);
    NullPacer& pacer = world.device->Pacer();
    pacer.Begin(world.device, 0);
    pacer.Pump(966666);  // 29 periods: 46,400 frames
    EXPECT_EQ(StateOf(s), AL_PLAYING);
    pacer.Pump(1000000);
    EXPECT_EQ(StateOf(s), AL_STOPPED);
}

TEST(NullDevice, PlaysAGeneratedWaveSampleForSample) {
    setenv("KV_HEADLESS", "1", 1);
    AudioClock_Set(nullptr);
    {
        ConsoleCapture console;
        ALCdevice_struct* chosen = alcOpenDevice(nullptr);
        EXPECT_NE(dynamic_cast<ALCdevice_null*>(chosen), nullptr) << "KV_HEADLESS selects the null device";
        EXPECT_TRUE(console.Lines().empty()) << "no fallback message for a chosen null device";
        alcCloseDevice(chosen);
    }
    unsetenv("KV_HEADLESS");

    // A null device whose periods are recorded; its thread starts last.
    Recorder recorder;
    auto* device = new ALCdevice_null;
    device->Pacer().SetTap(&Recorder::Tap, &recorder);
    Mixer_InitPanning(device);
    ALCcontext* context = alcCreateContext(device, nullptr);
    alcMakeContextCurrent(context);
    auto* buses = new AudioBusManager;
    EXPECT_EQ(Audio_GetOutputRate(), 48000);
    EXPECT_EQ(Audio_GetOutputChannels(), 2);

    const std::vector<int16_t> pcm = TestPcm(6000);
    const std::vector<uint8_t> wave = MakeWave(pcm, 48000);
    unsigned buffer = QVOpenAL_BufferFromWaveImage(wave.data(), (int)wave.size());
    ASSERT_NE(buffer, 0u);
    unsigned s = 0;
    alGenSources(1, &s);
    alSourcei(s, AL_BUFFER, (int)buffer);
    alSourcei(s, AL_SOURCE_DIRECT, 1);
    alSourcei(s, AL_SOURCE_RELATIVE, 1);
    alSourcePlay(s);
    device->StartMixing();
    ASSERT_TRUE(WaitUntil([&] { return StateOf(s) == AL_STOPPED; }, 5000));
    alcCloseDevice(device);

    const std::vector<int16_t>& got = recorder.samples;
    ASSERT_GE(got.size(), pcm.size());
    for (size_t i = 0; i < pcm.size(); ++i) ASSERT_EQ(got[i], pcm[i]) << "sample " << i;
    for (size_t i = pcm.size(); i < got.size(); ++i) ASSERT_EQ(got[i], 0) << "silence after the end";

    AudioBus* main = buses->GetMainBus();
    delete buses;
    main->Free(false);
    context->device = nullptr;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
}

int LostProbe(uint32_t) { return 0; /* SDL_AUDIO_STOPPED */ }

TEST(SdlDevice, LostOutputFallsBackToPacingAndSaysSo) {
    EnvironmentRestore restore;
    EnvironmentOverride::Set("KV_HEADLESS", nullptr);
    EnvironmentOverride::Set("SDL_AUDIODRIVER", "dummy");
    AudioClock_Set(nullptr);
    ConsoleCapture console;
    ALCdevice_struct* device = alcOpenDevice(nullptr);
    auto* sdl = dynamic_cast<ALCdevice_sdl*>(device);
    if (!sdl) {
        alcCloseDevice(device);
        GTEST_SKIP() << "SDL's dummy audio driver is not available";
    }
    EXPECT_EQ(device->format, AL_FORMAT_STEREO_FLOAT32);
    EXPECT_EQ(device->frequency, 48000);
    ALCcontext* context = alcCreateContext(device, nullptr);
    alcMakeContextCurrent(context);
    auto* buses = new AudioBusManager;
    std::vector<float> tenth(4800, 0.2f);
    unsigned buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, tenth.data(), (int)(tenth.size() * sizeof(float)), 48000);
    unsigned s = 0;
    alGenSources(1, &s);
    alSourcei(s, AL_BUFFER, (int)buffer);
    alSourcePlay(s);
    EXPECT_TRUE(WaitUntil([&] { return StateOf(s) == AL_STOPPED; }, 5000)) << "SDL's callback mixes";

    ALCdevice_sdl::SetStatusProbe(&LostProbe);
    EXPECT_TRUE(WaitUntil([&] { return sdl->Lost(); }, 5000));
    // The watch thread says so right after it takes over; wait for the line.
    EXPECT_TRUE(WaitUntil(
        [&] { return console.Saw("Audio output device lost.  Falling back to use dummy output.\n"); }, 5000));
    alSourcei(s, AL_BUFFER, (int)buffer);
    alSourcePlay(s);
    EXPECT_TRUE(WaitUntil([&] { return StateOf(s) == AL_STOPPED; }, 5000)) << "sounds still advance and end";

    alcCloseDevice(device);
    ALCdevice_sdl::SetStatusProbe(nullptr);
    // Nothing mixes after the device is closed.
    alSourcei(s, AL_BUFFER, (int)buffer);
    alSourcePlay(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(Context_FindSource(context, s)->positionFrame, 0u);

    AudioBus* main = buses->GetMainBus();
    delete buses;
    main->Free(false);
    context->device = nullptr;
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
}

TEST(SdlDevice, UnusableOutputFallsBackToTheNullDevice) {
    EnvironmentRestore restore;
    EnvironmentOverride::Set("KV_HEADLESS", nullptr);
    EnvironmentOverride::Set("SDL_AUDIODRIVER", "no-such-driver");
    ConsoleCapture console;
    ALCdevice_struct* device = alcOpenDevice(nullptr);
    EXPECT_NE(dynamic_cast<ALCdevice_null*>(device), nullptr);
    EXPECT_TRUE(console.Saw("Could not initialize audio output device.  Falling back to use dummy output.\n"));
    alcCloseDevice(device);
}

}  // namespace
