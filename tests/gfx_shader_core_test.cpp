// Shaders: the SHDR table, uniform packing in the constant buffer shadows,
// input layouts, the shader builtins and a palette-swap picture.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/graphics/BaseSizeDraw.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/ViewSetup.h"
#include "runtime/graphics/TextureCodec.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/VertexBuffer.h"
#include "runtime/datawriter/DataWriter_Effect.h"
#include "runtime/datawriter/DataWriter_Shader.h"
#include "support/ErrorCapture.h"
#include "support/GameDataFixture.h"
#include "support/GfxTestKit.h"
#include "support/ValueCall.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace gfx_shader_core_test {

namespace {

using namespace DataWriter;

// A vertex stage taking position, colour and texture coordinates, with the
// five built-in matrices; the body passes colour and coordinates on.
ShaderStageDesc PassVertex() { return EffectPassVertex(); }

// The palette swap: the red byte of the source picks a palette column, the
// row is palette_index; the result keeps the source's alpha.
ShaderStageDesc PalettePixel() {
    ShaderStageDesc p;
    p.blocks = {{"ShaderPSBlock", 0,
                 {{"texel_size", 3, 2, 1, 0}, {"palette_UVs", 3, 4, 1, 0}, {"palette_index", 3, 1, 1, 0}}}};
    p.samplers = {{"vz_BaseTexture", 0}, {"palette_texture", 1}};
    p.body =
        "uniform sampler2D vz_BaseTexture;\nuniform sampler2D palette_texture;\n"
        "in vec4 v_Colour;\nin vec2 v_TexCoord;\nout vec4 fragColour;\n"
        "void main() {\n"
        "    vec4 source = texture(vz_BaseTexture, v_TexCoord);\n"
        "    float column = floor(source.r * 255.0 + 0.5);\n"
        "    vec2 uv = palette_UVs.xy + vec2((column + 0.5) * texel_size.x, (palette_index + 0.5) * texel_size.y);\n"
        "    fragColour = vec4(texture(palette_texture, uv).rgb, source.a) * v_Colour;\n}\n";
    return p;
}

// A pixel stage drawing each texel's colour inverted, its alpha kept.
ShaderStageDesc InvertPixel() {
    ShaderStageDesc p;
    p.samplers = {{"vz_BaseTexture", 0}};
    p.body =
        "uniform sampler2D vz_BaseTexture;\nin vec4 v_Colour;\nin vec2 v_TexCoord;\nout vec4 fragColour;\n"
        "void main() {\n    vec4 source = texture(vz_BaseTexture, v_TexCoord);\n"
        "    fragColour = vec4(vec3(1.0) - source.rgb, source.a * v_Colour.a);\n}\n";
    return p;
}

// PassVertex moving what it draws 3 units right, past its matrices (an
// empty body where PassVertex's placing is not found).
ShaderStageDesc MovedVertex() {
    ShaderStageDesc v = PassVertex();
    const std::string place = "gl_Position = vec4(in_Position, 1.0) * vz_Matrices[4];";
    const size_t at = v.body.find(place);
    if (at == std::string::npos) v.body.clear();
    else v.body.replace(at, place.size(), "gl_Position = vec4(in_Position + vec3(3.0, 0.0, 0.0), 1.0) * vz_Matrices[4];");
    return v;
}

// A pixel stage with the uniform shapes the packing rules care about.
ShaderStageDesc PackingPixel() {
    ShaderStageDesc p;
    p.blocks = {{"ShaderPackBlock", 2,
                 {{"pairs", 3, 2, 1, 3},      // float2[3]: 40 bytes
                  {"two_pairs", 3, 2, 1, 2},  // float2[2]: 24 bytes
                  {"_under", 3, 4, 1, 0},
                  {"plain", 3, 4, 1, 0},
                  {"ints", 1, 1, 1, 4},
                  {"matrix", 5, 4, 4, 0}}}};
    p.samplers = {{"sampler__extra", 3}};
    p.body =
        "uniform sampler2D sampler__extra;\nout vec4 fragColour;\n"
        "void main() { fragColour = vec4(pairs[2], two_pairs[1]) + _under + plain + vec4(float(ints[3]))"
        " + matrix[0] + texture(sampler__extra, vec2(0.0)); }\n";
    return p;
}

class ShaderFixture : public GameDataTest {
protected:
    explicit ShaderFixture(int32_t width = 64, int32_t height = 32) : width_(width), height_(height) {}
    void SetUp() override {
        GameDataTest::SetUp();
        started_ = world_.Start(width_, height_, GfxWorld::GL);
        if (!started_) {
            ASSERT_TRUE(world_.Start(width_, height_, GfxWorld::Null));
        }
        Shader_Install();
        Shader_RegisterBuiltins();
        VertexFormat_RegisterBuiltins();
    }
    void TearDown() override {
        Shader_Reset();
        world_.Stop();
        GameDataTest::TearDown();
    }

    bool LoadShaders(const std::vector<ShaderRecordDesc>& records) {
        DataFile f;
        f.raw.push_back(ShaderChunk(records));
        return Load(f);
    }
    static ShaderRecordDesc Record(const std::string& name, const ShaderStageDesc& v, const ShaderStageDesc& p,
                                   uint32_t kind = SHADER_KIND_GLSL) {
        ShaderRecordDesc r;
        r.name = name;
        r.kind = kind;
        r.vertexBlob = ShaderBlob(v);
        r.pixelBlob = ShaderBlob(p);
        r.attributes = {"in_Position", "in_Colour", "in_TextureCoord"};
        return r;
    }
    // A page of w x h texels as the data file gives one: its number, -1 where it cannot be made.
    static int32_t DataPage(const std::vector<uint32_t>& px, int32_t w, int32_t h) {
        size_t size = 0;
        uint8_t* blob = TextureBlob_MakeRaw32(px.data(), w, h, &size);
        const int32_t p = Texture_CreateFromData(w, h, blob, (uint32_t)size);
        MemoryManager_Free(blob);
        return p;
    }
    // Makes the shader current and gives the shadow bytes of uniform `name`.
    const ShaderUniform& Use(int32_t index, const char* name, int32_t* handle) {
        Shader_SetPending(Shader_Get(index));
        Shader_ApplyPending();
        *handle = Shader_GetUniformIndex(Shader_Get(index), name);
        EXPECT_GE(*handle, 0) << name;
        return NativeShader_Get(Shader_Get(index)->native)->uniforms[(size_t)std::max(*handle, 0)];
    }
    std::vector<float> Floats(const ShaderUniform& u, size_t count) {
        NativeShader* n = NativeShader_Get(Shader_Current()->native);
        std::vector<float> out(count);
        std::memcpy(out.data(), n->buffers[(size_t)u.buffer].shadow.data() + u.offset, count * 4);
        return out;
    }

