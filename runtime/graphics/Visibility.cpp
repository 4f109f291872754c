// The visibility record (see Visibility.h).
#include "runtime/graphics/Visibility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "runtime/graphics/Surface.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/graphics/ViewSetup.h"

namespace {

enum class Kind { Control, Text, Sprite, Rect };

struct Entry {
    Kind kind;
    double x1, y1, x2, y2;  // room coordinates
    uint32_t colour;
    float alpha;
    std::string caption;  // the text drawn, or the sprite's name
};

struct Record {
    std::vector<Entry> entries;
    std::vector<std::pair<std::string, int32_t>> frames;  // sprite frames drawn, each once
};
Record& State() {
    static Record r;
    return r;
}

bool SwitchSet() {
    const char* path = std::getenv("KV_VISIBILITY");
    return path && *path;
}

// A room position to a pixel of the window's picture: through view 0 into
// the application surface, then the surface's place in the window.
void ToWindow(double x, double y, int32_t* wx, int32_t* wy) {
    int32_t sx = 0, sy = 0;
    View_RoomToWindowPixel(0, (float)x, (float)y, &sx, &sy);
    // Ports larger than the application surface (a room whose view asks for
    // a window the display was never set to) are drawn scaled down into it.
    sx = (int32_t)std::floor(sx * (double)g_ViewPortScaleX);
    sy = (int32_t)std::floor(sy * (double)g_ViewPortScaleY);
    *wx = sx, *wy = sy;
    const IOViewHost* host = IO_GetViewHost();
    if (!host || host->appSurfaceW <= 0 || host->appSurfaceH <= 0) return;
    int32_t left, top, right, bottom;
    AppSurface_GetWindowRect(&left, &top, &right, &bottom);
    *wx = left + (int32_t)std::floor((double)sx * (right - left) / host->appSurfaceW);
    *wy = top + (int32_t)std::floor((double)sy * (bottom - top) / host->appSurfaceH);
}

// Only what lands in the application surface can be found in the picture.
bool OnTheAppSurface() {
    return g_AppSurfaceState.id == SURFACE_NONE || Surface_GetTarget() == -1 || Surface_GetTarget() == g_AppSurfaceState.id;
}

std::string Quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return out + "\"";
}

}  // namespace

bool g_VisibilityOn = SwitchSet();

void Visibility_BeginFrame() {
    if (!g_VisibilityOn) return;
    State().entries.clear();
    State().frames.clear();
}

void Visibility_NoteControl(double x1, double y1, double x2, double y2) {
    if (!g_VisibilityOn) return;
    Record& r = State();
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    Entry e{Kind::Control, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), 0, 1.0f, {}};
    // The same box asked about twice in a frame (a hover test and a press
    // test) is one control.
    for (const Entry& o : r.entries)
        if (o.kind == Kind::Control && o.x1 == e.x1 && o.y1 == e.y1 && o.x2 == e.x2 && o.y2 == e.y2) return;
    r.entries.push_back(std::move(e));
}

void Visibility_NoteText(float x, float y, float w, float h, uint32_t colour, float alpha, const std::string& text) {
    if (!g_VisibilityOn || w <= 0 || h <= 0) return;
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) return;
    if (!OnTheAppSurface()) return;
    State().entries.push_back(Entry{Kind::Text, x, y, (double)x + w, (double)y + h, colour, alpha, text});
}

void Visibility_NotePlate(double x1, double y1, double x2, double y2, float alpha, const char* name) {
    if (!g_VisibilityOn || !std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    // A plate faded nearly out, or with no inside, shows nothing to stand on.
    if (alpha < 0.25f || x1 == x2 || y1 == y2 || !OnTheAppSurface()) return;
    State().entries.push_back(Entry{name ? Kind::Sprite : Kind::Rect, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                                    std::max(y1, y2), 0, alpha, name ? name : ""});
}

void Visibility_NoteFrame(const char* name, int32_t frame, float alpha) {
    if (!g_VisibilityOn || alpha < 0.05f) return;
    std::vector<std::pair<std::string, int32_t>>& frames = State().frames;
    for (const auto& [n, f] : frames)
        if (f == frame && n == name) return;
    frames.emplace_back(name ? name : "", frame);
}

bool Visibility_WriteFromEnvironment() {
    const char* path = std::getenv("KV_VISIBILITY");
    if (!path || !*path) return false;
    return Visibility_WriteTo(path);
}

namespace {

// The record written to `path`, each box mapped to the window's picture
// when `window`, or left in room coordinates.
bool WriteRecord(const char* path, bool window) {
    if (!g_VisibilityOn) return false;
    FILE* f = std::fopen(path, "w");
    if (!f) {
        std::fprintf(stderr, "KV_VISIBILITY: cannot write %s\n", path);
        return false;
    }
    for (const Entry& e : State().entries) {
        int32_t x1, y1, x2, y2;
        if (window) {
            ToWindow(e.x1, e.y1, &x1, &y1);
            ToWindow(e.x2, e.y2, &x2, &y2);
        } else {
            x1 = (int32_t)std::floor(e.x1), y1 = (int32_t)std::floor(e.y1);
            x2 = (int32_t)std::ceil(e.x2), y2 = (int32_t)std::ceil(e.y2);
        }
        switch (e.kind) {
        case Kind::Text:
            std::fprintf(f, "text %d %d %d %d %02X%02X%02X %.2f %s\n", x1, y1, x2, y2, e.colour & 0xFF,
                         (e.colour >> 8) & 0xFF, (e.colour >> 16) & 0xFF, (double)e.alpha, Quoted(e.caption).c_str());
            break;
        case Kind::Control: std::fprintf(f, "control %d %d %d %d\n", x1, y1, x2, y2); break;
        case Kind::Sprite: std::fprintf(f, "sprite %d %d %d %d %s\n", x1, y1, x2, y2, Quoted(e.caption).c_str()); break;
        case Kind::Rect: std::fprintf(f, "rect %d %d %d %d\n", x1, y1, x2, y2); break;
        }
    }
    for (const auto& [name, frame] : State().frames) std::fprintf(f, "frame %s %d\n", Quoted(name).c_str(), frame);
    return std::fclose(f) == 0;
}

}  // namespace

bool Visibility_WriteTo(const char* path) { return WriteRecord(path, true); }

void Visibility_SetEnabled(bool on) {
    g_VisibilityOn = on;
    State().entries.clear();
    State().frames.clear();
}

bool Visibility_WriteRoomRecordTo(const char* path) { return WriteRecord(path, false); }
