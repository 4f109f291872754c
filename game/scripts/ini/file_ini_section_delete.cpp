// file_ini_section_delete(doc, name): removes the section the name leads to,
// with its lines, and frees its list and map; false when there is none.
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_section_delete) {
    Line(1); kiv::Value section = Call(ds_map_find_value, Arg(0)[kSectionMap], Arg(1));
    Line(2); if (section.isUndefined()) Return(false);
    Line(3); kiv::Value at = Script(ds_list_find_index_safe, Arg(0)[kSections], section);
    Line(4); Call(ds_list_delete, Arg(0)[kSections], at);
    Line(5); Call(ds_map_delete, Arg(0)[kSectionMap], Arg(1));
    Line(6); Call(ds_list_destroy, section[kItems]);
    Line(7); Call(ds_map_destroy, section[kPairMap]);
    Line(8); Put(Arg(0), kChanged, true);
    Line(9); Return(true);
}
