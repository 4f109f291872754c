#include "runtime/audio/Audio_ScriptValue.h"

#include "runtime/values/Conversion.h"

namespace {

int g_errorsSeen = 0;
ErrorReporter g_forward = nullptr;

void CountingReporter(const char* message) {
    ++g_errorsSeen;
    if (g_forward) g_forward(message);
}

}  // namespace

ConversionWatch::ConversionWatch()
    : previous_(nullptr), errorsBefore_(g_errorsSeen), pendingBefore_(g_ErrorPending) {
    previous_ = Error_SetReporter(&CountingReporter);
    if (previous_ != &CountingReporter) g_forward = previous_;
}

ConversionWatch::~ConversionWatch() {
    if (previous_ != &CountingReporter) {
        Error_SetReporter(previous_);
        g_forward = nullptr;
    }
}

bool ConversionWatch::Failed() const {
    return g_errorsSeen != errorsBefore_ || (g_ErrorPending && !pendingBefore_);
}

double AudioValue_ToReal(const RValue* value) {
    return RValue_Kind(*value) == VALUE_REAL ? value->real : RValue_ToReal(value);
}
