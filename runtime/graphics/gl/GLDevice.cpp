// The OpenGL 3.3 core back end of the device layer.
//
// GL state is owned here and shadowed: the layer applies each state object when
// it is bound and remembers what it set, so that clears, blits and uploads can
// step around the scissor, the write masks and the framebuffer bindings and
// put them back. Every render target is a framebuffer object, the swap chain's
// buffer included; presenting blits that buffer, flipped, into the window.
//
// Row order: because every vertex program ends by negating y, the top row of
// anything drawn lands in row 0 of its target, which is also where uploads put
// a texture's top row and where read-backs start. Viewports and scissors are
// therefore passed through unchanged, and faces that are clockwise on screen
// are counter-clockwise in GL's window space.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstring>
#include <ctime>
#include <string>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "runtime/core/FrameTrace.h"
#include "runtime/graphics/BitmapScale.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/gl/GLContext.h"
#include "runtime/graphics/gl/GLDrawCensus.h"
#include "runtime/graphics/gl/GLStates.h"
#include "runtime/graphics/gl/GLStateWarmer.h"
#include "runtime/graphics/gl/GLTextureMaker.h"

namespace {

using namespace GLStates;

constexpr uint32_t MAX_TARGETS = 4;
constexpr uint32_t MAX_TEXTURE_SLOTS = 16;
constexpr uint32_t MAX_CB_SLOTS = 14;
constexpr uint32_t PIXEL_CB_BASE = 16;  // pixel-stage constant buffers use binding points 16 + slot
constexpr uint32_t MAX_ATTRIBUTES = 16;

// Whether a blit copies one format's texels into the other's unchanged: the
// same format, or a four-bit page into eight bits a channel (each channel
// widens exactly).
bool SameTexels(const TexFormat& to, const TexFormat& from) {
    return to.internal == from.internal || (to.internal == GL_RGBA8 && from.internal == GL_RGBA4);
}

// A four-bit page's texels as the renderer keeps them, from the bytes a
// page gives: the renderer stores these as they come, where from bytes it
// converts each texel, about three times the time of a page's making.
const uint16_t* FourBitTexels(const void* data, uint32_t width, uint32_t height, uint32_t rowPitch,
                              std::vector<uint16_t>* scratch) {
    scratch->resize((size_t)width * height);
    Gfx_FourBitTexels(data, width, height, rowPitch, scratch->data());
    return scratch->data();
}

// The texels of four-bit rows converted at a time on their way up: a page
// converted whole would hold a second copy of half its size beside the
// bytes given and the texture made, the process's highest moment where a
// large page is made in the frame that first draws it.
constexpr uint32_t kFourBitBandTexels = 64 * 1024;

// Drains the error queue; the first error decides the result.
GfxResult TakeGLError() {
    GLenum first = GL_NO_ERROR;
    for (int i = 0; i < 32; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        if (first == GL_NO_ERROR) first = e;
    }
    if (first == GL_NO_ERROR) return GFX_OK;
    return first == GL_OUT_OF_MEMORY ? GFX_E_OUTOFMEMORY : GFX_E_INVALIDARG;
}

uint32_t UniformTypeBytes(GLenum type) {
    switch (type) {
        case GL_FLOAT: case GL_INT: case GL_UNSIGNED_INT: case GL_BOOL: return 4;
        case GL_FLOAT_VEC2: case GL_INT_VEC2: case GL_UNSIGNED_INT_VEC2: case GL_BOOL_VEC2: return 8;
        case GL_FLOAT_VEC3: case GL_INT_VEC3: case GL_UNSIGNED_INT_VEC3: case GL_BOOL_VEC3: return 12;
        case GL_FLOAT_VEC4: case GL_INT_VEC4: case GL_UNSIGNED_INT_VEC4: case GL_BOOL_VEC4: return 16;
        case GL_FLOAT_MAT2: return 32;
        case GL_FLOAT_MAT3: return 48;
        case GL_FLOAT_MAT4: return 64;
        default: return 4;
    }
}

bool IsSamplerType(GLenum type) {
    switch (type) {
        case GL_SAMPLER_2D: case GL_SAMPLER_2D_SHADOW: case GL_SAMPLER_2D_MULTISAMPLE: case GL_INT_SAMPLER_2D:
        case GL_UNSIGNED_INT_SAMPLER_2D: case GL_SAMPLER_3D: case GL_SAMPLER_CUBE: case GL_SAMPLER_1D:
            return true;
        default: return false;
    }
}

// The layer's epilogue: the source's main runs first, then the position is
// taken from top-left row order and 0..1 depth to GL's clip space. The
// source's own line numbers are kept for the compiler's messages.
std::string VertexSourceWithEpilogue(const std::string& source) {
    std::string head, body;
    size_t v = source.find("#version");
    int firstBodyLine = 1;
    if (v != std::string::npos) {
        size_t eol = source.find('\n', v);
        if (eol == std::string::npos) eol = source.size();
        head = source.substr(0, eol) + "\n";
        body = eol < source.size() ? source.substr(eol + 1) : std::string();
        firstBodyLine = 1 + (int)std::count(head.begin(), head.end(), '\n');
    } else {
        head = "#version 330 core\n";
        body = source;
    }
    return head + "#define main kv_program_main\n#line " + std::to_string(firstBodyLine) + "\n" + body +
           "\n#undef main\nvoid main() {\n    kv_program_main();\n    gl_Position.y = -gl_Position.y;\n"
           "    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;\n}\n";
}

class GLDevice;

class GLBufferImpl final : public GfxBuffer {
public:
    GLuint id = 0;
    bool mapped = false;
};

class GLTextureImpl final : public GfxTexture {
public:
    GLuint id = 0;
    GLenum target = GL_TEXTURE_2D;
    TexFormat format;
    uint32_t levels = 1;
    bool made = false;  // made by the texture maker (its storage whole, ahead)
    // A depth-stencil texture's clear not made yet (GFX_CLEAR_DEPTH,
    // GFX_CLEAR_STENCIL bits) and its values: made the moment anything
    // needs the texture's contents.
    uint32_t pendingClear = 0;
    float pendingDepth = 1;
    uint8_t pendingStencil = 0;
    // The storage of a depth-stencil texture or of a swap chain's buffer,
    // not made yet: made the moment the texture is first attached, bound or
    // written. The software renderer fills a texture's storage as it makes
    // it, so a window-sized depth buffer that no draw tests, or a chain
    // buffer the present never needs (the screen target is shown in its
    // place), would otherwise cost its whole size.
    bool storageDue = false;
    // A clear of the whole of such a colour texture, made with its storage.
    bool pendingColour = false;
    float pendingRgba[4] = {0, 0, 0, 0};
};

class GLBlendImpl final : public GfxBlendState {};
class GLDepthImpl final : public GfxDepthStencilState {};
class GLRasterImpl final : public GfxRasterizerState {};
class GLSamplerImpl final : public GfxSamplerState { public: GLuint id = 0; };
class GLProgramImpl final : public GfxProgram {
public:
    GLuint id = 0;
    std::vector<uint32_t> sampledSlots;  // the texture slots its samplers read, in order
    uint64_t sourceHash = 0;             // DrawStateList_SourceHash of what it compiled
};

class GLLayoutImpl final : public GfxInputLayout {
public:
    struct Attribute {
        GLuint location;
        AttribFormat format;
        uint32_t offset;
    };
    std::vector<Attribute> attributes;
    uint32_t locationMask = 0;
};

class GLSwapChainImpl final : public GfxSwapChain {
public:
    GLDevice* owner = nullptr;
    GLTextureImpl* buffer = nullptr;
    GLTextureImpl* prepared = nullptr;  // the buffer a coming resize takes
    ~GLSwapChainImpl() override {  // orphaned: the names went with the context
        delete buffer;
        delete prepared;
    }
    GfxResult ResizeBuffers(uint32_t count, uint32_t w, uint32_t h, GfxFormat f, uint32_t flags) override;
    bool PrepareBuffers(uint32_t w, uint32_t h, GfxFormat f, bool scaledToo) override;
    GfxResult SetFullscreenState(bool on) override { fullscreen = on; return GFX_OK; }
    GfxResult GetBuffer(uint32_t index, GfxTexture** out) override {
        if (!out) return GFX_E_INVALIDARG;
        *out = index == 0 ? buffer : nullptr;
        return *out ? GFX_OK : GFX_E_INVALIDARG;
    }
    GfxResult Present(uint32_t syncInterval, uint32_t flags) override;
    // Neither windowing side lets a program wait for one output's vertical
    // blank; presenting with an interval is the only synchronisation offered.
    bool GetContainingOutput() override { return false; }
    GfxResult WaitForVBlank() override { return GFX_E_NOTIMPL; }
};

class GLDevice final : public GfxDevice {
public:
    explicit GLDevice(GLContext* c) : context(c) {}
    ~GLDevice() override;
    bool Init();

    GfxResult CheckMultisampleQualityLevels(GfxFormat format, uint32_t samples, uint32_t* levels) override;
    GfxResult GetDeviceRemovedReason() override { return GFX_OK; }
    GfxResult CreateSwapChain(const GfxSwapChainDesc& desc, GfxSwapChain** out) override;
    GfxResult CreateBuffer(const GfxBufferDesc& desc, const void* initial, GfxBuffer** out) override;
    GfxResult CreateTexture2D(const GfxTextureDesc& desc, const GfxSubresourceData* initial, GfxTexture** out) override;
    GfxResult CreateBlendState(const GfxBlendDesc& desc, GfxBlendState** out) override;
    GfxResult CreateDepthStencilState(const GfxDepthStencilDesc& desc, GfxDepthStencilState** out) override;
    GfxResult CreateRasterizerState(const GfxRasterizerDesc& desc, GfxRasterizerState** out) override;
    GfxResult CreateSamplerState(const GfxSamplerDesc& desc, GfxSamplerState** out) override;
    GfxResult CreateProgram(const GfxProgramDesc& desc, GfxProgram** out) override;
    GfxResult CreateInputLayout(const GfxInputElement* elements, uint32_t count, GfxProgram* signature,
                                GfxInputLayout** out) override;
    GfxResult Map(GfxBuffer* buffer, GfxMap type, void** data) override;
    void Unmap(GfxBuffer* buffer) override;
    void UpdateSubresource(GfxBuffer* buffer, uint32_t offset, uint32_t size, const void* data) override;
    void UpdateTexture(GfxTexture* texture, uint32_t level, int32_t x, int32_t y, uint32_t width, uint32_t height,
                       const void* data, uint32_t rowPitch) override;
    GfxResult ReadTexture(GfxTexture* texture, int32_t x, int32_t y, uint32_t width, uint32_t height, void* data,
                          uint32_t rowPitch) override;
    void ResolveSubresource(GfxTexture* destination, GfxTexture* multisampled) override;
    bool CopyTextureRegion(GfxTexture* destination, int32_t dx, int32_t dy, GfxTexture* source, int32_t sx, int32_t sy,
                           uint32_t width, uint32_t height) override;
    bool StretchTextures(GfxTexture* destination, GfxTexture* source, const GfxRect* to, const GfxRect* from,
                         size_t count) override;
    void IASetVertexBuffer(GfxBuffer* buffer, uint32_t stride, uint32_t byteOffset) override;
    void IASetIndexBuffer(GfxBuffer* buffer, GfxFormat format, uint32_t byteOffset) override;
    void IASetInputLayout(GfxInputLayout* layout) override;
    void IASetPrimitiveTopology(GfxTopology topology) override { mode = TopologyOf(topology); }
    void SetProgram(GfxProgram* program) override;
    void VSSetConstantBuffer(uint32_t slot, GfxBuffer* buffer) override;
    void PSSetConstantBuffer(uint32_t slot, GfxBuffer* buffer) override;
    void PSSetShaderResource(uint32_t slot, GfxTexture* texture) override;
    void PSSetSampler(uint32_t slot, GfxSamplerState* sampler) override;
    void OMSetBlendState(GfxBlendState* state, const float factor[4], uint32_t sampleMask) override;
    void OMSetDepthStencilState(GfxDepthStencilState* state, uint32_t stencilRef) override;
    void OMSetRenderTargets(uint32_t count, GfxTexture* const* colour, GfxTexture* depth) override;
    void RSSetState(GfxRasterizerState* state) override;
    void RSSetViewport(const GfxViewport& viewport) override;
    void RSSetScissorRect(const GfxRect& rect) override;
    void ClearRenderTargetView(GfxTexture* target, const float rgba[4]) override;
    void ClearDepthStencilView(GfxTexture* depth, uint32_t flags, float depthValue, uint8_t stencil) override;
    void Draw(uint32_t vertexCount, uint32_t startVertex) override;
    void DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) override;
    void Flush() override { glFlush(); }
    void DestroyObject(GfxObject* object) override;
    uint64_t RequestTexture2D(const GfxTextureDesc& desc) override;
    GfxMade TakeTexture2D(uint64_t ticket, GfxTexture** out) override;
    void CancelTexture2D(uint64_t ticket) override;
    bool TakeSpareTexture2D(const GfxTextureDesc& desc, GfxTexture** out) override;
    void HoldTextureMaking(bool held) override {
        if (Maker()) maker->Hold(held);
    }
    int32_t SpareTextures() override { return maker ? maker->SparesMade() : 0; }
    int32_t PresentKindsReady() override { return std::popcount(presentKindsReady); }

