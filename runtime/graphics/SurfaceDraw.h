// Drawing surfaces from their render targets (origin at the top-left).
#pragma once

#include <cstdint>

void Surface_Draw(int32_t id, float x, float y);
void Surface_DrawExt(int32_t id, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                     float alpha);
void Surface_DrawStretchedExt(int32_t id, float x, float y, float width, float height, uint32_t colour, float alpha);
void Surface_DrawGeneral(int32_t id, float left, float top, float width, float height, float x, float y,
                         float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                         float alpha);
// False, after "Trying to use non-existing surface.", for a missing surface.
bool Surface_DrawPart(int32_t id, float left, float top, float width, float height, float x, float y, float xscale,
                      float yscale, uint32_t colour, float alpha);
void Surface_DrawTiled(int32_t id, float x, float y, float xscale, float yscale, bool across, bool down,
                       float viewLeft, float viewTop, float viewWidth, float viewHeight, uint32_t colour, float alpha);

void SurfaceDraw_RegisterBuiltins();

// ---- Reading back the screen ------------------------------------------------
// Clips a window rectangle: a negative corner moves to 0 and shortens the
// side; the sides end at the client size.
void ScreenRead_ClipToWindow(int32_t* x, int32_t* y, int32_t* w, int32_t* h, int32_t clientW, int32_t clientH);
// Writes a screen rectangle as an opaque PNG; false when nothing was read or written.
bool ScreenRead_SaveRect(const char* fileName, int32_t x, int32_t y, int32_t w, int32_t h);
// draw_getpixel, draw_getpixel_ext, screen_save, screen_save_part.
void ScreenRead_RegisterBuiltins();
