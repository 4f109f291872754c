// The frame's draw stage, the draw events, instance drawing and the drawing
// of rooms without layers. Rooms with layers: Room_DrawLayers.cpp.
#include <algorithm>
#include <cmath>

#include "runtime/sprites/Background_Class.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/graphics/BaseSizeDraw.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/Matrix.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/SurfaceDraw.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/View.h"
#include "runtime/graphics/ViewSetup.h"
#include "runtime/graphics/Window.h"
#include "runtime/input/IO_Main.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_DrawInternal.h"
#include "runtime/core/ProfilerMarkers.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_Draw.h"
#include "runtime/core/Support_Various.h"
#include "runtime/rooms/RoomsUpcalls.h"

RoomDrawState g_RoomDrawState;

namespace {

// Particle depths at or below this mean "no more systems".
constexpr float PARTICLE_DEPTH_NONE = -1e8f;
// Depths the older drawing draws its background and foreground passes at.
constexpr float DEPTH_BACKGROUNDS = 12000, DEPTH_FOREGROUNDS = -12000, DEPTH_AFTER_ROOM = -13000;
constexpr float DEPTH_ITEM_LIMIT = 11000;
// Room, tile and window colours are 0xBBGGRR; a clear word carries alpha on top.
constexpr uint32_t OPAQUE = 0xFF000000u;

bool IsVersion2() { return g_GraphicsUpcalls.isVersion2 && g_GraphicsUpcalls.isVersion2(); }

void SetViewCurrent(int32_t view) {
    g_RoomDrawState.viewCurrent = view;
    Global_SetViewCurrent(view);
}

RoomViewRect CurrentCullRect() {
    const float* r = g_ViewState.cullRect;
    return RoomViewRect{r[0], r[1], r[2], r[3]};
}

// A projection of a room rectangle at angle 0: through the shared camera in
// current games, else the older view projection.
void SetRectProjection(float x, float y, float w, float h) {
    if (IsVersion2())
        Camera_SetupSharedRectView(x, y, w, h, 0);
    else
        Graphics_SetupView(x, y, w, h, 0);
}

float ParticleMaxDepth() {
    return g_RoomsUpcalls.particleMaxDrawDepth ? g_RoomsUpcalls.particleMaxDrawDepth() : -1e9f;
}
float ParticleNextDepth(float depth) {
    return g_RoomsUpcalls.particleNextDrawDepth ? g_RoomsUpcalls.particleNextDrawDepth(depth) : -1e9f;
}
void ParticleDrawAt(float depth) {
    if (g_RoomsUpcalls.particleDrawAtDepth) g_RoomsUpcalls.particleDrawAtDepth(depth);
}

// ---- The application surface ----

// Creates, resizes or frees the application surface as its enabled flag asks.
void AppSurface_Prepare() {
    const bool enabled = g_AppSurface.enabled;
    if (enabled) {
        if (!g_RoomDrawState.appSurfaceInUse) {
            // Re-enabled: it comes back at the size it had when switched off.
            if (g_AppSurface.savedWidth > 0 && g_AppSurface.savedHeight > 0) {
                g_AppSurface.width = g_AppSurface.savedWidth;
                g_AppSurface.height = g_AppSurface.savedHeight;
            }
        }
        if (g_AppSurface.width <= 0 || g_AppSurface.height <= 0) {
            g_AppSurface.width = g_DisplayState.windowWidth;
            g_AppSurface.height = g_DisplayState.windowHeight;
        }
        if (!Surface_Exists(g_AppSurfaceState.id)) {
            int32_t id = Surface_Create(g_AppSurface.width, g_AppSurface.height, -1);
            if (id >= 0) Surface_SetApplicationSurface(id);
        }
        if (g_AppSurfaceState.resizeRequested) {
            g_AppSurfaceState.resizeRequested = false;
            int32_t w = g_AppSurfaceState.requestedWidth, h = g_AppSurfaceState.requestedHeight;
            if (w > 0 && h > 0 && Surface_Exists(g_AppSurfaceState.id) && Surface_Resize(g_AppSurfaceState.id, w, h)) {
                g_AppSurface.width = w;
                g_AppSurface.height = h;
            }
        }
        if (Surface_Exists(g_AppSurfaceState.id)) {
            g_AppSurface.width = Surface_GetWidth(g_AppSurfaceState.id);
            g_AppSurface.height = Surface_GetHeight(g_AppSurfaceState.id);
        }
    } else {
        g_AppSurface.width = g_DisplayState.windowWidth;
        g_AppSurface.height = g_DisplayState.windowHeight;
        if (Surface_Exists(g_AppSurfaceState.id)) Surface_Free(g_AppSurfaceState.id, true);
        g_AppSurfaceState.id = SURFACE_NONE;
    }
    // A surface that could not be made leaves the room drawing on the window.
    g_RoomDrawState.appSurfaceInUse = enabled && Surface_Exists(g_AppSurfaceState.id);
}

// ---- Views ----

// With atBase, the view is the room's only one, drawn into the application
// surface: it may be drawn at its base size (runtime/graphics/BaseSizeDraw.h).
void DrawOneView(CRoom* room, int32_t index, bool atBase) {
    RoomView& view = room->views[index];
    const float keptX = g_ViewPortScaleX, keptY = g_ViewPortScaleY;
    const bool v2 = IsVersion2();
    bool ownTarget = false;
    if (view.surfaceId != -1 && Surface_Exists(view.surfaceId)) {
        VertexBatch_Flush();
        if (v2) g_CameraManager.SetActive(view.cameraId);
        if (Surface_SetTarget(0, view.surfaceId)) {
            ownTarget = true;
            Graphics_SetViewport(0, 0, Surface_GetWidth(view.surfaceId), Surface_GetHeight(view.surfaceId));
        }
    }
    if (!ownTarget)
        Graphics_SetViewport((int32_t)((float)view.xport * keptX), (int32_t)((float)view.yport * keptY),
                             (int32_t)((float)view.wport * keptX), (int32_t)((float)view.hport * keptY));
    if (v2) {
        g_CameraManager.SetActive(view.cameraId);
        if (CCamera* camera = g_CameraManager.GetActive()) {
            camera->RunBeginScript();
            camera->Apply();
        }
    } else {
        Graphics_SetupView(view.xview, view.yview, view.wview, view.hview, view.angle);
    }
    if (atBase && !ownTarget) BaseSize_BeginView(Surface_GetGPUTexture(g_AppSurfaceState.id));
    Room_DrawView(CurrentCullRect());
    if (v2) {
        g_CameraManager.SetActive(view.cameraId);
        if (CCamera* camera = g_CameraManager.GetActive()) camera->RunEndScript();
        g_CameraManager.SetActive(-1);
    }
    if (ownTarget) Surface_ResetTarget();
    g_ViewPortScaleX = keptX;
    g_ViewPortScaleY = keptY;
}

void DrawCursor() {
    int32_t sprite = g_RoomsUpcalls.cursorSprite ? g_RoomsUpcalls.cursorSprite() : -1;
    CSprite* s = sprite >= 0 ? Sprite_GetByIndex(sprite) : nullptr;
    if (!s) return;
    const float W = (float)g_DisplayState.windowWidth, H = (float)g_DisplayState.windowHeight;
    float view[16];
    Matrix_Identity(view);
    view[12] = -W / 2;
    view[13] = -H / 2;
    view[14] = 16000.0f;
    Graphics_SetMatrix(MATRIX_VIEW, view);
    int32_t mx = 0, my = 0;
    if (g_GraphicsUpcalls.clientMouse) g_GraphicsUpcalls.clientMouse(&mx, &my);
    const bool keptCulling = Graphics_CullingOff;
    Graphics_CullingOff = true;
    Sprite_SetCullingDisabled(true);
    const int64_t frame = g_RoomsUpcalls.cursorFrame ? g_RoomsUpcalls.cursorFrame() : 0;
    s->DrawFrame((float)frame, (float)mx, (float)my, 1, 1, 0, 0xFFFFFF, 1);
    Sprite_SetCullingDisabled(false);
    Graphics_CullingOff = keptCulling;
}

// ---- Rooms without layers ----

// The room's draw order is its active list walked backwards: greatest depth first.
CInstance* FirstDrawable(CInstance* from) {
    while (from && !Instance_IsDrawable(from)) from = from->prevInRoom;
    return from;
}

size_t NextVisibleTile(const CRoom* room, size_t i) {
    while (i < room->tiles.size() && !room->tiles[i].visible) ++i;
    return i;
}

void DrawTile(const RoomTile& tile, const RoomViewRect& rect) {
    CBackground* bg = Background_GetByIndex(tile.background);
    if (!bg) return;
    const float x2 = tile.x + (float)tile.width * tile.xscale, y2 = tile.y + (float)tile.height * tile.yscale;
    const float left = std::min(tile.x, x2), right = std::max(tile.x, x2);
    const float top = std::min(tile.y, y2), bottom = std::max(tile.y, y2);
    if (right < rect.x1 || left > rect.x2 || bottom < rect.y1 || top > rect.y2) return;
    bg->DrawPart((float)tile.sourceX, (float)tile.sourceY, (float)tile.width, (float)tile.height, tile.x, tile.y,
                 tile.xscale, tile.yscale, tile.blend, tile.alpha);
}

void DrawLegacyBackgrounds(CRoom* room, const RoomViewRect& rect, bool foreground) {
    for (const RoomBackground& b : room->backgrounds) {
        if (!b.visible || b.foreground != foreground) continue;
        CBackground* bg = Background_GetByIndex(b.index);
        if (!bg) continue;
        bg->DrawTiled(b.x, b.y, b.xscale, b.yscale, b.tileH, b.tileV, rect.x1, rect.y1, rect.x2 - rect.x1,
                      rect.y2 - rect.y1, b.blend, b.alpha);
    }
}

void DrawLegacyRoom(CRoom* room, const RoomViewRect& rect) {
    Graphics_SetDepth(DEPTH_BACKGROUNDS);
    DrawLegacyBackgrounds(room, rect, false);
    if (!room->tiles.empty() || room->active.count == 0) {
        Room_DrawDepthSorted(rect);
    } else if (ParticleMaxDepth() > -1e9f) {
        Room_DrawInstancesAndParticles(rect);
    } else {
        for (CInstance* inst = room->active.tail; inst;) {
            CInstance* next = inst->prevInRoom;
            if (Instance_IsDrawable(inst)) Room_DrawInstance(inst);
            inst = next;
        }
    }
    Graphics_SetDepth(DEPTH_FOREGROUNDS);
    DrawLegacyBackgrounds(room, rect, true);
    Graphics_SetDepth(DEPTH_AFTER_ROOM);
}

}  // namespace

