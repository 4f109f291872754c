// vekdemo_godselect(): stands in for the demo edition's own summoning until the
// demo edition is built. In the full game it does nothing, as the real one
// does; in the demo edition it leaves out the fixed god, the music and the
// scene change and says so on the debug console.
#include "game/kiv.h"

KIV_STANDIN(vekdemo_godselect) {
    Line(1); if (Ne(G(vekdemo), 1)) Return(kiv::Value());
    Line(2); Call(show_debug_message, Str("vekdemo_godselect: the demo edition's summoning is not built yet"));
    return result;
}
