// UTF-8 text helpers.
//
// Every text in the runtime is a zero-terminated byte string holding UTF-8,
// counted and indexed by code points. A sequence's length is decided by its
// first byte alone (the lead-byte rule below); continuation bytes are never
// checked, only their low six bits are used, so malformed input decodes to
// whatever its bits give instead of being rejected:
//
//   0x00-0x7F                      1 byte
//   0xF0-0xF7                      4 bytes (21 bits)
//   other bytes with 0x20 set      3 bytes (0xA0-0xBF, 0xE0-0xEF, 0xF8-0xFF)
//   the rest (0x80-0x9F, 0xC0-0xDF) 2 bytes
//
// A sequence whose lead byte promises more bytes than remain before the
// terminating zero is cut short at the terminator: every routine here stops
// there and never reads past it, and backward scans never step before the
// first byte. The bytes that are present decode as usual; the missing ones
// contribute zero bits.
//
// Nothing here depends on the process locale.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes in a sequence by the lead-byte rule: 1-4.
int Utf8_CharLength(uint8_t first);
// Bytes of the character at p, cut short at a terminator (0 at the terminator).
int Utf8_SafeCharLength(const char* p);
// Bytes the encoding of cp takes: 1-4.
int Utf8_EncodedLength(uint32_t cp);

// Decodes the character at *cursor and moves the cursor past it. At the
// terminator it returns 0 and moves one byte, so callers stop on 0.
uint32_t Utf8_ReadChar(const char** cursor);
uint32_t Utf8_PeekChar(const char* p);
// Writes the 1-4 bytes of cp at *cursor (room for 4 is the caller's) and moves it.
void Utf8_WriteChar(char** cursor, uint32_t cp);

// Number of characters before the terminator.
int32_t Utf8_Length(const char* text);
// The position after skipping up to n characters (stops at the terminator).
const char* Utf8_Skip(const char* text, int64_t n);
// Start of the character before p, never before start; start itself when p
// is at (or before) start.
const char* Utf8_Prev(const char* start, const char* p);

// Compares at most n code points: 0 when they are equal (or both texts end
// together first); otherwise a's code point minus b's at the first difference,
// an ended text counting as 0.
int32_t Utf8_CompareN(const char* a, const char* b, int32_t n);
// As a whole-text comparison with A-Z folded to a-z (no other folding); the
// result is a's unfolded code point minus b's where the walk stopped.
int32_t Utf8_CompareNoCase(const char* a, const char* b);
// The last position whose character is c1 or c2, or null; a zero c1 or c2
// matches the terminator itself.
const char* Utf8_FindLastOfEither(const char* text, uint32_t c1, uint32_t c2);

bool Utf8_IsWhiteSpaceCode(uint32_t cp);
bool Utf8_IsWhiteSpace(const char* p);

// Replaces *result (a memory-manager block or null, freed here) with a new
// text of up to count characters of source from 0-based character start;
// empty when start is at or past the end. Characters are re-encoded one by
// one, which copies well-formed input unchanged.
void Utf8_Substring(char** result, const char* source, int32_t start, int32_t count);
// Replaces *result with source minus its trailing white space.
void Utf8_TrimEnd(char** result, const char* source);
