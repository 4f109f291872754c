// Surfaces: off-screen images scripts and the runner draw into and from.
//
// Each surface is a render-target texture plus an entry in the surface table,
// reached by an integer id. Drawing is redirected into a surface through the
// surface stack (at most 17 levels, four render-target slots) and back. One
// surface is the application surface the room is drawn into before it is
// shown. Main thread only; every change of target or texture flushes the
// vertex batch first.
#pragma once

#include <cstdint>

struct GPUTexture;
class CBitmap32;

struct SurfaceEntry {
    int32_t id = -1;
    int32_t texturePage = -1;  // -1 while the surface is being re-created
    int32_t width = 0, height = 0;
    GPUTexture* texture = nullptr;  // the render target behind the page
};

constexpr int32_t SURFACE_NONE = (int32_t)0xFEEEDEAD;  // no application surface
constexpr int32_t SURFACE_STACK_SIZE = 17;

// The application surface: its id (SURFACE_NONE when none), size and the
// resize request a script filed for the room draw stage.
struct AppSurfaceState {
    int32_t id = SURFACE_NONE;
    int32_t width = -1, height = -1;
    int32_t requestedWidth = -1, requestedHeight = -1;
    bool resizeRequested = false;
};
extern AppSurfaceState g_AppSurfaceState;
// The application-surface switches scripts set, and the size the room
// drawing gives it.
struct AppSurfaceFlags {
    bool enabled = true, drawAutomatically = true;
    int32_t width = 0, height = 0;            // the current application surface size
    int32_t savedWidth = 0, savedHeight = 0;  // kept when it is switched off
};
extern AppSurfaceFlags g_AppSurface;
// Makes a surface the application surface; its size becomes the
// application surface size.
void Surface_SetApplicationSurface(int32_t id);

int32_t Surface_Create(int32_t width, int32_t height, int32_t id);
void Surface_Free(int32_t id, bool force);
SurfaceEntry* Surface_ReleaseTexture(int32_t id);
void Surface_FreeAll();
bool Surface_Exists(int32_t id);
SurfaceEntry* Surface_Get(int32_t id);
// Visits every surface of the table in its own order.
void Surface_ForEach(void (*visit)(const SurfaceEntry& surface, void* user), void* user);
int32_t Surface_GetTexture(int32_t id);
GPUTexture* Surface_GetGPUTexture(int32_t id);
int32_t Surface_GetWidth(int32_t id);
int32_t Surface_GetHeight(int32_t id);
bool Surface_Resize(int32_t id, int32_t width, int32_t height);
bool Surface_IsInUse(int32_t id);
bool Surface_SetTarget(int32_t slot, int32_t id);
bool Surface_ResetTarget();
int32_t Surface_GetTarget();
int32_t Surface_GetTargetExt(int32_t slot);
int32_t Surface_StackDepth();
// A new 32-bit bitmap holding that rectangle of the surface; null when it
// cannot be read. Parts outside the surface read as 0.
CBitmap32* Surface_GrabBitmap(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height);
// The pixel word (red in the low byte, alpha in the top byte); false when
// the read fails.
bool Surface_ReadPixel(int32_t id, int32_t x, int32_t y, uint32_t* pixel);
// Copies a rectangle of src into dest at (x, y).
void Surface_Copy(int32_t dest, int32_t x, int32_t y, int32_t src, int32_t left, int32_t top, int32_t width,
                  int32_t height);

// Surfaces made from now on get a depth buffer while this is true.
void Surface_SetDepthEnabled(bool enabled);
bool Surface_GetDepthEnabled();

// Whether the GUI pass is being drawn (resetting the last target restores
// the GUI projection then).
extern bool g_DrawingGUI;

// Start-up state: empty table, no application surface.
void Surface_Reset();

struct GPUTexture;
// A surface's texel-for-pixel quad (corners top-left, top-right,
// bottom-right, bottom-left) put on the current target on our side, each
// pixel its texel through the current program, which maps each texel by
// itself (read back, the distinct texels drawn through the program, put up
// again): on a software renderer, where the state allows it and the surface
// is of a window's size. False, having drawn nothing, otherwise.
bool Surface_PutMappedOnOurSide(GPUTexture* surface, const float xs[4], const float ys[4],
                                const uint32_t colours[4]);
// The textures and memory of that mapping go (the device is going).
void Surface_ReleaseMapped();
// Whether surfaces may be mapped so (on by default; tests compare the two
// pictures), and how many were.
void Surface_SetMappingEnabled(bool on);
uint64_t Surface_MappedCount();
void Surface_RegisterBuiltins();
