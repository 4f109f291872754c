// TZO_menu: the title screen of the "tzo" trade-show demo edition. It fixes
// the demo run's character, old god and starting values, and its two start
// buttons both lead on to the next room; V restarts the game.
#include "game/kiv.h"

KIV_EVENT(TZO_menu, Create_0) {
    Line(1); G(my_palette) = 0;
    Line(2); G(costume_chosen) = 0;
    Line(3); G(chosen_god) = 0;
    Line(4); G(god_name) = Str("CTHAC-ZAVADEV");
    Line(5); G(char_nazwa) = Str("Mara Vell, Female, 18 / Transfer Student");
    Line(6); G(char_flavor) = Str("Could the ghosts following her be the reason behind all the weird events in this town?");
    Line(7); G(strength) = 5;
    Line(8); G(dexterity) = 7;
    Line(9); G(knowledge) = 8;
    Line(10); G(charisma) = 6;
    Line(11); G(perception) = 7;
    Line(12); G(luck) = 6;
    Line(13); G(char_portrait) = 307;
    Line(14); G(backstory) = 1;
    Line(15); G(difficulty) = 2;
    Line(16); G(body) = 20;
    Line(17); G(sanity) = 20;
    Line(18); G(funds) = 4;
    Line(19); G(music_mystery) = 21;
    Line(20); G(music_combat) = 20;
}

KIV_EVENT(TZO_menu, Draw_0) {
    // Like every screen, it draws in the chosen palette; the palette image is
    // handed to the shader again each frame.
    Script(palette_basic);
    Line(1); With(kv_object::o_event) Call(instance_destroy);
    Line(2); Call(draw_sprite, Self(sprite_index), Self(image_index), Self(x), Self(y));
    Line(3); Script(script_button, 269, 200, 293, 214);
    Line(4); Script(script_button, 388, 200, 412, 214);
    // Both buttons start the same run; the edges do not count.
    Line(5); if (Call(mouse_check_button_pressed, 1).truth() && Gt(Self(mouse_x), 269) && Lt(Self(mouse_x), 293) &&
                 Gt(Self(mouse_y), 200) && Lt(Self(mouse_y), 214)) {
    Line(6);     Script(audio_play_sound_ext, 30, 1, 0);
    Line(7);     Call(room_goto_next);
             }
    Line(8); if (Call(mouse_check_button_pressed, 1).truth() && Gt(Self(mouse_x), 388) && Lt(Self(mouse_x), 412) &&
                 Gt(Self(mouse_y), 200) && Lt(Self(mouse_y), 214)) {
    Line(9);     Script(audio_play_sound_ext, 30, 1, 0);
    Line(10);    Call(room_goto_next);
             }
    Line(11); Script(text_init, 4, 16777215, 1, 0);
    Line(12); Call(draw_text, 341, 13,
                   Call(string_hash_to_newline, Str("A ONE-BIT HORROR MYSTERY RPG AFTER THE OLD WEIRD TALES AND THE CURSED-TOWN COMICS")));
    Line(13); Call(draw_set_halign, 2);
    Line(14); Call(draw_set_colour, 16777215);
    kiv::Value credit = Call(string_hash_to_newline, Str("日本語版翻訳: 北野しずく"));
    kiv::Value bottom = Self(room_height) - kiv::Value(15);
    Line(15); Call(draw_text, Self(room_width) - kiv::Value(4), bottom, credit);
    Line(16); Call(draw_text, Self(room_width) - kiv::Value(6), bottom, credit);
    Line(17); Call(draw_set_colour, 0);
    Line(18); Call(draw_text, Self(room_width) - kiv::Value(5), bottom, credit);
}

KIV_EVENT(TZO_menu, KeyPress_86) {
    Line(1); Script(action_restart_game);
}
