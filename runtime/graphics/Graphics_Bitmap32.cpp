#include "runtime/graphics/Graphics_Bitmap32.h"

#include <cstddef>
#include <cstring>

#include "runtime/core/MemoryManager.h"

namespace {
// Bitmaps larger than this are refused (kept invalid).
constexpr int64_t kMaxBitmapPixels = (int64_t)16384 * 16384;
}  // namespace

void CBitmap32::Reset(int32_t width, int32_t height) {
    MemoryManager_Free(pixels_);
    pixels_ = nullptr;
    valid_ = false;
    width_ = height_ = byteSize_ = 0;
    if (width <= 0 || height <= 0 || (int64_t)width * height > kMaxBitmapPixels) return;
    width_ = width;
    height_ = height;
    byteSize_ = width * height * 4;
    pixels_ = (uint32_t*)MemoryManager_Alloc((size_t)byteSize_);
    valid_ = true;
}

CBitmap32::CBitmap32(int32_t width, int32_t height, uint32_t colour) {
    Reset(width < 1 ? 1 : width, height < 1 ? 1 : height);
    uint32_t word = 0xFF000000u | ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
    for (int32_t i = 0; valid_ && i < width_ * height_; ++i) pixels_[i] = word;
}

CBitmap32::CBitmap32(const uint32_t* pixels, int32_t width, int32_t height, bool removeBackground, bool smooth) {
    if (!pixels) return;
    Reset(width, height);
    if (!valid_) return;
    memcpy(pixels_, pixels, (size_t)byteSize_);
    if (removeBackground) {
        RemoveBackground();
        if (smooth) Smooth();
    }
}

CBitmap32::~CBitmap32() { MemoryManager_Free(pixels_); }

CBitmap32* CBitmap32::CreateCopy(const CBitmap32& source) {
    auto* copy = new CBitmap32();
    copy->Assign(source);
    return copy;
}

CBitmap32* CBitmap32::CreateSubImage(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height) {
    auto* out = new CBitmap32();
    if (!source.valid_ || x < 0 || y < 0 || width <= 0 || height <= 0 || (int64_t)x + width > source.width_ ||
        (int64_t)y + height > source.height_)
        return out;
    out->Reset(width, height);
    for (int32_t row = 0; row < height; ++row)
        memcpy(out->pixels_ + (size_t)row * width, source.pixels_ + (size_t)(y + row) * source.width_ + x,
               (size_t)width * 4);
    return out;
}

void CBitmap32::Assign(const CBitmap32& other) {
    if (&other == this) return;
    Reset(other.valid_ ? other.width_ : 0, other.valid_ ? other.height_ : 0);
    if (valid_) memcpy(pixels_, other.pixels_, (size_t)byteSize_);
}

Bitmap32Bounds CBitmap32::GetOpaqueBounds() const {
    if (!valid_ || width_ == 0 || height_ == 0) return {0, 0, 0, 0};
    int32_t left = width_ - 1, top = height_ - 1, right = 0, bottom = 0;
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x)
            if (pixels_[(size_t)y * width_ + x] >> 24) {
                if (x < left) left = x;
                if (x > right) right = x;
                if (y < top) top = y;
                if (y > bottom) bottom = y;
            }
    return {(float)left, (float)top, (float)right, (float)bottom};
}

void CBitmap32::ApplyAlphaMask(const CBitmap32& mask) {
    if (!valid_ || !mask.valid_) return;
    int32_t w = width_ < mask.width_ ? width_ : mask.width_;
    int32_t h = height_ < mask.height_ ? height_ : mask.height_;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint32_t m = mask.pixels_[(size_t)y * mask.width_ + x];
            uint32_t level = ((m & 0xFF) + ((m >> 8) & 0xFF) + ((m >> 16) & 0xFF)) / 3;
            uint32_t& p = pixels_[(size_t)y * width_ + x];
            if (level < (p >> 24)) p = (p & 0x00FFFFFFu) | (level << 24);
        }
}

void CBitmap32::Resize(int32_t width, int32_t height) {
    if (!valid_ || width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
    if ((int64_t)width * height > kMaxBitmapPixels) return;
    uint32_t* out = (uint32_t*)MemoryManager_Alloc((size_t)width * height * 4);
    for (int32_t i = 0; i < height; ++i) {
        int32_t sy = (int32_t)((int64_t)i * height_ / height);
        for (int32_t j = 0; j < width; ++j) {
            int32_t sx = (int32_t)((int64_t)j * width_ / width);
            out[(size_t)i * width + j] = pixels_[(size_t)sy * width_ + sx];
        }
    }
    MemoryManager_Free(pixels_);
    pixels_ = out;
    width_ = width;
    height_ = height;
    byteSize_ = width * height * 4;
}

void CBitmap32::RemoveBackground() {
    if (!valid_ || width_ == 0 || height_ == 0) return;
    const uint32_t key = pixels_[(size_t)(height_ - 1) * width_] & 0x00FFFFFFu;
    const size_t total = (size_t)width_ * height_;
    for (size_t i = 0; i < total; ++i)
        if ((pixels_[i] & 0x00FFFFFFu) == key) pixels_[i] &= 0x00FFFFFFu;
    // Transparent pixels take an opaque neighbour's colour so that filtering
    // at the edges does not bleed the key colour in.
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x) {
            uint32_t& p = pixels_[(size_t)y * width_ + x];
            if (p >> 24) continue;
            const int32_t nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
            for (int k = 0; k < 4; ++k) {
                if (nx[k] < 0 || ny[k] < 0 || nx[k] >= width_ || ny[k] >= height_) continue;
                uint32_t n = pixels_[(size_t)ny[k] * width_ + nx[k]];
                if (n >> 24) {
                    p = n & 0x00FFFFFFu;
                    break;
                }
            }
        }
}

void CBitmap32::Smooth() {
    if (!valid_) return;
    for (int32_t y = 0; y < height_; ++y)
        for (int32_t x = 0; x < width_; ++x) {
            if (pixels_[(size_t)y * width_ + x] >> 24) continue;
            for (int32_t yy = y - 1; yy <= y + 1; ++yy)
                for (int32_t xx = x - 1; xx <= x + 1; ++xx) {
                    if (xx < 0 || yy < 0 || xx >= width_ || yy >= height_) continue;
                    uint32_t& p = pixels_[(size_t)yy * width_ + xx];
                    if ((p >> 24) >= 0x20) p -= 0x20000000u;
                }
        }
}
