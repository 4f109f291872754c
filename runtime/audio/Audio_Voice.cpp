// Voices: choosing one (with priorities and stealing), starting, stopping,
// fading, pausing, and the per-voice controls and queries.
//
// A voice's effective gain is its own ramp x its sound's ramp x its
// emitter's gain x its group's ramp; the per-frame update pushes it into the
// source. A fading stop silences the voice at once, marks it the first to be
// stolen, and stops its source two ticks later.
#include <algorithm>
#include <cmath>

#include "runtime/audio/Audio_Bus.h"
#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/Audio_StreamOgg.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"

CNoise::CNoise() {
    AudioGain_Init(&gain, 1.0f);
    listenerMask = g_Audio.globalListenerMask;
}

unsigned Audio_SourceOf(const CNoise* v) {
    if (!v || v->slot < 0 || (size_t)v->slot >= g_Audio.sourceIds.size()) return 0;
    return g_Audio.sourceIds[(size_t)v->slot];
}

int Audio_SourceState(const CNoise* v) {
    unsigned s = Audio_SourceOf(v);
    int state = AL_INITIAL;
    if (s) alGetSourcei(s, AL_SOURCE_STATE, &state);
    return state;
}

namespace {

bool PlayingOrPaused(const CNoise* v) {
    int state = Audio_SourceState(v);
    return state == AL_PLAYING || state == AL_PAUSED;
}

bool ThroughOgg(const CNoise* v) {
    cAudio_Sound* s = Audio_SoundFromIndex(v->soundId);
    return s && s->PlaysThroughOgg();
}

void PushGain(CNoise* v) {
    if (unsigned s = Audio_SourceOf(v)) alSourcef(s, AL_GAIN, Audio_VoiceGain(v));
}

void PushPitch(CNoise* v) {
    if (unsigned s = Audio_SourceOf(v)) alSourcef(s, AL_PITCH, Audio_VoicePitch(v));
}

void ApplyVoiceToSource(CNoise* v, const SoundPlayRequest* r) {
    unsigned s = Audio_SourceOf(v);
    if (!s) return;
    alSourcef(s, AL_GAIN, Audio_VoiceGain(v));
    alSourcef(s, AL_PITCH, Audio_VoicePitch(v));
    alSourceSetBus(s, Audio_VoiceBus(v));
    alSourceSetMask(s, v->listenerMask);
    if (r->kind == PLAY_AT) {
        alSourcef(s, AL_MAX_DISTANCE, r->falloffMax);
        alSourcei(s, AL_SOURCE_RELATIVE, 0);
        alSource3f(s, AL_POSITION, r->x, r->y, r->z);
        alSource3f(s, AL_VELOCITY, 0, 0, 0);
        alSourcef(s, AL_REFERENCE_DISTANCE, r->falloffRef);
        alSourcef(s, AL_ROLLOFF_FACTOR, r->falloffFactor);
        alSourcei(s, AL_DISTANCE_MODEL, Audio_FalloffDistanceModel());
    } else if (r->kind == PLAY_ON_EMITTER && r->emitter) {
        const CEmitter* e = r->emitter;
        alSourcef(s, AL_MAX_DISTANCE, e->falloffMax);
        alSourcei(s, AL_SOURCE_RELATIVE, 0);
        alSource3f(s, AL_POSITION, e->x, e->y, e->z);
        alSource3f(s, AL_VELOCITY, e->vx, e->vy, e->vz);
        alSourcef(s, AL_REFERENCE_DISTANCE, e->falloffRef);
        alSourcef(s, AL_ROLLOFF_FACTOR, e->falloffFactor);
        alSourcei(s, AL_DISTANCE_MODEL, Audio_FalloffDistanceModel());
    } else {
        alSourcef(s, AL_MAX_DISTANCE, 100000.0f);
        alSourcei(s, AL_SOURCE_RELATIVE, 1);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        alSource3f(s, AL_VELOCITY, 0, 0, 0);
    }
}

void PauseVoice(CNoise* v) {
    if (!v->active || !Audio_SoundFromIndex(v->soundId)) return;
    if (ThroughOgg(v)) {
        if (g_Audio.ogg) g_Audio.ogg->PauseVoice(v);
        return;
    }
    if (Audio_SourceState(v) != AL_PLAYING) return;
    alSourcePause(Audio_SourceOf(v));
    if (int e = alGetError()) Audio_ConsolePrintf("Error pausing sound %d error code %d\n", (int)v->soundId, e);
}

void ResumeVoice(CNoise* v) {
    if (!v->active || !Audio_SoundFromIndex(v->soundId)) return;
    if (ThroughOgg(v)) {
        if (g_Audio.ogg) g_Audio.ogg->ResumeVoice(v);
        return;
    }
    if (Audio_SourceState(v) != AL_PAUSED) return;
    alContextSetPlayMask(v->listenerMask);
    alSourcePlay(Audio_SourceOf(v));
    if (int e = alGetError()) Audio_ConsolePrintf("Error resuming sound %d error code %d\n", (int)v->soundId, e);
}

}  // namespace