// ---------------------------------------------------------------------------
// State

void RoomDraw_Reset() {
    g_RoomDrawState = RoomDrawState();
    RoomsUpcalls& u = g_RoomsUpcalls;
    u.particleMaxDrawDepth = nullptr;
    u.particleNextDrawDepth = nullptr;
    u.particleDrawAtDepth = nullptr;
    u.particleSystemDraw = nullptr;
    u.sequenceElementDraw = nullptr;
    u.cursorSprite = nullptr;
    u.cursorFrame = nullptr;
}

int64_t RoomDraw_TakeFrameMicros() {
    int64_t t = g_RoomDrawState.frameMicros;
    g_RoomDrawState.frameMicros = 0;
    return t;
}

uint32_t RoomDraw_WindowClearColour() { return OPAQUE | Window_GetColour(); }

// ---------------------------------------------------------------------------
// The stage

void Room_DrawViews() {
    ProfileScope scope(PROFILE_KIND_STAGE, PROFILE_STAGE_DRAW_ROOM);
    CRoom* room = g_RunRoom;
    const int32_t W = g_DisplayState.windowWidth, H = g_DisplayState.windowHeight;
    const bool v2 = IsVersion2();
    const RoomViewRect window{0, 0, (float)W, (float)H};

    AppSurface_Prepare();
    const bool appInUse = g_RoomDrawState.appSurfaceInUse;

    Graphics_SetViewport(0, 0, W, H);
    SetRectProjection(0, 0, (float)W, (float)H);
    g_ViewPortScaleX = g_ViewPortScaleY = 1;

    // Pre Draw on the whole window; the room's clear either happens in it,
    // now (drawing straight to the window) or after the views (so the views
    // land on the application surface first).
    const bool wantsClear = room && room->clearDisplayBuffer;
    const bool cleared = Room_RunPreDrawEvent(window, EVENT_DRAW, 76, wantsClear);
    bool deferredClear = false;
    if (wantsClear && !cleared) {
        if (appInUse)
            deferredClear = true;
        else
            Graphics_Clear(RoomDraw_WindowClearColour());
    }

    const int64_t start = Timing_Time();
    if (appInUse) Surface_SetTarget(0, g_AppSurfaceState.id);
    Views_Update();
    if (room && !Room_HasLayers(room)) Room_SortTilesByDepth(room);

    if (room && room->enableViews) {
        if (room->clearViewBackground) Graphics_Clear(RoomDraw_WindowClearColour());
        int32_t visible = 0;
        for (int32_t v = 0; v < VIEW_COUNT; ++v) visible += room->views[v].visible ? 1 : 0;
        for (int32_t v = 0; v < VIEW_COUNT; ++v) {
            SetViewCurrent(v);
            if (room->views[v].visible) DrawOneView(room, v, appInUse && visible == 1);
        }
        VertexBatch_Flush();
        BaseSize_EndViews();
    } else if (room) {
        SetViewCurrent(0);
        VertexBatch_Flush();
        Graphics_SetViewport(0, 0, g_AppSurface.width, g_AppSurface.height);
        SetRectProjection(0, 0, (float)room->width, (float)room->height);
        Room_DrawView(CurrentCullRect());
    }
    if (appInUse) Surface_ResetTarget();
    g_RoomDrawState.frameMicros += Timing_Time() - start;

    Graphics_SetViewport(0, 0, W, H);
    Graphics_SetupView(0, 0, (float)W, (float)H, 0);
    const float keptX = g_ViewPortScaleX, keptY = g_ViewPortScaleY;
    g_ViewPortScaleX = g_ViewPortScaleY = 1;
    // The deferred clear comes before the first Post Draw event; with none,
    // it is owed to the surface's drawing, which may cover all of it.
    const bool clearOwed = !Room_RunDrawEvent(window, EVENT_DRAW, 77, deferredClear) && deferredClear;

    if (Surface_StackDepth() != 0) {
        if (clearOwed) Graphics_Clear(RoomDraw_WindowClearColour());
        Error_Raise("Unbalanced surface stack. You MUST use surface_reset_target() for each set.");
        return;
    }

    g_ViewPortScaleX = keptX;
    g_ViewPortScaleY = keptY;
    if (v2) Graphics_SetDepth(0);

    if (clearOwed) {
        // Where the surface is drawn over the whole window unblended, the
        // colour cleared would never be seen: only depth and stencil are.
        const bool covered = g_AppSurface.drawAutomatically && appInUse && g_RoomDrawState.aspectAwareDraw &&
                             AppSurface_DrawCoversTarget(g_AppSurfaceState.id, W, H, g_DisplayState.keepAspect != 0);
        VertexBatch_Flush();
        Graphics_ClearTargets(RoomDraw_WindowClearColour(), 1.0f, covered ? 6 : 7);
    }
    if (g_AppSurface.drawAutomatically && appInUse) {
        if (g_RoomDrawState.aspectAwareDraw)
            AppSurface_DrawKeepAspect(g_AppSurfaceState.id, 0, 0, (float)W, (float)H, g_DisplayState.keepAspect != 0,
                                      true);
        else
            Surface_DrawStretchedExt(g_AppSurfaceState.id, 0, 0, (float)W, (float)H, 0xFFFFFF, 1);
    }

    g_DrawingGUI = true;
    Graphics_SetGUIProjection();
    for (int32_t subtype : {74, 64, 75}) {
        // A GUI event may set and reset surface targets: the GUI rectangle is
        // taken afresh each time.
        Room_RunDrawEvent(CurrentCullRect(), EVENT_DRAW, subtype);
    }
    VirtualKeys_Draw();
    g_DrawingGUI = false;

    DrawCursor();
    SetViewCurrent(0);
}

