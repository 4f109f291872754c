// The vertex batch: every immediate-mode draw of the runner goes through it.
//
// Sprites, text, primitives, tiles, particles and the debug overlay write
// their vertices into one CPU-side batch. The batch is drawn, as one device
// draw, only when something forces it: another primitive type, texture or
// vertex format, a pending render-state change, an open strip or fan (never
// merged), lack of room, or an explicit flush. A flush copies the vertices
// into a pooled dynamic vertex buffer (appended behind earlier draws of the
// frame with a no-overwrite map, or restarted with a discard map when the
// buffer was last written in an earlier frame), binds the texture, the input
// layout and the built-in or user program, lets the render-state layer rebuild
// what changed, and draws. Fans are drawn as triangle lists.
//
// A batch whose every fragment comes out opaque (a built-in program, vertex
// alphas of 255 and, where the format samples it, a texture of opaque texels
// only) is drawn with blending off when the blending factors would keep it as
// it is: on the software renderer, blending reads every covered pixel back.
// A textured batch whose every vertex colour is opaque white is drawn by
// programs that take the texel as it is, with no colour to multiply by; so
// is any such batch of a built-in format under a user shader that has a
// white-colour variant (its v_Colour the constant white).
//
// Quads (sprites, text, tiles, shape particles, nine-slices, skeleton
// regions) have a batch kind of their own: four vertices each, drawn as a
// triangle list through one static index buffer that splits every quad
// c0 c1 c2 c3 into the triangles c0 c1 c2 and c2 c3 c0. A quad batch and a
// plain triangle list never share a draw; geometry that mixes quads with
// arbitrary triangles of one texture (skeleton meshes, vector shapes and
// their fringes) writes its quads into the open list instead.
//
// Vertex formats: a raw size in bytes for the three built-in formats, or a
// vertex-format handle (bit 0x1000000). Colours are four bytes red, green,
// blue, alpha (the script colour 0xBBGGRR with alpha in the top byte).
//   16: position x, y, z; colour at 12
//   24: texture u, v; colour at 8; position at 12
//   36: position; normal at 12; colour at 24; texture u, v at 28
// Primitive types: 1 point list, 2 line list, 3 line strip, 4 triangle list,
// 5 triangle strip, 6 triangle fan.
#pragma once

#include <cstdint>

struct GPUTexture;
class GfxBuffer;

enum PrimitiveType : int32_t {
    PRIM_POINTLIST = 1, PRIM_LINELIST = 2, PRIM_LINESTRIP = 3,
    PRIM_TRIANGLELIST = 4, PRIM_TRIANGLESTRIP = 5, PRIM_TRIANGLEFAN = 6,
};

constexpr uint32_t VERTEX_FORMAT_HANDLE_BIT = 0x1000000;

struct Vertex16 { float x, y, z; uint32_t colour; };
struct Vertex24 { float u, v; uint32_t colour; float x, y, z; };
struct Vertex36 { float x, y, z; float nx, ny, nz; uint32_t colour; float u, v; };
static_assert(sizeof(Vertex16) == 16 && sizeof(Vertex24) == 24 && sizeof(Vertex36) == 36, "vertex layouts");

// A node of the pool of dynamic vertex buffers; lives until the device goes.
struct PoolBuffer {
    PoolBuffer* next = nullptr;
    uint32_t flags = 2;
    GfxBuffer* buffer = nullptr;
    uint32_t format = 0, stride = 0;  // what it was created for
    uint32_t used = 0;                // bytes written this round
    uint32_t size = 0;
    uint64_t lastUsedFrame = 0;
};

struct VertexBatchStats {
    uint64_t allocations = 0, drawCalls = 0, verticesThisFrame = 0, clears = 0;
    uint64_t flushes = 0;  // VertexBatch_Flush calls, an empty batch's too (they apply waiting states)
    uint64_t unblendedDraws = 0;  // opaque batches drawn with blending off
    uint64_t drawsWithoutBlending = 0;  // draws made with blending off, whatever the reason
    uint64_t whiteColourDraws = 0;  // batches drawn through a white-colour program (built-in or user)
    uint32_t largestBatch = 0, mostVerticesInFrame = 0, longestPoolSearch = 0;
};

