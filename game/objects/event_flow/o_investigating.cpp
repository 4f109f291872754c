// o_investigating: the short walk into a place before its card. Its side
// effects come at once, as it is made (a cigarette under the nicotine rush,
// the cookbook, the flooded seaside, the seaside status, closed roads, a
// custom mystery's status hooks); 75 steps later it deals the place's card
// and goes (in play, when the place deals nothing, back to the town). Its
// log lines are read from the text object's tables, and a line whose table
// has not filled it is left out rather than raising.
#include "game/objects/event_flow/Investigating.h"
#include "game/Known.h"
#include "game/scripts/event_flow/EventFlow.h"

namespace {

// A custom mystery's investigation hook: `kind` and amount `v` of its row.
void Hook(kiv::Frame& frame, const kiv::Value& kind, const kiv::Value& v, const char* card) {
    std::string who = card;
    if (Eq(kind, Str("investigation_doom"))) {
        Script(doom_add, v);
        Call(show_debug_message, kiv::Value(("[modding]: " + who + " doom trigger").c_str()));
    } else if (Eq(kind, Str("investigation_exp"))) {
        G(experience) += v;
        Call(show_debug_message, kiv::Value(("[modding]: " + who + " exp trigger").c_str()));
    } else if (Eq(kind, Str("investigation_stamina"))) {
        Script(event_stamina_loss, kiv::Value(0) - v);
        Call(show_debug_message, kiv::Value(("[modding]: " + who + " stamina trigger").c_str()));
    } else if (Eq(kind, Str("investigation_reason"))) {
        Script(event_reason_loss, kiv::Value(0) - v);
        Call(show_debug_message, kiv::Value(("[modding]: " + who + " reason trigger").c_str()));
    }
}

// Entry `i` of the active custom mystery's row; undefined past a short row.
kiv::Value MysteryEntry(kiv::Frame& frame, int i) {
    kiv::Value rows = kv_known::Known(kv_global::custom_mystery, kiv::Value());
    if (!Call(is_array, rows).truth() || !Gt(Call(array_length, rows), G(cusMys_id))) return kiv::Value();
    kiv::Value row = rows[G(cusMys_id).get().int32()];
    if (!Call(is_array, row).truth() || !Gt(Call(array_length, row), i)) return kiv::Value();
    return row[i];
}

}  // namespace

KIV_EVENT(o_investigating, Create_0) {
    Line(1); Call(instance_destroy, kv_object::o_combat_message);
    Line(2); if (Gt(G(cigarettes), 0) && Gt(G(status_nicotinerush), 0)) {
    Line(3);     if (Eq(G(item_cigarettecase), 0)) {
                     G(cigarettes) -= 1;
                     Self(roll) = Call(choose, 0, 1, 2, 3);
                     if (Eq(Self(roll), 0)) kv_event::LogText(frame, kv_self::trnsl_cigarettes.id, 7);
    Line(4);     } else if (Eq(G(item_cigarettecase), 1)) {
                     kiv::Value die = Call(choose, 0, 0, 0, 0, 0, 0, 0, 1);
                     if (Eq(die, 0)) {
                         G(cigarettes) -= 1;
                         Self(roll) = Call(choose, 0, 1, 2, 3);
                         if (Eq(Self(roll), 0)) kv_event::LogText(frame, kv_self::trnsl_cigarettes.id, 7);
                     } else if (Eq(die, 1)) {
                         kv_event::LogText(frame, kv_self::trnsl_cigarettecase.id, 4);
                     }
                 }
             }
    Line(5); if (Gt(G(item_cookbook), 0)) {
                 Self(roll) = Call(choose, 1, 2, 3, 4, 5, 6, 7, 8, 9);
                 if (Eq(Self(roll), 1)) {
                     kv_event::LogText(frame, kv_self::trnsl_cookbook.id, 2);
                     Script(newcard_random, Str("cookbook"));
                 }
             }
    Line(6); if (Eq(G(location), 4) && Eq(G(townstatus_flood), 1)) {
                 Call(show_debug_message, Str("drenched wow"));
                 Self(miniroll) = Call(choose, 0, 0, 0, 1);
                 if (Eq(Self(miniroll), 1) && Eq(G(status_drenched), 0)) {
                     Script(newcard_status, kv_object::stat_036_drenched);
                     kv_event::LogText(frame, kv_self::trnsl_townstatus_extra.id, 0);
                 }
             }
    Line(7); if (Eq(G(location), 4) && Gt(G(status_insmasulook), 0)) {
                 int passes = (int)G(status_insmasulook).real();
                 for (int pass = 0; pass < passes; ++pass) {
                     Self(miniroll) = Call(choose, 0, 0, 0, 0, 1);
                     if (Ne(Self(miniroll), 1)) continue;
                     Self(my_effect) = Call(choose, 1, 2, 3);
                     if (Eq(Self(my_effect), 1)) {
                         Script(event_reason_loss, 1);
                         Script(log, Script(scrScript, 363, G(LOC_perk)));
                     } else if (Eq(Self(my_effect), 2)) {
                         Script(doom_add, 1);
                         Script(log, Script(scrScript, 364, G(LOC_perk)));
                     } else if (Eq(Self(my_effect), 3)) {
                         Script(event_stamina_loss, 1);
                         Script(log, Script(scrScript, 365, G(LOC_perk)));
                     }
                 }
             }
    Line(8); Self(xx) = 0;
             Self(depth) = -999;
             Self(school_img) = Call(choose, 2, 10);
             Self(mansion_img) = Call(choose, 6, 11);
             Self(lighthouse_img) = 12;
             Self(otherworld_img) = 13;
    Line(9); Self(a) = Script(instance_create, 0, 0, kv_object::o_curtain_big);
             Of(Self(a), image_speed) = 0;
    Line(10); Self(alarm).set(0, 75);
              Self(alfa1) = Call(random, 1);
              Self(alfa2) = Call(random, 1);
              Self(alfa3) = Call(random, 1);
              Self(alfa4) = Call(random, 1);
    Line(11); {
                  const int firstRows[] = {0, 161, 166, 171, 176, 181, 186, 191, 0, 196};
                  kiv::Value where = G(location);
                  int place = -1;
                  for (int p = 1; p <= 9; ++p)
                      if (p != 8 && Eq(where, p)) place = p;
                  if (place >= 5 && place <= 7 && Eq(G(townstatus_roadsclosed), 1)) Script(doom_add, 1);
                  if (place > 0) {
                      int r = firstRows[place];
                      kiv::Value t0 = Script(scrScript, r, G(LOC_home)), t1 = Script(scrScript, r + 1, G(LOC_home)),
                                 t2 = Script(scrScript, r + 2, G(LOC_home)), t3 = Script(scrScript, r + 3, G(LOC_home)),
                                 t4 = Script(scrScript, r + 4, G(LOC_home));
                      Self(my_loc) = Call(choose, t0, t1, t2, t3, t4);
                  } else if (Eq(where, 10)) {
                      Self(my_loc) = kv_investigating::SpecialEntry(frame, 0);
                  } else {
                      Self(my_loc) = Script(scrScript, 201, G(LOC_home));
                  }
              }
    Line(12); Call(instance_destroy, kv_object::o_card_map);
    Line(13); With(kv_object::o_status_small) {
                  if (Eq(Self(spell_name), Str("CARD_AAA"))) {
                      Hook(frame, MysteryEntry(frame, 84), MysteryEntry(frame, 85), "AAA");
                      Hook(frame, MysteryEntry(frame, 86), MysteryEntry(frame, 87), "AAA");
                  }
                  if (Eq(Self(spell_name), Str("CARD_BBB"))) {
                      Hook(frame, MysteryEntry(frame, 88), MysteryEntry(frame, 89), "BBB");
                      Hook(frame, MysteryEntry(frame, 90), MysteryEntry(frame, 91), "BBB");
                  }
              }
}

