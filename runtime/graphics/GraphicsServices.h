// What the graphics back end needs from modules that are not built yet, in
// one place.
//
// Two kinds of service live here:
//   - hooks: function pointers the owning module installs when it exists
//     (surfaces, texture pages, user shaders, vertex formats, the debug
//     overlay, the input module's mouse positions, the runner's idle work).
//     Each starts as a safe default that acts as if the module had nothing to
//     do, so the device, the batch and the frame run on their own.
//   - the runner console the drawing code writes its notices to (a sink
//     tests can take the lines from; by default the runner's console).
#pragma once

#include <cstdint>

class GfxProgram;
class GfxInputLayout;
struct GfxInputElement;

// A script vertex format as the vertex-format module describes it.
struct VertexFormatInfo {
    uint32_t handle;                 // 0x1000000 + counter
    int32_t size;                    // bytes per vertex
    uint32_t elementMask;            // bit per usage: 2 position, 4 colour, 8 normal, 16 texture coordinates
    const GfxInputElement* elements; // the device description of each element
    uint32_t elementCount;
};

// What the GUI transform reads of the GUI settings (display_set_gui_size and
// display_set_gui_maximise).
struct GuiSettings {
    float width = -1, height = -1;          // -1: not set
    bool maximise = false;
    double maximiseX = 2147483648.0, maximiseY = 2147483648.0;  // 2147483648: no offset
    float scaleX = 1, scaleY = 1;
};

struct GraphicsHooks {
    // Runner: the game header's format version is 2 or more.
    bool (*isVersion2)();
    // Runner: spends at most the given microseconds on deferred work, returns what is left.
    int64_t (*runIdleWork)(int64_t microseconds);
    // Debug overlay: made after the device, reset per frame, drawn before the frame closes.
    void (*overlayInit)();
    void (*overlayBeginFrame)();
    void (*overlayDraw)();
    // Surfaces: frees every surface (device loss, display resets, shutdown).
    void (*freeAllSurfaces)();
    // The application surface's size; false when it does not exist.
    bool (*appSurfaceSize)(int32_t* width, int32_t* height);
    // The rectangle the application surface is shown at in the window.
    void (*appSurfaceWindowRect)(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
    // Texture pages: empties the table; makes a page from 32-bit pixels (index, -1 when none).
    void (*texturePagesReset)();
    int32_t (*texturePageFromPixels)(const uint32_t* pixels, int32_t width, int32_t height);
    // Shaders. userShaderCurrent is true while a user shader is current; its
    // program is null when it has no native shader.
    bool (*userShaderCurrent)();
    GfxProgram* (*userShaderProgram)();
    void (*userShaderBindConstants)();
    GfxInputLayout* (*userShaderInputLayout)(uint32_t format);
    // The five current matrices (view, projection, world, world-view, world-view-projection).
    void (*userShaderSetMatrices)(const float* matrices);
    // Takes the current shader away (for a clear) and gives it back.
    intptr_t (*userShaderSuspend)();
    void (*userShaderResume)(intptr_t saved);
    void (*nativeShadersRelease)();
    void (*nativeShadersRecreate)();
    // Vertex formats and the device buffers of script vertex buffers.
    const VertexFormatInfo* (*findVertexFormat)(uint32_t handle);
    void (*vertexBuffersReleaseAll)();
    // Input: mouse in client coordinates; in room coordinates of a view and of a device.
    void (*clientMouse)(int32_t* x, int32_t* y);
    double (*viewMouseX)(int32_t view);
    double (*viewMouseY)(int32_t view);
    double (*roomMouseX)(int32_t device);
    double (*roomMouseY)(int32_t device);
    // GUI settings.
    const GuiSettings* (*guiSettings)();
};
extern GraphicsHooks g_GraphicsHooks;
// Puts every hook back to its default.
void GraphicsHooks_Reset();

// The runner console: single lines ending in "\n". Tests may take the lines.
void Graphics_Console(const char* format, ...) __attribute__((format(printf, 1, 2)));
using ConsoleSink = void (*)(const char* text);
ConsoleSink Graphics_SetConsoleSink(ConsoleSink sink);

