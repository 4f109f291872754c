// MD5 (RFC 1321) over a byte stream fed in pieces.
#pragma once

#include <cstdint>

// The MD5 context laid out as the reference code keeps it.
struct MD5Context {
    uint32_t bits[2];     // message bits fed so far, low word first (mod 2^64)
    uint32_t state[4];    // chaining values
    uint8_t block[64];    // bytes waiting for a full block
    uint8_t digest[16];   // filled by MD5Final
};

void MD5Init(MD5Context* context);
void MD5Update(MD5Context* context, const uint8_t* bytes, uint32_t length);
void MD5Final(MD5Context* context);
void MD5Transform(uint32_t state[4], const uint8_t block[64]);
