// The shader table, native shaders, uniform writes, input layouts and the
// pending/current selection. See Shader.h.
#include "runtime/graphics/Shader.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <regex>

#include "runtime/values/Error.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/VertexBuffer.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/datafile/GameData.h"

namespace {

// Limits that keep a corrupt blob from asking for absurd work or memory.
constexpr uint32_t MAX_LIST_ENTRIES = 4096;
constexpr int32_t MAX_BUFFER_BYTES = 65536;  // the most a uniform block may hold
constexpr uint32_t MAX_BUFFER_SLOTS = 14;
constexpr uint32_t MAX_SAMPLER_SLOTS = 8;

std::vector<std::unique_ptr<Shader>> g_Shaders;
std::vector<std::unique_ptr<NativeShader>> g_Natives;
Shader* g_Pending = nullptr;
Shader* g_Current = nullptr;
bool g_PendingDiffers = false;

const char* const SEMANTIC_NAMES[15] = {"INVALID", "POSITION", "COLOR", "NORMAL", "TEXCOORD",
                                        "BLENDWEIGHT", "BLENDINDICES", "PSIZE", "TANGENT", "BINORMAL",
                                        "TESSFACTOR", "POSITIONT", "FOG", "DEPTH", "SAMPLE"};

bool ReadU32(const uint8_t* blob, uint32_t size, uint64_t at, uint32_t* out) {
    if (at > size || size - at < 4) return false;
    std::memcpy(out, blob + at, 4);
    return true;
}

// A zero-terminated text at a blob offset, wholly inside the blob.
bool ReadName(const uint8_t* blob, uint32_t size, uint32_t at, std::string* out) {
    if (at == 0) { out->clear(); return true; }
    if (at >= size) return false;
    const void* end = std::memchr(blob + at, 0, size - at);
    if (!end) return false;
    out->assign((const char*)blob + at, (const char*)end);
    return true;
}

// Checks that a list of count entries of width bytes lies inside the blob.
bool ListFits(uint32_t size, uint32_t offset, int32_t count, uint32_t width) {
    if (count < 0 || (uint32_t)count > MAX_LIST_ENTRIES) return false;
    if (count == 0) return true;
    return offset != 0 && (uint64_t)offset + (uint64_t)count * width <= size;
}

// Bytes from p to the end of the image (the most a blob may span).
uint32_t BytesToEnd(const GameImage& image, uint32_t offset) { return image.size - offset; }

bool CreateDeviceBuffers(NativeShader* n) {
    GfxDevice* d = GR_D3D_Device;
    if (!d || !n->program) return false;
    for (ShaderConstantBuffer& b : n->buffers) {
        // The device block may be larger than the blob says (std140 rounds
        // up); the buffer is made as large as both so binding it is valid.
        uint32_t width = (uint32_t)b.size;
        for (const GfxReflectedBlock& rb : n->program->reflection.blocks) {
            const std::string& want = b.stage == 0 ? n->vertex.buffers[&b - n->buffers.data()].name
                                                   : n->pixel.buffers[(size_t)(&b - n->buffers.data()) -
                                                                      n->vertex.buffers.size()].name;
            if (rb.name == want) width = std::max(width, rb.size);
        }
        width = std::max<uint32_t>((width + 15) & ~15u, 16);
        GfxBufferDesc desc;
        desc.byteWidth = width;
        desc.usage = GFX_USAGE_DEFAULT;
        desc.bindFlags = GFX_BIND_CONSTANT_BUFFER;
        GfxResult r = d->CreateBuffer(desc, nullptr, &b.device);
        b.dirty = true;
        if (Gfx_Failed(r) && !DeviceLost) {
            Graphics_Console("Could not create a constant buffer of %u bytes for a shader (0x%x)\n", width,
                             (uint32_t)r);
            if (r == GFX_ERROR_DEVICE_REMOVED) DeviceLost = true;
        }
    }
    return true;
}

// Makes the device program of a native shader: 0, -1 (vertex stage refused) or -2 (pixel stage).
int32_t CreateProgram(NativeShader* n) {
    GfxDevice* d = GR_D3D_Device;
    if (!d) return 0;
    GfxProgramDesc desc;
    desc.name = "shader";
    desc.vertexSource = n->vertex.source;
    desc.pixelSource = n->pixel.source;
    for (const ShaderConstantBuffer& b : n->buffers) {
        size_t i = (size_t)(&b - n->buffers.data());
        bool vertex = b.stage == 0;
        const std::string& name = vertex ? n->vertex.buffers[i].name : n->pixel.buffers[i - n->vertex.buffers.size()].name;
        desc.blocks.push_back({name, vertex ? GFX_STAGE_VERTEX : GFX_STAGE_PIXEL, b.slot});
    }
    for (const ShaderSampler& s : n->samplers)
        if (s.stage == 1) desc.samplers.push_back({s.name, s.slot});
    GfxResult r = d->CreateProgram(desc, &n->program);
    if (Gfx_Failed(r)) {
        n->program = nullptr;
        const std::string& why = d->LastErrorText();
        Graphics_Console("%s\n", why.c_str());
        return why.rfind("Pixel", 0) == 0 ? -2 : -1;
    }
    // The variant takes the same blocks and samplers; a variant the device
    // refuses only leaves white draws to the program itself.
    desc.pixelSource = Shader_WhiteColourPixelSource(n->vertex.source, n->pixel.source);
    if (!desc.pixelSource.empty()) {
        desc.name = "shader, white colour";
        if (Gfx_Failed(d->CreateProgram(desc, &n->whiteProgram))) n->whiteProgram = nullptr;
    }
    return 0;
}

void ReleaseNative(NativeShader* n) {
    Gfx_SafeRelease(n->program);
    Gfx_SafeRelease(n->whiteProgram);
    for (ShaderConstantBuffer& b : n->buffers) Gfx_SafeRelease(b.device);
    for (ShaderLayout& l : n->layouts) Gfx_SafeRelease(l.layout);
    n->layouts.clear();
    n->lastLayout = -1;
}

void BuildLists(NativeShader* n) {
    n->samplers.clear();
    n->uniforms.clear();
    n->inputs.clear();
    for (const auto& s : n->vertex.samplers) if (s.slot < MAX_SAMPLER_SLOTS) n->samplers.push_back({s.name, s.slot, 0});
    for (const auto& s : n->pixel.samplers) if (s.slot < MAX_SAMPLER_SLOTS) n->samplers.push_back({s.name, s.slot, 1});
    const int32_t vertexBuffers = (int32_t)n->vertex.buffers.size();
    auto add = [&](const ShaderReflection::Uniform& u, int32_t shift) {
        int32_t b = u.buffer + shift;
        if (u.buffer < 0 || b < 0 || b >= (int32_t)n->buffers.size()) return;
        // A uniform must lie wholly inside its buffer's shadow.
        if ((uint64_t)u.offset + u.size > (uint64_t)n->buffers[(size_t)b].size) return;
        n->uniforms.push_back({u.name, b, u.offset, u.size, u.type, u.columns, u.rows, u.elements});
    };
    for (const auto& u : n->vertex.uniforms) add(u, 0);
    for (const auto& u : n->pixel.uniforms) add(u, vertexBuffers);
    for (const auto& in : n->vertex.inputs) n->inputs.push_back({Shader_UsageFromSemantic(in.semantic.c_str()), in.index});
}

void UploadBuiltins(Shader* s) {
    if (s->hMatrices >= 0) Shader_SetUniformMatrices(s->hMatrices, 5, &g_CurrentMatrices.m[0][0]);
    if (s->hAmbient >= 0) {
        float a[4];
        for (int i = 0; i < 4; ++i) a[i] = g_LightTable.ambient[i];
        Shader_SetUniformFloatArray(s->hAmbient, 4, a);
    }
    float direction[32] = {}, posRange[32] = {}, colour[32] = {};
    for (int i = 0; i < 8; ++i) {
        const Light& l = g_LightTable.lights[i];
        float* target = l.kind == LIGHT_POINT ? posRange : direction;
        for (int k = 0; k < 3; ++k) target[i * 4 + k] = l.posdir[k];
        if (l.kind == LIGHT_POINT) posRange[i * 4 + 3] = l.range;
        for (int k = 0; k < 4; ++k) colour[i * 4 + k] = l.colour[k] * (l.enabled ? 1.0f : 0.0f);
    }
    if (s->hLightsDirection >= 0) Shader_SetUniformFloatArray(s->hLightsDirection, 32, direction);
    if (s->hLightsColour >= 0) Shader_SetUniformFloatArray(s->hLightsColour, 32, colour);
    if (s->hLightsPosRange >= 0) Shader_SetUniformFloatArray(s->hLightsPosRange, 32, posRange);
    if (s->hLightingEnabled >= 0) {
        int32_t on = g_GpuState.lightingEnable ? 1 : 0;
        Shader_SetUniformIntArray(s->hLightingEnabled, 1, &on);
    }
}

NativeShader* CurrentNative() {
    if (!g_Current || g_Current->native < 0 || g_Current->hasError) return nullptr;
    return NativeShader_Get(g_Current->native);
}

// The uniform write: bounded by the uniform's size, which lies inside its shadow.
bool WriteUniform(int32_t handle, const void* data, uint32_t bytes) {
    NativeShader* n = CurrentNative();
    if (!n || handle < 0 || handle >= (int32_t)n->uniforms.size()) return false;
    const ShaderUniform& u = n->uniforms[(size_t)handle];
    ShaderConstantBuffer& b = n->buffers[(size_t)u.buffer];
    uint8_t* dest = b.shadow.data() + u.offset;
    const uint8_t* src = (const uint8_t*)data;
    if (u.columns != 4 && u.elements != 0 && u.rows == 1) {
        // Array of narrower vectors: each element starts its own 16-byte register.
        uint32_t e = u.columns * 4;
        uint32_t count = e ? bytes / e : 0;
        if (count < 1) {
            Graphics_Console("Trying to set too little data for shader uniform %s...\n", u.name.c_str());
            return false;
        }
        if ((uint64_t)(count - 1) * 16 + e > u.size) {
            Graphics_Console("Trying to set too much data for shader uniform %s...\n", u.name.c_str());
            return false;
        }
        for (uint32_t i = 0; i < count; ++i) std::memcpy(dest + i * 16, src + i * e, e);
        uint32_t rest = bytes - count * e;
        uint64_t at = (uint64_t)count * 16;
        if (rest && at < u.size) std::memcpy(dest + at, src + count * e, std::min<uint64_t>(rest, u.size - at));
    } else if (g_Current->kind == SHADER_KIND_GLSL && u.columns == 4 && u.rows == 4 &&
               u.type == SHADER_TYPE_FLOAT_MATRIX) {
        uint32_t matrices = std::min(bytes / 64, u.size / 64);
        for (uint32_t m = 0; m < matrices; ++m) {
            const float* in = (const float*)(src + m * 64);
            float out[16];
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) out[r * 4 + c] = in[r + c * 4];
            std::memcpy(dest + m * 64, out, 64);
        }
    } else {
        std::memcpy(dest, src, std::min(bytes, u.size));
    }
    b.dirty = true;
    return true;
}

