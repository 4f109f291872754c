// The device layer: the one door between the runner's drawing code and the GPU.
//
// Everything above this header speaks in the runner's own device vocabulary:
// numbered formats, bind flags, usages, map types, blend factors, comparison
// and stencil operations, filters, address modes, topologies and result codes,
// with the numbers the drawing code stores in its state records and reports in
// its messages. Below it sit two back ends: `gl/` (OpenGL 3.3 core through
// libepoxy, windowed through SDL or headless through EGL) and `null/` (a
// complete device that draws nothing; tests use it to watch what is drawn).
//
// Conventions that hold above the layer, whatever the back end:
//   - Render targets and textures keep row 0 at the top. Every vertex program
//     ends with an epilogue added by the layer that negates y and maps z from
//     0..1 to the back end's range, so drawing into a target and reading it
//     back, or sampling it as a texture, sees the rows in the same order as
//     uploads. Only presenting to a window flips the picture.
//   - Viewport and scissor rectangles have their origin at the top-left pixel.
//   - Clears write the whole view: they ignore the scissor rectangle and the
//     colour, depth and stencil write masks.
//   - Faces whose corners run clockwise on screen are front faces.
//   - Every texture is complete at the mip levels it was created with.
//
// Objects are plain heap objects created by the device and destroyed with
// Gfx_Release; an object outliving its device becomes inert.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Result codes, with the numbers the runner's device error report prints.
using GfxResult = int32_t;
constexpr GfxResult GFX_OK = 0;
constexpr GfxResult GFX_E_FAIL = (int32_t)0x80004005;
constexpr GfxResult GFX_E_INVALIDARG = (int32_t)0x80070057;
constexpr GfxResult GFX_E_OUTOFMEMORY = (int32_t)0x8007000E;
constexpr GfxResult GFX_E_NOTIMPL = (int32_t)0x80004001;
constexpr GfxResult GFX_ERROR_INVALID_CALL = (int32_t)0x887A0001;
constexpr GfxResult GFX_ERROR_DEVICE_REMOVED = (int32_t)0x887A0005;
constexpr GfxResult GFX_ERROR_DEVICE_RESET = (int32_t)0x887A0007;
constexpr GfxResult GFX_ERROR_NOT_CURRENTLY_AVAILABLE = (int32_t)0x887A0022;
constexpr GfxResult GFX_STATUS_OCCLUDED = (int32_t)0x087A0001;
inline bool Gfx_Failed(GfxResult r) { return r < 0; }

// Pixel and vertex-element formats.
enum GfxFormat : uint32_t {
    GFX_FORMAT_UNKNOWN = 0,
    GFX_FORMAT_R32G32B32A32_FLOAT = 2,
    GFX_FORMAT_R32G32B32_FLOAT = 6,
    GFX_FORMAT_R32G32_FLOAT = 16,
    GFX_FORMAT_R8G8B8A8_UNORM = 28,
    GFX_FORMAT_R8G8B8A8_UINT = 30,
    GFX_FORMAT_R32_FLOAT = 41,
    GFX_FORMAT_R32_UINT = 42,
    GFX_FORMAT_D24_UNORM_S8_UINT = 45,
    GFX_FORMAT_R16_FLOAT = 54,
    GFX_FORMAT_R16_UINT = 57,
    GFX_FORMAT_BC1_UNORM = 71,
    GFX_FORMAT_BC2_UNORM = 74,
    GFX_FORMAT_BC3_UNORM = 77,
    GFX_FORMAT_B5G6R5_UNORM = 85,
    GFX_FORMAT_B8G8R8A8_UNORM = 87,
    // Four bits a channel, half the memory of R8G8B8A8: given R8G8B8A8
    // pixels as R8G8B8A8 is (the device narrows them), for pictures whose
    // every channel is a multiple of 17, which four bits keep exactly.
    GFX_FORMAT_B4G4R4A4_UNORM = 115,
};
// Bytes per pixel of an uncompressed format, 0 for the others.
uint32_t Gfx_FormatBytes(GfxFormat format);
// The four-bit texels (blue in the lowest four bits, then green, red and
// alpha) of pixels whose every channel is a multiple of 17, as four bits keep
// them exactly (each channel's top four bits are its value), rows
// `fromPitch` bytes apart into rows of `width` texels. `to` may be `from`
// itself when its rows lie together (each texel is read before its place is
// written).
void Gfx_FourBitTexels(const void* from, uint32_t width, uint32_t height, uint32_t fromPitch, void* to);

