// script_q02_travel(name, row, column): a search of a cell of mystery 2's
// 3x4 grid: the countdown is element 0 of the mystery's flags, the solution
// can turn up only below 8, and an ordinary search leads to the forest's
// deck (place 5).
#include "game/scripts/map/Map.h"

KIV_SCRIPT(script_q02_travel) {
    kv_map::SearchCell(frame, {0, 8, 5});
    return result;
}
