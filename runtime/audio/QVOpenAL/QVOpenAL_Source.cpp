// Sources of the OpenAL-style layer: creation, play state, queues and
// parameters.
#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include "runtime/audio/QVOpenAL/QVOpenAL_Records.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Float parameters read as integers are truncated; out-of-range values
// saturate instead of overflowing.
int TruncateToInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return (int)v;
}

void AppendActive(ALCcontext* c, SourceRecord* s) {
    s->next = nullptr;
    s->prev = c->sourceTail;
    if (c->sourceTail) c->sourceTail->next = s;
    else c->sourceHead = s;
    c->sourceTail = s;
}

void UnlinkActive(ALCcontext* c, SourceRecord* s) {
    if (s->prev) s->prev->next = s->next;
    else c->sourceHead = s->next;
    if (s->next) s->next->prev = s->prev;
    else c->sourceTail = s->prev;
    s->next = s->prev = nullptr;
}

// Takes the queue head out of its source's queue.
BufferRecord* PopQueueHead(SourceRecord* s) {
    BufferRecord* b = s->queueHead;
    if (!b) return nullptr;
    s->queueHead = b->queueNext;
    if (s->queueHead) s->queueHead->queuePrev = nullptr;
    else s->queueTail = nullptr;
    b->queueNext = b->queuePrev = nullptr;
    b->queueOwner = nullptr;
    if (s->current == b) s->current = nullptr;
    return b;
}

float SecondsOffset(const SourceRecord* s) {
    if ((s->state != AL_PLAYING && s->state != AL_PAUSED) || !s->current || s->current->frequency <= 0) return 0.0f;
    return (float)s->positionFrame / (float)s->current->frequency;
}

int SampleOffset(const SourceRecord* s) {
    if (s->state != AL_PLAYING && s->state != AL_PAUSED) return 0;
    return (int)std::min<uint32_t>(s->positionFrame, (uint32_t)std::numeric_limits<int>::max());
}

// Sets the play position from an offset in frames, within the current buffer.
void SeekFrames(SourceRecord* s, double frames) {
    if (!s->current) return;
    double limit = (double)s->current->length;
    if (!(frames >= 0.0)) frames = 0.0;
    if (frames > limit) frames = limit;
    s->positionFrame = (uint32_t)frames;
    s->positionFraction = 0;
}

}  // namespace

SourceRecord* Context_FindSource(ALCcontext* c, unsigned id) {
    if (!c || id == 0) return nullptr;
    for (SourceRecord* s = c->sourceHead; s; s = s->next)
        if (s->id == id) return s;
    return nullptr;
}

void Context_ForgetBus(ALCcontext* c, AudioBus* bus) {
    if (!c || !bus) return;
    Guard guard(c->lock);
    for (SourceRecord* s = c->sourceHead; s; s = s->next)
        if (s->bus == bus) s->bus = nullptr;
    for (SourceRecord* s = c->freeSources; s; s = s->next)
        if (s->bus == bus) s->bus = nullptr;
}

void alGenSources(int n, unsigned* ids) {
    ALCcontext* c = Context_ForIdList(n, ids);
    if (!c) return;
    Guard guard(c->lock);
    for (int i = 0; i < n; ++i) {
        SourceRecord* s = c->freeSources;
        if (s) {
            c->freeSources = s->next;
        } else {
            s = new SourceRecord;
            s->id = c->nextSourceId++;
        }
        AppendActive(c, s);
        ids[i] = s->id;
    }
}

void alDeleteSources(int n, const unsigned* ids) {
    ALCcontext* c = Context_ForIdList(n, ids);
    if (!c) return;
    Guard guard(c->lock);
    for (int i = 0; i < n; ++i) {
        SourceRecord* s = Context_FindSource(c, ids[i]);
        if (!s) continue;
        UnlinkActive(c, s);
        s->next = c->freeSources;
        c->freeSources = s;
    }
}

void alSourcePlay(unsigned id) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    Guard guard(c->lock);
    SourceRecord* s = Context_FindSource(c, id);
    if (!s) return;
    s->state = AL_PLAYING;
    s->listenerMask = c->playMask;
    s->playStamp = QVOpenAL_GetFrameStamp();
    s->justStarted = true;
    s->framesMixedThisPeriod = 0;
    // Started between a period and its advance: the advance must not move
    // a source that period never played.
    s->mixedThisPeriod = false;
}

void alSourcePause(unsigned id) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    Guard guard(c->lock);
    if (SourceRecord* s = Context_FindSource(c, id)) s->state = AL_PAUSED;
}