void Room_DrawView(const RoomViewRect& rect) {
    g_RoomDrawState.viewRect = rect;
    ProfileScope scope(PROFILE_KIND_STAGE, PROFILE_STAGE_DRAW_THE_ROOM);
    CRoom* room = g_RunRoom;
    if (!room) return;
    uint32_t flags = 0;
    if (room->clearDisplayBuffer) flags |= 2;  // depth and stencil
    if (room->showColour) flags |= 1;          // colour
    if (flags) {
        const int64_t start = Timing_Time();
        VertexBatch_Flush();
        Graphics_ClearTargets(OPAQUE | (room->colour & 0xFFFFFF), 1.0f, flags | 2);
        g_RoomDrawState.frameMicros += Timing_Time() - start;
    }
    Room_RunDrawEvent(rect, EVENT_DRAW, 72);
    g_RoomDrawState.viewRect = rect;
    if (Room_HasLayers(room))
        Room_DrawLayers(rect);
    else
        DrawLegacyRoom(room, rect);
    Room_RunDrawEvent(rect, EVENT_DRAW, 73);
}

// ---------------------------------------------------------------------------
// Draw events

void RoomDraw_PerformWalkEvent(DrawEventWalk& walk, CInstance* inst) {
    if (!Instance_IsDrawable(inst) || !Object_HasEvent(inst->object, walk.type, walk.subtype)) return;
    if (walk.clear && !walk.cleared) {
        Graphics_Clear(RoomDraw_WindowClearColour());
        walk.cleared = true;
    }
    CInstance* kept = g_DrawState.currentDrawInstance;
    g_DrawState.currentDrawInstance = inst;
    Event_Perform(inst, inst, walk.type, walk.subtype);
    g_DrawState.currentDrawInstance = kept;
}

