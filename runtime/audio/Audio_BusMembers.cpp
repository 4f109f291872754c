// The script members of a bus: "bypass", "gain" and "effects".
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/audio/Audio_Bus.h"
#include "runtime/audio/Audio_ScriptValue.h"
#include "runtime/audio/Effects/AudioEffectStruct.h"

namespace {

AudioBus* AsBus(QVObjectBase* object) {
    return (object && object->objectKind == OBJECT_KIND_AUDIO_BUS) ? static_cast<AudioBus*>(object) : nullptr;
}

RValue SlotValue(AudioBus* bus, int slot) {
    AudioBusManager::Lock();
    AudioEffectStruct* effect = bus->slots[slot].effect;
    AudioBusManager::Unlock();
    return effect ? AudioValue_Struct(effect) : RValue_Undefined();
}

bool SlotIndexValid(int32_t index) {
    if (index >= 0 && index < AUDIO_BUS_SLOTS) return true;
    Error_Raise("Invalid index %d for array of size %d.", index, AUDIO_BUS_SLOTS);
    return false;
}

}  // namespace

void AudioBus_GetBypass(QVObjectBase* object, RValue* result, int32_t) {
    if (AudioBus* bus = AsBus(object)) *result = RValue_Bool(bus->bypass.load());
}

void AudioBus_SetBypass(QVObjectBase* object, RValue* value, int32_t) {
    AudioBus* bus = AsBus(object);
    if (!bus || !value) return;
    ConversionWatch watch;
    bool on = RValue_ToBool(value);
    if (!watch.Failed()) bus->bypass.store(on);
}

void AudioBus_GetGain(QVObjectBase* object, RValue* result, int32_t) {
    if (AudioBus* bus = AsBus(object)) *result = RValue_Real((double)bus->GetGain());
}

void AudioBus_SetGain(QVObjectBase* object, RValue* value, int32_t) {
    AudioBus* bus = AsBus(object);
    if (!bus || !value) return;
    ConversionWatch watch;
    float gain = (float)AudioValue_ToReal(value);
    if (!watch.Failed()) bus->SetGain(gain);
}

void AudioBus_GetEffects(QVObjectBase* object, RValue* result, int32_t index) {
    AudioBus* bus = AsBus(object);
    if (!bus) return;
    if (index == ARRAY_INDEX_WHOLE) {
        // A new array each time: writing into it changes nothing on the bus.
        RValue_SetNewArray(result, AUDIO_BUS_SLOTS);
        for (int i = 0; i < AUDIO_BUS_SLOTS; ++i) {
            RValue element = SlotValue(bus, i);
            RValue_Assign(Array_Element(result->arr, i), &element);
        }
        return;
    }
    if (!SlotIndexValid(index)) return;
    *result = SlotValue(bus, index);
}

void AudioBus_SetEffects(QVObjectBase* object, RValue* value, int32_t index) {
    AudioBus* bus = AsBus(object);
    if (!bus || !value) return;
    if (index == ARRAY_INDEX_WHOLE) {
        Error_Raise("Cannot overwrite AudioBus.effects - access elements by index.");
        return;
    }
    if (!SlotIndexValid(index)) return;
    const uint32_t kind = RValue_Kind(*value);
    if (kind == VALUE_UNDEFINED) {
        bus->SetEffectSlot(index, nullptr);
        return;
    }
    if (kind == VALUE_OBJECT && value->obj && value->obj->objectKind == OBJECT_KIND_AUDIO_EFFECT) {
        bus->SetEffectSlot(index, static_cast<AudioEffectStruct*>(value->obj));
        return;
    }
    Error_Raise("Elements in AudioBus.effects must be either an AudioEffect struct or undefined.");
}
