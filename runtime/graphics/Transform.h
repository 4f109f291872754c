// The current transform: five matrices, the view they show, and the lights.
//
// Drawing goes through five current matrices: view (0), projection (1), world
// (2), and the products world-view (3) = world x view and
// world-view-projection (4) = world-view x projection, recomputed whenever one
// of the first three is set (Matrix.h gives the conventions). The built-in
// programs get them through their transform buffer, a user shader through its
// matrix uniform. Every setter first flushes the vertex batch, so vertices
// already written are drawn with the transform they were written under, and
// stores nothing while there is no device.
//
// The view state remembers the room rectangle last set up and its cull
// rectangle, the part of room space the view can show. The light table holds
// eight lights and the ambient colour the lit program reads.
#pragma once

#include <cstdint>

enum MatrixIndex : int32_t {
    MATRIX_VIEW = 0,
    MATRIX_PROJECTION = 1,
    MATRIX_WORLD = 2,
    MATRIX_WORLD_VIEW = 3,
    MATRIX_WORLD_VIEW_PROJECTION = 4,
};

struct CurrentMatrices {
    float m[5][16];        // in MatrixIndex order
    bool frustumDirty = true;  // view or projection changed since the planes were computed
    float frustumPlanes[24];
};
extern CurrentMatrices g_CurrentMatrices;

void Graphics_GetMatrix(int32_t index, float* out);
void Graphics_SetMatrix(int32_t index, const float* matrix);
// Null keeps the current matrix.
void Graphics_SetMatrices(const float* world, const float* view, const float* projection);
// Six planes, recomputed only after the view or the projection changed.
const float* Graphics_GetFrustumPlanes();

struct ViewState {
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0, viewAngle = 0;
    float cullRect[4] = {0, 0, 0, 0};  // left, top, right, bottom
    float guiInverse[16];
};
extern ViewState g_ViewState;

// The default two-dimensional view of a room rectangle rotated by angle degrees.
void Graphics_SetupView(float x, float y, float width, float height, float angle);
void Graphics_ComputeCullRect(float x, float y, float width, float height, float angle);
void Graphics_ComputeGUIProjection(float* world, float* inverse, float* scaleX, float* scaleY, float* offsetX,
                                   float* offsetY);
void Graphics_ApplyGUIProjection();

// Lights.
enum LightKind : int32_t { LIGHT_DIRECTIONAL = 0, LIGHT_POINT = 1 };
struct Light {
    int32_t kind = LIGHT_DIRECTIONAL;
    bool enabled = false;
    float posdir[3] = {0, 0, 0};  // direction of a directional light, position of a point light
    float range = 0;              // point lights only
    float colour[4] = {0, 0, 0, 1};
};
struct LightTable {
    float ambient[4] = {0, 0, 0, 1};
    Light lights[8];
};
extern LightTable g_LightTable;

// Colours are 0xBBGGRR; each channel becomes byte / 255, alpha 1.
void Light_SetDirectional(uint32_t index, float dx, float dy, float dz, uint32_t colour);
void Light_SetPoint(uint32_t index, float x, float y, float z, float range, uint32_t colour);
void Light_Enable(uint32_t index, bool enabled);
void Light_SetAmbient(uint32_t colour);
// Fills the 528-byte lights buffer of the lit program.
void Light_FillBuffer(uint8_t* out528);
