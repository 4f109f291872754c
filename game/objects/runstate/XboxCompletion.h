// The completion of a console save group as the save waiters see it: the
// save's buffer is freed and its status reported, or, for the start-up load,
// the loaded text is opened and closed as INI data and its buffer freed.
// `report` writes the save's status line (to the console, or in a message
// box).
#pragma once

#include "game/kiv.h"

namespace runstate {

template <class Report>
void XboxCompletion(kiv::Frame& frame, Report report) {
    Line(1); kiv::Value id = Call(ds_map_find_value, Self(async_load), Str("id"));
    Line(2); kiv::Value status = Call(ds_map_find_value, Self(async_load), Str("status"));
    Line(3); kiv::Value error = Call(ds_map_find_value, Self(async_load), Str("error"));
    Line(4); if (Eq(id, G(saveid))) {
    Line(5);     Call(buffer_delete, G(savebuff));
    Line(6);     report(Str("saved data status ") + Call(string, status) + Str(" error ") + Call(string, error));
             } else if (Eq(id, G(loadid))) {
    Line(7);     kiv::Value text = Call(buffer_read, G(loadbuff), 11);
    Line(8);     Call(ini_open_from_string, text);
    Line(9);     Call(ini_close);
    Line(10);    Call(buffer_delete, G(loadbuff));
    Line(11);    Call(show_debug_message, Str("read string from buffer ") + text);
             }
}

}  // namespace runstate
