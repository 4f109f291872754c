// parent_newcombat's Step: the click timer, then, while the fight is set up,
// the presentation counters, the rescue and the death, the rules of a few
// enemies, the halt and award once the enemies are down, the sprite timers
// and the turn clock that fires the queued actions. Its alarms announce the
// next turn and run the fight's end; the right button takes back the last
// queued action.
#include "game/scripts/combat/Fight.h"
#include "game/scripts/combat/Turn.h"

namespace {

// The victory line of the log in the player's language.
kiv::Value VictoryLine(kiv::Frame& frame) {
    kiv::Value n = Self(enemy_name), x = Call(string, Self(enemy_exp));
    kiv::Value c = Of(kv_object::_transl, combat)[2];
    double language = G(language).get().real();
    if (language == 1) return Str("あなたは") + n + Str("を撃破した。[EXP+") + x + Str("]");
    if (language == 2) return c + Str(" ") + n + Str(". [+") + x + Str("经验]");
    if (language == 3) return c + Str(" ") + n + Str(". [+") + x + Str("經驗]");
    if (language == 4) return n + Str("을/를 쓰러트렸다. [경험치+") + x + Str("]");
    if (language == 6) return c + Str(" ") + n + Str(". [+") + x + Str(" ERF]");
    return c + Str(" ") + n + Str(". [+") + x + Str(" EXP]");
}

}  // namespace

KIV_EVENT(parent_newcombat, Step_0) {
    Line(1); Script(click_load);
    Line(2); if (!Eq(Self(active), 1)) return;
    Line(3); if (Eq(G(wavy_ini), 0))
                 for (int k = 1; k <= 3; ++k) Self(wave).set(k, false);
    Line(4); for (int k = 1; k <= 3; ++k)
                 if (Eq(Self(flyaway)[k], true)) Self(flyy).set(k, Self(flyy)[k] - 4);
    Line(5); kv_fight::CheckTheFall(frame);
    Line(6); if (Eq(Self(second_enemy), true)) {
                 if (Lt(Self(s_enemy_health), 1) && Eq(Self(second_triggerb), 0)) {
                     Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
                     Self(second_triggerb) = 1;
                 }
                 if (Lt(Self(enemy_health), 1) && Eq(Self(second_triggera), 0)) {
                     Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
                     Self(second_triggera) = 1;
                 }
             }
    Line(7); if (Gt(G(mystery_trigger)[0], 99) && IsEnemyCard(e15)) {
                 G(mystery_end_choice) = 1;
                 Self(enemy_run) = 1;
                 Self(enemy_reward) = Str("");
                 Self(enemy_reward_type) = Str("");
                 Self(enemy_health) = 0;
             }
    Line(8); Self(tick) -= 1;
             if (Eq(Self(tick), 0)) {
                 Self(tick) = 30;
                 Self(extra_show) = Ne(Self(extra_show), 0) ? 0 : 1;
             }
    Line(9); if (IsEnemyNamed(e59_setup) && Gt(Self(enemy_health), 0) && Lt(Self(enemy_health), 49))
                 Self(enemy_health) = 99;
    Line(10); kv_fight::HandleTheFall(frame);
    Line(11); kv_fight::Slide(frame, kv_self::xx11, kv_self::xx12, kv_self::xx1now, kv_self::xx1time, kv_self::xx1timemaks);
              kv_fight::Slide(frame, kv_self::xx21, kv_self::xx22, kv_self::xx2now, kv_self::xx2time, kv_self::xx2timemaks);
              kv_fight::Slide(frame, kv_self::xx31, kv_self::xx32, kv_self::xx3now, kv_self::xx3time, kv_self::xx3timemaks);
    Line(12); bool down = Lt(Self(enemy_health) + Self(s_enemy_health), 1);
              if (down) {
                  if (IsEnemyNamed(e18_setup) && Eq(Self(patient_killed), false) && Gt(G(body), 0) &&
                      Gt(G(sanity), 0) && Eq(G(achiev)[10][2], Str("")))
                      Script(achievement_unlock, 10, 2);
                  Self(runner) = 310;
                  Self(turn_active) = false;
                  Self(slot_max) = 200;
                  Self(slot_taken) = 0;
              }
    Line(13); if (down && Eq(Self(won), 0)) {
                  if (Eq(Self(enemy_run), 0)) {
                      Script(log, VictoryLine(frame));
                      G(experience) += Self(enemy_exp);
                  }
                  Call(audio_sound_gain, G(music_combat), 0.4 * G(volume_ini).get(), 100);
                  Script(audio_play_sound_ext, 40, 1, 0);
                  Self(won) = 1;
              }
    Line(14); if (Eq(Self(won), 3) && Lt(Self(fadein), 14)) Self(fadein) += 0.4;
    Line(15); Script(newcombat_steptimer, 0);
              Script(newcombat_steptimer, 1);
              Script(newcombat_steptimer, 2);
              Script(newcombat_specialsteptimer, 0);
    Line(16); if (Lt(Self(num), 7)) Self(num) += 0.5;
              Self(sinus) += 0.05;
    Line(17); if (Eq(Self(turn_active), true)) Self(runner) += 3;
              if (Gt(Self(runner), 511)) {
                  Script(combat_sequenceend);
                  Self(runner) = 310;
                  Self(turn_active) = false;
                  Self(slot_max) = kv_fight::TurnBudget();
                  Self(slot_taken) = 0;
                  Self(slot_now) = 1;
                  Self(prepared) = false;
              }
              if (!Eq(Self(turn_active), true)) return;
              kv_fight::FireTheRows(frame, 8);
}

