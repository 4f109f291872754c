// CRC-32 register routine (reflected polynomial 0xEDB88320).
// The register starts at 0xFFFFFFFF and no final inversion is applied: the
// result is the complement of the usual published CRC-32 of the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

void Crc32_InitTable();
uint32_t Crc32_Buffer(const void* bytes, size_t length);
uint32_t Crc32_String(const char* text);
