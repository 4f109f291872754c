// newcombat_death_skill(): what the player gains on leaving a fight that is
// over. The lumpy officer's parting doom comes however the fight ended;
// only a kill pays out the shovel's and the looting perk's money, the
// first-aid perk's reason, the artist's cigarette, one character's faith
// and the achievement of a human killed in the first turn.
#include "game/kiv.h"
#include "game/Switches.h"
#include "game/scripts/combat/Combat.h"

KIV_SCRIPT(newcombat_death_skill) {
    Line(1); if (Eq(Self(monster_skill_name), TranslArray(e40_setup)[2])) G(doom) -= 3;
    Line(2); if (Ne(Self(enemy_run), 0)) return result;
    Line(3); if (Eq(G(item_eq_name), TranslArray(trnsl_shovel)[0])) {
                 kiv::Value roll = Call(choose, 0, 0, 0, 1);
                 if (Eq(roll, 1)) {
                     G(funds) += 1;
                     Script(log, TranslArray(trnsl_shovel)[4]);
                 }
             }
    Line(4); if (Eq(G(upgrade_looting), 1)) {
                 G(funds) += 1;
                 Script(log, TranslArray(trnsl_upgrade_extra)[28]);
             }
    Line(5); if (Eq(G(upgrade_firstaid), 1)) {
                 Script(event_reason_loss, -2);
                 Script(log, TranslArray(trnsl_upgrade_extra)[23]);
             }
    Line(6); if (Gt(G(ally_maria), 0)) {
                 G(cigarettes) += 1;
                 Script(log, TranslArray(ally11)[4]);
             }
    Line(7); if (Eq(G(char_portrait), 154)) G(ruza_faith) += 2;
    Line(8); if (Eq(G(vormelin)[6], kv_switch::kSwitch6) && Eq(Self(turn), 1) && Eq(Self(enemy_type), Str("human")) &&
                 Eq(G(achiev)[11][5], Str("")))
                 Script(achievement_unlock, 11, 5);
    return result;
}
