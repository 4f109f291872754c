// The records behind the OpenAL-style layer: context, sources, buffers.
//
// One ALCcontext exists while audio runs. It owns two doubly linked lists:
// the active sources and the buffers, each in creation order, plus a singly
// linked free list of deleted source records that alGenSources hands out
// again (with their old id and every old setting). The mixer walks the active
// list in order once per period.
//
// A source plays its current buffer; further buffers wait in its queue, which
// is linked through the buffers themselves, so a buffer sits in at most one
// queue. The play position is a frame index in the current buffer plus a
// 14-bit fixed-point fraction of a frame.
//
// Everything here is guarded by the context's "ALC" lock; only the mixer and
// the layer's own calls touch these records.
#pragma once

#include <cstdint>
#include <mutex>

#include "runtime/audio/QVOpenAL/QVOpenAL.h"

struct BufferRecord;

// Fixed-point phase of the play position: 14 bits of fraction.
constexpr int MIXER_FRACTION_BITS = 14;
constexpr uint32_t MIXER_FRACTION_ONE = 1u << MIXER_FRACTION_BITS;
constexpr uint32_t MIXER_FRACTION_MASK = MIXER_FRACTION_ONE - 1;
// Channel gains kept per source: one per speaker position at most.
constexpr int MIXER_MAX_CHANNELS = 9;

struct SourceRecord {
    SourceRecord* next = nullptr;  // active list or free list
    SourceRecord* prev = nullptr;  // active list only
    BufferRecord* queueHead = nullptr;
    BufferRecord* queueTail = nullptr;
    int buffersQueued = 0;
    int buffersProcessed = 0;     // counted from the queue head; never above buffersQueued
    uint32_t listenerMask = 1;    // mixed only when it shares a bit with the device mask
    unsigned id = 0;
    int state = AL_INITIAL;
    bool justStarted = false;     // set by alSourcePlay, cleared by the mixer
    bool direct = false;          // AL_SOURCE_DIRECT: no panning, no distance
    float previousGains[MIXER_MAX_CHANNELS] = {};  // per output channel, what the mixer applied last
    float previousDoppler = 0.0f;
    int64_t playStamp = 0;        // frame stamp at alSourcePlay (microseconds)
    int framesMixedThisPeriod = 0;  // > 0 only for a source that started inside the period
    float pitch = 1.0f;           // >= 0.001
    float appliedGain = 1.0f;     // the gain of the last period; what AL_GAIN reads
    float gain = 1.0f;
    float coneOuterGain = 0.0f;
    float minGain = 0.0f;
    float maxGain = 1.0f;
    float coneInnerAngle = 360.0f;  // degrees
    float coneOuterAngle = 360.0f;
    float referenceDistance = 1.0f;
    float maxDistance = 3.4028235e38f;
    float rolloffFactor = 1.0f;
    float position[3] = {};
    float velocity[3] = {};
    float direction[3] = {};
    bool relative = false;
    bool looping = false;
    int distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    uint32_t positionFrame = 0;     // frame index in the current buffer
    uint32_t positionFraction = 0;  // 0..16383
    float sourceDopplerFactor = 1.0f;  // 0..1
    BufferRecord* current = nullptr;
    int sourceType = AL_UNDETERMINED;
    float periodDoppler = 0.0f;   // Doppler pitch factor of the period being mixed
    AudioBus* bus = nullptr;      // null: the main bus (filled in at the first mix)
    const BufferRecord* reportedUnmixable = nullptr;  // last buffer reported as unmixable
    bool mixedThisPeriod = false; // selected by the last period; only such sources advance
};

struct BufferRecord {
    BufferRecord* next = nullptr;  // the context's buffer list
    BufferRecord* prev = nullptr;
    BufferRecord* queueNext = nullptr;  // a source queue
    BufferRecord* queuePrev = nullptr;
    SourceRecord* queueOwner = nullptr; // the source whose queue holds it, or null
    const uint8_t* data = nullptr;  // the caller's memory unless owned
    int size = 0;          // bytes
    int format = 0;
    int frequency = 0;     // Hz
    int frameSize = 0;     // bytes per sample x channels
    uint32_t length = 0;   // frames
    uint32_t flags = 0;    // BUFFER_OWNS_DATA
    unsigned id = 0;
    char* name = nullptr;  // owned, or null
};

constexpr uint32_t BUFFER_OWNS_DATA = 1;

struct ALCcontext {
    int distanceModel = 0;
    float listenerPosition[3] = {};
    float listenerVelocity[3] = {};
    float listenerUp[3] = {0.0f, 1.0f, 0.0f};
    float listenerAt[3] = {0.0f, 0.0f, -1.0f};
    float listenerGain = 1.0f;
    float dopplerFactor = 1.0f;
    float dopplerVelocity = 1.0f;
    float speedOfSound = 343.3f;
    uint32_t playMask = 1;  // copied into a source by alSourcePlay
    std::recursive_mutex lock;  // "ALC"
    SourceRecord* sourceHead = nullptr;
    SourceRecord* sourceTail = nullptr;
    unsigned nextSourceId = 1;
    SourceRecord* freeSources = nullptr;
    BufferRecord* bufferHead = nullptr;
    BufferRecord* bufferTail = nullptr;
    unsigned nextBufferId = 1;
    ALCdevice_struct* device = nullptr;
};

// Lookups under the caller's lock; null when the id names nothing.
SourceRecord* Context_FindSource(ALCcontext* context, unsigned id);
BufferRecord* Context_FindBuffer(ALCcontext* context, unsigned id);
// The current context for a call on a list of n ids: null when there is
// none, or after AL_INVALID_VALUE for a negative count or a missing list.
inline ALCcontext* Context_ForIdList(int n, const void* ids) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return nullptr;
    if (n < 0 || (n > 0 && !ids)) {
        alSetError(AL_INVALID_VALUE);
        return nullptr;
    }
    return c;
}
// What every getter does first: with no current context nothing happens, a
// null `out` is AL_INVALID_VALUE and an id that names nothing (found through
// `find`) AL_INVALID_NAME; otherwise `read` runs on the record under the lock.
template <class Record, class Read>
void Context_ReadRecord(Record* (*find)(ALCcontext*, unsigned), unsigned id, const void* out, Read&& read) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    if (!out) {
        alSetError(AL_INVALID_VALUE);
        return;
    }
    std::lock_guard<std::recursive_mutex> guard(c->lock);
    Record* record = find(c, id);
    if (!record) {
        alSetError(AL_INVALID_NAME);
        return;
    }
    read(record);
}
// The next queued buffer after b in its source's queue, or null.
inline BufferRecord* Buffer_NextQueued(const BufferRecord* b) { return b ? b->queueNext : nullptr; }
// Every source of the context (active list) whose bus is the given one goes
// back to the main bus. Used when a bus goes away.
void Context_ForgetBus(ALCcontext* context, AudioBus* bus);
