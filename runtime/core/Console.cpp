#include "runtime/core/Console.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "runtime/core/ErrorContext.h"
#include "runtime/core/MemoryManager.h"

constinit TConsole RunnerConsole{true};
constinit TConsole OutputConsole{false};
constinit TDebugConsole DebugConsole;

namespace {

// Formats into a 4096-byte buffer, or into a string when the text is longer:
// an error report must reach the console whole.
template <typename Deliver>
void FormatAndDeliver(const char* format, va_list args, Deliver deliver) {
    char small[4096];
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return;
    if ((size_t)n < sizeof small) {
        deliver(small, (size_t)n);
        return;
    }
    std::string big((size_t)n + 1, '\0');
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    deliver(big.data(), (size_t)n);
}

void AppendToFile(const char* path, const char* text, size_t length) {
    if (!path || !*path) return;
    FILE* f = std::fopen(path, "a+");
    if (!f) return;  // a file that cannot be opened is skipped
    std::fwrite(text, 1, length, f);
    std::fclose(f);
}

}  // namespace

void tagIConsole::Output(const char* format, ...) {
    va_list args;
    va_start(args, format);
    VOutput(format, args);
    va_end(args);
}

size_t Console_FoldLineEnds(const char* text, size_t length, char* out) {
    size_t o = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if ((c == '\r' || c == '\n') && i + 1 < length) {
            char d = text[i + 1];
            if ((c == '\r' && d == '\n') || (c == '\n' && d == '\r')) {
                out[o++] = '\n';
                ++i;
                continue;
            }
        }
        out[o++] = c;
    }
    out[o] = '\0';
    return o;
}

void TConsole::Write(const char* text, size_t length) {
    const ErrorContext& context = g_ErrorContext;
    if (context.headerMajorVersion >= 2) {
        std::string folded(length + 1, '\0');
        size_t n = Console_FoldLineEnds(text, length, folded.data());
        std::fwrite(folded.data(), 1, n, stdout);
    } else {
        std::fwrite(text, 1, length, stdout);
    }
    std::fflush(stdout);
    if (context.debuggerOutput) context.debuggerOutput(text);
    AppendToFile(fileFlag_ ? context.debugOutputPath : context.outputPath, text, length);
}

void TConsole::VOutput(const char* format, va_list args) {
    FormatAndDeliver(format, args, [this](const char* text, size_t length) { Write(text, length); });
}

void TDebugConsole::VOutput(const char* format, va_list args) {
    const char* path = g_ErrorContext.debugOutputPath;
    if (!path || !*path) return;
    writer_.VOutput(format, args);
}

TErrStreamConsole::TErrStreamConsole()
    : capacity_(INITIAL_CAPACITY), text_((char*)MemoryManager_Alloc(INITIAL_CAPACITY)) {
    text_[0] = '\0';
}

TErrStreamConsole::~TErrStreamConsole() { MemoryManager_Free(text_); }

const char* TErrStreamConsole::Append(const char* text, size_t length) {
    if (length_ + length + 2 >= capacity_) {
        size_t grown = (size_t)capacity_ + length + 1024;
        text_ = (char*)MemoryManager_Realloc(text_, capacity_, grown);
        capacity_ = (uint32_t)grown;
    }
    char* piece = text_ + length_;
    std::memcpy(piece, text, length);
    length_ += length;
    text_[length_] = '\0';
    return piece;
}

void TErrStreamConsole::VOutput(const char* format, va_list args) {
    char piece[PIECE_MAX];
    int n = std::vsnprintf(piece, sizeof piece, format, args);
    if (n < 0) return;
    Append(piece, (size_t)n < sizeof piece ? (size_t)n : sizeof piece - 1);
}

const char* TErrStreamConsole::Output(const char* format, ...) {
    size_t start = length_;
    va_list args;
    va_start(args, format);
    VOutput(format, args);
    va_end(args);
    return text_ + start;
}
