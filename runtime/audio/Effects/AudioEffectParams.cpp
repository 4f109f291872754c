#include "runtime/audio/Effects/AudioEffectParams.h"

#include <cstring>

#include "runtime/audio/Audio_Output.h"
#include "runtime/audio/Effects/AudioEffect.h"

namespace {

constexpr AudioEffectParamInfo kBypass = {"bypass", 0, PARAM_BOOL, 0.0f, 1.0f, 0.0f};

const AudioEffectParamInfo kBitcrusher[] = {
    kBypass,
    {"gain", 1, PARAM_POSITIVE, 0.0f, 0.0f, 1.0f},
    {"factor", 2, PARAM_INT, 1.0f, 100.0f, 1.0f},
    {"resolution", 3, PARAM_INT, 2.0f, 16.0f, 16.0f},
    {"mix", 4, PARAM_REAL, 0.0f, 1.0f, 1.0f},
};
const AudioEffectParamInfo kDelay[] = {
    kBypass,
    {"time", 1, PARAM_REAL, 0.0f, 5.0f, 0.0f},
    {"feedback", 2, PARAM_REAL, 0.0f, 1.0f, 0.0f},
    {"mix", 3, PARAM_REAL, 0.0f, 1.0f, 0.0f},
};
const AudioEffectParamInfo kGain[] = {
    kBypass,
    {"gain", 1, PARAM_POSITIVE, 0.0f, 0.0f, 1.0f},
};
const AudioEffectParamInfo kHighPass[] = {
    kBypass,
    {"cutoff", 1, PARAM_CUTOFF, 10.0f, 20000.0f, 10.0f},
    {"q", 2, PARAM_REAL, 1.0f, 100.0f, 1.0f},
};
const AudioEffectParamInfo kLowPass[] = {
    kBypass,
    {"cutoff", 1, PARAM_CUTOFF, 10.0f, 20000.0f, 20000.0f},
    {"q", 2, PARAM_REAL, 1.0f, 100.0f, 1.0f},
};
const AudioEffectParamInfo kReverb[] = {
    kBypass,
    {"size", 1, PARAM_REAL, 0.0f, 1.0f, 0.5f},
    {"damp", 2, PARAM_REAL, 0.0f, 1.0f, 0.5f},
    {"mix", 3, PARAM_REAL, 0.0f, 1.0f, 0.0f},
};

struct TypeRow {
    const AudioEffectParamInfo* params;
    int count;
    const char* className;
    const char* prototypeName;
};

const TypeRow kTypes[AUDIO_EFFECT_TYPE_COUNT] = {
    {kBitcrusher, 5, "BitcrusherEffect", "BitcrusherEffectPrototype"},
    {kDelay, 4, "DelayEffect", "DelayEffectPrototype"},
    {kGain, 2, "GainEffect", "GainEffectPrototype"},
    {kHighPass, 3, "HPF2Effect", "HPF2EffectPrototype"},
    {kLowPass, 3, "LPF2Effect", "LPF2EffectPrototype"},
    {kReverb, 4, "Reverb1Effect", "Reverb1EffectPrototype"},
};

const TypeRow* Row(int32_t type) {
    return (type >= 0 && type < AUDIO_EFFECT_TYPE_COUNT) ? &kTypes[type] : nullptr;
}

}  // namespace

const AudioEffectParamInfo* AudioEffect_Params(int32_t type, int* count) {
    const TypeRow* row = Row(type);
    if (count) *count = row ? row->count : 0;
    return row ? row->params : nullptr;
}

const AudioEffectParamInfo* AudioEffect_FindParam(int32_t type, const char* name) {
    const TypeRow* row = Row(type);
    if (!row || !name) return nullptr;
    for (int i = 0; i < row->count; ++i)
        if (std::strcmp(row->params[i].name, name) == 0) return &row->params[i];
    return nullptr;
}

float AudioEffect_DefaultParam(int32_t type, uint32_t id) {
    const TypeRow* row = Row(type);
    if (!row || id >= (uint32_t)row->count) return 0.0f;
    if (type == AUDIO_EFFECT_LPF2 && id == 1) return AudioEffect_ClampCutoff(20000.0f, Audio_GetOutputRate());
    return row->params[id].defaultValue;
}

float AudioEffect_ClampCutoff(float value, int outputRate) {
    if (!(value >= 10.0f)) return 10.0f;
    float limit = 20000.0f;
    float half = (float)outputRate / 2.0f;
    if (half < limit) limit = half;
    return value < limit ? value : limit;
}

float AudioEffect_ClampParam(const AudioEffectParamInfo& row, float value) {
    switch (row.kind) {
    case PARAM_BOOL:
        return value != 0.0f ? 1.0f : 0.0f;
    case PARAM_POSITIVE:
        return value > 0.0f ? value : 0.0f;
    case PARAM_CUTOFF:
        return AudioEffect_ClampCutoff(value, Audio_GetOutputRate());
    case PARAM_INT:
    case PARAM_REAL:
    default:
        return AudioEffect_Clamp(value, row.low, row.high);
    }
}

const char* AudioEffect_ClassName(int32_t type) {
    const TypeRow* row = Row(type);
    return row ? row->className : nullptr;
}

const char* AudioEffect_PrototypeName(int32_t type) {
    const TypeRow* row = Row(type);
    return row ? row->prototypeName : nullptr;
}
