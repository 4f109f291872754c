// script_item_equip(number): the "equip" action of an open item card (self).
// The press is acknowledged first; then the item's branch, when it has one,
// puts the card into its slot: a guarded branch asks the fight whether gear
// may be swapped now and stops when not; then the slot's equip script, its
// clear script (the previous item's changes taken back), the card refreshed
// and its sound, and the item's own values, each stat change made on the
// stat and on the slot's record alike. The branch, sharp, blunt and broken
// weapons and the flamethrower and brick equip at once even in a fight; the
// pumpkin mask equips without the refresh and the sound.
#include "game/scripts/items/Items.h"

namespace {

enum Kind : char { Weapon, Accessory, Small };

struct Branch {
    int number;
    Kind kind;
    bool guarded;
    const char* verb1;  // weapons: the two combat verbs
    const char* verb2;
};

constexpr Branch kBranches[] = {
    {1, Weapon, true, "STAB", "SLASH"},      {2, Accessory, true, nullptr, nullptr},
    {4, Small, true, nullptr, nullptr},      {5, Accessory, true, nullptr, nullptr},
    {7, Accessory, true, nullptr, nullptr},  {10, Weapon, true, "BASH", "BASH"},
    {11, Weapon, true, "BASH", "BASH"},      {16, Weapon, true, "BASH", "BASH"},
    {18, Accessory, true, nullptr, nullptr}, {21, Weapon, true, "SLASH", "SLASH"},
    {27, Accessory, true, nullptr, nullptr}, {29, Weapon, true, "SLASH", "STAB"},
    {30, Accessory, true, nullptr, nullptr}, {32, Weapon, true, "SLASH", "SLASH"},
    {33, Weapon, true, "SAW", "SAW"},        {38, Small, true, nullptr, nullptr},
    {43, Accessory, true, nullptr, nullptr}, {44, Weapon, true, "BASH", "BASH"},
    {49, Weapon, true, "SLASH", "STAB"},     {50, Accessory, true, nullptr, nullptr},
    {51, Small, true, nullptr, nullptr},     {54, Weapon, true, "SLASH", "SLASH"},
    {55, Small, true, nullptr, nullptr},     {57, Weapon, true, "BASH", "BASH"},
    {58, Small, true, nullptr, nullptr},     {60, Weapon, true, "BASH", "BASH"},
    {61, Small, true, nullptr, nullptr},     {63, Weapon, false, "BASH", "BASH"},
    {64, Small, true, nullptr, nullptr},     {67, Weapon, true, "SLASH", "SLASH"},
    {68, Small, true, nullptr, nullptr},     {69, Weapon, false, "SLASH", "STAB"},
    {75, Weapon, true, "BASH", "BASH"},      {76, Weapon, true, "SLASH", "BASH"},
    {78, Weapon, false, "STAB", "SLASH"},    {84, Accessory, true, nullptr, nullptr},
    {85, Small, true, nullptr, nullptr},     {86, Weapon, true, "BASH", "BASH"},
    {88, Weapon, true, "STAB", "SLASH"},     {89, Weapon, true, "BURN", "BURN"},
    {90, Small, true, nullptr, nullptr},     {92, Weapon, true, "SLASH", "SLASH"},
    {98, Small, true, nullptr, nullptr},     {105, Weapon, true, "BASH", "BASH"},
    {109, Weapon, true, "BASH", "BASH"},     {111, Small, true, nullptr, nullptr},
    {112, Small, true, nullptr, nullptr},    {113, Accessory, true, nullptr, nullptr},
    {114, Weapon, false, "BURN", "BURN"},    {116, Small, true, nullptr, nullptr},
    {119, Weapon, false, "BASH", "BASH"},    {120, Weapon, true, "BASH", "BASH"},
    {121, Weapon, true, "BASH", "BASH"},     {122, Accessory, true, nullptr, nullptr},
    {125, Weapon, true, "SLASH", "SLASH"},   {130, Accessory, false, nullptr, nullptr},
    {131, Small, true, nullptr, nullptr},    {132, Weapon, true, "BASH", "BASH"},
    {134, Weapon, true, "BASH", "BASH"},     {135, Accessory, true, nullptr, nullptr},
    {136, Small, true, nullptr, nullptr},    {139, Weapon, true, "SAW", "SAW"},
    {143, Small, true, nullptr, nullptr},    {147, Small, true, nullptr, nullptr},
    {149, Small, true, nullptr, nullptr},    {155, Small, true, nullptr, nullptr},
    {156, Small, true, nullptr, nullptr},    {160, Weapon, true, "SLASH", "SLASH"},
    {162, Small, true, nullptr, nullptr},
};

bool Firearm(int n) { return n == 16 || n == 57 || n == 105 || n == 109 || n == 134; }
bool ThroughWeaponScript(int n) { return n == 1 || n == 120 || n == 125 || n == 132 || n == 139; }

// The weapon's own steps: a firearm's pair first, then its name, verbs and
// numbers, through item_script_weapon for five of them.
void WeaponSteps(kiv::Frame& frame, const Branch& b) {
    const int n = b.number;
    if (n == 121) {
        G(item_eq_strength) = -1;
        G(strength) -= 1;
    }
    if (Firearm(n)) {
        G(item_eq_firearm).set(0, 1);
        G(item_eq_firearm).set(1, Self(my_firearmdamage));
    }
    if (ThroughWeaponScript(n)) {
        Script(item_script_weapon, kiv::Value(b.verb1), kiv::Value(b.verb2));
    } else {
        G(item_eq_name) = Self(item_name);
        G(item_eq_attack).set(1, kiv::Value(b.verb1));
        G(item_eq_attack).set(2, kiv::Value(b.verb2));
        G(item_eq_damage) = Self(my_damage);
        G(item_eq_time) = Self(my_speed);
        G(item_eq_basechance) = Self(my_chance);
        G(item_eq_boost) = Self(my_boost);
        G(item_eq_type) = Self(type);
    }
    if (n == 132) {
        G(item_eq_luck) = 2;
        G(luck) += 2;
    }
}

void AccessorySteps(kiv::Frame& frame, int n) {
    auto name = [&] { G(item_acc_name) = Self(item_name); };
    switch (n) {
        case 2: name(); G(knowledge) += 1; G(item_acc_knowledge) += 1; break;
        case 18: G(item_acc_perception) += 1; G(perception) += 1; name(); break;
        case 50: G(item_acc_reason) = 10; Script(event_reason_loss, -10); name(); break;
        case 84: G(timemod_spiritual_slotb) = 0.8; name(); break;
        case 113: G(item_acc_maxstamina) = -4; G(item_acc_extradamage) = 1; name(); break;
        case 135: name(); G(item_acc_stamina) += 4; Script(event_stamina_loss, -4); break;
        default: name(); break;
    }
}

void SmallSteps(kiv::Frame& frame, int n) {
    auto name = [&] { G(item_sml_name) = Self(item_name); };
    auto debugDoom = [&] { Call(show_debug_message, G(item_sml_doom)); };
    switch (n) {
        case 4: name(); G(item_sml_charisma) += 1; G(charisma) += 1; break;
        case 55: G(item_sml_luck) = 2; G(luck) += 2; name(); break;
        case 58: G(luck) += 1; G(item_sml_luck) = 1; name(); break;
        case 68: G(timemod_spiritual_slotc) = 0.8; name(); break;
        case 85:
            G(strength) += 1; G(item_sml_strength) += 1;
            Script(doom_add, 5); G(item_sml_doom) += 5;
            debugDoom(); name();
            break;
        case 90:
            G(item_sml_special) = 1;
            Script(doom_add, -10); G(item_sml_doom) -= 10;
            debugDoom(); name();
            break;
        case 98: Script(doom_add, -10); G(item_sml_doom) -= 10; debugDoom(); name(); break;
        case 111: name(); G(item_sml_maxreason) = -2; G(item_sml_strength) += 1; G(strength) += 1; break;
        case 112: name(); G(item_sml_maxstamina) = -2; G(item_sml_dexterity) += 1; G(dexterity) += 1; break;
        case 131:
            name();
            G(item_sml_strength) += 2; G(strength) += 2;
            G(item_sml_dexterity) += 2; G(dexterity) += 2;
            G(item_sml_perception) -= 2; G(perception) -= 2;
            break;
        case 136: name(); G(item_sml_faith) += 3; G(ruza_faith) += 3; G(item_sml_reason) += 1; Script(event_reason_loss, -1); break;
        case 143: Script(doom_add, 5); name(); G(item_sml_doom) += 5; G(item_sml_maxreason) = 3; break;
        case 147: name(); G(item_sml_perception) -= 2; G(perception) -= 2; G(item_sml_luck) -= 2; G(luck) -= 2; break;
        case 149:
            name();
            if (Call(instance_exists, kv_object::o_event).truth())
                Script(log, kv_items::Text(frame, kv_self::trnsl_vanitymirror.id, 4));
            break;
        case 162: name(); G(timemod_offensive_slotc) = 0.93; break;
        default: name(); break;
    }
}

}  // namespace

