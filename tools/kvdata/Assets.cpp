#include "tools/kvdata/Assets.h"

#include "tools/kvdata/Art.h"
#include "tools/kvdata/Pictures.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/datawriter/DataWriter_Audio.h"
#include "runtime/datawriter/DataWriter_Shader.h"
#include "runtime/datawriter/DataWriter_Sprite.h"
#include "runtime/datawriter/DataWriter_Texture.h"
#include "runtime/sprites/BitmapGlyphs.h"

namespace KvData {

using namespace DataWriter;

namespace {

const char* GlyphRows(uint32_t ch) { return BitmapGlyph_Rows(ch); }

void Fill(Picture& p, int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t colour) {
    for (int32_t y = std::max(0, y0); y < std::min(p.height, y0 + h); ++y)
        for (int32_t x = std::max(0, x0); x < std::min(p.width, x0 + w); ++x)
            p.pixels[(size_t)y * (size_t)p.width + (size_t)x] = colour;
}

uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return (uint32_t)r | ((uint32_t)g << 8) | ((uint32_t)b << 16) | ((uint32_t)a << 24);
}

// Hue to RGB, for palettes that differ from one another.
uint32_t Hued(double hue, double light) {
    double r = 0.5 + 0.5 * std::cos(6.2831853 * (hue + 0.0));
    double g = 0.5 + 0.5 * std::cos(6.2831853 * (hue + 0.333));
    double b = 0.5 + 0.5 * std::cos(6.2831853 * (hue + 0.667));
    auto mix = [&](double c) { return (uint8_t)std::clamp(255.0 * (light * 0.7 + c * light * 0.3), 0.0, 255.0); };
    return Rgba(mix(r), mix(g), mix(b));
}

std::string ShortLabel(const SpriteDesc& s, int32_t index) {
    if (!s.label.empty()) return s.label;
    return "S" + std::to_string(index);
}

// A texture blob padded to a multiple of four bytes, so the chunk after it
// starts on a word boundary. Pages are written in the runner's own codec,
// not PNG: it keeps every pixel as PNG does, and a page decodes about five
// times faster, which is what a page's first draw (or the thread decoding it
// ahead) waits for.
std::vector<uint8_t> PaddedBlob(const PackedPages& pages, size_t page) {
    std::vector<uint8_t> blob =
        EncodeTextureBlob(pages.pages[page].data(), pages.widths[page], pages.heights[page], BlobKind::Fioq);
    while (blob.size() % 4) blob.push_back(0);
    return blob;
}

// A font's glyphs: the 3 x 5 dots at the font's scale, each glyph trimmed to
// the columns it inks and followed by a gap of one dot (wide enough that text
// drawn twice a pixel apart, as the game thickens its titles, keeps its
// letters apart), so narrow signs and the space take less room than letters
// and fewer lines run to the widths the game's layout wraps them to.
// At one pixel a dot, the middle column is two pixels wide: the game thickens
// captions by drawing them twice a pixel apart, and a one-pixel gap inside a
// letter would close ("N" reading as "M"); a font drawn bold on a field of
// its own may widen it further (`inner`), so the counters of a thickened
// "8" or "0" stay open.
int32_t FontScale(const FontDesc& fo) { return std::max(1, fo.size / 8); }
int32_t DotWidth(const FontDesc& fo, int column) { return FontScale(fo) == 1 && column == 1 ? fo.inner : FontScale(fo); }
int32_t DotX(const FontDesc& fo, int column) {
    int32_t x = 0;
    for (int c = 0; c < column; ++c) x += DotWidth(fo, c);
    return x;
}
// The first and last dot columns a glyph inks; last < first for none.
void InkColumns(const char* rows, int* first, int* last) {
    *first = 3, *last = -1;
    for (int i = 0; i < 15; ++i)
        if (rows[i] == '#') *first = std::min(*first, i % 3), *last = std::max(*last, i % 3);
}
int32_t InkWidth(const FontDesc& fo, const char* rows) {
    int first, last;
    InkColumns(rows, &first, &last);
    if (last < first) return 0;
    return DotX(fo, last) + DotWidth(fo, last) - DotX(fo, first) + (fo.bold ? 1 : 0);
}
int32_t Advance(const FontDesc& fo, const char* rows) {
    int32_t ink = InkWidth(fo, rows);
    return (ink > 0 ? ink : DotWidth(fo, 0)) + (fo.gap > 0 ? fo.gap : FontScale(fo));
}

// A font's glyph sheet: 64 cells a row, each glyph with a clear pixel all
// round it, because the runner draws every glyph with a one-pixel margin
// (a glyph packed tight would show the edge of its neighbours).
int32_t GlyphWidth(const FontDesc& fo) { return DotX(fo, 3) + (fo.bold ? 1 : 0); }
int32_t GlyphHeight(const FontDesc& fo) { return 6 * FontScale(fo); }
int32_t GlyphCellWidth(const FontDesc& fo) { return GlyphWidth(fo) + 2; }
int32_t GlyphCellHeight(const FontDesc& fo) { return GlyphHeight(fo) + 2; }
int32_t GlyphX(const FontDesc& fo, size_t c) { return (int32_t)(c % 64) * GlyphCellWidth(fo) + 1; }
int32_t GlyphY(const FontDesc& fo, size_t c) { return (int32_t)(c / 64) * GlyphCellHeight(fo) + 1; }

ImageEntry ToImageEntry(const TexturePageEntryRecord& r) {
    return ImageEntry{r.sourceX, r.sourceY, r.sourceWidth, r.sourceHeight, r.targetX, r.targetY, r.targetWidth,
                      r.targetHeight, r.boundingWidth, r.boundingHeight, r.page};
}

}  // namespace

