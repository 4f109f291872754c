// file_ini_open(path[, secure]): the document of a file, plain text or (when
// secure is true) a secure map file whose entry "" holds the text; bound to
// the path. A file that is missing, empty or unreadable gives an empty
// document, still bound; a file that exists but cannot be loaded says so on
// the console, since a mod file must never stop the game.
#include "game/scripts/ini/FileIni.h"

using namespace file_ini;

KIV_SCRIPT(file_ini_open) {
    Line(1); kiv::Value path = Arg(0);
    Line(2); kiv::Value secure = Argc() > 1 ? Arg(1) : kiv::Value(false);
    Line(3); kiv::Value text;
    Line(4); if (secure.truth()) {
    Line(5);     kiv::Value map = Call(ds_map_secure_load, path);
    Line(6);     if (Ne(map, -1)) {
    Line(7);         text = Call(ds_map_find_value, map, Str(""));
    Line(8);         Call(ds_map_destroy, map);
                     // Only a text is an INI document; anything else reads as no text.
    Line(9);         if (!text.isString()) text = kiv::Value();
                 }
             } else if (Call(file_exists, path).truth()) {
    Line(10);    kiv::Value buffer = Call(buffer_load, path);
    Line(11);    if (Eq(buffer, -1)) {
    Line(12);        Call(show_debug_message, Str("file_ini_open: ") + Call(string, path) + Str(": the file cannot be loaded; it reads as empty"));
                 } else {
    Line(13);        if (Gt(Call(buffer_get_size, buffer), 0))
                         text = Call(buffer_read, buffer, 11);
                     else
                         text = Str("");
    Line(14);        Call(buffer_delete, buffer);
                 }
             }
    Line(15); kiv::Value doc = text.isUndefined() ? Script(file_ini_create) : Script(file_ini_parse, text);
    Line(16); Put(doc, kStorage, secure.truth() ? 2 : 1);
    Line(17); Put(doc, kPath, path);
    Line(18); Return(doc);
}
