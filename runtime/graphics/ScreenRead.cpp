// Reading back what has been drawn: draw_getpixel and draw_getpixel_ext read
// one pixel of the target being drawn at a room position seen through the
// view being drawn; screen_save and screen_save_part write a rectangle of the
// screen as a PNG file (the file name is resolved into the save area by the
// PNG writer). Pixels are words with red in the low byte and alpha on top.
#include <algorithm>
#include <cstdint>
#include <string>

#include "runtime/values/Conversion.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/ImageFiles.h"
#include "runtime/graphics/SurfaceDraw.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/Window.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/graphics/ViewSetup.h"
#include "runtime/core/MemoryManager.h"

namespace {

uint32_t PixelAt(RValue* args) {
    int32_t px, py;
    View_RoomToWindowPixel(Global_GetViewCurrent(), Arg_GetReal(args, 0), Arg_GetReal(args, 1), &px, &py);
    VertexBatch_Flush();
    return Graphics_GetPixel(px, py);
}

static BUILTIN(DrawGetPixel) { *result = RValue_Real((double)(PixelAt(args) & 0xFFFFFFu)); }
static BUILTIN(DrawGetPixelExt) { *result = RValue_Real((double)PixelAt(args)); }

static BUILTIN(ScreenSave) {
    int32_t left, top, right, bottom;
    AppSurface_GetWindowRect(&left, &top, &right, &bottom);
    ScreenRead_SaveRect(Arg_GetString(args, 0), left, top, right - left, bottom - top);
}

static BUILTIN(ScreenSavePart) {
    int32_t x = Arg_GetInt32(args, 1), y = Arg_GetInt32(args, 2), w = Arg_GetInt32(args, 3), h = Arg_GetInt32(args, 4);
    ScreenRead_ClipToWindow(&x, &y, &w, &h, Window_GetClientWidth(), Window_GetClientHeight());
    if (w > 0 && h > 0) ScreenRead_SaveRect(Arg_GetString(args, 0), x, y, w, h);
}

}  // namespace

void ScreenRead_ClipToWindow(int32_t* x, int32_t* y, int32_t* w, int32_t* h, int32_t clientW, int32_t clientH) {
    if (*x < 0) {
        *w += *x;
        *x = 0;
    }
    if (*y < 0) {
        *h += *y;
        *y = 0;
    }
    *w = std::min(*w, clientW - *x);
    *h = std::min(*h, clientH - *y);
}

bool ScreenRead_SaveRect(const char* fileName, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (!fileName || w <= 0 || h <= 0) return false;
    uint32_t* pixels = GPUTexture_ReadScreenRect(x, y, w, h);
    if (!pixels) return false;
    for (size_t i = 0, n = (size_t)w * (size_t)h; i < n; ++i) pixels[i] |= 0xFF000000u;
    const bool written = write_png_file(fileName, pixels, w, h) == 1;
    MemoryManager_Free(pixels);
    return written;
}

void ScreenRead_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"draw_getpixel", DrawGetPixel, 2},
        {"draw_getpixel_ext", DrawGetPixelExt, 2},
        {"screen_save", ScreenSave, 1},
        {"screen_save_part", ScreenSavePart, 5},
    };
    Function_AddTable(kBuiltins);
}
