// evt_099_substituteteacher: the substitute's classroom steps and draws in
// place of the parent. The picture sways whole instead of being revealed
// band by band; once the scare has run, a shape turns slowly over the
// picture for the rest of the card's life. The card draws its own title,
// typed-out scene, option labels (no stat or value beside them, the spent
// story option in white), counter, badges and buttons.
#include "game/kiv.h"
#include "game/scripts/text/BoldText.h"

namespace {

constexpr int kWhite = 16777215;

// The option labels and button boxes of each layout the card takes: open,
// shaken (the right button dead) and the closing button.
struct TeacherLabel {
    int layout, option, x, colour;
};
constexpr TeacherLabel kLabels[] = {
    {2, 1, 128, 0}, {2, 2, 384, 0}, {5, 1, 128, 0}, {5, 2, 384, kWhite}, {1, 1, 256, 0}};
struct TeacherBox {
    int layout, x1, y1, x2, y2;
};
constexpr TeacherBox kBoxes[] = {{2, 5, 223, 254, 274}, {2, 257, 223, 506, 274}, {5, 5, 223, 254, 274},
                                 {5, 257, 223, 506, 274}, {1, 5, 223, 506, 274}};
// The option frame's sub-image by layout.
constexpr int kFrames[][2] = {{2, 1}, {5, 5}, {1, 0}};

}  // namespace

KIV_EVENT(evt_099_substituteteacher, Step_0) {
    Line(1); Script(event_step);
    Line(2); Self(angle) += 0.5;
}

KIV_EVENT(evt_099_substituteteacher, Draw_0) {
    Script(palette_basic);
    Line(1); Script(draw_wavy, 16, Self(hh) + kiv::Value(53), 93, Self(event_image),
                    kiv::Value(4) - kiv::Value(4) * Self(amp_mix), Self(freq), 0);
    Line(2); Call(draw_sprite_ext, 115, 23, Self(xx), Self(yy) + Self(hh), 1, 1, 0, kWhite, 1);
    Line(3); if (Eq(Self(trigger), 1)) Call(draw_sprite_ext, 89, 0, 115, 86, 1, 1, Self(angle), kWhite, 1);
    Line(4); Call(draw_sprite_ext, 115, 25, Self(xx), Self(yy) + Self(hh), 1, 1, 0, kWhite, 1);
    Line(5); Script(draw_wavy, 0, 0, 115, 24, 2, 0.2, Self(sinus));
    Line(6); int sub = 0;
             for (const auto& f : kFrames)
                 if (Eq(Self(event_choices), f[0])) sub = f[1];
             Call(draw_sprite, 114, sub, Self(xx), Self(yy) + Self(hh) + kiv::Value(223));
    Line(7); Script(text_init, 7, 0, 0, 0);
             Script(draw_text_zel, 37, 11, Call(string_hash_to_newline, Self(event_name)), 0);
    Line(8); Script(text_init, Self(my_font), kWhite, 1, 1);
             Self(message_draw) = Call(string_copy, Self(event_flavor), 0, Self(characters));
             Script(draw_text_event, 362, Self(hh) + kiv::Value(140), Call(string_hash_to_newline, Self(message_draw)),
                    0);
    Line(9); Script(text_init, 2, 0, 1, 1);
             for (const TeacherLabel& l : kLabels) {
                 if (!Eq(Self(event_choices), l.layout)) continue;
                 Call(draw_set_colour, l.colour);
                 Script(draw_text_zel, l.x, Self(hh) + kiv::Value(248) + G(newvalign)[2],
                        Call(string_hash_to_newline, Self(event)[l.option][0]), 0);
             }
    Line(10); Script(text_init, 4, kWhite, 2, 0);
              // The total drawn again a pixel to the left, bold: in the
              // spaced font, so its letters do not run together.
              kv_text::Bold(frame, [&] {
                  Script(draw_text_zel, 501, 276,
                         Str("E") + Call(string, Self(numer)) + Str("/") + Call(string, G(eventcards)), 0);
                  Script(draw_text_zel, 500, 276, Call(string, G(eventcards)), 0);
              });
    Line(11); Script(draw_script_event_location);
              Script(draw_cardpack);
              Script(draw_timecard);
    Line(12); for (const TeacherBox& b : kBoxes)
                  if (Eq(Self(event_choices), b.layout)) Script(script_button, b.x1, b.y1, b.x2, b.y2);
}
