// Region operations of the buffer class: files, Base64, digests, copies,
// fills, compression and surfaces, and the copy helpers other subsystems use.
//
// Two region rules:
//   - digests (MD5, SHA-1, CRC-32) look at the whole size: a size below 0
//     means all of it; a wrap buffer starts at the offset brought into range
//     and runs on from the start for as many bytes as asked; other kinds
//     clamp the offset into the buffer and cut the region at its end;
//   - saving, Base64 encoding and compression look at the used size only:
//     the offset is clamped into it and the region cut at it.
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/buffers/Base64.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/buffers/IBufferInternal.h"
#include "runtime/values/SharedString.h"
#include "runtime/core/FileConsole.h"
#include "runtime/files/LoadSave.h"
#include "runtime/core/Support_MD5.h"
#include "runtime/core/Support_SHA1.h"
#include "runtime/core/MemoryManager.h"

namespace {
BufferGraphicsHooks g_Graphics = {};

int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
int64_t Modulo(int64_t v, int64_t m) {
    int64_t r = v % m;
    return r < 0 ? r + m : r;
}

// The used-size region: [*start, *start + return).
int64_t UsedRegion(const IBuffer* b, int32_t offset, int32_t size, int64_t* start) {
    *start = 0;
    if (b->usedSize <= 0 || !b->data) return 0;
    *start = Clamp(offset, 0, b->usedSize - 1);
    int64_t n = size < 0 ? b->usedSize : size;
    if (n > b->usedSize - *start) n = b->usedSize - *start;
    return n;
}

// Feeds the digest region to visit(bytes, count) piece by piece; false when
// the buffer has no bytes.
template <typename Visit>
bool ForDigestRegion(const IBuffer* b, int32_t offset, int32_t size, Visit visit) {
    if (b->size <= 0 || !b->data) return false;
    int64_t n = size < 0 ? b->size : size;
    if (b->IsWrap()) {
        int64_t at = Modulo(offset, b->size);
        while (n > 0) {
            int64_t piece = n < b->size - at ? n : b->size - at;
            visit(b->data + at, piece);
            n -= piece;
            at = 0;
        }
    } else {
        int64_t at = Clamp(offset, 0, b->size - 1);
        if (n > b->size - at) n = b->size - at;
        if (n > 0) visit(b->data + at, n);
    }
    return true;
}

uint32_t g_CrcTable[256];
bool g_CrcTableBuilt = false;

// CRC-32 register continued over more bytes (reflected 0xEDB88320, no final inversion).
uint32_t CrcContinue(uint32_t r, const uint8_t* p, int64_t n) {
    if (!g_CrcTableBuilt) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            g_CrcTable[i] = c;
        }
        g_CrcTableBuilt = true;
    }
    for (int64_t i = 0; i < n; ++i) r = (r >> 8) ^ g_CrcTable[(r ^ p[i]) & 0xFF];
    return r;
}

// Writes n bytes (or zeros when bytes is null) at start + rel of the fill
// region, wrapping in a wrap buffer; the used size follows.
void FillPut(IBuffer* b, int64_t start, int64_t rel, const uint8_t* bytes, int64_t n, bool zero) {
    if (n <= 0) return;
    int64_t at = start + rel;
    if (b->IsWrap()) at = Modulo(at, b->size);
    int64_t done = 0;
    while (done < n) {
        int64_t piece = n - done < b->size - at ? n - done : b->size - at;
        if (bytes)
            std::memcpy(b->data + at, bytes + done, (size_t)piece);
        else if (zero)
            std::memset(b->data + at, 0, (size_t)piece);
        done += piece;
        at += piece;
        b->NoteUsed(at);
        if (at == b->size) at = 0;
    }
}
}  // namespace

void Buffer_SetGraphicsHooks(const BufferGraphicsHooks* hooks) {
    if (hooks)
        g_Graphics = *hooks;
    else
        g_Graphics = BufferGraphicsHooks{};
}

const BufferGraphicsHooks* Buffer_GetGraphicsHooks() { return &g_Graphics; }

// ---------------------------------------------------------------------------
// Files

bool IBuffer::Save(const char* name, int32_t offset, int32_t size_) {
    int64_t start;
    int64_t n = UsedRegion(this, offset, size_, &start);
    return File_SaveToSaveArea(name, n > 0 ? data + start : nullptr, (int32_t)n);
}

