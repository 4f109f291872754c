// cardgod_gameintro: the game intro, the first screen of a new run. Six
// illustrated pages of story text, each typed out a character a step; a
// click, a tap or the gamepad completes the page, the next one turns it, and
// leaving the last page hands over to the character selection. A continued
// run, or the intro option switched off, skips the pages.
#include "game/kiv.h"

namespace {

// Each page's background frame of sprite 133 (-1: none), whether the static
// shows, and its picture frame; frame 10 is the frame drawn over them all.
struct Page {
    int background;
    bool staticShows;
    int picture;
};
const Page kPages[6] = {{1, true, 0}, {3, true, 2}, {5, true, 4}, {7, true, 6}, {-1, false, 8}, {12, true, 9}};

// Four big curtain pieces over the screen, in front of it; `aa` keeps the last.
void LayCurtain(kiv::Frame& frame) {
    Line(60); Self(aa) = Script(instance_create, 0, 0, kv_object::o_curtain_big);
              Of(Self(aa).get(), depth) = -1000;
    Line(61); Self(aa) = Script(instance_create, 512, 0, kv_object::o_curtain_big);
              Of(Self(aa).get(), depth) = -1000;
    Line(62); Self(aa) = Script(instance_create, 0, 288, kv_object::o_curtain_big);
              Of(Self(aa).get(), depth) = -1000;
    Line(63); Self(aa) = Script(instance_create, 512, 288, kv_object::o_curtain_big);
              Of(Self(aa).get(), depth) = -1000;
}

// The intro's end: a curtain, the end sound, the character selection in its
// place and the lasting curtains set going.
void EndIntro(kiv::Frame& frame) {
    Line(70); Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(71); Script(audio_play_sound_ext, 30, 1, 0);
    Line(72); G(demo) = 0;
    Line(73); Script(instance_create, 85, 24, kv_object::cardgod_character);
    Line(74); Call(instance_destroy);
    Line(75); With(kv_object::perm_curtain) Self(image_speed) = 1;
}

// True once the intro has destroyed itself: it then does nothing more.
bool Gone(kiv::Frame& frame) { return !Call(instance_exists, Self(id)).truth(); }

}  // namespace

KIV_EVENT(cardgod_gameintro, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(ttt) = 0;
    Line(3); Self(hh) = 0;
    Line(4); LayCurtain(frame);
    Line(5); Self(characters) = 0;
    Line(6); Self(kart) = 0;
    Line(7); for (int i = 0; i <= 5; ++i)
                 Self(length).set(i, Call(string_length, Of(kv_object::_transl, transl_intro_game)[i]));
    Line(8); if (Eq(G(loading), true)) {
    Line(9);     G(demo) = 0;
    Line(10);    Script(instance_create, 85, 24, kv_object::cardgod_character);
    Line(11);    Call(instance_destroy);
                 return;
             }
    Line(12); if (Eq(G(intro_ini), 0)) EndIntro(frame);
}

KIV_EVENT(cardgod_gameintro, Step_0) {
    Line(1); Self(characters) += 1;
    Line(2); Script(click_load);
    Line(3); if (Call(instance_exists, kv_object::o_cursor).truth() && Gt(Of(kv_object::o_cursor, tapimg).getOr(0), 0)) {
    Line(4);     OfQuiet(kv_object::o_cursor, tapimg) = 0;
    Line(5);     Call(event_user, 0);
                 if (Gone(frame)) return;
             }
    Line(6); if (Call(mouse_check_button_pressed, 1).truth()) {
    Line(7);     Call(event_user, 0);
                 if (Gone(frame)) return;
    Line(8); } else if (Call(gamepad_button_check_pressed, 4, 32770).truth()) {
    Line(9);     Call(event_user, 0);
                 if (Gone(frame)) return;
             }
    Line(10); Self(ttt) += 0.3;
}

// The advance: completes the page being typed, or turns it; on the last
// page it ends the intro.
// The last page is shown like the others: the advance that turns to it
// leaves it on screen, and the next advance on it ends the intro.
KIV_EVENT(cardgod_gameintro, Other_10) {
    const bool onLastPage = Eq(Self(kart), 5);
    Line(1); if (!onLastPage) {
    Line(2);     if (Lt(Self(characters), Self(length)[Self(kart).get()])) {
    Line(3);         Self(characters) = Self(length)[Self(kart).get()];
                 } else {
    Line(4);         LayCurtain(frame);
    Line(5);         Self(ttt) = 0;
    Line(6);         Self(kart) += 1;
    Line(7);         Self(characters) = 0;
                 }
             }
    Line(8); if (onLastPage) EndIntro(frame);
}

KIV_EVENT(cardgod_gameintro, Mouse_53) {
    Line(1); Script(gamepad_click);
}

KIV_EVENT(cardgod_gameintro, Draw_0) {
    Line(1); int k = -1;
             for (int i = 0; i <= 5; ++i)
                 if (Eq(Self(kart), i)) k = i;
             if (k < 0) return;
    const Page& page = kPages[k];
    Line(2); if (page.background >= 0) Call(draw_sprite_ext, 133, page.background, 0, 0, 1, 1, 0, 16777215, 1);
    Line(3); if (page.staticShows && Lt(Self(ttt), 11)) Script(draw_sprite_tiled_area, 77, Self(ttt), 0, 0, 0, 0, 683, 336);
    Line(4); Call(draw_sprite, 133, page.picture, 0, 0);
    Line(5); Call(draw_sprite, 133, 10, 0, 0);
    Line(6); Self(message_draw) = Call(string_copy, Of(kv_object::_transl, transl_intro_game)[k], 0, Self(characters));
    Line(7); Script(text_init, 2, 16777215, 1, 0);
    Line(8); if (k <= 4) Script(draw_text_zel, 341, Self(hh).get() + 308, Call(string_hash_to_newline, Self(message_draw)), 0);
    else {
    Line(9);     Script(draw_text_hext, 102, Self(hh).get() + 29, Call(string_hash_to_newline, Self(message_draw)), Self(sep), 164);
             }
}
