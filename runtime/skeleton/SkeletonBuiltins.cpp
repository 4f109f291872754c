// The skeleton_* and draw_skeleton* builtins: each converts its arguments,
// finds the calling instance's skeleton (made on first use) or a sprite's
// skeleton data, and calls one operation. Without a skeleton a builtin
// does nothing and returns its default.
#include <cmath>
#include <string>
#include <vector>

#include "runtime/datafile/AssetTables.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/skeleton/SkeletonInstance.h"
#include "runtime/skeleton/SkeletonModule.h"
#include "runtime/skeleton/SkeletonSprite.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/values/Array.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"

namespace {

#define I(n) Arg_GetInt32(args, n)
#define F(n) Arg_GetFloat(args, n)
#define B(n) Arg_GetBool(args, n)
#define S(n) Arg_GetString(args, n)

CSkeletonInstance* Self(CInstance* self) {
    CSkeletonInstance* s = Instance_GetSkeleton(self);
    if (s) SkBone_SetYDown(true);
    return s;
}

void SetString(RValue* result, const std::string& s) {
    RValue_Free(result);
    RValue_SetStringCopy(result, s.c_str());
}

void SetBool(RValue* result, bool b) {
    RValue_Free(result);
    *result = RValue_Bool(b);
}

void SetNumbers(RValue* result, const std::vector<double>& v) {
    RValue_Free(result);
    RValue_SetRealArray(result, (int)v.size(), v.data());
}

// The skeleton data of a sprite argument, or null.
CSkeletonSprite* SkeletonSpriteArg(int32_t index, CSprite** sprite = nullptr) {
    CSprite* s = Sprite_GetByIndex(index);
    if (sprite) *sprite = s;
    return (s && s->kind == SPRITE_SKELETON) ? SkeletonSprite_Of(s) : nullptr;
}

// A list argument that exists; raises otherwise.
bool ListArg(int32_t index) {
    if (DsList_Lookup(index)) return true;
    Error_Raise("Data structure with index does not exist.");
    return false;
}

// ---- Animation ----

BUILTIN(F_animation_set) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, s ? 1 : 0);
    if (!s) return;
    const bool loop = argc > 1 ? B(1) : true;
    if (!s->SetAnimation(S(0), loop, self)) {
        self->image_index = 0;
        s->SetTrackFrame(0, 0);
    }
}

BUILTIN(F_animation_set_ext) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, s ? 1 : -1);
    if (!s) return;
    const int32_t track = I(1);
    const bool loop = argc > 2 ? B(2) : true;
    if (!s->SetAnimationOnTrack(S(0), track, loop, self) && track == 0) {
        self->image_index = 0;
        s->SetTrackFrame(0, 0);
    }
}

BUILTIN(F_animation_get) {
    CSkeletonInstance* s = Self(self);
    SetString(result, s ? s->GetTrackAnimationName(0) : std::string());
}

BUILTIN(F_animation_get_ext) {
    CSkeletonInstance* s = Self(self);
    SetString(result, s ? s->GetTrackAnimationName(I(0)) : std::string());
}

BUILTIN(F_animation_clear) {
    Builtin_SetReal(result, 0);
    if (CSkeletonInstance* s = Self(self)) s->ClearTrack(I(0));
}

BUILTIN(F_animation_mix) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, s ? 1 : -1);
    if (s) s->SetMix(S(0), S(1), F(2));
}

BUILTIN(F_animation_get_frame) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, s ? s->GetTrackFrame(I(0)) : -1);
}

BUILTIN(F_animation_set_frame) {
    Builtin_SetReal(result, 0);
    if (CSkeletonInstance* s = Self(self)) s->SetTrackFrame(I(0), F(1));
}

BUILTIN(F_animation_get_position) {
    Builtin_SetReal(result, -1);
    CSkeletonInstance* s = Self(self);
    if (!s) return;
    const int32_t track = I(0);
    const double c = std::trunc(s->GetTrackFrameCount(nullptr, track));
    const double f = std::trunc(s->GetTrackFrame(track));
    if (c == 0) return;
    Builtin_SetReal(result, std::min(1.0, std::max(0.0, f / c)));
}

