// roguelite_townstatus(): the pool of town statuses (kinds 1 to 15) that can
// still befall the town this run. A new run holds every kind but the burned
// town (3); a continued run every kind the saved run had not yet drawn.
#include "game/kiv.h"

KIV_SCRIPT(roguelite_townstatus) {
    Line(1); if (Eq(G(game_loaded), false)) {
    Line(2);     Self(townstatus) = Call(ds_list_create);
    Line(3);     Call(ds_list_add, Self(townstatus), 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    Line(4);     Call(ds_list_shuffle, Self(townstatus));
    Line(5);     Call(show_debug_message, Str("[LOAD]: new town status list generated"));
             }
    Line(6); if (Eq(G(game_loaded), true)) {
    Line(7);     Self(townstatus) = Call(ds_list_create);
    Line(8);     for (int k = 1; k <= 15; ++k) {
    Line(9);         if (Eq(G(continue_data)[10][k], 0)) Call(ds_list_add, Self(townstatus), k);
                 }
    Line(10);    Call(ds_list_shuffle, Self(townstatus));
    Line(11);    Call(show_debug_message, Str("[LOAD]: loaded town status list generated"));
             }
    return result;
}
