#include "runtime/values/Crc32.h"

namespace {
uint32_t g_Table[256];
bool g_TableBuilt = false;
}  // namespace

void Crc32_InitTable() {
    if (g_TableBuilt) return;
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t r = i;
        for (int k = 0; k < 8; ++k) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
        g_Table[i] = r;
    }
    g_TableBuilt = true;
}

uint32_t Crc32_Buffer(const void* bytes, size_t length) {
    Crc32_InitTable();
    uint32_t r = 0xFFFFFFFFu;
    const uint8_t* p = (const uint8_t*)bytes;
    for (size_t i = 0; i < length; ++i) r = (r >> 8) ^ g_Table[(r ^ p[i]) & 0xFF];
    return r;
}

uint32_t Crc32_String(const char* text) {
    if (!text) return 0xFFFFFFFFu;
    Crc32_InitTable();
    uint32_t r = 0xFFFFFFFFu;
    for (const uint8_t* p = (const uint8_t*)text; *p; ++p) r = (r >> 8) ^ g_Table[(r ^ *p) & 0xFF];
    return r;
}