// ---- Hooks of the draw path ----
bool HookCurrent() { return g_Current != nullptr; }
GfxProgram* HookProgram() {
    NativeShader* n = CurrentNative();
    return n ? n->program : nullptr;
}
GfxProgram* HookWhiteProgram() {
    NativeShader* n = CurrentNative();
    return n ? n->whiteProgram : nullptr;
}
void HookBind() {
    if (NativeShader* n = CurrentNative()) NativeShader_BindConstantBuffers(n);
}
GfxInputLayout* HookLayout(uint32_t format) {
    NativeShader* n = CurrentNative();
    return n ? NativeShader_GetInputLayout(n, format) : nullptr;
}
void HookMatrices(const float* m) {
    if (g_Current) Shader_SetUniformMatrices(g_Current->hMatrices, 5, m);
}
intptr_t HookSuspend() {
    Shader* saved = g_Current;
    Shader_SetPending(nullptr);
    Shader_ApplyIfPending();
    return (intptr_t)saved;
}
void HookResume(intptr_t saved) {
    Shader_SetPending((Shader*)saved);
    Shader_ApplyIfPending();
}

bool ReadSHDR(GameImage& image, uint32_t payload, uint32_t size) { return Shader_Load(image, payload, size); }

// Runs of white space squeezed to one space each (what replacing \s+ with
// one space does), without a pattern's run over every statement.
std::string SqueezeSpace(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    bool inSpace = false;
    for (char c : text) {
        bool space = std::isspace((unsigned char)c) != 0;
        if (!space) out += c;
        else if (!inSpace) out += ' ';
        inSpace = space;
    }
    return out;
}

