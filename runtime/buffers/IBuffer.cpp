// The buffer class: storage, typed values, the cursor and the raw reads and
// writes. The region operations (files, codecs, digests, copies, fills,
// compression, surfaces) are in IBuffer_Region.cpp.
#include "runtime/buffers/IBuffer.h"

#include <cstring>

#include "runtime/buffers/IBufferInternal.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"
#include "runtime/core/MemoryManager.h"

// ---------------------------------------------------------------------------
// Type codes and binary16

int32_t Buffer_TypeSize(int32_t type) {
    switch (type) {
    case BUFFER_U8:
    case BUFFER_S8:
    case BUFFER_BOOL: return 1;
    case BUFFER_U16:
    case BUFFER_S16:
    case BUFFER_F16: return 2;
    case BUFFER_U32:
    case BUFFER_S32:
    case BUFFER_F32: return 4;
    case BUFFER_F64:
    case BUFFER_U64: return 8;
    default: return 0;
    }
}

uint16_t Half_FromFloat(float value) {
    uint32_t x;
    std::memcpy(&x, &value, 4);
    uint16_t sign = (uint16_t)((x >> 16) & 0x8000u);
    uint32_t exponent = (x >> 23) & 0xFFu;
    uint32_t mantissa = x & 0x7FFFFFu;
    if (exponent == 0xFF) {
        if (mantissa == 0) return (uint16_t)(sign | 0x7C00u);
        return (mantissa & 0x400000u) ? (uint16_t)0x7E00u : (uint16_t)(sign | 0x7C00u);
    }
    int32_t e = (int32_t)exponent - 127 + 15;
    if (e >= 31) return (uint16_t)(sign | 0x7C00u);
    if (e <= 0) {
        if (e < -10) return sign;  // below half the smallest subnormal
        mantissa |= 0x800000u;
        int shift = 14 - e;
        uint32_t half = mantissa >> shift;
        uint32_t rest = mantissa & ((1u << shift) - 1);
        uint32_t midpoint = 1u << (shift - 1);
        if (rest > midpoint || (rest == midpoint && (half & 1))) ++half;
        return (uint16_t)(sign | half);
    }
    uint32_t half = (uint32_t)e << 10 | mantissa >> 13;
    uint32_t rest = mantissa & 0x1FFFu;
    // A carry out of the mantissa raises the exponent, up to infinity.
    if (rest > 0x1000u || (rest == 0x1000u && (half & 1))) ++half;
    return (uint16_t)(sign | half);
}

float Half_ToFloat(uint16_t h) {
    uint32_t sign = (uint32_t)(h & 0x8000u) << 16;
    uint32_t exponent = (h >> 10) & 0x1Fu;
    uint32_t mantissa = h & 0x3FFu;
    uint32_t x;
    if (exponent == 0) {
        if (mantissa == 0) {
            x = sign;
        } else {
            int e = -1;
            do {
                ++e;
                mantissa <<= 1;
            } while (!(mantissa & 0x400u));
            x = sign | (uint32_t)(127 - 15 - e) << 23 | (mantissa & 0x3FFu) << 13;
        }
    } else if (exponent == 0x1F) {
        x = sign | 0x7F800000u | mantissa << 13;
    } else {
        x = sign | (exponent - 15 + 127) << 23 | mantissa << 13;
    }
    float f;
    std::memcpy(&f, &x, 4);
    return f;
}

int32_t Buffer_RoundAlignment(int32_t requested) {
    if (requested <= 1) return 1;
    int32_t a = 1;
    while (a < requested && a < BUFFER_MAX_ALIGNMENT) a <<= 1;
    return a;
}

// ---------------------------------------------------------------------------
// Value encoding shared by writes, pokes and fills

namespace {
void StoreLE(uint8_t* out, uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out[i] = (uint8_t)(v >> (8 * i));
}
uint64_t LoadLE(const uint8_t* in, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= (uint64_t)in[i] << (8 * i);
    return v;
}

bool TextReadable(const RValue* v) {
    switch (RValue_Kind(*v)) {
    case VALUE_STRING:
    case VALUE_REAL:
    case VALUE_ARRAY:
    case VALUE_OBJECT:
    case VALUE_INT32:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_REF: return true;
    default: return false;
    }
}
}  // namespace

