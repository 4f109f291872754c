#include "runtime/graphics/ViewSetup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/graphics/BaseSizeDraw.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/Matrix.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/View.h"
#include "runtime/graphics/Window.h"
#include "runtime/graphics/ViewMapping.h"

int32_t g_SharedViewCameraId = -1;
float g_ViewPortScaleX = 1, g_ViewPortScaleY = 1;

namespace {

int32_t g_ViewCurrent = 0;

// A cached camera set-up; stamp -1 marks a free entry.
struct CachedView {
    int64_t stamp = -1;
    float projection[16], view[16], viewProjection[16], inverseProjection[16], inverseView[16],
        inverseViewProjection[16];
    float x = 0, y = 0, width = 0, height = 0, angle = 0;
};
CachedView g_Cache[16];

int64_t FrameCount() { return g_GraphicsUpcalls.frameCount ? g_GraphicsUpcalls.frameCount() : 0; }
bool IsVersion2() { return g_GraphicsUpcalls.isVersion2 && g_GraphicsUpcalls.isVersion2(); }

bool Near(float a, float b) { return std::fabs((double)a - (double)b) <= 1e-5; }

void Store(CachedView& e, const CCamera* c) {
    std::memcpy(e.projection, c->projection, sizeof e.projection);
    std::memcpy(e.view, c->view, sizeof e.view);
    std::memcpy(e.viewProjection, c->viewProjection, sizeof e.viewProjection);
    std::memcpy(e.inverseProjection, c->inverseProjection, sizeof e.inverseProjection);
    std::memcpy(e.inverseView, c->inverseView, sizeof e.inverseView);
    std::memcpy(e.inverseViewProjection, c->inverseViewProjection, sizeof e.inverseViewProjection);
    e.x = c->viewX;
    e.y = c->viewY;
    e.width = c->viewWidth;
    e.height = c->viewHeight;
    e.angle = c->angle;
}

void Load(const CachedView& e, CCamera* c) {
    std::memcpy(c->projection, e.projection, sizeof e.projection);
    std::memcpy(c->view, e.view, sizeof e.view);
    std::memcpy(c->viewProjection, e.viewProjection, sizeof e.viewProjection);
    std::memcpy(c->inverseProjection, e.inverseProjection, sizeof e.inverseProjection);
    std::memcpy(c->inverseView, e.inverseView, sizeof e.inverseView);
    std::memcpy(c->inverseViewProjection, e.inverseViewProjection, sizeof e.inverseViewProjection);
    c->viewX = e.x;
    c->viewY = e.y;
    c->viewWidth = e.width;
    c->viewHeight = e.height;
    c->angle = e.angle;
}

}  // namespace

void View_CreateSharedCamera() { g_SharedViewCameraId = g_CameraManager.CreateCamera()->id; }

void Camera_SetupRectView(float x, float y, float w, float h, float angle, CCamera* camera) {
    if (!camera) return;
    if (!camera->is2D) {
        float a = -angle * 0.017453292f;
        const float eye[3] = {x + w / 2, y + h / 2, -w};
        const float at[3] = {x + w / 2, y + h / 2, 0};
        const float up[3] = {std::sin(a), std::cos(a), 0};
        float v[16], p[16];
        Matrix_BuildLookAt(v, eye, at, up);
        Matrix_BuildPerspective(p, 1.0f, w != 0 ? -h / w : 0.0f, 1.0f, 32000.0f);
        camera->SetViewMatrix(v);
        camera->SetProjMatrix(p);
        camera->Apply();
        g_ViewState.viewX = x;
        g_ViewState.viewY = y;
        g_ViewState.viewWidth = w;
        g_ViewState.viewHeight = h;
        g_ViewState.viewAngle = angle;
        Graphics_ComputeCullRect(x, y, w, h, angle);
        return;
    }
    int64_t now = FrameCount();
    for (CachedView& e : g_Cache) {
        if (e.stamp == -1) continue;
        if (Near(e.height, h) && Near(e.width, w) && Near(e.x, x) && Near(e.y, y) && Near(e.angle, angle)) {
            e.stamp = now;
            Load(e, camera);
            camera->dirty = false;
            camera->Apply();
            return;
        }
    }
    camera->viewX = x;
    camera->viewY = y;
    camera->viewWidth = w;
    camera->viewHeight = h;
    camera->angle = angle;
    camera->BuildOrthoView(x + w / 2, y + h / 2);
    camera->Apply();
    CachedView* slot = nullptr;
    for (CachedView& e : g_Cache)
        if (e.stamp == -1) {
            slot = &e;
            break;
        }
    if (!slot) {
        slot = &g_Cache[0];
        for (CachedView& e : g_Cache)
            if (e.stamp < slot->stamp) slot = &e;
    }
    slot->stamp = now;
    Store(*slot, camera);
}