    // Swap chain support.
    GfxResult MakeChainBuffer(GLSwapChainImpl* chain, uint32_t width, uint32_t height, GfxFormat format);
    GfxResult PrepareChainBuffer(GLSwapChainImpl* chain, uint32_t width, uint32_t height, GfxFormat format,
                                 bool scaledToo);
    void DropChainBuffer(GLTextureImpl*& buffer);
    GfxResult PresentChain(GLSwapChainImpl* chain, uint32_t interval);
    void WarmPresentBlits(GLTextureImpl* source, bool scaledToo);
    void WarmScaledBlitOfLaterBuffers(GfxFormat format);
    bool WarmPresentBlit(GLTextureImpl* source, bool scaled);
    GLuint BuildCopyProgram(const char* vertex, const char* pixel);
    void MakeCopySamplers();
    void BlitToWindow(GLTextureImpl* source, int width, int height, int toWidth, int toHeight);

private:
    // The window's present drawn with a program of the device's own (a
    // flipped quad, nearest or linear), made at the first present; false
    // where it cannot be made, and the present blits instead.
    bool DrawToWindow(GLTextureImpl* source, int width, int height, int toWidth, int toHeight);
    GLuint presentProgram = 0;
    GLint presentRegion = -1;
    // StretchTextures' program (0: not made yet, or it could not be) and its
    // rectangle's uniform.
    GLuint stretchProgram = 0;
    GLint stretchRect = -1, stretchFrom = -1;
    bool stretchTried = false;
    GLuint presentSamplers[2] = {0, 0};  // nearest, linear
    bool presentTried = false;
    // The kinds of present blit made so far (PresentKind's bits).
    uint32_t presentKindsReady = 0;
    // The presents to come until the scaled blits of the chain's first
    // buffer are made (0: made, or no chain yet).
    int scaledBlitsDue = 0;
    GLContext* context;
    // Makes blank textures on its own thread; started with the device when
    // textures may be made elsewhere, else at the first request, once (none
    // where the context gives no shared one).
    GLTextureMaker* maker = nullptr;
    bool makerTried = false;
    std::unordered_map<uint64_t, GfxTextureDesc> requested;  // what each ticket asked for
    std::vector<uint16_t> fourBits;  // a band of a four-bit page's texels on their way up
    std::vector<uint32_t> magnifyRows;  // MagnifyHere's rows read back and magnified
    std::vector<GfxRect> stretchTo, stretchFromRects;  // StretchTextures' pieces left to draw
    // StretchTexture on our side, for a whole-number magnification of a large
    // rectangle on a software renderer; false, with nothing copied, where it
    // does not apply.
    bool MagnifyHere(GLTextureImpl* d, const GfxRect& to, GLTextureImpl* s, const GfxRect& from);
    // A texture the maker made, as this device's own.
    GLTextureImpl* AdoptMade(GLuint id, const GfxTextureDesc& desc);
    bool MakerMakes(const GfxTextureDesc& desc, TexFormat* f) const;
    // A texture going that the maker could have made: it keeps it as a
    // spare when it wants one of that kind (true), so it makes one fewer.
    bool GiveBack(GLTextureImpl* t) {
        TexFormat f;
        return maker && t->target == GL_TEXTURE_2D && t->levels == 1 && MakerMakes(t->desc, &f) &&
               maker->GiveBack(t->id, t->desc.width, t->desc.height, f.internal, f.format, f.type);
    }
    GLTextureMaker* Maker() {
        if (!makerTried) {
            makerTried = true;
            std::string error;
            maker = GLTextureMaker::Start(context, &error);
            if (!maker) {
                lastError = error;
                // Once a run: a device made anew meets the same context.
                static bool told = false;
                if (!told) Graphics_Console("Page textures are made on the main thread: %s\n", error.c_str());
                told = true;
            }
        }
        return maker;
    }
    GLuint vao = 0, drawFbo = 0, scratchFbo = 0, readFbo = 0;
    GLuint uploadUnit = 0;
    bool hasAnisotropy = false;

    // What is bound.
    GLBufferImpl* vertexBuffer = nullptr;
    uint32_t vertexStride = 0, vertexOffset = 0;
    // The offset the attribute pointers were set up with. A later offset a
    // whole number of vertices behind it is drawn by moving the first vertex
    // instead of pointing every attribute anew.
    uint32_t attributeOffset = 0;
    GLBufferImpl* indexBuffer = nullptr;
    GLenum indexType = GL_UNSIGNED_SHORT;
    uint32_t indexSize = 2, indexOffset = 0;
    GLuint boundElements = 0;  // the element buffer of the one vertex array
    GLLayoutImpl* layout = nullptr;
    bool vertexDirty = true;
    uint32_t enabledAttributes = 0;
    GLenum mode = GL_POINTS;
    GLProgramImpl* program = nullptr;
    GfxBlendState* blendState = nullptr;
    GfxDepthStencilState* depthState = nullptr;
    GfxRasterizerState* rasterState = nullptr;
    GLSamplerImpl* samplers[MAX_TEXTURE_SLOTS] = {};
    GLTextureImpl* colourTargets[MAX_TARGETS] = {};
    // What the draw framebuffer has attached of them: a target whose storage
    // waits is attached at the first draw into it (colourWaiting till then).
    GLTextureImpl* attachedColour[MAX_TARGETS] = {};
    bool colourWaiting = false;
    // The depth-stencil texture of the targets, and the one attached to the
    // draw framebuffer: it is attached only once a draw tests depth or
    // stencil, and clears of it wait until then, so that a frame that never
    // uses it neither clears nor keeps it (a renderer without a GPU then
    // drops the work an opaque draw covers).
    GLTextureImpl* wantedDepth = nullptr;
    GLTextureImpl* depthTarget = nullptr;
    bool depthTestOn = false, stencilTestOn = false;
    bool haveTarget = false;
    GLTextureImpl* shaderResources[MAX_TEXTURE_SLOTS] = {};
    GLBufferImpl* vsBuffers[MAX_CB_SLOTS] = {};
    GLBufferImpl* psBuffers[MAX_CB_SLOTS] = {};
    // What the scissor, masks and viewport are, for stepping around them.
    bool scissorOn = false;
    uint8_t colourMask = 15;
    bool depthMaskOn = true;
    GLuint stencilWriteMask = 0xFF;