// Bind flags.
constexpr uint32_t GFX_BIND_VERTEX_BUFFER = 0x1;
constexpr uint32_t GFX_BIND_INDEX_BUFFER = 0x2;
constexpr uint32_t GFX_BIND_CONSTANT_BUFFER = 0x4;
constexpr uint32_t GFX_BIND_SHADER_RESOURCE = 0x8;
constexpr uint32_t GFX_BIND_RENDER_TARGET = 0x20;
constexpr uint32_t GFX_BIND_DEPTH_STENCIL = 0x40;

enum GfxUsage : uint32_t { GFX_USAGE_DEFAULT = 0, GFX_USAGE_IMMUTABLE = 1, GFX_USAGE_DYNAMIC = 2, GFX_USAGE_STAGING = 3 };
constexpr uint32_t GFX_CPU_ACCESS_WRITE = 0x10000;
constexpr uint32_t GFX_CPU_ACCESS_READ = 0x20000;

enum GfxMap : uint32_t {
    GFX_MAP_READ = 1,
    GFX_MAP_WRITE = 2,
    GFX_MAP_READ_WRITE = 3,
    GFX_MAP_WRITE_DISCARD = 4,       // the old contents may go; the GPU keeps what it still draws from
    GFX_MAP_WRITE_NO_OVERWRITE = 5,  // the caller promises not to touch bytes a queued draw reads
};

// Blend factors, comparisons, stencil operations.
enum GfxBlend : uint32_t {
    GFX_BLEND_ZERO = 1, GFX_BLEND_ONE = 2, GFX_BLEND_SRC_COLOR = 3, GFX_BLEND_INV_SRC_COLOR = 4,
    GFX_BLEND_SRC_ALPHA = 5, GFX_BLEND_INV_SRC_ALPHA = 6, GFX_BLEND_DEST_ALPHA = 7, GFX_BLEND_INV_DEST_ALPHA = 8,
    GFX_BLEND_DEST_COLOR = 9, GFX_BLEND_INV_DEST_COLOR = 10, GFX_BLEND_SRC_ALPHA_SAT = 11,
    GFX_BLEND_BLEND_FACTOR = 14, GFX_BLEND_INV_BLEND_FACTOR = 15,
};
enum GfxBlendOp : uint32_t { GFX_BLEND_OP_ADD = 1, GFX_BLEND_OP_SUBTRACT = 2, GFX_BLEND_OP_REV_SUBTRACT = 3,
                             GFX_BLEND_OP_MIN = 4, GFX_BLEND_OP_MAX = 5 };
enum GfxComparison : uint32_t {
    GFX_COMPARISON_NEVER = 1, GFX_COMPARISON_LESS = 2, GFX_COMPARISON_EQUAL = 3, GFX_COMPARISON_LESS_EQUAL = 4,
    GFX_COMPARISON_GREATER = 5, GFX_COMPARISON_NOT_EQUAL = 6, GFX_COMPARISON_GREATER_EQUAL = 7,
    GFX_COMPARISON_ALWAYS = 8,
};
enum GfxStencilOp : uint32_t {
    GFX_STENCIL_OP_KEEP = 1, GFX_STENCIL_OP_ZERO = 2, GFX_STENCIL_OP_REPLACE = 3, GFX_STENCIL_OP_INCR_SAT = 4,
    GFX_STENCIL_OP_DECR_SAT = 5, GFX_STENCIL_OP_INVERT = 6, GFX_STENCIL_OP_INCR = 7, GFX_STENCIL_OP_DECR = 8,
};
enum GfxFill : uint32_t { GFX_FILL_WIREFRAME = 2, GFX_FILL_SOLID = 3 };
enum GfxCull : uint32_t { GFX_CULL_NONE = 1, GFX_CULL_FRONT = 2, GFX_CULL_BACK = 3 };

