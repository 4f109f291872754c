// file_ini_write_raw(doc, section, key, value): stores the value as it is.
// A missing section is added at the end of the document; a missing key is
// added at the end of its section, after a line break unless the section's
// last item is white space already (or it is an empty nameless section). An
// existing pair keeps its place, separator and comments. Marks the document
// changed, always.
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_write_raw) {
    Line(1); kiv::Value section = Call(ds_map_find_value, Arg(0)[kSectionMap], Arg(1));
    Line(2); if (section.isUndefined()) section = Script(file_ini_section_add_raw, Arg(0), Arg(1));
    Line(3); kiv::Value pair = Call(ds_map_find_value, section[kPairMap], Arg(2));
    Line(4); if (!pair.isUndefined()) {
    Line(5);     Put(pair, kValue, Arg(3));
             } else {
    Line(6);     pair = Script(file_ini_pair_create);
    Line(7);     Put(pair, kKey, Arg(2));
    Line(8);     Put(pair, kValue, Arg(3));
    Line(9);     Put(pair, kSep, section[kSecPairSep]);
    Line(10);    Put(pair, kItem, Script(file_ini_item_pair, pair));
    Line(11);    kiv::Value items = section[kItems];
    Line(12);    kiv::Value n = Call(ds_list_size, items);
    Line(13);    if (Eq(n, 0)) {
    Line(14);        if (Ne(section[kName], Str(""))) Call(ds_list_add, items, section[kSecLineSep]);
    Line(15);    } else if (Ne(Script(file_ini_array_wget, Call(ds_list_find_value, items, n - 1), 0), kSepItem)) {
    Line(16);        Call(ds_list_add, items, section[kSecLineSep]);
                 }
    Line(17);    Call(ds_list_add, items, pair[kItem]);
    Line(18);    Call(ds_map_set, section[kPairMap], Arg(2), pair);
             }
    Line(19); Put(Arg(0), kChanged, true);
    return result;
}
