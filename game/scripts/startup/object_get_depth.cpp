// object_get_depth(object): the object's depth from the table, or 0.
#include "game/kiv.h"

KIV_SCRIPT(object_get_depth) {
    Line(1); kiv::Value depth = 0;
    Line(2); if (Ge(Arg(0), 0) && Lt(Arg(0), Call(array_length_1d, G(__objectID2Depth))))
                 depth = G(__objectID2Depth)[Arg(0)];
    Line(3); Return(depth);
}