bool InCone(const SpriteDesc& s, int32_t x, int32_t y) {
    // The wedge's apex is the middle of the left edge; it opens to the right
    // as wide as the sprite is tall.
    double half = s.height / 2.0;
    double dy = std::fabs(y + 0.5 - half);
    return dy <= (x + 0.5) * half / std::max(1, s.width);
}

GlyphMetrics FontGlyph(const FontDesc& font, uint32_t ch) {
    const char* rows = GlyphRows(ch);
    return GlyphMetrics{InkWidth(font, rows), Advance(font, rows)};
}

uint32_t IndexColour(int index) {
    uint8_t v = (uint8_t)(85 * std::clamp(index, 0, 3));
    return Rgba(v, v, v);
}

int32_t TextWidth(const std::string& text, int32_t scale) { return (int32_t)text.size() * 4 * scale; }

void DrawText(Picture& p, int32_t x, int32_t y, const std::string& text, uint32_t colour, int32_t scale) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char* rows = GlyphRows((unsigned char)text[i]);
        for (int gy = 0; gy < 5; ++gy)
            for (int gx = 0; gx < 3; ++gx)
                if (rows[gy * 3 + gx] == '#')
                    Fill(p, x + (int32_t)i * 4 * scale + gx * scale, y + gy * scale, scale, scale, colour);
    }
}

namespace {

Picture BasePicture(const SpriteDesc& s, int32_t index, int32_t frame);

}  // namespace

namespace {

// The sprite as a frame's looks change it.
SpriteDesc LookOfFrame(const SpriteDesc& sprite, int32_t frame) {
    SpriteDesc s = sprite;
    for (const FrameLook& l : sprite.looks) {
        if (frame < l.first || frame > l.last) continue;
        if (!l.art.empty()) s.art = l.art;
        if (l.ground >= 0) s.ground = l.ground;
        if (l.hasLabel) s.label = l.label.empty() ? std::string(" ") : l.label;
    }
    return s;
}

}  // namespace

std::string PlaceholderLabel(const SpriteDesc& sprite, int32_t index, int32_t frame) {
    return ShortLabel(LookOfFrame(sprite, frame), index);
}

const FramePicture* FramePictureOf(const SpriteDesc& sprite, int32_t frame) {
    for (const FramePicture& p : sprite.pictures)
        if (frame >= p.first && frame <= p.last) return &p;
    return nullptr;
}