    void ApplyColourMask(uint8_t mask) {
        glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
    }
    void RestoreMasksAndScissor() {
        ApplyColourMask(colourMask);
        glDepthMask(depthMaskOn ? GL_TRUE : GL_FALSE);
        glStencilMask(stencilWriteMask);
        if (scissorOn) glEnable(GL_SCISSOR_TEST);
    }
    // What a draw of the device's own (the present, a stretch) changes of
    // the game's state: it draws filled, with every colour channel and no
    // test, blending or culling, by its own program; PutStateBack restores
    // it all, the game's framebuffer bound again. The viewport is kept off
    // whole pixels where it was (a target drawn at a base size), or the
    // game's draws after a stretch would move by a part of a pixel.
    struct OwnDrawState {
        GLint program = 0, fill[2] = {GL_FILL, GL_FILL};
        GLfloat viewport[4] = {0, 0, 0, 0};
        bool floatViewport = false;
        GLboolean was[5] = {};
    };
    static constexpr GLenum kOwnDrawOff[5] = {GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_SCISSOR_TEST};
    OwnDrawState SetOwnDrawState(GLuint program) {
        OwnDrawState s;
        glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        s.floatViewport = epoxy_gl_version() >= 41 || epoxy_has_gl_extension("GL_ARB_viewport_array");
        if (s.floatViewport) {
            glGetFloati_v(GL_VIEWPORT, 0, s.viewport);
        } else {
            GLint whole[4] = {0, 0, 0, 0};
            glGetIntegerv(GL_VIEWPORT, whole);
            for (int i = 0; i < 4; ++i) s.viewport[i] = (GLfloat)whole[i];
        }
        glGetIntegerv(GL_POLYGON_MODE, s.fill);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        for (int i = 0; i < 5; ++i) {
            s.was[i] = glIsEnabled(kOwnDrawOff[i]);
            glDisable(kOwnDrawOff[i]);
        }
        ApplyColourMask(15);
        glUseProgram(program);
        return s;
    }
    void PutStateBack(const OwnDrawState& s) {
        glBindSampler(uploadUnit, 0);
        glUseProgram((GLuint)s.program);
        glPolygonMode(GL_FRONT_AND_BACK, (GLenum)s.fill[0]);
        if (s.floatViewport)
            glViewportIndexedf(0, s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
        else
            glViewport((GLint)s.viewport[0], (GLint)s.viewport[1], (GLsizei)s.viewport[2], (GLsizei)s.viewport[3]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
        for (int i = 0; i < 5; ++i)
            if (s.was[i]) glEnable(kOwnDrawOff[i]);
        RestoreMasksAndScissor();
    }
    void ForgetReferences(GfxObject* object);
    void BindForUpload(GLTextureImpl* t) {
        MakeStorage(t);
        glActiveTexture(GL_TEXTURE0 + uploadUnit);
        glBindTexture(t->target, t->id);
    }
    void AttachToFbo(GLenum fboTarget, GLTextureImpl* t, GLenum attachment) {
        MakeStorage(t);
        glFramebufferTexture2D(fboTarget, attachment, t ? t->target : GL_TEXTURE_2D, t ? t->id : 0, 0);
    }
    // Makes the levels of a texture whose storage waits (storageDue), and
    // the clear waiting with it.
    void MakeStorage(GLTextureImpl* t);
    void MakeLevels(GLTextureImpl* t, const GfxSubresourceData* initial);
    // Four-bit texels from the bytes given, put into the bound texture's
    // level a band of rows at a time.
    void PutFourBitRows(const TexFormat& f, uint32_t level, int32_t x, int32_t y, uint32_t width, uint32_t height,
                        const void* data, uint32_t rowPitch);
    void ClearColourAside(GLTextureImpl* t, const float rgba[4]);
    // CreateTexture2D, where a texture made with nothing in it may wait for
    // its storage until its first use.
    GfxResult MakeTexture(const GfxTextureDesc& desc, const GfxSubresourceData* initial, bool storageWaits,
                          GfxTexture** out);
    void SetupAttributes();
    // Makes the clear still waiting on a depth-stencil texture.
    void MakePendingClear(GLTextureImpl* t) {
        if (!t || !t->pendingClear) return;
        uint32_t flags = t->pendingClear;
        t->pendingClear = 0;
        ClearDepthStencilNow(t, flags, t->pendingDepth, t->pendingStencil);
    }
    void ClearDepthStencilNow(GLTextureImpl* t, uint32_t flags, float depthValue, uint8_t stencil);
    // Attaches the targets' depth-stencil texture when a draw is to test
    // depth or stencil (or the targets are nothing else), making its
    // waiting clear first.
    void AttachWantedDepth() {
        if (!wantedDepth || depthTarget == wantedDepth) return;
        depthTarget = wantedDepth;
        AttachToFbo(GL_DRAW_FRAMEBUFFER, depthTarget, GL_DEPTH_STENCIL_ATTACHMENT);
        MakePendingClear(depthTarget);
        haveTarget = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    void AttachWaitingColour() {
        if (!colourWaiting) return;
        colourWaiting = false;
        for (uint32_t i = 0; i < MAX_TARGETS; ++i)
            if (colourTargets[i] && attachedColour[i] != colourTargets[i]) {
                attachedColour[i] = colourTargets[i];
                AttachToFbo(GL_DRAW_FRAMEBUFFER, colourTargets[i], GL_COLOR_ATTACHMENT0 + i);
            }
        haveTarget = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    void PrepareDepthForDraw() {
        AttachWaitingColour();
        if (wantedDepth != depthTarget && (depthTestOn || stencilTestOn)) AttachWantedDepth();
    }
    // Vertices the bound offset lies behind the attribute pointers' offset.
    uint32_t VertexShift() const { return vertexStride ? (vertexOffset - attributeOffset) / vertexStride : 0; }
    bool ReadyToDraw() const { return program && layout && vertexBuffer && haveTarget; }

    // The draw states met, where a software renderer builds code for each:
    // told to the warmer (which builds the listed ones ahead) and added to
    // the record file when there is one.
    bool noteStates = false;
    GLStateWarmer* warmer = nullptr;
    std::FILE* stateRecord = nullptr;
    std::unordered_set<uint64_t> statesMet;  // by the objects' identity, checked first
    std::unordered_set<std::string> stateLines;
    void StartStateNotes(bool software);
    void NoteDrawState();
    DrawStateRecord CurrentDrawState() const;

    // The pixels of each draw, clear and copy, when KV_DRAW_CENSUS asks.
    GLDrawCensus* census = nullptr;
    void CensusDraw();
    const char* CensusPalette() const;
};

GLDevice::~GLDevice() {
    delete census;
    delete warmer;
    warmer = nullptr;
    if (stateRecord) std::fclose(stateRecord);
    if (!context || !context->MakeCurrent()) {
        if (maker) maker->Stop(false);
        delete maker;
        maker = nullptr;
        OrphanAll();
        return;
    }
    delete maker;
    maker = nullptr;
    // Objects still alive belong to the caller; they become inert, and their
    // GL names go with the context.
    OrphanAll();
    if (vao) glDeleteVertexArrays(1, &vao);
    if (presentProgram) glDeleteProgram(presentProgram);
    if (stretchProgram) glDeleteProgram(stretchProgram);
    if (presentSamplers[0]) glDeleteSamplers(2, presentSamplers);
    GLuint fbos[] = {drawFbo, scratchFbo, readFbo};
    glDeleteFramebuffers(3, fbos);
}

bool GLDevice::Init() {
    if (!context || !context->MakeCurrent()) return false;
    if (epoxy_gl_version() < 33 || !epoxy_is_desktop_gl()) return false;
    TakeGLError();
    const char* renderer = (const char*)glGetString(GL_RENDERER);
    caps.renderer = renderer ? renderer : "";
    bool software = caps.renderer.find("llvmpipe") != std::string::npos ||
                    caps.renderer.find("softpipe") != std::string::npos ||
                    caps.renderer.find("swrast") != std::string::npos;
    caps.driverType = software ? GFX_DRIVER_WARP : GFX_DRIVER_HARDWARE;
#ifdef __GLIBC__
    // A software renderer allocates megabytes of scene memory for every frame
    // and frees them when the frame is rasterised. With glibc's default trim
    // threshold that memory goes back to the kernel after each frame and is
    // faulted in again, page by page, in the next one: a large share of the
    // frame time. Freed memory up to this bound stays with the process.
    if (software) mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    caps.maxTextureSize = maxSize;
    caps.featureLevel = maxSize >= 16384 ? GFX_FEATURE_LEVEL_11_0
                        : maxSize >= 8192 ? GFX_FEATURE_LEVEL_10_0
                        : maxSize >= 4096 ? GFX_FEATURE_LEVEL_9_3 : GFX_FEATURE_LEVEL_9_1;
    hasAnisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") || epoxy_gl_version() >= 46;
    if (hasAnisotropy) {
        GLfloat a = 1;
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &a);
        caps.maxAnisotropy = a;
    }
    GLint units = 16;
    glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units);
    uploadUnit = (GLuint)std::max(units - 1, (GLint)MAX_TEXTURE_SLOTS);

    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    GLSettleVertexArray();
    glGenFramebuffers(1, &drawFbo);
    glGenFramebuffers(1, &scratchFbo);
    glGenFramebuffers(1, &readFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glFrontFace(GL_CCW);  // clockwise on screen
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DITHER);
    if (TakeGLError() != GFX_OK) return false;
    // The maker's context is made here, with the device, where the program
    // starts: made at the first page texture it fell in the first frame.
    if (Gfx_TexturesMadeElsewhere()) Maker();
    StartStateNotes(software);
    census = GLDrawCensus::Start();
    return true;
}

void GLDevice::StartStateNotes(bool software) {
    if (!software) return;
    const std::string& path = DrawStateList_RecordPath();
    if (!path.empty()) {
        stateRecord = std::fopen(path.c_str(), "a");
        if (!stateRecord) Graphics_Console("Draw states are not recorded: cannot write %s\n", path.c_str());
    }
    const std::vector<DrawStateRecord>& ahead = DrawStateList_Ahead();
    if (!ahead.empty()) {
        std::string error;
        warmer = GLStateWarmer::Start(context, ahead, &error);
        if (!warmer) Graphics_Console("Draw states are not built ahead: %s\n", error.c_str());
    }
    noteStates = stateRecord || warmer;
}

// What the renderer builds code for in the draw about to be made.
DrawStateRecord GLDevice::CurrentDrawState() const {
    DrawStateRecord s;
    s.program = program->name;
    s.source = program->sourceHash;
    switch (mode) {
        case GL_LINES: s.topology = GFX_TOPOLOGY_LINELIST; break;
        case GL_LINE_STRIP: s.topology = GFX_TOPOLOGY_LINESTRIP; break;
        case GL_TRIANGLES: s.topology = GFX_TOPOLOGY_TRIANGLELIST; break;
        case GL_TRIANGLE_STRIP: s.topology = GFX_TOPOLOGY_TRIANGLESTRIP; break;
        default: s.topology = GFX_TOPOLOGY_POINTLIST; break;
    }
    s.stride = vertexStride;
    for (const GfxInputElement& e : layout->elements)
        s.attributes.push_back({(uint32_t)Gfx_SemanticLocation(e.semantic, e.semanticIndex), e.format, e.byteOffset});
    GfxBlendDesc blend = blendState ? blendState->desc : GfxBlendDesc();
    s.alphaToCoverage = blend.alphaToCoverage;
    s.blend = blend.target[0];
    s.depth = depthState ? depthState->desc : GfxDepthStencilDesc();
    s.raster = rasterState ? rasterState->desc : GfxRasterizerDesc();
    auto pow2 = [](uint32_t n) { return n != 0 && (n & (n - 1)) == 0; };
    for (uint32_t slot : program->sampledSlots) {
        const GLTextureImpl* t = shaderResources[slot];
        if (!t) continue;
        DrawStateRecord::Texture tex;
        tex.slot = slot;
        tex.format = t->desc.format;
        tex.made = t->made;
        tex.levels = t->levels;
        tex.shape = (pow2(t->desc.width) ? 1 : 0) | (pow2(t->desc.height) ? 2 : 0);
        if (samplers[slot]) {
            tex.sampler = samplers[slot]->desc;
        } else {  // the texture's own: linear, repeating, every level
            tex.sampler.filter = GFX_FILTER_MIN_LINEAR | GFX_FILTER_MAG_LINEAR | (t->levels > 1 ? GFX_FILTER_MIP_LINEAR : 0);
            tex.sampler.addressU = tex.sampler.addressV = tex.sampler.addressW = GFX_ADDRESS_WRAP;
            tex.sampler.minLod = -1000;
            tex.sampler.maxLod = 1000;
        }
        s.textures.push_back(tex);
    }
    for (uint32_t i = 0; i < MAX_TARGETS; ++i) s.targets[i] = colourTargets[i] ? colourTargets[i]->desc.format : GFX_FORMAT_UNKNOWN;
    s.depthTarget = depthTarget ? GFX_FORMAT_D24_UNORM_S8_UINT : GFX_FORMAT_UNKNOWN;
    return s;
}

// A draw's state: new ones go to the warmer and the record. The objects that
// make it up are looked at first (a few dozen words a draw); only a
// combination not seen before is written out as its line.
void GLDevice::NoteDrawState() {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix((uintptr_t)program);
    mix((uintptr_t)layout);
    mix(vertexStride);
    mix(mode);
    mix((uintptr_t)blendState);
    mix((uintptr_t)depthState);
    mix((uintptr_t)rasterState);
    for (uint32_t slot : program->sampledSlots) {
        const GLTextureImpl* t = shaderResources[slot];
        mix((uintptr_t)samplers[slot]);
        mix(t ? ((uint64_t)t->desc.format << 32 | (uint64_t)t->levels << 8 | (t->made ? 1u : 0u) << 4 |
                 (t->desc.width & (t->desc.width - 1) ? 0u : 2u) | (t->desc.height & (t->desc.height - 1) ? 0u : 1u))
              : 0);
    }
    for (const GLTextureImpl* t : colourTargets) mix(t ? (uint64_t)t->desc.format : 0);
    mix(depthTarget != nullptr);
    if (!statesMet.insert(h).second) return;
    std::string line = DrawStateList_Format(CurrentDrawState());
    if (!stateLines.insert(line).second) return;
    if (warmer) warmer->Met(line);
    if (stateRecord) {
        std::fprintf(stateRecord, "%s\n", line.c_str());
        std::fflush(stateRecord);
    }
}

void GLDevice::ForgetReferences(GfxObject* o) {
    if (o == vertexBuffer) { vertexBuffer = nullptr; vertexDirty = true; }
    if (o == indexBuffer) indexBuffer = nullptr;
    if (auto* b = dynamic_cast<GLBufferImpl*>(o); b && b->id == boundElements) boundElements = 0;
    if (o == layout) { layout = nullptr; vertexDirty = true; }
    if (o == program) { program = nullptr; glUseProgram(0); }
    if (o == blendState) blendState = nullptr;
    if (o == depthState) depthState = nullptr;
    if (o == rasterState) rasterState = nullptr;
    for (auto& s : samplers)
        if (s == o) s = nullptr;
    bool targetsChanged = false;
    for (auto& t : colourTargets)
        if (t == o) { t = nullptr; targetsChanged = true; }
    for (auto& t : attachedColour)
        if (t == o) t = nullptr;  // the framebuffer lets a texture deleted go
    if (depthTarget == o) { depthTarget = nullptr; targetsChanged = true; }
    if (wantedDepth == o) { wantedDepth = nullptr; targetsChanged = true; }
    if (targetsChanged) {
        GfxTexture* c[MAX_TARGETS];
        for (uint32_t i = 0; i < MAX_TARGETS; ++i) c[i] = colourTargets[i];
        OMSetRenderTargets(MAX_TARGETS, c, wantedDepth);
    }
    // Unbound too: a texture that goes may be kept on as a spare, and no
    // draw may sample it then.
    for (uint32_t slot = 0; slot < MAX_TEXTURE_SLOTS; ++slot)
        if (shaderResources[slot] == o) {
            shaderResources[slot] = nullptr;
            glActiveTexture(GL_TEXTURE0 + slot);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
    for (auto& b : vsBuffers)
        if (b == o) b = nullptr;
    for (auto& b : psBuffers)
        if (b == o) b = nullptr;
}

void GLDevice::DestroyObject(GfxObject* o) {
    context->MakeCurrent();
    ForgetReferences(o);
    if (auto* b = dynamic_cast<GLBufferImpl*>(o)) {
        glDeleteBuffers(1, &b->id);
    } else if (auto* t = dynamic_cast<GLTextureImpl*>(o)) {
        if (!GiveBack(t)) glDeleteTextures(1, &t->id);
    } else if (auto* s = dynamic_cast<GLSamplerImpl*>(o)) {
        glDeleteSamplers(1, &s->id);
    } else if (auto* p = dynamic_cast<GLProgramImpl*>(o)) {
        glDeleteProgram(p->id);
    } else if (auto* c = dynamic_cast<GLSwapChainImpl*>(o)) {
        DropChainBuffer(c->buffer);
        DropChainBuffer(c->prepared);
    }
    delete o;
}

GfxResult GLDevice::CheckMultisampleQualityLevels(GfxFormat format, uint32_t samples, uint32_t* levels) {
    if (!levels) return GFX_E_INVALIDARG;
    *levels = 0;
    TexFormat f;
    if (!TextureFormatOf(format, &f)) return GFX_E_INVALIDARG;
    if (samples <= 1) { *levels = 1; return GFX_OK; }
    if (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_internalformat_query")) {
        GLint n = 0;
        glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, f.internal, GL_NUM_SAMPLE_COUNTS, 1, &n);
        std::vector<GLint> counts((size_t)std::max(n, 0));
        if (n > 0) glGetInternalformativ(GL_TEXTURE_2D_MULTISAMPLE, f.internal, GL_SAMPLES, n, counts.data());
        for (GLint c : counts)
            if ((uint32_t)c == samples) *levels = 1;
    } else {
        GLint maxSamples = 0;
        glGetIntegerv(f.depth ? GL_MAX_DEPTH_TEXTURE_SAMPLES : GL_MAX_COLOR_TEXTURE_SAMPLES, &maxSamples);
        if ((int32_t)samples <= maxSamples) *levels = 1;
    }
    return TakeGLError();
}

GfxResult GLDevice::CreateSwapChain(const GfxSwapChainDesc& desc, GfxSwapChain** out) {
    if (!out) return GFX_E_INVALIDARG;
    *out = nullptr;
    auto* chain = new GLSwapChainImpl();
    chain->owner = this;
    chain->bufferCount = desc.bufferCount;
    chain->fullscreen = !desc.windowed;
    GfxResult r = MakeChainBuffer(chain, desc.width, desc.height, desc.format);
    if (Gfx_Failed(r)) {
        delete chain;
        return r;
    }
    Link(chain);
    *out = chain;
    return GFX_OK;
}

GfxResult GLDevice::MakeChainBuffer(GLSwapChainImpl* chain, uint32_t width, uint32_t height, GfxFormat format) {
    if (width == 0 || height == 0) {
        int w = 0, h = 0;
        context->GetDrawableSize(&w, &h);
        if (width == 0) width = (uint32_t)std::max(w, 1);
        if (height == 0) height = (uint32_t)std::max(h, 1);
    }
    if (format == GFX_FORMAT_UNKNOWN) format = chain->format;
    auto fits = [&](const GLTextureImpl* t) {
        return t && t->desc.width == width && t->desc.height == height && t->desc.format == format;
    };
    // A buffer of the size and format asked for already is kept (the
    // display asks twice in a row); one prepared for them is taken.
    if (!fits(chain->buffer)) {
        if (!fits(chain->prepared)) {
            // Made here, the buffer needs its one-to-one blit at once; the
            // chain's first has its scaled blits made after the second
            // present (see PresentChain).
            if (!chain->buffer) scaledBlitsDue = 2;
            GfxResult r = PrepareChainBuffer(chain, width, height, format, false);
            if (Gfx_Failed(r)) return r;
        }
        DropChainBuffer(chain->buffer);
        chain->buffer = chain->prepared;
        chain->prepared = nullptr;
    }
    DropChainBuffer(chain->prepared);
    chain->width = width;
    chain->height = height;
    chain->format = format;
    return GFX_OK;
}

// A texture for the chain of the size given, its present blits made ready,
// as the chain's prepared buffer (the one there goes).
GfxResult GLDevice::PrepareChainBuffer(GLSwapChainImpl* chain, uint32_t width, uint32_t height, GfxFormat format,
                                       bool scaledToo) {
    GfxTextureDesc d;
    d.width = width;
    d.height = height;
    d.format = format;
    d.bindFlags = GFX_BIND_RENDER_TARGET | GFX_BIND_SHADER_RESOURCE;
    GfxTexture* t = nullptr;
    // Drawn into only where the screen target cannot be shown in its place.
    GfxResult r = MakeTexture(d, nullptr, true, &t);
    if (Gfx_Failed(r)) return r;
    // The chain owns its buffers; they live outside the live list.
    Unlink(t);
    t->device = this;
    t->borrowed = true;
    DropChainBuffer(chain->prepared);
    chain->prepared = static_cast<GLTextureImpl*>(t);
    WarmPresentBlits(chain->prepared, scaledToo);
    if (scaledToo) WarmScaledBlitOfLaterBuffers(format);
    return GFX_OK;
}

void GLDevice::DropChainBuffer(GLTextureImpl*& buffer) {
    if (!buffer) return;
    ForgetReferences(buffer);
    glDeleteTextures(1, &buffer->id);
    delete buffer;
    buffer = nullptr;
}

namespace {
// A draw call's CPU time on the calling thread, where the frame log counts
// it (the thread's own clock: a busy machine's waits are not counted).
struct DrawTimer {
    static int64_t Now() {
        timespec ts;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
    }
    DrawTimer() : on(Gfx_DrawsTimed()), start(on ? Now() : 0) {}
    ~DrawTimer() {
        if (on) Gfx_NoteDrawNanos(Now() - start);
    }
    DrawTimer(const DrawTimer&) = delete;
    DrawTimer& operator=(const DrawTimer&) = delete;
    bool on;
    int64_t start;
};

// A present blit as a software renderer builds it: its filter (scaled or
// one to one) and whether each side of the source is a power of two.
uint32_t PresentKind(const GfxTextureDesc& source, bool scaled) {
    auto pow2 = [](uint32_t n) { return n != 0 && (n & (n - 1)) == 0; };
    return 1u << ((scaled ? 4 : 0) + (pow2(source.width) ? 2 : 0) + (pow2(source.height) ? 1 : 0));
}
}  // namespace

// The window's picture is drawn flipped (DrawToWindow; blitted where its
// program cannot be made), at its own size or scaled; a software renderer
// builds a program for each filter, and again for a source whose sides
// differ in being powers of two, at its first present: 15 to 50 ms of the
// calling thread (where its shader cache has none of them yet). A buffer the chain makes has its blits
// made by a blit of a pixel, where none of its kind was made before: with
// the chain (its one-to-one blit before the first frame, which would build
// it; its scaled one after the second present, before the game first
// scales the window, which would build that) and for a buffer prepared ahead of a
// resize, in time a frame would sleep, so the frame that resizes builds
// nothing (the window shows a buffer of one size scaled while a resize is
// on its way). The frame's present covers the window's every pixel.
void GLDevice::WarmPresentBlits(GLTextureImpl* source, bool scaledToo) {
    WarmPresentBlit(source, false);
    if (scaledToo) WarmPresentBlit(source, true);
}

// True when the blit had to be made.
bool GLDevice::WarmPresentBlit(GLTextureImpl* source, bool scaled) {
    if (context->IsHeadless() || !source) return false;
    uint32_t kind = PresentKind(source->desc, scaled);
    if (presentKindsReady & kind) return false;
    BlitToWindow(source, 1, 1, scaled ? 2 : 1, scaled ? 2 : 1);
    presentKindsReady |= kind;
    return true;
}

// With the chain's first buffer, the scaled blit of a buffer whose sides are
// both no powers of two, as the buffer of every scaled window and of a full
// screen is: a later change of scale shows that buffer scaled while its
// resize is on its way, and the program for it takes a software renderer
// about 45 ms, more than any frame's wait has, so it is made with the
// chain's first scaled blit, after the second present, from a scratch
// texture of that shape.
void GLDevice::WarmScaledBlitOfLaterBuffers(GfxFormat format) {
    GfxTextureDesc d;
    d.width = 3;
    d.height = 3;
    d.format = format;
    d.bindFlags = GFX_BIND_RENDER_TARGET | GFX_BIND_SHADER_RESOURCE;
    if (context->IsHeadless() || (presentKindsReady & PresentKind(d, true))) return;
    GfxTexture* t = nullptr;
    if (Gfx_Failed(CreateTexture2D(d, nullptr, &t))) return;
    Unlink(t);
    t->device = this;
    t->borrowed = true;
    auto* scratch = static_cast<GLTextureImpl*>(t);
    WarmPresentBlit(scratch, true);
    DropChainBuffer(scratch);
}

// The source's bottom-left `width` x `height` into the window's default
// framebuffer over `toWidth` x `toHeight`, flipped: row 0 (the top) goes to
// the window's top. Scaled, it is filtered linearly.
void GLDevice::BlitToWindow(GLTextureImpl* source, int width, int height, int toWidth, int toHeight) {
    // A buffer whose storage still waits gets it (and its waiting clear)
    // here, before the present's own state is set: made later, inside the
    // present, it would put the game's scissor and colour mask back on under
    // the present's quad.
    MakeStorage(source);
    if (DrawToWindow(source, width, height, toWidth, toHeight)) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
    AttachToFbo(GL_READ_FRAMEBUFFER, source, GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    bool same = width == toWidth && height == toHeight;
    glBlitFramebuffer(0, 0, width, height, 0, toHeight, toWidth, 0, GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    AttachToFbo(GL_READ_FRAMEBUFFER, nullptr, GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
    if (scissorOn) glEnable(GL_SCISSOR_TEST);
}

namespace {
// The present's quad: the source's region (its bottom-left `u_region` of
// texture coordinates) over the whole window, its first row at the top.
constexpr const char* kPresentVertex = R"(#version 330 core
uniform vec2 u_region;
out vec2 v_uv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    v_uv = vec2(corner.x, 1.0 - corner.y) * u_region;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
constexpr const char* kPresentPixel = R"(#version 330 core
uniform sampler2D u_source;
in vec2 v_uv;
out vec4 colour;
void main() { colour = texture(u_source, v_uv); }
)";
}  // namespace

// A program of the device's own that draws a texture's texels (its sampler
// u_source reads the upload unit; its output is "colour"); 0 when it cannot
// be made.
GLuint GLDevice::BuildCopyProgram(const char* vertex, const char* pixel) {
    std::string log;
    GLuint vs = GLCompileStage(GL_VERTEX_SHADER, vertex, &log);
    GLuint ps = vs ? GLCompileStage(GL_FRAGMENT_SHADER, pixel, &log) : 0;
    GLuint program = vs && ps ? glCreateProgram() : 0;
    GLint linked = 0;
    if (program) {
        glAttachShader(program, vs);
        glAttachShader(program, ps);
        glBindFragDataLocation(program, 0, "colour");
        glLinkProgram(program);
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
    }
    if (vs) glDeleteShader(vs);
    if (ps) glDeleteShader(ps);
    if (program && !linked) {
        glDeleteProgram(program);
        program = 0;
    }
    if (program) {
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "u_source"), (GLint)uploadUnit);
        glUseProgram((GLuint)current);
    }
    return program;
}

// The nearest and the linear sampler of those programs, clamped, made once.
void GLDevice::MakeCopySamplers() {
    if (presentSamplers[0]) return;
    glGenSamplers(2, presentSamplers);
    for (int i = 0; i < 2; ++i) {
        GLint filter = i ? GL_LINEAR : GL_NEAREST;
        glSamplerParameteri(presentSamplers[i], GL_TEXTURE_MIN_FILTER, filter);
        glSamplerParameteri(presentSamplers[i], GL_TEXTURE_MAG_FILTER, filter);
        glSamplerParameteri(presentSamplers[i], GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(presentSamplers[i], GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
}

// A software renderer builds a blit's program anew at every start (its
// shader cache keeps none of them: 80 to 150 ms of a windowed start), and a
// program of the device's own once, kept in that cache after: the present
// draws the picture, as the blit would put it, flipped, one to one with
// the nearest texel or scaled linearly. The state it changes is put back
// as it was found.
bool GLDevice::DrawToWindow(GLTextureImpl* source, int width, int height, int toWidth, int toHeight) {
    if (!presentTried) {
        presentTried = true;
        TakeGLError();
        presentProgram = BuildCopyProgram(kPresentVertex, kPresentPixel);
        if (presentProgram) {
            presentRegion = glGetUniformLocation(presentProgram, "u_region");
            MakeCopySamplers();
        }
        if (TakeGLError() != GFX_OK && presentProgram) {
            glDeleteProgram(presentProgram);
            glDeleteSamplers(2, presentSamplers);
            presentProgram = 0;
            presentSamplers[0] = presentSamplers[1] = 0;
        }
    }
    if (!presentProgram || !source || source->target != GL_TEXTURE_2D || source->desc.width == 0 ||
        source->desc.height == 0)
        return false;
    const OwnDrawState state = SetOwnDrawState(presentProgram);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glViewport(0, 0, toWidth, toHeight);
    glUniform2f(presentRegion, (float)width / (float)source->desc.width, (float)height / (float)source->desc.height);
    bool same = width == toWidth && height == toHeight;
    BindForUpload(source);
    glBindSampler(uploadUnit, presentSamplers[same ? 0 : 1]);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    PutStateBack(state);
    return true;
}

GfxResult GLSwapChainImpl::ResizeBuffers(uint32_t count, uint32_t w, uint32_t h, GfxFormat f, uint32_t) {
    if (!owner) return GFX_ERROR_INVALID_CALL;
    if (count) bufferCount = count;
    return owner->MakeChainBuffer(this, w, h, f);
}

bool GLSwapChainImpl::PrepareBuffers(uint32_t w, uint32_t h, GfxFormat f, bool scaledToo) {
    if (!owner || w == 0 || h == 0) return true;
    if (f == GFX_FORMAT_UNKNOWN) f = format;
    // The buffer with its one-to-one blit is a step, its scaled blit another.
    auto* p = prepared;
    if (!p || p->desc.width != w || p->desc.height != h || p->desc.format != f)
        return Gfx_Failed(owner->PrepareChainBuffer(this, w, h, f, false)) || !scaledToo;
    if (scaledToo) owner->WarmPresentBlit(p, true);
    return true;
}

GfxResult GLSwapChainImpl::Present(uint32_t syncInterval, uint32_t) {
    if (!owner || !device) return GFX_ERROR_INVALID_CALL;
    return owner->PresentChain(this, syncInterval);
}

GfxResult GLDevice::PresentChain(GLSwapChainImpl* chain, uint32_t interval) {
    FrameTraceScope traced("present");
    auto* wanted = static_cast<GLTextureImpl*>(chain->presentSource);
    chain->presentSource = nullptr;
    if (warmer) {
        // The first frame is done: the warmer goes on from here, and goes
        // once through its list (its context with it).
        warmer->Begin();
        if (warmer->Finished()) {
            delete warmer;
            warmer = nullptr;
            noteStates = stateRecord != nullptr;
        }
    }
    if (context->IsHeadless()) {
        if (census) census->EndFrame();
        glFlush();
        return GFX_OK;
    }
    int w = 0, h = 0;
    context->GetDrawableSize(&w, &h);
    if (census) {
        // The flip into the window (target 0 of the census: no texture of ours).
        if (w > 0 && h > 0) census->Copy(0, (uint32_t)w, (uint32_t)h, (uint64_t)w * h);
        census->EndFrame();
    }
    if (w <= 0 || h <= 0) return GFX_STATUS_OCCLUDED;
    GLTextureImpl* source = chain->buffer;
    if (wanted && wanted->target == GL_TEXTURE_2D && !wanted->format.depth && wanted->desc.width == chain->width &&
        wanted->desc.height == chain->height)
        source = wanted;
    // The one flip of the picture.
    BlitToWindow(source, (int)chain->width, (int)chain->height, w, h);
    context->SwapBuffers((int)interval);
    // The scaled blits of the chain's first buffer and of the buffers a later
    // change of scale makes: with the renderer's shader cache empty each
    // takes 20 to 45 ms to build, which the first frame does not need (its
    // window is the buffer's size); made after the second present, before
    // the game first scales its window, so the first frame is shown without
    // them. Drawn into the buffer just swapped in, which the next present
    // covers whole.
    if (scaledBlitsDue > 0 && --scaledBlitsDue == 0) {
        WarmPresentBlit(chain->buffer, true);
        WarmScaledBlitOfLaterBuffers(chain->format);
    }
#ifdef NDEBUG
    return GFX_OK;  // asking the driver for its errors every frame can stall it
#else
    return TakeGLError() == GFX_OK ? GFX_OK : GFX_E_FAIL;
#endif
}

GfxResult GLDevice::CreateBuffer(const GfxBufferDesc& desc, const void* initial, GfxBuffer** out) {
    if (!out) return GFX_E_INVALIDARG;
    *out = nullptr;
    if (desc.byteWidth == 0) return GFX_E_INVALIDARG;
    if (desc.usage == GFX_USAGE_DYNAMIC && !(desc.cpuAccess & GFX_CPU_ACCESS_WRITE)) return GFX_E_INVALIDARG;
    TakeGLError();
    auto* b = new GLBufferImpl();
    b->desc = desc;
    glGenBuffers(1, &b->id);
    glBindBuffer(GL_COPY_WRITE_BUFFER, b->id);
    GLenum hint = desc.usage == GFX_USAGE_DYNAMIC ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBufferData(GL_COPY_WRITE_BUFFER, desc.byteWidth, initial, hint);
    GfxResult r = TakeGLError();
    if (Gfx_Failed(r)) {
        glDeleteBuffers(1, &b->id);
        delete b;
        return r;
    }
    Link(b);
    *out = b;
    return GFX_OK;
}

// The levels of a single-sampled texture bound for upload, from the data
// given (none: contents undefined), complete at exactly the levels it has.
void GLDevice::MakeLevels(GLTextureImpl* t, const GfxSubresourceData* initial) {
    const TexFormat& f = t->format;
    uint32_t w = t->desc.width, h = t->desc.height;
    uint32_t bytes = Gfx_FormatBytes(t->desc.format);
    for (uint32_t level = 0; level < t->levels; ++level) {
        const void* data = initial ? initial[level].data : nullptr;
        const bool texels = data && f.internal == GL_RGBA4 && initial[level].fourBitTexels;
        const bool fourBitData = data && f.internal == GL_RGBA4 && !texels;
        if (texels)
            glPixelStorei(GL_UNPACK_ROW_LENGTH, (GLint)(initial[level].rowPitch / 2));
        else if (data && bytes && !fourBitData)
            glPixelStorei(GL_UNPACK_ROW_LENGTH, (GLint)(initial[level].rowPitch / bytes));
        glTexImage2D(GL_TEXTURE_2D, (GLint)level, (GLint)f.internal, (GLsizei)w, (GLsizei)h, 0, f.format, f.type,
                     fourBitData ? nullptr : data);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        if (fourBitData)
            PutFourBitRows(f, level, 0, 0, w, h, data, initial[level].rowPitch ? initial[level].rowPitch : w * 4);
        w = std::max(w / 2, 1u);
        h = std::max(h / 2, 1u);
    }
    // Complete at exactly the levels it has, whatever the sampler asks.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, (GLint)t->levels - 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->levels > 1 ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void GLDevice::PutFourBitRows(const TexFormat& f, uint32_t level, int32_t x, int32_t y, uint32_t width,
                              uint32_t height, const void* data, uint32_t rowPitch) {
    const uint32_t band = std::max(kFourBitBandTexels / width, 1u);
    for (uint32_t row = 0; row < height; row += band) {
        const uint32_t rows = std::min(band, height - row);
        const uint16_t* texels =
            FourBitTexels((const uint8_t*)data + (size_t)row * rowPitch, width, rows, rowPitch, &fourBits);
        glTexSubImage2D(GL_TEXTURE_2D, (GLint)level, x, y + (GLint)row, (GLsizei)width, (GLsizei)rows, f.format, f.type,
                        texels);
    }
}

void GLDevice::MakeStorage(GLTextureImpl* t) {
    if (!t || !t->storageDue) return;
    FrameTraceScope traced("texture storage");
    t->storageDue = false;
    BindForUpload(t);
    MakeLevels(t, nullptr);
    if (!t->pendingColour) return;
    t->pendingColour = false;
    glDisable(GL_SCISSOR_TEST);
    ApplyColourMask(15);
    ClearColourAside(t, t->pendingRgba);
    RestoreMasksAndScissor();
}

// Clears a colour texture through the scratch framebuffer, whatever is
// bound for drawing (bound again after).
void GLDevice::ClearColourAside(GLTextureImpl* t, const float rgba[4]) {
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo);
    AttachToFbo(GL_DRAW_FRAMEBUFFER, t, GL_COLOR_ATTACHMENT0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glClearBufferfv(GL_COLOR, 0, rgba);
    AttachToFbo(GL_DRAW_FRAMEBUFFER, nullptr, GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, (GLuint)bound);
}

GfxResult GLDevice::CreateTexture2D(const GfxTextureDesc& desc, const GfxSubresourceData* initial, GfxTexture** out) {
    // Most targets' depth is never tested.
    TexFormat f;
    return MakeTexture(desc, initial, TextureFormatOf(desc.format, &f) && f.depth, out);
}

GfxResult GLDevice::MakeTexture(const GfxTextureDesc& desc, const GfxSubresourceData* initial, bool storageWaits,
                                GfxTexture** out) {
    FrameTraceScope traced("texture made");
    if (!out) return GFX_E_INVALIDARG;
    *out = nullptr;
    TexFormat f;
    if (!TextureFormatOf(desc.format, &f)) return GFX_E_INVALIDARG;
    if (desc.width == 0 || desc.height == 0 || (int32_t)desc.width > caps.maxTextureSize ||
        (int32_t)desc.height > caps.maxTextureSize)
        return GFX_E_INVALIDARG;
    bool multisampled = desc.sampleCount > 1;
    if (multisampled && (initial || (desc.bindFlags & GFX_BIND_SHADER_RESOURCE))) return GFX_E_INVALIDARG;
    uint32_t fullChain = 1;
    for (uint32_t s = std::max(desc.width, desc.height); s > 1; s >>= 1) ++fullChain;
    uint32_t levels = desc.mipLevels == 0 ? fullChain : std::min(desc.mipLevels, fullChain);
    if (multisampled) levels = 1;

    TakeGLError();
    auto* t = new GLTextureImpl();
    t->desc = desc;
    t->desc.mipLevels = levels;
    t->format = f;
    t->levels = levels;
    t->target = multisampled ? GL_TEXTURE_2D_MULTISAMPLE : GL_TEXTURE_2D;
    glGenTextures(1, &t->id);
    BindForUpload(t);
    if (multisampled) {
        glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, (GLsizei)desc.sampleCount, f.internal, (GLsizei)desc.width,
                                (GLsizei)desc.height, GL_TRUE);
    } else if (storageWaits && !initial) {
        t->storageDue = true;
    } else {
        MakeLevels(t, initial);
    }
    GfxResult r = TakeGLError();
    if (Gfx_Failed(r)) {
        glDeleteTextures(1, &t->id);
        delete t;
        return r;
    }
    Link(t);
    *out = t;
    return GFX_OK;
}

// Whether a texture of the description may be made by the maker: one level
// of a colour format a shader samples, within the device's size.
bool GLDevice::MakerMakes(const GfxTextureDesc& desc, TexFormat* f) const {
    return Gfx_TexturesMadeElsewhere() && desc.mipLevels == 1 && desc.sampleCount <= 1 &&
           desc.bindFlags == GFX_BIND_SHADER_RESOURCE && TextureFormatOf(desc.format, f) && !f->depth &&
           desc.width != 0 && desc.height != 0 && (int32_t)desc.width <= caps.maxTextureSize &&
           (int32_t)desc.height <= caps.maxTextureSize;
}

uint64_t GLDevice::RequestTexture2D(const GfxTextureDesc& desc) {
    TexFormat f;
    if (!MakerMakes(desc, &f) || !Maker()) return 0;
    uint64_t ticket = maker->Request(desc.width, desc.height, f.internal, f.format, f.type);
    requested[ticket] = desc;
    return ticket;
}

GfxMade GLDevice::TakeTexture2D(uint64_t ticket, GfxTexture** out) {
    *out = nullptr;
    if (!maker) return GfxMade::Failed;
    GLuint id = 0;
    switch (maker->Take(ticket, &id)) {
        case GLTextureMaker::Got::Pending: return GfxMade::Pending;
        case GLTextureMaker::Got::Failed: requested.erase(ticket); return GfxMade::Failed;
        case GLTextureMaker::Got::Ready: break;
    }
    auto asked = requested.find(ticket);
    *out = AdoptMade(id, asked->second);
    requested.erase(asked);
    return GfxMade::Ready;
}

GLTextureImpl* GLDevice::AdoptMade(GLuint id, const GfxTextureDesc& desc) {
    auto* t = new GLTextureImpl();
    t->id = id;
    t->desc = desc;
    TextureFormatOf(desc.format, &t->format);
    t->target = GL_TEXTURE_2D;
    t->levels = 1;
    t->made = true;
    Link(t);
    return t;
}

bool GLDevice::TakeSpareTexture2D(const GfxTextureDesc& desc, GfxTexture** out) {
    *out = nullptr;
    TexFormat f;
    GLuint id = 0;
    if (!maker || !MakerMakes(desc, &f) || !maker->TakeSpare(desc.width, desc.height, f.internal, f.format, f.type, &id))
        return false;
    *out = AdoptMade(id, desc);
    return true;
}

void GLDevice::CancelTexture2D(uint64_t ticket) {
    if (maker) maker->Cancel(ticket);
    requested.erase(ticket);
}

GfxResult GLDevice::CreateBlendState(const GfxBlendDesc& desc, GfxBlendState** out) {
    if (!out) return GFX_E_INVALIDARG;
    *out = nullptr;
    GLenum e;
    for (const auto& t : desc.target)
        if (!BlendOf(t.srcBlend, &e) || !BlendOf(t.destBlend, &e) || !BlendOf(t.srcBlendAlpha, &e) ||
            !BlendOf(t.destBlendAlpha, &e) || !BlendOpOf(t.blendOp, &e) || !BlendOpOf(t.blendOpAlpha, &e))
            return GFX_E_INVALIDARG;
    auto* s = new GLBlendImpl();
    s->desc = desc;
    Link(s);
    *out = s;
    return GFX_OK;
}

GfxResult GLDevice::CreateDepthStencilState(const GfxDepthStencilDesc& desc, GfxDepthStencilState** out) {
    if (!out) return GFX_E_INVALIDARG;
    *out = nullptr;
    GLenum e;
    for (const GfxStencilFace* face : {&desc.front, &desc.back})
        if (!StencilOpOf(face->failOp, &e) || !StencilOpOf(face->depthFailOp, &e) ||
            !StencilOpOf(face->passOp, &e) || !ComparisonOf(face->func, &e))
            return GFX_E_INVALIDARG;
    if (!ComparisonOf(desc.depthFunc, &e)) return GFX_E_INVALIDARG;
    auto* s = new GLDepthImpl();
    s->desc = desc;
    Link(s);
    *out = s;
    return GFX_OK;
}

GfxResult GLDevice::CreateRasterizerState(const GfxRasterizerDesc& desc, GfxRasterizerState** out) {
    if (!out) return GFX_E_INVALIDARG;
    *out = nullptr;
    if ((desc.fill != GFX_FILL_SOLID && desc.fill != GFX_FILL_WIREFRAME) || desc.cull < GFX_CULL_NONE ||
        desc.cull > GFX_CULL_BACK)
        return GFX_E_INVALIDARG;
    auto* s = new GLRasterImpl();
    s->desc = desc;
    Link(s);
    *out = s;
    return GFX_OK;
}

GfxResult GLDevice::CreateSamplerState(const GfxSamplerDesc& desc, GfxSamplerState** out) {
    if (!out) return GFX_E_INVALIDARG;
    *out = nullptr;
    GLenum wrapU, wrapV, wrapW;
    if (!AddressOf(desc.addressU, &wrapU) || !AddressOf(desc.addressV, &wrapV) || !AddressOf(desc.addressW, &wrapW))
        return GFX_E_INVALIDARG;
    TakeGLError();
    auto* s = new GLSamplerImpl();
    s->desc = desc;
    glGenSamplers(1, &s->id);
    GLSamplerParameters(s->id, desc, hasAnisotropy ? caps.maxAnisotropy : 0.0f);
    GfxResult r = TakeGLError();
    if (Gfx_Failed(r)) {
        glDeleteSamplers(1, &s->id);
        delete s;
        return r;
    }
    Link(s);
    *out = s;
    return GFX_OK;
}

GfxResult GLDevice::CreateProgram(const GfxProgramDesc& desc, GfxProgram** out) {
    if (!out) return GFX_E_INVALIDARG;
    *out = nullptr;
    lastError.clear();
    TakeGLError();
    auto compile = [&](GLenum type, const std::string& source, const char* stage) -> GLuint {
        std::string log;
        GLuint s = GLCompileStage(type, source, &log);
        if (!s) lastError = std::string(stage) + " program \"" + desc.name + "\" does not compile:\n" + log;
        return s;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, VertexSourceWithEpilogue(desc.vertexSource), "Vertex");
    if (!vs) return GFX_E_FAIL;
    GLuint ps = compile(GL_FRAGMENT_SHADER, desc.pixelSource, "Pixel");
    if (!ps) {
        glDeleteShader(vs);
        return GFX_E_FAIL;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, ps);
    for (const auto& a : desc.attributes) {
        int32_t location = Gfx_SemanticLocation(a.semantic.c_str(), a.semanticIndex);
        if (location >= 0) glBindAttribLocation(prog, (GLuint)location, a.name.c_str());
    }
    glLinkProgram(prog);
    glDeleteShader(vs);
    glDeleteShader(ps);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &length);
        std::string log((size_t)std::max(length, 1), '\0');
        glGetProgramInfoLog(prog, length, nullptr, log.data());
        log.resize(std::strlen(log.c_str()));
        lastError = "Program \"" + desc.name + "\" does not link:\n" + log;
        glDeleteProgram(prog);
        return GFX_E_FAIL;
    }

    auto* p = new GLProgramImpl();
    p->id = prog;
    static_cast<GfxProgram*>(p)->name = desc.name;
    GfxProgramReflection& refl = p->reflection;

    // Uniform blocks and their members.
    GLint blockCount = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
    for (GLint b = 0; b < blockCount; ++b) {
        GfxReflectedBlock block;
        char text[256] = {};
        glGetActiveUniformBlockName(prog, (GLuint)b, sizeof text, nullptr, text);
        block.name = text;
        GLint v = 0;
        glGetActiveUniformBlockiv(prog, (GLuint)b, GL_UNIFORM_BLOCK_DATA_SIZE, &v);
        block.size = (uint32_t)v;
        glGetActiveUniformBlockiv(prog, (GLuint)b, GL_UNIFORM_BLOCK_REFERENCED_BY_VERTEX_SHADER, &v);
        block.vertexStage = v != 0;
        glGetActiveUniformBlockiv(prog, (GLuint)b, GL_UNIFORM_BLOCK_REFERENCED_BY_FRAGMENT_SHADER, &v);
        block.pixelStage = v != 0;
        for (const auto& binding : desc.blocks) {
            if (binding.name != block.name || binding.slot >= MAX_CB_SLOTS) continue;
            GLuint point = binding.stage == GFX_STAGE_PIXEL ? PIXEL_CB_BASE + binding.slot : binding.slot;
            glUniformBlockBinding(prog, (GLuint)b, point);
            block.slot = (int32_t)binding.slot;
        }
        GLint memberCount = 0;
        glGetActiveUniformBlockiv(prog, (GLuint)b, GL_UNIFORM_BLOCK_ACTIVE_UNIFORMS, &memberCount);
        std::vector<GLint> indices((size_t)std::max(memberCount, 0));
        if (memberCount > 0)
            glGetActiveUniformBlockiv(prog, (GLuint)b, GL_UNIFORM_BLOCK_ACTIVE_UNIFORM_INDICES, indices.data());
        for (GLint index : indices) {
            GLuint u = (GLuint)index;
            GLint offset = 0, type = 0, size = 0;
            glGetActiveUniformsiv(prog, 1, &u, GL_UNIFORM_OFFSET, &offset);
            glGetActiveUniformsiv(prog, 1, &u, GL_UNIFORM_TYPE, &type);
            glGetActiveUniformsiv(prog, 1, &u, GL_UNIFORM_SIZE, &size);
            glGetActiveUniformName(prog, u, sizeof text, nullptr, text);
            GfxReflectedMember m;
            m.name = text;
            m.offset = (uint32_t)offset;
            m.type = (uint32_t)type;
            m.arraySize = (uint32_t)size;
            m.size = UniformTypeBytes((GLenum)type) * (uint32_t)std::max(size, 1);
            block.members.push_back(m);
        }
        std::sort(block.members.begin(), block.members.end(),
                  [](const GfxReflectedMember& a, const GfxReflectedMember& b) { return a.offset < b.offset; });
        refl.blocks.push_back(std::move(block));
    }

    // Uniforms outside blocks: samplers get their texture slots.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    glUseProgram(prog);
    GLint uniformCount = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &uniformCount);
    for (GLint i = 0; i < uniformCount; ++i) {
        GLuint u = (GLuint)i;
        GLint blockIndex = -1;
        glGetActiveUniformsiv(prog, 1, &u, GL_UNIFORM_BLOCK_INDEX, &blockIndex);
        if (blockIndex != -1) continue;
        char text[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, u, sizeof text, nullptr, &size, &type, text);
        GLint location = glGetUniformLocation(prog, text);
        if (IsSamplerType(type)) {
            GfxReflectedSampler s;
            s.name = text;
            for (const auto& binding : desc.samplers)
                if (binding.name == s.name && binding.slot < MAX_TEXTURE_SLOTS) {
                    glUniform1i(location, (GLint)binding.slot);
                    s.slot = (int32_t)binding.slot;
                }
            if (s.slot < 0) s.slot = 0;  // an unbound sampler reads slot 0
            refl.samplers.push_back(s);
        } else {
            GfxReflectedMember m;
            m.name = text;
            m.offset = (uint32_t)location;
            m.type = type;
            m.arraySize = (uint32_t)size;
            m.size = UniformTypeBytes(type) * (uint32_t)std::max(size, 1);
            refl.uniforms.push_back(m);
        }
    }
    glUseProgram((GLuint)current);

    GLint attributeCount = 0;
    glGetProgramiv(prog, GL_ACTIVE_ATTRIBUTES, &attributeCount);
    for (GLint i = 0; i < attributeCount; ++i) {
        char text[256] = {};
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(prog, (GLuint)i, sizeof text, nullptr, &size, &type, text);
        if (std::strncmp(text, "gl_", 3) == 0) continue;
        GfxReflectedAttribute a;
        a.name = text;
        a.location = glGetAttribLocation(prog, text);
        refl.attributes.push_back(a);
    }
    GfxResult r = TakeGLError();
    if (Gfx_Failed(r)) {
        lastError = "Program \"" + desc.name + "\" cannot be set up";
        glDeleteProgram(prog);
        delete p;
        return r;
    }
    for (const GfxReflectedSampler& sampler : refl.samplers) p->sampledSlots.push_back((uint32_t)sampler.slot);
    std::sort(p->sampledSlots.begin(), p->sampledSlots.end());
    p->sampledSlots.erase(std::unique(p->sampledSlots.begin(), p->sampledSlots.end()), p->sampledSlots.end());
    if (noteStates) {
        std::string vertex = VertexSourceWithEpilogue(desc.vertexSource);
        p->sourceHash = DrawStateList_SourceHash(vertex, desc.pixelSource);
        GLStateWarmer::ProgramSource source;
        source.name = desc.name;
        source.vertex = std::move(vertex);
        source.pixel = desc.pixelSource;
        source.hash = p->sourceHash;
        for (const auto& a : desc.attributes) {
            int32_t location = Gfx_SemanticLocation(a.semantic.c_str(), a.semanticIndex);
            if (location >= 0) source.attributes.emplace_back(a.name, location);
        }
        for (const auto& binding : desc.samplers)
            if (binding.slot < MAX_TEXTURE_SLOTS) source.samplers.emplace_back(binding.name, (int32_t)binding.slot);
        if (warmer) warmer->AddProgram(std::move(source));
    }
    Link(p);
    *out = p;
    return GFX_OK;
}

GfxResult GLDevice::CreateInputLayout(const GfxInputElement* elements, uint32_t count, GfxProgram* signature,
                                      GfxInputLayout** out) {
    if (!out) return GFX_E_INVALIDARG;
    *out = nullptr;
    if (!elements || count == 0 || count > MAX_ATTRIBUTES) return GFX_E_INVALIDARG;
    auto* l = new GLLayoutImpl();
    l->semanticNames.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const GfxInputElement& e = elements[i];
        int32_t location = Gfx_SemanticLocation(e.semantic, e.semanticIndex);
        GLLayoutImpl::Attribute a;
        if (location < 0 || e.inputSlot != 0 || e.perInstance || !AttribFormatOf(e.format, &a.format) ||
            (l->locationMask & (1u << location))) {
            delete l;
            return GFX_E_INVALIDARG;
        }
        a.location = (GLuint)location;
        a.offset = e.byteOffset;
        l->attributes.push_back(a);
        l->locationMask |= 1u << location;
        l->semanticNames.emplace_back(e.semantic ? e.semantic : "");
    }
    for (uint32_t i = 0; i < count; ++i) {
        l->elements.push_back(elements[i]);
        l->elements.back().semantic = l->semanticNames[i].c_str();
    }
    // Every input the program reads must be described.
    if (signature)
        for (const auto& a : signature->reflection.attributes)
            if (a.location < 0 || a.location >= (int32_t)MAX_ATTRIBUTES || !(l->locationMask & (1u << a.location))) {
                delete l;
                return GFX_E_INVALIDARG;
            }
    Link(l);
    *out = l;
    return GFX_OK;
}

