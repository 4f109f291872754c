// What the artists look at: the preview of one picture and the contact
// sheets of a sprite's frames (Pictures.h).
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/datawriter/DataWriter_Texture.h"
#include "tools/kvdata/Pictures.h"

namespace KvData {

namespace {

// The game starts in palette 1 of the one-bit palette image: the options'
// fallbacks for "palette" and "bit" (game/scripts/save/SaveKeys.h).
constexpr int32_t kStartPalette = 1;
constexpr bool kStartTwoBit = false;

uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return r | (g << 8) | (b << 16) | 0xFF000000u; }

// Clear pixels on a sheet: a checker of 4-pixel squares in colours no
// palette colour is mistaken for.
uint32_t Checker(int32_t x, int32_t y) { return ((x >> 2) + (y >> 2)) & 1 ? Rgb(200, 160, 200) : Rgb(120, 90, 120); }

uint32_t Over(uint32_t colour, uint32_t ground) {
    uint32_t a = colour >> 24;
    if (a == 255) return colour;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t c = (colour >> shift) & 255, g = (ground >> shift) & 255;
        out |= ((c * a + g * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

// Copies a frame at (x, y), each index in the colour of the palette row.
void Blit(Picture& sheet, const Picture& frame, int32_t x0, int32_t y0, const uint32_t palette[4]) {
    for (int32_t y = 0; y < frame.height; ++y)
        for (int32_t x = 0; x < frame.width; ++x) {
            int32_t sx = x0 + x, sy = y0 + y;
            if (sx < 0 || sy < 0 || sx >= sheet.width || sy >= sheet.height) continue;
            uint32_t px = frame.At(x, y);
            uint32_t ground = Checker(x, y);
            uint32_t index = std::min<uint32_t>((px & 255) / 85, 3);
            // A veil's half-clear pixels show over the checker.
            uint32_t colour = (px >> 24) == 0 ? ground : Over((palette[index] & 0x00FFFFFFu) | (px & 0xFF000000u), ground);
            sheet.pixels[(size_t)sy * (size_t)sheet.width + (size_t)sx] = colour;
        }
}

Picture Zoomed(const Picture& p, int32_t zoom) {
    if (zoom <= 1) return p;
    Picture z;
    z.width = p.width * zoom;
    z.height = p.height * zoom;
    z.pixels.resize((size_t)z.width * (size_t)z.height);
    for (int32_t y = 0; y < z.height; ++y)
        for (int32_t x = 0; x < z.width; ++x) z.pixels[(size_t)y * (size_t)z.width + (size_t)x] = p.At(x / zoom, y / zoom);
    return z;
}

bool WritePng(const Picture& p, const std::string& path, std::string* error) {
    std::vector<uint8_t> png = DataWriter::EncodePng(p.pixels.data(), p.width, p.height);
    std::ofstream out(path, std::ios::binary);
    out.write((const char*)png.data(), (std::streamsize)png.size());
    out.close();
    if (png.empty() || !out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

// The palette's four colours: row `palette` (from 1) of the palette image.
void PaletteRow(bool twoBit, int32_t palette, uint32_t out[4]) {
    Picture image = PalettePicture(twoBit);
    for (int c = 0; c < 4; ++c) out[c] = image.At(c, palette - 1);
}

// The motif folder of a picture found above it: a `motifs` folder beside
// one of its folders (content/pictures/motifs for a file of
// content/pictures/FAMILY/), or a checkout's content/pictures/motifs.
std::string MotifsAbove(const std::string& file) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::absolute(file, ec).parent_path();
    for (int depth = 0; depth < 32 && !dir.empty(); ++depth) {
        if (std::filesystem::is_directory(dir / "motifs", ec)) return (dir / "motifs").string();
        if (std::filesystem::is_directory(dir / "content/pictures/motifs", ec))
            return (dir / "content/pictures/motifs").string();
        if (dir == dir.parent_path()) break;
        dir = dir.parent_path();
    }
    return std::string();
}

// Text lines of at most `width` pixels in the 3 x 5 font, broken anywhere.
std::vector<std::string> Wrapped(const std::string& text, int32_t width, size_t lines) {
    size_t per = (size_t)std::max(1, (width + 1) / 4);
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size() && out.size() < lines; at += per) out.push_back(text.substr(at, per));
    return out;
}

}  // namespace

std::string FrameName(const SpriteDesc& sprite, int32_t index, int32_t frame, bool posed) {
    if (const FramePicture* p = FramePictureOf(sprite, frame))
        return std::filesystem::path(p->file).stem().string() +
               (posed ? "/" + std::to_string(FramePose(*p, frame)) : std::string());
    std::string label = PlaceholderLabel(sprite, index, frame);
    return label == " " ? std::string() : label;
}

bool PreviewPicture(const std::string& file, const std::string& png, const std::string& motifs, int32_t zoom,
                    std::string* error, int32_t pose, double* score) {
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            *error = "cannot read " + file;
            return false;
        }
        // No more than a drawing may be, and one byte, which the check
        // refuses by its size.
        text.resize(kLargestDrawing + 1);
        in.read(text.data(), (std::streamsize)text.size());
        text.resize((size_t)in.gcount());
    }
    MotifLibrary library;
    if (!LoadMotifs(motifs.empty() ? MotifsAbove(file) : motifs, &library, error)) return false;
    ComposedPicture composed;
    if (!ComposePicture(file, text, library, -1, -1, &composed, error, pose)) return false;
    Picture p;
    std::vector<BadPixel> bad;
    bool clean = RenderPicture(composed, file, &p, error, &bad);
    if (p.width == 0) return false;  // librsvg could not draw it
    if (score) *score = OneBitScore(p);
    const int32_t gap = 4;
    Picture sheet;
    sheet.width = p.width * 2 + gap;
    sheet.height = p.height;
    sheet.pixels.assign((size_t)sheet.width * (size_t)sheet.height, Rgb(60, 0, 0));
    const uint32_t greys[4] = {Rgb(0, 0, 0), Rgb(85, 85, 85), Rgb(170, 170, 170), Rgb(255, 255, 255)};
    const uint32_t oneBit[4] = {Rgb(0, 0, 0), Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(255, 255, 255)};
    Blit(sheet, p, 0, 0, greys);
    Blit(sheet, p, p.width + gap, 0, oneBit);
    for (const BadPixel& b : bad)
        for (int32_t x0 : {0, p.width + gap})
            sheet.pixels[(size_t)b.y * (size_t)sheet.width + (size_t)(x0 + b.x)] = Rgb(255, 0, 0);
    std::string writeError;
    if (!WritePng(Zoomed(sheet, std::clamp(zoom, 1, 16)), png, &writeError)) {
        *error = clean ? writeError : *error + "\n" + writeError;
        return false;
    }
    return clean;
}

namespace {

// A cell: the frame in the two-bit greys and in the starting palette side
// by side, its number and name under them.
constexpr int32_t kGap = 2, kPad = 10, kLabelLines = 2, kTop = 20;

}  // namespace

SheetLayout LayOutSheets(int32_t frames, int32_t frameW, int32_t frameH, int32_t zoom, int32_t side) {
    // A sheet is at most 1600 pixels wide (a cell a row when a cell is
    // wider), and `side` wide and high zoomed: the frames that do not fit go on to
    // the next sheet (the PNG encoder takes at most 16384 pixels a side).
    SheetLayout l;
    frames = std::max(frames, 1);
    l.cellW = std::max(2 * frameW + kGap, 100);
    l.cellH = frameH + 2 + 6 * kLabelLines;
    l.zoom = std::clamp(zoom, 1, 8);
    while (l.zoom > 1 && std::max(kPad + l.cellW + kPad, kTop + l.cellH + kPad) * l.zoom > side) --l.zoom;
    l.columns = std::clamp((std::min(1600, side / l.zoom) - kPad) / (l.cellW + kPad), 1, frames);
    int32_t rows = std::max(1, (side / l.zoom - kTop) / (l.cellH + kPad));
    l.perSheet = rows * l.columns;
    l.sheets = (frames + l.perSheet - 1) / l.perSheet;
    l.width = kPad + l.columns * (l.cellW + kPad);
    l.height = kTop + std::min(rows, (frames + l.columns - 1) / l.columns) * (l.cellH + kPad);
    return l;
}

namespace {

// The sprites named (by name or index), or every sprite with a picture.
bool NamedSprites(const Manifest& m, const std::vector<std::string>& names, std::vector<int32_t>* sprites,
                  std::string* error) {
    for (const std::string& name : names) {
        auto it = m.sprites.find(name);
        char* end = nullptr;
        long index = it != m.sprites.end() ? it->second : std::strtol(name.c_str(), &end, 10);
        if (it == m.sprites.end() && (name.empty() || !end || *end)) index = -1;
        if (index < 0 || index >= (long)m.spriteTable.size() || !m.spriteTable[(size_t)index].present) {
            *error = "no sprite " + name;
            return false;
        }
        sprites->push_back((int32_t)index);
    }
    if (names.empty())
        for (size_t i = 0; i < m.spriteTable.size(); ++i)
            if (m.spriteTable[i].present && !m.spriteTable[i].pictures.empty()) sprites->push_back((int32_t)i);
    return true;
}

// The frames' renders of the sprites with the given cache.
bool RenderWithCache(const Manifest& m, const std::vector<int32_t>& sprites, const std::string& cache,
                     std::vector<std::vector<Picture>>* drawn, std::vector<std::vector<bool>>* posed,
                     std::string* error) {
    Manifest drawing;
    drawing.spriteTable = m.spriteTable;
    drawing.pictureMotifs = m.pictureMotifs;
    drawing.pictureCache = cache;
    return RenderFramePictures(drawing, sprites, drawn, false, error, nullptr, posed);
}

}  // namespace

double OneBitScore(const Picture& frame) {
    // Block means of the two looks, for the blocks with an opaque pixel.
    std::vector<double> grey, bit;
    for (int32_t by = 0; by < frame.height; by += kOneBitBlock)
        for (int32_t bx = 0; bx < frame.width; bx += kOneBitBlock) {
            int32_t count = 0, v = 0, b = 0;
            for (int32_t y = by; y < std::min(by + kOneBitBlock, frame.height); ++y)
                for (int32_t x = bx; x < std::min(bx + kOneBitBlock, frame.width); ++x) {
                    uint32_t px = frame.At(x, y);
                    if ((px >> 24) == 0) continue;
                    int32_t index = (int32_t)std::min<uint32_t>((px & 255) / 85, 3);
                    ++count;
                    v += index;
                    b += index >= 2 ? 3 : 0;
                }
            if (count == 0) continue;
            grey.push_back((double)v / count);
            bit.push_back((double)b / count);
        }
    size_t n = grey.size();
    if (n == 0) return 1;
    double mg = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) mg += grey[i], mb += bit[i];
    mg /= (double)n, mb /= (double)n;
    double sgg = 0, sbb = 0, sgb = 0;
    for (size_t i = 0; i < n; ++i) {
        double dg = grey[i] - mg, db = bit[i] - mb;
        sgg += dg * dg, sbb += db * db, sgb += dg * db;
    }
    // The means are fractions of at most sixteen pixels: a spread this small is rounding.
    const double flat = 1e-9 * (double)n;
    if (sgg <= flat) return 1;
    if (sbb <= flat) return 0;
    return sgb / std::sqrt(sgg * sbb);
}