KIV_EVENT(o_investigating, Step_0) {
    Line(1); kv_investigating::Walk(frame);
}

KIV_EVENT(o_investigating, Alarm_0) {
    Line(1); OfQuiet(Self(a), image_speed) = 0.5;
    Line(2); Call(show_debug_message, Str("my location: ") + Call(string, G(location)));
    Line(3); Script(draw_card, G(location));
             kv_investigating::BackIfNothingDealt(frame);
    Line(4); Call(instance_destroy);
}

KIV_EVENT(o_investigating, Draw_0) {
    Line(1); bool party = !Eq(kv_investigating::SpecialEntry(frame, 1), 1408);
    Line(2); if (Eq(G(location), 10)) {
                 // A mystery whose special place names no picture of its own
                 // (the janitor's, the botanist's and the teacher's set entries
                 // 0 to 3 only) shows the school grounds behind the sports
                 // field when its place is the school's (code 91), else the
                 // overlay alone, rather than stopping on the draw.
                 kiv::Value picture = kv_investigating::SpecialEntry(frame, 4);
                 if (Call(is_real, picture).truth()) Self(image) = picture;
                 else Self(image) = Eq(kv_investigating::SpecialEntry(frame, 1), 91) ? 14 : 0;
                 if (!party) Self(image) = 9;
             } else if (Eq(G(location), 2)) {
                 Self(image) = Self(school_img);
             } else if (Eq(G(location), 6)) {
                 Self(image) = Self(mansion_img);
             } else if (Eq(G(location), 20)) {
                 Self(image) = Self(lighthouse_img);
             } else if (Eq(G(location), 30)) {
                 Self(image) = Self(otherworld_img);
             } else {
                 Self(image) = G(location);
             }
    Line(3); Call(draw_sprite, Self(sprite_index), Self(image), 105, 83);
    Line(4); if (party) kv_investigating::DrawParty(frame);
    Line(5); Call(draw_sprite, Self(sprite_index), 0, 105, 83);
    Line(6); Script(text_init, 2, 16777215, 0, 0);
    Line(7); kiv::Value label = Script(scrScript, 204, G(LOC_home));
             if (Eq(G(location), 20)) {
                 Call(draw_text, 105, 71, Script(scrScript, 202, G(LOC_home)));
             } else if (Eq(G(location), 30)) {
                 Call(draw_text, 105, 71, Script(scrScript, 203, G(LOC_home)));
             } else if (!party) {
                 Call(draw_text, 105, 71, Call(string_hash_to_newline, kv_text::Transl(frame, kv_self::trn_mystery21.id, 0)));
             } else if (Eq(G(language), 1)) {
                 Call(draw_text, 105, 71, Call(string_hash_to_newline, label + Str(": ") + Call(string, Self(my_loc))));
             } else {
                 Call(draw_text, 105, 71, Call(string_hash_to_newline, Call(string, Self(my_loc)) + Str(": ") + label));
             }
}