GfxResult GLDevice::Map(GfxBuffer* buffer, GfxMap type, void** data) {
    if (!buffer || !data) return GFX_E_INVALIDARG;
    *data = nullptr;
    auto* b = static_cast<GLBufferImpl*>(buffer);
    if (b->mapped) return GFX_E_INVALIDARG;
    GLbitfield access = GL_MAP_WRITE_BIT;
    switch (type) {
        case GFX_MAP_WRITE_DISCARD: access |= GL_MAP_INVALIDATE_BUFFER_BIT; break;
        case GFX_MAP_WRITE_NO_OVERWRITE: access |= GL_MAP_UNSYNCHRONIZED_BIT; break;
        case GFX_MAP_WRITE: break;
        default: return GFX_E_INVALIDARG;  // reading buffers back is not offered
    }
    if (!(b->desc.cpuAccess & GFX_CPU_ACCESS_WRITE)) return GFX_E_INVALIDARG;
    glBindBuffer(GL_COPY_WRITE_BUFFER, b->id);
    void* p = glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, b->desc.byteWidth, access);
    if (!p) {
        TakeGLError();
        return GFX_E_OUTOFMEMORY;
    }
    b->mapped = true;
    *data = p;
    return GFX_OK;
}

void GLDevice::Unmap(GfxBuffer* buffer) {
    auto* b = static_cast<GLBufferImpl*>(buffer);
    if (!b || !b->mapped) return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, b->id);
    glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    b->mapped = false;
}

