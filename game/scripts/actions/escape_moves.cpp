// Running from a fight: the flight always succeeds and costs doom at once;
// the fight ends without its reward, marked as a flight.
#include "game/scripts/actions/Actions.h"

namespace kv_actions {

namespace {

void StealthBonus(kiv::Frame& frame) {
    if (!Eq(G(upgrade_stealth), 1)) return;
    G(experience) += 10;
    Script(log, TranslArray(trnsl_upgrade_extra)[49]);
}

}  // namespace

// "ESCAPE": 5 doom, 2 less with running shoes and 2 less with the small
// candle in hand, none while the player is unseen; both enemies are gone.
void Escape(kiv::Frame& frame) {
    Line(120); kiv::Value run_cost = 5;
    Line(121); StealthBonus(frame);
    Line(122); if (Gt(G(upgrade_runningshoes), 0)) run_cost -= 2;
    Line(123); if (Eq(G(item_eq_name), ItemName(trnsl_smallcandle))) run_cost -= 2;
    Line(124); Self(enemy_run) = 1;
               Self(enemy_reward) = Str("");
               Self(enemy_reward_type) = Str("");
               Self(enemy_health) = 0;
               Self(s_enemy_health) = 0;
    Line(125); Script(doom_add, Eq(G(shadows), 1) ? kiv::Value(0) : run_cost);
}

// "S.RUN": the flight of the special fights; against the enemies 75 and 88
// it chooses the mystery's ending. The candle does not help, and the second
// enemy keeps its health.
void SpecialRun(kiv::Frame& frame) {
    Line(130); if (Eq(Self(my_number), 75)) G(mystery_end_choice) = 1;
    Line(131); if (Eq(Self(my_number), 88)) G(mystery_end_choice) = 1;
    Line(132); StealthBonus(frame);
    Line(133); Self(enemy_run) = 1;
               Self(enemy_reward) = Str("");
               Self(enemy_reward_type) = Str("");
               Self(enemy_health) = 0;
    Line(134); if (Eq(G(shadows), 1)) Script(doom_add, 0);
               else if (Gt(G(upgrade_runningshoes), 0)) Script(doom_add, 3);
               else Script(doom_add, 5);
}

}  // namespace kv_actions
