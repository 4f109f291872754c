// q018_map's Draw: the finale's intro card, or the room the player stands
// in. Each room is tested on its own in the order 0 to 4, so a move made by
// the action bar inside one room's block draws the new room later in the
// same frame when it comes later. The corridor's and the study's slots are
// rewritten here every frame from the hour and the family.
#include "game/scripts/mystery18/Vigil.h"

namespace {

using kv_vigil::SetSlot;

// The texts the frame reads, fetched at its start.
struct FrameTexts {
    kiv::Value t6, t40, t3, t4, t5, t44, t45, t46, t47, t7, t8, t9, t10, t48;
};

void PanelStyle(kiv::Frame& frame) { Script(text_init, 2, 16777215, 1, 0); }
void ProgressStyle(kiv::Frame& frame) { Script(text_init, 4, 16777215, 1, 2); }
void LabelStyle(kiv::Frame& frame) { Script(text_init, 2, 0, 1, 0); }
void Wrapped(kiv::Frame& frame, int x, int y, const kiv::Value& text, int width) {
    Script(draw_text_hext, Self(xx) + kiv::Value(x), y, text, Self(sep), width);
}
void FadeTiles(kiv::Frame& frame) {
    if (Lt(Self(fade), 11)) Script(draw_sprite_tiled_area, 77, Self(fade), 0, 0, 0, 0, 512, 288);
}
void Picture(kiv::Frame& frame, int image, const kiv::Value& x = 0) { Call(draw_sprite, Self(sprite_index), image, x, 0); }

void IntroCard(kiv::Frame& frame) {
    Line(1); Call(draw_sprite_ext, 109, 0, 0, 0, 1, 1, 0, 0, 1);
    Line(2); Script(text_init, 2, 16777215, 1, 1);
             Script(draw_text_hext, 256, 144, Call(string_hash_to_newline, Self(intro_text)[G(mystery_timer).get()]), Self(sep), 180);
    Line(3); if (Call(mouse_check_button_pressed, 1).truth() && Lt(Self(mouse_x), 512) && Self(intro).truth()) {
                 Call(io_clear);
                 Script(instance_create, 0, 0, kv_object::o_curtain_white);
                 Self(intro) = false;
                 Self(sinus) = 0;
                 Self(move) = 5;
                 Call(audio_sound_gain, 6, G(volume_ini), 0);
             }
}

void FirstRoom(kiv::Frame& frame, const FrameTexts& t) {
    Line(4); Script(sq18_basicdraw, 2, 1);
             Script(sq18_textdraw, 96, Self(texxt_q18)[4], Self(texxt_q18)[5]);
    Line(5); Script(text_init, 4, 16777215, 0, 0);
             Wrapped(frame, 4, 254, t.t40, 180);
    Line(6); Script(sq18_actions, 0);
             LabelStyle(frame);
             Wrapped(frame, 96, 230, Self(shown), 180);
    Line(7); Script(sq18_overlay, Self(name_q18)[0]);
    Line(8); if (Self(highlight).truth()) Call(draw_sprite, 24, 0, Self(aa)[1][1], 246);
}

void UnclesRoom(kiv::Frame& frame) {
    const bool missing = Self(body_missing).truth();
    Line(9); Script(sq18_basicdraw, missing ? 10 : 3, 14);
    Line(10); if (Gt(Self(clapped), 0)) Picture(frame, 11);
              FadeTiles(frame);
    Line(11); PanelStyle(frame);
              Wrapped(frame, 67, 40, Self(texxt_q18)[missing ? 7 : 6], 124);
    Line(12); ProgressStyle(frame);
              if (Eq(G(mystery_timer), 2)) Wrapped(frame, 67, 225, Self(texxt_q18)[8], 124);
    Line(13); Script(sq18_actions, 1);
              LabelStyle(frame);
              Script(draw_text_zel, Self(xx) + kiv::Value(67), 230, Self(shown), 0);
    Line(14); Script(sq18_overlay, Self(name_q18)[1]);
}

// The corridor's slots for the hour: the third at hour 3 by the first
// trigger, the first two while their members stand there.
void CorridorSlots(kiv::Frame& frame, const FrameTexts& t) {
    const kiv::Value hour = G(mystery_timer), empty = Str("");
    if (Eq(hour, 3)) {
        if (Eq(G(mystery_trigger)[0], 0)) SetSlot(Self(i2con), 3, 87, t.t3);
        if (Eq(G(mystery_trigger)[0], 1)) SetSlot(Self(i2con), 3, 33, t.t4);
        if (Eq(G(mystery_trigger)[0], 2)) SetSlot(Self(i2con), 3, 0, empty);
    }
    const int member_icon[3] = {0, 130, 131};
    for (int m = 1; m <= 2; ++m) {
        if (kv_vigil::Present(m) && Lt(hour, 8)) SetSlot(Self(i2con), m, member_icon[m], t.t5);
        else if (kv_vigil::Present(m) && Eq(hour, 8)) SetSlot(Self(i2con), m, 105, Self(texxt_q18)[15]);
        else SetSlot(Self(i2con), m, 0, empty);
    }
}

void Corridor(kiv::Frame& frame, const FrameTexts& t) {
    const bool finale = Eq(G(mystery_timer), 8);
    Line(15); if (!finale) Picture(frame, G(q18missing).truth() ? 15 : 6);
              else {
                  Script(draw_wavy, 0, 0, Self(sprite_index), 19, 2, 0.05, Self(sinus));
                  Picture(frame, 20);
              }
    Line(16); if (kv_vigil::Present(1)) Picture(frame, 16);
              if (kv_vigil::Present(2)) Picture(frame, 17);
              if (Ne(Self(extra_image), 0)) Picture(frame, Self(extra_image).get().int32());
              FadeTiles(frame);
    Line(17); if (!Self(lock).truth()) Picture(frame, 1, Self(xx));
              if (Self(lock).truth()) Picture(frame, 13, Self(xx));
              if (finale) Picture(frame, 1, Self(xx));
    Line(18); CorridorSlots(frame, t);
    Line(19); PanelStyle(frame);
              Wrapped(frame, 96, 40, Self(corridor_text), 180);
              ProgressStyle(frame);
              if (Ge(G(language), 1) && Le(G(language), 4)) Call(draw_set_font, 5);
              Wrapped(frame, 96, 225, Self(corridor_progress)[G(mystery_timer).get()], 180);
    Line(20); Script(sq18_actions, 0);
              LabelStyle(frame);
              Wrapped(frame, 96, 230, Self(shown), 180);
              Script(sq18_overlay, Self(corridor_title));
    Line(21); if (Self(highlight).truth() && Eq(G(mystery_timer), 1)) Call(draw_sprite, 24, 0, Self(aa)[5][1], 246);
}

void Cellar(kiv::Frame& frame, const FrameTexts& t) {
    const bool late = !Lt(G(mystery_timer), 6);
    Line(22); if (!late) Script(sq18_basicdraw, 9, 14);
              else {
                  Script(draw_wavy, 0, 0, Self(sprite_index), 22, 2, 0.05, Self(sinus));
                  Picture(frame, 21);
                  FadeTiles(frame);
                  Picture(frame, 14, Self(xx));
              }
    Line(23); PanelStyle(frame);
              kiv::Value text = t.t48;
              if (late) text = Call(choose, t.t44, t.t45, t.t46, t.t47);
              Wrapped(frame, 67, 40, text, 124);
    Line(24); Script(sq18_actions, 1);
              LabelStyle(frame);
              Wrapped(frame, 67, 230, Self(shown), 124);
              Script(sq18_overlay, Self(name_q18)[2]);
}

void Study(kiv::Frame& frame, const FrameTexts& t) {
    Line(25); Script(sq18_basicdraw, 18, 14);
              if (Gt(Self(clapped), 0)) Picture(frame, 17);
    Line(26); PanelStyle(frame);
              Wrapped(frame, 67, 40, Self(texxt_q18)[12], 124);
    Line(27); Script(sq18_actions, 1);
              LabelStyle(frame);
              Wrapped(frame, 67, 230, Self(shown), 124);
    // The second trigger's study steps, at hour 6 with the pamphlet in hand.
    Line(28); if (Eq(G(mystery_timer), 6) && Gt(G(item_vigilpamphlet), 0)) {
                  const kiv::Value variant = G(mystery_trigger)[2];
                  if (Eq(variant, 0)) {
                      SetSlot(Self(i4con), 1, 90, t.t7);
                      SetSlot(Self(i4con), 2, 53, t.t8);
                  }
                  if (Eq(variant, 1)) {
                      SetSlot(Self(i4con), 1, 105, t.t10);
                      SetSlot(Self(i4con), 2, 58, t.t9);
                  }
                  if (Eq(variant, 2)) {
                      SetSlot(Self(i4con), 1, 0, Str(""));
                      SetSlot(Self(i4con), 2, 0, Str(""));
                  }
              }
    Line(29); Script(sq18_overlay, Self(name_q18)[13]);
}

}  // namespace

KIV_EVENT(q018_map, Draw_0) {
    using kv_vigil::Text;
    // Drawn in the run's palette, as every screen of the run is.
    Script(palette_basic);
    FrameTexts t{Text(frame, 6),  Text(frame, 40), Text(frame, 3),  Text(frame, 4), Text(frame, 5),
                 Text(frame, 44), Text(frame, 45), Text(frame, 46), Text(frame, 47), Text(frame, 7),
                 Text(frame, 8),  Text(frame, 9),  Text(frame, 10), Text(frame, 48)};
    if (Self(intro).truth()) {
        IntroCard(frame);
        return;
    }
    if (Eq(Self(my_location), 0)) FirstRoom(frame, t);
    if (Eq(Self(my_location), 1)) UnclesRoom(frame);
    if (Eq(Self(my_location), 2)) Corridor(frame, t);
    if (Eq(Self(my_location), 3)) Cellar(frame, t);
    if (Eq(Self(my_location), 4)) Study(frame, t);
}
