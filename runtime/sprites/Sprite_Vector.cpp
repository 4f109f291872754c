// Reading and freeing vector sprite data (Sprite_Vector.h), the textures of
// its gradients and bitmaps, and the masks stored with it.
#include "runtime/sprites/Sprite_Vector.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "runtime/core/MemoryManager.h"
#include "runtime/graphics/ImageFiles.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_PageEntry.h"

namespace {

// Bounded reads over the block; the first read past the end marks it failed
// and every later read gives 0.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool failed() const { return failed_; }
    size_t left() const { return failed_ ? 0 : size_ - pos_; }
    int32_t I32() {
        if (left() < 4) return Fail(), 0;
        int32_t v;
        std::memcpy(&v, data_ + pos_, 4);
        pos_ += 4;
        return v;
    }
    float F32() { return VectorData_Float(I32()); }
    // A count of elements of `each` bytes that must still fit in the block.
    int32_t Count(size_t each) {
        const int32_t n = I32();
        if (n < 0 || (size_t)n > left() / each) return Fail(), 0;
        return n;
    }
    const uint8_t* Bytes(size_t n) {
        if (failed_ || left() < n) return Fail(), nullptr;
        const uint8_t* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    void Fail() { failed_ = true; }

private:
    const uint8_t* data_;
    size_t size_, pos_ = 0;
    bool failed_ = false;
};

size_t Pad4(size_t n) { return (n + 3) & ~(size_t)3; }

void ReadPoints(Reader& r, int32_t count, std::vector<float>* out) {
    out->resize((size_t)count * 2);
    for (float& v : *out) v = r.F32();
}

void ReadIndices(Reader& r, int32_t count, int32_t per, std::vector<uint16_t>* out) {
    out->resize((size_t)count * (size_t)per);
    for (uint16_t& v : *out) v = (uint16_t)r.I32();
}

void ReadMatrix(Reader& r, float m[6]) {
    for (int i = 0; i < 6; ++i) m[i] = r.F32();
    for (int i = 0; i < 3; ++i) r.I32();  // not used
}

bool ReadFill(Reader& r, int32_t version, const std::vector<VectorShape>& shapes, VectorFillStyle* f) {
    f->kind = r.I32();
    if (f->kind == 1) {
        f->colour = (uint32_t)r.I32();
    } else if (f->kind == 2) {
        f->gradientKind = r.I32();
        f->gradientEntry = version >= 8 ? r.I32() : -1;
        ReadMatrix(r, f->matrix);
        const int32_t n = r.Count(8);
        for (int32_t i = 0; i < n; ++i) {
            const int32_t ratio = r.I32();
            f->stops.emplace_back(ratio, (uint32_t)r.I32());
        }
    } else if (f->kind == 3) {
        f->bitmapKind = r.I32();
        const int32_t id = r.I32();
        ReadMatrix(r, f->matrix);
        for (size_t i = 0; i < shapes.size(); ++i)
            if (shapes[i].kind == 2 && shapes[i].id == id) f->bitmap = (int32_t)i;
    }
    return !r.failed();
}

bool ReadSubshape(Reader& r, int32_t version, VectorSubshape* s) {
    s->fillStyle = r.I32();
    s->lineStyle = r.I32();
    s->style3 = r.I32();
    int32_t counts[9] = {};
    const int lists = version >= 6 ? 9 : version >= 5 ? 7 : 5;
    for (int i = 0; i < lists; ++i) counts[i] = r.Count(4);
    if (r.failed()) return false;
    // Element sizes: points and index pairs 8 bytes, triangles 12.
    static const size_t bytes[9] = {8, 8, 12, 8, 12, 8, 8, 8, 8};
    uint64_t total = 0;
    for (int i = 0; i < 9; ++i) total += (uint64_t)counts[i] * bytes[i];
    if (total > r.left()) return r.Fail(), false;
    ReadPoints(r, counts[0], &s->fillPoints);
    ReadIndices(r, counts[1], 2, &s->outline);
    ReadIndices(r, counts[2], 3, &s->fillTriangles);
    ReadPoints(r, counts[3], &s->linePoints);
    ReadIndices(r, counts[4], 3, &s->lineTriangles);
    ReadIndices(r, counts[5], 2, &s->fillFringeEdges);
    ReadPoints(r, counts[6], &s->fillFringeVectors);
    ReadIndices(r, counts[7], 2, &s->lineFringeEdges);
    ReadPoints(r, counts[8], &s->lineFringeVectors);
    return !r.failed();
}

bool ReadShape(Reader& r, int32_t version, std::vector<VectorShape>& shapes, VectorShape* s) {
    s->kind = r.I32();
    s->id = r.I32();
    if (s->kind == 1) {
        for (float& b : s->bounds) b = r.F32();
        s->groups.resize((size_t)r.Count(12));
        for (VectorStyleGroup& g : s->groups) {
            const int32_t fills = r.Count(4), lines = r.Count(4), subshapes = r.Count(12);
            if (r.failed()) return false;
            g.fills.resize((size_t)fills);
            for (VectorFillStyle& f : g.fills)
                if (!ReadFill(r, version, shapes, &f)) return false;
            g.lineColours.resize((size_t)lines);
            for (uint32_t& c : g.lineColours) c = (uint32_t)r.I32();
            g.subshapes.resize((size_t)subshapes);
            for (VectorSubshape& ss : g.subshapes)
                if (!ReadSubshape(r, version, &ss)) return false;
        }
    } else if (s->kind == 2) {
        s->format = r.I32();
        s->width = r.I32();
        s->height = r.I32();
        if (version >= 8) {
            s->entry = r.I32();
        } else {
            const int32_t colourLength = r.I32(), alphaLength = r.I32(), paletteLength = r.I32();
            if (colourLength < 0 || alphaLength < 0 || paletteLength < 0) return r.Fail(), false;
            const size_t total = (size_t)colourLength + (size_t)alphaLength + (size_t)paletteLength;
            const uint8_t* p = r.Bytes(Pad4(total));
            if (!p) return false;
            s->colourLength = (size_t)colourLength, s->alphaLength = (size_t)alphaLength;
            s->paletteLength = (size_t)paletteLength;
            s->bitmapBytes.assign(p, p + total);  // decoded once the whole block has been read
        }
    }
    return !r.failed();
}

// ---- Textures ----

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

int32_t GradientTexture(const VectorFillStyle& f) {
    if (f.gradientKind == 0) {
        uint32_t texels[256];
        for (int32_t i = 0; i < 256; ++i) texels[i] = Vector_GradientColour(f, i);
        return SpriteTexture_CreateFromPixels(texels, 256, 1);
    }
    if (f.gradientKind == 1) {
        std::vector<uint32_t> texels(64 * 64);
        for (int32_t r = -31; r <= 32; ++r)
            for (int32_t c = -31; c <= 32; ++c) {
                const int32_t ratio = (int32_t)(std::sqrt((double)(c * c + r * r)) / 31.0 * 255.0);
                texels[(size_t)(r + 31) * 64 + (size_t)(c + 31)] = Vector_GradientColour(f, ratio);
            }
        return SpriteTexture_CreateFromPixels(texels.data(), 64, 64);
    }
    return -1;
}

// Pixels of a bitmap below version 8, as 32-bit texels; empty when they
// cannot be decoded.
std::vector<uint32_t> DecodeBitmap(const VectorData& d, const VectorShape& s, int32_t* w, int32_t* h) {
    std::vector<uint32_t> out;
    const size_t colourLength = s.colourLength, alphaLength = s.alphaLength, paletteLength = s.paletteLength;
    const uint8_t* colour = s.bitmapBytes.data();
    const uint8_t* alpha = colour + colourLength;
    const uint8_t* palette = alpha + alphaLength;
    auto take = [&](uint32_t* pixels) {
        if (!pixels) return;
        out.assign(pixels, pixels + (size_t)*w * (size_t)*h);
        MemoryManager_Free(pixels);
    };
    if (s.format <= 2) {
        std::vector<uint8_t> jpeg;
        if (s.format == 0) jpeg = d.leading;
        jpeg.insert(jpeg.end(), colour, colour + colourLength);
        take(ReadJPEG(jpeg.data(), jpeg.size(), w, h));
        if (s.format == 2 && !out.empty()) {
            std::vector<uint8_t> a(out.size());
            uLongf length = (uLongf)a.size();
            if (uncompress(a.data(), &length, alpha, (uLong)alphaLength) == Z_OK && length == a.size())
                for (size_t i = 0; i < out.size(); ++i) out[i] = (out[i] & 0x00FFFFFFu) | ((uint32_t)a[i] << 24);
        }
    } else if (s.format == 3) {
        PngReader_Release();
        uint32_t* pixels = ReadPNG_ToRGBA(colour, colourLength, w, h, false);
        if (pixels) out.assign(pixels, pixels + (size_t)*w * (size_t)*h);
        PngReader_Release();
    } else if (s.format == 4) {
        take(ReadGIF(colour, colourLength, w, h));
    } else if (s.format <= 9 && s.width > 0 && s.height > 0 && s.width <= 16384 && s.height <= 16384) {
        *w = s.width, *h = s.height;
        const size_t n = (size_t)s.width * (size_t)s.height;
        if (s.format == 5 || s.format == 8) {
            const size_t row = Pad4((size_t)s.width);
            if (colourLength < row * (size_t)(s.height - 1) + (size_t)s.width) return out;
            out.resize(n);
            for (int32_t y = 0; y < s.height; ++y)
                for (int32_t x = 0; x < s.width; ++x) {
                    const size_t i = colour[(size_t)y * row + (size_t)x];
                    uint32_t texel = 0;
                    if (i * 4 + 4 <= paletteLength) std::memcpy(&texel, palette + i * 4, 4);
                    out[(size_t)y * (size_t)s.width + (size_t)x] = texel;
                }
        } else if (colourLength >= n * 4) {
            out.resize(n);
            std::memcpy(out.data(), colour, n * 4);
        }
    }
    if (out.empty()) *w = *h = 0;
    return out;
}

void FreeTextures(VectorData* d) {
    for (VectorShape& s : d->shapes) {
        SpriteTexture_Free(s.texture);
        s.texture = -1;
        for (VectorStyleGroup& g : s.groups)
            for (VectorFillStyle& f : g.fills) {
                SpriteTexture_Free(f.texture);
                f.texture = -1;
            }
    }
}

}  // namespace

