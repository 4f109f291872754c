// mod_lookformysteryOLD(): the mystery loader's earlier form, kept beside it
// and bound at start-up, though nothing calls it. It reads the files in the
// order of the file search as it meets them (no listing, no shuffle, no
// reseeding) and leaves out the status cards and the three further final
// texts. The counters `uuu` and `s` are the calling instance's.
#include "game/scripts/mods/MysteryMod.h"

KIV_SCRIPT(mod_lookformysteryOLD) {
    using kv_mods::MysteryFolder;
    Line(1); for (Self(uuu) = 0; Lt(Self(uuu), 9); Self(uuu) += 1) G(custom_mysteries).set(Self(uuu).get().int32(), Str(""));
    Line(2); G(mystery_Fanlist) = Call(ds_list_create);
    Line(3); G(ile_mysteries) = 1;
    Line(4); if (Call(directory_exists, MysteryFolder(frame)).truth()) {
    Line(5);     G(custom_mysteries).set(0, Call(file_find_first, MysteryFolder(frame) + Str("*.ekr"), 0));
    Line(6);     if (Eq(G(custom_mysteries)[0], Str(""))) return result;
    Line(7);     kv_mods::ReadMystery(frame, 0, kv_mods::MysteryOrder::kFirst, kv_mods::MysteryKeys::kNoCards);
    Line(8);     for (Self(s) = 1; Ne(G(custom_mysteries)[Self(s).get().int32() - 1], Str("")); Self(s) += 1) {
                     int s = Self(s).get().int32();
    Line(9);         G(custom_mysteries).set(s, Call(file_find_next));
    Line(10);        if (Ne(G(custom_mysteries)[s], Str(""))) {
                         kv_mods::ReadMystery(frame, s, kv_mods::MysteryOrder::kLater, kv_mods::MysteryKeys::kNoCards);
                         G(ile_mysteries) = s;
                     }
                 }
    Line(11);    return result;
             }
    Line(12); Call(show_debug_message, Str("mystery folder not found!"));
    Line(13); G(ile_mysteries) = 0;
    return result;
}

KIV_BINDER(mod_lookformysteryOLD)
