#include "tools/kvdata/Art.h"

#include <algorithm>
#include <cmath>

namespace KvData {

const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

namespace {

// A small deterministic generator: the same seed draws the same picture on
// every build and every machine.
struct Dice {
    uint64_t state;
    explicit Dice(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int32_t Range(int32_t lo, int32_t hi) { return lo + (int32_t)(Next() % (uint64_t)(hi - lo + 1)); }  // lo..hi
    double Real(double lo, double hi) { return lo + (hi - lo) * (double)(Next() >> 11) / 9007199254740992.0; }
};

struct Canvas {
    Picture& p;
    int32_t ox, oy, w, h;  // the shape's rectangle
    int level = 16;        // below 16, every dot is dithered to level/16 of its pixels
    void Dot(int32_t x, int32_t y, int index) const {
        x += ox, y += oy;
        if (x < 0 || y < 0 || x >= p.width || y >= p.height || x < ox || y < oy || x >= ox + w || y >= oy + h) return;
        if (level < 16 && kBayer[y & 3][x & 3] >= level) return;
        p.pixels[(size_t)y * (size_t)p.width + (size_t)x] = IndexColour(index);
    }
    void Rect(int32_t x, int32_t y, int32_t rw, int32_t rh, int index) const {
        for (int32_t j = y; j < y + rh; ++j)
            for (int32_t i = x; i < x + rw; ++i) Dot(i, j, index);
    }
    void Frame(int32_t x, int32_t y, int32_t rw, int32_t rh, int32_t edge, int index) const {
        edge = std::min({edge, rw / 2, rh / 2});
        Rect(x, y, rw, edge, index);
        Rect(x, y + rh - edge, rw, edge, index);
        Rect(x, y, edge, rh, index);
        Rect(x + rw - edge, y, edge, rh, index);
    }
    // An ordered dither: level of every 16 pixels in the index.
    void Shade(int32_t x, int32_t y, int32_t rw, int32_t rh, int level, int index) const {
        for (int32_t j = y; j < y + rh; ++j)
            for (int32_t i = x; i < x + rw; ++i)
                if (kBayer[(j + oy) & 3][(i + ox) & 3] < level) Dot(i, j, index);
    }
    // An ellipse about (cx, cy); `level` below 16 dithers it.
    void Ellipse(double cx, double cy, double rx, double ry, int index, int level = 16) const {
        for (int32_t j = (int32_t)std::floor(cy - ry); j <= (int32_t)std::ceil(cy + ry); ++j)
            for (int32_t i = (int32_t)std::floor(cx - rx); i <= (int32_t)std::ceil(cx + rx); ++i) {
                double dx = (i + 0.5 - cx) / std::max(0.5, rx), dy = (j + 0.5 - cy) / std::max(0.5, ry);
                if (dx * dx + dy * dy <= 1.0 && kBayer[(j + oy) & 3][(i + ox) & 3] < level) Dot(i, j, index);
            }
    }
    void Ring(double cx, double cy, double r, double thick, int index) const {
        for (int32_t j = (int32_t)std::floor(cy - r - 1); j <= (int32_t)std::ceil(cy + r + 1); ++j)
            for (int32_t i = (int32_t)std::floor(cx - r - 1); i <= (int32_t)std::ceil(cx + r + 1); ++i) {
                double d = std::hypot(i + 0.5 - cx, j + 0.5 - cy);
                if (d <= r && d >= r - thick) Dot(i, j, index);
            }
    }
    void Line(double x0, double y0, double x1, double y1, double thick, int index) const {
        double len = std::hypot(x1 - x0, y1 - y0);
        int steps = std::max(1, (int)std::ceil(len * 2));
        int32_t t = std::max(1, (int32_t)std::lround(thick));
        for (int s = 0; s <= steps; ++s) {
            double x = x0 + (x1 - x0) * s / steps, y = y0 + (y1 - y0) * s / steps;
            Rect((int32_t)std::floor(x - (t - 1) / 2.0), (int32_t)std::floor(y - (t - 1) / 2.0), t, t, index);
        }
    }
};

// A caption in the pixel font, centred in the rectangle's width (and height
// when `middle`), shrunk to a smaller dot when it would not fit.
void Caption(Picture& p, int32_t x, int32_t y, int32_t w, int32_t h, const std::string& text, int ink, int32_t scale,
             bool middle) {
    if (text.empty()) return;
    while (scale > 1 && TextWidth(text, scale) - scale > w - 2) --scale;
    int32_t tw = TextWidth(text, scale) - scale;  // no gap after the last letter
    int32_t tx = x + (w - tw) / 2, ty = middle ? y + (h - 5 * scale) / 2 : y;
    DrawText(p, tx, ty, text, IndexColour(ink), scale);
}

// A mirrored pattern on a grid of 5 x 5 cells: a seeded icon. Each icon has
// at least seven cells set and a middle column of its own.
void Icon(const Canvas& c, uint64_t seed, int ink) {
    Dice d(seed);
    bool cells[5][5] = {};
    int set = 0;
    while (set < 7) {
        set = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 3; ++x) {
                bool on = d.Range(0, 99) < 55;
                cells[y][x] = cells[y][4 - x] = on;
                set += on ? (x == 2 ? 1 : 2) : 0;
            }
    }
    int32_t cell = std::max(1, std::min(c.w, c.h) / 5);
    int32_t x0 = (c.w - cell * 5) / 2, y0 = (c.h - cell * 5) / 2;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (cells[y][x]) c.Rect(x0 + x * cell, y0 + y * cell, cell, cell, ink);
}

// A sigil: a ring and inside it a figure of n-fold symmetry from the seed:
// spokes, a star polygon joining their ends, small rings on the points.
void Sigil(const Canvas& c, uint64_t seed, int ink) {
    Dice d(seed);
    double cx = c.w / 2.0, cy = c.h / 2.0, r = std::min(c.w, c.h) / 2.0 - 1;
    double thick = std::max(1.0, r / 14);
    c.Ring(cx, cy, r, thick, ink);
    if (d.Range(0, 1)) c.Ring(cx, cy, r * 0.82, std::max(1.0, thick / 2), ink);
    int n = d.Range(3, 8), skip = d.Range(1, std::max(1, (n - 1) / 2));
    double turn = d.Real(0, 6.2831853 / n), reach = d.Real(0.45, 0.75) * r;
    bool spokes = d.Range(0, 2) > 0, beads = d.Range(0, 1) == 1, hub = d.Range(0, 1) == 1;
    auto point = [&](int i, double radius, double* x, double* y) {
        double a = turn + 6.2831853 * i / n;
        *x = cx + std::cos(a) * radius, *y = cy + std::sin(a) * radius;
    };
    for (int i = 0; i < n; ++i) {
        double x0, y0, x1, y1;
        point(i, reach, &x0, &y0);
        point(i + skip, reach, &x1, &y1);
        c.Line(x0, y0, x1, y1, thick, ink);
        if (spokes) {
            double xs, ys;
            point(i, r - thick, &xs, &ys);
            c.Line(cx, cy, xs, ys, std::max(1.0, thick * 0.7), ink);
        }
        if (beads) c.Ellipse(x0, y0, r * 0.09 + 1, r * 0.09 + 1, ink);
    }
    if (hub) c.Ring(cx, cy, r * 0.2 + 1, thick, ink);
}

// A splat from the seed: a hit's burst. A blot in the middle, drops thrown
// out from it along rays (each smaller the further it flew, with the streak
// it left behind it), and a few slash marks across the blot. No ring and no
// symmetry: a burst of drops, not an emblem. The drops keep inside the
// rectangle, so a splat drawn larger with the same seed is the same burst
// spread further.
void Splat(const Canvas& c, uint64_t seed, int ink) {
    Dice d(seed);
    const double cx = c.w / 2.0, cy = c.h / 2.0, R = std::min(c.w, c.h) / 2.0 - 1;
    const double blot = R * d.Real(0.2, 0.28);
    // The blot: a few overlapping lumps.
    const int lumps = d.Range(3, 5);
    for (int i = 0; i < lumps; ++i) {
        const double a = d.Real(0, 6.2831853), r = blot * d.Real(0.2, 0.6);
        c.Ellipse(cx + std::cos(a) * r, cy + std::sin(a) * r, blot * d.Real(0.55, 0.9), blot * d.Real(0.5, 0.85), ink);
    }
    // The drops, each on its own ray at its own reach.
    const int drops = d.Range(9, 14);
    for (int i = 0; i < drops; ++i) {
        const double a = 6.2831853 * (i + d.Real(0.1, 0.9)) / drops, reach = R * d.Real(0.45, 0.92);
        const double x = cx + std::cos(a) * reach, y = cy + std::sin(a) * reach;
        const double size = std::max(0.8, R * 0.11 * (1.25 - reach / R));
        if (d.Range(0, 2) > 0) c.Line(cx + std::cos(a) * blot, cy + std::sin(a) * blot, x, y, std::max(1.0, size * 0.5), ink);
        c.Ellipse(x, y, size, size * d.Real(0.7, 1.0), ink);
        if (d.Range(0, 1)) {  // a fleck beyond it
            const double on = reach + size * 2.5 + 1;
            if (on < R) c.Ellipse(cx + std::cos(a) * on, cy + std::sin(a) * on, std::max(0.6, size * 0.45), std::max(0.6, size * 0.45), ink);
        }
    }
    // The slash marks: short strokes across the blot, all one way.
    const int slashes = d.Range(2, 3);
    const double tilt = d.Real(0.5, 1.1);
    for (int i = 0; i < slashes; ++i) {
        const double off = (i - (slashes - 1) / 2.0) * blot * 0.9, len = R * d.Real(0.45, 0.7);
        const double ox = cx + off * std::sin(tilt), oy = cy - off * std::cos(tilt);
        c.Line(ox - std::cos(tilt) * len, oy - std::sin(tilt) * len, ox + std::cos(tilt) * len, oy + std::sin(tilt) * len,
               std::max(1.0, R / 30), ink);
    }
}

}  // namespace

void PaintShape(Picture& p, const FramePaint& s, int32_t frame) {
    Canvas c{p, s.x, s.y, s.w, s.h};
    // The frame adds to the seed, so frame f of a sheet seeded s draws as a
    // single picture seeded s + f does.
    uint64_t seed = (uint64_t)((int64_t)s.seed + frame);
    const std::string& shape = s.shape;
    if (shape == "panel" || shape == "button") {
        if (s.fill >= 0) c.Rect(0, 0, s.w, s.h, s.fill);
        if (s.edge > 0) c.Frame(0, 0, s.w, s.h, s.edge, s.ink);
        if (shape == "button") Caption(p, s.x, s.y, s.w, s.h, s.text, s.ink, s.scale, true);
        return;
    }
    if (shape == "card") {
        // The face: ground and border, the title strip in the ink with the
        // title in the ground's colour, then the picture area, a dithered
        // window holding the card's own icon.
        int ground = s.fill >= 0 ? s.fill : 0;
        c.Rect(0, 0, s.w, s.h, ground);
        c.Frame(0, 0, s.w, s.h, std::max(1, s.edge), s.ink);
        int32_t strip = std::min(s.h / 4, 5 * s.scale + 4);
        c.Rect(0, 0, s.w, strip, s.ink);
        Caption(p, s.x, s.y, s.w, strip, s.text, ground, s.scale, true);
        int32_t inset = std::max(2, s.w / 12), top = strip + inset, ph = (s.h - strip) * 11 / 20;
        c.Frame(inset, top, s.w - 2 * inset, ph, 1, s.ink);
        c.Shade(inset + 1, top + 1, s.w - 2 * inset - 2, ph - 2, 3, s.ink);
        int32_t size = std::min(s.w - 2 * inset, ph) * 3 / 5;
        Canvas icon{p, s.x + (s.w - size) / 2, s.y + top + (ph - size) / 2, size, size};
        Icon(icon, seed, s.ink);
        return;
    }
    if (shape == "icon") {
        if (s.fill >= 0) c.Rect(0, 0, s.w, s.h, s.fill);
        Icon(c, seed, s.ink);
        return;
    }
    if (shape == "sigil") {
        if (s.fill >= 0) c.Rect(0, 0, s.w, s.h, s.fill);
        if (s.level >= 0) c.level = s.level;
        Sigil(c, seed, s.ink);
        return;
    }
    if (shape == "splat") {
        if (s.fill >= 0) c.Rect(0, 0, s.w, s.h, s.fill);
        Splat(c, seed, s.ink);
        return;
    }
    if (shape == "shade") {
        if (s.fill >= 0) c.Rect(0, 0, s.w, s.h, s.fill);
        c.Shade(0, 0, s.w, s.h, s.level < 0 ? 8 : s.level, s.ink);
        return;
    }
    if (shape == "text") {
        if (s.w > 0)
            Caption(p, s.x, s.y, s.w, s.h, s.text, s.ink, s.scale, s.h > 0);
        else
            DrawText(p, s.x, s.y, s.text, IndexColour(s.ink), s.scale);
    }
}

}  // namespace KvData
