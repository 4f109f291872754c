// Frame images of sprites, fonts and backgrounds: the page entries they lie
// on, the run-time textures made for them, and the draws the three modules
// share, over the texture pages (runtime/graphics/TexturePage.h).
//
// Entries of the game data file stay in the file and are used in place (the
// texture reader rewrites their page index to the run-time texture index
// after the asset records have been read, so a copy taken earlier would be
// stale); entries made at run time are owned by their asset. Both are handed
// around as a pointer to the 22 bytes. Readers accept only entries that lie
// wholly inside the file at an even offset, so the 16-bit words can be read
// in place.
//
// Colours are script colours 0xBBGGRR, alphas 0..1; a vertex colour word is
// the colour with alpha x 255 (truncated, clamped to 0..255) in the top
// byte. Angles of the entry draws are radians, counter-clockwise on screen.
#pragma once

#include <cstdint>

#include "runtime/graphics/TexturePage.h"

using SpritePageEntry = TexturePageEntry;
constexpr uint32_t PAGE_ENTRY_SIZE = 22;

// The words of the entry at p; zeros for null.
SpritePageEntry PageEntry_Read(const void* p);

// ---- Run-time textures (texture page indices) ----
int32_t SpriteTexture_CreateFromPixels(const uint32_t* pixels, int32_t width, int32_t height);
// The page ready to draw (its own texture or a borrowed fallback), or null.
TexturePage* SpriteTexture_Page(int32_t index);
void SpriteTexture_Free(int32_t index);  // -1: nothing

// The current draw colour (0xBBGGRR), alpha (0..1) and depth.
uint32_t DrawState_Colour();
float DrawState_Alpha();
float DrawState_Depth();

// colour with alpha x 255 (truncated, clamped) in the top byte.
uint32_t DrawColour_Word(uint32_t colour, float alpha);

// Writes one quad: corners top-left, top-right, bottom-right, bottom-left
// (x, y pairs), texture coordinates and four colour words. False when the
// batch refuses the vertices.
bool Quad_Emit(GPUTexture* texture, const float corners[8], float u0, float v0, float u1, float v1,
               const uint32_t colours[4]);

bool PageEntry_DrawTransformed(const void* entry, float xOrigin, float yOrigin, float x, float y, float xScale,
                               float yScale, float angle, uint32_t colour, float alpha);
bool PageEntry_DrawGeneral(const void* entry, float left, float top, float width, float height, float x, float y,
                           float xScale, float yScale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                           uint32_t c4, float alpha);
bool PageEntry_DrawCorners(const void* entry, const float corners[8], uint32_t colour, float alpha);
// Copies of the entry, one uncropped image apart and lined up with the copy
// whose origin is at (x, y), covering the area (left, top, width, height) in
// the directions asked. An image too small to cover the area in 65536
// copies draws nothing.
bool PageEntry_DrawTiled(const void* entry, float xOrigin, float yOrigin, float x, float y, float xScale,
                         float yScale, bool tileH, bool tileV, float areaLeft, float areaTop, float areaWidth,
                         float areaHeight, uint32_t colour, float alpha);