// A statement of a source, for the checks of a program's form: the text
// between two of ';', '{' and '}' (a function's head is one of its own),
// spaces squeezed to one and trimmed, with the depth of braces around it.
struct SourceStatement {
    std::string text;
    int depth;
};

// The statements of a source whose comments are gone; false when its braces
// do not pair.
bool SplitStatements(const std::string& src, std::vector<SourceStatement>* out) {
    std::string part;
    int depth = 0;
    for (char ch : src + ";") {
        if (ch != ';' && ch != '{' && ch != '}') {
            part += ch;
            continue;
        }
        part = SqueezeSpace(part);
        if (!part.empty() && part.front() == ' ') part.erase(0, 1);
        if (!part.empty() && part.back() == ' ') part.pop_back();
        if (!part.empty()) out->push_back({part, depth});
        part.clear();
        if (ch == '{') ++depth;
        else if (ch == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

// How often text holds name as a whole word: what the pattern \bname\b
// finds, for a name of word characters, without a pattern compiled for it.
int32_t CountWord(const std::string& text, const std::string& name) {
    auto word = [](char c) { return std::isalnum((unsigned char)c) || c == '_'; };
    int32_t n = 0;
    if (name.empty()) return 0;
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
        if ((at == 0 || !word(text[at - 1])) && (at + name.size() == text.size() || !word(text[at + name.size()])))
            ++n;
    return n;
}

}  // namespace

int32_t Shader_UsageFromSemantic(const char* name) {
    if (!name) return 4;
    for (int32_t i = 1; i <= 12; ++i)
        if (strcasecmp(name, SEMANTIC_NAMES[i]) == 0) return i;
    return 4;
}

const char* Shader_SemanticFromUsage(int32_t usage) {
    return usage >= 0 && usage < 15 ? SEMANTIC_NAMES[usage] : SEMANTIC_NAMES[0];
}

bool ShaderReflection_Read(const uint8_t* blob, uint32_t size, ShaderReflection* out, std::string* why) {
    *out = ShaderReflection();
    uint32_t h[13];
    if (!blob || size < sizeof h) { *why = "shader blob is truncated"; return false; }
    std::memcpy(h, blob, sizeof h);
    out->word0 = h[0];
    int32_t buffers = (int32_t)h[1], uniforms = (int32_t)h[2], samplers = (int32_t)h[3], inputs = (int32_t)h[5];
    int32_t sourceSize = (int32_t)h[6];
    if (!ListFits(size, h[7], buffers, 20) || !ListFits(size, h[8], uniforms, 32) || !ListFits(size, h[9], samplers, 12) ||
        !ListFits(size, h[11], inputs, 20)) {
        *why = "shader blob lists lie outside the blob";
        return false;
    }
    if (sourceSize < 0 || (sourceSize > 0 && (h[12] == 0 || (uint64_t)h[12] + (uint32_t)sourceSize > size))) {
        *why = "shader blob source lies outside the blob";
        return false;
    }
    auto word = [&](uint32_t list, int32_t i, uint32_t width, uint32_t at) {
        uint32_t v = 0;
        ReadU32(blob, size, (uint64_t)list + (uint64_t)i * width + at, &v);
        return v;
    };
    bool ok = true;
    for (int32_t i = 0; i < buffers && ok; ++i) {
        ShaderReflection::Buffer b;
        ok = ReadName(blob, size, word(h[7], i, 20, 0), &b.name);
        b.slot = word(h[7], i, 20, 4);
        b.size = (int32_t)word(h[7], i, 20, 16);
        out->buffers.push_back(b);
    }
    for (int32_t i = 0; i < uniforms && ok; ++i) {
        ShaderReflection::Uniform u;
        ok = ReadName(blob, size, word(h[8], i, 32, 0), &u.name);
        u.buffer = (int32_t)word(h[8], i, 32, 4);
        u.offset = word(h[8], i, 32, 8);
        u.size = word(h[8], i, 32, 12);
        u.type = word(h[8], i, 32, 16);
        u.columns = word(h[8], i, 32, 20);
        u.rows = word(h[8], i, 32, 24);
        u.elements = word(h[8], i, 32, 28);
        out->uniforms.push_back(u);
    }
    for (int32_t i = 0; i < samplers && ok; ++i) {
        ShaderReflection::Sampler s;
        ok = ReadName(blob, size, word(h[9], i, 12, 0), &s.name);
        s.slot = word(h[9], i, 12, 4);
        out->samplers.push_back(s);
    }
    for (int32_t i = 0; i < inputs && ok; ++i) {
        ShaderReflection::Input in;
        ok = ReadName(blob, size, word(h[11], i, 20, 0), &in.semantic);
        in.index = word(h[11], i, 20, 4);
        out->inputs.push_back(in);
    }
    if (!ok) { *why = "shader blob names lie outside the blob"; return false; }
    if (sourceSize > 0) {
        const char* s = (const char*)blob + h[12];
        out->source.assign(s, strnlen(s, (size_t)sourceSize));
    }
    return true;
}

// ---- Native shaders ----

int32_t NativeShader_Create(const uint8_t* vertexBlob, uint32_t vertexSize, const uint8_t* pixelBlob,
                            uint32_t pixelSize, uint32_t word) {
    auto n = std::make_unique<NativeShader>();
    n->word = word;
    std::string why;
    if (!ShaderReflection_Read(vertexBlob, vertexSize, &n->vertex, &why)) {
        Graphics_Console("Vertex shader: %s\n", why.c_str());
        return -1;
    }
    if (!ShaderReflection_Read(pixelBlob, pixelSize, &n->pixel, &why)) {
        Graphics_Console("Pixel shader: %s\n", why.c_str());
        return -2;
    }
    auto addBuffers = [&](const ShaderReflection& r, int32_t stage) {
        for (const auto& b : r.buffers) {
            if (b.slot >= MAX_BUFFER_SLOTS || b.size < 0 || b.size > MAX_BUFFER_BYTES) return false;
            ShaderConstantBuffer c;
            c.slot = b.slot;
            c.size = b.size;
            c.stage = stage;
            c.shadow.assign((size_t)b.size, 0);
            n->buffers.push_back(std::move(c));
        }
        return true;
    };
    if (!addBuffers(n->vertex, 0)) { Graphics_Console("Vertex shader: bad constant buffer\n"); return -1; }
    if (!addBuffers(n->pixel, 1)) { Graphics_Console("Pixel shader: bad constant buffer\n"); return -2; }
    BuildLists(n.get());
    int32_t r = CreateProgram(n.get());
    if (r < 0) return r;
    CreateDeviceBuffers(n.get());
    g_Natives.push_back(std::move(n));
    return (int32_t)g_Natives.size() - 1;
}

NativeShader* NativeShader_Get(int32_t index) {
    return index >= 0 && index < (int32_t)g_Natives.size() ? g_Natives[(size_t)index].get() : nullptr;
}
int32_t NativeShader_Count() { return (int32_t)g_Natives.size(); }

void NativeShader_BindConstantBuffers(NativeShader* n) {
    GfxDevice* d = GR_D3D_Device;
    if (!d || !n) return;
    for (ShaderConstantBuffer& b : n->buffers) {
        if (!b.device) continue;
        if (b.dirty) {
            if (b.size > 0) d->UpdateSubresource(b.device, 0, (uint32_t)b.size, b.shadow.data());
            b.dirty = false;
        }
        if (b.stage == 1) d->PSSetConstantBuffer(b.slot, b.device);
        else d->VSSetConstantBuffer(b.slot, b.device);
    }
}

std::vector<GfxInputElement> NativeShader_DescribeInputs(const NativeShader* n, uint32_t format) {
    std::vector<GfxInputElement> out;
    if (!n) return out;
    auto add = [&](const ShaderInput& in, GfxFormat f, uint32_t offset) {
        GfxInputElement e;
        e.semantic = Shader_SemanticFromUsage(in.usage);
        e.semanticIndex = in.index;
        e.format = f;
        e.byteOffset = offset;
        out.push_back(e);
    };
    if (format & VERTEX_FORMAT_HANDLE_BIT) {
        VertexFormat* vf = VertexFormat_Find((int32_t)format);
        if (!vf) return out;
        for (const ShaderInput& in : n->inputs) {
            for (size_t i = 0; i < vf->elements.size() && i < vf->inputLayout.size(); ++i) {
                if ((int32_t)vf->elements[i].usage != in.usage || vf->inputLayout[i].semanticIndex != in.index) continue;
                GfxInputElement e = vf->inputLayout[i];
                e.semantic = Shader_SemanticFromUsage(in.usage);
                out.push_back(e);
                break;
            }
        }
        return out;
    }
    for (const ShaderInput& in : n->inputs) {
        switch (format) {
        case 16:
            if (in.usage == 1) add(in, GFX_FORMAT_R32G32B32_FLOAT, 0);
            else if (in.usage == 2) add(in, GFX_FORMAT_R8G8B8A8_UNORM, 12);
            break;
        case 24:
            if (in.usage == 1) add(in, GFX_FORMAT_R32G32B32_FLOAT, 12);
            else if (in.usage == 2) add(in, GFX_FORMAT_R8G8B8A8_UNORM, 8);
            else if (in.usage == 4) add(in, GFX_FORMAT_R32G32_FLOAT, 0);
            break;
        case 36:
            if (in.usage == 1) add(in, GFX_FORMAT_R32G32B32_FLOAT, 0);
            else if (in.usage == 3) add(in, GFX_FORMAT_R32G32B32_FLOAT, 12);
            else if (in.usage == 2) add(in, GFX_FORMAT_R8G8B8A8_UNORM, 24);
            else if (in.usage == 4) add(in, GFX_FORMAT_R32G32_FLOAT, 28);
            break;
        default: break;
        }
    }
    return out;
}

GfxInputLayout* NativeShader_GetInputLayout(NativeShader* n, uint32_t format) {
    if (!n) return nullptr;
    if (n->lastLayout >= 0 && n->lastLayout < (int32_t)n->layouts.size() &&
        n->layouts[(size_t)n->lastLayout].format == format)
        return n->layouts[(size_t)n->lastLayout].layout;
    for (size_t i = 0; i < n->layouts.size(); ++i)
        if (n->layouts[i].format == format) {
            n->lastLayout = (int32_t)i;
            return n->layouts[i].layout;
        }
    std::vector<GfxInputElement> elements = NativeShader_DescribeInputs(n, format);
    GfxInputLayout* layout = nullptr;
    if (!elements.empty() && GR_D3D_Device && n->program) {
        GfxResult r = GR_D3D_Device->CreateInputLayout(elements.data(), (uint32_t)elements.size(), n->program, &layout);
        if (Gfx_Failed(r)) {
            layout = nullptr;
            Graphics_Console("Could not generate input layout (is there a mismatch between your shader and vertex format?)\n");
        }
    }
    n->layouts.push_back({format, layout});
    return layout;
}

void NativeShader_ReleaseAll() {
    for (auto& n : g_Natives) ReleaseNative(n.get());
}

void NativeShader_RecreateAll() {
    for (size_t i = 0; i < g_Natives.size(); ++i) {
        NativeShader* n = g_Natives[i].get();
        ReleaseNative(n);
        int32_t r = CreateProgram(n);
        if (r < 0) {
            // The table is read before the device exists, so a program the
            // device refuses is first seen here: its shaders become unusable
            // and say why when a script selects them.
            for (auto& s : g_Shaders)
                if (s->native == (int32_t)i && !s->hasError) {
                    s->hasError = true;
                    s->errorStage = r == -2 ? 1 : 0;
                    s->error = r == -2 ? "Pixel shader not compatible with this device"
                                       : "Vertex shader not compatible with this device";
                }
            continue;
        }
        CreateDeviceBuffers(n);
        BuildLists(n);
    }
}

// ---- The table ----

bool Shader_Compile(Shader* s) {
    s->native = -1;
    if (!s->vertexBlob && !s->pixelBlob) return false;
    if (!s->vertexBlob || !s->pixelBlob) {
        // A lone blob holds the reason the shader could not be built.
        const uint8_t* blob = s->vertexBlob ? s->vertexBlob : s->pixelBlob;
        uint32_t size = s->vertexBlob ? s->vertexBlobSize : s->pixelBlobSize;
        s->error.assign((const char*)blob, strnlen((const char*)blob, size));
        s->hasError = true;
        s->errorStage = s->vertexBlob ? 0 : 1;
        return false;
    }
    int32_t r = NativeShader_Create(s->vertexBlob, s->vertexBlobSize, s->pixelBlob, s->pixelBlobSize, 0);
    if (r < 0) {
        s->hasError = true;
        s->error = r == -2 ? "Pixel shader not compatible with this device" : "Vertex shader not compatible with this device";
        s->errorStage = r == -2 ? 1 : 0;
        return false;
    }
    s->native = r;
    NativeShader* n = NativeShader_Get(r);
    for (const ShaderSampler& smp : n->samplers)
        if (smp.name == "vz_BaseTexture" || smp.name == "sampler__vz_BaseTexture") {
            s->baseTextureSlot = (int32_t)smp.slot;
            break;
        }
    s->clearStaysClear = Shader_SourceKeepsClearTexelsClear(n->pixel.source);
    s->texelOnly = Shader_SourcesReadOnlyTheBaseTexel(n->vertex.source, n->pixel.source);
    s->placesAsGiven = Shader_SourcePlacesVerticesAsGiven(n->vertex.source);
    s->writesEveryPixel = Shader_SourceWritesEveryPixel(n->pixel.source);
    s->hMatrices = Shader_GetUniformIndex(s, "vz_Matrices");
    s->hLightsDirection = Shader_GetUniformIndex(s, "vz_Lights_Direction");
    s->hLightsPosRange = Shader_GetUniformIndex(s, "vz_Lights_PosRange");
    s->hLightsColour = Shader_GetUniformIndex(s, "vz_Lights_Colour");
    s->hAmbient = Shader_GetUniformIndex(s, "vz_AmbientColour");
    s->hLightingEnabled = Shader_GetUniformIndex(s, "vz_LightingEnabled");
    return true;
}

bool Shader_SourceKeepsClearTexelsClear(const std::string& pixelSource) {
    // Compiled once: every shader of every load is read by them.
    static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)"), macro(R"(#\s*define)"), inout(R"(\binout\b)"),
        outWord(R"(\bout\b)"), outDeclaration(R"(\bout\s+vec4\s+(\w+)\s*;)"), space(R"(\s+)");
    std::string src = std::regex_replace(pixelSource, comments, " ");
    if (src.find('#') != std::string::npos && std::regex_search(src, macro)) return false;
    if (std::regex_search(src, inout)) return false;
    auto matches = [&](const std::regex& re) {
        return std::distance(std::sregex_iterator(src.begin(), src.end(), re), std::sregex_iterator());
    };
    auto count = [&](const std::string& pattern) { return matches(std::regex(pattern)); };
    if (matches(outWord) != 1) return false;
    std::smatch m;
    if (!std::regex_search(src, m, outDeclaration)) return false;
    const std::string out = m[1];
    // The output: declared, then written once, and named nowhere else.
    if (CountWord(src, out) != 2) return false;
    if (!std::regex_search(src, m, std::regex("\\b" + out + R"(\s*=([^=;][^;]*);)"))) return false;
    std::string expr = std::regex_replace(std::string(m[1]), space, "");
    const std::string base = "texture(vz_BaseTexture,v_TexCoord)";
    if (expr == base + "*v_Colour" || expr == "v_Colour*" + base) return true;
    if (expr.rfind("vec4(", 0) != 0 || expr.back() != ')') return false;
    // The constructor's last top-level argument is the alpha.
    int depth = 0;
    size_t last = std::string::npos;
    for (size_t i = 5; i + 1 < expr.size(); ++i) {
        if (expr[i] == '(') ++depth;
        else if (expr[i] == ')' && --depth < 0) return false;
        else if (expr[i] == ',' && depth == 0) last = i;
    }
    if (depth != 0 || last == std::string::npos) return false;
    std::string alpha = expr.substr(last + 1, expr.size() - last - 2);
    static const std::regex product(R"((\w+)\.a\*v_Colour\.a|v_Colour\.a\*(\w+)\.a)");
    if (!std::regex_match(alpha, m, product)) return false;
    const std::string sample = m[1].matched ? m[1].str() : m[2].str();
    const std::string read = R"(\s*=\s*texture\s*\(\s*vz_BaseTexture\s*,\s*v_TexCoord\s*\)\s*;)";
    if (!std::regex_search(src, std::regex("\\bvec4\\s+" + sample + read))) return false;
    // Written only where it is declared.
    return count("\\b" + sample + R"(\b\s*(\.\s*\w+\s*)?(\[[^\]]*\]\s*)?([-+*/]?=|\+\+|--)(?!=))") == 1 &&
           count("(\\+\\+|--)\\s*" + sample + "\\b") == 0;
}

bool Shader_SourcesReadOnlyTheBaseTexel(const std::string& vertexSource, const std::string& pixelSource) {
    static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)");
    static const std::regex macro(R"(#\s*define)");
    // The statements of a source, comments gone.
    auto statements = [&](const std::string& source, std::vector<std::string>* out) {
        std::string src = std::regex_replace(source, comments, " ");
        if (std::regex_search(src, macro)) return false;
        std::vector<SourceStatement> split;
        if (!SplitStatements(src, &split)) return false;
        for (SourceStatement& st : split) out->push_back(std::move(st.text));
        return true;
    };
    auto names = [](const std::string& text, const char* name) { return CountWord(text, name) > 0; };
    std::vector<std::string> vs, ps;
    if (!statements(vertexSource, &vs) || !statements(pixelSource, &ps)) return false;
    static const std::regex attribute(R"((layout ?\([^)]*\) ?)?in \w+ (\w+))");
    for (const std::string& st : vs) {
        std::smatch m;
        if (std::regex_match(st, m, attribute)) {
            const std::string a = m[2];
            if (a != "in_Position" && a != "in_Colour" && a != "in_TextureCoord") return false;
            continue;
        }
        if (names(st, "gl_VertexID") || names(st, "gl_InstanceID")) return false;
        if (names(st, "gl_Position") && st.rfind("gl_Position =", 0) != 0) return false;
        if (names(st, "in_Position") && st.rfind("gl_Position =", 0) != 0) return false;
        if ((names(st, "in_Colour") || names(st, "v_Colour")) && st != "v_Colour = in_Colour" &&
            st != "out vec4 v_Colour")
            return false;
        if ((names(st, "in_TextureCoord") || names(st, "v_TexCoord")) && st != "v_TexCoord = in_TextureCoord" &&
            st != "out vec2 v_TexCoord")
            return false;
    }
    static const std::regex input(R"((flat )?in \w+ (\w+))"), read(R"(texture ?\( ?vz_BaseTexture ?, ?v_TexCoord ?\))");
    for (const std::string& st : ps) {
        std::smatch m;
        if (std::regex_match(st, m, input)) {
            if (!m[1].matched && m[2] != "v_Colour" && m[2] != "v_TexCoord") return false;
            continue;
        }
        for (const char* banned : {"gl_FragCoord", "gl_PointCoord", "gl_PrimitiveID", "dFdx", "dFdy", "fwidth",
                                   "gl_SamplePosition", "interpolateAtOffset", "interpolateAtSample"})
            if (names(st, banned)) return false;
        std::string rest = std::regex_replace(st, read, " ");
        if (names(rest, "v_TexCoord")) return false;
    }
    return true;
}

bool Shader_SourcePlacesVerticesAsGiven(const std::string& vertexSource) {
    static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)"), macro(R"(#\s*define)");
    static const std::regex attribute(R"((layout ?\([^)]*\) ?)?in vec3 in_Position)");
    const std::string src = std::regex_replace(vertexSource, comments, " ");
    std::vector<SourceStatement> split;
    if (std::regex_search(src, macro) || !SplitStatements(src, &split)) return false;
    int placed = 0;
    for (const SourceStatement& st : split) {
        if (st.text == "gl_Position = vec4(in_Position, 1.0) * vz_Matrices[4]" && st.depth == 1) {
            ++placed;
            continue;
        }
        if (CountWord(st.text, "gl_Position") > 0) return false;
        if (CountWord(st.text, "in_Position") > 0 && !std::regex_match(st.text, attribute)) return false;
    }
    return placed == 1;
}

bool Shader_SourceWritesEveryPixel(const std::string& pixelSource) {
    static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)"), macro(R"(#\s*define)");
    const std::string src = std::regex_replace(pixelSource, comments, " ");
    return !std::regex_search(src, macro) && CountWord(src, "discard") == 0;
}

std::string Shader_WhiteColourPixelSource(const std::string& vertexSource, const std::string& pixelSource) {
    static const std::regex comments(R"(//[^\n]*|/\*[\s\S]*?\*/)");
    static const std::regex directive(R"(#\s*(\w*))");
    // The statements of a source with comments gone; false where a directive
    // could change what the text means.
    auto statements = [&](const std::string& source, std::string* stripped, std::vector<SourceStatement>* out) {
        *stripped = std::regex_replace(source, comments, " ");
        for (std::sregex_iterator it(stripped->begin(), stripped->end(), directive), end; it != end; ++it) {
            const std::string word = (*it)[1];
            if (word != "version" && word != "extension" && word != "pragma") return false;
        }
        return SplitStatements(*stripped, out);
    };
    auto names = [](const std::string& text, const char* name) { return CountWord(text, name) > 0; };
    std::string vertex, pixel;
    std::vector<SourceStatement> vs, ps;
    if (!statements(vertexSource, &vertex, &vs) || !statements(pixelSource, &pixel, &ps)) return {};
    static const std::regex colourInput(R"((layout ?\( ?location ?= ?\d+ ?\) ?)?in vec4 in_Colour)");
    int copies = 0;
    bool inMain = false, returned = false;
    for (const SourceStatement& st : vs) {
        if (st.depth == 0) inMain = st.text == "void main()";
        if (inMain && names(st.text, "return")) returned = true;
        if (st.text == "v_Colour = in_Colour") {
            if (!inMain || st.depth != 1 || returned) return {};
            ++copies;
            continue;
        }
        if (st.depth == 0 && (st.text == "out vec4 v_Colour" || std::regex_match(st.text, colourInput))) continue;
        if (names(st.text, "v_Colour") || names(st.text, "in_Colour")) return {};
    }
    if (copies != 1) return {};
    int declarations = 0;
    for (const SourceStatement& st : ps) {
        if (st.text == "in vec4 v_Colour" && st.depth == 0) {
            ++declarations;
            continue;
        }
        for (const char* banned : {"interpolateAtCentroid", "interpolateAtOffset", "interpolateAtSample"})
            if (names(st.text, banned)) return {};
    }
    if (declarations != 1) return {};
    // A constant cannot be written to, so a program that writes its input
    // (which no valid one does) fails to build, and gets no variant.
    static const std::regex declaration(R"(\bin\s+vec4\s+v_Colour\s*;)");
    return std::regex_replace(pixel, declaration, "const vec4 v_Colour = vec4(1.0);",
                              std::regex_constants::format_first_only);
}

bool Shader_Load(const GameImage& image, uint32_t payload, uint32_t size) {
    Shader_FreeAll();
    uint32_t count = 0, first = 0;
    if (size < 4 || !image.List(payload, &count, &first) || (uint64_t)count * 4 + 4 > size)
        return GameData_Fail("SHDR chunk is corrupt");
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t record = 0;
        image.U32(first + (uint64_t)i * 4, &record);
        if (record == 0) continue;
        auto s = std::make_unique<Shader>();
        uint32_t nameOffset = 0, kind = 0, vs = 0, ps = 0, attributes = 0;
        const char* name = nullptr;
        if (!image.U32(record, &nameOffset) || !image.Text(nameOffset, &name) || !image.U32(record + 4ull, &kind) ||
            !image.U32(record + 0x20ull, &vs) || !image.U32(record + 0x24ull, &ps) ||
            !image.U32(record + 0x28ull, &attributes))
            return GameData_Fail("SHDR record %u is corrupt", i);
        for (int k = 0; k < 6; ++k) image.U32(record + 8ull + 4ull * k, &s->further[k]);
        if (attributes > MAX_LIST_ENTRIES || !image.Contains(record + 0x2Cull, 4ull * attributes))
            return GameData_Fail("SHDR record %u has a bad attribute list", i);
        for (uint32_t a = 0; a < attributes; ++a) {
            const char* text = nullptr;
            if (!image.TextField(record + 0x2Cull + 4ull * a, &text))
                return GameData_Fail("SHDR record %u has a bad attribute name", i);
            s->attributes.emplace_back(text ? text : "");
        }
        if (kind & 0x80000000u) {
            uint64_t p = record + 0x2Cull + 4ull * attributes;
            if (!image.I32(p, &s->extensionVersion)) return GameData_Fail("SHDR record %u is truncated", i);
            if (s->extensionVersion >= 1)
                for (int k = 0; k < 4; ++k)
                    if (!image.U32(p + 4 + 8ull * k, &s->extension[k]) || !image.U32(p + 8 + 8ull * k, &s->extensionSizes[k]))
                        return GameData_Fail("SHDR record %u is truncated", i);
            if (s->extensionVersion >= 2 && (!image.U32(p + 0x24, &s->extension[4]) || !image.U32(p + 0x2C, &s->extension[5])))
                return GameData_Fail("SHDR record %u is truncated", i);
        }
        if ((vs && vs >= image.size) || (ps && ps >= image.size))
            return GameData_Fail("SHDR record %u names a blob outside the file", i);
        s->index = (int32_t)g_Shaders.size();
        s->name = name ? name : "";
        s->kind = kind & 0x7FFFFFFFu;
        if (vs) { s->vertexBlob = image.base + vs; s->vertexBlobSize = BytesToEnd(image, vs); }
        if (ps) { s->pixelBlob = image.base + ps; s->pixelBlobSize = BytesToEnd(image, ps); }
        Shader* raw = s.get();
        g_Shaders.push_back(std::move(s));
        if (!Shader_Compile(raw) && !raw->hasError) {
            Graphics_Console("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n",
                             raw->name.c_str());
            raw->hasError = true;
            raw->error = "Invalid shader";
        }
    }
    return true;
}

