// The gpu_* builtins. See GpuStateBuiltins.h.
#include "runtime/graphics/GpuStateBuiltins.h"

#include <cstdio>
#include <cstring>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/datastructures/Support_Data_Structures.h"

namespace {

RenderStateManager& RSM() { return g_RenderStateManager; }

uint32_t FloatBits(double v) {
    float f = (float)v;
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}
// A map value as a state word: colours above 2^31 and negative numbers both
// keep their low 32 bits.
uint32_t StateWord(double v) {
    if (!(v > -9.2e18 && v < 9.2e18)) return 0;
    return (uint32_t)(int64_t)v;
}
double BitsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

struct StateKey { int32_t state; const char* key; bool isFloat; };
// Render states in the order the state map lists them.
const StateKey RENDER_KEYS[18] = {
    {12, "blendenable", false}, {1, "ztestenable", false},   {9, "zfunc", false},        {4, "zwriteenable", false},
    {13, "fogenable", false},   {15, "fogcolor", false},     {17, "fogstart", true},     {18, "fogend", true},
    {8, "cullmode", false},     {6, "srcblend", false},      {7, "destblend", false},    {34, "srcblendalpha", false},
    {35, "destblendalpha", false}, {33, "sepalphaenable", false}, {24, "colorwriteenable", false},
    {5, "alphatestenable", false}, {10, "alphatestref", false}, {11, "alphatestfunc", false},
};
const StateKey SAMPLER_KEYS[10] = {
    {0, "magfilter", false}, {1, "minfilter", false}, {2, "addressu", false}, {3, "addressv", false},
    {4, "mipfilter", false}, {5, "mipmip", true},     {6, "maxmip", true},    {7, "mipbias", true},
    {8, "maxaniso", false},  {9, "mipenable", false},
};

bool CountIs(int argc, int want, const char* message) {
    if (argc == want) return true;
    Error_RaiseText(message);
    return false;
}

const RefDynamicArrayOfRValue* ArrayArg(const RValue* args, int n) {
    return args[n].kind == VALUE_ARRAY ? (const RefDynamicArrayOfRValue*)args[n].ptr : nullptr;
}

// Reads either `count` arguments or one array of at least `minimum` values (exactly when exact).
bool Values(int argc, const RValue* args, int count, int minimum, bool exact, const char* countMessage,
            const char* arrayMessage, double* out) {
    if (argc == count) {
        for (int i = 0; i < count; ++i) out[i] = Arg_GetReal(args, i);
        return true;
    }
    if (argc != 1) { Error_RaiseText(countMessage); return false; }
    const RefDynamicArrayOfRValue* a = ArrayArg(args, 0);
    if (!a || a->length < minimum || (exact && a->length != count)) { Error_RaiseText(arrayMessage); return false; }
    for (int i = 0; i < count; ++i) out[i] = Arg_GetReal(a->elements, i);
    return true;
}

void SetResultArray(RValue* result, const double* values, int n) {
    RValue_SetNewArray(result, n);
    for (int i = 0; i < n; ++i) *Array_GetWritableElement(result, i) = RValue_Real(values[i]);
}

// ---- Render-state setters of one value ----
#define RS_SETTER(fn, state, msg, conv)                                         \
    BUILTIN(fn) {   \
        *result = RValue_Real(-1);                                              \
        if (!CountIs(argc, 1, msg)) return;                                     \
        RSM().SetRenderState(state, conv);                                      \
    }
RS_SETTER(F_SetBlendEnable, 12, "gpu_set_blendenable() - wrong number of parameters (takes a single true\\false parameter)", (uint32_t)Arg_GetInt32(args, 0))
RS_SETTER(F_SetZTestEnable, 1, "gpu_set_ztestenable() - wrong number of parameters (takes a single true\\false parameter)", (uint32_t)Arg_GetInt32(args, 0))
RS_SETTER(F_SetZWriteEnable, 4, "gpu_set_zwriteenable() - wrong number of parameters (takes a single true\\false parameter)", Arg_GetBool(args, 0) ? 1u : 0u)
RS_SETTER(F_SetAlphaTestEnable, 5, "gpu_set_alphatestenable() - wrong number of parameters (takes a single true\\false parameter)", Arg_GetBool(args, 0) ? 1u : 0u)
RS_SETTER(F_SetAlphaTestRef, 10, "gpu_set_alphatestref() - wrong number of parameters (takes a single alpha value (0-255) parameter)", (uint32_t)Arg_GetInt32(args, 0))
RS_SETTER(F_SetZFunc, 9, "gpu_set_zfunc() - should be passed a single parameter", (uint32_t)Arg_GetInt32(args, 0))
RS_SETTER(F_SetCullMode, 8, "gpu_set_cullmode() - should be passed a single parameter", (uint32_t)Arg_GetInt32(args, 0))

void SetBlend(uint32_t src, uint32_t dest, uint32_t srcAlpha, uint32_t destAlpha, uint32_t separate) {
    RSM().SetRenderState(6, src);
    RSM().SetRenderState(7, dest);
    RSM().SetRenderState(34, srcAlpha);
    RSM().SetRenderState(35, destAlpha);
    RSM().SetRenderState(33, separate);
}

BUILTIN(F_SetBlendMode) {
    *result = RValue_Real(-1);
    if (!CountIs(argc, 1, "gpu_set_blendmode() - should be passed a single parameter")) return;
    switch (Arg_GetInt32(args, 0)) {
    case 1: SetBlend(5, 2, 5, 2, 0); break;
    case 2: SetBlend(5, 4, 5, 4, 0); break;
    case 3: SetBlend(1, 4, 1, 4, 0); break;
    default: SetBlend(5, 6, 5, 6, 0); break;
    }
}

BUILTIN(F_SetBlendModeExt) {
    *result = RValue_Real(-1);
    double v[2];
    if (!Values(argc, args, 2, 2, false, "gpu_set_blendmode_ext() - should be passed two parameters",
                "gpu_set_blendmode_ext() - invalid array (must be 2 values)", v))
        return;
    SetBlend((uint32_t)(int32_t)v[0], (uint32_t)(int32_t)v[1], (uint32_t)(int32_t)v[0], (uint32_t)(int32_t)v[1], 0);
}

BUILTIN(F_SetBlendModeExtSepAlpha) {
    *result = RValue_Real(-1);
    double v[4];
    if (!Values(argc, args, 4, 4, true, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
                "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)", v))
        return;
    SetBlend((uint32_t)(int32_t)v[0], (uint32_t)(int32_t)v[1], (uint32_t)(int32_t)v[2], (uint32_t)(int32_t)v[3], 1);
}

BUILTIN(F_SetColourWriteEnable) {
    *result = RValue_Real(-1);
    double v[4];
    if (!Values(argc, args, 4, 4, true, "gpu_set_colourwriteenable() - should be passed four parameters",
                "gpu_set_colourwriteenable() - invalid array (must be 4 values)", v))
        return;
    uint32_t mask = 0;
    for (int i = 0; i < 4; ++i) mask |= ((int32_t)v[i] != 0 ? 1u : 0u) << i;
    RSM().SetRenderState(24, mask);
}

BUILTIN(F_SetFog) {
    *result = RValue_Real(-1);
    double v[4];
    if (!Values(argc, args, 4, 4, true, "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
                "gpu_set_fog() - invalid array (must be 4 values)", v))
        return;
    int32_t enable = (int32_t)v[0];
    RSM().SetRenderState(13, (uint32_t)enable);
    if (enable == 0) return;
    RSM().SetRenderState(15, 0xFF000000u | ((uint32_t)(int64_t)v[1] & 0xFFFFFFu));
    RSM().SetRenderState(17, FloatBits(v[2]));
    RSM().SetRenderState(18, FloatBits(v[3]));
}

// ---- Sampler setters: all stages, or one ----
enum SamplerConv { CONV_FILTER, CONV_REPEAT, CONV_INT, CONV_FLOAT, CONV_ANISO };

bool SamplerValue(SamplerConv conv, const RValue* args, int n, uint32_t* out) {
    switch (conv) {
    case CONV_FILTER: *out = Arg_GetBool(args, n) ? 1u : 0u; return true;
    case CONV_REPEAT: *out = Arg_GetBool(args, n) ? 0u : 1u; return true;
    case CONV_FLOAT: *out = FloatBits(Arg_GetReal(args, n)); return true;
    case CONV_ANISO: {
        int32_t v = Arg_GetInt32(args, n);
        if (v < 1 || v > 16) {
            Graphics_Console("gpu_set_tex_max_aniso() - value must be between 1 and 16\n");
            return false;
        }
        *out = (uint32_t)v;
        return true;
    }
    default: *out = (uint32_t)Arg_GetInt32(args, n); return true;
    }
}

void SetSamplerStates(int32_t stage, const int32_t* states, int n, uint32_t value) {
    if (stage < 0 || stage > 7) return;
    for (int i = 0; i < n; ++i) RSM().SetSamplerState(stage, states[i], value);
}

#define SS_SETTERS(fnAll, fnExt, conv, msgAll, msgExt, ...)                          \
    BUILTIN(fnAll) {     \
        *result = RValue_Real(-1);                                                   \
        if (!CountIs(argc, 1, msgAll)) return;                                       \
        static const int32_t states[] = {__VA_ARGS__};                               \
        uint32_t value;                                                              \
        if (!SamplerValue(conv, args, 0, &value)) return;                            \
        for (int32_t s = 0; s < 8; ++s)                                              \
            SetSamplerStates(s, states, (int)(sizeof states / sizeof *states), value); \
    }                                                                                \
    BUILTIN(fnExt) {     \
        *result = RValue_Real(-1);                                                   \
        if (!CountIs(argc, 2, msgExt)) return;                                       \
        static const int32_t states[] = {__VA_ARGS__};                               \
        int32_t stage = Arg_GetInt32(args, 0);                                       \
        if (stage < 0 || stage > 7) return;                                          \
        uint32_t value;                                                              \
        if (!SamplerValue(conv, args, 1, &value)) return;                            \
        SetSamplerStates(stage, states, (int)(sizeof states / sizeof *states), value); \
    }
SS_SETTERS(F_SetTexFilter, F_SetTexFilterExt, CONV_FILTER, "gpu_set_texfilter() - should be passed a single parameter",
           "gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)", 0, 1)
SS_SETTERS(F_SetTexRepeat, F_SetTexRepeatExt, CONV_REPEAT, "gpu_set_texrepeat() - should be passed a single parameter",
           "gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)", 2, 3)
SS_SETTERS(F_SetMipFilter, F_SetMipFilterExt, CONV_INT, "gpu_set_texmipfilter() - should be passed a single parameter",
           "gpu_set_texmipfilter_ext() - incorrect number of parameters, should be (stage,filter)", 4)
SS_SETTERS(F_SetMipBias, F_SetMipBiasExt, CONV_FLOAT, "gpu_set_texmipbias() - should be passed a single parameter",
           "gpu_set_texmipbias_ext() - incorrect number of parameters, should be (stage,bias)", 7)
SS_SETTERS(F_SetMinMip, F_SetMinMipExt, CONV_FLOAT, "gpu_set_texminmip() - should be passed a single parameter",
           "gpu_set_texminmip_ext() - incorrect number of parameters, should be (stage,minmip)", 5)
SS_SETTERS(F_SetMaxMip, F_SetMaxMipExt, CONV_FLOAT, "gpu_set_texmaxmip() - should be passed a single parameter",
           "gpu_set_texmaxmip_ext() - incorrect number of parameters, should be (stage,maxmip)", 6)
SS_SETTERS(F_SetMaxAniso, F_SetMaxAnisoExt, CONV_ANISO, "gpu_set_texmaxaniso() - should be passed a single parameter",
           "gpu_set_texmaxaniso_ext() - incorrect number of parameters, should be (stage,maxaniso)", 8)
SS_SETTERS(F_SetMipEnable, F_SetMipEnableExt, CONV_INT, "gpu_set_texmipenable() - should be passed a single parameter",
           "gpu_set_texmipenable_ext() - incorrect number of parameters, should be (stage,mipenable)", 9)

// ---- Render-state getters ----
#define RS_GETTER(fn, msg, dflt, expr)                                          \
    BUILTIN(fn) {        \
        *result = RValue_Real(dflt);                                            \
        if (!CountIs(argc, 0, msg)) return;                                     \
        *result = RValue_Real(expr);                                            \
    }
RS_GETTER(F_GetBlendEnable, "gpu_get_blendenable() - shouldn't take any arguments", 0, RSM().GetRenderState(12) != 0)
RS_GETTER(F_GetZTestEnable, "gpu_get_ztestenable() - shouldn't take any arguments", 0, RSM().GetRenderState(1) != 0)
RS_GETTER(F_GetZWriteEnable, "gpu_get_zwriteenable() - shouldn't take any arguments", 0, RSM().GetRenderState(4) != 0)
RS_GETTER(F_GetAlphaTestEnable, "gpu_get_alphatestenable() - shouldn't take any arguments", 0, RSM().GetRenderState(5) != 0)
RS_GETTER(F_GetAlphaTestRef, "gpu_get_alphatestref() - shouldn't take any arguments", 0, RSM().GetRenderState(10))
RS_GETTER(F_GetZFunc, "gpu_get_zfunc() - shouldn't take any arguments", 0, RSM().GetRenderState(9))
RS_GETTER(F_GetCullMode, "gpu_get_cullmode() - shouldn't take any arguments", 0, RSM().GetRenderState(8))
RS_GETTER(F_GetBlendSrc, "gpu_get_blendmode_src() - shouldn't take any arguments", 0, RSM().GetRenderState(6))
RS_GETTER(F_GetBlendDest, "gpu_get_blendmode_dest() - shouldn't take any arguments", 0, RSM().GetRenderState(7))
RS_GETTER(F_GetBlendSrcAlpha, "gpu_get_blendmode_srcalpha() - shouldn't take any arguments", 0, RSM().GetRenderState(34))
RS_GETTER(F_GetBlendDestAlpha, "gpu_get_blendmode_destalpha() - shouldn't take any arguments", 0, RSM().GetRenderState(35))

int32_t SimpleBlendMode() {
    uint32_t s = RSM().GetRenderState(6), d = RSM().GetRenderState(7);
    if (RSM().GetRenderState(34) != s || RSM().GetRenderState(35) != d) return -1;
    if (s == 1) return d == 4 ? 3 : -1;
    if (s != 5) return -1;
    return d == 2 ? 1 : d == 4 ? 2 : d == 6 ? 0 : -1;
}
RS_GETTER(F_GetBlendMode, "gpu_get_blendmode() - shouldn't take any arguments", -1, SimpleBlendMode())

BUILTIN(F_GetBlendModeExt) {
    *result = RValue_Real(-1);
    if (!CountIs(argc, 0, "gpu_get_blendmode_ext() - shouldn't take any arguments")) return;
    double v[2] = {(double)RSM().GetRenderState(6), (double)RSM().GetRenderState(7)};
    SetResultArray(result, v, 2);
}

BUILTIN(F_GetBlendModeExtSepAlpha) {
    *result = RValue_Real(-1);
    if (!CountIs(argc, 0, "gpu_get_blendmode_ext_sepalpha() - shouldn't take any arguments")) return;
    double v[4] = {(double)RSM().GetRenderState(6), (double)RSM().GetRenderState(7), (double)RSM().GetRenderState(34),
                   (double)RSM().GetRenderState(35)};
    SetResultArray(result, v, 4);
}

BUILTIN(F_GetColourWriteEnable) {
    *result = RValue_Real(0);
    if (!CountIs(argc, 0, "gpu_get_colorwriteenable_r() - shouldn't take any arguments")) return;
    uint32_t m = RSM().GetRenderState(24);
    double v[4] = {(double)(m & 1), (double)((m >> 1) & 1), (double)((m >> 2) & 1), (double)((m >> 3) & 1)};
    SetResultArray(result, v, 4);
}

BUILTIN(F_GetFog) {
    double v[4] = {RSM().GetRenderState(13) != 0 ? 1.0 : 0.0, (double)RSM().GetRenderState(15),
                   BitsFloat(RSM().GetRenderState(17)), BitsFloat(RSM().GetRenderState(18))};
    SetResultArray(result, v, 4);
}

// ---- Sampler getters: stage 0, or one stage ----
double SamplerResult(int32_t stage, int32_t state, int kind) {
    uint32_t v = RSM().GetSamplerState(stage, state);
    switch (kind) {
    case 1: return v == 1 ? 1 : 0;  // filter
    case 2: return v == 0 ? 1 : 0;  // repeat
    case 3: return BitsFloat(v);
    default: return (double)v;
    }
}
#define SS_GETTERS(fn, fnExt, state, kind, dflt, msg, msgExt)                  \
    BUILTIN(fn) {       \
        *result = RValue_Real(dflt);                                           \
        if (!CountIs(argc, 0, msg)) return;                                    \
        *result = RValue_Real(SamplerResult(0, state, kind));                  \
    }                                                                          \
    BUILTIN(fnExt) { \
        *result = RValue_Real(dflt);                                           \
        if (!CountIs(argc, 1, msgExt)) return;                                 \
        int32_t stage = Arg_GetInt32(args, 0);                                 \
        if (stage < 0 || stage > 7) return;                                    \
        *result = RValue_Real(SamplerResult(stage, state, kind));              \
    }
SS_GETTERS(F_GetTexFilter, F_GetTexFilterExt, 0, 1, 0, "gpu_get_texfilter() - shouldn't take any arguments",
           "gpu_get_texfilter_ext() - wrong number of arguments - should take stage index")
SS_GETTERS(F_GetTexRepeat, F_GetTexRepeatExt, 2, 2, 0, "gpu_get_texrepeat() - shouldn't take any arguments",
           "gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index")
SS_GETTERS(F_GetMipFilter, F_GetMipFilterExt, 4, 0, -1, "gpu_get_texmipfilter() - shouldn't take any arguments",
           "gpu_get_texmipfilter_ext() - incorrect number of parameters, should take stage index")
SS_GETTERS(F_GetMipBias, F_GetMipBiasExt, 7, 3, -1, "gpu_get_texmipbias() - shouldn't take any parameters",
           "gpu_get_texmipbias_ext() - incorrect number of parameters, should take stage index")
SS_GETTERS(F_GetMinMip, F_GetMinMipExt, 5, 3, -1, "gpu_get_texminmip() - shouldn't take any parameters",
           "gpu_get_texminmip_ext() - incorrect number of parameters, should take stage index")
SS_GETTERS(F_GetMaxMip, F_GetMaxMipExt, 6, 3, -1, "gpu_get_texmaxmip() - shouldn't take any parameters",
           "gpu_get_texmaxmip_ext() - should take stage index")
SS_GETTERS(F_GetMaxAniso, F_GetMaxAnisoExt, 8, 0, -1, "gpu_get_texmaxaniso() - shouldn't take any parameters",
           "gpu_get_texmaxaniso_ext() - should take stage index")
SS_GETTERS(F_GetMipEnable, F_GetMipEnableExt, 9, 0, -1, "gpu_get_texmipenable() - shouldn't take any parameters",
           "gpu_get_texmipenable_ext() - should take stage index")

// ---- Stack, map, flushes ----
BUILTIN(F_PushState) { RSM().PushStates(); }
BUILTIN(F_PopState) { RSM().PopStates(); }

BUILTIN(F_GetState) {
    int32_t index = DsMap_CreateIndex(0);
    DsLock lock;
    CDS_Map* map = DsMap_Lookup(index);
    if (!map) { *result = RValue_Real(-1); return; }
    for (const StateKey& k : RENDER_KEYS) {
        uint32_t v = RSM().GetRenderState(k.state);
        map->AddStringKey(k.key, k.isFloat ? BitsFloat(v) : (double)v, nullptr);
    }
    char key[32];
    for (const StateKey& k : SAMPLER_KEYS)
        for (int32_t stage = 0; stage < 8; ++stage) {
            uint32_t v = RSM().GetSamplerState(stage, k.state);
            std::snprintf(key, sizeof key, "%s%d", k.key, stage);
            map->AddStringKey(key, k.isFloat ? BitsFloat(v) : (double)v, nullptr);
        }
    *result = RValue_Real(index);
}

BUILTIN(F_SetState) {
    *result = RValue_Real(-1);
    if (!CountIs(argc, 1, "gpu_set_state() - wrong number of arguments - should take ds_map")) return;
    DsLock lock;
    CDS_Map* map = DsMap_Lookup(Arg_GetInt32(args, 0));
    if (!map) { Error_RaiseText("gpu_set_state() - ds_map index is invalid"); return; }
    for (DsHashNode* node = map->FirstNode(); node; node = map->NextNode(node)) {
        if (node->key.kind != VALUE_STRING) continue;
        const char* key = RValue_Text(&node->key);
        if (!key) continue;
        double value = RValue_ToReal(&node->value);
        bool done = false;
        for (const StateKey& k : RENDER_KEYS)
            if (std::strcmp(key, k.key) == 0) {
                RSM().SetRenderState(k.state, k.isFloat ? FloatBits(value) : StateWord(value));
                done = true;
                break;
            }
        if (done) continue;
        for (const StateKey& k : SAMPLER_KEYS) {
            size_t n = std::strlen(k.key);
            if (std::strncmp(key, k.key, n) != 0) continue;
            const char* digits = key + n;
            if (*digits < '0' || *digits > '9' || std::strlen(digits) > 3) break;
            int32_t stage = std::atoi(digits);
            // Stages outside 0..7 are left alone.
            if (stage >= 0 && stage <= 7)
                RSM().SetSamplerState(stage, k.state, k.isFloat ? FloatBits(value) : StateWord(value));
            break;
        }
    }
}

BUILTIN(F_DrawFlush) {
    VertexBatch_Flush();
    *result = RValue_Real(0);
}

// Every texture's device objects go (but those kept on flush); they are made
// again at their next use.
BUILTIN(F_DrawTextureFlush) {
    VertexBatch_Flush();
    GPUTexture_FlushAll(false);
    if (g_GraphicsUpcalls.isVersion2 && g_GraphicsUpcalls.isVersion2())
        g_GraphicsUpcalls.debuggerMessage(4, "Flushed all textures");
    *result = RValue_Real(0);
}

}  // namespace

