#include "runtime/builtins/Function_Resource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

#include "runtime/sprites/Background_Class.h"
#include "runtime/values/Array.h"
#include "runtime/values/Code.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/Method.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/Shader.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Room.h"
#include "runtime/core/Console.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/audio/Audio_Engine.h"
#include "runtime/datafile/TagManager.h"
#include "runtime/rooms/Timeline.h"
#include "runtime/rooms/BuiltinTable.h"
#include "runtime/sequences/AnimCurve.h"
#include "runtime/sequences/SequenceBuiltins.h"
#include "runtime/sequences/SequenceTable.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/builtins/BuiltinsUpcalls.h"

namespace {

constexpr uint64_t INSTANCE_REF_TAG = 0x7FF8000000000000ull;

// Camera ids stored by room_set_camera, by (room, view).
std::map<std::pair<int32_t, int32_t>, int32_t> g_RoomCameras;

bool SameText(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0; }

int32_t FindBackground(const char* name) {
    for (int32_t i = 0; i < Background_Count(); ++i)
        if (Background_Exists(i) && SameText(Background_GetName(i), name)) return i;
    return -1;
}

int32_t FindSound(const char* name) {
    int32_t i = Audio_FindSoundByName(name);
    return i >= 0 && i < Audio_SoundCount() ? i : -1;
}

int32_t BackgroundKind() { return g_GameHeader.IsVersionTwo() ? ASSET_BACKGROUND : ASSET_BACKGROUND_OLD; }

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers

int32_t Asset_FindByName(const char* name, int32_t* kind) {
    *kind = -1;
    if (!name) return -1;
    struct Lookup {
        int32_t kind;
        int32_t (*find)(const char*);
    };
    const Lookup lookups[] = {
        {ASSET_OBJECT, Object_FindByName},     {ASSET_SPRITE, Sprite_FindByName},
        {ASSET_SOUND, FindSound},              {-2, FindBackground},
        {ASSET_PATH, Path_FindByName},         {ASSET_FONT, Font_FindByName},
        {ASSET_TIMELINE, TimeLine_FindByName}, {ASSET_SCRIPT, Script_FindIdByName},
        {ASSET_ROOM, Room_FindByName},         {ASSET_SHADER, Shader_FindByName},
        {ASSET_SEQUENCE, Sequence_FindIndexByName}, {ASSET_ANIMCURVE, AnimCurve_FindIndexByName},
    };
    for (const Lookup& l : lookups) {
        int32_t index = l.find(name);
        if (index < 0) continue;
        *kind = l.kind == -2 ? BackgroundKind() : l.kind;
        return index;
    }
    return -1;
}

const char* Asset_GetName(int32_t index, int32_t kind) {
    switch (kind) {
    case ASSET_OBJECT: return Object_Exists(index) ? Object_GetName(index) : nullptr;
    case ASSET_SPRITE: return SpriteTable_Exists(index) ? Sprite_GetName(index) : nullptr;
    case ASSET_SOUND: {
        if (index < 0 || index >= Audio_SoundCount()) return nullptr;
        const char* n = Audio_SoundName(index);
        return n && *n ? n : nullptr;
    }
    case ASSET_ROOM: return Room_Exists(index) ? Room_GetName(index) : nullptr;
    case ASSET_PATH: return PathTable_Exists(index) ? Path_GetName(index) : nullptr;
    case ASSET_SCRIPT: return Script_Exists(index) ? Script_GetName(index) : nullptr;
    case ASSET_FONT: return Font_Exists(index) ? Font_GetName(index) : nullptr;
    case ASSET_TIMELINE: return TimeLine_Exists(index) ? TimeLine_GetName(index) : nullptr;
    case ASSET_SHADER: return Shader_Exists(index) ? Shader_GetName(index) : nullptr;
    case ASSET_SEQUENCE: return Sequence_GetNameByIndex(index);
    case ASSET_ANIMCURVE: return AnimCurve_GetNameByIndex(index);
    default:
        if (kind > ASSET_ANIMCURVE) return nullptr;
        return Background_Exists(index) ? Background_GetName(index) : nullptr;
    }
}

bool Resource_GetStringList(const RValue* args, int position, const char* builtin, std::vector<std::string>* out) {
    out->clear();
    const RValue& v = args[position];
    switch (RValue_Kind(v)) {
    case VALUE_STRING:
        out->push_back(RValue_Text(&v));
        return true;
    case VALUE_ARRAY:
        if (!v.arr || (v.arr->length > 0 && !v.arr->elements)) {
            RunnerConsole.Output("%s: array parameter %d invalid\n", builtin, position + 1);
            return false;
        }
        for (int32_t i = 0; i < v.arr->length; ++i)
            if (RValue_Kind(v.arr->elements[i]) == VALUE_STRING) out->push_back(RValue_Text(&v.arr->elements[i]));
        return true;
    default:
        RunnerConsole.Output("%s: parameter %d should be string or array of strings\n", builtin, position + 1);
        return false;
    }
}

int32_t Resource_RoomCamera(int32_t room, int32_t view) {
    auto it = g_RoomCameras.find({room, view});
    return it == g_RoomCameras.end() ? -1 : it->second;
}

void FunctionResource_Reset() { g_RoomCameras.clear(); }

void FunctionResource_InstallHooks() {
    g_DataFileUpcalls.assetFindByName = [](const char* name, int32_t* index, int32_t* type) {
        *index = Asset_FindByName(name, type);
        return *index >= 0;
    };
    g_DataFileUpcalls.assetName = [](int32_t type, int32_t index) { return Asset_GetName(index, type); };
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

void SetText(RValue* result, const char* text) {
    RValue_Free(result);
    RValue_InitStringCopy(result, text);
}

// Every resource builtin reads only the arguments it was given.
// ---- Assets ----

BUILTIN(F_asset_get_index) {
    Builtin_SetReal(result, -1);
    if (!Builtin_HasArgs(argc, 1, "asset_get_index")) return;
    int32_t kind;
    Builtin_SetReal(result, Asset_FindByName(Arg_GetString(args, 0), &kind));
}

BUILTIN(F_asset_get_type) {
    Builtin_SetReal(result, -1);
    if (!Builtin_HasArgs(argc, 1, "asset_get_type")) return;
    int32_t kind;
    Asset_FindByName(Arg_GetString(args, 0), &kind);
    Builtin_SetReal(result, kind);
}

// ---- Rooms ----

RoomData* RoomArg(const RValue* args, int n) { return RoomData_Get(Arg_GetInt32(args, n)); }

// Copies a room definition's settings and records into dst (whose index and
// name stay its own). The creation code gets an entry of its own.
void CopyRoom(RoomData* dst, const RoomData* src) {
    dst->caption = src->caption;
    dst->width = src->width;
    dst->height = src->height;
    dst->speed = src->speed;
    dst->persistent = src->persistent;
    dst->colour = src->colour;
    dst->showColour = src->showColour;
    delete dst->creationCode;
    dst->creationCode = nullptr;
    dst->creationCodeId = src->creationCodeId;
    if (src->creationCodeId != -1) dst->creationCode = new CCode(src->creationCodeId, 0);
    dst->enableViews = src->enableViews;
    dst->clearViewBackground = src->clearViewBackground;
    dst->clearDisplayBuffer = src->clearDisplayBuffer;
    dst->layoutVersion = src->layoutVersion;
    dst->physicsWorld = src->physicsWorld;
    dst->gravityX = src->gravityX;
    dst->gravityY = src->gravityY;
    dst->pixelsToMetres = src->pixelsToMetres;
    if (g_BuiltinsUpcalls.roomCopied) g_BuiltinsUpcalls.roomCopied(src->index, dst->index);
    dst->backgrounds = src->backgrounds;
    dst->views = src->views;
    dst->instances = src->instances;
    dst->tiles = src->tiles;
    dst->record = src->record;
    dst->layers = src->layers;
    dst->sequences = src->sequences;
    for (int32_t v = 0; v < VIEW_COUNT; ++v) {
        int32_t camera = Resource_RoomCamera(src->index, v);
        if (camera != -1) g_RoomCameras[{dst->index, v}] = camera;
        else g_RoomCameras.erase({dst->index, v});
    }
}

// Appends a new room definition "__newroom<index>"; null without a room table hook.
RoomData* AppendRoom() {
    if (!g_BuiltinsUpcalls.appendRoom) return nullptr;
    auto* room = new RoomData();
    room->index = Room_GetCount();
    room->views.resize(VIEW_COUNT);
    room->backgrounds.resize(8);
    // The name carries the index the table gives the room.
    room->index = g_BuiltinsUpcalls.appendRoom(room);
    char name[48];
    std::snprintf(name, sizeof name, "__newroom%d", room->index);
    room->name = name;
    return room;
}

BUILTIN(F_room_exists) {
    Builtin_SetReal(result, 0);
    if (!Builtin_HasArgs(argc, 1, "room_exists")) return;
    Builtin_SetReal(result, Room_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

BUILTIN(F_room_get_name) {
    if (!Builtin_HasArgs(argc, 1, "room_get_name")) return;
    SetText(result, Room_GetName(Arg_GetInt32(args, 0)));
}

BUILTIN(F_room_add) {
    RoomData* room = AppendRoom();
    Builtin_SetReal(result, room ? room->index : -1);
}

BUILTIN(F_room_duplicate) {
    Builtin_SetReal(result, -1);
    if (!Builtin_HasArgs(argc, 1, "room_duplicate")) return;
    RoomData* source = RoomArg(args, 0);
    if (!source) return;
    RoomData* copy = AppendRoom();
    if (!copy) return;
    CopyRoom(copy, source);
    // A camera the copy's views share with the source must outlive either room.
    for (int32_t v = 0; v < VIEW_COUNT; ++v) {
        int32_t id = Resource_RoomCamera(copy->index, v);
        if (id == -1) continue;
        if (CCamera* camera = g_CameraManager.GetCamera(id)) camera->isRoomCopy = false;
    }
    Builtin_SetReal(result, copy->index);
}

BUILTIN(F_room_assign) {
    if (!Builtin_HasArgs(argc, 2, "room_assign")) return;
    RoomData* room = RoomArg(args, 0);
    RoomData* source = RoomArg(args, 1);
    if (!room || !source) {
        Error_Raise("Error assigning a room.");
        return;
    }
    if (room != source) CopyRoom(room, source);
}

BUILTIN(F_room_instance_add) {
    if (!Builtin_HasArgs(argc, 4, "room_instance_add")) return;
    RoomData* room = RoomArg(args, 0);
    float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2);
    int32_t object = Arg_GetInt32(args, 3);
    RValue_Free(result);
    if (!room) {
        *result = RValue_Ref(0, 0);
        result->v64 = -1;
        return;
    }
    RoomInstanceData d;
    d.x = Real_TruncToInt32(x);
    d.y = Real_TruncToInt32(y);
    d.objectIndex = object;
    d.id = ++g_LastInstanceId;
    room->instances.push_back(d);
    *result = RValue_Ref(d.id, INSTANCE_REF_TAG);
}

BUILTIN(F_room_instance_clear) {}

template <typename Apply>
void SetRoomField(const char* name, int argc, RValue* args, int needed, Apply apply) {
    if (!Builtin_HasArgs(argc, needed, name)) return;
    if (RoomData* room = RoomArg(args, 0)) apply(room);
}

BUILTIN(F_room_set_width) {
    SetRoomField("room_set_width", argc, args, 2, [&](RoomData* r) { r->width = Arg_GetInt32(args, 1); });
}
BUILTIN(F_room_set_height) {
    SetRoomField("room_set_height", argc, args, 2, [&](RoomData* r) { r->height = Arg_GetInt32(args, 1); });
}
BUILTIN(F_room_set_persistent) {
    SetRoomField("room_set_persistent", argc, args, 2, [&](RoomData* r) { r->persistent = Arg_GetBool(args, 1); });
}
BUILTIN(F_room_set_caption) {
    SetRoomField("room_set_caption", argc, args, 2, [&](RoomData* r) { r->caption = Arg_GetString(args, 1); });
}
BUILTIN(F_room_set_background_colour) {
    SetRoomField("room_set_background_colour", argc, args, 3, [&](RoomData* r) {
        r->colour = (uint32_t)Arg_GetInt32(args, 1);
        r->showColour = Arg_GetBool(args, 2);
    });
}
BUILTIN(F_room_set_view_enabled) {
    SetRoomField("room_set_view_enabled", argc, args, 2, [&](RoomData* r) { r->enableViews = Arg_GetBool(args, 1); });
}

// The view record of a room definition; null for a view outside 0..7 or
// one the room has no record of.
RoomViewData* ViewArg(RoomData* room, int32_t view) {
    if (!room || view < 0 || view >= VIEW_COUNT || (size_t)view >= room->views.size()) return nullptr;
    return &room->views[(size_t)view];
}

BUILTIN(F_room_get_viewport) {
    if (!Builtin_HasArgs(argc, 2, "room_get_viewport")) return;
    RoomViewData* v = ViewArg(RoomArg(args, 0), Arg_GetInt32(args, 1));
    RValue_Free(result);
    RValue_SetNewArray(result, 5);
    if (!v) return;  // five zeros
    const double values[5] = {v->enabled ? 1.0 : 0.0, (double)v->portX, (double)v->portY, (double)v->portW,
                              (double)v->portH};
    for (int i = 0; i < 5; ++i) result->arr->elements[i] = RValue_Real(values[i]);
}

BUILTIN(F_room_set_viewport) {
    if (!Builtin_HasArgs(argc, 7, "room_set_viewport")) return;
    RoomViewData* v = ViewArg(RoomArg(args, 0), Arg_GetInt32(args, 1));
    bool visible = Arg_GetBool(args, 2);
    int32_t x = Arg_GetInt32(args, 3), y = Arg_GetInt32(args, 4), w = Arg_GetInt32(args, 5),
            h = Arg_GetInt32(args, 6);
    if (!v) return;
    v->enabled = visible;
    v->portX = x;
    v->portY = y;
    v->portW = w;
    v->portH = h;
}

BUILTIN(F_room_get_camera) {
    Builtin_SetReal(result, -1);
    if (!Builtin_HasArgs(argc, 2, "room_get_camera")) return;
    int32_t room = Arg_GetInt32(args, 0), view = Arg_GetInt32(args, 1);
    if (!ViewArg(RoomData_Get(room), view)) return;
    Builtin_SetReal(result, Resource_RoomCamera(room, view));
}

BUILTIN(F_room_set_camera) {
    if (!Builtin_HasArgs(argc, 3, "room_set_camera")) return;
    int32_t room = Arg_GetInt32(args, 0), view = Arg_GetInt32(args, 1), camera = Arg_GetInt32(args, 2);
    if (!ViewArg(RoomData_Get(room), view)) return;
    g_RoomCameras[{room, view}] = camera;
}

// ---- Scripts ----

bool IsBuiltinId(int32_t id) { return id >= 0 && id < SCRIPT_ID_FIRST && id < Function_Count(); }

// Runs script id with argc values; the callee's result goes to result.
void RunScript(RValue* result, CInstance* self, CInstance* other, int32_t id, int argc, RValue* values) {
    std::vector<RValue*> pointers((size_t)argc);
    for (int i = 0; i < argc; ++i) pointers[(size_t)i] = &values[i];
    ScriptArgumentsScope arguments(pointers.empty() ? nullptr : pointers.data(), argc);
    RValue value = RValue_Undefined();
    try {
        Script_Perform(id, self, other, argc, &value, values);
    } catch (...) {
        RValue_Free(&value);
        throw;
    }
    RValue_Copy(result, &value);
    RValue_Free(&value);
}

// A builtin or a script by id; false when the id names neither.
bool CallById(RValue* result, CInstance* self, CInstance* other, int32_t id, int argc, RValue* values) {
    if (IsBuiltinId(id)) {
        const char* name = nullptr;
        BuiltinRoutine routine = nullptr;
        int32_t count = 0, reads = 0;
        Function_GetInfo(id, &name, &routine, &count, &reads);
        if (!routine) return true;
        const char* savedName = g_CurrentBuiltinName;
        g_CurrentBuiltinName = name;
        try {
            Function_CallRoutine(routine, reads, result, self, other, argc, values);
        } catch (...) {
            g_CurrentBuiltinName = savedName;
            throw;
        }
        g_CurrentBuiltinName = savedName;
        return true;
    }
    if (id < SCRIPT_ID_FIRST || !Script_Exists(id)) return false;
    RunScript(result, self, other, id, argc, values);
    return true;
}

BUILTIN(F_script_exists) {
    Builtin_SetReal(result, 0);
    if (!Builtin_HasArgs(argc, 1, "script_exists")) return;
    int32_t id = Arg_GetInt32(args, 0);
    Builtin_SetReal(result, id >= SCRIPT_ID_FIRST && Script_Exists(id) ? 1 : 0);
}

BUILTIN(F_script_get_name) {
    if (!Builtin_HasArgs(argc, 1, "script_get_name")) return;
    const RValue& a = args[0];
    if (RValue_Kind(a) == VALUE_OBJECT && ObjectBase_IsMethod(a.obj)) {
        auto* m = static_cast<CScriptRef*>(a.obj);
        if (!m->name && m->compiledRoutine)
            if (CScript* s = Script_FindByCode((const void*)m->compiledRoutine)) m->name = Script_GetName(s->index);
        if (m->name) SetText(result, m->name);
        return;
    }
    int32_t id = Arg_GetInt32(args, 0);
    if (id < 0) return SetText(result, "<undefined>");
    if (id >= SCRIPT_ID_FIRST) return SetText(result, Script_GetName(id));
    const char* name = nullptr;
    if (id < Function_Count() && Function_GetInfo(id, &name, nullptr, nullptr) && name) return SetText(result, name);
    SetText(result, "<unknown>");
}

BUILTIN(F_script_execute) {
    if (!Builtin_HasArgs(argc, 1, "script_execute")) return;
    int32_t id = Arg_GetInt32(args, 0);
    if (!CallById(result, self, other, id, argc - 1, argc > 1 ? args + 1 : nullptr))
        Error_Raise("Trying to execute non-existing script.");
}

BUILTIN(F_script_execute_ext) {
    if (!Builtin_HasArgs(argc, 1, "script_execute_ext")) return;
    int32_t id = Arg_GetInt32(args, 0);
    const RefDynamicArrayOfRValue* array = argc >= 2 && RValue_Kind(args[1]) == VALUE_ARRAY ? args[1].arr : nullptr;
    const bool haveArray = argc >= 2 && RValue_Kind(args[1]) == VALUE_ARRAY;
    int32_t count = array && array->elements ? array->length : 0;
    int32_t offset = 0;
    if (argc >= 3) {
        offset = Arg_GetInt32(args, 2);
        if (offset < 0 || offset > count) {
            Error_Raise("array base offset %d is out of range 0..%d", offset, count);
            return;
        }
        count -= offset;
    }
    if (argc >= 4) count = std::max(0, std::min(Arg_GetInt32(args, 3), count));
    if (!haveArray) {
        Error_Raise("script_execute_ext : argument 2 is not an array");
        return;
    }
    // The callee gets copies: it may change the array it was handed.
    std::vector<RValue> values((size_t)count, RValue_Undefined());
    for (int32_t i = 0; i < count; ++i) RValue_Copy(&values[(size_t)i], &array->elements[offset + i]);
    bool found;
    try {
        found = CallById(result, self, other, id, count, values.empty() ? nullptr : values.data());
    } catch (...) {
        for (RValue& v : values) RValue_Free(&v);
        throw;
    }
    for (RValue& v : values) RValue_Free(&v);
    if (!found) Error_Raise("Trying to execute non-existing script.");
}

}  // namespace

void FunctionResource_RegisterBuiltins() {
    FunctionResource_InstallHooks();
    Sequence_RegisterBuiltins();
    static const BuiltinEntry entries[] = {
        {"script_exists", F_script_exists, 1},
        {"script_get_name", F_script_get_name, 1},
        {"script_execute", F_script_execute, -1},
        {"script_execute_ext", F_script_execute_ext, -1},
        {"room_exists", F_room_exists, 1},
        {"room_get_name", F_room_get_name, 1},
        {"room_add", F_room_add, 0},
        {"room_duplicate", F_room_duplicate, 1},
        {"room_assign", F_room_assign, 2},
        {"room_instance_add", F_room_instance_add, 4},
        {"room_instance_clear", F_room_instance_clear, 1},
        {"room_set_width", F_room_set_width, 2},
        {"room_set_height", F_room_set_height, 2},
        {"room_set_persistent", F_room_set_persistent, 2},
        {"room_set_caption", F_room_set_caption, 2},
        {"room_set_background_colour", F_room_set_background_colour, 3},
        {"room_set_background_color", F_room_set_background_colour, 3},
        {"room_set_view_enabled", F_room_set_view_enabled, 2},
        {"room_get_viewport", F_room_get_viewport, 2},
        {"room_set_viewport", F_room_set_viewport, 7},
        {"room_get_camera", F_room_get_camera, 2},
        {"room_set_camera", F_room_set_camera, 3},
        {"asset_get_index", F_asset_get_index, 1},
        {"asset_get_type", F_asset_get_type, 1},
    };
    Function_AddTable(entries);
}