    const int32_t width_, height_;  // the screen's
    GfxWorld world_;
    bool started_ = false;
    GfxConsoleCapture console_;
};

// A screen wide enough for a base size of a row of the learnt texels.
class WideScreenShaderFixture : public ShaderFixture {
protected:
    WideScreenShaderFixture() : ShaderFixture(512, 256) {}
};

// ---- The table ----

TEST_F(ShaderFixture, ZeroOffsetsTakeNoIndexAndLoneBlobsKeepTheirText) {
    ShaderRecordDesc empty;
    empty.present = false;
    ShaderRecordDesc lone;
    lone.name = "sh_broken";
    lone.pixelBlob = ShaderTextBlob("line 3: unknown identifier");
    ShaderRecordDesc none;
    none.name = "sh_none";
    ShaderRecordDesc extended = Record("sh_good", PassVertex(), PackingPixel(), 0x80000000u | SHADER_KIND_GLSL);
    ASSERT_TRUE(LoadShaders({empty, lone, empty, none, extended}));

    ASSERT_EQ(Shader_Count(), 3);
    EXPECT_STREQ(Shader_GetName(0), "sh_broken");
    EXPECT_EQ(Shader_FindByName("sh_good"), 2);
    EXPECT_STREQ(Shader_GetName(7), "<undefined>");

    Shader* broken = Shader_Get(0);
    EXPECT_TRUE(broken->hasError);
    EXPECT_EQ(broken->error, "line 3: unknown identifier");
    EXPECT_EQ(broken->errorStage, 1);
    EXPECT_EQ(broken->native, -1);
    EXPECT_EQ(Shader_Get(1)->error, "Invalid shader");
    EXPECT_EQ(console_.Count("Invalid shader (is it marked as incompatible type for this target?) \"sh_none\":\n"), 1);

    Shader* good = Shader_Get(2);
    EXPECT_FALSE(good->hasError) << good->error;
    EXPECT_EQ(good->kind, SHADER_KIND_GLSL);
    EXPECT_EQ(good->extensionVersion, 2);
    ASSERT_EQ(good->attributes.size(), 3u);
    EXPECT_EQ(good->attributes[2], "in_TextureCoord");
    EXPECT_GE(good->hMatrices, 0);
    EXPECT_EQ(good->hAmbient, -1);
    EXPECT_EQ(good->baseTextureSlot, -1);
}

TEST_F(ShaderFixture, LookupsMatchPrefixedNamesAndSamplersGiveTheirSlot) {
    ASSERT_TRUE(LoadShaders({Record("sh_pack", PassVertex(), PackingPixel())}));
    Shader* s = Shader_Get(0);
    EXPECT_EQ(Shader_GetUniformIndex(s, "under"), Shader_GetUniformIndex(s, "_under"));
    EXPECT_GE(Shader_GetUniformIndex(s, "under"), 0);
    EXPECT_EQ(Shader_GetUniformIndex(s, "nder"), -1);
    EXPECT_EQ(Shader_GetUniformIndex(s, nullptr), -1);
    // Vertex uniforms come first in the combined list.
    EXPECT_EQ(Shader_GetUniformIndex(s, "vz_Matrices"), 0);
    EXPECT_EQ(Shader_GetSamplerIndex(s, "extra"), 3);
    EXPECT_EQ(Shader_GetSamplerIndex(s, "missing"), -1);
}

TEST_F(ShaderFixture, CorruptChunksFailTheLoadCleanly) {
    ErrorCapture errors;
    std::vector<uint8_t> blob = ShaderBlob(PackingPixel());
    struct Case { const char* what; size_t at; uint32_t value; };
    const Case cases[] = {
        {"uniform list past the blob", 0x20, 0x7FFFFFF0},
        {"huge uniform count", 0x08, 0x40000000},
        {"source past the blob", 0x18, 0x7FFFFFFF},
        {"negative buffer count", 0x04, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = blob;
        std::memcpy(&bad[c.at], &c.value, 4);
        ShaderRecordDesc r = Record("sh_bad", PassVertex(), PackingPixel());
        r.pixelBlob = bad;
        Shader_Reset();
        ASSERT_TRUE(LoadShaders({r})) << c.what;  // the shader stays, unusable
        ASSERT_EQ(Shader_Count(), 1);
        EXPECT_TRUE(Shader_Get(0)->hasError) << c.what;
        EXPECT_EQ(Shader_Get(0)->errorStage, 1) << c.what;
    }
    // A record that points outside the file fails the load.
    DataFile f;
    RawChunk chunk = ShaderChunk({Record("sh_x", PassVertex(), PackingPixel())});
    chunk.offsets.clear();
    uint32_t wild = 0x7FFFFFF0;
    std::memcpy(&chunk.payload[4], &wild, 4);
    f.raw.push_back(chunk);
    EXPECT_FALSE(Load(f));
}

// ---- Uniform packing ----

TEST_F(ShaderFixture, PaddedArraysTakeWholeRegistersAndRefuseBadCounts) {
    ASSERT_TRUE(LoadShaders({Record("sh_pack", PassVertex(), PackingPixel())}));
    int32_t h;
    const ShaderUniform& pairs = Use(0, "pairs", &h);
    EXPECT_EQ(pairs.size, 40u);
    const float five[5] = {1, 2, 3, 4, 5};
    EXPECT_TRUE(Shader_SetUniformFloatArray(h, 5, five));
    std::vector<float> got = Floats(pairs, 10);
    EXPECT_EQ(got, (std::vector<float>{1, 2, 0, 0, 3, 4, 0, 0, 5, 0}));

    int32_t h2;
    const ShaderUniform& two = Use(0, "two_pairs", &h2);
    EXPECT_EQ(two.size, 24u);
    const float four[4] = {6, 7, 8, 9};
    EXPECT_TRUE(Shader_SetUniformFloatArray(h2, 4, four));
    EXPECT_EQ(Floats(two, 6), (std::vector<float>{6, 7, 0, 0, 8, 9}));

    console_.clear();
    const float six[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_FALSE(Shader_SetUniformFloatArray(h2, 6, six));
    EXPECT_FALSE(Shader_SetUniformFloatArray(h2, 1, six));
    EXPECT_EQ(console_.Count("Trying to set too much data for shader uniform two_pairs...\n"), 1);
    EXPECT_EQ(console_.Count("Trying to set too little data for shader uniform two_pairs...\n"), 1);
    EXPECT_EQ(Floats(two, 6), (std::vector<float>{6, 7, 0, 0, 8, 9}));
    // The builtin with no values still reaches the write, which refuses it.
    console_.clear();
    Call("shader_set_uniform_f", {Val(h2)});
    EXPECT_EQ(console_.Count("Trying to set too little data for shader uniform two_pairs...\n"), 1);
    // The direct entry of compiled code writes like the builtin.
    Val handle(h2), x(0.5), y(0.75);
    RValue* direct[3] = {&handle.v, &x.v, &y.v};
    Direct_shader_set_uniform_f(3, direct);
    EXPECT_EQ(Floats(two, 2), (std::vector<float>{0.5f, 0.75f}));

    // Five floats into the two-element array: the odd one would land past the
    // uniform and is dropped rather than written into its neighbour.
    const float odd[5] = {10, 11, 12, 13, 14};
    std::vector<float> after = Floats(two, 10);
    EXPECT_TRUE(Shader_SetUniformFloatArray(h2, 5, odd));
    std::vector<float> now = Floats(two, 10);
    EXPECT_EQ(std::vector<float>(now.begin(), now.begin() + 6), (std::vector<float>{10, 11, 0, 0, 12, 13}));
    EXPECT_EQ(std::vector<float>(now.begin() + 6, now.end()), std::vector<float>(after.begin() + 6, after.end()));
}

TEST_F(ShaderFixture, PlainUniformsAreBoundedByTheirSize) {
    ASSERT_TRUE(LoadShaders({Record("sh_pack", PassVertex(), PackingPixel())}));
    int32_t h;
    const ShaderUniform& plain = Use(0, "plain", &h);
    const double v[4] = {1.5, 2.5, 3.5, 4.5};
    EXPECT_TRUE(Shader_SetUniformFloatVec(h, 4, v));
    EXPECT_EQ(Floats(plain, 4), (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f}));
    EXPECT_FALSE(Shader_SetUniformFloatVec(h, 5, v));
    // A long array into a vec4 writes only its 16 bytes.
    std::vector<float> many(64, 9.0f);
    int32_t hInts;
    Use(0, "ints", &hInts);
    std::vector<float> intsBefore = Floats(NativeShader_Get(Shader_Current()->native)->uniforms[(size_t)hInts], 1);
    EXPECT_TRUE(Shader_SetUniformFloatArray(h, 64, many.data()));
    EXPECT_EQ(Floats(plain, 4), (std::vector<float>{9, 9, 9, 9}));
    EXPECT_EQ(Floats(NativeShader_Get(Shader_Current()->native)->uniforms[(size_t)hInts], 1), intsBefore);
    // Bad handles do nothing.
    EXPECT_FALSE(Shader_SetUniformFloatVec(-1, 1, v));
    EXPECT_FALSE(Shader_SetUniformFloatVec(1000, 1, v));
    // Integer writes truncate.
    const double iv[1] = {7.9};
    EXPECT_TRUE(Shader_SetUniformIntVec(hInts, 1, iv));
    int32_t stored;
    NativeShader* n = NativeShader_Get(Shader_Current()->native);
    const ShaderUniform& ints = n->uniforms[(size_t)hInts];
    std::memcpy(&stored, n->buffers[(size_t)ints.buffer].shadow.data() + ints.offset, 4);
    EXPECT_EQ(stored, 7);
}

TEST_F(ShaderFixture, MatricesAreTransposedOnlyForKindOne) {
    ShaderRecordDesc other = Record("sh_other", PassVertex(), PackingPixel(), 2);
    ASSERT_TRUE(LoadShaders({Record("sh_glsl", PassVertex(), PackingPixel()), other}));
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = (float)i;
    for (int32_t index : {0, 1}) {
        int32_t h;
        const ShaderUniform& u = Use(index, "matrix", &h);
        EXPECT_TRUE(Shader_SetUniformMatrices(h, 1, m));
        std::vector<float> got = Floats(u, 16);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(got[(size_t)(r * 4 + c)], index == 0 ? m[r + c * 4] : m[r * 4 + c]) << index;
    }
}

TEST_F(ShaderFixture, ApplyUploadsTheBuiltInMatricesAndBaseStage) {
    ASSERT_TRUE(LoadShaders({Record("sh_pal", PassVertex(), PalettePixel())}));
    g_VertexBatch.textureStage = 5;
    int32_t h;
    const ShaderUniform& u = Use(0, "vz_Matrices", &h);
    EXPECT_EQ(g_VertexBatch.textureStage, 0);  // the vz_BaseTexture slot
    std::vector<float> got = Floats(u, 80);
    for (int k = 0; k < 5; ++k)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(got[(size_t)(k * 16 + r * 4 + c)], g_CurrentMatrices.m[k][r + c * 4]);
    Shader_SetPending(nullptr);
    Shader_ApplyPending();
    EXPECT_EQ(g_VertexBatch.textureStage, 0);
}

TEST_F(ShaderFixture, DeviceLossKeepsShadowsAndUploadsThemAgain) {
    ASSERT_TRUE(LoadShaders({Record("sh_pack", PassVertex(), PackingPixel())}));
    int32_t h;
    const ShaderUniform& plain = Use(0, "plain", &h);
    const double v[4] = {1, 2, 3, 4};
    ASSERT_TRUE(Shader_SetUniformFloatVec(h, 4, v));
    NativeShader* n = NativeShader_Get(Shader_Current()->native);
    NativeShader_BindConstantBuffers(n);
    for (const ShaderConstantBuffer& b : n->buffers) EXPECT_FALSE(b.dirty);
    NativeShader_GetInputLayout(n, 24);

    NativeShader_ReleaseAll();
    EXPECT_EQ(n->program, nullptr);
    EXPECT_TRUE(n->layouts.empty());
    EXPECT_EQ(Floats(plain, 4), (std::vector<float>{1, 2, 3, 4}));
    NativeShader_RecreateAll();
    EXPECT_NE(n->program, nullptr);
    for (const ShaderConstantBuffer& b : n->buffers) {
        EXPECT_TRUE(b.dirty);
        EXPECT_NE(b.device, nullptr);
    }
    EXPECT_EQ(Floats(plain, 4), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_FALSE(Shader_Get(0)->hasError);
}

// ---- Input layouts ----

TEST_F(ShaderFixture, InputLayoutsFollowTheVertexFormat) {
    ShaderStageDesc full = PassVertex();
    full.inputs = {{"POSITION", 0}, {"NORMAL", 0}, {"COLOR", 0}, {"TEXCOORD", 0}};
    ShaderStageDesc noTex = PassVertex();
    noTex.inputs = {{"POSITION", 0}, {"COLOR", 0}};
    ASSERT_TRUE(LoadShaders({Record("sh_full", full, PackingPixel()), Record("sh_notex", noTex, PackingPixel())}));
    NativeShader* n = NativeShader_Get(Shader_Get(0)->native);
    NativeShader* nt = NativeShader_Get(Shader_Get(1)->native);
    ASSERT_TRUE(n && nt);

    struct Expect { const char* semantic; GfxFormat format; uint32_t offset; };
    auto check = [](const std::vector<GfxInputElement>& got, std::vector<Expect> want, uint32_t format) {
        ASSERT_EQ(got.size(), want.size()) << format;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_STREQ(got[i].semantic, want[i].semantic) << format;
            EXPECT_EQ(got[i].format, want[i].format) << format << " " << want[i].semantic;
            EXPECT_EQ(got[i].byteOffset, want[i].offset) << format << " " << want[i].semantic;
        }
    };
    check(NativeShader_DescribeInputs(n, 16),
          {{"POSITION", GFX_FORMAT_R32G32B32_FLOAT, 0}, {"COLOR", GFX_FORMAT_R8G8B8A8_UNORM, 12}}, 16);
    check(NativeShader_DescribeInputs(n, 24),
          {{"POSITION", GFX_FORMAT_R32G32B32_FLOAT, 12}, {"COLOR", GFX_FORMAT_R8G8B8A8_UNORM, 8},
           {"TEXCOORD", GFX_FORMAT_R32G32_FLOAT, 0}}, 24);
    check(NativeShader_DescribeInputs(n, 36),
          {{"POSITION", GFX_FORMAT_R32G32B32_FLOAT, 0}, {"NORMAL", GFX_FORMAT_R32G32B32_FLOAT, 12},
           {"COLOR", GFX_FORMAT_R8G8B8A8_UNORM, 24}, {"TEXCOORD", GFX_FORMAT_R32G32_FLOAT, 28}}, 36);
    check(NativeShader_DescribeInputs(nt, 24),
          {{"POSITION", GFX_FORMAT_R32G32B32_FLOAT, 12}, {"COLOR", GFX_FORMAT_R8G8B8A8_UNORM, 8}}, 24);
    EXPECT_TRUE(NativeShader_DescribeInputs(n, 20).empty());
    EXPECT_TRUE(NativeShader_DescribeInputs(n, VERTEX_FORMAT_HANDLE_BIT | 999).empty());

    // A script format: colour first, then a 3d position; inputs it lacks are left out.
    Call("vertex_format_begin");
    Call("vertex_format_add_colour");
    Call("vertex_format_add_position_3d");
    Val format = Call("vertex_format_end");
    ASSERT_GE(format.real(), 0);
    check(NativeShader_DescribeInputs(n, (uint32_t)format.real()),
          {{"POSITION", GFX_FORMAT_R32G32B32_FLOAT, 4}, {"COLOR", GFX_FORMAT_R8G8B8A8_UNORM, 0}},
          (uint32_t)format.real());

    // Layouts are cached per format.
    GfxInputLayout* first = NativeShader_GetInputLayout(n, 24);
    EXPECT_EQ(NativeShader_GetInputLayout(n, 16) != nullptr, true);
    EXPECT_EQ(NativeShader_GetInputLayout(n, 24), first);
    EXPECT_EQ(NativeShader_GetInputLayout(n, 20), nullptr);
    EXPECT_EQ(n->layouts.size(), 3u);
}

// ---- Builtins ----

TEST_F(ShaderFixture, BuiltinsCheckTheirArguments) {
    ASSERT_TRUE(LoadShaders({Record("sh_pack", PassVertex(), PackingPixel())}));
    ErrorCapture errors;
    struct Case { const char* name; std::vector<Val> args; const char* message; };
    Val notArray(3.0);
    const Case cases[] = {
        {"shader_set", {Val(5)}, "Illegal shader handle"},
        {"shader_set", {Val(-2)}, "Illegal shader handle"},
        {"shader_get_name", {Val(9)}, "Illegal shader index 9"},
        {"shader_get_uniform", {Val(1), Val("plain")}, "Illegal shader handle"},
        {"shader_get_sampler_index", {Val(-1), Val("extra")}, "Illegal shader handle"},
        {"shader_is_compiled", {Val(4)}, "Illegal shader handle"},
        {"shader_set_uniform_f", {Val(0), Val(1), Val(2), Val(3), Val(4), Val(5)},
         "shader_set_uniform_f: too many values (at most 4)"},
        {"shader_set_uniform_i", {Val(0), Val(1), Val(2), Val(3), Val(4), Val(5)},
         "shader_set_uniform_i: too many values (at most 4)"},
        {"shader_set_uniform_f_array", {Val(0), notArray}, "Illegal argument type"},
        {"shader_set_uniform_f_array", {Val(0), Val::Array({})}, "Illegal array count"},
        {"shader_set_uniform_i_array", {Val(0), Val::Array({})}, "Illegal array count"},
        {"shader_set_uniform_matrix_array", {Val(0), Val::Array({Val(1), Val(2)})}, "Illegal array count"},
        {"shader_set_uniform_matrix_array", {Val(0), Val("x")}, "Illegal argument type"},
        {"shader_set_uniform_f_buffer", {Val(0), Val(4242), Val(0), Val(1)}, "Illegal Buffer Index 4242"},
    };
    for (const Case& c : cases) {
        errors.clear();
        std::vector<RValue*> args;
        for (const Val& a : c.args) args.push_back(const_cast<RValue*>(&a.v));
        Val result;
        Function_CallBuiltin(nullptr, nullptr, &result.v, (int)args.size(), Function_Find(c.name), args.data());
        ASSERT_EQ(errors.messages().size(), 1u) << c.name;
        EXPECT_EQ(errors.last(), c.message) << c.name;
    }
    EXPECT_EQ(Call("shader_get_uniform", {Val(3), Val("plain")}).real(), -1);
    EXPECT_EQ(Call("shader_is_compiled", {Val(3)}).real(), 0);
    EXPECT_EQ(Call("shader_get_name", {Val(3)}).kind(), (uint32_t)VALUE_UNDEFINED);
}

TEST_F(ShaderFixture, SelectionAndUniformBuiltins) {
    ShaderRecordDesc lone;
    lone.name = "sh_broken";
    lone.vertexBlob = ShaderTextBlob("no main");
    ASSERT_TRUE(LoadShaders({Record("sh_pack", PassVertex(), PackingPixel()), lone}));
    ErrorCapture errors;
    EXPECT_EQ(Call("shaders_are_supported").real(), 1);
    EXPECT_EQ(Call("shader_current").real(), -1);
    EXPECT_EQ(Call("shader_is_compiled", {Val(0)}).real(), 1);
    EXPECT_EQ(Call("shader_is_compiled", {Val(1)}).real(), 0);
    EXPECT_EQ(Call("shader_get_name", {Val(0)}).str(), "sh_pack");

    Call("shader_set", {Val(0)});
    EXPECT_EQ(Call("shader_current").real(), 0);
    EXPECT_EQ(Shader_Current(), Shader_Get(0));
    int32_t plain = (int32_t)Call("shader_get_uniform", {Val(0), Val("plain")}).real();
    ASSERT_GE(plain, 0);
    EXPECT_EQ(Call("shader_get_sampler_index", {Val(0), Val("extra")}).real(), 3);

    NativeShader* n = NativeShader_Get(Shader_Get(0)->native);
    const ShaderUniform& u = n->uniforms[(size_t)plain];
    auto shadow = [&](int i) {
        float f;
        std::memcpy(&f, n->buffers[(size_t)u.buffer].shadow.data() + u.offset + 4 * i, 4);
        return f;
    };
    Call("shader_set_uniform_f", {Val(plain), Val(0.25), Val(0.5)});
    EXPECT_EQ(shadow(0), 0.25f);
    EXPECT_EQ(shadow(1), 0.5f);
    Call("shader_set_uniform_f_array", {Val(plain), Val::Array({Val(1), Val(2), Val(3)})});
    EXPECT_EQ(shadow(2), 3.0f);

    // A buffer read that ends exactly at the buffer's end is taken; one float more is not.
    int32_t buffer = Buffer_Create(16, 0, 1);
    ASSERT_NE(Buffer_GetByIndex(buffer), nullptr);
    {
        IBuffer* b = Buffer_GetByIndex(buffer);
        float values[4] = {4, 5, 6, 7};
        std::memcpy(b->data, values, 16);
        Call("shader_set_uniform_f_buffer", {Val(plain), Val(buffer), Val(4), Val(3)});
        EXPECT_EQ(shadow(0), 5.0f);
        EXPECT_EQ(shadow(2), 7.0f);
        errors.clear();
        Call("shader_set_uniform_f_buffer", {Val(plain), Val(buffer), Val(4), Val(4)});
        EXPECT_EQ(errors.last(), "Illegal Buffer Count 4. Trying to read outside of the buffer.");
        Call("shader_set_uniform_f_buffer", {Val(plain), Val(buffer), Val(-4), Val(1)});
        EXPECT_EQ(errors.last(), "Illegal Buffer Offset -4");
        Buffer_DeleteByIndex(buffer);
    }

    // Twenty elements make one matrix.
    int32_t matrix = (int32_t)Call("shader_get_uniform", {Val(0), Val("matrix")}).real();
    Val twenty = Val::Array({Val(0), Val(1), Val(2), Val(3), Val(4), Val(5), Val(6), Val(7), Val(8), Val(9), Val(10),
                             Val(11), Val(12), Val(13), Val(14), Val(15), Val(16), Val(17), Val(18), Val(19)});
    errors.clear();
    Call("shader_set_uniform_matrix_array", {Val(matrix), twenty});
    EXPECT_TRUE(errors.messages().empty());

    // shader_set(-1) goes back to no shader; making a broken shader current raises its text.
    Call("shader_set", {Val(-1)});
    EXPECT_EQ(Call("shader_current").real(), -1);
    EXPECT_EQ(Shader_Current(), nullptr);
    errors.clear();
    Call("shader_set", {Val(1)});
    EXPECT_EQ(errors.last(), "no main");
    Call("shader_reset");
    EXPECT_EQ(Shader_Current(), nullptr);
    EXPECT_EQ(Call("texture_get_texel_width", {Val(-1)}).real(), 1);
    EXPECT_EQ(Call("texture_get_texel_height", {Val(123456)}).real(), 1);
}

// ---- A picture ----

TEST_F(ShaderFixture, PaletteSwapDrawsThroughThePaletteTexture) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(LoadShaders({Record("sh_palette", PassVertex(), PalettePixel())}));
    ASSERT_EQ(Call("shader_is_compiled", {Val(0)}).real(), 1) << Shader_Get(0)->error;

    // Source: two pixels naming palette columns 0 and 1. Palette: 2 x 2, row 1 is the swap.
    const uint32_t source[2] = {Rgba(0, 0, 0), Rgba(1, 0, 0)};
    const uint32_t palette[4] = {Rgba(0, 0, 255), Rgba(0, 255, 0), Rgba(255, 255, 0), Rgba(255, 0, 255)};
    int32_t sourcePage = Texture_CreateFromData(2, 1, source, sizeof source);
    int32_t palettePage = Texture_CreateFromData(2, 2, palette, sizeof palette);
    ASSERT_GE(sourcePage, 0);
    ASSERT_GE(palettePage, 0);
    for (int32_t stage = 0; stage < 2; ++stage) {
        g_RenderStateManager.SetSamplerState(stage, 0, 0);
        g_RenderStateManager.SetSamplerState(stage, 1, 0);
    }
    EXPECT_EQ(Call("texture_get_texel_width", {Val(palettePage)}).real(), 0.5);

    ClearScreen(Rgba(0, 0, 0));
    Call("shader_set", {Val(0)});
    auto uniform = [](const char* name) { return Val(Call("shader_get_uniform", {Val(0), Val(name)}).real()); };
    Call("shader_set_uniform_f", {uniform("texel_size"), Val(0.5), Val(0.5)});
    Call("shader_set_uniform_f", {uniform("palette_UVs"), Val(0), Val(0), Val(1), Val(1)});
    Call("shader_set_uniform_f", {uniform("palette_index"), Val(1)});
    Val slot = Call("shader_get_sampler_index", {Val(0), Val("palette_texture")});
    EXPECT_EQ(slot.real(), 1);
    Call("texture_set_stage", {slot, Val(palettePage)});
    Quad24(Texture_GetGPUTexture(sourcePage), 0, 0, 20, 10, Rgba(255, 255, 255));
    VertexBatch_Flush();
    EXPECT_TRUE(NearColour(PixelAt(3, 5), Rgba(255, 255, 0)));
    EXPECT_TRUE(NearColour(PixelAt(16, 5), Rgba(255, 0, 255)));
    EXPECT_TRUE(NearColour(PixelAt(30, 5), Rgba(0, 0, 0)));

    // Row 0 of the palette gives the original colours.
    Call("shader_set_uniform_f", {uniform("palette_index"), Val(0)});
    Call("texture_set_stage", {slot, Val(palettePage)});
    Quad24(Texture_GetGPUTexture(sourcePage), 0, 0, 20, 10, Rgba(255, 255, 255));
    Call("shader_reset");
    EXPECT_TRUE(NearColour(PixelAt(3, 5), Rgba(0, 0, 255)));
    EXPECT_TRUE(NearColour(PixelAt(16, 5), Rgba(0, 255, 0)));
    Texture_FreeAll();
}

// A palette held in a surface reaches the program the way the game hands it
// over: the value surface_get_texture gives goes to texture_set_stage and to
// the texel-size builtins, and the picture comes out in the surface's colour.
TEST_F(ShaderFixture, APaletteSurfaceBoundByItsTextureValueColoursThePicture) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(LoadShaders({Record("sh_palette", PassVertex(), PalettePixel())}));
    ASSERT_EQ(Call("shader_is_compiled", {Val(0)}).real(), 1) << Shader_Get(0)->error;
    Surface_RegisterBuiltins();
    const uint32_t source[2] = {Rgba(0, 0, 0), Rgba(1, 0, 0)};
    const int32_t sourcePage = Texture_CreateFromData(2, 1, source, sizeof source);
    ASSERT_GE(sourcePage, 0);
    const int32_t palette = Surface_Create(4, 2, -1);
    ASSERT_GE(palette, 0);
    VertexBatch_Flush();
    ASSERT_TRUE(Surface_SetTarget(0, palette));
    Graphics_ClearTargets(Rgba(255, 128, 0), 1.0f, 1);
    ASSERT_TRUE(Surface_ResetTarget());
    for (int32_t stage = 0; stage < 2; ++stage) {
        g_RenderStateManager.SetSamplerState(stage, 0, 0);
        g_RenderStateManager.SetSamplerState(stage, 1, 0);
    }

