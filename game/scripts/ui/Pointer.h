// The pointer of the hit tests: the mouse in mouse mode (`device` 99), the
// first cursor object's `offset_x`, `offset_y` otherwise.
#pragma once

#include "game/kiv.h"

namespace kv_ui {

void Pointer(kiv::Frame& frame, kiv::Value& px, kiv::Value& py);

// The pointer strictly inside the box of the caller's first four arguments,
// offsets from its x and y, tested edge by edge: left, right, top, bottom.
bool PointerInBox(kiv::Frame& frame);

}  // namespace kv_ui
