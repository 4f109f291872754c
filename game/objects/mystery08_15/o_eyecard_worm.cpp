// o_eyecard_worm: one worm out of the eye. It crawls off at 2 to 3 pixels a
// step, turning a little now and then, drops a mark behind it, and is gone
// once it leaves the room. It draws the eye's top layers over itself again,
// so it seems to crawl out from under them.
#include "game/objects/mystery08_15/EyeScene.h"

namespace {

// The wait before the next mark: longer at the slower frame rate.
kiv::Value MarkWait(kiv::Frame& frame) {
    kiv::Value wait = Call(random, 15);
    return kiv::Value(5) + wait + kiv::Value(15) * G(screen_fps);
}

}  // namespace

KIV_EVENT(o_eyecard_worm, Create_0) {
    Line(1); Self(image_index) = Call(choose, 0, 1, 2);
    Line(2); Self(image_speed) = 0.5;
    Line(3); Self(direction) = Call(random, 360);
    Line(4); Self(image_angle) = Self(direction).get();
    Line(5); Self(speed) = kiv::Value(2) + Call(random, 1);
    Line(6); Self(alarm).set(0, MarkWait(frame));
    Line(7); Self(alarm).set(1, 10);
}

// A turn of up to 30 degrees either way.
KIV_EVENT(o_eyecard_worm, Alarm_1) {
    Line(1); kiv::Value wait = Call(random, 5);
             Self(alarm).set(1, kiv::Value(5) + wait);
    Line(2); kiv::Value turn = Call(random, 30);
             Self(image_angle) += turn - Call(random, 30);
    Line(3); Self(direction) = Self(image_angle).get();
}

// A mark where the worm is, turned its way.
KIV_EVENT(o_eyecard_worm, Alarm_0) {
    Line(1); Self(a) = Script(instance_create, Self(x), Self(y), kv_object::o_eyecard_blood);
    Line(2); Of(Self(a).get(), image_angle) = Self(image_angle).get();
             Of(Self(a).get(), speed) = 0;
             Of(Self(a).get(), image_index) = Call(choose, 0, 1, 2);
    Line(3); Self(alarm).set(0, MarkWait(frame));
}

KIV_EVENT(o_eyecard_worm, Other_0) {
    Line(1); Call(instance_destroy);
}

KIV_EVENT(o_eyecard_worm, Draw_0) {
    Line(1); if (Eq(Of(kv_object::card_eyescene, tab), 0)) {
                 kv_eyescene::FollowPointer(frame);
                 Call(draw_sprite_ext, Self(sprite_index), Self(image_index), Self(x), Self(y), 1, 1, Self(image_angle), 16777215, 1);
                 Call(draw_sprite, 214, 4, 0, 0);
                 kv_eyescene::PointerLayer(frame, 7);
                 Call(draw_sprite, 223, 13, 0, 288);
             }
}
