#include "runtime/graphics/VertexBuffer.h"

#include <cstring>
#include <unordered_map>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/graphics/GraphicsUpcalls.h"

GPUTexture* (*g_VertexSubmitTexture)(const RValue* value) = nullptr;

namespace {

// What one submission may put into the batch in one piece: below 16,384
// vertices and 576 KiB. Larger lists go in pieces of that size; larger
// strips and fans are refused.
constexpr uint32_t kSubmitMaxVerts = 0x4000;
constexpr uint32_t kSubmitMaxBytes = 0x90000;

const char* const SEMANTICS[] = {"INVALID", "POSITION",  "COLOR",     "NORMAL", "TEXCOORD",
                                 "BLENDWEIGHT", "BLENDINDICES", "PSIZE", "TANGENT", "BINORMAL",
                                 "TESSFACTOR", "POSITIONT", "FOG",       "DEPTH",  "SAMPLE"};

std::unordered_map<int32_t, VertexFormat*> g_Formats;
VertexFormat* g_LastFound = nullptr;
VertexFormat* g_Building = nullptr;
uint32_t g_NextBit = 0;
int32_t g_FormatCounter = 0;
std::vector<VertexBuffer*> g_Buffers;

GfxFormat DeviceFormat(uint32_t type) {
    switch (type) {
    case VERTEX_FLOAT1: return GFX_FORMAT_R32_FLOAT;
    case VERTEX_FLOAT2: return GFX_FORMAT_R32G32_FLOAT;
    case VERTEX_FLOAT3: return GFX_FORMAT_R32G32B32_FLOAT;
    case VERTEX_FLOAT4: return GFX_FORMAT_R32G32B32A32_FLOAT;
    case VERTEX_COLOUR: return GFX_FORMAT_R8G8B8A8_UNORM;
    case VERTEX_UBYTE4: return GFX_FORMAT_R8G8B8A8_UINT;
    default: return GFX_FORMAT_R32G32B32A32_FLOAT;
    }
}

const VertexFormatInfo* FindInfo(uint32_t handle) {
    VertexFormat* f = VertexFormat_Find((int32_t)handle);
    return f ? &f->info : nullptr;
}

// Grows the data so another vertex fits: vertexSize + capacity * 1.5.
bool Reserve(VertexBuffer* b, uint32_t vertexSize) {
    if (b->capacity >= b->length + vertexSize) return true;
    uint64_t grown = (uint64_t)vertexSize + b->capacity + b->capacity / 2;
    if (grown < (uint64_t)b->length + vertexSize || grown > 0x7FFFFFFFu) return false;
    uint8_t* data = (uint8_t*)MemoryManager_Realloc(b->data, b->capacity, (size_t)grown);
    if (!data) return false;
    b->data = data;
    b->capacity = (uint32_t)grown;
    return true;
}

}  // namespace

uint32_t VertexElement_Size(uint32_t type) {
    switch (type) {
    case VERTEX_FLOAT1: return 4;
    case VERTEX_FLOAT2: return 8;
    case VERTEX_FLOAT3: return 12;
    case VERTEX_FLOAT4: return 16;
    case VERTEX_COLOUR:
    case VERTEX_UBYTE4: return 4;
    default: return 0;
    }
}

void VertexFormat::AddElement(uint32_t type, uint32_t usage, uint32_t bit) {
    VertexElement e{vertexSize, type, usage, bit};
    elements.push_back(e);
    completeMask |= bit;
    vertexSize = e.offset + VertexElement_Size(type);
    usageMask |= 1u << usage;
}

void VertexFormat::BuildElements() {
    inputLayout.clear();
    uint32_t perUsage[15] = {};
    for (const VertexElement& e : elements) {
        GfxInputElement in;
        uint32_t usage = e.usage < 15 ? e.usage : 4;
        in.semantic = SEMANTICS[usage];
        in.semanticIndex = perUsage[usage]++;
        in.format = DeviceFormat(e.type);
        in.inputSlot = 0;
        in.byteOffset = e.offset;
        in.perInstance = 0;
        inputLayout.push_back(in);
    }
    info.handle = (uint32_t)id;
    info.size = (int32_t)vertexSize;
    info.elementMask = usageMask;
    info.elements = inputLayout.data();
    info.elementCount = (uint32_t)inputLayout.size();
}

