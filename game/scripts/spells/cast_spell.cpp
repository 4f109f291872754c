// cast_spell(number): carries out a spell with the card it was cast from as
// self: the press is consumed, a broken jaw refuses every spell, the
// experience bonus of the occult signs is drawn, the spell's branch runs
// step by step, and whatever happened the open spell card closes. A branch
// aimed at the enemy reads the enemy's values from the first instance of
// the fight and writes the result to every instance; health may go below 0.
#include "game/scripts/spells/Spells.h"

namespace {

using kv_spells::SpellText;


// The spell's own line n (its text array; Time Warp's in English).
kiv::Value Own(kiv::Frame& frame, const kv_spells::Spell* s, int n) {
    return s ? kv_spells::TextOfSpell(frame, *s, n) : Str("");
}
kiv::Value Generic(kiv::Frame& frame, int n) { return SpellText(frame, kv_self::trnsl_spellgeneric.id, n); }

kiv::Value EnemyHealth([[maybe_unused]] kiv::Frame& frame) { return Of(kv_object::parent_newcombat, enemy_health).get(); }
void SetEnemyHealth([[maybe_unused]] kiv::Frame& frame, const kiv::Value& v) { Of(kv_object::parent_newcombat, enemy_health) = v; }
void Hit(kiv::Frame& frame, double n) { SetEnemyHealth(frame, EnemyHealth(frame) - kiv::Value(n)); }
kiv::Value Penalty([[maybe_unused]] kiv::Frame& frame) {
    kiv::Value p = Of(kv_object::parent_newcombat, enemy_penalty).get();
    if (!Call(is_array, p).truth() || !Call(is_array, p[0]).truth() || Lt(Call(array_length, p[0]), 1)) return kiv::Value();
    return p[0][0];
}
void SetPenalty(kiv::Frame& frame, const kiv::Value& v) {
    With(kv_object::parent_newcombat) Self(enemy_penalty).set(0, 0, v);
}

}  // namespace

