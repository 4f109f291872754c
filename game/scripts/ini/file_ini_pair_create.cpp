// file_ini_pair_create(): an empty pair record; the caller fills it.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_pair_create) {
    Line(1); Return(file_ini::NewRecord(frame, G(mq_file_ini_pair)));
}
