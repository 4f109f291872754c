// script_newally(), script_newally_ext(position): the ally at the pool's
// position (the next one, or the one asked for) joins. Every one of the
// seventeen names is tested, each match grants its follower and moves the
// queue on; a position past the end, or a name no follower carries, grants
// nothing and leaves the queue where it is.
#include "game/scripts/allies/Allies.h"

namespace {

void GrantFromPool(kiv::Frame& frame) {
    for (const kv_allies::PoolAlly& p : kv_allies::kPoolAllies) {
        Line(2); if (Eq(Call(ds_list_find_value, Of(kv_object::overload, random_allies), Self(noll)),
                        kv_allies::AllyText(p.texts, 0))) {
                     Script(newcard_ally_ext, p.follower);
                     G(ally_queue) += 1;
                 }
    }
}

}  // namespace

KIV_SCRIPT(script_newally) {
    Line(1); Self(noll) = G(ally_queue);
    GrantFromPool(frame);
    return result;
}

KIV_SCRIPT(script_newally_ext) {
    Line(1); Self(noll) = Arg(0);
    GrantFromPool(frame);
    return result;
}
