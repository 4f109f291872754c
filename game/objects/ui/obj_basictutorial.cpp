// obj_basictutorial: the basic tutorial of a run, five illustrated pages
// turned with "continue". Page 3 explains the part of its picture under the
// pointer; page 5 asks whether the next fight should teach combat.
#include "game/kiv.h"

KIV_EVENT(obj_basictutorial, Create_0) {
    Line(1); kiv::Value texts = Of(kv_object::_transl, transl_tutorial).get();
             Self(text_a) = texts[0];
             Self(text_b) = texts[1];
             Self(text_c) = texts[2];
             Self(text_d) = texts[3];
             Self(text_e) = texts[4];
             Self(text_g) = texts[6];
             Self(text_h) = texts[7];
             Self(text_i) = texts[8];
             Self(tip_a) = texts[9];
             Self(tip_b) = texts[10];
             Self(tip_c) = texts[11];
             Self(tip_d) = texts[12];
             Self(tip_e) = texts[13];
             Self(tip_f) = texts[14];
             Self(tip_g) = texts[15];
             Self(tip_h) = texts[16];
             Self(tip_i) = texts[17];
    Line(2); Self(depth) = -999;
    Line(3); Self(page) = 1;
    Line(4); Self(thing_pressed) = Str("");
    Line(5); OfQuiet(kv_object::o_newgod, tab) = Str("ITEMS");
    Line(6); Script(click_init);
}

KIV_EVENT(obj_basictutorial, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(obj_basictutorial, Mouse_53) {
    Line(1); Script(gamepad_click);
}

namespace {

// A page text in white, wrapped, top-aligned.
void PageText(kiv::Frame& frame, int x, int y, const kiv::Value& text, int width, int halign) {
    Script(text_init, 2, 16777215, halign, 0);
    Script(draw_text_hext, x, y, text, Self(sep), width);
}

// The hover areas of page 3's picture, tested in this order.
struct HoverBox {
    int x1, y1, x2, y2;
    const VariableRef* tip;
};
const HoverBox kHoverBoxes[] = {
    {512, 197, 551, 221, &kv_self::tip_a}, {631, 197, 669, 221, &kv_self::tip_b}, {512, 224, 535, 233, &kv_self::tip_c},
    {512, 235, 535, 243, &kv_self::tip_d}, {512, 246, 535, 256, &kv_self::tip_e}, {646, 225, 669, 233, &kv_self::tip_f},
    {646, 236, 669, 244, &kv_self::tip_g}, {646, 247, 669, 255, &kv_self::tip_h},
};

// The line the "yes" answer logs: entry 0 of the enemy texts, "" while the
// text tables have not filled them.
kiv::Value EnemyText(kiv::Frame& frame) {
    if (!Call(variable_instance_exists, kv_object::_transl, Str("e00_text")).truth()) return kiv::Value("");
    return Of(kv_object::_transl, e00_text)[0];
}

}  // namespace

KIV_EVENT(obj_basictutorial, Draw_0) {
    Line(1); kiv::Value caption = Script(scrScript, 12, G(LOC_ui));
    Line(2); bool japanese = Eq(G(language), 1);
    Line(3); if (Eq(Self(page), 1)) {
    Line(4);     Call(draw_sprite, 268, 0, 0, 0);
    Line(5);     if (japanese) PageText(frame, 31, 177, Self(text_a), 450, 0);
                 else PageText(frame, 256, 177, Self(text_a), 450, 1);
             }
    Line(6); if (Eq(Self(page), 2)) {
    Line(7);     Call(draw_sprite, 268, 1, 0, 0);
    Line(8);     if (japanese) {
                     PageText(frame, 31, 60, Self(text_b), 450, 0);
                     PageText(frame, 525, 16, Self(text_c), 140, 0);
                     PageText(frame, 31, 298, Self(text_d), 450, 0);
                 } else {
                     PageText(frame, 256, 60, Self(text_b), 450, 1);
                     PageText(frame, 595, 16, Self(text_c), 140, 1);
                     PageText(frame, 256, 298, Self(text_d), 450, 1);
                 }
             }
    Line(9); if (Eq(Self(page), 3)) {
    Line(10);    Self(text_shown) = Self(text_e).get();
                 for (const HoverBox& b : kHoverBoxes) {
                     if (Script(check_mousehover, b.x1, b.y1, b.x2, b.y2).truth()) {
                         Self(text_shown) = SelfId(b.tip->id).get();
                         break;
                     }
                 }
    Line(11);    Call(draw_sprite, 268, 2, 0, 0);
    Line(12);    if (japanese) PageText(frame, 247, 220, Self(text_shown), 250, 0);
                 else PageText(frame, 495, 220, Self(text_shown), 250, 2);
             }
    Line(13); if (Eq(Self(page), 4)) {
    Line(14);     Call(draw_sprite, 268, 4, 0, 0);
    Line(15);     if (japanese) {
                      PageText(frame, 197, 16, Self(text_g), 300, 0);
                      PageText(frame, 197, 110, Self(text_h), 300, 0);
                      PageText(frame, 520, 258, Self(text_i), 140, 0);
                  } else {
                      PageText(frame, 495, 16, Self(text_g), 300, 2);
                      PageText(frame, 495, 110, Self(text_h), 300, 2);
                      PageText(frame, 590, 258, Self(text_i), 140, 1);
                  }
              }
    Line(16); if (Eq(Self(page), 5)) {
    Line(17);     Call(draw_sprite, 268, 3, 0, 0);
    Line(18);     PageText(frame, 256, 177, Self(tip_i), 450, 1);
    Line(19);     Script(text_init, 2, 0, 1, 1);
    Line(20);     Script(clickable_text, 200, 238, 254, 251, Str("yes"), 0, G(newvalign)[2] + 1, Script(scrScript, 163, G(LOC_ui)));
    Line(21);     Script(clickable_text, 257, 238, 311, 251, Str("no"), 0, G(newvalign)[2] + 1, Script(scrScript, 164, G(LOC_ui)));
    Line(22);     if (Eq(Self(thing_pressed), "yes")) {
    Line(23);         G(combat_tutorial) = 0;
    Line(24);         Call(instance_destroy);
    Line(25);         Script(log, EnemyText(frame));
    Line(26);         Script(thing);
                  } else if (Eq(Self(thing_pressed), "no")) {
    Line(27);         G(combat_tutorial) = 1;
    Line(28);         Call(instance_destroy);
    Line(29);         Script(thing);
                  }
              }
    Line(30); Script(text_init, 2, 0, 1, 1);
    // The caption sits a pixel higher than the language's alignment gives
    // it: a pixel lower its last row ran past the button's foot, onto the
    // hover's frame along it.
    Line(31); if (Lt(Self(page), 5))
                  Script(clickable_text, 14, 14, 155, 35, Str("continue"), 0, G(newvalign)[2], caption);
              else
                  Script(clickable_text, 10, 14, 169, 40, Str("continue"), 0, G(newvalign)[2], caption);
    Line(32); if (Eq(Self(thing_pressed), "continue")) {
    Line(33);     Script(thing);
    Line(34);     if (Lt(Self(page), 5)) {
    Line(35);         Script(instance_create, 0, 0, kv_object::o_curtain_event);
    Line(36);         Self(page) += 1;
                  } else {
    Line(37);         Call(instance_destroy);
                  }
              }
}
