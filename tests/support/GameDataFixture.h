// Loading game data files built by the data writer, with a small compiled
// game behind them.
//
// The fixture's compiled-function table has one entry per name given to
// Compiled(): names starting "kiv_Script" or "kiv_GlobalScript" get a script
// routine, others an event routine; every routine appends its entry number
// to calls(). Variable and builtin records are added with AddVariable and
// AddBuiltin before Load. Errors are captured (errors()) instead of shown.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Code.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datawriter/DataWriter.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "ErrorCapture.h"

void Method_ResetForTests();

namespace gdtest {

constexpr int MAX_ROUTINES = 64;

struct Call {
    int entry;
    QVObjectBase* self;
    int argc;
    double firstArg;
};

inline std::vector<Call>& Calls() {
    static std::vector<Call> calls;
    return calls;
}

template <int N>
RValue* ScriptRoutine(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args) {
    double first = (argc > 0 && args && args[0] && args[0]->kind == VALUE_REAL) ? args[0]->real : 0.0;
    Calls().push_back({N, self, argc, first});
    return result;
}

template <int N>
void EventRoutine(QVObjectBase* self, QVObjectBase*) {
    Calls().push_back({N, self, 0, 0.0});
}

template <size_t... I>
constexpr std::array<void*, sizeof...(I)> ScriptTable(std::index_sequence<I...>) {
    return {(void*)&ScriptRoutine<(int)I>...};
}
template <size_t... I>
constexpr std::array<void*, sizeof...(I)> EventTable(std::index_sequence<I...>) {
    return {(void*)&EventRoutine<(int)I>...};
}

// Entries past the fixture's routines get none (a compiled function the game
// has not written).
inline void* Routine(int n, bool script) {
    if (n < 0 || n >= MAX_ROUTINES) return nullptr;
    static const auto scripts = ScriptTable(std::make_index_sequence<MAX_ROUTINES>());
    static const auto events = EventTable(std::make_index_sequence<MAX_ROUTINES>());
    return script ? scripts[(size_t)n] : events[(size_t)n];
}

}  // namespace gdtest

class GameDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameData_Free();
        // Readers a test (or the runner's start-up in an earlier test) registered
        // belong to that test.
        GameData_ResetChunkReaders();
        g_DataFileUpcalls = DataFileUpcalls();
        Function_Reset();
        Variable_ResetBuiltins();
        Variable_InitNameTables(0, 0);
        g_ErrorContext.pendingRoom = -1;
        gdtest::Calls().clear();
        s_current = this;
        g_DataFileUpcalls.linkCompiledCode = &GameDataTest::Link;
    }

    void TearDown() override {
        GameData_Free();
        GameData_ResetChunkReaders();
        g_DataFileUpcalls = DataFileUpcalls();
        g_GlobalObject = nullptr;
        GC_FreeAll();
        g_ObjectContainer = nullptr;
        Method_ResetForTests();
        Function_Reset();
        Variable_ResetBuiltins();
        g_ErrorContext.pendingRoom = -1;
        s_current = nullptr;
        // Loading names the project and the data-file folder: forget both.
        Runner_SetProjectName("KELDRAVEN");
        Runner_ResetDirectories();
    }

    // The compiled-function table: one entry per name, entry n = code index n.
    void Compiled(std::vector<std::string> names, bool withRefs = false) {
        functionNames_ = std::move(names);
        functions_.clear();
        refs_.clear();
        refs_.resize(functionNames_.size());
        for (size_t i = 0; i < functionNames_.size(); ++i) {
            const std::string& n = functionNames_[i];
            bool script = n.rfind("kiv_Script", 0) == 0 || n.rfind("kiv_GlobalScript", 0) == 0;
            refs_[i] = FunctionRef{functionNames_[i].c_str(), (int32_t)(100000 + i)};
            functions_.push_back({functionNames_[i].c_str(), gdtest::Routine((int)i, script),
                                  withRefs ? &refs_[i] : nullptr});
        }
    }
    VariableRef* AddVariable(const std::string& name) {
        textPool_.push_back(name);
        variables_.push_back(std::make_unique<VariableRef>(VariableRef{textPool_.back().c_str(), -1}));
        return variables_.back().get();
    }
    BuiltinRef* AddBuiltin(const std::string& name) {
        textPool_.push_back(name);
        builtins_.push_back(std::make_unique<BuiltinRef>(BuiltinRef{textPool_.back().c_str(), 0}));
        return builtins_.back().get();
    }
    FunctionRef& Ref(size_t entry) { return refs_[entry]; }
    // Replaces the routine of an entry (a ScriptFunction or EventFunction).
    void SetRoutine(size_t entry, void* routine) { functions_[entry].function = routine; }

    // Builds the file and runs both passes over it.
    bool Load(const DataWriter::DataFile& file) { return LoadBytes(DataWriter::Build(file)); }
    // A load that succeeds raises no error on the way.
    bool LoadBytes(const std::vector<uint8_t>& bytes) {
        size_t before = errors().messages().size();
        GameData_UseImage(bytes.data(), (uint32_t)bytes.size(), "/nowhere/data.win");
        bool ok = GameData_LoadAll();
        if (ok)
            for (size_t i = before; i < errors().messages().size(); ++i)
                ADD_FAILURE() << "error during a successful load: " << errors().messages()[i];
        return ok;
    }

    const ErrorCapture& errors() const { return errors_; }
    ErrorCapture& errors() { return errors_; }
    std::vector<gdtest::Call>& calls() { return gdtest::Calls(); }

    // The leading variable records that are globals; -1: all of them.
    int32_t globalCount_ = -1;

private:
    static void Link(CompiledCodeLink* link) {
        GameDataTest* t = s_current;
        t->varPtrs_.clear();
        for (auto& v : t->variables_) t->varPtrs_.push_back(v.get());
        t->varPtrs_.push_back(nullptr);
        t->builtinPtrs_.clear();
        for (auto& b : t->builtins_) t->builtinPtrs_.push_back(b.get());
        t->builtinPtrs_.push_back(nullptr);
        int32_t globals = t->globalCount_ >= 0 ? t->globalCount_ : (int32_t)t->variables_.size();
        link->globalCount = globals;
        link->variableCount = globals;
        link->functionCount = (int32_t)t->functions_.size();
        link->variables = t->varPtrs_.data();
        link->builtins = t->builtinPtrs_.data();
        link->functions = t->functions_.empty() ? nullptr : t->functions_.data();
        link->stackTraceHead = &g_StackTraceHead;
    }

    static inline GameDataTest* s_current = nullptr;
    ErrorCapture errors_;
    std::vector<std::string> functionNames_;
    std::vector<CompiledFunctionEntry> functions_;
    std::vector<FunctionRef> refs_;
    std::deque<std::string> textPool_;
    std::vector<std::unique_ptr<VariableRef>> variables_;
    std::vector<std::unique_ptr<BuiltinRef>> builtins_;
    std::vector<VariableRef*> varPtrs_;
    std::vector<BuiltinRef*> builtinPtrs_;
};
