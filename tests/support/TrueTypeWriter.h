// A writer of small TrueType files, table by table: a character map
// (format 4, or format 12 for characters past the basic plane), outline and
// composite glyphs, horizontal metrics (fewer than the glyphs when asked),
// kerning pairs, and short or long glyph locations. The font fuzz target's
// seeds and the font tests' damaged files are built with it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace truetype {


using Bytes = std::vector<uint8_t>;

inline void U16(Bytes& b, uint32_t v) {
    b.push_back((uint8_t)(v >> 8));
    b.push_back((uint8_t)v);
}
inline void U32(Bytes& b, uint32_t v) {
    U16(b, v >> 16);
    U16(b, v & 0xFFFF);
}

struct Point {
    int x, y;
};

// A simple glyph: its contours' points, all on the curve, as 16-bit deltas.
inline Bytes Outline(const std::vector<std::vector<Point>>& contours) {
    Bytes b;
    int xMin = 0x7FFF, yMin = 0x7FFF, xMax = -0x8000, yMax = -0x8000;
    for (const auto& c : contours)
        for (Point p : c) {
            xMin = std::min(xMin, p.x), yMin = std::min(yMin, p.y);
            xMax = std::max(xMax, p.x), yMax = std::max(yMax, p.y);
        }
    U16(b, (uint32_t)contours.size());
    for (int v : {xMin, yMin, xMax, yMax}) U16(b, (uint16_t)v);
    uint32_t end = 0;
    for (const auto& c : contours) U16(b, (end += (uint32_t)c.size()) - 1);
    U16(b, 0);  // no instructions
    for (const auto& c : contours)
        for (size_t i = 0; i < c.size(); ++i) b.push_back(0x01);  // on the curve, long deltas
    int last = 0;
    for (const auto& c : contours)
        for (Point p : c) U16(b, (uint16_t)(p.x - last)), last = p.x;
    last = 0;
    for (const auto& c : contours)
        for (Point p : c) U16(b, (uint16_t)(p.y - last)), last = p.y;
    return b;
}

// A composite glyph: `glyph` moved by (dx, dy).
inline Bytes Composite(uint16_t glyph, int dx, int dy) {
    Bytes b;
    U16(b, 0xFFFF);  // -1 contours
    for (int v : {0, 0, 600, 700}) U16(b, (uint16_t)v);
    U16(b, 0x0001 | 0x0002);  // word arguments, as x and y offsets
    U16(b, glyph);
    U16(b, (uint16_t)dx);
    U16(b, (uint16_t)dy);
    return b;
}

struct Font {
    std::vector<std::pair<uint32_t, uint16_t>> map;  // character, glyph (ascending)
    std::vector<Bytes> glyphs;                       // glyph 0 is the missing glyph
    uint16_t metrics = 0;                            // horizontal metrics kept (0: one per glyph)
    std::vector<std::pair<std::pair<uint16_t, uint16_t>, int16_t>> kerning;  // (left, right), value
    bool longLocations = false;
    bool wideMap = false;  // format 12 instead of 4
    bool manyToOne = false;  // format 13 instead of 4: a group's characters share its glyph
    // Format 12 or 13: when set, the last entry's group runs on from its
    // character to this one.
    uint32_t lastRunsTo = 0;
};

inline Bytes Head(const Font& f) {
    Bytes b;
    U32(b, 0x00010000);
    U32(b, 0x00010000);
    U32(b, 0);           // checksum adjustment
    U32(b, 0x5F0F3CF5);  // magic
    U16(b, 0x000B);
    U16(b, 1000);  // units per em
    for (int i = 0; i < 4; ++i) U32(b, 0);  // created, modified
    for (int v : {0, -200, 800, 800}) U16(b, (uint16_t)v);
    U16(b, 0);  // style
    U16(b, 8);  // smallest readable size
    U16(b, 2);
    U16(b, f.longLocations ? 1 : 0);
    U16(b, 0);
    return b;
}

inline Bytes Hhea(const Font& f) {
    Bytes b;
    U32(b, 0x00010000);
    for (int v : {800, -200, 90, 700, 0, 0, 700, 1, 0, 0, 0, 0, 0, 0, 0}) U16(b, (uint16_t)v);
    U16(b, f.metrics ? f.metrics : (uint16_t)f.glyphs.size());
    return b;
}

inline Bytes Maxp(const Font& f) {
    Bytes b;
    U32(b, 0x00010000);
    U16(b, (uint16_t)f.glyphs.size());
    for (int v : {64, 4, 64, 4, 2, 0, 0, 0, 0, 64, 0, 2, 1}) U16(b, (uint16_t)v);
    return b;
}

