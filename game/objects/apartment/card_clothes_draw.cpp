// card_clothes' step, right click and draw: the figure in the outfit worn,
// the nine slots (covered or offered), the figure's, the poster's and the
// jack-o'-lantern's hotspots, the hover text and the way back home. An
// outfit choice writes the run's outfit code (a mod character's choice, its
// portrait) and leaves the screen open.
#include "game/objects/apartment/Apartment.h"
#include "game/objects/apartment/Wardrobe.h"

namespace {

using kv_apartment::HomeRow;
using kv_apartment::HomeText;

struct Slot {
    const char* button;
    int coverX, coverY;
    int x1, y1, x2, y2;
};
constexpr Slot kSlots[10] = {
    {"", 0, 0, 0, 0, 0, 0},
    {"ciuchone", 30, 198, 30, 198, 47, 215}, {"ciuchtwo", 30, 219, 30, 219, 47, 236}, {"ciuchtre", 30, 240, 30, 240, 47, 257},
    {"ciuchfou", 51, 198, 51, 198, 68, 215}, {"ciuchfiv", 51, 219, 51, 219, 68, 236}, {"ciuchsix", 51, 240, 51, 240, 68, 257},
    {"ciuchsev", 72, 198, 70, 198, 89, 215}, {"ciucheig", 72, 219, 70, 219, 89, 236}, {"ciuchnin", 72, 240, 70, 240, 89, 257},
};


bool Offered(kiv::Frame& frame, int k) { return Self(cloth)[k].truth(); }
bool BuiltInCharacter() { return Eq(G(isCharacter_custom), 99); }

}  // namespace

KIV_EVENT(card_clothes, Step_0) {
    Line(1); Script(click_load);
}

// A developer switch to character 5's look; a mod character, and a
// portrait with no outfit table, have no such outfit.
KIV_EVENT(card_clothes, Mouse_5) {
    Line(1); if (!Eq(G(debug), 1) || !BuiltInCharacter()) return;
             kiv::Value sixth = kv_wardrobe::OutfitFrame(frame, 6);
             if (sixth.isUndefined()) return;
    Line(2); Self(subimag) = sixth;
    Line(3); Self(thing_pressed) = Str("");
    Line(4); G(cloth) = 3;
    Line(5); Self(progress_character) = 5;
    Line(6); Script(script_newcharacter);
}

KIV_EVENT(card_clothes, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); kiv::Value covered = HomeRow(frame, 80), back = HomeRow(frame, 81), poster = HomeRow(frame, 82);
             bool cards = Script(checkfor_smallcards).truth();
    Line(2); Call(draw_sprite, Self(sprite_index), 1, 0, 0);
    Line(3); if (BuiltInCharacter()) {
                 kiv::Value figure = kv_wardrobe::OutfitFrame(frame, 0);
                 if (!figure.isUndefined()) {
                     Call(draw_sprite, 164, figure, 73, 16);
                     Call(draw_sprite, 164, Self(subimag), 73, 16);
                 }
             } else {
                 Call(draw_sprite, G(char_portrait), 0, 81, 132);
             }
    Line(4); Script(clickable, 98, 17, 240, 175, Str("me"));
    Line(5); Call(draw_sprite, Self(sprite_index), 0, 0, 0);
             if (Eq(G(char_portrait), 158)) Call(draw_sprite, Self(sprite_index), 3, 0, 0);
             if (Eq(Self(lil_nug), 1)) Call(draw_sprite, Self(sprite_index), 2, 0, 0);
    Line(6); if (!cards) Script(clickable, 280, 11, 362, 125, Str("poster"));
    Line(7); if (Eq(G(additional_action)[0][1], 1)) Call(draw_sprite, 63, 0, 0, 0);
             else if (!cards) Script(clickable, 60, 43, 76, 57, Str("jacko"));
    Line(8); Call(draw_sprite, 46, 0, 0, 193);
    Line(9); Script(text_init, 2, 0, 0, 0);
             Call(draw_text, 96, 198, HomeText(frame, 17));
    Line(10); if (Pressed(frame, "poster")) {
                  Script(thing);
                  Script(log, poster);
              }
              if (Pressed(frame, "me")) {
                  Self(thing_pressed) = Str("");
                  Script(log, HomeText(frame, 18));
              }
              if (Pressed(frame, "jacko") && Eq(G(additional_action)[0][1], 0)) {
                  Self(thing_pressed) = Str("");
                  Script(audio_play_sound_ext, 66, 1, 0);
                  G(additional_action).set(0, 1, 1);
                  G(funds) += 1;
                  Script(log, HomeText(frame, 16));
              }
    Line(11); for (int k = 1; k <= 9; ++k)
                  if (!Offered(frame, k)) Call(draw_sprite, 0, 30, kSlots[k].coverX, kSlots[k].coverY);
    Line(12); if (!cards) {
                  for (int k = 1; k <= 9; ++k)
                      if (Offered(frame, k))
                          Script(clickable, kSlots[k].x1, kSlots[k].y1, kSlots[k].x2, kSlots[k].y2, kiv::Value(kSlots[k].button));
                  Script(clickable, 4, 200, 21, 217, Str("back"));
              }
    Line(13); Script(text_init, 2, 0, 1, 0);
    Line(14); Self(shown) = Str("");
              bool found = false;
              for (int k = 1; k <= 9 && !found; ++k) {
                  const Slot& s = kSlots[k];
                  if (!Script(check_mousehover, s.x1, s.y1, s.x2, s.y2).truth()) continue;
                  found = true;
                  Self(shown) = Offered(frame, k) ? SelfId(kv_wardrobe::kNames[k]->id).get() : covered;
              }
              if (!found && Script(check_mousehover, 4, 200, 21, 217).truth()) Self(shown) = back;
    Line(15); Script(draw_text_zel, 256, 266, Self(shown), 0);
    Line(16); if (BuiltInCharacter()) {
                  for (int k = 1; k <= 7; ++k) {
                      if (!Pressed(frame, kSlots[k].button)) continue;
                      kiv::Value shown = kv_wardrobe::OutfitFrame(frame, k);
                      if (!shown.isUndefined()) Self(subimag) = shown;
                      Self(thing_pressed) = Str("");
                      G(cloth) = kv_wardrobe::kCode[k];
                  }
              } else {
                  kiv::Value record = G(custom_character)[G(isCharacter_custom).get().int32()];
                  for (int k = 1; k <= 2; ++k) {
                      if (!Pressed(frame, kSlots[k].button)) continue;
                      Self(subimag) = record[k == 1 ? 9 : 11];
                      Self(thing_pressed) = Str("");
                      G(char_portrait) = record[k == 1 ? 9 : 11];
                  }
              }
    Line(17); if (Pressed(frame, "back")) {
                  Call(mouse_clear, 1);
                  Call(instance_destroy);
                  Self(thing_pressed) = Str("");
                  Script(instance_create, 0, 0, kv_object::card_home);
              }
}
