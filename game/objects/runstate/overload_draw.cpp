// overload's Draw: the layer above every screen. The full-frame decoration,
// the HUD bar along the top strip (y -20 to 0) with the month header, the
// version, the lighthouse keys, two status slots, the counters and the doom
// bar, the noise filter, the software cursor of stretched full screen, the
// hidden May-to-June switch and the in-run menu's death-timer picture.
#include "game/kiv.h"
#include "game/scripts/text/BoldText.h"

namespace {

// The counter of a status slot: its icon, then its value (the meme demon's
// twice, one pixel apart, with a question mark: bold, so in the body font's
// spaced twin, where the copy keeps its letters apart).
void DrawStatusSlot(kiv::Frame& frame, int iconFrame, double x, const kiv::Value& text, bool twice) {
    Call(draw_sprite, 0, iconFrame, x, -19);
    Call(draw_sprite, 0, 138, x, -19);
    Script(text_init, 4, 0, 1, 0);
    if (!twice) {
        Call(draw_text, x + 36, -16, text);
        return;
    }
    kv_text::Bold(frame, [&] {
        Call(draw_text, x + 36, -16, text);
        Call(draw_text, x + 35, -16, text);
    });
}

}  // namespace

KIV_EVENT(overload, Draw_0) {
    kiv::Value header;
    Line(1); if (Call(instance_exists, kv_object::nenm_059_somethingtrulyevil).truth())
                 header = Str("[") + Script(scrScript, 95, G(LOC_ui)) + Str("]");
             else if (Ne(G(language), 1) && !Self(june).truth())
                 header = Script(scrScript, 96, G(LOC_ui)) + Str("1984");
             else if (Ne(G(language), 1) && Self(june).truth())
                 header = Script(scrScript, 97, G(LOC_ui)) + Str("1984");
             else if (!Self(june).truth())
                 header = Str("1984年5月");
             else
                 header = Str("1984年6月");
    Line(2); if (Eq(Self(full), 1)) {
    Line(3);     Call(draw_sprite, kv_sprite::spr_decor, 0, 750, -3);
    Line(4);     Call(draw_sprite, kv_sprite::spr_decor, 1, Self(xx) + 750, 13);
    Line(5);     if (Eq(G(fullscreen_display), 0)) Call(draw_sprite, kv_sprite::spr_border, 0, 0, 0);
    Line(6);     if (Eq(G(fullscreen_display), 1)) Call(draw_sprite_ext, kv_sprite::spr_border, 0, 0, 0, 1, 1, 0, 0, 1);
             }
    Line(7); Call(draw_sprite, kv_sprite::spr_hud, Self(hud_sprite), 0, -20);
    Line(8); if (Ne(Self(hud_up)[0][1], Str(""))) Call(draw_sprite, kv_sprite::spr_hud, 2, 0, -20);
    Line(9); if (Ne(Self(hud_up)[1][1], Str(""))) Call(draw_sprite, kv_sprite::spr_hud, 3, 0, -20);
    Line(10); if (G(display_noise).truth())
                  Call(draw_sprite_tiled_ext, kv_sprite::spr_noise, 0, 0, 0, 0.5, 0.5, 16777215, 1);
    // The run HUD.
    Line(11); if (Eq(Self(hud_sprite), 1)) {
    Line(12);     Script(text_init, 4, 16777215, 0, 0);
    Line(13);     Call(draw_text, 24, -16, header);
    Line(14);     Script(text_init, 4, 16777215, 2, 0);
    Line(15);     Call(draw_text, 666, -16, Call(string, G(current_version)));
    Line(16);     if (Gt(G(item_lighthousekeya), 0)) Call(draw_sprite, kv_sprite::spr_293, 0, 543, -18);
    Line(17);     if (Gt(G(item_lighthousekeyb), 0)) Call(draw_sprite, kv_sprite::spr_293, 0, 554, -18);
    Line(18);     if (Gt(G(item_lighthousekeyc), 0)) Call(draw_sprite, kv_sprite::spr_293, 0, 565, -18);
    Line(19);     if (Gt(G(item_lighthousekeyd), 0)) Call(draw_sprite, kv_sprite::spr_293, 0, 576, -18);
    Line(20);     if (Gt(G(item_lighthousekeye), 0)) Call(draw_sprite, kv_sprite::spr_293, 0, 587, -18);
    Line(21);     if (Eq(Self(hud_up)[0][1], Str("meme demon")))
                      DrawStatusSlot(frame, 137, 187, Call(string, G(status_meme)) + Str("?"), true);
    Line(22);     if (Eq(Self(hud_up)[1][1], Str("meme demon")))
                      DrawStatusSlot(frame, 137, 130, Call(string, G(status_meme)) + Str("?"), true);
    Line(23);     if (Eq(Self(hud_up)[0][1], Str("rioter")))
                      DrawStatusSlot(frame, 144, 187, Call(string, G(status_prescriptionrioter)), false);
    Line(24);     if (Eq(Self(hud_up)[1][1], Str("rioter")))
                      DrawStatusSlot(frame, 144, 130, Call(string, G(status_prescriptionrioter)), false);
    Line(25);     Call(draw_sprite, kv_sprite::spr_hud, 4, 0, -20);
    Line(26);     Script(text_init, 4, 16777215, 2, 0);
    Line(27);     Script(draw_text_zel, 516, -16, Call(string, G(cigarettes)), 0);
    Line(28);     Script(draw_text_zel, 465, -16, Call(string, G(ammo)), 0);
                  // The doom bar, every part moved 108 pixels left.
    Line(29);     Call(draw_sprite, kv_sprite::spr_hud, 5, -108, -20);
                  // Doom below 0 (a run that starts in credit) shows an
                  // empty bar: the fill and its marker never reach left of
                  // the bar's frame.
                  kiv::Value shown = Lt(G(doom), 0) ? kiv::Value(0) : G(doom).get();
    Line(30);     Call(draw_sprite_ext, kv_sprite::spr_bar, 0, 400 - 108, -18, Lt(G(doom), 100) ? shown : kiv::Value(100), 16, 0, 16777215, 1);
    Line(31);     Script(text_init, 4, 0, 2, 0);
    Line(32);     if (Lt(G(doom), 100)) Call(draw_text, 412, G(newvalign)[1] - 16, Call(string, G(doom)) + Str("%"));
                  else Call(draw_text, 412, -15, Str("END"));
    Line(34);     if (Lt(G(doom), 100)) Call(draw_sprite_ext, kv_sprite::spr_hud, 7, shown - kiv::Value(108), -20, 1, 1, 0, 16777215, 1);
    Line(35);     Call(draw_sprite, kv_sprite::spr_hud, 6, -108, -20);
              }
    // The software cursor of stretched full screen.
    Line(36); if (Eq(G(fullscreen_stretch), 1)) {
    Line(37);     Call(window_set_cursor, -1);
    Line(38);     Call(draw_sprite, kv_sprite::spr_pointer, 0, Self(mouse_x), Self(mouse_y));
              }
    // The hidden month switch: a click on the header's left end in a run.
    Line(39); if (Call(mouse_check_button_pressed, 1).truth() && !Self(june).truth() && Gt(Self(mouse_x), 2) &&
                  Lt(Self(mouse_x), 25) && Gt(Self(mouse_y), -20) && Lt(Self(mouse_y), 0) && Eq(Self(hud_sprite), 1)) {
    Line(40);     if (Eq(G(achiev)[3][7], Str(""))) Script(achievement_unlock, 3, 7);
    Line(41);     Self(june) = true;
              }
    Line(42); if (Call(instance_exists, kv_object::o_newgod).truth() && Gt(Of(kv_object::o_newgod, death_timer), 0)) {
    Line(43);     Call(draw_sprite, kv_sprite::spr_giveup_meter, Of(kv_object::o_newgod, death_timer), 192, 72);
              }
}