bool BufferValue_Encode(int32_t type, const RValue* value, BufferEncoded* e) {
    e->bytes = e->fixed;
    e->length = Buffer_TypeSize(type);
    switch (type) {
    case BUFFER_U8:
    case BUFFER_S8: StoreLE(e->fixed, (uint32_t)Arg_GetInt32(value, 0), 1); return true;
    case BUFFER_U16: StoreLE(e->fixed, Arg_GetUInt32(value, 0), 2); return true;
    case BUFFER_S16: StoreLE(e->fixed, (uint32_t)Arg_GetInt32(value, 0), 2); return true;
    case BUFFER_U32: StoreLE(e->fixed, Arg_GetUInt32(value, 0), 4); return true;
    case BUFFER_S32: StoreLE(e->fixed, (uint32_t)Arg_GetInt32(value, 0), 4); return true;
    case BUFFER_F16: StoreLE(e->fixed, Half_FromFloat((float)Arg_GetReal(value, 0)), 2); return true;
    case BUFFER_F32: {
        float f = Arg_GetFloat(value, 0);
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        StoreLE(e->fixed, bits, 4);
        return true;
    }
    case BUFFER_F64: {
        double d = Arg_GetReal(value, 0);
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        StoreLE(e->fixed, bits, 8);
        return true;
    }
    case BUFFER_BOOL: e->fixed[0] = Arg_GetBool(value, 0) ? 1 : 0; return true;
    case BUFFER_U64: StoreLE(e->fixed, (uint64_t)RValue_ToInt64(value), 8); return true;
    case BUFFER_STRING:
    case BUFFER_TEXT: {
        if (!TextReadable(value)) {
            Arg_GetString(value, 0);  // reports the kind
            return false;
        }
        const char* text = Arg_GetString(value, 0);
        e->bytes = (const uint8_t*)text;
        e->length = (int64_t)std::strlen(text) + (type == BUFFER_STRING ? 1 : 0);
        return true;
    }
    default: return false;
    }
}

void BufferValue_Decode(int32_t type, const uint8_t* b, RValue* out) {
    switch (type) {
    case BUFFER_U8: *out = RValue_Int32(b[0]); break;
    case BUFFER_S8: *out = RValue_Int32((int8_t)b[0]); break;
    case BUFFER_U16: *out = RValue_Int32((int32_t)LoadLE(b, 2)); break;
    case BUFFER_S16: *out = RValue_Int32((int16_t)LoadLE(b, 2)); break;
    case BUFFER_U32: *out = RValue_Int64((int64_t)LoadLE(b, 4)); break;
    case BUFFER_S32: *out = RValue_Int32((int32_t)(uint32_t)LoadLE(b, 4)); break;
    case BUFFER_F16: *out = RValue_Real(Half_ToFloat((uint16_t)LoadLE(b, 2))); break;
    case BUFFER_F32: {
        uint32_t bits = (uint32_t)LoadLE(b, 4);
        float f;
        std::memcpy(&f, &bits, 4);
        *out = RValue_Real(f);
        break;
    }
    case BUFFER_F64: {
        uint64_t bits = LoadLE(b, 8);
        double d;
        std::memcpy(&d, &bits, 8);
        *out = RValue_Real(d);
        break;
    }
    case BUFFER_BOOL: *out = RValue_Int32(b[0]); break;
    case BUFFER_U64: *out = RValue_Int64((int64_t)LoadLE(b, 8)); break;
    default: *out = RValue_Undefined(); break;
    }
}

// ---------------------------------------------------------------------------
// Storage

