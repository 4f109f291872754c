// o_quest_parent: every quest object is the intro card of its mystery. Its
// step fades the card in, plays the reveal over the picture for 55 steps,
// settles the picture's wave in 100 and types the page, four characters and
// one typing sound a step. Its draw shows the card, the picture (the mod's
// own for a custom mystery), the typed page and the start caption, and
// takes the page arrow and the start button; neither is offered while the
// misery parasite's card lies on the table. Start logs the mystery's name,
// brings the music to its normal pitch and hands over to the first screen.
#include "game/PendingReport.h"
#include "game/scripts/mystery/Mystery.h"

namespace {

// A quest object whose own creation is not built yet never set its card up:
// the card stays inert rather than run on values never set, and in play it
// says so once and the town comes back, so the road goes on.
bool NotSetUp(kiv::Frame& frame) {
    if (Call(variable_instance_exists, Self(id), Str("imm")).truth()) return false;
    if (kv_pending::CurrentMode() == kv_pending::Mode::ReportInPlay && !Eq(Self(quest_unset), true)) {
        Self(quest_unset) = true;
        kv_pending::CardPendingInPlay(Self(object_index).get().int32());
        With(kv_object::mac_town) Self(visible) = true;
    }
    return true;
}

}  // namespace

KIV_EVENT(o_quest_parent, Step_0) {
    if (NotSetUp(frame)) return;
    Line(1); Script(click_load);
    Line(2); Self(imm) += 0.2;
             Self(xxx) += 0.3;
    Line(3); if (Lt(Self(alfa), 1) && Eq(Self(death), 0)) Self(alfa) += 0.02;
    Line(4); if (Eq(Self(death), 1)) Self(alfa) -= 0.02;
    Line(5); if (Lt(Self(alfa), 0.1) && Eq(Self(death), 1)) Call(instance_destroy);
    Line(6); Self(sinus) += 0.01;
    Line(7); if (Gt(Self(hh), 0)) Self(hh) -= 16;
    Line(8); if (Lt(Self(characters), Self(length)[Self(part)])) {
                 Self(characters) += 4;
                 Script(audio_play_sound_ext, 41, 1, 0);
             }
    Line(9); if (Gt(Self(freq), 0)) {
                 Self(freq) -= 0.01;
                 Self(amp_mix) += 0.01;
             }
}

KIV_EVENT(o_quest_parent, Draw_0) {
    if (NotSetUp(frame)) return;
    kiv::Value part = Self(part);
    // The card is the deepest thing on screen, drawn before any screen of
    // the frame has set the run's palette (a frame starts with its texture
    // stages cleared, so the palette shader left on from the frame before
    // reads a blank palette and draws every sprite white): it sets it.
    Script(palette_basic);
    Line(1); for (int i = 0; i < 2; ++i)
                 Call(draw_sprite_ext, 113, 4, Self(xx), Self(yy) + Self(hh) - kiv::Value(106), 1, 1, 0, 16777215, 1);
             Call(draw_sprite_ext, 113, 4, 0, Self(yy) + Self(hh), 1, 1, 0, 16777215, 1);
    Line(2); kiv::Value amplitude = kiv::Value(8) - kiv::Value(8) * Self(amp_mix);
             if (!G(cusMys_active).truth()) Script(draw_wavy, 294, 0, 95, Self(quest_image)[part], amplitude, Self(freq), 0);
             else Script(draw_wavy, 294, 0, Self(quest_image)[0], 6, amplitude, Self(freq), 0);
    Line(3); if (Lt(Self(imm), 11))
                 for (int row = 0; row <= 4; ++row) {
                     Call(draw_sprite, 77, Self(imm), 294, 64 * row);
                     Call(draw_sprite, 77, Self(imm), 442, 64 * row);
                 }
    Line(4); if (Lt(part, Self(maxpart))) {
                 Call(draw_sprite_ext, 113, 2, Self(xx), Self(yy) + Self(hh), 1, 1, 0, 16777215, 1);
                 Script(gamepad_anchor, Str("triangle"), 266, 233, 237, 224, 0);
             } else {
                 Call(draw_sprite_ext, 113, 3, Self(xx), Self(yy) + Self(hh), 1, 1, 0, 16777215, 1);
             }
    Line(5); Script(gamepad_anchor, Str("square"), 394.5, 248, 393, 266, 1);
    Line(6); Script(text_init, 2, 16777215, 1, 1);
             Self(message_draw) = Call(string_copy, Self(quest_flavor)[part], 0, Self(characters));
             Script(draw_text_hext, 147, kiv::Value(141) + Self(hh), Self(message_draw), Self(sep), 250);
    Line(7); Script(text_init, 2, 0, 1, 0);
             kiv::Value caption = kv_mystery::StartCaption(frame);
             Script(draw_text_hext, 394, 242, caption, Self(sep), 205);
             Script(draw_text_hext, 395, 242, caption, Self(sep), 205);
    Line(8); bool parasite = Call(instance_exists, kv_object::stat_059_miseryparasite).truth();
             if (!parasite) Script(clickable, 258, 225, 274, 241, Str("continue_quest"));
    Line(9); if (Eq(Self(thing_pressed), Str("continue_quest"))) {
                 Script(thing);
                 if (Lt(Self(part), Self(maxpart))) {
                     Self(part) += 1;
                     Self(characters) = 0;
                     Script(audio_play_sound_ext, 26, 1, 0);
                     Script(instance_create, 0, 0, kv_object::o_curtain_event);
                 }
             }
    Line(10); if (!parasite) Script(clickable, 287, 225, 502, 271, Str("start"));
    Line(11); if (Eq(Self(thing_pressed), Str("start"))) {
                  kiv::Value suffix = Eq(G(language), 1) ? Str("") : Str("!");
                  Script(thing);
                  Call(audio_sound_pitch, G(music_mystery), 1);
                  Script(log, kv_text::Transl(frame, kv_self::popup_intro.id, 2) + Str(" ") + Self(quest_name) + suffix);
                  Script(draw_card, 0);
                  // In play, a first screen not built yet is reported and
                  // draw_card keeps the card: the town comes back behind
                  // it, so the road goes on.
                  if (kv_pending::CurrentMode() == kv_pending::Mode::ReportInPlay && Eq(Self(death), 0))
                      With(kv_object::mac_town) Self(visible) = true;
                  Self(death) = 1;
              }
    Line(12); Script(draw_cardpack_queststart);
}

// The card's first shake ends two steps after it was dealt.
KIV_EVENT(o_quest_parent, Alarm_0) {
    Line(1); Self(xx) = 0;
             Self(yy) = 0;
}

// In debug mode each release of the space key moves the reveal on a frame.
KIV_EVENT(o_quest_parent, KeyRelease_32) {
    Line(1); if (Eq(G(debug), 1)) {
                 Self(imm) += 1;
                 Call(show_debug_message, Call(string, Self(imm)));
             }
}
