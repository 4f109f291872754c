#include "runtime/graphics/Transform.h"

#include <cmath>
#include <cstring>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/DrawMark.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/Matrix.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/VertexBatch.h"

CurrentMatrices g_CurrentMatrices;
ViewState g_ViewState;
LightTable g_LightTable;

namespace {

void UploadAndMark() {
    DrawMark_Move();
    CurrentMatrices& c = g_CurrentMatrices;
    if (g_GraphicsUpcalls.userShaderCurrent()) g_GraphicsUpcalls.userShaderSetMatrices(&c.m[0][0]);
    g_GpuStateCache.flags |= GPU_FLAG_TRANSFORM;
}

}  // namespace

void Graphics_GetMatrix(int32_t index, float* out) {
    if (index < 0 || index > 4 || !out) return;
    std::memcpy(out, g_CurrentMatrices.m[index], 16 * sizeof(float));
}

void Graphics_SetMatrix(int32_t index, const float* matrix) {
    if (!GR_D3D_Device || index < 0 || index > 2 || !matrix) return;
    VertexBatch_Flush();
    CurrentMatrices& c = g_CurrentMatrices;
    std::memcpy(c.m[index], matrix, 16 * sizeof(float));
    Matrix_Multiply(c.m[MATRIX_WORLD_VIEW], c.m[MATRIX_WORLD], c.m[MATRIX_VIEW]);
    Matrix_Multiply(c.m[MATRIX_WORLD_VIEW_PROJECTION], c.m[MATRIX_WORLD_VIEW], c.m[MATRIX_PROJECTION]);
    if (index == MATRIX_VIEW || index == MATRIX_PROJECTION) c.frustumDirty = true;
    UploadAndMark();
}

void Graphics_SetMatrices(const float* world, const float* view, const float* projection) {
    if (!GR_D3D_Device) return;
    VertexBatch_Flush();
    CurrentMatrices& c = g_CurrentMatrices;
    if (world) std::memcpy(c.m[MATRIX_WORLD], world, 16 * sizeof(float));
    if (view) std::memcpy(c.m[MATRIX_VIEW], view, 16 * sizeof(float));
    if (projection) std::memcpy(c.m[MATRIX_PROJECTION], projection, 16 * sizeof(float));
    if (view || projection) c.frustumDirty = true;
    if (world || view) Matrix_Multiply(c.m[MATRIX_WORLD_VIEW], c.m[MATRIX_WORLD], c.m[MATRIX_VIEW]);
    Matrix_Multiply(c.m[MATRIX_WORLD_VIEW_PROJECTION], c.m[MATRIX_WORLD_VIEW], c.m[MATRIX_PROJECTION]);
    UploadAndMark();
}

const float* Graphics_GetFrustumPlanes() {
    CurrentMatrices& c = g_CurrentMatrices;
    if (c.frustumDirty) {
        float vp[16];
        Matrix_MultiplyAlt(vp, c.m[MATRIX_VIEW], c.m[MATRIX_PROJECTION]);
        Matrix_ExtractFrustumPlanes(c.frustumPlanes, vp);
        c.frustumDirty = false;
    }
    return c.frustumPlanes;
}

void Graphics_ComputeCullRect(float x, float y, float w, float h, float angle) {
    float* r = g_ViewState.cullRect;
    if (std::fabs(angle) < 0.001f) {
        r[0] = x - 0.999f;
        r[1] = y - 0.999f;
        r[2] = x + w + 0.999f;
        r[3] = y + h + 0.999f;
        return;
    }
    float radians = angle * 0.017453292f;
    float c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
    float m = c * w + s * h, n = s * w + c * h;
    r[0] = x + (w - m) / 2;
    r[1] = y + (h - n) / 2;
    r[2] = x + (w + m) / 2;
    r[3] = y + (h + n) / 2;
}

void Graphics_SetupView(float x, float y, float w, float h, float angle) {
    ViewState& v = g_ViewState;
    v.viewX = x;
    v.viewY = y;
    v.viewWidth = w;
    v.viewHeight = h;
    v.viewAngle = angle;
    Graphics_ComputeCullRect(x, y, w, h, angle);
    float radians = -angle * 0.017453292f;
    float eye[3] = {x + w / 2, y + h / 2, -16000.0f};
    float at[3] = {x + w / 2, y + h / 2, 0.0f};
    float up[3] = {std::sin(radians), std::cos(radians), 0.0f};
    float view[16], projection[16];
    Matrix_BuildLookAt(view, eye, at, up);
    // The negative height makes room y grow downwards on the screen.
    Matrix_BuildOrtho(projection, w, -h, 1.0f, 32000.0f);
    Graphics_SetMatrices(nullptr, view, projection);
}