float Audio_VoiceGain(const CNoise* v) {
    float g = AudioGain_Get(&v->gain);
    cAudio_Sound* s = Audio_SoundFromIndex(v->soundId);
    if (s) g *= AudioGain_Get(&s->gain);
    if (v->emitter) g *= v->emitter->gain;
    if (s) {
        if (AudioGroupRecord* r = AudioGroup_Get(s->group)) g *= AudioGain_Get(&r->gain);
    }
    return g;
}

float Audio_VoicePitch(const CNoise* v) {
    cAudio_Sound* s = Audio_SoundFromIndex(v->soundId);
    float p = (s ? s->pitch : 1.0f) * v->pitch;
    if (v->emitter) p *= v->emitter->pitch;
    return p;
}

AudioBus* Audio_VoiceBus(const CNoise* v) {
    if (v->emitter && v->emitter->bus) return v->emitter->bus;
    AudioBusManager* m = AudioBusManager::Instance();
    return m ? m->GetMainBus() : nullptr;
}

float Audio_VoiceStartOffset(const CNoise* v) {
    if (v->startOffset != -1.0f) return v->startOffset;
    cAudio_Sound* s = Audio_SoundFromIndex(v->soundId);
    return s ? s->startPosition : 0.0f;
}

bool Audio_IsVoicePlaying(const CNoise* v) {
    if (!v || !v->active || !Audio_SoundFromIndex(v->soundId)) return false;
    return ThroughOgg(v) || PlayingOrPaused(v);
}

CNoise* Audio_FindVoice(int64_t handle) {
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (v && v->handle == (uint64_t)handle && v->active && !v->Stopping()) return v;
    }
    return nullptr;
}

CNoise* Audio_FindVoiceOfSound(int64_t soundId) {
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (v && !v->Stopping() && v->soundId == (uint64_t)soundId) return v;
    }
    return nullptr;
}

void Audio_ResolveRequest(SoundPlayRequest* r) {
    r->sound = Audio_SoundFromIndex(r->soundId);
    r->emitter = Audio_EmitterGetPtr(r->emitterIndex);
    if (r->emitter) r->listenerMask = r->emitter->listenerMask;
}

CNoise* Audio_ChooseVoice(int32_t soundId, float priority) {
    if (!Audio_On()) return nullptr;
    cAudio_Sound* newSound = Audio_SoundFromIndex(soundId);
    if (Audio_IsQueueId(soundId)) {
        if (CNoise* v = Audio_FindVoiceOfSound(soundId)) {
            if (!v->active) return v;
            cAudio_Sound* s = Audio_SoundFromIndex(v->soundId);
            if (!s || (!s->PlaysThroughOgg() && !PlayingOrPaused(v))) return v;
        }
    }
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (!v) continue;
        if (Audio_IsQueueId(v->soundId)) {
            int queued = 0;
            if (unsigned s = Audio_SourceOf(v)) alGetSourcei(s, AL_BUFFERS_QUEUED, &queued);
            if (queued > 0) continue;
            // A queue's reserved voice stays its queue's until the queue goes.
            cAudio_Sound* q = Audio_SoundFromIndex(v->soundId);
            if (q && q->queueVoice == v && (int64_t)v->soundId != soundId) continue;
        }
        if (!v->active) return v;
        if (!ThroughOgg(v)) {
            int state = Audio_SourceState(v);
            if (state == AL_STOPPED || state == AL_INITIAL) {
                Audio_ResetVoice(v);
                return v;
            }
        }
    }
    if (g_Audio.voices.Length() < g_Audio.voiceLimit) {
        auto* v = new CNoise;
        v->slot = g_Audio.voices.Length();
        g_Audio.voices.Append(v);
        return v;
    }
    bool newOgg = newSound && newSound->PlaysThroughOgg();
    CNoise* best = nullptr;
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (!v || !(v->priority < priority)) continue;
        if (Audio_IsQueueId(v->soundId)) continue;
        if (ThroughOgg(v) && !newOgg) continue;
        if (!best || v->priority < best->priority) best = v;
    }
    if (!best) return nullptr;
    Audio_StopVoice(best, true);
    return best;
}