void Shader_FreeAll() {
    g_Pending = g_Current = nullptr;
    g_PendingDiffers = false;
    for (auto& n : g_Natives) ReleaseNative(n.get());
    g_Natives.clear();
    g_Shaders.clear();
}

int32_t Shader_Count() { return (int32_t)g_Shaders.size(); }
Shader* Shader_Get(int32_t index) {
    return index >= 0 && index < (int32_t)g_Shaders.size() ? g_Shaders[(size_t)index].get() : nullptr;
}
bool Shader_Exists(int32_t index) { return Shader_Get(index) != nullptr; }
int32_t Shader_FindByName(const char* name) {
    if (!name) return -1;
    for (auto& s : g_Shaders)
        if (s->name == name) return s->index;
    return -1;
}
const char* Shader_GetName(int32_t index) {
    Shader* s = Shader_Get(index);
    return s && !s->name.empty() ? s->name.c_str() : "<undefined>";
}

int32_t Shader_GetUniformIndex(const Shader* s, const char* name) {
    if (!s || !name) return -1;
    NativeShader* n = NativeShader_Get(s->native);
    if (!n) return -1;
    for (size_t i = 0; i < n->uniforms.size(); ++i) {
        const std::string& u = n->uniforms[i].name;
        if (u == name || (u.size() == std::strlen(name) + 1 && u[0] == '_' && u.compare(1, std::string::npos, name) == 0))
            return (int32_t)i;
    }
    return -1;
}

