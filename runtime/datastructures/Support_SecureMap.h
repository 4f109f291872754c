// Secure map files: a whole map stored so that only the computer that wrote
// it reads it back.
//
// Stored form (a file of the save area, or a text written into a buffer):
// an 80-character machine header, then the Base64 text of the map's JSON text
// including its terminating zero byte. The header is made from this
// computer's identifier: a decimal code derived from one of its characters is
// inserted into it, and the header interleaves, word by word as eight
// lower-case hex digits, the SHA-1 of that text and the SHA-1 of the code.
// A file whose header differs (another computer, or any changed header byte)
// loads as -1 without its body being looked at; a body that does not decode
// to a JSON object loads as -1 too. Loading always makes a new map.
#pragma once

#include <cstdint>
#include <string>

// Where the machine identifier comes from (Platform_GetMachineId by default):
// a routine returning a new memory-manager text. Returns the previous routine.
using MachineIdSource = char* (*)();
MachineIdSource SecureMap_SetMachineIdSource(MachineIdSource source);

constexpr int SECURE_HEADER_LENGTH = 80;
// The header for a machine identifier: 80 characters and a terminator.
void SecureMap_MakeHeader(const char* machineId, char out[SECURE_HEADER_LENGTH + 1]);

// Header and Base64 body of the map's JSON text ("{ }" for an index that names no map).
std::string SecureMap_Encode(int32_t mapIndex);
// A new map from a stored form, or -1.
int32_t SecureMap_Decode(const uint8_t* bytes, int64_t length);

bool SecureMap_SaveFile(int32_t mapIndex, const char* name);
int32_t SecureMap_LoadFile(const char* name);
// The status of the buffer write (0, or the write's negative code).
int32_t SecureMap_SaveBuffer(int32_t mapIndex, int32_t bufferIndex);
// Reads the stored form from the buffer's position; a new map, or -1.
int32_t SecureMap_LoadBuffer(int32_t bufferIndex);

// Registers ds_map_secure_save, ds_map_secure_load, ds_map_secure_save_buffer
// and ds_map_secure_load_buffer.
void SecureMap_RegisterBuiltins();
