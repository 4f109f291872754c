// small_card_ext(): the card's tags under the pointer: four small zones near
// the card's lower left, each naming its tag in white below the card while
// the pointer lies strictly inside it. Draws the backdrop first and leaves
// its text style current.
#include "game/kiv.h"

namespace {

// A zone's horizontal band, exclusive at both ends, and the tag it names.
struct TagZone {
    int x1, x2;
    const VariableRef* tag;
};

}  // namespace

KIV_SCRIPT(small_card_ext) {
    Line(1); Call(draw_sprite, 72, 2, 0, 0);
    Line(2); Script(text_init, 4, 16777215, 0, 0);
    Line(3); const TagZone zones[] = {{5, 24, &kv_self::deck}, {28, 46, &kv_self::atr1},
                                      {47, 65, &kv_self::atr2}, {67, 85, &kv_self::atr3}};
             kiv::Value x = Self(x), y = Self(y), mx = Self(mouse_x), my = Self(mouse_y);
             for (const TagZone& z : zones) {
                 if (Gt(mx, x + kiv::Value(z.x1)) && Lt(mx, x + kiv::Value(z.x2)) && Gt(my, y + kiv::Value(245)) &&
                     Lt(my, y + kiv::Value(264)))
                     Call(draw_text, x + kiv::Value(2), y + kiv::Value(270), Call(string_hash_to_newline, SelfId(z.tag->id)));
             }
    return result;
}
