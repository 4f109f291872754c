// script_mystery_custom(stage, location, text): one stage of a custom
// mystery's book. The table knows two more names than the built-in one
// ("manor", and "ending" for the mortuary); a location it lacks is stored
// as given. The stage's two pictures are always 0.
#include "game/scripts/mystery/Mystery.h"

namespace {

const kv_mystery::Place kCustomPlaces[] = {
    {"downtown", 1}, {"school", 2},  {"hospital", 3},   {"seaside", 4},   {"forest", 5},    {"mansion", 6},
    {"manor", 6},    {"village", 7}, {"apartments", 9}, {"apartment", 9}, {"mortuary", 99}, {"ending", 99},
};

}  // namespace

KIV_SCRIPT(script_mystery_custom) {
    int32_t s = Arg(0).int32();
    Line(1); int number = kv_mystery::PlaceNumber(Arg(1), kCustomPlaces);
    Line(2); kv_mystery::OverloadSet(frame, kv_self::mystery_array, s, number >= 0 ? kiv::Value(number) : Arg(1));
    Line(3); if (Gt(Arg(0), 0)) kv_mystery::OverloadSet(frame, kv_self::quest_flavora, s - 1, Arg(2));
    Line(4); kv_mystery::OverloadSet(frame, kv_self::s_back, s - 1, 0);
    Line(5); kv_mystery::OverloadSet(frame, kv_self::s_book, s - 1, 0);
    return result;
}