namespace {

bool RunWalk(const RoomViewRect& rect, DrawEventWalk& walk) {
    g_RoomDrawState.viewRect = rect;
    CRoom* room = g_RunRoom;
    if (!room) return false;
    if (!Room_HasLayers(room)) {
        // Events may create or destroy instances; destroyed ones stay linked
        // (marked) until the stage ends, so the saved link stays valid.
        for (CInstance* inst = room->active.tail; inst;) {
            CInstance* next = inst->prevInRoom;
            RoomDraw_PerformWalkEvent(walk, inst);
            inst = next;
        }
        return walk.cleared;
    }
    RoomDraw_LayerEventWalk(rect, walk);
    return walk.cleared;
}

}  // namespace

bool Room_RunDrawEvent(const RoomViewRect& rect, int32_t type, int32_t subtype, bool clear) {
    DrawEventWalk walk;
    walk.type = type;
    walk.subtype = subtype;
    walk.clear = clear;
    return RunWalk(rect, walk);
}

bool Room_RunPreDrawEvent(const RoomViewRect& rect, int32_t type, int32_t subtype, bool clear) {
    DrawEventWalk walk;
    walk.type = type;
    walk.subtype = subtype;
    walk.setDepth = false;
    walk.clear = clear;
    return RunWalk(rect, walk);
}

