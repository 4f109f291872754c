// String_Hash: MurmurHash3 (x86, 32-bit, seed 0) of a text's bytes, the hash
// of the runner's string-keyed maps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

uint32_t String_HashBytes(const void* data, size_t length, uint32_t seed = 0);
inline uint32_t String_Hash(const char* text) { return text ? String_HashBytes(text, std::strlen(text)) : 0; }

struct StringKeyHash {
    uint32_t operator()(const char* k) const { return String_Hash(k); }
};
struct StringKeyEq {
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) == 0; }
};
