// file_ini_array_decl(...): a list of names for a caller, exactly the
// arguments in order (no arguments: an empty array).
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_array_decl) {
    Line(1); kiv::Value out = Call(array_create, Argc());
    Line(2); for (int i = 0; i < Argc(); ++i) Put(out, i, Arg(i));
    Line(3); Return(out);
}