void GLDevice::UpdateSubresource(GfxBuffer* buffer, uint32_t offset, uint32_t size, const void* data) {
    auto* b = static_cast<GLBufferImpl*>(buffer);
    if (!b || !data || offset >= b->desc.byteWidth) return;
    size = std::min(size, b->desc.byteWidth - offset);
    glBindBuffer(GL_COPY_WRITE_BUFFER, b->id);
    glBufferSubData(GL_COPY_WRITE_BUFFER, offset, size, data);
}

namespace {
// Whether a run of `count` texels from `from` (both from a caller) lies
// within `size`, not empty: compared so that no sum can wrap round.
bool Spans(int32_t from, uint32_t count, uint32_t size) {
    return from >= 0 && count > 0 && count <= size && (uint32_t)from <= size - count;
}
}  // namespace

void GLDevice::UpdateTexture(GfxTexture* texture, uint32_t level, int32_t x, int32_t y, uint32_t width, uint32_t height,
                             const void* data, uint32_t rowPitch) {
    FrameTraceScope traced("texture upload");
    auto* t = static_cast<GLTextureImpl*>(texture);
    if (!t || !data || t->target != GL_TEXTURE_2D || level >= t->levels) return;
    uint32_t lw = std::max(t->desc.width >> level, 1u), lh = std::max(t->desc.height >> level, 1u);
    if (!Spans(x, width, lw) || !Spans(y, height, lh)) return;
    uint32_t bytes = Gfx_FormatBytes(t->desc.format);
    BindForUpload(t);
    if (t->format.internal == GL_RGBA4) {
        PutFourBitRows(t->format, level, x, y, width, height, data, rowPitch ? rowPitch : width * 4);
    } else {
        glPixelStorei(GL_UNPACK_ROW_LENGTH, bytes ? (GLint)(rowPitch / bytes) : 0);
        glTexSubImage2D(GL_TEXTURE_2D, (GLint)level, x, y, (GLsizei)width, (GLsizei)height, t->format.format,
                        t->format.type, data);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    }
    if (census && level == 0) census->Upload(t->id, t->desc.width, t->desc.height, (uint64_t)width * height);
}

