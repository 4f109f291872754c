// IBuffer: a block of bytes with a kind, an alignment and a cursor, into
// which typed values are written and from which they are read back.
//
// Scripts hold buffers by index (Buffer_Manager.h); the runtime also uses
// them directly for the duration of one call. Byte order is little-endian.
//
// Layout. `rawBlock` is the memory as allocated (size + alignment bytes for a
// buffer that allocates its own); `data` is that block rounded up to a
// multiple of the alignment, or foreign memory the buffer was built over.
// Every offset counts from `data`. `size` bytes are usable; `usedSize` is the
// end of the written data (never above size) and is what saving, Base64
// encoding and compression work on.
//
// Kinds decide what happens at the end of the buffer:
//   fixed (0) and vbuffer (4)  writes that do not fit fail, reads past the end fail;
//   grow (1)                   writes enlarge the buffer (reads never do);
//   wrap (2)                   positions wrap round to the start;
//   fast (3)                   as fixed, plain bytes only (Buffer_Fast).
//
// Alignment. Typed writes and reads first move the cursor up to the next
// multiple of the alignment. In a wrap buffer the grid is kept relative to
// the stream rather than to the data start: each time the cursor runs past
// the end, `wrapPhase` becomes (phase + size) mod alignment, and the aligned
// position is round_up(position + phase, alignment) - phase.
//
// Safety. No operation reads or writes outside data[0 .. size): positions
// past the end are refused or wrapped, and sizes whose sum would pass
// BUFFER_MAX_SIZE are refused. Growth allocates with a null-returning
// allocator, so an impossible size is a failed write, not a stopped process.
// Operations report failure by their results, never by script errors; the
// builtins decide which failures the script hears about.
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

enum BufferKind : int32_t {
    BUFFER_FIXED = 0,
    BUFFER_GROW = 1,
    BUFFER_WRAP = 2,
    BUFFER_FAST = 3,
    BUFFER_VBUFFER = 4,
};

// Value type codes as buffer_write, buffer_read, buffer_peek, buffer_poke,
// buffer_fill and buffer_sizeof take them.
enum BufferType : int32_t {
    BUFFER_U8 = 1,
    BUFFER_S8 = 2,
    BUFFER_U16 = 3,
    BUFFER_S16 = 4,
    BUFFER_U32 = 5,
    BUFFER_S32 = 6,
    BUFFER_F16 = 7,
    BUFFER_F32 = 8,
    BUFFER_F64 = 9,
    BUFFER_BOOL = 10,
    BUFFER_STRING = 11,  // text and a zero byte
    BUFFER_U64 = 12,
    BUFFER_TEXT = 13,    // text without terminator
};

// Status codes of the typed operations.
constexpr int32_t BUFFER_OK = 0;
constexpr int32_t BUFFER_ERR_TYPE = -1;      // unknown code, missing text, or a read outside the buffer
constexpr int32_t BUFFER_ERR_NO_ROOM = -2;
constexpr int32_t BUFFER_ERR_NOT_BYTE = -4;  // only buffer_u8 is accepted here
// The real a failed read leaves in its value.
constexpr double BUFFER_READ_OUTSIDE = -3.0;

// Largest size a buffer may have: size + the largest alignment still fits a 32-bit count.
constexpr int64_t BUFFER_MAX_ALIGNMENT = 1024;
constexpr int64_t BUFFER_MAX_SIZE = 0x7FFFFFFF - BUFFER_MAX_ALIGNMENT;

// Bytes of a value of the code: 1, 2, 4 or 8; 0 for the two text codes and unknown codes.
int32_t Buffer_TypeSize(int32_t type);
// IEEE 754 binary16: round to nearest even; too large, infinite and
// signalling NaN give infinity with the sign; a quiet NaN gives 0x7E00.
uint16_t Half_FromFloat(float value);
float Half_ToFloat(uint16_t half);
// A requested alignment as the buffers use it: a power of two in 1..1024
// (requests below 1 give 1, others round up, capped at 1024).
int32_t Buffer_RoundAlignment(int32_t requested);