void Graphics_ComputeGUIProjection(float* world, float* inverse, float* scaleX, float* scaleY, float* offsetX,
                                   float* offsetY) {
    Matrix_Identity(world);
    Matrix_Identity(inverse);
    const DisplayState& d = g_DisplayState;
    const GuiSettings* gui = g_GraphicsUpcalls.guiSettings();
    int32_t surfaceW = 0, surfaceH = 0;
    bool haveSurface = g_GraphicsUpcalls.appSurfaceSize(&surfaceW, &surfaceH);
    float guiW = gui->width >= 0 ? gui->width : haveSurface ? (float)surfaceW : (float)d.windowWidth;
    float guiH = gui->height >= 0 ? gui->height : haveSurface ? (float)surfaceH : (float)d.windowHeight;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    g_GraphicsUpcalls.appSurfaceWindowRect(&left, &top, &right, &bottom);
    if (right <= left || bottom <= top) {  // no application surface placement: the whole window
        left = top = 0;
        right = d.windowWidth;
        bottom = d.windowHeight;
    }
    float dx = (float)(right - left), dy = (float)(bottom - top);
    float sx, sy, ox, oy;
    if (gui->maximise) {
        ox = -std::floor(d.windowWidth * 0.5f);
        oy = -std::floor(d.windowHeight * 0.5f);
        if (gui->maximiseX != 2147483648.0) ox += (float)gui->maximiseX;
        if (gui->maximiseY != 2147483648.0) oy += (float)gui->maximiseY;
        sx = gui->scaleX;
        sy = gui->scaleY;
    } else {
        sx = guiW != 0 ? dx / guiW : 1.0f;
        sy = guiH != 0 ? dy / guiH : 1.0f;
        ox = -dx / 2;
        oy = -dy / 2;
    }
    if (sx == 0) sx = 1;
    if (sy == 0) sy = 1;
    std::memset(world, 0, 16 * sizeof(float));
    world[0] = sx;
    world[5] = sy;
    world[10] = 1;
    world[12] = ox;
    world[13] = oy;
    world[14] = 16000;
    world[15] = 1;
    std::memset(inverse, 0, 16 * sizeof(float));
    inverse[0] = 1 / sx;
    inverse[5] = 1 / sy;
    inverse[10] = 1;
    inverse[12] = -(d.windowWidth * 0.5f + ox) / sx;
    inverse[13] = -(d.windowHeight * 0.5f + oy) / sy;
    inverse[14] = -1;
    inverse[15] = 1;
    *scaleX = sx;
    *scaleY = sy;
    *offsetX = ox;
    *offsetY = oy;
}

void Graphics_ApplyGUIProjection() {
    float world[16];
    float sx, sy, ox, oy;
    Graphics_ComputeGUIProjection(world, g_ViewState.guiInverse, &sx, &sy, &ox, &oy);
    Graphics_SetMatrix(MATRIX_VIEW, world);
    float W = (float)g_DisplayState.windowWidth, H = (float)g_DisplayState.windowHeight;
    float* r = g_ViewState.cullRect;
    r[0] = (float)(int32_t)std::floor((-W / 2 - ox) / sx);
    r[1] = (float)(int32_t)std::floor((-H / 2 - oy) / sy);
    r[2] = (float)(int32_t)std::ceil((W / 2 - ox) / sx);
    r[3] = (float)(int32_t)std::ceil((H / 2 - oy) / sy);
}

namespace {
void ColourToFloats(uint32_t colour, float* out) {
    out[0] = (float)(colour & 0xFF) / 255.0f;
    out[1] = (float)((colour >> 8) & 0xFF) / 255.0f;
    out[2] = (float)((colour >> 16) & 0xFF) / 255.0f;
    out[3] = 1.0f;
}
void MarkLights() { g_GpuStateCache.flags |= GPU_FLAG_LIGHTS; }
}  // namespace

void Light_SetDirectional(uint32_t index, float dx, float dy, float dz, uint32_t colour) {
    if (index > 7) return;
    Light& l = g_LightTable.lights[index];
    l.kind = LIGHT_DIRECTIONAL;
    l.posdir[0] = dx;
    l.posdir[1] = dy;
    l.posdir[2] = dz;
    ColourToFloats(colour, l.colour);
    MarkLights();
}

void Light_SetPoint(uint32_t index, float x, float y, float z, float range, uint32_t colour) {
    if (index > 7) return;
    Light& l = g_LightTable.lights[index];
    l.kind = LIGHT_POINT;
    l.posdir[0] = x;
    l.posdir[1] = y;
    l.posdir[2] = z;
    l.range = range;
    ColourToFloats(colour, l.colour);
    MarkLights();
}

void Light_Enable(uint32_t index, bool enabled) {
    if (index > 7) return;
    g_LightTable.lights[index].enabled = enabled;
    MarkLights();
}

void Light_SetAmbient(uint32_t colour) {
    ColourToFloats(colour, g_LightTable.ambient);
    MarkLights();
}

void Light_FillBuffer(uint8_t* out) {
    // ambientcol, then 8 directional and 8 point entries of
    // { posdir (3 floats), range, diffusecol (4 floats) }.
    std::memset(out, 0, 528);
    std::memcpy(out, g_LightTable.ambient, 16);
    for (int kind = 0; kind < 2; ++kind)
        for (int i = 0; i < 8; ++i) {
            float entry[8] = {0, 1, 0, 1.0f, 0, 0, 0, 0};
            const Light& l = g_LightTable.lights[i];
            if (l.enabled && l.kind == kind) {
                entry[0] = l.posdir[0];
                entry[1] = l.posdir[1];
                entry[2] = l.posdir[2];
                entry[3] = l.range;
                std::memcpy(entry + 4, l.colour, 16);
            }
            std::memcpy(out + 16 + kind * 256 + i * 32, entry, 32);
        }
}
