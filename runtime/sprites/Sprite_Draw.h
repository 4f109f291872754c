// View culling of sprite drawing.
#pragma once

// True when a circle of the radius about (x, y, z), taken through the world
// matrix, is not wholly behind one of the six planes of the view frustum.
bool Sprite_IsInView(float x, float y, float z, float radius);
// While set, sprites are drawn without the view test.
void Sprite_SetCullingDisabled(bool off);

#include <cstdint>

class CSprite;
struct TexturePageEntry;
// The page entry words of a frame (wrapped): its own entry, or one that
// covers the whole run-time texture of a frame without an entry. False when
// the frame has neither.
bool Sprite_FrameEntry(const CSprite* sprite, int32_t frame, TexturePageEntry* out);
