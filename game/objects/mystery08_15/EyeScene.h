// What the eye scene's controller and its worms share: the place the
// pointer-following layer of the eye is drawn from.
#pragma once

#include "game/objects/mystery08_15/Mysteries8to15.h"

namespace kv_eyescene {

// The calling instance's `xx` and `yy` follow the pointer, held at 185 and
// 140 on the left and at the top, free to the right and bottom edges.
inline void FollowPointer(kiv::Frame& frame) {
    Self(xx) = Lt(Self(mouse_x), 185) ? kiv::Value(185) : Self(mouse_x).get();
    Self(yy) = Lt(Self(mouse_y), 140) ? kiv::Value(140) : Self(mouse_y).get();
}

// The layer that follows the pointer, frame `image` of the eye picture,
// drawn with its pupil under the pointer.
inline void PointerLayer(kiv::Frame& frame, int image) {
    Call(draw_sprite, 214, image, Self(xx) - 177, Self(yy) - 96);
}

}  // namespace kv_eyescene
