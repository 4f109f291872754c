// file_ini_section_add_raw(doc, name): a new section under the name, put
// first in the document when nameless, else last, and entered in the
// section map (a later section of the same name hides an earlier one there;
// both stay in the list). It takes the document's line-break item and
// separator text. It does not mark the document changed.
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_section_add_raw) {
    Line(1); kiv::Value section = Script(file_ini_section_create, Arg(1));
    Line(2); if (Eq(Arg(1), Str("")))
                 Call(ds_list_insert, Arg(0)[kSections], 0, section);
             else
                 Call(ds_list_add, Arg(0)[kSections], section);
    Line(3); Call(ds_map_set, Arg(0)[kSectionMap], Arg(1), section);
    Line(4); Put(section, kHeadSep, Arg(0)[kLineSep]);
    Line(5); Put(section, kSecLineSep, Arg(0)[kLineSep]);
    Line(6); Put(section, kSecPairSep, Arg(0)[kPairSep]);
    Line(7); Return(section);
}
