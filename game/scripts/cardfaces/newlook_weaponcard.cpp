// newlook_weaponcard(): the plainer drawer of a weapon's face: as the plain
// item face, with the weapon block from the tags as stored, the tag strip
// of icons, and the card number "I12/159".
#include "game/scripts/cardfaces/CardFaceText.h"

KIV_SCRIPT(newlook_weaponcard) {
    kiv::Value x = Self(x), y = Self(y);
    kv_cardfaces::PlainFace(frame);  // lines 1-5
    Line(6); Call(draw_text, x + kiv::Value(305), y + kiv::Value(13), Call(string_hash_to_newline, kv_cardfaces::WeaponBlock(frame)));
    Line(7); Script(text_init, 4, 16777215, 1, 0);
             Call(draw_text, x + kiv::Value(305), y + kiv::Value(124), Call(string_hash_to_newline, Self(item_flavor2)));
    Line(8); Script(small_card_ext_deck);
    Line(9); Script(text_init, 2, 0, 0, 0);
             if (Eq(Self(typ), Str("I")))
                 Call(draw_text, x + kiv::Value(356), y + kiv::Value(216),
                      Call(string_hash_to_newline, kv_cardfaces::CardNumber(frame, false)));
    return result;
}