bool IBuffer::Load(const char* name, int32_t sourceOffset, int32_t sourceSize, int32_t destinationOffset) {
    if (!name || std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0) return false;
    int32_t length = 0;
    uint8_t* file = nullptr;
    if (File_ExistsInSaveArea(name))
        file = File_LoadFromSaveArea(name, &length);
    else if (File_ExistsInBundle(name))
        file = File_LoadFromBundle(name, &length);
    if (!file) return false;
    if (length > 0) {
        int64_t from = Clamp(sourceOffset, 0, length - 1);
        int64_t count = sourceSize < 0 ? length : sourceSize;
        if (count > length - from) count = length - from;
        if (IsWrap()) {
            if (size > 0) FillPut(this, Modulo(destinationOffset, size), 0, file + from, count, false);
        } else {
            int64_t at = destinationOffset < 0 ? 0 : destinationOffset;
            if (IsGrow() && at + count > size) SetStorageSize(at + count);
            if (size > 0 && at < size) {
                if (count > size - at) count = size - at;
                std::memcpy(data + at, file + from, (size_t)count);
                NoteUsed(at + count);
            }
        }
    }
    MemoryManager_Free(file);
    return true;
}

// ---------------------------------------------------------------------------
// Base64

void IBuffer::Base64Encode(RValue* out, int32_t offset, int32_t size_) {
    int64_t start;
    int64_t n = UsedRegion(this, offset, size_, &start);
    int64_t room = 4 * n / 3 + 4;
    std::vector<char> text((size_t)room);
    if (Base64_Encode(n > 0 ? data + start : (const uint8_t*)"", n, text.data(), room) < 0) text[0] = 0;
    RValue_Free(out);
    RValue_InitStringCopy(out, text.data());
}

bool IBuffer::Base64Decode(const char* text, int32_t offset, int32_t size_) {
    int64_t expected = Base64_DecodedLength(text);
    if (expected <= 0) return false;
    std::vector<uint8_t> bytes((size_t)expected);
    int64_t n = Base64_Decode(text, expected, bytes.data(), false);
    if (n <= 0) return false;
    Buffer_CopyMemoryIn(this, bytes.data(), (int32_t)n, 0, size_, offset, IsGrow(), false, false);
    return true;
}

// ---------------------------------------------------------------------------
// Digests

void IBuffer::Md5(RValue* out, int32_t offset, int32_t size_) {
    MD5Context context;
    MD5Init(&context);
    if (!ForDigestRegion(this, offset, size_, [&](const uint8_t* p, int64_t n) {
            while (n > 0) {
                uint32_t piece = n > 0x40000000 ? 0x40000000u : (uint32_t)n;
                MD5Update(&context, p, piece);
                p += piece;
                n -= piece;
            }
        }))
        return;
    MD5Final(&context);
    char text[33];
    for (int i = 0; i < 16; ++i) std::snprintf(text + 2 * i, 3, "%02x", context.digest[i]);
    RValue_Free(out);
    RValue_InitStringCopy(out, text);
}

void IBuffer::Sha1(RValue* out, int32_t offset, int32_t size_) {
    SHA1Context context;
    SHA1_Reset(&context);
    if (!ForDigestRegion(this, offset, size_, [&](const uint8_t* p, int64_t n) { SHA1_Input(&context, p, (size_t)n); }))
        return;
    SHA1_Result(&context);
    char text[41];
    for (int i = 0; i < 5; ++i) std::snprintf(text + 8 * i, 9, "%08x", context.digest[i]);
    RValue_Free(out);
    RValue_InitStringCopy(out, text);
}

void IBuffer::Crc32(RValue* out, int32_t offset, int32_t size_) {
    uint32_t r = 0xFFFFFFFFu;
    if (!ForDigestRegion(this, offset, size_, [&](const uint8_t* p, int64_t n) { r = CrcContinue(r, p, n); })) return;
    RValue_Free(out);
    *out = RValue_Real((double)r);
}

// ---------------------------------------------------------------------------
// Copies

