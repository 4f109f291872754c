// ending_oetaru: the fight that glitches the world away.
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_oetaru{17, 9, 15, Texts::Ending, 4, {EndingMark(9)}};
}  // namespace

KIV_EVENT(ending_oetaru, Create_0) { Create(frame, kScene_ending_oetaru); }
