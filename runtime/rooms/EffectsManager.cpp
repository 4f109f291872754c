// The effects manager: effect definitions (the FEDS chunk and the JSON info
// texts), creating effects, the layer effects of rooms, the per-frame step
// and the pool of temporary surfaces.
#include "runtime/rooms/EffectsManager.h"

#include <json-c/json.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "runtime/core/Console.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/datastructures/Support_Json.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/Surface.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/values/Method.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"

EffectsManager g_EffectsManager;

namespace {

// ---- Info texts -------------------------------------------------------------------

struct JsonDeleter {
    void operator()(json_object* o) const { json_object_put(o); }
};
using JsonPtr = std::unique_ptr<json_object, JsonDeleter>;

json_object* Member(json_object* object, const char* key) {
    json_object* value = nullptr;
    return json_object_object_get_ex(object, key, &value) ? value : nullptr;
}

bool IsArray(json_object* v) { return v && json_object_get_type(v) == json_type_array; }

std::string TextOf(json_object* v, bool* present) {
    *present = v && json_object_get_type(v) != json_type_null;
    return *present ? std::string(json_object_get_string(v)) : std::string();
}

int32_t IntegerOf(json_object* v) {
    if (!v) return 0;
    double d = json_object_get_double(v);
    if (!std::isfinite(d) || d < INT32_MIN || d > INT32_MAX) return 0;
    return (int32_t)d;
}

int32_t ParamType(const std::string& t) {
    if (t == "float") return EFFECT_PARAM_FLOAT;
    if (t == "int") return EFFECT_PARAM_INT;
    if (t == "bool") return EFFECT_PARAM_BOOL;
    if (t == "sampler") return EFFECT_PARAM_SAMPLER;
    return EFFECT_PARAM_UNKNOWN;
}

// One value in the type's stored form.
void PutValue(EffectValues* out, int32_t type, json_object* v) {
    if (type == EFFECT_PARAM_SAMPLER) {
        out->texts.emplace_back(v && json_object_get_type(v) != json_type_null ? json_object_get_string(v) : "");
        return;
    }
    double d = 0;
    if (v) d = json_object_get_type(v) == json_type_boolean ? (json_object_get_boolean(v) ? 1.0 : 0.0)
                                                           : json_object_get_double(v);
    if (!std::isfinite(d)) d = type == EFFECT_PARAM_FLOAT ? d : 0;
    switch (type) {
    case EFFECT_PARAM_FLOAT: out->numbers.push_back((double)(float)d); break;
    case EFFECT_PARAM_INT: out->numbers.push_back(d < INT32_MIN || d > INT32_MAX ? 0.0 : (double)(int32_t)d); break;
    case EFFECT_PARAM_BOOL: out->numbers.push_back(d != 0 ? 1.0 : 0.0); break;
    default: break;
    }
}

// A block of values: the array form (T values, those past the array's end
// zero), or the scalar form for a single element.
EffectValues ReadValues(const EffectParameter& p, json_object* primary, json_object* secondary) {
    EffectValues out;
    const int32_t count = p.ValueCount();
    const bool stored = p.type != EFFECT_PARAM_UNKNOWN;
    json_object* array = IsArray(primary) ? primary : IsArray(secondary) ? secondary : nullptr;
    if (array) {
        if (!stored) return out;  // a type without a stored form keeps no values
        out.present = true;
        const int32_t length = (int32_t)json_object_array_length(array);
        for (int32_t i = 0; i < count; ++i)
            PutValue(&out, p.type, i < length ? json_object_array_get_idx(array, (size_t)i) : nullptr);
        return out;
    }
    json_object* scalar = primary ? primary : secondary;
    if (p.elements == 1 && p.arraySize == 0 && scalar && stored) {
        out.present = true;
        PutValue(&out, p.type, scalar);
    }
    return out;
}

EffectParameter ReadParameter(json_object* o) {
    EffectParameter p;
    bool present = false;
    p.name = TextOf(Member(o, "name"), &p.hasName);
    p.displayName = TextOf(Member(o, "displayname"), &present);
    p.type = ParamType(TextOf(Member(o, "type"), &present));
    p.elements = IntegerOf(Member(o, "elements"));
    p.arraySize = IntegerOf(Member(o, "arraysize"));
    // A negative or huge count would ask for a block the text cannot fill.
    if (p.elements < 0 || p.elements > 4096) p.elements = 0;
    if (p.arraySize < 0 || p.arraySize > 4096) p.arraySize = 0;
    p.defaults = ReadValues(p, Member(o, "defaults"), Member(o, "default"));
    if (!p.defaults.present) p.defaults = ReadValues(p, Member(o, "default"), Member(o, "defaults"));
    p.min = ReadValues(p, Member(o, "min"), nullptr);
    p.max = ReadValues(p, Member(o, "max"), nullptr);
    if (p.type == EFFECT_PARAM_SAMPLER) {
        const std::string options = TextOf(Member(o, "options"), &present);
        size_t at = 0;
        while (at <= options.size()) {
            size_t bar = options.find('|', at);
            if (bar == std::string::npos) bar = options.size();
            const std::string word = options.substr(at, bar - at);
            if (word == "repeat") p.repeat = true;
            if (word == "filter") p.filter = true;
            at = bar + 1;
        }
    }
    return p;
}

void SetTarget(EffectDefinition* d) {
    d->target = d->kind == EFFECT_KIND_EFFECT ? d->name : d->name + "_shader";
}

bool StartsWith(const char* text, const char* prefix) {
    return text && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool IsEffectLayerName(const char* name) { return StartsWith(name, "effect_") || StartsWith(name, "filter_"); }

}  // namespace

int32_t EffectParameter::ValueCount() const { return elements * (arraySize > 1 ? arraySize : 1); }

EffectDefinitionRef EffectDefinition_Parse(const char* name, const char* info) {
    auto d = std::make_shared<EffectDefinition>();
    d->name = d->displayName = name ? name : "";
    JsonPtr root(info ? Json_Parse(info) : nullptr);
    if (!root || json_object_get_type(root.get()) != json_type_object) {
        SetTarget(d.get());
        root.reset();
        Error_Raise("JSON parse error");
        return d;
    }
    bool present = false;
    std::string text = TextOf(Member(root.get(), "name"), &present);
    if (present) d->name = text;
    text = TextOf(Member(root.get(), "displayname"), &present);
    if (present) d->displayName = text;
    text = TextOf(Member(root.get(), "type"), &present);
    d->kind = text == "filter" ? EFFECT_KIND_FILTER : text == "effect" ? EFFECT_KIND_EFFECT : EFFECT_KIND_NONE;
    SetTarget(d.get());
    json_object* params = Member(root.get(), "parameters");
    if (IsArray(params)) {
        const size_t n = json_object_array_length(params);
        d->parameters.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            json_object* p = json_object_array_get_idx(params, i);
            if (!p || json_object_get_type(p) != json_type_object) {
                RunnerConsole.Output("Malformed parameter in filter/effect %s\n", d->name.c_str());
                continue;
            }
            d->parameters.push_back(ReadParameter(p));
        }
    }
    return d;
}