class IBuffer {
public:
    uint8_t* rawBlock = nullptr;  // as allocated; null over foreign memory or when empty
    int32_t rawSize = 0;          // bytes of rawBlock
    uint8_t* data = nullptr;      // aligned start; every offset counts from here
    int32_t size = 0;             // usable bytes
    int32_t alignment = 1;        // a power of two, 1..1024
    int32_t kind = BUFFER_FIXED;  // BufferKind
    int32_t position = 0;         // cursor of the typed and raw reads and writes; never negative
    int32_t usedSize = 0;         // end of the written data, 0..size
    int32_t wrapPhase = 0;        // wrap buffers: offset of the alignment grid, 0..alignment-1
    RValue scratch;               // used by ReadString/WriteString; unset between calls
    bool ownsData = true;         // the destructor frees rawBlock (or foreign data) only when set
    int32_t useCount = 0;         // pending asynchronous operations holding the buffer

    // Allocates size + alignment zeroed bytes. When that fails the buffer is
    // left empty (data null, size 0); Buffer_Create checks for it.
    IBuffer(int32_t size, int32_t kind, int32_t alignment);
    // Over existing memory, without copying; the buffer frees it only when owns.
    IBuffer(uint8_t* memory, int32_t size, int32_t kind, int32_t alignment, bool owns);
    // An empty grow buffer of alignment 1 (InitEmpty).
    IBuffer();
    virtual ~IBuffer();
    IBuffer(const IBuffer&) = delete;
    IBuffer& operator=(const IBuffer&) = delete;

    // Makes the buffer an empty grow buffer of alignment 1, freeing what it held.
    void InitEmpty();

    // ---- Typed values ----
    // 0 written, -1 unknown code or no text, -2 no room (nothing written).
    virtual int32_t WriteValue(int32_t type, const RValue* value);
    // Raw bytes at the cursor: 0, -4 when type is not buffer_u8, -2 no room.
    virtual int32_t WriteBytes(int32_t type, const void* bytes, int32_t count);
    // 0 read; -1 outside the buffer (out becomes the real -3) or unknown code
    // (out left as it was). out must hold a valid value; it is released
    // before it is replaced.
    virtual int32_t ReadValue(int32_t type, RValue* out);
    // Base 0 start, 1 relative, 2 end; returns the position.
    virtual int32_t Seek(int32_t base, int32_t offset);
    // At an offset, without moving the cursor or aligning. out is left as it
    // was when the value does not fit.
    virtual void PeekValue(int32_t offset, int32_t type, RValue* out);
    virtual void PokeValue(int32_t offset, int32_t type, const RValue* value);

    // ---- Regions ----
    virtual bool Save(const char* name, int32_t offset, int32_t size);
    virtual bool Load(const char* name, int32_t sourceOffset, int32_t sourceSize, int32_t destinationOffset);
    virtual void Base64Encode(RValue* out, int32_t offset, int32_t size);
    virtual bool Base64Decode(const char* text, int32_t offset, int32_t size);
    // Digests leave out as it was when the buffer has no bytes.
    virtual void Md5(RValue* out, int32_t offset, int32_t size);
    virtual void Sha1(RValue* out, int32_t offset, int32_t size);
    virtual void Crc32(RValue* out, int32_t offset, int32_t size);
    // Returns the new used size (the old one when memory could not be had).
    virtual int32_t Resize(int32_t newSize);
    virtual void CopyTo(int32_t sourceOffset, int32_t size, IBuffer* destination, int32_t destinationOffset);
    virtual void Fill(int32_t offset, int32_t size, int32_t type, const RValue* value, int32_t stride, bool zeroPadding);
    virtual void GetSurface(int32_t surface);
    virtual void SetSurface(int32_t surface, int32_t offset);
    // zlib: a new memory-manager block and its length, or null.
    virtual uint8_t* Compress(int32_t offset, int32_t size, int32_t* compressedSize);
    virtual uint8_t* Decompress(int32_t* outputSize);

