// The eight views of a room as the drawing code uses them: whether each is
// drawn, its port in the application surface, the surface it may draw into
// instead and the camera it looks through. The records belong to the room;
// the room module hands them over through g_GraphicsUpcalls.currentViews.
#pragma once

#include <cstdint>

struct RoomView {
    bool visible = false;
    float xview = 0, yview = 0, wview = 640, hview = 480;  // legacy rectangle (older games)
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    float angle = 0;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1;
    int32_t object = -1;
    int32_t surfaceId = -1;
    int32_t cameraId = -1;
};

constexpr int32_t VIEW_COUNT = 8;

// The view record for a view number; numbers outside 0..7 mean view 0.
// Null without a current room.
RoomView* View_Get(int32_t view);