int32_t FramePose(const FramePicture& picture, int32_t frame) { return picture.pose + (frame - picture.first); }

bool RenderFramePictures(const Manifest& m, const std::vector<int32_t>& sprites,
                         std::vector<std::vector<Picture>>* drawn, bool prune, std::string* error,
                         PictureRenderStats* report, std::vector<std::vector<bool>>* posed) {
    drawn->assign(m.spriteTable.size(), {});
    if (posed) posed->assign(m.spriteTable.size(), {});
    // A request a frame, each in its pose: the frames of a file without
    // poses compose to one text, which renders once.
    std::vector<PictureRequest> requests;
    std::vector<std::pair<int32_t, int32_t>> owners;  // sprite, frame
    for (int32_t i : sprites) {
        const SpriteDesc& s = m.spriteTable[(size_t)i];
        for (const FramePicture& p : s.pictures) {
            std::string context = "frames " + std::to_string(p.first) +
                                  (p.last > p.first ? "-" + std::to_string(p.last) : "") + " of sprite " + s.name +
                                  ", " + p.origin.Text();
            for (int32_t f = p.first; f <= p.last; ++f) {
                requests.push_back({p.file, s.width, s.height, context, FramePose(p, f)});
                owners.push_back({i, f});
            }
        }
    }
    std::vector<Picture> pictures;
    std::vector<bool> hasPoses;
    PictureRenderStats stats;
    auto start = std::chrono::steady_clock::now();
    if (!RenderPictures(requests, m.pictureMotifs, m.pictureCache, prune, &pictures, error, &stats, 0, &hasPoses))
        return false;
    if (report) {
        *report = stats;
        report->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    for (size_t r = 0; r < requests.size(); ++r) {
        auto [sprite, f] = owners[r];
        size_t frames = (size_t)m.spriteTable[(size_t)sprite].frames;
        (*drawn)[(size_t)sprite].resize(frames);
        (*drawn)[(size_t)sprite][(size_t)f] = std::move(pictures[r]);
        if (posed) {
            (*posed)[(size_t)sprite].resize(frames);
            (*posed)[(size_t)sprite][(size_t)f] = hasPoses[r];
        }
    }
    return true;
}

// A frame's picture: its art (the drawn picture, the sprite's art or the
// frame's own look), then the boxes and paints over it.
Picture SpritePicture(const SpriteDesc& sprite, int32_t index, int32_t frame, const Picture* drawn) {
    Picture p = drawn ? *drawn : BasePicture(LookOfFrame(sprite, frame), index, frame);
    for (const FrameBox& b : sprite.boxes) {
        if (frame < b.first || frame > b.last) continue;
        uint32_t colour = b.index < 0 ? 0u : IndexColour(b.index);
        if (b.hollow == 0 || b.hollow * 2 >= b.w || b.hollow * 2 >= b.h) {
            Fill(p, b.x, b.y, b.w, b.h, colour);
            continue;
        }
        Fill(p, b.x, b.y, b.w, b.hollow, colour);
        Fill(p, b.x, b.y + b.h - b.hollow, b.w, b.hollow, colour);
        Fill(p, b.x, b.y, b.hollow, b.h, colour);
        Fill(p, b.x + b.w - b.hollow, b.y, b.hollow, b.h, colour);
    }
    for (const FramePaint& shape : sprite.paints)
        if (frame >= shape.first && frame <= shape.last) PaintShape(p, shape, frame);
    return p;
}

namespace {

Picture BasePicture(const SpriteDesc& s, int32_t index, int32_t frame) {
    Picture p;
    p.width = s.width;
    p.height = s.height;
    p.pixels.assign((size_t)s.width * (size_t)s.height, 0);
    if (s.art == "palette1" || s.art == "palette2") return PalettePicture(s.art == "palette2");
    if (s.art == "blank") return p;
    // A dither: every other pixel in the ground's index, the rest clear, for
    // patterns laid over something that should still show through.
    if (s.art == "dither") {
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = (y & 1); x < s.width; x += 2) p.pixels[(size_t)y * (size_t)s.width + (size_t)x] = IndexColour(s.ground);
        return p;
    }
    // A backdrop: the ground with a dot every eight pixels and the label and
    // frame number at the bottom left, all in the ground's twin index (0 and
    // 1, 2 and 3), which a one-bit palette shows alike and a two-bit one only
    // faintly: a picture that text drawn over it stays readable on.
    if (s.art == "backdrop") {
        uint32_t ground = IndexColour(s.ground), twin = IndexColour(s.ground ^ 1);
        Fill(p, 0, 0, s.width, s.height, ground);
        for (int32_t y = 4; y < s.height; y += 8)
            for (int32_t x = (y / 8 % 2) * 4 + 4; x < s.width; x += 8) p.pixels[(size_t)y * (size_t)s.width + (size_t)x] = twin;
        // A blank label leaves the corner clear, frame number and all: the
        // texts drawn over such a picture stand there.
        if (s.height >= 16 && s.width >= 6 && ShortLabel(s, index) != " ")
            DrawText(p, 2, s.height - 7, ShortLabel(s, index) + " " + std::to_string(frame), twin, 1);
        return p;
    }
    // A veil: the ground's index at half strength over the whole picture,
    // for a tile laid over a button under the pointer: it lights the button
    // and its caption still reads through it.
    if (s.art == "veil") {
        for (uint32_t& px : p.pixels) px = (IndexColour(s.ground) & 0x00FFFFFFu) | 0x80000000u;
        return p;
    }
    // A fade: the ground's index through an ordered pattern that covers the
    // whole picture in the first frame and thins to nothing by the last.
    if (s.art == "fade") {
        int32_t steps = std::max(1, s.frames - 1);
        int32_t covered = 16 * (steps - std::min(frame, steps)) / steps;  // of 16 pattern cells
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x)
                if (kBayer[y % 4][x % 4] < covered) p.pixels[(size_t)y * (size_t)s.width + (size_t)x] = IndexColour(s.ground);
        return p;
    }
    // A frame: a border and the label, the inside left clear, for
    // pictures drawn over a whole screen (borders, filters).
    if (s.art == "frame") {
        // The ink follows the ground the frame is drawn over (3 over dark).
        uint32_t ink = IndexColour(s.ground <= 1 ? 3 : 0);
        Fill(p, 0, 0, s.width, 1, ink);
        Fill(p, 0, s.height - 1, s.width, 1, ink);
        Fill(p, 0, 0, 1, s.height, ink);
        Fill(p, s.width - 1, 0, 1, s.height, ink);
        if (s.height >= 8 && s.width >= 6 && ShortLabel(s, index) != " ") DrawText(p, 2, 2, ShortLabel(s, index), ink, 1);
        return p;
    }
    // A pointer: an arrow from the top-left corner, index 3 inside an index
    // 0 outline, so it shows on dark and light screens alike.
    if (s.art == "pointer") {
        auto inside = [&](int32_t x, int32_t y) {
            if (x < 0 || y < 0 || x >= s.width || y >= s.height) return false;
            int32_t head = s.height * 3 / 4;
            if (y < head) return x <= y * 2 / 3;
            return x >= y - head && x <= y - head + 2 && x <= s.width / 2 + 2;  // the stem
        };
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x) {
                if (!inside(x, y)) continue;
                bool edge = !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
                p.pixels[(size_t)y * (size_t)s.width + (size_t)x] = edge ? IndexColour(0) : IndexColour(3);
            }
        return p;
    }
    if (s.art == "cone") {
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x)
                if (InCone(s, x, y)) p.pixels[(size_t)y * (size_t)s.width + (size_t)x] = IndexColour(2);
        return p;
    }
    // The ground, a border, the label and the frame number below it, small
    // in the top left corner where the game's own text seldom goes. Border,
    // label and number take the index that contrasts with the ground in
    // one-bit and two-bit palettes alike: 3 on a dark ground, 0 on a light one.
    uint32_t ink = IndexColour(s.ground <= 1 ? 3 : 0);
    Fill(p, 0, 0, s.width, s.height, IndexColour(s.ground));
    if (s.width >= 3 && s.height >= 3) {
        Fill(p, 0, 0, s.width, 1, ink);
        Fill(p, 0, s.height - 1, s.width, 1, ink);
        Fill(p, 0, 0, 1, s.height, ink);
        Fill(p, s.width - 1, 0, 1, s.height, ink);
    }
    std::string label = ShortLabel(s, index);
    std::string number = std::to_string(frame);
    // A label given as blank (`label=` with nothing after it) leaves the
    // corner clear: a sheet the code writes on, or one laid over another
    // sheet's corner, where two labels would print over each other.
    if (label == " ") return p;
    if (s.height >= 8 && s.width >= 6) {
        DrawText(p, 2, 2, label, ink, 1);
        if (s.height >= 14)
            DrawText(p, 2, 8, number, ink, 1);
        else
            DrawText(p, s.width - 1 - TextWidth(number, 1), s.height - 7 < 2 ? 2 : s.height - 7, number, ink, 1);
    } else {
        // Too small for text: frames differ by the count of index 0 dots.
        for (int32_t i = 0; i < frame && i < s.width * s.height; ++i)
            p.pixels[(size_t)i] = IndexColour(s.ground <= 1 ? 0 : 3);
    }
    return p;
}

}  // namespace

