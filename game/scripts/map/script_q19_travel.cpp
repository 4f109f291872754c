// script_q19_travel(name, row, column): a search of a cell of mystery 19's
// 3x3 grid: the countdown is element 0 of the mystery's flags, the solution
// can turn up only below 5, and an ordinary search leads to the forest's
// deck (place 5).
#include "game/scripts/map/Map.h"

KIV_SCRIPT(script_q19_travel) {
    kv_map::SearchCell(frame, {0, 5, 5});
    return result;
}
