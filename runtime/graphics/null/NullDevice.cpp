#include "runtime/graphics/null/NullDevice.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

class NullBuffer final : public GfxBuffer {
public:
    std::vector<uint8_t> bytes;
};
class NullTexture final : public GfxTexture {};
class NullBlend final : public GfxBlendState {};
class NullDepth final : public GfxDepthStencilState {};
class NullRaster final : public GfxRasterizerState {};
class NullSampler final : public GfxSamplerState {};
class NullProgram final : public GfxProgram {};
class NullLayout final : public GfxInputLayout {};

class NullDevice;

class NullSwapChain final : public GfxSwapChain {
public:
    NullDevice* owner = nullptr;
    NullTexture* buffer = nullptr;
    ~NullSwapChain() override { delete buffer; }
    GfxResult ResizeBuffers(uint32_t count, uint32_t w, uint32_t h, GfxFormat f, uint32_t flags) override;
    GfxResult SetFullscreenState(bool on) override;
    GfxResult GetBuffer(uint32_t index, GfxTexture** out) override {
        if (!out) return GFX_E_INVALIDARG;
        *out = index == 0 ? buffer : nullptr;
        return *out ? GFX_OK : GFX_E_INVALIDARG;
    }
    GfxResult Present(uint32_t syncInterval, uint32_t flags) override;
    bool GetContainingOutput() override { return false; }
    GfxResult WaitForVBlank() override { return GFX_E_NOTIMPL; }
};

class NullDevice final : public GfxDevice {
public:
    NullDevice() {
        caps.featureLevel = GFX_FEATURE_LEVEL_11_0;
        caps.driverType = GFX_DRIVER_NULL;
        caps.maxTextureSize = 16384;
        caps.maxAnisotropy = 16;
        caps.renderer = "null";
    }
    ~NullDevice() override { OrphanAll(); }

    std::vector<NullDrawRecord> draws;
    std::map<std::string, std::vector<GfxResult>> failures;
    std::map<std::string, int> calls;

    // Counts the call and returns the failure asked for, if any.
    GfxResult Enter(const char* op) {
        ++calls[op];
        auto it = failures.find(op);
        if (it == failures.end() || it->second.empty()) return GFX_OK;
        GfxResult r = it->second.front();
        it->second.erase(it->second.begin());
        return r;
    }

    template <typename T, typename D>
    GfxResult Make(const char* op, const D& desc, T** out) {
        if (!out) return GFX_E_INVALIDARG;
        *out = nullptr;
        GfxResult r = Enter(op);
        if (Gfx_Failed(r)) return r;
        auto* o = new T();
        o->desc = desc;
        Link(o);
        *out = o;
        return GFX_OK;
    }

    GfxResult CheckMultisampleQualityLevels(GfxFormat, uint32_t samples, uint32_t* levels) override {
        if (!levels) return GFX_E_INVALIDARG;
        GfxResult r = Enter("CheckMultisampleQualityLevels");
        *levels = (samples == 1 || samples == 4) ? 1 : 0;
        return r;
    }
    GfxResult GetDeviceRemovedReason() override { return Enter("GetDeviceRemovedReason"); }

    GfxResult CreateSwapChain(const GfxSwapChainDesc& desc, GfxSwapChain** out) override {
        if (!out) return GFX_E_INVALIDARG;
        *out = nullptr;
        GfxResult r = Enter("CreateSwapChain");
        if (Gfx_Failed(r)) return r;
        auto* c = new NullSwapChain();
        c->owner = this;
        c->fullscreen = !desc.windowed;
        c->bufferCount = desc.bufferCount;
        MakeChainBuffer(c, desc.width, desc.height, desc.format);
        Link(c);
        *out = c;
        return r;
    }
    void MakeChainBuffer(NullSwapChain* c, uint32_t w, uint32_t h, GfxFormat f) {
        for (auto& t : boundTargets)
            if (c->buffer && t == c->buffer) t = nullptr;
        if (c->buffer && texture0 == c->buffer) texture0 = nullptr;
        delete c->buffer;
        c->buffer = new NullTexture();
        c->buffer->borrowed = true;
        c->buffer->desc.width = std::max(w, 1u);
        c->buffer->desc.height = std::max(h, 1u);
        c->buffer->desc.format = f == GFX_FORMAT_UNKNOWN ? c->format : f;
        c->buffer->desc.bindFlags = GFX_BIND_RENDER_TARGET | GFX_BIND_SHADER_RESOURCE;
        c->width = c->buffer->desc.width;
        c->height = c->buffer->desc.height;
        c->format = c->buffer->desc.format;
    }

