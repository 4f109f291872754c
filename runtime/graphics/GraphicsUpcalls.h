// What the graphics module asks of the modules above it, in one record.
//
// Graphics sits below the rooms, the input and the frame loop, yet the view
// update, the cameras and the window builtins need a few answers from them:
// the current room's size, views and persistence, the instance a camera
// follows, the mouse in room coordinates, the game's format version, the
// frame count, the debug overlay and the runner's idle work. The program
// fills this record once as it starts (Runner_InstallModules); tests fill
// the members they need.
//
// Every member has a safe default, so graphics runs on its own when nothing
// is installed: members that start null answer as if there were no room (the
// callers check them), the others start as functions that do nothing.
//
// The device layer's own services (user shaders, texture pages made from
// pixels, vertex formats) are plugged in here too by their parts of this
// module as they install, which lets the batch and the frame run before
// they exist.
#pragma once

#include <cstdint>

class CInstance;
class GfxProgram;
class GfxInputLayout;
struct GfxInputElement;
struct RoomView;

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

struct GraphicsUpcalls {
    // ---- The game and the runner ----
    // The game header's format version is 2 or more.
    bool (*isVersion2)() = [] { return true; };
    // A message for the remote debugger's output list (kind 4: graphics resources).
    void (*debuggerMessage)(int32_t kind, const char* text) = [](int32_t, const char*) {};
    // Spends at most the given microseconds on deferred work, returns what is left.
    int64_t (*runIdleWork)(int64_t microseconds) = [](int64_t us) { return us < 0 ? (int64_t)0 : us; };
    // The frames run so far (view set-up caches); null: 0.
    int64_t (*frameCount)() = nullptr;
    // Debug overlay: made after the device, reset per frame, drawn before the frame closes.
    void (*overlayInit)() = [] {};
    void (*overlayBeginFrame)() = [] {};
    void (*overlayDraw)() = [] {};

    // ---- The current room, its views and the instances cameras follow ----
    // Null members answer "no room".
    bool (*roomSize)(float* width, float* height) = nullptr;  // false without a current room
    bool (*roomPersistent)() = nullptr;
    // The room's eight views; null without a current room.
    RoomView* (*currentViews)() = nullptr;
    bool (*viewsEnabled)() = nullptr;
    int32_t (*viewCameraId)(int32_t view) = nullptr;  // camera id of a view 0..7; -1 none
    // Makes and frees the instance camera scripts run as.
    CInstance* (*createScriptInstance)() = nullptr;
    void (*deleteScriptInstance)(CInstance* instance) = nullptr;
    // The object whose event runs: camera scripts run as the camera's id.
    int32_t (*swapCurrentEventObject)(int32_t object) = nullptr;
    // The position of the instance a camera or view follows (a target below
    // 100000 is an object index, else an instance id: the first live
    // instance of the object, or the live instance with that id); false when
    // there is none. Null: nothing is followed.
    bool (*cameraTargetPosition)(int32_t target, float* x, float* y) = nullptr;

    // ---- Input and the application surface ----
    // The mouse in client coordinates; in room coordinates of a view and of a device.
    void (*clientMouse)(int32_t* x, int32_t* y) = [](int32_t* x, int32_t* y) { *x = *y = 0; };
    double (*viewMouseX)(int32_t view) = [](int32_t) { return 0.0; };
    double (*viewMouseY)(int32_t view) = [](int32_t) { return 0.0; };
    double (*roomMouseX)(int32_t device) = [](int32_t) { return 0.0; };
    double (*roomMouseY)(int32_t device) = [](int32_t) { return 0.0; };
    // The GUI settings; the application surface's size (false when it does
    // not exist) and the rectangle it is shown at in the window.
    const GuiSettings* (*guiSettings)() = [] {
        static const GuiSettings settings;
        return &settings;
    };
    bool (*appSurfaceSize)(int32_t* width, int32_t* height) = [](int32_t*, int32_t*) { return false; };
    void (*appSurfaceWindowRect)(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) =
        [](int32_t* l, int32_t* t, int32_t* r, int32_t* b) { *l = *t = *r = *b = 0; };

    // ---- The device layer's own services ----
    // Texture pages: empties the table; makes a page from 32-bit pixels (index, -1 when none).
    void (*texturePagesReset)() = [] {};
    int32_t (*texturePageFromPixels)(const uint32_t* pixels, int32_t width, int32_t height) =
        [](const uint32_t*, int32_t, int32_t) { return (int32_t)-1; };
    // Shaders. userShaderCurrent is true while a user shader is current; its
    // program is null when it has no native shader.
    bool (*userShaderCurrent)() = [] { return false; };
    GfxProgram* (*userShaderProgram)() = [] { return (GfxProgram*)nullptr; };
    // The current user shader's white-colour variant, for batches whose every
    // vertex colour is opaque white; null when it has none.
    GfxProgram* (*userShaderWhiteProgram)() = [] { return (GfxProgram*)nullptr; };
    void (*userShaderBindConstants)() = [] {};
    GfxInputLayout* (*userShaderInputLayout)(uint32_t format) = [](uint32_t) { return (GfxInputLayout*)nullptr; };
    // The five current matrices (view, projection, world, world-view, world-view-projection).
    void (*userShaderSetMatrices)(const float* matrices) = [](const float*) {};
    // Takes the current shader away (for a clear) and gives it back.
    intptr_t (*userShaderSuspend)() = [] { return (intptr_t)0; };
    void (*userShaderResume)(intptr_t saved) = [](intptr_t) {};
    void (*nativeShadersRelease)() = [] {};
    void (*nativeShadersRecreate)() = [] {};
    // Vertex formats and the device buffers of script vertex buffers.
    const VertexFormatInfo* (*findVertexFormat)(uint32_t handle) = [](uint32_t) {
        return (const VertexFormatInfo*)nullptr;
    };
    void (*vertexBuffersReleaseAll)() = [] {};
};
extern GraphicsUpcalls g_GraphicsUpcalls;

// Puts every member back to its default.
void GraphicsUpcalls_Reset();