GfxResult GLDevice::ReadTexture(GfxTexture* texture, int32_t x, int32_t y, uint32_t width, uint32_t height,
                                void* data, uint32_t rowPitch) {
    auto* t = static_cast<GLTextureImpl*>(texture);
    if (!t || !data || t->target != GL_TEXTURE_2D || t->format.depth || !Spans(x, width, t->desc.width) ||
        !Spans(y, height, t->desc.height))
        return GFX_E_INVALIDARG;
    uint32_t bytes = Gfx_FormatBytes(t->desc.format);
    if (!bytes || rowPitch < width * bytes) return GFX_E_INVALIDARG;
    TakeGLError();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
    AttachToFbo(GL_READ_FRAMEBUFFER, t, GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ROW_LENGTH, (GLint)(rowPitch / bytes));
    // A four-bit texture reads back as the bytes it was given in.
    const bool givenBytes = t->format.internal == GL_RGBA4;
    glReadPixels(x, y, (GLsizei)width, (GLsizei)height, givenBytes ? GL_RGBA : t->format.format,
                 givenBytes ? GL_UNSIGNED_BYTE : t->format.type, data);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    AttachToFbo(GL_READ_FRAMEBUFFER, nullptr, GL_COLOR_ATTACHMENT0);
    return TakeGLError();
}

void GLDevice::ResolveSubresource(GfxTexture* destination, GfxTexture* multisampled) {
    auto* d = static_cast<GLTextureImpl*>(destination);
    auto* s = static_cast<GLTextureImpl*>(multisampled);
    if (!d || !s || s->target != GL_TEXTURE_2D_MULTISAMPLE || d->target != GL_TEXTURE_2D) return;
    MakePendingClear(s);
    GLenum attachment = s->format.depth ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0;
    GLbitfield mask = s->format.depth ? (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT) : GL_COLOR_BUFFER_BIT;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
    AttachToFbo(GL_READ_FRAMEBUFFER, s, attachment);
    glReadBuffer(s->format.depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo);
    AttachToFbo(GL_DRAW_FRAMEBUFFER, d, attachment);
    glDrawBuffer(s->format.depth ? GL_NONE : GL_COLOR_ATTACHMENT0);
    glDisable(GL_SCISSOR_TEST);
    GLint w = (GLint)std::min(s->desc.width, d->desc.width), h = (GLint)std::min(s->desc.height, d->desc.height);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, mask, GL_NEAREST);
    AttachToFbo(GL_DRAW_FRAMEBUFFER, nullptr, attachment);
    AttachToFbo(GL_READ_FRAMEBUFFER, nullptr, attachment);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
    if (scissorOn) glEnable(GL_SCISSOR_TEST);
}

