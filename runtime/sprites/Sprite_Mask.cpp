// Bounding boxes and collision masks of sprites.
#include <cfloat>
#include <cmath>

#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"

namespace {

int32_t RowBytes(int32_t width) { return (width + 7) / 8; }

void SetBit(std::vector<uint8_t>& mask, int32_t rowBytes, int32_t x, int32_t y) {
    mask[(size_t)y * (size_t)rowBytes + (size_t)(x / 8)] |= (uint8_t)(0x80u >> (x % 8));
}

// Bits where the frame's pixels have alpha other than 0.
std::vector<uint8_t> PixelMask(const CBitmap32* b, int32_t width, int32_t height) {
    const int32_t rb = RowBytes(width);
    std::vector<uint8_t> mask((size_t)rb * (size_t)height, 0);
    if (!b || !b->IsValid()) return mask;
    const int32_t w = std::min(width, b->GetWidth()), h = std::min(height, b->GetHeight());
    const uint32_t* p = b->Pixels();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            if (p[(size_t)y * (size_t)b->GetWidth() + (size_t)x] & 0xFF000000u) SetBit(mask, rb, x, y);
    return mask;
}

}  // namespace

bool CSprite::MaskBitAt(int32_t x, int32_t y, const uint8_t* mask, int32_t width) {
    if (!mask) return true;
    return (mask[(size_t)y * (size_t)RowBytes(width) + (size_t)(x / 8)] & (0x80u >> (x % 8))) != 0;
}

void CSprite::BuildMasks() {
    FreeBuiltMasks();
    if (!preciseMask || !transparent || kind != SPRITE_BITMAP || frameCount <= 0) return;
    if (HasEntriesFromFile()) return;
    for (int32_t f = 0; f < frameCount; ++f)
        masks.push_back(PixelMask((size_t)f < bitmaps.size() ? bitmaps[(size_t)f] : nullptr, width, height));
    masksBuilt = true;
}

void CSprite::SetCollisionMask(bool separate, int32_t mode, float left, float top, float right, float bottom,
                               int32_t maskKind, uint32_t tolerance) {
    if (kind != SPRITE_BITMAP) return;
    FreeBuiltMasks();
    if (HasEntriesFromFile()) return;  // data-file sprites keep their stored masks, box and mode
    bboxMode = mode;
    if (mode == 1) {
        bboxLeft = 0, bboxTop = 0, bboxRight = (float)(width - 1), bboxBottom = (float)(height - 1);
    } else if (mode == 2) {
        auto clamp = [](float v, float hi) { return v < 0 ? 0 : v > hi ? hi : v; };
        bboxLeft = clamp(left, (float)(width - 1));
        bboxRight = clamp(right, (float)(width - 1));
        bboxTop = clamp(top, (float)(height - 1));
        bboxBottom = clamp(bottom, (float)(height - 1));
    } else {
        float l = FLT_MAX, t = FLT_MAX, r = -FLT_MAX, b = -FLT_MAX;
        for (const CBitmap32* bm : bitmaps) {
            if (!bm || !bm->IsValid()) continue;
            const uint32_t* p = bm->Pixels();
            for (int32_t y = 0; y < bm->GetHeight(); ++y)
                for (int32_t x = 0; x < bm->GetWidth(); ++x)
                    if ((p[(size_t)y * (size_t)bm->GetWidth() + (size_t)x] & 0xFF000000u) > tolerance) {
                        l = std::fmin(l, (float)x), r = std::fmax(r, (float)x);
                        t = std::fmin(t, (float)y), b = std::fmax(b, (float)y);
                    }
        }
        if (r < l) l = t = r = b = 0;
        bboxLeft = l, bboxTop = t, bboxRight = r, bboxBottom = b;
    }
    if (maskKind == 1 || frameCount <= 0) return;
    const int32_t rb = RowBytes(width);
    const float cx = (bboxLeft + bboxRight) / 2, cy = (bboxTop + bboxBottom) / 2;
    const float rx = cx - bboxLeft + 0.5f, ry = cy - bboxTop + 0.5f;
    for (int32_t f = 0; f < frameCount; ++f) {
        std::vector<uint8_t> mask;
        if (maskKind == 0) {
            mask = PixelMask((size_t)f < bitmaps.size() ? bitmaps[(size_t)f] : nullptr, width, height);
        } else {
            mask.assign((size_t)rb * (size_t)height, 0);
            for (int32_t y = (int32_t)bboxTop; y <= (int32_t)bboxBottom && y < height; ++y)
                for (int32_t x = (int32_t)bboxLeft; x <= (int32_t)bboxRight && x < width; ++x) {
                    if (x < 0 || y < 0) continue;
                    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
                    const bool in = maskKind == 2 ? dx * dx + dy * dy < 1 : std::fabs(dx) + std::fabs(dy) < 1;
                    if (in) SetBit(mask, rb, x, y);
                }
        }
        if (!separate && f > 0)
            for (size_t i = 0; i < mask.size(); ++i) mask[i] |= masks[0][i];
        masks.push_back(std::move(mask));
    }
    masksBuilt = true;
}