namespace {
uint8_t* AlignUp(uint8_t* p, int32_t alignment) {
    uintptr_t a = (uintptr_t)alignment;
    return (uint8_t*)(((uintptr_t)p + a - 1) & ~(a - 1));
}

// A zeroed block, or null when the memory cannot be had.
uint8_t* AllocZeroed(int64_t bytes) {
    if (bytes <= 0 || bytes > 0x7FFFFFFF) return nullptr;
    return (uint8_t*)MemoryManager_Alloc((size_t)bytes, __FILE__, __LINE__, true);
}
}  // namespace

IBuffer::IBuffer(int32_t size_, int32_t kind_, int32_t alignment_)
    : alignment(Buffer_RoundAlignment(alignment_)), kind(kind_) {
    scratch = RValue_Unset();
    if (size_ < 0) size_ = 0;
    if (size_ > BUFFER_MAX_SIZE) return;
    rawBlock = AllocZeroed((int64_t)size_ + alignment);
    if (!rawBlock) return;
    rawSize = size_ + alignment;
    data = AlignUp(rawBlock, alignment);
    size = size_;
}

IBuffer::IBuffer(uint8_t* memory, int32_t size_, int32_t kind_, int32_t alignment_, bool owns)
    : data(memory), size(memory && size_ > 0 ? size_ : 0), alignment(Buffer_RoundAlignment(alignment_)),
      kind(kind_), ownsData(owns) {
    scratch = RValue_Unset();
}

IBuffer::IBuffer() : kind(BUFFER_GROW) { scratch = RValue_Unset(); }

IBuffer::~IBuffer() {
    if (ownsData) MemoryManager_Free(rawBlock ? rawBlock : data);
    rawBlock = nullptr;
    data = nullptr;
    size = 0;
    usedSize = 0;
    if (scratch.kind != VALUE_UNSET) RValue_Free(&scratch);
}

Buffer_Standard::~Buffer_Standard() = default;

void IBuffer::InitEmpty() {
    if (ownsData) MemoryManager_Free(rawBlock ? rawBlock : data);
    rawBlock = nullptr;
    rawSize = 0;
    data = nullptr;
    size = 0;
    alignment = 1;
    kind = BUFFER_GROW;
    position = 0;
    usedSize = 0;
    wrapPhase = 0;
    ownsData = true;
}

bool IBuffer::SetStorageSize(int64_t newSize) {
    if (newSize < 0 || newSize > BUFFER_MAX_SIZE) return false;
    uint8_t* block = AllocZeroed(newSize + alignment);
    if (!block) return false;
    uint8_t* aligned = AlignUp(block, alignment);
    int64_t keep = newSize < size ? newSize : size;
    if (keep > 0 && data) std::memcpy(aligned, data, (size_t)keep);
    if (ownsData) MemoryManager_Free(rawBlock ? rawBlock : data);
    rawBlock = block;
    rawSize = (int32_t)(newSize + alignment);
    data = aligned;
    size = (int32_t)newSize;
    ownsData = true;
    if (usedSize > size) usedSize = size;
    return true;
}

void IBuffer::NoteUsed(int64_t end) {
    if (end > usedSize) usedSize = (int32_t)(end < size ? end : size);
}

int32_t IBuffer::Resize(int32_t newSize) {
    if (newSize < 0) newSize = 0;
    if (!SetStorageSize(newSize)) return usedSize;
    if (position >= size) {
        position = 0;
        wrapPhase = 0;
    }
    NoteUsed(position);
    return usedSize;
}

// ---------------------------------------------------------------------------
// Cursor

int64_t IBuffer::AlignedPosition(int64_t pos) const {
    if (alignment <= 1) return pos;
    int64_t a = alignment;
    return (pos + wrapPhase + a - 1) / a * a - wrapPhase;
}

void IBuffer::WrapInto(int64_t* pos) {
    if (size <= 0) {
        *pos = 0;
        return;
    }
    int64_t s = size, a = alignment;
    if (*pos >= s) {
        int64_t k = *pos / s;
        *pos -= k * s;
        wrapPhase = (int32_t)((wrapPhase + (k % a) * (s % a)) % a);
    } else if (*pos < 0) {
        int64_t k = (-*pos + s - 1) / s;
        *pos += k * s;
        int64_t back = (k % a) * (s % a) % a;
        wrapPhase = (int32_t)((wrapPhase + a - back) % a);
    }
}

