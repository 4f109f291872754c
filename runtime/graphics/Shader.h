// The game's shaders: the shader table, the native programs behind it, their
// uniforms and the pending/current selection.
//
// A `Shader` is one slot of the table the game data file's SHDR chunk fills.
// Its two blobs (vertex and pixel) each carry reflection lists — constant
// buffers, uniforms, samplers, vertex inputs — and the stage's GLSL 330 core
// source. A shader whose two blobs make a working program gets a
// `NativeShader`; one that does not keeps an error message instead and raises
// it when a script makes it current.
//
// Uniform values never go to the device directly: each constant buffer (a
// std140 uniform block) has a CPU shadow; writes land in the shadow and mark
// it dirty, and the next draw with the shader uploads dirty shadows once.
// Every write is bounded by the uniform's size and its shadow, whatever a
// script asks for.
//
// A uniform handle is a position in the native shader's combined uniform list
// (vertex stage first, then pixel stage).
//
// Blob layout (offsets from the blob's start; 0 means absent): thirteen u32
// header words — unused, constant buffer count, uniform count, sampler count,
// fourth-list count (not read), input count, source size, then the offsets of
// the constant buffer list (20-byte entries), uniform list (32-byte), sampler
// list (12-byte), fourth list, input list (20-byte) and of the source text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GfxProgram;
class GfxBuffer;
class GfxInputLayout;
struct GameImage;

// Uniform type codes the blobs use.
enum ShaderUniformType : uint32_t {
    SHADER_TYPE_INT = 1,
    SHADER_TYPE_FLOAT = 3,
    SHADER_TYPE_FLOAT_MATRIX = 5,  // float matrix: kind-1 shaders take 4x4 ones transposed
};
// Shaders of this kind store their 4x4 float matrices column by column.
constexpr uint32_t SHADER_KIND_GLSL = 1;

// Usage codes of vertex inputs (from semantic names).
int32_t Shader_UsageFromSemantic(const char* name);  // unknown names give 4
const char* Shader_SemanticFromUsage(int32_t usage); // "INVALID" outside 0..14

struct ShaderReflection {
    struct Buffer { std::string name; uint32_t slot = 0; int32_t size = 0; };
    struct Uniform {
        std::string name;
        int32_t buffer = 0;
        uint32_t offset = 0, size = 0, type = 0, columns = 0, rows = 0, elements = 0;
    };
    struct Sampler { std::string name; uint32_t slot = 0; };
    struct Input { std::string semantic; uint32_t index = 0; };
    uint32_t word0 = 0;
    std::vector<Buffer> buffers;
    std::vector<Uniform> uniforms;
    std::vector<Sampler> samplers;
    std::vector<Input> inputs;
    std::string source;
};
// Parses a blob of the given size; false (with a reason) when it is corrupt.
bool ShaderReflection_Read(const uint8_t* blob, uint32_t size, ShaderReflection* out, std::string* why);

struct ShaderConstantBuffer {
    uint32_t slot = 0;
    int32_t size = 0;
    int32_t stage = 0;               // 0 vertex, 1 pixel
    std::vector<uint8_t> shadow;     // `size` bytes; survives device loss
    GfxBuffer* device = nullptr;
    bool dirty = true;
};

struct ShaderUniform {
    std::string name;
    int32_t buffer = 0;  // index in the combined constant buffer list
    uint32_t offset = 0, size = 0, type = 0, columns = 0, rows = 0, elements = 0;
};

struct ShaderSampler { std::string name; uint32_t slot = 0; int32_t stage = 0; };
struct ShaderInput { int32_t usage = 0; uint32_t index = 0; };
struct ShaderLayout { uint32_t format = 0; GfxInputLayout* layout = nullptr; };

struct NativeShader {
    GfxProgram* program = nullptr;  // both stages; null while the device is gone
    // The white-colour variant (Shader_WhiteColourPixelSource); null when the
    // programs do not allow one or the device refused it.
    GfxProgram* whiteProgram = nullptr;
    ShaderReflection vertex, pixel;
    uint32_t word = 0;
    std::vector<ShaderConstantBuffer> buffers;  // vertex stage's first
    std::vector<ShaderSampler> samplers;
    std::vector<ShaderUniform> uniforms;
    std::vector<ShaderInput> inputs;
    std::vector<ShaderLayout> layouts;
    int32_t lastLayout = -1;
};

struct Shader {
    int32_t index = 0;
    std::string name;
    uint32_t kind = 0;
    uint32_t further[6] = {};
    int32_t extensionVersion = -1;
    uint32_t extension[6] = {}, extensionSizes[4] = {};
    const uint8_t* vertexBlob = nullptr;  // inside the game data image
    const uint8_t* pixelBlob = nullptr;
    uint32_t vertexBlobSize = 0, pixelBlobSize = 0;  // bytes up to the image's end
    std::vector<std::string> attributes;
    bool hasError = false;
    std::string error;
    int32_t errorStage = 0;  // 0 vertex, 1 pixel
    int32_t native = -1;
    int32_t baseTextureSlot = -1;
    bool clearStaysClear = false;  // a texel of alpha 0 comes out with alpha 0 (see below)
    bool texelOnly = false;        // a pixel's colour follows from its base texel alone (see below)
    bool writesEveryPixel = false; // no pixel of a draw is ever discarded (see below)
    bool placesAsGiven = false;    // each vertex lies where the draw's matrices put it (see below)
    int32_t hMatrices = -1, hLightsDirection = -1, hLightsPosRange = -1, hLightsColour = -1, hAmbient = -1,
            hLightingEnabled = -1;
};

