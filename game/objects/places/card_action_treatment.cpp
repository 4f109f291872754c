// card_action_treatment: the hospital. The player walks its rooms: the
// reception, the doctor's room (2 doom; the hub shows its status tab and the
// card action menu offers the treatments while the screen stands there; a
// free painkiller once a run; the only way out), the corridor with the
// morgue, and the upper floor with the patient. Each visit draws its
// reception and corridor pictures anew. While mystery 8 runs the hospital is
// its stage (card_action_treatment_mystery.cpp).
#include "game/objects/places/Hospital.h"

namespace {

using kv_hospital::Curtain;
using kv_hospital::InMystery;
using kv_hospital::Overlay;
using kv_location::Title;
using kv_hospital::Treatment;

const kiv::Value kWhite = 16777215;

// A room's buttons on the row under the panel, in the order they are
// drawn, hovered and pressed.
struct Door {
    const char* name;
    int x1, hover;
};

void Doors(kiv::Frame& frame, std::initializer_list<Door> doors) {
    for (const Door& d : doors) Script(clickable, d.x1, 196, d.x1 + 17, 213, kiv::Value(d.name));
}
kiv::Value Hover(kiv::Frame& frame, std::initializer_list<Door> doors) {
    for (const Door& d : doors)
        if (Script(check_mousehover, d.x1, 196, d.x1 + 17, 213).truth()) return Treatment(frame, d.hover);
    return Str("");
}
void HoverLine(kiv::Frame& frame, const kiv::Value& text) {
    Script(text_init, 2, 0, 1, 0);
    Script(draw_text_hext, 432, 224, text, Self(sep), 141);
}
// A press that moves the player on: the presses are taken, then the room.
void Move(kiv::Frame& frame, int room) {
    Curtain(frame);
    Call(io_clear);
    Self(thing_pressed) = Str("");
    if (room >= 0) Self(location) = room;
}
void Picture(kiv::Frame& frame, const kiv::Value& image) { Call(draw_sprite_ext, 43, image, 0, 0, 1, 1, 0, kWhite, 1); }

void Reception(kiv::Frame& frame) {
    const bool mystery = InMystery(frame);
    const bool dark = Self(dark).truth();
    Line(1); if (!mystery) Call(draw_sprite, 43, Self(start_image), 0, 0);
             else if (dark) kv_hospital::DarkReception(frame);
             else kv_hospital::LitReception(frame);
    Line(2); Overlay(frame);
    Line(3); Title(frame, Treatment(frame, 1));
             if (Eq(G(townstatus_plague), 0)) Self(top_text) = Treatment(frame, 2);
             if (Eq(G(townstatus_plague), 1)) Self(top_text) = Treatment(frame, 3);
             kv_location::Panel(frame, 2, true, 5, Self(top_text), 147);
             kv_location::Panel(frame, 2, false, 74, Call(string_hash_to_newline, Self(text)), 148);
    if (dark) return;
    const std::initializer_list<Door> doors = {{"doctor", 402, 4}, {"corridor", 424, 5}};
    Line(4); Doors(frame, doors);
             Self(shown) = mystery ? kv_hospital::LitHover(frame) : Hover(frame, doors);
             HoverLine(frame, Call(string_hash_to_newline, Self(shown)));
    Line(5); if (Pressed(frame, "doctor")) {
                 Script(doom_add, 2);
                 Curtain(frame);
                 Of(kv_object::o_newgod, tab) = Str("STATUS");
                 Of(kv_object::o_newgod, curtain_image) = 0;
                 Call(io_clear);
                 Self(thing_pressed) = Str("");
                 Self(location) = 1;
             }
    Line(6); if (Pressed(frame, "corridor")) {
                 if (mystery) {
                     kv_hospital::CorridorCard(frame);
                 } else {
                     Call(io_clear);
                     Self(thing_pressed) = Str("");
                     Self(location) = 2;
                     Self(text) = Treatment(frame, 7);
                     Script(new_card);
                     Script(thing);
                     Script(instance_create, 0, 0, kv_object::o_curtain_event);
                 }
             }
             if (mystery) kv_hospital::Shortcut(frame);
}

void Doctor(kiv::Frame& frame) {
    Line(7); Picture(frame, 1);
    Line(8); Script(text_init, 7, 0, 0, 0);
             Script(draw_text_hext, 37, 11, Treatment(frame, 8), Self(sep), 250);
             Script(text_init, 7, 0, 1, 1);
             Script(draw_text_hext, 423, 248, Treatment(frame, 11), Self(sep), 145);
             kv_location::Panel(frame, 2, true, 5, Treatment(frame, 9), 145);
             kv_location::Panel(frame, 2, false, 74, Treatment(frame, 10), 145);
             Script(text_init, 4, 0, 1, 2);
             Script(draw_text_hext, 432, 219, Treatment(frame, 12), Self(sep), 145);
    // While one of the player's status cards is open over the room its
    // buttons are not offered.
    Line(9); if (!Call(instance_exists, kv_object::o_status_card).truth()) {
                 Script(clickable, 341, 223, 505, 270, Str("exit"));
                 Script(clickable, 320, 166, 354, 188, Str("painkiller"));
                 Script(clickable, 144, 49, 184, 87, Str("skull"));
             }
    Line(10); if (Pressed(frame, "exit")) {
                  Self(thing_pressed) = Str("");
                  Script(draw_card, 0);
              }
    Line(11); if (Pressed(frame, "painkiller")) {
                  Self(thing_pressed) = Str("");
                  if (Eq(G(additional_action).get()[0][0], 0)) {
                      Script(log, Treatment(frame, 13));
                      Script(newcard_item, kv_object::itm_019_painkiller);
                      G(additional_action).set(0, 0, 1);
                  } else {
                      Script(log, Treatment(frame, 14));
                  }
              }
    Line(12); if (Pressed(frame, "skull")) {
                  Self(thing_pressed) = Str("");
                  Script(log, Treatment(frame, 15));
              }
}

void Corridor(kiv::Frame& frame) {
    Line(13); Picture(frame, Self(second_image));
              Overlay(frame);
    Line(14); Title(frame, Call(string_hash_to_newline, Treatment(frame, 16)));
              kv_location::Panel(frame, 2, true, 5, Treatment(frame, 17), 140);
              kv_location::Panel(frame, 2, false, 74, Call(string_hash_to_newline, Self(text)), 142);
    const std::initializer_list<Door> doors = {{"reception", 402, 18}, {"elevator", 424, 19}, {"morgue", 446, 20}};
    Line(15); Doors(frame, doors);
              Self(shown) = Hover(frame, doors);
              HoverLine(frame, Self(shown));
    Line(16); if (Pressed(frame, "reception")) Move(frame, 0);
    Line(17); if (Pressed(frame, "elevator")) {
                  Move(frame, 3);
                  Self(text) = Treatment(frame, 21);
              }
    Line(18); if (Pressed(frame, "morgue")) {
                  Call(io_clear);
                  Self(thing_pressed) = Str("");
                  Curtain(frame);
                  Self(text) = Treatment(frame, 22);
              }
}

void UpperFloor(kiv::Frame& frame) {
    Line(19); G(mystery_trigger).set(3, false);
    Line(20); Picture(frame, 3);
              Overlay(frame);
    Line(21); Title(frame, Treatment(frame, 23));
              kv_location::Panel(frame, 2, true, 5, Treatment(frame, 24), 140);
              kv_location::Panel(frame, 2, false, 74, Call(string_hash_to_newline, Self(text)), 142);
    const std::initializer_list<Door> doors = {{"elevator", 411, 19}, {"patient", 433, 25}};
    Line(22); Doors(frame, doors);
              Self(shown) = Hover(frame, doors);
              HoverLine(frame, Call(string_hash_to_newline, Self(shown)));
    Line(23); if (Pressed(frame, "elevator")) {
                  Move(frame, 2);
                  Self(text) = Treatment(frame, 7);
              }
    Line(24); if (Pressed(frame, "patient")) {
                  Move(frame, -1);
                  if (InMystery(frame)) Self(location) = 5;
                  else Self(text) = Treatment(frame, 26);
              }
}

}  // namespace