bool GLDevice::CopyTextureRegion(GfxTexture* destination, int32_t dx, int32_t dy, GfxTexture* source, int32_t sx,
                                 int32_t sy, uint32_t width, uint32_t height) {
    auto* d = static_cast<GLTextureImpl*>(destination);
    auto* s = static_cast<GLTextureImpl*>(source);
    if (!d || !s || d == s || d->target != GL_TEXTURE_2D || s->target != GL_TEXTURE_2D || d->format.depth ||
        s->format.depth || !SameTexels(d->format, s->format) || width == 0 || height == 0 || dx < 0 || dy < 0 ||
        sx < 0 || sy < 0 || (uint64_t)dx + width > d->desc.width || (uint64_t)dy + height > d->desc.height ||
        (uint64_t)sx + width > s->desc.width || (uint64_t)sy + height > s->desc.height)
        return false;
    // Rows are stored top row first in both, so the copy keeps its rows' order.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo);
    AttachToFbo(GL_READ_FRAMEBUFFER, s, GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo);
    AttachToFbo(GL_DRAW_FRAMEBUFFER, d, GL_COLOR_ATTACHMENT0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glDisable(GL_SCISSOR_TEST);
    ApplyColourMask(15);
    glBlitFramebuffer(sx, sy, sx + (GLint)width, sy + (GLint)height, dx, dy, dx + (GLint)width, dy + (GLint)height,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (census) census->Copy(d->id, d->desc.width, d->desc.height, (uint64_t)width * height);
    AttachToFbo(GL_DRAW_FRAMEBUFFER, nullptr, GL_COLOR_ATTACHMENT0);
    AttachToFbo(GL_READ_FRAMEBUFFER, nullptr, GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
    RestoreMasksAndScissor();
    return true;
}

namespace {
// StretchTextures' quads, each its two triangles as a strip of four corners
// makes them: the source's u_from[i] (left, top, right, bottom in texture
// coordinates) over u_rect[i] (the same in the target's normalised
// coordinates), its first row at the top.
constexpr int kStretchQuads = 64;
constexpr const char* kStretchVertex = R"(#version 330 core
uniform vec4 u_rect[64];
uniform vec4 u_from[64];
out vec2 v_uv;
void main() {
    const int strip[6] = int[6](0, 1, 2, 2, 1, 3);
    int quad = gl_VertexID / 6, c = strip[gl_VertexID % 6];
    vec2 corner = vec2(float(c & 1), float(c >> 1));
    v_uv = mix(u_from[quad].xy, u_from[quad].zw, corner);
    gl_Position = vec4(mix(u_rect[quad].xy, u_rect[quad].zw, corner), 0.0, 1.0);
}
)";
constexpr const char* kStretchPixel = R"(#version 330 core
uniform sampler2D u_source;
in vec2 v_uv;
out vec4 colour;
void main() { colour = texture(u_source, v_uv); }
)";
}  // namespace

// Texels a stretch reads back and magnifies on our side at the least. A base
// picture put on the surface around patches comes in up to a hundred
// pieces, most of them small, and each shaded one costs a draw's set-up (30
// to 60 us) besides its pixels; a piece of a few texels stays a draw.
constexpr uint64_t kMagnifyHereTexels = 1024;
// Source rows MagnifyHere takes at once.
constexpr int32_t kMagnifyRows = 8;

// On a software renderer a stretch shades every pixel it covers (8 to 11 ms
// for the base picture of a frame put on a 1920 x 1080 surface, where the
// frame leaves its base size part way); read back, each texel copied over
// its block and put up, the same pixels cost about a millisecond. The same
// texels land where the nearest texel of the shaded stretch puts them: each
// pixel of `to` takes the texel its block lies on.
bool GLDevice::MagnifyHere(GLTextureImpl* d, const GfxRect& to, GLTextureImpl* s, const GfxRect& from) {
    if (caps.driverType != GFX_DRIVER_WARP || d->desc.format != s->desc.format ||
        Gfx_FormatBytes(d->desc.format) != 4 || d->format.internal == GL_RGBA4 || s->format.internal == GL_RGBA4 ||
        d->format.integer || s->format.integer)
        return false;
    const int32_t fw = from.right - from.left, fh = from.bottom - from.top;
    const int32_t tw = to.right - to.left, th = to.bottom - to.top;
    if (tw % fw != 0 || th % fh != 0 || (uint64_t)fw * (uint64_t)fh < kMagnifyHereTexels) return false;
    if (from.left < 0 || from.top < 0 || (uint32_t)from.right > s->desc.width || (uint32_t)from.bottom > s->desc.height)
        return false;
    const int32_t kx = tw / fw, ky = th / fh;
    // The part of `to` inside the destination (a base picture's blocks may
    // reach a pixel past its edges), and the texels it takes.
    const int32_t x0 = std::max(to.left, 0), x1 = std::min(to.right, (int32_t)d->desc.width);
    const int32_t y0 = std::max(to.top, 0), y1 = std::min(to.bottom, (int32_t)d->desc.height);
    if (x0 >= x1 || y0 >= y1) return true;  // nothing of it lands on the destination
    const int32_t t0 = from.left + (x0 - to.left) / kx, t1 = from.left + (x1 - 1 - to.left) / kx + 1;
    const int32_t r0 = from.top + (y0 - to.top) / ky, r1 = from.top + (y1 - 1 - to.top) / ky + 1;
    const int32_t texels = t1 - t0, width = x1 - x0;
    magnifyRows.resize((size_t)kMagnifyRows * texels + (size_t)kMagnifyRows * ky * width);
    uint32_t* in = magnifyRows.data();
    uint32_t* out = in + (size_t)kMagnifyRows * texels;
    for (int32_t r = r0; r < r1; r += kMagnifyRows) {
        const int32_t rows = std::min(kMagnifyRows, r1 - r);
        if (Gfx_Failed(ReadTexture(s, t0, r, (uint32_t)texels, (uint32_t)rows, in, (uint32_t)texels * 4)))
            return false;
        // Destination rows of these texel rows, inside the destination.
        const int32_t top = std::max(to.top + (r - from.top) * ky, y0);
        const int32_t bottom = std::min(to.top + (r + rows - from.top) * ky, y1);
        for (int32_t y = top; y < bottom; ++y) {
            uint32_t* row = out + (size_t)(y - top) * width;
            if (y > top && (y - to.top) % ky != 0) {
                std::memcpy(row, row - width, (size_t)width * 4);  // the block's row above, again
                continue;
            }
            const uint32_t* texel = in + (size_t)((y - to.top) / ky + from.top - r) * texels;
            Bitmap_MagnifyRow(texel, (x0 - to.left) % kx, kx, width, row);
        }
        UpdateTexture(d, 0, x0, top, (uint32_t)width, (uint32_t)(bottom - top), out, (uint32_t)width * 4);
    }
    if (magnifyRows.capacity() > (size_t)1024 * 1024) std::vector<uint32_t>().swap(magnifyRows);
    return true;
}

// Drawn by a program of the device's own with the nearest texel, through the
// scratch framebuffer, up to kStretchQuads rectangles a draw (or, where that
// costs more, magnified on our side); the state it changes is put back as it
// was found.
bool GLDevice::StretchTextures(GfxTexture* destination, GfxTexture* source, const GfxRect* to, const GfxRect* from,
                               size_t count) {
    auto* d = static_cast<GLTextureImpl*>(destination);
    auto* s = static_cast<GLTextureImpl*>(source);
    if (!d || !s || d == s || d->target != GL_TEXTURE_2D || s->target != GL_TEXTURE_2D || d->format.depth ||
        s->format.depth || d->desc.width == 0 || d->desc.height == 0 || s->desc.width == 0 || s->desc.height == 0)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (to[i].right <= to[i].left || to[i].bottom <= to[i].top || from[i].right <= from[i].left ||
            from[i].bottom <= from[i].top)
            return false;
    if (count == 0) return true;
    // Drawing at a base size needs viewports off whole pixels as well.
    if (epoxy_gl_version() < 41 && !epoxy_has_gl_extension("GL_ARB_viewport_array")) return false;
    // The large pieces magnified on our side, the rest drawn.
    stretchTo.clear();
    stretchFromRects.clear();
    for (size_t i = 0; i < count; ++i)
        if (!MagnifyHere(d, to[i], s, from[i])) {
            stretchTo.push_back(to[i]);
            stretchFromRects.push_back(from[i]);
        }
    if (stretchTo.empty()) return true;
    to = stretchTo.data();
    from = stretchFromRects.data();
    count = stretchTo.size();
    if (!stretchTried) {
        stretchTried = true;
        stretchProgram = BuildCopyProgram(kStretchVertex, kStretchPixel);
        if (stretchProgram) {
            stretchRect = glGetUniformLocation(stretchProgram, "u_rect");
            stretchFrom = glGetUniformLocation(stretchProgram, "u_from");
            MakeCopySamplers();
        }
    }
    if (!stretchProgram) return false;
    MakePendingClear(s);
    const OwnDrawState state = SetOwnDrawState(stretchProgram);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo);
    AttachToFbo(GL_DRAW_FRAMEBUFFER, d, GL_COLOR_ATTACHMENT0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    const float w = (float)d->desc.width, h = (float)d->desc.height;
    glViewport(0, 0, (GLsizei)d->desc.width, (GLsizei)d->desc.height);
    const float sw = (float)s->desc.width, sh = (float)s->desc.height;
    BindForUpload(s);
    glBindSampler(uploadUnit, presentSamplers[0]);
    float rects[kStretchQuads * 4], froms[kStretchQuads * 4];
    for (size_t first = 0; first < count; first += kStretchQuads) {
        const size_t n = std::min(count - first, (size_t)kStretchQuads);
        for (size_t i = 0; i < n; ++i) {
            const GfxRect& t = to[first + i];
            const GfxRect& f = from[first + i];
            float* r = rects + 4 * i;
            float* u = froms + 4 * i;
            r[0] = 2 * (float)t.left / w - 1, r[1] = 2 * (float)t.top / h - 1;
            r[2] = 2 * (float)t.right / w - 1, r[3] = 2 * (float)t.bottom / h - 1;
            u[0] = (float)f.left / sw, u[1] = (float)f.top / sh, u[2] = (float)f.right / sw, u[3] = (float)f.bottom / sh;
        }
        glUniform4fv(stretchRect, (GLsizei)n, rects);
        glUniform4fv(stretchFrom, (GLsizei)n, froms);
        if (census) census->BeginDraw();
        glDrawArrays(GL_TRIANGLES, 0, (GLsizei)(6 * n));
        if (census) census->EndDraw(d->id, d->desc.width, d->desc.height, "stretch", false, "-");
    }
    AttachToFbo(GL_DRAW_FRAMEBUFFER, nullptr, GL_COLOR_ATTACHMENT0);
    PutStateBack(state);
    return true;
}

void GLDevice::IASetVertexBuffer(GfxBuffer* buffer, uint32_t stride, uint32_t byteOffset) {
    auto* b = static_cast<GLBufferImpl*>(buffer);
    if (b != vertexBuffer || stride != vertexStride || stride == 0 || byteOffset < attributeOffset ||
        (byteOffset - attributeOffset) % stride != 0)
        vertexDirty = true;
    vertexBuffer = b;
    vertexStride = stride;
    vertexOffset = byteOffset;
}

void GLDevice::IASetInputLayout(GfxInputLayout* l) {
    auto* impl = static_cast<GLLayoutImpl*>(l);
    if (impl != layout) vertexDirty = true;
    layout = impl;
}

void GLDevice::IASetIndexBuffer(GfxBuffer* buffer, GfxFormat format, uint32_t byteOffset) {
    indexBuffer = static_cast<GLBufferImpl*>(buffer);
    bool wide = format == GFX_FORMAT_R32_UINT;
    indexType = wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    indexSize = wide ? 4 : 2;
    indexOffset = byteOffset;
}

void GLDevice::SetupAttributes() {
    vertexDirty = false;
    attributeOffset = vertexOffset;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer->id);
    for (const auto& a : layout->attributes) {
        const void* pointer = (const void*)(uintptr_t)(attributeOffset + a.offset);
        if (a.format.integer)
            glVertexAttribIPointer(a.location, a.format.size, a.format.type, (GLsizei)vertexStride, pointer);
        else
            glVertexAttribPointer(a.location, a.format.size, a.format.type, a.format.normalized, (GLsizei)vertexStride,
                                  pointer);
    }
    uint32_t wanted = layout->locationMask;
    for (uint32_t i = 0; i < MAX_ATTRIBUTES; ++i) {
        uint32_t bit = 1u << i;
        if ((wanted & bit) && !(enabledAttributes & bit)) glEnableVertexAttribArray(i);
        if (!(wanted & bit) && (enabledAttributes & bit)) glDisableVertexAttribArray(i);
    }
    enabledAttributes = wanted;
}

void GLDevice::SetProgram(GfxProgram* p) {
    auto* impl = static_cast<GLProgramImpl*>(p);
    if (impl == program) return;
    program = impl;
    glUseProgram(impl ? impl->id : 0);
}

void GLDevice::VSSetConstantBuffer(uint32_t slot, GfxBuffer* buffer) {
    if (slot >= MAX_CB_SLOTS) return;
    auto* b = static_cast<GLBufferImpl*>(buffer);
    vsBuffers[slot] = b;
    glBindBufferBase(GL_UNIFORM_BUFFER, slot, b ? b->id : 0);
}

void GLDevice::PSSetConstantBuffer(uint32_t slot, GfxBuffer* buffer) {
    if (slot >= MAX_CB_SLOTS) return;
    auto* b = static_cast<GLBufferImpl*>(buffer);
    psBuffers[slot] = b;
    glBindBufferBase(GL_UNIFORM_BUFFER, PIXEL_CB_BASE + slot, b ? b->id : 0);
}

