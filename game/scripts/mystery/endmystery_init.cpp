// endmystery_init(card pack, picture): the bookkeeping of a solved mystery,
// run once from its closing object's creation (self, which then stays as
// the summary card). In one pass: the mystery is marked completed, the
// cards that belong only to mysteries leave, the music falls silent, the
// summary's lines are written, the rewards and penalties of difficulty,
// background, character, perks, statuses, allies, items and old god are
// laid, the day advances and the temporary stat bonuses end. Old god 10's
// sum is taken last, from the values all the steps before it left.
#include "game/scripts/mystery/Mystery.h"

namespace {

using kv_text::Transl;
using kv_text::TranslElement;

// The five mystery-only items, by the display name a carried card shows.
const VariableRef* const kMysteryItems[] = {
    &kv_self::trnsl_vigilpamphlet, &kv_self::trnsl_friendsdiary, &kv_self::trnsl_architectsjournalfebruary82,
    &kv_self::trnsl_rodovezoheraldjune71, &kv_self::trnsl_burntnotes,
};

// The six statuses that end with a mystery.
struct Status {
    const VariableRef* array;
    int index;
};
const Status kEndingStatuses[] = {
    {&kv_self::trnsl_treatment, 1},      {&kv_self::trnsl_hangover, 0},   {&kv_self::trnsl_treatment, 3},
    {&kv_self::trnsl_stat_drenched, 0},  {&kv_self::trnsl_concussion, 0}, {&kv_self::trnsl_stat_ringingears, 0},
};

// The side-panel entries of `object` whose name is one of `names` leave; a
// name whose table is not filled yet matches nothing.
void Remove(kiv::Frame& frame, int32_t object, const std::vector<kiv::Value>& names) {
    With(object) {
        for (const kiv::Value& name : names)
            if (Eq(Self(spell_name), name)) {
                Call(instance_destroy);
                break;
            }
    }
}

kiv::Value Line18(kiv::Frame&, bool holds, const kiv::Value& text) { return holds ? text : kiv::Value(Str("")); }
kiv::Value Hash(kiv::Frame& frame, const VariableRef& array, int i) { return Str("#") + Transl(frame, array.id, i); }

// What one of old god 10's criteria adds to its sum.
kiv::Value Criterion(kiv::Frame& frame, const kiv::Value& k) {
    if (Eq(k, 0)) return kiv::Value(2) * G(allies);
    if (Eq(k, 1)) return kiv::Value(2) * G(funds);
    if (Eq(k, 2)) return kiv::Value(2) * G(items);
    if (Eq(k, 3)) return kiv::Value(2) * G(number_of_spells);
    if (Eq(k, 4)) return Call(floor, G(experience) / kiv::Value(10));
    if (Eq(k, 5)) return G(active_injuries);
    if (Eq(k, 6)) return G(active_curses);
    return kiv::Value(0);
}

}  // namespace