void Audio_SetupVoice(CNoise* v, const SoundPlayRequest* r) {
    v->stopCounter = 0;
    v->handle = g_Audio.nextHandle++;
    v->soundId = (uint32_t)r->soundId;
    v->priority = r->priority;
    v->loop = r->loop;
    v->startOffset = r->offset;
    v->pitch = r->pitch;
    v->listenerMask = r->listenerMask;
    v->emitter = r->kind == PLAY_ON_EMITTER ? r->emitter : nullptr;
    AudioGain_Init(&v->gain, r->gain > 0.0f ? r->gain : 0.0f);
    if (v->emitter) Audio_EmitterAddVoice(v->emitter, v);
    ApplyVoiceToSource(v, r);
}

bool Audio_StartSoundOnVoice(cAudio_Sound* s, CNoise* v) {
    bool started = false;
    unsigned src = Audio_SourceOf(v);
    if (s->isQueue) {
        alContextSetPlayMask(v->listenerMask);
        if (src) alSourcePlay(src);
        started = true;
    } else if (s->PlaysThroughOgg()) {
        if (s->streamed && !s->resolvedPath) Audio_ResolveSoundPath(s);
        started = g_Audio.ogg && g_Audio.ogg->PlaySound(s, v, -1) != -1;
    } else if (s->alBuffer > 0 && src) {
        alSourcei(src, AL_BUFFER, s->alBuffer);
        alBufferSetName((unsigned)s->alBuffer, s->fileName ? s->fileName : "");
        if (int e = alGetError()) Audio_ConsolePrintf("Error setting audio sample buffer %d\n", e);
        alSourcei(src, AL_LOOPING, v->loop ? 1 : 0);
        alSourcef(src, AL_SEC_OFFSET, Audio_VoiceStartOffset(v));
        Audio_CheckError("Failed to set track position");
        alContextSetPlayMask(v->listenerMask);
        alSourcePlay(src);
        started = true;
    }
    if (started) {
        v->beingStopped = false;
        v->ogg = s->PlaysThroughOgg();
        v->active = true;
    } else {
        Audio_EmitterRemoveVoice(v);
    }
    return started;
}

int32_t Audio_PlaySound(SoundPlayRequest* r) {
    if (!Audio_On()) return -1;
    if (!r->sound) r->sound = Audio_SoundFromIndex(r->soundId);
    cAudio_Sound* s = r->sound;
    if (!s) {
        Audio_ConsolePrintf("Error: No sound found for asset index %d\n", r->soundId);
        return -1;
    }
    if (!Audio_GroupIsLoaded(s->group)) {
        Audio_ConsolePrintf("Error: Audio group for %s (%d) is not loaded\n", Audio_GetName(r->soundId), s->group);
        return -1;
    }
    if (r->kind == PLAY_ON_EMITTER) {
        CEmitter* e = Audio_EmitterGetPtr(r->emitterIndex);
        if (!e) {
            Audio_ConsolePrintf("Error: No emitter found for index %d\n", r->emitterIndex);
            return -1;
        }
        if (!e->active) {
            Audio_ConsolePrintf("Error: Emitter %d is inactive\n", r->emitterIndex);
            return -1;
        }
        r->emitter = e;
    }
    CNoise* v = Audio_ChooseVoice(r->soundId, r->priority);
    if (!v) return -1;
    Audio_CheckError("Before playing sound");
    // A queue's voice was reserved when its first buffer was queued; from
    // now on it plays the queue itself.
    Audio_SetupVoice(v, r);
    if (s->isQueue) s->queueVoice = v;
    Audio_StartSoundOnVoice(s, v);
    Audio_CheckError("After playing sound");
    return (int32_t)v->handle;
}

void Audio_ResetVoice(CNoise* v) {
    v->active = false;
    v->stopCounter = 0;
    v->beingStopped = false;
    Audio_EmitterRemoveVoice(v);
    if (unsigned src = Audio_SourceOf(v)) {
        Audio_ReleaseQueueBuffers(v, (int32_t)v->soundId, 1);
        alSourcei(src, AL_BUFFER, 0);
    }
}

void Audio_StopVoice(CNoise* v, bool immediate) {
    if (g_Audio.noAudio || !v) return;
    if (!v->active && !Audio_IsQueueId(v->soundId)) return;
    if (immediate) {
        v->beingStopped = true;
        if (v->ogg && v->active) {
            if (g_Audio.ogg) g_Audio.ogg->StopVoice(v->slot);
            return;
        }
        if (unsigned src = Audio_SourceOf(v)) {
            alSourceStop(src);
            if (int e = alGetError()) Audio_ConsolePrintf("Error stopping sound %d error code %d\n", (int)v->soundId, e);
        }
        Audio_ResetVoice(v);
        return;
    }
    if (v->stopCounter != 0) return;
    v->stopCounter = 1;
    AudioGain_Init(&v->gain, 0.0f);
    v->priority = -1e9f;
    PushGain(v);
}

