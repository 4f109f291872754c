// ending_doomithotu: the doom ending of Ithotu (god 2).
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_doomithotu{17, 5, 14, Texts::Ending, 22, {Achievement(7, 1), EndingMark(5)}};
}  // namespace

KIV_EVENT(ending_doomithotu, Create_0) { Create(frame, kScene_ending_doomithotu); }
