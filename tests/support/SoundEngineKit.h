// The audio engine on a game data file built by the data writer, with the
// null output device held still: the test's clock only moves when the test
// says so, the device's own thread is stopped, and the test mixes periods
// by hand (16-bit stereo at 48 kHz), so every run hears exactly the same.
//
// Game files (group files, Ogg files) go into a throw-away folder that
// serves as the folder of the game data file.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/values/SharedString.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/datawriter/DataWriter_Audio.h"
#include "runtime/audio/Audio_Engine.h"
#include "runtime/audio/QVOpenAL/ALCdevice.h"
#include "runtime/audio/QVOpenAL/Mixer.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"
#include "BuiltinCall.h"
#include "EnvironmentOverride.h"
#include "GameDataFixture.h"
#include "AudioWorld.h"

struct SoundEngineEvent {
    int32_t kind;
    AsyncPayload payload;
    double Number(const char* key) const {
        const AsyncPayloadEntry* e = payload.Find(key);
        return e ? e->number : -12345.0;
    }
    std::string Text(const char* key) const {
        const AsyncPayloadEntry* e = payload.Find(key);
        return e ? e->text : std::string("<none>");
    }
};

class SoundEngineTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // Put back at the end: a later test in the process may open a window.
        EnvironmentOverride::Set("KV_HEADLESS", "1");
        TestClock::Now() = 5000000;
        AudioClock_Set(&TestClock::Read);
        console_ = new ConsoleCapture;
        char pattern[] = "/tmp/kvsnd.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = std::filesystem::canonical(pattern).string();
        AsyncRequest_Clear();
        events_.clear();
        AsyncRequest_SetDeliveryCallback(&SoundEngineTest::Deliver, this);
        Audio_SetNoAudio(false);
        Audio_InstallChunkReaders();
    }

    void TearDown() override {
        Audio_Shutdown();
        Audio_SetNoAudio(false);
        Audio_SetOggMainThreadPolling(false);
        GameData_UnregisterChunkReader(ChunkTag("SOND"));
        GameData_UnregisterChunkReader(ChunkTag("AUDO"));
        GameData_UnregisterChunkReader(ChunkTag("AGRP"));
        AsyncRequest_Clear();
        AsyncRequest_SetDeliveryCallback(nullptr, nullptr);
        delete console_;
        AudioClock_Set(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        EnvironmentOverride::RestoreAll();
        GameDataTest::TearDown();
        // Names the load and the bus class added go with the test.
        Variable_InitNameTables(0, 0);
    }

    // Loads the file (a copy in memory, or with `mapped` written to the
    // throw-away folder and loaded from there as the game's is, mapped),
    // names the throw-away folder as its folder, starts the engine and
    // makes group 0 playable.
    void Start(DataWriter::DataFile file, bool polling = false, bool mapped = false) {
        file.options.audio = true;
        if (mapped) {
            WriteFile("data.win", DataWriter::Build(file));
            ASSERT_TRUE(RunnerLoadGame((folder_ + "/data.win").c_str())) << GameData_LastError();
            ASSERT_TRUE(g_GameData.imageMapped);
            ASSERT_TRUE(GameData_LoadAll()) << GameData_LastError();
        } else {
            ASSERT_TRUE(Load(file)) << GameData_LastError();
        }
        Runner_SetDataFileFolder((folder_ + "/data.win").c_str());
        Audio_SetOggMainThreadPolling(polling);
        ASSERT_TRUE(Audio_Init());
        Audio_PrepareSounds();
        Function_Reset();
        Audio_RegisterBuiltins();
        if (Audio_IsNoAudio()) return;  // no device is opened
        device_ = alcGetContextsDevice(alcGetCurrentContext());
        ASSERT_NE(device_, nullptr);
        device_->StopMixing();
        device_->thread.Join();
    }

    // Mixes one period of frames and returns it (interleaved stereo).
    std::vector<int16_t> Mix(int frames) {
        std::vector<int16_t> out((size_t)frames * 2, 0);
        if (!Mixer_MixPeriod(device_, out.data(), frames, true)) std::fill(out.begin(), out.end(), 0);
        Mixer_AdvanceSources(device_, frames);
        return out;
    }

    // One frame of the game: the clock moves on, the engine ticks, one
    // frame's worth of sound is mixed.
    std::vector<int16_t> Frame(int milliseconds = 20) {
        TestClock::Now() += milliseconds * 1000;
        Audio_Tick();
        Audio_SyncPendingVoices();
        return Mix(48 * milliseconds);
    }

    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(folder_ + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), (std::streamsize)bytes.size());
    }

    std::vector<SoundEngineEvent> DeliverEvents() {
        events_.clear();
        AsyncRequest_ProcessPending();
        return events_;
    }

    // Calls a builtin by name with number arguments.
    RValue Call(const char* name, std::vector<RValue> args = {}) { return Test_CallBuiltin(name, args); }
    static RValue N(double d) { return RValue_Real(d); }
    double CallReal(const char* name, std::vector<RValue> args = {}) {
        RValue r = Call(name, std::move(args));
        double d = RValue_Kind(r) == VALUE_REAL || RValue_Kind(r) == VALUE_BOOL ? r.real : -99999.0;
        RValue_Free(&r);
        return d;
    }

    bool Saw(const std::string& line) const { return console_->Saw(line); }
    bool SawStarting(const std::string& prefix) const {
        for (const std::string& l : console_->Lines())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }

    std::string folder_;
    ALCdevice_struct* device_ = nullptr;

private:
    static void Deliver(int32_t kind, const AsyncPayload& payload, void* user) {
        static_cast<SoundEngineTest*>(user)->events_.push_back({kind, payload});
    }
    ConsoleCapture* console_ = nullptr;
    std::vector<SoundEngineEvent> events_;
};

// A short 16-bit mono tone.
inline std::vector<int16_t> SoundEngineTone(int frames, int amplitude = 8000) {
    std::vector<int16_t> s((size_t)frames);
    for (int i = 0; i < frames; ++i) s[(size_t)i] = (int16_t)(((i / 24) % 2) ? amplitude : -amplitude);
    return s;
}
