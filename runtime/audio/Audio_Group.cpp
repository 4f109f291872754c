// Audio groups: the AGRP chunk, the group table and its states, and loading
// a group's file "audiogroup%d.dat" on its own thread.
//
// States: 0 unloaded -> 1 loading (audio_group_load: the file is read whole
// and bound, its sounds are made playable on the "Audio group load thread")
// -> 2 loaded (the per-frame update, once the thread has finished; the
// "audiogroup_load" event is posted then) -> 3 unloading (audio_group_unload:
// its voices fade) -> 0 (the per-frame update, once none of its voices is
// active: buffers and file image are freed). The load thread writes only its
// group's sounds and the group's counters; the percent is read and written
// under the thread record's "TermMutex".
#include <cstdio>
#include <cstring>
#include <functional>
#include <string_view>

#include "runtime/files/AsyncRequest.h"
#include "runtime/files/LoadSave.h"
#include "runtime/datafile/GameData.h"
#include "runtime/audio/Audio_Console.h"
#include "runtime/audio/Audio_EngineState.h"
#include "runtime/core/Support_Various.h"
#include "runtime/core/MemoryManager.h"

namespace {

int LoadThreadMain(CThread* record) {
    Audio_LoadGroupSounds((int32_t)(intptr_t)record->data);
    return 0;
}

void PrintState(int32_t g, const char* what) { Audio_ConsolePrintf("Audio group %d -> %s\n", g, what); }

void FreeThread(AudioGroupRecord* group) {
    if (!group->thread) return;
    if (group->threadStarted) Thread_Join(group->thread);
    if (group->thread->mutex) {
        Mutex_Destroy(group->thread->mutex);
        delete group->thread->mutex;
    }
    delete group->thread;
    group->thread = nullptr;
    group->threadStarted = false;
}

}  // namespace

// AGRP: group records whose first word is the offset of the group's name.
bool AudioGroup_ReadChunk(GameImage& image, uint32_t payload, uint32_t size) {
    Audio_ConsolePrintf("AudioGroup_Load()\n");
    uint32_t count = 0, first = 0;
    if (size < 4 || !image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("Corrupt AGRP chunk");
    AudioGroup_FreeAll();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = 0;
        const char* name = nullptr;
        image.U32(first + 4ull * i, &at);
        if (at == 0 || !image.TextField(at, &name)) {
            AudioGroup_FreeAll();
            return GameData_Fail("Corrupt audio group record %u in AGRP chunk", i);
        }
        auto* g = new AudioGroupRecord;
        g->index = (int32_t)i;
        AudioGain_Init(&g->gain, 1.0f);
        if (name) {
            size_t n = std::strlen(name) + 1;
            g->name = static_cast<char*>(MemoryManager_Alloc(n));
            std::memcpy(g->name, name, n);
        }
        g_Audio.groups.push_back(g);
    }
    return true;
}

AudioGroupRecord* AudioGroup_Get(int32_t g) {
    return (g >= 0 && (size_t)g < g_Audio.groups.size()) ? g_Audio.groups[(size_t)g] : nullptr;
}

int32_t AudioGroup_Count() { return (int32_t)g_Audio.groups.size(); }

void AudioGroup_JoinLoads() {
    for (AudioGroupRecord* g : g_Audio.groups)
        if (g->thread && g->threadStarted) {
            Thread_Join(g->thread);
            g->threadStarted = false;
        }
}

void AudioGroup_FreeAll() {
    for (AudioGroupRecord* g : g_Audio.groups) {
        FreeThread(g);
        MemoryManager_Free(g->file);
        MemoryManager_Free(g->name);
        delete g;
    }
    g_Audio.groups.clear();
}

const char* AudioGroup_GetName(int32_t g) {
    AudioGroupRecord* r = AudioGroup_Get(g);
    return (r && r->name) ? r->name : "<undefined>";
}

int32_t AudioGroup_State(int32_t g) {
    AudioGroupRecord* r = AudioGroup_Get(g);
    return r ? r->state : -1;
}

