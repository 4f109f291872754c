// q010_endingb: ending B of the festival, the morning after: an ending card
// drawn by its own events, whose one button opens the mystery's closing card
// and then costs 2 stamina, so the closing's set-up sees the stamina before
// the loss. No side-quest bonus.
#include "game/scripts/mystery10/Festival.h"
#include "game/scripts/mystery/Mystery.h"

using kv_festival::Text;

KIV_EVENT(q010_endingb, Create_0) {
    Line(1); kiv::Value button_caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); G(sidequest) = 0;
             G(mystery_end_choice) = 1;
    Line(3); Script(instance_create, 0, 0, kv_object::o_curtain_big);
             Script(instance_create, 0, 0, kv_object::o_curtain);
    kv_festival::EndingMusic(frame);
    Line(6); Self(card_pack) = Str("zovar");
             Self(quest_name).set(0, Text(frame, 28));
             Self(quest_flavor).set(0, Text(frame, 29));
             Self(quest_back).set(0, 5);
             Self(quest_image).set(0, 16);
             Self(quest_button).set(0, 1, button_caption);
             Self(quest_button).set(0, 2, Str(""));
             Self(teraz) = 0;
    Line(7); Call(audio_sound_gain, G(music_mystery), kiv::Value(0.5) * G(volume_ini), 0);
    Line(8); Self(freq) = 0.5;
             Self(amp_mix) = 0;
             Self(card_pack) = Str("zovar");
    Line(9); Script(new_card);
    Line(10); Self(hh) = 0;
}

KIV_EVENT(q010_endingb, Step_0) {
    Line(1); Script(click_load);
    Line(2); if (Gt(Self(freq), 0)) {
                 Self(freq) -= 0.01;
                 Self(amp_mix) += 0.01;
             }
}

KIV_EVENT(q010_endingb, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    int32_t p = Self(teraz).get().int32();
    Line(1); Script(draw_wavy, 0, 0, 98, Self(quest_image)[p], kiv::Value(8) - kiv::Value(8) * Self(amp_mix), Self(freq), 0);
    Line(2); Call(draw_sprite, Self(sprite_index), Self(quest_back)[p], Self(x), Self(y) + Self(hh));
    kv_mystery::EndCardTexts(frame, p, 1);
    Line(7); if (Eq(Self(teraz), 0) && Eq(Self(thing_pressed), Str("option1"))) {
                 kv_mystery::Acknowledge(frame);
                 Script(instance_create, 0, 0, kv_object::q010_END);
                 Script(new_card);
                 Call(instance_destroy);
                 Script(event_stamina_loss, 2);
             }
    Line(8); Script(draw_cardpack_end);
}
