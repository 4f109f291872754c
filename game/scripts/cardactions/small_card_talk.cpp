// small_card_talk(): what the ally card says, in a fight or out of one; the
// card stays open.
#include "game/kiv.h"

KIV_SCRIPT(small_card_talk) {
    Line(1); if (Call(instance_exists, kv_object::parent_newcombat).truth()) Script(generic_talk_combat);
             else Script(generic_talk);
    return result;
}
