// ending_scissorwoman: death at the scissor woman's hands; it also closes the school mystery's third ending, and counts its wait down in a step of its own.
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_scissorwoman{17, 3, 9, Texts::Ending, 32, {EndingMark(7), FlagMark(kv_global::school_c)}};
}  // namespace

KIV_EVENT(ending_scissorwoman, Create_0) { Create(frame, kScene_ending_scissorwoman); }

KIV_EVENT(ending_scissorwoman, Step_0) { Countdown(frame); }
