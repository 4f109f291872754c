// cardgod_3al: the card of old god 10. Its Create is the shared card set-up
// with god 10's row; then a new game draws the god's order of its seven
// effects and empties the five active slots, and a continued run restores
// both from the saved run as they were written.
#include "game/scripts/godselect/OldGods.h"

KIV_EVENT(cardgod_3al, Create_0) {
    kv_oldgods::CardCreate(frame, 10);
    Line(10); if (Eq(G(game_loaded), false)) {
    Line(11);     G(zal_list) = Call(ds_list_create);
    Line(12);     Call(ds_list_add, G(zal_list), 0, 1, 2, 3, 4, 5, 6);
    Line(13);     Call(ds_list_shuffle, G(zal_list));
    Line(14);     for (int j = 0; j <= 4; ++j) G(zal_active).set(j, 99);
              }
    // The save reader keeps the order in row 16, columns 1 to 7, and the
    // slots in columns 8 to 12.
    Line(15); if (Eq(G(game_loaded), true)) {
    Line(16);     G(zal_list) = Call(ds_list_create);
    Line(17);     for (int k = 0; k <= 6; ++k) Call(ds_list_set, G(zal_list), k, G(continue_data)[16][k + 1]);
    Line(18);     for (int j = 0; j <= 4; ++j) G(zal_active).set(j, G(continue_data)[16][j + 8]);
              }
}
