// The rescue of a character who keeps a status that is always there: a
// stamina or reason below 1 comes back to 8, the log says so, the first
// rescue gives the status card of the cat's curiosity, and each costs 5 doom.
#pragma once

#include "game/kiv.h"

namespace kv_rescue {

inline void AlwaysThere(kiv::Frame& frame) {
    if (Lt(G(body), 1)) G(body) = 8;
    if (Lt(G(sanity), 1)) G(sanity) = 8;
    Script(log, Script(scrScript, 9, G(LOC_ichi)));
    if (Eq(G(status_catscuriosity), 0)) Script(newcard_status, kv_object::stat_057_catscuriosity);
    G(status_catscuriosity) += 1;
    Script(doom_add, 5);
}

}  // namespace kv_rescue
