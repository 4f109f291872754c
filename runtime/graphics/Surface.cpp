#include "runtime/graphics/Surface.h"

#include <cstring>
#include <list>
#include <vector>

#include "runtime/values/Error.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/ViewSetup.h"
#include "runtime/core/MemoryManager.h"

AppSurfaceState g_AppSurfaceState;
AppSurfaceFlags g_AppSurface;
bool g_DrawingGUI = false;

namespace {

struct StackEntry {
    int32_t viewport[4];
    float viewArea[5];
    float view[16];
    float projection[16];
    bool cullingOff;
    int32_t targets[4];
};

// The table: 128 buckets of (id, entry) lists, new nodes at the tail.
struct SurfaceTable {
    std::list<SurfaceEntry*> buckets[128];
    int32_t count = 0;
    std::list<SurfaceEntry*>& Bucket(int32_t id) { return buckets[(uint32_t)id & 127]; }
    SurfaceEntry* Find(int32_t id) {
        for (SurfaceEntry* e : Bucket(id))
            if (e->id == id) return e;
        return nullptr;
    }
    void Add(SurfaceEntry* e) {
        Bucket(e->id).push_back(e);
        ++count;
    }
    void Remove(SurfaceEntry* e) {
        Bucket(e->id).remove(e);
        --count;
    }
};

SurfaceTable g_Table;
int32_t g_NextId = 0;
int32_t g_Targets[4] = {-1, -1, -1, -1};
StackEntry g_Stack[SURFACE_STACK_SIZE];
int32_t g_Depth = 0;
bool g_DepthEnabled = true;

bool IsVersion2() { return g_GraphicsUpcalls.isVersion2 && g_GraphicsUpcalls.isVersion2(); }

void ReleasePage(SurfaceEntry* e) {
    if (e->texturePage >= 0) Texture_Free(e->texturePage);
    e->texturePage = -1;
    if (e->texture) GPUTexture_Free(e->texture);
    e->texture = nullptr;
}

}  // namespace

int32_t Surface_Create(int32_t width, int32_t height, int32_t id) {
    SurfaceEntry* e;
    if (id < 0) {
        id = g_NextId;
        while (g_Table.Find(id)) ++id;
        e = new SurfaceEntry();
        e->id = id;
        g_NextId = id + 1;
        g_Table.Add(e);
    } else {
        e = g_Table.Find(id);
        if (!e) return -1;
    }
    uint32_t flags = GPUTEX_CREATE_TARGET | (g_DepthEnabled ? GPUTEX_CREATE_DEPTH : 0);
    GPUTexture* t = (width > 0 && height > 0) ? GPUTexture_Create(width, height, 0, flags, GPU_FORMAT_RGBA8) : nullptr;
    if (t) GPUTexture_EnsureDeviceObjects(t, false, 0);
    if (!t || (GR_D3D_Device && (!t->deviceObjects || !t->deviceObjects->texture))) {
        if (t) GPUTexture_Free(t);
        if (id == g_AppSurfaceState.id) g_AppSurfaceState.width = g_AppSurfaceState.height = 1;
        g_Table.Remove(e);
        delete e;
        return -1;
    }
    e->texture = t;
    e->texturePage = Texture_CreateForSurface(t);
    e->width = width;
    e->height = height;
    if (id == g_AppSurfaceState.id) {
        g_AppSurfaceState.width = width;
        g_AppSurfaceState.height = height;
    }
    return id;
}

SurfaceEntry* Surface_ReleaseTexture(int32_t id) {
    SurfaceEntry* e = g_Table.Find(id);
    if (!e) return nullptr;
    if (g_Targets[0] == id) Surface_ResetTarget();
    // The extra slots are not on the stack: unbind them so the device never
    // draws into a freed texture.
    for (int32_t slot = 1; slot < 4; ++slot)
        if (g_Targets[slot] == id) {
            VertexBatch_Flush();
            if (GR_D3D_Device) RenderTarget_Set(slot, nullptr);
            g_Targets[slot] = -1;
        }
    ReleasePage(e);
    return e;
}

void Surface_Free(int32_t id, bool force) {
    if (id == g_AppSurfaceState.id && !force) return;
    if (!g_Table.Find(id)) return;
    VertexBatch_Flush();
    SurfaceEntry* e = Surface_ReleaseTexture(id);
    if (!e) return;
    g_Table.Remove(e);
    delete e;
}

void Surface_FreeAll() {
    // Nothing may stay bound to a texture freed here.
    if (GR_D3D_Device && (g_Depth > 0 || g_Targets[1] >= 0 || g_Targets[2] >= 0 || g_Targets[3] >= 0)) {
        VertexBatch_Flush();
        RenderTarget_ResetToScreen();
        RenderTarget_Apply();
    }
    for (int32_t& t : g_Targets) t = -1;
    g_Depth = 0;
    for (auto& bucket : g_Table.buckets) {
        for (SurfaceEntry* e : bucket) {
            ReleasePage(e);
            delete e;
        }
        bucket.clear();
    }
    g_Table.count = 0;
    g_AppSurfaceState.id = SURFACE_NONE;
}