// ---------------------------------------------------------------------------
// Instances

bool Instance_IsDrawable(const CInstance* inst) {
    return inst && (inst->instanceFlags & INSTANCE_VISIBLE) &&
           !(inst->instanceFlags & (INSTANCE_MARKED | INSTANCE_DEACTIVATE_REQUEST | INSTANCE_DESTROY_DEFERRED));
}

void Instance_DrawDefault(CSprite* sprite, CInstance* inst) {
    if (!sprite || !inst || sprite->frameCount <= 0) return;
    // The instance is the one drawing, so a skeleton sprite poses the
    // instance's own skeleton and its animation events reach it.
    CInstance* kept = g_DrawState.currentDrawInstance;
    g_DrawState.currentDrawInstance = inst;
    sprite->DrawInstance(Instance_GetImageIndex(inst), inst->x, inst->y, inst->image_xscale, inst->image_yscale,
                         inst->image_angle, inst->image_blend, inst->image_alpha);
    g_DrawState.currentDrawInstance = kept;
}

// Without a self nothing is drawn; a self that is not an instance is an error.
BUILTIN(Instance_DrawSelf) {
    if (!self) return;
    if (!Instance_SelfOrError(reinterpret_cast<QVObjectBase*>(self))) return;
    CSprite* s = Sprite_GetByIndex(self->spriteIndex);
    if (!s) {
        Error_Raise("Trying to draw non-existing sprite.");
        return;
    }
    Instance_DrawDefault(s, self);
    g_DrawState.currentDrawInstance = nullptr;
}