    GfxResult CreateBuffer(const GfxBufferDesc& desc, const void* initial, GfxBuffer** out) override {
        if (!out) return GFX_E_INVALIDARG;
        *out = nullptr;
        if (desc.byteWidth == 0) return GFX_E_INVALIDARG;
        NullBuffer* b = nullptr;
        GfxResult r = Make("CreateBuffer", desc, &b);
        if (Gfx_Failed(r)) return r;
        b->bytes.assign(desc.byteWidth, 0);
        if (initial) std::memcpy(b->bytes.data(), initial, desc.byteWidth);
        *out = b;
        return GFX_OK;
    }
    GfxResult CreateTexture2D(const GfxTextureDesc& desc, const GfxSubresourceData*, GfxTexture** out) override {
        if (out) *out = nullptr;
        if (desc.width == 0 || desc.height == 0 || (int32_t)desc.width > caps.maxTextureSize ||
            (int32_t)desc.height > caps.maxTextureSize)
            return GFX_E_INVALIDARG;
        NullTexture* t = nullptr;
        GfxResult r = Make("CreateTexture2D", desc, &t);
        if (out) *out = t;
        return r;
    }
    GfxResult CreateBlendState(const GfxBlendDesc& d, GfxBlendState** out) override {
        NullBlend* s = nullptr;
        GfxResult r = Make("CreateBlendState", d, &s);
        if (out) *out = s;
        return r;
    }
    GfxResult CreateDepthStencilState(const GfxDepthStencilDesc& d, GfxDepthStencilState** out) override {
        NullDepth* s = nullptr;
        GfxResult r = Make("CreateDepthStencilState", d, &s);
        if (out) *out = s;
        return r;
    }
    GfxResult CreateRasterizerState(const GfxRasterizerDesc& d, GfxRasterizerState** out) override {
        NullRaster* s = nullptr;
        GfxResult r = Make("CreateRasterizerState", d, &s);
        if (out) *out = s;
        return r;
    }
    GfxResult CreateSamplerState(const GfxSamplerDesc& d, GfxSamplerState** out) override {
        NullSampler* s = nullptr;
        GfxResult r = Make("CreateSamplerState", d, &s);
        if (out) *out = s;
        return r;
    }
    GfxResult CreateProgram(const GfxProgramDesc& desc, GfxProgram** out) override {
        if (!out) return GFX_E_INVALIDARG;
        *out = nullptr;
        GfxResult r = Enter("CreateProgram");
        if (Gfx_Failed(r)) {
            lastError = "Program \"" + desc.name + "\" refused by the null device";
            return r;
        }
        auto* p = new NullProgram();
        p->name = desc.name;
        Link(p);
        *out = p;
        return GFX_OK;
    }
    GfxResult CreateInputLayout(const GfxInputElement* elements, uint32_t count, GfxProgram*,
                                GfxInputLayout** out) override {
        if (!out) return GFX_E_INVALIDARG;
        *out = nullptr;
        if (!elements || count == 0) return GFX_E_INVALIDARG;
        GfxResult r = Enter("CreateInputLayout");
        if (Gfx_Failed(r)) return r;
        auto* l = new NullLayout();
        for (uint32_t i = 0; i < count; ++i) l->semanticNames.emplace_back(elements[i].semantic ? elements[i].semantic : "");
        for (uint32_t i = 0; i < count; ++i) {
            l->elements.push_back(elements[i]);
            l->elements.back().semantic = l->semanticNames[i].c_str();
        }
        Link(l);
        *out = l;
        return GFX_OK;
    }

