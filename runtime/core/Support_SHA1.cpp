#include "runtime/core/Support_SHA1.h"

#include <cstring>

namespace {
inline uint32_t Rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

void ProcessBlock(SHA1Context* c) {
    uint32_t w[80];
    for (int t = 0; t < 16; ++t)
        w[t] = (uint32_t)c->block[4 * t] << 24 | (uint32_t)c->block[4 * t + 1] << 16 |
               (uint32_t)c->block[4 * t + 2] << 8 | (uint32_t)c->block[4 * t + 3];
    for (int t = 16; t < 80; ++t) w[t] = Rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
    uint32_t a = c->digest[0], b = c->digest[1], d3 = c->digest[2], d = c->digest[3], e = c->digest[4];
    for (int t = 0; t < 80; ++t) {
        uint32_t f, k;
        if (t < 20) {
            f = (b & d3) | (~b & d);
            k = 0x5A827999;
        } else if (t < 40) {
            f = b ^ d3 ^ d;
            k = 0x6ED9EBA1;
        } else if (t < 60) {
            f = (b & d3) | (b & d) | (d3 & d);
            k = 0x8F1BBCDC;
        } else {
            f = b ^ d3 ^ d;
            k = 0xCA62C1D6;
        }
        uint32_t temp = Rotl(a, 5) + f + e + w[t] + k;
        e = d;
        d = d3;
        d3 = Rotl(b, 30);
        b = a;
        a = temp;
    }
    c->digest[0] += a;
    c->digest[1] += b;
    c->digest[2] += d3;
    c->digest[3] += d;
    c->digest[4] += e;
    c->blockIndex = 0;
}
}  // namespace

void SHA1_Reset(SHA1Context* context) {
    std::memset(context, 0, sizeof *context);
    context->digest[0] = 0x67452301;
    context->digest[1] = 0xEFCDAB89;
    context->digest[2] = 0x98BADCFE;
    context->digest[3] = 0x10325476;
    context->digest[4] = 0xC3D2E1F0;
}

void SHA1_Input(SHA1Context* context, const void* bytes, size_t length) {
    if (!context || !bytes || context->computed) return;
    const uint8_t* p = (const uint8_t*)bytes;
    for (size_t i = 0; i < length; ++i) {
        context->block[context->blockIndex++] = p[i];
        context->lengthBits += 8;
        if (context->blockIndex == 64) ProcessBlock(context);
    }
}

void SHA1_Result(SHA1Context* context) {
    if (!context || context->computed) return;
    uint64_t bits = context->lengthBits;
    context->block[context->blockIndex++] = 0x80;
    if (context->blockIndex > 56) {
        while (context->blockIndex < 64) context->block[context->blockIndex++] = 0;
        ProcessBlock(context);
    }
    while (context->blockIndex < 56) context->block[context->blockIndex++] = 0;
    for (int i = 0; i < 8; ++i) context->block[56 + i] = (uint8_t)(bits >> (56 - 8 * i));
    ProcessBlock(context);
    context->computed = true;
}
