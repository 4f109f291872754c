// file_ini_section_names(doc): the names of the sections that hold lines,
// in document order (a name standing twice is listed twice; a section
// without items is left out).
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_section_names) {
    Line(1); kiv::Value names = Script(file_ini_array_decl);
    Line(2); kiv::Value count = 0;
    Line(3); kiv::Value sections = Arg(0)[kSections];
    Line(4); kiv::Value n = Call(ds_list_size, sections);
    Line(5); for (kiv::Value i = 0; Lt(i, n); i += 1) {
    Line(6);     kiv::Value section = Call(ds_list_find_value, sections, i);
    Line(7);     if (Gt(Call(ds_list_size, section[kItems]), 0)) {
    Line(8);         Put(names, count, section[kName]);
    Line(9);         count += 1;
                 }
             }
    Line(10); Return(names);
}
