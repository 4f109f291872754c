// The town history panel's script, bound under its own name at start-up.
#include "game/kiv.h"

KIV_BINDER(cityhistory_draw)
