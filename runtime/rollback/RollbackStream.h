// Little-endian fields of the saved rollback state over a buffer's cursor.
//
// A saved game state is a packed byte string (alignment 1, no padding, all
// numbers little-endian). The writer appends fields at the buffer's cursor;
// the reader takes them back in the same order. A read past the end of the
// buffer gives the number -3, as the buffers' typed reads do, so counts and
// lengths read there come out negative and read nothing further: a damaged
// or truncated state is consumed without ever reading outside the buffer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/buffers/IBuffer.h"

namespace rollback {

class StreamOut {
public:
    explicit StreamOut(IBuffer* b) : buffer_(b) {}
    IBuffer* Buffer() const { return buffer_; }
    void U8(uint8_t v) { Raw(&v, 1); }
    void S16(int16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void S32(int32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void F64(double v) { Raw(&v, 8); }
    void U64(uint64_t v) { Raw(&v, 8); }
    // The text and its terminating zero; a missing text is the empty text.
    void Text(const char* text) {
        if (!text) text = "";
        Raw(text, (int32_t)std::strlen(text) + 1);
    }
    void Raw(const void* bytes, int32_t count) { buffer_->Write(bytes, 1, count); }
    int32_t Position() const { return buffer_->position; }
    // Overwrites four bytes at an earlier position (a count patched in place).
    void PatchS32(int32_t position, int32_t v) {
        if (position >= 0 && position + 4 <= buffer_->size) std::memcpy(buffer_->data + position, &v, 4);
    }

private:
    IBuffer* buffer_;
};

class StreamIn {
public:
    explicit StreamIn(IBuffer* b) : buffer_(b) {}
    IBuffer* Buffer() const { return buffer_; }
    uint8_t U8() { return Field<uint8_t>(); }
    int16_t S16() { return Field<int16_t>(); }
    uint32_t U32() { return Field<uint32_t>(); }
    int32_t S32() { return Field<int32_t>(); }
    float F32() { return Field<float>(); }
    double F64() { return Field<double>(); }
    uint64_t U64() { return Field<uint64_t>(); }
    // A zero-terminated text; past the end (or without a terminator) what is
    // left is taken and the cursor ends at the end of the buffer.
    std::string Text() {
        std::string out;
        while (buffer_->position < buffer_->size) {
            char c = (char)buffer_->data[buffer_->position++];
            if (c == 0) return out;
            out.push_back(c);
        }
        overrun_ = true;
        return out;
    }
    // Copies count bytes; missing bytes read as zero.
    void Raw(void* out, int32_t count) {
        std::memset(out, 0, (size_t)count);
        if (Remaining() < count) overrun_ = true;
        buffer_->Read(out, 1, count < Remaining() ? count : Remaining());
    }
    int32_t Remaining() const { return buffer_->size - buffer_->position; }
    // True once a read ran past the end.
    bool Overrun() const { return overrun_; }

private:
    template <typename T>
    T Field() {
        if (Remaining() < (int32_t)sizeof(T)) {
            overrun_ = true;
            buffer_->position = buffer_->size;
            return (T)-3;
        }
        T v;
        std::memcpy(&v, buffer_->data + buffer_->position, sizeof(T));
        buffer_->position += (int32_t)sizeof(T);
        return v;
    }
    IBuffer* buffer_;
    bool overrun_ = false;
};

}  // namespace rollback
