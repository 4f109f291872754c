#include "runtime/datastructures/Support_Stream.h"

#include <zlib.h>

#include <cstring>

#include "runtime/values/Error.h"
#include "runtime/core/MemoryManager.h"

namespace {
constexpr int kInflateChunk = 16384;

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

voidpf ZAlloc(voidpf, uInt items, uInt size) { return MemoryManager_Alloc((size_t)items * size); }
void ZFree(voidpf, voidpf block) { MemoryManager_Free(block); }
}  // namespace

CStream::CStream(int64_t initialSize) {
    if (initialSize > 0) {
        m_data = (uint8_t*)MemoryManager_Alloc((size_t)initialSize);
        m_size = initialSize;
    }
}

CStream::CStream(uint8_t* foreignBytes, int64_t size) : m_foreign(true), m_size(size > 0 ? size : 0), m_data(foreignBytes) {}

CStream::~CStream() {
    if (!m_foreign) MemoryManager_Free(m_data);
    m_data = nullptr;
    m_size = 0;
}

int64_t CStream::Seek(int32_t offset, int16_t origin) {
    int64_t base;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = m_position; break;
    case 2: base = m_size; break;
    default: return m_position;
    }
    int64_t at = base + offset;
    m_position = at < 0 ? 0 : at;
    return m_position;
}

int64_t CStream::Read(void* destination, int64_t n) {
    int64_t left = m_size - m_position;
    if (!destination || n <= 0 || left <= 0) return 0;
    int64_t count = n < left ? n : left;
    std::memcpy(destination, m_data + m_position, (size_t)count);
    m_position += count;
    return count;
}

void CStream::ReadFixed(void* destination, int n) {
    std::memset(destination, 0, (size_t)n);
    Read(destination, n);
}

int32_t CStream::ReadInt32() {
    uint8_t b[4];
    ReadFixed(b, 4);
    return (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
}

int64_t CStream::ReadInt64() {
    uint8_t b[8];
    ReadFixed(b, 8);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | b[i];
    return (int64_t)v;
}

double CStream::ReadDouble() {
    int64_t bits = ReadInt64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

char* CStream::ReadString() {
    int32_t length = ReadInt32();
    if (length <= 0) return nullptr;
    // A length larger than what follows (a damaged save string) takes only
    // the bytes that are there.
    int64_t left = m_size - m_position;
    int64_t take = left < length ? (left > 0 ? left : 0) : length;
    char* text = (char*)MemoryManager_Alloc((size_t)take + 1);
    Read(text, take);
    return text;
}

bool CStream::Grow(int64_t n) {
    if (m_size - m_position >= n) return true;
    if (m_foreign) return false;
    int64_t wanted = m_position + n;
    int64_t grown = m_size * 2 > wanted ? m_size * 2 : wanted;
    m_data = (uint8_t*)MemoryManager_Realloc(m_data, (size_t)m_size, (size_t)grown);
    m_size = grown;
    return true;
}

int64_t CStream::Write(const void* source, int64_t n) {
    if (!source || n <= 0 || !Grow(n)) return 0;
    std::memcpy(m_data + m_position, source, (size_t)n);
    m_position += n;
    return n;
}

void CStream::WriteInt32(int32_t value) {
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) b[i] = (uint8_t)((uint32_t)value >> (8 * i));
    Write(b, 4);
}

void CStream::WriteInt64(int64_t value) {
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = (uint8_t)((uint64_t)value >> (8 * i));
    Write(b, 8);
}

void CStream::WriteDouble(double value) {
    int64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteInt64(bits);
}

void CStream::WriteString(const char* text) {
    size_t length = text ? std::strlen(text) : 0;
    if (length > 0x7FFFFFFF) length = 0x7FFFFFFF;
    WriteInt32((int32_t)length);
    Write(text, (int64_t)length);
}

char* CStream::ToHex() const {
    int64_t end = m_position < m_size ? m_position : m_size;
    if (m_position <= 0) return nullptr;
    static const char kDigits[] = "0123456789ABCDEF";
    char* text = (char*)MemoryManager_Alloc((size_t)end * 2 + 1);
    for (int64_t i = 0; i < end; ++i) {
        text[2 * i] = kDigits[m_data[i] >> 4];
        text[2 * i + 1] = kDigits[m_data[i] & 15];
    }
    return text;
}

void CStream::FromHex(const char* text) {
    if (!text || !*text) return;
    int64_t pairs = 0;
    while (text[2 * pairs] && text[2 * pairs + 1] && HexValue(text[2 * pairs]) >= 0 &&
           HexValue(text[2 * pairs + 1]) >= 0)
        ++pairs;
    if (m_foreign) {
        m_data = nullptr;
        m_size = 0;
        m_foreign = false;
    }
    if (pairs == 0) {
        MemoryManager_Free(m_data);
        m_data = nullptr;
    } else {
        m_data = (uint8_t*)MemoryManager_Realloc(m_data, (size_t)m_size, (size_t)pairs);
    }
    m_size = pairs;
    m_position = 0;
    for (int64_t i = 0; i < pairs; ++i)
        m_data[i] = (uint8_t)(HexValue(text[2 * i]) << 4 | HexValue(text[2 * i + 1]));
}

CStream* ZDecompressStream(CStream* source) {
    if (!source) return nullptr;
    int32_t length = source->ReadInt32();
    int64_t left = source->m_size - source->m_position;
    if (length < 0 || length > left) return nullptr;
    CStream* window;
    if (length != 0) {
        window = new CStream(source->m_data + source->m_position, length);
        source->m_position += length;
    } else {
        window = new CStream(source->m_data, source->m_size);
        source->m_position = source->m_size;
    }
    Debug_Printf("ZDecompressStream %d\n", length);

    CStream* result = new CStream(0);
    z_stream z;
    std::memset(&z, 0, sizeof z);
    z.zalloc = ZAlloc;
    z.zfree = ZFree;
    int status = inflateInit(&z);
    if (status == Z_OK) {
        uint8_t out[kInflateChunk];
        do {
            int64_t available = window->m_size - window->m_position;
            if (available <= 0) {
                status = Z_DATA_ERROR;  // the data ends before the compressed stream does
                break;
            }
            uInt take = available < kInflateChunk ? (uInt)available : (uInt)kInflateChunk;
            z.next_in = window->m_data + window->m_position;
            z.avail_in = take;
            window->m_position += take;
            do {
                z.next_out = out;
                z.avail_out = kInflateChunk;
                status = inflate(&z, Z_NO_FLUSH);
                if (status == Z_NEED_DICT) status = Z_DATA_ERROR;
                if (status == Z_DATA_ERROR || status == Z_MEM_ERROR || status == Z_STREAM_ERROR) break;
                result->Write(out, kInflateChunk - z.avail_out);
            } while (z.avail_out == 0);
        } while (status != Z_STREAM_END && status != Z_DATA_ERROR && status != Z_MEM_ERROR &&
                 status != Z_STREAM_ERROR);
        inflateEnd(&z);
    }
    delete window;
    if (status != Z_STREAM_END) {
        delete result;
        return nullptr;
    }
    Debug_Printf("Done ZDecompressStream\n");
    result->m_position = 0;
    return result;
}
