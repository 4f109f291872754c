// card_mailbox: the mailbox on the way home from the town. It shows one
// letter, chosen anew each frame: the lighthouse key of the mystery that has
// just ended, the letter of background 2 until a mystery is solved, or the
// ordinary mail; "continue" takes the letter (the key letter grants its
// slot's key) and opens the apartment. The mailbox rattles now and then,
// more often under the pointer, and a click on it writes a line. The music
// loop plays at half volume while the screen is open.
#include "game/objects/apartment/Apartment.h"

namespace {

using kv_apartment::HomeRow;

const VariableRef* const kLighthouseKeys[5] = {&kv_global::item_lighthousekeya, &kv_global::item_lighthousekeyb,
                                     &kv_global::item_lighthousekeyc, &kv_global::item_lighthousekeyd,
                                     &kv_global::item_lighthousekeye};

void TakeTheLetter(kiv::Frame& frame, bool key) {
    kv_apartment::Music(frame, 1);
    Script(thing);
    Call(instance_destroy);
    Script(instance_create, 0, 0, kv_object::card_home);
    if (!key) return;
    G(mystery_ended) = 0;
    for (int s = 1; s <= 5; ++s)
        if (Eq(G(chosen_mystery), s)) GId(kLighthouseKeys[s - 1]->id) = 1;
}

}  // namespace

KIV_EVENT(card_mailbox, Create_0) {
    Line(1); Script(click_init);
             Self(thing_pressed) = Str("");
    Line(2); Self(xxx) = 0;
             Self(locker) = 0;
             Self(ii) = 0;
             Self(timer) = 0;
             Self(click) = 0;
    Line(3); Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Line(4); Self(image_index) = 0;
             Self(image_speed) = 0;
    Line(5); kv_apartment::Music(frame, 0.5);
}

KIV_EVENT(card_mailbox, Step_0) {
    Line(1); Script(click_load);
    Line(2); Self(timer) += 1;
    Line(3); if (Ge(Self(timer), kiv::Value(10) - kiv::Value(5) * Self(locker))) {
                 Self(timer) = 0;
                 Self(xxx) = Call(choose, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 1);
             }
    Line(4); if (Ne(Self(xxx), 0) && Eq(Self(ii), 0)) {
                 Script(audio_play_sound_ext, 36, 1, 0);
                 Self(ii) = 1;
             }
    Line(5); if (Eq(Self(xxx), 0)) Self(ii) = 0;
}

KIV_EVENT(card_mailbox, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); kiv::Value title = HomeRow(frame, 30), rattle = HomeRow(frame, 24);
             kiv::Value keyText = HomeRow(frame, 27), keyLabel = HomeRow(frame, 25);
             kiv::Value ownText = HomeRow(frame, 28), ownLabel = HomeRow(frame, 26);
             kiv::Value mailText = HomeRow(frame, 29), mailLabel = Script(scrScript, 12, G(LOC_ui));
    Line(2); Self(locker) = Script(check_mousecollision).truth() ? 1 : 0;
    Line(3); if (Call(mouse_check_button_pressed, 1).truth() && Eq(Self(locker), 1)) Script(log, rattle);
    Line(4); Call(draw_sprite, 224, 1, 0, 0);
    Line(5); Call(draw_sprite, 224, Eq(Self(locker), 1) ? 2 : 0, Self(xxx), 0);
    Line(6); if (Eq(G(backstory), 2)) Call(draw_sprite, 224, 3, 0, 0);
    Line(7); Script(text_init, 7, 0, 0, 0);
             Call(draw_text, 37, 11, title);
    Line(8); bool pressed = Eq(Self(thing_pressed), Str("continue"));
             if (Gt(G(mystery_ended), 0)) {
                 Self(flavor) = keyText;
                 Self(option) = keyLabel;
                 if (pressed && Eq(G(warstwa), 1)) TakeTheLetter(frame, true);
             } else if (Eq(G(backstory), 2) && Eq(G(mystery_solved)[1], 0) && Eq(G(mystery_solved)[2], 0) &&
                        Eq(G(mystery_solved)[3], 0) && Eq(G(mystery_solved)[4], 0) && Eq(G(mystery_solved)[5], 0)) {
                 Self(flavor) = ownText;
                 Self(option) = ownLabel;
                 if (pressed) TakeTheLetter(frame, false);
             } else {
                 Self(flavor) = mailText;
                 Self(option) = mailLabel;
                 if (pressed) TakeTheLetter(frame, false);
             }
    Line(9); if (Eq(G(warstwa), 1)) Script(clickable, 334, 181, 500, 198, Str("continue"));
    Line(10); Script(text_init, 2, 16777215, 1, 0);
              Script(draw_text_hext, 417, 21, Self(flavor), Self(sep), 161);
    Line(11); Script(text_init, 2, 0, 1, 0);
              Call(draw_text, 417, 184, Self(option));
    Line(12); Script(gamepad_anchor, Str("triangle"), 417, 189.5, 334, 181, 0);
}
