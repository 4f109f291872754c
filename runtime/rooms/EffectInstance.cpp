// Effect instances: the managed value that layers and scripts hold, its
// parameters (members of its host), and the calls of the host's handlers.
#include <cstring>
#include <string>

#include "runtime/datafile/AssetTables.h"
#include "runtime/rooms/EffectsManager.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Draw.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/Method.h"
#include "runtime/values/ObjectProtocol.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/WeakRef.h"

namespace {

QVObjectBase* g_ParameterObjectPrototype = nullptr;

const EffectParameter* FindParameter(const EffectDefinition* d, const char* name) {
    if (!d || !name) return nullptr;
    for (const EffectParameter& p : d->parameters)
        if (p.hasName && p.name == name) return &p;
    return nullptr;
}

// A stored value in the script form of its type: floats as numbers, ints and
// bools as 32-bit integers, samplers as the index of the sprite named (-1 none).
RValue ScriptValue(int32_t type, double number, const std::string* text) {
    switch (type) {
    case EFFECT_PARAM_FLOAT: return RValue_Real(number);
    case EFFECT_PARAM_INT: return RValue_Int32((int32_t)number);
    case EFFECT_PARAM_BOOL: return RValue_Int32(number != 0 ? 1 : 0);
    case EFFECT_PARAM_SAMPLER: return RValue_Int32(text ? Sprite_FindByName(text->c_str()) : -1);
    default: return RValue_Undefined();
    }
}

// Writes count values into the host's member: one value as it is, more as a
// new array.
template <typename ValueAt>
void WriteMember(QVObjectBase* host, const char* name, int32_t count, ValueAt valueAt) {
    OwnerScope owner(host);
    RValue* cell = ObjectBase_GetMember(host, name);
    if (!cell) return;
    RValue_Free(cell);
    if (count < 2) {
        *cell = valueAt(0);
        return;
    }
    RValue array = RValue_Undefined();
    RValue_SetNewArray(&array, count);
    for (int32_t i = 0; i < count; ++i) *Array_Element(array.arr, i) = valueAt(i);
    *cell = array;
    GC_WriteBarrier(host, array.arr);
}

bool IsStruct(const RValue* v) { return v && RValue_Kind(*v) == VALUE_OBJECT && v->obj; }

}  // namespace

// ---------------------------------------------------------------------------
// The managed object

EffectInstance::EffectInstance() : QVObjectBase(0, VALUE_UNSET) {
    objectKind = OBJECT_KIND_EFFECT_INSTANCE;
    className = "EffectInstance";
    GC_RegisterNew(this);
}

EffectInstance::~EffectInstance() = default;

bool EffectInstance::Mark(uint32_t* bitmap, int bits) {
    if (!QVObjectBase::Mark(bitmap, bits)) return false;
    if (host) GC_MarkObject(host, false);
    return true;
}

bool EffectInstance::MarkChildren(uint32_t* bitmap, int bits) {
    QVObjectBase::MarkChildren(bitmap, bits);
    if (host) host->MarkSelf(bitmap, bits);
    return true;
}

void EffectInstance::Detach() {
    host = nullptr;
    QVObjectBase::Detach();
}

void EffectInstance::Free(bool flag) {
    Detach();
    ObjectBase_FreeMembers(this, flag, nullptr);
    delete this;
}

void EffectInstance::FreeDeferred(bool flag, void* decrefList) {
    QVObjectBase::FreeDeferred(flag, decrefList);
    delete this;
}

// ---------------------------------------------------------------------------
// Parameters

void EffectInstance::ApplyDefaults() {
    if (!host || !definition) return;
    for (const EffectParameter& p : definition->parameters) {
        if (!p.hasName || !p.defaults.present) continue;
        const int32_t count = p.type == EFFECT_PARAM_SAMPLER ? (int32_t)p.defaults.texts.size()
                                                             : (int32_t)p.defaults.numbers.size();
        // An empty block (no elements) leaves the member as it is.
        if (count == 0) continue;
        WriteMember(host, p.name.c_str(), count, [&](int32_t i) {
            return p.type == EFFECT_PARAM_SAMPLER ? ScriptValue(p.type, 0, &p.defaults.texts[(size_t)i])
                                                  : ScriptValue(p.type, p.defaults.numbers[(size_t)i], nullptr);
        });
    }
}

void EffectInstance::SetParameterFromData(const char* name, int32_t valueKind, int32_t count, const void* values) {
    if (!host || !definition || !name || count < 0 || (count > 0 && !values)) return;
    WriteMember(host, name, count, [&](int32_t i) -> RValue {
        if (count == 0) return RValue_Undefined();
        switch (valueKind) {
        case LAYER_EFFECT_FLOATS: return RValue_Real(((const float*)values)[i]);
        case LAYER_EFFECT_INTS: return RValue_Int32(((const int32_t*)values)[i]);
        case LAYER_EFFECT_BYTES: return RValue_Int32(((const uint8_t*)values)[i] ? 1 : 0);
        case LAYER_EFFECT_TEXTS: {
            const char* text = ((char* const*)values)[i];
            return RValue_Int32(text ? Sprite_FindByName(text) : -1);
        }
        default: return RValue_Undefined();
        }
    });
}