bool ScoreOneBit(const Manifest& m, const std::vector<std::string>& names, const std::string& cache,
                 std::vector<OneBitFrame>* out, std::string* error) {
    std::vector<int32_t> sprites;
    if (!NamedSprites(m, names, &sprites, error)) return false;
    std::vector<std::vector<Picture>> drawn;
    if (!RenderWithCache(m, sprites, cache, &drawn, nullptr, error)) return false;
    for (int32_t index : sprites) {
        const SpriteDesc& s = m.spriteTable[(size_t)index];
        for (int32_t f = 0; f < s.frames; ++f) {
            const FramePicture* p = FramePictureOf(s, f);
            if (!p || (size_t)f >= drawn[(size_t)index].size() || drawn[(size_t)index][(size_t)f].width == 0) continue;
            OneBitFrame scored;
            scored.sprite = index;
            scored.frame = f;
            scored.name = s.name;
            scored.file = p->file;
            scored.pose = FramePose(*p, f);
            scored.score = OneBitScore(drawn[(size_t)index][(size_t)f]);
            out->push_back(scored);
        }
    }
    std::stable_sort(out->begin(), out->end(),
                     [](const OneBitFrame& a, const OneBitFrame& b) { return a.score < b.score; });
    return true;
}

bool WriteContactSheets(const Manifest& m, const std::vector<std::string>& names, const std::string& folder,
                        const std::string& cache, int32_t zoom, std::vector<std::string>* written, std::string* error,
                        int32_t side) {
    std::vector<int32_t> sprites;
    if (!NamedSprites(m, names, &sprites, error)) return false;
    std::vector<std::vector<Picture>> drawn;
    std::vector<std::vector<bool>> posed;
    if (!RenderWithCache(m, sprites, cache, &drawn, &posed, error)) return false;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    uint32_t start[4], twoBit[4];
    PaletteRow(kStartTwoBit, kStartPalette, start);
    PaletteRow(true, kStartPalette, twoBit);
    const uint32_t ground = Rgb(40, 40, 48), ink = Rgb(230, 230, 230), dim = Rgb(150, 150, 160);
    for (int32_t index : sprites) {
        const SpriteDesc& s = m.spriteTable[(size_t)index];
        // A sheet's frames are made as it is drawn: a sprite of hundreds of
        // large frames is not held whole.
        auto frameAt = [&](int32_t f) {
            const Picture* base = (size_t)f < drawn[(size_t)index].size() && drawn[(size_t)index][(size_t)f].width > 0
                                      ? &drawn[(size_t)index][(size_t)f]
                                      : nullptr;
            return SpritePicture(s, index, f, base);
        };
        int32_t fw = std::max(1, s.width), fh = std::max(1, s.height);
        if (s.art == "palette1" || s.art == "palette2") {
            Picture first = frameAt(0);
            fw = first.width, fh = first.height;
        }
        SheetLayout l = LayOutSheets(s.frames, fw, fh, zoom, side);
        const int32_t cellW = l.cellW, columns = l.columns, perSheet = l.perSheet, sheets = l.sheets;
        // The sheets of an earlier layout go: the folder shows this one.
        std::vector<std::filesystem::path> earlier;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
            // NAME.png, or NAME-N.png with N a number.
            std::string file = e.path().filename().string(), head = s.name + "-";
            bool numbered = file.size() > head.size() + 4 && file.rfind(head, 0) == 0 &&
                            file.compare(file.size() - 4, 4, ".png") == 0 &&
                            file.find_first_not_of("0123456789", head.size()) == file.size() - 4;
            if (file == s.name + ".png" || numbered) earlier.push_back(e.path());
        }
        for (const auto& file : earlier) std::filesystem::remove(file, ec);
        for (int32_t sheetAt = 0; sheetAt < sheets; ++sheetAt) {
            int32_t from = sheetAt * perSheet, to = std::min(s.frames, from + perSheet);
            int32_t rows = (to - from + columns - 1) / columns;
            Picture sheet;
            sheet.width = l.width;
            sheet.height = kTop + rows * (l.cellH + kPad);
            sheet.pixels.assign((size_t)sheet.width * (size_t)sheet.height, ground);
            std::string title = std::to_string(index) + " " + s.name + " " + std::to_string(s.width) + "x" +
                                std::to_string(s.height) + ", " + std::to_string(s.frames) + " frames";
            if (sheets > 1)
                title += ": " + std::to_string(from) + "-" + std::to_string(to - 1) + ", sheet " +
                         std::to_string(sheetAt + 1) + " of " + std::to_string(sheets);
            DrawText(sheet, kPad, 3, title, ink);
            DrawText(sheet, kPad, 10, "two-bit palette 1 | the start: one-bit palette 1", dim);
            for (int32_t f = from; f < to; ++f) {
                int32_t x = kPad + ((f - from) % columns) * (cellW + kPad);
                int32_t y = kTop + ((f - from) / columns) * (l.cellH + kPad);
                Picture frame = frameAt(f);
                Blit(sheet, frame, x, y, twoBit);
                Blit(sheet, frame, x + fw + kGap, y, start);
                bool hasPoses = (size_t)f < posed[(size_t)index].size() && posed[(size_t)index][(size_t)f];
                std::vector<std::string> lines =
                    Wrapped(std::to_string(f) + " " + FrameName(s, index, f, hasPoses), cellW, kLabelLines);
                for (size_t k = 0; k < lines.size(); ++k) DrawText(sheet, x, y + fh + 2 + 6 * (int32_t)k, lines[k], ink);
            }
            std::string path =
                folder + "/" + s.name + (sheets > 1 ? "-" + std::to_string(sheetAt + 1) : std::string()) + ".png";
            if (!WritePng(Zoomed(sheet, l.zoom), path, error)) return false;
            written->push_back(path);
        }
    }
    return true;
}

}  // namespace KvData
