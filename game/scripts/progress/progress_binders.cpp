// The progress scripts' global methods: at start each is also stored as a
// method value in the global of its own name, the way the end of a run and
// the scripts no screen calls reach them.
#include "game/kiv.h"

KIV_BINDER(endgame_check)
KIV_BINDER(endgame_check_pantheon)
KIV_BINDER(endgame_check_events)
KIV_BINDER(endgame_check_enemies)
KIV_BINDER(endgame_check_achievements)
KIV_BINDER(endgame_check_endings)
KIV_BINDER(script_pantheonentry)
KIV_BINDER(achievement_init)
KIV_BINDER(codexb_check)
KIV_BINDER(codex_check)
KIV_BINDER(codexc_check)
KIV_BINDER(achievement_unlock)
KIV_BINDER(unlockables_check)
KIV_BINDER(set_achievement)
KIV_BINDER(achievement_display)
