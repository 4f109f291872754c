// card_art(kind, background, image): the look of a perk card: the perk frame
// for "upgrade", the background of spell-style faces by its key, and the
// picture. The three tests stand apart; a value they do not know changes
// nothing.
#include "game/kiv.h"

KIV_SCRIPT(card_art) {
    Line(1); if (Eq(Arg(0), Str("upgrade"))) Self(card_type) = 6;
    Line(2); if (Eq(Arg(1), Str("occult_light"))) Self(spell_background) = 189;
    Line(3); if (Eq(Arg(1), Str("hospital"))) Self(spell_background) = 163;
    Line(4); Self(item_image) = Arg(2);
             Self(spell_image) = Arg(2);
    return result;
}
