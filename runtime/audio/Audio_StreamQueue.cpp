// Sounds made at run time: buffer sounds (raw samples from a script buffer),
// play queues (buffer sounds chained on one voice, with an asynchronous
// event per finished buffer), streams (Ogg files on disk) and the script
// side of sync groups.
//
// A buffer sound keeps its own copy of the samples: the script may free or
// resize its buffer at any time without the mixer reading freed memory.
//
// A play queue's voice is reserved by its first queued buffer: it is set up
// under the queue's id (so every lookup by the queue id finds it), stays
// inactive until the script plays the queue, and is never stolen or handed
// to another sound while the queue lives.
#include <cstring>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Error.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/files/LoadSave.h"
#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/Audio_StreamOgg.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"
#include "runtime/core/MemoryManager.h"

namespace {

constexpr int32_t FORMAT_U8 = 1;
constexpr int32_t FORMAT_S16 = 4;

char* Duplicate(const char* text) {
    size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(MemoryManager_Alloc(n));
    std::memcpy(copy, text, n);
    return copy;
}

void PostPlayback(int32_t queueId, int32_t bufferId, int shutdown) {
    AsyncPayload payload;
    payload.AddNumber("queue_id", queueId);
    payload.AddNumber("buffer_id", bufferId);
    payload.AddNumber("queue_shutdown", shutdown);
    HttpRequest_CreateAsyncEvent(payload, ASYNC_EVENT_AUDIO_PLAYBACK);
}

}  // namespace

// ---- buffer sounds ------------------------------------------------------------------

int32_t Audio_CreateBufferSound(int32_t bufferIndex, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels) {
    if (format != FORMAT_U8 && format != FORMAT_S16) {
        Error_Raise("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)");
        return -1;
    }
    IBuffer* buffer = Buffer_GetByIndex(bufferIndex);
    if (!buffer) {
        Audio_ConsolePrintf("audio_create_buffer_sound: Invalid buffer id: %d\n", bufferIndex);
        return -1;
    }
    if (buffer->kind == BUFFER_GROW) {
        Audio_ConsolePrintf("audio_create_buffer_sound: unsupported buffer type (buffer_grow)\n");
        return -1;
    }
    if (buffer->usedSize == 0) {
        Audio_ConsolePrintf("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", bufferIndex);
        return -1;
    }
    if (rate < 8000) rate = 8000;
    if (rate > 48000) rate = 48000;
    if (channels < 0 || channels > 2) {
        Error_Raise("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d");
        return -1;
    }
    if (offset < 0) offset = 0;
    if (length < 0 || (int64_t)buffer->usedSize < (int64_t)offset + length) {
        Audio_ConsolePrintf(
            "audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d", offset,
            length);
        return -1;
    }
    if (length == 0) length = buffer->usedSize - offset;
    const int bytesPerSample = format == FORMAT_U8 ? 1 : 2;
    const int channelCount = channels == 1 ? 2 : 1;
    // Whole frames only.
    length -= length % (bytesPerSample * channelCount);
    int alFormat = format == FORMAT_U8 ? (channels == 1 ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8)
                                        : (channels == 1 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16);
    auto* sound = new cAudio_Sound;
    int32_t slot = g_Audio.bufferSounds.TakeSlot(sound, 16);
    unsigned id = 0;
    alGenBuffers(1, &id);
    if (Audio_CheckError("Audio_CreateBufferSound(1)") != 0 || !id) {
        g_Audio.bufferSounds.Set(slot, nullptr);
        return -1;
    }
    sound->alBuffer = (int32_t)id;
    uint8_t* copy = length > 0 ? static_cast<uint8_t*>(MemoryManager_Alloc((size_t)length)) : nullptr;
    if (copy) std::memcpy(copy, buffer->data + offset, (size_t)length);
    alBufferData(id, alFormat, copy, length, rate);
    if (Audio_CheckError("Audio_CreateBufferSound(2)") != 0 || !copy) {
        MemoryManager_Free(copy);
        g_Audio.bufferSounds.Set(slot, nullptr);
        Audio_ConsolePrintf(
            "audio_create_buffer_sound: can't create buffer from this data - please check the parameters");
        return -1;
    }
    alBufferTakeData(id);
    sound->channels = channelCount;
    sound->sampleRate = rate;
    sound->length = (float)((double)length / (bytesPerSample * channelCount) / rate);
    sound->userBuffer = (uint32_t)bufferIndex;
    return AUDIO_BUFFER_SOUND_BASE + slot;
}

int32_t Audio_FreeBufferSound(int32_t id) {
    if (id < AUDIO_BUFFER_SOUND_BASE || id >= AUDIO_QUEUE_BASE) return 0;
    int32_t slot = id - AUDIO_BUFFER_SOUND_BASE;
    if (!g_Audio.bufferSounds.Get(slot)) return 0;
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (v && v->soundId == (uint32_t)id) Audio_StopVoice(v, true);
    }
    g_Audio.bufferSounds.Set(slot, nullptr);
    return 1;
}

