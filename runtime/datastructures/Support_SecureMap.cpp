#include "runtime/datastructures/Support_SecureMap.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/buffers/Base64.h"
#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/values/SharedString.h"
#include "runtime/files/LoadSave.h"
#include "runtime/files/LoadSaveFOpen.h"
#include "runtime/datastructures/Support_Json.h"
#include "runtime/core/Support_SHA1.h"
#include "runtime/core/MachineId.h"
#include "runtime/core/MemoryManager.h"

namespace {
MachineIdSource g_MachineId = Platform_GetMachineId;

// The mixing constants of the header code (odd and even positions).
constexpr unsigned kMixOdd = 0x5C;
constexpr unsigned kMixEven = 0xA7;

void Digest(const std::string& text, uint32_t out[5]) {
    SHA1Context context;
    SHA1_Reset(&context);
    SHA1_Input(&context, text.c_str(), text.size() + 1);  // the terminator is part of the digest
    SHA1_Result(&context);
    std::memcpy(out, context.digest, sizeof context.digest);
}

void ThisMachineHeader(char out[SECURE_HEADER_LENGTH + 1]) {
    char* id = g_MachineId ? g_MachineId() : nullptr;
    SecureMap_MakeHeader(id && *id ? id : "NOT SUPPORTED", out);
    MemoryManager_Free(id);
}
}  // namespace

MachineIdSource SecureMap_SetMachineIdSource(MachineIdSource source) {
    MachineIdSource previous = g_MachineId;
    g_MachineId = source ? source : Platform_GetMachineId;
    return previous;
}

void SecureMap_MakeHeader(const char* machineId, char out[SECURE_HEADER_LENGTH + 1]) {
    std::string id = machineId && *machineId ? machineId : "NOT SUPPORTED";
    size_t length = id.size();
    size_t position = ((unsigned char)id[length - 1] * 7u + (unsigned char)id[0]) % length;
    unsigned mixed = (unsigned char)id[position] ^ ((position & 1) ? kMixOdd : kMixEven);
    char code[4];
    std::snprintf(code, sizeof code, "%03u", mixed & 0xFFu);
    std::string text = id.substr(0, position) + code + id.substr(position);
    uint32_t d1[5], d2[5];
    Digest(text, d1);
    Digest(code, d2);
    for (int i = 0; i < 5; ++i) {
        std::snprintf(out + 16 * i, 9, "%08x", d1[i]);
        std::snprintf(out + 16 * i + 8, 9, "%08x", d2[i]);
    }
    out[SECURE_HEADER_LENGTH] = 0;
}

std::string SecureMap_Encode(int32_t mapIndex) {
    char header[SECURE_HEADER_LENGTH + 1];
    ThisMachineHeader(header);
    char* json = nullptr;
    if (!Json_EncodeMapText(mapIndex, &json)) json = String_Duplicate("{ }");
    int64_t length = (int64_t)std::strlen(json) + 1;  // with its terminating zero
    int64_t room = Base64_EncodedSize(length);
    std::vector<char> body((size_t)room);
    Base64_Encode(json, length, body.data(), room);
    MemoryManager_Free(json);
    return std::string(header) + body.data();
}

int32_t SecureMap_Decode(const uint8_t* bytes, int64_t length) {
    if (!bytes || length < SECURE_HEADER_LENGTH) return -1;
    char expected[SECURE_HEADER_LENGTH + 1];
    ThisMachineHeader(expected);
    if (std::memcmp(bytes, expected, SECURE_HEADER_LENGTH) != 0) return -1;
    std::string body((const char*)bytes + SECURE_HEADER_LENGTH, (size_t)(length - SECURE_HEADER_LENGTH));
    int64_t room = 3 * ((int64_t)body.size() + 1) / 4 + 4;
    std::vector<uint8_t> text((size_t)room);
    int64_t n = Base64_Decode(body.c_str(), room - 1, text.data(), true);
    text[(size_t)n] = 0;  // the decoded JSON text ends at its own zero, or here
    return Json_DecodeToMap((const char*)text.data(), -1);
}

bool SecureMap_SaveFile(int32_t mapIndex, const char* name) {
    std::string stored = SecureMap_Encode(mapIndex);
    return File_SaveToSaveArea(name, stored.data(), (int32_t)stored.size());
}

int32_t SecureMap_LoadFile(const char* name) {
    char path[FILE_PATH_CAPACITY];
    File_ResolveSavePath(path, sizeof path, name);
    if (!path[0]) return -1;
    LoadSaveFile* file = LoadSave_fopen(path, "rb");
    if (!file) return -1;
    int64_t size = file->used;
    std::vector<uint8_t> bytes((size_t)(size > 0 ? size : 1));
    size_t got = LoadSave_fread(bytes.data(), 1, (size_t)size, file);
    LoadSave_fclose(file);
    return SecureMap_Decode(bytes.data(), (int64_t)got);
}

int32_t SecureMap_SaveBuffer(int32_t mapIndex, int32_t bufferIndex) {
    std::string stored = SecureMap_Encode(mapIndex);
    RValue text;
    RValue_InitStringCopy(&text, stored.c_str());
    int32_t status = Direct_buffer_write(bufferIndex, BUFFER_TEXT, &text);
    RValue_Free(&text);
    return status;
}

int32_t SecureMap_LoadBuffer(int32_t bufferIndex) {
    IBuffer* buffer = Buffer_GetByIndex(bufferIndex);
    if (!buffer) return -1;
    uint8_t header[SECURE_HEADER_LENGTH];
    int32_t start = buffer->position;
    if (start < 0 || start >= buffer->size) return -1;
    if (buffer->Read(header, 1, SECURE_HEADER_LENGTH) != SECURE_HEADER_LENGTH) return -1;
    // The body runs from after the header to the end of the buffer, never round again.
    int64_t bodyLength = (int64_t)buffer->size - start - SECURE_HEADER_LENGTH;
    if (bodyLength < 0) return -1;
    std::vector<uint8_t> stored((size_t)(SECURE_HEADER_LENGTH + bodyLength));
    std::memcpy(stored.data(), header, SECURE_HEADER_LENGTH);
    int32_t got = bodyLength > 0 ? buffer->Read(stored.data() + SECURE_HEADER_LENGTH, 1, (int32_t)bodyLength) : 0;
    return SecureMap_Decode(stored.data(), SECURE_HEADER_LENGTH + got);
}