    const Val tex = Call("surface_get_texture", {Val(palette)});
    ASSERT_EQ(tex.kind(), (uint32_t)VALUE_PTR);
    EXPECT_EQ(Call("texture_get_texel_width", {tex}).real(), 0.25);
    EXPECT_EQ(Call("texture_get_texel_height", {tex}).real(), 0.5);
    ClearScreen(Rgba(0, 0, 0));
    Call("shader_set", {Val(0)});
    auto uniform = [](const char* name) { return Val(Call("shader_get_uniform", {Val(0), Val(name)}).real()); };
    Call("shader_set_uniform_f", {uniform("texel_size"), Val(0.25), Val(0.5)});
    Call("shader_set_uniform_f", {uniform("palette_UVs"), Val(0), Val(0), Val(1), Val(1)});
    Call("shader_set_uniform_f", {uniform("palette_index"), Val(1)});
    const Val slot = Call("shader_get_sampler_index", {Val(0), Val("palette_texture")});
    Call("texture_set_stage", {slot, tex});
    EXPECT_EQ(GPUTexture_BoundAt((int32_t)slot.real()), Surface_GetGPUTexture(palette));
    Quad24(Texture_GetGPUTexture(sourcePage), 0, 0, 20, 10, Rgba(255, 255, 255));
    Call("shader_reset");
    EXPECT_TRUE(NearColour(PixelAt(3, 5), Rgba(255, 128, 0)));
    EXPECT_TRUE(NearColour(PixelAt(16, 5), Rgba(255, 128, 0)));
    Surface_Free(palette, true);
    Texture_FreeAll();
}


