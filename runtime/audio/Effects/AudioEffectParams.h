// The parameter table of the six effect types: each member a script sees on
// an effect struct, its parameter id, how a written value is clamped, and its
// default. Parameter 0 of every type is "bypass".
#pragma once

#include <cstdint>

enum AudioEffectParamKind : int32_t {
    PARAM_BOOL,      // stored 1 or 0; read back as a bool
    PARAM_REAL,      // clamped to [low, high]; read back as a real
    PARAM_POSITIVE,  // kept when greater than 0, else 0; read back as a real
    PARAM_INT,       // converted to an integer, clamped to [low, high]; read back as an int32
    PARAM_CUTOFF,    // below 10 gives 10, else at most 20000 and half the output rate; a real
};

struct AudioEffectParamInfo {
    const char* name;
    uint32_t id;
    AudioEffectParamKind kind;
    float low;
    float high;
    float defaultValue;  // PARAM_CUTOFF of the low-pass: see AudioEffect_DefaultParam
};

// The rows of a type in id order (bypass first); null and 0 for unknown types.
const AudioEffectParamInfo* AudioEffect_Params(int32_t type, int* count);
// The row of a member name, or null.
const AudioEffectParamInfo* AudioEffect_FindParam(int32_t type, const char* name);
// The default of parameter id, taken now (the low-pass cutoff depends on the
// open device's rate).
float AudioEffect_DefaultParam(int32_t type, uint32_t id);
// Clamps an already converted value by the row's rule.
float AudioEffect_ClampParam(const AudioEffectParamInfo& row, float value);
// Clamp helpers shared by the processing classes. NaN gives low.
inline float AudioEffect_Clamp(float v, float low, float high) {
    if (!(v >= low)) return low;
    return v > high ? high : v;
}
float AudioEffect_ClampCutoff(float value, int outputRate);
// Class and prototype names of the struct class of a type.
const char* AudioEffect_ClassName(int32_t type);
const char* AudioEffect_PrototypeName(int32_t type);
