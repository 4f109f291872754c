// newcombat_enemyinit_ext(name, type, intro, health, penalty, power, damage,
// kind): the older enemy record from its arguments; the penalty array is
// kept whole and its row 0 then takes the damage and the kind.
#include "game/kiv.h"

KIV_SCRIPT(newcombat_enemyinit_ext) {
    Line(1); Self(enemy_name) = Arg(0);
             Self(enemy_type) = Arg(1);
             Self(enemy_intro) = Arg(2);
             Self(enemy_health) = Arg(3);
             Self(enemy_penalty) = Arg(4);
             Self(enemy_power) = Arg(5);
    Line(2); Self(enemy_penalty).set(0, 0, Arg(6));
             Self(enemy_penalty).set(0, 1, Arg(7));
    return result;
}
