// file_ini_array_wget(array, index): the element at the index, read as any
// array element is (a non-array or an index out of range is a script error).
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_array_wget) {
    Line(1); Return(Arg(0)[Arg(1).int32()]);
}
