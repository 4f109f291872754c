// Audio engine: the per-frame update with 1,000 sounds in the data file and
// the full pool of 128 voices playing (every gain ramp moved on, every
// voice's gain pushed into its source), and the play call that has to steal
// a voice from a full pool.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <vector>

#include "runtime/values/Function.h"
#include "runtime/values/Variable.h"
#include "runtime/datawriter/DataWriter_Audio.h"
#include "runtime/datafile/GameData.h"
#include "runtime/audio/Audio_Engine.h"
#include "runtime/datafile/DataFileUpcalls.h"

namespace {

constexpr int kSounds = 1000;

// Loads a data file of kSounds short tones and starts the engine on the
// null device.
bool StartEngine() {
    ::setenv("KV_HEADLESS", "1", 1);
    GameData_Free();
    g_DataFileUpcalls = DataFileUpcalls();
    Function_Reset();
    Variable_InitNameTables(0, 0);
    std::vector<int16_t> tone(4800);
    for (size_t i = 0; i < tone.size(); ++i) tone[i] = (int16_t)((i / 24) % 2 ? 3000 : -3000);
    DataWriter::DataFile file;
    file.options.audio = true;
    std::vector<DataWriter::Sound> sounds(kSounds);
    for (int i = 0; i < kSounds; ++i) {
        sounds[(size_t)i].name = "snd_" + std::to_string(i);
        sounds[(size_t)i].audoIndex = 0;
    }
    file.raw.push_back(DataWriter::SoundChunk(sounds));
    file.raw.push_back(DataWriter::AudioDataChunk({DataWriter::WaveImage16(tone, 1, 48000)}));
    std::vector<uint8_t> bytes = DataWriter::Build(file);
    Audio_InstallChunkReaders();
    if (!GameData_UseImage(bytes.data(), (uint32_t)bytes.size(), "/nowhere/data.win") || !GameData_LoadAll())
        return false;
    Audio_Init();
    Audio_PrepareSounds();
    return true;
}

void StopEngine() {
    Audio_Shutdown();
    GameData_Free();
}

int32_t Play(int32_t sound, float priority) {
    SoundPlayRequest r;
    r.soundId = sound;
    r.priority = priority;
    r.loop = true;
    Audio_ResolveRequest(&r);
    return Audio_PlaySound(&r);
}

void BM_AudioTick1000Sounds128Voices(benchmark::State& state) {
    if (!StartEngine()) {
        state.SkipWithError("the data file did not load");
        return;
    }
    for (int i = 0; i < 128; ++i) Play(i, 1.0f);
    Audio_SetGain(0, 0.5f, 1000000);  // one sound fading all the time
    for (auto _ : state) Audio_Tick();
    StopEngine();
}
BENCHMARK(BM_AudioTick1000Sounds128Voices)->Unit(benchmark::kMicrosecond);

void BM_AudioPlayStealingFromAFullPool(benchmark::State& state) {
    if (!StartEngine()) {
        state.SkipWithError("the data file did not load");
        return;
    }
    for (int i = 0; i < 128; ++i) Play(i, 1.0f);
    float priority = 2.0f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Play(500, priority));
        priority += 1.0f;  // each play outranks the last, so it always steals
    }
    StopEngine();
}
BENCHMARK(BM_AudioPlayStealingFromAFullPool)->Unit(benchmark::kMicrosecond);

}  // namespace
