// newcombat_hits_ext(): the five hit texts (elements 1 to 5 of `my_card`;
// element 0 is not one) and the two warning lines of `my_card_telegraph`.
#include "game/scripts/combat/Combat.h"

KIV_SCRIPT(newcombat_hits_ext) {
    Line(1); kv_combat::HitTexts(frame);
    return result;
}
