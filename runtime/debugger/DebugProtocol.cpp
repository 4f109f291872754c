// The remote debugger's wire: bounded request reads, reply writes, sending
// whole replies, and the code keys that name code to the host.
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "runtime/buffers/IBuffer.h"
#include "runtime/core/Support_Various.h"
#include "runtime/debugger/DebugInternal.h"
#include "runtime/network/qvSocket.h"
#include "runtime/values/Code.h"

// ---- Requests --------------------------------------------------------------------------

const uint8_t* DebugRequest::Take(size_t n) {
    if (failed_ || n > Left()) {
        failed_ = true;
        return nullptr;
    }
    const uint8_t* at = bytes_ + pos_;
    pos_ += n;
    return at;
}

uint8_t DebugRequest::U8() {
    const uint8_t* p = Take(1);
    return p ? *p : (uint8_t)0xFD;
}

uint32_t DebugRequest::U32() {
    const uint8_t* p = Take(4);
    if (!p) return (uint32_t)-3;
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

uint64_t DebugRequest::U64() {
    const uint8_t* p = Take(8);
    if (!p) return (uint64_t)-3;
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

double DebugRequest::F64() {
    const uint8_t* p = Take(8);
    if (!p) return -3.0;
    double v;
    std::memcpy(&v, p, 8);
    return v;
}

int64_t DebugRequest::Bound(int64_t count, size_t entrySize) {
    if (failed_) return -1;
    if (count <= 0) return 0;
    if (entrySize > 0 && (uint64_t)count > Left() / entrySize) {
        failed_ = true;
        return -1;
    }
    return count;
}

// ---- Replies ---------------------------------------------------------------------------

void DebugReply::Raw(const void* bytes, size_t n) {
    if (n > 0) buffer_->Write(bytes, 1, (int32_t)n);
}

void DebugReply::TextN(const char* text, size_t length) {
    U32((uint32_t)length + 1);
    Raw(text, length);
    U8(0);
}

void DebugReply::Text(const char* text) {
    if (!text) text = "<null>";
    TextN(text, std::strlen(text));
}

int32_t DebugReply::Position() const { return buffer_->position; }

void DebugReply::PatchU32(int32_t at, uint32_t value) {
    if (at >= 0 && (int64_t)at + 4 <= buffer_->size) std::memcpy(buffer_->data + at, &value, 4);
}

void DebugReply::Reset() {
    buffer_->Seek(0, 0);
    buffer_->usedSize = 0;
}

// ---- Sending ---------------------------------------------------------------------------

bool Debug_SendBytes(qvSocket* client, const uint8_t* bytes, size_t length) {
    size_t sent = 0;
    int64_t deadline = Timing_Time() + (int64_t)DEBUG_SEND_WAIT_MS * 1000;
    while (sent < length && client->handle >= 0) {
        ssize_t n = send(client->handle, bytes + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += (size_t)n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
        int64_t left = (deadline - Timing_Time()) / 1000;
        if (left <= 0) break;
        pollfd ready{client->handle, POLLOUT, 0};
        poll(&ready, 1, (int)left);
    }
    if (sent == length) return true;
    client->dropRequested = true;
    return false;
}

// ---- Code keys ---------------------------------------------------------------------------

namespace {
int32_t TablePosition(const CCode* code) {
    if (!code) return -1;
    if (Code_GetByIndex(code->index) == code) return code->index;
    for (int32_t i = 0, n = Code_Count(); i < n; ++i)
        if (Code_GetByIndex(i) == code) return i;
    return -1;
}
}  // namespace

uint64_t Debug_CodeKey(const CCode* code) {
    if (!code || !code->bytecode) return 0;
    int32_t position = TablePosition(code);
    return position < 0 ? 0 : (uint64_t)(position + 1) << 32;
}

CCode* Debug_CodeOfKey(uint64_t key) {
    int64_t position = (int64_t)(key >> 32) - 1;
    if ((key & 0xFFFFFFFFu) != 0 || position < 0 || position > 0x7FFFFFFF) return nullptr;
    return Code_GetByIndex((int32_t)position);
}

uint8_t* Debug_InstructionAt(uint64_t address) {
    CCode* code = Debug_CodeOfKey(address & ~(uint64_t)0xFFFFFFFFu);
    if (!code || !code->bytecode) return nullptr;
    auto* buffer = (VMBuffer*)code->bytecode;
    uint32_t offset = (uint32_t)address;
    if (!buffer->code || offset % 4 != 0 || (int64_t)offset + 4 > buffer->length) return nullptr;
    // A word inside an operand is data, not an instruction.
    VMBuffer_Prepare(buffer);
    if (buffer->positions && buffer->positions[offset / 4] < 0) return nullptr;
    return const_cast<uint8_t*>(buffer->code) + offset;
}