void kv_hospital::Overlay(kiv::Frame& frame) {
    Script(draw_wavy, 0, 0, 43, 5, 2, 0.05, Self(sinus));
    Call(draw_sprite, 43, 9, 0, 0);
}

void kv_hospital::Curtain(kiv::Frame& frame) {
    Script(new_card);
    Script(instance_create, 0, 0, kv_object::o_curtain_event);
}

KIV_EVENT(card_action_treatment, Create_0) {
    Line(1); Self(location) = 0;
             Self(event_location) = Str("");
             Self(nurse_show) = false;
             kv_location::Begin(frame);
             Self(friend_beg) = false;
    Line(2); kv_location::Curtains(frame);
    Line(3); Self(small_trigger) = 0;
             Self(dark) = false;
             Self(shonn) = Str("???");
             kv_location::ClearPress(frame);
    Line(4); Self(chance_img) = Call(choose, 0, 0, 1);
    Line(5); Self(text) = InMystery(frame) ? kv_hospital::Mystery(frame, 27) : Treatment(frame, 0);
             if (Eq(kv_map::Trigger(frame, 3), true)) Self(text) = kv_hospital::Mystery(frame, 29);
    Line(6); Self(start_image) = Call(choose, 0, 0, 0, 8);
             Self(second_image) = Call(choose, 11, 2);
    Line(7); G(mystery_trigger).set(3, false);
    Line(8); if (InMystery(frame) && Eq(kv_map::Trigger(frame, 0), 6)) {
                 Self(text) = kv_hospital::Mystery(frame, 28);
                 Self(dark) = true;
                 Call(audio_sound_gain, G(music_mystery), kiv::Value(0.2) * G(volume_ini), 0);
             }
}

// Every way of closing: the door's sound, and the mystery music back to
// the full volume the dark hospital turned down.
KIV_EVENT(card_action_treatment, Destroy_0) {
    Line(1); Script(audio_play_sound_ext, 24, 1, 0);
    Line(2); Call(audio_sound_gain, G(music_mystery), G(volume_ini), 0);
}

KIV_EVENT(card_action_treatment, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    if (Eq(Self(location), 0)) Reception(frame);
    if (Eq(Self(location), 1)) Doctor(frame);
    if (Eq(Self(location), 2)) Corridor(frame);
    if (Eq(Self(location), 3)) UpperFloor(frame);
    if (Eq(Self(location), 5)) kv_hospital::Ward(frame);
}