// Filter: the sum of the linear bits, or anisotropic.
constexpr uint32_t GFX_FILTER_MIP_LINEAR = 0x1;
constexpr uint32_t GFX_FILTER_MAG_LINEAR = 0x4;
constexpr uint32_t GFX_FILTER_MIN_LINEAR = 0x10;
constexpr uint32_t GFX_FILTER_ANISOTROPIC = 0x55;
enum GfxAddress : uint32_t { GFX_ADDRESS_WRAP = 1, GFX_ADDRESS_MIRROR = 2, GFX_ADDRESS_CLAMP = 3, GFX_ADDRESS_BORDER = 4 };

enum GfxTopology : uint32_t {
    GFX_TOPOLOGY_POINTLIST = 1, GFX_TOPOLOGY_LINELIST = 2, GFX_TOPOLOGY_LINESTRIP = 3,
    GFX_TOPOLOGY_TRIANGLELIST = 4, GFX_TOPOLOGY_TRIANGLESTRIP = 5,
};

constexpr uint32_t GFX_CLEAR_DEPTH = 0x1;
constexpr uint32_t GFX_CLEAR_STENCIL = 0x2;

// Feature levels: the capability tier a device offers, numbered 0xMm00.
constexpr uint32_t GFX_FEATURE_LEVEL_9_1 = 0x9100, GFX_FEATURE_LEVEL_9_2 = 0x9200, GFX_FEATURE_LEVEL_9_3 = 0x9300,
                   GFX_FEATURE_LEVEL_10_0 = 0xa000, GFX_FEATURE_LEVEL_10_1 = 0xa100,
                   GFX_FEATURE_LEVEL_11_0 = 0xb000, GFX_FEATURE_LEVEL_11_1 = 0xb100;

enum GfxDriverType : uint32_t { GFX_DRIVER_HARDWARE = 1, GFX_DRIVER_REFERENCE = 2, GFX_DRIVER_NULL = 3, GFX_DRIVER_WARP = 5 };

struct GfxCaps {
    uint32_t featureLevel = 0;
    GfxDriverType driverType = GFX_DRIVER_NULL;
    int32_t maxTextureSize = 0;
    float maxAnisotropy = 1.0f;  // 1 when anisotropic filtering is not offered
    std::string renderer;        // the driver's own name, for the log
};

// Descriptions.
struct GfxBufferDesc {
    uint32_t byteWidth = 0;
    GfxUsage usage = GFX_USAGE_DEFAULT;
    uint32_t bindFlags = 0;
    uint32_t cpuAccess = 0;
};

struct GfxTextureDesc {
    uint32_t width = 0, height = 0;
    uint32_t mipLevels = 1;  // 0: a full chain down to 1 x 1
    GfxFormat format = GFX_FORMAT_R8G8B8A8_UNORM;
    uint32_t sampleCount = 1;
    uint32_t sampleQuality = 0;
    GfxUsage usage = GFX_USAGE_DEFAULT;
    uint32_t bindFlags = GFX_BIND_SHADER_RESOURCE;
    uint32_t cpuAccess = 0;
};

// Initial data of one mip level.
struct GfxSubresourceData {
    const void* data = nullptr;
    uint32_t rowPitch = 0;
    // A four-bit texture's texels as the device keeps them (Gfx_FourBitTexels),
    // two bytes each, in place of the four bytes of a pixel it takes otherwise.
    bool fourBitTexels = false;
};

struct GfxRenderTargetBlend {
    bool blendEnable = false;
    GfxBlend srcBlend = GFX_BLEND_ONE, destBlend = GFX_BLEND_ZERO;
    GfxBlendOp blendOp = GFX_BLEND_OP_ADD;
    GfxBlend srcBlendAlpha = GFX_BLEND_ONE, destBlendAlpha = GFX_BLEND_ZERO;
    GfxBlendOp blendOpAlpha = GFX_BLEND_OP_ADD;
    uint8_t writeMask = 15;  // 1 red, 2 green, 4 blue, 8 alpha
};
struct GfxBlendDesc {
    bool alphaToCoverage = false;
    bool independentBlend = false;
    GfxRenderTargetBlend target[4];
};

struct GfxStencilFace {
    GfxStencilOp failOp = GFX_STENCIL_OP_KEEP, depthFailOp = GFX_STENCIL_OP_KEEP, passOp = GFX_STENCIL_OP_KEEP;
    GfxComparison func = GFX_COMPARISON_ALWAYS;
};
struct GfxDepthStencilDesc {
    bool depthEnable = true;
    bool depthWriteAll = true;
    GfxComparison depthFunc = GFX_COMPARISON_LESS;
    bool stencilEnable = false;
    uint8_t stencilReadMask = 0xFF, stencilWriteMask = 0xFF;
    GfxStencilFace front, back;
};