namespace {
// The copy rules of Buffer_CopyMemoryIn and Buffer_CopyRegion over a
// destination that may grow. `grow` (may be null) enlarges the destination to
// at least the size asked and answers the new data and length.
struct CopyTarget {
    uint8_t* data;
    int64_t length;
    IBuffer* buffer;  // null for a plain block
};

int32_t CopyRegionInto(CopyTarget* t, const uint8_t* source, int64_t sourceLength, int64_t sourceOffset, int64_t size,
                       int64_t destinationOffset, bool growAllowed, bool destinationWraps, bool sourceWraps) {
    if (!source || sourceLength <= 0) return -1;
    int64_t n = size < 0 ? sourceLength : size;
    int64_t from;
    if (sourceWraps) {
        from = Modulo(sourceOffset, sourceLength);
    } else {
        from = Clamp(sourceOffset, 0, sourceLength - 1);
        if (n > sourceLength - from) n = sourceLength - from;
    }
    int64_t at = destinationOffset;
    if (destinationWraps) {
        if (t->length > 0) at = Modulo(at, t->length);
    } else if (at < 0) {
        at = 0;
    }
    if (growAllowed && t->buffer && t->buffer->IsGrow()) {
        if (at + n > t->length) {
            if (at + n > BUFFER_MAX_SIZE || !t->buffer->SetStorageSize(at + n)) return -1;
            t->data = t->buffer->data;
            t->length = t->buffer->size;
        }
    } else {
        if (t->length <= 0 || !t->data) return -1;
        if (!destinationWraps) {
            if (at >= t->length) return -1;
            if (n > t->length - at) n = t->length - at;
        }
    }
    while (n > 0) {
        int64_t piece = n;
        if (sourceWraps && piece > sourceLength - from) piece = sourceLength - from;
        if (piece > t->length - at) piece = t->length - at;
        std::memmove(t->data + at, source + from, (size_t)piece);
        n -= piece;
        from += piece;
        if (from == sourceLength) from = 0;
        at += piece;
        if (t->buffer) t->buffer->NoteUsed(at);
        if (at == t->length && destinationWraps) at = 0;
    }
    return (int32_t)at;
}
}  // namespace

int32_t Buffer_CopyMemoryIn(IBuffer* buffer, const uint8_t* source, int32_t sourceLength, int32_t sourceOffset,
                            int32_t size, int32_t destinationOffset, bool growAllowed, bool destinationWraps,
                            bool sourceWraps) {
    if (!buffer) return -1;
    CopyTarget t{buffer->data, buffer->size, buffer};
    return CopyRegionInto(&t, source, sourceLength, sourceOffset, size, destinationOffset, growAllowed,
                          destinationWraps, sourceWraps);
}

int32_t Buffer_CopyRegion(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                          int32_t sourceLength, int32_t sourceOffset, int32_t size, int32_t destinationOffset,
                          bool destinationWraps, bool sourceWraps) {
    CopyTarget t{destination, destinationLength, nullptr};
    return CopyRegionInto(&t, source, sourceLength, sourceOffset, size, destinationOffset, false, destinationWraps,
                          sourceWraps);
}

void IBuffer::CopyTo(int32_t sourceOffset, int32_t size_, IBuffer* destination, int32_t destinationOffset) {
    if (!destination || !data || size <= 0) return;
    if (destination == this) {
        // Growing the destination would free the source under the copy.
        std::vector<uint8_t> copy(data, data + size);
        Buffer_CopyMemoryIn(destination, copy.data(), size, sourceOffset, size_, destinationOffset,
                            destination->IsGrow(), destination->IsWrap(), IsWrap());
        return;
    }
    Buffer_CopyMemoryIn(destination, data, size, sourceOffset, size_, destinationOffset, destination->IsGrow(),
                        destination->IsWrap(), IsWrap());
}

// ---------------------------------------------------------------------------
// Fill

void IBuffer::Fill(int32_t offset, int32_t size_, int32_t type, const RValue* value, int32_t stride, bool zeroPadding) {
    if (size <= 0 || !data || type < BUFFER_U8 || type > BUFFER_TEXT) return;
    BufferEncoded e;
    if (!BufferValue_Encode(type, value, &e)) return;
    // The encoded text lives in scratch memory; keep a copy across the writes.
    std::vector<uint8_t> bytes(e.bytes, e.bytes + e.length);
    int64_t region = size_ < 0 ? size : size_;
    int64_t start;
    if (IsWrap()) {
        start = Modulo(offset, size);
        if (region > size) region = size;
    } else {
        if (offset < 0 || offset >= size) return;
        start = offset;
        if (region > size - start) region = size - start;
    }
    if (region <= 0) return;
    int64_t rel = 0;
    int64_t length = (int64_t)bytes.size();
    if (stride > 0) {
        if (length > stride) length = stride;
        while (length > 0 && rel + length <= region) {
            FillPut(this, start, rel, bytes.data(), length, false);
            int64_t gapEnd = rel + stride < region ? rel + stride : region;
            FillPut(this, start, rel + length, nullptr, gapEnd - (rel + length), zeroPadding);
            rel += stride;
        }
    } else {
        int64_t a = alignment;
        int64_t first = (start + a - 1) / a * a - start;
        FillPut(this, start, 0, nullptr, first < region ? first : region, zeroPadding);
        rel = first;
        while (length > 0 && rel + length <= region) {
            FillPut(this, start, rel, bytes.data(), length, false);
            int64_t next = (start + rel + length + a - 1) / a * a - start;
            int64_t gapEnd = next < region ? next : region;
            FillPut(this, start, rel + length, nullptr, gapEnd - (rel + length), zeroPadding);
            rel = next;
        }
    }
    if (rel < region) FillPut(this, start, rel, nullptr, region - rel, zeroPadding);
}

