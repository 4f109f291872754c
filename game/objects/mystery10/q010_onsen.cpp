// q010_onsen: the inn's hot spring: a rest that gives back 2 stamina for the
// mystery's rising doom cost, logs what it gave and cost and returns to the
// village map through the mystery's card draw.
#include "game/scripts/mystery10/Festival.h"

using kv_festival::Text;

KIV_EVENT(q010_onsen, Create_0) {
    Line(1); Script(click_init);
             Self(thing_pressed) = Str("");
             Self(sinus) = 0;
    Line(2); Script(audio_play_sound_ext, 39, 1, 0);
    Line(3); Script(instance_create, 0, 0, kv_object::o_curtain_white);
}

KIV_EVENT(q010_onsen, Step_0) {
    Line(1); Script(click_load);
             Self(sinus) += 0.05;
}

KIV_EVENT(q010_onsen, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); kiv::Value rested = Text(frame, 69), stamina = Text(frame, 70), doomLine = Text(frame, 71);
             kiv::Value doomWord = Script(scrScript, 33, G(LOC_ui));
    Line(2); Script(draw_wavy, 0, 0, 198, 19, 1, 0.05, Self(sinus));
    Line(3); Call(draw_sprite, 198, 18, 0, 0);
    Line(4); Script(clickable, 315, 259, 506, 280, Str("resolve"));
    Line(5); Script(text_init, 2, 0, 1, 0);
    Line(6); Script(draw_text_hext, 266, 151, Text(frame, 14), Self(sep), 470);
    Line(7); Script(draw_text_zel, 410.5, 262, kv_text::Transl(frame, kv_self::evt_resolve.id, 0), 0);
    Line(8); if (Eq(Self(thing_pressed), Str("resolve"))) {
                 kiv::Value amount = 2;
                 Script(event_stamina_loss, kiv::Value(0) - amount);
                 Script(thing);
                 Script(draw_card, 0);
    Line(9);     if (Eq(G(language), 1))
                     Script(log, rested + Str(" (") + stamina + Str("+") + Call(string, amount) + Str(")"));
                 else
                     Script(log, rested + Str(" (+") + Call(string, amount) + Str(" ") + stamina + Str(")"));
    Line(10);    kiv::Value cost = Call(string, kv_festival::Trigger(5));
                 if (Eq(G(language), 1))
                     Script(log, doomLine + Str(" (") + Script(scrScript, 91, G(LOC_add)) + Str("+") + cost + Str("%)"));
                 else
                     Script(log, doomLine + Str(" (+") + cost + G(ouioui) + Str("% ") + doomWord + Str(")"));
    Line(11);    kv_festival::ChargeRest(frame);
             }
}
