// The audio engine's records and its one set of global state, shared by the
// engine's own files only (everything else goes through Audio_Engine.h).
//
// Tables own their records (cOwningArrayDelete): a slot is a sound id, an
// emitter index or a voice's source slot, and empty slots hold null. Voices
// are only ever appended, so voice i always plays on source slot i; the
// table is emptied only when the channel count changes or at shut-down.
//
// Everything here belongs to the main thread, except what the Ogg player's
// threads and the group load thread touch, which their own locks guard
// (Audio_StreamOgg.h, Audio_Group.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/audio/Audio_Engine.h"
#include "runtime/audio/Effects/AudioGain.h"

class AudioBus;
class AudioBusManager;
class COggAudio;
struct ALCdevice_struct;
struct Mutex;
struct CThread;

// A growable array of owned pointers; setting a shorter length deletes the
// records beyond it, element access outside the length gives null.
template <typename T>
class cOwningArrayDelete {
public:
    ~cOwningArrayDelete() { SetLength(0); }
    int32_t Length() const { return (int32_t)items_.size(); }
    T* Get(int64_t i) const { return (i >= 0 && (uint64_t)i < items_.size()) ? items_[(size_t)i] : nullptr; }
    void Set(int32_t i, T* item) {
        if (i < 0 || i >= Length()) return;
        delete items_[(size_t)i];
        items_[(size_t)i] = item;
    }
    void SetLength(int32_t n) {
        for (size_t i = (size_t)(n < 0 ? 0 : n); i < items_.size(); ++i) delete items_[i];
        items_.resize((size_t)(n < 0 ? 0 : n), nullptr);
    }
    void Append(T* item) { items_.push_back(item); }
    // The first empty slot, else the table grows by `step` and the first new
    // slot is taken.
    int32_t TakeSlot(T* item, int32_t step) {
        for (size_t i = 0; i < items_.size(); ++i)
            if (!items_[i]) {
                items_[i] = item;
                return (int32_t)i;
            }
        int32_t at = Length();
        items_.resize(items_.size() + (size_t)(step < 1 ? 1 : step), nullptr);
        items_[(size_t)at] = item;
        return at;
    }

private:
    std::vector<T*> items_;
};

class CNoise;

// One sound: from the data file, or a buffer sound, play queue or stream.
struct cAudio_Sound {
    char* fileName = nullptr;             // owned; streams: the full path
    AudioGain gain;                       // ramp, 1 at creation
    float pitch = 1.0f;
    const uint8_t* sampleData = nullptr;  // the AUDO entry's length word, or null
    uint32_t userBuffer = 0;              // buffer sounds: the script buffer
    int32_t audoIndex = 0;
    int32_t alBuffer = -1;                // 0 or -1: none
    bool streamed = false;
    bool compressed = false;
    bool decompressOnLoad = false;
    bool destroyed = false;               // streams only
    const uint8_t* compressedData = nullptr;  // bytes after the length word
    uint32_t compressedLength = 0;
    char* resolvedPath = nullptr;         // owned; streamed sounds' full path
    float length = 0.0f;                  // seconds; -1 until known for data-file sounds
    int32_t sampleRate = 0;
    int32_t channels = 1;
    int64_t sampleCount = 0;
    float startPosition = 0.0f;           // where new voices start (seconds)
    int32_t group = 0;
    uint32_t queueFormat = 0;             // play queues: 1 buffer_u8, 4 buffer_s16
    uint32_t queueChannels = 0;           // 0 mono, 1 stereo, 2 3d
    CNoise* queueVoice = nullptr;
    bool isQueue = false;

    cAudio_Sound();
    ~cAudio_Sound();  // frees both texts and its AL buffer
    cAudio_Sound(const cAudio_Sound&) = delete;
    cAudio_Sound& operator=(const cAudio_Sound&) = delete;
    bool PlaysThroughOgg() const { return streamed || compressed; }
};

// A voice: one playing instance of a sound on one source.
class CNoise {
public:
    bool active = false;
    int32_t stopCounter = 0;   // 1..3 while a fading stop runs
    bool ogg = false;          // plays through the Ogg player
    bool beingStopped = false; // set by an immediate stop until the reset
    int32_t slot = -1;         // source slot; equals the voice's list position
    uint32_t handle = 0;
    uint32_t soundId = 0;
    float priority = 1.0f;
    bool loop = false;
    AudioGain gain;
    float startOffset = 0.0f;  // -1: the sound's default start position
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
    CEmitter* emitter = nullptr;

    CNoise();
    bool Stopping() const { return stopCounter != 0; }
};

// A positional emitter and the voices that play on it.
class CEmitter {
public:
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    bool active = false;
    float falloffRef = 100.0f, falloffMax = 100000.0f, falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
    std::vector<CNoise*> voices;  // not owned; empty slots hold null
    AudioBus* bus = nullptr;

    void Reset();
};

struct AudioListener {
    float position[3] = {};
    float velocity[3] = {};
    float orientation[6] = {0, 0, -1, 0, 0, 1};
    float gain = 1.0f;
    bool changed = true;
};

