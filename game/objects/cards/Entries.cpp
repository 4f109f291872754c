// The list mechanics the three side-panel entries share.
#include "game/objects/cards/Entries.h"

#include "game/scripts/cards/Cards.h"

namespace kv_entries {

bool Covered(kiv::Frame& frame, int32_t object, int dx, int dy) {
    return Ne(Call(collision_point, Self(x).get() + dx, Self(y).get() + dy, object, false, true), -4);
}

void Shut(kiv::Frame& frame, bool planner) {
    if (Call(instance_exists, kv_object::obj_basictutorial).truth() ||
        Call(instance_exists, kv_object::cardgod_intro).truth() ||
        (planner && Call(instance_exists, kv_object::o_cityplanning).truth()))
        Self(shut) = true;
    else
        Self(shut) = false;
}

void PackUp(kiv::Frame& frame, int32_t object) {
    if (Gt(Self(y), 8) && !Covered(frame, object, 4, -10)) Self(y) -= 18;
}

void ShowTab(kiv::Frame& frame, const char* tab) {
    With(kv_object::o_newgod) {
        Self(tab) = kiv::Value(tab);
        Self(curtain_image) = 0;
    }
}

void CloseOpenCards(kiv::Frame& frame) {
    With(kv_object::o_item) Call(instance_destroy);
    With(kv_object::o_spell) Call(instance_destroy);
    With(kv_object::o_status_card) Call(instance_destroy);
}

void NicotineSwap(kiv::Frame& frame) {
    if (Eq(G(cigarettes), 0) && Gt(G(status_nicotinerush), 0) && Eq(G(status_nicotinewithdrawal), 0)) {
        With(kv_object::o_status_small) {
            if (kv_cards::Named(frame, kv_self::trnsl_stat_nicotinerush.id, 0)) Call(instance_destroy);
        }
        Script(newcard_status, kv_object::stat_035_nicotinewithdrawal);
    }
    if (Gt(G(cigarettes), 0) && Gt(G(status_nicotinewithdrawal), 0) && Eq(G(status_nicotinerush), 0)) {
        With(kv_object::o_status_small) {
            if (kv_cards::Named(frame, kv_self::trnsl_stat_nicotinewithdrawal.id, 0)) Call(instance_destroy);
        }
        Script(newcard_status, kv_object::stat_034_nicotinerush);
    }
}

void Effects(kiv::Frame& frame, const char* phase) {
    kiv::Value p(phase);
    Script(status_changes, p);
    Script(status_changes_upgrade, p);
    Script(status_changes_allies, p);
}

}  // namespace kv_entries
