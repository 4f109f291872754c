#include "runtime/graphics/BuiltinShaders.h"

#include <string>

#include "runtime/graphics/Display.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/graphics/RenderState.h"

BuiltinPrograms g_BuiltinPrograms;

namespace {

// Blocks shared by the vertex stages. Matrices are stored row-major and
// vectors are rows: position' = position x matrix.
#define KV_VERTEX_BLOCKS                                                                         \
    "layout(std140, row_major) uniform ModelViewProjectionConstantBuffer {\n"                    \
    "    mat4 worldmat;\n"                                                                       \
    "    mat4 worldviewmat;\n"                                                                   \
    "    mat4 worldviewprojmat;\n"                                                               \
    "};\n"                                                                                       \
    "layout(std140) uniform MaterialConstantBuffer {\n"                                          \
    "    int lightingenable;\n"                                                                  \
    "    int fogenable;\n"                                                                       \
    "    float fogstart;\n"                                                                      \
    "    float rcpfogrange;\n"                                                                   \
    "};\n"                                                                                       \
    "out vec4 v_Colour;\n"                                                                       \
    "out vec2 v_TexCoord;\n"                                                                     \
    "out float v_Fog;\n"                                                                         \
    "float FogFactor(vec4 p) {\n"                                                                \
    "#ifdef KV_FOG\n"                                                                            \
    "    return ((p * worldviewmat).z - fogstart) * rcpfogrange;\n"                              \
    "#else\n"                                                                                    \
    "    return 0.0;\n"                                                                          \
    "#endif\n"                                                                                   \
    "}\n"

const char* kUntexturedVS =
    "#version 330 core\n" KV_VERTEX_BLOCKS
    "layout(location = 0) in vec3 in_Position;\n"
    "layout(location = 1) in vec4 in_Colour;\n"
    "void main() {\n"
    "    vec4 p = vec4(in_Position, 1.0);\n"
    "    gl_Position = p * worldviewprojmat;\n"
    "    v_Fog = FogFactor(p);\n"
    "    v_Colour = in_Colour;\n"
    "    v_TexCoord = vec2(0.0);\n"
    "}\n";

const char* kTexturedVS =
    "#version 330 core\n" KV_VERTEX_BLOCKS
    "layout(location = 0) in vec3 in_Position;\n"
    "layout(location = 1) in vec4 in_Colour;\n"
    "layout(location = 4) in vec2 in_TextureCoord;\n"
    "void main() {\n"
    "    vec4 p = vec4(in_Position, 1.0);\n"
    "    gl_Position = p * worldviewprojmat;\n"
    "    v_Fog = FogFactor(p);\n"
    "    v_Colour = in_Colour;\n"
    "    v_TexCoord = in_TextureCoord;\n"
    "}\n";

// The 36-byte format without lighting: the normal is carried but not read.
const char* kUnlitVS = kTexturedVS;

const char* kLitVS =
    "#version 330 core\n" KV_VERTEX_BLOCKS
    "struct LightEntry {\n"
    "    vec3 posdir;\n"
    "    float range;\n"
    "    vec4 diffusecol;\n"
    "};\n"
    "layout(std140) uniform LightingConstantBuffer {\n"
    "    vec4 ambientcol;\n"
    "    LightEntry m_dirlights[8];\n"
    "    LightEntry m_pointlights[8];\n"
    "};\n"
    "layout(location = 0) in vec3 in_Position;\n"
    "layout(location = 1) in vec4 in_Colour;\n"
    "layout(location = 3) in vec3 in_Normal;\n"
    "layout(location = 4) in vec2 in_TextureCoord;\n"
    "void main() {\n"
    "    vec4 p = vec4(in_Position, 1.0);\n"
    "    gl_Position = p * worldviewprojmat;\n"
    "    v_Fog = FogFactor(p);\n"
    "    v_TexCoord = in_TextureCoord;\n"
    "    vec4 colour = in_Colour;\n"
    "    if (lightingenable != 0) {\n"
    "        vec3 n = normalize(in_Normal * mat3(worldmat));\n"
    "        vec3 world = (p * worldmat).xyz;\n"
    "        vec3 light = vec3(0.0);\n"
    "        for (int i = 0; i < 8; ++i)\n"
    "            light += max(0.0, dot(-n, m_dirlights[i].posdir)) * m_dirlights[i].diffusecol.rgb;\n"
    "        for (int i = 0; i < 8; ++i) {\n"
    "            vec3 d = world - m_pointlights[i].posdir;\n"
    "            float distance = length(d);\n"
    "            if (distance < m_pointlights[i].range && distance > 0.0)\n"
    "                light += max(0.0, dot(-n, d / distance)) * m_pointlights[i].diffusecol.rgb;\n"
    "        }\n"
    "        colour.rgb = min(light * colour.rgb + ambientcol.rgb, vec3(1.0));\n"
    "    }\n"
    "    v_Colour = colour;\n"
    "}\n";

#define KV_PIXEL_HEAD                                                       \
    "#version 330 core\n"                                                   \
    "layout(std140) uniform PixelMaterialConstantBuffer {\n"                \
    "    int fogenable;\n"                                                  \
    "    float fogcol_r;\n"                                                 \
    "    float fogcol_g;\n"                                                 \
    "    float fogcol_b;\n"                                                 \
    "    int alphatestenable;\n"                                            \
    "    float alpharef;\n"                                                 \
    "} material;\n"                                                         \
    "in vec4 v_Colour;\n"                                                   \
    "in vec2 v_TexCoord;\n"                                                 \
    "in float v_Fog;\n"                                                     \
    "out vec4 o_Colour;\n"                                                  \
    "vec4 Finish(vec4 c) {\n"                                               \
    "#ifdef KV_ALPHA_TEST\n"                                                \
    "    if (material.alpharef >= c.a) discard;\n"                         \
    "#endif\n"                                                              \
    "#ifdef KV_FOG\n"                                                       \
    "    vec3 fog = vec3(material.fogcol_r, material.fogcol_g, material.fogcol_b);\n" \
    "    c.rgb += clamp(v_Fog, 0.0, 1.0) * (fog - c.rgb);\n"               \
    "#endif\n"                                                              \
    "    return c;\n"                                                       \
    "}\n"

const char* kUntexturedPS = KV_PIXEL_HEAD
    "void main() {\n"
    "    o_Colour = Finish(v_Colour);\n"
    "}\n";

const char* kTexturedPS = KV_PIXEL_HEAD
    "uniform sampler2D simpleTexture;\n"
    "void main() {\n"
    "#ifdef KV_WHITE\n"
    "    o_Colour = Finish(texture(simpleTexture, v_TexCoord));\n"
    "#else\n"
    "    o_Colour = Finish(texture(simpleTexture, v_TexCoord) * v_Colour);\n"
    "#endif\n"
    "}\n";

const char* kPairNames[4] = {"untextured", "textured", "unlit", "lit"};

// A variant's source: the stage's text with the variant's switches defined
// after its version line.
std::string VariantSource(const char* source, int32_t variant, bool white) {
    std::string text = source;
    size_t eol = text.find('\n') + 1;
    std::string defines = white ? "#define KV_WHITE 1\n" : "";
    if (variant & BUILTIN_VARIANT_ALPHA_TEST) defines += "#define KV_ALPHA_TEST 1\n";
    if (variant & BUILTIN_VARIANT_FOG) defines += "#define KV_FOG 1\n";
    // The source's own line numbers stay those of the compiler's messages.
    if (!defines.empty()) text.insert(eol, defines + "#line 2\n");
    return text;
}

GfxProgram* MakeProgram(int32_t pair, int32_t variant, bool white) {
    GfxProgramDesc desc;
    desc.name = std::string(kPairNames[pair]) + (variant & BUILTIN_VARIANT_ALPHA_TEST ? "+alphatest" : "") +
                (variant & BUILTIN_VARIANT_FOG ? "+fog" : "") + (white ? "+white" : "");
    desc.vertexSource = VariantSource(BuiltinShaders_Source(pair, true), variant, false);
    desc.pixelSource = VariantSource(BuiltinShaders_Source(pair, false), variant, white);
    desc.blocks = {{"ModelViewProjectionConstantBuffer", GFX_STAGE_VERTEX, 0},
                   {"MaterialConstantBuffer", GFX_STAGE_VERTEX, 1},
                   {"LightingConstantBuffer", GFX_STAGE_VERTEX, 2},
                   {"PixelMaterialConstantBuffer", GFX_STAGE_PIXEL, 0}};
    desc.samplers = {{"simpleTexture", 0}};
    GfxProgram* program = nullptr;
    GfxResult r = GR_D3D_Device->CreateProgram(desc, &program);
    if (Gfx_Failed(r) && !DeviceLost) Graphics_Console("%s\n", GR_D3D_Device->LastErrorText().c_str());
    Graphics_CheckResult(r, "", __FILE__, __LINE__);
    return program;
}

GfxInputLayout* MakeLayout(const GfxInputElement* elements, uint32_t count, GfxProgram* signature) {
    if (!signature) return nullptr;
    GfxInputLayout* layout = nullptr;
    Graphics_CheckResult(GR_D3D_Device->CreateInputLayout(elements, count, signature, &layout),
                         "GR_D3D_Device->CreateInputLayout", __FILE__, __LINE__);
    return layout;
}

}  // namespace