inline Bytes Cmap(const Font& f) {
    Bytes sub;
    if (f.wideMap || f.manyToOne) {
        U16(sub, f.manyToOne ? 13 : 12);
        U16(sub, 0);
        U32(sub, 16 + 12 * (uint32_t)f.map.size());
        U32(sub, 0);  // language
        U32(sub, (uint32_t)f.map.size());
        for (size_t i = 0; i < f.map.size(); ++i) {
            const auto [ch, glyph] = f.map[i];
            U32(sub, ch);
            U32(sub, i + 1 == f.map.size() && f.lastRunsTo ? f.lastRunsTo : ch);
            U32(sub, glyph);
        }
    } else {
        // One segment a character, then the closing 0xFFFF segment.
        const uint32_t segments = (uint32_t)f.map.size() + 1;
        uint32_t range = 1, selector = 0;
        while (range * 2 <= segments) range *= 2, ++selector;
        U16(sub, 4);
        U16(sub, 16 + 8 * segments);
        U16(sub, 0);
        U16(sub, segments * 2);
        U16(sub, range * 2);
        U16(sub, selector);
        U16(sub, segments * 2 - range * 2);
        for (auto [ch, glyph] : f.map) U16(sub, ch);
        U16(sub, 0xFFFF);
        U16(sub, 0);
        for (auto [ch, glyph] : f.map) U16(sub, ch);
        U16(sub, 0xFFFF);
        for (auto [ch, glyph] : f.map) U16(sub, (uint16_t)(glyph - ch));
        U16(sub, 1);
        for (uint32_t i = 0; i < segments; ++i) U16(sub, 0);
    }
    Bytes b;
    U16(b, 0);
    U16(b, 1);
    U16(b, 3);                    // Windows
    U16(b, f.wideMap || f.manyToOne ? 10 : 1);  // full Unicode, or the basic plane
    U32(b, 12);
    b.insert(b.end(), sub.begin(), sub.end());
    return b;
}

inline Bytes Hmtx(const Font& f) {
    Bytes b;
    const size_t n = f.metrics ? f.metrics : f.glyphs.size();
    for (size_t i = 0; i < n; ++i) U16(b, 300 + 100 * (uint32_t)i), U16(b, 20);
    for (size_t i = n; i < f.glyphs.size(); ++i) U16(b, 10);  // left bearings only
    return b;
}

inline std::pair<Bytes, Bytes> GlyfLoca(const Font& f) {
    Bytes glyf, loca;
    auto at = [&] { f.longLocations ? U32(loca, (uint32_t)glyf.size()) : U16(loca, (uint32_t)glyf.size() / 2); };
    for (const Bytes& g : f.glyphs) {
        at();
        glyf.insert(glyf.end(), g.begin(), g.end());
        if (glyf.size() % 2) glyf.push_back(0);
    }
    at();
    return {glyf, loca};
}

inline Bytes Kern(const Font& f) {
    Bytes b;
    U16(b, 0);
    U16(b, 1);
    U16(b, 0);
    U16(b, 14 + 6 * (uint32_t)f.kerning.size());
    U16(b, 0x0001);  // horizontal, format 0
    uint32_t n = (uint32_t)f.kerning.size(), range = 1, selector = 0;
    while (range * 2 <= n) range *= 2, ++selector;
    U16(b, n);
    U16(b, range * 6);
    U16(b, selector);
    U16(b, n * 6 - range * 6);
    for (auto [pair, value] : f.kerning) U16(b, pair.first), U16(b, pair.second), U16(b, (uint16_t)value);
    return b;
}

inline Bytes Write(const Font& f) {
    std::vector<std::pair<std::string, Bytes>> tables;  // in tag order
    auto [glyf, loca] = GlyfLoca(f);
    tables.emplace_back("cmap", Cmap(f));
    tables.emplace_back("glyf", glyf);
    tables.emplace_back("head", Head(f));
    tables.emplace_back("hhea", Hhea(f));
    tables.emplace_back("hmtx", Hmtx(f));
    if (!f.kerning.empty()) tables.emplace_back("kern", Kern(f));
    tables.emplace_back("loca", loca);
    tables.emplace_back("maxp", Maxp(f));
    Bytes b;
    const uint32_t n = (uint32_t)tables.size();
    uint32_t range = 1, selector = 0;
    while (range * 2 <= n) range *= 2, ++selector;
    U32(b, 0x00010000);
    U16(b, n);
    U16(b, range * 16);
    U16(b, selector);
    U16(b, n * 16 - range * 16);
    uint32_t offset = 12 + 16 * n;
    for (const auto& [tag, data] : tables) {
        b.insert(b.end(), tag.begin(), tag.end());
        uint32_t sum = 0;
        for (size_t i = 0; i < data.size(); i += 4) {
            uint32_t word = 0;
            for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < data.size() ? data[i + k] : 0);
            sum += word;
        }
        U32(b, sum);
        U32(b, offset);
        U32(b, (uint32_t)data.size());
        offset += ((uint32_t)data.size() + 3) & ~3u;
    }
    for (const auto& [tag, data] : tables) {
        b.insert(b.end(), data.begin(), data.end());
        while (b.size() % 4) b.push_back(0);
    }
    return b;
}

}  // namespace truetype