KIV_SCRIPT(endmystery_init) {
    Line(1); Self(custom) = false;
             Self(thing_pressed) = Str("");
             Self(event_location) = Str("");
             Self(can_i_click) = 60;
    Line(2); G(dodo_project_done) = 0;
             G(mystery_completed) = true;
    Line(3); if (Eq(G(start_bonus), 13) && Eq(G(heiress)[1], 0)) G(heiress).set(0, G(heiress)[0] - kiv::Value(5));
    Line(4); Call(show_debug_message, Str("Mystery completed! Player rested: ") + Call(string, G(mystery_rested)));
    Line(5); std::vector<kiv::Value> items;
             for (const VariableRef* item : kMysteryItems) items.push_back(TranslElement(frame, item->id, 0));
             for (const kiv::Value& name : items) Script(script_storage_delete, name);
    Line(6); Remove(frame, kv_object::o_item_small, items);
    Line(7); std::vector<kiv::Value> statuses;
             for (const Status& s : kEndingStatuses) statuses.push_back(TranslElement(frame, s.array->id, s.index));
             Remove(frame, kv_object::o_status_small, statuses);
    Line(8); G(mystery_damage) = 0;
             G(spell_shroud) = 0;
    Line(9); Self(card_pack) = Arg(0);
             Self(quest_image) = Arg(1);
    Line(10); Call(audio_sound_gain, G(music_mystery), kiv::Value(0) * G(volume_ini), 0);
              Call(audio_sound_gain, G(music_combat), kiv::Value(0) * G(volume_ini), 0);
              Call(audio_stop_sound, 53);
              Script(audio_play_sound_ext, 24, 1, 0);
              Call(audio_play_sound, 31, 1, 0);
              Call(audio_sound_gain, 31, kiv::Value(1) * G(volume_ini), 0);
    Line(11); if (Eq(G(shadows), 1)) G(shadows) = 0;
    Line(12); if (Eq(G(upgrade_deduction), 0)) Self(temp_exp) = 30;
              if (Gt(G(upgrade_deduction), 0)) Self(temp_exp) = 50;
    Line(13); {
                  static const int kRefund[5] = {-4, -3, -2, 0, -5};
                  Self(diff) = Str("");
                  for (int d = 0; d <= 4; ++d)
                      if (Eq(G(difficulty), d)) {
                          Self(diff) = Script(scrScript, 143 + d, G(LOC_ui));
                          if (kRefund[d] != 0) Script(doom_add, kRefund[d]);
                          break;
                      }
              }
    Line(14); {
                  int exempt = 0;
                  if (Call(instance_exists, kv_object::q002_forest_END).truth()) exempt = 2;
                  else if (Call(instance_exists, kv_object::q004_coma_END).truth()) exempt = 1;
                  if (Eq(G(backstory), 7) && Ne(G(mystery_end_choice), exempt)) {
                      Script(log, Script(scrScript, 163, G(LOC_cha)));
                      Script(doom_add, 6);
                  }
              }
    Line(15); if (Gt(G(status_survivorsguilt), 0)) {
                  Script(doom_add, 2);
                  Self(temp_survivorsguilt) = Hash(frame, kv_self::trnsl_survivorsguilt, 3);
              } else {
                  Self(temp_survivorsguilt) = Str("");
              }
    Line(16); if (Gt(G(status_insomnia), 0)) {
                  Script(event_reason_loss, 2);
                  Self(temp_insomnia) = Hash(frame, kv_self::trnsl_insomnia, 3);
              } else {
                  Self(temp_insomnia) = Str("");
              }
    Line(17); if (Eq(G(backstory), 2)) {
                  Script(log, Script(scrScript, 164, G(LOC_cha)));
                  Script(doom_add, -1);
              }
    Line(18); Self(temp_ammostash) = Line18(frame, Gt(G(upgrade_ammostash), 0), Transl(frame, kv_self::trnsl_upgrade_extra.id, 36));
              Self(temp_hauntingdreams) = Line18(frame, Gt(G(upgrade_hauntingdreams), 0), Hash(frame, kv_self::trnsl_upgrade_extra, 56));
              Self(temp_freshmeat) = Line18(frame, Gt(G(upgrade_freshmeat), 0), Hash(frame, kv_self::trnsl_upgrade_extra, 57));
              Self(temp_daddysgirl) = Line18(frame, Gt(G(upgrade_daddysgirl), 0), Transl(frame, kv_self::trnsl_upgrade_extra.id, 37));
              if (Gt(G(upgrade_contract), 0)) G(funds) += 2;
              Self(temp_ghostconnection) =
                  Line18(frame, Gt(G(upgrade_ghostconnection), 0), Hash(frame, kv_self::trnsl_upgrade_extra, 3));
              Self(zizava_contract) = Line18(frame, Gt(G(upgrade_contract), 0), Transl(frame, kv_self::trnsl_upgrade_extra.id, 13));
              Self(hole) = Line18(frame, Gt(G(status_holes), 0), Transl(frame, kv_self::trnsl_holes.id, 3));
              Self(aa_side) = Line18(frame, Eq(G(sidequest), 1), Script(scrScript, 148, G(LOC_ui)));
              Self(aa_rested) = Line18(frame, Eq(G(mystery_rested), 0), Script(scrScript, 149, G(LOC_ui)));
              Self(aa_effi) = Line18(frame, Gt(G(upgrade_doomeffigy), 0), Script(scrScript, 82, G(LOC_hal)));
              Self(aa_eimi) = Line18(frame, Gt(G(ally_eimi), 0), Transl(frame, kv_self::ally27.id, 4));
              Self(aa_hiroyuki) = Line18(frame, Gt(G(ally_hiroyuki), 0), Transl(frame, kv_self::ally28.id, 4));
              Self(aa_reiko) = Line18(frame, Gt(G(ally_reiko), 0), Transl(frame, kv_self::ally29.id, 4));
              if (Gt(G(status_strengthinnumbers), 0) && Lt(G(allies), 2)) {
                  kiv::Value n = Transl(frame, kv_self::trnsl_stat_strengthinnumbers.id, 0);
                  kiv::Value t = Script(scrScript, 152, G(LOC_ui));
                  if (Eq(G(language), 1)) Self(aa_zizavaeffect) = Str("#[") + n + Str("]: ") + t + Str("-2");
                  else Self(aa_zizavaeffect) = Str("#[") + n + Str("]: -2 ") + t;
              } else {
                  Self(aa_zizavaeffect) = Str("");
              }
              Self(aa_time) = Script(scrScript, 150, G(LOC_ui));
    Line(19); if (Gt(G(upgrade_freshmeat), 0)) Script(newcard_item, Call(choose, 565, 561, 27, 61));
              if (Gt(G(upgrade_hauntingdreams), 0)) Script(event_reason_loss, -1);
              if (Eq(G(char_portrait), 154)) {
                  if (Lt(G(ruza_faith), -5)) G(experience) -= 10;
                  else if (Lt(G(ruza_faith), 0)) G(experience) -= 5;
                  else if (Gt(G(ruza_faith), 5)) G(experience) += 20;
                  else if (Gt(G(ruza_faith), 0)) G(experience) += 10;
                  if (Gt(G(ruza_faith), 5)) {
                      Script(event_reason_loss, -1);
                      Script(event_stamina_loss, -1);
                  }
                  G(ruza_faith) += 3;
              }
              Script(new_card);
              Self(hh) = 0;
              Self(death) = 0;
              Self(additional_flavor) = Str("");
              if (Eq(G(upgrade_myweirdcollection), 1)) {
                  Call(ds_list_shuffle, Of(kv_object::overload, justoccult_deck));
                  Script(newcard_item, Call(ds_list_find_value, Of(kv_object::overload, justoccult_deck), 0));
                  Script(log, Transl(frame, kv_self::trnsl_upgrade_extra.id, 48));
              }
              if (Gt(G(upgrade_ammostash), 0)) G(ammo) += 1;
              if (Gt(G(upgrade_daddysgirl), 0)) Script(event_stamina_loss, -2);
              if (Gt(G(ally_eimi), 0)) Script(event_reason_loss, -1);
              if (Gt(G(ally_hiroyuki), 0)) Script(event_stamina_loss, -1);
              if (Gt(G(ally_reiko), 0)) G(funds) += 1;
              if (Gt(G(item_necronomicon), 0)) Script(doom_add, -10);
              if (Gt(G(upgrade_doomeffigy), 0)) Script(doom_add, kiv::Value(0) - Call(floor, G(active_curses) / kiv::Value(2)));
              if (Gt(G(upgrade_ghostconnection), 0)) Script(newcard_spell);
              if (Eq(G(spell_thirdeye), 1)) {
                  G(perception) -= 1;
                  G(knowledge) -= 1;
              }
              if (Eq(G(bonus_knowledge), 1)) {
                  G(bonus_knowledge) = 0;
                  G(knowledge) -= 1;
              }
              if (Gt(G(status_holes), 0)) Script(event_stamina_loss, 2);
              if (Gt(G(status_wasitalladream), 0)) Script(doom_add, -2);
              if (Eq(G(mystery_rested), 0)) {
                  Script(event_reason_loss, -1);
                  Script(event_stamina_loss, -1);
              }
              if (Eq(G(spelleffect_teeth), true)) G(spelleffect_teeth) = false;
              if (Gt(G(status_strengthinnumbers), 0) && Lt(G(allies), 3)) Script(event_reason_loss, 2);
              G(spell_thirdeye) = 0;
              G(time_day) += 1;
    Line(20); Script(instance_create, 0, 0, kv_object::o_curtain_big);
              Script(instance_create, 0, 0, kv_object::o_curtain);
    Line(21); G(strength) -= G(bonus_strength);
              G(bonus_strength) = 0;
              G(dexterity) -= G(bonus_dexterity);
              G(bonus_dexterity) = 0;
              G(perception) -= G(bonus_perception);
              G(bonus_perception) = 0;
              G(knowledge) -= G(bonus_knowledge);
              G(bonus_knowledge) = 0;
              G(charisma) -= G(bonus_charisma);
              G(bonus_charisma) = 0;
    Line(22); G(mystery_ended) = G(chosen_mystery);
              G(house).set(0, 0);
              for (int i = 0; i <= 8; ++i) G(map_travel).set(i, 0);
    Line(23); if (Eq(G(chosen_god), 10)) {
                  kiv::Value sum = 0;
                  for (int k = 0; k <= 4; ++k) sum += Criterion(frame, G(zal_active)[k]);
                  Script(doom_add, sum);
                  kiv::Value a = Script(scrScript, 93, G(LOC_ichi));
                  kiv::Value b = Script(scrScript, 94, G(LOC_ichi));
                  if (Eq(G(language), 1))
                      Script(log, a + Str(" (") + b + Str(" +") + Call(string, sum) + Call(string, G(ouioui)) + Str("%)"));
                  else
                      Script(log, a + Str(" (+") + Call(string, sum) + Call(string, G(ouioui)) + Str("% ") + b + Str(")"));
              }
    return result;
}
