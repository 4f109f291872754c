// newcombat_slot(name, cost): queues one action in the next free row when the
// cost fits what is left of the turn's budget and a row is free. The row
// holds at least 10; the budget counts the cost asked for, and the row keeps
// that cost too so that taking the row back returns exactly what it took.
#include "game/kiv.h"

KIV_SCRIPT(newcombat_slot) {
    kiv::Value name = Arg(0);
    kiv::Value cost = Arg(1);
    Line(1); Call(show_debug_message, name + Str(" slot taken: ") + Call(string, Self(slot_taken)));
    Line(2); if (!(Le(Self(slot_taken).get() + cost, Self(slot_max)) && Lt(Self(slot_now), 9))) return result;
             int32_t row = Self(slot_now).get().int32();
    Line(3); Self(slot).set(row, 0, cost);
             Self(slot).set(row, 1, name);
             Self(slot).set(row, 2, cost);
    Line(4); if (Lt(Self(slot)[row][0], 10)) Self(slot).set(row, 0, 10);
    Line(5); Self(slot_now) += 1;
    Line(6); Self(slot_taken) += cost;
    return result;
}

// newcombat_whichally(): nothing; no one calls it.
KIV_SCRIPT(newcombat_whichally) { return result; }
