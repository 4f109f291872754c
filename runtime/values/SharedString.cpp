#include "runtime/values/SharedString.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "runtime/values/Conversion.h"
#include "runtime/core/MemoryManager.h"

namespace {
// The records alive, counted by each thread in a tally of its own, so making
// and freeing a record takes no atomic step: a tally is written by its thread
// alone, and the count reads them all under the lock. A thread's tally joins
// the retired count when the thread ends; a record the thread makes or frees
// after that (its other thread-local objects going) counts there directly.
struct LiveTally {
    std::atomic<int64_t> count{0};
    LiveTally* next = nullptr;
};
std::mutex g_TallyLock;
LiveTally* g_Tallies = nullptr;  // under the lock
std::atomic<int64_t> g_RetiredRecords{0};
thread_local LiveTally* t_Tally = nullptr;
thread_local bool t_TallyRetired = false;

struct TallyOwner {
    LiveTally tally;
    TallyOwner() {
        std::lock_guard<std::mutex> guard(g_TallyLock);
        tally.next = g_Tallies;
        g_Tallies = &tally;
    }
    ~TallyOwner() {
        std::lock_guard<std::mutex> guard(g_TallyLock);
        for (LiveTally** at = &g_Tallies; *at; at = &(*at)->next) {
            if (*at == &tally) {
                *at = tally.next;
                break;
            }
        }
        g_RetiredRecords += tally.count.load(std::memory_order_relaxed);
        t_Tally = nullptr;
        t_TallyRetired = true;
    }
};

[[gnu::noinline]] void CountRecordsSlow(int64_t d) {
    if (t_TallyRetired) {
        g_RetiredRecords += d;
        return;
    }
    thread_local TallyOwner owner;
    t_Tally = &owner.tally;
    owner.tally.count.store(owner.tally.count.load(std::memory_order_relaxed) + d, std::memory_order_relaxed);
}

inline void CountRecords(int64_t d) {
    LiveTally* t = t_Tally;
    if (__builtin_expect(!t, 0)) return CountRecordsSlow(d);
    t->count.store(t->count.load(std::memory_order_relaxed) + d, std::memory_order_relaxed);
}

SharedString* NewRecord() {
    CountRecords(1);
    return (SharedString*)String_AllocRaw(sizeof(SharedString));
}
// A record whose text block of len bytes lies right behind it, in the same
// block: one allocation and one free a string. Such a block is at least 32
// bytes, so no other block starts where its text does, and a record tells
// its own text from a separate block by the address alone.
SharedString* NewRecordWithText(uint32_t len) {
    CountRecords(1);
    auto* s = (SharedString*)String_AllocRaw(sizeof(SharedString) + SharedString_TextBlock(len));
    s->text = (char*)(s + 1);
    return s;
}
bool TextBehindRecord(const SharedString* s) { return s->text == (const char*)(s + 1); }
}  // namespace

void* String_AllocRaw(size_t n) {
    void* p = MemoryManager_Alloc(n ? n : 1, nullptr, 0, false);
    return p ? p : MemoryManager_Alloc(n);  // reports running out, and stops
}

int64_t SharedString_LiveCount() {
    std::lock_guard<std::mutex> guard(g_TallyLock);
    int64_t live = g_RetiredRecords.load();
    for (const LiveTally* t = g_Tallies; t; t = t->next) live += t->count.load(std::memory_order_relaxed);
    return live;
}

void SharedString_InitCopyN(SharedString* record, const char* text, uint32_t len) {
    record->refcount = 1;
    if (!text) {
        record->text = nullptr;
        record->length = 0;
        return;
    }
    char* copy = (char*)String_AllocRaw(SharedString_TextBlock(len));
    String_CopyBytes(copy, text, len);
    copy[len] = 0;
    record->text = copy;
    record->length = len & 0x7FFFFFFFu;
}

void SharedString_InitCopy(SharedString* record, const char* text) {
    SharedString_InitCopyN(record, text, text ? (uint32_t)std::strlen(text) : 0);
}

void SharedString_Free(SharedString* record) {
    CountRecords(-1);
    if (!(record->length & SHAREDSTRING_LITERAL) && !TextBehindRecord(record)) MemoryManager_Free((void*)record->text);
    record->text = nullptr;
    record->refcount = 0;  // a stale second release finds no count to take
    record->length = 0;
    MemoryManager_Free(record);
}

