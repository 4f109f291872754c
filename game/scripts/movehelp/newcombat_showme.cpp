// newcombat_showme(cost): the hovered move's time previewed on the time bar.
// A strip as long as the move is drawn behind the moves planned so far, once
// the move still fits the turn's budget: at the bar's start when nothing is
// planned, then once behind each planned row of the first seven (so the last
// strip starts where the plan ends). Then the counter of the time planned
// over the turn's full time. It draws only; `temp_value` keeps the start of
// the last strip.
#include "game/kiv.h"

namespace {

// The time of the plan's rows 1 to `rows`.
kiv::Value PlannedUpTo(kiv::Frame& frame, int rows) {
    kiv::Value sum = 0;
    for (int k = 1; k <= rows; ++k) sum = sum + Self(slot)[k][0];
    return sum;
}

// Whether a move of `cost` fits what is left of the turn's budget; a cost
// that is not a number fits nowhere.
bool Fits(kiv::Frame& frame, const kiv::Value& cost) {
    if (!Call(is_real, cost).truth()) return false;
    return Le(Self(slot_taken) + cost, Self(slot_max));
}

// The strip of sprite 84 from where `temp_value` says, one unit a pixel,
// on the bar's band.
void Strip(kiv::Frame& frame, const kiv::Value& cost) {
    kiv::Value top = 186 - Self(height).get(), bottom = 191 - Self(height).get();
    Script(draw_sprite_tiled_area, 84, 0, 0, 0, 313 + Self(temp_value).get(), top,
           312 + Self(temp_value).get() + cost, bottom);
}

}  // namespace

KIV_SCRIPT(newcombat_showme) {
    kiv::Value cost = Arg(0);
    Line(1); if (Eq(Self(slot)[1][0], 0)) {
                 Self(temp_value) = 0;
                 if (Fits(frame, cost)) Strip(frame, cost);
             }
    Line(2); for (int k = 1; k <= 7; ++k) {
                 if (Gt(Self(slot)[k][0], 0)) {
                     Self(temp_value) = PlannedUpTo(frame, k);
                     if (Fits(frame, cost)) Strip(frame, cost);
                 }
             }
    Line(3); Script(text_init, 4, 0, 2, 0);
    Line(4); Script(draw_text_outline, 510, 182,
                    Call(string, PlannedUpTo(frame, 8)) + Str(" /") + Call(string, 200 - 20 * G(status_weirdlump).get()));
    return result;
}