// A large opaque frame drawn texel for pixel under a user program is drawn
// with blending off only when the program's form keeps the texel's alpha;
// a program that gives its own alpha is blended as ever. Either way the
// picture is the blended quad's.
TEST_F(ShaderFixture, OpaqueFramesDrawUnblendedOnlyUnderProgramsThatKeepTheTexelsAlpha) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    constexpr int32_t kScreen = 200, kPage = 160;
    world_.Stop();
    ASSERT_TRUE(world_.Start(kScreen, kScreen, GfxWorld::GL));
    Shader_Install();
    Shader_RegisterBuiltins();
    VertexFormat_RegisterBuiltins();
    auto pixel = [](const char* output) {
        ShaderStageDesc p;
        p.samplers = {{"vz_BaseTexture", 0}};
        p.body = std::string("uniform sampler2D vz_BaseTexture;\nin vec4 v_Colour;\nin vec2 v_TexCoord;\n"
                             "out vec4 fragColour;\nvoid main() {\n    vec4 source = texture(vz_BaseTexture, v_TexCoord);\n"
                             "    fragColour = ") + output + ";\n}\n";
        return p;
    };
    ASSERT_TRUE(LoadShaders({Record("sh_keeps", PassVertex(), pixel("vec4(source.gbr * v_Colour.rgb, source.a * v_Colour.a)")),
                             Record("sh_half", PassVertex(), pixel("vec4(source.gbr, 0.5)"))}));
    std::vector<uint32_t> px((size_t)kPage * kPage);
    for (int32_t y = 0; y < kPage; ++y)
        for (int32_t x = 0; x < kPage; ++x) px[(size_t)y * kPage + x] = Rgba((x * 5) & 255, (y * 3) & 255, (x + y) & 255);
    size_t size = 0;
    uint8_t* blob = TextureBlob_MakeRaw32(px.data(), kPage, kPage, &size);
    int32_t page = Texture_CreateFromData(kPage, kPage, blob, (uint32_t)size);
    MemoryManager_Free(blob);
    ASSERT_GE(page, 0);
    Graphics_SetInterpolation(false);
    g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 1);
    g_RenderStateManager.SetBlendMode(0);
    TexturePageEntry entry{0, 0, kPage, kPage, 0, 0, kPage, kPage, kPage, kPage, (int16_t)page};
    ASSERT_TRUE(TexturePageEntry_DrawSimple(&entry, 0, 0));  // uploads the page, which makes its mask
    VertexBatch_Flush();
    const struct {
        int32_t shader;
        bool unblended;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(Shader_Get(k.shader)->name);
        ASSERT_EQ(Shader_Get(k.shader)->clearStaysClear, k.unblended);
        Call("shader_set", {Val(k.shader)});
        ClearScreen(Rgba(40, 80, 120));
        VertexBatch_Flush();
        uint64_t before = g_VertexBatch.stats.unblendedDraws;
        ASSERT_TRUE(TexturePageEntry_DrawSimple(&entry, 20, 30));
        VertexBatch_Flush();
        EXPECT_EQ(g_VertexBatch.stats.unblendedDraws - before, k.unblended ? 1u : 0u);
        std::vector<uint32_t> drawn = ReadScreen(0, 0, kScreen, kScreen);
        ClearScreen(Rgba(40, 80, 120));
        VertexBatch_Flush();
        const ::TexturePage* p = Texture_Lookup(page);
        Texture_EmitQuad(p->gpuTexture, 20, 30, 20 + kPage, 30, 20 + kPage, 30 + kPage, 20, 30 + kPage, 0, 0,
                         kPage * p->texelWidth, kPage * p->texelHeight, Texture_CornerColours(0xFFFFFF, 1));
        VertexBatch_Flush();
        std::vector<uint32_t> blended = ReadScreen(0, 0, kScreen, kScreen);
        EXPECT_TRUE(drawn == blended);
        EXPECT_NE(drawn[(size_t)100 * kScreen + 100], Rgba(40, 80, 120));
        Call("shader_reset");
    }
    Texture_FreeAll();
}