EffectDefinitionRef EffectDefinition_Default(const char* name) {
    auto d = std::make_shared<EffectDefinition>();
    d->name = d->displayName = name ? name : "";
    d->kind = StartsWith(name, "effect_") || StartsWith(name, "_effect_") ? EFFECT_KIND_EFFECT : EFFECT_KIND_FILTER;
    SetTarget(d.get());
    return d;
}

// ---------------------------------------------------------------------------
// Definitions

bool EffectsManager::Load(const GameImage& image, uint32_t payload, uint32_t size) {
    uint32_t count = 0;
    if (size < 8 || !image.U32(payload + 4ull, &count) || (uint64_t)count * 4 + 8 > size)
        return GameData_Fail("FEDS chunk is corrupt: its entry list runs past the chunk");
    struct Entry {
        const char* name;
        const char* info;
    };
    std::vector<Entry> entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = 0;
        image.U32(payload + 8ull + 4ull * i, &entry);
        if (entry == 0) continue;
        const char* name = nullptr;
        const char* info = nullptr;
        if (!image.TextField(entry, &name) || !image.TextField(entry + 4ull, &info))
            return GameData_Fail("FEDS entry %u is corrupt: its name or info text lies outside the file", i);
        if (!name || !*name) return GameData_Fail("FEDS entry %u has no name", i);
        entries.push_back({name, info});
    }
    // Nothing is added until the whole chunk has been checked.
    for (const Entry& e : entries) AddDefinition(e.name, EffectDefinition_Parse(e.name, e.info));
    return true;
}

