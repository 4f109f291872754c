// The save writers' global methods: at start each writer is also stored as
// a method value in the global of its own name.
#include "game/kiv.h"

KIV_BINDER(scr_systemsave)
KIV_BINDER(scr_systemsave_quick)
