// checkfor_smallcards(): whether a full card view of an item, spell, status
// or treatment is open; screens with buttons of their own under the cards
// offer them only when none is.
#include "game/kiv.h"

KIV_SCRIPT(checkfor_smallcards) {
    Line(1); if (Call(instance_exists, kv_object::o_item).truth()) Return(true);
    Line(2); if (Call(instance_exists, kv_object::o_spell).truth()) Return(true);
    Line(3); if (Call(instance_exists, kv_object::o_status_card).truth()) Return(true);
    Line(4); if (Call(instance_exists, kv_object::o_treatment).truth()) Return(true);
    Line(5); Return(false);
}
