// The village map's frame texts and its intro pages: a picture, a heading,
// a page typed out twenty characters a step, option "A" that adds a
// paragraph and types the page again, and option "B" that leaves for the
// night's stages.
#include "game/scripts/mystery10/Festival.h"

namespace {

// The frame's texts in the order the Draw reads them: an element of
// `trn_mystery10`, or one of the three others.
enum : int { kIntro6 = -1, kIntro11 = -2, kUi12 = -3 };
const int kFrameTexts[] = {20, kIntro6, kIntro11, 21, 34, 35, kUi12, 37, 27, 25, 16, 17, 18, 22, 36, 44, 45,
                           46, 47, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 15, 64, 65,
                           66, 67, 19, 32, 33, 38, 39, 40, 41, 42, 43, 48};
static_assert(sizeof kFrameTexts / sizeof kFrameTexts[0] == 49);

void CoverOptionA(kiv::Frame& frame) { Script(draw_sprite_tiled_area, 84, 0, 0, 0, 5, 258, 221, 279); }

}  // namespace

void kv_festival::ReadFrameTexts(kiv::Frame& frame, FrameTexts& t) {
    for (int i : kFrameTexts) {
        if (i == kIntro6) t.intro6 = Intro(frame, 6);
        else if (i == kIntro11) t.intro11 = Intro(frame, 11);
        else if (i == kUi12) t.ui12 = Script(scrScript, 12, G(LOC_ui));
        else t.text[i] = Text(frame, i);
    }
}

void kv_festival::IntroPages(kiv::Frame& frame) {
    Line(10); Call(draw_sprite, 107, 0, 0, 0);
    Line(11); if (Eq(Self(clicked), 0)) Script(clickable, 5, 258, 221, 279, Str("A"));
              else CoverOptionA(frame);
    Line(12); Script(clickable, 290, 258, 506, 279, Str("B"));
    Line(13); Script(text_init, 2, 0, 0, 0);
              Script(draw_text_hext, 4, 11, Self(intro_a), Self(sep), 450);
    // The typewriter: both texts start with the first paragraph, which is
    // drawn twice a pixel apart.
    Line(14); Self(message_drawa) = Call(string_copy, Self(intro_b), 0, Self(characters));
              Self(message_drawb) = Call(string_copy, Self(intro_b) + Str("\r\n\r\n") + Self(intro_c), 0, Self(characters));
    Line(15); Script(text_init, 2, 16777215, 1, 0);
              Script(draw_text_hext, 257, 40, Self(message_drawa), Self(sep), 320);
              Script(draw_text_hext, 256, 40, Self(message_drawb), Self(sep), 320);
    Line(16); Script(text_init, 4, 16777215, 1, 0);
              Script(draw_text_hext, 113, 262, Self(optiona), Self(sep), 260);
              Script(draw_text_hext, 398, 262, Self(optionb), Self(sep), 260);
    Line(17); if (Pressed(frame, "A") && Eq(G(warstwa), 1) && Eq(Self(clicked), 0)) {
                  Script(thing);
                  Self(intro_c) = Self(intro_c) + Str("\r\n\t\t\r\n") + Self(intro_d);
                  Self(characters) = 0;
                  Self(clicked) = 1;
                  Script(instance_create, 0, 0, kv_object::o_curtain_event);
              }
    Line(18); if (Pressed(frame, "B") && Eq(G(warstwa), 1)) {
                  Call(audio_sound_gain, G(music_mystery), G(volume_ini), 0);
                  Call(audio_stop_sound, 19);
                  Self(intro) = 0;
                  Script(thing);
                  Script(instance_create, 0, 0, kv_object::o_curtain);
                  Script(instance_create, 0, 0, kv_object::o_curtain_big);
              }
    Line(19); if (Eq(Self(clicked), 1)) CoverOptionA(frame);
}