void GpuState_RegisterBuiltins(bool withGpuBuiltins) {
    static const BuiltinEntry kBuiltins[] = {
        {"draw_texture_flush", F_DrawTextureFlush, 0},
        {"draw_flush", F_DrawFlush, 0},
    };
    Function_AddTable(kBuiltins);
    if (!withGpuBuiltins) return;
    static const BuiltinEntry kBuiltins2[] = {
        {"gpu_set_blendenable", F_SetBlendEnable, 1},
        {"gpu_set_ztestenable", F_SetZTestEnable, 1},
        {"gpu_set_zwriteenable", F_SetZWriteEnable, 1},
        {"gpu_set_alphatestenable", F_SetAlphaTestEnable, 1},
        {"gpu_set_alphatestref", F_SetAlphaTestRef, 1},
        {"gpu_set_zfunc", F_SetZFunc, 1},
        {"gpu_set_cullmode", F_SetCullMode, 1},
        {"gpu_set_blendmode", F_SetBlendMode, 1},
        {"gpu_set_blendmode_ext", F_SetBlendModeExt, -1},
        {"gpu_set_blendmode_ext_sepalpha", F_SetBlendModeExtSepAlpha, -1},
        {"gpu_set_colourwriteenable", F_SetColourWriteEnable, -1},
        {"gpu_set_colorwriteenable", F_SetColourWriteEnable, -1},
        {"gpu_set_fog", F_SetFog, -1},
        {"gpu_set_texfilter", F_SetTexFilter, 1},
        {"gpu_set_tex_filter", F_SetTexFilter, 1},
        {"gpu_set_texfilter_ext", F_SetTexFilterExt, 2},
        {"gpu_set_tex_filter_ext", F_SetTexFilterExt, 2},
        {"gpu_set_texrepeat", F_SetTexRepeat, 1},
        {"gpu_set_tex_repeat", F_SetTexRepeat, 1},
        {"gpu_set_texrepeat_ext", F_SetTexRepeatExt, 2},
        {"gpu_set_tex_repeat_ext", F_SetTexRepeatExt, 2},
        {"gpu_set_tex_mip_filter", F_SetMipFilter, 1},
        {"gpu_set_tex_mip_filter_ext", F_SetMipFilterExt, 2},
        {"gpu_set_tex_mip_bias", F_SetMipBias, 1},
        {"gpu_set_tex_mip_bias_ext", F_SetMipBiasExt, 2},
        {"gpu_set_tex_min_mip", F_SetMinMip, 1},
        {"gpu_set_tex_min_mip_ext", F_SetMinMipExt, 2},
        {"gpu_set_tex_max_mip", F_SetMaxMip, 1},
        {"gpu_set_tex_max_mip_ext", F_SetMaxMipExt, 2},
        {"gpu_set_tex_max_aniso", F_SetMaxAniso, 1},
        {"gpu_set_tex_max_aniso_ext", F_SetMaxAnisoExt, 2},
        {"gpu_set_tex_mip_enable", F_SetMipEnable, 1},
        {"gpu_set_tex_mip_enable_ext", F_SetMipEnableExt, 2},
        {"gpu_get_blendenable", F_GetBlendEnable, 0},
        {"gpu_get_ztestenable", F_GetZTestEnable, 0},
        {"gpu_get_zwriteenable", F_GetZWriteEnable, 0},
        {"gpu_get_alphatestenable", F_GetAlphaTestEnable, 0},
        {"gpu_get_alphatestref", F_GetAlphaTestRef, 0},
        {"gpu_get_zfunc", F_GetZFunc, 0},
        {"gpu_get_cullmode", F_GetCullMode, 0},
        {"gpu_get_blendmode", F_GetBlendMode, 0},
        {"gpu_get_blendmode_src", F_GetBlendSrc, 0},
        {"gpu_get_blendmode_dest", F_GetBlendDest, 0},
        {"gpu_get_blendmode_srcalpha", F_GetBlendSrcAlpha, 0},
        {"gpu_get_blendmode_destalpha", F_GetBlendDestAlpha, 0},
        {"gpu_get_blendmode_ext", F_GetBlendModeExt, 0},
        {"gpu_get_blendmode_ext_sepalpha", F_GetBlendModeExtSepAlpha, 0},
        {"gpu_get_colourwriteenable", F_GetColourWriteEnable, 0},
        {"gpu_get_colorwriteenable", F_GetColourWriteEnable, 0},
        {"gpu_get_fog", F_GetFog, 0},
        {"gpu_get_texfilter", F_GetTexFilter, 0},
        {"gpu_get_tex_filter", F_GetTexFilter, 0},
        {"gpu_get_texfilter_ext", F_GetTexFilterExt, 1},
        {"gpu_get_tex_filter_ext", F_GetTexFilterExt, 1},
        {"gpu_get_texrepeat", F_GetTexRepeat, 0},
        {"gpu_get_tex_repeat", F_GetTexRepeat, 0},
        {"gpu_get_texrepeat_ext", F_GetTexRepeatExt, 1},
        {"gpu_get_tex_repeat_ext", F_GetTexRepeatExt, 1},
        {"gpu_get_tex_mip_filter", F_GetMipFilter, 0},
        {"gpu_get_tex_mip_filter_ext", F_GetMipFilterExt, 1},
        {"gpu_get_tex_mip_bias", F_GetMipBias, 0},
        {"gpu_get_tex_mip_bias_ext", F_GetMipBiasExt, 1},
        {"gpu_get_tex_min_mip", F_GetMinMip, 0},
        {"gpu_get_tex_min_mip_ext", F_GetMinMipExt, 1},
        {"gpu_get_tex_max_mip", F_GetMaxMip, 0},
        {"gpu_get_tex_max_mip_ext", F_GetMaxMipExt, 1},
        {"gpu_get_tex_max_aniso", F_GetMaxAniso, 0},
        {"gpu_get_tex_max_aniso_ext", F_GetMaxAnisoExt, 1},
        {"gpu_get_tex_mip_enable", F_GetMipEnable, 0},
        {"gpu_get_tex_mip_enable_ext", F_GetMipEnableExt, 1},
        {"gpu_push_state", F_PushState, 0},
        {"gpu_pop_state", F_PopState, 0},
        {"gpu_get_state", F_GetState, 0},
        {"gpu_set_state", F_SetState, 1},
    };
    Function_AddTable(kBuiltins2);
}