void GLDevice::PSSetShaderResource(uint32_t slot, GfxTexture* texture) {
    if (slot >= MAX_TEXTURE_SLOTS) return;
    auto* t = static_cast<GLTextureImpl*>(texture);
    if (t && t->target != GL_TEXTURE_2D) t = nullptr;  // multisampled pictures are read after a resolve
    MakeStorage(t);
    MakePendingClear(t);
    if (t == shaderResources[slot] && t) return;        // uploads use a unit of their own: still bound
    shaderResources[slot] = t;
    glActiveTexture(GL_TEXTURE0 + slot);
    glBindTexture(GL_TEXTURE_2D, t ? t->id : 0);
}

void GLDevice::PSSetSampler(uint32_t slot, GfxSamplerState* sampler) {
    if (slot >= MAX_TEXTURE_SLOTS) return;
    samplers[slot] = static_cast<GLSamplerImpl*>(sampler);
    glBindSampler(slot, sampler ? static_cast<GLSamplerImpl*>(sampler)->id : 0);
}

void GLDevice::OMSetBlendState(GfxBlendState* state, const float factor[4], uint32_t sampleMask) {
    blendState = state;
    GfxBlendDesc d = state ? state->desc : GfxBlendDesc();
    const GfxRenderTargetBlend& t0 = d.target[0];
    uint32_t count = d.independentBlend ? MAX_TARGETS : 1;
    for (uint32_t i = 0; i < count; ++i) {
        const GfxRenderTargetBlend& t = d.target[i];
        BlendFuncs f = BlendFuncsOf(t);
        if (d.independentBlend) {
            if (t.blendEnable) glEnablei(GL_BLEND, i);
            else glDisablei(GL_BLEND, i);
            glBlendFuncSeparatei(i, f.src, f.dst, f.srcAlpha, f.dstAlpha);
            glBlendEquationSeparatei(i, f.op, f.opAlpha);
            glColorMaski(i, (t.writeMask & 1) != 0, (t.writeMask & 2) != 0, (t.writeMask & 4) != 0,
                         (t.writeMask & 8) != 0);
        } else {
            if (t.blendEnable) glEnable(GL_BLEND);
            else glDisable(GL_BLEND);
            glBlendFuncSeparate(f.src, f.dst, f.srcAlpha, f.dstAlpha);
            glBlendEquationSeparate(f.op, f.opAlpha);
            ApplyColourMask(t.writeMask);
        }
    }
    colourMask = t0.writeMask;
    if (factor) glBlendColor(factor[0], factor[1], factor[2], factor[3]);
    else glBlendColor(1, 1, 1, 1);
    if (d.alphaToCoverage) glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    else glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    if (sampleMask != 0xFFFFFFFFu) {
        glEnable(GL_SAMPLE_MASK);
        glSampleMaski(0, sampleMask);
    } else {
        glDisable(GL_SAMPLE_MASK);
    }
}

void GLDevice::OMSetDepthStencilState(GfxDepthStencilState* state, uint32_t stencilRef) {
    depthState = state;
    GfxDepthStencilDesc d = state ? state->desc : GfxDepthStencilDesc();
    GLenum func = GL_LESS;
    ComparisonOf(d.depthFunc, &func);
    depthTestOn = d.depthEnable;
    stencilTestOn = d.stencilEnable;
    if (d.depthEnable) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthFunc(func);
    depthMaskOn = d.depthWriteAll;
    glDepthMask(depthMaskOn ? GL_TRUE : GL_FALSE);
    if (d.stencilEnable) glEnable(GL_STENCIL_TEST);
    else glDisable(GL_STENCIL_TEST);
    // Clockwise faces are front faces in every target.
    GLStencilFaces(d, (GLint)(stencilRef & 0xFF));
    stencilWriteMask = d.stencilWriteMask;
    glStencilMask(stencilWriteMask);
}

void GLDevice::OMSetRenderTargets(uint32_t count, GfxTexture* const* colour, GfxTexture* depth) {
    GLenum drawBuffers[MAX_TARGETS];
    haveTarget = false;
    colourWaiting = false;
    for (uint32_t i = 0; i < MAX_TARGETS; ++i) {
        auto* t = (colour && i < count) ? static_cast<GLTextureImpl*>(colour[i]) : nullptr;
        if (t && t->format.depth) t = nullptr;
        colourTargets[i] = t;
        GLTextureImpl* attach = t && t->storageDue ? nullptr : t;
        if (attach != attachedColour[i]) {
            attachedColour[i] = attach;
            AttachToFbo(GL_DRAW_FRAMEBUFFER, attach, GL_COLOR_ATTACHMENT0 + i);
        }
        if (t && !attach) colourWaiting = true;
        drawBuffers[i] = t ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
        if (t) haveTarget = true;
    }
    auto* d = static_cast<GLTextureImpl*>(depth);
    if (d && !d->format.depth) d = nullptr;
    // The depth-stencil texture stays attached while the targets keep it;
    // a new one waits for a draw that tests depth or stencil, unless it is
    // the only target.
    wantedDepth = d;
    if (d != depthTarget) {
        depthTarget = d && (!haveTarget || depthTestOn || stencilTestOn) ? d : nullptr;
        AttachToFbo(GL_DRAW_FRAMEBUFFER, depthTarget, GL_DEPTH_STENCIL_ATTACHMENT);
        MakePendingClear(depthTarget);
    }
    if (d) haveTarget = true;
    glDrawBuffers((GLsizei)MAX_TARGETS, drawBuffers);
    if (haveTarget && !colourWaiting && glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        haveTarget = false;
}

void GLDevice::RSSetState(GfxRasterizerState* state) {
    rasterState = state;
    GfxRasterizerDesc d = state ? state->desc : GfxRasterizerDesc();
    GLRasterFaces(d);
    if (d.depthBias != 0 || d.slopeScaledDepthBias != 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(d.slopeScaledDepthBias, (float)d.depthBias);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    if (d.depthClip) glDisable(GL_DEPTH_CLAMP);
    else glEnable(GL_DEPTH_CLAMP);
    scissorOn = d.scissor;
    if (scissorOn) glEnable(GL_SCISSOR_TEST);
    else glDisable(GL_SCISSOR_TEST);
}

void GLDevice::RSSetViewport(const GfxViewport& v) {
    // A viewport off whole pixels (a target drawn at a base size) needs the
    // float form; whole ones keep the plain call.
    if (v.x != std::floor(v.x) || v.y != std::floor(v.y) || v.width != std::floor(v.width) ||
        v.height != std::floor(v.height))
        glViewportIndexedf(0, v.x, v.y, std::max(v.width, 0.0f), std::max(v.height, 0.0f));
    else
        glViewport((GLint)v.x, (GLint)v.y, (GLsizei)std::max(v.width, 0.0f), (GLsizei)std::max(v.height, 0.0f));
    glDepthRange(v.minDepth, v.maxDepth);
}

void GLDevice::RSSetScissorRect(const GfxRect& r) {
    glScissor(r.left, r.top, std::max(r.right - r.left, 0), std::max(r.bottom - r.top, 0));
}

void GLDevice::ClearRenderTargetView(GfxTexture* target, const float rgba[4]) {
    auto* t = static_cast<GLTextureImpl*>(target);
    if (!t || t->format.depth) return;
    glDisable(GL_SCISSOR_TEST);
    ApplyColourMask(15);
    int bound = -1;
    for (uint32_t i = 0; i < MAX_TARGETS; ++i)
        if (colourTargets[i] == t && attachedColour[i] == t) bound = (int)i;
    if (census) census->Clear(t->id, t->desc.width, t->desc.height);
    if (bound >= 0) {
        glClearBufferfv(GL_COLOR, bound, rgba);
    } else if (t->storageDue) {
        // Its storage waits: the clear is made with it.
        t->pendingColour = true;
        std::copy(rgba, rgba + 4, t->pendingRgba);
    } else {
        ClearColourAside(t, rgba);
    }
    RestoreMasksAndScissor();
}

void GLDevice::ClearDepthStencilView(GfxTexture* depth, uint32_t flags, float depthValue, uint8_t stencil) {
    auto* t = static_cast<GLTextureImpl*>(depth);
    flags &= GFX_CLEAR_DEPTH | GFX_CLEAR_STENCIL;
    if (!t || !t->format.depth || !flags) return;
    // The targets' depth-stencil texture, or one whose storage still waits
    // (a surface's, cleared while its picture is drawn elsewhere: at the
    // screen's size its storage would be 8 MB, made only to be cleared), not
    // attached yet and not bound for reading: the clear waits until
    // something needs the contents (a later clear of the same parts
    // replaces it).
    bool sampled = false;
    for (GLTextureImpl* r : shaderResources) sampled |= r == t;
    if ((t == wantedDepth || t->storageDue) && t != depthTarget && !sampled) {
        if (flags & GFX_CLEAR_DEPTH) t->pendingDepth = depthValue;
        if (flags & GFX_CLEAR_STENCIL) t->pendingStencil = stencil;
        t->pendingClear |= flags;
        return;
    }
    MakePendingClear(t);
    ClearDepthStencilNow(t, flags, depthValue, stencil);
}

void GLDevice::ClearDepthStencilNow(GLTextureImpl* t, uint32_t flags, float depthValue, uint8_t stencil) {
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    bool bound = depthTarget == t;
    if (!bound) {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scratchFbo);
        AttachToFbo(GL_DRAW_FRAMEBUFFER, t, GL_DEPTH_STENCIL_ATTACHMENT);
        glDrawBuffer(GL_NONE);
    }
    GLint s = stencil;
    if ((flags & GFX_CLEAR_DEPTH) && (flags & GFX_CLEAR_STENCIL)) glClearBufferfi(GL_DEPTH_STENCIL, 0, depthValue, s);
    else if (flags & GFX_CLEAR_DEPTH) glClearBufferfv(GL_DEPTH, 0, &depthValue);
    else glClearBufferiv(GL_STENCIL, 0, &s);
    if (!bound) {
        AttachToFbo(GL_DRAW_FRAMEBUFFER, nullptr, GL_DEPTH_STENCIL_ATTACHMENT);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
    }
    RestoreMasksAndScissor();
}

void GLDevice::Draw(uint32_t vertexCount, uint32_t startVertex) {
    // Without a program, a layout, vertices or a target there is nothing to draw.
    if (!ReadyToDraw() || vertexCount == 0) return;
    PrepareDepthForDraw();
    if (!haveTarget) return;
    if (vertexDirty) SetupAttributes();
    if (noteStates) NoteDrawState();
    if (census) census->BeginDraw();
    {
        DrawTimer timer;
        glDrawArrays(mode, (GLint)(startVertex + VertexShift()), (GLsizei)vertexCount);
    }
    if (census) CensusDraw();
}

void GLDevice::DrawIndexed(uint32_t indexCount, uint32_t startIndex, int32_t baseVertex) {
    if (!ReadyToDraw() || !indexBuffer || indexCount == 0) return;
    PrepareDepthForDraw();
    if (!haveTarget) return;
    if ((uint64_t)indexOffset + ((uint64_t)startIndex + indexCount) * indexSize > indexBuffer->desc.byteWidth) return;
    if (vertexDirty) SetupAttributes();
    if (boundElements != indexBuffer->id) {
        boundElements = indexBuffer->id;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, boundElements);
    }
    const void* first = (const void*)(uintptr_t)(indexOffset + (uint64_t)startIndex * indexSize);
    if (noteStates) NoteDrawState();
    if (census) census->BeginDraw();
    {
        DrawTimer timer;
        glDrawElementsBaseVertex(mode, (GLsizei)indexCount, indexType, first, baseVertex + (GLint)VertexShift());
    }
    if (census) CensusDraw();
}

void GLDevice::CensusDraw() {
    const GLTextureImpl* t = colourTargets[0];
    const bool blended = blendState && blendState->desc.target[0].blendEnable;
    census->EndDraw(t ? t->id : 0, t ? t->desc.width : 0, t ? t->desc.height : 0, program->name, blended,
                    CensusPalette());
}

// For a draw with the palette-swap program (the one with a palette_texture
// sampler): whether its palette row maps the
// four colour indices to their own greys ("identity") or not ("swap"); "-"
// for other programs. The row is found as the program's vertex stage finds it.
const char* GLDevice::CensusPalette() const {
    bool palette = false;
    for (const GfxReflectedSampler& r : program->reflection.samplers) palette |= r.name == "palette_texture";
    if (!palette) return "-";
    const GLBufferImpl* block = psBuffers[0];
    const GLTextureImpl* image = shaderResources[1];
    if (!block || !image) return "swap";
    float values[9] = {};  // texel_size (0, 1), palette_UVs (4 to 7), palette_index (8): std140
    glGetNamedBufferSubData(block->id, 0, sizeof values, values);
    const float row = std::max(values[8] - 1.0f, 0.0f);
    for (int k = 0; k < 4; ++k) {
        const float u = values[4] + (float)k * values[0], v = values[5] + row * values[1];
        const int x = (int)(u * (float)image->desc.width), y = (int)(v * (float)image->desc.height);
        if (x < 0 || y < 0 || x >= (int)image->desc.width || y >= (int)image->desc.height) return "swap";
        uint8_t texel[4] = {};
        glGetTextureSubImage(image->id, 0, x, y, 0, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, sizeof texel, texel);
        const uint8_t grey = (uint8_t)(85 * k);
        if (texel[0] != grey || texel[1] != grey || texel[2] != grey) return "swap";
    }
    return "identity";
}

}  // namespace


GfxResult Gfx_CreateGLDevice(GLContext* context, GfxDevice** out) {
    if (!out) return GFX_E_INVALIDARG;
    *out = nullptr;
    auto* device = new GLDevice(context);
    if (!device->Init()) {
        delete device;
        return GFX_E_FAIL;
    }
    *out = device;
    return GFX_OK;
}
