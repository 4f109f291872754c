// mysteryboard_init(value, slot): slot 1 to 5 of the board turns its mystery
// number into the mystery's display name and gets its ending row. The
// number is read from the slot variable itself; a slot that holds no
// number from 0 to 21 (a name already, or anything else) is left alone.
#include "game/scripts/board/Mysteries.h"

namespace {

int32_t SlotId(const kiv::Value& slot) {
    const VariableRef* slots[5] = {&kv_self::mystery_one, &kv_self::mystery_two, &kv_self::mystery_thr, &kv_self::mystery_fou,
                                   &kv_self::mystery_fiv};
    for (int s = 1; s <= 5; ++s)
        if (Eq(slot, s)) return slots[s - 1]->id;
    return -1;
}

}  // namespace

KIV_SCRIPT(mysteryboard_init) {
    Line(1); int32_t id = SlotId(Arg(1));
             if (id < 0) return result;
    Line(2); for (int m = 0; m < kv_mysteries::kCount; ++m) {
                 if (!Eq(SelfId(id), m)) continue;
                 SelfId(id) = kv_mysteries::Name(frame, m);
                 Script(mysteryboard_endingseen, Arg(1), kv_mysteries::Number(m).endings);
                 break;
             }
    return result;
}
