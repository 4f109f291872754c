// The audio engine: sound assets, audio groups, voices, emitters, the
// listener, buffer sounds, play queues, streams and the Ogg player, on top of
// the OpenAL-style layer (QVOpenAL/).
//
// Life of the engine, as the runner drives it (all on the main thread):
//   Audio_InstallChunkReaders()  before the game data file is read: SOND,
//                                AUDO and AGRP reach their readers;
//   Audio_Init()                 game preparation: opens the output device,
//                                the bus registry and 128 sources;
//   Audio_PrepareSounds()        after sequences: sounds of group 0 become
//                                playable, the other groups wait for a load;
//   Audio_PostSystemStatus()     once, after the run starts;
//   Audio_Tick()                 every paced frame, under the frame lock;
//   Audio_SyncPendingVoices()    after every event stage of the frame;
//   Audio_Shutdown()             runner shut-down: every thread joined.
// Run end stops every voice (Audio_StopAll(true)) and keeps the tables.
//
// One number space names sounds and voices: 0.. the data file's sounds,
// 100000+ buffer sounds, 200000+ play queues, 300000+ streams, 400001+
// voice handles (never reused while the program runs).
//
// Switches: no-audio (the "-noaudio" option) makes nearly every builtin
// return at once; audio available (the game options) decides whether a
// device is opened at all; effects enabled ("audio-fx" in the feature list)
// allows buses and effects. Diagnostics go to the runner's console through
// Audio_ConsolePrintf and never reach scripts.
#pragma once

#include <cstdint>

struct RValue;

// ---- Switches and life cycle ----

void Audio_SetNoAudio(bool noAudio);  // the command line's "-noaudio"
bool Audio_IsNoAudio();
// The game options' audio flag; Audio_Init reads g_GameOptions itself, this
// overrides it (tests, tools).
void Audio_SetAvailable(bool available);
bool Audio_IsAvailable();
bool Audio_EffectsEnabled();

// Registers the SOND, AUDO and AGRP chunk readers with the game data loader.
void Audio_InstallChunkReaders();
bool Audio_Init();
void Audio_PrepareSounds();
void Audio_PostSystemStatus();
void Audio_SetChannelCount(int count);
void Audio_Shutdown();
void Audio_Tick();
void Audio_SyncPendingVoices();

// Registers every audio builtin (Audio_Builtins.cpp).
void Audio_RegisterBuiltins();

// The runner's debug overlay word (g_DebugOverlayFlags) that audio_debug and
// audio_sync_group_debug overwrite (bit 0x10 the source table, 0x20 the sync
// group), switching off every other overlay of the word.
int32_t Audio_GetDebugOverlayFlags();
void Audio_SetDebugOverlayFlags(int32_t flags);
// The main bus as a struct value (the builtin variable audio_bus_main);
// undefined while no bus registry exists.
void Audio_GetMainBusValue(RValue* out);

// ---- Sounds (Audio_Sound.cpp) ----

constexpr int32_t AUDIO_BUFFER_SOUND_BASE = 100000;
constexpr int32_t AUDIO_QUEUE_BASE = 200000;
constexpr int32_t AUDIO_STREAM_BASE = 300000;
constexpr int32_t AUDIO_VOICE_BASE = 400000;

int32_t Audio_SoundCount();
int32_t Audio_FindSoundByName(const char* name);
const char* Audio_SoundName(int32_t index);
bool Audio_Exists(int32_t id);
int32_t Audio_GetType(int32_t id);
const char* Audio_GetName(int32_t id);  // "<undefined>" for none
double Audio_SoundLength(int32_t id);

// ---- Groups (Audio_Group.cpp) ----

int32_t AudioGroup_Count();
bool Audio_GroupIsLoaded(int32_t group);
bool AudioGroup_LoadFile(int32_t group);
bool AudioGroup_Unload(int32_t group);
int32_t AudioGroup_LoadProgress(int32_t group);
int32_t AudioGroup_State(int32_t group);  // 0 unloaded, 1 loading, 2 loaded, 3 unloading; -1 none
const char* AudioGroup_GetName(int32_t group);
void Audio_StopGroup(int32_t group);
void Audio_SetGroupGain(int32_t group, float gain, int64_t milliseconds);
float Audio_GetGroupGain(int32_t group);

// ---- Voices (Audio_Voice.cpp) ----

struct cAudio_Sound;
class CEmitter;

enum SoundPlayKind : int32_t { PLAY_PLAIN = 0, PLAY_AT = 1, PLAY_ON_EMITTER = 2 };

