// instance_create(x, y, object): a new instance at the object's table depth.
#include "game/kiv.h"

KIV_SCRIPT(instance_create) {
    Line(1); kiv::Value depth = Script(object_get_depth, Arg(2));
    Line(2); Return(Call(instance_create_depth, Arg(0), Arg(1), depth, Arg(2)));
}
