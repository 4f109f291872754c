// Emitters, the listener and the falloff model.
//
// Emitters are never deleted while the engine runs: a freed emitter stays in
// its slot, inactive, and the next create takes it again. Positions and
// velocities reach the sources of an emitter's voices in the per-frame
// update; gain, pitch, falloff and listener mask are pushed at once.
#include "runtime/values/ObjectBase.h"
#include "runtime/audio/Audio_Bus.h"
#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/Audio_ScriptValue.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"
#include "runtime/datastructures/Support_Data_Structures.h"

namespace {

constexpr int kDistanceModels[9] = {0,
                                    AL_INVERSE_DISTANCE,
                                    AL_INVERSE_DISTANCE_CLAMPED,
                                    AL_LINEAR_DISTANCE,
                                    AL_LINEAR_DISTANCE_CLAMPED,
                                    AL_EXPONENT_DISTANCE,
                                    AL_EXPONENT_DISTANCE_CLAMPED,
                                    AL_INVERSE_DISTANCE_FADED,
                                    AL_EXPONENT_DISTANCE_FADED};

bool Live(const CNoise* v) { return v && v->active && !v->Stopping() && v->slot >= 0; }

// The bus registry tells an emitter its new bus; its voices' sources follow.
void SetEmitterBus(CEmitter* e, AudioBus* bus) {
    if (!e) return;
    e->bus = bus;
    for (CNoise* v : e->voices)
        if (v && v->slot >= 0)
            if (unsigned s = Audio_SourceOf(v)) alSourceSetBus(s, bus);
}

}  // namespace

void CEmitter::Reset() {
    x = y = z = vx = vy = vz = 0.0f;
    active = false;
    falloffRef = 100.0f;
    falloffMax = 100000.0f;
    falloffFactor = 1.0f;
    gain = 1.0f;
    pitch = 1.0f;
    listenerMask = g_Audio.globalListenerMask;
    voices.clear();
    if (AudioBusManager* m = AudioBusManager::Instance()) m->SetEmitterToMainBus(this);
}

void Audio_EmitterInstallBusHook() { AudioBusManager::SetEmitterBusSetter(&SetEmitterBus); }

CEmitter* Audio_EmitterGetPtr(int64_t index) {
    if (index < 0 || index > INT32_MAX) return nullptr;
    return g_Audio.emitters.Get(index);
}

void Audio_EmitterAddVoice(CEmitter* e, CNoise* v) {
    for (CNoise*& slot : e->voices)
        if (!slot || !slot->active) {
            slot = v;
            return;
        }
    e->voices.push_back(v);
}

void Audio_EmitterRemoveVoice(CNoise* v) {
    if (!v || !v->emitter) return;
    for (CNoise*& slot : v->emitter->voices)
        if (slot == v) slot = nullptr;
    v->emitter = nullptr;
}

int32_t Audio_EmitterCreate() {
    if (!Audio_On()) return -1;
    for (int32_t i = 0; i < g_Audio.emitters.Length(); ++i) {
        CEmitter* e = g_Audio.emitters.Get(i);
        if (!e) {
            e = new CEmitter;
            g_Audio.emitters.Set(i, e);
        }
        if (!e->active) {
            e->Reset();
            e->active = true;
            return i;
        }
    }
    int32_t at = g_Audio.emitters.Length();
    g_Audio.emitters.SetLength(at + 8);
    auto* e = new CEmitter;
    g_Audio.emitters.Set(at, e);
    e->Reset();
    e->active = true;
    return at;
}

void Audio_EmitterFree(int32_t index) {
    CEmitter* e = Audio_On() ? Audio_EmitterGetPtr(index) : nullptr;
    if (!e) return;
    for (CNoise* v : e->voices)
        if (Live(v)) Audio_StopVoice(v, false);
    e->active = false;
    if (AudioBusManager* m = AudioBusManager::Instance()) m->SetEmitterToMainBus(e);
}

bool Audio_EmitterExists(int32_t index) {
    CEmitter* e = Audio_On() ? Audio_EmitterGetPtr(index) : nullptr;
    return e && e->active;
}

void Audio_EmitterSetPosition(int32_t index, float x, float y, float z) {
    if (CEmitter* e = Audio_On() ? Audio_EmitterGetPtr(index) : nullptr) {
        e->x = x;
        e->y = y;
        e->z = z;
    }
}

void Audio_EmitterSetVelocity(int32_t index, float vx, float vy, float vz) {
    if (CEmitter* e = Audio_On() ? Audio_EmitterGetPtr(index) : nullptr) {
        e->vx = vx;
        e->vy = vy;
        e->vz = vz;
    }
}

