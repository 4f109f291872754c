// file_ini_create(): a new, empty, unbound document holding only the
// nameless section.
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_create) {
    Line(1); kiv::Value doc = NewRecord(frame, G(mq_file_ini));
    Line(2); Put(doc, kPairSep, Str("="));
    Line(3); Put(doc, kLineSep, Script(file_ini_item_sep, Str("\r\n")));
    Line(4); Put(doc, kSectionMap, Call(ds_map_create));
    Line(5); Put(doc, kSections, Call(ds_list_create));
    Line(6); Put(doc, kPath, kiv::Value());
    Line(7); Put(doc, kStorage, 0);
    Line(8); Put(doc, kChanged, false);
    Line(9); Script(file_ini_section_add_raw, doc, Str(""));
    Line(10); Return(doc);
}
