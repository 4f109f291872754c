// ending_doomherald: the doom ending of the Herald (god 9).
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_doomherald{17, 15, 33, Texts::Ending, 20, {Achievement(7, 1), EndingMark(17)}};
}  // namespace

KIV_EVENT(ending_doomherald, Create_0) { Create(frame, kScene_ending_doomherald); }