CCamera* Camera_SetupSharedRectView(float x, float y, float w, float h, float angle) {
    CCamera* c = g_SharedViewCameraId >= 0 ? g_CameraManager.GetCamera(g_SharedViewCameraId) : nullptr;
    if (!c) {
        // No game data has made the shared camera: a plain view does the same.
        Graphics_SetupView(x, y, w, h, angle);
        return nullptr;
    }
    Camera_SetupRectView(x, y, w, h, angle, c);
    return g_CameraManager.SetActive(g_SharedViewCameraId);
}

void Views_Update() {
    RoomView* views = g_GraphicsUpcalls.currentViews ? g_GraphicsUpcalls.currentViews() : nullptr;
    if (!views) return;
    if (!g_GraphicsUpcalls.viewsEnabled || !g_GraphicsUpcalls.viewsEnabled()) {
        for (int v = 0; v < VIEW_COUNT; ++v) ViewMouse_Unregister(v);
        return;
    }
    bool v2 = IsVersion2();
    for (int v = 0; v < VIEW_COUNT; ++v) {
        RoomView& view = views[v];
        if (!view.visible) continue;
        if (v2) {
            Global_SetViewCurrent(v);
            if (view.cameraId != -1)
                if (CCamera* c = g_CameraManager.GetCamera(view.cameraId)) c->Update();
            Global_SetViewCurrent(0);
        } else if (float tx, ty; Camera_FindTarget(view.object, &tx, &ty)) {
            View_Follow(&view.xview, &view.yview, view.wview, view.hview, (float)view.hborder, (float)view.vborder,
                        (float)view.hspeed, (float)view.vspeed, std::floor(tx), std::floor(ty));
        }
    }
    float minX = 999999, minY = 999999, maxX = -999999, maxY = -999999;
    for (int v = 0; v < VIEW_COUNT; ++v) {
        RoomView& view = views[v];
        ViewMouse_Unregister(v);
        if (!view.visible) continue;
        ViewMouse_Register(v, (float)view.xport, (float)view.yport, (float)view.wport, (float)view.hport, view.xview,
                           view.yview, view.wview, view.hview, view.angle, view.surfaceId, view.cameraId);
        minX = std::min(minX, (float)view.xport);
        minY = std::min(minY, (float)view.yport);
        maxX = std::max(maxX, (float)(view.xport + view.wport));
        maxY = std::max(maxY, (float)(view.yport + view.hport));
    }
    if (maxX > minX) g_ViewPortScaleX = (float)g_AppSurfaceState.width / (maxX - minX);
    if (maxY > minY) g_ViewPortScaleY = (float)g_AppSurfaceState.height / (maxY - minY);
}

void AppSurface_NeededSize(int32_t* width, int32_t* height) {
    RoomView* views = g_GraphicsUpcalls.currentViews ? g_GraphicsUpcalls.currentViews() : nullptr;
    float rw = 0, rh = 0;
    if (g_GraphicsUpcalls.roomSize) g_GraphicsUpcalls.roomSize(&rw, &rh);
    int32_t w = (int32_t)rw, h = (int32_t)rh;
    if (views && g_GraphicsUpcalls.viewsEnabled && g_GraphicsUpcalls.viewsEnabled()) {
        w = h = 8;
        for (int v = 0; v < VIEW_COUNT; ++v) {
            if (!views[v].visible) continue;
            w = std::max(w, views[v].xport + views[v].wport);
            h = std::max(h, views[v].yport + views[v].hport);
        }
    }
    int32_t areaW = Window_GetAreaWidth(), areaH = Window_GetAreaHeight();
    if (areaW > 0) w = std::min(w, areaW);
    if (areaH > 0) h = std::min(h, areaH);
    *width = w;
    *height = h;
}

void AppSurface_UpdateSize() {
    int32_t w, h;
    AppSurface_NeededSize(&w, &h);
    if (w != Window_GetWindowedWidth() || h != Window_GetWindowedHeight()) Graphics_SetScreenSize(w, h);
}

void AppSurface_KeepAspectRect(float sw, float sh, float w, float h, float* ox, float* oy, float* ow, float* oh) {
    *ox = 0;
    *oy = 0;
    *ow = w;
    *oh = h;
    if (sw <= 0 || sh <= 0) return;
    float n = w * sh / sw;
    if (h > n) {
        *oh = n;
        *oy = (h - n) / 2;
    } else if (n > h) {
        *ow = h * sw / sh;
        *ox = (w - *ow) / 2;
    }
}