void AudioGroup_CollectSounds() {
    if (g_Audio.groups.empty() || g_Audio.sounds.Length() == 0) return;
    for (AudioGroupRecord* g : g_Audio.groups) {
        g->sounds.clear();
        g->soundCount = g->listed = 0;
    }
    for (int32_t i = 0; i < g_Audio.sounds.Length(); ++i) {
        cAudio_Sound* s = g_Audio.sounds.Get(i);
        if (AudioGroupRecord* g = s ? AudioGroup_Get(s->group) : nullptr) ++g->soundCount;
    }
    for (AudioGroupRecord* g : g_Audio.groups) g->sounds.reserve((size_t)g->soundCount);
    for (int32_t i = 0; i < g_Audio.sounds.Length(); ++i) {
        cAudio_Sound* s = g_Audio.sounds.Get(i);
        if (AudioGroupRecord* g = s ? AudioGroup_Get(s->group) : nullptr) {
            g->sounds.push_back(s);
            ++g->listed;
        }
    }
}

bool Audio_GroupIsLoaded(int32_t g) {
    if (g == 0) return true;
    AudioGroupRecord* r = AudioGroup_Get(g);
    return r && r->state == 2;
}

int32_t AudioGroup_LoadProgress(int32_t g) {
    if (g == 0) return 100;
    AudioGroupRecord* r = AudioGroup_Get(g);
    if (!r) return 0;
    if (r->state == 2) return 100;
    if (r->state != 1) return 0;
    if (!r->thread || !r->thread->mutex) return r->percent;
    MutexScope guard(r->thread->mutex);
    return r->percent;
}

void AudioGroup_AdvanceProgress(int32_t g) {
    AudioGroupRecord* r = AudioGroup_Get(g);
    if (!r) return;
    ++r->loaded;
    int32_t percent = r->soundCount > 0 ? r->loaded * 100 / r->soundCount : 100;
    if (r->thread && r->thread->mutex) {
        MutexScope guard(r->thread->mutex);
        r->percent = percent;
    } else {
        r->percent = percent;
    }
}

void Audio_LoadGroupSounds(int32_t g) {
    AudioGroupRecord* r = AudioGroup_Get(g);
    if (!r) return;
    for (cAudio_Sound* s : r->sounds) {
        Audio_LoadSoundData(s, g);
        AudioGroup_AdvanceProgress(g);
    }
}

bool AudioGroup_LoadFile(int32_t g) {
    AudioGroupRecord* r = AudioGroup_Get(g);
    if (g < 1 || !r || r->soundCount < 1 || r->state != 0) return false;
    char name[128];
    std::snprintf(name, sizeof name, "audiogroup%d.dat", g);
    int32_t size = 0;
    uint8_t* image = File_LoadFromBundle(name, &size);
    if (!image) {
        if (r->failureSaid != 1) Audio_ConsolePrintf("Failed to load %s\n", name);
        r->failureSaid = 1;
        return false;
    }
    uint32_t chunkSize = 0;
    if (size >= 16) std::memcpy(&chunkSize, image + 12, 4);
    // The one AUDO chunk must lie inside the file, and every entry its
    // sounds refer to as well; anything else is a damaged file.
    bool good = size >= 16 && std::memcmp(image + 8, "AUDO", 4) == 0 && chunkSize != 0 &&
                (uint64_t)chunkSize + 16 <= (uint64_t)size;
    if (good) {
        // Sizes that disagree with the file's own length are said, and the
        // sounds read as the chunk's table gives them: what they point at
        // is checked against the file, and a group whose sounds are whole
        // still plays.
        uint32_t formSize = 0;
        std::memcpy(&formSize, image + 4, 4);
        if (std::memcmp(image, "FORM", 4) != 0 || (uint64_t)formSize + 8 != (uint64_t)size ||
            (uint64_t)chunkSize + 16 != (uint64_t)size)
            Audio_ConsolePrintf("%s: its header (FORM %u bytes, AUDO %u bytes) disagrees with its length (%d bytes)\n",
                                name, formSize, chunkSize, size);
        MemoryManager_Free(r->file);
        r->file = image;
        r->fileSize = size;
        good = Audio_WAVs(image + 16, chunkSize, image, (uint32_t)size, g);
    }
    if (!good) {
        // The game asks for a group more than once (the title menu's room
        // and the menu itself): one damaged file is one line.
        const uint64_t mark = std::hash<std::string_view>()(std::string_view((const char*)image, (size_t)size)) | 2;
        if (r->failureSaid != mark) Audio_ConsolePrintf("Format error loading %s\n", name);
        r->failureSaid = mark;
        for (cAudio_Sound* s : r->sounds) s->sampleData = nullptr;
        if (r->file == image) r->file = nullptr;
        MemoryManager_Free(image);
        return false;
    }
    r->failureSaid = 0;
    if (r->state != 1) {
        r->state = 1;
        PrintState(g, "Loading...");
    }
    r->loaded = 0;
    r->percent = 0;
    if (!r->thread) {
        r->thread = new CThread;
        r->thread->mutex = new Mutex;
        Mutex_Init(r->thread->mutex, "TermMutex");
    }
    r->thread->running.store(false);
    r->threadStarted = Thread_Start(r->thread, &LoadThreadMain, (void*)(intptr_t)g, "Audio group load thread", 1);
    if (!r->threadStarted) Audio_LoadGroupSounds(g);
    return true;
}

