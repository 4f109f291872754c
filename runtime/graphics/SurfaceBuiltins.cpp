// The surface builtins.
#include <cstdio>
#include <string>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/ImageFiles.h"
#include "runtime/graphics/GifWriter.h"
#include "runtime/graphics/Surface.h"
#include "runtime/core/Console.h"
#include "runtime/core/MemoryManager.h"

namespace {

const char* const MISSING = "Trying to use non-existing surface.";

bool IsVersion2() { return g_GraphicsUpcalls.isVersion2 && g_GraphicsUpcalls.isVersion2(); }

// Surfaces made, freed and resized are told on the debug console and to
// the remote debugger.
void SurfaceMessage(const char* format, int32_t a, int32_t b = 0, int32_t c = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    DebugConsole.Output("%s\n", text);
    g_GraphicsUpcalls.debuggerMessage(4, text);
}

int32_t IntArg(int argc, RValue* args, int n) { return n < argc ? Arg_GetInt32(args, n) : 0; }

BUILTIN(SurfaceCreate) {
    int32_t w = IntArg(argc, args, 0), h = IntArg(argc, args, 1);
    if (w <= 0 || h <= 0) {
        *result = RValue_Real(-1);
        Error_Raise("Can't create a surface with either a width or height with a value less than or equal to zero");
        return;
    }
    int32_t id = Surface_Create(w, h, -1);
    *result = RValue_Real(id);
    if (id >= 0 && IsVersion2()) SurfaceMessage("Create %ix%i surface (id %i)", w, h, id);
}

BUILTIN(SurfaceCreateExt) {
    *result = RValue_Real(-1);
    Error_Raise("surface_create_ext() not supported");
}

BUILTIN(SurfaceFree) {
    int32_t id = IntArg(argc, args, 0);
    if (id < 0) return;
    if (Surface_IsInUse(id)) {
        Error_Raise(
            "Surface in use via surface_set_target(). It can not be freed until it has been removed from the surface "
            "stack.");
        return;
    }
    bool existed = Surface_Exists(id) && id != g_AppSurfaceState.id;
    Surface_Free(id, false);
    if (existed && IsVersion2()) SurfaceMessage("Free surface (id %i)", id);
}

BUILTIN(SurfaceExists) {
    *result = RValue_Real(Surface_Exists(IntArg(argc, args, 0)) ? 1 : 0);
}

BUILTIN(SurfaceResize) {
    int32_t id = IntArg(argc, args, 0), w = IntArg(argc, args, 1), h = IntArg(argc, args, 2);
    if (w < 1 || w > 8192 || h < 1 || h > 8192) {
        Error_Raise("Invalid surface dimensions");
        return;
    }
    if (id == g_AppSurfaceState.id) {
        g_AppSurfaceState.requestedWidth = w;
        g_AppSurfaceState.requestedHeight = h;
        g_AppSurfaceState.resizeRequested = true;
        *result = RValue_Real(1);
        return;
    }
    if (!Surface_Exists(id)) {
        Error_Raise("Surface does not exist");
        return;
    }
    if (Surface_Resize(id, w, h)) {
        *result = RValue_Real(1);
        if (IsVersion2()) SurfaceMessage("Resize surface to %ix%i (id %i)", w, h, id);
    }
}

BUILTIN(SurfaceGetWidth) {
    *result = RValue_Real(Surface_GetWidth(IntArg(argc, args, 0)));
}

BUILTIN(SurfaceGetHeight) {
    *result = RValue_Real(Surface_GetHeight(IntArg(argc, args, 0)));
}

BUILTIN(SurfaceGetTexture) {
    *result = RValue_Ptr((void*)(intptr_t)Surface_GetTexture(IntArg(argc, args, 0)));
}

BUILTIN(SurfaceSetTarget) {
    *result = RValue_Real(Surface_SetTarget(0, IntArg(argc, args, 0)) ? 1 : 0);
}

BUILTIN(SurfaceSetTargetExt) {
    *result = RValue_Real(Surface_SetTarget(IntArg(argc, args, 0), IntArg(argc, args, 1)) ? 1 : 0);
}

BUILTIN(SurfaceResetTarget) {
    *result = RValue_Real(Surface_ResetTarget() ? 1 : 0);
}

BUILTIN(SurfaceGetTarget) {
    *result = RValue_Real(Surface_GetTarget());
}

BUILTIN(SurfaceGetTargetExt) {
    *result = RValue_Real(Surface_GetTargetExt(IntArg(argc, args, 0)));
}

BUILTIN(SurfaceDepthDisable) {
    if (argc >= 1) Surface_SetDepthEnabled(!Arg_GetBool(args, 0));
}

BUILTIN(SurfaceGetDepthDisable) {
    *result = RValue_Real(Surface_GetDepthEnabled() ? 0 : 1);
}

bool ReadPixel(int argc, RValue* args, uint32_t* pixel) {
    int32_t id = IntArg(argc, args, 0);
    *pixel = 0;
    if (!Surface_Exists(id)) {
        Error_Raise("%s", MISSING);
        return false;
    }
    if (!Surface_ReadPixel(id, IntArg(argc, args, 1), IntArg(argc, args, 2), pixel)) *pixel = 0;
    return true;
}

BUILTIN(SurfaceGetPixelExt) {
    uint32_t p;
    if (ReadPixel(argc, args, &p)) *result = RValue_Real((double)p);
}

BUILTIN(SurfaceGetPixel) {
    uint32_t p;
    if (ReadPixel(argc, args, &p)) *result = RValue_Real((double)(p & 0xFFFFFF));
}

void Save(int32_t id, const RValue* name, int32_t x, int32_t y, int32_t w, int32_t h) {
    GPUTexture* t = Surface_GetGPUTexture(id);
    if (!t) return;
    std::string file = RValue_Text(name);
    uint32_t* pixels = GPUTexture_ReadRect(t, x, y, w, h);
    if (!pixels) return;
    write_png_file(file.c_str(), pixels, w, h);
    MemoryManager_Free(pixels);
}

BUILTIN(SurfaceSave) {
    int32_t id = IntArg(argc, args, 0);
    if (!Surface_Exists(id) || argc < 2) {
        Error_Raise("%s", MISSING);
        return;
    }
    Save(id, &args[1], 0, 0, Surface_GetWidth(id), Surface_GetHeight(id));
}

BUILTIN(SurfaceSavePart) {
    int32_t id = IntArg(argc, args, 0);
    if (!Surface_Exists(id) || argc < 6) {
        Error_Raise("%s", MISSING);
        return;
    }
    Save(id, &args[1], IntArg(argc, args, 2), IntArg(argc, args, 3), IntArg(argc, args, 4), IntArg(argc, args, 5));
}

BUILTIN(SurfaceCopy) {
    int32_t dest = IntArg(argc, args, 0), src = IntArg(argc, args, 3);
    if (!Surface_Exists(dest) || !Surface_Exists(src)) {
        Error_Raise("%s", MISSING);
        return;
    }
    Surface_Copy(dest, IntArg(argc, args, 1), IntArg(argc, args, 2), src, 0, 0, Surface_GetWidth(src),
                 Surface_GetHeight(src));
}

BUILTIN(SurfaceCopyPart) {
    int32_t dest = IntArg(argc, args, 0), src = IntArg(argc, args, 3);
    if (!Surface_Exists(dest) || !Surface_Exists(src)) {
        Error_Raise("%s", MISSING);
        return;
    }
    Surface_Copy(dest, IntArg(argc, args, 1), IntArg(argc, args, 2), src, IntArg(argc, args, 4),
                 IntArg(argc, args, 5), IntArg(argc, args, 6), IntArg(argc, args, 7));
}

}  // namespace

