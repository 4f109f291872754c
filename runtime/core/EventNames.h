// Event names: the texts that name an object event in an error report.
//
// An event is a pair (type, subtype); Event_Describe turns it into the text
// an error report shows ("Alarm Event for alarm 3", "Keyboard Event for A-key
// Key", "Async Event: HTTP"). Codes outside the tables give placeholder names
// ("<unknown>", "<Unknown Event>"), never a failure.
//
// Composed texts live in per-thread buffers (512 bytes for descriptions, 64
// for key names) and stay valid until the next call of the same routine on
// that thread; copy a text before asking for the next one.
#pragma once

#include <cstdint>

const char* Event_Describe(int32_t type, int32_t subtype);
const char* Key_GetName(int32_t keyCode);
const char* MouseEvent_GetName(int32_t subtype);
const char* OtherEvent_GetName(int32_t subtype);
const char* AsyncEvent_GetName(int32_t subtype);
