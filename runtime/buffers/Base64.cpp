#include "runtime/buffers/Base64.h"

#include <cstring>

#include "runtime/values/Error.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet byte, -1 for any other byte ('=' and 0 included).
int SextetOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

int64_t Base64_EncodedSize(int64_t length) { return length <= 0 ? 1 : (length + 2) / 3 * 4 + 1; }

int64_t Base64_Encode(const void* source, int64_t length, char* destination, int64_t destinationSize) {
    if (length < 0) length = 0;
    int64_t textLength = (length + 2) / 3 * 4;
    if (!destination || textLength + 1 > destinationSize) {
        Error_Raise("base64_encode:: error too small a buffer passed in to base64_encode, encoded size %d, buffer size %d\n",
                    (int)textLength, (int)destinationSize);
        return -1;
    }
    const uint8_t* in = (const uint8_t*)source;
    char* out = destination;
    int64_t i = 0;
    for (; i + 3 <= length; i += 3) {
        uint32_t triple = (uint32_t)in[i] << 16 | (uint32_t)in[i + 1] << 8 | in[i + 2];
        *out++ = kAlphabet[(triple >> 18) & 63];
        *out++ = kAlphabet[(triple >> 12) & 63];
        *out++ = kAlphabet[(triple >> 6) & 63];
        *out++ = kAlphabet[triple & 63];
    }
    int64_t left = length - i;
    if (left > 0) {
        uint32_t triple = (uint32_t)in[i] << 16 | (left == 2 ? (uint32_t)in[i + 1] << 8 : 0);
        *out++ = kAlphabet[(triple >> 18) & 63];
        *out++ = kAlphabet[(triple >> 12) & 63];
        *out++ = left == 2 ? kAlphabet[(triple >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = 0;
    return textLength;
}

int64_t Base64_DecodedLength(const char* text) {
    if (!text || !*text) return -3;
    int64_t n = (int64_t)std::strlen(text);
    int64_t rounded = (n + 3) / 4 * 4;
    int64_t count = 3 * (rounded / 4 - 1);
    // The last group: its characters from the second on, up to the first
    // byte outside the alphabet (the terminator when the text is short).
    for (int64_t at = rounded - 3; at < rounded && at < n; ++at) {
        if (SextetOf((unsigned char)text[at]) < 0) break;
        ++count;
    }
    return count;
}

int64_t Base64_Decode(const char* text, int64_t destinationSize, uint8_t* destination, bool terminate) {
    if (!text || !destination || destinationSize <= 0) return 0;
    int64_t written = 0;
    const unsigned char* p = (const unsigned char*)text;
    for (;;) {
        int sextets[4];
        int got = 0;
        while (got < 4) {
            int s = SextetOf(p[got]);
            if (s < 0) break;
            sextets[got++] = s;
        }
        // A group of n characters carries n - 1 bytes (one character carries none).
        uint8_t bytes[3] = {0, 0, 0};
        if (got >= 2) bytes[0] = (uint8_t)(sextets[0] << 2 | sextets[1] >> 4);
        if (got >= 3) bytes[1] = (uint8_t)((sextets[1] & 15) << 4 | sextets[2] >> 2);
        if (got >= 4) bytes[2] = (uint8_t)((sextets[2] & 3) << 6 | sextets[3]);
        for (int i = 0; i < got - 1; ++i) {
            if (written >= destinationSize) return written;
            destination[written++] = bytes[i];
        }
        if (got < 4) break;
        p += 4;
    }
    if (terminate && written < destinationSize) destination[written] = 0;
    return written;
}
