// A byte ring between one writing thread and one reading thread: the
// capture device's store of recorded samples.
//
// The ring keeps size bytes and a read and a write position. Readable bytes
// are (size + write - read) mod size and free bytes (size + read - write - 1)
// mod size, so one byte always stays empty and at most size - 1 bytes are
// held: equal positions mean empty, never full. Reads and writes copy as
// much as there is (or as fits), wrapping at the end of the data and keeping
// the byte order; what a write cannot place is dropped. The positions change
// only under the ring's mutex ("QVRingBufferMutex").
#pragma once

#include <cstdint>

struct RingBuffer;

// A zeroed ring of size bytes (at least 2); null for a smaller size or when
// the memory cannot be had.
RingBuffer* RingBuffer_Create(int size);
void RingBuffer_Destroy(RingBuffer* ring);  // null: nothing
int RingBuffer_Available(RingBuffer* ring);  // readable bytes
int RingBuffer_Free(RingBuffer* ring);       // bytes a write would take
// Copies min(readable, n) bytes into destination; returns the count.
int RingBuffer_Read(RingBuffer* ring, void* destination, int n);
// Copies min(free, n) bytes from source; returns the count.
int RingBuffer_Write(RingBuffer* ring, const void* source, int n);
