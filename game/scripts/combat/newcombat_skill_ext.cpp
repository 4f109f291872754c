// newcombat_skill_ext(): the skill name and bio from `my_card_setup`.
#include "game/kiv.h"

KIV_SCRIPT(newcombat_skill_ext) {
    Line(1); Self(monster_skill_name) = Self(my_card_setup)[2];
             Self(enemy_bio) = Self(my_card_setup)[3];
    return result;
}
