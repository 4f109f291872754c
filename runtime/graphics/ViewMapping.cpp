// Window positions to room coordinates through the registered views.
#include "runtime/graphics/ViewMapping.h"

#include <cmath>

namespace {

ViewMouseRecord s_records[VIEW_MOUSE_RECORDS];
int32_t s_activeCount = 0;
IOViewHost s_host;
bool s_hasHost = false;

struct Letterbox {
    float offX = 0, offY = 0;
};

Letterbox ComputeLetterbox(const IOViewHost& h) {
    Letterbox lb;
    if (!(h.keepAspect && h.appSurfaceInUse) || h.appSurfaceW <= 0 || h.appSurfaceH <= 0) return lb;
    float w = (float)h.appSurfaceW, hh = (float)h.appSurfaceH;
    float W = (float)h.windowW, H = (float)h.windowH;
    float a = w / hh;
    if (H > W / a) lb.offY = (float)(int32_t)((H - (hh / w) * W) * 0.5f);
    else lb.offX = (float)(int32_t)((W - a * H) * 0.5f);
    return lb;
}

// Window point to application-surface pixels.
void WindowToSurface(const IOViewHost& h, const Letterbox& lb, int wx, int wy, float* sx, float* sy) {
    float w = (float)h.appSurfaceW, hh = (float)h.appSurfaceH;
    float dw = (float)h.windowW - 2.0f * lb.offX, dh = (float)h.windowH - 2.0f * lb.offY;
    float scx = h.scaleX != 0 ? h.scaleX : 1.0f, scy = h.scaleY != 0 ? h.scaleY : 1.0f;
    *sx = dw != 0 ? (float)(int32_t)(w / dw / scx * ((float)wx - lb.offX)) : 0.0f;
    *sy = dh != 0 ? (float)(int32_t)(hh / dh / scy * ((float)wy - lb.offY)) : 0.0f;
}

bool Candidate(int v) {
    const ViewMouseRecord& r = s_records[v];
    return r.active && s_host.viewOnScreen[v] && r.surfaceId == -1;
}

bool PointInView(int v, int wx, int wy, int32_t rx, int32_t ry) {
    const ViewMouseRecord& r = s_records[v];
    if (s_host.newFormat) {
        float sx, sy;
        WindowToSurface(s_host, ComputeLetterbox(s_host), wx, wy, &sx, &sy);
        return r.portX <= sx && sx < r.portX + r.portW && r.portY <= sy && sy < r.portY + r.portH;
    }
    return r.viewX <= rx && rx < r.viewX + r.viewW && r.viewY <= ry && ry < r.viewY + r.viewH;
}

}  // namespace

void IO_SetViewHost(const IOViewHost* host) {
    s_hasHost = host != nullptr;
    if (host) s_host = *host;
}
const IOViewHost* IO_GetViewHost() { return s_hasHost ? &s_host : nullptr; }

void ViewMouse_Reset() {
    for (auto& r : s_records) r.active = false;
    s_activeCount = 0;
}

void ViewMouse_Register(int view, float portX, float portY, float portW, float portH, float viewX, float viewY,
                        float viewW, float viewH, float angle, int32_t surfaceId, int32_t cameraId) {
    if ((unsigned)view >= VIEW_MOUSE_RECORDS) return;
    ViewMouseRecord& r = s_records[view];
    if (!r.active) ++s_activeCount;
    r = ViewMouseRecord{true, viewX, viewY, viewW, viewH, portX, portY, portW, portH, angle, surfaceId, cameraId};
}

void ViewMouse_Unregister(int view) {
    if ((unsigned)view >= VIEW_MOUSE_RECORDS) return;
    if (s_records[view].active) {
        --s_activeCount;
        s_records[view].active = false;
    }
}

void AppSurface_GetWindowRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
    const IOViewHost& h = s_host;
    *left = *top = 0;
    float W = (float)h.backBufferW, H = (float)h.backBufferH;
    *right = h.backBufferW;
    *bottom = h.backBufferH;
    if (!s_hasHost || !(h.keepAspect && h.appSurfaceInUse) || h.appSurfaceW <= 0 || h.appSurfaceH <= 0) return;
    float w = (float)h.appSurfaceW, hh = (float)h.appSurfaceH, a = w / hh;
    if (H > W / a) {
        float drawn = (hh / w) * W;
        *top = (int32_t)((H - drawn) * 0.5f);
        *right = (int32_t)W;
        *bottom = (int32_t)((float)*top + drawn);
    } else {
        float drawn = a * H;
        *left = (int32_t)((W - drawn) * 0.5f);
        *right = (int32_t)((float)*left + drawn);
        *bottom = (int32_t)H;
    }
}

