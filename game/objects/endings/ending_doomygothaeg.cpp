// ending_doomygothaeg: the doom ending of Ygothaeg (god 5).
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_doomygothaeg{17, 13, 27, Texts::Ending, 24, {Achievement(7, 1), EndingMark(14)}};
}  // namespace

KIV_EVENT(ending_doomygothaeg, Create_0) { Create(frame, kScene_ending_doomygothaeg); }