BUILTIN(F_animation_set_position) {
    Builtin_SetReal(result, 0);
    CSkeletonInstance* s = Self(self);
    if (!s) return;
    const int32_t track = I(0);
    double p = Arg_GetReal(args, 1);
    p -= std::trunc(p);
    if (p < 0) p += 1;
    const double c = std::trunc(s->GetTrackFrameCount(nullptr, track));
    if (c == 0) return;
    double frame = std::trunc(c * p);
    frame = std::max(0.0, std::min(c - 1, frame));
    s->SetTrackFrame(track, (float)frame);
}

BUILTIN(F_animation_is_finished) {
    CSkeletonInstance* s = Self(self);
    SetBool(result, s && s->IsTrackFinished(I(0)));
}

BUILTIN(F_animation_is_looping) {
    CSkeletonInstance* s = Self(self);
    SetBool(result, s && s->IsTrackLooping(I(0)));
}

BUILTIN(F_animation_get_duration) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, s ? s->GetAnimationDuration(S(0)) : 0);
}

BUILTIN(F_animation_get_frames) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, s ? s->GetAnimationFrames(S(0)) : 0);
}

BUILTIN(F_animation_get_event_frames) {
    CSkeletonInstance* s = Self(self);
    std::vector<float> frames;
    if (!s || !s->GetEventFrames(S(0), S(1), &frames) || frames.empty()) {
        SetNumbers(result, {-1});
        return;
    }
    SetNumbers(result, std::vector<double>(frames.begin(), frames.end()));
}

template <void (CSkeletonSprite::*List)(int32_t) const>
void ListInto(RValue* result, RValue* args, const char* message) {
    Builtin_SetReal(result, -1);
    const int32_t list = I(1);
    CSkeletonSprite* s = SkeletonSpriteArg(I(0));
    if (!s) {
        Error_Raise("%s", message);
        return;
    }
    if (!ListArg(list)) return;
    (s->*List)(list);
}

BUILTIN(F_animation_list) {
    ListInto<&CSkeletonSprite::ListAnimations>(result, args, "skeleton_animation_list: Sprite is not a Skeleton");
}

// ---- Skins ----

BUILTIN(F_skin_set) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, -1);
    if (!s) return;
    const RValue& v = args[0];
    if (RValue_Kind(v) == VALUE_OBJECT && v.obj && v.obj->objectKind == OBJECT_KIND_SKELETON_SKIN) {
        s->SetSkinObject(static_cast<CSkeletonSkin*>(v.obj));
        return;
    }
    s->SetSkin(S(0));
    Builtin_SetReal(result, 1);
}

BUILTIN(F_skin_get) {
    CSkeletonInstance* s = Self(self);
    SetString(result, s ? s->GetSkinName() : std::string());
}

BUILTIN(F_skin_create) {
    const RValue& list = args[1];
    if (RValue_Kind(list) != VALUE_ARRAY) {
        Error_Raise("skeleton_skin_create argument 2 incorrect type (%s) expecting an Array", RValue_KindName(&list));
        return;
    }
    std::vector<std::string> names;
    for (int32_t i = 0; i < Array_Length(list.arr); ++i) {
        const RValue* e = Array_Element(list.arr, i);
        if (RValue_Kind(*e) != VALUE_STRING) {
            Error_Raise("skeleton_skin_create argument 2 [array element %d] incorrect type (%s) expecting a String", i,
                        RValue_KindName(e));
            return;
        }
        names.emplace_back(RValue_Text(e) ? RValue_Text(e) : "");
    }
    CSkeletonInstance* s = Self(self);
    if (!s) return;
    CSkeletonSkin* skin = s->CreateSkin(S(0), names);
    RValue_SetObject(result, skin);
}

BUILTIN(F_skin_list) {
    ListInto<&CSkeletonSprite::ListSkins>(result, args, "skeleton_skin_list: Sprite is not a Skeleton");
}

// ---- Attachments ----

void CreateAttachment(RValue* result, CInstance* self, RValue* args, bool colour, bool replace) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, -1);
    if (!s) return;
    CSprite* sprite = Sprite_GetByIndex(I(1));
    const int32_t frame = I(2);
    if (!sprite || frame < 0) return;
    if (sprite->kind != SPRITE_BITMAP) {
        Skeleton_Console("ERROR: Sprite '%s' is not valid for use as an attachment (must be a bitmap)\n",
                         sprite->name ? sprite->name : "");
        return;
    }
    const uint32_t c = colour ? (uint32_t)I(8) : 0xFFFFFFFFu;
    const float alpha = colour ? F(9) : 1.0f;
    s->CreateAttachment(S(0), sprite, frame, F(3), F(4), F(5), F(6), F(7), c, alpha, replace);
    Builtin_SetReal(result, 1);
}

