// file_ini_flush(doc): when the document has unwritten edits, clears the
// mark first and writes its text where it is bound: a plain text file (the
// text-file writer gives lone line feeds a carriage return) or a secure map
// file under the key "". An unbound document writes nothing.
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_flush) {
    Line(1); if (!Arg(0)[kChanged].truth()) return result;
    Line(2); Put(Arg(0), kChanged, false);
    Line(3); kiv::Value storage = Arg(0)[kStorage];
    Line(4); if (Eq(storage, 2)) {
    Line(5);     kiv::Value map = Call(ds_map_create);
    Line(6);     Call(ds_map_set, map, Str(""), Script(file_ini_print, Arg(0)));
    Line(7);     Call(ds_map_secure_save, map, Arg(0)[kPath]);
    Line(8);     Call(ds_map_destroy, map);
    Line(9); } else if (Eq(storage, 1)) {
    Line(10);    kiv::Value text = Script(file_ini_print, Arg(0));
    Line(11);    kiv::Value file = Call(file_text_open_write, Arg(0)[kPath]);
    Line(12);    if (Ne(file, -1)) {
    Line(13);        Call(file_text_write_string, file, text);
    Line(14);        Call(file_text_close, file);
                 }
             }
    return result;
}
