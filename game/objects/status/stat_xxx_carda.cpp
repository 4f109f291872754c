// stat_xxx_carda: the full card of a custom mystery's status "CARD_AAA",
// set up and drawn from its section [card_a] of the mod file.
#include "game/objects/status/CustomStatusCard.h"

KIV_EVENT(stat_xxx_carda, Create_0) {
    kv_status::CustomCardCreate(frame, kv_status::kCardA);
}

KIV_EVENT(stat_xxx_carda, Draw_0) {
    kv_status::CustomCardDraw(frame, kv_status::kCardA);
}