// ---------------------------------------------------------------------------
// Surfaces

void IBuffer::GetSurface(int32_t surface) {
    if (!g_Graphics.surfaceExists || !g_Graphics.surfaceRead || !g_Graphics.surfaceExists(surface)) return;
    int32_t width = 0, height = 0;
    uint32_t* pixels = g_Graphics.surfaceRead(surface, &width, &height);
    if (!pixels) return;
    int64_t row = (int64_t)width * 4;
    if (width > 0 && row <= 0x7FFFFFFF) {
        for (int32_t y = 0; y < height; ++y) {
            if (!IsGrow() && (int64_t)position + row > size) continue;
            WriteBytes(BUFFER_U8, (const uint8_t*)pixels + y * row, (int32_t)row);
        }
    }
    MemoryManager_Free(pixels);
}

void IBuffer::SetSurface(int32_t surface, int32_t offset) {
    if (!g_Graphics.surfaceExists || !g_Graphics.surfaceSize || !g_Graphics.surfaceWrite ||
        !g_Graphics.surfaceExists(surface))
        return;
    int32_t width = 0, height = 0;
    if (!g_Graphics.surfaceSize(surface, &width, &height) || width <= 0 || height <= 0) return;
    int64_t bytes = (int64_t)width * height * 4;
    if (offset < 0 || (int64_t)offset + bytes > size) return;
    g_Graphics.surfaceWrite(surface, data + offset, width, height);
}

// ---------------------------------------------------------------------------
// Compression

uint8_t* IBuffer::Compress(int32_t offset, int32_t size_, int32_t* compressedSize) {
    *compressedSize = 0;
    int64_t start;
    int64_t n = UsedRegion(this, offset, size_, &start);
    if (n <= 0) return nullptr;
    uLongf room = compressBound((uLong)n);
    if ((int64_t)room > BUFFER_MAX_SIZE) return nullptr;
    uint8_t* block = (uint8_t*)MemoryManager_Alloc((size_t)room, __FILE__, __LINE__, false);
    if (!block) return nullptr;
    if (compress(block, &room, data + start, (uLong)n) != Z_OK) {
        MemoryManager_Free(block);
        return nullptr;
    }
    uint8_t* shrunk = (uint8_t*)MemoryManager_Realloc(block, (size_t)room, __FILE__, __LINE__);
    if (shrunk) block = shrunk;
    *compressedSize = (int32_t)room;
    return block;
}

uint8_t* IBuffer::Decompress(int32_t* outputSize) {
    *outputSize = 0;
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    stream.next_in = data;
    stream.avail_in = data ? (uInt)usedSize : 0;
    int status = inflateInit(&stream);
    if (status != Z_OK) {
        FileConsole_Printf("inflateInit failed with error:%d\n", status);
        return nullptr;
    }
    int64_t step = 2 * (int64_t)usedSize > 8192 ? 2 * (int64_t)usedSize : 8192;
    if (step > BUFFER_MAX_SIZE) step = BUFFER_MAX_SIZE;
    int64_t capacity = step;
    uint8_t* block = (uint8_t*)MemoryManager_Alloc((size_t)capacity, __FILE__, __LINE__, false);
    int64_t total = 0;
    const char* failure = nullptr;
    while (block) {
        stream.next_out = block + total;
        stream.avail_out = (uInt)(capacity - total);
        status = inflate(&stream, Z_NO_FLUSH);
        total = capacity - stream.avail_out;
        if (status == Z_STREAM_END) break;
        if (status != Z_OK && status != Z_BUF_ERROR) {
            failure = stream.msg ? stream.msg : "";
            break;
        }
        if (stream.avail_out == 0) {
            // Output that would not fit a buffer is refused, not allocated.
            if (capacity + step > BUFFER_MAX_SIZE) {
                status = Z_MEM_ERROR;
                failure = "output too large";
                break;
            }
            uint8_t* grown =
                (uint8_t*)MemoryManager_Realloc(block, (size_t)(capacity + step), __FILE__, __LINE__);
            if (!grown) {
                status = Z_MEM_ERROR;
                failure = "";
                break;
            }
            block = grown;
            capacity += step;
        } else {
            // Output room is left, so the input ran out before the stream's end marker.
            status = Z_BUF_ERROR;
            failure = stream.msg ? stream.msg : "";
            break;
        }
    }
    inflateEnd(&stream);
    if (!block || failure) {
        FileConsole_Printf("inflate failed with error:%d %s\n", block ? status : Z_MEM_ERROR, failure ? failure : "");
        MemoryManager_Free(block);
        return nullptr;
    }
    *outputSize = (int32_t)total;
    return block;
}