int32_t Shader_GetSamplerIndex(const Shader* s, const char* name) {
    if (!s || !name) return -1;
    NativeShader* n = NativeShader_Get(s->native);
    if (!n) return -1;
    const std::string prefixed = std::string("sampler__") + name;
    for (const ShaderSampler& smp : n->samplers)
        if (smp.name == name || smp.name == prefixed) return (int32_t)smp.slot;
    return -1;
}

// ---- Selection ----

void Shader_SetPending(Shader* s) {
    if (s == g_Pending) return;
    g_Pending = s;
    g_PendingDiffers = s != g_Current;
}

void Shader_ApplyPending() {
    VertexBatch_Flush();
    g_Current = g_Pending;
    g_PendingDiffers = false;
    Shader* s = g_Current;
    if (s && s->hasError) {
        ErrorContext saved = g_ErrorContext;
        g_ErrorContext.eventType = ERROR_EVENT_SHADER;
        g_ErrorContext.shaderStage = s->errorStage;
        g_ErrorContext.shaderName = s->name.c_str();
        Error_Raise("%s", s->error.c_str());
        g_ErrorContext.eventType = saved.eventType;
        g_ErrorContext.shaderStage = saved.shaderStage;
        g_ErrorContext.shaderName = saved.shaderName;
    }
    if (!s) {
        g_VertexBatch.textureStage = 0;
        return;
    }
    g_VertexBatch.textureStage = s->baseTextureSlot;
    UploadBuiltins(s);
}

