// o_quest_xxx_ending: a custom mystery's solution card. It shows the ending
// `mystery_end_choice` names ([ending_a], [ending_b] or [ending_c] of the
// mod file), in the ending cards' layout: its picture (sprite 98 when the
// ending has none) with a settling wave, its title, up to four pages (the
// leading run of texts that are not empty) and one button that turns the
// page; after the last page the custom mystery's closing object follows.
// A choice outside 0 to 2 names no ending of the file: the card shows
// ending 0 rather than titles and texts never set.
#include "game/scripts/mystery/Mystery.h"

namespace {

// Per ending: the picture's file column, its sprite's column, the title's
// column and the four page texts' columns.
struct Ending {
    int file, sprite, title, text[4];
};
const Ending kEndings[3] = {
    {44, 45, 58, {46, 47, 48, 49}},
    {51, 52, 57, {53, 54, 55, 56}},
    {61, 62, 60, {63, 64, 65, 66}},
};

}  // namespace

KIV_EVENT(o_quest_xxx_ending, Create_0) {
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); kiv::Value row = G(cusMys_id);
    Line(3); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.5) * G(volume_ini), 0);
             int choice = 0;
             for (int e = 1; e <= 2; ++e)
                 if (Eq(G(mystery_end_choice), e)) choice = e;
             const Ending& ending = kEndings[choice];
    Line(4); if (Ne(kv_mystery::Column(frame, row, ending.file), Str(""))) {
                 Self(quest_image).set(0, kv_mystery::Column(frame, row, ending.sprite));
                 Call(show_debug_message, choice == 0 ? Str("opjca1") : choice == 1 ? Str("opjca2") : Str("opjca3"));
             } else {
                 Self(quest_image).set(0, 98);
             }
    Line(5); Self(freq) = 0.5;
             Self(amp_mix) = 0;
             Self(card_pack) = Str("mod");
    Line(6); for (int p = 0; p <= 3; ++p) {
                 Self(quest_name).set(p, kv_mystery::Column(frame, row, ending.title));
                 Self(quest_flavor).set(p, kv_mystery::Column(frame, row, ending.text[p]));
             }
    Line(9); Self(teraz) = 0;
    Line(10); if (Eq(Self(quest_flavor)[0], Str(""))) Self(max_quest) = 0;
              else if (Eq(Self(quest_flavor)[1], Str(""))) Self(max_quest) = 0;
              else if (Eq(Self(quest_flavor)[2], Str(""))) Self(max_quest) = 1;
              else if (Eq(Self(quest_flavor)[3], Str(""))) Self(max_quest) = 2;
              else Self(max_quest) = 3;
    Line(11); Script(new_card);
              Self(hh) = 0;
              Self(death) = 0;
              Self(thing_pressed) = Str("");
              Self(quest_name).set(4, Str(""));
              Self(quest_flavor).set(4, Str(""));
    Line(12); for (int p = 0; p <= 3; ++p) Self(quest_button).set(p, 1, caption);
              for (int p = 0; p <= 3; ++p) Self(quest_button).set(p, 2, Str(""));
}

KIV_EVENT(o_quest_xxx_ending, Step_0) {
    Line(1); if (Gt(Self(freq), 0)) {
                 Self(freq) -= 0.01;
                 Self(amp_mix) += 0.01;
             }
    Line(2); Self(sinus) += 0.01;
}

KIV_EVENT(o_quest_xxx_ending, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    int32_t p = Self(teraz).get().int32();
    Line(1); Script(draw_wavy, 0, 0, Self(quest_image)[0], 0, kiv::Value(8) - kiv::Value(8) * Self(amp_mix), Self(freq), 0);
    Line(2); Call(draw_sprite, Self(sprite_index), 5, Self(x), Self(y) + Self(hh));
    kv_mystery::EndCardTexts(frame, p, 2);
    Line(8); if (Eq(Self(thing_pressed), Str("option1"))) {
                 Script(thing);
                 if (Lt(Self(teraz), Self(max_quest))) {
                     Script(instance_create, 0, 0, kv_object::o_curtain_event);
                     Self(teraz) += 1;
                 } else {
                     Call(audio_sound_gain, G(music_mystery), kiv::Value(1) * G(volume_ini), 0);
                     Call(instance_destroy);
                     Script(instance_create, 0, 0, kv_object::o_quest_xxx_END);
                 }
             }
    Line(9); Script(draw_cardpack_end);
}