void RValue_InitLiteral(RValue* v, const char* text) {
    SharedString* s = NewRecord();
    s->refcount = 1;
    s->text = text;
    s->length = text ? ((uint32_t)std::strlen(text) | SHAREDSTRING_LITERAL) : 0;
    v->str = s;
    v->flags = 0;
    v->kind = VALUE_STRING;
}

void RValue_InitStringCopy(RValue* v, const char* text) {
    RValue_InitStringCopyN(v, text, text ? (uint32_t)std::strlen(text) : 0);
}

void RValue_InitStringCopyN(RValue* v, const char* text, uint32_t len) {
    if (!text) {
        SharedString* s = NewRecord();
        SharedString_InitCopyN(s, nullptr, 0);
        v->v64 = 0;
        v->str = s;
        v->flags = 0;
        v->kind = VALUE_STRING;
        return;
    }
    String_CopyBytes(RValue_InitStringBuffer(v, len), text, len);
}

char* RValue_InitStringBuffer(RValue* v, uint32_t len) {
    SharedString* s = NewRecordWithText(len);
    char* text = const_cast<char*>(s->text);
    text[len] = 0;
    s->refcount = 1;
    s->length = len & 0x7FFFFFFFu;
    v->v64 = 0;
    v->str = s;
    v->flags = 0;
    v->kind = VALUE_STRING;
    return text;
}

void RValue_SetStringCopy(RValue* v, const char* text) {
    RValue_SetUndefined(v);
    RValue_InitStringCopy(v, text);
}

void RValue_SetStringShared(RValue* v, SharedString* record) {
    RValue_SetUndefined(v);
    v->str = record;
    v->flags = 0;
    v->kind = VALUE_STRING;
    if (record) ++record->refcount;
}

const char* RValue_Text(const RValue* v) {
    if (!v || RValue_Kind(*v) != VALUE_STRING) return "";
    return SharedString_Text(v->str);
}

char* String_Duplicate(const char* text) {
    if (!text) return nullptr;
    size_t n = std::strlen(text);
    char* copy = (char*)MemoryManager_Alloc(n + 1);
    std::memcpy(copy, text, n + 1);
    return copy;
}

char* String_Concat(const char* a, const char* b) {
    if (!a) return String_Duplicate(b);
    if (!b) return String_Duplicate(a);
    size_t na = std::strlen(a), nb = std::strlen(b);
    char* out = (char*)MemoryManager_Alloc(na + nb + 1);
    std::memcpy(out, a, na);
    std::memcpy(out + na, b, nb + 1);
    return out;
}

void TextBuffer_Append(TextBuffer* b, const char* text, int32_t len) {
    if (len <= 0) return;
    int32_t need = b->length + len + 1;
    if (need > b->capacity) {
        int32_t cap = b->capacity ? b->capacity + b->capacity / 2 : len + 2;
        if (cap < need) cap = need + need / 2;
        b->text = (char*)MemoryManager_Realloc(b->text, (size_t)b->capacity, (size_t)cap);
        b->capacity = cap;
    }
    std::memcpy(b->text + b->length, text, (size_t)len);
    b->length += len;
    b->text[b->length] = 0;
}

void TextBuffer_Free(TextBuffer* b) {
    MemoryManager_Free(b->text);
    b->text = nullptr;
    b->capacity = 0;
    b->length = 0;
}

void String_Repeat(RValue* value, const RValue* rhs) {
    const char* text = nullptr;
    if (RValue_Kind(*rhs) == VALUE_STRING && rhs->str) text = rhs->str->text;
    int32_t count = RValue_ToInt32(value);
    TextBuffer buf;
    if (text) {
        int32_t len = (int32_t)std::strlen(text);
        for (int32_t i = 0; i < count; ++i) TextBuffer_Append(&buf, text, len);
    }
    RValue_SetStringCopy(value, buf.text ? buf.text : "");
    TextBuffer_Free(&buf);
}

size_t String_BoundedLength(const char* text, size_t n) {
    const void* z = std::memchr(text, 0, n);
    return z ? (size_t)((const char*)z - text) : n;
}

const char* String_Empty() {
    static const char empty[1] = {0};
    return empty;
}

char* Integer_ToText(int64_t value, char* text, int base) {
    if (base == 16) std::sprintf(text, "%" PRIx64, (uint64_t)value);
    else if (base == 8) std::sprintf(text, "%" PRIo64, (uint64_t)value);
    else std::sprintf(text, "%" PRId64, value);
    return text;
}
