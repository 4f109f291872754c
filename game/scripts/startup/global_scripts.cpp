// The global initialisation list: the three numbered start-up entries, and
// the binders that give each start-up script a global method of its name.
#include "game/kiv.h"

KIV_GLOBAL_SCRIPT(0) {
    Line(1); Script(__init_action);
    return result;
}

KIV_GLOBAL_SCRIPT(1) {
    Line(1); Script(__init_global);
    return result;
}

KIV_GLOBAL_SCRIPT(2) {
    Line(1); Script(__global_object_depths);
    return result;
}

KIV_BINDER(__init_action)
KIV_BINDER(__init_global)
KIV_BINDER(__init_view)
KIV_BINDER(__global_object_depths)
KIV_BINDER(instance_create)
KIV_BINDER(object_get_depth)
KIV_BINDER(__view_get)
KIV_BINDER(__view_set)
KIV_BINDER(__view_set_internal)