void Surface_SetApplicationSurface(int32_t id) {
    g_AppSurfaceState.id = id;
    if (SurfaceEntry* e = g_Table.Find(id)) {
        g_AppSurfaceState.width = e->width;
        g_AppSurfaceState.height = e->height;
    }
}

bool Surface_Exists(int32_t id) { return g_Table.Find(id) != nullptr; }
SurfaceEntry* Surface_Get(int32_t id) { return g_Table.Find(id); }

void Surface_ForEach(void (*visit)(const SurfaceEntry& surface, void* user), void* user) {
    for (const std::list<SurfaceEntry*>& bucket : g_Table.buckets)
        for (const SurfaceEntry* e : bucket) visit(*e, user);
}

int32_t Surface_GetTexture(int32_t id) {
    SurfaceEntry* e = g_Table.Find(id);
    return e ? e->texturePage : -1;
}

GPUTexture* Surface_GetGPUTexture(int32_t id) {
    SurfaceEntry* e = g_Table.Find(id);
    return e ? e->texture : nullptr;
}

int32_t Surface_GetWidth(int32_t id) {
    if (id == g_AppSurfaceState.id) return g_AppSurfaceState.width;
    SurfaceEntry* e = g_Table.Find(id);
    return e ? e->width : -1;
}

int32_t Surface_GetHeight(int32_t id) {
    if (id == g_AppSurfaceState.id) return g_AppSurfaceState.height;
    SurfaceEntry* e = g_Table.Find(id);
    return e ? e->height : -1;
}

bool Surface_IsInUse(int32_t id) {
    for (int32_t t : g_Targets)
        if (t == id) return true;
    for (int32_t d = 0; d < g_Depth; ++d)
        for (int32_t t : g_Stack[d].targets)
            if (t == id) return true;
    return false;
}

bool Surface_Resize(int32_t id, int32_t width, int32_t height) {
    if (Surface_IsInUse(id)) {
        Error_Raise(
            "Surface in use via surface_set_target(). It can not be resized until it has been removed from the "
            "surface stack.");
        return false;
    }
    VertexBatch_Flush();
    SurfaceEntry* e = Surface_ReleaseTexture(id);
    if (!e) return false;
    e->texturePage = -1;
    e->width = e->height = 0;
    if (id == g_AppSurfaceState.id) g_AppSurfaceState.width = g_AppSurfaceState.height = 1;
    return Surface_Create(width, height, id) >= 0;
}

