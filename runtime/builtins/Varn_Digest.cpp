#include "runtime/builtins/Varn_Digest.h"

#include <cstdio>
#include <cstring>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/files/LoadSave.h"
#include "runtime/files/LoadSaveFOpen.h"
#include "runtime/core/Support_MD5.h"
#include "runtime/core/Support_SHA1.h"

namespace {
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

BUILTIN(Builtin_md5_string_utf8) {
    if (!OneArgument("md5_string_utf8", argc)) return;
    const char* text = Arg_GetString(args, 0);
    SetText(result, Digest_MD5Hex(text, std::strlen(text)));
}
BUILTIN(Builtin_md5_string_unicode) {
    if (!OneArgument("md5_string_unicode", argc)) return;
    std::string units = Digest_Utf16Units(Arg_GetString(args, 0));
    SetText(result, Digest_MD5Hex(units.data(), units.size()));
}
BUILTIN(Builtin_md5_file) {
    if (!OneArgument("md5_file", argc)) return;
    SetText(result, Digest_FileMD5(Arg_GetString(args, 0)));
}
BUILTIN(Builtin_sha1_string_utf8) {
    if (!OneArgument("sha1_string_utf8", argc)) return;
    const char* text = Arg_GetString(args, 0);
    SetText(result, Digest_SHA1Hex(text, std::strlen(text)));
}
BUILTIN(Builtin_sha1_string_unicode) {
    if (!OneArgument("sha1_string_unicode", argc)) return;
    std::string units = Digest_Utf16Units(Arg_GetString(args, 0));
    SetText(result, Digest_SHA1Hex(units.data(), units.size()));
}
BUILTIN(Builtin_sha1_file) {
    if (!OneArgument("sha1_file", argc)) return;
    SetText(result, Digest_FileSHA1(Arg_GetString(args, 0)));
}
}  // namespace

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
    static const BuiltinEntry kBuiltins[] = {
        {"md5_string_utf8", Builtin_md5_string_utf8, 1},
        {"md5_string_unicode", Builtin_md5_string_unicode, 1},
        {"md5_file", Builtin_md5_file, 1},
        {"sha1_string_utf8", Builtin_sha1_string_utf8, 1},
        {"sha1_string_unicode", Builtin_sha1_string_unicode, 1},
        {"sha1_file", Builtin_sha1_file, 1},
    };
    Function_AddTable(kBuiltins);
}
