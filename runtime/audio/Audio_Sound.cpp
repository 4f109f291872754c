// Sound assets: the SOND and AUDO chunks, binding sample data to sounds and
// turning it into playable form, and the queries by sound id.
#include <cstring>

#include "runtime/files/LoadSave.h"
#include "runtime/datafile/GameData.h"
#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/audio/Audio_StreamOgg.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"
#include "runtime/core/MemoryManager.h"

bool AudioGroup_ReadChunk(GameImage& image, uint32_t payload, uint32_t size);

namespace {

constexpr uint32_t SOUND_RECORD_BYTES = 36;

// The data file's AUDO chunk, kept so that a SOND chunk that comes after it
// still gets its data bound.
uint32_t g_audoPayload = 0, g_audoSize = 0;

char* DuplicateText(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(MemoryManager_Alloc(n));
    std::memcpy(copy, text, n);
    return copy;
}

void SetFlagsFromKind(cAudio_Sound* s, int32_t kind) {
    s->streamed = (kind >= 1 && kind <= 100);
    s->compressed = (kind >= 1 && kind <= 100) || kind == 102;
    s->decompressOnLoad = kind == 103;
}

bool ReadSoundRecord(const GameImage& image, uint32_t at, cAudio_Sound* s, const char** name) {
    int32_t kind = 0, group = 0, audo = 0;
    float volume = 1.0f;
    const char* fileName = nullptr;
    if (!image.Contains(at, SOUND_RECORD_BYTES) || !image.TextField(at, name) || !image.I32(at + 4, &kind) ||
        !image.TextField(at + 12, &fileName) || !image.F32(at + 20, &volume) || !image.I32(at + 28, &group) ||
        !image.I32(at + 32, &audo))
        return false;
    s->fileName = DuplicateText(fileName);
    if (!(volume >= 0.0f)) volume = 0.0f;
    AudioGain_Init(&s->gain, volume);
    s->pitch = 1.0f;
    s->audoIndex = audo;
    s->sampleData = nullptr;
    s->alBuffer = 0;
    s->length = -1.0f;
    s->sampleRate = 0;
    s->sampleCount = 0;
    s->channels = 1;
    s->startPosition = 0.0f;
    s->group = group;
    SetFlagsFromKind(s, kind);
    s->decompressOnLoad = kind == 103;
    s->compressedData = nullptr;
    s->compressedLength = 0;
    return true;
}

// SOND: a list of record offsets; 0 keeps an empty slot.
bool Audio_Load(GameImage& image, uint32_t payload, uint32_t size) {
    Audio_ConsolePrintf("Audio_Load()\n");
    uint32_t count = 0, first = 0;
    if (size < 4 || !image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Corrupt SOND chunk");
    Audio_FreeSoundTables();
    g_Audio.sounds.SetLength((int32_t)count);
    g_Audio.soundNames.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        image.U32(first + 4ull * i, &at);
        if (at == 0) continue;
        auto* s = new cAudio_Sound;
        const char* name = nullptr;
        if (!ReadSoundRecord(image, at, s, &name)) {
            delete s;
            Audio_FreeSoundTables();
            return GameData_Fail("Corrupt sound record %u in SOND chunk", i);
        }
        g_Audio.sounds.Set((int32_t)i, s);
        g_Audio.soundNames[i] = DuplicateText(name ? name : "");
    }
    if (g_audoSize)
        Audio_WAVs(image.base + g_audoPayload, g_audoSize, image.base, image.size, 0);
    return true;
}

bool Audio_ReadAudoChunk(GameImage& image, uint32_t payload, uint32_t size) {
    g_audoPayload = payload;
    g_audoSize = size;
    uint32_t count = 0, first = 0;
    if (size < 4 || !image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Corrupt AUDO chunk");
    Audio_WAVs(image.base + payload, size, image.base, image.size, 0);
    return true;
}

}  // namespace

cAudio_Sound::cAudio_Sound() { AudioGain_Init(&gain, 1.0f); }

cAudio_Sound::~cAudio_Sound() {
    MemoryManager_Free(fileName);
    MemoryManager_Free(resolvedPath);
    if (alBuffer > 0 && alIsBuffer((unsigned)alBuffer)) alDeleteBuffers(1, reinterpret_cast<unsigned*>(&alBuffer));
}

void Audio_InstallChunkReaders() {
    g_audoPayload = g_audoSize = 0;
    GameData_UnregisterChunkReader(ChunkTag("SOND"));
    GameData_UnregisterChunkReader(ChunkTag("AUDO"));
    GameData_UnregisterChunkReader(ChunkTag("AGRP"));
    GameData_RegisterChunkReader(ChunkTag("SOND"), &Audio_Load);
    GameData_RegisterChunkReader(ChunkTag("AUDO"), &Audio_ReadAudoChunk);
    GameData_RegisterChunkReader(ChunkTag("AGRP"), &AudioGroup_ReadChunk);
}

void Audio_FreeSoundTables() {
    g_Audio.sounds.SetLength(0);
    for (char* n : g_Audio.soundNames) MemoryManager_Free(n);
    g_Audio.soundNames.clear();
    Audio_FreeRunTimeSounds();
}

bool Audio_WAVs(const uint8_t* content, uint32_t size, const uint8_t* base, uint32_t baseSize, int32_t group) {
    Audio_ConsolePrintf("Audio_WAVs()\n");
    if (!content || size < 4) return false;
    uint32_t count = 0;
    std::memcpy(&count, content, 4);
    if ((uint64_t)count * 4 + 4 > size) return false;
    bool whole = true;
    for (int32_t i = 0; i < g_Audio.sounds.Length(); ++i) {
        cAudio_Sound* s = g_Audio.sounds.Get(i);
        if (!s) continue;
        if (g_Audio.groups.empty()) s->group = 0;
        if (s->group != group) continue;
        s->sampleData = nullptr;
        if (s->audoIndex < 0 || (uint32_t)s->audoIndex >= count) continue;
        uint32_t at = 0;
        std::memcpy(&at, content + 4 + 4ull * (uint32_t)s->audoIndex, 4);
        if (at == 0) continue;
        uint32_t length = 0;
        if ((uint64_t)at + 4 > baseSize) {
            whole = false;
            continue;
        }
        std::memcpy(&length, base + at, 4);
        if ((uint64_t)at + 4 + length > baseSize) {
            whole = false;
            continue;
        }
        s->sampleData = base + at;
    }
    return whole;
}

void Audio_LoadSoundData(cAudio_Sound* s, int32_t group) {
    if (g_Audio.noAudio || !s || !s->sampleData) return;
    if (g_Audio.groups.empty()) s->group = 0;
    else if (s->group != group) return;
    uint32_t length = 0;
    std::memcpy(&length, s->sampleData, 4);
    const uint8_t* bytes = s->sampleData + 4;
    if (s->streamed) {
        MemoryManager_Free(s->resolvedPath);
        s->resolvedPath = nullptr;
        return;
    }
    int32_t index = -1;
    for (int32_t i = 0; i < g_Audio.sounds.Length(); ++i)
        if (g_Audio.sounds.Get(i) == s) index = i;
    const char* name = index >= 0 ? Audio_SoundName(index) : "";
    if (s->decompressOnLoad) {
        s->compressedData = bytes;
        s->compressedLength = length;
        unsigned id = DecompressOgg(s, name);
        if (id) s->alBuffer = (int32_t)id;
        // Played from the decoded buffer from now on.
        s->compressed = false;
        return;
    }
    if (s->compressed) {
        s->compressedData = bytes;
        s->compressedLength = length;
        return;
    }
    if (length > 0x7FFFFFFF) return;
    unsigned id = QVOpenAL_BufferFromWaveImage(bytes, (int)length);
    if (alGetError() == AL_NO_ERROR && id != 0) s->alBuffer = (int32_t)id;
}

void Audio_FreeSoundBuffer(cAudio_Sound* s) {
    if (!s) return;
    if (s->alBuffer > 0 && alIsBuffer((unsigned)s->alBuffer)) {
        unsigned id = (unsigned)s->alBuffer;
        alDeleteBuffers(1, &id);
    }
    s->alBuffer = -1;
    s->compressedData = nullptr;
    s->compressedLength = 0;
    s->sampleData = nullptr;
}

bool Audio_ResolveSoundPath(cAudio_Sound* s) {
    if (!s || !s->fileName || !*s->fileName) return false;
    char path[1024];
    if (File_ResolveBundlePath(path, sizeof path, s->fileName) != 0 || !File_CanOpen(path)) return false;
    MemoryManager_Free(s->resolvedPath);
    s->resolvedPath = DuplicateText(path);
    return true;
}

bool Audio_IsQueueId(int64_t id) { return id >= AUDIO_QUEUE_BASE && id < AUDIO_STREAM_BASE; }

cAudio_Sound* Audio_SoundFromIndex(int64_t id) {
    if (id < 0) return nullptr;
    if (id < AUDIO_BUFFER_SOUND_BASE) return g_Audio.sounds.Get(id);
    if (id < AUDIO_QUEUE_BASE) return g_Audio.bufferSounds.Get(id - AUDIO_BUFFER_SOUND_BASE);
    if (id < AUDIO_STREAM_BASE) return g_Audio.queues.Get(id - AUDIO_QUEUE_BASE);
    if (id < AUDIO_VOICE_BASE) {
        cAudio_Sound* s = g_Audio.streams.Get(id - AUDIO_STREAM_BASE);
        return (s && !s->destroyed) ? s : nullptr;
    }
    return nullptr;
}

int32_t Audio_SoundCount() { return g_Audio.sounds.Length(); }

int32_t Audio_FindSoundByName(const char* name) {
    if (!name) return -1;
    int32_t found = -1;
    for (size_t i = 0; i < g_Audio.soundNames.size(); ++i)
        if (g_Audio.soundNames[i] && std::strcmp(g_Audio.soundNames[i], name) == 0) found = (int32_t)i;
    return found;
}

const char* Audio_SoundName(int32_t index) {
    if (index < 0 || (size_t)index >= g_Audio.soundNames.size() || !g_Audio.soundNames[(size_t)index]) return "";
    return g_Audio.soundNames[(size_t)index];
}

bool Audio_Exists(int32_t id) {
    if (id < 0 || !Audio_On()) return false;
    if (id >= AUDIO_VOICE_BASE) {
        CNoise* v = Audio_FindVoice(id);
        if (!v || !v->active) return false;
        cAudio_Sound* s = Audio_SoundFromIndex(v->soundId);
        if (s && s->PlaysThroughOgg()) return true;
        int state = Audio_SourceState(v);
        return state == AL_PLAYING || state == AL_PAUSED;
    }
    if (id >= AUDIO_STREAM_BASE) return g_Audio.streams.Get(id - AUDIO_STREAM_BASE) != nullptr;
    if (id >= AUDIO_QUEUE_BASE) return g_Audio.queues.Get(id - AUDIO_QUEUE_BASE) != nullptr;
    if (id >= AUDIO_BUFFER_SOUND_BASE) return false;
    return g_Audio.sounds.Get(id) != nullptr;
}

int32_t Audio_GetType(int32_t id) {
    if (g_Audio.noAudio) return -1;
    cAudio_Sound* s = Audio_SoundFromIndex(id);
    if (!s) return -1;
    return s->streamed ? 1 : 0;
}

const char* Audio_GetName(int32_t id) {
    if (!Audio_On()) return "<undefined>";
    int64_t soundId = id;
    if (id >= AUDIO_VOICE_BASE) {
        CNoise* v = Audio_FindVoice(id);
        if (!v) return "<undefined>";
        soundId = v->soundId;
    }
    if (soundId < 0 || soundId >= AUDIO_BUFFER_SOUND_BASE || !g_Audio.sounds.Get(soundId)) return "<undefined>";
    return Audio_SoundName((int32_t)soundId);
}

double Audio_SoundLength(int32_t id) {
    if (!Audio_On()) return -1.0;
    cAudio_Sound* s = nullptr;
    int32_t soundId = id;
    if (id >= AUDIO_VOICE_BASE) {
        CNoise* v = Audio_FindVoice(id);
        if (v) soundId = (int32_t)v->soundId;
        s = v ? Audio_SoundFromIndex(v->soundId) : nullptr;
    } else {
        s = Audio_SoundFromIndex(id);
    }
    if (!s) return -1.0;
    if (s->length > 0.0f) return s->length;
    if (s->PlaysThroughOgg()) {
        Ogg_ResolveStreamPath(s, Audio_GetName(soundId));
    } else if (s->alBuffer > 0) {
        int size = 0, bits = 0, channels = 0, frequency = 0;
        unsigned b = (unsigned)s->alBuffer;
        alGetBufferi(b, AL_SIZE, &size);
        alGetBufferi(b, AL_BITS, &bits);
        alGetBufferi(b, AL_CHANNELS, &channels);
        alGetBufferi(b, AL_FREQUENCY, &frequency);
        if (alGetError() != AL_NO_ERROR || bits < 8 || channels <= 0 || frequency <= 0) return -1.0;
        s->length = (float)((double)(size / channels / (bits / 8)) / frequency);
    }
    return s->length;
}
