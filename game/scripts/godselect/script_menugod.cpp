// script_menugod(): kept for the callers that end a summoning; it does
// nothing.
#include "game/kiv.h"

KIV_SCRIPT(script_menugod) {
    return result;
}
