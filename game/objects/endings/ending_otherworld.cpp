// ending_otherworld: death at the true form of the red cape; it counts its wait down in a step of its own.
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_otherworld{17, 4, 13, Texts::Ending, 30, {EndingMark(8)}};
}  // namespace

KIV_EVENT(ending_otherworld, Create_0) { Create(frame, kScene_ending_otherworld); }

KIV_EVENT(ending_otherworld, Step_0) { Countdown(frame); }