RValue* EffectInstance::GetParameter(const char* name) {
    if (!host || !FindParameter(definition.get(), name)) return nullptr;
    return ObjectBase_GetMember(host, name);
}

RValue* EffectInstance::GetHostMember(const char* name) {
    if (!host || !definition || !name) return nullptr;
    RValue* cell = ObjectBase_FindMember(host, name);
    return cell && cell->kind != VALUE_UNSET ? cell : nullptr;
}

bool EffectInstance::GetParameters(RValue* out) {
    if (!host || !definition || definition->parameters.empty()) return false;
    QVObjectBase* s = Struct_New();
    if (g_ParameterObjectPrototype && !GCObjectContainer_Contains(g_ParameterObjectPrototype))
        g_ParameterObjectPrototype = nullptr;
    ObjectBase_InitNativeClass(s, &g_ParameterObjectPrototype, "EffectParameterObject", "[[EffectParameterObject]]",
                               nullptr, 0);
    RValue_SetObject(out, s);
    OwnerScope owner(s);
    for (const EffectParameter& p : definition->parameters) {
        if (!p.hasName) continue;
        RValue* cell = ObjectBase_FindMember(host, p.name.c_str());
        if (!cell || cell->kind == VALUE_UNSET) continue;
        ObjectBase_SetMemberValue(s, p.name.c_str(), cell);
    }
    return true;
}

void EffectInstance::GetParameterNames(RValue* result) {
    if (!host || !definition || definition->parameters.empty()) return;
    RValue_SetUndefined(result);
    RValue_SetNewArray(result, (int32_t)definition->parameters.size());
    int32_t i = 0;
    for (const EffectParameter& p : definition->parameters)
        RValue_InitStringCopy(Array_Element(result->arr, i++), p.name.c_str());
}

bool EffectInstance::SetParameter(const char* name, const RValue* value) {
    if (!host || !value || !FindParameter(definition.get(), name)) return false;
    ObjectBase_SetMemberValue(host, name, value);
    return true;
}

bool EffectInstance::SetParameters(const RValue* source) {
    if (!host || !definition || definition->parameters.empty() || !IsStruct(source)) return false;
    for (const EffectParameter& p : definition->parameters) {
        if (!p.hasName) continue;
        RValue* cell = ObjectBase_FindMember(source->obj, p.name.c_str());
        if (!cell || cell->kind == VALUE_UNSET) continue;
        // Copied first: the source may be the host itself.
        RValue copy = RValue_Undefined();
        RValue_Copy(&copy, cell);
        ObjectBase_SetMemberValue(host, p.name.c_str(), &copy);
        RValue_Free(&copy);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Values

EffectInstance* EffectInstance_FromValue(const RValue* value) {
    if (!IsStruct(value) || value->obj->objectKind != OBJECT_KIND_EFFECT_INSTANCE) return nullptr;
    return static_cast<EffectInstance*>(value->obj);
}

bool EffectInstance_IsValue(const RValue* value) { return EffectInstance_FromValue(value) != nullptr; }

QVObjectBase* EffectInstance_GetFilterHost(const RValue* value) {
    EffectInstance* e = EffectInstance_FromValue(value);
    return e ? e->host : nullptr;
}

void EffectInstance_ToValue(EffectInstance* instance, RValue* out) {
    *out = RValue_Undefined();
    if (!instance) return;
    out->obj = instance;
    out->kind = VALUE_OBJECT;
}

// ---------------------------------------------------------------------------
// Handlers

void FilterHost_CallHandler(QVObjectBase* host, const char* name, int argc, RValue* args) {
    if (!host || !name) return;
    RValue* member = ObjectBase_FindMember(host, name);
    if (!member || RValue_Kind(*member) != VALUE_OBJECT || !ObjectBase_IsMethod(member->obj)) return;
    // The member may be replaced while it runs: hold the method.
    RValue method = RValue_Undefined();
    RValue_Copy(&method, member);
    RValue result = RValue_Undefined();
    RValue* argv[2] = {argc > 0 ? &args[0] : nullptr, argc > 1 ? &args[1] : nullptr};
    Method_Call(host, host, &result, argc > 2 ? 2 : argc, &method, argv);
    RValue_Free(&result);
    RValue_Free(&method);
}

void FilterHost_BroadcastHandler(const char* name, CRoom* room, bool visibleOnly) {
    if (!room) room = g_RunRoom;
    if (!room) return;
    const std::vector<int32_t> ids = room->effectLayers;
    for (int32_t id : ids) {
        CLayer* layer = Layer_FindById(room, id);
        if (!layer || (visibleOnly && !layer->visible)) continue;
        if (QVObjectBase* host = EffectInstance_GetFilterHost(&layer->effect))
            FilterHost_CallHandler(host, name, 0, nullptr);
    }
}

QVObjectBase* Layer_EnabledEffectHost(const CLayer* layer) {
    if (!layer || !layer->effectEnabled) return nullptr;
    return EffectInstance_GetFilterHost(&layer->effect);
}
