// o_allytalk: an ally's speech bubble, opened at (0, 100) by the talk
// scripts, which then give it the ally's picture and line. The picture
// slides in from the left; after 30 steps the line is typed two characters
// a step, each step with its typing sound, and once it is whole a hint says
// how to close it. A left press anywhere closes it at any time.
//
// The line starts empty, so a bubble that was given none (an ally of
// neither kind, or of neither temperament in a fight) types nothing and
// shows its hint at once.
#include "game/kiv.h"

KIV_EVENT(o_allytalk, Create_0) {
    Line(1); Self(image_speed) = 0;
             Self(image_index) = 5;
    Line(2); Script(audio_play_sound_ext, 26, 1, 0);
    Line(3); Self(characters) = 0;
             Self(text) = Str("");
    Line(4); Self(alarm).set(0, 30);
    Line(5); Self(trigger) = 0;
    Line(6); Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(7); Self(portrait_x) = -32;
             Self(img) = 0;
}

KIV_EVENT(o_allytalk, Alarm_0) {
    Line(1); Self(trigger) = 1;
    Line(2); Self(length) = Call(string_length, Self(text));
}

KIV_EVENT(o_allytalk, Step_0) {
    Line(1); if (Eq(Self(trigger), 1) && Lt(Self(characters), Self(length))) {
                 Self(characters) += 2;
                 Script(audio_play_sound_ext, 41, 1, 0);
             }
    Line(2); if (Lt(Self(portrait_x), 0)) Self(portrait_x) += 2;
    Line(3); Self(img) += 1;
}

KIV_EVENT(o_allytalk, Mouse_53) {
    Line(1); Call(instance_destroy);
    Line(2); Script(audio_play_sound_ext, 27, 1, 0);
    Line(3); Call(mouse_clear, 1);
}

KIV_EVENT(o_allytalk, Draw_0) {
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite, 80, 0, x, y);
    Line(2); Call(draw_sprite_ext, 75, Self(image_index), x, y, 512, 130, 0, 16777215, 1);
    Line(3); Call(draw_sprite, 97, Self(image), x + Self(portrait_x), y);
    Line(4); Script(text_init, 2, 16777215, 0, 0);
    Line(5); if (Eq(Self(trigger), 1)) {
                 Self(message_draw) = Call(string_copy, Self(text), 0, Self(characters));
                 Script(draw_text_hext, x + kiv::Value(200), y + kiv::Value(2), Call(string_hash_to_newline, Self(message_draw)),
                        Self(sep), 300);
    Line(6);     Script(text_init, 4, 16777215, 2, 0);
    Line(7);     if (Ge(Self(characters), Self(length))) {
                     kiv::Value hint;
                     if (Eq(G(language), 1)) {
                         hint = Str("「クリックして閉じる」");
                     } else {
                         // The event texts' table holds the hint; read from
                         // its row while that table is not filled.
                         kiv::Value table = OfQuiet(kv_object::_transl, evt_anykey);
                         hint = Call(is_array, table).truth() ? table[0] : Script(scrScript, 1173, G(LOC_evt));
                         hint = Call(string_hash_to_newline, hint);
                     }
                     Script(draw_text_hext, x + kiv::Value(512 - 2), y + kiv::Value(130 - 12), hint, Self(sep), 300);
                 }
             }
    Line(8); if (Lt(Self(img), 8)) Call(draw_sprite, 81, Self(img), x, y);
}