struct GfxRasterizerDesc {
    GfxFill fill = GFX_FILL_SOLID;
    GfxCull cull = GFX_CULL_BACK;
    bool frontCounterClockwise = false;
    int32_t depthBias = 0;
    float depthBiasClamp = 0, slopeScaledDepthBias = 0;
    bool depthClip = true;
    bool scissor = false;
    bool multisample = false;
    bool antialiasedLine = false;
};

struct GfxSamplerDesc {
    uint32_t filter = GFX_FILTER_MIN_LINEAR | GFX_FILTER_MAG_LINEAR | GFX_FILTER_MIP_LINEAR;
    GfxAddress addressU = GFX_ADDRESS_CLAMP, addressV = GFX_ADDRESS_CLAMP, addressW = GFX_ADDRESS_CLAMP;
    float mipLodBias = 0;
    uint32_t maxAnisotropy = 1;
    GfxComparison comparison = GFX_COMPARISON_NEVER;
    float borderColour[4] = {0, 0, 0, 0};
    float minLod = 0, maxLod = 3.402823466e+38f;
};

// Vertex input: which attribute a semantic feeds is fixed by Gfx_SemanticLocation.
struct GfxInputElement {
    const char* semantic = "POSITION";
    uint32_t semanticIndex = 0;
    GfxFormat format = GFX_FORMAT_R32G32B32_FLOAT;
    uint32_t inputSlot = 0;
    uint32_t byteOffset = 0;
    uint32_t perInstance = 0;
};
// The attribute location a semantic feeds (programs declare their inputs at
// these locations), or -1 for a semantic the layer does not know.
int32_t Gfx_SemanticLocation(const char* semantic, uint32_t index);

enum GfxStage : uint32_t { GFX_STAGE_VERTEX = 0, GFX_STAGE_PIXEL = 1 };

// A program: a vertex stage and a pixel stage, given as GLSL 330 core source.
// Each stage's uniform blocks are bound to that stage's constant-buffer slots
// by name; samplers to pixel texture slots by name; vertex inputs named here
// are bound to their semantic's location (inputs may also carry their own
// location qualifiers).
struct GfxBlockBinding { std::string name; GfxStage stage = GFX_STAGE_VERTEX; uint32_t slot = 0; };
struct GfxSamplerBinding { std::string name; uint32_t slot = 0; };
struct GfxAttributeBinding { std::string name; std::string semantic; uint32_t semanticIndex = 0; };
struct GfxProgramDesc {
    std::string name;  // for messages
    std::string vertexSource, pixelSource;
    std::vector<GfxBlockBinding> blocks;
    std::vector<GfxSamplerBinding> samplers;
    std::vector<GfxAttributeBinding> attributes;
};

// What a linked program offers, as the back end reports it.
struct GfxReflectedMember { std::string name; uint32_t offset = 0; uint32_t size = 0; uint32_t type = 0; uint32_t arraySize = 1; };
struct GfxReflectedBlock {
    std::string name;
    uint32_t size = 0;
    bool vertexStage = false, pixelStage = false;
    int32_t slot = -1;  // bound slot, -1 when none was given
    std::vector<GfxReflectedMember> members;
};
struct GfxReflectedSampler { std::string name; int32_t slot = -1; };
struct GfxReflectedAttribute { std::string name; int32_t location = -1; };
struct GfxProgramReflection {
    std::vector<GfxReflectedBlock> blocks;
    std::vector<GfxReflectedSampler> samplers;
    std::vector<GfxReflectedAttribute> attributes;
    std::vector<GfxReflectedMember> uniforms;  // outside any block; offset holds the location
};

struct GfxViewport { float x = 0, y = 0, width = 0, height = 0, minDepth = 0, maxDepth = 1; };
struct GfxRect { int32_t left = 0, top = 0, right = 0, bottom = 0; };

class GfxDevice;

// Base of every device object.
class GfxObject {
public:
    virtual ~GfxObject() = default;
    GfxDevice* device = nullptr;  // null once the device is gone
    bool borrowed = false;        // owned by another object (a swap chain's buffer): releasing does nothing
    GfxObject* prevLive = nullptr;
    GfxObject* nextLive = nullptr;
};
void Gfx_Release(GfxObject* object);
template <typename T>
inline void Gfx_SafeRelease(T*& object) {
    if (object) { Gfx_Release(object); object = nullptr; }
}

