// o_newgod's standing rules of a run: alarm 3 re-derives the caps and slots
// every 10 steps from the raw run state, alarm 6 applies the periodic checks
// every 30 (the cigarette ban, state achievements, the lone perk's bonus,
// the priest's faith brackets and old god 1's gaze).
#include "game/Switches.h"
#include "game/scripts/text/TranslText.h"
#include "game/kiv.h"
#include "game/scripts/hub/Maxima.h"
#include "game/scripts/runstate/Rescue.h"

namespace {

// The five stats the rules move together, in the order they are moved.
void AddToFive(const kiv::Value& v) {
    G(strength) += v;
    G(dexterity) += v;
    G(perception) += v;
    G(knowledge) += v;
    G(charisma) += v;
}

// The faith bracket of a faith value: 2, 1, 0, -1 or -2.
int Bracket(const kiv::Value& faith) {
    if (Gt(faith, 5)) return 2;
    if (Gt(faith, 0) && Lt(faith, 6)) return 1;
    if (Eq(faith, 0)) return 0;
    if (Gt(faith, -6) && Lt(faith, 0)) return -1;
    return -2;
}

}  // namespace

KIV_EVENT(o_newgod, Alarm_3) {
    Line(1); if (Eq(G(backstory), 12)) G(experience) = 0;
             if (Eq(G(heiress)[1], 1)) G(experience) = 0;
    Line(2); if (Gt(G(upgrade_eldritchpossession), 0)) {
                 kiv::Value b = Call(floor, G(active_curses) / kiv::Value(2.4));
                 if (Ne(Self(tempstat)[0], b)) {
                     AddToFive(kiv::Value(0) - Self(tempstat)[0]);
                     Self(tempstat).set(0, b);
                     AddToFive(b);
                 }
             }
    Line(3); static const double kBase[] = {21, 17, 13, 13, 21};
             for (int d = 0; d < 5; ++d)
                 if (Eq(G(difficulty), d)) Self(ccc) = kBase[d];
    Line(4); if (Eq(G(stat_doomcheck), 1)) {
                 for (const VariableRef* stat : {&kv_global::strength, &kv_global::dexterity, &kv_global::perception,
                                                 &kv_global::knowledge, &kv_global::charisma})
                     if (Lt(GId(stat->id), 1)) G(doom) = 100;
             }
    Line(6); if (Lt(G(funds), 0)) G(funds) = 0;
    Line(7); Self(temp_item).set(0, kv_text::IsItem(frame, G(item_acc_name), kv_self::trnsl_backpack.id) ? 2 : 0);
             Self(temp_item).set(1, Gt(G(upgrade_reportersbag), 0) ? 1 : 0);
             Self(temp_reasonloss) = kv_hub::TotemReasonLoss(frame);
             Self(temp_spell).set(0, kv_text::IsItem(frame, G(item_sml_name), kv_self::trnsl_ritualrobe.id) ? 1 : 0);
             Self(temp_item).set(2, Gt(G(ally_campdog), 0) ? 1 : 0);
             Self(temp_item).set(3, Gt(G(ally_aikosfriend), 0) ? 1 : 0);
             Self(temp_sanity).set(0, Gt(G(status_strengthinnumbers), 0) ? 1 : 0);
             Self(temp_sanity).set(1, Gt(G(upgrade_predestined), 0) ? 2 : 0);
             Self(temp_stamina).set(0, Gt(G(upgrade_unrelenting), 0) ? 2 : 0);
    Line(8); G(maxspells) = kiv::Value(4) + kiv::Value(2) * G(upgrade_arcanegrasp) + Self(temp_spell)[0];
    Line(9); G(maxitems) = kiv::Value(4) + Self(temp_item)[0] + Self(temp_item)[1] + Self(temp_item)[2] +
                           Self(temp_item)[3] - G(dodo_effect)[4];
             if (Gt(G(maxitems), 6)) G(maxitems) = 6;
    // The difficulty's base, the background's and the perks' terms (line 5)
    // and the maxima (line 10).
    Line(10); if (Eq(G(status_alwaysthere), 0)) {
                  kv_hub::Maxima m = kv_hub::Derived(frame, true);
                  G(sanity_max) = m.sanity;
                  G(body_max) = m.body;
              }
    Line(11); if (Eq(G(status_alwaysthere), 1)) {
                  G(sanity_max) = 8;
                  G(body_max) = 8;
                  if (Lt(G(body), 1) || Lt(G(sanity), 1)) kv_rescue::AlwaysThere(frame);
              }
    Line(12); Self(alarm).set(3, 10);
}

