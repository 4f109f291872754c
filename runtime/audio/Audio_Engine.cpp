// Audio engine state: start-up, channel count, per-frame update, shut-down.
#include "runtime/audio/Audio_Engine.h"

#include <algorithm>

#include "runtime/files/AsyncRequest.h"
#include "runtime/datafile/Options.h"
#include "runtime/datafile/GameData.h"
#include "runtime/graphics/Frame.h"
#include "runtime/audio/Audio_Bus.h"
#include "runtime/audio/Audio_Clock.h"
#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/Audio_ScriptValue.h"
#include "runtime/audio/Audio_StreamOgg.h"
#include "runtime/audio/QVOpenAL/Mixer.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"

AudioEngineState g_Audio;

namespace {

// Whether Audio_Init opened the device and made the context (a test may
// bring its own context; that one stays the test's).
bool g_ownsContext = false;

void CreateSources(int n) {
    g_Audio.sourceCount = n;
    g_Audio.voiceLimit = n - 1;
    g_Audio.sourceIds.assign((size_t)n, 0);
    alGenSources(n, g_Audio.sourceIds.data());
    Audio_CheckError("Generating AL sources");
    if (!g_Audio.ogg) g_Audio.ogg = new COggAudio;
    g_Audio.ogg->Init(OGG_THREADS, n);
    g_Audio.voiceLimit = n;
}

void DeleteSources() {
    if (g_Audio.sourceIds.empty()) return;
    for (unsigned id : g_Audio.sourceIds) alSourcei(id, AL_BUFFER, 0);
    alDeleteSources((int)g_Audio.sourceIds.size(), g_Audio.sourceIds.data());
    Audio_CheckError("Deleting AL sources");
    g_Audio.sourceIds.clear();
}

}  // namespace

void Audio_SetNoAudio(bool noAudio) { g_Audio.noAudio = noAudio; }
bool Audio_IsNoAudio() { return g_Audio.noAudio; }
void Audio_SetAvailable(bool available) {
    g_Audio.available = available;
    g_Audio.availableOverride = true;
}
bool Audio_IsAvailable() { return g_Audio.available; }
bool Audio_EffectsEnabled() { return g_Audio.effectsEnabled; }
int32_t Audio_GetDebugOverlayFlags() { return g_DebugOverlayFlags; }
void Audio_SetDebugOverlayFlags(int32_t flags) { g_DebugOverlayFlags = flags; }

int Audio_CheckError(const char* label) {
    int e = alGetError();
    if (e != AL_NO_ERROR) {
        if (label) Audio_ConsolePrintf("OpenAL error: %d (%s)\n", e, label);
        else Audio_ConsolePrintf("OpenAL error: %d\n", e);
    }
    return e;
}

bool Audio_Init() {
    g_Audio.effectsEnabled = Feature_IsEnabled("audio-fx");
    if (!g_Audio.availableOverride) g_Audio.available = g_GameOptions.audio;
    if (g_Audio.noAudio) {
        g_Audio.available = false;
        return true;
    }
    if (!g_Audio.available || g_Audio.initialised) return true;
    if (!alcGetCurrentContext()) g_ownsContext = QVOpenAL_Init(nullptr, nullptr);
    Audio_CheckError("Initialising AL");
    if (!g_Audio.busManager && !AudioBusManager::Instance()) g_Audio.busManager = new AudioBusManager;
    if (!g_Audio.listener) g_Audio.listener = new AudioListener;
    Audio_EmitterInstallBusHook();
    g_Audio.voiceLimit = 127;
    CreateSources(g_Audio.voiceLimit + 1);
    alDistanceModel(AL_INVERSE_DISTANCE);
    AudioListener* l = g_Audio.listener;
    l->position[0] = l->position[1] = l->position[2] = 0.0f;
    const float orientation[6] = {0, 0, 1, 0, 1, 0};
    std::copy(orientation, orientation + 6, l->orientation);
    l->changed = true;
    g_Audio.initialised = true;
    g_Audio.firstTick = g_Audio.currentTick = 0;
    Audio_CheckError("Audio_Init");
    return true;
}

void Audio_PrepareSounds() {
    if (g_Audio.noAudio || !g_Audio.available) return;
    AudioGroup_CollectSounds();
    for (int32_t i = 0; i < g_Audio.sounds.Length(); ++i)
        if (cAudio_Sound* s = g_Audio.sounds.Get(i)) Audio_LoadSoundData(s, 0);
    // Reading each sound's header brought in most of the audio data (the
    // system maps the pages around each one read): the short sounds are
    // copied into their buffers now, and an Ogg sound's bytes are read only
    // while it plays (SOggChannel lets them go again when it is done).
    uint32_t payload = 0, size = 0;
    if (GameData_FindChunk(ChunkTag("AUDO"), 0, &payload, &size))
        GameData_ForgetImageBytes(g_GameData.image.base + payload, size);
}

void Audio_PostSystemStatus() {
    AsyncPayload payload;
    payload.AddString("event_type", "audio_system_status");
    payload.AddString("status", "available");
    HttpRequest_CreateAsyncEvent(payload, ASYNC_EVENT_SYSTEM);
}

