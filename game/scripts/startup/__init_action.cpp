// __init_action(): the particle tables, sixteen slots of -1 each.
#include "game/kiv.h"

KIV_SCRIPT(__init_action) {
    Line(1); G(__part_emit) = NewArray();
    Line(2); G(__part_type) = NewArray();
    Line(3); for (kiv::Value i = 0; Le(i, 15); i += 1) {
    Line(4);     G(__part_type).set(i, -1);
    Line(5);     G(__part_emit).set(i, -1);
             }
    return result;
}
