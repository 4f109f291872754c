// The end of the road that is built: a screen hands the run over to a
// subsystem that is not built yet.
//
// Rather than a black frame that takes no input, the run-state object
// `overload` (the one instance alive in every room) shows a notice in the
// middle of the play area, "<what> is not built yet.", and the next click
// (outside the in-run side menu, which stays in use beside it) or key press
// after a short pause goes back to the title menu. The title
// menu's room makes a fresh run-state object, so the run's state is dropped
// and a new run starts clean.
#pragma once

#include "game/kiv.h"

namespace kv_roadend {

// Shows the notice for `what` ("The town") on overload. Any instance may call it.
void Reach(kiv::Frame& frame, const char* what);

// The hand-over to the town screen: the notice when no town hub exists.
void TownOrNotice(kiv::Frame& frame);

// overload's share: its Step answers the click or key, its Draw shows the
// notice above everything. Both do nothing while no notice is up.
void Step(kiv::Frame& frame);
void Draw(kiv::Frame& frame);

}  // namespace kv_roadend
