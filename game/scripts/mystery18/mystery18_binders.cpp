// The vigil's scripts, each bound under its own name at start-up as every
// script is.
#include "game/kiv.h"

KIV_BINDER(sq18_basicdraw)
KIV_BINDER(sq18_textdraw)
KIV_BINDER(sq18_overlay)
KIV_BINDER(sq18_basetext)
KIV_BINDER(sq18_actions)
