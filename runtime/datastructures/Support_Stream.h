// CStream: a growable byte buffer with one cursor.
//
// Used for the save strings of the data structures (little-endian values
// written into a stream, handed to scripts as upper-case hexadecimal text and
// read back from it) and for inflating a zlib block held in a stream.
//
// A stream being written grows by doubling: when n more bytes do not fit at
// the cursor, the size becomes the larger of twice the size and cursor + n;
// new bytes are zero. Values are little-endian and unaligned; a text is its
// byte length (signed 32-bit) followed by its bytes without terminator.
// Reads never go past the size: bytes beyond it are not part of the stream
// and read as zero.
#pragma once

#include <cstdint>

class CStream {
public:
    explicit CStream(int64_t initialSize = 0);
    // A stream over bytes that stay someone else's: never freed or grown.
    CStream(uint8_t* foreignBytes, int64_t size);
    ~CStream();
    CStream(const CStream&) = delete;
    CStream& operator=(const CStream&) = delete;

    int32_t GetSize() const { return (int32_t)m_size; }
    int64_t GetPosition() const { return m_position; }
    uint8_t* GetData() const { return m_data; }

    // Origin 0 from the start, 1 from the cursor, 2 from the size; any other
    // origin leaves the cursor. A position before the start becomes 0.
    int64_t Seek(int32_t offset, int16_t origin);
    int64_t Read(void* destination, int64_t n);  // bytes copied
    int32_t ReadInt32();   // 0 when the cursor is at or past the size
    int64_t ReadInt64();
    double ReadDouble();
    char* ReadString();    // new memory-manager text, or null for a length of 0 or less

    int64_t Write(const void* source, int64_t n);  // bytes written (0 for n <= 0 or no source)
    void WriteInt32(int32_t value);
    void WriteInt64(int64_t value);
    void WriteDouble(double value);
    void WriteString(const char* text);  // null writes the length 0

    // Bytes 0 up to the cursor as upper-case hexadecimal pairs, high nibble
    // first; a new memory-manager text, or null when the cursor is not positive.
    char* ToHex() const;
    // Replaces the content with the leading run of hexadecimal pairs of the
    // text (either letter case); the cursor goes to 0. An empty text changes nothing.
    void FromHex(const char* text);

private:
    friend CStream* ZDecompressStream(CStream* source);
    bool Grow(int64_t n);  // room for n bytes at the cursor
    // Copies up to n bytes at the cursor, zero beyond the size; moves the
    // cursor past what was copied.
    void ReadFixed(void* destination, int n);

    bool m_foreign = false;  // the bytes are someone else's
    int64_t m_size = 0;      // bytes held (for a stream being written: its capacity)
    int64_t m_position = 0;  // the cursor; also the amount written
    uint8_t* m_data = nullptr;
};

// Reads a 32-bit length L at the source's cursor and inflates the L bytes
// after it (L = 0: the source's whole content) into a new stream positioned
// at 0; the source's cursor moves past the block. Null when the data is not
// a complete zlib stream or L is negative or larger than what follows.
CStream* ZDecompressStream(CStream* source);