VertexFormat* VertexFormat_Find(int32_t id) {
    if (g_LastFound && g_LastFound->id == id) return g_LastFound;
    auto it = g_Formats.find(id);
    g_LastFound = it == g_Formats.end() ? nullptr : it->second;
    return g_LastFound;
}

void VertexFormat_FreeAll() {
    VertexBatch_Flush();
    for (auto& f : g_Formats) delete f.second;
    g_Formats.clear();
    g_LastFound = nullptr;
    delete g_Building;
    g_Building = nullptr;
    g_NextBit = 0;
}

int32_t VertexBuffer_Create(uint32_t size) {
    VertexBuffer* b = new VertexBuffer();
    b->data = (uint8_t*)MemoryManager_Alloc(size ? size : 1);
    b->capacity = size;
    for (size_t i = 0; i < g_Buffers.size(); ++i)
        if (!g_Buffers[i]) {
            g_Buffers[i] = b;
            return (int32_t)i;
        }
    size_t first = g_Buffers.size();
    g_Buffers.resize(first == 0 ? 32 : first * 2, nullptr);
    g_Buffers[first] = b;
    return (int32_t)first;
}

VertexBuffer* VertexBuffer_Get(int32_t id) {
    return (id >= 0 && (size_t)id < g_Buffers.size()) ? g_Buffers[(size_t)id] : nullptr;
}

void VertexBuffer_Delete(int32_t id) {
    VertexBuffer* b = VertexBuffer_Get(id);
    if (!b) return;
    if (b->deviceBuffer) {
        VertexBuffer_ReleaseDevice(b->deviceBuffer);
        delete b->deviceBuffer;
    }
    MemoryManager_Free(b->data);
    delete b;
    g_Buffers[(size_t)id] = nullptr;
}

void VertexBuffer_FreeAll() {
    for (size_t i = 0; i < g_Buffers.size(); ++i) VertexBuffer_Delete((int32_t)i);
    g_Buffers.clear();
}

int32_t VertexBuffer_Freeze(VertexBuffer* b) {
    if (!b || b->format == -1 || !b->data) return -1;
    VertexBufferDevice* device = new VertexBufferDevice();
    if (!VertexBuffer_CreateDevice(device, (uint32_t)b->format, (uint32_t)b->vertexCount, 0)) {
        VertexBuffer_ReleaseDevice(device);
        delete device;
        return -1;
    }
    VertexBuffer_Update(device, b->data, b->length);
    b->deviceBuffer = device;
    b->frozen = true;
    MemoryManager_Free(b->data);
    b->data = nullptr;
    return 0;
}

void VertexBuffer_ReleaseAllFrozen() {
    for (VertexBuffer* b : g_Buffers)
        if (b && b->deviceBuffer) {
            VertexBuffer_ReleaseDevice(b->deviceBuffer);
            delete b->deviceBuffer;
            b->deviceBuffer = nullptr;
        }
}

void VertexBuffer_Submit(VertexBuffer* b, int32_t primitive, GPUTexture* texture) {
    if (!b || b->format == -1) return;
    if (b->frozen) {
        if (!VertexBatch_CanDrawDirect(primitive)) return;
        if (!b->deviceBuffer) {
            // Released with the device: nothing left to upload from, so the
            // buffer cannot be drawn until it is filled again.
            return;
        }
        VertexBatch_Flush();
        VertexBuffer_Draw(primitive, (uint32_t)b->vertexCount, 0, (uint32_t)b->format, texture, b->deviceBuffer);
        return;
    }
    VertexFormat* f = VertexFormat_Find(b->format);
    if (!f) {
        Error_Raise("vertex_submit: vertex format invalid");
        return;
    }
    if (!g_GraphicsUpcalls.userShaderCurrent() && (f->usageMask & 6) != 6) {
        Error_Raise(
            "vertex_submit: vertex format not supported by fixed function emulation (at a minimum you need position "
            "and colour)");
        return;
    }
    uint32_t size = f->vertexSize;
    uint32_t count = (uint32_t)b->vertexCount;
    if (size == 0 || count == 0) return;
    // The batch must size its vertices as this format does, or the copies
    // below would run past what it hands out.
    if (VertexFormat_Size((uint32_t)f->id) != size) return;
    // Never read past what was written, whatever the counters say.
    if ((uint64_t)count * size > b->length) count = b->length / size;
    if ((uint64_t)count * size < kSubmitMaxBytes && count < kSubmitMaxVerts) {
        void* out = VertexBatch_Alloc(primitive, texture, (uint32_t)f->id, count);
        if (out) std::memcpy(out, b->data, (size_t)count * size);
        return;
    }
    uint32_t group = primitive == PRIM_POINTLIST ? 1 : primitive == PRIM_LINELIST ? 2
                   : primitive == PRIM_TRIANGLELIST ? 3 : 0;
    if (group == 0) {
        Graphics_Console("vertex_submit()::size exceeds maximum allowable size\n");
        return;
    }
    uint32_t chunk = std::min(kSubmitMaxBytes / size, kSubmitMaxVerts);
    chunk -= chunk % group;
    if (chunk == 0) return;
    const uint8_t* from = b->data;
    for (uint32_t left = count; left > 0;) {
        uint32_t n = std::min(left, chunk);
        void* out = VertexBatch_Alloc(primitive, texture, (uint32_t)f->id, n);
        if (out) std::memcpy(out, from, (size_t)n * size);
        from += (size_t)n * size;
        left -= n;
    }
}

