// newcombat_init(): starts a fight on the calling enemy. The whole combat
// state the screen reads afterwards is set here: the click state, the turn
// planner, the start values of the screen and of both enemies, the tutorial
// fight, the curtains, the slowed mystery music, the damage bonus of
// `extra_damage[0]` and the time multipliers of the four move categories.
// On the way the player's custom mystery cards, two statuses and one worn
// mask act. Its one random draw is `rambler`, last.
#include "game/scripts/combat/Combat.h"
#include "game/scripts/combat/newcombat_init_start.h"

namespace {

// The pair of effects at `at` and `at + 1` of the active custom mystery's
// row: each of the four combat-start names runs its effect with the value.
void CustomCardPair(kiv::Frame& frame, int at) {
    kiv::Value row = G(custom_mystery)[G(cusMys_id).get()];
    kiv::Value name = row[at], value = row[at + 1];
    if (Eq(name, Str("combat_doom"))) Script(doom_add, value);
    if (Eq(name, Str("combat_exp"))) G(experience) += value;
    if (Eq(name, Str("combat_stamina"))) Script(event_stamina_loss, value);
    if (Eq(name, Str("combat_reason"))) Script(event_reason_loss, value);
}

}  // namespace

KIV_SCRIPT(newcombat_init) {
    Line(1); Script(click_init);
    Line(2); Script(combatsequence_init);
    Line(3); With(kv_object::o_status_small) {
                 if (Eq(Self(spell_name), Str("CARD_AAA"))) {
                     CustomCardPair(frame, 84);
                     CustomCardPair(frame, 86);
                 }
                 if (Eq(Self(spell_name), Str("CARD_BBB"))) {
                     CustomCardPair(frame, 88);
                     CustomCardPair(frame, 90);
                 }
             }
    Line(4); Self(patient_killed) = false;
             Self(shown_jp) = Str("");
             Self(subtitle) = Str("");
             kv_combat_start::Set(frame, kv_combat_start::kPacing);
             Self(eye_displayed) = false;
             Self(weakness_learn) = false;
             Self(second_enemy) = false;
             Self(s_enemy_health) = 0;
             Self(s_enemy_power) = 0;
             Self(enemy_penalty).set(1, 0, 0);
             Self(enemy_penalty).set(1, 1, Str("STA"));
             Self(s_enemy_name) = Str("");
             Self(second_target) = 0;
             Self(second_triggera) = 0;
             Self(second_triggerb) = 0;
             kv_combat_start::Set(frame, kv_combat_start::kTutorial);
    Line(5); if (Eq(G(combat_tutorial), 0)) {
                 Self(combat_tutorial) = 1;
                 G(combat_tutorial) = 1;
                 Self(enemy_type) = Str("human");
             }
    Line(6); kv_combat_start::Set(frame, kv_combat_start::kStage);
    Line(7); Script(instance_create, 0, 0, kv_object::o_curtain);
             Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(8); kv_combat_start::Set(frame, kv_combat_start::kFirstTurn);
    Line(9); if (Eq(G(debug), 1)) Call(audio_stop_sound, 56);
             Call(audio_sound_gain, G(music_mystery), 0.5 * G(volume_ini).get(), 300);
             Call(audio_sound_pitch, G(music_mystery), 0.5);
    Line(10); kv_combat_start::Set(frame, kv_combat_start::kFade);
    // The blood-mania perk's curse terms: whole curses give n - 1 damage (so
    // -1 with none) and take 0.02 each from the general time factor.
    Line(11); kiv::Value curse_damage = 0, curse_time = 0;
              if (Gt(G(upgrade_bloodmania), 0)) {
                  curse_damage = Call(floor, G(active_curses) - 0.125);
                  curse_time = G(active_curses) * 0.02;
              }
    Line(12); if (Gt(G(status_fearful), 0)) {
                  Script(event_reason_loss, 1);
                  Script(log, TranslArray(trnsl_fearful)[3]);
              }
              if (Gt(G(status_masochistic), 0)) {
                  Script(event_reason_loss, -1);
                  Script(log, TranslArray(trnsl_masochistic)[3]);
              }
    Line(13); Self(extra_damage).set(3, 0);
              Self(extra_damage).set(2, 0);
              Self(extra_damage).set(0, 0);
              auto add = [&](const kiv::Value& amount) { Self(extra_damage).set(0, Self(extra_damage)[0] + amount); };
              if (Eq(G(item_eq_type), Str("sharp")) && Gt(G(upgrade_sharpeningstone), 0)) add(1);
              if (Eq(G(chosen_god), 2)) add(1);
              if (Eq(G(item_acc_name), ItemName(trnsl_funnymask))) {
                  if (Lt(G(sanity), G(body))) Script(event_reason_loss, -1);
                  else Script(event_stamina_loss, -1);
              }
              if (Eq(G(upgrade_hardknock), 1) && Gt(G(status_nicotinerush), 0)) add(1);
              add(G(ally_hiker));
              add(G(status_bloodfrenzy));
              add(G(ally_attackdog));
              add(G(custMys_damagedealt));
              if (Eq(G(item_eq_name), ItemName(trnsl_meatcleaver)) && Eq(Self(enemy_type), Str("human"))) add(1);
              if (Eq(G(item_eq_name), ItemName(trnsl_meatcleaver)) && Eq(Self(enemy_type), Str("monster"))) add(1);
              if (Gt(G(upgrade_anatomyclass), 0) && Eq(Self(enemy_type), Str("human"))) add(1);
              if (Gt(G(upgrade_secondsight), 0) && Eq(Self(enemy_type), Str("ghost"))) add(1);
              if (Gt(G(upgrade_secondsight), 0) && Eq(Self(enemy_type), Str("eldritch"))) add(1);
              if (Eq(G(item_acc_name), ItemName(trnsl_stalkersmask)) && Eq(Self(enemy_type), Str("human"))) add(1);
              add(G(item_acc_extradamage) + G(mystery_damage));
              add(curse_damage);
              if (IsEnemyCard(e87) && Eq(G(mystery_trigger)[1], 0)) add(1);
              if (IsEnemyCard(e87) && Eq(G(mystery_trigger)[2], 0)) add(1);
              if (Eq(G(upgrade_zeal), 1)) add(1);
              if (Eq(G(char_portrait), 154) && Lt(G(ruza_faith), -5)) add(1);
              if (Gt(G(upgrade_corestrength), 0)) add(1);
              if (Gt(G(ritual_combat_bonus), 0)) add(G(ritual_combat_bonus));
    Line(14); Self(timemod_nicotine) = Gt(G(status_nicotinerush), 0) ? 0.9 : Gt(G(status_nicotinewithdrawal), 0) ? 1.2 : 1.0;
              Self(timemod_drenched) = Gt(G(status_drenched), 0) ? 1.1 : 1.0;
              Self(timemod_swimmer) = Gt(G(upgrade_fastswimmer), 0) ? 0.85 : 1.0;
              Self(timemod_adrenaline) = Gt(G(upgrade_adrenaline), 0) ? 0.85 : 1.0;
              Self(timemod_masako) = Gt(G(ally_masako), 0) ? 0.85 : 1.0;
              Self(timemod_ringingears) = Gt(G(status_ringingears), 0) ? 1.2 : 1.0;
              Self(mod_allydistract) = 1;
    Line(15); kiv::Value books = 1;
              if (Eq(G(item_sml_name), ItemName(trnsl_bookstrap))) books = 1 - 0.1 * G(item_books).get();
              kiv::Value heart = Eq(G(dodo_effect)[3], 1) ? 1.1 : 1.0;
              Self(timemod_general) = kiv::Value(1) * heart * books * Self(mod_allydistract).get() *
                                      Self(timemod_ringingears).get() * Self(timemod_masako).get() - curse_time;
              Self(timemod_offensive) = kiv::Value(1) * G(timemod_offensive_slotc).get() * Self(timemod_nicotine).get() *
                                        Self(timemod_drenched).get() * G(startbonus_combatspeed).get() *
                                        Self(timemod_swimmer).get() * Self(timemod_adrenaline).get();
              Self(timemod_spiritual) = kiv::Value(1) * G(timemod_spiritual_slotb).get() *
                                        G(timemod_spiritual_slotc).get() * Self(timemod_nicotine).get();
              Self(timemod_defensive) = Self(timemod_nicotine);
              Self(timemod_support) = Self(timemod_nicotine);
              Self(timemod_fame) = Gt(G(upgrade_fame), 0) ? 1 - 0.04 * G(allies).get() : kiv::Value(1);
              Self(action_offensive) = Self(timemod_general).get() * Self(timemod_offensive).get() *
                                       Self(timemod_fame).get() * Self(mod_allydistract).get();
              Self(action_defensive) = Self(timemod_general).get() * Self(timemod_defensive).get() *
                                       Self(timemod_fame).get() * Self(mod_allydistract).get();
              Self(action_spiritual) = Self(timemod_general).get() * Self(timemod_spiritual).get() *
                                       Self(timemod_fame).get() * Self(mod_allydistract).get();
              Self(action_support) = Self(timemod_general).get() * Self(timemod_support).get() *
                                     Self(timemod_fame).get() * Self(mod_allydistract).get();
    Line(16); kv_combat_start::Set(frame, kv_combat_start::kScreen);
              Self(my_exp_bonus) = 0;
              Self(slot_max) = 200 - 20 * G(status_weirdlump).get() - 20 * G(status_collapsedlung).get();
              Self(slot_taken) = 0;
              for (int i = 1; i <= 8; ++i) {
                  Self(slot).set(i, 0, 0);
                  Self(slot).set(i, 1, Str(""));
              }
              kv_combat_start::Set(frame, kv_combat_start::kTurns);
    Line(17); G(ritual).set(1, 0, false);
              G(ritual).set(0, 0, 1);
              for (int i = 1; i <= 5; ++i) Self(temp_ritual).set(i, 0);
    Line(18); Self(rambler) = Call(choose, 1, 2, 3);
              Self(combatmod_blessedshell) = 0;
    return result;
}