const char* BuiltinShaders_Source(int32_t pair, bool vertexStage) {
    switch (pair) {
        case PAIR_UNTEXTURED: return vertexStage ? kUntexturedVS : kUntexturedPS;
        case PAIR_TEXTURED: return vertexStage ? kTexturedVS : kTexturedPS;
        case PAIR_UNLIT: return vertexStage ? kUnlitVS : kTexturedPS;
        default: return vertexStage ? kLitVS : kTexturedPS;
    }
}

void VertexBuilder_CreateAll() {
    VertexBuilder_ReleaseAll();
    if (!GR_D3D_Device) return;
    BuiltinPrograms& b = g_BuiltinPrograms;
    // Each pair's full variant now (the layouts are made against it); the
    // others at their first draw. A pair whose full variant does not compile
    // draws nothing.
    for (int32_t pair = 0; pair < 4; ++pair) {
        b.variants[pair][BUILTIN_VARIANTS - 1] = MakeProgram(pair, BUILTIN_VARIANTS - 1, false);
        b.asked[pair][BUILTIN_VARIANTS - 1] = true;
        b.programs[pair] = b.variants[pair][BUILTIN_VARIANTS - 1];
    }
    const GfxInputElement e16[] = {{"POSITION", 0, GFX_FORMAT_R32G32B32_FLOAT, 0, 0, 0},
                                   {"COLOR", 0, GFX_FORMAT_R8G8B8A8_UNORM, 0, 12, 0}};
    const GfxInputElement e24[] = {{"TEXCOORD", 0, GFX_FORMAT_R32G32_FLOAT, 0, 0, 0},
                                   {"COLOR", 0, GFX_FORMAT_R8G8B8A8_UNORM, 0, 8, 0},
                                   {"POSITION", 0, GFX_FORMAT_R32G32B32_FLOAT, 0, 12, 0}};
    const GfxInputElement e36[] = {{"POSITION", 0, GFX_FORMAT_R32G32B32_FLOAT, 0, 0, 0},
                                   {"NORMAL", 0, GFX_FORMAT_R32G32B32_FLOAT, 0, 12, 0},
                                   {"COLOR", 0, GFX_FORMAT_R8G8B8A8_UNORM, 0, 24, 0},
                                   {"TEXCOORD", 0, GFX_FORMAT_R32G32_FLOAT, 0, 28, 0}};
    b.layout16 = MakeLayout(e16, 2, b.programs[PAIR_UNTEXTURED]);
    b.layout24 = MakeLayout(e24, 3, b.programs[PAIR_TEXTURED]);
    b.layout36 = MakeLayout(e36, 4, b.programs[PAIR_UNLIT]);
}