void View_WindowToRoom(int view, int wx, int wy, int32_t* roomX, int32_t* roomY) {
    if (!s_hasHost || (unsigned)view >= VIEW_MOUSE_RECORDS) return;
    const ViewMouseRecord& r = s_records[view];
    if (!r.active || r.portW == 0 || r.portH == 0) return;
    float sx, sy;
    WindowToSurface(s_host, ComputeLetterbox(s_host), wx, wy, &sx, &sy);
    float px = sx - (float)(int32_t)r.portX, py = sy - (float)(int32_t)r.portY;
    if (s_host.newFormat) {
        float m[16];
        if (!s_host.cameraInvViewProj || !s_host.cameraInvViewProj(r.cameraId, m)) {
            *roomX = (int32_t)px;
            *roomY = (int32_t)py;
            return;
        }
        float nx = 2.0f * px / r.portW - 1.0f, ny = 2.0f * py / r.portH - 1.0f;
        *roomX = (int32_t)(m[0] * nx + m[4] * ny + m[12] + 0.5f);
        *roomY = (int32_t)(m[1] * nx + m[5] * ny + m[13] + 0.5f);
        return;
    }
    if (std::fabs(r.angle) < 0.0001f) {
        *roomX = (int32_t)std::nearbyint(r.viewX + px * r.viewW / r.portW);
        *roomY = (int32_t)std::nearbyint(r.viewY + py * r.viewH / r.portH);
        return;
    }
    double theta = -(double)r.angle * 3.1415927 / 180.0;
    double dx = (double)px * r.viewW / r.portW - r.viewW * 0.5;
    double dy = (double)py * r.viewH / r.portH - r.viewH * 0.5;
    double cx = r.viewX + r.viewW * 0.5, cy = r.viewY + r.viewH * 0.5;
    *roomX = (int32_t)std::nearbyint(cx + dx * std::cos(theta) + dy * std::sin(theta));
    *roomY = (int32_t)std::nearbyint(cy - dx * std::sin(theta) + dy * std::cos(theta));
}

void View_RoomToWindowPixel(int view, float x, float y, int32_t* px, int32_t* py) {
    const float rx = std::nearbyint(x), ry = std::nearbyint(y);
    *px = (int32_t)rx;
    *py = (int32_t)ry;
    if ((unsigned)view >= VIEW_MOUSE_RECORDS) return;
    const ViewMouseRecord& r = s_records[view];
    if (!r.active || r.portW == 0 || r.portH == 0) return;
    float m[16];
    if (s_hasHost && s_host.newFormat && s_host.cameraViewProj && s_host.cameraViewProj(r.cameraId, m)) {
        const float nx = m[0] * rx + m[4] * ry + m[12], ny = m[1] * rx + m[5] * ry + m[13];
        *px = (int32_t)std::floor(r.portX + (nx + 1.0f) * 0.5f * r.portW);
        *py = (int32_t)std::floor(r.portY + (ny + 1.0f) * 0.5f * r.portH);
        return;
    }
    if (r.viewW == 0 || r.viewH == 0) return;
    double dx = rx - r.viewX, dy = ry - r.viewY;
    if (std::fabs(r.angle) >= 0.0001f) {
        // Turn about the view's centre, the inverse of the window-to-room turn.
        const double theta = (double)r.angle * 3.1415927 / 180.0;
        const double cx = r.viewW * 0.5, cy = r.viewH * 0.5, ox = dx - cx, oy = dy - cy;
        dx = cx + ox * std::cos(theta) + oy * std::sin(theta);
        dy = cy - ox * std::sin(theta) + oy * std::cos(theta);
    }
    *px = (int32_t)std::floor(r.portX + dx * r.portW / r.viewW);
    *py = (int32_t)std::floor(r.portY + dy * r.portH / r.viewH);
}

void IO_WindowToRoom(int wx, int wy, int32_t* roomX, int32_t* roomY) {
    if (!s_hasHost) {
        *roomX = wx;
        *roomY = wy;
        return;
    }
    const IOViewHost& h = s_host;
    bool any = false;
    if (h.viewsEnabled)
        for (int v = 0; v < 8; ++v) any = any || Candidate(v);
    if (h.roomCurrent && any) {
        int32_t rx = 0, ry = 0;
        for (int v = 7; v >= 0; --v) {
            if (!Candidate(v)) continue;
            View_WindowToRoom(v, wx, wy, &rx, &ry);
            if (PointInView(v, wx, wy, rx, ry)) break;
        }
        *roomX = rx;
        *roomY = ry;
        return;
    }
    Letterbox lb = ComputeLetterbox(h);
    float fx = 1, fy = 1;
    if (h.roomCurrent) {
        float dw = (float)h.windowW - 2 * lb.offX, dh = (float)h.windowH - 2 * lb.offY;
        fx = dw != 0 ? (float)h.roomW / dw : 1.0f;
        fy = dh != 0 ? (float)h.roomH / dh : 1.0f;
    }
    *roomX = (int32_t)(((float)wx - lb.offX) * fx);
    *roomY = (int32_t)(((float)wy - lb.offY) * fy);
}

int View_FindAtWindowPoint(int wx, int wy) {
    if (!s_hasHost || !s_host.roomCurrent || !s_host.viewsEnabled) return -1;
    for (int v = 7; v >= 0; --v) {
        if (!Candidate(v)) continue;
        int32_t rx = 0, ry = 0;
        View_WindowToRoom(v, wx, wy, &rx, &ry);
        if (PointInView(v, wx, wy, rx, ry)) return v;
    }
    return -1;
}