    GfxResult Map(GfxBuffer* buffer, GfxMap, void** data) override {
        if (!buffer || !data) return GFX_E_INVALIDARG;
        GfxResult r = Enter("Map");
        *data = Gfx_Failed(r) ? nullptr : static_cast<NullBuffer*>(buffer)->bytes.data();
        return r;
    }
    void Unmap(GfxBuffer*) override { Enter("Unmap"); }
    void UpdateSubresource(GfxBuffer* buffer, uint32_t offset, uint32_t size, const void* data) override {
        Enter("UpdateSubresource");
        auto* b = static_cast<NullBuffer*>(buffer);
        if (!b || !data || offset >= b->bytes.size()) return;
        std::memcpy(b->bytes.data() + offset, data, std::min<size_t>(size, b->bytes.size() - offset));
    }
    void UpdateTexture(GfxTexture*, uint32_t, int32_t, int32_t, uint32_t, uint32_t, const void*, uint32_t) override {
        Enter("UpdateTexture");
    }
    GfxResult ReadTexture(GfxTexture* t, int32_t x, int32_t y, uint32_t w, uint32_t h, void* data,
                          uint32_t rowPitch) override {
        if (!t || !data || x < 0 || y < 0 || (uint32_t)x + w > t->desc.width || (uint32_t)y + h > t->desc.height)
            return GFX_E_INVALIDARG;
        GfxResult r = Enter("ReadTexture");
        for (uint32_t row = 0; row < h; ++row) std::memset((uint8_t*)data + row * rowPitch, 0, w * 4);
        return r;
    }
    void ResolveSubresource(GfxTexture*, GfxTexture*) override { Enter("ResolveSubresource"); }

    void IASetVertexBuffer(GfxBuffer* buffer, uint32_t stride, uint32_t offset) override {
        vertexBuffer = static_cast<NullBuffer*>(buffer);
        vertexStride = stride;
        vertexOffset = offset;
    }
    void IASetIndexBuffer(GfxBuffer* buffer, GfxFormat format, uint32_t offset) override {
        indexBuffer = static_cast<NullBuffer*>(buffer);
        indexSize = format == GFX_FORMAT_R32_UINT ? 4 : 2;
        indexOffset = offset;
    }
    void IASetInputLayout(GfxInputLayout* l) override { layout = l; }
    void IASetPrimitiveTopology(GfxTopology t) override { topology = t; }
    void SetProgram(GfxProgram* p) override { program = p; }
    void VSSetConstantBuffer(uint32_t, GfxBuffer*) override {}
    void PSSetConstantBuffer(uint32_t, GfxBuffer*) override {}
    void PSSetShaderResource(uint32_t slot, GfxTexture* t) override {
        if (slot == 0) texture0 = t;
    }
    void PSSetSampler(uint32_t, GfxSamplerState*) override {}
    void OMSetBlendState(GfxBlendState*, const float*, uint32_t) override {}
    void OMSetDepthStencilState(GfxDepthStencilState*, uint32_t) override {}
    void OMSetRenderTargets(uint32_t count, GfxTexture* const* colour, GfxTexture*) override {
        for (uint32_t i = 0; i < 4; ++i) boundTargets[i] = (colour && i < count) ? colour[i] : nullptr;
    }
    void RSSetState(GfxRasterizerState*) override {}
    void RSSetViewport(const GfxViewport&) override {}
    void RSSetScissorRect(const GfxRect&) override {}
    void ClearRenderTargetView(GfxTexture*, const float*) override { Enter("ClearRenderTargetView"); }
    void ClearDepthStencilView(GfxTexture*, uint32_t, float, uint8_t) override { Enter("ClearDepthStencilView"); }
    // The record of a draw of `count` vertices under the state bound now.
    NullDrawRecord Record(uint32_t count) const {
        NullDrawRecord d;
        d.topology = topology;
        d.vertexCount = count;
        d.stride = vertexStride;
        d.byteOffset = vertexOffset;
        d.program = program;
        d.layout = layout;
        d.texture0 = texture0;
        return d;
    }
    void Draw(uint32_t count, uint32_t start) override {
        Enter("Draw");
        NullDrawRecord d = Record(count);
        d.startVertex = start;
        if (vertexBuffer) {
            size_t from = vertexOffset + (size_t)start * vertexStride;
            size_t bytes = (size_t)count * vertexStride;
            if (from + bytes <= vertexBuffer->bytes.size())
                d.vertices.assign(vertexBuffer->bytes.begin() + (long)from, vertexBuffer->bytes.begin() + (long)(from + bytes));
        }
        draws.push_back(std::move(d));
    }
    // Recorded as the plain draw of the vertices the indices pick, in their order.
    void DrawIndexed(uint32_t count, uint32_t start, int32_t baseVertex) override {
        Enter("DrawIndexed");
        NullDrawRecord d = Record(count);
        d.indexed = true;
        bool whole = vertexBuffer && indexBuffer;
        for (uint32_t i = 0; whole && i < count; ++i) {
            size_t at = indexOffset + (size_t)(start + i) * indexSize;
            if (at + indexSize > indexBuffer->bytes.size()) {
                whole = false;
                break;
            }
            uint32_t index = 0;
            std::memcpy(&index, indexBuffer->bytes.data() + at, indexSize);
            int64_t vertex = (int64_t)index + baseVertex;
            size_t from = vertexOffset + (size_t)vertex * vertexStride;
            if (vertex < 0 || from + vertexStride > vertexBuffer->bytes.size()) {
                whole = false;
                break;
            }
            d.vertices.insert(d.vertices.end(), vertexBuffer->bytes.begin() + (long)from,
                              vertexBuffer->bytes.begin() + (long)(from + vertexStride));
        }
        if (!whole) d.vertices.clear();
        draws.push_back(std::move(d));
    }
    void Flush() override {}
    void DestroyObject(GfxObject* o) override {
        if (o == vertexBuffer) vertexBuffer = nullptr;
        if (o == indexBuffer) indexBuffer = nullptr;
        if (o == lastPresented) lastPresented = nullptr;
        if (o == layout) layout = nullptr;
        if (o == program) program = nullptr;
        if (o == texture0) texture0 = nullptr;
        for (auto& t : boundTargets)
            if (t == o) t = nullptr;
        if (auto* c = dynamic_cast<NullSwapChain*>(o)) {
            if (c->buffer == lastPresented) lastPresented = nullptr;
            c->owner = nullptr;
        }
        delete o;
    }

