// The step of a loudness level shared by the music and effect scripts: the
// level is compared with the scale from the top down for "down" and from the
// bottom up for "up" (the script's numeric equality), and the caller's
// `new_value` becomes the next step, or 0 down and 1 up off the scale. The
// new level is always a constant of the scale, so steps never drift.
#pragma once

#include "game/kiv.h"

namespace kv_options {

template <int N>
void StepLevel(kiv::Frame& frame, const kiv::Value& level, const double (&scale)[N]) {
    Line(2); if (Eq(Arg(0), Str("down"))) {
                 Self(new_value) = 0;
                 for (int i = N - 1; i >= 1; --i)
                     if (Eq(level, scale[i])) {
                         Self(new_value) = scale[i - 1];
                         break;
                     }
             }
    Line(3); if (Eq(Arg(0), Str("up"))) {
                 Self(new_value) = 1;
                 for (int i = 0; i <= N - 2; ++i)
                     if (Eq(level, scale[i])) {
                         Self(new_value) = scale[i + 1];
                         break;
                     }
             }
}

}  // namespace kv_options
