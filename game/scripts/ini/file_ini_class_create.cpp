// file_ini_class_create(id, name): a class record [id, name, undefined],
// made from the metaclass prototype.
#include "game/scripts/ini/FileIni.h"

KIV_SCRIPT(file_ini_class_create) {
    Line(1); kiv::Value record = file_ini::NewRecord(frame, G(mq_file_ini_metaclass));
    Line(2); Put(record, 0, Arg(0));
    Line(3); Put(record, 1, Arg(1));
    Line(4); Return(record);
}