void Audio_EmitterSetGain(int32_t index, float gain) {
    CEmitter* e = Audio_On() ? Audio_EmitterGetPtr(index) : nullptr;
    if (!e) return;
    e->gain = gain > 0.0f ? gain : 0.0f;
    for (CNoise* v : e->voices)
        if (Live(v)) alSourcef(Audio_SourceOf(v), AL_GAIN, Audio_VoiceGain(v));
}

void Audio_EmitterSetPitch(int32_t index, float pitch) {
    CEmitter* e = Audio_On() ? Audio_EmitterGetPtr(index) : nullptr;
    if (!e || !(pitch >= 0.0f)) return;
    e->pitch = pitch;
    for (CNoise* v : e->voices)
        if (Live(v)) alSourcef(Audio_SourceOf(v), AL_PITCH, Audio_VoicePitch(v));
}

void Audio_EmitterSetFalloff(int32_t index, float reference, float maximum, float factor) {
    CEmitter* e = Audio_On() ? Audio_EmitterGetPtr(index) : nullptr;
    if (!e) return;
    e->falloffRef = reference;
    e->falloffMax = maximum;
    e->falloffFactor = factor;
    for (CNoise* v : e->voices) {
        if (!v || !v->active) continue;
        cAudio_Sound* s = Audio_SoundFromIndex(v->soundId);
        if (!s) continue;
        int state = Audio_SourceState(v);
        if (!s->PlaysThroughOgg() && state != AL_PLAYING && state != AL_PAUSED) continue;
        unsigned src = Audio_SourceOf(v);
        alSourcef(src, AL_MAX_DISTANCE, maximum);
        alSourcef(src, AL_REFERENCE_DISTANCE, reference);
        alSourcef(src, AL_ROLLOFF_FACTOR, factor);
        if (int err = alGetError()) Audio_ConsolePrintf("Error updating audio emitter %d\n", err);
    }
}

void Audio_EmitterSetListenerMask(int32_t index, uint32_t mask) {
    CEmitter* e = Audio_On() ? Audio_EmitterGetPtr(index) : nullptr;
    if (!e) return;
    e->listenerMask = mask;
    for (CNoise* v : e->voices)
        if (Live(v)) {
            v->listenerMask = mask;
            alSourceSetMask(Audio_SourceOf(v), mask);
        }
}

void Audio_EmitterSetBus(int32_t index, const RValue* value) {
    AudioBusManager* m = AudioBusManager::Instance();
    CEmitter* e = Audio_EmitterGetPtr(index);
    if (!m || !e || !value || RValue_Kind(*value) != VALUE_OBJECT || !value->obj ||
        value->obj->objectKind != OBJECT_KIND_AUDIO_BUS)
        return;
    m->SetEmitterBus(e, static_cast<AudioBus*>(value->obj));
}

double Audio_EmitterGet(int32_t index, int field) {
    CEmitter* e = Audio_On() ? Audio_EmitterGetPtr(index) : nullptr;
    switch (field) {
    case 0: return e ? e->gain : 0.0;
    case 1: return e ? e->pitch : 1.0;
    case 2: return e ? e->x : 0.0;
    case 3: return e ? e->y : 0.0;
    case 4: return e ? e->z : 0.0;
    case 5: return e ? e->vx : 0.0;
    case 6: return e ? e->vy : 0.0;
    case 7: return e ? e->vz : 0.0;
    case 8: return e ? e->listenerMask : 1.0;
    default: return 0.0;
    }
}

void Audio_EmitterGetBus(int32_t index, RValue* out) {
    CEmitter* e = Audio_EmitterGetPtr(index);
    *out = (e && e->bus) ? AudioValue_Struct(e->bus) : RValue_Undefined();
}

void Audio_EmitterTick() {
    for (int32_t i = 0; i < g_Audio.emitters.Length(); ++i) {
        CEmitter* e = g_Audio.emitters.Get(i);
        if (!e || !e->active) continue;
        for (CNoise*& slot : e->voices) {
            CNoise* v = slot;
            if (!v) continue;
            cAudio_Sound* s = Audio_SoundFromIndex(v->soundId);
            int state = Audio_SourceState(v);
            bool ended = !v->active || !s || (!s->PlaysThroughOgg() && state != AL_PLAYING && state != AL_PAUSED);
            if (ended) {
                v->active = false;
                v->stopCounter = 0;
                v->beingStopped = false;
                v->emitter = nullptr;
                slot = nullptr;
                continue;
            }
            unsigned src = Audio_SourceOf(v);
            alSource3f(src, AL_POSITION, e->x, e->y, e->z);
            alSource3f(src, AL_VELOCITY, e->vx, e->vy, e->vz);
            if (int err = alGetError()) Audio_ConsolePrintf("Error updating audio emitter %d\n", err);
        }
    }
}