// A batch whose every vertex colour is opaque white is drawn through the
// user shader's white-colour variant, which takes v_Colour as the constant
// white. Each state of the table draws the same quads through the variant
// and through the program itself: the pictures must be the same to the bit,
// and the variant serves exactly where the case says.
TEST_F(ShaderFixture, WhiteBatchesDrawThroughTheUserShadersWhiteVariantAsThroughTheShader) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ShaderStageDesc pixel;
    pixel.samplers = {{"vz_BaseTexture", 0}};
    pixel.body =
        "uniform sampler2D vz_BaseTexture;\nin vec4 v_Colour;\nin vec2 v_TexCoord;\nout vec4 fragColour;\n"
        "void main() {\n    vec4 source = texture(vz_BaseTexture, v_TexCoord);\n"
        "    fragColour = vec4(source.gbr * v_Colour.rgb + (1.0 - v_Colour.a) * 0.5, source.a * v_Colour.a);\n}\n";
    ASSERT_TRUE(LoadShaders({Record("sh_tinted", PassVertex(), pixel)}));
    ASSERT_EQ(Call("shader_is_compiled", {Val(0)}).real(), 1) << Shader_Get(0)->error;
    ASSERT_NE(NativeShader_Get(Shader_Get(0)->native)->whiteProgram, nullptr);
    const uint32_t texels[4] = {Rgba(255, 0, 0, 90), Rgba(0, 255, 0), Rgba(10, 20, 250, 200), Rgba(7, 255, 255, 0)};
    GPUTexture* texture = GPUTexture_CreateFromRaw32(texels, 2, 2);
    struct Case {
        const char* name;
        uint32_t colour;
        int blend, smooth;
        bool white;
    };
    const Case cases[] = {
        {"white", Rgba(255, 255, 255), 1, 0, true},
        {"white, smooth", Rgba(255, 255, 255), 1, 1, true},
        {"white, unblended", Rgba(255, 255, 255), 0, 0, true},
        {"almost white", Rgba(255, 254, 255), 1, 0, false},
        {"white, translucent", Rgba(255, 255, 255, 128), 1, 1, false},
        {"tinted", Rgba(200, 100, 50), 1, 0, false},
    };
    Call("shader_set", {Val(0)});
    auto draw = [&](const Case& c, bool rule) {
        g_VertexBatch.whiteColourPrograms = rule;
        g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 0);
        ClearScreen(Rgba(40, 80, 200, 160));
        g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, c.blend);
        Graphics_SetInterpolation(c.smooth != 0);
        uint64_t before = g_VertexBatch.stats.whiteColourDraws;
        for (int i = 0; i < 3; ++i) {
            float x = 3.0f + 19.0f * (float)i, y = 2.0f + 7.0f * (float)i;
            Quad24(texture, x, y, x + 17.5f, y + 12, c.colour);
        }
        std::vector<uint32_t> picture = ReadScreen(0, 0, 64, 32);
        bool white = g_VertexBatch.stats.whiteColourDraws != before;
        g_VertexBatch.whiteColourPrograms = true;
        return std::make_pair(picture, white);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto old = draw(c, false), ruled = draw(c, true);
        EXPECT_FALSE(old.second);
        EXPECT_EQ(ruled.second, c.white);
        EXPECT_TRUE(ruled.first == old.first);
        EXPECT_NE(ruled.first[(size_t)8 * 64 + 10], Rgba(40, 80, 200, 160));
    }
    Call("shader_reset");
    GPUTexture_Free(texture);
}

