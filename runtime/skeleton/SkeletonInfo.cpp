// What sprite_get_info adds for a skeleton sprite: its atlas pages and,
// once its data is read, the names of its animations and skins and the
// setup values of its bones and slots.
#include "runtime/skeleton/SkeletonSprite.h"

#include "runtime/sprites/Sprite_Class.h"
#include "runtime/values/Array.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"

namespace {

// An array member of n elements, each made by make(i).
template <typename Make>
void SetArray(QVObjectBase* info, const char* name, size_t n, Make make) {
    RValue array = RValue_Undefined();
    RValue_SetNewArray(&array, (int32_t)n);
    // Filled from the last element down, so the array is sized once.
    for (size_t i = n; i-- > 0;) make(Array_GetWritableElement(&array, (int32_t)i), i);
    ObjectBase_SetMemberValue(info, name, &array);
    RValue_Free(&array);
}

void SetObject(RValue* cell, QVObjectBase* object) {
    cell->v64 = 0;
    cell->obj = object;
    cell->flags = 0;
    cell->kind = VALUE_OBJECT;
}

QVObjectBase* BoneStruct(const SkBoneData& b) {
    QVObjectBase* s = Struct_New();
    if (b.parent) {
        ObjectBase_SetMemberString(s, "parent", b.parent->name.c_str());
    } else {
        RValue none = RValue_Undefined();
        ObjectBase_SetMemberValue(s, "parent", &none);
    }
    ObjectBase_SetMemberString(s, "name", b.name.c_str());
    ObjectBase_SetMemberInt(s, "index", b.index);
    ObjectBase_SetMemberReal(s, "length", b.length);
    ObjectBase_SetMemberReal(s, "x", b.x);
    ObjectBase_SetMemberReal(s, "y", b.y);
    ObjectBase_SetMemberReal(s, "rotation", b.rotation);
    ObjectBase_SetMemberReal(s, "scale_x", b.scaleX);
    ObjectBase_SetMemberReal(s, "scale_y", b.scaleY);
    ObjectBase_SetMemberReal(s, "shear_x", b.shearX);
    ObjectBase_SetMemberReal(s, "shear_y", b.shearY);
    ObjectBase_SetMemberInt(s, "transform_mode", b.inherit);
    return s;
}

QVObjectBase* SlotStruct(const SkSlotData& d) {
    QVObjectBase* s = Struct_New();
    ObjectBase_SetMemberString(s, "name", d.name.c_str());
    ObjectBase_SetMemberInt(s, "index", d.index);
    ObjectBase_SetMemberString(s, "bone", d.bone ? d.bone->name.c_str() : "(none)");
    ObjectBase_SetMemberString(s, "attachment", d.hasAttachment ? d.attachmentName.c_str() : "(none)");
    ObjectBase_SetMemberReal(s, "red", d.color.r);
    ObjectBase_SetMemberReal(s, "green", d.color.g);
    ObjectBase_SetMemberReal(s, "blue", d.color.b);
    ObjectBase_SetMemberReal(s, "alpha", d.color.a);
    ObjectBase_SetMemberInt(s, "blend_mode", d.blendMode);
    if (d.hasDark) {
        ObjectBase_SetMemberReal(s, "dark_red", d.dark.r);
        ObjectBase_SetMemberReal(s, "dark_green", d.dark.g);
        ObjectBase_SetMemberReal(s, "dark_blue", d.dark.b);
        ObjectBase_SetMemberReal(s, "dark_alpha", d.dark.a);
    }
    return s;
}

}  // namespace

void SkeletonSprite_Info(const CSprite* sprite, QVObjectBase* info) {
    const CSkeletonSprite* k = SkeletonSprite_Of(sprite);
    if (!k) return;
    const int32_t pages = k->GetTexturePageCount();
    ObjectBase_SetMemberInt(info, "num_atlas", pages);
    SetArray(info, "atlas_textures", (size_t)pages, [&](RValue* cell, size_t i) {
        *cell = RValue_Real(k->atlas->pages[i]->textureId);
    });
    ObjectBase_SetMemberBool(info, "premultiplied", k->IsPremultiplied());
    if (!k->skeleton_data) return;
    const SkSkeletonData& d = *k->skeleton_data;
    SetArray(info, "animation_names", d.animations.size(), [&](RValue* cell, size_t i) {
        *cell = RValue_Undefined();
        RValue_InitStringCopy(cell, d.animations[i]->name.c_str());
    });
    SetArray(info, "skin_names", d.skins.size(), [&](RValue* cell, size_t i) {
        *cell = RValue_Undefined();
        RValue_InitStringCopy(cell, d.skins[i]->name.c_str());
    });
    SetArray(info, "bones", d.bones.size(), [&](RValue* cell, size_t i) { SetObject(cell, BoneStruct(*d.bones[i])); });
    SetArray(info, "slots", d.slots.size(), [&](RValue* cell, size_t i) { SetObject(cell, SlotStruct(*d.slots[i])); });
}
