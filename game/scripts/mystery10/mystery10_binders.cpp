// The festival mystery's scripts, each bound under its own name at start-up
// as every script is: mystery_mini (and through it sq010_ally) has no caller
// in the game and is reached by that name alone.
#include "game/kiv.h"

KIV_BINDER(sq10_clicks)
KIV_BINDER(sq10_actions)
KIV_BINDER(sq010_ally)
KIV_BINDER(mystery_mini)
