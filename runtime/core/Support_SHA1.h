// SHA-1 (FIPS 180-1) over a byte stream fed in pieces.
#pragma once

#include <cstddef>
#include <cstdint>

struct SHA1Context {
    uint32_t digest[5];       // H0..H4; the result once SHA1_Result has run
    uint64_t lengthBits;      // message bits fed so far
    uint8_t block[64];        // the block being filled
    int32_t blockIndex;       // bytes of it filled
    bool computed;            // SHA1_Result has run; further input is ignored
};

void SHA1_Reset(SHA1Context* context);
void SHA1_Input(SHA1Context* context, const void* bytes, size_t length);
void SHA1_Result(SHA1Context* context);
