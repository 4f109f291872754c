// ending_doomathyola: the doom ending of Ath-Yolazsth (god 3).
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_doomathyola{17, 1, 12, Texts::Ending, 12, {Achievement(7, 1), EndingMark(3)}};
}  // namespace

KIV_EVENT(ending_doomathyola, Create_0) { Create(frame, kScene_ending_doomathyola); }
