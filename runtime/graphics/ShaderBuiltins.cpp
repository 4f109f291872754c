// Script builtins of the shaders: selection, uniform handles and writes,
// texture stages and texel sizes. Each wrapper checks its arguments, calls
// the shader module and sets its result.
#include <cstring>
#include <vector>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"

namespace {

// Shader table index from an argument; null with "Illegal shader handle" when out of range.
Shader* ShaderArg(const RValue* args, int n) {
    Shader* s = Shader_Get(Arg_GetInt32(args, n));
    if (!s) Error_Raise("Illegal shader handle");
    return s;
}

void FlushApply() {
    VertexBatch_Flush();
    Shader_ApplyIfPending();
}

void SetShader(int32_t index) {
    if (index == -1) {
        Shader_SetPending(nullptr);
        Shader_ApplyIfPending();
        return;
    }
    Shader* s = Shader_Get(index);
    if (!s) {
        Error_Raise("Illegal shader handle");
        return;
    }
    Shader_SetPending(s);
    Shader_ApplyIfPending();
}

void ResetShader() {
    VertexBatch_Flush();
    Shader_SetPending(nullptr);
    Shader_ApplyIfPending();
}

BUILTIN(F_ShaderSet) { SetShader(Arg_GetInt32(args, 0)); }
BUILTIN(F_ShaderReset) { ResetShader(); }

BUILTIN(F_ShaderCurrent) {
    Shader* s = Shader_Pending();
    *result = RValue_Real(s ? s->index : -1);
}

BUILTIN(F_ShaderGetName) {
    int32_t index = Arg_GetInt32(args, 0);
    Shader* s = Shader_Get(index);
    if (!s) {
        Error_Raise("Illegal shader index %d", index);
        return;
    }
    RValue_InitStringCopy(result, s->name.c_str());
}

BUILTIN(F_ShaderGetUniform) {
    *result = RValue_Real(-1);
    if (Shader* s = ShaderArg(args, 0)) *result = RValue_Real(Shader_GetUniformIndex(s, Arg_GetString(args, 1)));
}

BUILTIN(F_ShaderGetSamplerIndex) {
    *result = RValue_Real(-1);
    if (Shader* s = ShaderArg(args, 0)) *result = RValue_Real(Shader_GetSamplerIndex(s, Arg_GetString(args, 1)));
}

BUILTIN(F_ShaderIsCompiled) {
    *result = RValue_Real(0);
    if (Shader* s = ShaderArg(args, 0)) *result = RValue_Real(s->hasError ? 0 : 1);
}

BUILTIN(F_ShadersAreSupported) { *result = RValue_Real(1); }

// Up to four values after the handle; more are refused with a message.
bool VectorArgs(const char* name, int argc, const RValue* args, double* values, int32_t* count) {
    *count = argc - 1;
    if (*count > SHADER_MAX_VECTOR) {
        Error_Raise("%s: too many values (at most %d)", name, SHADER_MAX_VECTOR);
        return false;
    }
    for (int32_t i = 0; i < *count; ++i) values[i] = Arg_GetReal(args, i + 1);
    return true;
}

BUILTIN(F_ShaderSetUniformF) {
    if (argc < 1) { Error_Raise("shader_set_uniform_f() - wrong number of arguments"); return; }
    double v[SHADER_MAX_VECTOR];
    int32_t count;
    if (!VectorArgs("shader_set_uniform_f", argc, args, v, &count)) return;
    FlushApply();
    Shader_SetUniformFloatVec(Arg_GetInt32(args, 0), count, v);
}

BUILTIN(F_ShaderSetUniformI) {
    if (argc < 1) { Error_Raise("shader_set_uniform_i() - wrong number of arguments"); return; }
    double v[SHADER_MAX_VECTOR];
    int32_t count;
    if (!VectorArgs("shader_set_uniform_i", argc, args, v, &count)) return;
    FlushApply();
    Shader_SetUniformIntVec(Arg_GetInt32(args, 0), count, v);
}

const RefDynamicArrayOfRValue* ArrayArg(const RValue* args, int n) {
    return args[n].kind == VALUE_ARRAY ? (const RefDynamicArrayOfRValue*)args[n].ptr : nullptr;
}

BUILTIN(F_ShaderSetUniformFArray) {
    const RefDynamicArrayOfRValue* a = ArrayArg(args, 1);
    if (!a) { Error_Raise("Illegal argument type"); return; }
    FlushApply();
    int32_t length = a->length;
    if (length <= 0) { Error_Raise("Illegal array count"); return; }
    std::vector<float> values((size_t)length);
    for (int32_t i = 0; i < length; ++i) values[(size_t)i] = Arg_GetFloat(a->elements, i);
    Shader_SetUniformFloatArray(Arg_GetInt32(args, 0), length, values.data());
}

BUILTIN(F_ShaderSetUniformIArray) {
    const RefDynamicArrayOfRValue* a = ArrayArg(args, 1);
    if (!a) { Error_Raise("Illegal argument type"); return; }
    FlushApply();
    int32_t length = a->length;
    if (length <= 0) { Error_Raise("Illegal array count"); return; }
    std::vector<int32_t> values((size_t)length);
    for (int32_t i = 0; i < length; ++i) values[(size_t)i] = Arg_GetInt32(a->elements, i);
    Shader_SetUniformIntArray(Arg_GetInt32(args, 0), length, values.data());
}

BUILTIN(F_ShaderSetUniformFBuffer) {
    int32_t index = Arg_GetInt32(args, 1);
    IBuffer* buffer = Buffer_GetByIndex(index);
    if (!buffer) { Error_Raise("Illegal Buffer Index %d", index); return; }
    int32_t offset = Arg_GetInt32(args, 2);
    if (offset < 0) { Error_Raise("Illegal Buffer Offset %d", offset); return; }
    int32_t count = Arg_GetInt32(args, 3);
    if (count <= 0 || (int64_t)offset + 4 * (int64_t)count > buffer->size) {
        Error_Raise("Illegal Buffer Count %d. Trying to read outside of the buffer.", count);
        return;
    }
    FlushApply();
    std::vector<float> values((size_t)count);
    for (int32_t i = 0; i < count; ++i) {
        RValue v = RValue_Real(0);
        buffer->PeekValue(offset + 4 * i, 8, &v);
        values[(size_t)i] = (float)RValue_ToReal(&v);
        RValue_Free(&v);
    }
    Shader_SetUniformFloatArray(Arg_GetInt32(args, 0), count, values.data());
}

BUILTIN(F_ShaderSetUniformMatrix) {
    FlushApply();
    float world[16];
    Graphics_GetMatrix(2, world);
    Shader_SetUniformMatrices(Arg_GetInt32(args, 0), 1, world);
}

BUILTIN(F_ShaderSetUniformMatrixArray) {
    const RefDynamicArrayOfRValue* a = ArrayArg(args, 1);
    if (!a) { Error_Raise("Illegal argument type"); return; }
    FlushApply();
    if (a->length < 16) { Error_Raise("Illegal array count"); return; }
    int32_t matrices = a->length / 16;
    std::vector<float> values((size_t)matrices * 16);
    for (int32_t i = 0; i < matrices * 16; ++i) values[(size_t)i] = Arg_GetFloat(a->elements, i);
    Shader_SetUniformMatrices(Arg_GetInt32(args, 0), matrices, values.data());
}

// The page a texture argument names: a page index, or a known page entry; null for none.
TexturePage* TextureArg(const RValue* args, int n) {
    intptr_t value = Arg_GetPtrOrNumber(args, n);
    if (value >= INT32_MIN && value <= INT32_MAX && Texture_EnsureAvailable((int32_t)value, false, false, false, true))
        return Texture_Lookup((int32_t)value);
    if (value == -1 || value < (intptr_t)Texture_TableSize()) return nullptr;
    if (!TexturePageEntry_IsKnown((const void*)value)) return nullptr;
    int32_t page = ((const TexturePageEntry*)value)->pageIndex;
    if (!Texture_EnsureAvailable(page, false, false, false, true)) return nullptr;
    return Texture_Lookup(page);
}

BUILTIN(F_TextureSetStage) {
    VertexBatch_Flush();
    int32_t slot = Arg_GetInt32(args, 0);
    TexturePage* page = TextureArg(args, 1);
    GPUTexture_Bind(slot, page ? page->gpuTexture : nullptr);
}

BUILTIN(F_TextureGetTexelWidth) {
    *result = RValue_Real(1);
    if (TexturePage* page = TextureArg(args, 0)) *result = RValue_Real(page->texelWidth);
}

BUILTIN(F_TextureGetTexelHeight) {
    *result = RValue_Real(1);
    if (TexturePage* page = TextureArg(args, 0)) *result = RValue_Real(page->texelHeight);
}

}  // namespace

