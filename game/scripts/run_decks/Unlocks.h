// The two tests that admit an unlockable card into a run's pools: an
// achievement slot that holds its earned token (a finished run has recorded
// it; the mark "yes" of the current run does not count), and the unlockables
// switch of the run set-up screen.
#pragma once

#include "game/Switches.h"
#include "game/kiv.h"

#define Earned(r, c) kiv::Eq(G(achiev)[r][c], Str(kv_token::kAchiev[r][c]))
#define Unlockables() kiv::Eq(G(additional_pack)[0], true)
