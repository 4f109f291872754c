// script_item_use(number): the "use" action of an open item card (self). The
// press is acknowledged first; then the item's branch, when it has one, is
// eaten, drunk, read, spent or turned into another card, and ends in one of
// four ways: consumed (list entry and card gone), closed (the card goes, the
// item stays in the list), discarded, or kept open for another use. The
// twelve items that act on a fight refuse outside one, and against a
// defeated enemy where their row says so.
#include "game/scripts/items/Items.h"

namespace {

using kv_items::Close;
using kv_items::Consume;
using kv_items::DestroyEntry;
using kv_items::Text;

#define T(array, k) Text(frame, kv_self::array.id, (k))

constexpr int kHandled[] = {4,  6,   8,   9,   12,  13,  15,  17,  19,  22,  24,  25,  26,  28,  31,
                            34, 37,  39,  41,  42,  45,  46,  47,  53,  56,  59,  62,  65,  66,  71,
                            77, 93,  94,  95,  96,  99,  100, 104, 107, 108, 110, 115, 118, 122, 124,
                            127, 128, 129, 130, 138, 141, 142, 145, 150, 151, 153, 157, 158, 159};

void Stamina(kiv::Frame& frame, const kiv::Value& n) { Script(event_stamina_loss, n); }
void Reason(kiv::Frame& frame, const kiv::Value& n) { Script(event_reason_loss, n); }
void Log(kiv::Frame& frame, const kiv::Value& text) { Script(log, text); }
void Sound(kiv::Frame& frame, int n) { Script(audio_play_sound_ext, n, 1, 0); }
void BloodSplat(kiv::Frame& frame) { Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat); }
void WhiteFlash(kiv::Frame& frame) { Script(instance_create, 0, 0, kv_object::o_curtain_white); }
void KeepOpen(kiv::Frame& frame) { Script(new_card); }

bool InFight(kiv::Frame& frame) { return Call(instance_exists, kv_object::parent_newcombat).truth(); }
kiv::TargetVar Enemy(int32_t id) { return kiv::TargetVar(kiv::Value(kv_object::parent_newcombat), id, false); }
#define E(name) Enemy(kv_self::name.id)

// The two refusals of the fight items.
void NotInFight(kiv::Frame& frame) {
    Log(frame, T(combat_moveenemy, 0));
    KeepOpen(frame);
}
void EnemyDead(kiv::Frame& frame) {
    Log(frame, T(combat_enemydead, 0));
    KeepOpen(frame);
}

// The nicotine card the cigarettes give while the player has neither the
// rush nor the withdrawal.
void Nicotine(kiv::Frame& frame) {
    if (Eq(G(status_nicotinerush), 0) && Eq(G(status_nicotinewithdrawal), 0))
        Script(newcard_status, kv_object::stat_034_nicotinerush);
}

// The items that can also be worn: used while equipped, the slot's hidden
// entry goes (counted back first, since its going takes one off) and the
// slot is emptied; otherwise the entry the card was opened from goes.
void SpendWorn(kiv::Frame& frame, const kiv::Value& slotName, const kiv::Value& taken, const VariableRef& hidden,
               kiv::ScriptEntry clear) {
    if (!Eq(Self(spell_name), slotName)) {
        DestroyEntry(frame, taken);
    } else {
        With(GId(hidden.id).get()) {
            G(items) += 1;
            Call(instance_destroy);
        }
        kiv::CallScript(frame, clear, {});
    }
}

// A type-bound fight item: the wrong type keeps the card open with its own
// line; a defeated enemy refuses; otherwise the item is spent on the enemy.
bool TypeGate(kiv::Frame& frame, const char* type, const kiv::Value& wrongLine) {
    if (!Eq(E(enemy_type), kiv::Value(type))) {
        Log(frame, wrongLine);
        KeepOpen(frame);
        return false;
    }
    if (Lt(E(enemy_health), 1)) {
        EnemyDead(frame);
        return false;
    }
    return true;
}

void Cassette(kiv::Frame& frame, int k, const kiv::Value& sound) {
    Script(thing);
    if (!Eq(G(item_casssetteplayer), 0)) {
        G(playing_cassette).set(0, Self(item_image));
        G(playing_cassette).set(1, 0);
        G(playing_cassette).set(2, Call(ds_list_find_value, Of(kv_object::overload, deck_cassettelength).get(), k));
        G(playing_cassette).set(3, Call(ds_list_find_value, Of(kv_object::overload, deck_cassettebonus).get(), k));
        Consume(frame);
        kv_items::UseSound(frame, sound);
    } else {
        KeepOpen(frame);
        Log(frame, Str("You need a working CASSETTE PLAYER."));
    }
}