void EffectsManager::AddDefinition(const char* name, EffectDefinitionRef definition) {
    if (!name || !definition) return;
    definitions_[name] = std::move(definition);
}

EffectDefinitionRef EffectsManager::FindDefinition(const char* name) const {
    if (!name) return nullptr;
    auto it = definitions_.find(name);
    return it == definitions_.end() ? nullptr : it->second;
}

EffectDefinitionRef EffectsManager::GetDefinition(const char* name) {
    if (!name) return nullptr;
    if (EffectDefinitionRef found = FindDefinition(name)) return found;
    const std::string infoName = std::string(name) + "_info";
    RValue* info = g_GlobalObject ? ObjectBase_FindMember(g_GlobalObject, infoName.c_str()) : nullptr;
    if (info && RValue_Kind(*info) == VALUE_STRING) {
        const char* text = RValue_Text(info);
        RunnerConsole.Output("Info string found for filter/effect \"%s\":\n%s\n", name, text ? text : "");
        // The text is copied first: parsing may raise, and a handler may change the variable.
        const std::string copy = text ? text : "";
        EffectDefinitionRef d = EffectDefinition_Parse(name, copy.c_str());
        AddDefinition(name, d);
        return d;
    }
    EffectDefinitionRef d = EffectDefinition_Default(name);
    AddDefinition(name, d);
    return d;
}

// ---------------------------------------------------------------------------
// Effects

namespace {

uint32_t g_NextSerial = 0;

// The struct a constructor script makes, with the internal instance as self.
bool ConstructEffectHost(int32_t scriptId, CInstance* self, RValue* out) {
    const int32_t fn = Function_Find("@@NewKIVObject@@");
    BuiltinRoutine routine = nullptr;
    if (fn < 0 || !Function_GetInfo(fn, nullptr, &routine, nullptr, nullptr) || !routine) return false;
    RValue arg = RValue_Real((double)scriptId);
    routine(out, self, self, 1, &arg);
    return RValue_Kind(*out) == VALUE_OBJECT && out->obj;
}

BUILTIN(F_EffectDispose) {
    (void)result;
    (void)other;
    (void)argc;
    (void)args;
    auto* host = reinterpret_cast<QVObjectBase*>(self);
    if (!host) return;
    RValue* cleanup = ObjectBase_FindMember(host, "cleanup");
    if (cleanup && Method_IsCallable(cleanup) && RValue_Kind(*cleanup) == VALUE_OBJECT) {
        RValue r = RValue_Undefined();
        Method_Call(host, host, &r, 0, cleanup, nullptr);
        RValue_Free(&r);
    }
}

}  // namespace

