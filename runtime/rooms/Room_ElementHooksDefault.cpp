// Default per-kind hooks of background, sprite, tilemap and tile elements:
// these kinds have nothing of their own to bring to life or take down.
#include "runtime/rooms/Room_Layers.h"

void BackgroundElement_Setup(CRoom*, CLayerBackgroundEntry*) {}
void BackgroundElement_Teardown(CRoom*, CLayerBackgroundEntry*) {}
void SpriteElement_Setup(CRoom*, CLayerSpriteElement*) {}
void SpriteElement_Teardown(CRoom*, CLayerSpriteElement*) {}
void TilemapElement_Setup(CRoom*, TilemapElement*) {}
void TilemapElement_Teardown(CRoom*, TilemapElement*) {}
void TileElement_Setup(CRoom*, TileElement*) {}
void TileElement_Teardown(CRoom*, TileElement*) {}