void Use(kiv::Frame& frame, int n, const kiv::Value& sound) {
    auto useSound = [&] { kv_items::UseSound(frame, sound); };
    switch (n) {
        case 4:
            G(funds) += 2;
            Log(frame, T(trnsl_nicering, 4));
            SpendWorn(frame, G(item_sml_name), G(item_taken), kv_global::item_hidden_sml, kiv_ScriptIn_item_script_sml);
            Close(frame);
            break;
        case 6:
            G(status_stiches) += 1;
            Log(frame, T(trnsl_sewingkit, 4));
            BloodSplat(frame);
            Stamina(frame, -3);
            G(charisma) -= 1;
            Sound(frame, 38);
            Consume(frame);
            break;
        case 8:
            Reason(frame, -3);
            Log(frame, T(trnsl_winebottle, 4));
            Script(newcard_status, kv_object::stat_001_hangover);
            Script(newcard_item, kv_object::itm_035_emptybottle);
            Consume(frame);
            break;
        case 9:
        case 45: {
            const bool foreign = n == 45;
            Reason(frame, foreign ? -2 : -1);
            Log(frame, T(trnsl_cigarettes, 6));
            Log(frame, T(trnsl_cigarettes, 5));
            G(cigarettes) += kiv::Value(foreign ? 14 : 12) + Call(choose, -1, 0, 1);
            if (Eq(G(char_portrait), 157)) G(cigarettes) += foreign ? 2 : 1;
            Nicotine(frame);
            Consume(frame);
            break;
        }
        case 12:
            DestroyEntry(frame, G(item_taken));
            Log(frame, T(trnsl_holycandle, 5));
            Reason(frame, -2);
            Sound(frame, 25);
            Close(frame);
            break;
        case 13:
            if (!InFight(frame)) return NotInFight(frame);
            if (!Eq(E(enemy_type), Str("vampire"))) {
                Close(frame);
                Log(frame, T(trnsl_mummifiedheart, 4));
            } else {
                E(enemy_health) = 0;
                Log(frame, T(trnsl_mummifiedheart, 5));
                Consume(frame);
            }
            break;
        case 15: {
            Script(newcard_spell);
            kiv::Value r = Call(choose, 1, 2);
            Reason(frame, r);
            if (Eq(r, 1)) Log(frame, T(trnsl_librarynotes, 4));
            if (Eq(r, 2)) Log(frame, T(trnsl_librarynotes, 6));
            kiv::Value c = Call(choose, 0, 0, 0, 0, 1);
            if (Eq(c, 1)) {
                Log(frame, T(trnsl_librarynotes, 5));
                DestroyEntry(frame, G(item_taken));
            }
            Close(frame);
            break;
        }
        case 17:
            if (!InFight(frame)) return NotInFight(frame);
            E(enemy_health) = E(enemy_health).get() - 2;
            Log(frame, Script(scrScript, 143, G(LOC_small)));
            if (Eq(E(enemy_type), Str("plant"))) {
                E(enemy_health) = E(enemy_health).get() - 6;
                Log(frame, Script(scrScript, 144, G(LOC_small)));
            }
            if (Eq(E(enemy_type), Str("eldritch"))) {
                E(enemy_health) = E(enemy_health).get() - 6;
                Log(frame, Script(scrScript, 144, G(LOC_small)));
            }
            WhiteFlash(frame);
            Call(audio_play_sound, 39, 1, 0);
            Consume(frame);
            break;
        case 19:
            Stamina(frame, -2);
            Sound(frame, 38);
            Consume(frame);
            break;
        case 22:
            Log(frame, T(trnsl_longpigsteak, 4));
            BloodSplat(frame);
            if (Eq(G(status_hunger), 0)) Script(newcard_curse, kv_object::stat_006_hunger);
            Stamina(frame, -2);
            Consume(frame);
            useSound();
            break;
        case 24: return Cassette(frame, 0, sound);
        case 25: return Cassette(frame, 1, sound);
        case 77: return Cassette(frame, 2, sound);
        case 26:
            Log(frame, T(trnsl_lumpofflesh, 4));
            Log(frame, T(trnsl_lumpofflesh, 5));
            BloodSplat(frame);
            Script(newcard_random, Str("curse_mutation"));
            Stamina(frame, -5);
            Consume(frame);
            useSound();
            break;
        case 28:
            Reason(frame, 2);
            Self(effect) = Call(choose, 1, 2, 3, 4);
            if (Eq(Self(effect), 1)) {
                Log(frame, T(trnsl_grimoire, 3));
                G(experience) += 15;
            }
            if (Eq(Self(effect), 2)) {
                Log(frame, T(trnsl_grimoire, 4));
                Script(newcard_spell);
            }
            if (Eq(Self(effect), 3)) {
                Log(frame, T(trnsl_grimoire, 5));
                Script(newcard_random, Str("curse"));
            }
            if (Eq(Self(effect), 4)) {
                Log(frame, T(trnsl_grimoire, 6));
                Script(doom_add, -4);
            }
            useSound();
            break;
        case 31:
            Log(frame, T(trnsl_glasseye, 4));
            Log(frame, T(trnsl_glasseye, 5));
            Log(frame, T(trnsl_glasseye, 6));
            BloodSplat(frame);
            G(status_glasseye) = 1;
            G(perception) += 1;
            Stamina(frame, 3);
            Reason(frame, 1);
            Consume(frame);
            useSound();
            break;
        case 34:
            if (!InFight(frame)) return NotInFight(frame);
            E(enemy_health) = E(enemy_health).get() - Call(choose, 4, 5, 6);
            Stamina(frame, Call(choose, 1, 2));
            Log(frame, T(trnsl_curseddoll, 4));
            Close(frame);
            useSound();
            break;
        case 37:
        case 107:
            Stamina(frame, -1);
            Log(frame, T(trnsl_bottlemilk, 4));
            Script(newcard_item, kv_object::itm_035_emptybottle);
            Consume(frame);
            useSound();
            break;
        case 39:
            Reason(frame, kiv::Value(0) - G(allies).get());
            useSound();
            Script(newcard_item, kv_object::itm_035_emptybottle);
            Consume(frame);
            break;
        case 41:
            if (!InFight(frame)) return NotInFight(frame);
            E(enemy_power) = 0;
            Log(frame, T(trnsl_dustofseeing, 4));
            Consume(frame);
            useSound();
            break;
        case 42:
            Reason(frame, -2);
            Log(frame, T(trnsl_prescriptionpills, 4));
            useSound();
            Script(small_card_discard);
            break;
        case 46:
            G(experience) += 10;
            Sound(frame, 26);
            Script(small_card_discard);
            break;
        case 47:
            Stamina(frame, -2);
            Script(doom_add, -2);
            Sound(frame, 26);
            Consume(frame);
            break;
        case 53:
            if (!InFight(frame)) return NotInFight(frame);
            if (!Eq(E(can_run), true)) {
                Log(frame, T(trnsl_pocketknife, 5));
                Close(frame);
                useSound();
            } else {
                E(enemy_run) = 1;
                E(enemy_reward) = Str("");
                E(enemy_reward_type) = Str("");
                E(enemy_health) = 0;
                E(s_enemy_health) = 0;
                E(runner) = 310;
                E(turn_active) = false;
                E(slot_max) = 200;
                E(slot_taken) = 0;
                Log(frame, T(trnsl_pocketknife, 4));
                G(doom) -= 4;
                Consume(frame);
                useSound();
            }
            break;
        case 56:
            Log(frame, T(trnsl_corpsedust, 4));
            Log(frame, T(trnsl_corpsedust, 5));
            BloodSplat(frame);
            G(luck) -= 2;
            G(experience) += 20;
            Sound(frame, 38);
            Consume(frame);
            useSound();
            break;
        case 59:
            Reason(frame, -1);
            Consume(frame);
            useSound();
            break;
        case 62:
            if (Gt(G(funds), 3)) {
                Log(frame, T(trnsl_prescription, 5));
                Log(frame, T(trnsl_prescription, 6));
                G(status_prescriptionrioter) = 1;
                G(funds) -= 4;
                DestroyEntry(frame, G(item_taken));
            } else {
                Log(frame, T(trnsl_prescription, 7));
            }
            Close(frame);
            break;
        case 65:
            G(dexterity) += 1;
            G(bonus_dexterity) += 1;
            Script(small_card_discard);
            break;
        case 66:
            if (!InFight(frame)) return NotInFight(frame);
            if (!TypeGate(frame, "ghost", T(trnsl_holycandle, 4))) return;
            Log(frame, T(trnsl_salt, 4));
            Consume(frame);
            E(enemy_health) = E(enemy_health).get() - 8;
            Sound(frame, 25);
            break;
        case 71:
            if (!InFight(frame)) return NotInFight(frame);
            if (!TypeGate(frame, "eldritch", T(trnsl_canofacid, 4))) return;
            Log(frame, T(trnsl_canofacid, 5));
            Consume(frame);
            WhiteFlash(frame);
            E(enemy_health) = E(enemy_health).get() - 7;
            Sound(frame, 25);
            break;
        case 93: {
            Script(thing);
            if (Eq(G(item_sewingkit), 0)) Log(frame, T(trnsl_blackhair, 5));
            // Only the first sewing kit takes the hair: the black hair is
            // used up once.
            kiv::Value kit = T(trnsl_sewingkit, 0);
            bool converted = false;
            With(kv_object::o_item_small) {
                if (!converted && Eq(Self(spell_name), kit)) {
                    converted = true;
                    Call(instance_destroy);
                }
            }
            if (converted) {
                Log(frame, T(trnsl_blackhair, 4));
                DestroyEntry(frame, G(item_taken));
                Script(newcard_item, kv_object::itm_094_sewingkithair);
            }
            Sound(frame, 38);
            Close(frame);
            break;
        }
        case 94:
            G(status_stiches) += 1;
            Log(frame, T(trnsl_sewingkithair, 4));
            BloodSplat(frame);
            Stamina(frame, -3);
            Reason(frame, -3);
            Sound(frame, 38);
            Consume(frame);
            break;
        case 95:
        case 96:
            if (!InFight(frame)) return NotInFight(frame);
            if (!TypeGate(frame, n == 95 ? "human" : "plant", Script(scrScript, n == 95 ? 552 : 553, G(LOC_small)))) return;
            Log(frame, T(trnsl_tomeofrot, 4));
            Consume(frame);
            E(enemy_health) = E(enemy_health).get() - 8;
            Sound(frame, 25);
            BloodSplat(frame);
            Log(frame, T(trnsl_tomeofrot, 5));
            if (n == 95) Script(newcard_injury, kv_object::stat_028_mangledhand);
            else Script(newcard_random, Str("injury"));
            break;
        case 99:
            Stamina(frame, -4);
            G(item_painmedication) += 2;
            Consume(frame);
            break;
        case 100:
            Reason(frame, -4);
            G(item_experimentaldrug) += 2;
            Consume(frame);
            break;
        case 104:
            G(ammo) += 3;
            Consume(frame);
            break;
        case 108:
            Log(frame, T(trnsl_medicalkit, 4));
            Script(newcard_item, kv_object::itm_087_bandage);
            Script(newcard_item, kv_object::itm_087_bandage);
            Consume(frame);
            break;
        case 110:
            Reason(frame, -2);
            Log(frame, T(trnsl_bottlemilk, 4));
            Consume(frame);
            useSound();
            break;
        case 115:
            G(mystery_damage) += 2;
            Consume(frame);
            useSound();
            break;
        case 118:
        case 142:
            G(free_curse) += 1;
            Log(frame, n == 118 ? T(trnsl_oldcoin, 4) : T(trnsl_stuffedtoy, 4));
            WhiteFlash(frame);
            Consume(frame);
            useSound();
            break;
        case 122:
            G(ruza_faith) -= 7;
            SpendWorn(frame, G(item_acc_name), G(item_taken_acc), kv_global::item_hidden_acc, kiv_ScriptIn_item_script_acc);
            Close(frame);
            useSound();
            Log(frame, T(trnsl_bronzecrucifix, 4));
            break;
        case 124:
            if (!InFight(frame)) return NotInFight(frame);
            if (!Eq(E(enemy_type), Str("human"))) {
                Close(frame);
                Log(frame, Script(scrScript, 137, G(LOC_spl)));
            } else if (Lt(E(enemy_health), 13)) {
                E(enemy_health) = 0;
                Log(frame, Script(scrScript, 135, G(LOC_spl)));
                if (Eq(E(enemy_name), T(e57_setup, 0)) && Eq(G(achiev)[7][0], Str("")))
                    Script(achievement_unlock, 7, 0);
                Consume(frame);
            } else {
                Log(frame, Script(scrScript, 136, G(LOC_spl)));
                Close(frame);
            }
            break;
        case 127:
            Log(frame, T(trnsl_gobletblood, 4));
            Log(frame, T(trnsl_gobletblood, 5));
            BloodSplat(frame);
            Stamina(frame, -6);
            Reason(frame, -6);
            Consume(frame);
            if (Eq(G(achiev)[1][8], Str(""))) Script(achievement_unlock, 1, 8);
            break;
        case 128:
            Close(frame);
            Script(instance_create, 0, 0, kv_object::ending_acid);
            break;
        case 129:
            Log(frame, T(trnsl_occultdiary, 4));
            Script(doom_add, -3);
            Consume(frame);
            break;
        case 130:
            SpendWorn(frame, G(item_acc_name), G(item_taken_acc), kv_global::item_hidden_acc, kiv_ScriptIn_item_script_acc);
            Close(frame);
            useSound();
            Stamina(frame, -2);
            Log(frame, T(trnsl_ritualmaskpumpkin, 5));
            break;
        case 138: {
            if (Le(G(item_chainsawnofuel), 0)) {
                Log(frame, T(trnsl_fuel, 5));
                Close(frame);
                break;
            }
            kiv::Value empty = T(trnsl_chainsawnofuel, 0);
            With(kv_object::o_item_small) {
                if (Eq(Self(spell_name), empty)) Call(instance_destroy);
            }
            Script(newcard_item, kv_object::itm_139_chainsaw);
            Log(frame, T(trnsl_fuel, 4));
            Consume(frame);
            break;
        }
        case 141:
            Script(doom_add, 2);
            G(maxstamina_mod) += 1;
            Stamina(frame, -1);
            WhiteFlash(frame);
            Consume(frame);
            useSound();
            break;
        case 145:
            Stamina(frame, 1);
            Reason(frame, -4);
            WhiteFlash(frame);
            Consume(frame);
            useSound();
            break;
        case 150:
            if (Gt(G(funds), 0)) {
                G(funds) -= 1;
                G(experience) += 10;
                Log(frame, T(trnsl_filmroll, 4));
            }
            if (Lt(G(funds), 1)) Log(frame, T(trnsl_filmroll, 5));
            Close(frame);
            useSound();
            break;
        case 151:
            Stamina(frame, 2);
            G(experience) += 8;
            Log(frame, T(trnsl_anatomybook, 4));
            BloodSplat(frame);
            Close(frame);
            useSound();
            break;
        case 153:
        case 158:
            if (InFight(frame)) {
                if (n == 153) {
                    Log(frame, T(trnsl_blessedshell, 4));
                    G(ammo) += 1;
                    Script(doom_add, 5);
                    E(combatmod_blessedshell) = E(combatmod_blessedshell).get() + 10;
                    DestroyEntry(frame, G(item_taken));
                    Sound(frame, 47);
                } else {
                    Log(frame, T(trnsl_baseball, 4));
                    E(enemy_power) = 0;
                    DestroyEntry(frame, G(item_taken));
                }
            } else {
                Self(bbb) = Script(instance_create, 0, 0, kv_object::o_combat_message);
                Of(Self(bbb).get(), my_text) = T(trnsl_blessedshell, 5);
            }
            Close(frame);
            useSound();
            break;
        case 157:
            G(funds) += 3;
            Script(doom_add, 4);
            Log(frame, T(trnsl_checkbook, 4));
            Close(frame);
            useSound();
            break;
        case 159:
            Reason(frame, -3);
            Stamina(frame, -3);
            Log(frame, T(trnsl_favoritesnacks, 4));
            Consume(frame);
            useSound();
            break;
        default: break;
    }
}

}  // namespace

KIV_SCRIPT(script_item_use) {
    Line(1); Script(thing);
    int n = 0;
    Line(2); for (int c : kHandled)
                 if (Eq(Arg(0), c)) n = c;
    if (n == 0) return result;
    // The use sound is the card's, read before a step can take the card away.
    kiv::Value sound = Self(item_sound);
    Line(3 + n); Use(frame, n, sound);
    return result;
}
