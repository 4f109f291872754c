// GLContext: where the OpenGL device gets its context and how a frame reaches
// the screen.
//
// Two providers: a context on an SDL window (windowed runs) and an EGL
// surfaceless context on Mesa (headless runs and tests), which has no default
// framebuffer at all, so everything is drawn into framebuffer objects. Both
// ask for a 3.3 core context. The device layer never sees SDL or EGL.
//
// A shared context for another thread (the texture maker's) is an EGL one
// without a window surface wherever the context it shares is an EGL one,
// the window's included (Wayland, SDL's offscreen driver): made current
// surfaceless, or on a 1 x 1 pbuffer where the display has no surfaceless
// contexts. On GLX it is SDL's, against the window.
#pragma once

#include <string>

struct SDL_Window;

class GLContext {
public:
    virtual ~GLContext() = default;
    // Makes the context current on the calling thread.
    virtual bool MakeCurrent() = 0;
    // True when there is no window: presenting shows nothing.
    virtual bool IsHeadless() const = 0;
    // Size of the window's drawable in pixels (0 x 0 when headless).
    virtual void GetDrawableSize(int* width, int* height) = 0;
    // Sets the swap interval when it differs from the last one, then shows the
    // default framebuffer. Does nothing when headless.
    virtual void SwapBuffers(int interval) = 0;
    // The name of the windowing side, for the log ("EGL surfaceless", "SDL").
    virtual const char* ProviderName() const = 0;
    // A context sharing this one's textures and sync objects, for another
    // thread to make current (MakeCurrent there); the calling thread keeps
    // its current context. Call it on the thread whose context this is.
    // Null, with the reason in error, where there is none to be had.
    virtual GLContext* CreateShared(std::string* error) {
        if (error) *error = std::string(ProviderName()) + ": no shared context";
        return nullptr;
    }
    // Leaves the calling thread without a current context (a worker before
    // it ends, so the context can go from any thread).
    virtual void ReleaseCurrent() {}
};

// An EGL surfaceless 3.3 core context on Mesa. Null with the reason in error
// when EGL or the platform is missing.
GLContext* GLContext_CreateHeadless(std::string* error);
// A 3.3 core context sharing nothing, on a software renderer instance of its
// own (the renderer's own device as a display apart from every other), for
// a thread that draws beside the main one's and needs none of its objects:
// the thread makes it current there. Null with the reason in error when
// there is no such device or it has no surfaceless contexts.
GLContext* GLContext_CreateApart(std::string* error);
// A 3.3 core context on an SDL window created with SDL_WINDOW_OPENGL.
GLContext* GLContext_CreateForSDLWindow(SDL_Window* window, std::string* error);
