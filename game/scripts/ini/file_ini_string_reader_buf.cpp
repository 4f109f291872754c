// file_ini_string_reader_buf(text): a new fast byte buffer holding exactly
// the bytes of the text, for the parser to scan; the caller deletes it.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_string_reader_buf) {
    Line(1); kiv::Value n = Call(string_byte_length, Arg(0));
    Line(2); kiv::Value staging = Call(buffer_create, n, 0, 1);
    Line(3); Call(buffer_write, staging, 13, Arg(0));
    Line(4); kiv::Value reader = Call(buffer_create, n, 3, 1);
    Line(5); Call(buffer_copy, staging, 0, n, reader, 0);
    Line(6); Call(buffer_delete, staging);
    Line(7); Return(reader);
}