// ---- play queues -------------------------------------------------------------------

int32_t Audio_CreatePlayQueue(int32_t format, int32_t rate, int32_t channels) {
    if (channels < 0 || channels > 2) {
        Error_Raise("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d");
        return -1;
    }
    if (rate < 1000) rate = 1000;
    if (format != FORMAT_U8 && format != FORMAT_S16) {
        Error_Raise("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)");
        return -1;
    }
    auto* q = new cAudio_Sound;
    int32_t slot = g_Audio.queues.TakeSlot(q, 1);
    q->sampleRate = rate > 48000 ? 48000 : rate;
    q->queueFormat = (uint32_t)format;
    q->queueChannels = (uint32_t)channels;
    q->isQueue = true;
    q->alBuffer = -1;
    q->channels = 1;
    q->length = 0.0f;
    int32_t id = AUDIO_QUEUE_BASE + slot;
    Audio_ConsolePrintf("create queue %d\n", id);
    return id;
}

int32_t Audio_QueueBuffer(int32_t queueId, int32_t buffer, int32_t offset, int32_t length) {
    if (!Audio_On()) return -1;
    cAudio_Sound* q = Audio_IsQueueId(queueId) ? Audio_SoundFromIndex(queueId) : nullptr;
    if (!q) {
        Audio_ConsolePrintf("audio_queue_buffer_sound: Invalid queue id: %d\n", queueId);
        return -1;
    }
    int32_t soundId = Audio_CreateBufferSound(buffer, (int32_t)q->queueFormat, q->sampleRate, offset, length,
                                              (int32_t)q->queueChannels);
    cAudio_Sound* bufferSound = Audio_SoundFromIndex(soundId);
    if (soundId < AUDIO_BUFFER_SOUND_BASE || !bufferSound) {
        Audio_ConsolePrintf("audio_queue_buffer_sound: Invalid buffer sound id: %d\n", soundId);
        return -1;
    }
    if (!q->queueVoice) {
        CNoise* v = Audio_ChooseVoice(queueId, 10.0f);
        if (!v) {
            Audio_ConsolePrintf("audio_queue_buffer_sound: Failed to find free voice\n");
            Audio_FreeBufferSound(soundId);
            return -1;
        }
        SoundPlayRequest request;
        request.soundId = queueId;
        request.sound = q;
        request.priority = 10.0f;
        request.loop = false;
        Audio_SetupVoice(v, &request);
        q->queueVoice = v;
    }
    unsigned src = Audio_SourceOf(q->queueVoice);
    unsigned b = (unsigned)bufferSound->alBuffer;
    alSourceQueueBuffers(src, 1, &b);
    Audio_CheckError("audio_queue_buffer_sound (queueing buffer)");
    alSourcei(src, AL_LOOPING, 0);
    return (int32_t)q->queueVoice->handle;
}

void Audio_ReleaseQueueBuffers(CNoise* voice, int32_t queueId, int shutdown) {
    if (!voice) return;
    unsigned src = Audio_SourceOf(voice);
    if (!src) return;
    int processed = 0;
    alGetSourcei(src, AL_BUFFERS_PROCESSED, &processed);
    for (int n = 0; n < processed; ++n) {
        unsigned id = 0;
        alSourceUnqueueBuffers(src, 1, &id);
        if (!id) break;
        int32_t bufferId = -1;
        for (int32_t i = 0; i < g_Audio.bufferSounds.Length(); ++i) {
            cAudio_Sound* s = g_Audio.bufferSounds.Get(i);
            if (s && s->alBuffer == (int32_t)id) {
                bufferId = (int32_t)s->userBuffer;
                Audio_FreeBufferSound(AUDIO_BUFFER_SOUND_BASE + i);
                break;
            }
        }
        if (Audio_IsQueueId(voice->soundId)) PostPlayback(queueId, bufferId, shutdown);
    }
}

int32_t Audio_FreePlayQueue(int32_t queueId) {
    cAudio_Sound* q = Audio_IsQueueId(queueId) ? g_Audio.queues.Get(queueId - AUDIO_QUEUE_BASE) : nullptr;
    if (!q) return 0;
    if (CNoise* v = q->queueVoice) {
        if (unsigned src = Audio_SourceOf(v)) {
            alSourcePlay(src);
            alSourceStop(src);
        }
        Audio_ReleaseQueueBuffers(v, queueId, 1);
        q->queueVoice = nullptr;
        Audio_StopVoice(v, true);
        v->active = false;
        v->soundId = 0xFFFFFFFFu;
    }
    g_Audio.queues.Set(queueId - AUDIO_QUEUE_BASE, nullptr);
    return 1;
}

