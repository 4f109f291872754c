// ending_club: the history club keeps the player; its achievement is announced.
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_club{17, 14, 31, Texts::Ending, 8, {Unlock(7, 7), EndingMark(16)}};
}  // namespace

KIV_EVENT(ending_club, Create_0) { Create(frame, kScene_ending_club); }
