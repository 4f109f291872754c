// ending_doomzavadev: the doom ending of Zavadev (god 6).
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_doomzavadev{17, 2, 11, Texts::Ending, 14, {Achievement(7, 1), EndingMark(6)}};
}  // namespace

KIV_EVENT(ending_doomzavadev, Create_0) { Create(frame, kScene_ending_doomzavadev); }
