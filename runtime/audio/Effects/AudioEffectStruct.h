// Effect structs: what a script holds after audio_effect_create(type).
//
// A managed object (object kind 25) that keeps the effect's type, its
// parameter values (element 0 bypass, then the type's parameters in table
// order, see AudioEffectParams.h) and the processing instances made from it,
// one per bus slot that holds it. A member write converts and clamps the
// value, stores it here and hands it at once to every instance, without a
// lock (the instances pick it up at their next processed frame).
//
// The instance list changes only on the main thread and under the bus lock,
// and a struct being freed first empties every slot that holds it, so the
// mixing thread never sees a deleted instance.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/values/ObjectBase.h"
#include "runtime/audio/Effects/AudioEffect.h"

class AudioEffectStruct : public QVObjectBase {
public:
    int32_t type;                          // an AudioEffectType
    std::vector<float> params;             // [0] bypass (0 or 1), then the type's parameters
    std::vector<AudioEffect*> instances;   // owned

    explicit AudioEffectStruct(int32_t type);
    ~AudioEffectStruct() override;
    bool Mark(uint32_t* bitmap, int bits) override;
    void Free(bool flag) override;
    void FreeDeferred(bool flag, void* decrefList) override;

    // A new instance of the struct's type and current parameters, appended to
    // the instance list.
    AudioEffect* CreateInstance();
    // The same in two steps, so that a bus can allocate before it takes its
    // lock: MakeInstance allocates (and reserves room in the list); Adopt
    // appends without allocating.
    AudioEffect* MakeInstance();
    void AdoptInstance(AudioEffect* instance);
    // Deletes the first list entry equal to instance; nothing when absent.
    void RemoveInstance(AudioEffect* instance);
    // Takes the instance out of the list without deleting it.
    bool DetachInstance(AudioEffect* instance);
    void SetParamAll(uint64_t id, float value);

    // Script members by name ("type", "bypass" and the type's own). Get
    // gives false for an unknown name; Set raises the conversion's script
    // error for a value that does not convert and gives false for an unknown
    // or read-only name.
    bool GetMember(const char* name, RValue* result) const;
    bool SetMember(const char* name, const RValue* value);
};

// Each type's struct class: class name "<Type>Effect", prototype
// "<Type>EffectPrototype", default parameters in table order.
class BitcrusherEffectStruct : public AudioEffectStruct { public: BitcrusherEffectStruct(); };
class DelayEffectStruct : public AudioEffectStruct { public: DelayEffectStruct(); };
class GainEffectStruct : public AudioEffectStruct { public: GainEffectStruct(); };
class HPF2EffectStruct : public AudioEffectStruct { public: HPF2EffectStruct(); };
class LPF2EffectStruct : public AudioEffectStruct { public: LPF2EffectStruct(); };
class Reverb1EffectStruct : public AudioEffectStruct { public: Reverb1EffectStruct(); };

// Registers a new struct with the collector and gives it its class and
// members (Audio_ScriptBinding.cpp).
void AudioEffectStruct_InitScriptClass(AudioEffectStruct* effect);

// The struct class of the type with its defaults; null for an unknown type.
AudioEffectStruct* AudioEffectStruct_Create(int32_t type);
