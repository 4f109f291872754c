// The Ogg player: decodes Ogg Vorbis sounds through Tremor (signed 16-bit
// interleaved output) for voices that play streamed or compressed sounds,
// and for sync groups.
//
// Streamed voices: voice slot s is served by channel s / 4 of streaming
// thread s % 4 ("OggThread"), on the AL source of slot s. A channel keeps two
// AL buffers of up to 16,384 bytes queued on that source; every pass of its
// thread (every 16 ms) refills the buffers the mixer has finished, so the
// source never runs dry while the stream lasts. A looping stream seeks back
// to its start inside the block that reaches the end, so the loop has no gap.
//
// The main thread talks to a thread only through each channel's command
// byte, requested sound and voice and position, under the thread's
// "OggMutex"; the thread snapshots them at the start of its pass and decodes
// outside the lock. It never touches voices: when a stream ends it clears
// its channel's active flag, and COggAudio::Update (main thread, once per
// frame) resets the voice. Error texts are collected per thread under the
// same lock and printed by the main thread.
//
// When a thread cannot be started (or polling is asked for), its passes run
// on the main thread inside Update, at most one per 15 ms of the audio clock.
#pragma once

#include <tremor/ivorbisfile.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/core/Support_Various.h"

struct cAudio_Sound;
class CNoise;

constexpr int OGG_BLOCK_BYTES = 16384;
constexpr int OGG_THREADS = 4;

// Channel commands: bits, except stop which is the whole value.
constexpr int OGG_CMD_PLAY = 1;
constexpr int OGG_CMD_LOOP = 2;
constexpr int OGG_CMD_PAUSE = 4;
constexpr int OGG_CMD_STOP = 8;
constexpr int OGG_CMD_SEEK = 16;

enum OggChannelState : int { OGG_CLOSED = 0, OGG_OPENING = 1, OGG_OPENED = 2, OGG_PLAYING = 3, OGG_LOOPING = 4,
                             OGG_ENDED = 5 };

// Where decoder messages go: a text collected under a lock, printed later
// by the main thread. Null sinks drop the message.
struct OggErrorSink {
    Mutex* mutex = nullptr;
    std::string text;
    bool has = false;
    void Append(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Takes the collected text (under the lock); empty when none.
    std::string Take();
};

// One decoding stream.
struct SOggChannel {
    OggVorbis_File vf;
    bool vfOpen = false;
    int infoChannels = 0;
    int infoRate = 0;
    uint8_t* memory = nullptr;  // two halves of OGG_BLOCK_BYTES, made by Halves()
    int half = 0;
    unsigned buffers[2] = {0, 0};
    int64_t source = -1;        // AL source id, -1 in a sync group
    int index = -1;             // voice slot served, -1 in a sync group
    cAudio_Sound* sound = nullptr;
    CNoise* voice = nullptr;
    const uint8_t* memData = nullptr;  // memory streams: the Ogg bytes
    uint32_t memSize = 0;
    uint32_t readOffset = 0;
    const uint8_t* decoding = nullptr;  // the bytes the decoder read since it was last cleared
    uint32_t decodingSize = 0;
    int state = OGG_CLOSED;
    bool loop = false;
    int startMs = 0;
    bool buffersMade = false;
    bool active = false;        // under the mutex
    int command = 0;            // under the mutex
    cAudio_Sound* reqSound = nullptr;
    CNoise* reqVoice = nullptr;
    uint32_t mask = 1;
    int blocksPlayed = 0;
    int positionMs = 0;
    float positionSec = 0.0f;
    float prevGain = 1.0f;
    int64_t decodedPos = 0;
    int64_t streamLength = INT64_MAX;

    SOggChannel();
    ~SOggChannel();
    SOggChannel(const SOggChannel&) = delete;
    SOggChannel& operator=(const SOggChannel&) = delete;

