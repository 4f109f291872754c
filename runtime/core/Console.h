// Consoles: where the runner's diagnostics go.
//
// Every runtime diagnostic is printed through one of three process-wide
// consoles, which exist before any code runs (they are constant-initialised):
//   - RunnerConsole: the runner's general messages. Standard output, and the
//     "-debugoutput" file when one was given.
//   - OutputConsole: load and preparation steps, window messages and the
//     "ERROR!!! :: " line of a shown error. Standard output, and the
//     "-output" file when one was given.
//   - DebugConsole: the start-up trace. Silent, unless "-debugoutput" was
//     given; then it writes like RunnerConsole.
// A writing console also hands its text to the remote debugger while a link
// is up (g_ErrorContext.debuggerOutput). Files are opened for appending,
// written and closed on every call, so consoles keep no open state and may be
// called from any thread; standard output is flushed after every call. In
// games whose header's major version is 2 or more, each CR LF or LF CR pair
// reaches standard output as one line end.
//
// TErrStreamConsole collects everything written to it into one growing text;
// error reports are built with it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

// The console interface: Output formats printf style and passes the text to
// the console's VOutput.
class tagIConsole {
public:
    constexpr tagIConsole() = default;
    virtual ~tagIConsole() = default;
    virtual bool IsEnabled() { return true; }
    virtual void VOutput(const char* format, va_list args) = 0;

    void Output(const char* format, ...) __attribute__((format(printf, 2, 3)));

    tagIConsole(const tagIConsole&) = delete;
    tagIConsole& operator=(const tagIConsole&) = delete;
};

// Writes to standard output, the debugger link and an optional file: with
// the file flag set, the "-debugoutput" file; with it clear, the "-output" file.
class TConsole : public tagIConsole {
public:
    constexpr explicit TConsole(bool fileFlag) : fileFlag_(fileFlag) {}
    void VOutput(const char* format, va_list args) override;
    // Delivers an already formatted text.
    void Write(const char* text, size_t length);

private:
    bool fileFlag_;
};

// Swallows everything.
class DummyConsole : public tagIConsole {
public:
    constexpr DummyConsole() = default;
    void VOutput(const char*, va_list) override {}
};

// Silent like a DummyConsole until a "-debugoutput" file is set, then a
// TConsole with the file flag set.
class TDebugConsole : public tagIConsole {
public:
    constexpr TDebugConsole() : writer_(true) {}
    void VOutput(const char* format, va_list args) override;

private:
    TConsole writer_;
};

// Collects text into one growing zero-terminated buffer. It starts with room
// for 102400 bytes; a piece that would not fit with its terminator grows the
// buffer by the piece's length + 1024. Formatted pieces are cut at 16383
// bytes; Append takes any length.
class TErrStreamConsole : public tagIConsole {
public:
    static constexpr uint32_t INITIAL_CAPACITY = 102400;
    static constexpr size_t PIECE_MAX = 16384;

    TErrStreamConsole();
    ~TErrStreamConsole() override;

    void VOutput(const char* format, va_list args) override;
    // Formats and appends a piece; answers the appended text inside the buffer.
    const char* Output(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Appends length bytes of text; answers the appended text inside the buffer.
    const char* Append(const char* text, size_t length);

    const char* Text() const { return text_; }
    size_t Length() const { return length_; }
    uint32_t Capacity() const { return capacity_; }

private:
    uint32_t capacity_;
    char* text_;
    size_t length_ = 0;
};

extern TConsole RunnerConsole;
extern TConsole OutputConsole;
extern TDebugConsole DebugConsole;

// The text with every CR LF and LF CR pair folded into one '\n', written into
// out (room for length + 1 bytes); answers the folded length.
size_t Console_FoldLineEnds(const char* text, size_t length, char* out);
