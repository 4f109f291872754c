// mod_init(): stands in for the mod loader's start-up pass until it is built.
// It scans no mod folder and fills no mod list; it gives the calling title
// menu the event editor's working fields as the loader leaves them.
#include "game/kiv.h"

KIV_STANDIN(mod_init) {
    Line(1); Call(show_debug_message, Str("mod_init: the mod loader is not built yet; no mods are read"));
    Line(2); Self(inputText) = Str("");
    Line(3); Self(cursorPos) = 1;
    return result;
}