KIV_EVENT(o_newgod, Alarm_6) {
    Line(1); Self(alarm).set(6, 30);
    Line(2); kiv::Value ban = Script(scrScript, 589, G(LOC_small));
    Line(3); if (Eq(G(challenge), 2)) {
                 G(cigarettes) = 0;
                 With(kv_object::o_item_small) {
                     if (Eq(Self(spell_name), Of(kv_object::_transl, trnsl_cigarettes))) {
                         Call(instance_destroy);
                         Script(log, ban);
                     }
                     if (Eq(Self(spell_name), Of(kv_object::_transl, trnsl_foreigncigarettes))) {
                         Call(instance_destroy);
                         Script(log, ban);
                     }
                 }
             }
    Line(4); auto unlock = [&](int row, int column) {
                 if (Eq(G(achiev)[row][column], Str(""))) Script(achievement_unlock, row, column);
             };
             if (Gt(G(item_baseballbat), 0) && Gt(G(item_woodenbat), 0) && Eq(G(vormelin)[6], kv_switch::kSwitch6)) unlock(11, 2);
             if (Gt(G(cigarettes), 29)) unlock(1, 1);
             if (Gt(G(achiev_purify), 1)) unlock(1, 2);
             if (Eq(G(item_eq_name), Of(kv_object::_transl, trnsl_carpenterhammer)) && Gt(G(spell_expelevil), 0) &&
                 Gt(G(spell_regeneration), 0))
                 unlock(10, 1);
             if (Ne(G(status_glasseye), 0) && Ne(G(spell_thirdeye), 0)) unlock(2, 8);
             if (Gt(G(active_curses), 4)) unlock(6, 8);
             if (Eq(G(item_eq_name), Of(kv_object::_transl, trnsl_torch)) &&
                 Eq(G(item_acc_name), Of(kv_object::_transl, trnsl_flashlight)))
                 unlock(1, 7);
    Line(5); if (Eq(G(upgrade_onyourown), 1)) {
                 if (Eq(G(allies), 0) && !Self(priest_stat_bonus).truth()) {
                     AddToFive(1);
                     Self(priest_stat_bonus) = true;
                 }
                 if (Gt(G(allies), 0) && Self(priest_stat_bonus).truth()) {
                     AddToFive(-1);
                     Self(priest_stat_bonus) = false;
                 }
             }
    Line(6); if (Eq(G(char_portrait), 154) && Ne(G(ruza_faith), 100)) {
                 kiv::Value s = Self(priest_check_faith);
                 bool known = false;
                 for (int b = -2; b <= 2; ++b) known = known || Eq(s, b);
                 if (known) {
                     int n = Bracket(G(ruza_faith));
                     int was = s.int32();
                     if (was != n) {
                         if (was == 2) G(dexterity) -= 1;
                         if (was == -2) G(strength) -= 1;
                         if (n == 2) G(dexterity) += 1;
                         if (n == -2) G(strength) += 1;
                     }
                     Self(faith_health) = n;
                     Self(priest_check_faith) = n;
                 }
             }
    Line(7); if (Eq(G(chosen_god), 1)) {
                 // The gaze's line is the god's own entry of the text object's
                 // god names: the whole array would write every god's name,
                 // bracketed, as one line of the log.
                 kiv::Value gaze = kv_text::Transl(frame, kv_self::oldgod_extra.id, 1);
                 static const double kGaze[][2] = {{21, 0}, {42, 1}, {63, 2}, {84, 3}, {105, 4}, {126, 5}};
                 for (const auto& step : kGaze) {
                     if (!(Ge(G(doom), step[0]) && Eq(G(diruzodi_gaze), step[1]))) continue;
                     G(diruzodi_gaze) += 1;
                     G(strength) -= 1;
                     G(dexterity) -= 1;
                     G(charisma) -= 1;
                     G(perception) -= 1;
                     G(knowledge) -= 1;
                     Script(log, gaze);
                 }
             }
}