class GfxBuffer : public GfxObject {
public:
    GfxBufferDesc desc;
};
class GfxTexture : public GfxObject {
public:
    GfxTextureDesc desc;
};
class GfxBlendState : public GfxObject { public: GfxBlendDesc desc; };
class GfxDepthStencilState : public GfxObject { public: GfxDepthStencilDesc desc; };
class GfxRasterizerState : public GfxObject { public: GfxRasterizerDesc desc; };
class GfxSamplerState : public GfxObject { public: GfxSamplerDesc desc; };
class GfxProgram : public GfxObject {
public:
    std::string name;
    GfxProgramReflection reflection;
};
class GfxInputLayout : public GfxObject {
public:
    std::vector<GfxInputElement> elements;
    std::vector<std::string> semanticNames;  // owned copies behind elements[i].semantic
};

// The chain of images shown in a window. Buffer 0 is a texture the frame is
// drawn into; presenting shows it (the only place the picture is flipped).
class GfxSwapChain : public GfxObject {
public:
    uint32_t width = 0, height = 0;
    GfxFormat format = GFX_FORMAT_B8G8R8A8_UNORM;
    uint32_t bufferCount = 1;
    bool fullscreen = false;
    // A texture of the chain's size shown by the next Present instead of
    // buffer 0 (a frame drawn one to one needs no copy into the buffer);
    // null shows buffer 0. Present clears it.
    GfxTexture* presentSource = nullptr;
    virtual GfxResult ResizeBuffers(uint32_t count, uint32_t width, uint32_t height, GfxFormat format, uint32_t flags) = 0;
    virtual GfxResult SetFullscreenState(bool fullscreen) = 0;
    virtual GfxResult GetBuffer(uint32_t index, GfxTexture** out) = 0;  // the chain keeps ownership
    virtual GfxResult Present(uint32_t syncInterval, uint32_t flags) = 0;
    // A step towards the buffer a coming ResizeBuffers to that size and
    // format will take (a resize the window is already making), made ahead
    // with what presenting it one to one needs, and scaled too when asked,
    // so the frame that resizes makes none of it; each step is a share of
    // the work fit for a frame's wait. True when no step is left (or none
    // can be made: the resize makes its own). One prepared for another
    // size goes.
    virtual bool PrepareBuffers(uint32_t width, uint32_t height, GfxFormat format, bool scaledToo) {
        (void)width;
        (void)height;
        (void)format;
        (void)scaledToo;
        return true;
    }
    // True when the output showing the chain can be waited on for its
    // vertical blank; WaitForVBlank then blocks until the next one.
    virtual bool GetContainingOutput() = 0;
    virtual GfxResult WaitForVBlank() = 0;
};

class GLContext;

struct GfxSwapChainDesc {
    uint32_t width = 0, height = 0;
    GfxFormat format = GFX_FORMAT_B8G8R8A8_UNORM;
    uint32_t bufferCount = 1;
    bool windowed = true;
    uint32_t flags = 0;
};

// Where a texture asked for with RequestTexture2D stands.
enum class GfxMade {
    Pending,  // not made yet: ask again later
    Ready,    // made: the texture is the caller's
    Failed,   // it could not be made (or the ticket is unknown): make it with CreateTexture2D
};
void Gfx_SetTexturesMadeElsewhere(bool allowed);
bool Gfx_TexturesMadeElsewhere();

// The calling thread's CPU time inside the back end's draw calls, counted
// while timing is on (the frame log turns it on). A software renderer shades
// a draw's vertices there and builds the code of a draw state it has not met
// (tens of milliseconds where its shader cache has none of it, a few where
// it has); a draw's pixels are shaded later, at the flush.
void Gfx_TimeDraws(bool on);
bool Gfx_DrawsTimed();
void Gfx_NoteDrawNanos(int64_t nanos);
int64_t Gfx_DrawMicros();

// The device and its immediate context in one object.
class GfxDevice {
public:
    virtual ~GfxDevice();