struct VertexBatch {
    int32_t primType = -1;        // -1: no batch open
    GPUTexture* texture = nullptr;
    uint32_t format = 0;          // as passed
    uint32_t stride = 0;          // bytes per vertex
    uint32_t count = 0;           // vertices written
    uint8_t* vertices = nullptr;  // CPU array; grows by powers of two, never shrinks
    uint32_t capacityBytes = 0, capacityVerts = 0;
    bool mustStartNew = false;    // set after a flush and while a strip or fan is open
    bool quads = false;           // the open batch holds quads of four vertices
    int32_t textureStage = 0;     // stage the batch texture is bound to
    uint32_t opaqueVertices = 0;  // vertices of the open batch from VertexBatch_AllocOpaqueQuads
    PoolBuffer* poolHead = nullptr;
    PoolBuffer* poolCurrent = nullptr;
    int32_t poolCount = 0;
    uint64_t frameCounter = 0;
    GfxBuffer* quadIndices = nullptr;  // static: six indices per quad, VertexBatch_MaxQuads() quads
    // Draws a batch whose every fragment is opaque with blending off when
    // the blending factors would write it unchanged (the same pixels, without
    // reading the target); off, every batch blends as the state says.
    bool opaqueWithoutBlending = true;
    // Draws a batch whose every vertex colour is opaque white through the
    // built-in programs' white-colour variants, or the current user shader's
    // (the same pixels, with no colour carried to each); off, through the
    // programs that multiply.
    bool whiteColourPrograms = true;
    VertexBatchStats stats;
};
extern VertexBatch g_VertexBatch;

// Room for n vertices at the end of the batch; the caller writes exactly n.
void* VertexBatch_Alloc(int32_t primType, GPUTexture* texture, uint32_t format, uint32_t n);
// Room for quads x 4 vertices, each quad's corners in order around it (the
// triangles c0 c1 c2 and c2 c3 c0 are drawn); null when quads is 0 or above
// VertexBatch_MaxQuads().
void* VertexBatch_AllocQuads(GPUTexture* texture, uint32_t format, uint32_t quads);
// One quad of corners c0 c1 c2 c3 (each one vertex of the format): joins an
// open plain triangle list of the same texture and format as the triangles
// c0 c1 c2 and c2 c3 c0, so that quads among arbitrary triangles share their
// draw; otherwise written as a quad of the quad kind.
void VertexBatch_AddQuad(GPUTexture* texture, uint32_t format, const void* corners);
void VertexBatch_Unalloc(uint32_t n);
// As VertexBatch_AllocQuads, for quads of opaque texels only at full vertex
// alpha: every pixel they cover samples the centre of an opaque texel, so a
// program that keeps the texel's alpha gives it alpha 1. They keep a batch
// of their own, and that batch is drawn with blending off where the blend
// factors make an opaque source replace the target anyway (source one or
// source alpha, destination zero or inverse source alpha, for colour and
// alpha): the same picture, and the renderer neither reads the target nor
// keeps what such a batch covers whole.
void* VertexBatch_AllocOpaqueQuads(GPUTexture* texture, uint32_t format, uint32_t quads);
// A batch holds as many vertices as 16-bit indices reach, of the widest
// built-in format.
constexpr uint32_t VertexBatch_MaxVerts() { return 0x10000; }
constexpr uint32_t VertexBatch_MaxBytes() { return VertexBatch_MaxVerts() * 36; }
constexpr uint32_t VertexBatch_MaxQuads() { return VertexBatch_MaxVerts() / 4; }
// Draws the open batch, then applies dirty render states (even with no batch open).
void VertexBatch_Flush();
void VertexBatch_EndFrame();
// Bytes per vertex of a format; an unknown handle reports itself and counts as 1.
uint32_t VertexFormat_Size(uint32_t format);

// The one draw routine, for batches and script vertex buffers alike.
void Graphics_DrawVertexBuffer(int32_t primType, uint32_t vertexCount, uint32_t byteOffset, uint32_t format,
                               GfxBuffer* buffer);

// Device buffers of script vertex buffers.
struct VertexBufferDevice {
    GfxBuffer* buffer = nullptr;
    uint32_t format = 0, stride = 0, flags = 0, size = 0;
};
bool VertexBuffer_CreateDevice(VertexBufferDevice* record, uint32_t format, uint32_t vertexCount, uint32_t flags);
void VertexBuffer_Update(VertexBufferDevice* record, const void* data, uint32_t length);
void VertexBuffer_ReleaseDevice(VertexBufferDevice* record);
void VertexBuffer_Draw(int32_t primType, uint32_t vertexCount, uint32_t byteOffset, uint32_t format,
                       GPUTexture* texture, VertexBufferDevice* record);
inline bool VertexBuffer_DeviceReady(const VertexBufferDevice*) { return true; }
inline bool VertexBatch_CanDrawDirect(int32_t primType) { return primType != PRIM_TRIANGLEFAN; }
inline bool VertexFormat_HasPositionColour(uint32_t elementMask) { return (elementMask & 6) == 6; }

// The built-in programs and input layouts.
void VertexBuilder_CreateAll();
void VertexBuilder_ReleaseAll();
// Clears the bound targets: colour 0xAABBGGRR, flags bit 0 colour, bit 1 depth and stencil.
uint8_t Graphics_ClearTargets(uint32_t colour, float depth, uint32_t flags);
