// What the two halves of room drawing share: the frame and the rooms without
// layers (Room_Draw.cpp), the rooms with layers (Room_DrawLayers.cpp).
#pragma once

#include <cstdint>

#include "runtime/rooms/Room_Draw.h"

// One draw-event walk in progress.
struct DrawEventWalk {
    int32_t type = 0, subtype = 0;
    bool setDepth = true;  // the draw depth follows each layer (not for Pre Draw)
    bool clear = false;    // clear with the window colour before the first event
    bool cleared = false;  // the clear was done
};

// Runs the walk's event on one instance when it is drawable and its object
// has the event, clearing first when the walk still owes its clear.
void RoomDraw_PerformWalkEvent(DrawEventWalk& walk, CInstance* inst);
// The walk over a room with layers (the single-instance path or the full
// layer walk).
void RoomDraw_LayerEventWalk(const RoomViewRect& rect, DrawEventWalk& walk);
// The window colour as a clear word (opaque).
uint32_t RoomDraw_WindowClearColour();