void Audio_QueueTick() {
    for (int32_t i = 0; i < g_Audio.queues.Length(); ++i) {
        if (!g_Audio.queues.Get(i)) continue;
        if (CNoise* v = Audio_FindVoiceOfSound(AUDIO_QUEUE_BASE + i))
            Audio_ReleaseQueueBuffers(v, AUDIO_QUEUE_BASE + i, 0);
    }
}

void Audio_FreeRunTimeSounds() {
    g_Audio.bufferSounds.SetLength(0);
    g_Audio.queues.SetLength(0);
    g_Audio.streams.SetLength(0);
}

// ---- streams ----------------------------------------------------------------------

int32_t Audio_CreateStream(const char* name) {
    if (!name) name = "";
    char path[FILE_PATH_CAPACITY];
    path[0] = 0;
    if (File_ExistsInSaveArea(name)) File_ResolveSavePath(path, sizeof path, name);
    else if (File_ExistsInBundle(name)) File_ResolveBundlePath(path, sizeof path, name);
    if (!path[0]) {
        Audio_ConsolePrintf("audio_create_stream : could not file file '%s'\n", name);
        return -1;
    }
    auto* s = new cAudio_Sound;
    int32_t slot = g_Audio.streams.TakeSlot(s, 1);
    s->streamed = true;
    s->compressed = true;
    s->alBuffer = 0;
    s->channels = 1;
    s->length = 0.0f;
    s->fileName = Duplicate(path);
    s->resolvedPath = Duplicate(path);
    return AUDIO_STREAM_BASE + slot;
}

int32_t Audio_DestroyStream(int32_t id) {
    if (id < AUDIO_STREAM_BASE || id >= AUDIO_VOICE_BASE) {
        Audio_ConsolePrintf("audio_destroy_stream : Invalid stream id: %d\n", id);
        return -1;
    }
    cAudio_Sound* s = g_Audio.streams.Get(id - AUDIO_STREAM_BASE);
    if (!s || s->destroyed) return -1;
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (v && v->soundId == (uint32_t)id) Audio_StopVoice(v, true);
    }
    s->destroyed = true;
    return 1;
}

// ---- sync groups (script side) -----------------------------------------------------

int32_t Audio_CreateSyncGroup(bool looping) {
    if (!Audio_On() || !g_Audio.ogg) return -1;
    int32_t index = g_Audio.ogg->CreateSyncGroup(looping);
    Audio_CheckError("Audio_CreateSyncGroup");
    return index;
}

int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId) {
    if (!Audio_On() || !g_Audio.ogg) return -1;
    cAudio_Sound* s = Audio_SoundFromIndex(soundId);
    if (!s) {
        Audio_ConsolePrintf("Error: no sound exists for soundid %d\n", soundId);
        return -1;
    }
    if (!s->PlaysThroughOgg()) {
        Audio_ConsolePrintf("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    if (!Audio_GroupIsLoaded(s->group)) {
        Audio_ConsolePrintf("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId), s->group);
        return -1;
    }
    if (s->streamed && !s->resolvedPath) Audio_ResolveSoundPath(s);
    return g_Audio.ogg->PlaySound(s, nullptr, group);
}

void Audio_DestroySyncGroup(int32_t g) {
    if (Audio_On() && g_Audio.ogg) g_Audio.ogg->DestroySyncGroup(g);
}
void Audio_StartSyncGroup(int32_t g) {
    if (Audio_On() && g_Audio.ogg) g_Audio.ogg->StartSyncGroup(g);
}
void Audio_StopSyncGroup(int32_t g) {
    if (Audio_On() && g_Audio.ogg) g_Audio.ogg->StopSyncGroup(g);
}
void Audio_PauseSyncGroup(int32_t g) {
    if (Audio_On() && g_Audio.ogg) g_Audio.ogg->PauseSyncGroup(g);
}
void Audio_ResumeSyncGroup(int32_t g) {
    if (Audio_On() && g_Audio.ogg) g_Audio.ogg->ResumeSyncGroup(g);
}
double Audio_SyncGroupTrackPos(int32_t g) {
    return (Audio_On() && g_Audio.ogg) ? g_Audio.ogg->GetSyncGroupTrackPos(g) : -1.0;
}
bool Audio_SyncGroupIsPlaying(int32_t g) { return Audio_On() && g_Audio.ogg && g_Audio.ogg->IsSyncGroupPlaying(g); }
bool Audio_SyncGroupIsPaused(int32_t g) { return Audio_On() && g_Audio.ogg && g_Audio.ogg->IsSyncGroupPaused(g); }

void Audio_SyncGroupDebug(int32_t g) {
    if (g_Audio.ogg) g_Audio.ogg->SetDebugGroup(g);
    Audio_SetDebugOverlayFlags(g == -1 ? 0 : 32);
}
