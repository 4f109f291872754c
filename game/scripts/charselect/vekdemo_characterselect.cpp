// vekdemo_characterselect(): the demo edition's character select on the
// character screen: character 4 again at the start of every frame, then the
// two demo characters "zodav" (5) and "ruved" (1) to choose from, the demo
// mystery's title, the chosen one's scenario text, portrait and marker.
#include "game/scripts/charselect/CharSelect.h"

namespace kv_charselect {

namespace {

// Element k of the text object's demo texts; "" while the demo text table
// has not filled them. A row holds its texts by language column (English in
// 0, Japanese in 4): the screen shows the player's language where the row
// has it, else English, rather than the row's printed form.
kiv::Value DemoText(kiv::Frame& frame, int k) {
    kiv::Value texts = Of(kv_object::_transl, transl_vek).get();
    if (!Call(is_array, texts).truth()) return kiv::Value("");
    kiv::Value entry = texts[k];
    if (!Call(is_array, entry).truth()) return entry;
    if (Eq(G(language), 1) && Gt(Call(array_length, entry), 4) && kiv::Value(entry[4]).isString()) return entry[4];
    return entry[0];
}

}  // namespace

void DrawDemoCharacterSelect(kiv::Frame& frame) {
    Line(2); Script(draw_wavy, 0, 0, Self(sprite_index), 13, 1, 0.05, Self(sinus));
    Line(3); Script(draw_wavy, 0, 0, Self(sprite_index), 14, 2, 0.1, Self(sinus));
    Line(4); Call(draw_sprite, Self(sprite_index), 15, 0, 0);
    Line(5); Script(text_init, 2, 0, 1, 0);
    Line(6); Call(draw_text, 572, 2, Call(string_hash_to_newline, Self(mystery_name)));
    Line(7); Script(clickable, 452, 20, 469, 37, Str("zodav"));
    Line(8); Script(clickable, 452, 41, 469, 58, Str("ruved"));
    Line(9); if (Eq(Self(thing_pressed), Str("zodav"))) {
    Line(10);    Script(thing);
    Line(11);    Script(options_character, 5);
    Line(12);    Self(yy) = 0;
    Line(13);    Self(vekyy) = 0;
    Line(14);    Self(mystery_name) = DemoText(frame, 2);
    Line(15);    Self(my_char) = Str("zodav");
             }
    Line(16); if (Eq(Self(thing_pressed), Str("ruved"))) {
    Line(17);    Script(thing);
    Line(18);    Script(options_character, 1);
    Line(19);    Self(yy) = 0;
    Line(20);    Self(vekyy) = 0;
    Line(21);    Self(mystery_name) = DemoText(frame, 2);
    Line(22);    Self(my_char) = Str("ruved");
              }
    // `my_char` is unset until the first choice: neither branch draws then.
    kiv::Value chosen = Self(my_char);
    if (!chosen.isString()) chosen = Str("");
    Line(23); if (Eq(chosen, Str("zodav"))) {
    Line(24);    Script(pc88_image_draw, 0);
    Line(25);    Call(draw_sprite, 145, 0, 446, 14);
    Line(26);    Self(text) = DemoText(frame, 0);
    Line(27);    Call(draw_sprite, 95, 9, 471, 130);
    Line(28);    Call(draw_sprite, 95, 23, 471, kiv::Value(130) + Self(vekyy));
              }
    Line(29); if (Eq(chosen, Str("ruved"))) {
    Line(30);    Script(pc88_image_draw, 0);
    Line(31);    Self(text) = DemoText(frame, 1);
    Line(32);    Call(draw_sprite, 95, 9, 471, 130);
    Line(33);    Call(draw_sprite, 95, 23, 471, kiv::Value(130) + Self(vekyy));
              }
    Line(34); Script(text_init, 4, 16777215, 1, 0);
    // Nothing to show before the first choice has written a text.
    Line(35); kiv::Value text = Self(text);
              if (text.isUndefined()) text = Str("");
              Call(draw_text, 572, 30, Call(string_hash_to_newline, text));
    Line(36); Call(draw_sprite, 226, 0, 470, Self(yy));
    Line(37); if (Eq(chosen, Str("zodav"))) Call(draw_sprite, 145, 0, 446, 14);
    Line(38); if (Eq(chosen, Str("ruved"))) Call(draw_sprite, 145, 0, 446, 35);
}

}  // namespace kv_charselect

KIV_SCRIPT(vekdemo_characterselect) {
    Line(1); Script(options_character, 4);
    kv_charselect::DrawDemoCharacterSelect(frame);
    return result;
}
