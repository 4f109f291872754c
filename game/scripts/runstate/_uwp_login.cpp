// _uwp_login(): the caller (the title menu) counts as signed in, except on the
// console platform, where it waits for the sign-in controller.
#include "game/kiv.h"

KIV_SCRIPT(_uwp_login) {
    Line(1); if (Eq(G(target_platform), 1)) Self(logged_in) = false;
             else Self(logged_in) = true;
    return result;
}
