// Sprite drawing: frame wrapping, view culling and dispatch by kind to the
// vector and skeleton modules, to nine-slice drawing and to the page-entry
// quads.
#include <cmath>
#include "runtime/core/ProfilerMarkers.h"

#include "runtime/values/Error.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/Visibility.h"
#include "runtime/core/Console.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_Vector.h"
#include "runtime/sprites/Sprite_Draw.h"
#include "runtime/sprites/SpritesUpcalls.h"

namespace {

bool g_CullingOff = false;
constexpr float DEG_TO_RAD = 3.1415927f / 180.0f;
constexpr uint32_t WHITE = 0xFFFFFF;

const char* NameOf(const CSprite* s) { return s->name ? s->name : ""; }

void RefuseNineSlice() { Error_Raise("This function can't be used to draw sprites that have nine-slice drawing enabled"); }

// The box of a frame drawn unturned at (x, y), its origin scaled with it,
// for the visibility record.
// The frame itself is noted however it is turned, for a check of which
// frames a screen shows.
void NotePlate(const CSprite* s, int32_t frame, float x, float y, float xo, float yo, float w, float h, float xs, float ys,
               float angle, float alpha) {
    if (!Visibility_Enabled()) return;
    Visibility_NoteFrame(NameOf(s), frame, alpha);
    if (std::fmod(angle, 360.0f) != 0) return;
    Visibility_NotePlate(x - xo * xs, y - yo * ys, x + (w - xo) * xs, y + (h - yo) * ys, alpha, NameOf(s));
}

bool NineSliceOn(const CSprite* s) { return s->kind == SPRITE_BITMAP && s->nineSlice && s->nineSlice->enabled; }

// The part of a transformed draw of frame f before its bitmap's: a frame out
// of view is culled, vector and nine-slice frames draw their own way. True
// when that is all the draw does.
bool DrawnWithoutBitmap(CSprite* s, int32_t f, float x, float y, float xs, float ys, float angle, uint32_t colour,
                        float alpha) {
    if (!g_CullingOff) {
        float r = std::fmax(std::fabs(s->cullRadius * xs), std::fabs(s->cullRadius * ys));
        if (!Sprite_IsInView(x, y, 0, r)) return true;
    }
    if (s->kind == SPRITE_VECTOR) {
        Sprite_DrawVectorFrame(s, f, x, y, xs, ys, angle, colour, alpha);
        return true;
    }
    if (NineSliceOn(s)) {
        s->nineSlice->Draw(x, y, s->width * xs, s->height * ys, angle, colour, alpha, f, s, false);
        return true;
    }
    return false;
}

// A whole-texture entry for a frame that has a run-time texture but no entry.
bool TextureEntry(const CSprite* s, int32_t textureId, SpritePageEntry* out) {
    if (!SpriteTexture_Page(textureId)) return false;
    *out = SpritePageEntry{0, 0, (int16_t)s->width, (int16_t)s->height, 0, 0, (int16_t)s->width,
                           (int16_t)s->height, (int16_t)s->width, (int16_t)s->height, (int16_t)textureId};
    return true;
}

}  // namespace

void Sprite_SetCullingDisabled(bool off) { g_CullingOff = off; }

bool Sprite_FrameEntry(const CSprite* sprite, int32_t frame, SpritePageEntry* out) {
    if (!sprite) return false;
    SpriteFrameTexture t = sprite->GetFrameTexture(frame);
    if (t.entry) {
        *out = PageEntry_Read(t.entry);
        return true;
    }
    return TextureEntry(sprite, t.textureId, out);
}

bool Sprite_IsInView(float x, float y, float z, float radius) {
    float world[16];
    Graphics_GetMatrix(MATRIX_WORLD, world);
    float scale = 0;
    for (int row = 0; row < 3; ++row) {
        const float* r = world + row * 4;
        float len = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
        if (len > scale) scale = len;
    }
    const float px = x * world[0] + y * world[4] + z * world[8] + world[12];
    const float py = x * world[1] + y * world[5] + z * world[9] + world[13];
    const float pz = x * world[2] + y * world[6] + z * world[10] + world[14];
    const float* planes = Graphics_GetFrustumPlanes();
    for (int i = 0; i < 6; ++i) {
        const float* p = planes + i * 4;
        if (p[0] * px + p[1] * py + p[2] * pz + p[3] < -(scale * radius)) return false;
    }
    return true;
}

bool CSprite::CanDrawFrame(float frame) const {
    if (frameCount <= 0) return false;
    if ((sequenceRecord != 0 || sequence) && frame < 0) return false;
    return true;
}

bool CSprite::DrawBitmapFrame(int32_t f, float xo, float yo, float x, float y, float xs, float ys, float angle,
                              uint32_t colour, float alpha) {
    SpriteFrameTexture t = GetFrameTexture(f);
    if (t.entry) return PageEntry_DrawTransformed(t.entry, xo, yo, x, y, xs, ys, angle, colour, alpha);
    SpritePageEntry e;
    if (!TextureEntry(this, t.textureId, &e)) return false;
    return PageEntry_DrawTransformed(&e, xo, yo, x, y, xs, ys, angle, colour, alpha);
}

