#include "runtime/datafile/GameImage.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/values/Error.h"

namespace {
std::string g_LastError;
bool g_LastErrorShown = false;
uint32_t g_Failures = 0;
}  // namespace

std::string ChunkTag_Text(uint32_t tag) {
    std::string s(4, '?');
    for (int i = 0; i < 4; ++i) {
        char c = (char)((tag >> (8 * i)) & 0xFF);
        if (c >= 0x20 && c < 0x7F) s[(size_t)i] = c;
    }
    return s;
}

bool GameImage::Text(uint32_t offset, const char** out) const {
    *out = nullptr;
    if (offset == 0) return true;
    if (offset >= size) return false;
    const void* end = std::memchr(base + offset, 0, size - offset);
    if (!end) return false;
    *out = (const char*)(base + offset);
    return true;
}

bool GameImage::List(uint64_t offset, uint32_t* count, uint32_t* first) const {
    uint32_t n = 0;
    if (!U32(offset, &n)) return false;
    if (!Contains(offset + 4, (uint64_t)n * 4)) return false;
    *count = n;
    *first = (uint32_t)(offset + 4);
    return true;
}

bool GameData_Fail(const char* format, ...) {
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    g_LastError = message;
    g_LastErrorShown = false;
    ++g_Failures;
    Error_RaiseText(message);
    return false;
}

void GameData_NoteError(const char* text, bool shown) {
    g_LastError = text ? text : "";
    g_LastErrorShown = shown;
}
const char* GameData_LastError() { return g_LastError.c_str(); }
bool GameData_LastErrorShown() { return g_LastErrorShown; }
void GameData_ClearLastError() {
    g_LastError.clear();
    g_LastErrorShown = false;
}
uint32_t GameData_FailureCount() { return g_Failures; }
