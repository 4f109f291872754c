// o_glitch: one glitch flicker for 1 to 15 steps: a random frame of its
// sprite somewhere in a 683 x 336 area, or one time in ten the fixed glitch
// picture (sprite 182) at (651, 0).
#include "game/kiv.h"

KIV_EVENT(o_glitch, Create_0) {
    Line(1); Self(type) = Call(choose, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    Line(2); if (Eq(Self(type), 1)) {
    Line(3);     Self(sprite_index) = 182;
    Line(4);     Self(image_index) = 0;
    Line(5);     Self(y) = 0;
    Line(6);     Self(x) = 651;
             }
    Line(7); if (Eq(Self(type), 0)) {
    Line(8);     Self(target) = 0;
    Line(9);     Self(image_index) = Call(random, 8);
                 // The placements for targets 1 and 2 sit behind the reset
                 // of `target` just above, so a glitch always takes the
                 // whole area; creators write `target` only afterwards.
    Line(10);    if (Eq(Self(target), 1)) {
    Line(11);        Self(x) = Call(random, 683);
    Line(12);        Self(y) = 220 + Call(random, 116);
                 } else if (Eq(Self(target), 2)) {
    Line(13);        Self(x) = 512 + Call(random, 171);
    Line(14);        Self(y) = Call(random, 336);
                 } else {
    Line(15);        Self(x) = Call(random, 683);
    Line(16);        Self(y) = Call(random, 336);
                 }
             }
    Line(17); Self(alarm).set(0, 1 + Call(random, 15));
}

KIV_EVENT(o_glitch, Alarm_0) {
    Line(1); Call(instance_destroy);
}
