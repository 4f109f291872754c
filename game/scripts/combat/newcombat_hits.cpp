// newcombat_hits(hit1 .. hit5, warning, false_warning): the five hit texts
// and the two warning lines of a strong attack, from the arguments.
#include "game/kiv.h"

KIV_SCRIPT(newcombat_hits) {
    Line(1); Self(monster_hit01) = Arg(0);
             Self(monster_hit02) = Arg(1);
             Self(monster_hit03) = Arg(2);
             Self(monster_hit04) = Arg(3);
             Self(monster_hit05) = Arg(4);
             Self(enemy_telegraph) = Arg(5);
             Self(enemy_telegraph_fake) = Arg(6);
    return result;
}