void CSprite::DrawFrame(float frame, float x, float y, float xs, float ys, float angle, uint32_t colour,
                        float alpha) {
    if (!CanDrawFrame(frame)) return;
    ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_SPRITE_DRAW);
    if (kind == SPRITE_SKELETON) {
        if (g_SpritesUpcalls.drawSkeleton)
            g_SpritesUpcalls.drawSkeleton(this, frame, x, y, xs, ys, angle, colour, alpha);
        return;
    }
    const int32_t f = WrapFrame((int64_t)std::floor(frame));
    NotePlate(this, f, x, y, (float)xOrigin, (float)yOrigin, (float)width, (float)height, xs, ys, angle, alpha);
    if (DrawnWithoutBitmap(this, f, x, y, xs, ys, angle, colour, alpha)) return;
    if (!DrawBitmapFrame(f, (float)xOrigin, (float)yOrigin, x, y, xs, ys, angle * DEG_TO_RAD, colour, alpha))
        DebugConsole.Output("Error attempting to draw sprite %s\n", NameOf(this));
}

void CSprite::DrawSimple(float frame, float x, float y) {
    if (!CanDrawFrame(frame)) return;
    ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_SPRITE_DRAW_SIMPLE);
    if (kind == SPRITE_SKELETON) {
        if (g_SpritesUpcalls.drawSkeleton) g_SpritesUpcalls.drawSkeleton(this, frame, x, y, 1, 1, 0, 0xFFFFFFFF, 1);
        return;
    }
    const int32_t f = WrapFrame((int64_t)std::trunc(frame));
    if (!g_CullingOff && !Sprite_IsInView(x, y, 0, (float)cullRadius)) return;
    NotePlate(this, f, x, y, (float)xOrigin, (float)yOrigin, (float)width, (float)height, 1, 1, 0, DrawState_Alpha());
    if (kind == SPRITE_VECTOR) {
        Sprite_DrawVectorFrame(this, f, x, y, 1, 1, 0, 0xFFFFFFFF, 1);
        return;
    }
    if (NineSliceOn(this)) {
        nineSlice->Draw(x, y, (float)width, (float)height, 0, WHITE, 1, f, this, false);
        return;
    }
    // The untransformed quad at the origin-shifted corner, in white at the draw alpha.
    SpriteFrameTexture t = GetFrameTexture(f);
    bool ok;
    if (t.entry) {
        ok = PageEntry_DrawTransformed(t.entry, 0, 0, x - xOrigin, y - yOrigin, 1, 1, 0, WHITE, DrawState_Alpha());
        if (!ok) DebugConsole.Output("Error attempting to draw sprite (7) %s\n", NameOf(this));
    } else {
        SpritePageEntry e;
        ok = TextureEntry(this, t.textureId, &e) &&
             PageEntry_DrawTransformed(&e, 0, 0, x - xOrigin, y - yOrigin, 1, 1, 0, WHITE, DrawState_Alpha());
        if (!ok) DebugConsole.Output("Error attempting to draw sprite (6) %s\n", NameOf(this));
    }
}

void CSprite::DrawInstance(float frame, float x, float y, float xs, float ys, float angle, uint32_t colour,
                           float alpha) {
    if (frameCount <= 0) return;
    if (kind == SPRITE_SKELETON) {
        if (g_SpritesUpcalls.drawSkeleton)
            g_SpritesUpcalls.drawSkeleton(this, frame, x, y, xs, ys, angle, colour, alpha);
        return;
    }
    const int32_t f = WrapFrame((int64_t)std::trunc(frame));
    NotePlate(this, f, x, y, (float)xOrigin, (float)yOrigin, (float)width, (float)height, xs, ys, angle, alpha);
    if (DrawnWithoutBitmap(this, f, x, y, xs, ys, angle, colour, alpha)) return;
    SpriteFrameTexture t = GetFrameTexture(f);
    if (!DrawBitmapFrame(f, (float)xOrigin, (float)yOrigin, x, y, xs, ys, angle * DEG_TO_RAD, colour, alpha))
        DebugConsole.Output(t.entry ? "Error attempting to draw sprite (3) %s\n" : "Error attempting to draw sprite (4) %s\n",
                            NameOf(this));
}

void CSprite::DrawPart(int32_t frame, float left, float top, float w, float h, float x, float y, float xs, float ys,
                       uint32_t colour, float alpha) {
    if (!CanDrawFrame((float)frame) || kind != SPRITE_BITMAP) return;
    if (NineSliceOn(this)) return RefuseNineSlice();
    const int32_t f = WrapFrame(frame);
    NotePlate(this, f, x, y, 0, 0, w, h, xs, ys, 0, alpha);
    SpriteFrameTexture t = GetFrameTexture(f);
    SpritePageEntry e;
    const void* entry = t.entry;
    if (!entry && TextureEntry(this, t.textureId, &e)) entry = &e;
    if (!entry || !PageEntry_DrawGeneral(entry, left, top, w, h, x, y, xs, ys, 0, colour, colour, colour, colour, alpha))
        DebugConsole.Output(t.entry ? "Error attempting to draw sprite (12) %s\n" : "Error attempting to draw sprite (13) %s\n",
                            NameOf(this));
}

