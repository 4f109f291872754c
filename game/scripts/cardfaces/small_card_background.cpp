// small_card_background(background, sound): the older generation's art
// initialiser: the use sound as given, the background as the current one
// chooses it.
#include "game/scripts/cardfaces/CardFaces.h"

KIV_SCRIPT(small_card_background) {
    Line(1); Self(item_sound) = Arg(1);
    Line(2); Self(item_background) = kv_cardfaces::Background(Arg(0));
    return result;
}
