// ending_stamina: the run lost to stamina; it leaves the cause to the stats, and the demo edition leaves to the title.
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_stamina{17, kKeep, 5, Texts::Ending, 2, {Achievement(6, 6), EndingMark(1)}};
}  // namespace

KIV_EVENT(ending_stamina, Create_0) { Create(frame, kScene_ending_stamina); }

KIV_EVENT(ending_stamina, Draw_0) { DrawWithDemo(frame, 640); }