    // ---- Raw bytes at the cursor ----
    // Copies element x count bytes and advances; a wrap buffer wraps, other
    // kinds stop at the end. Returns the bytes copied.
    int32_t Read(void* destination, int32_t elementSize, int32_t count);
    // A grow buffer first grows to exactly position + bytes; a wrap buffer
    // wraps; other kinds copy what fits. Returns the bytes written.
    int32_t Write(const void* source, int32_t elementSize, int32_t count);
    // buffer_string through the scratch value: a new memory-manager text, or null.
    char* ReadString();
    int32_t WriteString(const char* text);

    // ---- For the region helpers ----
    // Replaces the storage with newSize zeroed bytes keeping the common part;
    // position, phase and used size untouched. False when it cannot be had.
    bool SetStorageSize(int64_t newSize);
    bool IsWrap() const { return kind == BUFFER_WRAP; }
    bool IsGrow() const { return kind == BUFFER_GROW; }
    void NoteUsed(int64_t end);  // used size = min(max(used, end), size)

protected:
    int64_t AlignedPosition(int64_t pos) const;
    // Brings pos into 0..size-1 (size > 0), moving the phase once per size passed.
    void WrapInto(int64_t* pos);
};

// kinds 0, 1, 2 and 4.
class Buffer_Standard : public IBuffer {
public:
    using IBuffer::IBuffer;
    ~Buffer_Standard() override;
};

// kind 3: plain bytes, never aligned; values read back as reals.
class Buffer_Fast : public IBuffer {
public:
    explicit Buffer_Fast(int32_t size);
    ~Buffer_Fast() override;
    int32_t WriteValue(int32_t type, const RValue* value) override;
    int32_t ReadValue(int32_t type, RValue* out) override;
    void PeekValue(int32_t offset, int32_t type, RValue* out) override;
    void PokeValue(int32_t offset, int32_t type, const RValue* value) override;
};

// Copies a region of a memory block into a buffer; returns the destination
// end position or -1. Sizes below 0 mean the whole source; see IBuffer.cpp
// for the clamping and wrapping rules.
int32_t Buffer_CopyMemoryIn(IBuffer* buffer, const uint8_t* source, int32_t sourceLength, int32_t sourceOffset,
                            int32_t size, int32_t destinationOffset, bool growAllowed, bool destinationWraps,
                            bool sourceWraps);
// The same rules between two plain blocks (no growth).
int32_t Buffer_CopyRegion(uint8_t* destination, int32_t destinationLength, const uint8_t* source,
                          int32_t sourceLength, int32_t sourceOffset, int32_t size, int32_t destinationOffset,
                          bool destinationWraps, bool sourceWraps);

// What the buffers need of the graphics back end: surfaces to read back and
// upload, and vertex buffers to copy from. Until the back end installs its
// hooks no surface and no vertex buffer exists.
struct VertexBufferView {
    const uint8_t* data;  // the vertex bytes
    int32_t vertexCount;
    int32_t vertexSize;   // bytes of one vertex; 0 or less when the buffer has no format
    bool frozen;
};
struct BufferGraphicsHooks {
    bool (*surfaceExists)(int32_t surface);
    // Width x height 32-bit pixels row by row in a new memory-manager block; null on failure.
    uint32_t* (*surfaceRead)(int32_t surface, int32_t* width, int32_t* height);
    bool (*surfaceSize)(int32_t surface, int32_t* width, int32_t* height);
    // Uploads width x height 32-bit pixels (4 bytes each, row by row, not necessarily aligned).
    void (*surfaceWrite)(int32_t surface, const uint8_t* pixels, int32_t width, int32_t height);
    bool (*vertexBuffer)(int32_t index, VertexBufferView* view);
};
void Buffer_SetGraphicsHooks(const BufferGraphicsHooks* hooks);  // null: none
const BufferGraphicsHooks* Buffer_GetGraphicsHooks();
