// newcombat_attack_skill(): what a landed blow does besides its losses. An
// enemy's skill is known by its translated skill name: the stalker's
// concussion, the delinquent's doom, the bloodsucker's healing and the
// obsessed man's rage; and against every enemy a hastily treated wound may
// reopen.
#include "game/kiv.h"
#include "game/scripts/combat/Combat.h"

KIV_SCRIPT(newcombat_attack_skill) {
    // The card comes whatever the roll; the roll only decides the message.
    Line(1); if (Eq(Self(monster_skill_name), TranslArray(e12_setup)[2]) && Eq(Self(move_brace), 0) &&
                 Eq(G(status_concussion), 0)) {
                 Self(roll) = Call(choose, 0, 0, 1);
                 if (Eq(Self(roll), 1)) Script(log, TranslArray(e00_text)[1]);
                 Script(newcard_injury, 717);
             }
    Line(2); if (Eq(Self(monster_skill_name), TranslArray(e16_setup)[2])) Script(doom_add, 1);
    // Each hasty-aid card is replaced by a random injury; cards the
    // replacement makes are not visited.
    Line(3); Self(miniroll) = Call(choose, 0, 0, 0, 1);
             if (Eq(Self(miniroll), 1)) {
                 With(kv_object::o_status_small) {
                     if (Eq(Self(spell_name), TranslArray(trnsl_treatment)[2])) {
                         Call(instance_destroy);
                         Script(newcard_random, Str("injury"));
                         Script(log, TranslArray(e00_text)[2]);
                     }
                 }
             }
    // Not capped: the bloodsucker can heal past its starting health.
    Line(4); if (Eq(Self(monster_skill_name), TranslArray(e03_setup)[2])) {
                 Self(miniroll) = Call(choose, 0, 1);
                 if (Eq(Self(miniroll), 1)) {
                     Self(enemy_health) += 1;
                     Script(log, TranslArray(e03)[8]);
                 }
             }
    // The present blow is already sized: the doubling starts with the next.
    Line(5); if (Eq(Self(monster_skill_name), TranslArray(e04_setup)[2]) && Eq(Self(attacked_this_turn), 1)) {
                 Self(enemy_damage_multi) = 2;
                 Script(log, TranslArray(e04)[8]);
             }
    return result;
}