void Shader_ApplyIfPending() {
    if (g_PendingDiffers) Shader_ApplyPending();
}

Shader* Shader_Pending() { return g_Pending; }
Shader* Shader_Current() { return g_Current; }
bool Shader_PendingDiffers() { return g_PendingDiffers; }

// ---- Uniform writes ----

bool Shader_SetUniformIntVec(int32_t handle, int32_t count, const double* values) {
    if (count < 0 || count > SHADER_MAX_VECTOR) return false;
    int32_t v[SHADER_MAX_VECTOR] = {};
    for (int32_t i = 0; i < count; ++i) {
        // Truncated toward zero; values no 64-bit integer holds (NaN, huge) become 0.
        double d = values[i];
        v[i] = (d > -9.2e18 && d < 9.2e18) ? (int32_t)(int64_t)d : 0;
    }
    return WriteUniform(handle, v, (uint32_t)count * 4);
}

bool Shader_SetUniformFloatVec(int32_t handle, int32_t count, const double* values) {
    if (count < 0 || count > SHADER_MAX_VECTOR) return false;
    float v[SHADER_MAX_VECTOR] = {};
    for (int32_t i = 0; i < count; ++i) v[i] = (float)values[i];
    return WriteUniform(handle, v, (uint32_t)count * 4);
}

