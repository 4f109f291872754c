// file_ini_type_proto(...): a new array holding the arguments in order; the
// prototypes of the library's records are made with it.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_type_proto) {
    Line(1); kiv::Value out = Call(array_create, Argc());
    Line(2); for (int i = 0; i < Argc(); ++i) Put(out, i, Arg(i));
    Line(3); Return(out);
}