bool AudioGroup_Unload(int32_t g) {
    AudioGroupRecord* r = AudioGroup_Get(g);
    if (g < 1 || !r || r->state != 2) return false;
    r->state = 3;
    PrintState(g, "Unloading...");
    Audio_StopGroup(g);
    return true;
}

bool Audio_GroupHasNoActiveVoice(int32_t g) {
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (!v || !v->active) continue;
        cAudio_Sound* s = Audio_SoundFromIndex(v->soundId);
        if (s && s->group == g) return false;
    }
    return true;
}

void Audio_StopGroup(int32_t g) {
    if (!Audio_On()) return;
    for (int32_t i = 0; i < g_Audio.voices.Length(); ++i) {
        CNoise* v = g_Audio.voices.Get(i);
        if (!v || !v->active) continue;
        cAudio_Sound* s = Audio_SoundFromIndex(v->soundId);
        if (s && s->group == g) Audio_StopVoice(v, false);
    }
}

void Audio_SetGroupGain(int32_t g, float gain, int64_t ms) {
    AudioGroupRecord* r = AudioGroup_Get(g);
    if (!r) return;
    AudioGain_Set(&r->gain, gain > 0.0f ? gain : 0.0f, ms > 0 ? ms : 0);
}

float Audio_GetGroupGain(int32_t g) {
    AudioGroupRecord* r = AudioGroup_Get(g);
    return r ? AudioGain_Get(&r->gain) : 1.0f;
}

void AudioGroup_Update() {
    for (size_t i = 1; i < g_Audio.groups.size(); ++i) {
        AudioGroupRecord* r = g_Audio.groups[i];
        int32_t g = (int32_t)i;
        if (r->state == 3 && Audio_GroupHasNoActiveVoice(g)) {
            for (cAudio_Sound* s : r->sounds) Audio_FreeSoundBuffer(s);
            MemoryManager_Free(r->file);
            r->file = nullptr;
            r->state = 0;
            PrintState(g, "Unloaded");
        } else if (r->state == 1 && r->thread && !r->thread->running.load()) {
            r->state = 2;
            PrintState(g, "Loaded");
            if (r->threadStarted) Thread_Join(r->thread);
            r->threadStarted = false;
            AsyncPayload payload;
            payload.AddString("type", "audiogroup_load");
            payload.AddNumber("group_id", g);
            HttpRequest_CreateAsyncEvent(payload, ASYNC_EVENT_SAVE_LOAD);
        }
    }
    for (AudioGroupRecord* r : g_Audio.groups) AudioGain_Update(&r->gain);
}