    NullBuffer* vertexBuffer = nullptr;
    uint32_t vertexStride = 0, vertexOffset = 0;
    NullBuffer* indexBuffer = nullptr;
    uint32_t indexSize = 2, indexOffset = 0;
    const GfxTexture* lastPresented = nullptr;
    GfxInputLayout* layout = nullptr;
    GfxTopology topology = GFX_TOPOLOGY_POINTLIST;
    GfxProgram* program = nullptr;
    GfxTexture* texture0 = nullptr;
    GfxTexture* boundTargets[4] = {};
};

GfxResult NullSwapChain::ResizeBuffers(uint32_t, uint32_t w, uint32_t h, GfxFormat f, uint32_t) {
    if (!owner) return GFX_ERROR_INVALID_CALL;
    GfxResult r = owner->Enter("ResizeBuffers");
    if (Gfx_Failed(r)) return r;
    owner->MakeChainBuffer(this, w, h, f);
    return r;
}

GfxResult NullSwapChain::SetFullscreenState(bool on) {
    if (!owner) return GFX_ERROR_INVALID_CALL;
    GfxResult r = owner->Enter("SetFullscreenState");
    if (r == GFX_OK) fullscreen = on;
    return r;
}

GfxResult NullSwapChain::Present(uint32_t, uint32_t) {
    GfxTexture* shown = presentSource ? presentSource : buffer;
    presentSource = nullptr;
    if (!owner) return GFX_ERROR_INVALID_CALL;
    GfxResult r = owner->Enter("Present");
    if (!Gfx_Failed(r)) owner->lastPresented = shown;
    return r;
}

NullDevice* AsNull(GfxDevice* d) { return dynamic_cast<NullDevice*>(d); }

}  // namespace

GfxResult Gfx_CreateNullDevice(GfxDevice** out) {
    if (!out) return GFX_E_INVALIDARG;
    *out = new NullDevice();
    return GFX_OK;
}

const std::vector<NullDrawRecord>& NullDevice_Draws(GfxDevice* device) {
    static const std::vector<NullDrawRecord> none;
    NullDevice* d = AsNull(device);
    return d ? d->draws : none;
}

void NullDevice_ClearDraws(GfxDevice* device) {
    if (NullDevice* d = AsNull(device)) d->draws.clear();
}

void NullDevice_FailNext(GfxDevice* device, const char* operation, GfxResult result) {
    if (NullDevice* d = AsNull(device)) d->failures[operation].push_back(result);
}

int NullDevice_CallCount(GfxDevice* device, const char* operation) {
    NullDevice* d = AsNull(device);
    if (!d) return 0;
    auto it = d->calls.find(operation);
    return it == d->calls.end() ? 0 : it->second;
}

const std::vector<uint8_t>* NullDevice_BufferBytes(GfxBuffer* buffer) {
    auto* b = dynamic_cast<NullBuffer*>(buffer);
    return b ? &b->bytes : nullptr;
}

const GfxTexture* NullDevice_LastPresented(GfxDevice* device) {
    NullDevice* d = AsNull(device);
    return d ? d->lastPresented : nullptr;
}
