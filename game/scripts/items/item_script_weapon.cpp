// item_script_weapon(attack1, attack2): the weapon card's (self) name, two
// combat verbs and numbers go into the weapon slot.
#include "game/kiv.h"

KIV_SCRIPT(item_script_weapon) {
    Line(1); G(item_eq_name) = Self(item_name);
    Line(2); G(item_eq_attack).set(1, Arg(0));
             G(item_eq_attack).set(2, Arg(1));
    Line(3); G(item_eq_damage) = Self(my_damage);
    Line(4); G(item_eq_time) = Self(my_speed);
    Line(5); G(item_eq_basechance) = Self(my_chance);
    Line(6); G(item_eq_boost) = Self(my_boost);
    Line(7); G(item_eq_type) = Self(type);
    return result;
}
