// The eight views of a room as the drawing code uses them: whether each is
// drawn, its port in the application surface, the surface it may draw into
// instead and the camera it looks through. The records belong to the room;
// the room module hands them over through g_ViewHost.
#pragma once

#include <cstdint>

struct RoomView {
    bool visible = false;
    float x = 0, y = 0, width = 0, height = 0;  // legacy rectangle (older games)
    int32_t xport = 0, yport = 0, wport = 0, hport = 0;
    float angle = 0;
    int32_t borderX = 0, borderY = 0, speedX = 0, speedY = 0;
    int32_t object = -1;
    int32_t surfaceId = -1;
    int32_t cameraId = -1;
};

constexpr int32_t VIEW_COUNT = 8;

struct ViewHost {
    // The current room's eight views; null without a current room.
    RoomView* (*currentViews)();
};
extern ViewHost g_ViewHost;

// The view record for a view number; numbers outside 0..7 mean view 0.
// Null without a current room.
RoomView* View_Get(int32_t view);
