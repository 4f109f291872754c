// Values and builtin calls for the value builtin tests.
//
// Val owns one RValue; Call looks a builtin up by name (registering the value
// builtin family on first use) and calls it through the registry's call path,
// as compiled code does.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/builtins/Function_Math.h"

struct Val {
    RValue v;

    Val() : v(RValue_Undefined()) {}
    Val(double d) : v(RValue_Real(d)) {}
    Val(int i) : v(RValue_Real(i)) {}
    Val(const char* text) { RValue_InitStringCopy(&v, text); }
    Val(const std::string& text) { RValue_InitStringCopyN(&v, text.data(), (uint32_t)text.size()); }
    explicit Val(const RValue& raw) : v(RValue_Undefined()) { RValue_Copy(&v, &raw); }
    Val(const Val& o) : v(RValue_Undefined()) { RValue_Copy(&v, &o.v); }
    Val& operator=(const Val& o) {
        RValue_Assign(&v, &o.v);
        return *this;
    }
    ~Val() { RValue_Free(&v); }

    static Val Bool(bool b) { return Val(RValue_Bool(b)); }
    static Val Int32(int32_t i) { return Val(RValue_Int32(i)); }
    static Val Int64(int64_t i) { return Val(RValue_Int64(i)); }
    static Val Undefined() { return Val(); }
    static Val Array(std::initializer_list<Val> items) {
        Val a;
        RValue_SetNewArray(&a.v, (int32_t)items.size());
        int32_t i = 0;
        for (const Val& item : items) RValue_Copy(&a.v.arr->elements[i++], &item.v);
        return a;
    }

    uint32_t kind() const { return RValue_Kind(v); }
    double real() const { return v.real; }
    std::string str() const { return RValue_Text(&v); }
    // The value core's text form ("[ 1,2 ]" for arrays).
    std::string text() const { return RValue_ToText(&v); }
    int32_t length() const { return (kind() == VALUE_ARRAY && v.arr) ? v.arr->length : -1; }
    RValue& at(int32_t i) const { return v.arr->elements[i]; }
};

inline int32_t ValueBuiltinIndex(const char* name) {
    int32_t index = Function_Find(name);
    if (index < 0) {
        Math_RegisterBuiltins();
        index = Function_Find(name);
    }
    return index;
}

inline Val CallWith(CInstance* self, const char* name, std::initializer_list<Val> args) {
    int32_t index = ValueBuiltinIndex(name);
    std::vector<RValue*> pointers;
    for (const Val& a : args) pointers.push_back(const_cast<RValue*>(&a.v));
    Val result;
    Function_CallBuiltin(self, self, &result.v, (int)pointers.size(), index, pointers.data());
    return result;
}

inline Val Call(const char* name, std::initializer_list<Val> args = {}) { return CallWith(nullptr, name, args); }

// A registered test builtin, as a callable value (its index).
inline Val BuiltinFunction(const char* name, BuiltinRoutine routine, int32_t argc) {
    if (Function_Find(name) < 0) Function_Add(name, routine, argc);
    return Val((double)Function_Find(name));
}
