// card_actionpolicestation: the police station. A visit costs 1 doom (old
// god 5 takes one more on every visit of the run after the first). The
// town's one patrol can be sent to any place whose threat is not 0, which
// lowers that threat by one and gives the place it left its point back;
// "clues" sells 11 experience for 1 fund as often as the experience lasts;
// the drawer holds the handcuffs once a run.
#include "game/objects/places/Places.h"

namespace {

kiv::Value PoliceText(kiv::Frame& frame, int i) { return kv_places::Text(frame, kv_self::trnsl_police, i); }

// The patrol board, in the order its slots are drawn, marked, pressed and
// hovered: each slot's place number (the `map_threat` index and the
// `policeCar` value), button, box and the additional grid's row of its
// name. The mansion's neighbour, place 8, has no slot.
struct Slot {
    int place;
    const char* name;
    int x1, y1, row;
};
constexpr Slot kBoard[] = {
    {9, "patrol_apartment", 361, 178, 234}, {1, "patrol_downtown", 381, 178, 227},
    {2, "patrol_school", 401, 178, 228},    {3, "patrol_hospital", 421, 178, 229},
    {4, "patrol_seaside", 361, 198, 230},   {5, "patrol_forest", 381, 198, 231},
    {6, "patrol_mansion", 401, 198, 232},   {7, "patrol_village", 421, 198, 233},
};
constexpr int kSlotSize = 17;

kiv::Value Threat(kiv::Frame& frame, int place) {
    (void)frame;
    return G(map_threat).get()[place];
}

// One patrol: sending it anywhere first gives the place it stood at its
// threat point back.
void SendPatrol(kiv::Frame& frame, int place) {
    Script(thing);
    if (Ne(G(policeCar), 0)) {
        G(map_threat).set(G(policeCar).get().int32(), Threat(frame, G(policeCar).get().int32()) + 1);
        G(policeCar) = 0;
    }
    if (Ne(Threat(frame, place), 0)) {
        G(map_threat).set(place, Threat(frame, place) - 1);
        G(policeCar) = place;
        Self(text) = PoliceText(frame, 7);
    }
}

bool CardViewOpen(kiv::Frame& frame) {
    return Call(instance_exists, kv_object::o_item).truth() || Call(instance_exists, kv_object::o_spell).truth() ||
           Call(instance_exists, kv_object::o_status_card).truth();
}

}  // namespace

KIV_EVENT(card_actionpolicestation, Create_0) {
    Line(1); kv_location::Begin(frame);
    Line(2); kv_location::Curtains(frame);
    Line(3); Self(policeman_show) = false;
             Self(event_location) = Str("");
             kv_location::ClearPress(frame);
    Line(4); Script(doom_add, 1);
    Line(5); Self(text) = PoliceText(frame, 0);
    // Old god 5 lets the first visit of the run in free of its toll.
    Line(6); if (Eq(G(chosen_god), 5)) {
                 if (Eq(G(free_ygothaeg_police), 0)) {
                     G(free_ygothaeg_police) = 1;
                 } else {
                     Script(doom_add, 1);
                     Script(log, kv_places::Text(frame, kv_self::oldgod_mytext, 8));
                 }
             }
}

KIV_EVENT(card_actionpolicestation, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    const kiv::Value white = 16777215;
    Line(1); Call(draw_sprite_ext, 38, 0, 0, 0, 1, 1, 0, white, 1);
    Line(2); Call(draw_sprite_ext, 35, 1, 353, 0, 1, 1, 0, white, 1);
    Line(3); if (Self(policeman_show).truth()) Call(draw_sprite_ext, 38, 1, 0, 0, 1, 1, 0, white, 1);
    Line(4); Script(text_init, 7, 0, 0, 0);
             Call(draw_text, 37, 12, PoliceText(frame, 1));
    Line(5); kv_location::Panel(frame, 2, true, 5, PoliceText(frame, 2), 144);
    Line(6); kv_location::Panel(frame, 2, false, 74, Call(string_hash_to_newline, Self(text)), 145);
    Line(7); if (Eq(G(found_handcuffs), 0)) Script(clickable, 163, 139, 184, 148, Str("drawer"));
    // The drawer works whether or not a card view is open.
    Line(8); if (Pressed(frame, "drawer")) {
                 Script(thing);
                 Script(newcard_item, kv_object::itm_124_handcuffs);
                 G(found_handcuffs) = 1;
                 if (Eq(G(language), 0)) Script(log, Str("No one will notice you took it..."));
                 Script(audio_play_sound_ext, 36, 1, 0);
             }
    Line(9); if (!CardViewOpen(frame)) {
                 for (const Slot& s : kBoard) {
                     if (Ne(Threat(frame, s.place), 0))
                         Script(clickable, s.x1, s.y1, s.x1 + kSlotSize, s.y1 + kSlotSize, kiv::Value(s.name));
                     else
                         Call(draw_sprite, 0, 177, s.x1, s.y1);
                 }
                 Script(clickable, 464, 196, 481, 213, Str("clues"));
                 Script(clickable, 486, 196, 503, 213, Str("exit"));
             }
    Line(10); for (const Slot& s : kBoard)
                  if (Eq(G(policeCar), s.place)) Call(draw_sprite, 0, 175, s.x1, s.y1);
    Line(11); for (const Slot& s : kBoard)
                  if (Pressed(frame, s.name)) SendPatrol(frame, s.place);
    // Every slot names its place, the inactive ones and those under a card
    // view too.
    Line(12); Self(shown) = Str("");
              {
                  bool found = false;
                  for (const Slot& s : kBoard)
                      if (!found && Script(check_mouse, s.x1, s.y1, s.x1 + kSlotSize, s.y1 + kSlotSize).truth()) {
                          Self(shown) = PoliceText(frame, 3) + Str("#(") + Script(scrScript, s.row, G(LOC_add)) + Str(")");
                          found = true;
                      }
                  if (!found && Script(check_mouse, 464, 196, 481, 213).truth()) {
                      Self(shown) = PoliceText(frame, 5);
                      found = true;
                  }
                  if (!found && Script(check_mouse, 486, 196, 503, 213).truth()) Self(shown) = PoliceText(frame, 6);
              }
    Line(13); Script(text_init, 2, 0, 1, 0);
              Script(draw_text_hext, 432, 224, Self(shown), Self(sep), 146);
    // No click sound, and the input is left as it is.
    Line(14); if (Pressed(frame, "clues")) {
                  Script(instance_create, 0, 0, kv_object::o_curtain_white);
                  Self(policeman_show) = true;
                  Self(thing_pressed) = Str("");
                  Script(instance_create, 0, 0, kv_object::o_curtain_event);
                  if (Lt(G(experience), 11)) {
                      Self(text) = PoliceText(frame, 10);
                  } else {
                      G(experience) -= 11;
                      G(funds) += 1;
                      Self(text) = PoliceText(frame, 9);
                  }
              }
    Line(15); if (Pressed(frame, "exit")) {
                  Self(thing_pressed) = Str("");
                  Script(draw_card, 0);
              }
}
