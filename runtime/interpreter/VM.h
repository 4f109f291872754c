// The bytecode interpreter.
//
// A code entry (CCode) whose `bytecode` points at a VMBuffer is run by the
// interpreter instead of a compiled routine. The bytecode is a sequence of
// 32-bit little-endian instruction words, each optionally followed by one
// operand:
//
//   bit 31     the instruction carries at most one data type (listing only)
//   bit 30     an operand follows; its width is that of the first data type
//   bit 29     branch (bits 0-22: signed word offset), or a break word
//   bits 24-28 operation index 0-31, which selects the handler
//   bits 20-23 second data type;  bits 16-19 first data type
//   bits 8-11  evaluation mode of value operations (comparison kind of set)
//   bits 0-15  signed immediate: argument count, scope, short constant …
//
// Data types: 0 ".d" double, 1 ".f" float, 2 ".i" int32, 3 ".l" int64,
// 4 ".b" bool (int32), 5 ".v" a whole RValue, 6 ".s" string, 7 ".ds" debugger
// string, 8 ".~" delete marker, 9 ".u" undefined, 15 ".e" short constant.
//
// The interpreter keeps a byte stack of its own that grows downward: every
// item takes the width of its type (4 bytes for int32, float and bool; 8 for
// double, int64 and strings; 16 for a whole value), without padding. A call
// of interpreted code writes a frame record below the callee's arguments and
// switches the context to the callee, so interpreted recursion does not
// recurse on the native stack; only builtins that run code again nest runs.
//
// A buffer is verified when it is first prepared: every instruction must lie
// whole inside the code, every branch must land on an instruction (or the
// end), and every opcode must be known. Code that fails is never run: the
// run reports a script error instead. Stack underflow, bad variable and
// function references and impossible scopes are checked while running and
// reported as script errors too.
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

class CCode;
class QVObjectBase;
struct InterpreterContext;
struct VMInsn;

using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, const uint8_t* operand, InterpreterContext* ctx);

// The bytecode of one code entry. Buffers whose code bytes lie at the same
// address share their derived tables (the first prepared owns them).
struct VMBuffer {
    int32_t length = 0;              // bytes of code
    const uint8_t* code = nullptr;   // not owned
    int32_t start = 0;               // byte offset where a run begins
    VMHandler* handlers = nullptr;   // one per instruction, plus a spare; null until prepared
    int32_t* positions = nullptr;    // per code word: instruction number, or -1 inside an operand
    VMInsn* insns = nullptr;         // one pre-decoded record per instruction, plus the end's
    int32_t failedAt = -1;           // offset of the first malformed instruction, -1 when sound
    int32_t codeFailedAt = -1;       // the same for the code alone, whatever the start (shared)
    bool ownsTables = false;
    int32_t localReach = 0;          // local slots the pre-decoded records name (the highest one's number + 1)
    // The start's instruction number once prepared, when the execution loop
    // may enter the code there by itself (sound, pre-decoded, a start before
    // the end); -1 otherwise.
    int32_t loopEntry = -1;
};

// Makes or finds the derived tables, verifying the code on first use.
void VMBuffer_Prepare(VMBuffer* buffer);
// Frees the derived tables when this buffer owns them.
void VMBuffer_Release(VMBuffer* buffer);

// Runs a bytecode code entry to its end; the value left on top of the stack
// becomes the result. The arguments are borrowed and handed back as the code
// left them.
void VM_Execute(CCode* code, QVObjectBase* self, QVObjectBase* other, RValue* result, QVObjectBase* locals, int argc,
                RValue* args);

// Interpreter start-up: clears the breakpoint table, resets the debug
// instruction counter, takes the loaded game's tables (VM_BindGameData),
// and installs the interpreter's exception hooks. The runner sets g_VMTrace
// and g_VMProcessMessages before it.
void VM_Init();
// Registers the interpreter's replacements of the try-block builtins. Call
// after the internal builtins are registered.
void VM_RegisterBuiltins();

// Runtime-wide interpreter state.
extern bool g_VMTrace;              // "-trace": script names to the trace console
class tagIConsole;
extern tagIConsole* g_VMTraceConsole;  // the debug console; null: no trace
extern bool g_VMBadRefsIgnore;      // unresolvable references read undefined silently
extern int32_t g_VMMaxLocals;       // slot count of locals objects made by a run
extern int32_t g_VMMaxDepth;        // interpreted frames across all runs before the guard stops
extern int32_t g_VMMaxNestedRuns;   // nested runs (native recursion) before the guard stops
// The string table that ".s" operands index (the game data file's).
extern const char* const* g_VMStrings;
extern int32_t g_VMStringCount;
// The string list supplied with debugger code (".ds" operands).
extern const char* const* g_VMDebugStrings;
extern int32_t g_VMDebugStringCount;

// The innermost running context, or null.
InterpreterContext* VM_CurrentContext();
// True when some interpreted frame has a try record with a target.
bool VM_HasActiveTry();
// The instance arrays of open with-blocks over three or more instances that
// runs hold (for leak checks in tests).
int64_t VM_WithArraysHeld();

// Breakpoints planted by the remote debugger (at most 255 at once).
constexpr int VM_BREAKPOINT_SLOTS = 256;
constexpr uint32_t VM_BREAK_WORD = 0xFFFF0000u;
bool VM_AddBreakpoint(uint8_t* address, int32_t conditionSize, VMBuffer* condition);
void VM_RemoveBreakpoint(uint8_t* address);
void VM_InsertBreakpoints();
void VM_RemoveBreakpoints();
void Breakpoints_Clear();
int32_t VM_BreakpointCount();
extern bool g_VMBreakpointsSuspended;
// Called on the main thread when a breakpoint decides to pause, before the
// debugger's pause loop holds the program (VMDebugger.h); null: nothing.
extern void (*g_VMPausedHook)(InterpreterContext* ctx);

// Reports an error of the execution engine. While errors are suppressed, or
// when the report returns, the running code stops at once.
void VM_Error(InterpreterContext* ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Copies src into dst taking src's reference (dst's old content is not released).
RValue* RValue_InitCopy(RValue* dst, const RValue* src);

// Resolves a variable name for the remote debugger: a builtin variable's
// index, else (kinds 0, 1, 2 and 4) the id of the name map, else -1.
int32_t Debug_FindVariableId(const char* name, int32_t kind);

// What the interpreter needs from the loaded game data: the string table
// that ".s" operands index and the locals count of the VARI header (0 when
// the file gives none). The loader fills it at the end of its first chunk
// pass (datafile/VMCodeTable.h) and empties it with the image.
struct VMGameTables {
    const char* const* strings = nullptr;
    int32_t stringCount = 0;
    int32_t maxLocals = 0;
};
extern VMGameTables g_VMGameTables;
// Takes g_VMGameTables; VM_Init calls it (after the first chunk pass).
void VM_BindGameData();

// Pumps the window messages every 4096 branches so long loops keep the
// window alive (the runner's pump, set at start-up; null in tests).
extern void (*g_VMProcessMessages)();
