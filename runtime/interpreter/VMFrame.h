// Frame records of interpreted calls: writing one when a script is entered
// and putting the caller back from it on return. Shared by the general call
// path (VMCall.cpp) and the execution loop's own calls and returns (VM.cpp),
// so both leave exactly the same records for the debugger, the exception
// unwinder and the stack's growth to read. Internal to the interpreter.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#include "runtime/values/Array.h"
#include "runtime/values/Code.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/interpreter/VMInternal.h"

namespace vm {

// The flags a frame record copies from the context as one: side by side in
// both, in the same order, so one copy of two bytes moves them.
static_assert(offsetof(InterpreterContext, localsPending) == offsetof(InterpreterContext, localsSupplied) + 1);
static_assert(offsetof(InterpreterFrame, callerLocalsPending) == offsetof(InterpreterFrame, callerLocalsSupplied) + 1);
static_assert(offsetof(InterpreterFrame, profiled) == offsetof(InterpreterFrame, callerLocalsSupplied) + 2);
static_assert(offsetof(InterpreterFrame, plainReturn) == offsetof(InterpreterFrame, callerLocalsSupplied) + 3);
static_assert(offsetof(InterpreterFrame, callerSelfSaved) == offsetof(InterpreterFrame, argumentPad) + 1);
static_assert(offsetof(InterpreterFrame, argumentsPlain) == offsetof(InterpreterFrame, argumentPad) + 2);
static_assert(sizeof(bool) == 1 && std::endian::native == std::endian::little);

// Saves the caller's self and other in the innermost record before the
// context's are changed, when it holds them not yet (a call the loop made).
// Every write of the context's self or other while a call runs goes after
// this.
inline void Frame_SaveCallerSelf(InterpreterContext* ctx) {
    InterpreterFrame* frame = ctx->frame;
    if (!frame || frame->check != FRAME_CHECK || frame->callerSelfSaved) return;
    frame->callerSelf = ctx->self;
    frame->callerOther = ctx->other;
    frame->callerSelfSaved = 1;
}

// Called before an argument of the running call is written: its return
// looks at each argument's kind again.
inline void Frame_ArgumentWritten(InterpreterContext* ctx) {
    InterpreterFrame* frame = ctx->frame;
    if (frame && frame->check == FRAME_CHECK) frame->argumentsPlain = 0;
}

// Makes code the running code of ctx at pc; handlerIndex is pc's instruction
// number when the caller knows it, else -1.
__attribute__((always_inline)) inline void SwitchTo(InterpreterContext* ctx, CCode* code, VMBuffer* buffer,
                                                    int32_t pc, int32_t handlerIndex = -1) {
    ctx->code = code;
    ctx->buffer = buffer;
    if (buffer && !buffer->handlers) VMBuffer_Prepare(buffer);
    ctx->pc = pc;
    ctx->handlerIndex = handlerIndex >= 0 ? handlerIndex : buffer && pc < buffer->length ? buffer->positions[pc / 4] : 0;
}

// The same for a prepared buffer whose instruction number at pc is known.
__attribute__((always_inline)) inline void SwitchToPrepared(InterpreterContext* ctx, CCode* code, VMBuffer* buffer,
                                                            int32_t pc, int32_t handlerIndex) {
    ctx->code = code;
    ctx->buffer = buffer;
    ctx->pc = pc;
    ctx->handlerIndex = handlerIndex;
}

// Writes the record of a call below its arguments (args, argc of them,
// moved down by pad bytes for alignment) and makes the callee the running
// code, prepared, at its start (instruction startIndex; 0 for a start past
// the end). The caller resumes at callerPc, instruction callerIndex.
// plainReturn: the callee sets no static prototype and opens no profiler
// marker, and the caller runs from a prepared buffer's records. The
// callee's locals, its static prototype (and the record's savedPrototype
// with it) and its profiler marker are the caller's business.
// inLoop: the execution loop runs the callee from its own records and
// writes the context's position only when something else is to run, so the
// position is left as it is; and the callee runs with the caller's self and
// other, saved in the record only when something changes them.
// argumentsPlain: every argument is of a kind that holds nothing to release.
__attribute__((always_inline)) inline InterpreterFrame* Frame_Enter(InterpreterContext* ctx, CCode* code,
                                                                    VMBuffer* buffer, uint8_t* args, int32_t argc,
                                                                    int64_t pad, int32_t callerPc,
                                                                    int32_t callerIndex, int32_t startIndex,
                                                                    bool plainReturn, bool inLoop = false,
                                                                    bool argumentsPlain = false) {
    // Every field written once, in place (no clearing pass first).
    auto* frame = (InterpreterFrame*)(args - sizeof(InterpreterFrame));
    frame->check = FRAME_CHECK;
    frame->callerPc = callerPc;
    frame->callerArgumentCount = ctx->argumentCount;
    frame->callerFrame = ctx->frame;
    frame->callerArguments = ctx->arguments;
    frame->callerHandlerIndex = callerIndex;
    // The pad, whether the caller's self and other are saved and whether
    // the arguments are plain, in one store: the loop's calls leave self and
    // other to Frame_SaveCallerSelf.
    uint32_t padBytes = (uint32_t)pad | (uint32_t)(inLoop ? 0 : 1) << 8 | (uint32_t)(argumentsPlain ? 1 : 0) << 16;
    std::memcpy(&frame->argumentPad, &padBytes, sizeof padBytes);
    // The four flag bytes in one store: the caller's two locals flags as
    // the context holds them (bools, 0 or 1), no profiler marker yet, and
    // plainReturn.
    uint16_t localsFlags;
    std::memcpy(&localsFlags, &ctx->localsSupplied, sizeof localsFlags);
    uint32_t flagBytes = localsFlags | (uint32_t)(plainReturn ? 1 : 0) << 24;
    std::memcpy(&frame->callerLocalsSupplied, &flagBytes, sizeof flagBytes);
    QVObjectBase* self = ctx->self;  // read once: the record's stores may alias the context
    if (!inLoop) {
        frame->callerSelf = self;
        frame->callerOther = ctx->other;
    }
    frame->callerCode = ctx->code;
    frame->callerBuffer = ctx->buffer;
    frame->tryRecords = nullptr;
    frame->callerLocals = ctx->locals;

    if (inLoop) {
        ctx->code = code;
        ctx->buffer = buffer;
    } else {
        SwitchToPrepared(ctx, code, buffer, buffer->start, startIndex);
    }
    ctx->frame = frame;
    ctx->arguments = (RValue*)args;
    ctx->argumentCount = argc;
    g_CurrentArrayOwner = (intptr_t)self;
    ++ctx->callDepth;
    return frame;
}

// Puts the caller of the running code back from frame (a sound record of a
// call, not a run's base record) after the callee's locals, try records and
// profiler marker were dealt with: releases the callee's arguments and
// answers the address just above them, where the call's value goes.
// inLoop: the execution loop carries on in the caller from the record, and
// writes the context's position only when something else is to run (as
// Frame_Enter leaves it for the loop's calls).
__attribute__((always_inline)) inline uint8_t* Frame_Leave(InterpreterContext* ctx, InterpreterFrame* frame,
                                                           bool inLoop = false) {
    --ctx->callDepth;
    int32_t calleeCount = ctx->argumentCount;
    auto* calleeArgs = (uint8_t*)ctx->arguments;
    // Calls pass from 0 to 65535 arguments; a count below 0 would be a
    // record no call writes, and is taken as none.
    size_t argumentBytes = calleeCount > 0 ? (size_t)calleeCount * 16 : 0;
    uint8_t* above = (uint8_t*)frame + sizeof(InterpreterFrame) + argumentBytes + (size_t)frame->argumentPad;
    // A return from inside a with-block leaves its record below the frame.
    WithArray_ReleaseDropped(ctx, (uint8_t*)frame);
    // Not saved: the callee ran with the caller's self and other, and
    // nothing changed them (it would have saved them first).
    if (frame->callerSelfSaved) {
        ctx->self = frame->callerSelf;
        ctx->other = frame->callerOther;
    }
    ctx->locals = frame->callerLocals;
    std::memcpy(&ctx->localsSupplied, &frame->callerLocalsSupplied, 2);  // both flags, 0 or 1 each
    // The caller's buffer was prepared when it ran.
    if (inLoop) {
        ctx->code = frame->callerCode;
        ctx->buffer = frame->callerBuffer;
    } else {
        SwitchToPrepared(ctx, frame->callerCode, frame->callerBuffer, frame->callerPc, frame->callerHandlerIndex);
    }
    ctx->frame = frame->callerFrame;
    uint8_t* last = calleeArgs + argumentBytes;
    // The loop carries on with its stack pointer at the call's value, which
    // goes into the last argument's cell: every cell below it is past the
    // stack's top, and the next push writes it whole. So plain arguments
    // need nothing there.
    bool plain = frame->argumentsPlain;
    if (!inLoop || !plain) {
        for (uint8_t* item = calleeArgs; item < last; item += 16) {
            if (!plain) FreeItem(item);
            if (!inLoop) StoreV(item, RValue_Undefined());
        }
    }
    ctx->arguments = frame->callerArguments;
    ctx->argumentCount = frame->callerArgumentCount;
    g_CurrentArrayOwner = (intptr_t)ctx->self;
    return above;
}

}  // namespace vm