    const GfxCaps& Caps() const { return caps; }
    virtual GfxResult CheckMultisampleQualityLevels(GfxFormat format, uint32_t samples, uint32_t* levels) = 0;
    virtual GfxResult GetDeviceRemovedReason() = 0;
    // Text of the last failure that has one (shader compiler log, ...).
    const std::string& LastErrorText() const { return lastError; }

    virtual GfxResult CreateSwapChain(const GfxSwapChainDesc& desc, GfxSwapChain** out) = 0;
    virtual GfxResult CreateBuffer(const GfxBufferDesc& desc, const void* initial, GfxBuffer** out) = 0;
    virtual GfxResult CreateTexture2D(const GfxTextureDesc& desc, const GfxSubresourceData* initial, GfxTexture** out) = 0;
    virtual GfxResult CreateBlendState(const GfxBlendDesc& desc, GfxBlendState** out) = 0;
    virtual GfxResult CreateDepthStencilState(const GfxDepthStencilDesc& desc, GfxDepthStencilState** out) = 0;
    virtual GfxResult CreateRasterizerState(const GfxRasterizerDesc& desc, GfxRasterizerState** out) = 0;
    virtual GfxResult CreateSamplerState(const GfxSamplerDesc& desc, GfxSamplerState** out) = 0;
    virtual GfxResult CreateProgram(const GfxProgramDesc& desc, GfxProgram** out) = 0;
    // Fails with GFX_E_INVALIDARG when the program reads an input the elements do not describe.
    virtual GfxResult CreateInputLayout(const GfxInputElement* elements, uint32_t count, GfxProgram* signature,
                                        GfxInputLayout** out) = 0;

    // Buffers.
    virtual GfxResult Map(GfxBuffer* buffer, GfxMap type, void** data) = 0;
    virtual void Unmap(GfxBuffer* buffer) = 0;
    virtual void UpdateSubresource(GfxBuffer* buffer, uint32_t offset, uint32_t size, const void* data) = 0;
    // Textures: level 0 .. n-1; rows of rowPitch bytes, top row first.
    virtual void UpdateTexture(GfxTexture* texture, uint32_t level, int32_t x, int32_t y, uint32_t width,
                               uint32_t height, const void* data, uint32_t rowPitch) = 0;
    // Reads a rectangle of level 0 (a render target's resolved picture) into
    // rows of rowPitch bytes, top row first.
    virtual GfxResult ReadTexture(GfxTexture* texture, int32_t x, int32_t y, uint32_t width, uint32_t height,
                                  void* data, uint32_t rowPitch) = 0;
    virtual void ResolveSubresource(GfxTexture* destination, GfxTexture* multisampled) = 0;
    // Copies the rectangle (sx, sy, width, height) of level 0 of a texture to
    // (dx, dy) of another of the same format, texel for texel, whatever the
    // pipeline's state (both single-sampled colour textures, the rectangle
    // inside both). False, with nothing copied, when the device cannot.
    virtual bool CopyTextureRegion(GfxTexture* destination, int32_t dx, int32_t dy, GfxTexture* source, int32_t sx,
                                   int32_t sy, uint32_t width, uint32_t height) {
        (void)destination, (void)dx, (void)dy, (void)source, (void)sx, (void)sy, (void)width, (void)height;
        return false;
    }
    // Draws the texels `from` of level 0 of a texture over the rectangle `to`
    // of another, in their pixels (top row first), each pixel taking the
    // texel its centre lies in, replacing what was there whatever the
    // pipeline's state. False, with nothing drawn, when the device cannot.
    bool StretchTexture(GfxTexture* destination, const GfxRect& to, GfxTexture* source, const GfxRect& from) {
        return StretchTextures(destination, source, &to, &from, 1);
    }
    // The same for `count` pairs of rectangles at once (to[i] from from[i]),
    // in as few draws as the device can.
    virtual bool StretchTextures(GfxTexture* destination, GfxTexture* source, const GfxRect* to, const GfxRect* from,
                                 size_t count) {
        (void)destination, (void)source, (void)to, (void)from, (void)count;
        return false;
    }