void Audio_StopSound(int32_t id) {
    if (!Audio_On()) return;
    if (id >= AUDIO_VOICE_BASE) {
        Audio_StopVoice(Audio_FindVoice(id), false);
        return;
    }
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (v && v->soundId == (uint32_t)id && !v->beingStopped) Audio_StopVoice(v, false);
    }
}

void Audio_StopAll(bool immediate) {
    if (!g_Audio.initialised) return;
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i)
        if (CNoise* v = g_Audio.voices.Get(i)) Audio_StopVoice(v, immediate);
}

void Audio_PauseSound(int32_t id) {
    if (!Audio_On()) return;
    if (id >= AUDIO_VOICE_BASE) {
        if (CNoise* v = Audio_FindVoice(id)) PauseVoice(v);
        return;
    }
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (v && v->soundId == (uint32_t)id) PauseVoice(v);
    }
}

void Audio_ResumeSound(int32_t id) {
    if (!Audio_On()) return;
    if (id >= AUDIO_VOICE_BASE) {
        if (CNoise* v = Audio_FindVoice(id)) ResumeVoice(v);
        return;
    }
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (v && v->soundId == (uint32_t)id) ResumeVoice(v);
    }
}

void Audio_PauseAll() {
    if (!Audio_On()) return;
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i)
        if (CNoise* v = g_Audio.voices.Get(i); v && v->active) PauseVoice(v);
}

void Audio_ResumeAll() {
    if (!Audio_On()) return;
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i)
        if (CNoise* v = g_Audio.voices.Get(i); v && v->active) ResumeVoice(v);
}

void Audio_SetGain(int32_t id, float gain, int64_t ms) {
    if (!Audio_On()) return;
    if (!(gain > 0.0f)) gain = 0.0f;
    if (id >= AUDIO_VOICE_BASE) {
        CNoise* v = Audio_FindVoice(id);
        if (!v) return;
        if (ms != 0) {
            AudioGain_Set(&v->gain, gain, ms);
        } else {
            AudioGain_Init(&v->gain, gain);
            if (v->active && !v->Stopping() && v->slot >= 0) PushGain(v);
        }
        return;
    }
    cAudio_Sound* s = Audio_SoundFromIndex(id);
    if (!s) return;
    if (ms != 0) {
        AudioGain_Set(&s->gain, gain, ms);
        return;
    }
    AudioGain_Init(&s->gain, gain);
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (v && v->soundId == (uint32_t)id && v->active && !v->Stopping() && v->slot >= 0) PushGain(v);
    }
}

void Audio_SetPitch(int32_t id, float pitch) {
    if (!Audio_On()) return;
    if (!(pitch >= 0.0039f)) pitch = 0.0039f;
    if (pitch > 256.0f) pitch = 256.0f;
    if (id >= AUDIO_VOICE_BASE) {
        CNoise* v = Audio_FindVoice(id);
        if (!v) return;
        v->pitch = pitch;
        if (v->slot >= 0) PushPitch(v);
        return;
    }
    cAudio_Sound* s = Audio_SoundFromIndex(id);
    if (!s) return;
    s->pitch = pitch;
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (v && v->soundId == (uint32_t)id && v->active && !v->Stopping()) PushPitch(v);
    }
}

void Audio_SetTrackPosition(int32_t id, float seconds) {
    if (!Audio_On()) return;
    if (!(seconds >= 0.0f)) seconds = 0.0f;
    if (Audio_IsQueueId(id)) {
        Audio_ConsolePrintf("Error: audio_sound_set_track_position not supported on sound queues.\n");
        return;
    }
    if (id < 0) return;
    if (id < AUDIO_VOICE_BASE) {
        cAudio_Sound* s = Audio_SoundFromIndex(id);
        if (s && seconds < Audio_SoundLength(id)) s->startPosition = seconds;
        return;
    }
    CNoise* v = Audio_FindVoice(id);
    if (!v) return;
    if (v->ogg) {
        if (g_Audio.ogg) g_Audio.ogg->SetVoicePosition(v->slot, seconds);
    } else if (Audio_IsVoicePlaying(v)) {
        alSourcef(Audio_SourceOf(v), AL_SEC_OFFSET, seconds);
        Audio_CheckError("Set track position failed");
    }
}

