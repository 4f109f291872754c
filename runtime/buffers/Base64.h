// Base64 (standard alphabet "A-Z a-z 0-9 + /", '=' padding) into caller memory.
//
// Used by the buffers (encoding and decoding regions), the secure map files
// and the string builtins of other families. Decoding never fails: it stops
// at the first '=' or at the first byte outside the alphabet, and it never
// writes past the room it is given.
#pragma once

#include <cstdint>

// Writes the text of length bytes and a terminating zero. The text has
// 4 * ceil(length / 3) characters; when it does not fit in destinationSize
// bytes with its terminator a script error is raised and nothing is written.
// Returns the text length, or -1 when it did not fit.
int64_t Base64_Encode(const void* source, int64_t length, char* destination, int64_t destinationSize);
// The room Base64_Encode needs for length bytes, terminator included.
int64_t Base64_EncodedSize(int64_t length);

// The bytes Base64_Decode produces for a well-formed text: three per complete
// group, plus one or two for a last group of two or three characters. An
// empty text gives -3 (anything of 0 or less means nothing to decode). A text
// that stops early (bad byte or '=' inside) decodes to fewer bytes.
int64_t Base64_DecodedLength(const char* text);

// Decodes groups of four characters into three bytes, at most
// destinationSize bytes; with terminate a zero byte follows the data when
// there is room. Returns the bytes written.
int64_t Base64_Decode(const char* text, int64_t destinationSize, uint8_t* destination, bool terminate);
