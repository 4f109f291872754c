// newcombat_reward(experience, kind, name, picture): the fight's reward from
// the arguments; the kind serves both the victory panel and the win.
#include "game/kiv.h"

KIV_SCRIPT(newcombat_reward) {
    Line(1); Self(enemy_exp) = Arg(0);
             Self(enemy_reward) = Arg(1);
             Self(enemy_reward_type) = Arg(1);
             Self(enemy_reward_name) = Arg(2);
             Self(enemy_reward_image) = Arg(3);
    return result;
}