Picture PalettePicture(bool twoBit) {
    Picture p;
    p.width = PALETTE_COLOURS;
    p.height = PALETTE_COUNT;
    p.pixels.resize((size_t)p.width * (size_t)p.height);
    for (int32_t row = 0; row < PALETTE_COUNT; ++row) {
        double hue = (double)row / PALETTE_COUNT;
        // Palette 1 is plain grey, the others tinted; one-bit palettes give
        // indices 0-1 the dark colour and 2-3 the light one.
        for (int32_t c = 0; c < PALETTE_COLOURS; ++c) {
            int32_t level = twoBit ? c : (c < 2 ? 0 : 3);
            double light = 0.08 + 0.3 * level;
            uint32_t colour = row == 0 ? IndexColour(level) : Hued(hue, light);
            p.pixels[(size_t)row * PALETTE_COLOURS + (size_t)c] = colour;
        }
    }
    return p;
}

namespace {

// FNV-1a over the text a rendered sound depends on.
uint64_t SoundKey(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

}  // namespace

std::vector<uint8_t> SoundImage(const SynthRecipe& recipe, double semitones, const std::string& cache, bool* compressed,
                                std::string* error, std::string* file) {
    // Loops and sounds of 0.4 s or more are kept compressed and decoded as they play.
    *compressed = recipe.loop || recipe.ms >= 400;
    // The synthesiser's revision is part of the key (SynthRevision).
    char key[32];
    std::snprintf(key, sizeof key, "%016llx",
                  (unsigned long long)SoundKey(std::string(SynthRevision()) + "\n" + recipe.text + "\npitch " + std::to_string(semitones) +
                                               "\nrate " + std::to_string(SOUND_RATE)));
    std::string name = std::string(key) + (*compressed ? ".ogg" : ".wav");
    if (file) *file = name;
    std::string path = cache.empty() ? std::string() : cache + "/" + name;
    if (!path.empty()) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!image.empty()) return image;
    }
    std::vector<int16_t> pcm = SynthPcm16(SynthRender(recipe, semitones, SOUND_RATE));
    std::vector<uint8_t> image = *compressed ? SynthOggVorbis(pcm, SOUND_RATE, cache.empty() ? std::filesystem::temp_directory_path().string() : cache, error) : DataWriter::WaveImage16(pcm, 1, SOUND_RATE);
    if (image.empty()) return image;
    if (!path.empty()) {
        // Written beside and renamed, so a cache file is always whole.
        std::error_code ec;
        std::filesystem::create_directories(cache, ec);
        std::string part = path + ".part";
        std::ofstream out(part, std::ios::binary);
        out.write((const char*)image.data(), (std::streamsize)image.size());
        out.close();
        if (out && !std::rename(part.c_str(), path.c_str())) return image;
        std::remove(part.c_str());
    }
    return image;
}

