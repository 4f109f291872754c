// check_combathover(column, row, value, wanted): whether the pointer lies
// inside the wheel cell `column`, `row` (21 pixels apart from cell 0, 0 whose
// open box is `bxa`, `bya` to `bxb`, `byb`) while `value` equals `wanted`.
// The boxes are absolute room coordinates, not offsets from the instance:
// that holds because the enemy instance that calls it stands at (0, 0).
#include "game/kiv.h"
#include "game/scripts/ui/Pointer.h"

KIV_SCRIPT(check_combathover) {
    kiv::Value column = Arg(0), row = Arg(1);
    kiv::Value px, py;
    Line(1); kv_ui::Pointer(frame, px, py);
    Line(2); Return(Gt(px, Self(bxa).get() + 21 * column) && Lt(px, Self(bxb).get() + 21 * column) &&
                      Gt(py, Self(bya).get() + 21 * row) && Lt(py, Self(byb).get() + 21 * row) && Eq(Arg(2), Arg(3)));
}
