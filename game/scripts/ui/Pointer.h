// The pointer of the hit tests: the mouse in mouse mode (`device` 99), the
// first cursor object's `offset_x`, `offset_y` otherwise.
#pragma once

#include "game/kiv.h"

namespace kv_ui {

void Pointer(kiv::Frame& frame, kiv::Value& px, kiv::Value& py);

// The pointer strictly inside the box of the caller's first four arguments,
// offsets from its x and y, tested edge by edge: left, right, top, bottom.
bool PointerInBox(kiv::Frame& frame);

// Tells the visibility record (a test-only switch) of a box the hit tests
// were asked about, offsets from the caller's x and y.
void NoteControl(kiv::Frame& frame, const kiv::Value& x1, const kiv::Value& y1, const kiv::Value& x2,
                 const kiv::Value& y2);

}  // namespace kv_ui
