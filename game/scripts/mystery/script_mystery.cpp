// script_mystery(stage, place, first text, second text): the older form of
// a stage, with eight place names; every other place (the apartment and the
// mortuary included) becomes 8. It writes neither frames nor the intro.
#include "game/scripts/mystery/Mystery.h"

namespace {

const kv_mystery::Place kOldPlaces[] = {
    {"downtown", 1}, {"school", 2}, {"hospital", 3}, {"seaside", 4},
    {"forest", 5},   {"mansion", 6}, {"village", 7}, {"apartments", 9},
};

}  // namespace

KIV_SCRIPT(script_mystery) {
    int32_t s = Arg(0).int32();
    Line(1); int number = kv_mystery::PlaceNumber(Arg(1), kOldPlaces);
             kv_mystery::OverloadSet(frame, kv_self::mystery_array, s, number >= 0 ? number : 8);
    Line(2); kv_mystery::OverloadSet(frame, kv_self::quest_flavora, s - 1, Arg(2));
             kv_mystery::OverloadSet(frame, kv_self::quest_flavorb, s - 1, Arg(3));
    return result;
}
