// scenario_19_botany(): mystery 19's stage book: downtown twice and the
// village on the town map, then five stages at place 8, which the town map
// has not: from stage 3 on the map shows the sector grid instead.
#include "game/scripts/mystery19_22/Mysteries1922.h"

using kv_m1922::T;

KIV_SCRIPT(scenario_19_botany) {
    Line(1); Script(script_mystery_ext, 1, Str("downtown"), Str(""), T(frame, kv_self::trn_mystery19_book, 0), 23, 16);
    Line(2); Script(script_mystery_ext, 2, Str("downtown"), T(frame, kv_self::trn_mystery19_book, 1),
                    T(frame, kv_self::trn_mystery19_book, 2), 23, 16);
    Line(3); Script(script_mystery_ext, 3, Str("village"), Str(""), T(frame, kv_self::trn_mystery19_book, 3), 23, 23);
    Line(4); for (int stage = 3; stage <= 7; ++stage) G(map_travel).set(stage, 3);
    Line(5); Script(script_mystery_ext, 4, 8, Str(""), T(frame, kv_self::trn_mystery19_book, 4), 23, 2);
    Line(6); for (int stage = 5; stage <= 7; ++stage)
                 Script(script_mystery_ext, stage, 8, Str(""), T(frame, kv_self::trn_mystery19_book, stage), 3, 2);
    Line(7); Script(script_mystery_ext, 8, 8, Str(""), Str(""), 3, 2);
    return result;
}

KIV_BINDER(scenario_19_botany)