KIV_SCRIPT(cast_spell) {
    const kv_spells::Spell* spell = nullptr;
    for (const kv_spells::Spell& s : kv_spells::kSpells)
        if (Eq(Arg(0), s.number)) spell = &s;
    auto log_own = [&](int n) { Script(log, Own(frame, spell, n)); };
    auto restart = [&] { Script(new_card); };
    auto after = [&](int s) { Script(casting_spell, s); };
    auto sound = [&](int s) { Script(audio_play_sound_ext, s, 1, 0); };
    auto pay = [&](int n) { Script(sanity_cost, n); };
    auto press = [&] { Script(thing); };
    auto flash = [&] { Script(instance_create, 0, 0, kv_object::o_curtain_white); };
    auto splat = [&] { Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat); };
    auto consume = [&] {
        if (Call(instance_exists, G(item_taken)).truth()) Call(instance_destroy, G(item_taken));
    };
    // One free cast instead of the branch's own price, when one is left.
    auto free_or = [&](auto&& pay_it) {
        if (Gt(G(free_spell), 0)) G(free_spell) -= 1;
        else pay_it();
    };
    auto stamina = [&](double n) { Script(event_stamina_loss, n); };
    auto reason = [&](double n) { Script(event_reason_loss, n); };
    auto doom = [&](double n) { Script(doom_add, n); };
    // Refusals aimed at the enemy: true when the branch must stop.
    auto fight_check = [&] {
        if (Call(instance_exists, kv_object::parent_newcombat).truth()) return false;
        Script(log, SpellText(frame, kv_self::combat_moveenemy.id, 0));
        restart();
        return true;
    };
    auto target_check = [&] {
        if (!Lt(EnemyHealth(frame), 1)) return false;
        Script(log, Generic(frame, 0));
        restart();
        return true;
    };
    auto ritual = [&](const VariableRef* flag) {
        Script(spell_script_ritual);
        if (flag) kiv::Var(g_GlobalObject, flag->id) = 1;
        G(ritual_active) = Own(frame, spell, 4);
    };

    Line(1); Script(thing);
    Line(2); if (!Eq(G(status_brokenjaw), 0)) {
                 restart();
                 Script(log, SpellText(frame, kv_self::trnsl_stat_brokenjaw.id, 4));
                 Call(instance_destroy, kv_object::o_spell);
                 return result;
             }
    Line(3); kiv::Value bonus = Eq(Arg(0), 23) ? Call(choose, 4, 5, 6, 7) : Call(choose, 1, 2, 3);
             kiv::Value notice = Eq(G(language), 1)
                                     ? Generic(frame, 5) + Str(" (EXP+") + Call(string, bonus) + Str(")")
                                     : Generic(frame, 5) + Str(" (+") + Call(string, bonus) + Str(" ") +
                                           Call(string_copy, Script(scrScript, 37, G(LOC_ui)), 1, 3) + Str(")");
    auto exp = [&] {
        if (Gt(G(upgrade_occultsigns), 0)) {
            G(experience) += bonus;
            Script(log, notice);
        }
    };
    Line(4); switch (spell ? spell->number : 0) {
        case 1:
            if (fight_check() || target_check()) break;
            press(); flash(); log_own(3); after(39); Hit(frame, 5); reason(-2); G(sanity_mod) -= 1; exp();
            break;
        case 2:
            press(); log_own(3); stamina(-4); pay(2); after(28); exp();
            break;
        case 3:
            if (fight_check() || target_check()) break;
            log_own(3); press(); Hit(frame, 6); pay(3); after(25); restart(); exp();
            break;
        case 4: {
            if (fight_check() || target_check()) break;
            log_own(3); press();
            kiv::Value body = G(body);
            Hit(frame, Lt(body, 6) ? 5 : Lt(body, 11) ? 4 : Lt(body, 16) ? 3 : 2);
            free_or([&] { stamina(2); }); sound(25); restart(); exp();
            break;
        }
        case 5:
            press(); pay(2); ritual(&kv_global::ritual_knpha); sound(25); restart(); exp();
            break;
        case 6:
            press(); restart();
            if (Eq(G(shadows), 1)) { restart(); log_own(4); break; }
            restart(); log_own(3); G(shadows) = 1; pay(4); exp();
            break;
        case 7:
            if (fight_check()) break;
            if (!Eq(Of(kv_object::parent_newcombat, enemy_type), Str("eldritch"))) {
                Script(log, Generic(frame, 4)); restart(); break;
            }
            if (target_check()) break;
            if (!Gt(Penalty(frame), 1)) { log_own(4); break; }
            log_own(3); SetPenalty(frame, Penalty(frame) - kiv::Value(1));
            free_or([&] { stamina(3); }); exp();
            break;
        case 8:
            if (fight_check() || target_check()) break;
            log_own(3); press(); Hit(frame, 3); stamina(-2); pay(4); sound(25); restart(); exp();
            break;
        case 9:
            sound(39);
            if (!Eq(G(spell_thirdeye), 0)) { log_own(4); break; }
            G(spell_thirdeye) = 1; G(perception) += 1; G(knowledge) += 1; pay(3); log_own(3); exp();
            break;
        case 10:
            if (fight_check() || target_check()) break;
            log_own(3); press(); Hit(frame, 8); stamina(1); pay(1); doom(2); after(28); restart(); exp();
            break;
        case 11:
            sound(39); G(strength) += 1; log_own(3); pay(4); consume(); exp();
            break;
        case 12:
            // Both seals share one line, the first seal's.
            sound(39); G(knowledge) += 1; Script(log, SpellText(frame, kv_self::trnsl_sealofsavvesh.id, 3)); pay(4);
            consume(); exp();
            break;
        case 13:
            if (fight_check()) break;
            if (!Eq(Of(kv_object::parent_newcombat, enemy_type), Str("human"))) {
                Script(log, Generic(frame, 3)); restart(); break;
            }
            if (target_check()) break;
            log_own(3); after(39); SetEnemyHealth(frame, 0); pay(4); consume(); exp();
            break;
        case 14:
            pay(4); log_own(3); ritual(&kv_global::ritual_combat_bonus); sound(25); restart(); exp();
            break;
        case 15:
            pay(4); log_own(3); Script(script_newally); sound(25); restart(); consume(); exp();
            break;
        case 16: {
            static const char* const kStats[] = {"strength", "dexterity", "perception", "charisma", "knowledge"};
            doom(10);
            for (int draw = 0; draw < 2; ++draw) {
                kiv::Value stat = Call(choose, Str("strength"), Str("dexterity"), Str("perception"), Str("charisma"),
                                       Str("knowledge"));
                if (draw == 0) Self(stat1) = stat;
                else Self(stat2) = stat;
                // The stat named is raised through a switch over the five names.
                for (int k = 0; k < 5; ++k) {
                    if (!Eq(stat, kiv::Value(kStats[k]))) continue;
                    switch (k) {
                        case 0: G(strength) += 1; break;
                        case 1: G(dexterity) += 1; break;
                        case 2: G(perception) += 1; break;
                        case 3: G(charisma) += 1; break;
                        default: G(knowledge) += 1; break;
                    }
                }
            }
            sound(25); log_own(3); restart(); exp();
            break;
        }
        case 17:
            if (fight_check() || target_check()) break;
            press();
            if (Gt(Penalty(frame), 0)) SetPenalty(frame, Penalty(frame) - kiv::Value(1));
            log_own(3); pay(3); sound(25); restart(); exp();
            break;
        case 18:
            pay(2); ritual(nullptr); sound(25); restart(); exp();
            break;
        case 19:
            G(spell_shroud) = 1; pay(3); sound(25); restart(); log_own(3); exp();
            break;
        case 20:
            reason(-1); stamina(2); log_own(3); pay(0); sound(25); restart(); exp();
            break;
        case 21:
            if (!Call(instance_exists, kv_object::o_event).truth()) {
                Script(log, Generic(frame, 2));
            } else if (!Eq(Of(kv_object::o_event, event_location), Str(""))) {
                With(kv_object::o_event) Call(instance_destroy, Self(id));
                Script(draw_card, 30); consume(); pay(3); exp();
            }
            sound(25); restart();
            break;
        case 22:
            after(39); stamina(-2); log_own(3); press(); exp(); consume();
            break;
        case 23:
            if (!Gt(G(experience), 9)) { log_own(4); break; }
            reason(-2); free_or([&] { G(experience) -= 10; }); after(25); restart(); log_own(3); exp();
            break;
        case 24:
            if (fight_check() || target_check()) break;
            if (Eq(Of(kv_object::parent_newcombat, enemy_type), Str("eldritch"))) {
                Script(log, Generic(frame, 1)); restart(); break;
            }
            press(); doom(7); SetEnemyHealth(frame, 0); log_own(3); after(25); restart(); consume(); exp();
            break;
        case 25:
            press(); log_own(Eq(Call(choose, 3, 4), 3) ? 3 : 4); G(funds) += 1; splat();
            free_or([&] { stamina(2); }); after(28); exp();
            break;
        case 26:
            stamina(-3); log_own(3); G(body_mod) -= 2; after(25); restart(); exp();
            break;
        case 27:
            free_or([&] { stamina(2); }); log_own(3); doom(-6); after(25); restart(); consume(); exp();
            break;
        case 28:
            press();
            if (!Eq(G(spelleffect_teeth), false)) { log_own(4); break; }
            splat(); stamina(2); after(28); exp(); log_own(3); G(spelleffect_teeth) = true;
            break;
        case 29:
            press(); doom(-2); free_or([&] { stamina(2); }); consume(); sound(25); restart(); exp();
            break;
        case 30:
            if (!kv_spells::DeveloperUnlock(frame)) break;
            press(); log_own(3); free_or([&] { stamina(4); }); after(28);
            ritual(&kv_global::ritual_protectivecarvings); exp();
            break;
        case 31:
            press(); free_or([&] { doom(4); }); after(28); G(free_heal) += 1; exp();
            break;
        case 32:
            press(); Script(newcard_random, Str("nastyinjury")); reason(-3); stamina(-3); after(28); exp();
            break;
        case 33:
            if (fight_check() || target_check()) break;
            press(); flash(); log_own(3); after(39); Hit(frame, 6); G(body_mod) -= 1; exp();
            break;
        case 34:
            press(); G(free_curse) += 1; doom(4); after(28); exp();
            break;
        case 35:
            sound(39); doom(-G(items).get().real()); pay(2); consume(); exp();
            break;
        case 101: {
            if (!Call(instance_exists, kv_object::parent_newcombat).truth()) { log_own(4); restart(); break; }
            if (!Gt(Of(kv_object::parent_newcombat, enemy_power), 0)) break;
            press(); log_own(3); after(39);
            kiv::Value power = Of(kv_object::parent_newcombat, enemy_power).get() - kiv::Value(5);
            Of(kv_object::parent_newcombat, enemy_power) = power;
            if (Lt(power, 0)) Of(kv_object::parent_newcombat, enemy_power) = 0;
            after(39); doom(2); exp();
            break;
        }
        default:
            break;
    }
    Line(5); Call(instance_destroy, kv_object::o_spell);
    return result;
}