// ---- listener ---------------------------------------------------------------------

void Audio_ListenerSetPosition(int32_t index, float x, float y, float z) {
    AudioListener* l = g_Audio.listener;
    if (index != 0 || !l) return;
    l->position[0] = x;
    l->position[1] = y;
    l->position[2] = z;
    l->changed = true;
}

void Audio_ListenerSetVelocity(int32_t index, float vx, float vy, float vz) {
    AudioListener* l = g_Audio.listener;
    if (index != 0 || !l) return;
    l->velocity[0] = vx;
    l->velocity[1] = vy;
    l->velocity[2] = vz;
    l->changed = true;
}

void Audio_ListenerSetOrientation(int32_t index, float ax, float ay, float az, float ux, float uy, float uz) {
    AudioListener* l = g_Audio.listener;
    if (index != 0 || !l) return;
    const float o[6] = {ax, ay, az, ux, uy, uz};
    for (int i = 0; i < 6; ++i) l->orientation[i] = o[i];
    l->changed = true;
}

void Audio_ListenerSetGain(int32_t index, float gain) {
    AudioListener* l = g_Audio.listener;
    if (!Audio_On() || index != 0 || !l) return;
    l->gain = gain > 0.0f ? gain : 0.0f;
    alListenerf(AL_GAIN, l->gain);
}

float Audio_ListenerGetGain(int32_t index) {
    AudioListener* l = g_Audio.listener;
    return (index == 0 && l) ? l->gain : 0.0f;
}

int32_t Audio_ListenerGetData(int32_t index) {
    AudioListener* l = g_Audio.listener;
    if (index != 0 || !l) return -1;
    const DsMapEntryInit entries[] = {
        {"x", l->position[0], nullptr},        {"y", l->position[1], nullptr},
        {"z", l->position[2], nullptr},        {"vx", l->velocity[0], nullptr},
        {"vy", l->velocity[1], nullptr},       {"vz", l->velocity[2], nullptr},
        {"lookat_x", l->orientation[0], nullptr}, {"lookat_y", l->orientation[1], nullptr},
        {"lookat_z", l->orientation[2], nullptr}, {"up_x", l->orientation[3], nullptr},
        {"up_y", l->orientation[4], nullptr},  {"up_z", l->orientation[5], nullptr},
    };
    return DsMap_CreateWithEntries((int32_t)(sizeof entries / sizeof entries[0]), entries);
}

int32_t Audio_ListenerInfo(int32_t index) {
    if (index != 0) return -1;
    const DsMapEntryInit entries[] = {{"name", 0, "default"}, {"mask", 1, nullptr}, {"index", 0, nullptr}};
    return DsMap_CreateWithEntries(3, entries);
}

void Audio_ListenerPush() {
    AudioListener* l = g_Audio.listener;
    if (!l || !alcGetCurrentContext()) return;
    alListener3f(AL_POSITION, l->position[0], l->position[1], l->position[2]);
    if (int e = alGetError()) Audio_ConsolePrintf("Error setting listener position %d\n", e);
    alListener3f(AL_VELOCITY, l->velocity[0], l->velocity[1], l->velocity[2]);
    if (int e = alGetError()) Audio_ConsolePrintf("Error setting listener velocity %d\n", e);
    alListenerfv(AL_ORIENTATION, l->orientation);
    if (int e = alGetError()) Audio_ConsolePrintf("Error setting listener orientation %d\n", e);
    l->changed = false;
}

uint32_t Audio_GetGlobalListenerMask() { return g_Audio.globalListenerMask; }
void Audio_SetGlobalListenerMask(uint32_t mask) { g_Audio.globalListenerMask = mask; }

void Audio_SetFalloffModel(int32_t model) {
    if (g_Audio.noAudio) return;
    if (model < 0 || model > 8) {
        Audio_ConsolePrintf("Attempting to set audio falloff to unknown model\n");
        return;
    }
    g_Audio.falloffModel = model;
    alDistanceModel(kDistanceModels[model]);
}

int32_t Audio_FalloffDistanceModel() {
    int32_t m = g_Audio.falloffModel;
    if (m < 0 || m > 8) {
        Audio_ConsolePrintf("Audio falloff is an unknown model\n");
        return -1;
    }
    return kDistanceModels[m];
}
