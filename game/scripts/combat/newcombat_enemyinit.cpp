// newcombat_enemyinit(): the older enemy record from the enemy's row of the
// enemy table: type, name and intro, health and power with the bonuses of
// the mysteries solved, the damage per hit (burn statuses add to it, the
// ally Kana takes 1 from a damage above 1) and the first enemy's penalty.
#include "game/scripts/combat/Combat.h"

KIV_SCRIPT(newcombat_enemyinit) {
    kiv::Value row = Of(kv_object::dtb, db).get()[Self(my_number).get().int32()];
    Line(1); Self(enemy_type) = row[6];
    Line(2); Self(enemy_name) = Self(my_card_setup)[0];
             Self(enemy_intro) = Self(my_card_setup)[1];
    Line(3); kv_combat::MysteryBonus(frame);
    Line(4); Self(enemy_health) = row[1] + Self(temp_health).get();
    Line(5); Self(enemy_power) = row[2];
    Line(6); Self(temp_damage) = row[3] + G(status_burn).get() + Self(temp_attack).get();
    Line(7); if (Gt(G(ally_kana), 0) && Gt(Self(temp_damage), 1)) Self(temp_damage) -= 1;
    Line(8); Self(enemy_penalty).set(0, 0, Self(temp_damage));
             Self(enemy_penalty).set(0, 1, row[4]);
    return result;
}