void alSourceStop(unsigned id) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    Guard guard(c->lock);
    SourceRecord* s = Context_FindSource(c, id);
    if (!s) return;
    s->buffersProcessed = s->buffersQueued;
    s->state = AL_STOPPED;
}

void alSourceQueueBuffers(unsigned id, int n, const unsigned* ids) {
    ALCcontext* c = Context_ForIdList(n, ids);
    if (!c) return;
    Guard guard(c->lock);
    SourceRecord* s = Context_FindSource(c, id);
    if (!s) return;
    for (int i = 0; i < n; ++i) {
        if (ids[i] == 0) continue;
        BufferRecord* b = Context_FindBuffer(c, ids[i]);
        if (!b) continue;
        // A buffer is linked into one queue at a time; queueing it twice
        // would tie its links into a loop.
        if (b->queueOwner) {
            alSetError(AL_INVALID_OPERATION);
            continue;
        }
        b->queueOwner = s;
        b->queueNext = nullptr;
        b->queuePrev = s->queueTail;
        if (s->queueTail) s->queueTail->queueNext = b;
        else s->queueHead = b;
        s->queueTail = b;
        ++s->buffersQueued;
    }
    if (!s->current) s->current = s->queueHead;
}

void alSourceUnqueueBuffers(unsigned id, int n, unsigned* ids) {
    ALCcontext* c = Context_ForIdList(n, ids);
    if (!c) return;
    Guard guard(c->lock);
    SourceRecord* s = Context_FindSource(c, id);
    if (!s) return;
    if (s->buffersProcessed < n) {
        alSetError(AL_INVALID_VALUE);
        return;
    }
    for (int i = 0; i < n; ++i) {
        BufferRecord* b = PopQueueHead(s);
        ids[i] = b ? b->id : 0;
        --s->buffersQueued;
        --s->buffersProcessed;
    }
}

void alSourcef(unsigned id, int parameter, float value) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    Guard guard(c->lock);
    SourceRecord* s = Context_FindSource(c, id);
    if (!s) return;
    if (!(value >= 0.0f)) {
        alSetError(AL_INVALID_VALUE);
        return;
    }
    switch (parameter) {
    case AL_CONE_INNER_ANGLE:
    case AL_CONE_OUTER_ANGLE:
        if (value > 360.0f) {
            alSetError(AL_INVALID_VALUE);
            return;
        }
        (parameter == AL_CONE_INNER_ANGLE ? s->coneInnerAngle : s->coneOuterAngle) = value;
        return;
    case AL_PITCH:
        s->pitch = value < 0.001f ? 0.001f : value;
        return;
    case AL_GAIN:
        s->gain = value;
        return;
    case AL_MIN_GAIN:
    case AL_MAX_GAIN:
    case AL_CONE_OUTER_GAIN:
        if (value > 1.0f) {
            alSetError(AL_INVALID_VALUE);
            return;
        }
        if (parameter == AL_MIN_GAIN) s->minGain = value;
        else if (parameter == AL_MAX_GAIN) s->maxGain = value;
        else s->coneOuterGain = value;
        return;
    case AL_REFERENCE_DISTANCE:
        s->referenceDistance = value;
        return;
    case AL_ROLLOFF_FACTOR:
        s->rolloffFactor = value;
        return;
    case AL_MAX_DISTANCE:
        s->maxDistance = value;
        return;
    case AL_SEC_OFFSET:
        if (s->current) SeekFrames(s, (double)value * (double)s->current->frequency);
        return;
    case AL_SAMPLE_OFFSET:
        SeekFrames(s, std::trunc((double)value));
        return;
    case AL_BYTE_OFFSET:
        return;
    case AL_SOURCE_DOPPLER_FACTOR:
        if (value > 1.0f) {
            alSetError(AL_INVALID_VALUE);
            return;
        }
        s->sourceDopplerFactor = value;
        return;
    default:
        alSetError(AL_INVALID_ENUM);
    }
}

void alSource3f(unsigned id, int parameter, float x, float y, float z) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    Guard guard(c->lock);
    SourceRecord* s = Context_FindSource(c, id);
    if (!s) return;
    float* target = nullptr;
    if (parameter == AL_POSITION) target = s->position;
    else if (parameter == AL_DIRECTION) target = s->direction;
    else if (parameter == AL_VELOCITY) target = s->velocity;
    if (!target) {
        alSetError(AL_INVALID_ENUM);
        return;
    }
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