BUILTIN(F_attachment_create) { CreateAttachment(result, self, args, false, false); }
BUILTIN(F_attachment_create_colour) { CreateAttachment(result, self, args, true, false); }
BUILTIN(F_attachment_replace) { CreateAttachment(result, self, args, false, true); }
BUILTIN(F_attachment_replace_colour) { CreateAttachment(result, self, args, true, true); }

BUILTIN(F_attachment_destroy) {
    CSkeletonInstance* s = Self(self);
    if (s && !s->DestroyAttachment(S(0)))
        Skeleton_Console("skeleton_attachment_destroy: Attempted to destroy non-existant attachment '%s'\n",
                         S(0) ? S(0) : "");
}

BUILTIN(F_attachment_exists) {
    CSkeletonInstance* s = Self(self);
    if (s) SetBool(result, s->FindAttachment(nullptr, S(0), true));
}

BUILTIN(F_attachment_get) {
    CSkeletonInstance* s = Self(self);
    SetString(result, s ? s->GetAttachment(S(0)) : std::string());
}

BUILTIN(F_attachment_set) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, -1);
    if (!s) return;
    std::string name;
    bool haveName = false;
    if (RValue_Kind(args[1]) == VALUE_STRING) {
        name = S(1) ? S(1) : "";
        haveName = true;
    } else if (CSprite* sprite = Sprite_GetByIndex(I(1))) {
        name = sprite->name ? sprite->name : "";
        haveName = true;
        if (!s->FindAttachment(S(0), name.c_str(), false))
            s->CreateAttachment(name.c_str(), sprite, 0, (float)sprite->xOrigin, (float)sprite->yOrigin, 1, 1, 0,
                                0xFFFFFFFFu, 1, false);
    }
    s->SetAttachment(S(0), haveName ? name.c_str() : nullptr, false);
    Builtin_SetReal(result, 1);
}

// ---- Bones ----

template <bool (CSkeletonInstance::*Op)(const char*, int32_t)>
void BoneOp(RValue* result, CInstance* self, RValue* args) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, s ? ((s->*Op)(S(0), I(1)) ? 1 : 0) : -1);
}

BUILTIN(F_bone_data_get) { BoneOp<&CSkeletonInstance::GetBoneData>(result, self, args); }
BUILTIN(F_bone_data_set) { BoneOp<&CSkeletonInstance::SetBoneData>(result, self, args); }
BUILTIN(F_bone_state_get) { BoneOp<&CSkeletonInstance::GetBoneState>(result, self, args); }
BUILTIN(F_bone_state_set) { BoneOp<&CSkeletonInstance::SetBoneState>(result, self, args); }
BUILTIN(F_bone_list) {
    ListInto<&CSkeletonSprite::ListBones>(result, args, "skeleton_bone_list: Sprite is not a Skeleton");
}

// ---- Slots ----

BUILTIN(F_slot_colour_set) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, s ? 1 : -1);
    if (!s) return;
    s->SetSlotColour(S(0), (uint32_t)I(1));
    s->SetSlotAlpha(S(0), F(2));
}

BUILTIN(F_slot_colour_get) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, s ? (double)s->GetSlotColour(S(0)) : -1);
}

BUILTIN(F_slot_alpha_get) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, s ? s->GetSlotAlpha(S(0)) : -1);
}

BUILTIN(F_slot_list) {
    ListInto<&CSkeletonSprite::ListSlotNames>(result, args, "skeleton_slot_list: Sprite is not a Skeleton");
}

BUILTIN(F_slot_data) {
    Builtin_SetReal(result, -1);
    const int32_t list = I(1);
    CSkeletonSprite* s = SkeletonSpriteArg(I(0));
    if (!s) {
        Error_Raise("skeleton_slot_map: Sprite is not a Skeleton");
        return;
    }
    if (!ListArg(list)) return;
    s->ListSlotData(list);
    Builtin_SetReal(result, 1);
}

