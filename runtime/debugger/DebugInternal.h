// The remote debugger's own pieces: the request reader, the reply writer,
// the shared state, expression programs and the commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "runtime/interpreter/VM.h"
#include "runtime/values/RValue.h"

class CCode;
class CInstance;
struct CThread;
class IBuffer;
struct qvServer;
struct qvSocket;

// Limits of what a request may ask for.
constexpr uint32_t DEBUG_TEXT_MAX = 65536;            // one text inside a request
constexpr uint32_t DEBUG_PROGRAM_CODE_MAX = 1u << 20; // bytecode of one watch or condition
constexpr int64_t DEBUG_PIXELS_MAX = 64ll << 20;     // pixel bytes one textures reply may carry
constexpr int32_t DEBUG_SEND_WAIT_MS = 2000;          // a reply not taken by the host in this time drops it

// Reads one request's payload. Every read checks what is left: a read past
// the end gives the read-failure value -3 and marks the request failed, and
// a failed request is refused whole.
class DebugRequest {
public:
    DebugRequest(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}
    uint8_t U8();
    uint32_t U32();
    int32_t S32() { return (int32_t)U32(); }
    uint64_t U64();
    double F64();
    // n bytes, or null (failed) when fewer are left.
    const uint8_t* Take(size_t n);
    // A count read from the request, each entry at least entrySize bytes:
    // the count, or -1 (failed) when the rest of the request cannot hold
    // that many. Counts of 0 or less answer 0.
    int64_t Bound(int64_t count, size_t entrySize);
    size_t Left() const { return length_ - pos_; }
    bool Failed() const { return failed_; }
    void Fail() { failed_ = true; }

private:
    const uint8_t* bytes_;
    size_t length_;
    size_t pos_ = 0;
    bool failed_ = false;
};