void Surface_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"surface_create", SurfaceCreate, 2},
        {"surface_create_ext", SurfaceCreateExt, 3},
        {"surface_free", SurfaceFree, 1},
        {"surface_exists", SurfaceExists, 1},
        {"surface_resize", SurfaceResize, 3},
        {"surface_get_width", SurfaceGetWidth, 1},
        {"surface_get_height", SurfaceGetHeight, 1},
        {"surface_get_texture", SurfaceGetTexture, 1},
        {"surface_set_target", SurfaceSetTarget, 1},
        {"surface_set_target_ext", SurfaceSetTargetExt, 2},
        {"surface_reset_target", SurfaceResetTarget, 0},
        {"surface_get_target", SurfaceGetTarget, 0},
        {"surface_get_target_ext", SurfaceGetTargetExt, 1},
        {"surface_depth_disable", SurfaceDepthDisable, 1},
        {"surface_get_depth_disable", SurfaceGetDepthDisable, 0},
        {"surface_getpixel_ext", SurfaceGetPixelExt, 3},
        {"surface_getpixel", SurfaceGetPixel, 3},
        {"surface_save", SurfaceSave, 2},
        {"surface_save_part", SurfaceSavePart, 6},
        {"surface_copy", SurfaceCopy, 4},
        {"surface_copy_part", SurfaceCopyPart, 8},
    };
    Function_AddTable(kBuiltins);
    Gif_RegisterBuiltins();
}
