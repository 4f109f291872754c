// script_shake(kind): "stamina" or "reason" starts the jitter of that readout
// of the hub; any other kind changes nothing.
#include "game/kiv.h"

KIV_SCRIPT(script_shake) {
    Line(1); if (Eq(Arg(0), Str("stamina"))) OfQuiet(kv_object::o_newgod, stamina_shake) = 2;
    Line(2); if (Eq(Arg(0), Str("reason"))) OfQuiet(kv_object::o_newgod, reason_shake) = 2;
    return result;
}