void VertexBuilder_ReleaseAll() {
    VertexBatch& v = g_VertexBatch;
    for (PoolBuffer* p = v.poolHead; p;) {
        PoolBuffer* next = p->next;
        Gfx_SafeRelease(p->buffer);
        delete p;
        p = next;
    }
    v.poolHead = v.poolCurrent = nullptr;
    v.poolCount = 0;
    Gfx_SafeRelease(v.quadIndices);
    BuiltinPrograms& b = g_BuiltinPrograms;
    Gfx_SafeRelease(b.layout16);
    Gfx_SafeRelease(b.layout24);
    Gfx_SafeRelease(b.layout36);
    for (auto& pair : b.variants)
        for (auto& p : pair) Gfx_SafeRelease(p);
    for (auto& pair : b.white)
        for (auto& p : pair) Gfx_SafeRelease(p);
    for (auto& p : b.programs) p = nullptr;
    for (auto& pair : b.asked)
        for (bool& a : pair) a = false;
    for (auto& pair : b.whiteAsked)
        for (bool& a : pair) a = false;
    for (int32_t pair = 0; pair < 4; ++pair) {
        for (auto& entry : b.custom[pair]) Gfx_SafeRelease(entry.layout);
        b.custom[pair].clear();
        b.lastHit[pair] = -1;
    }
}

