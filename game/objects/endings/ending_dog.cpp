// ending_dog: the strange lights and the dog; its own jingle and an announced achievement.
#include "game/objects/endings/Endings.h"

namespace {
using namespace kv_endings;
constexpr Scene kScene_ending_dog{16, 6, 17, Texts::Ending, 10, {Unlock(9, 5), EndingMark(12)}};
}  // namespace

KIV_EVENT(ending_dog, Create_0) { Create(frame, kScene_ending_dog); }
