// How buses and effect structs appear to scripts: managed objects registered
// with the collector, set up as native classes whose members are accessor
// properties on one shared prototype per class.
//
// Accessors are called as script routines: a getter with the element index
// as its one argument (an int64), a setter with the new value as argument 0
// and a pointer to the element index beyond the count.
#include "runtime/values/Array.h"
#include "runtime/values/GC.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/audio/Audio_Bus.h"
#include "runtime/audio/Effects/AudioEffectParams.h"
#include "runtime/audio/Effects/AudioEffectStruct.h"

namespace {

QVObjectBase* g_busPrototype = nullptr;
QVObjectBase* g_effectPrototypes[AUDIO_EFFECT_TYPE_COUNT] = {};

int32_t GetterIndex(int argc, RValue** args) {
    return (argc >= 1 && args && args[0]) ? (int32_t)args[0]->v64 : ARRAY_INDEX_WHOLE;
}

int32_t SetterIndex(RValue** args) {
    return (args && args[1]) ? (int32_t)*reinterpret_cast<int64_t*>(args[1]) : ARRAY_INDEX_WHOLE;
}

template <void (*Get)(QVObjectBase*, RValue*, int32_t)>
RValue* BusGetter(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args) {
    Get(self, result, GetterIndex(argc, args));
    return result;
}

template <void (*Set)(QVObjectBase*, RValue*, int32_t)>
RValue* BusSetter(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args) {
    if (argc >= 1 && args && args[0]) Set(self, args[0], SetterIndex(args));
    return result;
}

const NativeProperty kBusMembers[] = {
    {"bypass", (void*)&BusGetter<AudioBus_GetBypass>, (void*)&BusSetter<AudioBus_SetBypass>},
    {"gain", (void*)&BusGetter<AudioBus_GetGain>, (void*)&BusSetter<AudioBus_SetGain>},
    {"effects", (void*)&BusGetter<AudioBus_GetEffects>, (void*)&BusSetter<AudioBus_SetEffects>},
};

AudioEffectStruct* AsEffect(QVObjectBase* o) {
    return (o && o->objectKind == OBJECT_KIND_AUDIO_EFFECT) ? static_cast<AudioEffectStruct*>(o) : nullptr;
}

RValue* EffectTypeGetter(QVObjectBase* self, QVObjectBase*, RValue* result, int, RValue**) {
    if (AudioEffectStruct* e = AsEffect(self)) e->GetMember("type", result);
    return result;
}

// Row of the struct's own parameter table: the struct knows its type.
template <int Row>
RValue* EffectGetter(QVObjectBase* self, QVObjectBase*, RValue* result, int, RValue**) {
    AudioEffectStruct* e = AsEffect(self);
    int count = 0;
    const AudioEffectParamInfo* rows = e ? AudioEffect_Params(e->type, &count) : nullptr;
    if (rows && Row < count) e->GetMember(rows[Row].name, result);
    return result;
}

template <int Row>
RValue* EffectSetter(QVObjectBase* self, QVObjectBase*, RValue* result, int argc, RValue** args) {
    AudioEffectStruct* e = AsEffect(self);
    int count = 0;
    const AudioEffectParamInfo* rows = e ? AudioEffect_Params(e->type, &count) : nullptr;
    if (rows && Row < count && argc >= 1 && args && args[0]) e->SetMember(rows[Row].name, args[0]);
    return result;
}

void* const kEffectGetters[] = {(void*)&EffectGetter<0>, (void*)&EffectGetter<1>, (void*)&EffectGetter<2>,
                                (void*)&EffectGetter<3>, (void*)&EffectGetter<4>};
void* const kEffectSetters[] = {(void*)&EffectSetter<0>, (void*)&EffectSetter<1>, (void*)&EffectSetter<2>,
                                (void*)&EffectSetter<3>, (void*)&EffectSetter<4>};

}  // namespace

void AudioBus_InitScriptClass(AudioBus* bus) {
    GC_RegisterNew(bus);
    ObjectBase_InitNativeClass(bus, &g_busPrototype, "AudioBus", "AudioBusPrototype", kBusMembers,
                               (int)(sizeof kBusMembers / sizeof kBusMembers[0]));
}

void AudioEffectStruct_InitScriptClass(AudioEffectStruct* effect) {
    GC_RegisterNew(effect);
    int count = 0;
    const AudioEffectParamInfo* rows = AudioEffect_Params(effect->type, &count);
    if (!rows) return;
    // "type" first (read-only), then bypass and the type's own members.
    NativeProperty members[1 + 5];
    members[0] = {"type", (void*)&EffectTypeGetter, nullptr};
    for (int i = 0; i < count && i < 5; ++i) members[1 + i] = {rows[i].name, kEffectGetters[i], kEffectSetters[i]};
    ObjectBase_InitNativeClass(effect, &g_effectPrototypes[effect->type], AudioEffect_ClassName(effect->type),
                               AudioEffect_PrototypeName(effect->type), members, 1 + count);
}

void AudioBus_KeepAlive(AudioBus* bus, bool keep) {
    if (keep) GCObjectContainer_Add(bus);
    else GCObjectContainer_Remove(bus);
}