bool Surface_SetTarget(int32_t slot, int32_t id) {
    if (slot < 0 || slot > 3) return false;
    bool changed = id != g_Targets[slot];
    if (changed) {
        if (!GR_D3D_Device) return false;
        VertexBatch_Flush();
    }
    SurfaceEntry* e = g_Table.Find(id);
    if (!e) {
        Error_Raise("Trying to set a surface target that does not exist.");
        return false;
    }
    if (!e->texture) return false;
    if (g_Depth >= SURFACE_STACK_SIZE) {
        Error_Raise("Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
        return false;
    }
    if (slot > 0) {
        if (!changed) return true;
        g_Targets[slot] = id;
        return RenderTarget_Set(slot, e->texture);
    }
    StackEntry& s = g_Stack[g_Depth];
    Graphics_GetDeviceViewport(&s.viewport[0], &s.viewport[1], &s.viewport[2], &s.viewport[3]);
    CCamera* active = g_CameraManager.GetActive();
    if (IsVersion2() && active) {
        s.viewArea[0] = active->viewX;
        s.viewArea[1] = active->viewY;
        s.viewArea[2] = active->viewWidth;
        s.viewArea[3] = active->viewHeight;
        s.viewArea[4] = active->angle;
        std::memcpy(s.view, active->view, sizeof s.view);
        std::memcpy(s.projection, active->projection, sizeof s.projection);
    } else {
        s.viewArea[0] = g_ViewState.viewX;
        s.viewArea[1] = g_ViewState.viewY;
        s.viewArea[2] = g_ViewState.viewWidth;
        s.viewArea[3] = g_ViewState.viewHeight;
        s.viewArea[4] = g_ViewState.viewAngle;
    }
    s.cullingOff = Graphics_CullingOff;
    std::memcpy(s.targets, g_Targets, sizeof s.targets);
    ++g_Depth;
    if (changed) {
        if (!RenderTarget_Push()) {
            Error_Raise(
                "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
            return false;
        }
        if (!RenderTarget_Set(0, e->texture)) return false;
        Graphics_SetViewport(0, 0, e->width, e->height);
        if (IsVersion2())
            Camera_SetupSharedRectView(0, 0, (float)e->width, (float)e->height, 0);
        else
            Graphics_SetupView(0, 0, (float)e->width, (float)e->height, 0);
        g_Targets[0] = id;
    }
    return true;
}

bool Surface_ResetTarget() {
    if (g_Depth == 0) {
        Error_Raise("Unbalanced surface stack. you are trying to pop a surface that has not been set.");
        return false;
    }
    StackEntry& s = g_Stack[g_Depth - 1];
    bool changed = std::memcmp(s.targets, g_Targets, sizeof g_Targets) != 0;
    if (changed) {
        if (!GR_D3D_Device) return false;
        VertexBatch_Flush();
        RenderTarget_Pop();
    }
    --g_Depth;
    std::memcpy(g_Targets, s.targets, sizeof g_Targets);
    Graphics_CullingOff = s.cullingOff;
    if (g_DrawingGUI && g_Depth == 0) {
        Graphics_SetGUIProjection();
        return true;
    }
    if (changed) {
        Graphics_SetViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
        if (IsVersion2()) {
            Camera_SetupRectView(s.viewArea[0], s.viewArea[1], s.viewArea[2], s.viewArea[3], s.viewArea[4],
                                 g_CameraManager.GetActive());
            if (CCamera* c = g_CameraManager.GetActive()) {
                c->SetViewMatrix(s.view);
                c->SetProjMatrix(s.projection);
                c->Apply();
            }
        } else {
            Graphics_SetupView(s.viewArea[0], s.viewArea[1], s.viewArea[2], s.viewArea[3], s.viewArea[4]);
        }
    }
    return true;
}

int32_t Surface_GetTarget() { return g_Targets[0]; }
int32_t Surface_GetTargetExt(int32_t slot) { return (slot >= 0 && slot <= 3) ? g_Targets[slot] : -1; }
int32_t Surface_StackDepth() { return g_Depth; }

CBitmap32* Surface_GrabBitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height) {
    SurfaceEntry* e = g_Table.Find(id);
    if (!GR_D3D_Device || !e || !e->texture || width <= 0 || height <= 0) return nullptr;
    VertexBatch_Flush();
    std::vector<uint32_t> block((size_t)width * (size_t)height, 0);
    int32_t tw = e->texture->width, th = e->texture->height;
    if (x < 0 || y < 0 || x + width > tw || y + height > th)
        Graphics_Console("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y,
                         width, height);
    int32_t x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    int32_t x1 = x + width > tw ? tw : x + width, y1 = y + height > th ? th : y + height;
    if (x1 > x0 && y1 > y0) {
        uint32_t* read = GPUTexture_ReadRect(e->texture, x0, y0, x1 - x0, y1 - y0);
        if (!read) return nullptr;
        for (int32_t row = 0; row < y1 - y0; ++row)
            std::memcpy(&block[(size_t)(row + y0 - y) * (size_t)width + (size_t)(x0 - x)],
                        &read[(size_t)row * (size_t)(x1 - x0)], (size_t)(x1 - x0) * 4);
        MemoryManager_Free(read);
    }
    return new CBitmap32(block.data(), width, height, false, false);
}

bool Surface_ReadPixel(int32_t id, int32_t x, int32_t y, uint32_t* pixel) {
    SurfaceEntry* e = g_Table.Find(id);
    if (!e || !e->texture || !GR_D3D_Device) return false;
    VertexBatch_Flush();
    uint32_t* read = GPUTexture_ReadRect(e->texture, x, y, 1, 1);
    if (!read) return false;
    *pixel = read[0];
    MemoryManager_Free(read);
    return true;
}

void Surface_Copy(int32_t dest, int32_t x, int32_t y, int32_t src, int32_t left, int32_t top, int32_t width,
                  int32_t height) {
    SurfaceEntry* d = g_Table.Find(dest);
    SurfaceEntry* s = g_Table.Find(src);
    if (!d || !s || !s->texture) return;
    // When the target cannot be set nothing is drawn; an entry the failed
    // call pushed is popped again so the caller's stack stays as it was.
    int32_t depth = g_Depth;
    if (!Surface_SetTarget(0, dest)) {
        if (g_Depth > depth) Surface_ResetTarget();
        return;
    }
    g_RenderStateManager.PushStates();
    g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 0);
    g_RenderStateManager.SetRenderState(RS_ZENABLE, 0);
    GPUTexture_CopyRegion(d->texture, x, y, s->texture, left, top, width, height);
    g_RenderStateManager.PopStates();
    Surface_ResetTarget();
}

void Surface_SetDepthEnabled(bool enabled) { g_DepthEnabled = enabled; }
bool Surface_GetDepthEnabled() { return g_DepthEnabled; }

void Surface_Reset() {
    Surface_FreeAll();
    g_NextId = 0;
    for (int32_t& t : g_Targets) t = -1;
    g_Depth = 0;
    std::memset(g_Stack, 0, sizeof g_Stack);
    g_DepthEnabled = true;
    g_AppSurfaceState = AppSurfaceState();
    g_DrawingGUI = false;
}