bool Shader_SetUniformFloatArray(int32_t handle, int32_t count, const float* values) {
    if (count < 0 || (count > 0 && !values)) return false;
    return WriteUniform(handle, values, (uint32_t)count * 4);
}

bool Shader_SetUniformIntArray(int32_t handle, int32_t count, const int32_t* values) {
    if (count < 0 || (count > 0 && !values)) return false;
    return WriteUniform(handle, values, (uint32_t)count * 4);
}

bool Shader_SetUniformMatrices(int32_t handle, int32_t count, const float* matrices) {
    if (count < 0 || count > (1 << 20) || (count > 0 && !matrices)) return false;
    return WriteUniform(handle, matrices, (uint32_t)count * 64);
}

// ---- Start-up ----

void Shader_Install() {
    GameData_UnregisterChunkReader(ChunkTag("SHDR"));
    GameData_RegisterChunkReader(ChunkTag("SHDR"), ReadSHDR);
    g_GraphicsUpcalls.userShaderCurrent = HookCurrent;
    g_GraphicsUpcalls.userShaderProgram = HookProgram;
    g_GraphicsUpcalls.userShaderWhiteProgram = HookWhiteProgram;
    g_GraphicsUpcalls.userShaderBindConstants = HookBind;
    g_GraphicsUpcalls.userShaderInputLayout = HookLayout;
    g_GraphicsUpcalls.userShaderSetMatrices = HookMatrices;
    g_GraphicsUpcalls.userShaderSuspend = HookSuspend;
    g_GraphicsUpcalls.userShaderResume = HookResume;
    g_GraphicsUpcalls.nativeShadersRelease = NativeShader_ReleaseAll;
    g_GraphicsUpcalls.nativeShadersRecreate = NativeShader_RecreateAll;
}

void Shader_Reset() { Shader_FreeAll(); }
