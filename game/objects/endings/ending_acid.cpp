// ending_acid: the blood bottle drunk; a left press on the scene leaves it at once.
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_acid{17, 12, 28, Texts::Ending, 6, {EndingMark(15)}};
}  // namespace

KIV_EVENT(ending_acid, Create_0) { Create(frame, kScene_ending_acid); }

// No wait and no click sound: the press lands on the scene itself.
KIV_EVENT(ending_acid, Mouse_4) { Leave(frame, false); }
