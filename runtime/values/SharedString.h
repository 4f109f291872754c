// SharedString: reference-counted text shared between string values.
//
// A string RValue points to one record and holds one count of it; copying the
// value only raises the count. The compiled game builds its constants once at
// start-up as literal records: bit 31 of the length word says the record does
// not own its text, so the text outlives the record. A missing text (null)
// reads as the empty text everywhere.
//
// Raising a count is a plain increment on the script thread; only the release
// takes the process-wide reference lock ("MemoryManagerMutex").
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/values/RValue.h"

struct SharedString {
    const char* text;  // zero-terminated UTF-8, or null
    int32_t refcount;  // values referring to the record
    uint32_t length;   // byte length in the low 31 bits; bit 31: literal, text not owned
};

constexpr uint32_t SHAREDSTRING_LITERAL = 0x80000000u;

inline const char* SharedString_Text(const SharedString* s) {
    return (s && s->text) ? s->text : "";
}
inline uint32_t SharedString_Length(const SharedString* s) {
    return (s && s->text) ? (s->length & 0x7FFFFFFFu) : 0;
}

// Fills a new record with a heap copy of text (refcount 1); null text gives {null, 1, 0}.
void SharedString_InitCopy(SharedString* record, const char* text);
// Fills a new record with a copy of len bytes (which may contain zero bytes).
void SharedString_InitCopyN(SharedString* record, const char* text, uint32_t len);
// Drops one count; at zero frees the owned text and the record.
void SharedString_Release(SharedString* record);
// Number of records alive (for leak checks in tests and the debugger).
int64_t SharedString_LiveCount();

// Value constructors. The Init forms do not release the previous content.
void RValue_InitLiteral(RValue* v, const char* text);
void RValue_InitStringCopy(RValue* v, const char* text);
void RValue_InitStringCopyN(RValue* v, const char* text, uint32_t len);
void RValue_SetStringCopy(RValue* v, const char* text);
void RValue_SetStringShared(RValue* v, SharedString* record);
// Text of a string value; "" for a value that is not a string or has no text.
const char* RValue_Text(const RValue* v);

// Small text routines; results are memory-manager blocks the caller frees.
char* String_Duplicate(const char* text);
char* String_Concat(const char* a, const char* b);
void String_Repeat(RValue* value, const RValue* rhs);
size_t String_BoundedLength(const char* text, size_t n);
const char* String_Empty();
char* Integer_ToText(int64_t value, char* text, int base);

// Growable text buffer {text, capacity, length}.
struct TextBuffer {
    char* text = nullptr;
    int32_t capacity = 0;
    int32_t length = 0;
};
void TextBuffer_Append(TextBuffer* b, const char* text, int32_t len);
void TextBuffer_Free(TextBuffer* b);
