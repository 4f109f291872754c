#include "runtime/audio/QVOpenAL/RingBuffer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

struct RingBuffer {
    std::mutex mutex;  // "QVRingBufferMutex"
    uint8_t* data = nullptr;
    int size = 0;
    int read = 0;   // 0..size-1
    int write = 0;  // 0..size-1
};

namespace {

int Readable(const RingBuffer* r) { return (r->size + r->write - r->read) % r->size; }
int Writable(const RingBuffer* r) { return (r->size + r->read - r->write - 1) % r->size; }

}  // namespace

RingBuffer* RingBuffer_Create(int size) {
    if (size < 2) return nullptr;
    auto* ring = new (std::nothrow) RingBuffer;
    if (!ring) return nullptr;
    ring->data = new (std::nothrow) uint8_t[(size_t)size]();
    if (!ring->data) {
        delete ring;
        return nullptr;
    }
    ring->size = size;
    return ring;
}

void RingBuffer_Destroy(RingBuffer* ring) {
    if (!ring) return;
    delete[] ring->data;
    delete ring;
}

int RingBuffer_Available(RingBuffer* ring) {
    if (!ring) return 0;
    std::lock_guard<std::mutex> guard(ring->mutex);
    return Readable(ring);
}

int RingBuffer_Free(RingBuffer* ring) {
    if (!ring) return 0;
    std::lock_guard<std::mutex> guard(ring->mutex);
    return Writable(ring);
}

// The copies run under the lock too: with one writer and one reader the
// region each touches is its own, but holding the lock keeps the position
// update and the bytes it publishes together.
int RingBuffer_Read(RingBuffer* ring, void* destination, int n) {
    if (!ring || !destination || n <= 0) return 0;
    std::lock_guard<std::mutex> guard(ring->mutex);
    const int m = std::min(Readable(ring), n);
    const int first = std::min(m, ring->size - ring->read);
    auto* out = static_cast<uint8_t*>(destination);
    std::memcpy(out, ring->data + ring->read, (size_t)first);
    std::memcpy(out + first, ring->data, (size_t)(m - first));
    ring->read = (ring->read + m) % ring->size;
    return m;
}

int RingBuffer_Write(RingBuffer* ring, const void* source, int n) {
    if (!ring || !source || n <= 0) return 0;
    std::lock_guard<std::mutex> guard(ring->mutex);
    const int m = std::min(Writable(ring), n);
    const int first = std::min(m, ring->size - ring->write);
    const auto* in = static_cast<const uint8_t*>(source);
    std::memcpy(ring->data + ring->write, in, (size_t)first);
    std::memcpy(ring->data, in + first, (size_t)(m - first));
    ring->write = (ring->write + m) % ring->size;
    return m;
}
