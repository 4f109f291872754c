// script_checkperks(): stands in for the character perk check until the perks
// are built. It leaves out the built-in characters' own perks, the shared
// perk set and the continued run's restored character; like the real check
// it ends by shuffling the run's perk pool, so the pool holds the perks
// every character can earn.
#include "game/kiv.h"

KIV_STANDIN(script_checkperks) {
    Line(1); Call(show_debug_message, Str("script_checkperks: the characters' own perks are not built yet; the perk pool holds the generic perks"));
    Line(2); Call(ds_list_shuffle, Of(kv_object::overload, available_upgrades));
    return result;
}