void RoomDraw_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"draw_self", Instance_DrawSelf, 0},
    };
    Function_AddTable(kBuiltins);
}

void Instance_DrawDefaultSimple(CSprite* sprite, CInstance* inst) {
    if (!sprite || !inst) return;
    sprite->DrawFrame(Instance_GetImageIndex(inst), inst->x, inst->y, 1, 1, 0, 0xFFFFFF, 1);
}

void Room_DrawInstance(CInstance* inst) {
    if (!inst) return;
    if (Object_HasEvent(inst->object, EVENT_DRAW, 0)) {
        g_DrawState.currentDrawInstance = inst;
        Event_Perform(inst, inst, EVENT_DRAW, 0);
        g_DrawState.currentDrawInstance = nullptr;
        return;
    }
    CSprite* sprite = Sprite_GetByIndex(inst->spriteIndex);
    if (!sprite) return;
    if (inst->instanceFlags & INSTANCE_SIMPLE_DRAW)
        Instance_DrawDefaultSimple(sprite, inst);
    else
        Instance_DrawDefault(sprite, inst);
}

// ---------------------------------------------------------------------------
// Rooms without layers

void Room_DrawDepthSorted(const RoomViewRect& rect) {
    CRoom* room = g_RunRoom;
    if (!room) return;
    float particle = ParticleMaxDepth();
    CInstance* inst = FirstDrawable(room->active.tail);
    size_t tile = NextVisibleTile(room, 0);
    for (;;) {
        const bool particleLeft = particle > PARTICLE_DEPTH_NONE;
        const bool tileLeft = tile < room->tiles.size();
        if (inst && (!particleLeft || inst->depth >= particle)) {
            if (tileLeft && room->tiles[tile].depth > inst->depth) {
                const RoomTile t = room->tiles[tile];
                tile = NextVisibleTile(room, tile + 1);
                Graphics_SetDepth(std::min(DEPTH_ITEM_LIMIT, t.depth));
                DrawTile(t, rect);
            } else {
                CInstance* current = inst;
                inst = FirstDrawable(inst->prevInRoom);
                Graphics_SetDepth(std::min(DEPTH_ITEM_LIMIT, current->depth));
                Room_DrawInstance(current);
                // The event may have hidden or destroyed the next one.
                inst = FirstDrawable(inst);
            }
        } else if (tileLeft && (!particleLeft || room->tiles[tile].depth > particle)) {
            const RoomTile t = room->tiles[tile];
            tile = NextVisibleTile(room, tile + 1);
            Graphics_SetDepth(std::min(DEPTH_ITEM_LIMIT, t.depth));
            DrawTile(t, rect);
        } else if (particleLeft) {
            Graphics_SetDepth(std::min(DEPTH_ITEM_LIMIT, particle));
            ParticleDrawAt(particle);
            particle = ParticleNextDepth(particle);
        } else {
            break;
        }
    }
    VertexBatch_Flush();
}

void Room_DrawInstancesAndParticles(const RoomViewRect&) {
    CRoom* room = g_RunRoom;
    if (!room) return;
    float particle = ParticleMaxDepth();
    CInstance* inst = FirstDrawable(room->active.tail);
    for (;;) {
        const bool particleLeft = particle > PARTICLE_DEPTH_NONE;
        if (inst && (!particleLeft || inst->depth >= particle)) {
            CInstance* current = inst;
            inst = FirstDrawable(inst->prevInRoom);
            Room_DrawInstance(current);
            inst = FirstDrawable(inst);
        } else if (particleLeft) {
            ParticleDrawAt(particle);
            particle = ParticleNextDepth(particle);
        } else {
            break;
        }
    }
}