uint32_t Colour_UnitToByte(double x) {
    if (!(x > 0)) return 0;
    if (x > 1) x = 1;
    return (uint32_t)(x * 255.0);
}

uint32_t Colour_WithAlpha(uint32_t colour, uint32_t alpha) { return (alpha << 24) | (colour & 0xFFFFFF); }

// ---- Builtins ----

namespace {

BUILTIN(FormatBegin) {
    *result = RValue_Real(-1);
    if (argc != 0) {
        Error_Raise("vertex_format_begin(): Illegal argument count");
        return;
    }
    if (g_Building) {
        Error_Raise("vertex_format_begin(): Can't start a new format, still creating another one.");
        return;
    }
    g_Building = new VertexFormat();
    g_NextBit = 1;
}

void AddElement(const char* name, uint32_t type, uint32_t usage) {
    if (!g_Building) {
        Error_Raise("%s(): haven't started a new format.", name);
        return;
    }
    if (g_NextBit == 0) {
        Error_Raise("%s(): Too many elements", name);
        return;
    }
    g_Building->AddElement(type, usage, g_NextBit);
    g_NextBit <<= 1;
}

BUILTIN(AddPosition) {
    AddElement("vertex_format_add_position", VERTEX_FLOAT2, USAGE_POSITION);
}
BUILTIN(AddPosition3d) {
    AddElement("vertex_format_add_position_3d", VERTEX_FLOAT3, USAGE_POSITION);
}
BUILTIN(AddColour) {
    AddElement("vertex_format_add_colour", VERTEX_COLOUR, USAGE_COLOUR);
}
BUILTIN(AddNormal) {
    AddElement("vertex_format_add_normal", VERTEX_FLOAT3, USAGE_NORMAL);
}
BUILTIN(AddTexcoord) {
    AddElement("vertex_format_add_textcoord", VERTEX_FLOAT2, USAGE_TEXCOORD);
}

BUILTIN(AddCustom) {
    int32_t type = argc > 0 ? Arg_GetInt32(args, 0) : 0;
    int32_t usage = argc > 1 ? Arg_GetInt32(args, 1) : 0;
    if (type < 1 || type > 6) {
        Error_Raise("vertex_format_add_custom(): illegal types");
        return;
    }
    if (usage < 1 || usage > 14) {
        Error_Raise("vertex_format_add_custom(): illegal usage");
        return;
    }
    if (usage == 5 || usage == 6) usage = USAGE_TEXCOORD;
    AddElement("vertex_format_add_custom", (uint32_t)type, (uint32_t)usage);
}

BUILTIN(FormatEnd) {
    if (!g_Building) {
        Error_Raise("vertex_format_end(): Can't end format, you haven't started one yet.");
        return;
    }
    VertexFormat* f = g_Building;
    f->id = 0x1000000 + g_FormatCounter++;
    f->BuildElements();
    g_Formats[f->id] = f;
    g_Building = nullptr;
    g_NextBit = 0;
    *result = RValue_Real(f->id);
}

BUILTIN(FormatDelete) {
    if (argc < 1) return;
    int32_t id = Arg_GetInt32(args, 0);
    auto it = g_Formats.find(id);
    if (it == g_Formats.end()) return;
    VertexBatch_Flush();
    if (g_LastFound == it->second) g_LastFound = nullptr;
    delete it->second;
    g_Formats.erase(it);
}

BUILTIN(CreateBuffer) {
    if (argc != 0) {
        *result = RValue_Real(-1);
        Error_Raise("vertex_create_buffer: Illegal argument count");
        return;
    }
    *result = RValue_Real(VertexBuffer_Create(32768));
}

BUILTIN(CreateBufferExt) {
    uint32_t size = argc > 0 ? Arg_GetUInt32(args, 0) : 0;
    if (size < 256) size = 256;
    if (size > 0x7FFFFFFF) size = 0x7FFFFFFF;
    *result = RValue_Real(VertexBuffer_Create(size));
}

BUILTIN(DeleteBuffer) {
    *result = RValue_Real(-1);
    if (argc != 1) {
        Error_Raise("vertex_delete_buffer: Illegal argument count");
        return;
    }
    int32_t id = Arg_GetInt32(args, 0);
    if (!VertexBuffer_Get(id)) {
        Error_Raise("vertex_delete_buffer: Invalid vertex buffer specified");
        return;
    }
    VertexBuffer_Delete(id);
}

BUILTIN(Begin) {
    VertexBuffer* b = argc > 0 ? VertexBuffer_Get(Arg_GetInt32(args, 0)) : nullptr;
    if (!b || b->frozen) {
        Error_Raise("Illegal vertex buffer specified");
        return;
    }
    int32_t format = argc > 1 ? Arg_GetInt32(args, 1) : -1;
    VertexFormat* f = VertexFormat_Find(format);
    if (!f) {
        Error_Raise("Illegal vertex format specified");
        return;
    }
    b->length = 0;
    b->vertexCount = 0;
    b->elementInVertex = 0;
    b->writtenMask = 0;
    b->buildFormat = format;
    b->elementsPerVertex = (uint32_t)f->elements.size();
    b->buildFormatRecord = f;
}

BUILTIN(End) {
    VertexBuffer* b = argc > 0 ? VertexBuffer_Get(Arg_GetInt32(args, 0)) : nullptr;
    if (!b || b->frozen) {
        Error_Raise("Illegal vertex buffer specified.");
        return;
    }
    if (b->writtenMask != 0) {
        Error_Raise("Must finish writing vertex before end.");
        return;
    }
    b->format = b->buildFormat;
    b->buildFormat = -1;
    b->buildFormatRecord = nullptr;
}

bool g_ReleaseMode = false;

// One element write. usage 0: find by type only. bytes holds the element's
// size in bytes of data.
void WriteElement(const char* name, RValue* result, int argc, int wanted, RValue* args, uint32_t usage,
                  uint32_t type, const void* bytes) {
    *result = RValue_Real(0);
    uint32_t size = VertexElement_Size(type);
    if (g_ReleaseMode) {
        // The order and state checks are skipped; ids and bounds are not.
        VertexBuffer* b = argc > 0 ? VertexBuffer_Get(Arg_GetInt32(args, 0)) : nullptr;
        if (!b || b->frozen || !b->buildFormatRecord || !VertexFormat_Find(b->buildFormat)) return;
        if (!Reserve(b, std::max(b->buildFormatRecord->vertexSize, size))) return;
        if (b->length + size > b->capacity) return;
        std::memcpy(b->data + b->length, bytes, size);
        b->length += size;
        if (++b->elementInVertex >= b->elementsPerVertex) {
            ++b->vertexCount;
            b->elementInVertex = 0;
        }
        return;
    }
    if (argc != wanted) {
        Error_Raise("VERTEX BUILDER: Illegal argument count");
        return;
    }
    VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
    if (!b || b->frozen) {
        Error_Raise("VERTEX BUILDER: Illegal vertex buffer specified.");
        return;
    }
    if (b->buildFormat == -1) {
        Error_Raise("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
        return;
    }
    VertexFormat* f = VertexFormat_Find(b->buildFormat);
    if (!f) {
        Error_Raise("VERTEX BUILDER: vertex format invalid\n\n");
        return;
    }
    if (b->writtenMask == 0 && !Reserve(b, f->vertexSize)) return;
    const VertexElement* found = nullptr;
    bool matchedWritten = false;
    for (const VertexElement& e : f->elements) {
        if (e.type != type || (usage != 0 && e.usage != usage)) continue;
        if (b->writtenMask & e.bit) {
            matchedWritten = true;
            continue;
        }
        found = &e;
        break;
    }
    if (!found) {
        Error_Raise(matchedWritten ? "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"
                                   : "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
        return;
    }
    b->writtenMask |= found->bit;
    if (usage != 0)
        for (uint32_t bit = 1; bit < found->bit; bit <<= 1)
            if (!(b->writtenMask & bit))
                Graphics_Console(
                    "warning - %s - vertex buffer is being filled out of order, should be filled in same order as "
                    "format declaration\n",
                    name);
    if ((uint64_t)b->length + found->offset + size > b->capacity) return;  // cannot happen after Reserve
    std::memcpy(b->data + b->length + found->offset, bytes, size);
    if (b->writtenMask == f->completeMask) {
        b->writtenMask = 0;
        ++b->vertexCount;
        b->length += f->vertexSize;
    }
}

void Floats(RValue* args, int first, int n, float* out) {
    for (int i = 0; i < n; ++i) out[i] = Arg_GetFloat(args, first + i);
}

#define KV_VERTEX_FLOATS(fn, builtin, wanted, usage, type, n)                          \
    BUILTIN(fn) {          \
        float v[4] = {};                                                               \
        if (argc >= (n) + 1) Floats(args, 1, (n), v);                                  \
        WriteElement(builtin, result, argc, wanted, args, usage, type, v);             \
    }
KV_VERTEX_FLOATS(VertexPosition, "vertex_position", 3, USAGE_POSITION, VERTEX_FLOAT2, 2)
KV_VERTEX_FLOATS(VertexPosition3d, "vertex_position_3d", 4, USAGE_POSITION, VERTEX_FLOAT3, 3)
KV_VERTEX_FLOATS(VertexTexcoord, "vertex_texcoord", 3, USAGE_TEXCOORD, VERTEX_FLOAT2, 2)
KV_VERTEX_FLOATS(VertexNormal, "vertex_normal", 4, USAGE_NORMAL, VERTEX_FLOAT3, 3)
KV_VERTEX_FLOATS(VertexFloat1, "vertex_float1", 2, 0, VERTEX_FLOAT1, 1)
KV_VERTEX_FLOATS(VertexFloat2, "vertex_float2", 3, 0, VERTEX_FLOAT2, 2)
KV_VERTEX_FLOATS(VertexFloat3, "vertex_float3", 4, 0, VERTEX_FLOAT3, 3)
KV_VERTEX_FLOATS(VertexFloat4, "vertex_float4", 5, 0, VERTEX_FLOAT4, 4)

BUILTIN(VertexColour) {
    uint32_t word = 0;
    if (argc >= 3) {
        double a = Arg_GetReal(args, 2) * 255.0;
        uint32_t alpha = a <= 0 ? 0 : a >= 255 ? 255 : (uint32_t)a;
        word = Colour_WithAlpha(Arg_GetUInt32(args, 1), alpha);
    }
    WriteElement("vertex_colour", result, argc, 3, args, USAGE_COLOUR, VERTEX_COLOUR, &word);
}

BUILTIN(VertexArgb) {
    uint32_t word = argc >= 2 ? Arg_GetUInt32(args, 1) : 0;
    WriteElement("vertex_argb", result, argc, 2, args, USAGE_COLOUR, VERTEX_COLOUR, &word);
}

BUILTIN(VertexUbyte4) {
    uint8_t v[4] = {};
    if (argc >= 5)
        for (int i = 0; i < 4; ++i) v[i] = (uint8_t)(Arg_GetInt32(args, 1 + i) & 0xFF);
    WriteElement("vertex_ubyte4", result, argc, 5, args, 0, VERTEX_UBYTE4, v);
}

GPUTexture* SubmitTexture(const RValue* v) {
    if (g_VertexSubmitTexture) return g_VertexSubmitTexture(v);
    return nullptr;
}

BUILTIN(Submit) {
    *result = RValue_Real(-1);
    if (!g_ReleaseMode && argc != 3) {
        Error_Raise("vertex_submit: Illegal argument count");
        return;
    }
    VertexBuffer* b = argc > 0 ? VertexBuffer_Get(Arg_GetInt32(args, 0)) : nullptr;
    if (!b) {
        if (!g_ReleaseMode) Error_Raise("vertex_submit: Illegal vertex buffer specified.");
        return;
    }
    if (b->format == -1) {
        if (!g_ReleaseMode) Error_Raise("vertex_submit: Must finish with vertex_end() before submitting.");
        return;
    }
    int32_t primitive = argc > 1 ? Arg_GetInt32(args, 1) : 0;
    if (primitive < 1 || primitive > (b->frozen ? 5 : 6)) {
        if (!g_ReleaseMode) Error_Raise("vertex_submit: Primitive type error.");
        return;
    }
    VertexBuffer_Submit(b, primitive, argc > 2 ? SubmitTexture(&args[2]) : nullptr);
}

BUILTIN(Freeze) {
    *result = RValue_Real(-1);
    if (!g_ReleaseMode && argc != 1) {
        Error_Raise("vertex_freeze: Illegal argument count");
        return;
    }
    VertexBuffer* b = argc > 0 ? VertexBuffer_Get(Arg_GetInt32(args, 0)) : nullptr;
    if (!b || b->frozen) {
        if (!g_ReleaseMode) Error_Raise("vertex_freeze: Illegal vertex buffer specified.");
        return;
    }
    if (b->buildFormat != -1) {
        if (!g_ReleaseMode) Error_Raise("vertex_freeze: must end the vertex builder first");
        return;
    }
    *result = RValue_Real(VertexBuffer_Freeze(b));
}

BUILTIN(GetNumber) {
    *result = RValue_Real(0);
    if (argc != 1) {
        Error_Raise("vertex_get_number: Illegal argument count");
        return;
    }
    VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
    if (!b) {
        Error_Raise("vertex_get_number: specified vertex buffer doesn't exists");
        return;
    }
    *result = RValue_Real(b->vertexCount);
}

BUILTIN(GetBufferSize) {
    VertexBuffer* b = argc > 0 ? VertexBuffer_Get(Arg_GetInt32(args, 0)) : nullptr;
    if (!b) {
        *result = RValue_Real(-1);
        Error_Raise("Vertex Buffer index is out of range");
        return;
    }
    *result = RValue_Real(b->capacity);
}

void FromBuffer(const char* name, RValue* result, int argc, RValue* args, bool ext) {
    *result = RValue_Real(-1);
    if (argc != (ext ? 4 : 2)) {
        Error_Raise("%s: Illegal argument count", name);
        return;
    }
    IBuffer* source = Buffer_GetByIndex(Arg_GetInt32(args, 0));
    if (!source) {
        Error_Raise("%s: specified buffer doesn't exists", name);
        return;
    }
    VertexFormat* f = VertexFormat_Find(Arg_GetInt32(args, 1));
    if (!f || f->vertexSize == 0) {
        Error_Raise("%s: specified vertex format doesn't exist", name);
        return;
    }
    uint32_t length, count;
    if (ext) {
        int32_t c = Arg_GetInt32(args, 3);
        if (c < 0 || (uint64_t)c * f->vertexSize > 0x7FFFFFFF) {
            Error_Raise("%s: could not create vertex buffer", name);
            return;
        }
        count = (uint32_t)c;
        length = count * f->vertexSize;
    } else {
        length = (uint32_t)std::max(source->usedSize, 0);
        count = length / f->vertexSize;
    }
    int32_t id = VertexBuffer_Create(std::max<uint32_t>(length, ext ? 1 : 256));
    VertexBuffer* b = VertexBuffer_Get(id);
    if (!b || !b->data) {
        Error_Raise("%s: could not create vertex buffer", name);
        return;
    }
    std::memset(b->data, 0, b->capacity);
    if (ext) {
        Buffer_CopyRegion(b->data, (int32_t)length, source->data, source->size, Arg_GetInt32(args, 2),
                          (int32_t)length, 0, false, source->kind == BUFFER_WRAP);
    } else if (length) {
        std::memcpy(b->data, source->data, length);
    }
    b->length = length;
    b->vertexCount = (int32_t)count;
    b->format = f->id;
    b->buildFormat = -1;
    b->elementsPerVertex = (uint32_t)f->elements.size();
    *result = RValue_Real(id);
}

BUILTIN(CreateFromBuffer) {
    FromBuffer("vertex_create_buffer_from_buffer", result, argc, args, false);
}

BUILTIN(CreateFromBufferExt) {
    FromBuffer("vertex_create_buffer_from_buffer_ext", result, argc, args, true);
}

// ---- What the buffer builtins reach through their hooks ----

bool HookSurfaceExists(int32_t s) { return Surface_Exists(s); }

uint32_t* HookSurfaceRead(int32_t s, int32_t* w, int32_t* h) {
    GPUTexture* t = Surface_GetGPUTexture(s);
    if (!t) return nullptr;
    *w = Surface_GetWidth(s);
    *h = Surface_GetHeight(s);
    VertexBatch_Flush();
    return GPUTexture_ReadRect(t, 0, 0, *w, *h);
}

bool HookSurfaceSize(int32_t s, int32_t* w, int32_t* h) {
    if (!Surface_Exists(s)) return false;
    *w = Surface_GetWidth(s);
    *h = Surface_GetHeight(s);
    return true;
}

void HookSurfaceWrite(int32_t s, const uint8_t* pixels, int32_t w, int32_t h) {
    GPUTexture* t = Surface_GetGPUTexture(s);
    if (!t || w <= 0 || h <= 0) return;
    std::vector<uint32_t> words((size_t)w * (size_t)h);
    std::memcpy(words.data(), pixels, words.size() * 4);
    VertexBatch_Flush();
    GPUTexture_WriteRect(words.data(), t, 0, 0, w, h);
}

bool HookVertexBuffer(int32_t index, VertexBufferView* view) {
    VertexBuffer* b = VertexBuffer_Get(index);
    if (!b) return false;
    VertexFormat* f = VertexFormat_Find(b->format);
    view->data = b->data;
    view->vertexCount = b->vertexCount;
    view->vertexSize = f ? (int32_t)f->vertexSize : 0;
    view->frozen = b->frozen;
    return true;
}

const BufferGraphicsHooks g_BufferHooks = {HookSurfaceExists, HookSurfaceRead, HookSurfaceSize, HookSurfaceWrite,
                                           HookVertexBuffer};

}  // namespace

void VertexBuilder_SetReleaseMode(bool on) { g_ReleaseMode = on; }

void VertexFormat_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"vertex_format_begin", FormatBegin, 0},
        {"vertex_format_add_position", AddPosition, 0},
        {"vertex_format_add_position_3d", AddPosition3d, 0},
        {"vertex_format_add_colour", AddColour, 0},
        {"vertex_format_add_color", AddColour, 0},
        {"vertex_format_add_normal", AddNormal, 0},
        {"vertex_format_add_textcoord", AddTexcoord, 0},
        {"vertex_format_add_texcoord", AddTexcoord, 0},
        {"vertex_format_add_custom", AddCustom, 2},
        {"vertex_format_end", FormatEnd, 0},
        {"vertex_format_delete", FormatDelete, 1},
    };
    Function_AddTable(kBuiltins);
}

