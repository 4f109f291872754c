// The sprite builtins: drawing, queries and run-time sprites. Each wrapper
// reads its arguments, calls the sprite module and sets the result.
#include <cmath>
#include <cstring>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/InPlaceBuiltins.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/Transform.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/SpritesUpcalls.h"

namespace {

// A number argument as a float: a real, by far the most common, at once.
inline float Float(const RValue* args, int n) {
    return RValue_Kind(args[n]) == VALUE_REAL ? (float)args[n].real : Arg_GetFloat(args, n);
}
// The same as an int32: a real within its range truncated at once (what
// the whole conversion gives it); anything else, NaN and the clamped ends
// among them, the whole way.
inline int32_t Int32(const RValue* args, int n) {
    const RValue& v = args[n];
    if (RValue_Kind(v) == VALUE_REAL && std::fabs(v.real) < 2147483648.0) return (int32_t)v.real;
    return Arg_GetInt32(args, n);
}

[[gnu::cold, gnu::noinline]] void NoSpriteToDraw() { Error_Raise("Trying to draw non-existing sprite."); }
// The sprite a draw names (null, its error raised, when there is none);
// inline in each draw, its error apart.
[[gnu::always_inline]] inline CSprite* DrawTarget(RValue* args) {
    CSprite* s = Sprite_GetByIndex(Int32(args, 0));
    if (__builtin_expect(!s, 0)) NoSpriteToDraw();
    return s;
}

// A frame below 0 names the calling instance's image index.
[[gnu::noinline]] float SelfFrame(CInstance* self, float f) {
    if (self && g_SpritesUpcalls.imageIndex) return g_SpritesUpcalls.imageIndex(self);
    return f;
}
// The frame argument; a frame of 0 or more, by far the most common, at once.
inline float FrameArg(CInstance* self, RValue* args, int n) {
    float f = Float(args, n);
    if (f < 0) return SelfFrame(self, f);
    return f;
}

void TileArea(float* left, float* top, float* width, float* height) {
    const float* r = g_ViewState.cullRect;
    if (r[2] > r[0] && r[3] > r[1]) {
        *left = r[0], *top = r[1], *width = r[2] - r[0], *height = r[3] - r[1];
        return;
    }
    int32_t w = 0, h = 0;
    Graphics_GetScreenSize(&w, &h);
    *left = 0, *top = 0, *width = (float)w, *height = (float)h;
}

static BUILTIN(F_DrawSprite) {
    if (CSprite* s = DrawTarget(args)) s->DrawSimple(FrameArg(self, args, 1), Float(args, 2), Float(args, 3));
}

static BUILTIN(F_DrawSpriteExt) {
    if (CSprite* s = DrawTarget(args))
        s->DrawFrame(FrameArg(self, args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                     Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetUInt32(args, 7), Arg_GetFloat(args, 8));
}

static BUILTIN(F_DrawSpritePart) {
    if (CSprite* s = DrawTarget(args))
        s->DrawPart((int32_t)FrameArg(self, args, 1), Float(args, 2), Float(args, 3), Float(args, 4), Float(args, 5),
                    Float(args, 6), Float(args, 7), 1, 1, 0xFFFFFF, DrawState_Alpha());
}

static BUILTIN(F_DrawSpritePartExt) {
    if (CSprite* s = DrawTarget(args))
        s->DrawPart((int32_t)FrameArg(self, args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                    Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
                    Arg_GetFloat(args, 8), Arg_GetFloat(args, 9), Arg_GetUInt32(args, 10), Arg_GetFloat(args, 11));
}

static BUILTIN(F_DrawSpriteGeneral) {
    if (CSprite* s = DrawTarget(args))
        s->DrawGeneral((int32_t)FrameArg(self, args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                       Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
                       Arg_GetFloat(args, 8), Arg_GetFloat(args, 9), Arg_GetFloat(args, 10), Arg_GetUInt32(args, 11),
                       Arg_GetUInt32(args, 12), Arg_GetUInt32(args, 13), Arg_GetUInt32(args, 14), Arg_GetFloat(args, 15));
}

static BUILTIN(F_DrawSpriteStretched) {
    if (CSprite* s = DrawTarget(args))
        s->DrawStretched((int32_t)FrameArg(self, args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                         Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), 0xFFFFFF, DrawState_Alpha());
}

static BUILTIN(F_DrawSpriteStretchedExt) {
    if (CSprite* s = DrawTarget(args))
        s->DrawStretched((int32_t)FrameArg(self, args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                         Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetUInt32(args, 6), Arg_GetFloat(args, 7));
}

static BUILTIN(F_DrawSpriteTiled) {
    if (CSprite* s = DrawTarget(args)) {
        float l, t, w, h;
        TileArea(&l, &t, &w, &h);
        s->DrawTiled((int32_t)FrameArg(self, args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), 1, 1, true, true,
                     l, t, w, h, 0xFFFFFF, DrawState_Alpha());
    }
}

static BUILTIN(F_DrawSpriteTiledExt) {
    if (CSprite* s = DrawTarget(args)) {
        float l, t, w, h;
        TileArea(&l, &t, &w, &h);
        s->DrawTiled((int32_t)FrameArg(self, args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                     Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), true, true, l, t, w, h, Arg_GetUInt32(args, 6),
                     Arg_GetFloat(args, 7));
    }
}

static BUILTIN(F_DrawSpritePos) {
    if (CSprite* s = DrawTarget(args))
        s->DrawPos((int32_t)FrameArg(self, args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                   Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8),
                   Arg_GetFloat(args, 9), Arg_GetFloat(args, 10));
}

void SpriteChanged(int32_t sprite) {
    if (g_SpritesUpcalls.spriteChanged) g_SpritesUpcalls.spriteChanged(sprite);
}

// Queries: -1 for no sprite.
template <typename F>
void Query(RValue* result, RValue* args, F read) {
    CSprite* s = Sprite_GetByIndex(Int32(args, 0));
    *result = RValue_Real(s ? (double)read(s) : -1.0);
}

static BUILTIN(F_SpriteExists) { *result = RValue_Real(SpriteTable_Exists(Arg_GetInt32(args, 0)) ? 1 : 0); }
static BUILTIN(F_SpriteGetName) { RValue_InitStringCopy(result, Sprite_GetName(Arg_GetInt32(args, 0))); }
static BUILTIN(F_SpriteGetNumber) { Query(result, args, [](CSprite* s) { return s->frameCount; }); }
static BUILTIN(F_SpriteGetWidth) { Query(result, args, [](CSprite* s) { return s->width; }); }
static BUILTIN(F_SpriteGetHeight) { Query(result, args, [](CSprite* s) { return s->height; }); }
static BUILTIN(F_SpriteGetXOffset) { Query(result, args, [](CSprite* s) { return s->xOrigin; }); }
static BUILTIN(F_SpriteGetYOffset) { Query(result, args, [](CSprite* s) { return s->yOrigin; }); }
static BUILTIN(F_SpriteGetBBoxMode) { Query(result, args, [](CSprite* s) { return s->bboxMode; }); }
static BUILTIN(F_SpriteGetBBoxLeft) { Query(result, args, [](CSprite* s) { return s->bboxLeft; }); }
static BUILTIN(F_SpriteGetBBoxTop) { Query(result, args, [](CSprite* s) { return s->bboxTop; }); }
static BUILTIN(F_SpriteGetBBoxRight) { Query(result, args, [](CSprite* s) { return s->bboxRight; }); }
static BUILTIN(F_SpriteGetBBoxBottom) { Query(result, args, [](CSprite* s) { return s->bboxBottom; }); }

static BUILTIN(F_SpriteSetOffset) {
    if (CSprite* s = Sprite_GetByIndex(Arg_GetInt32(args, 0))) {
        s->xOrigin = Arg_GetInt32(args, 1);
        s->yOrigin = Arg_GetInt32(args, 2);
        s->UpdateBoundingBox();
        SpriteChanged(Arg_GetInt32(args, 0));
    }
}

static BUILTIN(F_SpriteSetBBoxMode) {
    if (CSprite* s = Sprite_GetByIndex(Arg_GetInt32(args, 0))) {
        s->SetBBoxMode(Arg_GetInt32(args, 1));
        SpriteChanged(Arg_GetInt32(args, 0));
    }
}

static BUILTIN(F_SpriteSetBBox) {
    if (CSprite* s = Sprite_GetByIndex(Arg_GetInt32(args, 0))) {
        s->SetBBox(Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4));
        SpriteChanged(Arg_GetInt32(args, 0));
    }
}

static BUILTIN(F_SpriteCollisionMask) {
    CSprite* s = Sprite_GetByIndex(Arg_GetInt32(args, 0));
    if (!s || s->frameCount <= 0) return;
    if (s->kind != SPRITE_BITMAP) {
        Error_Raise("sprite_collision_mask: not supported for vector sprites");
        return;
    }
    const int32_t kind = Arg_GetInt32(args, 7);
    s->preciseMask = kind != 1;
    s->SetCollisionMask(Arg_GetReal(args, 1) > 0, Arg_GetInt32(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                        Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), kind, Arg_GetUInt32(args, 8) << 24);
    SpriteChanged(Arg_GetInt32(args, 0));
}

static BUILTIN(F_SpriteAdd) {
    *result = RValue_Real(Sprite_Add(Arg_GetString(args, 0), Arg_GetInt32(args, 1), false, Arg_GetReal(args, 2) > 0,
                                     Arg_GetReal(args, 3) > 0, false, Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)));
}

static BUILTIN(F_SpriteReplace) {
    const int32_t index = Arg_GetInt32(args, 0);
    if (!SpriteTable_Exists(index)) {
        *result = RValue_Real(-1);
        return;
    }
    *result = RValue_Real(Sprite_Replace(index, Arg_GetString(args, 1), Arg_GetInt32(args, 2), true,
                                         Arg_GetReal(args, 3) > 0, Arg_GetReal(args, 4) > 0, true,
                                         Arg_GetInt32(args, 5), Arg_GetInt32(args, 6))
                              ? 1
                              : 0);
}

static BUILTIN(F_SpriteDelete) {
    const int32_t index = Arg_GetInt32(args, 0);
    *result = RValue_Real(!SpriteTable_Exists(index) ? -1 : Sprite_Delete(index) ? 1 : 0);
}

static BUILTIN(F_SpriteDuplicate) {
    CSprite* s = Sprite_GetByIndex(Arg_GetInt32(args, 0));
    *result = RValue_Real(-1);
    if (!s) return;
    if (s->kind == SPRITE_VECTOR) return Error_Raise("sprite_duplicate: not supported for vector sprites");
    if (s->kind == SPRITE_SKELETON) return Error_Raise("sprite_duplicate: not supported for skeleton based sprites");
    *result = RValue_Real(Sprite_Duplicate(Arg_GetInt32(args, 0)));
}

// The refusals of assign and merge, in their order.
bool CheckPair(const char* verb, CSprite* d, CSprite* s) {
    if (!d || !s) {
        Error_Raise("Cannot %s to or from non-existing sprite", verb);
        return false;
    }
    const char* what = std::strcmp(verb, "assign") == 0 ? "sprite_assign" : "sprite_merge";
    if (d->kind == SPRITE_VECTOR)
        return Error_Raise("%s: not supported for vector sprites - destination sprite is a vector sprite", what), false;
    if (s->kind == SPRITE_VECTOR)
        return Error_Raise("%s: not supported for vector sprites - source sprite is a vector sprite", what), false;
    if (d->kind == SPRITE_SKELETON)
        return Error_Raise("%s: not supported for skeleton based sprites - destination sprite is a skeleton sprite", what),
               false;
    if (s->kind == SPRITE_SKELETON)
        return Error_Raise("%s: not supported for skeleton based sprites - source sprite is a skeleton sprite", what),
               false;
    return true;
}

static BUILTIN(F_SpriteAssign) {
    const int32_t d = Arg_GetInt32(args, 0), s = Arg_GetInt32(args, 1);
    if (!CheckPair("assign", Sprite_GetByIndex(d), Sprite_GetByIndex(s))) return;
    if (!Sprite_AssignIndex(d, s)) Error_Raise("Error assigning a sprite.");
}

static BUILTIN(F_SpriteMerge) {
    CSprite* d = Sprite_GetByIndex(Arg_GetInt32(args, 0));
    CSprite* s = Sprite_GetByIndex(Arg_GetInt32(args, 1));
    if (!CheckPair("merge", d, s)) return;
    d->Merge(*s);
}

static BUILTIN(F_SpriteSetAlphaFromSprite) {
    CSprite* d = Sprite_GetByIndex(Arg_GetInt32(args, 0));
    CSprite* s = Sprite_GetByIndex(Arg_GetInt32(args, 1));
    if (!d || !s) return;
    if (d->kind != SPRITE_BITMAP)
        return Error_Raise("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite");
    if (s->kind != SPRITE_BITMAP)
        return Error_Raise(
            "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is a vector sprite");
    d->SetAlphaFromSprite(*s);
}

}  // namespace

void Sprite_RegisterResourceBuiltins();

void Sprite_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"draw_sprite", F_DrawSprite, 4},
        {"draw_sprite_ext", F_DrawSpriteExt, 9},
        {"draw_sprite_part", F_DrawSpritePart, 8},
        {"draw_sprite_part_ext", F_DrawSpritePartExt, 12},
        {"draw_sprite_general", F_DrawSpriteGeneral, 16},
        {"draw_sprite_stretched", F_DrawSpriteStretched, 6},
        {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8},
        {"draw_sprite_tiled", F_DrawSpriteTiled, 4},
        {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8},
        {"draw_sprite_pos", F_DrawSpritePos, 11},
        {"sprite_exists", F_SpriteExists, 1},
        {"sprite_get_name", F_SpriteGetName, 1},
        {"sprite_get_number", F_SpriteGetNumber, 1},
        {"sprite_get_width", F_SpriteGetWidth, 1},
        {"sprite_get_height", F_SpriteGetHeight, 1},
        {"sprite_get_xoffset", F_SpriteGetXOffset, 1},
        {"sprite_get_yoffset", F_SpriteGetYOffset, 1},
        {"sprite_get_bbox_mode", F_SpriteGetBBoxMode, 1},
        {"sprite_get_bbox_left", F_SpriteGetBBoxLeft, 1},
        {"sprite_get_bbox_top", F_SpriteGetBBoxTop, 1},
        {"sprite_get_bbox_right", F_SpriteGetBBoxRight, 1},
        {"sprite_get_bbox_bottom", F_SpriteGetBBoxBottom, 1},
        {"sprite_set_offset", F_SpriteSetOffset, 3},
        {"sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2},
        {"sprite_set_bbox", F_SpriteSetBBox, 5},
        {"sprite_collision_mask", F_SpriteCollisionMask, 9},
        {"sprite_add", F_SpriteAdd, 6},
        {"sprite_replace", F_SpriteReplace, 7},
        {"sprite_delete", F_SpriteDelete, 1},
        {"sprite_duplicate", F_SpriteDuplicate, 1},
        {"sprite_assign", F_SpriteAssign, 2},
        {"sprite_merge", F_SpriteMerge, 2},
        {"sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2},
    };
    Function_AddTable(kBuiltins);
    // Compiled code reads a sprite's size and draws its parts in place while
    // the table holds these.
    g_InPlaceBuiltins.spriteWidth = F_SpriteGetWidth;
    g_InPlaceBuiltins.spriteHeight = F_SpriteGetHeight;
    g_InPlaceBuiltins.drawSpritePart = F_DrawSpritePart;
    Sprite_RegisterResourceBuiltins();
}
