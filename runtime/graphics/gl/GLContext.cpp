#include "runtime/graphics/gl/GLContext.h"

#include <SDL.h>
#include <epoxy/egl.h>

#include <cstring>

namespace {

// An EGL context made current without a window surface: surfaceless (no
// default framebuffer at all), or on a 1 x 1 pbuffer of its own where the
// display cannot make a context current without a surface.
class HeadlessContext final : public GLContext {
public:
    HeadlessContext(EGLDisplay d, EGLContext c, EGLSurface s = EGL_NO_SURFACE) : display(d), context(c), surface(s) {}
    ~HeadlessContext() override {
        if (eglGetCurrentContext() == context) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, context);
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    }
    // The API is the calling thread's own: a worker binds it before its first context.
    bool MakeCurrent() override {
        return eglBindAPI(EGL_OPENGL_API) && eglMakeCurrent(display, surface, surface, context) == EGL_TRUE;
    }
    bool IsHeadless() const override { return true; }
    void GetDrawableSize(int* width, int* height) override { *width = 0; *height = 0; }
    void SwapBuffers(int) override {}
    const char* ProviderName() const override { return surface == EGL_NO_SURFACE ? "EGL surfaceless" : "EGL pbuffer"; }
    GLContext* CreateShared(std::string* error) override;
    void ReleaseCurrent() override {
        if (eglGetCurrentContext() == context) eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

private:
    EGLDisplay display;
    EGLContext context;
    EGLSurface surface;
};

// A 3.3 core context on the display, sharing the objects of `share` when given.
EGLContext CreateCoreContext(EGLDisplay display, EGLContext share) {
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count)) count = 0;
    return eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, share, attributes);
}

// A context sharing `share`'s objects, for another thread: surfaceless where
// the display allows it, else on a 1 x 1 pbuffer of `share`'s config. Null,
// with the reason in error, when neither can be had.
GLContext* CreateSharedOnDisplay(EGLDisplay display, EGLContext share, std::string* error) {
    EGLint configId = 0;
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (eglQueryContext(display, share, EGL_CONFIG_ID, &configId) && configId != 0) {
        const EGLint byId[] = {EGL_CONFIG_ID, configId, EGL_NONE};
        if (!eglChooseConfig(display, byId, &config, 1, &count)) count = 0;
    }
    bool surfaceless = epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context");
    EGLSurface surface = EGL_NO_SURFACE;
    if (!surfaceless) {
        EGLint types = 0;
        if (count > 0) eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &types);
        if (!(types & EGL_PBUFFER_BIT)) {
            if (error) *error = "EGL: the display has neither surfaceless contexts nor a pbuffer of the window's config";
            return nullptr;
        }
        const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, size);
        if (surface == EGL_NO_SURFACE) {
            if (error) *error = "EGL: cannot create a 1 x 1 pbuffer for a shared context";
            return nullptr;
        }
    }
    // The calling thread's API is the window's (SDL bound it); the new
    // context is of the same.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext shared = eglBindAPI(EGL_OPENGL_API)
                            ? eglCreateContext(display, count > 0 ? config : EGL_NO_CONFIG_KHR, share, attributes)
                            : EGL_NO_CONTEXT;
    if (shared == EGL_NO_CONTEXT) {
        if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
        if (error) *error = "EGL: cannot create a shared 3.3 core context";
        return nullptr;
    }
    return new HeadlessContext(display, shared, surface);
}

GLContext* HeadlessContext::CreateShared(std::string* error) { return CreateSharedOnDisplay(display, context, error); }

// A display opened once for the process and never terminated: contexts
// come and go (tests make many), the connection stays. `open` returns the
// display, or EGL_NO_DISPLAY with the reason in its argument; each caller's
// lambda keeps a display of its own.
template <class Open>
EGLDisplay OpenedOnce(std::string* error, Open open) {
    static EGLDisplay display = EGL_NO_DISPLAY;
    static bool tried = false;
    static std::string failure;
    if (!tried) {
        tried = true;
        display = open(&failure);
    }
    if (display == EGL_NO_DISPLAY && error) *error = failure;
    return display;
}

EGLDisplay HeadlessDisplay(std::string* error) {
    return OpenedOnce(error, [](std::string* failure) {
        if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
            *failure = "EGL: the surfaceless platform is not available";
            return EGL_NO_DISPLAY;
        }
        EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (d == EGL_NO_DISPLAY || !eglInitialize(d, &major, &minor)) {
            *failure = "EGL: cannot initialise the surfaceless display";
            return EGL_NO_DISPLAY;
        }
        return d;
    });
}