// ---- The table ----
// Reads an SHDR payload; false when the chunk is corrupt.
bool Shader_Load(const GameImage& image, uint32_t payload, uint32_t size);
void Shader_FreeAll();  // the table and the native shaders
int32_t Shader_Count();
Shader* Shader_Get(int32_t index);  // null out of range
bool Shader_Exists(int32_t index);
int32_t Shader_FindByName(const char* name);
const char* Shader_GetName(int32_t index);
bool Shader_Compile(Shader* shader);
// Whether a pixel program's output alpha is, by its very form, the base
// texture's alpha at the vertex texture coordinate times the vertex alpha, so
// that a fully clear texel always comes out clear: its one output is written
// once, as texture(vz_BaseTexture, v_TexCoord) * v_Colour (either order), or
// as vec4(..., S.a * v_Colour.a) of a vec4 S declared as that texture read and
// never written again; no macros, no out or inout parameters. Anything else
// (any other form, however harmless) is taken to make clear texels count.
bool Shader_SourceKeepsClearTexelsClear(const std::string& pixelSource);
// Whether, by the programs' very form, a pixel's colour follows from its base
// texel, the vertex colour and values that hold for the whole draw, never
// from where the pixel or its vertices lie: the vertex attributes reach only
// gl_Position and the plain copies v_Colour = in_Colour and v_TexCoord =
// in_TextureCoord; the pixel stage takes v_Colour, v_TexCoord and flat inputs
// only, reads v_TexCoord only as texture(vz_BaseTexture, v_TexCoord), and
// reads no fragment position or derivative; no macros. Two draws that sample
// the same texel at a pixel with the same colours then give it the same
// colour.
bool Shader_SourcesReadOnlyTheBaseTexel(const std::string& vertexSource, const std::string& pixelSource);
// Whether a vertex program puts each vertex where the draw's own matrices do:
// one plain gl_Position = vec4(in_Position, 1.0) * vz_Matrices[4] in a
// function's body, in no branch or loop; the position named nowhere else but
// its declaration, gl_Position nowhere else at all; no macros.
bool Shader_SourcePlacesVerticesAsGiven(const std::string& vertexSource);
// Whether a pixel program writes every pixel its draw covers: it names no
// discard (comments aside) and defines no macros.
bool Shader_SourceWritesEveryPixel(const std::string& pixelSource);
// The pixel source of a program's white-colour variant, for draws whose every
// vertex colour is opaque white: the pixel stage's v_Colour input declared
// as the constant vec4(1.0) instead, so the colour is neither carried to each
// pixel nor multiplied there; empty when the programs' form does not make
// v_Colour that colour: the vertex stage must copy in_Colour into it once,
// unconditionally, in main (a plain v_Colour = in_Colour at the top level of
// main, before any return, and in_Colour and v_Colour named nowhere else but
// their declarations), and the pixel stage must declare it as a plain
// in vec4 v_Colour and read it only as a value; no preprocessor directives
// but #version, #extension and #pragma.
std::string Shader_WhiteColourPixelSource(const std::string& vertexSource, const std::string& pixelSource);

// Builds a native shader from two blobs; its index, -1 (vertex refused) or -2 (pixel refused).
int32_t NativeShader_Create(const uint8_t* vertexBlob, uint32_t vertexSize, const uint8_t* pixelBlob,
                            uint32_t pixelSize, uint32_t word);
NativeShader* NativeShader_Get(int32_t index);
int32_t NativeShader_Count();
void NativeShader_BindConstantBuffers(NativeShader* shader);
GfxInputLayout* NativeShader_GetInputLayout(NativeShader* shader, uint32_t format);
// The element descriptions a format gets for the shader's inputs (empty: none).
struct GfxInputElement;
std::vector<GfxInputElement> NativeShader_DescribeInputs(const NativeShader* shader, uint32_t format);
void NativeShader_ReleaseAll();
void NativeShader_RecreateAll();

int32_t Shader_GetUniformIndex(const Shader* shader, const char* name);
int32_t Shader_GetSamplerIndex(const Shader* shader, const char* name);

// ---- Selection ----
void Shader_SetPending(Shader* shader);
void Shader_ApplyPending();
void Shader_ApplyIfPending();  // applies only when the pending shader differs
Shader* Shader_Pending();
Shader* Shader_Current();
bool Shader_PendingDiffers();

// ---- Uniform writes on the current shader (false: nothing written) ----
bool Shader_SetUniformIntVec(int32_t handle, int32_t count, const double* values);
bool Shader_SetUniformFloatVec(int32_t handle, int32_t count, const double* values);
bool Shader_SetUniformFloatArray(int32_t handle, int32_t count, const float* values);
bool Shader_SetUniformIntArray(int32_t handle, int32_t count, const int32_t* values);
bool Shader_SetUniformMatrices(int32_t handle, int32_t count, const float* matrices);
// The most values the vector forms take.
constexpr int32_t SHADER_MAX_VECTOR = 4;

// ---- Start-up ----
// Registers the SHDR reader and installs the graphics hooks of user shaders.
void Shader_Install();
// Forgets the table, the selection and the hooks (tests, game end).
void Shader_Reset();
void Shader_RegisterBuiltins();

// Direct entries compiled game code calls without the builtin table.
struct RValue;
void Direct_shader_reset();
void Graphics_SetShader(int32_t index);
void Direct_shader_set_uniform_f(int argc, RValue** args);
