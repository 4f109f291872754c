// tentacle_up: the tentacle wave that opens a mystery and some scenes. Two
// sets of waving tentacle columns cross the screen, one sliding down and one
// sliding up by 3 pixels a step; the instance goes after 103 steps. With the
// wavy drawing switched off the big curtain plays in its place.
#include "game/kiv.h"

namespace {

// One column of a set: its x, its slot (vertical offset and phase offset)
// and its subimage; the columns between the base ones are drawn only at the
// full frame rate. The last column of each set takes its vertical offset
// from a slot of its own and its phase from slot 1.
struct Column {
    int x;
    int slot;
    int subimage;
};
const Column kFallingBase[] = {{0, 1, 0},   {60, 3, 2},  {120, 5, 0}, {180, 7, 2},
                               {210, 1, 3}, {270, 3, 1}, {330, 5, 3}, {390, 7, 1}};
const Column kFallingExtra[] = {{30, 2, 1}, {90, 4, 3}, {150, 6, 1}, {240, 2, 0}, {300, 4, 2}, {360, 6, 0}};
const Column kRisingBase[] = {{0, 1, 0},   {60, 3, 2},  {120, 5, 0}, {180, 7, 2},
                              {210, 1, 0}, {270, 3, 2}, {330, 5, 0}, {390, 7, 2}};
const Column kRisingExtra[] = {{30, 2, 1}, {90, 4, 3}, {150, 6, 1}, {240, 2, 1}, {300, 4, 3}, {360, 6, 1}};

const VariableRef* const kOffset[] = {nullptr,         &kv_self::hh1, &kv_self::hh2, &kv_self::hh3,
                                      &kv_self::hh4,   &kv_self::hh5, &kv_self::hh6, &kv_self::hh7};
const VariableRef* const kPhase[] = {nullptr,          &kv_self::amp1, &kv_self::amp2, &kv_self::amp3,
                                     &kv_self::amp4,   &kv_self::amp5, &kv_self::amp6, &kv_self::amp7};

kiv::Value Offset(kiv::Frame& frame, int slot) { return SelfId(kOffset[slot]->id).get(); }
kiv::Value Phase(kiv::Frame& frame, int slot) { return Self(sinus).get() + SelfId(kPhase[slot]->id).get(); }

// One column of the falling set (sprite 175) or of the rising set (174).
void Falling(kiv::Frame& frame, int x, const kiv::Value& offset, const kiv::Value& phase, int subimage) {
    Script(draw_wavy, x, offset + Self(yy).get() - kiv::Value(120), 175, subimage, Self(amp), Self(freq), phase);
}
void Rising(kiv::Frame& frame, int x, const kiv::Value& offset, const kiv::Value& phase, int subimage) {
    Script(draw_wavy, x, kiv::Value(144) + offset - Self(yy).get(), 174, subimage, Self(amp), Self(freq), phase);
}

}  // namespace

KIV_EVENT(tentacle_up, Create_0) {
    Line(1); if (!Eq(G(wavy_ini), 1)) {
                 Script(instance_create, 0, 0, kv_object::o_curtain_big);
                 Call(instance_destroy);
                 return;
             }
    Line(2); Self(sinus) = 0;
    Line(3); for (int slot = 1; slot <= 7; ++slot) SelfId(kPhase[slot]->id) = 0.8;
    Line(4); Self(yy) = 144;
    Line(5); Self(amp) = 4;
    Line(6); Self(freq) = 0.1;
    Line(7); for (int slot = 1; slot <= 7; ++slot) SelfId(kOffset[slot]->id) = Call(choose, -2, -4, 0, 2, 4, 8, 12, 14, -6);
}

KIV_EVENT(tentacle_up, Step_0) {
    Line(1); Self(sinus) += 0.2;
    Line(2); Self(yy) += 3;
    Line(3); if (Gt(Self(yy), 450)) Call(instance_destroy);
}

KIV_EVENT(tentacle_up, Draw_0) {
    Line(1); for (const Column& c : kFallingBase) Falling(frame, c.x, Offset(frame, c.slot), Phase(frame, c.slot), c.subimage);
    Line(2); if (Eq(G(screen_fps), 0))
                 for (const Column& c : kFallingExtra)
                     Falling(frame, c.x, Offset(frame, c.slot), Phase(frame, c.slot), c.subimage);
    Line(3); Falling(frame, 420, Self(hh7), Phase(frame, 1), 2);
    Line(4); Call(draw_sprite, 175, 4, 25, Self(yy).get() + 159);
             Call(draw_sprite, 175, 5, 482, Self(yy).get() + 159);
    Line(5); for (const Column& c : kRisingBase) Rising(frame, c.x, Offset(frame, c.slot), Phase(frame, c.slot), c.subimage);
    Line(6); if (Eq(G(screen_fps), 0))
                 for (const Column& c : kRisingExtra)
                     Rising(frame, c.x, Offset(frame, c.slot), Phase(frame, c.slot), c.subimage);
    Line(7); Rising(frame, 420, Self(hh5), Phase(frame, 1), 0);
    Line(8); Call(draw_sprite, 174, 4, 29, kiv::Value(144) - Self(yy).get());
             Call(draw_sprite, 174, 5, 477, kiv::Value(144) - Self(yy).get());
}