EffectInstance* EffectsManager::CreateEffect(const char* name) {
    EffectDefinitionRef d = GetDefinition(name);
    if (!d) return nullptr;
    QVObjectBase* host = nullptr;
    RValue made = RValue_Undefined();
    if (d->kind == EFFECT_KIND_EFFECT) {
        const int32_t script = Script_FindIdByName(d->target.c_str());
        if (script < 0) return nullptr;
        if (!internal_) CreateInternalInstance();  // the constructor needs its self
        if (!ConstructEffectHost(script, internal_, &made)) {
            RValue_Free(&made);
            return nullptr;
        }
        host = made.obj;
        RValue dispose = RValue_Undefined();
        Method_CreateEmpty(&dispose);
        static_cast<CScriptRef*>(dispose.obj)->nativeRoutine = F_EffectDispose;
        {
            OwnerScope owner(host);
            ObjectBase_SetMemberValue(host, "@@Dispose@@", &dispose);
        }
        RValue_Free(&dispose);
    } else if (d->kind == EFFECT_KIND_FILTER) {
        const int32_t shaderIndex = Shader_FindByName(d->target.c_str());
        Shader* shader = shaderIndex >= 0 ? Shader_Get(shaderIndex) : nullptr;
        if (!shader || shader->name != d->target) return nullptr;
        host = new FilterHost(shader, d);
    } else {
        return nullptr;
    }
    auto* e = new EffectInstance();
    e->host = host;
    e->definition = d;
    GC_WriteBarrier(e, host);
    RValue_Free(&made);  // the instance holds the constructed struct from here on
    e->serial = g_NextSerial;
    g_NextSerial = g_NextSerial == 0x7FFFFFFFu ? 0 : g_NextSerial + 1;
    e->ApplyDefaults();
    ObjectBase_SetMemberInt(host, EFFECT_SINGLE_LAYER_MEMBER, 0);
    return e;
}

void EffectsManager::SetupLayerEffect(CRoom* room, CLayer* layer) {
    if (!room || !layer) return;
    if (const LayerEffectInfo* info = layer->effectInfo) {
        EffectInstance* e = CreateEffect(info->typeName);
        if (!e) return;
        RValue v = RValue_Undefined();
        EffectInstance_ToValue(e, &v);
        Layer_SetEffect(layer, &v);
        Room_AddFxLayer(room, layer->id);
        for (int32_t i = 0; i < info->paramCount; ++i) {
            const LayerEffectParam& p = info->params[i];
            e->SetParameterFromData(p.name, p.valueKind, p.valueCount, p.values);
        }
        if (e->host) ObjectBase_SetMemberInt(e->host, EFFECT_SINGLE_LAYER_MEMBER, info->affectsSingleLayer ? 1 : 0);
        RValue_Free(&v);
        return;
    }
    if (!IsEffectLayerName(layer->name) || RValue_Kind(layer->effect) != VALUE_UNDEFINED) return;
    const std::string name = std::string("_") + layer->name;
    EffectInstance* e = CreateEffect(name.c_str());
    if (!e) return;
    RValue v = RValue_Undefined();
    EffectInstance_ToValue(e, &v);
    Layer_SetEffect(layer, &v);
    Room_AddFxLayer(room, layer->id);
    if (e->host) ObjectBase_SetMemberInt(e->host, EFFECT_SINGLE_LAYER_MEMBER, 0);
    RValue_Free(&v);
}

void EffectsManager::DropInternalInstance() {
    CInstance* inst = internal_;
    internal_ = nullptr;
    if (!inst) return;
    if (GCObjectContainer_Contains(inst)) GCObjectContainer_Remove(inst);
    if (!GC_IsPresent()) GC_FreeObject(inst, false);
}

void EffectsManager::CreateInternalInstance() {
    DropInternalInstance();
    internal_ = new CInstance(0, 0, 0, Object_InternalIndex(), false);
    if (GC_IsPresent()) GCObjectContainer_Add(internal_);
}

void EffectsManager::InitRoomLayers() {
    if (layersInitialised_) return;
    CreateInternalInstance();
    // Set before the walk: a constructor that makes effects of its own does
    // not start the walk again.
    layersInitialised_ = true;
    const int32_t rooms = Room_GetCount();
    for (int32_t r = 0; r < rooms; ++r) {
        CRoom* room = Layer_GetTemplateRoom(r);
        if (!room) continue;
        for (CLayer* layer = room->firstLayer; layer; layer = layer->next) {
            if (!layer->effectInfo && IsEffectLayerName(layer->name))
                GetDefinition((std::string("_") + layer->name).c_str());
            SetupLayerEffect(room, layer);
        }
    }
}