int32_t IBuffer::Seek(int32_t base, int32_t offset) {
    switch (base) {
    case 0:
        position = offset < 0 ? 0 : offset;
        wrapPhase = 0;
        break;
    case 1: {
        int64_t pos = (int64_t)position + offset;
        if (IsWrap()) {
            WrapInto(&pos);
        } else {
            if (pos < 0) pos = 0;
            if (pos > 0x7FFFFFFF) pos = 0x7FFFFFFF;
        }
        position = (int32_t)pos;
        break;
    }
    case 2: {
        int32_t back = offset < 0 ? 0 : offset;
        if (back > size) back = size;
        position = size - back;
        wrapPhase = 0;
        break;
    }
    default: break;
    }
    return position;
}

// ---------------------------------------------------------------------------
// Typed values

int32_t IBuffer::WriteValue(int32_t type, const RValue* value) {
    int64_t pos = AlignedPosition(position);
    int32_t phase = wrapPhase;
    if (pos >= size) {
        if (IsWrap() && size > 0) {
            WrapInto(&pos);
        } else if (!IsGrow()) {
            return BUFFER_ERR_NO_ROOM;
        }
    }
    BufferEncoded e;
    if (type < BUFFER_U8 || type > BUFFER_TEXT || !BufferValue_Encode(type, value, &e)) {
        wrapPhase = phase;
        return BUFFER_ERR_TYPE;
    }
    if (pos + e.length > size) {
        if (IsGrow()) {
            int64_t needed = pos + e.length;
            int64_t grown = size > 0 ? size : 4;
            while (grown < needed) grown *= 2;
            if (grown > BUFFER_MAX_SIZE) grown = needed;
            if (!SetStorageSize(grown)) return BUFFER_ERR_NO_ROOM;
        } else if (!IsWrap()) {
            wrapPhase = phase;
            return BUFFER_ERR_NO_ROOM;
        }
    }
    if (IsWrap()) {
        bool wrapped = false;
        for (int64_t i = 0; i < e.length; ++i) {
            data[pos++] = e.bytes[i];
            if (pos == size) {
                pos = 0;
                wrapPhase = (int32_t)((wrapPhase + size) % alignment);
                wrapped = true;
            }
        }
        position = (int32_t)pos;
        NoteUsed(wrapped ? size : pos);
    } else {
        if (e.length > 0) std::memcpy(data + pos, e.bytes, (size_t)e.length);
        position = (int32_t)(pos + e.length);
        NoteUsed(position);
    }
    return BUFFER_OK;
}

int32_t IBuffer::WriteBytes(int32_t type, const void* bytes, int32_t count) {
    if (type != BUFFER_U8) return BUFFER_ERR_NOT_BYTE;
    if (count <= 0) return BUFFER_OK;
    int64_t end = (int64_t)position + count;
    if (end > size) {
        if (!IsGrow()) return BUFFER_ERR_NO_ROOM;
        int64_t grown = 2 * (int64_t)size > end ? 2 * (int64_t)size : end;
        if (grown > BUFFER_MAX_SIZE) grown = end;
        if (!SetStorageSize(grown)) return BUFFER_ERR_NO_ROOM;
    }
    if (bytes) std::memcpy(data + position, bytes, (size_t)count);
    position = (int32_t)end;
    NoteUsed(end);
    return BUFFER_OK;
}

namespace {
// Length of the text at data[from..size): up to the first zero byte or the end.
int64_t TextRun(const uint8_t* data, int64_t from, int64_t size) {
    if (from >= size) return 0;
    const void* zero = std::memchr(data + from, 0, (size_t)(size - from));
    return zero ? (const uint8_t*)zero - (data + from) : size - from;
}
}  // namespace

