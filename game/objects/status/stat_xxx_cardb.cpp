// stat_xxx_cardb: the full card of a custom mystery's status "CARD_BBB",
// set up and drawn from its section [card_b] of the mod file.
#include "game/objects/status/CustomStatusCard.h"

KIV_EVENT(stat_xxx_cardb, Create_0) {
    kv_status::CustomCardCreate(frame, kv_status::kCardB);
}

KIV_EVENT(stat_xxx_cardb, Draw_0) {
    kv_status::CustomCardDraw(frame, kv_status::kCardB);
}
