// o_card_storage: the storage location card. Its whole screen is the
// storage screen, with a music of its own while it is open; "back" goes on
// to the next card of the place and leaves the mystery's clock where it was.
#include "game/kiv.h"

KIV_EVENT(o_card_storage, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(back) = Str("die7");
    Line(3); Self(thing_pressed) = Str("");
    Line(4); Self(hh) = 0;
    Line(5); Script(audio_play_sound_ext, 60, 1, 0);
    Line(6); Call(audio_play_sound, 67, 1, 1);
    Line(7); Call(audio_sound_gain, G(music_mystery), kiv::Value(0) * G(volume_ini), 0);
    Line(8); Call(audio_sound_gain, 67, kiv::Value(1) * G(volume_ini), 0);
}

KIV_EVENT(o_card_storage, Destroy_0) {
    Line(1); Call(audio_stop_sound, 67);
    Line(2); Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 0);
}

KIV_EVENT(o_card_storage, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(o_card_storage, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    Line(1); Script(scriptstorage_basic);
    Line(2); if (Eq(Self(thing_pressed), Str("back")) && Eq(Self(back), Str("die7"))) {
                 Script(thing);
                 Script(draw_card, 0);
                 Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 0);
                 G(mystery_timer) -= 1;
             }
}
