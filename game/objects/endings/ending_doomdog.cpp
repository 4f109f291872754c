// ending_doomdog: the shop's doom ending, whatever the old god; it shares the generic doom texts.
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_doomdog{17, 11, 20, Texts::Ending, 16, {EndingMark(13)}};
}  // namespace

KIV_EVENT(ending_doomdog, Create_0) { Create(frame, kScene_ending_doomdog); }
