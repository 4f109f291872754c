#include "runtime/builtins/Varn_Digest.h"

#include <cstdio>
#include <cstring>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/files/LoadSave.h"
#include "runtime/files/LoadSaveFOpen.h"
#include "runtime/core/Support_SHA1.h"

namespace {
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }
inline uint32_t F(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
inline uint32_t G(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
inline uint32_t H(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
inline uint32_t I(uint32_t x, uint32_t y, uint32_t z) { return y ^ (x | ~z); }

constexpr uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kShift[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22,
                            5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 5, 9,  14, 20,
                            4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                            6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

std::string Hex(const uint8_t* bytes, size_t n) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return out;
}

std::string SHA1Hex(SHA1Context* c) {
    SHA1_Result(c);
    char text[41];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x%08x", c->digest[0], c->digest[1], c->digest[2], c->digest[3],
                  c->digest[4]);
    return text;
}

// One code point of UTF-8 text; bytes that do not form one are taken alone.
uint32_t ReadCodePoint(const uint8_t*& p) {
    uint32_t c = *p;
    int more = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (c >= 0xF8) more = 0;
    uint32_t cp = more == 3 ? c & 0x07 : more == 2 ? c & 0x0F : more == 1 ? c & 0x1F : c;
    for (int i = 1; i <= more; ++i) {
        if ((p[i] & 0xC0) != 0x80) {
            ++p;
            return c;
        }
        cp = cp << 6 | (p[i] & 0x3F);
    }
    p += 1 + more;
    return cp;
}

// Feeds a file to a digest by the save-area-then-bundle rule.
template <typename Feed>
bool DigestFile(const char* name, Feed feed) {
    char path[FILE_PATH_CAPACITY];
    if (File_ExistsInSaveArea(name)) {
        File_ResolveSavePath(path, sizeof path, name);
        FILE* f = File_OpenUtf8(path, "rb");
        if (!f) return false;
        uint8_t piece[2048];
        size_t n;
        while ((n = std::fread(piece, 1, sizeof piece, f)) > 0) feed(piece, n);
        std::fclose(f);
        return true;
    }
    if (File_ExistsInBundle(name)) {
        File_ResolveBundlePath(path, sizeof path, name);
        LoadSaveFile* file = LoadSave_fopen(path, "rb");
        if (!file) return false;
        feed(file->data, (size_t)file->used);
        LoadSave_fclose(file);
        return true;
    }
    return false;
}

void SetText(RValue* result, const std::string& text) { RValue_InitStringCopy(result, text.c_str()); }

// Every digest builtin takes exactly one argument.
bool OneArgument(const char* name, int argc) {
    if (argc == 1) return true;
    Error_Raise("%s: expects 1 argument, got %d", name, argc);
    return false;
}

void Builtin_md5_string_utf8(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!OneArgument("md5_string_utf8", argc)) return;
    const char* text = Arg_GetString(args, 0);
    SetText(result, Digest_MD5Hex(text, std::strlen(text)));
}
void Builtin_md5_string_unicode(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!OneArgument("md5_string_unicode", argc)) return;
    std::string units = Digest_Utf16Units(Arg_GetString(args, 0));
    SetText(result, Digest_MD5Hex(units.data(), units.size()));
}
void Builtin_md5_file(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!OneArgument("md5_file", argc)) return;
    SetText(result, Digest_FileMD5(Arg_GetString(args, 0)));
}
void Builtin_sha1_string_utf8(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!OneArgument("sha1_string_utf8", argc)) return;
    const char* text = Arg_GetString(args, 0);
    SetText(result, Digest_SHA1Hex(text, std::strlen(text)));
}
void Builtin_sha1_string_unicode(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!OneArgument("sha1_string_unicode", argc)) return;
    std::string units = Digest_Utf16Units(Arg_GetString(args, 0));
    SetText(result, Digest_SHA1Hex(units.data(), units.size()));
}
void Builtin_sha1_file(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    if (!OneArgument("sha1_file", argc)) return;
    SetText(result, Digest_FileSHA1(Arg_GetString(args, 0)));
}
}  // namespace

void MD5Init(MD5Context* context) {
    std::memset(context, 0, sizeof *context);
    context->state[0] = 0x67452301;
    context->state[1] = 0xefcdab89;
    context->state[2] = 0x98badcfe;
    context->state[3] = 0x10325476;
}

