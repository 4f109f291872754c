// suitcase_codedraw(): the five letters of the suitcase lock, once under the
// wheels and once more at the right of the page; a wheel's letter dips by
// its offset for the frame its arrow is pressed.
#include "game/kiv.h"

KIV_SCRIPT(suitcase_codedraw) {
    const kiv::Var wheel[] = {Self(num1), Self(num2), Self(num3), Self(num4), Self(num5)};
    const kiv::Var dip[] = {Self(a1), Self(a2), Self(a3), Self(a4), Self(a5)};
    Line(1); Script(text_init, 7, 0, 1, 0);
    Line(2); for (int k = 0; k < 5; ++k)
                 Call(draw_text, 42 + 19 * k, Self(y).get() + 212 + dip[k],
                      Call(string_hash_to_newline, Self(num)[1][wheel[k].get().int32()]));
    Line(3); for (int k = 0; k < 5; ++k)
                 Call(draw_text, 564 + 19 * k, Self(y).get() + 212 + dip[k],
                      Call(string_hash_to_newline, Self(num)[1][wheel[k].get().int32()]));
    return result;
}