void Audio_SetChannelCount(int n) {
    if (!Audio_On()) return;
    n = std::max(n, 2);
    n = n + n % 4;
    if (n == g_Audio.sourceCount) return;
    Audio_ConsolePrintf("Audio setting channel count to %d\n", n);
    Audio_StopAll(true);
    // Immediate stops of Ogg voices finish in the threads' last pass; the
    // threads are joined here, so no channel refers to a voice after this.
    if (g_Audio.ogg) g_Audio.ogg->Shutdown();
    for (int32_t i = 0; i < g_Audio.queues.Length(); ++i)
        if (cAudio_Sound* q = g_Audio.queues.Get(i)) q->queueVoice = nullptr;
    for (int32_t i = 0; i < g_Audio.emitters.Length(); ++i)
        if (CEmitter* e = g_Audio.emitters.Get(i)) e->voices.clear();
    DeleteSources();
    g_Audio.voices.SetLength(0);
    CreateSources(n);
}

void Audio_Shutdown() {
    // Recordings need no output device: they may run without one.
    Audio_StopAllRecordings();
    // The devices counted go with the engine: a restarted one counts again.
    g_Audio.recorders.SetLength(0);
    if (!g_Audio.initialised) {
        AudioGroup_FreeAll();
        Audio_FreeSoundTables();
        return;
    }
    Audio_StopAll(true);
    if (g_Audio.ogg) g_Audio.ogg->Shutdown();
    // Group loads still running finish first: they write into the sounds.
    AudioGroup_JoinLoads();
    for (int32_t i = 0; i < g_Audio.queues.Length(); ++i)
        if (cAudio_Sound* q = g_Audio.queues.Get(i)) q->queueVoice = nullptr;
    DeleteSources();
    // The device stops (its thread joined) before the context and the
    // buffers go, so no mixing period sees them leave.
    if (g_ownsContext) QVOpenAL_Shutdown();
    g_ownsContext = false;
    delete g_Audio.listener;
    g_Audio.listener = nullptr;
    AudioGroup_FreeAll();
    // Emitters leave their buses before they go, so no bus keeps a pointer.
    if (AudioBusManager* m = AudioBusManager::Instance())
        for (int32_t i = 0; i < g_Audio.emitters.Length(); ++i)
            if (CEmitter* e = g_Audio.emitters.Get(i)) m->SetEmitterBus(e, nullptr);
    g_Audio.emitters.SetLength(0);
    Audio_FreeSoundTables();
    g_Audio.voices.SetLength(0);
    delete g_Audio.ogg;
    g_Audio.ogg = nullptr;
    if (g_Audio.busManager) {
        AudioBus* main = g_Audio.busManager->GetMainBus();
        delete g_Audio.busManager;
        if (main) main->Free(false);
        g_Audio.busManager = nullptr;
    }
    AudioBusManager::SetEmitterBusSetter(nullptr);
    g_Audio.initialised = false;
    g_Audio.sourceCount = 0;
    g_Audio.voiceLimit = 127;
    g_Audio.globalListenerMask = 1;
    g_Audio.falloffModel = 0;
    g_Audio.firstTick = g_Audio.currentTick = 0;
    g_Audio.availableOverride = false;
    g_Audio.available = false;
}

void Audio_Tick() {
    if (!Audio_On()) return;
    int64_t now = AudioClock_Now();
    if (g_Audio.firstTick == 0) {
        g_Audio.firstTick = now;
        Mixer_SetLastMixStampIfUnset(now);
    }
    g_Audio.currentTick = now;
    QVOpenAL_SetFrameStamp(now);
    AudioGroup_Update();
    Audio_ListenerPush();
    Audio_CheckError("Audio_Tick Start");
    if (g_Audio.ogg) g_Audio.ogg->Update();
    auto updateTable = [](cOwningArrayDelete<cAudio_Sound>& table) {
        for (int32_t i = 0; i < table.Length(); ++i)
            if (cAudio_Sound* s = table.Get(i)) AudioGain_Update(&s->gain);
    };
    updateTable(g_Audio.sounds);
    updateTable(g_Audio.bufferSounds);
    updateTable(g_Audio.queues);
    Audio_VoiceTick();
    Audio_EmitterTick();
    Audio_DeliverRecordings();
    Audio_QueueTick();
    Audio_CheckError("Audio_Tick End");
}

void Audio_SyncPendingVoices() {
    if (!Audio_On() || !g_Audio.ogg) return;
    bool polling = false;
    for (COggThread& t : g_Audio.ogg->threads) polling = polling || (t.started && t.polling);
    if (polling) g_Audio.ogg->Update();
}

void Audio_SetOggMainThreadPolling(bool polling) {
    if (!g_Audio.ogg) g_Audio.ogg = new COggAudio;
    g_Audio.ogg->forcePolling = polling;
}

void Audio_GetMainBusValue(RValue* out) {
    AudioBusManager* m = AudioBusManager::Instance();
    AudioBus* main = m ? m->GetMainBus() : nullptr;
    *out = main ? AudioValue_Struct(main) : RValue_Undefined();
}
