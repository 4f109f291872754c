// miniaction_whenattack(): what goes with every hit, before its damage: the
// scissors may cost doom, a mangled hand may cost stamina, the bloated
// swimmer may burst once and the aspiring model loses her mask. Four checks,
// each whatever the others did.
#include "game/scripts/actions/Actions.h"

KIV_SCRIPT(miniaction_whenattack) {
    using namespace kv_actions;
    Line(1); if (Eq(G(item_eq_name), ItemName(trnsl_scissors))) {
                 Self(miniroll) = Call(choose, 0, 0, 0, 0, 0, 1, 1, 1);
                 if (Eq(Self(miniroll), 1)) {
                     Script(log, TranslArray(trnsl_scissors)[4]);
                     Script(doom_add, 1);
                 }
             }
    Line(2); if (Gt(G(status_mangledhand), 0)) {
                 Self(miniroll) = Call(choose, 0, 0, 1);
                 if (Eq(Self(miniroll), 1)) {
                     Script(log, TranslArray(trnsl_stat_mangledhand)[4]);
                     Script(event_stamina_loss, 1);
                 }
             }
    Line(3); if (Eq(Self(monster_skill_name), TranslArray(e11_setup)[2]) && Eq(Self(enemy_sprite)[0][0], 29)) {
                 Self(miniroll) = Call(choose, 0, 0, 1);
                 if (Eq(Self(miniroll), 1)) {
                     Self(enemy_sprite).set(0, 0, 30);
                     Self(enemy_sprite).set(0, 1, 30);
                     Self(sprite_timer).set(0, 0);
                     Self(specialsprite_timer).set(0, 0);
                     Effect(frame, kv_object::o_effect_bloodsplat);
                     Sound(frame, 69);
                     Script(event_stamina_loss, 1);
                 }
             }
    Line(4); if (Eq(Self(enemy_name), TranslArray(e23_setup)[0]) && Ne(Self(enemy_sprite)[1][3], 0)) {
                 Self(enemy_sprite).set(1, 0, 0);
                 Self(enemy_sprite).set(1, 1, 0);
                 Self(enemy_sprite).set(1, 3, 0);
                 Self(sprite_timer).set(1, 0);
                 Self(specialsprite_timer).set(0, 0);
                 Effect(frame, kv_object::o_effect_bloodsplat);
                 Script(log, TranslArray(e23)[8]);
             }
    return result;
}
