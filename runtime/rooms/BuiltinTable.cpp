#include "runtime/rooms/BuiltinTable.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>
#include <string>
#include <utility>

#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Variable.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/PhysicsVariable.h"
#include "runtime/rooms/RoomsUpcalls.h"

ScriptArguments g_ScriptArguments = {nullptr, 0};

double (*g_SpriteMetric)(int32_t sprite, int which) = nullptr;

namespace {

constexpr uint64_t kInstanceRefTag = 0x7FF8000000000000ull;

CInstance* Inst(CInstance* self) { return Instance_Is(reinterpret_cast<QVObjectBase*>(self)) ? self : nullptr; }

bool Real(RValue* out, double d) {
    RValue_SetUndefined(out);
    *out = RValue_Real(d);
    return true;
}

double ToReal(const RValue* v) { return RValue_Kind(*v) == VALUE_REAL ? v->real : RValue_ToReal(v); }
float ToFloat(const RValue* v) { return (float)ToReal(v); }
bool Flag(const RValue* v) { return std::round(ToFloat(v)) > 0.5f; }
bool Nonzero(const RValue* v) { return std::round(ToFloat(v)) != 0.0f; }

void SetBit(CInstance* inst, uint32_t bit, bool on) {
    if (on) inst->instanceFlags |= bit;
    else inst->instanceFlags &= ~bit;
}

#define KV_GET(name) bool name(CInstance* self, int32_t index, RValue* out)
#define KV_SET(name) bool name(CInstance* self, int32_t index, RValue* value)
#define KV_UNUSED (void)index

// Fields whose writes go through an instance operation.
#define KV_FIELD_OP(field, setter)                                                \
    KV_GET(Get_##field) {                                                         \
        KV_UNUSED;                                                                \
        CInstance* i = Inst(self);                                                \
        return i ? Real(out, i->field) : false;                                   \
    }                                                                             \
    KV_SET(Set_##field) {                                                         \
        KV_UNUSED;                                                                \
        CInstance* i = Inst(self);                                                \
        if (!i) return false;                                                     \
        setter(i, ToFloat(value));                                                \
        return true;                                                              \
    }
KV_FIELD_OP(hspeed, Instance_SetHSpeed)
KV_FIELD_OP(vspeed, Instance_SetVSpeed)
KV_FIELD_OP(speed, Instance_SetSpeed)
KV_FIELD_OP(direction, Instance_SetDirection)
KV_FIELD_OP(image_xscale, Instance_SetImageXScale)
KV_FIELD_OP(image_yscale, Instance_SetImageYScale)
KV_FIELD_OP(image_angle, Instance_SetImageAngle)

// Plain float fields.
template <float CInstance::*Field>
void StoreField(CInstance* i, float v) {
    i->*Field = v;
}
#define KV_FIELD(field) KV_FIELD_OP(field, StoreField<&CInstance::field>)
KV_FIELD(xprevious)
KV_FIELD(yprevious)
KV_FIELD(xstart)
KV_FIELD(ystart)
KV_FIELD(friction)
KV_FIELD(gravity)
KV_FIELD(gravity_direction)
KV_FIELD(image_speed)
#undef KV_FIELD
#undef KV_FIELD_OP

KV_GET(Get_x) { KV_UNUSED; CInstance* i = Inst(self); return i ? Real(out, i->x) : false; }
KV_SET(Set_x) { KV_UNUSED; CInstance* i = Inst(self); if (!i) return false; Instance_SetPosition(i, ToFloat(value), i->y); return true; }
KV_GET(Get_y) { KV_UNUSED; CInstance* i = Inst(self); return i ? Real(out, i->y) : false; }
KV_SET(Set_y) { KV_UNUSED; CInstance* i = Inst(self); if (!i) return false; Instance_SetPosition(i, i->x, ToFloat(value)); return true; }

#define KV_FLAG_GET(name, bit)                                                    \
    KV_GET(name) {                                                                \
        KV_UNUSED;                                                                \
        CInstance* i = Inst(self);                                                \
        return i ? Real(out, (i->instanceFlags & (bit)) ? 1 : 0) : false;         \
    }
KV_FLAG_GET(Get_in_collision_tree, INSTANCE_IN_TREE)
KV_FLAG_GET(Get_managed, INSTANCE_MANAGED)
KV_FLAG_GET(Get_in_sequence, INSTANCE_IN_SEQUENCE)
KV_FLAG_GET(Get_visible, INSTANCE_VISIBLE)
KV_FLAG_GET(Get_persistent, INSTANCE_PERSISTENT)
KV_FLAG_GET(Get_solid, INSTANCE_SOLID)
KV_FLAG_GET(Get_drawn_by_sequence, INSTANCE_DRAWN_BY_SEQUENCE)
KV_FLAG_GET(Get_timeline_running, INSTANCE_TIMELINE_RUNNING)
KV_FLAG_GET(Get_timeline_loop, INSTANCE_TIMELINE_LOOP)
#undef KV_FLAG_GET

KV_SET(Set_visible) { KV_UNUSED; CInstance* i = Inst(self); if (!i) return false; SetBit(i, INSTANCE_VISIBLE, Nonzero(value)); return true; }
KV_SET(Set_persistent) { KV_UNUSED; CInstance* i = Inst(self); if (!i) return false; SetBit(i, INSTANCE_PERSISTENT, Nonzero(value)); return true; }
KV_SET(Set_timeline_running) { KV_UNUSED; CInstance* i = Inst(self); if (!i) return false; SetBit(i, INSTANCE_TIMELINE_RUNNING, Flag(value)); return true; }
KV_SET(Set_timeline_loop) { KV_UNUSED; CInstance* i = Inst(self); if (!i) return false; SetBit(i, INSTANCE_TIMELINE_LOOP, Flag(value)); return true; }
KV_SET(Set_drawn_by_sequence) { KV_UNUSED; CInstance* i = Inst(self); if (!i) return false; SetBit(i, INSTANCE_DRAWN_BY_SEQUENCE, Arg_GetBool(value, 0)); return true; }

KV_SET(Set_solid) {
    KV_UNUSED;
    CInstance* i = Inst(self);
    if (!i) return false;
    if (Nonzero(value)) {
        i->instanceFlags |= INSTANCE_SOLID | INSTANCE_BBOX_DIRTY;
        Instance_MarkCollisionDirty(i);
    } else {
        i->instanceFlags &= ~INSTANCE_SOLID;
        bool keep = g_KeepAllInCollisionTree ||
                    (i->object && (i->object->flags & (OBJECT_COLLISION_EVENTS | OBJECT_TREE_INSERTED)));
        if (!keep) Instance_RemoveFromCollisionTree(i);
    }
    return true;
}

KV_GET(Get_object_index) { KV_UNUSED; CInstance* i = Inst(self); return i ? Real(out, i->objectIndex) : false; }

KV_GET(Get_id) {
    KV_UNUSED;
    CInstance* i = Inst(self);
    if (!i) return false;
    RValue_SetUndefined(out);
    if (i->className && std::strcmp(i->className, "Object") == 0) *out = RValue_Real(-1);
    else *out = RValue_Ref(i->id, kInstanceRefTag);
    return true;
}

KV_GET(Get_sequence_instance) {
    KV_UNUSED;
    CInstance* i = Inst(self);
    if (!i) return false;
    RValue_SetUndefined(out);
    if (i->sequenceInstance) {
        out->obj = i->sequenceInstance;
        out->kind = VALUE_OBJECT;
    }
    return true;
}

KV_GET(Get_alarm) { CInstance* i = Inst(self); return i ? Real(out, Instance_GetAlarm(i, (index >= 0 && index <= 11) ? index : 0)) : false; }
KV_SET(Set_alarm) {
    CInstance* i = Inst(self);
    if (!i) return false;
    Instance_SetAlarm(i, (index >= 0 && index <= 11) ? index : 0, (int32_t)std::trunc(ToReal(value)));
    return true;
}

KV_GET(Get_depth) { KV_UNUSED; CInstance* i = Inst(self); return i ? Real(out, i->depth) : false; }
KV_SET(Set_depth) {
    KV_UNUSED;
    CInstance* i = Inst(self);
    if (!i) return false;
    float d = ToFloat(value);
    if (d == i->depth) return true;
    i->depth = d;
    PendingList_AddOnce(g_DepthChangedList, i);
    return true;
}

}  // namespace