TEST(ShaderWhiteColour, OnlyProgramsThatCopyTheVertexColourOnceInMainGetAWhiteVariant) {
    const std::string vsHead =
        "layout(location = 0) in vec3 in_Position;\nlayout(location = 1) in vec4 in_Colour;\n"
        "layout(location = 4) in vec2 in_TextureCoord;\nout vec4 v_Colour;\nout vec2 v_TexCoord;\n";
    const std::string place = "    gl_Position = vec4(in_Position, 1.0) * vz_Matrices[4];\n    v_TexCoord = in_TextureCoord;\n";
    const std::string vs = vsHead + "void main() {\n" + place + "    v_Colour = in_Colour;\n}\n";
    // A helper that returns, as the palette swap's vertex stage has.
    const std::string helper = "vec3 Shade(float k) {\n    return vec3(k * 0.5);\n}\n";
    const std::string psHead = "uniform sampler2D vz_BaseTexture;\nin vec2 v_TexCoord;\nout vec4 fragColour;\n";
    const std::string psBody = "void main() { fragColour = texture(vz_BaseTexture, v_TexCoord) * v_Colour; }\n";
    const std::string ps = psHead + "in vec4 v_Colour; // the vertex colour\n" + psBody;
    struct Case {
        const char* name;
        std::string vertex, pixel;
        bool variant;
    };
    const Case cases[] = {
        {"plain", vs, ps, true},
        {"a helper that returns, flat values beside",
         vsHead + "flat out vec3 v_Shade;\n" + helper + "void main() {\n" + place +
             "    v_Colour = in_Colour;\n    v_Shade = Shade(1.0);\n}\n",
         psHead + "in vec4 v_Colour;\nflat in vec3 v_Shade;\n"
                  "void main() { fragColour = vec4(v_Shade * v_Colour.rgb, v_Colour.a); }\n",
         true},
        {"copied under a condition",
         vsHead + "void main() {\n" + place + "    if (in_Position.x > 0.0) { v_Colour = in_Colour; }\n}\n", ps, false},
        {"copied after a return", vsHead + "void main() {\n" + place + "    return;\n    v_Colour = in_Colour;\n}\n", ps,
         false},
        {"copied in a helper",
         vsHead + "void Copy() { v_Colour = in_Colour; }\nvoid main() {\n" + place + "    Copy();\n}\n", ps, false},
        {"copied and changed", vsHead + "void main() {\n" + place + "    v_Colour = in_Colour;\n    v_Colour.a *= 0.5;\n}\n",
         ps, false},
        {"scaled", vsHead + "void main() {\n" + place + "    v_Colour = in_Colour * 0.5;\n}\n", ps, false},
        {"copied only in a comment", vsHead + "void main() {\n" + place + "    // v_Colour = in_Colour;\n}\n", ps, false},
        {"the colour read elsewhere",
         vsHead + "out vec4 v_Other;\nvoid main() {\n" + place + "    v_Colour = in_Colour;\n    v_Other = in_Colour;\n}\n",
         ps, false},
        {"a flat input", vs, psHead + "flat in vec4 v_Colour;\n" + psBody, false},
        {"interpolated elsewhere", vs,
         psHead + "in vec4 v_Colour;\nvoid main() { fragColour = interpolateAtOffset(v_Colour, vec2(0.25)); }\n", false},
        {"a macro", vs, "#define TINT v_Colour\n" + psHead + "in vec4 v_Colour;\n" + psBody, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string white = Shader_WhiteColourPixelSource(c.vertex, c.pixel);
        EXPECT_EQ(!white.empty(), c.variant);
        if (white.empty()) continue;
        EXPECT_NE(white.find("const vec4 v_Colour = vec4(1.0);"), std::string::npos);
        EXPECT_EQ(white.find("in vec4 v_Colour"), std::string::npos);
    }
}

TEST(ShaderClearTexels, OnlyProgramsWhoseAlphaIsTheBaseTexelsTimesTheVertexAlphaKeepClearTexelsClear) {
    const std::string head =
        "uniform sampler2D vz_BaseTexture;\nuniform sampler2D other;\nin vec4 v_Colour;\nin vec2 v_TexCoord;\n"
        "out vec4 fragColour;\n";
    const std::string swap =
        "void main() {\n    vec4 source = texture(vz_BaseTexture, v_TexCoord);\n"
        "    vec3 colour = texture(other, vec2(source.r, 0.5)).rgb; // alpha: fragColour = vec4(1.0)\n"
        "    fragColour = vec4(colour * v_Colour.rgb, source.a * v_Colour.a);\n}\n";
    struct Case {
        const char* name;
        std::string body;
        bool keeps;
    };
    const Case cases[] = {
        {"plain", "void main() { fragColour = texture(vz_BaseTexture, v_TexCoord) * v_Colour; }", true},
        {"plain, colour first", "void main() { fragColour = v_Colour * texture( vz_BaseTexture , v_TexCoord ); }",
         true},
        {"palette swap", swap, true},
        {"opaque alpha", "void main() { fragColour = vec4(texture(vz_BaseTexture, v_TexCoord).rgb, 1.0); }", false},
        {"another texture's alpha",
         "void main() { vec4 s = texture(other, v_TexCoord); fragColour = vec4(s.rgb, s.a * v_Colour.a); }", false},
        {"moved coordinate",
         "void main() { fragColour = texture(vz_BaseTexture, v_TexCoord + 0.1) * v_Colour; }", false},
        {"sample written again",
         "void main() { vec4 s = texture(vz_BaseTexture, v_TexCoord); s.a = 1.0;\n"
         " fragColour = vec4(s.rgb, s.a * v_Colour.a); }",
         false},
        {"output written twice",
         "void main() { fragColour = texture(vz_BaseTexture, v_TexCoord) * v_Colour; fragColour.a += 0.5; }", false},
        {"macro",
         "#define v_Colour vec4(1.0)\n"
         "void main() { fragColour = texture(vz_BaseTexture, v_TexCoord) * v_Colour; }",
         false},
        {"out parameter",
         "void f(out vec4 c) { c = vec4(1.0); }\n"
         "void main() { fragColour = texture(vz_BaseTexture, v_TexCoord) * v_Colour; }",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shader_SourceKeepsClearTexelsClear(head + c.body), c.keeps);
    }
}

TEST(ShaderTexelOnly, OnlyProgramsWhoseColourFollowsFromTheBaseTexelAloneReadOnlyIt) {
    const std::string vsHead =
        "layout(location = 0) in vec3 in_Position;\nlayout(location = 1) in vec4 in_Colour;\n"
        "layout(location = 4) in vec2 in_TextureCoord;\nout vec4 v_Colour;\nout vec2 v_TexCoord;\n";
    const std::string vsCopies =
        "    gl_Position = vec4(in_Position, 1.0) * vz_Matrices[4];\n    v_Colour = in_Colour;\n"
        "    v_TexCoord = in_TextureCoord;\n";
    const std::string vs = vsHead + "void main() {\n" + vsCopies + "}\n";
    const std::string psHead = "uniform sampler2D vz_BaseTexture;\nin vec4 v_Colour;\nin vec2 v_TexCoord;\nout vec4 fragColour;\n";
    const std::string ps = psHead + "void main() {\n    vec4 s = texture(vz_BaseTexture, v_TexCoord);\n"
                                    "    fragColour = vec4(s.bgr, s.a) * v_Colour; // not v_TexCoord * 2.0\n}\n";
    struct Case {
        const char* name;
        std::string vertex, pixel;
        bool only;
    };
    const Case cases[] = {
        {"plain", vs, ps, true},
        {"flat values of the draw",
         vsHead + "uniform float shade;\nflat out float v_Shade;\nvoid main() {\n" + vsCopies + "    v_Shade = shade * 2.0;\n}\n",
         psHead + "flat in float v_Shade;\nvoid main() { fragColour = texture(vz_BaseTexture, v_TexCoord) * v_Shade; }\n",
         true},
        {"a flat value of a vertex",
         vsHead + "flat out float v_Shade;\nvoid main() {\n" + vsCopies + "    v_Shade = in_TextureCoord.x;\n}\n",
         psHead + "flat in float v_Shade;\nvoid main() { fragColour = texture(vz_BaseTexture, v_TexCoord) * v_Shade; }\n",
         false},
        {"the position passed on",
         vsHead + "out vec2 v_Where;\nvoid main() {\n" + vsCopies + "    v_Where = gl_Position.xy;\n}\n", ps, false},
        {"coordinates moved", vsHead + "void main() {\n    gl_Position = vec4(in_Position, 1.0) * vz_Matrices[4];\n"
                                       "    v_Colour = in_Colour;\n    v_TexCoord = in_TextureCoord * 0.5;\n}\n",
         ps, false},
        {"another smooth input", vs, psHead + "in vec2 v_Other;\nvoid main() { fragColour = vec4(v_Other, 0.0, 1.0); }\n",
         false},
        {"the coordinate itself", vs,
         psHead + "void main() { fragColour = texture(vz_BaseTexture, v_TexCoord) + vec4(v_TexCoord, 0.0, 0.0); }\n", false},
        {"the pixel's place", vs,
         psHead + "void main() { fragColour = texture(vz_BaseTexture, v_TexCoord) * gl_FragCoord.x; }\n", false},
        {"a derivative", vs,
         psHead + "void main() { vec4 s = texture(vz_BaseTexture, v_TexCoord); fragColour = dFdy(s); }\n", false},
        {"macro", vs, "#define C v_TexCoord\n" + ps, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shader_SourcesReadOnlyTheBaseTexel(c.vertex, c.pixel), c.only);
    }
}

TEST(ShaderPlacesVerticesAsGiven, OnlyTheMatricesPlaceTheVertices) {
    const std::string head = "layout(location = 0) in vec3 in_Position;\nuniform mat4 vz_Matrices[5];\nuniform float shake;\n";
    const std::string place = "gl_Position = vec4(in_Position, 1.0) * vz_Matrices[4];";
    const struct {
        const char* name;
        std::string body;
        bool given;
    } cases[] = {
        {"plain", "void main() {\n    " + place + "\n}\n", true},
        {"a comment beside it", "void main() { // placed\n    " + place + " /* as ever */\n}\n", true},
        {"the position moved", "void main() { gl_Position = vec4(in_Position + vec3(shake), 1.0) * vz_Matrices[4]; }\n",
         false},
        {"moved afterwards", "void main() { " + place + " gl_Position.x += shake; }\n", false},
        {"in a branch", "void main() { if (shake > 0.0) { " + place + " } }\n", false},
        {"the position read again", "out vec3 v_At;\nvoid main() { " + place + " v_At = in_Position; }\n", false},
        {"never placed", "void main() { }\n", false},
        {"a macro", "#define P gl_Position\nvoid main() { " + place + " }\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shader_SourcePlacesVerticesAsGiven(head + c.body), c.given);
    }
}

TEST(ShaderWritesEveryPixel, OnlyProgramsThatCannotDiscardWriteEveryPixel) {
    const std::string head = "uniform sampler2D vz_BaseTexture;\nin vec2 v_TexCoord;\nout vec4 c;\n";
    const struct {
        const char* name;
        std::string body;
        bool every;
    } cases[] = {
        {"plain", "void main() { c = texture(vz_BaseTexture, v_TexCoord); }", true},
        {"a discard", "void main() { c = texture(vz_BaseTexture, v_TexCoord); if (c.a < 0.5) discard; }", false},
        {"a discard in a comment", "void main() { c = texture(vz_BaseTexture, v_TexCoord); } // no discard\n", true},
        {"a discard in a block comment", "/* discard */ void main() { c = vec4(1.0); }", true},
        {"a name that holds the word", "void main() { float discarded = 1.0; c = vec4(discarded); }", true},
        {"a macro", "#define DROP discard\nvoid main() { c = vec4(1.0); DROP; }", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Shader_SourceWritesEveryPixel(head + c.body), c.every);
    }
}


// A window's surface put up through a user program is the picture the
// program draws, whether it is mapped on our side or not: for a window
// narrower than a row of the learnt texels and a surface of more distinct
// texels than the window is wide (the row's pass is drawn inside the
// window's viewport), and for a program whose vertex stage moves what it
// draws (the surface then lands off its texel-for-pixel place).
TEST_F(ShaderFixture, AWindowsSurfaceMappedOnOurSideIsThePictureThroughTheProgram) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    constexpr int32_t kW = 64, kH = 32, kDistinct = 200;
    const ShaderStageDesc invert = InvertPixel(), moved = MovedVertex();
    ASSERT_FALSE(moved.body.empty());
    ASSERT_TRUE(LoadShaders({Record("sh_invert", PassVertex(), invert), Record("sh_moved", moved, invert)}));
    std::vector<uint32_t> px((size_t)kW * kH);
    for (size_t i = 0; i < px.size(); ++i) {
        const int k = (int)(i % kDistinct);
        px[i] = Rgba(k, 255 - k, (k * 7) & 255);
    }
    size_t size = 0;
    uint8_t* blob = TextureBlob_MakeRaw32(px.data(), kW, kH, &size);
    int32_t page = Texture_CreateFromData(kW, kH, blob, (uint32_t)size);
    MemoryManager_Free(blob);
    ASSERT_GE(page, 0);
    Graphics_SetInterpolation(false);
    const int32_t app = Surface_Create(kW, kH, -1);
    ASSERT_GE(app, 0);
    ASSERT_TRUE(Surface_SetTarget(0, app));
    g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 0);
    Quad24(Texture_Lookup(page)->gpuTexture, 0, 0, kW, kH, Rgba(255, 255, 255));
    ASSERT_TRUE(Surface_ResetTarget());
    VertexBatch_Flush();
    uint32_t* held = GPUTexture_ReadRect(Surface_GetGPUTexture(app), 0, 0, kW, kH);
    ASSERT_NE(held, nullptr);
    std::vector<uint32_t> inverted(held, held + px.size());
    MemoryManager_Free(held);
    ASSERT_EQ(inverted, px);
    for (uint32_t& c : inverted) c = (c & 0xFF000000u) | (~c & 0x00FFFFFFu);
    Graphics_SetupView(0, 0, kW, kH, 0);
    // The window through shader `shader`, mapped on our side or not; how
    // many surfaces were mapped.
    auto draw = [&](int32_t shader, bool mapped, uint64_t* count) {
        Surface_SetMappingEnabled(mapped);
        ClearScreen(Rgba(0, 0, 0));
        VertexBatch_Flush();
        const uint64_t before = Surface_MappedCount();
        Call("shader_set", {Val(shader)});
        AppSurface_DrawKeepAspect(app, 0, 0, kW, kH, false, true);
        Call("shader_reset");
        Surface_SetMappingEnabled(true);
        *count = Surface_MappedCount() - before;
        return ReadScreen(0, 0, kW, kH);
    };
    const struct {
        int32_t shader;
        bool mapped;
    } cases[] = {{0, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(Shader_Get(c.shader)->name);
        uint64_t count = 0;
        const std::vector<uint32_t> through = draw(c.shader, false, &count);
        EXPECT_EQ(count, 0u);
        if (c.shader == 0) {
            size_t off = 0;
            for (size_t i = 0; i < through.size(); ++i) off += !NearColour(through[i], inverted[i]);
            EXPECT_EQ(off, 0u);
        }
        const std::vector<uint32_t> onOurSide = draw(c.shader, true, &count);
        EXPECT_EQ(count, c.mapped ? 1u : 0u);
        size_t wrong = 0;
        for (size_t i = 0; i < through.size(); ++i) wrong += onOurSide[i] != through[i];
        EXPECT_EQ(wrong, 0u);
    }
    Surface_Free(app, true);
    Texture_FreeAll();
}

// Batches under a palette program drawn on our side at a base size of half
// the surface's take what the program makes of their texels from the device
// once and keep it. What is kept must follow the program's uniforms and
// the palette: batches of the same page whose palette row or palette page
// changes between them, or whose palette surface was drawn into since the
// last view, come out as the device draws them; a batch under the same
// state again is drawn with what was kept.
TEST_F(ShaderFixture, WhatAPaletteProgramMakesOfTexelsOnOurSideFollowsItsUniformsAndItsPalette) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    constexpr int32_t kW = 64, kH = 32;  // the surface; its view 32 x 16 at scale 2
    ASSERT_TRUE(LoadShaders({Record("sh_palette", PassVertex(), PalettePixel())}));
    ASSERT_EQ(Call("shader_is_compiled", {Val(0)}).real(), 1) << Shader_Get(0)->error;
    // A 4 x 4 picture naming palette columns 0 to 2; two palettes of 3 x 2.
    std::vector<uint32_t> source(16);
    for (size_t i = 0; i < source.size(); ++i) source[i] = Rgba((uint32_t)((i + i / 4) % 3), 0, 0);
    const int32_t picture = DataPage(source, 4, 4);
    const int32_t paletteA = DataPage({Rgba(0, 0, 255), Rgba(0, 255, 0), Rgba(255, 0, 0), Rgba(255, 255, 0),
                                   Rgba(0, 255, 255), Rgba(255, 0, 255)}, 3, 2);
    const int32_t paletteB = DataPage({Rgba(10, 20, 30), Rgba(40, 50, 60), Rgba(70, 80, 90), Rgba(100, 110, 120),
                                   Rgba(130, 140, 150), Rgba(160, 170, 180)}, 3, 2);
    ASSERT_GE(picture, 0);
    ASSERT_GE(paletteA, 0);
    ASSERT_GE(paletteB, 0);
    const int32_t paletteSurface = Surface_Create(3, 2, -1);
    const int32_t app = Surface_Create(kW, kH, -1);
    ASSERT_GE(paletteSurface, 0);
    ASSERT_GE(app, 0);
    for (int32_t stage = 0; stage < 2; ++stage) {
        g_RenderStateManager.SetSamplerState(stage, SS_MAGFILTER, 0);
        g_RenderStateManager.SetSamplerState(stage, SS_MINFILTER, 0);
    }
    g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 0);
    // The palette surface filled with one colour (its texels change between views).
    auto fillPalette = [&](uint32_t colour) {
        VertexBatch_Flush();
        ASSERT_TRUE(Surface_SetTarget(0, paletteSurface));
        Graphics_ClearTargets(colour, 1.0f, 1);
        ASSERT_TRUE(Surface_ResetTarget());
    };
    auto uniform = [](const char* name) { return Val(Call("shader_get_uniform", {Val(0), Val(name)}).real()); };
    const Val slot = Call("shader_get_sampler_index", {Val(0), Val("palette_texture")});
    // One batch of the picture at room (x, 0) through palette page `palette`
    // (-1: the palette surface), row `row`.
    auto batch = [&](float x, int32_t palette, int row) {
        VertexBatch_Flush();
        Call("shader_set_uniform_f", {uniform("texel_size"), Val(1.0 / 3), Val(0.5)});
        Call("shader_set_uniform_f", {uniform("palette_UVs"), Val(0), Val(0), Val(1), Val(1)});
        Call("shader_set_uniform_f", {uniform("palette_index"), Val(row)});
        if (palette >= 0) Call("texture_set_stage", {slot, Val(palette)});
        else GPUTexture_Bind((int32_t)slot.real(), Surface_GetGPUTexture(paletteSurface));
        const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        Texture_EmitQuad(Texture_GetGPUTexture(picture), x, 0, x + 4, 0, x + 4, 4, x, 4, 0, 0, 1, 1, white);
        VertexBatch_Flush();
    };
    // The batches into the surface's view at the base size, on our side or
    // not; the batches drawn on our side, learnt there and drawn with what
    // was kept.
    struct Counts {
        uint64_t ours = 0, learnt = 0, kept = 0;
    };
    auto draw = [&](bool ours, const std::function<void()>& batches, uint32_t palette, Counts* counts) {
        BaseSize_SetOurSide(ours);
        fillPalette(palette);
        uint64_t learnt0 = 0, kept0 = 0, learnt1 = 0, kept1 = 0;
        BaseSize_Learnings(&learnt0, &kept0);
        const uint64_t onOurSide = BaseSize_BatchesOnOurSide();
        ASSERT_TRUE(Surface_SetTarget(0, app));
        Graphics_SetupView(0, 0, kW / 2, kH / 2, 0);
        BaseSize_BeginView(Surface_GetGPUTexture(app));
        Graphics_ClearTargets(Rgba(0, 0, 0), 1.0f, 3);
        ASSERT_TRUE(BaseSize_Drawing());
        Call("shader_set", {Val(0)});
        batches();
        Call("shader_reset");
        VertexBatch_Flush();
        BaseSize_EndViews();
        ASSERT_TRUE(Surface_ResetTarget());
        BaseSize_Learnings(&learnt1, &kept1);
        *counts = Counts{BaseSize_BatchesOnOurSide() - onOurSide, learnt1 - learnt0, kept1 - kept0};
    };
    auto surface = [&] {
        uint32_t* held = GPUTexture_ReadRect(Surface_GetGPUTexture(app), 0, 0, kW, kH);
        std::vector<uint32_t> out;
        if (held) out.assign(held, held + (size_t)kW * kH);
        MemoryManager_Free(held);
        return out;
    };
    struct Case {
        const char* what;
        std::function<void()> batches;
        bool keeps;  // a batch is drawn with what was kept
        uint32_t palette = Rgba(200, 100, 50);  // the palette surface's texels
    };
    const Case cases[] = {
        {"the same state twice", [&] { batch(0, paletteA, 0); batch(8, paletteA, 0); }, true},
        {"the palette row changed", [&] { batch(0, paletteA, 0); batch(8, paletteA, 1); batch(16, paletteA, 0); }, true},
        {"another palette page", [&] { batch(0, paletteA, 1); batch(8, paletteB, 1); }, false},
        {"a palette surface", [&] { batch(0, -1, 0); batch(8, -1, 0); }, false},
        {"the palette surface drawn into since", [&] { batch(0, -1, 0); batch(8, -1, 0); }, false,
         Rgba(20, 220, 120)},
    };
    // A warm-up: the pages' copies on our side are made at their first draw.
    Counts counts;
    draw(true, [&] { batch(0, paletteA, 0); batch(8, paletteB, 0); }, Rgba(0, 0, 0), &counts);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        draw(false, c.batches, c.palette, &counts);
        const std::vector<uint32_t> byDevice = surface();
        ASSERT_EQ(byDevice.size(), (size_t)kW * kH);
        draw(true, c.batches, c.palette, &counts);
        const std::vector<uint32_t> onOurSide = surface();
        ASSERT_EQ(onOurSide.size(), byDevice.size());
        EXPECT_GE(counts.ours, 2u);
        EXPECT_EQ(counts.learnt + counts.kept, counts.ours);
        if (c.keeps) {
            EXPECT_GT(counts.kept, 0u);
        }
        size_t wrong = 0;
        for (size_t i = 0; i < byDevice.size(); ++i)
            if (onOurSide[i] != byDevice[i] && ++wrong <= 3)
                ADD_FAILURE() << "pixel (" << i % kW << ", " << i / kW << ") 0x" << std::hex << onOurSide[i]
                              << " on our side, 0x" << byDevice[i] << " drawn by the device";
        EXPECT_EQ(wrong, 0u);
    }
    BaseSize_SetOurSide(true);
    Surface_Free(app, true);
    Surface_Free(paletteSurface, true);
    Texture_FreeAll();
}

