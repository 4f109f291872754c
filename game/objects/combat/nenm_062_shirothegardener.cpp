// nenm_062_shirothegardener: enemy 62, the botany mystery's closing fight,
// in two phases. First the gardener Shiro is no opponent: he loses health
// at every turn's end unless protected, and the player may protect him,
// lead him away or cut a way out; "SHIRO WHAT" turns him into a plant that
// fights as any enemy. The debug key U throws his third layer away; the
// destruction turns the way the fight went into the mystery's ending.
#include "game/kiv.h"

// In the developer debug mode: the third layer flies off and blood splats,
// as at the transformation, and nothing else of it.
KIV_EVENT(nenm_062_shirothegardener, KeyPress_85) {
    Line(1); if (!Eq(G(debug), 1)) return;
    Line(2); Self(flyaway).set(3, true);
    Line(3); Script(instance_create, 100, -64, kv_object::o_effect_bloodsplat);
}

// Not fled: 3 when he never changed (he died in the first phase), 0 when
// the plant fell after the way out was cut, else 1. A leaving move has set
// its own ending already. The closing object follows a fight brought down.
KIV_EVENT(nenm_062_shirothegardener, Destroy_0) {
    Line(1); if (Eq(Self(enemy_run), 0)) {
    Line(2);     if (Eq(Self(combat_specialmoves)[0], 5)) G(mystery_end_choice) = 3;
                 else if (Eq(Self(my_background), 30)) G(mystery_end_choice) = 0;
                 else G(mystery_end_choice) = 1;
             }
    Line(3); if (Lt(Self(enemy_health), 1)) Script(instance_create, 0, 0, kv_object::q019_botany_END);
}
