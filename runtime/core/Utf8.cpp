#include "runtime/core/Utf8.h"

#include <cstring>

#include "runtime/core/MemoryManager.h"

int Utf8_CharLength(uint8_t b) {
    if (b < 0x80) return 1;
    if ((b & 0xF8) == 0xF0) return 4;
    if (b & 0x20) return 3;
    return 2;
}

int Utf8_SafeCharLength(const char* p) {
    if (*p == 0) return 0;
    int n = Utf8_CharLength((uint8_t)*p);
    for (int k = 1; k < n; ++k)
        if (p[k] == 0) return k;
    return n;
}

int Utf8_EncodedLength(uint32_t cp) {
    if (cp < 0x80) return 1;
    if (cp < 0x800) return 2;
    if (cp < 0x10000) return 3;
    return 4;
}

namespace {

// Decodes the character at p; *length receives the bytes it took (cut short
// at a terminator, at least 1 unless p is the terminator).
uint32_t Decode(const uint8_t* p, int* length) {
    uint8_t b0 = p[0];
    int n = Utf8_CharLength(b0);
    uint32_t cont[3] = {0, 0, 0};
    int have = 1;
    for (; have < n && p[have] != 0; ++have) cont[have - 1] = p[have] & 0x3Fu;
    *length = b0 ? have : 0;
    switch (n) {
    case 1:
        return b0;
    case 2:
        return ((b0 & 0x1Fu) << 6) | cont[0];
    case 3:
        return ((b0 & 0x0Fu) << 12) | (cont[0] << 6) | cont[1];
    default:
        return ((b0 & 0x07u) << 18) | (cont[0] << 12) | (cont[1] << 6) | cont[2];
    }
}

}  // namespace

uint32_t Utf8_ReadChar(const char** cursor) {
    const uint8_t* p = (const uint8_t*)*cursor;
    if (*p == 0) {
        *cursor += 1;
        return 0;
    }
    int n;
    uint32_t cp = Decode(p, &n);
    *cursor += n;
    return cp;
}

uint32_t Utf8_PeekChar(const char* p) {
    if (*p == 0) return 0;
    int n;
    return Decode((const uint8_t*)p, &n);
}

void Utf8_WriteChar(char** cursor, uint32_t cp) {
    uint8_t* o = (uint8_t*)*cursor;
    if (cp < 0x80) {
        o[0] = (uint8_t)cp;
        *cursor += 1;
    } else if (cp < 0x800) {
        o[0] = (uint8_t)(0xC0 | ((cp >> 6) & 0x1F));
        o[1] = (uint8_t)(0x80 | (cp & 0x3F));
        *cursor += 2;
    } else if (cp < 0x10000) {
        o[0] = (uint8_t)(0xE0 | ((cp >> 12) & 0x0F));
        o[1] = (uint8_t)(0x80 | ((cp >> 6) & 0x3F));
        o[2] = (uint8_t)(0x80 | (cp & 0x3F));
        *cursor += 3;
    } else {
        o[0] = (uint8_t)(0xF0 | ((cp >> 18) & 0x07));
        o[1] = (uint8_t)(0x80 | ((cp >> 12) & 0x3F));
        o[2] = (uint8_t)(0x80 | ((cp >> 6) & 0x3F));
        o[3] = (uint8_t)(0x80 | (cp & 0x3F));
        *cursor += 4;
    }
}

int32_t Utf8_Length(const char* text) {
    if (!text) return 0;
    int32_t count = 0;
    for (const char* p = text; *p; p += Utf8_SafeCharLength(p)) ++count;
    return count;
}

const char* Utf8_Skip(const char* text, int64_t n) {
    const char* p = text;
    for (; n > 0 && *p; --n) p += Utf8_SafeCharLength(p);
    return p;
}

const char* Utf8_Prev(const char* start, const char* p) {
    if (p <= start) return start;
    --p;
    while (p > start && ((uint8_t)*p & 0xC0) == 0x80) --p;
    return p;
}

int32_t Utf8_CompareN(const char* a, const char* b, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        uint32_t ca = Utf8_ReadChar(&a);
        uint32_t cb = Utf8_ReadChar(&b);
        if (ca != cb) return (int32_t)(ca - cb);
        if (ca == 0) return 0;
    }
    return 0;
}

namespace {
uint32_t FoldAscii(uint32_t c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }
}  // namespace

int32_t Utf8_CompareNoCase(const char* a, const char* b) {
    for (;;) {
        uint32_t ca = Utf8_ReadChar(&a);
        uint32_t cb = Utf8_ReadChar(&b);
        if (ca == 0 || cb == 0 || FoldAscii(ca) != FoldAscii(cb)) return (int32_t)(ca - cb);
    }
}

const char* Utf8_FindLastOfEither(const char* text, uint32_t c1, uint32_t c2) {
    if (!text) return nullptr;
    const char* p = text + std::strlen(text);
    if (c1 == 0 || c2 == 0) return p;
    while (p > text) {
        p = Utf8_Prev(text, p);
        uint32_t c = Utf8_PeekChar(p);
        if (c == c1 || c == c2) return p;
    }
    return nullptr;
}

bool Utf8_IsWhiteSpaceCode(uint32_t c) {
    if (c >= 0x09 && c <= 0x0D) return true;
    if (c >= 0x2000 && c <= 0x200D) return true;
    switch (c) {
    case 0x20: case 0x85: case 0xA0: case 0x1680: case 0x180E: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x2060: case 0x3000: case 0xFEFF:
        return true;
    default:
        return false;
    }
}

bool Utf8_IsWhiteSpace(const char* p) { return Utf8_IsWhiteSpaceCode(Utf8_PeekChar(p)); }

void Utf8_Substring(char** result, const char* source, int32_t start, int32_t count) {
    MemoryManager_Free(*result);
    *result = nullptr;
    if (!source) source = "";
    // A whole sequence re-encodes into at most the bytes it took (the value
    // always fits the length its lead byte promised); the two cases that
    // would not (a sequence cut short by the terminator, an overlong zero
    // that would end the text early) keep their bytes as they are. So the
    // source's size bounds the result.
    size_t bytes = std::strlen(source);
    char* out = (char*)MemoryManager_Alloc(bytes + 1);
    char* o = out;
    if (start >= 0) {
        const char* p = Utf8_Skip(source, start);
        for (int32_t i = 0; i < count && *p; ++i) {
            const char* from = p;
            uint32_t cp = Utf8_ReadChar(&p);
            if (cp == 0 || p - from < Utf8_CharLength((uint8_t)*from)) {
                std::memcpy(o, from, (size_t)(p - from));
                o += p - from;
            } else {
                Utf8_WriteChar(&o, cp);
            }
        }
    }
    *o = 0;
    *result = out;
}

void Utf8_TrimEnd(char** result, const char* source) {
    if (!source) source = "";
    int32_t count = 0, run = 0;
    for (const char* p = source; *p; p += Utf8_SafeCharLength(p)) {
        ++count;
        run = Utf8_IsWhiteSpace(p) ? run + 1 : 0;
    }
    Utf8_Substring(result, source, 0, count - run);
}