// Appends little-endian values to a reply buffer (a grow buffer).
class DebugReply {
public:
    explicit DebugReply(IBuffer* buffer) : buffer_(buffer) {}
    void U8(uint8_t v) { Raw(&v, 1); }
    void U16(uint16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void S32(int32_t v) { Raw(&v, 4); }
    void F32(float v) { Raw(&v, 4); }
    void F64(double v) { Raw(&v, 8); }
    void U64(uint64_t v) { Raw(&v, 8); }
    // u32 length + 1, the bytes and a zero; null is "<null>".
    void Text(const char* text);
    void Text(const std::string& text) { TextN(text.data(), text.size()); }
    void TextN(const char* text, size_t length);
    // A string value's bytes and its zero.
    void Raw(const void* bytes, size_t n);
    int32_t Position() const;
    void PatchU32(int32_t at, uint32_t value);
    // Empties the reply.
    void Reset();
    IBuffer* Buffer() const { return buffer_; }

private:
    IBuffer* buffer_;
};

// A watch or condition program as the host compiled it, fixed up for this
// game: its bytecode, string table and the interpreter's view of both.
struct DebugProgram {
    std::vector<uint8_t> code;
    std::vector<std::string> strings;
    std::vector<const char*> table;
    VMBuffer buffer;
    // Why the fixed-up code must not run (its stack check failed: an
    // instruction that takes an item as another kind than it was pushed
    // with, too few items, a branch outside the code...); empty when it may.
    std::string refusal;
    DebugProgram() = default;
    DebugProgram(const DebugProgram&) = delete;
    DebugProgram& operator=(const DebugProgram&) = delete;
    ~DebugProgram() { VMBuffer_Release(&buffer); }
};
// Reads a program (text, bytecode, variable and function groups, strings,
// fix-ups) and fixes it up. Null with the reason when it is malformed:
// a size beyond the request, or a reference whose word lies outside the code.
// A program read whole whose code fails the stack check comes back with its
// refusal set: it answers as a program that cannot be evaluated.
std::unique_ptr<DebugProgram> DebugProgram_Read(DebugRequest& request, std::string* why);
// Runs the program in the halted script's context (self, other and locals),
// or with no instance and fresh locals when none is halted. A script error,
// or code refused by the stack check (which never runs), gives the string
// "Unable to evaluate"; no dialog is shown.
void DebugProgram_Evaluate(DebugProgram* program, RValue* out);
// The interpreter's break handler evaluates a breakpoint's condition here:
// the program this debugger fixed up when the breakpoint was set.
void Debug_EvaluateStoredCondition(VMBuffer* condition, int32_t size, RValue* out);
// Ends the evaluation instance (the debugger stops).
void Debug_FreeEvaluationInstance();

// Code keys: the handles the host knows code by. The key of a code entry
// with bytecode is (its position in the code table + 1) << 32; the host adds
// byte offsets to name instructions. Code without bytecode has key 0.
uint64_t Debug_CodeKey(const CCode* code);
// The code entry of a key, or null.
CCode* Debug_CodeOfKey(uint64_t key);
// The instruction an address names: the word inside the bytecode of a code
// entry with the key's handle, at an instruction's start. Null otherwise.
uint8_t* Debug_InstructionAt(uint64_t address);

struct DebugOutputEntry {
    int32_t kind;
    std::string text;
};

struct DebugState {
    qvServer* server = nullptr;   // owned; null while the debugger is off
    qvSocket* host = nullptr;     // the client that presented the token
    std::string token;
    bool connected = false;
    bool halted = false;
    bool quitRequested = false;
    bool breakpointsReceived = false;
    bool waitForHost = false;
    bool polling = false;         // inside a poll: the service does not nest
    CThread* thread = nullptr;    // the debugger thread while a modal dialog runs
    bool pingEnabled = false;     // announcing the runner until a host connects
    int32_t pingSocket = -1;      // its datagram socket in the socket table
    int32_t pingPort = -1;
    int64_t lastPing = 0;
    int64_t lastService = 0;
    int32_t instanceUnderMouse = -1;
    std::string pendingError;
    bool hasPendingError = false;
    int32_t knownNamesLimit = 0;
    // Feeds, kept while a host is connected.
    std::vector<DebugOutputEntry> output;
    bool outputOverflow = false;
    std::string console;
    bool consoleMade = false;
    std::vector<float> samples;
    double sampleSum = 0;
    int32_t sampleCount = 0;
    // The self and other of evaluations made while no code runs (made on
    // first use, a root of the collector).
    CInstance* evaluationInstance = nullptr;
    // Conditions of the breakpoints set, by instruction address.
    std::map<uint8_t*, std::unique_ptr<DebugProgram>> breakpoints;
};
extern DebugState g_Debug;

constexpr int32_t DEBUG_OUTPUT_MAX = 4096;
constexpr size_t DEBUG_CONSOLE_SIZE = 32768;
constexpr int32_t DEBUG_SAMPLE_MAX = 128;

// Sends a whole reply to the host; false when the host did not take it (the
// connection is then dropped).
bool Debug_SendBytes(qvSocket* client, const uint8_t* bytes, size_t length);
// One request of the connected host.
void Debug_ProcessPacket(qvSocket* client, IBuffer* reply, const uint8_t* bytes, int32_t length);
// One command's reply data; an unknown command writes nothing.
void Debug_ReadCommand(int32_t command, DebugRequest& request, DebugReply& reply);
void Debug_SendGameData(qvSocket* client, IBuffer* reply);
void Debug_SendSideFile(qvSocket* client, IBuffer* reply);

// The debugger thread: serves the host while a modal dialog blocks the main
// thread. Starting it twice starts one; stopping it without one only lets
// the profiler go on.
void Debug_StartThread();
void Debug_StopThread();

// Direct commands.
void Debug_Halt();
void Debug_Resume();
void Debug_Step(int32_t kind);
void Debug_SetBreakpoints(DebugRequest& request);
void Debug_ClearBreakpoints();

// The status reply's sections.
void Debug_WriteFrameSection(DebugReply& reply);
void Debug_WriteMemorySection(DebugReply& reply);
void Debug_WriteOutputSection(DebugReply& reply);
void Debug_WriteConsoleSection(DebugReply& reply);
void Debug_WriteErrorText(DebugReply& reply);
void Debug_SampleFrame();
void Debug_ClearFeeds();
// Guards the output list and the console text (consoles write from any thread).
std::mutex& Debug_FeedLock();

// Values and variables.
void Debug_WriteValue(DebugReply& reply, const RValue* value);

// Commands answered through Debug_ReadCommand.
void Debug_CmdInstances(DebugRequest& request, DebugReply& reply);
void Debug_CmdStructs(DebugRequest& request, DebugReply& reply);
void Debug_CmdArrays(DebugRequest& request, DebugReply& reply);
void Debug_CmdVariables(DebugRequest& request, DebugReply& reply);
void Debug_CmdDsContents(DebugRequest& request, DebugReply& reply);
void Debug_CmdSetDsElement(DebugRequest& request, DebugReply& reply);
void Debug_CmdTextures(DebugRequest& request, DebugReply& reply);
// The variables reply's render states (u32 0 when not wanted) and its lists
// of texture pages and surfaces (two zero counts when not wanted).
void Debug_WriteRenderStates(DebugReply& reply, bool wanted);
void Debug_WriteTexturesAndSurfaces(DebugReply& reply, bool wanted);

// The lock the frame holds while it runs ("g_pBufferMutex"); buffer and
// data-structure reads take it.
struct Mutex;
Mutex* Debug_FrameLock();
