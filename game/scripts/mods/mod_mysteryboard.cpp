// mod_mysteryboard(id): custom mystery `id` on the mystery board: its
// marker and button at the spot its position code names, its name while
// the pointer rests on the button, and its start when the button is
// pressed. Every spot's button carries the one name "mystery01"; a press is
// taken by the call that drew the pressed button. A solved board place
// hides both of its spots.
#include "game/scripts/mods/MysteryMod.h"

namespace {

struct Spot {
    const char* code;
    int marker, x1, y1, x2, y2;
};
const Spot kSpots[10] = {
    {"1", 11, 249, 54, 269, 74},     {"2", 12, 283, 125, 303, 145},  {"3", 13, 373, 155, 393, 175},
    {"4", 14, 467, 125, 487, 145},   {"5", 15, 427, 45, 447, 65},    {"11", 17, 249, 81, 269, 101},
    {"12", 12, 283, 152, 303, 172},  {"13", 13, 373, 182, 393, 202}, {"14", 14, 467, 152, 487, 172},
    {"15", 15, 427, 72, 447, 92},
};

}  // namespace

KIV_SCRIPT(mod_mysteryboard) {
    Line(1); int id = Arg(0).int32();
             kiv::Value p = kv_mods::PositionCode(frame, id);
    Line(2); if (!kv_mods::MysteryHidden(frame, p)) {
    Line(3);     for (const Spot& s : kSpots) {
                     if (!Eq(p, kiv::Value(s.code))) continue;
                     Call(draw_sprite, Self(sprite_index), s.marker, 0, 0);
                     Script(clickable, s.x1, s.y1, s.x2, s.y2, Str("mystery01"), 0, 0);
                     if (Script(check_mousehover, s.x1, s.y1, s.x2, s.y2).truth()) {
                         Call(draw_sprite, Self(sprite_index), 16, 0, 0);
                         Script(draw_text_zel, 359, 254, G(custom_mystery)[id][0], 1, -1, 0);
                     }
                     break;
                 }
             }
    Line(4); if (Eq(Self(thing_pressed), Str("mystery01"))) {
                 kv_mods::StartCustomMystery(frame, id, p);
    Line(5);     Call(show_debug_message, Call(string, G(lighthouse_mystery)[1]) + Str("+") + Call(string, G(lighthouse_mystery)[2]));
             }
    return result;
}
