// The null device: a complete device that draws nothing.
//
// Every object is made and kept in memory (buffers keep their bytes), every
// call succeeds unless a failure was asked for, and every draw is recorded
// with the vertices it would have read. Tests use it to see what the drawing
// code sends to the device without a GPU, and to make chosen calls fail.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/graphics/GfxDevice.h"

struct NullDrawRecord {
    GfxTopology topology = GFX_TOPOLOGY_POINTLIST;
    bool indexed = false;  // an indexed draw: vertexCount indices, vertices gathered through them
    uint32_t vertexCount = 0, startVertex = 0;
    uint32_t stride = 0, byteOffset = 0;
    std::vector<uint8_t> vertices;  // vertexCount x stride bytes, as the draw reads them
    const GfxProgram* program = nullptr;
    const GfxInputLayout* layout = nullptr;
    const GfxTexture* texture0 = nullptr;  // pixel slot 0
};

// The draws since the device was made or the log was cleared.
const std::vector<NullDrawRecord>& NullDevice_Draws(GfxDevice* device);
void NullDevice_ClearDraws(GfxDevice* device);
// Makes the next call of the named operation ("CreateBuffer", "CreateBlendState",
// "CreateProgram", "Present", "ResizeBuffers", ...) return result.
void NullDevice_FailNext(GfxDevice* device, const char* operation, GfxResult result);
// Number of calls made of the named operation.
int NullDevice_CallCount(GfxDevice* device, const char* operation);
// The texture the last successful Present showed (buffer 0 or the chain's present source).
const GfxTexture* NullDevice_LastPresented(GfxDevice* device);
// The bytes a buffer holds.
const std::vector<uint8_t>* NullDevice_BufferBytes(GfxBuffer* buffer);
