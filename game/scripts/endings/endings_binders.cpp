// The ending scripts' global methods: each is also stored at start in the
// global of its own name, which is how check_ending is reached at all.
#include "game/kiv.h"

KIV_BINDER(ending_init)
KIV_BINDER(check_ending)
KIV_BINDER(drawcard_doomending)
KIV_BINDER(draw_text_ending)
KIV_BINDER(endscreen_draw)
