// mod_lookformystery(): the mystery loader, run by the title menu's start-up
// mod pass and its debug rescan. It reseeds the generator, lists the "*.ekr"
// files of the mystery folder, shuffles them into the slots of
// custom_mysteries and reads each slot's file into its row of
// custom_mystery. The counters `s` are the calling instance's.
//
// A folder of more than ten files: the empty name that ended the search
// lies past the positions the clearing looks at, so it is dropped before
// the shuffle (else it takes a slot and one file is never read); every
// file is loaded. A folder without a mystery file leaves slot 0 empty
// rather than undefined, so no list takes it for a mystery.
//
// A run whose generator a test has fixed (KV_SEED) is not reseeded here:
// the title menu runs this on every creation, and each reseed would move
// every later draw of the seeded run. Any other run is reseeded.
//
// The pictures go into the sprites the last load made for them
// (kv_mods::PictureReuse), so a reload adds no second copy.
#include "game/scripts/mods/ModRoutes.h"
#include "game/scripts/mods/MysteryMod.h"
#include "runtime/core/Random.h"

KIV_SCRIPT(mod_lookformystery) {
    using kv_mods::MysteryFolder;
    Line(1); int n = 0;
    Line(2); if (!Random_HasFixedSeed()) Call(randomise);
    Line(3); Call(show_debug_message, Str("[custom mystery]: init!"));
    Line(4); for (int i = 0; i <= 9; ++i) G(custom_mysteries).set(i, Str(""));
    Line(5); kv_mods::RenewList(frame, kv_global::mystery_Fanlist);
    Line(6); G(ile_mysteries) = 1;
    Line(7); if (Call(directory_exists, MysteryFolder(frame)).truth()) {
    Line(8);     kv_mods::RenewList(frame, kv_global::allMysteries);
                 Call(show_debug_message, Str("[custom mystery]: mystery folder check: exists"));
    Line(9);     for (int i = 0; i <= 9; ++i) Call(ds_list_set, G(allMysteries), i, Str(""));
    Line(10);    Call(ds_list_set, G(allMysteries), 0, Call(file_find_first, MysteryFolder(frame) + Str("*.ekr"), 0));
                 Call(show_debug_message, Str("[custom mystery]: mystery 0: ") + Call(string, Call(ds_list_find_value, G(allMysteries), 0)));
    Line(11);    for (int j = 1; Ne(Call(ds_list_find_value, G(allMysteries), j - 1), Str("")); ++j) {
                     n = j;
                     Call(ds_list_set, G(allMysteries), j, Call(file_find_next));
                     Call(show_debug_message, Str("[custom mystery]: mystery ") + Call(string, j) + Str(": ") +
                                                  Call(string, Call(ds_list_find_value, G(allMysteries), j)));
                 }
    Line(12);    for (int N = 10; N >= 0; --N)
                     if (Ge(Call(ds_list_size, G(allMysteries)), N) &&
                         Eq(Call(ds_list_find_value, G(allMysteries), N), Str(""))) {
                         Call(ds_list_delete, G(allMysteries), N);
                         Call(show_debug_message, Str("[custom mystery]: pre-shuffle mystery ") + Call(string, N) + Str(" cleared!"));
                     }
    Line(13);    if (n > 10 && Eq(Call(ds_list_find_value, G(allMysteries), n), Str(""))) {
                     Call(ds_list_delete, G(allMysteries), n);
                     Call(show_debug_message, Str("[custom mystery]: pre-shuffle mystery ") + Call(string, n) + Str(" cleared!"));
                 }
    Line(14);    Call(ds_list_shuffle, G(allMysteries));
    Line(15);    G(custom_mysteries).set(0, Call(ds_list_find_value, G(allMysteries), 0));
                 Call(show_debug_message, Str("[custom mystery]: shuffled mystery 0: ") + Call(string, G(custom_mysteries)[0]));
    Line(16);    for (Self(s) = 1; Lt(Self(s), n); Self(s) += 1) {
                     int s = Self(s).get().int32();
                     G(custom_mysteries).set(s, Call(ds_list_find_value, G(allMysteries), s));
                     Call(show_debug_message, Str("[custom mystery]: shuffled mystery ") + Call(string, s) + Str(": ") +
                                                  Call(string, G(custom_mysteries)[s]));
                 }
             }
    Line(17); if (Call(directory_exists, MysteryFolder(frame)).truth() && !Call(is_undefined, G(custom_mysteries)[0]).truth()) {
                  kv_mods::PictureReuse pictures(kv_global::mod_mystery_sprites);
    Line(18);     if (Eq(G(custom_mysteries)[0], Str(""))) return result;
    Line(19);     kv_mods::ReadMystery(frame, 0, kv_mods::MysteryOrder::kFirst, kv_mods::MysteryKeys::kAll);
    Line(20);     for (Self(s) = 1; Lt(Self(s), n); Self(s) += 1) {
                      int s = Self(s).get().int32();
                      if (Eq(G(custom_mysteries)[s], Str(""))) continue;
    Line(21);         kv_mods::ReadMystery(frame, s, kv_mods::MysteryOrder::kLater, kv_mods::MysteryKeys::kAll);
    Line(22);         G(ile_mysteries) = s;
                  }
    Line(23);     return result;
              }
    Line(24); Call(show_debug_message, Str("mystery folder not found!"));
    Line(25); G(ile_mysteries) = 0;
    Line(26); if (Call(is_undefined, G(custom_mysteries)[0]).truth()) G(custom_mysteries).set(0, Str(""));
    return result;
}