void VertexBuffer_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"vertex_create_buffer", CreateBuffer, 0},
        {"vertex_create_buffer_ext", CreateBufferExt, 1},
        {"vertex_delete_buffer", DeleteBuffer, 1},
        {"vertex_begin", Begin, 2},
        {"vertex_end", End, 1},
        // The writers of a vertex under construction.
        {"vertex_position", VertexPosition, 3},
        {"vertex_position_3d", VertexPosition3d, 4},
        {"vertex_colour", VertexColour, 3},
        {"vertex_color", VertexColour, 3},
        {"vertex_argb", VertexArgb, 2},
        {"vertex_texcoord", VertexTexcoord, 3},
        {"vertex_normal", VertexNormal, 4},
        {"vertex_float1", VertexFloat1, 2},
        {"vertex_float2", VertexFloat2, 3},
        {"vertex_float3", VertexFloat3, 4},
        {"vertex_float4", VertexFloat4, 5},
        {"vertex_ubyte4", VertexUbyte4, 5},
        {"vertex_submit", Submit, 3},
        {"vertex_freeze", Freeze, 1},
        {"vertex_get_number", GetNumber, 1},
        {"vertex_get_buffer_size", GetBufferSize, 1},
        {"vertex_create_buffer_from_buffer", CreateFromBuffer, 2},
        {"vertex_create_buffer_from_buffer_ext", CreateFromBufferExt, 4},
    };
    Function_AddTable(kBuiltins);
}

void VertexBuffer_InstallHooks() {
    g_GraphicsUpcalls.findVertexFormat = FindInfo;
    g_GraphicsUpcalls.vertexBuffersReleaseAll = VertexBuffer_ReleaseAllFrozen;
    Buffer_SetGraphicsHooks(&g_BufferHooks);
}