// What every play call fills.
struct SoundPlayRequest {
    int32_t kind = PLAY_PLAIN;
    float x = 0, y = 0, z = 0;            // PLAY_AT only
    float falloffRef = 0, falloffMax = 0, falloffFactor = 0;
    cAudio_Sound* sound = nullptr;        // resolved from soundId
    int32_t soundId = -1;
    CEmitter* emitter = nullptr;          // resolved from emitterIndex
    int32_t emitterIndex = -1;
    float priority = 0;
    bool loop = false;
    float gain = 1.0f;
    float offset = -1.0f;                 // -1: the sound's default start position
    float pitch = 1.0f;
    uint32_t listenerMask = 1;
};
// Fills sound and emitter (and the emitter's listener mask) from the ids.
void Audio_ResolveRequest(SoundPlayRequest* request);

int32_t Audio_PlaySound(SoundPlayRequest* request);  // handle or -1
void Audio_StopSound(int32_t id);
void Audio_StopAll(bool immediate);
void Audio_PauseSound(int32_t id);
void Audio_ResumeSound(int32_t id);
void Audio_PauseAll();
void Audio_ResumeAll();
void Audio_SetGain(int32_t id, float gain, int64_t milliseconds);
void Audio_SetPitch(int32_t id, float pitch);
void Audio_SetTrackPosition(int32_t id, float seconds);
double Audio_GetTrackPos(int32_t id);
bool Audio_IsPlaying(int32_t id);
bool Audio_IsPaused(int32_t id);
float Audio_GetSoundGain(int32_t id);
float Audio_GetSoundPitch(int32_t id);
void Audio_SetVoiceListenerMask(int32_t handle, uint32_t mask);
uint32_t Audio_GetVoiceListenerMask(int32_t handle);
// Reads and clears the layer's error code; prints it with the label.
int Audio_CheckError(const char* label);

// ---- Emitters, listener, falloff (Audio_VoiceEmitter.cpp) ----

int32_t Audio_EmitterCreate();
void Audio_EmitterFree(int32_t emitter);
bool Audio_EmitterExists(int32_t emitter);
void Audio_EmitterSetPosition(int32_t emitter, float x, float y, float z);
void Audio_EmitterSetVelocity(int32_t emitter, float vx, float vy, float vz);
void Audio_EmitterSetGain(int32_t emitter, float gain);
void Audio_EmitterSetPitch(int32_t emitter, float pitch);
void Audio_EmitterSetFalloff(int32_t emitter, float reference, float maximum, float factor);
void Audio_EmitterSetListenerMask(int32_t emitter, uint32_t mask);
void Audio_EmitterSetBus(int32_t emitter, const RValue* bus);
// field: 0 gain, 1 pitch, 2 x, 3 y, 4 z, 5 vx, 6 vy, 7 vz, 8 listener mask.
double Audio_EmitterGet(int32_t emitter, int field);
void Audio_EmitterGetBus(int32_t emitter, RValue* out);

void Audio_ListenerSetPosition(int32_t index, float x, float y, float z);
void Audio_ListenerSetVelocity(int32_t index, float vx, float vy, float vz);
void Audio_ListenerSetOrientation(int32_t index, float ax, float ay, float az, float ux, float uy, float uz);
void Audio_ListenerSetGain(int32_t index, float gain);
float Audio_ListenerGetGain(int32_t index);
int32_t Audio_ListenerGetData(int32_t index);  // a new ds_map index, or -1
int32_t Audio_ListenerInfo(int32_t index);     // a new ds_map index, or -1
uint32_t Audio_GetGlobalListenerMask();
void Audio_SetGlobalListenerMask(uint32_t mask);
void Audio_SetFalloffModel(int32_t model);
int32_t Audio_FalloffDistanceModel();

// ---- Buffer sounds, queues, streams, sync groups (Audio_Stream*.cpp) ----

int32_t Audio_CreateBufferSound(int32_t buffer, int32_t format, int32_t rate, int32_t offset, int32_t length,
                                int32_t channels);
int32_t Audio_FreeBufferSound(int32_t id);
int32_t Audio_CreatePlayQueue(int32_t format, int32_t rate, int32_t channels);
int32_t Audio_QueueBuffer(int32_t queue, int32_t buffer, int32_t offset, int32_t length);
int32_t Audio_FreePlayQueue(int32_t queue);
int32_t Audio_CreateStream(const char* fileName);
int32_t Audio_DestroyStream(int32_t id);

int32_t Audio_CreateSyncGroup(bool looping);
int32_t Audio_PlayInSyncGroup(int32_t group, int32_t soundId);
void Audio_DestroySyncGroup(int32_t group);
void Audio_StartSyncGroup(int32_t group);
void Audio_StopSyncGroup(int32_t group);
void Audio_PauseSyncGroup(int32_t group);
void Audio_ResumeSyncGroup(int32_t group);
double Audio_SyncGroupTrackPos(int32_t group);
bool Audio_SyncGroupIsPlaying(int32_t group);
bool Audio_SyncGroupIsPaused(int32_t group);
void Audio_SyncGroupDebug(int32_t group);

// The Ogg player's threads: tests switch them off so that every streaming
// step runs inside Audio_Tick, paced by the audio clock.
void Audio_SetOggMainThreadPolling(bool polling);
