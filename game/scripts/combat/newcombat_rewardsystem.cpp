// newcombat_rewardsystem(kind, name, picture, kind2, name2, picture2): the
// fight's experience, and the second reward instead of the first when the
// dog is with the character or the pickpocket perk is held.
#include "game/kiv.h"

KIV_SCRIPT(newcombat_rewardsystem) {
    Line(1); Self(enemy_exp) = Of(kv_object::dtb, db).get()[Self(my_number).get().int32()][5];
    Line(2); int count = 0;
             if (Gt(G(ally_dog), 0)) count += 1;
             if (Gt(G(upgrade_pickpocket), 0)) count += 1;
    Line(3); if (count > 0) Script(newcombat_reward_ext, Arg(3), Arg(4), Arg(5));
             else Script(newcombat_reward_ext, Arg(0), Arg(1), Arg(2));
    return result;
}