// Direct entries for compiled game code.
void Direct_shader_reset() { ResetShader(); }
void Graphics_SetShader(int32_t index) { SetShader(index); }
void Direct_shader_set_uniform_f(int argc, RValue** args) {
    if (argc < 1 || !args) return;
    if (argc - 1 > SHADER_MAX_VECTOR) {
        Error_Raise("shader_set_uniform_f: too many values (at most %d)", SHADER_MAX_VECTOR);
        return;
    }
    FlushApply();
    double v[SHADER_MAX_VECTOR];
    for (int i = 1; i < argc; ++i) v[i - 1] = RValue_ToReal(args[i]);
    Shader_SetUniformFloatVec(Arg_GetInt32(args[0], 0), argc - 1, v);
}

void Shader_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"shader_set", F_ShaderSet, 1},
        {"shader_reset", F_ShaderReset, 0},
        {"shader_current", F_ShaderCurrent, 0},
        {"shader_get_name", F_ShaderGetName, 1},
        {"shader_get_uniform", F_ShaderGetUniform, 2},
        {"shader_get_sampler_index", F_ShaderGetSamplerIndex, 2},
        {"shader_is_compiled", F_ShaderIsCompiled, 1},
        {"shaders_are_supported", F_ShadersAreSupported, 0},
        {"shader_set_uniform_f", F_ShaderSetUniformF, -1},
        {"shader_set_uniform_i", F_ShaderSetUniformI, -1},
        {"shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2},
        {"shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2},
        {"shader_set_uniform_f_buffer", F_ShaderSetUniformFBuffer, 4},
        {"shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1},
        {"shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2},
        {"texture_set_stage", F_TextureSetStage, 2},
        {"texture_get_texel_width", F_TextureGetTexelWidth, 1},
        {"texture_get_texel_height", F_TextureGetTexelHeight, 1},
    };
    Function_AddTable(kBuiltins);
}
