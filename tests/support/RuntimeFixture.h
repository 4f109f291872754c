// A small runtime for object-model tests: name tables, the internal builtins,
// a global object with a few globals, the keep-alive container, and an error
// reporter that throws script exceptions the way the runner's report does.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Code.h"
#include "runtime/values/Error.h"
#include "runtime/values/Exception.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/values/ScriptTable.h"

void Method_ResetForTests();

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Function_Reset();
        Variable_ResetBuiltins();
        Variable_InitNameTables(16, 256);
        Exception_RegisterBuiltins();
        Code_RegisterBuiltins();
        for (const char* g : {"doom", "funds", "deck"}) Variable_AddGlobalName(g);
        GCObjectContainer_Create();
        Variable_CreateGlobalObject(Variable_GlobalCount());
        Variable_Global_Init();
        Exception_SetCanThrow(true);
        previous_ = Error_SetReporter(&RuntimeTest::ThrowingReporter);
    }
    void TearDown() override {
        Error_SetReporter(previous_);
        Exception_SetCanThrow(false);
        g_GlobalObject = nullptr;
        g_ExceptionHandler = RValue_Undefined();
        GC_FreeAll();
        g_ObjectContainer = nullptr;
        Method_ResetForTests();
        Script_Reset();
        Code_FreeTables();
        Function_Reset();
        Variable_ResetBuiltins();
    }

    static int32_t Id(const char* name) { return Variable_SlotIdForName(name); }
    static int32_t GlobalId(const char* name) { return Variable_AddGlobalName(name); }

    // Builds the exception from the message and the current stack, then throws.
    // A frame with no line (a builtin's) is named alone, as the runtime's own
    // report writes it.
    static void ThrowingReporter(const char* message) {
        std::vector<std::string> lines;
        for (StackTraceFrame* f = g_StackTraceHead; f; f = f->previous)
            lines.push_back(f->line < 0 ? std::string(f->name)
                                        : std::string(f->name) + " (line " + std::to_string(f->line) + ")");
        std::vector<const char*> ptrs;
        for (auto& l : lines) ptrs.push_back(l.c_str());
        RValue e = RValue_Undefined();
        std::string longText = std::string("ERROR in\n") + message;
        QVKIVException_Create(&e, message, longText.c_str(), g_StackTraceHead ? g_StackTraceHead->name : nullptr,
                              g_StackTraceHead ? g_StackTraceHead->line : 0, ptrs.data(), (int32_t)ptrs.size());
        throw QVKIVException{e};
    }

private:
    ErrorReporter previous_ = nullptr;
};