KIV_SCRIPT(script_item_equip) {
    Line(1); Script(thing);
    const Branch* b = nullptr;
    Line(2); for (const Branch& c : kBranches)
                 if (Eq(Arg(0), c.number)) b = &c;
    if (!b) return result;
    const int n = b->number;
    if (b->guarded) {
        Line(3); Script(combat_itemswap);
        Line(4); if (!Eq(Self(swapp), true)) return result;
    }
    Line(5); switch (b->kind) {
                 case Weapon: Script(item_script_equip); break;
                 case Accessory: Script(item_script_accuip); break;
                 case Small: Script(item_script_smluip); break;
             }
    Line(6); switch (b->kind) {
                 case Weapon: Script(item_script_eq); break;
                 case Accessory: Script(item_script_acc); break;
                 case Small: Script(item_script_sml); break;
             }
    // The compass and the prayer beads take their values before the refresh
    // and always sound 26; the pumpkin mask takes only its name.
    const bool early = n == 64 || n == 68;
    if (early) {
        Line(7); SmallSteps(frame, n);
    }
    if (n != 130) {
        Line(8); Script(new_card);
        Line(9); Script(audio_play_sound_ext, early ? kiv::Value(26) : Self(item_sound).get(), 1, 0);
    }
    if (!early) {
        Line(10); switch (b->kind) {
                      case Weapon: WeaponSteps(frame, *b); break;
                      case Accessory: AccessorySteps(frame, n); break;
                      case Small: SmallSteps(frame, n); break;
                  }
    }
    return result;
}