GfxProgram* BuiltinShaders_Program(int32_t pair, bool white) {
    int32_t variant = (g_GpuState.alphaTestEnable ? BUILTIN_VARIANT_ALPHA_TEST : 0) |
                      (g_GpuState.fogEnable ? BUILTIN_VARIANT_FOG : 0);
    BuiltinPrograms& b = g_BuiltinPrograms;
    // Nothing more is made for a pair whose full variant did not compile.
    if (!b.programs[pair] || !GR_D3D_Device) return b.variants[pair][variant];
    if (!b.asked[pair][variant]) {
        b.asked[pair][variant] = true;
        b.variants[pair][variant] = MakeProgram(pair, variant, false);
    }
    // The white variants are a saving only: without one the pair's own draws.
    if (white && BuiltinShaders_HasWhite(pair) && b.variants[pair][variant]) {
        if (!b.whiteAsked[pair][variant]) {
            b.whiteAsked[pair][variant] = true;
            b.white[pair][variant] = MakeProgram(pair, variant, true);
        }
        if (b.white[pair][variant]) return b.white[pair][variant];
    }
    return b.variants[pair][variant];
}

GfxInputLayout* BuiltinShaders_CustomLayout(int32_t pair, const VertexFormatInfo* format) {
    BuiltinPrograms& b = g_BuiltinPrograms;
    if (!format || pair < 0 || pair > 3) return nullptr;
    auto& cache = b.custom[pair];
    int32_t& last = b.lastHit[pair];
    if (last >= 0 && last < (int32_t)cache.size() && cache[(size_t)last].handle == format->handle)
        return cache[(size_t)last].layout;
    for (size_t i = 0; i < cache.size(); ++i)
        if (cache[i].handle == format->handle) {
            last = (int32_t)i;
            return cache[i].layout;
        }
    GfxInputLayout* layout = nullptr;
    if (GR_D3D_Device && b.programs[pair] && format->elements && format->elementCount)
        Graphics_CheckResult(
            GR_D3D_Device->CreateInputLayout(format->elements, format->elementCount, b.programs[pair], &layout),
            "GR_D3D_Device->CreateInputLayout", __FILE__, __LINE__);
    cache.push_back({format->handle, layout});
    last = (int32_t)cache.size() - 1;
    return layout;
}
