// Script exceptions.
//
// Every runtime error travels, once the runtime is up, as a QVKIVException:
// a C++ exception holding one value, a struct of class "QVKIVException" with
// the members "message", "longMessage", "script", "line" and "stacktrace".
// Compiled code catches it with ordinary try/catch; the paced frame, event
// dispatch and the start-up steps catch what nobody else did and hand it to
// Exception_HandleUncaught.
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

struct QVKIVException {
    RValue value;  // struct reference; copying is a plain 16-byte copy
};

// Builds the exception struct into result. The stack lines are copied.
void QVKIVException_Create(RValue* result, const char* message, const char* longMessage, const char* script,
                           int32_t line, const char* const* stackLines, int32_t lineCount);

// True once the variable system is up, so that an error report may be thrown
// as a QVKIVException rather than shown.
bool Exception_CanThrow();
void Exception_SetCanThrow(bool on);

// Where the text of an uncaught exception is shown (the error display once
// the runner is up), and how the process ends (tests replace both).
extern void (*g_FatalErrorDisplay)(const char* text);
extern void (*g_ProcessExit)(int code);

// Registers the internal builtins of the language constructs ("@@This@@",
// "@@NewKIVArray@@", "@@typeof@@" …) and exception_unhandled_handler.
void Exception_RegisterBuiltins();

// Raises a "ReferenceError" script exception.
void Error_ThrowReference(const char* message);

// Ends the process after an exception that nobody caught (runs the handler
// installed by exception_unhandled_handler when there is one).
[[noreturn]] void Exception_HandleUncaught(const RValue* exception);
