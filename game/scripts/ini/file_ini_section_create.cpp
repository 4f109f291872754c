// file_ini_section_create(name): a new section with its own item list and
// pair map; file_ini_section_add_raw links it into a document.
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_section_create) {
    Line(1); kiv::Value section = NewRecord(frame, G(mq_file_ini_section));
    Line(2); Put(section, kName, Arg(0));
    Line(3); Put(section, kItems, Call(ds_list_create));
    Line(4); Put(section, kPairMap, Call(ds_map_create));
    Line(5); Put(section, kHeadSep, kiv::Value());
    Line(6); Return(section);
}
