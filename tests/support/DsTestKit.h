// A fixture for the data-structure tests: empty slot tables, the ds_*
// builtins registered, script errors and console lines captured, and the
// precision, checked mode and random seed put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/core/Random.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/builtins/Function_Data_Structures.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/core/MemoryManager.h"

// One owned value.
struct DsVal {
    RValue v;

    DsVal() : v(RValue_Undefined()) {}
    DsVal(double d) : v(RValue_Real(d)) {}
    DsVal(int i) : v(RValue_Real(i)) {}
    DsVal(const char* text) { RValue_InitStringCopy(&v, text); }
    explicit DsVal(const RValue& raw) : v(RValue_Undefined()) { RValue_Copy(&v, &raw); }
    DsVal(const DsVal& o) : v(RValue_Undefined()) { RValue_Copy(&v, &o.v); }
    DsVal& operator=(const DsVal& o) {
        RValue_Assign(&v, &o.v);
        return *this;
    }
    ~DsVal() { RValue_Free(&v); }

    static DsVal Raw(RValue raw) {  // takes a value that holds no reference
        DsVal d;
        d.v = raw;
        return d;
    }
    static DsVal Array(std::initializer_list<DsVal> items) {
        DsVal a;
        RValue_SetNewArray(&a.v, (int32_t)items.size());
        int32_t i = 0;
        for (const DsVal& item : items) RValue_Copy(&a.v.arr->elements[i++], &item.v);
        return a;
    }

    uint32_t kind() const { return v.kind & KIND_MASK; }
    uint32_t word() const { return v.kind; }
    double real() const { return v.real; }
    std::string str() const { return RValue_Text(&v); }
};

class DsTest : public ::testing::Test {
protected:
    void SetUp() override {
        DsAll_ResetTables();
        if (Function_Find("ds_list_create") < 0) DS_RegisterBuiltins();
        DsGrid_SetCheckedMode(true);
        g_DsPrecision = 1e-08;
        Errors().clear();
        Lines().clear();
        previousReporter_ = Error_SetReporter(&DsTest::RecordError);
        previousSink_ = DsConsole_SetSink(&DsTest::RecordLine);
        Random_SetSeed(0);
    }
    void TearDown() override {
        DsAll_ResetTables();
        DsGrid_SetCheckedMode(true);
        g_DsPrecision = 1e-08;
        Error_SetReporter(previousReporter_);
        DsConsole_SetSink(previousSink_);
    }

    // Calls a builtin by name through the call path compiled code uses.
    static DsVal Call(const char* name, std::initializer_list<DsVal> args = {}) {
        int32_t index = Function_Find(name);
        EXPECT_GE(index, 0) << name;
        std::vector<RValue*> ptrs;
        for (const DsVal& a : args) ptrs.push_back(const_cast<RValue*>(&a.v));
        DsVal result;
        Function_CallBuiltin(nullptr, nullptr, &result.v, (int)ptrs.size(), index, ptrs.data());
        return result;
    }

    static std::vector<std::string>& Errors() {
        static std::vector<std::string> e;
        return e;
    }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> l;
        return l;
    }
    static std::string LastError() { return Errors().empty() ? std::string() : Errors().back(); }

    // Values of a list, without marks.
    static std::vector<double> Numbers(const CDS_List* l) {
        std::vector<double> out;
        for (int32_t i = 0; i < l->count; ++i) out.push_back(l->items[i].real);
        return out;
    }

private:
    static void RecordError(const char* message) { Errors().push_back(message); }
    static void RecordLine(int console, const char* line) {
        Lines().push_back(std::string(console == DS_CONSOLE_RUNNER ? "runner: " : "debug: ") + line);
    }
    ErrorReporter previousReporter_ = nullptr;
    DsConsoleSink previousSink_ = nullptr;
};

inline const char* const kNoIndex = "Data structure with index does not exist.";
