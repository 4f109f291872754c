// newcombat_status(card, kind): the card a strong attack deals ("" for
// none) and its kind ("injury" deals it; anything else deals nothing).
#include "game/kiv.h"

KIV_SCRIPT(newcombat_status) {
    Line(1); Self(dealt_status) = Arg(0);
             Self(dealt_type) = Arg(1);
    return result;
}
