// __init_view(): nothing to set up.
#include "game/kiv.h"

KIV_SCRIPT(__init_view) {
    return result;
}
