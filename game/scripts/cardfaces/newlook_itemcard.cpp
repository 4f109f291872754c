// newlook_itemcard(): a plainer drawer of the item face, kept beside the one
// the cards use: the background without its wave, the frame darkened while
// the card fades in, every text unwrapped, and the card number "I12 /159".
#include "game/scripts/cardfaces/CardFaceText.h"

KIV_SCRIPT(newlook_itemcard) {
    kiv::Value x = Self(x), y = Self(y);
    kv_cardfaces::PlainFace(frame);  // lines 1-5
    Line(6); Call(draw_text, x + kiv::Value(305), y + kiv::Value(13), Call(string_hash_to_newline, Self(item_flavor)));
    Line(7); Script(text_init, 4, 16777215, 1, 0);
             Call(draw_text, x + kiv::Value(305), y + kiv::Value(124), Call(string_hash_to_newline, Self(item_flavor2)));
    Line(8); Script(text_init, 2, 0, 0, 0);
             if (Eq(Self(typ), Str("I")))
                 Call(draw_text, x + kiv::Value(356), y + kiv::Value(216),
                      Call(string_hash_to_newline, kv_cardfaces::CardNumber(frame, true)));
    return result;
}
