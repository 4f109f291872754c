// o_degradableimage: a thrown item on the combat screen. A projectile flies
// in from the right, slowing as it rises; when it comes up past the top of
// the board it hits: a sound, a splatter, the combat screen jolts, and the
// item's picture shows while an overlay eats it away and it sinks half a
// pixel a step. Thirty steps after the hit it goes.
#include "game/kiv.h"

KIV_EVENT(o_degradableimage, Create_0) {
    Line(1); Self(y) -= 32;
    Line(2); Self(itemx) = 620;
    Line(3); Self(itemy) = 230;
    Line(4); Self(trafil) = 0;
    Line(5); Self(spedy) = 10;
    Line(6); Self(spedx) = 18;
}

KIV_EVENT(o_degradableimage, Step_0) {
    Line(1); if (Gt(Self(itemx), 127)) Self(itemx) -= Self(spedx).get();
    Line(2); if (Gt(Self(itemy), 58)) Self(itemy) -= kiv::Value(1.8) + Self(spedy).get();
    Line(3); if (Gt(Self(spedy), 1.9)) Self(spedy) -= 0.4;
    Line(4); if (Gt(Self(spedx), 12)) Self(spedx) -= 0.4;
    Line(5); if (Lt(Self(itemy), 59) && Eq(Self(trafil), 0)) {
    Line(6);     Script(audio_play_sound_ext, 40, 1, 0);
    Line(7);     Self(alarm).set(0, 30);
    Line(8);     if (!Call(instance_exists, kv_object::o_splatter).truth()) Script(instance_create, 0, 0, kv_object::o_splatter);
    Line(9);     Self(trafil) = 2;
    Line(10);    Self(imm_idx) = 0;
    Line(11);    if (Call(instance_exists, kv_object::parent_newcombat).truth()) {
                     { kiv::Value a = Call(random, 2); Of(kv_object::parent_newcombat, xx) = Call(random, 2) - a; }
                     { kiv::Value a = Call(random, 2); Of(kv_object::parent_newcombat, yy) = Call(random, 2) - a; }
                     With(kv_object::parent_newcombat) Self(alarm).set(0, 2);
                 }
             }
    Line(12); if (Eq(Self(trafil), 2)) {
    Line(13);     if (Lt(Self(imm_idx), 10)) Self(imm_idx) += 0.5;
    Line(14);     Self(y) += 0.5;
              }
}

KIV_EVENT(o_degradableimage, Alarm_0) {
    Line(1); Call(instance_destroy);
}

KIV_EVENT(o_degradableimage, Draw_0) {
    Line(1); if (Eq(Self(trafil), 0)) Call(draw_sprite, 147, 0, Self(itemx), Self(itemy));
    Line(2); if (Eq(Self(trafil), 2)) {
    Line(3);     if (!Eq(Self(sprite_index), 97)) {
                     Call(draw_sprite, Self(sprite_index), 180, 308, Self(y));
                     Call(draw_sprite, Self(sprite_index), Self(image_index), 308, Self(y));
                     Call(draw_sprite, 78, Self(imm_idx), 308, Self(y));
                 }
    Line(4);     if (Eq(Self(sprite_index), 97)) Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
             }
}
