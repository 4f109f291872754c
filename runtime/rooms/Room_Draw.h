// Room drawing: the draw stage of every frame.
//
// Room_DrawViews is the frame's draw stage. It makes sure the application
// surface exists (or frees it), runs the Pre Draw event on the whole window,
// draws the room into the application surface once per visible view (or
// once for the whole room when views are off), runs the Post Draw event,
// shows the application surface on the window, runs the three GUI events and
// draws the cursor sprite.
//
// Drawing the room for one view (Room_DrawView) is: the clear the room asks
// for, Draw Begin, the room's content, Draw End. The content of a room with
// layers is its layers from the greatest depth to the least, each with its
// begin and end scripts, effect handlers and shader around its elements. A
// room without layers is drawn the older way: legacy backgrounds, then the
// instances, tiles and particle systems merged by depth (greatest first),
// then the foreground backgrounds.
//
// Draw events. An instance takes part when it is drawable (visible, and not
// marked for removal, deactivated or waiting for a deferred destroy) and its
// object has the event. In a room without layers instances are walked in the
// room's draw order (greatest depth first); in a room with layers, layer by
// layer, each layer's leading run of instance elements. The Draw event
// itself (8, 0) is run where the instance is drawn; an instance whose object
// has none draws its sprite.
//
// Depth changes made while a frame draws take effect in the next frame: the
// room's lists are re-sorted only between stages, so a walk in progress keeps
// its order.
//
// Main thread only.
#pragma once

#include <cstdint>

#include "runtime/values/Function.h"

class CInstance;
class CRoom;
class QVObjectBase;
class CSprite;
struct CLayer;
struct CLayerSequenceElement;
struct RValue;

// A rectangle of room space (left, top, right, bottom): what a view shows,
// used to cull what is drawn.
struct RoomViewRect {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The state the draw stage keeps between and during frames.
struct RoomDrawState {
    RoomViewRect viewRect;          // the rectangle being drawn (the cull rectangle)
    int32_t viewCurrent = 0;        // view being drawn; 0 outside views
    bool appSurfaceInUse = false;   // the application surface was enabled at the last draw stage
    bool aspectAwareDraw = true;    // show the application surface with the keep-aspect rule
    int64_t frameMicros = 0;        // time spent drawing the views, summed until taken
    // Published while a layer script or a layer effect handler runs.
    int32_t currentLayer = -1;
    int32_t eventType = 0, eventSubtype = 0;
    // Above 0 while the room's layers are walked for drawing: their element
    // lists must keep every element the walk may still reach.
    int32_t layerWalkDepth = 0;
};
extern RoomDrawState g_RoomDrawState;

// Back to the start-up state (tests, restart).
void RoomDraw_Reset();
// The time spent drawing the views since the last call.
int64_t RoomDraw_TakeFrameMicros();

// ---- The stage ----------------------------------------------------------------
void Room_DrawViews();
void Room_DrawView(const RoomViewRect& rect);

// ---- Draw events ----------------------------------------------------------------
// The event (type, subtype) on every drawable instance whose object has it;
// with clear, the target is cleared with the window colour once, just
// before the first event that runs. Answers whether it cleared.
bool Room_RunDrawEvent(const RoomViewRect& rect, int32_t type, int32_t subtype, bool clear = false);
// The same without setting the draw depth.
bool Room_RunPreDrawEvent(const RoomViewRect& rect, int32_t type, int32_t subtype, bool clear);

// ---- Instances ------------------------------------------------------------------
// Visible, and neither marked for removal, deactivated nor destroyed later.
bool Instance_IsDrawable(const CInstance* inst);
// The instance's Draw event, or its sprite when its object has none.
void Room_DrawInstance(CInstance* inst);
// The instance's sprite at its image index, position, scale, angle, blend and alpha.
void Instance_DrawDefault(CSprite* sprite, CInstance* inst);
// The same at scale 1, angle 0, white and alpha 1.
void Instance_DrawDefaultSimple(CSprite* sprite, CInstance* inst);
// draw_self (no arguments): the calling instance's sprite as
// Instance_DrawDefault draws it; registered with the sprite builtins.
BUILTIN(Instance_DrawSelf);
// Registers the instance drawing builtin (draw_self).
void RoomDraw_RegisterBuiltins();

// ---- Rooms without layers -------------------------------------------------------
// Instances, tiles and particle systems merged by depth, greatest first.
void Room_DrawDepthSorted(const RoomViewRect& rect);
// Instances and particle systems merged by depth, without tiles.
void Room_DrawInstancesAndParticles(const RoomViewRect& rect);

// ---- Rooms with layers ------------------------------------------------------------
bool Room_HasLayers(const CRoom* room);
// Every visible layer of the current room, from the greatest depth to the
// least: its effect's "layer_begin", its shader, its begin script, its
// elements, its end script, the shader reset and "layer_end".
void Room_DrawLayers(const RoomViewRect& rect);
// A layer's begin or end script: a script index (run with the shared layer
// script instance as self) or a method (run with the camera script
// instance); -1 runs nothing. The layer id and the event are published while
// it runs.
void Layer_RunScript(int32_t layerId, const RValue* script, int32_t type, int32_t subtype);
// The handler ("layer_begin", "layer_end") of an effect host with the layer id
// as argument, the layer and event published while it runs; a null host is
// the layer's own when its effect is enabled. Answers the host called (null: none).
QVObjectBase* Layer_CallEffectHandler(CLayer* layer, QVObjectBase* host, const char* name, int32_t type,
                                      int32_t subtype);
// shader_set and shader_reset for a layer's shader; both do nothing for -1.
void Layer_SetShader(int32_t shader);
void Layer_ResetShader(int32_t shader);
