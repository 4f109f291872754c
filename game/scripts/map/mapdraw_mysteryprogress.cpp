// mapdraw_mysteryprogress(): an investigation at the next stage's place (or
// at the special place, whatever the stage) counts the stage as reached in
// the run state; the map's own count stays as it was.
#include "game/scripts/map/Map.h"

KIV_SCRIPT(mapdraw_mysteryprogress) {
    static const VariableRef* const kStages[] = {&kv_self::loc_01, &kv_self::loc_02, &kv_self::loc_03, &kv_self::loc_04,
                                                 &kv_self::loc_05, &kv_self::loc_06, &kv_self::loc_07, &kv_self::loc_08,
                                                 &kv_self::loc_09, &kv_self::loc_10, &kv_self::loc_11};
    Line(1); bool reached = Eq(Self(my_location), 10);
             for (int k = 1; k <= 11 && !reached; ++k)
                 reached = Eq(Self(quest_progress), k - 1) && Eq(Self(my_location), SelfId(kStages[k - 1]->id).get());
    Line(2); if (reached) KV_OVERLOAD(event_teraz) += 1;
    return result;
}