void CSprite::UpdateBoundingBox() {
    ComputeCullRadius();
    if (bboxMode == 2) return;
    if (!transparent || bboxMode == 1) {
        bboxLeft = 0, bboxTop = 0, bboxRight = (float)(width - 1), bboxBottom = (float)(height - 1);
        return;
    }
    if (frameCount <= 0) {
        bboxLeft = bboxTop = bboxRight = bboxBottom = 0;
        return;
    }
    if (kind != SPRITE_BITMAP || bitmaps.empty()) return;  // nothing to measure on the CPU
    float l = (float)(width - 1), t = (float)(height - 1), r = 0, b = 0;
    for (const CBitmap32* bm : bitmaps) {
        if (!bm || !bm->IsValid()) continue;
        Bitmap32Bounds o = bm->GetOpaqueBounds();
        l = std::fmin(l, o.left), t = std::fmin(t, o.top), r = std::fmax(r, o.right), b = std::fmax(b, o.bottom);
    }
    bboxLeft = l, bboxTop = t, bboxRight = r, bboxBottom = b;
}

void CSprite::SetBBoxMode(int32_t mode) {
    if (mode < 0 || mode > 2 || mode == bboxMode) return;
    bboxMode = mode;
    UpdateBoundingBox();
}

void CSprite::SetBBox(float left, float top, float right, float bottom) {
    if (bboxMode != 2) return;
    bboxLeft = left, bboxTop = top, bboxRight = right, bboxBottom = bottom;
}

void CSprite::ComputeBoundingBox(float xs, float ys, bool legacy, float out[4]) const {
    const float e = legacy ? 1.0f : 0.0f;
    const float exRight = bboxRight + 1, exBottom = bboxBottom + 1;
    const float ax = std::fabs(xs), ay = std::fabs(ys);
    float l, t, r, b;
    const bool full = bboxLeft == 0 && bboxTop == 0 && exRight == width - 1 + e && exBottom == height - 1 + e;
    if (kind == SPRITE_BITMAP && nineSlice && nineSlice->enabled && full) {
        l = 0, t = 0, r = exRight * ax, b = exBottom * ay;
        l -= xOrigin * ax, r -= xOrigin * ax, t -= yOrigin * ay, b -= yOrigin * ay;
    } else {
        l = (bboxLeft - xOrigin) * ax, r = (exRight - xOrigin) * ax;
        t = (bboxTop - yOrigin) * ay, b = (exBottom - yOrigin) * ay;
    }
    if (xs < 0) l = -l, r = -r;
    if (ys < 0) t = -t, b = -b;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    out[0] = l, out[1] = t, out[2] = r - e, out[3] = b - e;
}

bool CSprite::PrecisePointTest(int32_t frame, float x, float y, float xs, float ys, float angle, float px,
                               float py) const {
    if (frameCount <= 0 || xs == 0 || ys == 0) return false;
    float dx = px - (x - 0.5f), dy = py - (y - 0.5f);
    if (std::fabs(angle) > 1e-5f) {
        const float a = -angle * 3.1415927f / 180.0f, s = std::sin(a), c = std::cos(a);
        const float rx = c * dx + s * dy, ry = -s * dx + c * dy;
        dx = rx, dy = ry;
    }
    const int32_t fx = (int32_t)std::floor(dx / xs) + xOrigin, fy = (int32_t)std::floor(dy / ys) + yOrigin;
    if (fx < 0 || fy < 0 || fx >= width || fy >= height) return false;
    return MaskBitAt(fx, fy, GetMaskBits(frame), width);
}

const uint8_t* Sprite_GetMask(int32_t sprite, int32_t frame, int32_t* width, int32_t* height) {
    CSprite* s = Sprite_GetByIndex(sprite);
    if (width) *width = s ? s->width : 0;
    if (height) *height = s ? s->height : 0;
    if (!s || !s->preciseMask) return nullptr;
    return s->GetMaskBits(frame);
}

bool Sprite_GetCollisionBox(int32_t sprite, float box[4], bool* precise) {
    CSprite* s = Sprite_GetByIndex(sprite);
    if (!s) return false;
    box[0] = s->bboxLeft, box[1] = s->bboxTop, box[2] = s->bboxRight, box[3] = s->bboxBottom;
    if (precise) *precise = s->preciseMask;
    return true;
}