void AppSurface_DrawKeepAspect(int32_t surface, float x, float y, float w, float h, bool keepAspect,
                               bool setStates) {
    VertexBatch_Flush();
    GPUTexture* t = Surface_GetGPUTexture(surface);
    if (!t) return;
    if (setStates) {
        g_RenderStateManager.PushStates();
        g_RenderStateManager.SetRenderState(RS_CULLMODE, 0);
        g_RenderStateManager.SetRenderState(RS_ZENABLE, 0);
        g_RenderStateManager.SetRenderState(RS_LIGHTING, 0);
        g_RenderStateManager.SetRenderState(RS_FOGENABLE, 0);
        g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 0);
        g_RenderStateManager.SetRenderState(RS_ALPHATESTENABLE, 0);
        g_RenderStateManager.SetRenderState(RS_STENCILENABLE, 0);
        g_RenderStateManager.ApplyDirty();
    }
    float px = 0, py = 0, pw = w, ph = h;
    if (keepAspect)
        AppSurface_KeepAspectRect((float)Surface_GetWidth(surface), (float)Surface_GetHeight(surface), w, h, &px,
                                  &py, &pw, &ph);
    float x1 = x + px, y1 = y + py, x2 = x1 + pw, y2 = y1 + ph;
    const uint32_t c = 0xFFFFFFFFu;
    // Top right, bottom right, bottom left, top left: split top right to bottom left.
    const float xs[4] = {x1, x2, x2, x1}, ys[4] = {y1, y1, y2, y2};
    const uint32_t colours[4] = {c, c, c, c};
    const Vertex24 corners[4] = {{1, 0, c, x2, y1, 0}, {1, 1, c, x2, y2, 0}, {0, 1, c, x1, y2, 0}, {0, 0, c, x1, y1, 0}};
    if (!BaseSize_DrawSurface(t, x1, y1, x2, y2) && !Surface_PutMappedOnOurSide(t, xs, ys, colours) &&
        !GPUTexture_CopyForQuad(t, 0, 0, t->width, t->height, xs, ys, 0, colours, false))
        VertexBatch_AddQuad(t, 24, corners);
    VertexBatch_Flush();
    if (setStates) {
        g_RenderStateManager.PopStates();
        g_RenderStateManager.ReapplyAll();
    }
}

bool AppSurface_DrawCoversTarget(int32_t surface, int32_t w, int32_t h, bool keepAspect) {
    if (!Surface_GetGPUTexture(surface) || (g_RenderStateManager.GetRenderState(RS_COLORWRITEENABLE) & 15) != 15)
        return false;
    if (g_GraphicsUpcalls.userShaderCurrent() && (!Shader_Current() || !Shader_Current()->writesEveryPixel))
        return false;
    int32_t vx, vy, vw, vh;
    Graphics_GetDeviceViewport(&vx, &vy, &vw, &vh);
    if (vx != 0 || vy != 0 || vw != w || vh != h) return false;
    float px = 0, py = 0, pw = (float)w, ph = (float)h;
    if (keepAspect)
        AppSurface_KeepAspectRect((float)Surface_GetWidth(surface), (float)Surface_GetHeight(surface), (float)w,
                                  (float)h, &px, &py, &pw, &ph);
    if (px != 0 || py != 0 || pw != (float)w || ph != (float)h) return false;
    // The corners land on the target's corners, every one.
    const float* m = g_CurrentMatrices.m[MATRIX_WORLD_VIEW_PROJECTION];
    for (int i = 0; i < 4; ++i) {
        const float x = (i & 1) ? (float)w : 0, y = (i & 2) ? (float)h : 0;
        const double cw = x * m[3] + y * m[7] + m[15];
        if (!(cw > 0)) return false;
        const double cx = (x * m[0] + y * m[4] + m[12]) / cw, cy = (x * m[1] + y * m[5] + m[13]) / cw;
        if (std::fabs(cx - ((i & 1) ? 1 : -1)) > 1e-4 || std::fabs(cy - ((i & 2) ? -1 : 1)) > 1e-4) return false;
    }
    return true;
}

void Graphics_SetGUIProjection() {
    int32_t W = g_DisplayState.windowWidth, H = g_DisplayState.windowHeight;
    Graphics_SetViewport(0, 0, W, H);
    float p[16];
    Matrix_BuildOrtho(p, (float)W, -(float)H, 1.0f, 32000.0f);
    Graphics_SetMatrix(MATRIX_PROJECTION, p);
    Graphics_ApplyGUIProjection();
}

int32_t Global_GetViewCurrent() { return g_ViewCurrent; }
void Global_SetViewCurrent(int32_t view) { g_ViewCurrent = view; }

void ViewMapping_Reset() {
    g_AppSurface.enabled = true;
    ViewMouse_Reset();
}

void ViewSetup_Reset() {
    for (CachedView& e : g_Cache) e = CachedView();
    g_SharedViewCameraId = -1;
    g_ViewPortScaleX = g_ViewPortScaleY = 1;
}
