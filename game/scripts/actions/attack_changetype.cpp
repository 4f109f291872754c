// attack_changetype(): turns the caller's `attack_type` round: "ATTACK" to
// "KICK", "KICK" to "PRAY", anything else (an unset value too) to "ATTACK".
#include "game/kiv.h"

KIV_SCRIPT(attack_changetype) {
    Line(1); if (Eq(Self(attack_type), Str("ATTACK"))) Self(attack_type) = Str("KICK");
             else if (Eq(Self(attack_type), Str("KICK"))) Self(attack_type) = Str("PRAY");
             else Self(attack_type) = Str("ATTACK");
    return result;
}
