// file_ini_init(): the library's prototypes, class records and quoting
// options. The runtime runs it once at the game's start, as the
// initialisation function of the library's extension package.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_init) {
    const kiv::Value u;
    Line(1); G(mq_file_ini) = Script(file_ini_type_proto, u, u, u, u, u, u, u);
    Line(2); G(mq_file_ini_section) = Script(file_ini_type_proto, u, u, u, u, u, u);
    Line(3); G(mq_file_ini_pair) = Script(file_ini_type_proto, u, u, u, u);
    Line(4); G(mq_file_ini_metaclass) = Script(file_ini_type_proto, 0, u, u);
    Line(5); G(mt_file_ini_array) = Script(file_ini_class_create, 1, Str("file_ini_array"));
    Line(6); G(mt_file_ini) = Script(file_ini_class_create, 5, Str("file_ini"));
    Line(7); G(mt_file_ini_section) = Script(file_ini_class_create, 7, Str("file_ini_section"));
    Line(8); G(mt_file_ini_pair) = Script(file_ini_class_create, 8, Str("file_ini_pair"));
    Line(9); G(mt_file_ini_metaclass) = Script(file_ini_class_create, 30, Str("file_ini_metaclass"));
    Line(10); G(g_file_ini_quote_keys) = false;
    Line(11); G(g_file_ini_quote_values) = false;
    return result;
}
