// SharedString: reference-counted text shared between string values.
//
// A string RValue points to one record and holds one count of it; copying the
// value only raises the count. The compiled game builds its constants once at
// start-up as literal records: bit 31 of the length word says the record does
// not own its text, so the text outlives the record. A missing text (null)
// reads as the empty text everywhere.
//
// Raising a count is a plain increment on the script thread; a release lowers
// it in one atomic step, so releases on any thread never interleave, except
// the release of a count of 1, which only its holder can see and which frees
// the record at once.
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
// Frees the owned text and the record, whose last count is gone.
void SharedString_Free(SharedString* record);
// Drops one count; at zero frees the owned text and the record. One atomic
// step lowers a count above 1, so two releases of one record never
// interleave and exactly one of them sees it reach zero; no lock is taken. A
// count of 1 is the caller's own: no other thread holds the record to raise
// or lower it, so the last release takes no atomic step (the acquire load
// still sees every earlier release's writes).
inline void SharedString_Release(SharedString* record) {
    if (record && (__atomic_load_n(&record->refcount, __ATOMIC_ACQUIRE) == 1 ||
                   __atomic_sub_fetch(&record->refcount, 1, __ATOMIC_ACQ_REL) == 0))
        SharedString_Free(record);
}
// Number of records alive (for leak checks in tests and the debugger).
int64_t SharedString_LiveCount();

// Value constructors. The Init forms do not release the previous content.
// InitStringBuffer makes v a string of len bytes on a new record and gives
// the text for the caller to fill (its terminator is written).
char* RValue_InitStringBuffer(RValue* v, uint32_t len);
void RValue_InitLiteral(RValue* v, const char* text);
void RValue_InitStringCopy(RValue* v, const char* text);
void RValue_InitStringCopyN(RValue* v, const char* text, uint32_t len);
void RValue_SetStringCopy(RValue* v, const char* text);
void RValue_SetStringShared(RValue* v, SharedString* record);
// lhs (a string value, given and returned by value) followed by b's text: the
// string addition, which the compiled code calls directly for two strings.
RValue String_Joined(RValue lhs, const SharedString* b) noexcept;
// Text of a string value; "" for a value that is not a string or has no text.
const char* RValue_Text(const RValue* v);

// The block an owned text of len bytes is kept in: its terminator and room
// up to the next 16 bytes, so an append that fits stays in place.
constexpr size_t SharedString_TextBlock(uint32_t len) { return ((size_t)len + 16) & ~(size_t)15; }

// n bytes from src to dst: short runs (most texts) without a library call
// or a loop, as two reads of the widest size that fits, the second ending
// where the run ends (they overlap where n is no such size), both read
// before either is written.
inline void String_CopyBytes(char* dst, const char* src, size_t n) {
    if (n > 16) {
        __builtin_memcpy(dst, src, n);
        return;
    }
    auto two = [&](auto word) {
        decltype(word) head, tail;
        __builtin_memcpy(&head, src, sizeof head);
        __builtin_memcpy(&tail, src + n - sizeof tail, sizeof tail);
        __builtin_memcpy(dst, &head, sizeof head);
        __builtin_memcpy(dst + n - sizeof tail, &tail, sizeof tail);
    };
    if (n >= 8) two(uint64_t{});
    else if (n >= 4) two(uint32_t{});
    else if (n >= 2) two(uint16_t{});
    else if (n) *dst = *src;
}

// A memory-manager block of n bytes (at least one) left as it comes, for a
// record or text the caller writes in full; running out of memory stops the
// process as for any block.
void* String_AllocRaw(size_t n);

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
