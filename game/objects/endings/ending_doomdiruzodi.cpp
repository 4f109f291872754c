// ending_doomdiruzodi: the doom ending of Diruzodi (god 1), its texts from the second school grid.
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_doomdiruzodi{17, 17, 32, Texts::Ni, 160, {Achievement(7, 1), EndingMark(21)}};
}  // namespace

KIV_EVENT(ending_doomdiruzodi, Create_0) { Create(frame, kScene_ending_doomdiruzodi); }