double Audio_GetTrackPos(int32_t id) {
    if (!Audio_On()) return 0.0;
    CNoise* v = nullptr;
    if (id >= AUDIO_VOICE_BASE) v = Audio_FindVoice(id);
    else if (Audio_IsQueueId(id)) v = Audio_FindVoiceOfSound(id);
    else if (id >= 0) {
        cAudio_Sound* s = Audio_SoundFromIndex(id);
        return s ? s->startPosition : 0.0;
    }
    if (!v) return 0.0;
    cAudio_Sound* s = Audio_SoundFromIndex(v->soundId);
    if (!s) return 0.0;
    unsigned src = Audio_SourceOf(v);
    double position = 0.0;
    if (!v->ogg) {
        float offset = 0.0f;
        if (src) alGetSourcef(src, AL_SEC_OFFSET, &offset);
        position = offset;
    } else {
        if (v->beingStopped) return 0.0;
        if (s->sampleRate <= 0) Ogg_ResolveStreamPath(s, Audio_GetName((int32_t)v->soundId));
        int sampleOffset = 0, processed = 0;
        if (src) {
            alGetSourcei(src, AL_SAMPLE_OFFSET, &sampleOffset);
            Audio_CheckError("Audio_GetTrackPos");
            alGetSourcei(src, AL_BUFFERS_PROCESSED, &processed);
        }
        SOggChannel* c = g_Audio.ogg ? g_Audio.ogg->FindChannel(v->slot) : nullptr;
        if (!c || s->sampleRate <= 0) return 0.0;
        int channels = std::max(1, s->channels);
        int64_t frames = (int64_t)(c->blocksPlayed + processed) * (OGG_BLOCK_BYTES / (channels * 2)) + sampleOffset;
        position = (double)frames / s->sampleRate + c->positionSec;
    }
    double length = s->length;
    if (length > 0.0 && position > length) position = v->loop ? std::fmod(position, length) : length;
    return position;
}

bool Audio_IsPlaying(int32_t id) {
    if (!Audio_On()) return false;
    if (id >= AUDIO_VOICE_BASE) return Audio_IsVoicePlaying(Audio_FindVoice(id));
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (v && v->soundId == (uint32_t)id && !v->Stopping() && v->active && (ThroughOgg(v) || PlayingOrPaused(v)))
            return true;
    }
    return false;
}

bool Audio_IsPaused(int32_t id) {
    if (!Audio_On()) return false;
    if (id >= AUDIO_VOICE_BASE) {
        CNoise* v = Audio_FindVoice(id);
        return v && Audio_SourceState(v) == AL_PAUSED;
    }
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (v && v->active && v->soundId == (uint32_t)id && Audio_SourceState(v) == AL_PAUSED) return true;
    }
    return false;
}

float Audio_GetSoundGain(int32_t id) {
    if (!Audio_On()) return 0.0f;
    if (id >= AUDIO_VOICE_BASE) {
        CNoise* v = Audio_FindVoice(id);
        return v ? AudioGain_Get(&v->gain) : 0.0f;
    }
    cAudio_Sound* s = Audio_SoundFromIndex(id);
    return s ? AudioGain_Get(&s->gain) : 0.0f;
}

float Audio_GetSoundPitch(int32_t id) {
    if (!Audio_On()) return 1.0f;
    if (id >= AUDIO_VOICE_BASE) {
        CNoise* v = Audio_FindVoice(id);
        return v ? v->pitch : 1.0f;
    }
    cAudio_Sound* s = Audio_SoundFromIndex(id);
    return s ? s->pitch : 1.0f;
}

void Audio_SetVoiceListenerMask(int32_t handle, uint32_t mask) {
    if (!Audio_On() || handle < AUDIO_VOICE_BASE) return;
    CNoise* v = Audio_FindVoice(handle);
    if (!v) return;
    v->listenerMask = mask;
    if (unsigned s = Audio_SourceOf(v)) alSourceSetMask(s, mask);
}

uint32_t Audio_GetVoiceListenerMask(int32_t handle) {
    CNoise* v = handle >= AUDIO_VOICE_BASE ? Audio_FindVoice(handle) : nullptr;
    return v ? v->listenerMask : 1u;
}

void Audio_VoiceTick() {
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (!v || !v->active) continue;
        if (v->stopCounter != 0) {
            int next = v->stopCounter + 1;
            if (next > 3) v->stopCounter = 0;
            else v->stopCounter = next;
            if (next == 3) Audio_StopVoice(v, true);
            continue;
        }
        AudioGain_Update(&v->gain);
        if (v->active && !v->Stopping() && v->slot >= 0) PushGain(v);
    }
}
