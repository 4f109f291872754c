// ending_doomzzhal: the doom ending of Zal (god 10).
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_doomzzhal{17, 18, 35, Texts::Ending, 34, {Achievement(7, 1), EndingMark(19)}};
}  // namespace

KIV_EVENT(ending_doomzzhal, Create_0) { Create(frame, kScene_ending_doomzzhal); }