// Set by the room layers; while null the id is only stored.
bool (*g_LayerExists)(int32_t id) = nullptr;
void (*g_LayerMoveInstance)(CInstance* inst, int32_t id) = nullptr;

namespace {

KV_GET(Get_layer) {
    KV_UNUSED;
    CInstance* i = Inst(self);
    if (!i) return false;
    bool valid = (i->instanceFlags & INSTANCE_ON_LAYER) && g_LayerExists && g_LayerExists(i->layer);
    return Real(out, valid ? i->layer : -1);
}
KV_SET(Set_layer) {
    KV_UNUSED;
    CInstance* i = Inst(self);
    if (!i) return false;
    int32_t id = (int32_t)std::trunc(ToReal(value));
    if (g_LayerMoveInstance) g_LayerMoveInstance(i, id);
    else i->layer = id;
    return true;
}

KV_GET(Get_sprite_index) { KV_UNUSED; CInstance* i = Inst(self); return i ? Real(out, i->spriteIndex) : false; }
KV_SET(Set_sprite_index) { KV_UNUSED; CInstance* i = Inst(self); if (!i) return false; Instance_SetSpriteIndex(i, RValue_ToInt32(value)); return true; }
KV_GET(Get_mask_index) { KV_UNUSED; CInstance* i = Inst(self); return i ? Real(out, i->maskIndex) : false; }
KV_SET(Set_mask_index) { KV_UNUSED; CInstance* i = Inst(self); if (!i) return false; Instance_SetMaskIndex(i, (int32_t)std::round(ToFloat(value))); return true; }
KV_GET(Get_image_index) { KV_UNUSED; CInstance* i = Inst(self); return i ? Real(out, Instance_GetImageIndex(i)) : false; }
KV_SET(Set_image_index) { KV_UNUSED; CInstance* i = Inst(self); if (!i) return false; i->image_index = ToFloat(value); return true; }
KV_GET(Get_image_single) { KV_UNUSED; CInstance* i = Inst(self); return i ? Real(out, i->image_speed == 0 ? i->image_index : -1) : false; }
KV_SET(Set_image_single) {
    KV_UNUSED;
    CInstance* i = Inst(self);
    if (!i) return false;
    float v = ToFloat(value);
    if (v < 0) {
        i->image_speed = 1;
    } else {
        i->image_index = v;
        i->image_speed = 0;
    }
    return true;
}
KV_GET(Get_image_number) { KV_UNUSED; CInstance* i = Inst(self); return i ? Real(out, Instance_GetImageNumber(i)) : false; }
KV_GET(Get_image_alpha) { KV_UNUSED; CInstance* i = Inst(self); return i ? Real(out, i->image_alpha) : false; }
KV_SET(Set_image_alpha) { KV_UNUSED; CInstance* i = Inst(self); if (!i) return false; i->image_alpha = ToFloat(value); Instance_UpdateSimpleDrawFlag(i); return true; }
KV_GET(Get_image_blend) { KV_UNUSED; CInstance* i = Inst(self); return i ? Real(out, (double)i->image_blend) : false; }
KV_SET(Set_image_blend) { KV_UNUSED; CInstance* i = Inst(self); if (!i) return false; i->image_blend = Arg_GetUInt32(value, 0); Instance_UpdateSimpleDrawFlag(i); return true; }

// Sprite size and origin come with the sprite module.
bool SpriteMetric(CInstance* self, RValue* out, int which, bool xAxis) {
    CInstance* i = Inst(self);
    if (!i) return false;
    if (!Sprite_Exists(i->spriteIndex) || !g_SpriteMetric) return Real(out, 0);
    return Real(out, g_SpriteMetric(i->spriteIndex, which) * (xAxis ? i->image_xscale : i->image_yscale));
}
KV_GET(Get_sprite_width) { KV_UNUSED; return SpriteMetric(self, out, 0, true); }
KV_GET(Get_sprite_height) { KV_UNUSED; return SpriteMetric(self, out, 1, false); }
KV_GET(Get_sprite_xoffset) { KV_UNUSED; return SpriteMetric(self, out, 2, true); }
KV_GET(Get_sprite_yoffset) { KV_UNUSED; return SpriteMetric(self, out, 3, false); }

// The bounding box is recomputed by the collision module when dirty.
void (*g_ComputeBoundingBox)(CInstance* inst) = nullptr;
bool BBox(CInstance* self, RValue* out, int side) {
    CInstance* i = Inst(self);
    if (!i) return false;
    if ((i->instanceFlags & INSTANCE_BBOX_DIRTY) && g_ComputeBoundingBox) g_ComputeBoundingBox(i);
    float v = side == 0 ? i->bboxLeft : side == 1 ? i->bboxRight : side == 2 ? i->bboxTop : i->bboxBottom;
    return Real(out, v);
}
KV_GET(Get_bbox_left) { KV_UNUSED; return BBox(self, out, 0); }
KV_GET(Get_bbox_right) { KV_UNUSED; return BBox(self, out, 1); }
KV_GET(Get_bbox_top) { KV_UNUSED; return BBox(self, out, 2); }
KV_GET(Get_bbox_bottom) { KV_UNUSED; return BBox(self, out, 3); }

// Path and timeline state: a read without a record gives the default shown.
#define KV_PATH(name, field, none, setter)                                        \
    KV_GET(Get_##name) {                                                          \
        KV_UNUSED;                                                                \
        CInstance* i = Inst(self);                                                \
        if (!i) return false;                                                     \
        return Real(out, i->pathState ? (double)i->pathState->field : (none));    \
    }                                                                             \
    KV_SET(Set_##name) {                                                          \
        KV_UNUSED;                                                                \
        CInstance* i = Inst(self);                                                \
        if (!i) return false;                                                     \
        setter;                                                                   \
        return true;                                                              \
    }
KV_PATH(path_position, pathPosition, 0, Instance_SetPathPosition(i, ToFloat(value)))
KV_PATH(path_positionprevious, pathPositionPrevious, 0, Instance_SetPathPositionPrevious(i, ToFloat(value)))
KV_PATH(path_speed, pathSpeed, 0, Instance_SetPathSpeed(i, ToFloat(value)))
KV_PATH(path_scale, pathScale, 0, Instance_SetPathScale(i, ToFloat(value)))
KV_PATH(path_orientation, pathOrientation, 0, Instance_SetPathOrientation(i, ToFloat(value)))
KV_PATH(path_endaction, pathEndAction, 0, Instance_SetPathEndAction(i, (int32_t)std::round(ToFloat(value))))
KV_PATH(timeline_index, timelineIndex, -1, Instance_SetTimelineIndex(i, (int32_t)std::round(ToFloat(value))))
KV_PATH(timeline_position, timelinePosition, -1, Instance_SetTimelinePosition(i, ToFloat(value)))
KV_PATH(timeline_speed, timelineSpeed, -1, Instance_SetTimelineSpeed(i, ToFloat(value)))
#undef KV_PATH
KV_GET(Get_path_index) { KV_UNUSED; CInstance* i = Inst(self); return i ? Real(out, i->pathState ? i->pathState->pathIndex : -1) : false; }

// Physics: the physics module answers for the body; without it every read
// is undefined. Writes on an instance without a physics object are refused
// here, as are negative contact indices.
const char* const kPhysicsIndexedNames[] = {"phy_collision_x", "phy_collision_y", "phy_col_normal_x",
                                            "phy_col_normal_y"};

template <int Which>
KV_GET(Get_phy) {
    CInstance* i = Inst(self);
    if (index == ARRAY_INDEX_WHOLE) index = 0;  // read without an index: the first point
    if (Which >= PHY_COLLISION_X && index < 0) {
        Error_Raise("Invalid index passed to %s %d", kPhysicsIndexedNames[Which - PHY_COLLISION_X], index);
        return false;
    }
    RValue_SetUndefined(out);
    if (!i || !g_RoomsUpcalls.physicsVariableGet) return true;
    return g_RoomsUpcalls.physicsVariableGet(i, Which, Which >= PHY_COLLISION_X ? index : 0, out);
}
template <int Which>
KV_SET(Set_phy) {
    KV_UNUSED;
    CInstance* i = Inst(self);
    if (!i) return false;
    if (!i->physicsObject || !g_RoomsUpcalls.physicsVariableSet) {
        Error_Raise(
            "Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
            i->object && i->object->name ? i->object->name : "");
        return false;
    }
    return g_RoomsUpcalls.physicsVariableSet(i, Which, value);
}

template <int... W>
void AddPhysicsVariables(const char* const* names, std::integer_sequence<int, W...>) {
    (Variable_AddBuiltin(names[W], Get_phy<W>, W < PHY_MASS ? Set_phy<W> : nullptr), ...);
}

// ---------------------------------------------------------------------------
// Global group: arguments, constants and the runner state.

KV_GET(Get_argument_relative) { (void)self; KV_UNUSED; return Real(out, g_ArgumentRelative ? 1 : 0); }
KV_GET(Get_argument_count) { (void)self; KV_UNUSED; return Real(out, g_ScriptArguments.count); }

KV_GET(Get_argument) {
    (void)self;
    if (index < 0 || index >= g_ScriptArguments.count || !g_ScriptArguments.values) {
        Error_Raise("illegal access of argument, argument is not provided to script");
        return false;
    }
    RValue_Copy(out, g_ScriptArguments.values[index]);
    return true;
}
KV_SET(Set_argument) {
    (void)self;
    if (index < 0 || index > 15) index = 0;
    if (index >= g_ScriptArguments.count || !g_ScriptArguments.values) return false;
    RValue_Assign(g_ScriptArguments.values[index], value);
    return true;
}

template <int N>
KV_GET(Get_argumentN) {
    if (g_ScriptArguments.count <= N || !g_ScriptArguments.values) {
        RValue_SetUndefined(out);
        return true;
    }
    return Variable_ReadSlot(out, g_ScriptArguments.values[N], reinterpret_cast<QVObjectBase*>(self), index, false,
                             false);
}
template <int N>
KV_SET(Set_argumentN) {
    if (g_ScriptArguments.count <= N || !g_ScriptArguments.values) return false;
    Variable_WriteSlot(g_ScriptArguments.values[N], value, reinterpret_cast<QVObjectBase*>(self), index);
    return true;
}

KV_GET(Get_undefined) { (void)self; KV_UNUSED; RValue_SetUndefined(out); return true; }
KV_GET(Get_NaN) { (void)self; KV_UNUSED; return Real(out, std::numeric_limits<double>::quiet_NaN()); }
KV_GET(Get_infinity) { (void)self; KV_UNUSED; return Real(out, std::numeric_limits<double>::infinity()); }
KV_GET(Get_pointer_null) { (void)self; KV_UNUSED; RValue_SetUndefined(out); *out = RValue_Ptr(nullptr); return true; }
KV_GET(Get_pointer_invalid) { (void)self; KV_UNUSED; RValue_SetUndefined(out); *out = RValue_Ptr((void*)(intptr_t)-1); return true; }
KV_GET(Get_webgl_enabled) { (void)self; KV_UNUSED; return Real(out, 1); }
KV_GET(Get_transition_steps) { (void)self; KV_UNUSED; return Real(out, 0); }
KV_SET(Set_transition_steps) { (void)self; KV_UNUSED; (void)value; return true; }

// The rest of the global group reads the runner's modules through hooks; a
// global that no module answers yet keeps the value last written to it.
std::map<std::string, RValue>& Fallback() {
    static std::map<std::string, RValue> values;
    return values;
}

bool GlobalGet(const char* name, int32_t index, RValue* out) {
    if (g_RoomsUpcalls.globalGet && g_RoomsUpcalls.globalGet(name, index, out)) return true;
    auto it = Fallback().find(name);
    if (it != Fallback().end()) {
        RValue_Copy(out, &it->second);
        return true;
    }
    return Real(out, 0);
}

bool GlobalSet(const char* name, int32_t index, const RValue* value) {
    if (g_RoomsUpcalls.globalSet && g_RoomsUpcalls.globalSet(name, index, value)) return true;
    RValue& slot = Fallback()[name];
    if (slot.kind == 0 && slot.v64 == 0 && slot.flags == 0) slot = RValue_Undefined();
    RValue_Assign(&slot, value);
    return true;
}

struct Entry {
    const char* name;
    BuiltinGetter get;
    BuiltinSetter set;
};

}  // namespace