int32_t IBuffer::ReadValue(int32_t type, RValue* out) {
    int64_t pos = AlignedPosition(position);
    int32_t phase = wrapPhase;
    if (pos >= size) {
        if (IsWrap() && size > 0) {
            WrapInto(&pos);
        } else {
            RValue_Free(out);
            *out = RValue_Real(BUFFER_READ_OUTSIDE);
            return BUFFER_ERR_TYPE;
        }
    }
    if (type == BUFFER_STRING || type == BUFFER_TEXT) {
        int64_t length = TextRun(data, pos, size);
        RValue_Free(out);
        RValue_InitStringCopyN(out, (const char*)data + pos, (uint32_t)length);
        position = (int32_t)(pos + length + 1);
        return BUFFER_OK;
    }
    int32_t n = Buffer_TypeSize(type);
    if (n == 0) {
        wrapPhase = phase;
        return BUFFER_ERR_TYPE;  // out is left as it was
    }
    uint8_t bytes[8];
    if (IsWrap()) {
        for (int32_t i = 0; i < n; ++i) {
            bytes[i] = data[pos++];
            if (pos == size) {
                pos = 0;
                wrapPhase = (int32_t)((wrapPhase + size) % alignment);
            }
        }
    } else {
        if (pos + n > size) {
            RValue_Free(out);
            *out = RValue_Real(BUFFER_READ_OUTSIDE);
            return BUFFER_ERR_TYPE;
        }
        std::memcpy(bytes, data + pos, (size_t)n);
        pos += n;
    }
    position = (int32_t)pos;
    RValue_Free(out);
    BufferValue_Decode(type, bytes, out);
    return BUFFER_OK;
}

void IBuffer::PeekValue(int32_t offset, int32_t type, RValue* out) {
    if (offset < 0 || type < BUFFER_U8 || type > BUFFER_TEXT) return;
    int64_t at = offset;
    if (IsWrap()) {
        if (size <= 0) return;
        at %= size;
    }
    if (type == BUFFER_STRING || type == BUFFER_TEXT) {
        if (at > size) return;
        int64_t length = TextRun(data, at, size);
        RValue_Free(out);
        RValue_InitStringCopyN(out, length > 0 ? (const char*)data + at : "", (uint32_t)length);
        return;
    }
    int32_t n = Buffer_TypeSize(type);
    uint8_t bytes[8];
    if (IsWrap()) {
        for (int32_t i = 0; i < n; ++i) {
            bytes[i] = data[at++];
            if (at == size) at = 0;
        }
    } else {
        if (at > (int64_t)size - n) return;
        std::memcpy(bytes, data + at, (size_t)n);
    }
    RValue_Free(out);
    BufferValue_Decode(type, bytes, out);
}

void IBuffer::PokeValue(int32_t offset, int32_t type, const RValue* value) {
    if (offset < 0 || type < BUFFER_U8 || type > BUFFER_TEXT) return;
    BufferEncoded e;
    if (!BufferValue_Encode(type, value, &e)) return;
    int64_t at = offset;
    if (IsWrap()) {
        if (size <= 0) return;
        at %= size;
        bool wrapped = false;
        for (int64_t i = 0; i < e.length; ++i) {
            data[at++] = e.bytes[i];
            if (at == size) {
                at = 0;
                wrapped = true;
            }
        }
        NoteUsed(wrapped ? size : at);
        return;
    }
    if (at > (int64_t)size - e.length) return;
    if (e.length > 0) std::memcpy(data + at, e.bytes, (size_t)e.length);
    NoteUsed(at + e.length);
}

// ---------------------------------------------------------------------------
// Raw bytes

int32_t IBuffer::Read(void* destination, int32_t elementSize, int32_t count) {
    int64_t n = (int64_t)elementSize * count;
    if (n <= 0 || !destination) return 0;
    uint8_t* out = (uint8_t*)destination;
    int64_t pos = position;
    if (IsWrap()) {
        if (size <= 0) return 0;
        WrapInto(&pos);
        int64_t done = 0;
        while (done < n) {
            int64_t piece = n - done < size - pos ? n - done : size - pos;
            std::memcpy(out + done, data + pos, (size_t)piece);
            done += piece;
            pos += piece;
            if (pos == size) {
                pos = 0;
                wrapPhase = (int32_t)((wrapPhase + size) % alignment);
            }
        }
        position = (int32_t)pos;
        return (int32_t)n;
    }
    if (pos >= size) return 0;
    if (n > size - pos) n = size - pos;
    std::memcpy(out, data + pos, (size_t)n);
    position = (int32_t)(pos + n);
    return (int32_t)n;
}

