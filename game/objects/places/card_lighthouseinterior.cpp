// card_lighthouseinterior: the foot of the lighthouse. Opening it starts the
// climb over: the climb counter at 0, the mystery's place "lighthouse" with
// its unbounded count of cards, and the lighthouse's own music (13 heard at
// a lower pitch, 14 silent beside it). The room rests the player for 2 doom
// as often as asked, shows the storage box in a second view, and "climb"
// is its only way out: an investigation of the lighthouse (location 20).
#include "game/objects/places/Places.h"

namespace {

// The three actions on their row, in the order they are drawn and hovered.
struct Action {
    const char* name;
    int x1, text;
};
constexpr Action kActions[] = {{"storage", 251, 1}, {"rest", 271, 2}, {"climb", 291, 3}};
constexpr int kTop = 157, kBottom = 174, kWidth = 17;

void Room(kiv::Frame& frame) {
    const kiv::Value white = 16777215;
    Line(1); Call(draw_sprite, 281, 0, 0, 0);
             Script(draw_wavy, 0, 0, 281, 4, 2, 0.05, Self(sinus));
             Call(draw_sprite, 281, 3, 0, 0);
    Line(2); Script(text_init, 4, white, 1, 0);
             Script(draw_text_hext, 374, 36, kv_places::Text(frame, kv_self::trnsl_lighthouse, 0), Self(sep), 240);
    Line(3); for (const Action& a : kActions) Script(clickable, a.x1, kTop, a.x1 + kWidth, kBottom, kiv::Value(a.name));
    Line(4); Self(shown) = Str("");
             for (const Action& a : kActions)
                 if (Script(check_mousehover, a.x1, kTop, a.x1 + kWidth, kBottom).truth()) {
                     Self(shown) = kv_places::Text(frame, kv_self::trnsl_lighthouse, a.text);
                     break;
                 }
    Line(5); if (Pressed(frame, "rest")) {
                 Script(thing);
                 Script(event_stamina_loss, -1);
                 Script(event_reason_loss, -1);
                 Script(doom_add, 2);
                 Script(log, kv_places::Text(frame, kv_self::trnsl_lighthouse, 4));
                 Script(instance_create, 0, 0, kv_object::o_curtain_event);
             }
             if (Pressed(frame, "storage")) {
                 Script(thing);
                 Self(tab) = 1;
                 Script(instance_create, 0, 0, kv_object::o_curtain_square);
             }
    Line(6); if (Pressed(frame, "climb")) {
                 Script(thing);
                 Call(instance_destroy);
                 Self(ii) = Script(instance_create, 0, 0, kv_object::o_investigating);
                 G(location) = 20;
                 Of(Self(ii), location) = 20;
                 G(mystery_timer) += 1;
             }
    Line(7); Script(text_init, 7, 0, 0, 0);
             Script(draw_text_zel, 37, 11, kv_places::Text(frame, kv_self::trnsl_lighthouse, 5), 0, 2, 0);
    Line(8); Script(text_init, 4, 0, 1, 1);
             Script(clickable_text, 311, 158, 497, 173, Str("eh"), 0, G(newvalign).get()[2], Self(shown));
    Line(9); Call(draw_sprite_ext, 0, 142, 11, 36, 1, 1, 0, white, 1);
             Call(draw_sprite_ext, 100, 0, 322, 4, 1, 1, 0, white, 1);
             Call(draw_sprite_ext, 0, 26, 11, 59, 1, 1, 0, white, 1);
}

}  // namespace

KIV_EVENT(card_lighthouseinterior, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(thing_pressed) = Str("");
             Self(location) = Str("");
             Self(event_location) = Str("");
             Self(sinus) = 0;
             Self(tab) = 0;
    Line(3); G(mystery_timer) = 0;
             G(mystery_location) = Str("lighthouse");
             Of(kv_object::overload, event_teraz) = 0;
             Of(kv_object::overload, event_max) = 99;
    Line(4); Script(instance_create, 0, 0, kv_object::o_curtain_big);
             Script(instance_create, 0, 0, kv_object::o_curtain_event);
    Line(5); Call(audio_stop_sound, 56);
             Call(audio_stop_sound, G(music_mystery));
             Call(audio_stop_sound, G(music_combat));
             G(music_mystery) = 13;
             G(music_combat) = 14;
             Call(audio_play_sound, G(music_mystery), 1, 1);
             Call(audio_play_sound, G(music_combat), 1, 1);
             Call(audio_sound_gain, G(music_combat), kiv::Value(0) * G(volume_ini), 0);
             Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 0);
             Call(audio_sound_pitch, G(music_mystery), 0.8);
}

KIV_EVENT(card_lighthouseinterior, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(sinus) += 0.05;
}

KIV_EVENT(card_lighthouseinterior, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    if (Eq(Self(tab), 0)) Room(frame);
    Line(10); if (Eq(Self(tab), 1)) {
                  Script(scriptstorage_basic);
    Line(11);     if (Pressed(frame, "back")) {
                      Script(thing);
                      Self(tab) = 0;
                      Script(instance_create, 0, 0, kv_object::o_curtain_square);
                  }
              }
}