namespace {

// Global and platform entries answered through GlobalGet / GlobalSet, with
// whether each has a setter.
struct HookedEntry {
    const char* name;
    bool settable;
};

const HookedEntry kHookedGlobals[] = {
    {"debug_mode", false}, {"room", true}, {"room_first", false}, {"room_last", false},
    {"transition_kind", true}, {"score", true}, {"lives", true}, {"health", true}, {"game_id", false},
    {"game_display_name", false}, {"game_project_name", false}, {"game_save_id", false},
    {"working_directory", false}, {"temp_directory", false}, {"program_directory", false},
    {"instance_count", false}, {"instance_id", false}, {"room_width", true}, {"room_height", true},
    {"room_caption", true}, {"room_speed", true}, {"room_persistent", true}, {"background_color", true},
    {"background_showcolor", true}, {"background_colour", true}, {"background_showcolour", true},
    {"background_visible", true}, {"background_foreground", true}, {"background_index", true},
    {"background_x", true}, {"background_y", true}, {"background_width", false}, {"background_height", false},
    {"background_htiled", true}, {"background_vtiled", true}, {"background_xscale", true},
    {"background_yscale", true}, {"background_hspeed", true}, {"background_vspeed", true},
    {"background_blend", true}, {"background_alpha", true}, {"view_enabled", true}, {"view_current", false},
    {"view_visible", true}, {"view_xview", true}, {"view_yview", true}, {"view_wview", true},
    {"view_hview", true}, {"view_xport", true}, {"view_yport", true}, {"view_wport", true},
    {"view_hport", true}, {"view_angle", true}, {"view_hborder", true}, {"view_vborder", true},
    {"view_hspeed", true}, {"view_vspeed", true}, {"view_object", true}, {"view_surface_id", true},
    {"view_camera", true}, {"mouse_x", false}, {"mouse_y", false}, {"mouse_button", true},
    {"mouse_lastbutton", true}, {"keyboard_key", true}, {"keyboard_lastkey", true}, {"keyboard_lastchar", true},
    {"keyboard_string", true}, {"cursor_sprite", true}, {"show_score", true}, {"show_lives", true},
    {"show_health", true}, {"caption_score", true}, {"caption_lives", true}, {"caption_health", true},
    {"fps", false}, {"fps_real", false}, {"current_time", false}, {"current_year", false},
    {"current_month", false}, {"current_day", false}, {"current_weekday", false}, {"current_hour", false},
    {"current_minute", false}, {"current_second", false}, {"event_type", false}, {"event_number", false},
    {"event_object", false}, {"event_action", false}, {"error_occurred", true}, {"error_last", true},
    {"application_surface", false}, {"font_texture_page_size", true}, {"audio_bus_main", false},
};

const HookedEntry kPlatformAndRollback[] = {
    {"os_type", false}, {"os_device", false}, {"os_version", false}, {"os_browser", false},
    {"browser_width", false}, {"browser_height", false}, {"rollback_current_frame", false},
    {"rollback_confirmed_frame", false}, {"rollback_event_id", false}, {"rollback_event_param", false},
    {"rollback_game_running", false}, {"rollback_api_server", false},
};

}  // namespace