void EffectsManager::Step(CRoom* room) {
    if (!room) room = g_RunRoom;
    if (room) {
        // A step handler may change the list: walk a copy.
        const std::vector<int32_t> ids = room->effectLayers;
        for (int32_t id : ids) {
            CLayer* layer = Layer_FindById(room, id);
            if (!layer) continue;
            layer->effectEnabled = layer->effectEnabledPending;
            if (!layer->visible || !layer->effectEnabled) continue;
            EffectInstance* e = EffectInstance_FromValue(&layer->effect);
            if (!e || e->lastSteppedFrame == frame_) continue;
            e->lastSteppedFrame = frame_;
            if (e->host) FilterHost_CallHandler(e->host, "step", 0, nullptr);
        }
    }
    for (size_t i = 0; i < pool_.size();) {
        TempSurface& t = pool_[i];
        const bool keep = Surface_Exists(t.surface) && (t.inUse || frame_ - t.releaseFrame <= 1);
        if (keep) {
            ++i;
            continue;
        }
        if (Surface_Exists(t.surface)) Surface_Free(t.surface, false);
        t = pool_.back();
        pool_.pop_back();
    }
    ++frame_;
}

int32_t EffectsManager::AcquireTempSurface(int32_t width, int32_t height) {
    for (TempSurface& t : pool_) {
        if (!t.inUse && t.width == width && t.height == height && Surface_Exists(t.surface)) {
            t.inUse = true;
            return t.surface;
        }
    }
    const int32_t id = Surface_Create(width, height, -1);
    if (id < 0) return -1;
    TempSurface t;
    t.width = width;
    t.height = height;
    t.surface = id;
    t.inUse = true;
    if (pool_.capacity() == pool_.size()) pool_.reserve(pool_.empty() ? 1 : pool_.size() * 2);
    pool_.push_back(t);
    return id;
}

void EffectsManager::ReleaseTempSurface(int32_t surface) {
    for (TempSurface& t : pool_) {
        if (t.surface != surface) continue;
        if (t.inUse) {
            t.inUse = false;
            t.releaseFrame = frame_;
        } else {
            RunnerConsole.Output("Temporary surface %d released while not in use\n", surface);
        }
    }
}

void EffectsManager::Clear() {
    auto clearRoom = [](CRoom* room) {
        if (!room) return;
        for (int32_t id : room->effectLayers) {
            CLayer* layer = Layer_FindById(room, id);
            if (!layer) continue;
            RValue none = RValue_Undefined();
            Layer_SetEffect(layer, &none);
        }
        Room_ClearFxLayers(room);
    };
    const int32_t rooms = Room_GetCount();
    for (int32_t r = 0; r < rooms; ++r) {
        clearRoom(Layer_GetTemplateRoom(r));
        clearRoom(Room_Live(r));
    }
    DropInternalInstance();
    for (TempSurface& t : pool_)
        if (Surface_Exists(t.surface)) Surface_Free(t.surface, false);
    pool_.clear();
    layersInitialised_ = false;
}

void EffectsManager::Reset() {
    Clear();
    definitions_.clear();
    frame_ = 0;
    g_NextSerial = 0;
}

// ---------------------------------------------------------------------------
// Start-up

namespace {
bool ReadFEDS(GameImage& image, uint32_t payload, uint32_t size) { return g_EffectsManager.Load(image, payload, size); }
}  // namespace

void Effects_Install() {
    g_EffectsManager.Reset();
    GameData_UnregisterChunkReader(ChunkTag("FEDS"));
    GameData_RegisterChunkReader(ChunkTag("FEDS"), ReadFEDS);
}