// A surface drawn at the base size (a view of half its size) and put up on
// the screen through a user program matches the same drawn at its own size,
// for scenes our side draws in part and leaves in part to the device:
// a wavy picture over most of the view (its rows at fractional x, the
// picture then held at the surface's width) under a page of more distinct
// texels than can be numbered, which the device draws into it; and, through
// a program whose vertex stage moves what it draws, a picture zoomed into
// past the whole view, one texel under it.
TEST_F(WideScreenShaderFixture, ScenesAtTheBaseSizePutUpThroughAProgramAreThoseDrawnAtTheSurfacesOwnSize) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    constexpr int32_t kW = 512, kH = 256;
    const ShaderStageDesc invert = InvertPixel(), moved = MovedVertex();
    ASSERT_FALSE(moved.body.empty());
    ASSERT_TRUE(LoadShaders({Record("sh_invert", PassVertex(), invert), Record("sh_moved", moved, invert)}));
    for (int32_t shader : {0, 1}) ASSERT_EQ(Call("shader_is_compiled", {Val(shader)}).real(), 1) << Shader_Get(shader)->error;
    std::vector<uint32_t> wavyTexels(7 * 14), many(20 * 20), plain(5 * 5, Rgba(200, 60, 20));
    for (size_t i = 0; i < wavyTexels.size(); ++i) wavyTexels[i] = Rgba((uint32_t)(i % 7) * 30, (uint32_t)(i / 7 % 3) * 80, 90);
    for (size_t i = 0; i < many.size(); ++i) many[i] = Rgba((uint32_t)i & 255, (uint32_t)i >> 8, 170);
    const int32_t wavy = DataPage(wavyTexels, 7, 14), manyPage = DataPage(many, 20, 20), plainPage = DataPage(plain, 5, 5);
    ASSERT_GE(wavy, 0);
    ASSERT_GE(manyPage, 0);
    ASSERT_GE(plainPage, 0);
    const int32_t app = Surface_Create(kW, kH, -1);
    ASSERT_GE(app, 0);
    Graphics_SetInterpolation(false);
    const uint32_t* white = Texture_CornerColours(0xFFFFFF, 1);
    auto quad = [white](int32_t p, double x1, double y1, double x2, double y2, float u0, float v0, float u1, float v1) {
        Texture_EmitQuad(Texture_GetGPUTexture(p), (float)x1, (float)y1, (float)x2, (float)y1, (float)x2, (float)y2,
                         (float)x1, (float)y2, u0, v0, u1, v1, white);
        VertexBatch_Flush();
    };
    auto waves = [&] {
        for (int row = 0; row < 100; ++row)
            quad(wavy, 8 + (row % 2 ? 0.3 : 0.0), 10 + row, 204 + (row % 2 ? 0.3 : 0.0), 11 + row, 0, (row % 14) / 14.0f,
                 1, (row % 14 + 1) / 14.0f);
    };
    struct Scene {
        const char* what;
        int32_t shader;  // drawn through it; the picture put up through the inverting one
        bool fromBase;   // to be put up from the base size
        std::function<void()> draw;
    };
    const Scene scenes[] = {
        {"a page of too many texels over a wavy picture", -1, true, [&] {
             waves();
             quad(manyPage, 30, 20, 50, 40, 0, 0, 1, 1);
         }},
        {"a picture zoomed into past the view through a program moving it", 1, false,
         [&] { quad(plainPage, -1e5 - 0.3, -1e5 - 0.3, 1e5 + 0.3, 1e5 + 0.3, 0, 0, 1, 1); }},
    };
    // The view at the base size or not, put up on the screen through the
    // inverting program.
    auto frame = [&](const Scene& scene, bool atBase) {
        BaseSize_SetEnabled(atBase);
        ASSERT_TRUE(Surface_SetTarget(0, app));
        Graphics_SetupView(0, 0, kW / 2, kH / 2, 0);
        BaseSize_BeginView(Surface_GetGPUTexture(app));
        Graphics_ClearTargets(Rgba(0, 0, 0), 1.0f, 3);
        g_RenderStateManager.SetRenderState(RS_ALPHABLENDENABLE, 0);
        g_RenderStateManager.SetSamplerState(0, SS_MAGFILTER, 0);
        g_RenderStateManager.SetSamplerState(0, SS_MINFILTER, 0);
        if (scene.shader >= 0) Call("shader_set", {Val(scene.shader)});
        scene.draw();
        if (scene.shader >= 0) Call("shader_reset");
        VertexBatch_Flush();
        BaseSize_EndViews();
        ASSERT_TRUE(Surface_ResetTarget());
        Graphics_SetupView(0, 0, kW, kH, 0);
        ClearScreen(Rgba(0, 0, 0));
        Call("shader_set", {Val(0)});
        AppSurface_DrawKeepAspect(app, 0, 0, kW, kH, false, true);
        Call("shader_reset");
        VertexBatch_Flush();
        VertexBatch_EndFrame();
        BaseSize_SetEnabled(true);
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.what);
        frame(scene, true);  // the pages' copies on our side are made at their first draw
        const uint64_t shown = BaseSize_Stats().composites;
        frame(scene, true);
        if (scene.fromBase) {
            EXPECT_GT(BaseSize_Stats().composites, shown) << "not put up from the base size";
        }
        const std::vector<uint32_t> atBase = ReadScreen(0, 0, kW, kH);
        frame(scene, false);
        const std::vector<uint32_t> own = ReadScreen(0, 0, kW, kH);
        ASSERT_EQ(own.size(), (size_t)kW * kH);
        ASSERT_EQ(atBase.size(), own.size());
        size_t wrong = 0;
        for (size_t i = 0; i < own.size(); ++i)
            if (atBase[i] != own[i] && ++wrong <= 3)
                ADD_FAILURE() << "pixel (" << i % kW << ", " << i / kW << ") 0x" << std::hex << atBase[i]
                              << " at the base size, 0x" << own[i] << " at the surface's own";
        EXPECT_EQ(wrong, 0u);
    }
    Surface_Free(app, true);
    Texture_FreeAll();
}

}  // namespace

}  // namespace gfx_shader_core_test
