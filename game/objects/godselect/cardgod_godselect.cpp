// cardgod_godselect: the summoning circle, the last screen before a run. Its
// create event sets the screen up (a demo edition completes the summoning
// there and then); alarm 0 starts the two music loops; the step event runs
// the click timer, the settling wave of the god picture, the typewriter and
// the flame jitter; the draw event (cardgod_godselect_draw.cpp) holds every
// decision of the screen.
#include "game/scripts/godselect/OldGods.h"

KIV_EVENT(cardgod_godselect, Create_0) {
    Line(1); Self(buttonoffx) = 86;
             Self(buttonoffy) = 25;
             Self(page) = 0;
             Self(gamemode) = 0;
             if (Eq(G(loading), true)) Self(page) = 1;
    Line(2); Script(click_init);
             G(game_start) = 1;
    Line(3); Self(card_intro) = 0;
             Self(shadow) = 0;
             Self(freq) = 0;
             Self(amp_mix) = 0;
             Self(thing_pressed) = Str("");
    Line(4); Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(5); Self(image_speed) = 0.2;
             Self(hh) = 0;
             Self(x) = 85;
             Self(y) = 24;
    Line(6); Self(aa) = Script(instance_create, Self(x), Self(y), kv_object::o_curtain_big);
             Of(Self(aa).get(), depth) = -1000;
    Line(7); Self(characters) = 0;
             Self(intro) = Str("");
             Self(introtext) = 0;
             Self(god) = 0;
    Line(8); Call(audio_stop_all);
             Self(alarm).set(0, 2);
    Line(9); Self(s_sigil) = 0;  // the cult's sign: no god summoned yet
             Self(s_candle) = 2;
             Self(skill_text) = Str("");
    // The demo edition: god 4 with its fixed start, at once.
    Line(10); if (Eq(G(vekdemo), 1)) {
                  if (Eq(G(what_demo), 0)) Script(options_character, 4);
                  if (Eq(G(what_demo), 1)) Script(options_character, 1);
                  Self(god) = 4;
                  kiv::Value a = Script(instance_create, 519, 0, kv_object::o_spell_small);
                  Of(a, spell_name) = Of(kv_object::_transl, trnsl_cauterize)[0];
                  Script(newcard_item, 613);
                  Script(newcard_item, 603);
                  Script(summon_end);
              }
}

KIV_EVENT(cardgod_godselect, Alarm_0) {
    Line(1); Call(audio_play_sound, 6, 1, true);
    Line(2); Call(audio_play_sound, 5, 1, true);
    Line(3); Call(audio_sound_gain, 6, 0.5 * G(volume_ini).real(), 0);
    Line(4); Call(audio_sound_gain, 5, 0, 0);
}

KIV_EVENT(cardgod_godselect, Step_0) {
    Line(1); Script(click_load);
    Line(2); if (Gt(Self(freq), 0)) {
                 Self(freq) -= 0.01;
                 Self(amp_mix) += 0.01;
             }
    Line(3); Self(characters) += 2;
    Line(4); Self(shadow) = Call(choose, -0.5, 0, 0, 0.5);
}

KIV_EVENT(cardgod_godselect, Mouse_53) {
    Line(1); Script(gamepad_click);
}

// Key G: the debug summon of god 7.
KIV_EVENT(cardgod_godselect, KeyPress_71) {
    Line(1); if (Eq(G(debug), 1)) Self(thing_pressed) = Str("kturufu");
}
