// Audio mixer: CPU time to mix 64 voices for one second of 48 kHz stereo
// (30 periods of 1,600 frames: 3D parameters, resampling, gain ramps, bus
// processing and output conversion), against the plain summation of the
// same 64 voices with fixed gains.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "runtime/audio/Audio_Bus.h"
#include "runtime/audio/QVOpenAL/Mixer.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"
#include "runtime/audio/QVOpenAL/null/ALCdevice_null.h"

namespace {

constexpr int kVoices = 64;
constexpr int kRate = 48000;
constexpr int kPeriod = 1600;

// One second of a different tone per voice, mono 16-bit.
std::vector<std::vector<int16_t>> MakeVoices() {
    std::vector<std::vector<int16_t>> voices(kVoices, std::vector<int16_t>(kRate));
    for (int v = 0; v < kVoices; ++v)
        for (int i = 0; i < kRate; ++i)
            voices[v][i] = (int16_t)(2000 * std::sin(2 * M_PI * (110.0 + 20.0 * v) * i / kRate));
    return voices;
}

void BM_MixerMix64Voices(benchmark::State& state) {
    const auto voices = MakeVoices();
    auto* device = new ALCdevice_null;
    device->format = AL_FORMAT_STEREO16;
    Mixer_InitPanning(device);
    ALCcontext* context = alcCreateContext(device, nullptr);
    alcMakeContextCurrent(context);
    auto* buses = new AudioBusManager;
    AudioBus_ReserveMix(device->outputChannels, kPeriod);
    unsigned buffers[kVoices], sources[kVoices];
    alGenBuffers(kVoices, buffers);
    alGenSources(kVoices, sources);
    for (int v = 0; v < kVoices; ++v) {
        alBufferData(buffers[v], AL_FORMAT_MONO16, voices[v].data(), kRate * 2, kRate);
        alSourcei(sources[v], AL_BUFFER, (int)buffers[v]);
        alSourcei(sources[v], AL_LOOPING, 1);
        // Spread around the listener, some moving, some pitched.
        const float angle = (float)(2 * M_PI * v / kVoices);
        alSource3f(sources[v], AL_POSITION, 5.0f * std::cos(angle), 0.0f, 5.0f * std::sin(angle));
        alSource3f(sources[v], AL_VELOCITY, 0.0f, 0.0f, (float)(v % 3));
        alSourcef(sources[v], AL_PITCH, v % 4 == 0 ? 1.5f : 1.0f);
        alSourcePlay(sources[v]);
    }
    std::vector<int16_t> out(2 * kPeriod);
    for (auto _ : state) {
        for (int p = 0; p < kRate / kPeriod; ++p) {
            Mixer_MixPeriod(device, out.data(), kPeriod, true);
            Mixer_AdvanceSources(device, kPeriod);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kRate * kVoices);
    AudioBus* main = buses->GetMainBus();
    delete buses;
    main->Free(false);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    delete device;
}
BENCHMARK(BM_MixerMix64Voices)->Unit(benchmark::kMillisecond);

void BM_PlainSum64Voices(benchmark::State& state) {
    const auto voices = MakeVoices();
    std::vector<std::vector<float>> floats(kVoices, std::vector<float>(kRate));
    for (int v = 0; v < kVoices; ++v)
        for (int i = 0; i < kRate; ++i) floats[v][i] = voices[v][i] / 32768.0f;
    std::vector<float> mix(2 * kRate);
    std::vector<int16_t> out(2 * kRate);
    for (auto _ : state) {
        std::fill(mix.begin(), mix.end(), 0.0f);
        for (int v = 0; v < kVoices; ++v) {
            const float left = 0.5f + 0.004f * v, right = 1.0f - left;
            const float* in = floats[v].data();
            for (int i = 0; i < kRate; ++i) {
                mix[2 * i] += in[i] * left;
                mix[2 * i + 1] += in[i] * right;
            }
        }
        for (int i = 0; i < 2 * kRate; ++i) out[i] = (int16_t)std::fmax(-32768.0f, std::fmin(32767.0f, mix[i] * 32768.0f));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kRate * kVoices);
}
BENCHMARK(BM_PlainSum64Voices)->Unit(benchmark::kMillisecond);

}  // namespace
