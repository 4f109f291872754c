// Buffers of the OpenAL-style layer, sample formats and the loaders of PCM
// data and RIFF WAVE images.
#include <cstring>
#include <limits>
#include <mutex>

#include "runtime/audio/QVOpenAL/QVOpenAL_Records.h"
#include "runtime/core/MemoryManager.h"

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Formats that buffers accept.
bool IsBufferFormat(int format) {
    switch (format) {
    case AL_FORMAT_MONO8:
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO8:
    case AL_FORMAT_STEREO16:
    case AL_FORMAT_MONO_FLOAT32:
    case AL_FORMAT_STEREO_FLOAT32:
    case AL_FORMAT_MONO_DOUBLE:
    case AL_FORMAT_STEREO_DOUBLE:
        return true;
    default:
        return false;
    }
}

bool SourceIsActive(ALCcontext* c, const SourceRecord* s) {
    for (SourceRecord* a = c->sourceHead; a; a = a->next)
        if (a == s) return true;
    return false;
}

// Takes b out of the queue of a deleted source record (on the free list),
// keeping that record's counts consistent.
void DetachFromDeadSource(SourceRecord* s, BufferRecord* b) {
    int index = 0;
    for (BufferRecord* q = s->queueHead; q && q != b; q = q->queueNext) ++index;
    if (b->queuePrev) b->queuePrev->queueNext = b->queueNext;
    else s->queueHead = b->queueNext;
    if (b->queueNext) b->queueNext->queuePrev = b->queuePrev;
    else s->queueTail = b->queuePrev;
    b->queueNext = b->queuePrev = nullptr;
    b->queueOwner = nullptr;
    --s->buffersQueued;
    if (index < s->buffersProcessed) --s->buffersProcessed;
    if (s->current == b) s->current = nullptr;
}

int BufferData(ALCcontext* c, unsigned id, int format, const void* data, int size, int frequency) {
    Guard guard(c->lock);
    BufferRecord* b = Context_FindBuffer(c, id);
    if (!b) return AL_INVALID_NAME;
    if (size <= 0) return AL_INVALID_VALUE;
    if (!IsBufferFormat(format)) return AL_INVALID_ENUM;
    int frameSize = alFormatBytes(format) * alFormatChannels(format);
    if (size % frameSize != 0) return AL_INVALID_VALUE;
    if (frequency <= 0 || !data) return AL_INVALID_VALUE;
    if (b->flags & BUFFER_OWNS_DATA) {
        // The buffer owned its previous data; the new data is the caller's.
        MemoryManager_Free(const_cast<uint8_t*>(b->data));
        b->flags &= ~BUFFER_OWNS_DATA;
    }
    b->data = static_cast<const uint8_t*>(data);
    b->size = size;
    b->format = format;
    b->frequency = frequency;
    b->frameSize = frameSize;
    b->length = (uint32_t)(size / frameSize);
    return AL_NO_ERROR;
}

uint16_t ReadU16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

}  // namespace

int alFormatBytes(int format) {
    switch (format) {
    case AL_FORMAT_MONO8: case AL_FORMAT_STEREO8: case AL_FORMAT_QUAD8: case AL_FORMAT_51CHN8:
    case AL_FORMAT_61CHN8: case AL_FORMAT_71CHN8: case AL_FORMAT_QUAD8_LOKI:
        return 1;
    case AL_FORMAT_MONO16: case AL_FORMAT_STEREO16: case AL_FORMAT_QUAD16: case AL_FORMAT_51CHN16:
    case AL_FORMAT_61CHN16: case AL_FORMAT_71CHN16: case AL_FORMAT_QUAD16_LOKI:
        return 2;
    case AL_FORMAT_QUAD32: case AL_FORMAT_51CHN32: case AL_FORMAT_61CHN32: case AL_FORMAT_71CHN32:
    case AL_FORMAT_MONO_FLOAT32: case AL_FORMAT_STEREO_FLOAT32:
        return 4;
    case AL_FORMAT_MONO_DOUBLE: case AL_FORMAT_STEREO_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

int alFormatChannels(int format) {
    switch (format) {
    case AL_FORMAT_MONO8: case AL_FORMAT_MONO16: case AL_FORMAT_MONO_FLOAT32: case AL_FORMAT_MONO_DOUBLE:
        return 1;
    case AL_FORMAT_STEREO8: case AL_FORMAT_STEREO16: case AL_FORMAT_STEREO_FLOAT32: case AL_FORMAT_STEREO_DOUBLE:
        return 2;
    case AL_FORMAT_QUAD8: case AL_FORMAT_QUAD16: case AL_FORMAT_QUAD32: case AL_FORMAT_QUAD8_LOKI:
    case AL_FORMAT_QUAD16_LOKI:
        return 4;
    case AL_FORMAT_51CHN8: case AL_FORMAT_51CHN16: case AL_FORMAT_51CHN32:
        return 6;
    case AL_FORMAT_61CHN8: case AL_FORMAT_61CHN16: case AL_FORMAT_61CHN32:
        return 7;
    case AL_FORMAT_71CHN8: case AL_FORMAT_71CHN16: case AL_FORMAT_71CHN32:
        return 8;
    default:
        return 0;
    }
}

BufferRecord* Context_FindBuffer(ALCcontext* c, unsigned id) {
    if (!c || id == 0) return nullptr;
    for (BufferRecord* b = c->bufferHead; b; b = b->next)
        if (b->id == id) return b;
    return nullptr;
}

void alGenBuffers(int n, unsigned* ids) {
    ALCcontext* c = Context_ForIdList(n, ids);
    if (!c) return;
    Guard guard(c->lock);
    for (int i = 0; i < n; ++i) {
        auto* b = new BufferRecord;
        b->id = c->nextBufferId++;
        b->prev = c->bufferTail;
        if (c->bufferTail) c->bufferTail->next = b;
        else c->bufferHead = b;
        c->bufferTail = b;
        ids[i] = b->id;
    }
}

void alDeleteBuffers(int n, const unsigned* ids) {
    ALCcontext* c = Context_ForIdList(n, ids);
    if (!c) return;
    for (int i = 0; i < n; ++i) {
        BufferRecord* doomed = nullptr;
        {
            Guard guard(c->lock);
            BufferRecord* b = Context_FindBuffer(c, ids[i]);
            if (!b) continue;
            // A buffer that a live source still plays or keeps queued stays:
            // the mixer would read freed memory.
            bool held = b->queueOwner && SourceIsActive(c, b->queueOwner);
            for (SourceRecord* s = c->sourceHead; s && !held; s = s->next) held = s->current == b;
            if (held) {
                alSetError(AL_INVALID_OPERATION);
                continue;
            }
            if (b->queueOwner) DetachFromDeadSource(b->queueOwner, b);
            for (SourceRecord* s = c->freeSources; s; s = s->next)
                if (s->current == b) s->current = nullptr;
            if (b->prev) b->prev->next = b->next;
            else c->bufferHead = b->next;
            if (b->next) b->next->prev = b->prev;
            else c->bufferTail = b->prev;
            doomed = b;
        }
        // Freeing happens outside the lock so a period never waits on it.
        if (doomed->flags & BUFFER_OWNS_DATA) MemoryManager_Free(const_cast<uint8_t*>(doomed->data));
        delete[] doomed->name;
        delete doomed;
    }
}

void alBufferData(unsigned id, int format, const void* data, int size, int frequency) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    int error = BufferData(c, id, format, data, size, frequency);
    if (error != AL_NO_ERROR) alSetError(error);
}

void alBufferTakeData(unsigned id) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    Guard guard(c->lock);
    if (BufferRecord* b = Context_FindBuffer(c, id)) b->flags |= BUFFER_OWNS_DATA;
}

