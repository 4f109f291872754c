// Small helpers for the script members of buses and effect structs.
#pragma once

#include "runtime/values/Error.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/RValue.h"

// A struct value referring to a managed object (structs hold no count).
inline RValue AudioValue_Struct(QVObjectBase* object) {
    RValue v;
    v.v64 = 0;
    v.obj = object;
    v.flags = 0;
    v.kind = VALUE_OBJECT;
    return v;
}

// Notes whether a script error was raised while it lives (a conversion that
// failed), passing every error on to the reporter that was installed. A
// member write that failed to convert returns without storing anything.
class ConversionWatch {
public:
    ConversionWatch();
    ~ConversionWatch();
    ConversionWatch(const ConversionWatch&) = delete;
    ConversionWatch& operator=(const ConversionWatch&) = delete;
    bool Failed() const;

private:
    ErrorReporter previous_;
    int errorsBefore_;
    bool pendingBefore_;
};

// Number conversions of member writes: a real is taken as it is, any other
// kind goes through the runtime's conversion.
double AudioValue_ToReal(const RValue* value);