int32_t IBuffer::Write(const void* source, int32_t elementSize, int32_t count) {
    int64_t n = (int64_t)elementSize * count;
    if (n <= 0 || !source) {
        NoteUsed(position);
        return 0;
    }
    const uint8_t* in = (const uint8_t*)source;
    int64_t pos = position;
    if (IsGrow() && pos + n > size && !SetStorageSize(pos + n)) return 0;
    if (IsWrap()) {
        if (size <= 0) return 0;
        WrapInto(&pos);
        int64_t done = 0;
        bool wrapped = false;
        while (done < n) {
            int64_t piece = n - done < size - pos ? n - done : size - pos;
            std::memcpy(data + pos, in + done, (size_t)piece);
            done += piece;
            pos += piece;
            if (pos == size) {
                pos = 0;
                wrapPhase = (int32_t)((wrapPhase + size) % alignment);
                wrapped = true;
            }
        }
        position = (int32_t)pos;
        NoteUsed(wrapped ? size : pos);
        return (int32_t)n;
    }
    if (size <= 0 || pos >= size) return 0;
    if (n > size - pos) n = size - pos;
    std::memcpy(data + pos, in, (size_t)n);
    position = (int32_t)(pos + n);
    NoteUsed(position);
    return (int32_t)n;
}

char* IBuffer::ReadString() {
    if (scratch.kind == VALUE_UNSET) scratch = RValue_Undefined();
    char* text = nullptr;
    if (ReadValue(BUFFER_STRING, &scratch) == BUFFER_OK && RValue_Kind(scratch) == VALUE_STRING)
        text = String_Duplicate(RValue_Text(&scratch));
    RValue_Free(&scratch);
    scratch = RValue_Unset();
    return text;
}

int32_t IBuffer::WriteString(const char* text) {
    RValue_InitStringCopy(&scratch, text ? text : "");
    int32_t status = WriteValue(BUFFER_STRING, &scratch);
    RValue_Free(&scratch);
    scratch = RValue_Unset();
    return status;
}

// ---------------------------------------------------------------------------
// Buffer_Fast

Buffer_Fast::Buffer_Fast(int32_t size_) : IBuffer(size_, BUFFER_FAST, 1) {}
Buffer_Fast::~Buffer_Fast() = default;

int32_t Buffer_Fast::WriteValue(int32_t type, const RValue* value) {
    if (type != BUFFER_U8) return BUFFER_ERR_NOT_BYTE;
    if (position >= size) return BUFFER_ERR_NO_ROOM;
    data[position] = (uint8_t)Arg_GetInt32(value, 0);
    ++position;
    NoteUsed(position);
    return BUFFER_OK;
}

int32_t Buffer_Fast::ReadValue(int32_t type, RValue* out) {
    RValue_Free(out);
    *out = RValue_Real(0.0);
    if (type != BUFFER_U8) return BUFFER_ERR_NOT_BYTE;
    if (position >= size) return BUFFER_ERR_NO_ROOM;
    out->real = data[position++];
    return BUFFER_OK;
}

void Buffer_Fast::PeekValue(int32_t offset, int32_t type, RValue* out) {
    RValue_Free(out);
    *out = RValue_Real(0.0);
    if (type == BUFFER_U8 && offset >= 0 && offset < size) out->real = data[offset];
}

void Buffer_Fast::PokeValue(int32_t offset, int32_t type, const RValue* value) {
    if (type != BUFFER_U8 || offset < 0 || offset >= size) return;
    data[offset] = (uint8_t)Arg_GetInt32(value, 0);
    NoteUsed((int64_t)offset + 1);
}