void CSprite::DrawGeneral(int32_t frame, float left, float top, float w, float h, float x, float y, float xs,
                          float ys, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) {
    if (!CanDrawFrame((float)frame) || kind != SPRITE_BITMAP) return;
    if (NineSliceOn(this)) return RefuseNineSlice();
    const int32_t f = WrapFrame(frame);
    const float a = angle * DEG_TO_RAD;
    if (!g_CullingOff) {
        const float s = std::fmax(xs, ys);
        const float cx = x + (std::cos(a) * w / 2 + std::sin(a) * h / 2) * s;
        const float cy = y - (std::sin(a) * w / 2 - std::cos(a) * h / 2) * s;
        if (!Sprite_IsInView(cx, cy, 0, std::fabs(std::sqrt(w * w + h * h) * s * 0.5f))) return;
    }
    NotePlate(this, f, x, y, 0, 0, w, h, xs, ys, angle, alpha);
    SpriteFrameTexture t = GetFrameTexture(f);
    SpritePageEntry e;
    const void* entry = t.entry;
    if (!entry && TextureEntry(this, t.textureId, &e)) entry = &e;
    if (!entry || !PageEntry_DrawGeneral(entry, left, top, w, h, x, y, xs, ys, a, c1, c2, c3, c4, alpha))
        DebugConsole.Output(t.entry ? "Error attempting to draw sprite (14) %s\n" : "Error attempting to draw sprite (15) %s\n",
                            NameOf(this));
}

void CSprite::DrawPos(int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      float alpha) {
    if (!CanDrawFrame((float)frame) || kind != SPRITE_BITMAP) return;
    if (NineSliceOn(this)) return RefuseNineSlice();
    const int32_t f = WrapFrame(frame);
    if (Visibility_Enabled()) Visibility_NoteFrame(NameOf(this), f, alpha);
    SpriteFrameTexture t = GetFrameTexture(f);
    if (!t.entry) return;  // only frames on page entries
    const float corners[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    if (!PageEntry_DrawCorners(t.entry, corners, WHITE, alpha))
        DebugConsole.Output("Error attempting to draw sprite (5) %s\n", NameOf(this));
}

void CSprite::DrawStretched(int32_t frame, float x, float y, float w, float h, uint32_t colour, float alpha) {
    if (!CanDrawFrame((float)frame)) return;
    if (!(w > 0) || !(h > 0) || width <= 0 || height <= 0) return;
    const int32_t f = WrapFrame(frame);
    const float xs = w / (float)width, ys = h / (float)height;
    NotePlate(this, f, x, y, 0, 0, (float)width, (float)height, xs, ys, 0, alpha);
    if (kind == SPRITE_VECTOR) {
        Sprite_DrawVectorFrame(this, f, x, y, xs, ys, 0, colour, alpha);
        return;
    }
    if (kind == SPRITE_SKELETON) return;
    if (NineSliceOn(this)) {
        nineSlice->Draw(x, y, w, h, 0, colour, alpha, f, this, true);
        return;
    }
    SpriteFrameTexture t = GetFrameTexture(f);
    if (!DrawBitmapFrame(f, 0, 0, x, y, xs, ys, 0, colour, alpha))
        DebugConsole.Output(t.entry ? "Error attempting to draw sprite (10) %s\n" : "Error attempting to draw sprite (11) %s\n",
                            NameOf(this));
}

void CSprite::DrawTiled(int32_t frame, float x, float y, float xs, float ys, bool tileH, bool tileV, float areaLeft,
                        float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha) {
    if (!CanDrawFrame((float)frame) || kind == SPRITE_SKELETON) return;
    if (NineSliceOn(this)) return RefuseNineSlice();
    const int32_t f = WrapFrame(frame);
    if (kind == SPRITE_VECTOR) {
        Sprite_DrawVectorTiled(this, f, x, y, xs, ys, tileH, tileV, areaLeft, areaTop, areaWidth, areaHeight, colour,
                               alpha);
        return;
    }
    SpriteFrameTexture t = GetFrameTexture(f);
    SpritePageEntry e;
    const void* entry = t.entry;
    if (!entry && TextureEntry(this, t.textureId, &e)) entry = &e;
    if (!entry || !PageEntry_DrawTiled(entry, (float)xOrigin, (float)yOrigin, x, y, xs, ys, tileH, tileV, areaLeft,
                                       areaTop, areaWidth, areaHeight, colour, alpha))
        DebugConsole.Output(t.entry ? "Error attempting to draw sprite (16) %s\n" : "Error attempting to draw sprite (17) %s\n",
                            NameOf(this));
}
