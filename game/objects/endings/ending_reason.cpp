// ending_reason: the run lost to reason; the heading wraps wider, and the demo edition leaves to the title.
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_reason{17, kKeep, 4, Texts::Ending, 0, {Achievement(6, 5), EndingMark(2)}};
}  // namespace

KIV_EVENT(ending_reason, Create_0) { Create(frame, kScene_ending_reason); }

KIV_EVENT(ending_reason, Draw_0) { DrawWithDemo(frame, 650); }