float VectorData_Float(int32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

uint32_t Vector_GradientColour(const VectorFillStyle& f, int32_t ratio) {
    if (f.stops.empty()) return 0;
    ratio = std::clamp(ratio, 0, 255);
    if (ratio <= f.stops.front().first) return f.stops.front().second;
    if (ratio >= f.stops.back().first) return f.stops.back().second;
    size_t n = 1;
    while (n < f.stops.size() && f.stops[n].first < ratio) ++n;
    if (n >= f.stops.size()) return f.stops.back().second;
    const auto& p = f.stops[n - 1];
    const auto& q = f.stops[n];
    const int32_t t = q.first == p.first ? 0 : ((ratio - p.first) * 256) / (q.first - p.first);
    // Weighted sum first, one division after: two equal stops keep their
    // value exactly.
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t v = ((uint32_t)t * Channel(q.second, shift) + (uint32_t)(256 - t) * Channel(p.second, shift)) / 256;
        out |= std::min<uint32_t>(v, 255) << shift;
    }
    return out;
}

std::vector<uint8_t> Vector_DecodeMask(const std::vector<uint8_t>& runs, int32_t width, int32_t height) {
    const size_t rowBytes = (size_t)(width + 7) / 8;
    std::vector<uint8_t> mask(rowBytes * (size_t)std::max(height, 0), 0);
    size_t run = 0;
    int32_t leftInRun = 0;
    bool bit = false;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            if (leftInRun == 0) {
                if (run >= runs.size()) return mask;
                bit = (runs[run] & 0x80) != 0;
                leftInRun = (runs[run] & 0x7F) + 1;
                ++run;
            }
            if (bit) mask[(size_t)y * rowBytes + (size_t)(x / 8)] |= (uint8_t)(0x80u >> (x % 8));
            --leftInRun;
        }
    return mask;
}

