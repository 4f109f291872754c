// Helpers shared by the buffer sources; not for other modules.
#pragma once

#include <cstdint>

#include "runtime/values/RValue.h"

// A value encoded for a buffer: its bytes (fixed holds the numeric forms;
// texts point at the value's text, valid until the builtin returns).
struct BufferEncoded {
    uint8_t fixed[8];
    const uint8_t* bytes = fixed;
    int64_t length = 0;
};

// Encodes the value as the type code asks (the argument readers of the code's
// row); false for an unknown code or a value that has no text for a text code.
bool BufferValue_Encode(int32_t type, const RValue* value, BufferEncoded* encoded);
// Decodes a numeric code's bytes into out (which holds no reference).
void BufferValue_Decode(int32_t type, const uint8_t* bytes, RValue* out);
