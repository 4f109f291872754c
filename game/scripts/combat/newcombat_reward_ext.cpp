// newcombat_reward_ext(kind, name, picture): the experience from the enemy's
// row of the enemy table, the reward from the arguments.
#include "game/kiv.h"

KIV_SCRIPT(newcombat_reward_ext) {
    Line(1); Self(enemy_exp) = Of(kv_object::dtb, db).get()[Self(my_number).get().int32()][5];
             Self(enemy_reward) = Arg(0);
             Self(enemy_reward_type) = Self(enemy_reward);
             Self(enemy_reward_name) = Arg(1);
             Self(enemy_reward_image) = Arg(2);
    return result;
}
