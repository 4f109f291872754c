// The offsets of the outlined text drawers (x, y, text, outline [, y_offset
// [, x_offset]]): kept on the drawing instance, 0 where not passed.
#pragma once

#include "game/kiv.h"

namespace kv_text {

inline void TakeOffsets(kiv::Frame& frame) {
    if (Argc() > 5) {
        Self(xoffset) = Arg(5);
        Self(yoffset) = Arg(4);
    } else if (Argc() == 5) {
        Self(xoffset) = 0;
        Self(yoffset) = Arg(4);
    } else {
        Self(xoffset) = 0;
        Self(yoffset) = 0;
    }
}

}  // namespace kv_text
