#include "runtime/graphics/GraphicsServices.h"

#include <cstdarg>
#include <cstdio>

#include "runtime/core/Console.h"

namespace {

bool DefaultIsVersion2() { return true; }
int64_t DefaultIdleWork(int64_t us) { return us < 0 ? 0 : us; }
void Nothing() {}
bool NoAppSurface(int32_t*, int32_t*) { return false; }
void NoAppSurfaceRect(int32_t* l, int32_t* t, int32_t* r, int32_t* b) { *l = *t = *r = *b = 0; }
int32_t NoTexturePage(const uint32_t*, int32_t, int32_t) { return -1; }
bool NoUserShader() { return false; }
GfxProgram* NoProgram() { return nullptr; }
GfxInputLayout* NoLayout(uint32_t) { return nullptr; }
void NoMatrices(const float*) {}
intptr_t NoSuspend() { return 0; }
void NoResume(intptr_t) {}
const VertexFormatInfo* NoFormat(uint32_t) { return nullptr; }
void NoMouse(int32_t* x, int32_t* y) { *x = *y = 0; }
double NoViewMouse(int32_t) { return 0; }
const GuiSettings* DefaultGui() {
    static const GuiSettings settings;
    return &settings;
}

void DefaultSink(const char* text) { RunnerConsole.Output("%s", text); }
ConsoleSink g_Sink = DefaultSink;

}  // namespace

GraphicsHooks g_GraphicsHooks;

void GraphicsHooks_Reset() {
    GraphicsHooks& h = g_GraphicsHooks;
    h.isVersion2 = DefaultIsVersion2;
    h.runIdleWork = DefaultIdleWork;
    h.overlayInit = Nothing;
    h.overlayBeginFrame = Nothing;
    h.overlayDraw = Nothing;
    h.freeAllSurfaces = Nothing;
    h.appSurfaceSize = NoAppSurface;
    h.appSurfaceWindowRect = NoAppSurfaceRect;
    h.texturePagesReset = Nothing;
    h.texturePageFromPixels = NoTexturePage;
    h.userShaderCurrent = NoUserShader;
    h.userShaderProgram = NoProgram;
    h.userShaderBindConstants = Nothing;
    h.userShaderInputLayout = NoLayout;
    h.userShaderSetMatrices = NoMatrices;
    h.userShaderSuspend = NoSuspend;
    h.userShaderResume = NoResume;
    h.nativeShadersRelease = Nothing;
    h.nativeShadersRecreate = Nothing;
    h.findVertexFormat = NoFormat;
    h.vertexBuffersReleaseAll = Nothing;
    h.clientMouse = NoMouse;
    h.viewMouseX = NoViewMouse;
    h.viewMouseY = NoViewMouse;
    h.roomMouseX = NoViewMouse;
    h.roomMouseY = NoViewMouse;
    h.guiSettings = DefaultGui;
}

namespace {
// The hooks hold their defaults before any code runs.
struct HooksInit {
    HooksInit() { GraphicsHooks_Reset(); }
} g_HooksInit;
}  // namespace

void Graphics_Console(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_Sink(text);
}

ConsoleSink Graphics_SetConsoleSink(ConsoleSink sink) {
    ConsoleSink old = g_Sink;
    g_Sink = sink ? sink : DefaultSink;
    return old;
}

