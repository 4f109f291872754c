// CBitmap32: a CPU-side 32-bit bitmap for sprites made or changed at run time.
//
// width x height pixel words, rows top to bottom, owned. A pixel word keeps
// the byte order of the data it came from; alpha is always the top byte.
// An invalid bitmap holds no pixels (size 0 x 0); operations on it do
// nothing, and callers test IsValid rather than handle errors.
#pragma once

#include <cstdint>

struct Bitmap32Bounds {
    float left, top, right, bottom;
};

class CBitmap32 {
public:
    CBitmap32() = default;
    // Filled: sizes below 1 become 1; every pixel is alpha 255 with the
    // colour's bytes 0, 1, 2 in bits 16..23, 8..15 and 0..7.
    CBitmap32(int32_t width, int32_t height, uint32_t colour);
    // From 32-bit words, alpha kept, then background removal and smoothing
    // as asked.
    CBitmap32(const uint32_t* pixels, int32_t width, int32_t height, bool removeBackground, bool smooth);
    virtual ~CBitmap32();
    CBitmap32(const CBitmap32&) = delete;
    CBitmap32& operator=(const CBitmap32&) = delete;

    static CBitmap32* CreateCopy(const CBitmap32& source);
    // A copy of the rectangle, or an invalid bitmap when it does not lie
    // wholly inside a valid source.
    static CBitmap32* CreateSubImage(const CBitmap32& source, int32_t x, int32_t y, int32_t width, int32_t height);

    void Assign(const CBitmap32& other);
    // (left, top, right, bottom) of the pixels with non-zero alpha; zero for
    // an invalid bitmap; (width - 1, height - 1, 0, 0) when none is visible.
    Bitmap32Bounds GetOpaqueBounds() const;
    void ApplyAlphaMask(const CBitmap32& mask);
    void Resize(int32_t width, int32_t height);  // nearest neighbour
    void RemoveBackground();
    void Smooth();

    bool IsValid() const { return valid_; }
    int32_t GetWidth() const { return width_; }
    int32_t GetHeight() const { return height_; }
    uint32_t* GetPixelBuffer(int32_t* byteSize) {
        if (byteSize) *byteSize = byteSize_;
        return pixels_;
    }
    const uint32_t* Pixels() const { return pixels_; }

private:
    void Reset(int32_t width, int32_t height);

    bool valid_ = false;
    int32_t width_ = 0, height_ = 0;
    int32_t byteSize_ = 0;  // width * height * 4
    uint32_t* pixels_ = nullptr;
};
