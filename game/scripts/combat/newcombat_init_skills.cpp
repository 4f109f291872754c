// newcombat_init_skills(): the enemy skills that change a fight's rules
// before its first turn, recognised by the skill's text: the young witch's
// makes every hit cost stamina and reason against a woman (or the
// character of portrait 155), and enemy 17's forbids escape.
#include "game/scripts/combat/Combat.h"

KIV_SCRIPT(newcombat_init_skills) {
    Line(1); if (Eq(Self(monster_skill_name), TranslArray(e20_setup)[2])) {
                 if (Eq(G(character_gender), 1) || Eq(G(char_portrait), 155)) {
                     Script(log, TranslArray(e20)[8]);
                     Self(enemy_penalty).set(0, 1, Str("ALL"));
                 }
             }
    Line(2); if (Eq(Self(monster_skill_name), TranslArray(e17_setup)[2])) Self(can_run) = 0;
    return result;
}
