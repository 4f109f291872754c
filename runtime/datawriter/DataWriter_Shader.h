// SHDR chunks for fixture data files: shader records and GLSL blobs with
// their reflection lists.
//
// A stage is described by its GLSL body (everything after the uniform
// blocks: inputs, outputs, samplers, main), its uniform blocks with their
// members, its samplers and (vertex stage) its inputs. The blob writer emits
// "#version 330 core", then each block as a std140 uniform block, then the
// body, and records every member's std140 offset, so the reflection and the
// program always agree. Vertex inputs in the body carry their own location
// qualifiers (POSITION 0, COLOR 1, NORMAL 3, TEXCOORD 4, ...).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/datawriter/DataWriter.h"

namespace DataWriter {

struct ShaderMemberDesc {
    std::string name;
    uint32_t type = 3;      // 1 int, 3 float, 5 float matrix
    uint32_t columns = 4;
    uint32_t rows = 1;      // 4 for a 4x4 matrix
    uint32_t elements = 0;  // 0: not an array
};
struct ShaderBlockDesc {
    std::string name;
    uint32_t slot = 0;
    std::vector<ShaderMemberDesc> members;
};
struct ShaderNamedSlot { std::string name; uint32_t slot = 0; };
struct ShaderStageDesc {
    std::string body;
    std::vector<ShaderBlockDesc> blocks;
    std::vector<ShaderNamedSlot> samplers;
    std::vector<ShaderNamedSlot> inputs;  // semantic name, semantic index
};

// A blob whose reflection lists describe the stage and whose source is the
// full GLSL text.
std::vector<uint8_t> ShaderBlob(const ShaderStageDesc& stage);
// A blob that only holds a text (a shader that could not be built keeps its reason).
std::vector<uint8_t> ShaderTextBlob(const std::string& text);

struct ShaderRecordDesc {
    bool present = true;  // false: the slot's offset is 0
    std::string name;
    uint32_t kind = 1;    // bit 31 adds an extension block of extensionVersion
    int32_t extensionVersion = 2;
    std::vector<uint8_t> vertexBlob, pixelBlob;  // empty: offset 0
    std::vector<std::string> attributes;
};
RawChunk ShaderChunk(const std::vector<ShaderRecordDesc>& records);

}  // namespace DataWriter