// Generic routines for hooked entries: each finds its name through the
// registry index of the entry being called, so one getter and one setter
// serve them all.
static bool HookGetByName(CInstance*, int32_t index, RValue* out);
static bool HookSetByName(CInstance*, int32_t index, RValue* value);

void Variable_RegisterInstanceBuiltins() {
    const Entry entries[] = {
        {"x", Get_x, Set_x}, {"y", Get_y, Set_y}, {"xprevious", Get_xprevious, Set_xprevious},
        {"yprevious", Get_yprevious, Set_yprevious}, {"xstart", Get_xstart, Set_xstart},
        {"ystart", Get_ystart, Set_ystart}, {"hspeed", Get_hspeed, Set_hspeed}, {"vspeed", Get_vspeed, Set_vspeed},
        {"direction", Get_direction, Set_direction}, {"speed", Get_speed, Set_speed},
        {"friction", Get_friction, Set_friction}, {"gravity", Get_gravity, Set_gravity},
        {"gravity_direction", Get_gravity_direction, Set_gravity_direction},
        {"in_collision_tree", Get_in_collision_tree, nullptr}, {"object_index", Get_object_index, nullptr},
        {"id", Get_id, nullptr}, {"alarm", Get_alarm, Set_alarm}, {"solid", Get_solid, Set_solid},
        {"visible", Get_visible, Set_visible}, {"managed", Get_managed, nullptr},
        {"persistent", Get_persistent, Set_persistent}, {"depth", Get_depth, Set_depth},
        {"bbox_left", Get_bbox_left, nullptr}, {"bbox_right", Get_bbox_right, nullptr},
        {"bbox_top", Get_bbox_top, nullptr}, {"bbox_bottom", Get_bbox_bottom, nullptr},
        {"sprite_index", Get_sprite_index, Set_sprite_index}, {"image_index", Get_image_index, Set_image_index},
        {"image_single", Get_image_single, Set_image_single}, {"image_number", Get_image_number, nullptr},
        {"sprite_width", Get_sprite_width, nullptr}, {"sprite_height", Get_sprite_height, nullptr},
        {"sprite_xoffset", Get_sprite_xoffset, nullptr}, {"sprite_yoffset", Get_sprite_yoffset, nullptr},
        {"image_xscale", Get_image_xscale, Set_image_xscale}, {"image_yscale", Get_image_yscale, Set_image_yscale},
        {"image_angle", Get_image_angle, Set_image_angle}, {"image_alpha", Get_image_alpha, Set_image_alpha},
        {"image_blend", Get_image_blend, Set_image_blend}, {"image_speed", Get_image_speed, Set_image_speed},
        {"mask_index", Get_mask_index, Set_mask_index}, {"path_index", Get_path_index, nullptr},
        {"path_position", Get_path_position, Set_path_position},
        {"path_positionprevious", Get_path_positionprevious, Set_path_positionprevious},
        {"path_speed", Get_path_speed, Set_path_speed}, {"path_scale", Get_path_scale, Set_path_scale},
        {"path_orientation", Get_path_orientation, Set_path_orientation},
        {"path_endaction", Get_path_endaction, Set_path_endaction},
        {"timeline_index", Get_timeline_index, Set_timeline_index},
        {"timeline_position", Get_timeline_position, Set_timeline_position},
        {"timeline_speed", Get_timeline_speed, Set_timeline_speed},
        {"timeline_running", Get_timeline_running, Set_timeline_running},
        {"timeline_loop", Get_timeline_loop, Set_timeline_loop},
        {"async_load", HookGetByName, nullptr}, {"event_data", HookGetByName, nullptr},
        {"iap_data", HookGetByName, nullptr},
    };
    for (const Entry& e : entries) Variable_AddBuiltin(e.name, e.get, e.set);
    const char* const physics[PHY_VARIABLE_COUNT] = {
        "phy_rotation", "phy_position_x", "phy_position_y", "phy_angular_velocity", "phy_linear_velocity_x",
        "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y", "phy_angular_damping", "phy_linear_damping",
        "phy_bullet", "phy_fixed_rotation", "phy_active", "phy_mass", "phy_inertia", "phy_com_x", "phy_com_y",
        "phy_speed", "phy_dynamic", "phy_kinematic", "phy_sleeping", "phy_position_xprevious",
        "phy_position_yprevious", "phy_collision_points", "phy_collision_x", "phy_collision_y",
        "phy_col_normal_x", "phy_col_normal_y"};
    AddPhysicsVariables(physics, std::make_integer_sequence<int, PHY_VARIABLE_COUNT>());
    Variable_AddBuiltin("display_aa", HookGetByName, nullptr);
    Variable_AddBuiltin("delta_time", HookGetByName, nullptr);
    Variable_AddBuiltin("webgl_enabled", Get_webgl_enabled, nullptr);
    Variable_AddBuiltin("layer", Get_layer, Set_layer);
    Variable_AddBuiltin("in_sequence", Get_in_sequence, nullptr);
    Variable_AddBuiltin("sequence_instance", Get_sequence_instance, nullptr);
    Variable_AddBuiltin("drawn_by_sequence", Get_drawn_by_sequence, Set_drawn_by_sequence);
}

