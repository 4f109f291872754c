// The display page of the run set-up screen: the noise filter, one-bit or
// two-bit colours, the palette (step or draw at random), whether to skip the
// page from now on, and "continue" on to the newspaper page. A saved run
// passes the page by itself.
//
// Each choice that the settings keep (the colours, the palette, the skip)
// is saved with the settings at once, as the options screen saves its own:
// a player who goes back to the title with Q and quits, or whose run ends
// before its first save, finds them as chosen at the next start.
#include "game/objects/runsetup/o_loading.h"
#include "game/scripts/text/BoldText.h"

namespace kv_setup {

namespace {

// A page button: its box less the screen's position, the catcher moved back.
void Button(kiv::Frame& frame, int x1, int y1, int x2, int y2, const kiv::Value& name) {
    kiv::Value x = Self(x), y = Self(y);
    Script(clickable, kiv::Value(x1) - x, kiv::Value(y1) - y, kiv::Value(x2) - x, kiv::Value(y2) - y, name, x, y);
}

}  // namespace

void DisplayPage(kiv::Frame& frame, const SharedTexts& texts) {
    kiv::Value x = Self(x), y = Self(y);
    Line(20); Self(fade_img) += 0.25;
    Line(21); Call(draw_sprite, 267, 2, 0, 0);
    Line(22); if (Lt(Self(fade_img), 11)) Script(draw_sprite_tiled_area, 73, Self(fade_img), 0, 0, 0, 0, 666, 336);
    Line(23); Call(draw_sprite, 267, 1, 0, 0);
    Line(24); if (Lt(Self(fade_img).get() + 4, 11)) Script(draw_sprite_tiled_area, 73, Self(fade_img).get() + 4, 0, 0, 0, 0, 666, 336);
    Line(25); Call(draw_sprite, 267, 0, 0, 0);
    Line(26); Script(text_init, 2, 16777215, 1, 0);
    Line(27); Script(draw_text_hext, 335, 93, texts.displayTitle, Self(sep), 200);
    Line(28); if (Eq(G(display_allowfilter), 1))
                  Script(clickable, kiv::Value(363) - x, kiv::Value(177) - y, kiv::Value(437) - x, kiv::Value(196) - y, Str("filter"));
              else
                  Call(draw_sprite_ext, 75, 0, 363, 177, 75, 20, 0, 16777215, 1);
    Line(29); Button(frame, 314, 178, 334, 197, Str("2bit"));
    Line(30); Button(frame, 338, 178, 358, 197, Str("1bit"));
    Line(31); Button(frame, 232, 200, 252, 219, Str("prev"));
    Line(32); Button(frame, 254, 200, 419, 219, Str("random"));
    Line(33); Button(frame, 421, 200, 441, 219, Str("next"));
    Line(34); Button(frame, 232, 222, 441, 241, Str("continue"));
    Line(35); Button(frame, 232, 242, 441, 261, Str("remember"));
    Line(36); if (Pressed(frame, Str("remember"))) {
    Line(37);     Script(thing);
    Line(38);     Self(fade_img) = 5;
    Line(39);     if (Eq(G(askagain_ini), 0)) G(askagain_ini) = 1;
                  else G(askagain_ini) = 0;
                  Script(scr_systemsave_quick);
              }
    Line(40); Script(text_init, 4, 0, 1, 0);
    // The palette row's caption names the look in use, which "<" and ">"
    // step, and then what a press on it does: draws a look at random.
    Line(41); Script(draw_text_zel, 335, 204,
                     Script(scrScript, G(my_palette), G(LOC_pal)) + Str(" (") + texts.randomCaption + Str(")"), 1);
    // "continue" bold, twice a pixel apart, in the body font's spaced twin:
    // in the body font the copy closed its letters' gaps into one blot.
    kv_text::Bold(frame, [&] {
    Line(42);     Script(draw_text_zel, 335, 226, texts.next, 0);
    Line(43);     Script(draw_text_zel, 336, 226, texts.next, 0);
              });
    Line(44); if (Eq(G(askagain_ini), 0)) Script(draw_text_zel, 335, 248, texts.rememberOff, 1);
    Line(45); if (Eq(G(askagain_ini), 1)) Script(draw_text_zel, 335, 248, texts.rememberOn, 1);
    Line(46); if (Pressed(frame, Str("filter"))) {
    Line(47);     Script(thing);
    Line(48);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(49);     if (Eq(G(display_noise), false)) G(display_noise) = true;
                  else G(display_noise) = false;
              }
    Line(50); if (Pressed(frame, Str("random"))) {
    Line(51);     Script(thing);
    Line(52);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(53);     if (G(display_allowfilter).truth()) G(display_noise) = Call(choose, false, false, false, true);
                  else G(display_noise) = false;
    Line(54);     Self(fade_img) = 5;
    Line(55);     G(my_palette) = Call(irandom, Self(pallete_max).get() - 1) + 1;
    Line(56);     G(bit_ini) = Call(choose, 1, 2);
                  Script(scr_systemsave_quick);
              }
    Line(57); if (G(loading).truth()) Self(thing_pressed) = Str("continue");
    Line(58); if (Pressed(frame, Str("continue"))) {
    Line(59);     Script(thing);
    Line(60);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(61);     if (Eq(G(vekdemo), 1)) {
    Line(62);         G(seedcode) = 0;
    Line(63);         Self(state) = kLeaving;
                  } else {
    Line(64);         Call(audio_sound_gain, 51, 0, 0);
    Line(65);         Call(audio_sound_pitch, 51, 1);
    Line(66);         Call(audio_play_sound, 57, 1, true);
    Line(67);         Call(audio_sound_gain, 57, G(volume_ini), 0);
    Line(68);         Call(audio_sound_pitch, 57, 0.6);
    Line(69);         Self(state) = kNewspaper;
                  }
    Line(70);     if (!G(loading).truth()) Script(audio_play_sound_ext, 39, 1, 0);
    Line(71);     CornerCurtains(frame);
              }
    Line(72); if (Pressed(frame, Str("prev"))) {
    Line(73);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(74);     Script(options_palette, Str("minus"));
                  Script(scr_systemsave_quick);
              }
    Line(75); if (Pressed(frame, Str("next"))) {
    Line(76);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(77);     Script(options_palette, Str("plus"));
                  Script(scr_systemsave_quick);
              }
    Line(78); if (Pressed(frame, Str("1bit"))) {
    Line(79);     Script(thing);
    Line(80);     G(bit_ini) = 1;
                  Script(scr_systemsave_quick);
              }
    Line(81); if (Pressed(frame, Str("2bit"))) {
    Line(82);     Script(thing);
    Line(83);     G(bit_ini) = 2;
                  Script(scr_systemsave_quick);
              }
}

}  // namespace kv_setup
