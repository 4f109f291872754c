// A small audio world for tests: a null device that is never started (tests
// mix periods by hand), its context made current, the bus registry, and a
// clock the test sets.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/audio/Audio_Bus.h"
#include "runtime/audio/Audio_Clock.h"
#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/QVOpenAL/Mixer.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"
#include "runtime/audio/QVOpenAL/QVOpenAL_Records.h"
#include "runtime/audio/QVOpenAL/null/ALCdevice_null.h"

// The audio clock the tests set; stream and device threads read it while
// the test thread moves it on.
struct TestClock {
    static std::atomic<int64_t>& Now() {
        static std::atomic<int64_t> now{0};
        return now;
    }
    static int64_t Read() { return Now().load(); }
};

// Collects console lines while it lives (device threads print too).
class ConsoleCapture {
public:
    ConsoleCapture() {
        std::lock_guard<std::mutex> guard(Mutex());
        Store().clear();
        previous_ = Audio_SetConsoleSink(&Record);
    }
    ~ConsoleCapture() { Audio_SetConsoleSink(previous_); }
    std::vector<std::string> Lines() const {
        std::lock_guard<std::mutex> guard(Mutex());
        return Store();
    }
    bool Saw(const std::string& text) const {
        for (const std::string& l : Lines())
            if (l == text) return true;
        return false;
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Store() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Record(const char* text) {
        std::lock_guard<std::mutex> guard(Mutex());
        Store().push_back(text);
    }
    AudioConsoleSink previous_;
};

class AudioWorld {
public:
    explicit AudioWorld(int format = AL_FORMAT_STEREO_FLOAT32, int frequency = 48000) {
        TestClock::Now() = 1000000;
        AudioClock_Set(&TestClock::Read);
        Mixer_ResetLastMixStamp();
        QVOpenAL_SetFrameStamp(0);
        device = new ALCdevice_null;
        device->format = format;
        device->frequency = frequency;
        Mixer_InitPanning(device);
        context = alcCreateContext(device, nullptr);
        alcMakeContextCurrent(context);
        buses = new AudioBusManager;
        alGetError();
    }
    ~AudioWorld() {
        AudioBus* main = buses->GetMainBus();
        delete buses;
        if (main) main->Free(false);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        delete device;
        AudioClock_Set(nullptr);
    }
    AudioWorld(const AudioWorld&) = delete;
    AudioWorld& operator=(const AudioWorld&) = delete;

    int Channels() const { return device->outputChannels; }

    // One period: mix into floats (a float device format) and advance.
    std::vector<float> Mix(int frames) {
        std::vector<float> out((size_t)frames * Channels(), 0.0f);
        Mixer_MixPeriod(device, out.data(), frames, true);
        Mixer_AdvanceSources(device, frames);
        return out;
    }

    // A buffer over float samples kept alive by the world.
    unsigned Buffer(const std::vector<float>& samples, int channels = 1, int frequency = 48000) {
        data_.push_back(samples);
        unsigned id = 0;
        alGenBuffers(1, &id);
        alBufferData(id, channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32, data_.back().data(),
                     (int)(samples.size() * sizeof(float)), frequency);
        return id;
    }

    // A source on a buffer; direct sources skip distance and panning.
    unsigned Source(unsigned buffer, bool direct = true) {
        unsigned id = 0;
        alGenSources(1, &id);
        alSourcei(id, AL_BUFFER, (int)buffer);
        alSourcei(id, AL_SOURCE_DIRECT, direct ? 1 : 0);
        alSourcei(id, AL_SOURCE_RELATIVE, 1);
        return id;
    }

    SourceRecord* Record(unsigned id) { return Context_FindSource(context, id); }

    ALCdevice_null* device;
    ALCcontext* context;
    AudioBusManager* buses;

private:
    std::vector<std::vector<float>> data_;
};
