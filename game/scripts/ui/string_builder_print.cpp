// string_builder_print(buffer): the text a string builder holds: everything
// written from the start to the cursor. A zero byte marks the end for the
// read and is overwritten by the next write.
#include "game/kiv.h"

KIV_SCRIPT(string_builder_print) {
    Line(1); kiv::Value pos = Call(buffer_tell, Arg(0));
    Line(2); Call(buffer_write, Arg(0), 1, 0);
    Line(3); Call(buffer_seek, Arg(0), 0, 0);
    Line(4); kiv::Value text = Call(buffer_read, Arg(0), 11);
    Line(5); Call(buffer_seek, Arg(0), 0, pos);
    Line(6); Return(text);
}
