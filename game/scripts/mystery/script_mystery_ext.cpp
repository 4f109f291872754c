// script_mystery_ext(stage, place, first text, second text, back, book):
// one stage of the stage book on the run-state object. A place name becomes
// its number; any other value (a number such as the special place 10, or a
// name the table lacks) is stored as given. Stage 0 writes the place only.
// Defining a stage clears its stage intro.
#include "game/scripts/mystery/Mystery.h"

namespace {

const kv_mystery::Place kExtPlaces[] = {
    {"downtown", 1}, {"school", 2},     {"hospital", 3},  {"seaside", 4},  {"forest", 5},
    {"mansion", 6},  {"village", 7},    {"apartments", 9}, {"apartment", 9}, {"mortuary", 99},
};

}  // namespace

KIV_SCRIPT(script_mystery_ext) {
    int32_t s = Arg(0).int32();
    Line(1); int number = kv_mystery::PlaceNumber(Arg(1), kExtPlaces);
    Line(2); kv_mystery::OverloadSet(frame, kv_self::mystery_array, s, number >= 0 ? kiv::Value(number) : Arg(1));
    Line(3); if (Gt(Arg(0), 0)) {
                 kv_mystery::OverloadSet(frame, kv_self::quest_flavora, s - 1, Arg(2));
                 kv_mystery::OverloadSet(frame, kv_self::quest_flavorb, s - 1, Arg(3));
                 kv_mystery::OverloadSet(frame, kv_self::s_back, s - 1, Arg(4));
                 kv_mystery::OverloadSet(frame, kv_self::s_book, s - 1, Arg(5));
                 kv_mystery::OverloadSet(frame, kv_self::intro_visible, s - 1, 0, false);
                 kv_mystery::OverloadSet(frame, kv_self::intro_visible, s - 1, 1, Str(""));
             }
    return result;
}
