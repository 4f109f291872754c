// script_map_timelocation(): the caption of the place the player stands at,
// kept in the map's `locname`: a blank and the place's name for places 0 to
// 7, a line break and the name for the apartment block (9), the special
// place's caption as the mystery stored it (10); any other place keeps the
// caption it had.
#include "game/scripts/map/Map.h"

KIV_SCRIPT(script_map_timelocation) {
    Line(1); for (int place = 0; place <= 7; ++place)
                 if (Eq(Self(my_location), place)) Self(locname) = Str(" ") + Script(scrScript, 94 + place, G(LOC_hal));
    Line(2); if (Eq(Self(my_location), 9)) Self(locname) = Str("#") + Script(scrScript, 102, G(LOC_hal));
    Line(3); if (Eq(Self(my_location), 10)) Self(locname) = KV_OVERLOAD(special_location)[3];
    return result;
}
