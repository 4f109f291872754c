// The press test every button script shares. The pointer is the mouse in
// mouse mode (`device` 99) and the first cursor object's position otherwise;
// it must lie strictly inside the box (x1, y1)-(x2, y2), offsets from the
// caller's x and y.
//
// Mouse mode: the left button went down in this step; the press is not used
// up. Gamepad mode: the caller's `click` is 1, and a press that holds sets it
// to 0. Either way the caller's `thing_pressed` then becomes `name`. A layer,
// when given, must also equal the global `warstwa`.
#pragma once

#include "game/kiv.h"

namespace kv_ui {

// The first lines of `clickable` and `clickable_text` (arguments x1, y1, x2,
// y2, name [, x_offset, y_offset]): the box and spawn point are kept on the
// caller, and a named button leaves a click catcher over its box, moved by
// the offsets; the catcher's id is kept in the caller's variable `created`
// (each script names its own).
void PlaceCatcher(kiv::Frame& frame, int32_t created);

void PressTest(kiv::Frame& frame, const kiv::Value& x1, const kiv::Value& y1, const kiv::Value& x2,
               const kiv::Value& y2, const kiv::Value& name, const kiv::Value* layer = nullptr);

}  // namespace kv_ui