bool Sprite_ReadVector(CSprite* sprite, const uint8_t* data, size_t size, int32_t xOrigin, int32_t yOrigin,
                       bool fromFile, std::string* why) {
    auto fail = [&](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (!data) return fail("no vector data");
    auto d = std::make_unique<VectorData>();
    Reader r(data, size);
    int32_t w = r.I32();
    size_t leading;
    if (w < 0) {
        leading = (size_t)(w & 0x7FFFFFFF);
        d->version = r.I32();
    } else {
        leading = (size_t)w;
        d->version = 4;
    }
    const uint8_t* lead = r.Bytes(Pad4(leading));
    if (!lead) return fail("the leading block runs past the data");
    d->leading.assign(lead, lead + leading);
    const int32_t shapeCount = r.Count(8);
    d->shapes.reserve((size_t)shapeCount);
    for (int32_t i = 0; i < shapeCount; ++i) {
        d->shapes.emplace_back();
        if (!ReadShape(r, d->version, d->shapes, &d->shapes.back())) return fail("a shape runs past the data");
    }
    d->infoValue = r.I32();
    d->frameCount = r.I32();
    for (float& b : d->bounds) b = r.F32() * 0.05f;
    const int32_t maskCount = r.I32();
    d->maskWidth = r.I32();
    d->maskHeight = r.I32();
    if (r.failed() || d->frameCount < 0 || maskCount < 0 || d->maskWidth < 0 || d->maskHeight < 0 ||
        (uint64_t)d->maskWidth * (uint64_t)d->maskHeight > ((uint64_t)1 << 28))
        return fail("the frame list is damaged");
    if ((size_t)d->frameCount > r.left() / 20) return fail("the frame list runs past the data");
    d->frames.resize((size_t)d->frameCount);
    for (VectorFrame& f : d->frames) {
        const int32_t objects = r.Count(100);
        for (float& b : f.bounds) b = r.F32() * 0.05f;
        if (r.failed()) return fail("a frame runs past the data");
        f.objects.resize((size_t)objects);
        for (VectorObject& o : f.objects) {
            int32_t v[25];
            for (int32_t& x : v) x = r.I32();
            o.visible = v[0] != 0;
            o.shape = v[1], o.depth = v[2], o.clipDepth = v[3];
            const int32_t mult[4] = {v[6], v[5], v[4], v[7]}, add[4] = {v[10], v[9], v[8], v[11]},
                          fringe[4] = {0, v[9], v[8], v[11]};
            std::copy(mult, mult + 4, o.multiply);
            std::copy(add, add + 4, o.add);
            std::copy(fringe, fringe + 4, o.fringeAdd);
            for (int i = 0; i < 4; ++i) o.kept[i] = VectorData_Float(v[12 + i]) * 0.05f;
            for (int i = 0; i < 6; ++i) o.matrix[i] = VectorData_Float(v[16 + i]);
        }
        if (r.failed()) return fail("a frame runs past the data");
    }
    if ((size_t)maskCount > r.left() / 4) return fail("the masks run past the data");
    for (int32_t i = 0; i < maskCount; ++i) {
        const int32_t length = r.Count(1);
        const uint8_t* p = r.Bytes(Pad4((size_t)length));
        if (!p) return fail("a mask runs past the data");
        d->storedMasks.emplace_back(p, p + length);
    }

    // Everything read: the sprite takes it over. A sprite refilled at run
    // time starts afresh but keeps its place in the table.
    if (fromFile) {
        Sprite_FreeVector(sprite);
        sprite->masks.clear();
    } else {
        const char* name = sprite->name;
        const int32_t index = sprite->spriteIndex;
        sprite->Reset();
        sprite->name = name, sprite->spriteIndex = index;
    }
    sprite->kind = SPRITE_VECTOR;
    sprite->vectorFromFile = fromFile;
    for (VectorShape& s : d->shapes) {
        for (VectorStyleGroup& g : s.groups)
            for (VectorFillStyle& f : g.fills)
                if (f.kind == 2 && f.gradientEntry < 0) f.texture = GradientTexture(f);
        if (s.kind == 2 && d->version < 8) {
            int32_t bw = 0, bh = 0;
            std::vector<uint32_t> pixels = DecodeBitmap(*d, s, &bw, &bh);
            if (!pixels.empty()) {
                s.texture = SpriteTexture_CreateFromPixels(pixels.data(), bw, bh);
                s.width = bw, s.height = bh;
            }
            s.bitmapBytes.clear();
            s.bitmapBytes.shrink_to_fit();
        }
    }
    const bool stored = !d->storedMasks.empty();
    if (stored) {
        sprite->width = std::max(d->maskWidth, 1);
        sprite->height = std::max(d->maskHeight, 1);
    } else {
        sprite->width = std::max((int32_t)d->bounds[1], 1);
        sprite->height = std::max((int32_t)d->bounds[3], 1);
    }
    if (!fromFile) sprite->preciseMask = true;
    if (stored && sprite->preciseMask) {
        for (const auto& runs : d->storedMasks) sprite->masks.push_back(Vector_DecodeMask(runs, d->maskWidth, d->maskHeight));
        sprite->perFrameMasks = (int32_t)sprite->masks.size() == d->frameCount;
        sprite->masksBuilt = true;
    } else if (!stored && !fromFile) {
        sprite->preciseMask = false;
    }
    if (!(fromFile && !sprite->preciseMask)) {
        sprite->bboxLeft = d->bounds[0], sprite->bboxRight = d->bounds[1];
        sprite->bboxTop = d->bounds[2], sprite->bboxBottom = d->bounds[3];
        sprite->xOrigin = xOrigin, sprite->yOrigin = yOrigin;
        if (!fromFile) {
            sprite->preload = true;
            sprite->bboxMode = 0;
        }
    }
    sprite->frameCount = d->frameCount;
    sprite->transparent = true;
    double radius = 0;
    const float xs[2] = {sprite->bboxLeft, sprite->bboxRight}, ys[2] = {sprite->bboxTop, sprite->bboxBottom};
    for (float x : xs)
        for (float y : ys) radius = std::max(radius, std::hypot((double)x - sprite->xOrigin, (double)y - sprite->yOrigin));
    sprite->cullRadius = (int32_t)radius;
    sprite->vectorData = d.release();
    return true;
}

void Sprite_FreeVector(CSprite* sprite) {
    auto* d = static_cast<VectorData*>(sprite->vectorData);
    if (!d) return;
    FreeTextures(d);
    delete d;
    sprite->vectorData = nullptr;
}
