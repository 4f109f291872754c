// Script vertex formats and vertex buffers.
//
// A format is an ordered list of typed elements (ids 0x1000000 + a counter);
// a buffer holds vertices written element by element, can be frozen into a
// device buffer, and is drawn with vertex_submit (copied into the vertex
// batch in chunks, or drawn from the device buffer when frozen). Every write
// and submit checks the buffer and format ids and the buffer's bounds, in
// release mode too.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/values/RValue.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/GfxDevice.h"

enum VertexElementType : uint32_t {
    VERTEX_FLOAT1 = 1, VERTEX_FLOAT2 = 2, VERTEX_FLOAT3 = 3, VERTEX_FLOAT4 = 4, VERTEX_COLOUR = 5, VERTEX_UBYTE4 = 6,
};
enum VertexUsage : uint32_t { USAGE_POSITION = 1, USAGE_COLOUR = 2, USAGE_NORMAL = 3, USAGE_TEXCOORD = 4 };

uint32_t VertexElement_Size(uint32_t type);

struct VertexElement {
    uint32_t offset, type, usage, bit;
};

struct VertexFormat {
    int32_t id = -1;
    std::vector<VertexElement> elements;
    std::vector<GfxInputElement> inputLayout;  // made when the format is ended
    uint32_t completeMask = 0;
    uint32_t vertexSize = 0;
    uint32_t usageMask = 0;
    VertexFormatInfo info = {};  // what the vertex batch reads

    void AddElement(uint32_t type, uint32_t usage, uint32_t bit);
    void BuildElements();
};

struct VertexBuffer {
    uint8_t* data = nullptr;  // null once frozen
    uint32_t capacity = 0;
    uint32_t length = 0;
    uint32_t elementInVertex = 0;
    uint32_t elementsPerVertex = 0;
    uint32_t writtenMask = 0;
    int32_t vertexCount = 0;
    bool frozen = false;
    int32_t buildFormat = -1;
    int32_t format = -1;
    VertexFormat* buildFormatRecord = nullptr;
    VertexBufferDevice* deviceBuffer = nullptr;
};

VertexFormat* VertexFormat_Find(int32_t id);
void VertexFormat_FreeAll();
int32_t VertexBuffer_Create(uint32_t size);
VertexBuffer* VertexBuffer_Get(int32_t id);
void VertexBuffer_Delete(int32_t id);
int32_t VertexBuffer_Freeze(VertexBuffer* buffer);
void VertexBuffer_Submit(VertexBuffer* buffer, int32_t primitive, GPUTexture* texture);
void VertexBuffer_ReleaseAllFrozen();
void VertexBuffer_FreeAll();

// Release mode swaps the writer, submit and freeze builtins for variants that
// skip the order and state checks (ids and bounds are still checked).
void VertexBuilder_SetReleaseMode(bool on);

uint32_t Colour_UnitToByte(double x);
uint32_t Colour_WithAlpha(uint32_t colour, uint32_t alpha);

// What a texture argument of vertex_submit names; null for none. Installed
// by the texture pages (a page index or a page entry).
extern GPUTexture* (*g_VertexSubmitTexture)(const RValue* value);

void VertexFormat_RegisterBuiltins();
void VertexBuffer_RegisterBuiltins();
// Hooks the buffer builtins (buffer_get_surface, vertex copies) and the batch
// (vertex format lookup) up to surfaces, formats and vertex buffers.
void VertexBuffer_InstallHooks();