BUILTIN(F_slot_data_instance) {
    Builtin_SetReal(result, -1);
    CSkeletonInstance* s = self ? Self(self) : nullptr;
    const int32_t list = I(0);
    if (!s || !ListArg(list)) return;
    s->ListSlots(list);
    Builtin_SetReal(result, 1);
}

BUILTIN(F_find_slot) {
    Builtin_SetReal(result, -1);
    CSkeletonInstance* s = Self(self);
    CSprite* sprite = nullptr;
    CSkeletonSprite* data = s ? SkeletonSpriteArg(self->spriteIndex, &sprite) : nullptr;
    if (!data) return;
    const float count = s->GetTrackFrameCount(sprite, 0);
    const float frame = count > 0 ? Math_WrapFloat(self->image_index, count) : self->image_index;
    data->FindSlotsAtPoint(self, sprite, nullptr, nullptr, frame, self->x, self->y, self->image_xscale,
                           self->image_yscale, self->image_angle, F(0), F(1), I(2));
    Builtin_SetReal(result, 1);
}

// ---- Bounds ----

BUILTIN(F_collision_draw_set) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, s ? 1 : -1);
    if (s) s->draw_collision = B(0);
}

BUILTIN(F_get_minmax) {
    CSkeletonInstance* s = Self(self);
    float box[4] = {0, 0, 0, 0};
    if (!s || !s->GetMinMax(box)) box[0] = box[1] = box[2] = box[3] = 0;
    SetNumbers(result, {box[0], box[1], box[2], box[3]});
}

BUILTIN(F_get_num_bounds) {
    CSkeletonInstance* s = Self(self);
    Builtin_SetReal(result, s ? s->GetBoundsCount() : 0);
}

BUILTIN(F_get_bounds) {
    CSkeletonInstance* s = Self(self);
    std::string name;
    std::vector<float> v;
    RValue_Free(result);
    if (!s || !s->GetBoundsPolygon(I(0), &name, &v)) {
        RValue_SetNewArray(result, 2);
        RValue_SetStringCopy(Array_Element(result->arr, 1), "");
        return;
    }
    const int32_t n = (int32_t)v.size() / 2;
    RValue_SetNewArray(result, 2 + n * 2);
    *Array_Element(result->arr, 0) = RValue_Real(n);
    RValue_SetStringCopy(Array_Element(result->arr, 1), name.c_str());
    for (int32_t i = 0; i < n * 2; ++i) *Array_Element(result->arr, 2 + i) = RValue_Real(v[(size_t)i]);
}

// ---- Drawing ----

const char* NameArg(RValue* args, int n) {
    return RValue_Kind(args[n]) == VALUE_STRING ? S(n) : nullptr;
}

BUILTIN(F_draw_skeleton) {
    Builtin_SetReal(result, -1);
    const int32_t index = I(0);
    CSprite* sprite = nullptr;
    CSkeletonSprite* s = SkeletonSpriteArg(index, &sprite);
    if (!s) return;
    CInstance* inst = (self && self->spriteIndex == index) ? self : nullptr;
    s->DrawAnimation(sprite, NameArg(args, 1), NameArg(args, 2), F(3), F(4), F(5), F(6), F(7), F(8), (uint32_t)I(9),
                     F(10), inst);
}

BUILTIN(F_draw_skeleton_time) {
    Builtin_SetReal(result, -1);
    CSkeletonSprite* s = SkeletonSpriteArg(I(0));
    if (s) s->DrawTime(NameArg(args, 1), NameArg(args, 2), F(3), F(4), F(5), F(6), F(7), F(8), (uint32_t)I(9), F(10));
}

BUILTIN(F_draw_skeleton_collision) {
    Builtin_SetReal(result, -1);
    CSprite* sprite = nullptr;
    CSkeletonSprite* s = SkeletonSpriteArg(I(0), &sprite);
    if (s) s->DrawCollision(sprite, NameArg(args, 1), F(2), F(3), F(4), F(5), F(6), F(7));
}

