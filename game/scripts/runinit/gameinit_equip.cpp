// gameinit_equip(): the three equipment slots empty and the combat speed at
// its plain value.
#include "game/kiv.h"

KIV_SCRIPT(gameinit_equip) {
    Line(1); G(startbonus_combatspeed) = 1;
    // The weapon slot, empty: bare hands.
    Line(2); G(item_eq_name) = Str("No Weapon");
    Line(3); G(item_eq_card) = Str("");
    Line(4); G(item_eq_result) = 0;
    Line(5); G(item_eq_enemy_roll) = 0;
    Line(6); G(item_eq_run_roll) = 0;
    Line(7); G(item_eq_attack).set(1, Str("PUNCH"));
    Line(8); G(item_eq_attack).set(2, Str("KICK"));
    Line(9); G(item_eq_firearm).set(0, 0);
    Line(10); G(item_eq_firearm).set(1, 0);
    Line(11); G(item_eq_strength) = 0;
    Line(12); G(item_eq_luck) = 0;
    Line(13); G(item_eq_damage) = 0;
    Line(14); G(item_eq_time) = 200;
    Line(15); G(item_eq_basechance) = 0;
    Line(16); G(item_eq_boost) = Str("dex");
    // The accessory slot, empty.
    Line(17); G(item_acc_name) = Str("Nothing");
    Line(18); G(item_acc_card) = Str("");
    Line(19); G(item_acc_result) = 0;
    Line(20); G(item_acc_enemy_roll) = 0;
    Line(21); G(item_acc_perception) = 0;
    Line(22); G(item_acc_run_roll) = 0;
    Line(23); G(item_acc_extradamage) = 0;
    Line(24); G(item_acc_reason) = 0;
    Line(25); G(item_acc_knowledge) = 0;
    Line(26); G(item_acc_stamina) = 0;
    Line(27); G(timemod_offensive_slotc) = 1;
    // The small-item slot, empty.
    Line(28); G(item_sml_name) = Str("Nothing");
    Line(29); G(item_sml_card) = Str("");
    Line(30); G(item_sml_perception) = 0;
    Line(31); G(item_sml_faith) = 0;
    Line(32); G(item_sml_reason) = 0;
    Line(33); G(item_sml_charisma) = 0;
    Line(34); G(item_sml_dexterity) = 0;
    Line(35); G(item_sml_luck) = 0;
    Line(36); G(item_sml_run_roll) = 0;
    Line(37); G(timemod_spiritual_slotc) = 1;
    Line(38); G(timemod_spiritual_slotb) = 1;
    Line(39); G(item_sml_strength) = 0;
    Line(40); G(item_sml_doom) = 0;
    Line(41); G(item_sml_special) = 0;
    Line(42); G(item_sml_maxreason) = 0;
    Line(43); G(item_sml_maxstamina) = 0;
    Line(44); G(item_acc_maxstamina) = 0;
    return result;
}
