// file_ini_destroy(doc): frees every list and map of the document (each
// section's items and pair map, then the section list and map). The record
// keeps the old handle numbers; it must not be used again.
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_destroy) {
    Line(1); kiv::Value sections = Arg(0)[kSections];
    Line(2); kiv::Value n = Call(ds_list_size, sections);
    Line(3); for (kiv::Value i = 0; Lt(i, n); i += 1) {
    Line(4);     kiv::Value section = Call(ds_list_find_value, sections, i);
    Line(5);     Call(ds_list_destroy, section[kItems]);
    Line(6);     Call(ds_map_destroy, section[kPairMap]);
             }
    Line(7); Call(ds_list_destroy, sections);
    Line(8); Call(ds_map_destroy, Arg(0)[kSectionMap]);
    return result;
}