KIV_EVENT(parent_newcombat, Alarm_0) {
    Line(1); if (Eq(Self(turn_fade), 0)) {
                 Self(turn_fade) = 1;
                 Self(alarm).set(0, 5);
             } else {
                 Self(turn_display) = false;
             }
}

KIV_EVENT(parent_newcombat, Alarm_1) {
    Line(1); Self(turn) += 1;
             Self(turn_display) = true;
             Self(turn_fade) = 0;
             Self(alarm).set(0, 30);
    Line(2); if (IsEnemyNamed(e50_setup)) {
                 if (Lt(Self(turn), 4)) Script(log, Script(scrScript, 9, G(LOC_cbt)));
                 else {
                     kv_fight::LoseInto(frame, kv_object::ending_oetaru);
                 }
             }
}

KIV_EVENT(parent_newcombat, Alarm_4) {
    Line(1); Script(instance_create, 0, 0, kv_object::o_splatter);
    Line(2); Script(new_card);
    Line(3); Self(won) = 3;
    Line(4); Call(audio_sound_gain, G(music_combat), 0, 0);
    Line(5); Call(audio_play_sound, 48, 1, false);
             Call(audio_sound_gain, 48, G(volume_ini), 0);
    Line(6); if (Eq(Self(enemy_run), 0)) {
                 Script(audio_play_sound_ext, 43, 1, 0);
                 if (Eq(Self(enemy_reward_type), Str("item"))) {
                     kiv::Value card = Script(instance_create, 519, 0, kv_object::o_item_small);
                     Of(card, spell_name) = Self(enemy_reward_name);
                 }
             }
    Line(7); if (Eq(Self(enemy_run), 1)) {
                 if (!Eq(G(language), 1))
                     Script(log, Of(kv_object::_transl, combat)[10] + Str(" ") + Self(enemy_name) + Str("!"));
                 else
                     Script(log, Self(enemy_name) + Str("から逃げ切ることに成功した。"));
                 Script(audio_play_sound_ext, 43, 1, 0);
                 Call(audio_sound_pitch, 43, 0.7);
                 Call(audio_sound_pitch, 48, 0.7);
             }
}

KIV_EVENT(parent_newcombat, Mouse_5) {
    Line(1); if (Gt(Self(slot_taken), 0) && Eq(Self(turn_active), false) && Gt(Self(slot_now), 1)) {
    Line(2);     Self(slot_now) -= 1;
                 int32_t last = Self(slot_now).get().int32();
    Line(3);     Self(slot_taken) -= kv_turn::RequestedCost(Self(slot)[last]);
    Line(4);     EmptyPlanRow(last);
             }
}
