// The view services of room drawing: the shared camera that stands in for a
// plain rectangle view (with a cache of recent set-ups), the per-frame update
// of the room's views, the display size a room asks for, the drawing of the
// application surface to the window, and the projection of the GUI pass.
#pragma once

#include <cstdint>

class CCamera;

extern int32_t g_SharedViewCameraId;
// Every view port is multiplied by these when it becomes a viewport.
extern float g_ViewPortScaleX, g_ViewPortScaleY;

// The view being drawn or updated (view_current); 0 outside the views.
int32_t Global_GetViewCurrent();
void Global_SetViewCurrent(int32_t view);

void View_CreateSharedCamera();
void Camera_SetupRectView(float x, float y, float width, float height, float angle, CCamera* camera);
CCamera* Camera_SetupSharedRectView(float x, float y, float width, float height, float angle);
void Views_Update();
// The size the display needs for the current room (the largest visible port,
// at least 8 x 8, or the room).
void AppSurface_NeededSize(int32_t* width, int32_t* height);
void AppSurface_UpdateSize();
void AppSurface_DrawKeepAspect(int32_t surface, float x, float y, float width, float height, bool keepAspect,
                               bool setStates);
// Whether AppSurface_DrawKeepAspect of the surface over the whole width x
// height target, its states set, writes every pixel of it with the
// surface's own (no blend, every colour channel, nothing left uncovered),
// so that no colour cleared before it is seen. The current target, viewport
// and matrices are those it would draw with.
bool AppSurface_DrawCoversTarget(int32_t surface, int32_t width, int32_t height, bool keepAspect);
// The picture rectangle of a keep-aspect draw of a sw x sh surface into (w, h).
void AppSurface_KeepAspectRect(float sw, float sh, float w, float h, float* outX, float* outY, float* outW,
                               float* outH);
void Graphics_SetGUIProjection();
// Forgets every cached set-up and the shared camera.
void ViewSetup_Reset();
// Start of every runner pass: the application surface on, no view mapped
// for the window-to-room conversions.
void ViewMapping_Reset();