// The software renderer's own device as a display of its own: a renderer
// instance apart from the one every other display of the process draws
// with. Within one instance the renderer's check of whether a texture or
// buffer is still in use walks the pending work of every context on it,
// another thread's included, without that thread's lock, and reads work
// records that thread has already freed; a context drawing on a thread of
// its own beside the main one is kept off the main one's instance so.
EGLDisplay ApartDisplay(std::string* error) {
    return OpenedOnce(error, [](std::string* failure) {
        *failure = "EGL: no display of the software renderer's own device";
        EGLDeviceEXT devices[16];
        EGLint count = 0;
        if (!epoxy_has_egl() || !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_device") ||
            !(epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_device_enumeration") ||
              epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_device_base")) ||
            !eglQueryDevicesEXT(16, devices, &count))
            return EGL_NO_DISPLAY;
        for (EGLint i = 0; i < count; ++i) {
            const char* extensions = eglQueryDeviceStringEXT(devices[i], EGL_EXTENSIONS);
            if (!extensions || !std::strstr(extensions, "EGL_MESA_device_software")) continue;
            EGLDisplay d = eglGetPlatformDisplayEXT(EGL_PLATFORM_DEVICE_EXT, devices[i], nullptr);
            EGLint major = 0, minor = 0;
            if (d != EGL_NO_DISPLAY && eglInitialize(d, &major, &minor)) return d;
        }
        return EGL_NO_DISPLAY;
    });
}

// The attributes every context of ours asks SDL for: 3.3 core.
void AskForCoreContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

class SDLContext final : public GLContext {
public:
    SDLContext(SDL_Window* w, SDL_GLContext c) : window(w), context(c) {}
    ~SDLContext() override { SDL_GL_DeleteContext(context); }
    // A context is current per thread: another thread may make a context
    // shared with the window's current against the same window (it never
    // draws to the window's framebuffer).
    bool MakeCurrent() override { return SDL_GL_MakeCurrent(window, context) == 0; }
    bool IsHeadless() const override { return false; }
    void GetDrawableSize(int* width, int* height) override { SDL_GL_GetDrawableSize(window, width, height); }
    void SwapBuffers(int interval) override {
        if (interval != lastInterval) {
            // An interval the driver refuses leaves presentation unsynchronised;
            // the frame wait still paces the loop.
            SDL_GL_SetSwapInterval(interval);
            lastInterval = interval;
        }
        SDL_GL_SwapWindow(window);
    }
    const char* ProviderName() const override { return "SDL"; }
    // Made on this thread (the window's contexts are made where the window
    // is), with this context current so the new one shares its objects;
    // SDL makes a new context current, so this one is made current again.
    // Where the window's context is an EGL one (Wayland, the offscreen
    // driver), a second context of SDL's is made against the window's
    // surface, which another thread cannot make current; it is made with
    // EGL itself then, current without the window's surface.
    GLContext* CreateShared(std::string* error) override {
        if (!MakeCurrent()) {
            if (error) *error = std::string("SDL: ") + SDL_GetError();
            return nullptr;
        }
        if (epoxy_has_egl() && eglGetCurrentContext() != EGL_NO_CONTEXT)
            return CreateSharedOnDisplay(eglGetCurrentDisplay(), eglGetCurrentContext(), error);
        AskForCoreContext();
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        SDL_GLContext shared = SDL_GL_CreateContext(window);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
        std::string reason = shared ? "" : SDL_GetError();
        bool back = MakeCurrent();
        if (!back) reason = SDL_GetError();
        if (!shared || !back) {
            if (shared) SDL_GL_DeleteContext(shared);
            if (error) *error = "SDL: cannot create a shared 3.3 core context: " + reason;
            return nullptr;
        }
        return new SDLContext(window, shared);
    }
    void ReleaseCurrent() override {
        if (SDL_GL_GetCurrentContext() == context) SDL_GL_MakeCurrent(window, nullptr);
    }

private:
    SDL_Window* window;
    SDL_GLContext context;
    int lastInterval = -100;
};

}  // namespace

GLContext* GLContext_CreateHeadless(std::string* error) {
    EGLDisplay display = HeadlessDisplay(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    if (!eglBindAPI(EGL_OPENGL_API)) {
        if (error) *error = "EGL: the OpenGL API is not available";
        return nullptr;
    }
    EGLContext context = CreateCoreContext(display, EGL_NO_CONTEXT);
    if (context == EGL_NO_CONTEXT) {
        if (error) *error = "EGL: cannot create a 3.3 core context";
        return nullptr;
    }
    auto* result = new HeadlessContext(display, context);
    if (!result->MakeCurrent()) {
        delete result;
        if (error) *error = "EGL: cannot make the context current";
        return nullptr;
    }
    return result;
}

GLContext* GLContext_CreateApart(std::string* error) {
    EGLDisplay display = ApartDisplay(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    const bool surfaceless = epoxy_has_egl_extension(display, "EGL_KHR_surfaceless_context");
    if (!surfaceless) {
        if (error) *error = "EGL: the software renderer's device has no surfaceless contexts";
        return nullptr;
    }
    EGLContext context = eglBindAPI(EGL_OPENGL_API) ? CreateCoreContext(display, EGL_NO_CONTEXT) : EGL_NO_CONTEXT;
    if (context == EGL_NO_CONTEXT) {
        if (error) *error = "EGL: cannot create a 3.3 core context on the software renderer's device";
        return nullptr;
    }
    return new HeadlessContext(display, context);
}

GLContext* GLContext_CreateForSDLWindow(SDL_Window* window, std::string* error) {
    if (!window) {
        if (error) *error = "SDL: no window";
        return nullptr;
    }
    AskForCoreContext();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        if (error) *error = std::string("SDL: ") + SDL_GetError();
        return nullptr;
    }
    auto* result = new SDLContext(window, context);
    if (!result->MakeCurrent()) {
        delete result;
        if (error) *error = std::string("SDL: ") + SDL_GetError();
        return nullptr;
    }
    return result;
}
