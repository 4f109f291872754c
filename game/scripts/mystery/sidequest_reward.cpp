// sidequest_reward(message, prize type, prize): the side quest's reward,
// not yet granted.
#include "game/kiv.h"

KIV_SCRIPT(sidequest_reward) {
    Line(1); G(sidequest_completed) = 0;
    Line(2); G(sidequest_complete_message) = Arg(0);
    Line(3); G(sidequest_complete_prizetype) = Arg(1);
    Line(4); G(sidequest_complete_prize) = Arg(2);
    return result;
}
