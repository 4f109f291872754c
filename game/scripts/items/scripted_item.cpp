// scripted_item(object): opens an item's full card at (16, 16).
#include "game/kiv.h"

KIV_SCRIPT(scripted_item) {
    Line(1); Script(instance_create, 16, 16, Arg(0));
    return result;
}
