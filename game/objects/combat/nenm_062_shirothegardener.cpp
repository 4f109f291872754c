// nenm_062_shirothegardener: enemy 62, the botany mystery's closing fight,
// in two phases. First the gardener Shiro is no opponent: he loses health
// at every turn's end unless protected, and the player may protect him,
// lead him away or cut a way out; "SHIRO WHAT" turns him into a plant that
// fights as any enemy. The debug key U throws his third layer away; the
// destruction turns the way the fight went into the mystery's ending.
#include "game/objects/combat/EnemyRoster.h"

namespace {

void Own062(kiv::Frame& frame, kv_combat::SetUpStage stage) {
    using kv_combat::SetUpStage;
    if (stage == SetUpStage::AfterReward) {
        Line(15); Self(walked) = 0;
                  Self(braced) = 0;
                  Self(broken) = false;
        // He always starts at the table's health, without the bonus of the
        // mysteries solved that the enemy record added.
        Line(16); Self(enemy_health) = Of(kv_object::dtb, db).get()[Self(my_number).get().int32()][1];
        Line(17); Self(combat_specialmoves).set(0, 5);
                  Self(style) = 1;
    }
    if (stage == SetUpStage::Last) {
        Line(18); Self(xx31) = 0;
                  Self(xx32) = -1;
                  Self(xx3now) = Self(xx31);
                  Self(xx3time) = 21;
                  Self(xx3timemaks) = Self(xx3time);
    }
}

}  // namespace

KIV_EVENT(nenm_062_shirothegardener, Create_0) { kv_combat::SetUpRosterEnemy(frame, 62, Own062); }

// In the developer debug mode: the third layer flies off and blood splats,
// as at the transformation, and nothing else of it.
KIV_EVENT(nenm_062_shirothegardener, KeyPress_85) {
    Line(1); if (!Eq(G(debug), 1)) return;
    Line(2); Self(flyaway).set(3, true);
    Line(3); Script(instance_create, 100, -64, kv_object::o_effect_bloodsplat);
}

// Not fled: 3 when he never changed (he died in the first phase), 0 when
// the plant fell after the way out was cut, else 1. A leaving move has set
// its own ending already. The closing object follows a fight brought down,
// as the story fights' closing objects do.
KIV_EVENT(nenm_062_shirothegardener, Destroy_0) {
    Line(1); if (Eq(Self(enemy_run), 0)) {
    Line(2);     if (Eq(Self(combat_specialmoves)[0], 5)) G(mystery_end_choice) = 3;
                 else if (Eq(Self(my_background), 30)) G(mystery_end_choice) = 0;
                 else G(mystery_end_choice) = 1;
             }
    Line(3); kv_combat::DestroyBeaten(frame, kv_object::q019_botany_END);
}
