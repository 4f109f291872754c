// q007_slitending: the school mystery's slit ending. Nothing in the mystery
// opens it yet; it stops every sound, shows its picture and text, marks no
// ending, and any press restarts the game.
#include "game/scripts/mystery07/School.h"

KIV_EVENT(q007_slitending, Create_0) {
    Line(1); Call(audio_stop_all);
    Line(2); Script(instance_create, 0, 0, kv_object::o_curtain);
             Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(3); if (Eq(G(vekdemo), 0)) Call(audio_sound_pitch, G(music_mystery), 0.7);
}

KIV_EVENT(q007_slitending, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); Call(draw_sprite_ext, 191, 7, 0, 0, 1, 1, 0, 16777215, 1);
    Line(2); Call(draw_sprite_ext, 192, 8, 260, 0, 1, 1, 0, 16777215, 1);
    Line(3); Script(text_init, 2, 16777215, 0, 0);
    Line(4); Script(draw_text_zel, 12, 12, Call(string_hash_to_newline, kv_school::Trn(frame, 29)), 0);
}

KIV_EVENT(q007_slitending, Mouse_53) {
    Line(1); Script(action_restart_game);
}