namespace {
const char* NameOfCurrentHook() { return Variable_BuiltinName(g_CurrentBuiltinVariable); }
}  // namespace

void Variable_RegisterGlobalBuiltins() {
    g_BuiltinInstanceBoundary = Variable_BuiltinCount();
    Variable_AddBuiltin("argument_relative", Get_argument_relative, nullptr);
    Variable_AddBuiltin("argument", Get_argument, Set_argument);
    Variable_AddBuiltin("argument0", Get_argumentN<0>, Set_argumentN<0>);
    Variable_AddBuiltin("argument1", Get_argumentN<1>, Set_argumentN<1>);
    Variable_AddBuiltin("argument2", Get_argumentN<2>, Set_argumentN<2>);
    Variable_AddBuiltin("argument3", Get_argumentN<3>, Set_argumentN<3>);
    Variable_AddBuiltin("argument4", Get_argumentN<4>, Set_argumentN<4>);
    Variable_AddBuiltin("argument5", Get_argumentN<5>, Set_argumentN<5>);
    Variable_AddBuiltin("argument6", Get_argumentN<6>, Set_argumentN<6>);
    Variable_AddBuiltin("argument7", Get_argumentN<7>, Set_argumentN<7>);
    Variable_AddBuiltin("argument8", Get_argumentN<8>, Set_argumentN<8>);
    Variable_AddBuiltin("argument9", Get_argumentN<9>, Set_argumentN<9>);
    Variable_AddBuiltin("argument10", Get_argumentN<10>, Set_argumentN<10>);
    Variable_AddBuiltin("argument11", Get_argumentN<11>, Set_argumentN<11>);
    Variable_AddBuiltin("argument12", Get_argumentN<12>, Set_argumentN<12>);
    Variable_AddBuiltin("argument13", Get_argumentN<13>, Set_argumentN<13>);
    Variable_AddBuiltin("argument14", Get_argumentN<14>, Set_argumentN<14>);
    Variable_AddBuiltin("argument15", Get_argumentN<15>, Set_argumentN<15>);
    Variable_AddBuiltin("argument_count", Get_argument_count, nullptr);
    for (const HookedEntry& e : kHookedGlobals) {
        if (std::strcmp(e.name, "room") == 0) {
            // pointer_invalid … infinity stand between debug_mode and room.
            Variable_AddBuiltin("pointer_invalid", Get_pointer_invalid, nullptr);
            Variable_AddBuiltin("pointer_null", Get_pointer_null, nullptr);
            Variable_AddBuiltin("undefined", Get_undefined, nullptr);
            Variable_AddBuiltin("NaN", Get_NaN, nullptr);
            Variable_AddBuiltin("infinity", Get_infinity, nullptr);
        }
        if (std::strcmp(e.name, "score") == 0)
            Variable_AddBuiltin("transition_steps", Get_transition_steps, Set_transition_steps);
        Variable_AddBuiltin(e.name, HookGetByName, e.settable ? HookSetByName : nullptr);
    }
    for (const HookedEntry& e : kPlatformAndRollback)
        Variable_AddBuiltin(e.name, HookGetByName, e.settable ? HookSetByName : nullptr);
}

void Variable_InitBuiltins() {
    Variable_ResetBuiltins();
    Variable_RegisterInstanceBuiltins();
    Variable_RegisterGlobalBuiltins();
}

static bool HookGetByName(CInstance*, int32_t index, RValue* out) {
    return GlobalGet(NameOfCurrentHook(), index, out);
}
static bool HookSetByName(CInstance*, int32_t index, RValue* value) {
    return GlobalSet(NameOfCurrentHook(), index, value);
}