void alBufferSetName(unsigned id, const char* name) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return;
    char* copy = nullptr;
    if (name) {
        size_t n = std::strlen(name);
        copy = new char[n + 1];
        std::memcpy(copy, name, n + 1);
    }
    char* old = copy;
    {
        Guard guard(c->lock);
        if (BufferRecord* b = Context_FindBuffer(c, id)) {
            old = b->name;
            b->name = copy;
        }
    }
    delete[] old;
}

void alGetBufferi(unsigned id, int parameter, int* out) {
    Context_ReadRecord(Context_FindBuffer, id, out, [&](BufferRecord* b) {
        switch (parameter) {
        case AL_FREQUENCY: *out = b->frequency; return;
        case AL_BITS: *out = alFormatBytes(b->format) * 8; return;
        case AL_CHANNELS: *out = alFormatChannels(b->format); return;
        case AL_SIZE: *out = b->size; return;
        default: alSetError(AL_INVALID_ENUM);
        }
    });
}

bool alIsBuffer(unsigned id) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c || id == 0) return false;
    Guard guard(c->lock);
    return Context_FindBuffer(c, id) != nullptr;
}

unsigned QVOpenAL_BufferFromPCM(const void* data, int size, int channels, int bits, double frequency) {
    ALCcontext* c = alcGetCurrentContext();
    if (!c) return 0;
    unsigned id = 0;
    alGenBuffers(1, &id);
    if (id == 0) return 0;
    int format = 0;
    if (channels == 1 && bits == 8) format = AL_FORMAT_MONO8;
    else if (channels == 1 && bits == 16) format = AL_FORMAT_MONO16;
    else if (channels == 2 && bits == 8) format = AL_FORMAT_STEREO8;
    else if (channels == 2 && bits == 16) format = AL_FORMAT_STEREO16;
    int hz = (frequency >= 1.0 && frequency < 2147483647.0) ? (int)frequency : 0;
    int error = format ? BufferData(c, id, format, data, size, hz) : AL_INVALID_ENUM;
    if (error != AL_NO_ERROR) {
        if (format) alSetError(error);
        alDeleteBuffers(1, &id);
        return 0;
    }
    return id;
}

unsigned QVOpenAL_BufferFromWaveImage(const void* image, int size) {
    if (!image || size < 12) return 0;
    const auto* bytes = static_cast<const uint8_t*>(image);
    if (std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) return 0;
    bool haveFormat = false;
    int channels = 0, bits = 0;
    uint32_t rate = 0;
    size_t pos = 12;
    const size_t total = (size_t)size;
    while (pos + 8 <= total) {
        const uint8_t* tag = bytes + pos;
        uint32_t chunkSize = ReadU32(bytes + pos + 4);
        size_t body = pos + 8;
        if (chunkSize > total - body) return 0;
        if (std::memcmp(tag, "fmt ", 4) == 0) {
            if (chunkSize < 16) return 0;
            const uint8_t* f = bytes + body;
            if (ReadU16(f) != 1) return 0;
            channels = ReadU16(f + 2);
            rate = ReadU32(f + 4);
            bits = ReadU16(f + 14);
            haveFormat = true;
        } else if (std::memcmp(tag, "data", 4) == 0) {
            if (!haveFormat || chunkSize > (uint32_t)std::numeric_limits<int>::max()) return 0;
            return QVOpenAL_BufferFromPCM(bytes + body, (int)chunkSize, channels, bits, (double)rate);
        }
        pos = body + chunkSize + (chunkSize & 1);
    }
    return 0;
}
