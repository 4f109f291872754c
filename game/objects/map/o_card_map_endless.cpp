// o_card_map_endless: one turn of the endless mode on the town map: a
// random target place, a random starting place, a picture and a flavour
// text for the target, a reward every ten targets reached and the
// milestones at 30, 40 and 50. Investigating or a place's action ends the
// turn; the next map deals a new one.
#include "game/objects/map/MapObjects.h"

KIV_EVENT(o_card_map_endless, Create_0) {
    Line(1); Script(click_init);
             Script(check_threat);
    Line(2); Self(extra_show) = Str("");
             Self(bonus) = 0;
    Line(3); if (Eq(G(endless_progress), G(target_endless))) {
                 Self(bonus) = Call(choose, 1, 2);
                 G(target_endless) += 10;
             }
    Line(4); KV_OVERLOAD(event_teraz) = 0;
             KV_OVERLOAD(event_max) = 99;
    Line(5); kv_mapobj::RerollGaze(frame);
    Line(6); G(mystery_location) = Str("nothing");
    Line(7); Self(sinus) = 0;
             Self(thing_pressed) = Str("nothing");
             Self(quest_progress) = 0;
    Line(8); Call(audio_sound_pitch, G(music_mystery), 1);
    Line(9); Self(move) = 5;
    Line(10); Script(instance_create, Self(x), 288, kv_object::o_curtain);
    Line(11); Self(page) = 0;
              Self(hh) = 0;
    Line(12); Self(loc_01) = Call(choose, 1, 2, 3, 4, 5, 6, 7, 9);
              Self(my_location) = Call(choose, 1, 2, 3, 4, 5, 6, 7, 9);
              Self(target_location) = Self(loc_01);
    Line(13); Self(s_back) = Call(choose, 0, 1, 2, 3, 4, 6, 7, 8, 9, 10);
              Self(s_book) = Call(choose, 2, 3);
    // The run's place is where this map puts the player: otherwise the
    // turn's first investigation would deal the place an earlier turn left,
    // not the one shown, and test the target against it.
              G(location) = Self(my_location);
    Line(14); static const int kFlavour[] = {0, 126, 128, 130, 132, 134, 136, 138, 0, 140};
              for (int place : {1, 2, 3, 4, 5, 6, 7, 9})
                  if (Eq(Self(loc_01), place))
                      Self(flavora) = Call(choose, Script(scrScript, kFlavour[place], G(LOC_chl)),
                                           Script(scrScript, kFlavour[place] + 1, G(LOC_chl)));
    Line(15); Self(flavor) = Str("[") + Call(string, G(endless_progress)) + Str("]") + Str("\r\n") + Self(flavora);
    Line(16); for (int column : {2, 3, 4})
                  if (Eq(G(endless_progress), 10 * (column + 1)) && Eq(G(achiev)[9][column], Str("")))
                      Script(achievement_unlock, 9, column);
    // Neither caption has a value before the panel writes it.
              Self(locname) = Str("");
              Self(threat_text_up) = Str("");
}

KIV_EVENT(o_card_map_endless, Alarm_0) {}

KIV_EVENT(o_card_map_endless, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(sinus) += 0.05;
             Self(move) += 0.25;
}
