// ds_list_find_index_safe(list, value): the position of the first element
// equal to value by the runtime's value equality (numbers within the
// epsilon, a number and a text that spells it), or -1.
#include "game/kiv.h"

KIV_SCRIPT(ds_list_find_index_safe) {
    Line(1); kiv::Value n = Call(ds_list_size, Arg(0));
    Line(2); for (kiv::Value i = 0; Lt(i, n); i += 1) {
    Line(3);     if (Eq(Call(ds_list_find_value, Arg(0), i), Arg(1))) Return(i);
             }
    Line(4); Return(-1);
}
