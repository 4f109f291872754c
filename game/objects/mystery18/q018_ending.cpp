// q018_ending: the vigil's ending card, opened by the house actions or by
// the old man's card after his fight. It opens on the page of the ending
// chosen (2: the deaths, page 0 and then page 3; 0: the old man, page 1;
// 1: page 2); a final page's button hands over to the closing object.
#include "game/scripts/mystery18/Vigil.h"

namespace {

// Each page's picture and its title and text among the ending texts.
struct Page {
    int picture, title;
};
const Page kPages[4] = {{40, 0}, {41, 2}, {41, 4}, {40, 6}};

}  // namespace

KIV_EVENT(q018_ending, Create_0) {
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); Call(audio_sound_pitch, 6, 0);
             Call(audio_play_sound, 53, 1, false);
             Call(audio_sound_gain, 53, G(volume_ini) * kiv::Value(1), 0);
             Call(audio_sound_pitch, 53, 0.7);
    Line(3); Script(endcard_init, Str("zovar"));
    Line(4); if (Eq(G(mystery_end_choice), 2)) Self(teraz) = 0;
             if (Eq(G(mystery_end_choice), 0)) Self(teraz) = 1;
             if (Eq(G(mystery_end_choice), 1)) Self(teraz) = 2;
    Line(5); for (int page = 0; page < 4; ++page) {
                 Self(quest_image).set(page, kPages[page].picture);
                 Self(quest_back).set(page, 5);
                 Self(quest_name).set(page, kv_vigil::EndText(frame, kPages[page].title));
                 Self(quest_flavor).set(page, kv_vigil::EndText(frame, kPages[page].title + 1));
                 if (page < 3) {
                     Self(quest_button).set(page, 1, caption);
                     Self(quest_button).set(page, 2, Str(""));
                 }
             }
    // The demo edition's last page has a caption of its own.
    Line(6); if (Eq(G(vekdemo), 1)) Self(quest_button).set(3, 1, kv_vigil::EndText(frame, 8));
             if (Eq(G(vekdemo), 0)) Self(quest_button).set(3, 1, caption);
             Self(quest_button).set(3, 2, Str(""));
}

KIV_EVENT(q018_ending, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(endcard_draw);
    // Page 0 leads to page 3 behind a curtain; pages 1 to 3 close the vigil.
    Line(2); if (Eq(Self(teraz), 0) && Pressed(frame, "option1")) {
                 Script(thing);
                 Script(instance_create, 0, 0, kv_object::o_curtain_event);
                 Self(teraz) = 3;
                 Script(new_card);
             }
             for (int page = 1; page <= 3; ++page) {
                 if (!Eq(Self(teraz), page) || !Pressed(frame, "option1")) continue;
                 Script(thing);
                 Call(instance_destroy);
                 Script(instance_create, 0, 0, kv_object::q018_vigil_END);
             }
}