// One audio group (index 0 lives in the data file and always counts as loaded).
struct AudioGroupRecord {
    int32_t state = 0;         // 0 unloaded, 1 loading, 2 loaded, 3 unloading
    int32_t index = 0;
    int32_t soundCount = 0;
    int32_t listed = 0;
    int32_t loaded = 0;        // by the current load (load thread)
    int32_t percent = 0;       // under the thread record's mutex
    bool threadStarted = false;
    uint8_t* file = nullptr;   // the group file's image while loaded (owned)
    int32_t fileSize = 0;
    char* name = nullptr;      // owned
    // The failure to load the group's file last said on the console (0
    // none, 1 no file, else a mark of the damaged file's bytes): asked for
    // again, the same file is not said again; cleared by a load.
    uint64_t failureSaid = 0;
    CThread* thread = nullptr; // made at the first load, reused after
    std::vector<cAudio_Sound*> sounds;
    AudioGain gain;
};

// One capture device the last audio_get_recorder_count found.
struct SRecordingDevice {
    std::string name;
};

// One recording; its slot in the recording list is its "channel_index".
struct SRecordingInfo {
    uint32_t sampleRate = 0;  // 16000
    uint32_t format = 0;      // AL_FORMAT_MONO16
    std::string deviceName;
    bool active = false;
    ALCdevice_struct* device = nullptr;  // owned while active (alcCaptureCloseDevice frees it)
};

struct AudioEngineState {
    bool noAudio = false;
    bool available = false;
    bool availableOverride = false;  // Audio_SetAvailable was called
    bool effectsEnabled = false;
    bool initialised = false;

    cOwningArrayDelete<cAudio_Sound> sounds;   // SOND, sound id = slot
    std::vector<char*> soundNames;             // runner heap texts, parallel to sounds
    cOwningArrayDelete<cAudio_Sound> bufferSounds;
    cOwningArrayDelete<cAudio_Sound> queues;
    cOwningArrayDelete<cAudio_Sound> streams;
    cOwningArrayDelete<CNoise> voices;
    cOwningArrayDelete<CEmitter> emitters;
    std::vector<AudioGroupRecord*> groups;     // owned (AudioGroup_FreeAll)
    cOwningArrayDelete<SRecordingDevice> recorders;  // rebuilt by Audio_RecorderCount
    cOwningArrayDelete<SRecordingInfo> recordings;   // slot = recording index

    AudioListener* listener = nullptr;
    AudioBusManager* busManager = nullptr;
    COggAudio* ogg = nullptr;

    int32_t sourceCount = 0;
    int32_t voiceLimit = 127;
    std::vector<unsigned> sourceIds;
    uint32_t nextHandle = 400001;
    uint32_t globalListenerMask = 1;
    int32_t falloffModel = 0;
    int64_t firstTick = 0;
    int64_t currentTick = 0;
};
extern AudioEngineState g_Audio;

// True when builtins may act: audio available and not switched off.
inline bool Audio_On() { return !g_Audio.noAudio && g_Audio.available && g_Audio.initialised; }

// Sounds.
cAudio_Sound* Audio_SoundFromIndex(int64_t id);
bool Audio_IsQueueId(int64_t id);
bool Audio_WAVs(const uint8_t* content, uint32_t size, const uint8_t* base, uint32_t baseSize, int32_t group);
void Audio_LoadSoundData(cAudio_Sound* sound, int32_t group);
void Audio_LoadGroupSounds(int32_t group);
void Audio_FreeSoundBuffer(cAudio_Sound* sound);
void Audio_FreeSoundTables();
// Resolves a streamed sound's file beside the game; false when missing.
bool Audio_ResolveSoundPath(cAudio_Sound* sound);

// Groups.
void AudioGroup_CollectSounds();
void AudioGroup_Update();
void AudioGroup_FreeAll();
// Waits for every running load thread (shut-down).
void AudioGroup_JoinLoads();
void AudioGroup_AdvanceProgress(int32_t group);
bool Audio_GroupHasNoActiveVoice(int32_t group);
AudioGroupRecord* AudioGroup_Get(int32_t group);

// Voices.
unsigned Audio_SourceOf(const CNoise* voice);
CNoise* Audio_FindVoice(int64_t handle);
CNoise* Audio_FindVoiceOfSound(int64_t soundId);
CNoise* Audio_ChooseVoice(int32_t soundId, float priority);
void Audio_SetupVoice(CNoise* voice, const SoundPlayRequest* request);
bool Audio_StartSoundOnVoice(cAudio_Sound* sound, CNoise* voice);
void Audio_StopVoice(CNoise* voice, bool immediate);
void Audio_ResetVoice(CNoise* voice);
float Audio_VoiceGain(const CNoise* voice);
float Audio_VoicePitch(const CNoise* voice);
AudioBus* Audio_VoiceBus(const CNoise* voice);
float Audio_VoiceStartOffset(const CNoise* voice);
bool Audio_IsVoicePlaying(const CNoise* voice);
int Audio_SourceState(const CNoise* voice);
void Audio_VoiceTick();

// Emitters and listener.
CEmitter* Audio_EmitterGetPtr(int64_t index);
void Audio_EmitterAddVoice(CEmitter* emitter, CNoise* voice);
void Audio_EmitterRemoveVoice(CNoise* voice);
void Audio_EmitterTick();
void Audio_ListenerPush();
void Audio_EmitterInstallBusHook();

// Recordings (Audio_Recording.cpp).
void Audio_DeliverRecordings();
void Audio_StopAllRecordings();

// Queues.
void Audio_ReleaseQueueBuffers(CNoise* voice, int32_t queueId, int shutdown);
void Audio_QueueTick();
void Audio_FreeRunTimeSounds();
