// tab_stat_panel(): the portrait with the stamina and reason numbers under
// it, black on a white outline; a number at its maximum is doubled (bold)
// and its outline moved a pixel inwards. Each copy of a number is jittered
// by the meter's shake: four random(shake) draws per copy, a, b, c, d, taken
// on every drawn frame even while the shake is 0, so the run's generator
// moves the same way whatever the meters do.
#include "game/kiv.h"

namespace {

void Jittered(kiv::Frame& frame, const kiv::Value& v, const kiv::Value& bx, double by, const kiv::Value& s) {
    kiv::Value a = Call(random, s);
    kiv::Value b = Call(random, s);
    kiv::Value c = Call(random, s);
    kiv::Value d = Call(random, s);
    Call(draw_text, bx + b - a, kiv::Value(by) + c - d, Call(string, v));
}

}  // namespace

KIV_SCRIPT(tab_stat_panel) {
    Line(1); Script(script_draw_character);
    Line(2); Script(text_init, 1, 16777215, 0, 0);
             Call(draw_set_font, 1);
    Line(3); kiv::Value x = Self(x), body = G(body), sanity = G(sanity);
             kiv::Value ss = Self(stamina_shake), rs = Self(reason_shake);
             const bool bodyFull = Eq(body, G(body_max)), sanityFull = Eq(sanity, G(sanity_max));
             const int bo = bodyFull ? 1 : 0, so = sanityFull ? -1 : 0;
             Jittered(frame, body, x + kiv::Value(11 + bo), 199, ss);
             Jittered(frame, body, x + kiv::Value(12 + bo), 198, ss);
             Jittered(frame, body, x + kiv::Value(10 + bo), 198, ss);
    Line(4); Call(draw_set_halign, 2);
    Line(5); Jittered(frame, sanity, x + kiv::Value(141 + so), 199, rs);
             Jittered(frame, sanity, x + kiv::Value(142 + so), 198, rs);
             Jittered(frame, sanity, x + kiv::Value(140 + so), 198, rs);
    Line(6); Script(text_init, 1, 0, 0, 0);
             Call(draw_set_font, 1);
    Line(7); if (bodyFull) Jittered(frame, body, x + kiv::Value(12), 198, ss);
             Jittered(frame, body, x + kiv::Value(11), 198, ss);
    Line(8); Call(draw_set_halign, 2);
    Line(9); if (sanityFull) Jittered(frame, sanity, x + kiv::Value(140), 198, rs);
             Jittered(frame, sanity, x + kiv::Value(141), 198, rs);
    return result;
}