    // Blank textures made elsewhere than on the calling thread, where the
    // device can (a software renderer fills a texture's storage as it makes
    // it, most of what putting a large texture up costs). RequestTexture2D
    // answers a ticket for a texture of one level sampled by shaders alone,
    // or 0 when the device makes none elsewhere (CreateTexture2D makes it
    // then); TakeTexture2D gives the ticket's texture once it is made and
    // may be used; a ticket not wanted any more is cancelled, and its
    // texture goes, made or not. Gfx_SetTexturesMadeElsewhere(false) keeps
    // every device to CreateTexture2D.
    virtual uint64_t RequestTexture2D(const GfxTextureDesc& desc) {
        (void)desc;
        return 0;
    }
    virtual GfxMade TakeTexture2D(uint64_t ticket, GfxTexture** out) {
        (void)ticket;
        *out = nullptr;
        return GfxMade::Failed;
    }
    virtual void CancelTexture2D(uint64_t ticket) { (void)ticket; }
    // A texture as RequestTexture2D would give, made ahead and there now;
    // false, with nothing asked, when there is none.
    virtual bool TakeSpareTexture2D(const GfxTextureDesc& desc, GfxTexture** out) {
        (void)desc;
        *out = nullptr;
        return false;
    }
    // Tests: while held, textures asked for are not made; how many spare
    // textures are made ahead (a device that makes textures elsewhere keeps
    // a few of the largest kind asked for, so one asked for when it is
    // needed at once is there; a texture of that kind that goes is kept as
    // one while there are fewer, and handed out once the draws already
    // submitted that read it are done).
    virtual void HoldTextureMaking(bool held) { (void)held; }
    virtual int32_t SpareTextures() { return 0; }
    // Tests: how many kinds of present the device has made ready (a
    // software renderer builds a program for each at its first use).
    virtual int32_t PresentKindsReady() { return 0; }

    // Pipeline.
    virtual void IASetVertexBuffer(GfxBuffer* buffer, uint32_t stride, uint32_t byteOffset) = 0;
    // Index buffers hold GFX_FORMAT_R16_UINT or GFX_FORMAT_R32_UINT indices.
    virtual void IASetIndexBuffer(GfxBuffer* buffer, GfxFormat format, uint32_t byteOffset) = 0;
    virtual void IASetInputLayout(GfxInputLayout* layout) = 0;
    virtual void IASetPrimitiveTopology(GfxTopology topology) = 0;
    virtual void SetProgram(GfxProgram* program) = 0;
    virtual void VSSetConstantBuffer(uint32_t slot, GfxBuffer* buffer) = 0;
    virtual void PSSetConstantBuffer(uint32_t slot, GfxBuffer* buffer) = 0;
    virtual void PSSetShaderResource(uint32_t slot, GfxTexture* texture) = 0;
    virtual void PSSetSampler(uint32_t slot, GfxSamplerState* sampler) = 0;
    virtual void OMSetBlendState(GfxBlendState* state, const float factor[4], uint32_t sampleMask) = 0;
    virtual void OMSetDepthStencilState(GfxDepthStencilState* state, uint32_t stencilRef) = 0;
    virtual void OMSetRenderTargets(uint32_t count, GfxTexture* const* colour, GfxTexture* depth) = 0;
    virtual void RSSetState(GfxRasterizerState* state) = 0;
    virtual void RSSetViewport(const GfxViewport& viewport) = 0;
    virtual void RSSetScissorRect(const GfxRect& rect) = 0;
    virtual void ClearRenderTargetView(GfxTexture* target, const float rgba[4]) = 0;
    virtual void ClearDepthStencilView(GfxTexture* depth, uint32_t flags, float depthValue, uint8_t stencil) = 0;
    virtual void Draw(uint32_t vertexCount, uint32_t startVertex) = 0;
    // Draws indexCount indices from startIndex on; each index is added to baseVertex.
    virtual void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) = 0;
    virtual void Flush() = 0;

    // Bookkeeping of live objects (back ends link every object they create).
    void Link(GfxObject* object);
    void Unlink(GfxObject* object);
    // Called when an object is released while its device lives.
    virtual void DestroyObject(GfxObject* object) = 0;

protected:
    GfxCaps caps;
    std::string lastError;
    GfxObject* liveHead = nullptr;
    // Detaches every live object; back ends call it before their context goes.
    void OrphanAll();
};

// Back ends. The OpenGL device draws with the given context, which must be
// current on the calling thread for the device's lifetime; the device does not
// own it.
GfxResult Gfx_CreateGLDevice(GLContext* context, GfxDevice** out);
GfxResult Gfx_CreateNullDevice(GfxDevice** out);
