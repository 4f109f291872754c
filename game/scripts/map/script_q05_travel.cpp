// script_q05_travel(name, row, column): a search of a cell of mystery 5's
// 3x3 grid: the countdown is element 2 of the mystery's flags, the solution
// can turn up only below 6, and an ordinary search leads to the mansion's
// deck (place 6).
#include "game/scripts/map/Map.h"

KIV_SCRIPT(script_q05_travel) {
    kv_map::SearchCell(frame, {2, 6, 6});
    return result;
}
