#include "runtime/audio/Effects/AudioEffectStruct.h"

#include <algorithm>
#include <string_view>

#include "runtime/values/Conversion.h"
#include "runtime/audio/Audio_Bus.h"
#include "runtime/audio/Audio_ScriptValue.h"
#include "runtime/audio/Effects/AudioEffectParams.h"

namespace {

// What every struct class's constructor does after the base: class set-up
// and the defaults in table order.
void AppendDefaults(AudioEffectStruct* s) {
    AudioEffectStruct_InitScriptClass(s);
    int count = 0;
    AudioEffect_Params(s->type, &count);
    for (int id = 1; id < count; ++id) s->params.push_back(AudioEffect_DefaultParam(s->type, (uint32_t)id));
}

}  // namespace

AudioEffectStruct::AudioEffectStruct(int32_t t) : type(t) {
    objectKind = OBJECT_KIND_AUDIO_EFFECT;
    className = AudioEffect_ClassName(t);
    params.push_back(0.0f);
}

BitcrusherEffectStruct::BitcrusherEffectStruct() : AudioEffectStruct(AUDIO_EFFECT_BITCRUSHER) { AppendDefaults(this); }
DelayEffectStruct::DelayEffectStruct() : AudioEffectStruct(AUDIO_EFFECT_DELAY) { AppendDefaults(this); }
GainEffectStruct::GainEffectStruct() : AudioEffectStruct(AUDIO_EFFECT_GAIN) { AppendDefaults(this); }
HPF2EffectStruct::HPF2EffectStruct() : AudioEffectStruct(AUDIO_EFFECT_HPF2) { AppendDefaults(this); }
LPF2EffectStruct::LPF2EffectStruct() : AudioEffectStruct(AUDIO_EFFECT_LPF2) { AppendDefaults(this); }
Reverb1EffectStruct::Reverb1EffectStruct() : AudioEffectStruct(AUDIO_EFFECT_REVERB1) { AppendDefaults(this); }

AudioEffectStruct* AudioEffectStruct_Create(int32_t type) {
    switch (type) {
    case AUDIO_EFFECT_BITCRUSHER: return new BitcrusherEffectStruct;
    case AUDIO_EFFECT_DELAY: return new DelayEffectStruct;
    case AUDIO_EFFECT_GAIN: return new GainEffectStruct;
    case AUDIO_EFFECT_HPF2: return new HPF2EffectStruct;
    case AUDIO_EFFECT_LPF2: return new LPF2EffectStruct;
    case AUDIO_EFFECT_REVERB1: return new Reverb1EffectStruct;
    default: return nullptr;
    }
}

AudioEffectStruct::~AudioEffectStruct() {
    // Slots that still hold this struct are emptied first, under the bus
    // lock, so the mixer never runs an instance deleted below and no bus
    // keeps a pointer to the freed struct.
    if (AudioBusManager* manager = AudioBusManager::Instance()) manager->ForgetEffectStruct(this);
    for (AudioEffect* e : instances) delete e;
    instances.clear();
}

bool AudioEffectStruct::Mark(uint32_t* bitmap, int bits) { return QVObjectBase::Mark(bitmap, bits); }

void AudioEffectStruct::Free(bool flag) {
    QVObjectBase::Free(flag);
    delete this;
}

void AudioEffectStruct::FreeDeferred(bool flag, void* decrefList) {
    QVObjectBase::FreeDeferred(flag, decrefList);
    delete this;
}

AudioEffect* AudioEffectStruct::MakeInstance() {
    instances.reserve(instances.size() + 1);
    return AudioEffect_Create(type, params.data(), params.size());
}

void AudioEffectStruct::AdoptInstance(AudioEffect* instance) {
    if (instance) instances.push_back(instance);
}

AudioEffect* AudioEffectStruct::CreateInstance() {
    AudioEffect* instance = MakeInstance();
    AdoptInstance(instance);
    return instance;
}

bool AudioEffectStruct::DetachInstance(AudioEffect* instance) {
    auto it = std::find(instances.begin(), instances.end(), instance);
    if (it == instances.end()) return false;
    instances.erase(it);
    return true;
}

void AudioEffectStruct::RemoveInstance(AudioEffect* instance) {
    if (DetachInstance(instance)) delete instance;
}

void AudioEffectStruct::SetParamAll(uint64_t id, float value) {
    for (AudioEffect* e : instances) e->SetParam(id, value);
}

bool AudioEffectStruct::GetMember(const char* name, RValue* result) const {
    if (!name || !result) return false;
    if (std::string_view(name) == "type") {
        *result = RValue_Int32(type);
        return true;
    }
    const AudioEffectParamInfo* row = AudioEffect_FindParam(type, name);
    if (!row || row->id >= params.size()) return false;
    const float stored = params[row->id];
    switch (row->kind) {
    case PARAM_BOOL: *result = RValue_Bool(stored != 0.0f); break;
    case PARAM_INT: *result = RValue_Int32((int32_t)stored); break;
    default: *result = RValue_Real((double)stored); break;
    }
    return true;
}

bool AudioEffectStruct::SetMember(const char* name, const RValue* value) {
    if (!name || !value) return false;
    const AudioEffectParamInfo* row = AudioEffect_FindParam(type, name);
    if (!row || row->id >= params.size()) return false;
    float converted;
    {
        ConversionWatch watch;
        switch (row->kind) {
        case PARAM_BOOL: converted = RValue_ToBool(value) ? 1.0f : 0.0f; break;
        case PARAM_INT: converted = (float)RValue_ToInt32(value); break;
        default: converted = (float)AudioValue_ToReal(value); break;
        }
        if (watch.Failed()) return false;
    }
    const float stored = AudioEffect_ClampParam(*row, converted);
    params[row->id] = stored;
    SetParamAll(row->id, stored);
    return true;
}
