// o_lighthouse: the lighthouse, opened from the town. Outside, the tower
// under the town's sky offers "enter" and "leave" (the demo edition: its
// mystery's start and the combat tutorial's switch); inside the gate, a
// wall of five doors, each opened once with its own key, the way in to the
// interior once all five stand open, and the icons of the cards the
// lighthouse holds, in the order it deals them. The doors stay open for
// the rest of the run.
#include "game/kiv.h"

namespace {

constexpr double kLighthouseWhite = 16777215;

kiv::Value Ui(kiv::Frame& frame, int row) { return Script(scrScript, row, G(LOC_ui)); }
void Sheet(kiv::Frame& frame, int image) { Call(draw_sprite, Self(sprite_index), image, 0, 0); }
bool DoorOpen(int door) { return Eq(G(lighthousekey_open)[door], true); }

// The five doors: the key button, the key the player holds for it, and the
// open mark's place on the button.
struct Door {
    const char* button;
    const VariableRef* key;
    int x;
    const char* letter;
};
const Door kDoors[5] = {
    {"keya", &kv_global::item_lighthousekeya, 323, " A"}, {"keyb", &kv_global::item_lighthousekeyb, 344, " B"},
    {"keyc", &kv_global::item_lighthousekeyc, 365, " C"}, {"keyd", &kv_global::item_lighthousekeyd, 386, " D"},
    {"keye", &kv_global::item_lighthousekeye, 407, " E"},
};
constexpr int kKeyTop = 230, kKeyBottom = 247, kKeyWidth = 17;

// The enemy names the developer fill gives the empty enemy slots.
const VariableRef* const kEnemySetups[5] = {&kv_self::e01_setup, &kv_self::e02_setup, &kv_self::e03_setup,
                                            &kv_self::e04_setup, &kv_self::e05_setup};

// The lighthouse's cards, by the frame of their icon.
const int32_t kCardIcons[8] = {
    kv_object::evt_116_trialofbloodknives, kv_object::evt_117_trialofbloodacid,
    kv_object::evt_122_conspirantdeliquentgirl, kv_object::evt_123_veilofdarkness,
    kv_object::evt_124_trialofbloodelectricity, kv_object::nenm_057_takashisan,
    kv_object::evt_125_garbledmemories, kv_object::evt_146_wallofphotosyou,
};

// The outside view: the sky, the tower, the edition's plates and buttons,
// their texts, and their presses.
void Outside(kiv::Frame& frame) {
    Line(1); Script(script_weather_draw, 0);
    Line(2); bool unrecorded = false;
             for (int s = 1; s <= 5; ++s) unrecorded = unrecorded || Eq(G(lighthouse_mystery)[s], Str(""));
             if (!unrecorded) Call(draw_sprite, 173, 7, 0, 0);
    Line(3); Call(draw_sprite, 168, 0, 0, 0);
             Script(draw_wavy, 0, 0, 168, 0, 2, 0.05, Self(sinus));
    const bool full = Eq(G(vekdemo), 0), demo = Eq(G(vekdemo), 1);
    Line(4); if (full) {
                 Call(draw_sprite, 168, 1, 0, 0);
                 if (Gt(G(doom), 50)) Call(draw_sprite, 168, 14, 0, 0);
                 Script(clickable, 376, 267, 509, 284, Str("enter"));
                 Script(clickable, 376, 248, 509, 265, Str("leave"));
             }
    Line(5); if (demo) {
                 Call(draw_sprite, 168, 10, 0, 0);
                 Script(clickable, 366, 267, 509, 284, Str("tutorial"));
                 Script(clickable, 366, 248, 509, 265, Str("start"));
             }
    Line(6); if (full) {
                 if (Eq(G(language), 1)) {
                     Script(text_init, 2, kLighthouseWhite, 0, 0);
                     Script(draw_text_hext, 330, 16, Ui(frame, 65), Self(sep), 140);
                 } else {
                     Script(text_init, 2, kLighthouseWhite, 1, 0);
                     Script(draw_text_hext, 400, 16, Ui(frame, 65), Self(sep), 140);
                 }
                 Script(text_init, 4, 0, 1, 0);
                 Call(draw_text, 442.5, 252, Ui(frame, 66));
                 Script(text_init, 4, kLighthouseWhite, 1, 0);
                 Call(draw_text, 442.5, 270, Ui(frame, 67));
             }
    Line(7); if (demo) {
                 kiv::Value texts = Of(kv_object::_transl, transl_vek).get();
                 Script(text_init, 2, kLighthouseWhite, 1, 0);
                 Script(draw_text_hext, 424, 14, texts[5], Self(sep), 153);
                 Script(text_init, 4, 0, 1, 0);
                 Script(draw_text_hext, 437.5, 251, texts[6], Self(sep), 163);
                 Script(text_init, 4, kLighthouseWhite, 1, 0);
                 Script(draw_text_hext, 437.5, 270, Eq(G(combat_tutorial), 0) ? texts[7] : texts[8], Self(sep), 163);
             }
    Line(8); if (Pressed(frame, "start")) {
                 Script(thing);
                 Call(instance_destroy);
                 Of(kv_object::mac_town, visible) = false;
                 if (Eq(G(what_demo), 0)) Script(instance_create, 0, 0, kv_object::o_quest_007_school);
                 if (Eq(G(what_demo), 1)) Script(instance_create, 0, 0, kv_object::o_quest_016_vek);
             }
    Line(9); if (Pressed(frame, "tutorial")) {
                 Script(thing);
                 G(combat_tutorial) = Eq(G(combat_tutorial), 0) ? 1 : 0;
             }
    Line(10); if (Pressed(frame, "enter")) {
                  Call(io_clear);
                  Self(thing_pressed) = Str("");
                  Self(state) = 1;
                  Script(instance_create, 0, 0, kv_object::o_curtain_big);
              }
    Line(11); if (Pressed(frame, "leave")) {
                  Call(io_clear);
                  Call(audio_sound_pitch, 56, 1);
                  Self(thing_pressed) = Str("");
                  Call(instance_destroy);
                  Script(instance_create, 0, 0, kv_object::o_curtain);
                  Of(kv_object::mac_town, visible) = true;
              }
}

// The door view: the wall and its open doors, the message, the buttons, the
// caption of what the pointer is over, the doors' and the entrance's
// presses, and the icons of the lighthouse's cards.
void Doors(kiv::Frame& frame) {
    Line(12); Sheet(frame, 4);
              if (Gt(G(doom), 33)) Sheet(frame, 15);
              if (Gt(G(doom), 66)) Sheet(frame, 16);
    Line(13); const bool a = DoorOpen(0), b = DoorOpen(1), c = DoorOpen(2), d = DoorOpen(3), e = DoorOpen(4);
              if (a) Sheet(frame, 5), Call(draw_sprite, 0, 99, 323, 230);
              if (b) Sheet(frame, 6), Call(draw_sprite, 0, 99, 344, 230);
              if (c) Sheet(frame, 7), Call(draw_sprite, 0, 99, 365, 230);
              if (e && !d) Sheet(frame, 11);
              if (d && !e) Sheet(frame, 12);
              if (d && e) Sheet(frame, 13);
              if (d) Call(draw_sprite, 0, 99, 386, 230);
              if (e) Call(draw_sprite, 0, 99, 407, 230);
    Line(14); if (Eq(G(language), 1)) {
                  Script(text_init, 2, 0, 0, 0);
                  Script(draw_text_hext, 323, 123, Self(shown_big), Self(sep), 180);
              } else {
                  Script(text_init, 2, 0, 1, 0);
                  Script(draw_text_hext, 413, 123, Self(shown_big), Self(sep), 180);
              }
    Line(15); for (const Door& door : kDoors) Script(clickable, door.x, kKeyTop, door.x + kKeyWidth, kKeyBottom, kiv::Value(door.button));
              Script(clickable, 485, 230, 502, 247, Str("enter"));
              Script(clickable, 321, 249, 504, 270, Str("back"));
    Line(16); kiv::Value overDoor = Ui(frame, 68), overNothing = Ui(frame, 66), overEntrance = Ui(frame, 67);
              Self(shown) = overNothing;
              bool over = false;
              for (const Door& door : kDoors)
                  if (!over && Script(check_mousehover, door.x, kKeyTop, door.x + kKeyWidth, kKeyBottom).truth()) {
                      Self(shown) = overDoor + kiv::Value(door.letter);
                      over = true;
                  }
              if (!over && Script(check_mousehover, 485, 230, 502, 247).truth()) Self(shown) = overEntrance;
              Script(text_init, 4, kLighthouseWhite, 1, 0);
              Script(draw_text_zel, 413, 254, Call(string_hash_to_newline, Self(shown)), 0);
    Line(17); kiv::Value noKey = Ui(frame, 69), opened = Ui(frame, 70), alreadyOpen = Ui(frame, 71);
              for (int i = 0; i < 5; ++i) {
                  const Door& door = kDoors[i];
                  if (Pressed(frame, door.button) && Eq(G(lighthousekey_open)[i], false)) {
                      Script(thing);
                      Script(instance_create, 0, 0, kv_object::o_curtain_white);
                      if (Eq(GId(door.key->id), 0)) Self(shown_big) = noKey;
                      if (Gt(GId(door.key->id), 0)) {
                          Self(shown_big) = opened;
                          GId(door.key->id) = 0;
                          G(lighthousekey_open).set(i, true);
                      }
                  }
                  if (Pressed(frame, door.button) && Eq(G(lighthousekey_open)[i], true)) {
                      Script(thing);
                      Script(instance_create, 0, 0, kv_object::o_curtain_white);
                      Self(shown_big) = alreadyOpen;
                  }
              }
    Line(18); kiv::Value barred = Ui(frame, 72);
              if (Pressed(frame, "enter")) {
                  Script(thing);
                  bool all = true;
                  for (int i = 0; i < 5; ++i) all = all && DoorOpen(i);
                  if (all || Eq(G(debug), 1)) {
                      Call(instance_destroy);
                      Script(instance_create, 0, 0, kv_object::card_lighthouseinterior);
                  } else {
                      Self(shown_big) = barred;
                  }
              }
    Line(19); if (Pressed(frame, "back")) {
                  Script(thing);
                  Self(state) = 0;
                  Script(instance_create, 0, 0, kv_object::o_curtain_big);
              }
    Line(20); kiv::Value deck = Of(kv_object::overload, lighthouse_deck).get();
              for (int r = 0; r <= 5; ++r) {
                  kiv::Value card = Call(ds_list_find_value, deck, r);
                  for (int icon = 0; icon < 8; ++icon)
                      if (Eq(card, kCardIcons[icon])) Call(draw_sprite, 283, icon, r <= 3 ? 192 : 204, 48 + 24 * r);
              }
}

}  // namespace

KIV_EVENT(o_lighthouse, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(thing_pressed) = Str("");
             Self(sinus) = 0;
             Self(state) = 0;
             Self(shown) = Str("");
             Self(shown_big) = Ui(frame, 64);
    Line(3); if (Eq(G(vekdemo), 1)) {
                 G(combat_tutorial) = 0;
                 G(ritual).set(0, 0, 1);
                 for (int i = 1; i <= 5; ++i) G(ritual).set(0, i, Call(choose, 0, 1));
                 G(ritual).set(1, 0, false);
             }
    Line(4); if (Eq(G(debug), 1))
                 for (int s = 1; s <= 5; ++s)
                     if (Eq(G(lighthouse_enemy)[s], Str("")))
                         G(lighthouse_enemy).set(s, kiv::TargetVar(kv_object::_transl, kEnemySetups[s - 1]->id, false).get()[0]);
    Line(5); if (Eq(G(difficulty), 4)) G(lighthousekey_open).set(4, true);
}

KIV_EVENT(o_lighthouse, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(sinus) += 0.05;
}

KIV_EVENT(o_lighthouse, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    if (Eq(Self(state), 0)) Outside(frame);
    if (Eq(Self(state), 1)) Doors(frame);
}
