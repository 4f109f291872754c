// o_card_map: the town map of a running mystery, between two cards. Its
// opening takes a snapshot of the mystery (stages, their places, the side
// quest), re-rolls the old god's gaze and hands out the one-time gifts of
// mysteries 8 and 12; its page is drawn by mapdraw_screenmapa, its second
// page is the storage box. The number of maps in existence stands in the
// top-left corner.
#include "game/objects/map/MapObjects.h"

KIV_EVENT(o_card_map, Create_0) {
    static const VariableRef* const kStages[] = {&kv_self::loc_01, &kv_self::loc_02, &kv_self::loc_03, &kv_self::loc_04,
                                                 &kv_self::loc_05, &kv_self::loc_06, &kv_self::loc_07, &kv_self::loc_08,
                                                 &kv_self::loc_09, &kv_self::loc_10, &kv_self::loc_11};
    Line(1); Script(click_init);
    Line(2); Script(check_threat);
    Line(3); kv_mapobj::RerollGaze(frame);
    Line(4); bool hospital = Eq(kv_map::Trigger(frame, 1), Str("mystery08"));
             if (hospital) G(location) = 3;
    Line(5); if (hospital && Eq(kv_map::Trigger(frame, 2), 0) && Eq(KV_OVERLOAD(event_teraz), 3) && Eq(G(item_curiouspackage), 0)) {
                 G(mystery_trigger).set(2, 1);
                 Script(newcard_item, kv_object::itm_048_curiouspackage);
             }
    Line(6); Self(info_progress) = Eq(KV_OVERLOAD(event_teraz), 0) && Eq(G(mystery_tip), true);
    Line(7); if (Gt(KV_OVERLOAD(event_teraz), 0)) G(mystery_tip) = false;
    Line(8); Self(sinus) = 0;
             Self(thing_pressed) = Str("nothing");
             Self(mapnotes) = 0;
    Line(9); Call(audio_sound_pitch, G(music_mystery), 1);
    Line(10); Self(move) = 5;
    Line(11); Script(instance_create, Self(x), 288, kv_object::o_curtain);
    Line(12); Self(intro) = 0;
              Self(page) = 0;
              Self(hh) = 0;
              Self(t1) = 308;
              Self(t2) = 148;
    Line(13); Self(quest_progress) = KV_OVERLOAD(event_teraz);
              Self(quest_progress_max) = KV_OVERLOAD(event_max);
              Self(s_back) = kv_map::At(KV_OVERLOAD(s_back), Self(quest_progress));
              Self(s_book) = kv_map::At(KV_OVERLOAD(s_book), Self(quest_progress));
    Line(14); Self(my_location) = Eq(G(location), 10) ? kiv::Value(0) : G(location).get();
    Line(15); kiv::Value stages = KV_OVERLOAD(mystery_array);
              if (Lt(Self(quest_progress), Self(quest_progress_max)))
                  Self(target_location) = kv_map::At(stages, Self(quest_progress) + kiv::Value(1));
              else
                  Self(target_location) = kv_map::At(stages, Self(quest_progress));
    Line(16); for (int k = 1; k <= 11; ++k) SelfId(kStages[k - 1]->id) = stages[k];
              Self(quest_name) = KV_OVERLOAD(quest_name);
              Self(quest_solution_place) = KV_OVERLOAD(quest_solution_place);
    // The captions have no value until the panel first writes them; they
    // start empty, so a place with no caption shows none.
              Self(locname) = Str("");
              Self(threat_text_up) = Str("");
              Self(threat_level) = Str("");
              Self(threat_text_down) = Str("");
    Line(17); if (Eq(G(cusMys_active), false)) {
                  Self(additional_quest_name) = KV_OVERLOAD(additional_quest_name);
                  Self(additional_quest_flavor) = KV_OVERLOAD(additional_quest_flavor);
                  Self(additonal_quest_location) = KV_OVERLOAD(additonal_quest_location);
                  Self(additional_quest_goal) = KV_OVERLOAD(additional_quest_goal);
                  Self(additonal_quest_progress) = KV_OVERLOAD(additional_quest_progress);
                  Self(alarm).set(0, 1);
                  if (Eq(KV_OVERLOAD(additional_quest_type), Str("spell")) &&
                      Ge(KV_OVERLOAD(additional_quest_progress), Self(additional_quest_goal))) {
                      G(sidequest) = 1;
                      Script(sidequest_check);
                  }
                  if (Eq(G(mystery_numer), 12) && Eq(Of(kv_object::o_card_map, quest_progress), 4) && Eq(G(item_burntnotes), 0) &&
                      Eq(kv_map::Trigger(frame, 2), 0)) {
                      Script(newcard_item, kv_object::itm_106_burntnotes);
                      G(mystery_trigger).set(2, 1);
                  }
              }
    Line(18); if (Eq(G(target_platform), 1) && Call(instance_exists, kv_object::obj_Xbox_Controller).truth() &&
                  Eq(Of(kv_object::obj_Xbox_Controller, xbox_login), true)) {
                  int users = 0;
                  for (int i = 0; Lt(kiv::Value(i), Call(xboxlive_get_user_count)); ++i, ++users)
                      Self(user_id).set(i, Call(xboxlive_get_user, i));
                  if (users > 0) Call(xboxlive_set_rich_presence, Self(user_id)[0], true, Str("mystery"));
              }
}

KIV_EVENT(o_card_map, Alarm_0) {
    Line(1); Call(show_debug_message, Str("Checking for sidequest"));
    Line(2); Script(sidequest_check);
    Line(3); Self(additional_quest_name) = KV_OVERLOAD(additional_quest_name);
             Self(additional_quest_flavor) = KV_OVERLOAD(additional_quest_flavor);
             Self(additonal_quest_location) = KV_OVERLOAD(additonal_quest_location);
             Self(additional_quest_goal) = KV_OVERLOAD(additional_quest_goal);
             Self(additonal_quest_progress) = KV_OVERLOAD(additional_quest_progress);
    Line(4); if (Eq(KV_OVERLOAD(additional_quest_type), Str("item"))) Self(alarm).set(0, 15);
}

KIV_EVENT(o_card_map, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(mapnotes) += 0.4;
             Self(sinus) += 0.05;
             Self(move) += 0.25;
}

KIV_EVENT(o_card_map, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); if (Eq(Self(page), 0) && Eq(Of(kv_object::o_newgod, endscreen).getOr(false), false)) Script(mapdraw_screenmapa);
    Line(2); if (Eq(Self(page), 1)) kv_mapobj::StoragePage(frame, false);
    Line(3); Script(text_init, 2, 16777215, 0, 0);
             Script(draw_text_zel, 3, 3, Call(string, Call(instance_number, kv_object::o_card_map)), 1);
}