bool AddAssets(Manifest& m, const std::set<uint32_t>& characters,
               std::map<int32_t, std::vector<std::vector<uint8_t>>>* groupFiles, std::string* error) {
    DataFile& f = m.file;
    // Pages of 512 x 512, each cut to what it holds: a screen keeps on the
    // device only the pages of the pictures it draws, so the smaller the
    // page, the less of it is pictures the screen does not draw (at 1024 x
    // 1024 the title menu held 58 MB of pages, at 512 x 512 23 MB); and a
    // page made at its first draw decodes and goes up within a few
    // milliseconds. A picture larger than that gets a page of its own.
    constexpr int32_t kPage = 512;

    // ---- pictures: every sprite frame, then every font's glyph sheet
    std::vector<PackImage> images;
    struct Owner {
        int32_t sprite, frame, font;
    };
    std::vector<Owner> owners;
    // The drawn pictures first, all at once: they render in parallel.
    std::vector<int32_t> withPictures;
    for (size_t i = 0; i < m.spriteTable.size(); ++i)
        if (m.spriteTable[i].present && !m.spriteTable[i].pictures.empty()) withPictures.push_back((int32_t)i);
    std::vector<std::vector<Picture>> drawn;
    if (!RenderFramePictures(m, withPictures, &drawn, true, error, &m.pictureStats)) return false;
    for (size_t i = 0; i < m.spriteTable.size(); ++i) {
        const SpriteDesc& s = m.spriteTable[i];
        if (!s.present) continue;
        for (int32_t fr = 0; fr < s.frames; ++fr) {
            Picture* base = (size_t)fr < drawn[i].size() ? &drawn[i][(size_t)fr] : nullptr;
            if (base && base->width == 0) base = nullptr;
            Picture p = SpritePicture(s, (int32_t)i, fr, base);
            if (base) drawn[i][(size_t)fr] = Picture{};  // a frame's render is held once
            images.push_back({p.width, p.height, std::move(p.pixels)});
            owners.push_back({(int32_t)i, fr, -1});
        }
    }
    std::vector<uint32_t> codes(characters.begin(), characters.end());
    if (codes.empty()) codes.push_back(' ');
    for (size_t i = 0; i < m.fontTable.size(); ++i) {
        const FontDesc& fo = m.fontTable[i];
        if (!fo.present) continue;
        int32_t scale = std::max(1, fo.size / 8);
        int32_t perRow = 64;
        int32_t rows = ((int32_t)codes.size() + perRow - 1) / perRow;
        Picture p;
        p.width = perRow * GlyphCellWidth(fo);
        p.height = rows * GlyphCellHeight(fo);
        p.pixels.assign((size_t)p.width * (size_t)p.height, 0);
        for (size_t c = 0; c < codes.size(); ++c) {
            int32_t gx = GlyphX(fo, c), gy = GlyphY(fo, c);
            const char* glyph = GlyphRows(codes[c]);
            int first, last;
            InkColumns(glyph, &first, &last);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 3; ++x)
                    if (glyph[y * 3 + x] == '#') {
                        int32_t at = gx + DotX(fo, x) - DotX(fo, first);
                        Fill(p, at, gy + y * scale, DotWidth(fo, x), scale, Rgba(255, 255, 255));
                        if (fo.bold) Fill(p, at + 1, gy + y * scale, DotWidth(fo, x), scale, Rgba(255, 255, 255));
                    }
        }
        // Keep the sheet's corners from being cropped away: glyph positions
        // are measured from its top left.
        p.pixels[0] |= 0x01000000u;
        p.pixels.back() |= 0x01000000u;
        images.push_back({p.width, p.height, std::move(p.pixels)});
        owners.push_back({-1, 0, (int32_t)i});
    }
    // In the order drawn above, sprite by sprite: the frames of a sprite,
    // and sprites drawn on the same screens, share pages.
    PackOptions packing;
    packing.inOrder = packing.fitToContent = packing.largeOnOwnPage = true;
    PackedPages pages = PackTexturePages(images, kPage, 0, packing);
    for (size_t i = 0; i < images.size(); ++i) {
        const TexturePageEntryRecord& e = pages.entries[i];
        if (e.sourceWidth == 0 && e.boundingWidth == 0 && (images[i].width > kPage || images[i].height > kPage)) {
            *error = "a picture of " + std::to_string(images[i].width) + " x " + std::to_string(images[i].height) +
                     " does not fit a texture page";
            return false;
        }
    }
    for (size_t pg = 0; pg < pages.pages.size(); ++pg) {
        Texture t;
        t.width = pages.widths[pg];
        t.height = pages.heights[pg];
        t.data = PaddedBlob(pages, pg);
        f.textures.push_back(std::move(t));
    }

    // ---- sprites
    std::vector<SpriteRecord> sprites(m.spriteTable.size());
    for (size_t i = 0; i < m.spriteTable.size(); ++i) {
        const SpriteDesc& s = m.spriteTable[i];
        SpriteRecord& r = sprites[i];
        if (!s.present) {
            r.present = false;
            continue;
        }
        r.name = s.name;
        r.width = s.art == "palette1" || s.art == "palette2" ? PALETTE_COLOURS : s.width;
        r.height = s.art == "palette1" || s.art == "palette2" ? PALETTE_COUNT : s.height;
        r.bboxLeft = 0, r.bboxTop = 0, r.bboxRight = r.width - 1, r.bboxBottom = r.height - 1;
        r.bboxMode = 1;  // full image
        r.collisionKind = 2;
        if (s.art == "cone") {
            // A precise mask: the wedge itself is the collision shape.
            r.collisionKind = 1;
            size_t stride = (size_t)(r.width + 7) / 8;
            std::vector<uint8_t> mask(stride * (size_t)r.height, 0);
            for (int32_t y = 0; y < r.height; ++y)
                for (int32_t x = 0; x < r.width; ++x)
                    if (InCone(s, x, y)) mask[(size_t)y * stride + (size_t)x / 8] |= (uint8_t)(0x80 >> (x % 8));
            r.masks.assign((size_t)s.frames, mask);
        }
        r.xOrigin = s.originX;
        r.yOrigin = s.originY;
        r.recordVersion = 2;
        // The game's sprites play one frame per game frame; image_speed
        // scales that.
        r.playbackSpeed = 1;
        r.speedType = 1;
    }
    std::vector<GlyphRecord> none;
    std::vector<FontRecord> fonts(m.fontTable.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const Owner& o = owners[i];
        if (o.sprite >= 0) {
            sprites[(size_t)o.sprite].frames.push_back(ToImageEntry(pages.entries[i]));
            continue;
        }
        const FontDesc& fo = m.fontTable[(size_t)o.font];
        FontRecord& r = fonts[(size_t)o.font];
        r.name = fo.name;
        r.displayName = fo.face;
        r.size = (float)fo.size;
        r.bold = fo.bold;
        r.firstWord = codes.front() & 0xFFFF;
        r.last = (int32_t)std::min<uint32_t>(codes.back(), 0xFFFF);
        r.entry = ToImageEntry(pages.entries[i]);
        int32_t scale = std::max(1, fo.size / 8);
        r.ascender = 5 * scale;
        for (size_t c = 0; c < codes.size(); ++c) {
            if (codes[c] > 0xFFFF) continue;
            GlyphRecord g;
            g.ch = (uint16_t)codes[c];
            g.x = (int16_t)GlyphX(fo, c);
            g.y = (int16_t)GlyphY(fo, c);
            const char* rows = GlyphRows(codes[c]);
            g.w = (int16_t)std::max(1, InkWidth(fo, rows));
            g.h = (int16_t)GlyphHeight(fo);
            g.shift = (int16_t)Advance(fo, rows);
            r.glyphs.push_back(g);
        }
    }
    for (size_t i = 0; i < m.fontTable.size(); ++i)
        if (!m.fontTable[i].present) fonts[i].present = false;
    if (!sprites.empty()) f.raw.push_back(SpriteChunk(sprites, f.header.majorVersion >= 2));
    if (!fonts.empty()) f.raw.push_back(FontChunk(fonts, f.header.formatVersion));

    // ---- sounds: group 0's samples in the data file, the rest in group files
    if (!m.soundTable.empty()) {
        std::vector<Sound> sounds(m.soundTable.size());
        std::map<int32_t, std::vector<std::vector<uint8_t>>> entries;
        std::set<std::string> cached;  // the cache's files this build used
        for (size_t i = 0; i < m.soundTable.size(); ++i) {
            const SoundDesc& so = m.soundTable[i];
            Sound& s = sounds[i];
            if (!so.present) {
                s.present = false;
                continue;
            }
            s.name = so.name;
            s.volume = (float)so.volume / 100.0f;
            s.group = so.group;
            bool compressed = false;
            std::string why;
            std::string file;
            std::vector<uint8_t> wave =
                SoundImage(m.recipes.at(so.recipe), so.semitones, m.soundCache, &compressed, &why, &file);
            cached.insert(file);
            if (wave.empty()) {
                *error = "sound " + so.name + ": " + why;
                return false;
            }
            s.kind = compressed ? 102 : 0;
            s.fileName = so.name + (compressed ? ".ogg" : ".wav");
            while (wave.size() % 4) wave.push_back(0);
            s.audoIndex = (int32_t)entries[so.group].size();
            entries[so.group].push_back(std::move(wave));
        }
        // Renders of recipes since changed are dropped.
        std::error_code ec;
        if (!m.soundCache.empty())
            for (const auto& e : std::filesystem::directory_iterator(m.soundCache, ec))
                if (!cached.count(e.path().filename().string())) std::filesystem::remove(e.path(), ec);
        f.raw.push_back(SoundChunk(sounds));
        std::vector<std::string> groups = m.audioGroups.empty() ? std::vector<std::string>{"audiogroup_default"} : m.audioGroups;
        f.raw.push_back(AudioGroupChunk(groups));
        f.raw.push_back(AudioDataChunk(entries[0]));
        for (auto& [group, list] : entries)
            if (group > 0) (*groupFiles)[group] = std::move(list);
        for (size_t g = 1; g < groups.size(); ++g) (*groupFiles)[(int32_t)g];  // every group has its file
    }

    // ---- shaders
    if (!m.shaderTable.empty()) {
        std::vector<ShaderRecordDesc> records(m.shaderTable.size());
        for (size_t i = 0; i < m.shaderTable.size(); ++i) {
            const ShaderDesc& sh = m.shaderTable[i];
            ShaderRecordDesc& r = records[i];
            if (!sh.present) {
                // The runner numbers the shaders it loads in table order,
                // passing over empty slots: a gap would move every later one.
                *error = "shader slot " + std::to_string(i) + " is empty: shader " +
                         std::to_string(m.shaderTable.size() - 1) + " would not keep its index";
                return false;
            }
            auto stage = [&](const std::string& body, const std::vector<ShaderUniform>& uniforms, bool vertex) {
                ShaderStageDesc d;
                d.body = body;
                for (const ShaderUniform& u : uniforms) {
                    auto it = std::find_if(d.blocks.begin(), d.blocks.end(),
                                           [&](const ShaderBlockDesc& b) { return b.name == u.block; });
                    if (it == d.blocks.end()) {
                        d.blocks.push_back({u.block, u.slot, {}});
                        it = d.blocks.end() - 1;
                    }
                    it->members.push_back(u.member);
                }
                if (vertex)
                    d.inputs = sh.inputs;
                else
                    d.samplers = sh.samplers;
                return ShaderBlob(d);
            };
            r.name = sh.name;
            r.vertexBlob = stage(sh.vertexSource, sh.vertexUniforms, true);
            r.pixelBlob = stage(sh.fragmentSource, sh.fragmentUniforms, false);
            r.attributes = sh.attributes;
        }
        f.raw.push_back(ShaderChunk(records));
    }
    return true;
}

}  // namespace KvData
