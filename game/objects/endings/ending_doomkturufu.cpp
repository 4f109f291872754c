// ending_doomkturufu: the doom ending of Kturufu (god 7), its texts the December old god's.
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_doomkturufu{17, 19, 37, Texts::OldGod, 7, {EndingMark(20)}};
}  // namespace

KIV_EVENT(ending_doomkturufu, Create_0) { Create(frame, kScene_ending_doomkturufu); }