void MD5Transform(uint32_t state[4], const uint8_t block[64]) {
    uint32_t x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = (uint32_t)block[4 * i] | (uint32_t)block[4 * i + 1] << 8 | (uint32_t)block[4 * i + 2] << 16 |
               (uint32_t)block[4 * i + 3] << 24;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; ++i) {
        uint32_t f;
        int g;
        if (i < 16) {
            f = F(b, c, d);
            g = i;
        } else if (i < 32) {
            f = G(b, c, d);
            g = (5 * i + 1) & 15;
        } else if (i < 48) {
            f = H(b, c, d);
            g = (3 * i + 5) & 15;
        } else {
            f = I(b, c, d);
            g = (7 * i) & 15;
        }
        uint32_t next = b + Rotl(a + f + kSine[i] + x[g], kShift[i]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

void MD5Update(MD5Context* context, const uint8_t* bytes, uint32_t length) {
    uint32_t index = (context->bits[0] >> 3) & 63;
    uint32_t low = context->bits[0] + (length << 3);
    if (low < context->bits[0]) ++context->bits[1];
    context->bits[1] += length >> 29;
    context->bits[0] = low;
    for (uint32_t i = 0; i < length; ++i) {
        context->block[index++] = bytes[i];
        if (index == 64) {
            MD5Transform(context->state, context->block);
            index = 0;
        }
    }
}

void MD5Final(MD5Context* context) {
    uint8_t count[8];
    for (int i = 0; i < 4; ++i) {
        count[i] = (uint8_t)(context->bits[0] >> (8 * i));
        count[4 + i] = (uint8_t)(context->bits[1] >> (8 * i));
    }
    uint32_t index = (context->bits[0] >> 3) & 63;
    uint32_t pad = index < 56 ? 56 - index : 120 - index;
    uint8_t padding[64] = {0x80};
    MD5Update(context, padding, pad);
    MD5Update(context, count, 8);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) context->digest[4 * i + j] = (uint8_t)(context->state[i] >> (8 * j));
}

std::string Digest_MD5Hex(const void* bytes, size_t length) {
    MD5Context c;
    MD5Init(&c);
    const uint8_t* p = (const uint8_t*)bytes;
    while (length > 0) {
        uint32_t piece = length > 0x40000000 ? 0x40000000u : (uint32_t)length;
        MD5Update(&c, p, piece);
        p += piece;
        length -= piece;
    }
    MD5Final(&c);
    return Hex(c.digest, 16);
}

std::string Digest_SHA1Hex(const void* bytes, size_t length) {
    SHA1Context c;
    SHA1_Reset(&c);
    SHA1_Input(&c, bytes, length);
    return SHA1Hex(&c);
}

std::string Digest_Utf16Units(const char* text) {
    std::string out;
    const uint8_t* p = (const uint8_t*)(text ? text : "");
    while (*p) {
        uint32_t cp = ReadCodePoint(p);
        uint32_t units[2] = {cp & 0xFFFF, cp >> 16};
        int count = cp < 0x10000 ? 1 : 2;
        for (int i = 0; i < count; ++i) {
            out += (char)(units[i] & 0xFF);
            out += (char)(units[i] >> 8);
        }
    }
    return out;
}

std::string Digest_FileMD5(const char* name) {
    MD5Context c;
    MD5Init(&c);
    if (!DigestFile(name, [&](const uint8_t* bytes, size_t n) {
            while (n > 0) {
                uint32_t piece = n > 0x40000000 ? 0x40000000u : (uint32_t)n;
                MD5Update(&c, bytes, piece);
                bytes += piece;
                n -= piece;
            }
        }))
        return std::string();
    MD5Final(&c);
    return Hex(c.digest, 16);
}

std::string Digest_FileSHA1(const char* name) {
    SHA1Context c;
    SHA1_Reset(&c);
    if (!DigestFile(name, [&](const uint8_t* bytes, size_t n) { SHA1_Input(&c, bytes, n); })) return std::string();
    return SHA1Hex(&c);
}

void Digest_RegisterBuiltins() {
    Function_Add("md5_string_utf8", Builtin_md5_string_utf8, 1);
    Function_Add("md5_string_unicode", Builtin_md5_string_unicode, 1);
    Function_Add("md5_file", Builtin_md5_file, 1);
    Function_Add("sha1_string_utf8", Builtin_sha1_string_utf8, 1);
    Function_Add("sha1_string_unicode", Builtin_sha1_string_unicode, 1);
    Function_Add("sha1_file", Builtin_sha1_file, 1);
}
