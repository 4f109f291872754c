// file_ini_key_delete(doc, section, key): removes the pair's line: its item,
// the comment that followed the value on the same line, and the white space
// run that led up to it. False when the section or key is missing.
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_key_delete) {
    Line(1); kiv::Value section = Call(ds_map_find_value, Arg(0)[kSectionMap], Arg(1));
    Line(2); if (section.isUndefined()) Return(false);
    Line(3); kiv::Value pair = Call(ds_map_find_value, section[kPairMap], Arg(2));
    Line(4); if (pair.isUndefined()) Return(false);
    Line(5); kiv::Value items = section[kItems];
    Line(6); kiv::Value i = Script(ds_list_find_index_safe, items, pair[kItem]);
    Line(7); Call(ds_list_delete, items, i);
    Line(8); if (Lt(i, Call(ds_list_size, items)) &&
                 Eq(Script(file_ini_array_wget, Call(ds_list_find_value, items, i), 0), kCommentItem))
                 Call(ds_list_delete, items, i);
    Line(9); if (Gt(i, 0) && Eq(Script(file_ini_array_wget, Call(ds_list_find_value, items, i - 1), 0), kSepItem))
                 Call(ds_list_delete, items, i - 1);
    Line(10); Call(ds_map_delete, section[kPairMap], Arg(2));
    Line(11); Put(Arg(0), kChanged, true);
    Line(12); Return(true);
}
