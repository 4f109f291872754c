// script_menugod(): the summoning's hook for the in-run menu; it does nothing.
#include "game/kiv.h"

KIV_SCRIPT(script_menugod) {
    return result;
}
