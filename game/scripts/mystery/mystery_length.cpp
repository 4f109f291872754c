// mystery_length(stages, start place): the stage count and the place the
// mystery starts from; the stage counter starts at 0.
#include "game/kiv.h"

KIV_SCRIPT(mystery_length) {
    Line(1); OfQuiet(kv_object::overload, quest_name) = Self(quest_name);
    Line(2); OfQuiet(kv_object::overload, event_teraz) = 0;
    Line(3); OfQuiet(kv_object::overload, event_max) = Arg(0);
    Line(4); G(mystery_location) = Arg(1);
    return result;
}
