// MD5 and SHA-1 digests of texts and files, and their builtins.
//
// Digests are returned to scripts as lower-case hexadecimal text: MD5 as 32
// digits (the 16 digest bytes in order), SHA-1 as 40 (the words H0..H4).
// The "_unicode" builtins digest a text as 16-bit little-endian units: one
// unit per code point below U+10000, two (its low 16 bits, then the bits
// above) for any other. The "_file" builtins read the save area first, then
// the bundle, and give "" for a file in neither.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Hexadecimal digests of bytes.
std::string Digest_MD5Hex(const void* bytes, size_t length);
std::string Digest_SHA1Hex(const void* bytes, size_t length);
// The bytes the "_unicode" builtins digest for a UTF-8 text.
std::string Digest_Utf16Units(const char* text);
// Digest of a file by the save-area-then-bundle rule; "" when it is in neither.
std::string Digest_FileMD5(const char* name);
std::string Digest_FileSHA1(const char* name);

// Registers md5_string_utf8, md5_string_unicode, md5_file, sha1_string_utf8,
// sha1_string_unicode and sha1_file.
void Digest_RegisterBuiltins();
