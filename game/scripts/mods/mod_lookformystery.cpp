// mod_lookformystery(): stands in for the rescan of the mystery mods until
// the mystery mods are built; it reads nothing and says so.
#include "game/kiv.h"

KIV_STANDIN(mod_lookformystery) {
    Line(1); Call(show_debug_message, Str("mod_lookformystery: the mystery mods are not built yet; nothing is scanned"));
    return result;
}
