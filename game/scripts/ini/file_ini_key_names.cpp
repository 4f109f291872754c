// file_ini_key_names(doc, section): the keys of the section's pairs in the
// order of their lines (a repeated key listed each time); undefined when the
// section is missing.
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_key_names) {
    Line(1); kiv::Value section = Call(ds_map_find_value, Arg(0)[kSectionMap], Arg(1));
    Line(2); if (section.isUndefined()) Return(kiv::Value());
    Line(3); kiv::Value names = Script(file_ini_array_decl);
    Line(4); kiv::Value count = 0;
    Line(5); kiv::Value items = section[kItems];
    Line(6); kiv::Value n = Call(ds_list_size, items);
    Line(7); for (kiv::Value i = 0; Lt(i, n); i += 1) {
    Line(8);     kiv::Value item = Call(ds_list_find_value, items, i);
    Line(9);     if (Eq(Script(file_ini_array_wget, item, 0), kPairItem)) {
    Line(10);        Put(names, count, item[1][kKey]);
    Line(11);        count += 1;
                 }
             }
    Line(12); Return(names);
}