void alSourcei(unsigned id, int parameter, int value) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    Guard guard(c->lock);
    SourceRecord* s = Context_FindSource(c, id);
    if (!s) return;
    switch (parameter) {
    case AL_SOURCE_RELATIVE:
    case AL_LOOPING:
        if (value != 0 && value != 1) {
            alSetError(AL_INVALID_VALUE);
            return;
        }
        (parameter == AL_LOOPING ? s->looping : s->relative) = value == 1;
        return;
    case AL_BUFFER: {
        if (s->state != AL_INITIAL && s->state != AL_STOPPED) {
            alSetError(AL_INVALID_VALUE);
            return;
        }
        BufferRecord* b = value > 0 ? Context_FindBuffer(c, (unsigned)value) : nullptr;
        s->current = b;
        if (!b) s->buffersProcessed = 0;
        s->positionFrame = 0;
        s->positionFraction = 0;
        return;
    }
    case AL_DISTANCE_MODEL:
        s->distanceModel = value;
        return;
    case AL_SOURCE_DIRECT:
        s->direct = value != 0;
        return;
    default:
        alSetError(AL_INVALID_ENUM);
    }
}

void alGetSourcef(unsigned id, int parameter, float* out) {
    Context_ReadRecord(Context_FindSource, id, out, [&](SourceRecord* s) {
        switch (parameter) {
        case AL_CONE_INNER_ANGLE: *out = s->coneInnerAngle; return;
        case AL_CONE_OUTER_ANGLE: *out = s->coneOuterAngle; return;
        case AL_PITCH: *out = s->pitch; return;
        case AL_GAIN: *out = s->appliedGain; return;
        case AL_MIN_GAIN: *out = s->minGain; return;
        case AL_MAX_GAIN: *out = s->maxGain; return;
        case AL_REFERENCE_DISTANCE: *out = s->referenceDistance; return;
        case AL_ROLLOFF_FACTOR: *out = s->rolloffFactor; return;
        case AL_CONE_OUTER_GAIN: *out = s->coneOuterGain; return;
        case AL_MAX_DISTANCE: *out = s->maxDistance; return;
        case AL_SOURCE_DOPPLER_FACTOR: *out = s->sourceDopplerFactor; return;
        case AL_SEC_OFFSET: *out = SecondsOffset(s); return;
        case AL_SAMPLE_OFFSET: *out = (float)SampleOffset(s); return;
        case AL_BYTE_OFFSET: *out = 0.0f; return;
        default: alSetError(AL_INVALID_ENUM);
        }
    });
}

void alGetSourcei(unsigned id, int parameter, int* out) {
    Context_ReadRecord(Context_FindSource, id, out, [&](SourceRecord* s) {
        switch (parameter) {
        case AL_SOURCE_RELATIVE: *out = s->relative ? 1 : 0; return;
        case AL_CONE_INNER_ANGLE: *out = TruncateToInt(s->coneInnerAngle); return;
        case AL_CONE_OUTER_ANGLE: *out = TruncateToInt(s->coneOuterAngle); return;
        case AL_LOOPING: *out = s->looping ? 1 : 0; return;
        case AL_BUFFER: *out = s->current ? 1 : 0; return;
        case AL_SOURCE_STATE: *out = s->state; return;
        case AL_BUFFERS_QUEUED: *out = s->buffersQueued; return;
        case AL_BUFFERS_PROCESSED: *out = s->buffersProcessed; return;
        case AL_REFERENCE_DISTANCE: *out = TruncateToInt(s->referenceDistance); return;
        case AL_ROLLOFF_FACTOR: *out = TruncateToInt(s->rolloffFactor); return;
        case AL_MAX_DISTANCE: *out = TruncateToInt(s->maxDistance); return;
        case AL_SEC_OFFSET: *out = TruncateToInt(SecondsOffset(s)); return;
        case AL_SAMPLE_OFFSET: *out = SampleOffset(s); return;
        case AL_BYTE_OFFSET: *out = 0; return;
        case AL_SOURCE_TYPE: *out = s->sourceType; return;
        case AL_SOURCE_DOPPLER_FACTOR: *out = TruncateToInt(s->sourceDopplerFactor); return;
        case AL_DISTANCE_MODEL: *out = s->distanceModel; return;
        default: alSetError(AL_INVALID_ENUM);
        }
    });
}

float alGetSourceSecOffset(unsigned id) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return 0.0f;
    Guard guard(c->lock);
    SourceRecord* s = Context_FindSource(c, id);
    return s ? SecondsOffset(s) : 0.0f;
}

void alSourceSetBus(unsigned id, AudioBus* bus) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    Guard guard(c->lock);
    if (SourceRecord* s = Context_FindSource(c, id)) s->bus = bus;
}

void alSourceSetMask(unsigned id, uint32_t mask) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    Guard guard(c->lock);
    if (SourceRecord* s = Context_FindSource(c, id)) s->listenerMask = mask;
}
