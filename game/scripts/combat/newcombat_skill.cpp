// newcombat_skill(name, bio): the enemy's skill name and bio.
#include "game/kiv.h"

KIV_SCRIPT(newcombat_skill) {
    Line(1); Self(monster_skill_name) = Arg(0);
             Self(enemy_bio) = Arg(1);
    return result;
}