BUILTIN(F_draw_skeleton_instance) {
    Builtin_SetReal(result, -1);
    const int32_t id = I(0);
    CInstance* inst = id >= 0 ? InstanceMap_Find(id) : nullptr;
    if (!inst) {
        Skeleton_Console("skeleton_draw_instance: could not find specified instance %d\n", id);
        return;
    }
    CSkeletonInstance* source = Instance_GetSkeleton(inst);
    if (!source || !source->skeleton) {
        Skeleton_Console("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
        return;
    }
    CSprite* sprite = nullptr;
    if (CSkeletonSprite* s = SkeletonSpriteArg(inst->spriteIndex, &sprite))
        s->DrawInstance(*source, NameArg(args, 1), NameArg(args, 2), F(3), F(4), F(5), F(6), F(7), F(8),
                        (uint32_t)I(9), F(10));
}

}  // namespace

void Skeleton_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"skeleton_animation_set", F_animation_set, 1, 2},
        {"skeleton_animation_set_ext", F_animation_set_ext, 2, 3},
        {"skeleton_animation_get", F_animation_get, 0},
        {"skeleton_animation_get_ext", F_animation_get_ext, 1},
        {"skeleton_animation_clear", F_animation_clear, 1},
        {"skeleton_animation_mix", F_animation_mix, 3},
        {"skeleton_animation_get_frame", F_animation_get_frame, 1},
        {"skeleton_animation_set_frame", F_animation_set_frame, 2},
        {"skeleton_animation_get_position", F_animation_get_position, 1},
        {"skeleton_animation_set_position", F_animation_set_position, 2},
        {"skeleton_animation_is_finished", F_animation_is_finished, 1},
        {"skeleton_animation_is_looping", F_animation_is_looping, 1},
        {"skeleton_animation_get_duration", F_animation_get_duration, 1},
        {"skeleton_animation_get_frames", F_animation_get_frames, 1},
        {"skeleton_animation_get_event_frames", F_animation_get_event_frames, 2},
        {"skeleton_animation_list", F_animation_list, 2},
        {"skeleton_skin_set", F_skin_set, 2},
        {"skeleton_skin_get", F_skin_get, 2},
        {"skeleton_skin_create", F_skin_create, 2},
        {"skeleton_skin_list", F_skin_list, 2},
        {"skeleton_attachment_create", F_attachment_create, 8},
        {"skeleton_attachment_create_color", F_attachment_create_colour, 10},
        {"skeleton_attachment_create_colour", F_attachment_create_colour, 10},
        {"skeleton_attachment_replace", F_attachment_replace, 8},
        {"skeleton_attachment_replace_color", F_attachment_replace_colour, 10},
        {"skeleton_attachment_replace_colour", F_attachment_replace_colour, 10},
        {"skeleton_attachment_destroy", F_attachment_destroy, 1},
        {"skeleton_attachment_exists", F_attachment_exists, 1},
        {"skeleton_attachment_get", F_attachment_get, 2},
        {"skeleton_attachment_set", F_attachment_set, 2},
        {"skeleton_bone_data_get", F_bone_data_get, 2},
        {"skeleton_bone_data_set", F_bone_data_set, 2},
        {"skeleton_bone_state_get", F_bone_state_get, 2},
        {"skeleton_bone_state_set", F_bone_state_set, 2},
        {"skeleton_bone_list", F_bone_list, 2},
        {"skeleton_slot_colour_set", F_slot_colour_set, 3},
        {"skeleton_slot_color_set", F_slot_colour_set, 3},
        {"skeleton_slot_colour_get", F_slot_colour_get, 1},
        {"skeleton_slot_color_get", F_slot_colour_get, 1},
        {"skeleton_slot_alpha_get", F_slot_alpha_get, 1},
        {"skeleton_slot_list", F_slot_list, 2},
        {"skeleton_slot_data", F_slot_data, 2},
        {"skeleton_slot_data_instance", F_slot_data_instance, 1},
        {"skeleton_find_slot", F_find_slot, 3},
        {"skeleton_collision_draw_set", F_collision_draw_set, 1},
        {"skeleton_get_minmax", F_get_minmax, 0},
        {"skeleton_get_num_bounds", F_get_num_bounds, 0},
        {"skeleton_get_bounds", F_get_bounds, 1},
        {"draw_skeleton", F_draw_skeleton, 11},
        {"draw_skeleton_time", F_draw_skeleton_time, 11},
        {"draw_skeleton_collision", F_draw_skeleton_collision, 9},
        {"draw_skeleton_instance", F_draw_skeleton_instance, 4, 11},
    };
    Function_AddTable(kBuiltins);
}