    void CreateBuffers(int64_t sourceId);
    // The two halves blocks are decoded into, made at the first decode (of
    // the channels made for every voice slot, most never play).
    uint8_t* Halves();
    bool OpenFile(const char* path, OggErrorSink* sink);
    bool OpenMemory(OggErrorSink* sink);
    bool OpenCurrent(OggErrorSink* sink);  // file or memory by the current sound
    void ClearDecoder();
    // Decodes up to one block into the next half and, when buffer is not 0,
    // gives it to that AL buffer; the bytes decoded (0 at the end).
    int DecodeBlock(OggErrorSink* sink, unsigned buffer, bool loop);
    void Start(OggErrorSink* sink, Mutex* mutex);
    void Close();
};

class COggThread {
public:
    OggErrorSink errors;
    std::atomic<bool> stopRequested{false};
    bool started = false;
    bool polling = false;       // passes run on the main thread
    std::vector<SOggChannel*> channels;
    int index = 0;
    std::vector<int> scratch;   // command snapshot per channel
    Mutex mutex{};
    CThread* thread = nullptr;
    int64_t lastStep = 0;

    bool Start(int threadIndex, int threadCount, int perThread, int sourceCount, bool forcePolling);
    // One pass; true when the thread has been asked to finish.
    bool Step();
    void Stop();
    ~COggThread();
};

class COggSyncGroup;

class COggAudio {
public:
    COggThread threads[OGG_THREADS];
    int threadCount = OGG_THREADS;
    int channelTotal = 0;
    int sourceCount = 0;
    bool forcePolling = false;
    std::vector<COggSyncGroup*> groups;
    int usedGroups = 0;
    int debugGroup = -1;  // the group the debug overlay shows; -1 none

    void Init(int threadCount, int sources);
    void Shutdown();
    // Group -1: plays on the voice's channel; returns the channel number or
    // -1; a group index adds the sound to the group and gives its position.
    int PlaySound(cAudio_Sound* sound, CNoise* voice, int group);
    void PauseVoice(CNoise* voice);
    void ResumeVoice(CNoise* voice);
    void SetVoicePosition(int slot, float seconds);
    void StopVoice(int slot);
    SOggChannel* FindChannel(int slot);
    COggThread* ThreadOf(int slot, bool start);
    bool ChannelActive(int slot);
    bool SoundInUse(const cAudio_Sound* sound);
    void Update();

    int CreateSyncGroup(bool loop);
    void DestroySyncGroup(int index);
    void StartSyncGroup(int index);
    void StopSyncGroup(int index);
    void PauseSyncGroup(int index);
    void ResumeSyncGroup(int index);
    bool IsSyncGroupPlaying(int index);
    bool IsSyncGroupPaused(int index);
    double GetSyncGroupTrackPos(int index);
    void SetDebugGroup(int index) { debugGroup = index; }
    COggSyncGroup* Group(int index);
};

// Memory callbacks over a channel's Ogg bytes.
size_t Ogg_MemRead(void* destination, size_t size, size_t count, void* channel);
int Ogg_MemSeek(void* channel, ogg_int64_t offset, int whence);
int Ogg_MemClose(void* channel);
long Ogg_MemTell(void* channel);
const char* Ogg_ErrorText(int code);

// Whole decode of an in-memory Ogg sound into a new AL buffer that owns the
// samples; 0 on failure.
unsigned DecompressOgg(cAudio_Sound* sound, const char* name);
// Fills length, rate, channels and total samples of an Ogg-played sound.
void Ogg_ProbeSound(cAudio_Sound* sound, const char* name);
// The length of an opened stream in seconds: each link of a chained stream
// at its own rate.
double Ogg_StreamSeconds(OggVorbis_File* vf);
void Ogg_ResolveStreamPath(cAudio_Sound* sound, const char* name);

// Sync groups (Audio_StreamSync.cpp).
int SyncGroup_Add(COggSyncGroup* group, cAudio_Sound* sound);
COggSyncGroup* SyncGroup_Make(int index, bool loop);
void SyncGroup_Shutdown(COggSyncGroup* group);
bool SyncGroup_TakeError(COggSyncGroup* group, int index);  // prints; true when failed
void SyncGroup_Command(COggSyncGroup* group, int command);
int SyncGroup_State(COggSyncGroup* group);  // 0 stopped, 1 playing, 2 paused
double SyncGroup_TrackPos(COggSyncGroup* group);
int SyncGroup_SoundCount(COggSyncGroup* group);
