// parent_newcombat: the combat screen every enemy card inherits. Its own
// Create starts a fight for an enemy object without a set-up of its own;
// its Step, alarms and right press are in parent_newcombat_step.cpp, its
// Draw in parent_newcombat_draw.cpp.
#include "game/kiv.h"

KIV_EVENT(parent_newcombat, Create_0) {
    Line(1); Script(newcombat_init);
}
