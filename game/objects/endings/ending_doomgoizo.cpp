// ending_doomgoizo: the doom ending of Goizo (god 4).
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_doomgoizo{17, 10, 19, Texts::Ending, 18, {Achievement(7, 1), EndingMark(4)}};
}  // namespace

KIV_EVENT(ending_doomgoizo, Create_0) { Create(frame, kScene_ending_doomgoizo); }
