// cardgod_character: the character selection screen, the second screen of a
// new run. Its creation applies the first character, background and
// difficulty; its step runs the cover's slide and the click latch; its draw
// event works out the frame's unlocks and texts, answers the quit key and
// draws the page the run set-up chose: the main page (grid, details panel,
// buttons and run starts), the challenge page or the demo front page.
#include "game/scripts/charselect/CharacterScreen.h"

namespace kv_charselect {

void HandOver(kiv::Frame& frame, bool curtain) {
    if (curtain) Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Call(instance_destroy);
    Script(instance_create, 0, 0, kv_object::cardgod_godselect);
}

}  // namespace kv_charselect

KIV_EVENT(cardgod_character, Create_0) {
    Line(1); if (Eq(G(vekdemo), 1)) {
                 Self(newspaper_x) = 40;
                 Self(newspaper_entered) = 0;
                 Self(newspaper_black) = 0;
                 Self(xshake) = 0;
             }
    Line(2); Self(char_back) = Str("");
             Self(char_backtext) = Str("");
             Self(vekyy) = 0;
    Line(3); Self(alarm).set(1, 5);
    Line(4); Script(click_init);
    Line(5); G(stat_vary) = 0;
             G(difficulty) = 0;
             Script(options_difficulty);
             // A difficulty passed on by the run set-up screen: its
             // predecessor in the cycle, stepped once more.
    Line(6); if (Eq(kv_charselect::Known(kv_global::diff_newspaper, false), true)) {
                 static const int kPredecessor[5] = {2, 0, 1, 3, 4};
                 for (int d = 0; d <= 4; ++d) {
                     if (!Eq(G(temp_difficulty), d)) continue;
                     G(difficulty) = kPredecessor[d];
                     Script(options_difficulty);
                     break;
                 }
             }
    Line(7); Script(options_background, 1);
    Line(8); Self(x) = 0;
             Self(y) = 0;
             Self(progress_character) = 0;
             Self(progress_background) = 0;
             Self(challenge_diff) = 0;
             Self(sinus) = 0;
             Self(thing_pressed) = Str("");
    Line(9); Script(script_newcharacter);
    Line(10); Script(pc88_image_init, 0, 165, Self(char_sprite), 195, 200, 30, 0, 139, 6);
    Line(11); if (Eq(G(vekdemo), 1)) Script(options_character, 1);
              // The second demo edition's select starts from character 4
              // once, in its first frame (see the draw event).
              if (Eq(G(vekdemo), 2)) Self(vek_reset) = 1;
    Line(12); Self(alfa) = 1;
              Self(yy) = 0;
    Line(13); if (Eq(G(vekdemo), 1)) {
                  G(seedword) = Str(kv_switch::kDemoSeedWord);
                  // The demo's texts may be missing while the text tables
                  // are not all filled: the name is then empty.
                  kiv::Value texts = Of(kv_object::_transl, transl_vek).getOr(kiv::Value());
                  Self(mystery_name) = Call(is_array, texts).truth() ? texts[2] : kiv::Value("");
                  Self(my_char) = Str("zodav");
              }
    Line(14); if (Eq(G(vormelin)[8], kv_switch::kQuickStart)) {
                  Call(show_debug_message, Str("vormelin8"));
                  G(random_game) = 1;
                  Self(thing_pressed) = Str("");
                  G(timeline) = Call(choose, 0);
                  Script(options_character, 13);
                  G(stat_vary) = 0;
                  Script(script_newcharacter);
                  Call(audio_stop_sound, 51);
                  Script(audio_play_sound_ext, 30, 1, 0);
                  kv_charselect::HandOver(frame, true);
              }
    Line(15); G(cigarettes) = 0;
}

KIV_EVENT(cardgod_character, Alarm_1) {
    Line(1); if (Eq(G(debug), 1)) Call(show_debug_message, Str("doom: ") + Call(string, kv_charselect::Known(kv_global::doom, 0)));
}

KIV_EVENT(cardgod_character, Step_0) {
    Line(1); if (Gt(Self(alfa), 0)) Self(alfa) -= 0.1;
    Line(2); Self(sinus) += 0.1;
    Line(3); if (Gt(Self(yy), -200)) Self(yy) -= Ne(G(vekdemo), 0) ? 12 : 8;
    Line(4); if (Eq(G(vekdemo), 1)) Self(vekyy) += 12;
    Line(5); Script(click_load);
}

KIV_EVENT(cardgod_character, Mouse_53) {
    Line(1); Script(gamepad_click);
}

KIV_EVENT(cardgod_character, Draw_0) {
    using namespace kv_charselect;
    DrawState state;
    Line(1); state.unlockBackground12 = (Eq(G(beta_testing), true) && Eq(G(special_value), kv_switch::kBuildMarker)) ||
                                        Debug(frame);
    Line(2); state.text103 = Script(scrScript, 103, G(LOC_ui));
             state.text76 = Script(scrScript, 76, G(LOC_ui));
    Line(3); if (Call(keyboard_check_pressed, 81).truth()) {
    Line(4);     Call(audio_stop_all);
    Line(5);     Script(audio_play_sound_ext, 40, 1, 0);
    Line(6);     Call(room_goto, 0);
             }
    Line(7); state.unlockChar06 = Recorded(frame, 6, 2, kv_token::kAchiev_6_2) || Debug(frame);
             state.unlockChar07 = Recorded(frame, 8, 1, kv_token::kAchiev_8_1) || Debug(frame);
             state.unlockChar08 = Recorded(frame, 10, 3, kv_token::kAchiev_10_3) || Debug(frame);
             state.unlockChar09 = Recorded(frame, 6, 8, kv_token::kAchiev_6_8) || Debug(frame);
             state.unlockChar11 = Recorded(frame, 1, 8, kv_token::kAchiev_1_8) || Debug(frame);
             state.unlockChar13 = DeveloperUnlock(frame) && Recorded(frame, 11, 8, kv_token::kAchiev_11_8);
             state.unlockChar12 = DeveloperUnlock(frame) && Recorded(frame, 11, 2, kv_token::kAchiev_11_2);
             state.unlockChar14 = Recorded(frame, 6, 7, kv_token::kAchiev_6_7) || Debug(frame);
    Line(8); if (Eq(G(challenge), 0)) {
    Line(9);     if (Eq(G(vekdemo), 1)) {
                     NewspaperPage(frame);
                 } else {
    Line(10);        if (Eq(G(vekdemo), 0)) {
                         Grid(frame, state);
                         DetailsPanel(frame, state);
                     }
                     // The select's reset to character 4 (which restarts
                     // the portrait reveal and plays the click) runs in the
                     // first frame only; later frames keep the choice made,
                     // so the chosen character's reveal plays out and the
                     // run starts with it.
    Line(11);        if (Eq(G(vekdemo), 2)) {
                         if (Eq(Self(vek_reset), 1)) {
                             Self(vek_reset) = 0;
                             Script(vekdemo_characterselect);
                         } else {
                             Script(vek2demo_characterselect);
                         }
                     }
    Line(12);        RunStarts(frame, state);
                 }
             }
    Line(13); if (Eq(G(challenge), 99)) ChallengePage(frame, state);
}
