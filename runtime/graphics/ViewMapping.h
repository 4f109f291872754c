// Window positions to room coordinates.
//
// The room drawing registers each view it draws (ViewMouse_Register) with its
// rectangle in the room and its port in application-surface pixels, so a
// conversion always uses the ports of the last drawn frame. The display and
// room facts the conversion needs (back-buffer and window sizes, the
// letterboxed application surface, the current room and which of its views
// draw to the screen, cameras) come through IOViewHost, which the graphics
// and room code fill in; until then IO_WindowToRoom answers the plain window
// position.
#pragma once

#include <cstdint>

constexpr int VIEW_MOUSE_RECORDS = 32;

struct ViewMouseRecord {
    bool active;
    float viewX, viewY, viewW, viewH;   // rectangle in the room
    float portX, portY, portW, portH;   // port in application-surface pixels
    float angle;                        // degrees
    int32_t surfaceId;                  // -1: the screen
    int32_t cameraId;
};

struct IOViewHost {
    int32_t backBufferW, backBufferH;
    int32_t windowW, windowH;
    int32_t appSurfaceW, appSurfaceH;
    float scaleX, scaleY;               // window scale factors, 1 normally
    bool keepAspect, appSurfaceInUse;
    bool roomCurrent, viewsEnabled, newFormat;
    int32_t roomW, roomH;
    bool viewOnScreen[8];               // room view visible and drawn to the screen
    // Inverse view-projection of a camera (row vectors, m[row*4+col]);
    // false when the camera does not exist. May be null.
    bool (*cameraInvViewProj)(int32_t cameraId, float m[16]);
    // The camera's view-projection itself, same layout; may be null.
    bool (*cameraViewProj)(int32_t cameraId, float m[16]);
};

void IO_SetViewHost(const IOViewHost* host);  // null: no room, plain window positions
const IOViewHost* IO_GetViewHost();

void ViewMouse_Reset();
void ViewMouse_Register(int view, float portX, float portY, float portW, float portH, float viewX, float viewY,
                        float viewW, float viewH, float angle, int32_t surfaceId, int32_t cameraId);
void ViewMouse_Unregister(int view);

void AppSurface_GetWindowRect(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
void View_WindowToRoom(int view, int wx, int wy, int32_t* roomX, int32_t* roomY);
// A room position seen through a drawn view to a pixel of the target the
// view draws into: x and y rounded to the nearest whole numbers, then
// projected when the view (0..31) is registered; else left rounded.
void View_RoomToWindowPixel(int view, float x, float y, int32_t* px, int32_t* py);
void IO_WindowToRoom(int wx, int wy, int32_t* roomX, int32_t* roomY);
int View_FindAtWindowPoint(int wx, int wy);
