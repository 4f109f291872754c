// o_quest_007_end: the school mystery's end screen (ending b), after the
// halved or the burned scissor woman falls, or on a return to the school at
// stage 7. It marks the ending and gives the scissors at once; its text
// types out two characters a frame. A press completes the typing, the next
// leads to the mystery's closing card. The demo edition's screen loops its
// own sound over the stopped music, and its first press ends the run.
#include "game/objects/endings/Endings.h"
#include "game/scripts/mystery07/School.h"

KIV_EVENT(o_quest_007_end, Create_0) {
    Line(1); if (Eq(G(vekdemo), 1)) {
                 Call(audio_sound_pitch, G(music_mystery), 0);
                 Call(audio_play_sound, 29, 1, 1);
             } else {
                 Call(audio_sound_pitch, G(music_mystery), 0.7);
             }
    Line(2); Self(characters) = 0;
    Line(3); Self(quest_flavor) = kv_school::Trn(frame, 30);
    Line(4); Self(length) = Call(string_length, Self(quest_flavor));
    Line(5); Self(hh) = 0;
    Line(6); G(mystery_end_choice) = 1;
    Line(7); G(school_b) = Str("yes");
    Line(8); Script(newcard_item, kv_object::itm_088_scissors);
}

KIV_EVENT(o_quest_007_end, Step_0) {
    Line(1); if (Lt(Self(characters), Self(length))) {
                 Self(characters) += 2;
                 Script(audio_play_sound_ext, 41, 1, 0);
             }
}

KIV_EVENT(o_quest_007_end, Mouse_53) {
    Line(1); if (Eq(G(vekdemo), 1)) {
                 G(death_screen) = 8;
                 kv_endings::Leave(frame, false);
                 return;
             }
    Line(2); if (Lt(Self(characters), Self(length))) {
                 Self(characters) = Self(length);
             } else {
                 Line(3); Call(audio_sound_pitch, G(music_mystery), 1);
                          Call(instance_destroy);
                          Script(instance_create, 0, 0, kv_object::q007_school_END);
             }
}

KIV_EVENT(o_quest_007_end, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); Call(draw_sprite_ext, 195, 0, 0, 0, 1, 1, 0, 16777215, 1);
    Line(2); Script(text_init, 2, 16777215, 1, 1);
    Line(3); Self(message_draw) = Call(string_copy, Self(quest_flavor), 0, Self(characters));
    Line(4); Script(draw_text_hext, 256, kiv::Value(88) + Self(hh), Call(string_hash_to_newline, Self(message_draw)), Self(sep), 470);
}
