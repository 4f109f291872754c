// The matrix, matrix-stack and light builtins. Script matrices are arrays
// of 16 numbers in the runtime's element order (translation in 12..14).
#include <cmath>
#include <cstring>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/Matrix.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Transform.h"

namespace {

struct LightSlot {
    float enabled = 0;
    int32_t type = 0;
    float direction[4] = {};
    float position[4] = {};
    float colour[4] = {};
};

struct MatrixLightState {
    float stack[51][16];
    int32_t depth = 0;
    LightSlot lights[8];
    uint32_t ambient = 0xFFFFFFFF;
    bool lighting = false;
};
MatrixLightState g_State;

void Result16(RValue* result, const float* m) {
    double d[16];
    for (int i = 0; i < 16; ++i) d[i] = m[i];
    RValue_SetRealArray(result, 16, d);
}

bool IsArray(const RValue* v) { return (v->kind & KIND_MASK) == VALUE_ARRAY; }

// Reads the first 16 elements; false when the array has fewer.
bool ReadMatrix(const RValue* v, float* out) {
    if (!IsArray(v) || !v->arr || Array_Length(v->arr) < 16) return false;
    for (int i = 0; i < 16; ++i) out[i] = (float)RValue_ToReal(Array_Element(v->arr, i));
    return true;
}

bool Exactly16(const RValue* v) { return IsArray(v) && v->arr && Array_Length(v->arr) == 16; }

void ColourFloats(uint32_t colour, float* out) {
    colour |= 0xFF000000u;
    for (int i = 0; i < 4; ++i) out[i] = (float)((colour >> (8 * i)) & 0xFF) * 0.003921569f;
}

static BUILTIN(MatrixGet) {
    uint32_t type = (uint32_t)Arg_GetInt32(args, 0);
    if (type > 2) {
        Error_Raise("Illegal matrix type");
        return;
    }
    float m[16];
    Graphics_GetMatrix((int32_t)type, m);
    Result16(result, m);
}

static BUILTIN(MatrixSet) {
    uint32_t type = (uint32_t)Arg_GetInt32(args, 0);
    if (type > 2) {
        Error_Raise("Illegal matrix type");
        return;
    }
    if (!IsArray(&args[1])) {
        Error_Raise("Illegal argument type, expecting matrix");
        return;
    }
    float m[16];
    if (!Exactly16(&args[1]) || !ReadMatrix(&args[1], m)) {
        Error_Raise("Illegal matrix");
        return;
    }
    Graphics_SetMatrix((int32_t)type, m);
}

static BUILTIN(MatrixBuildIdentity) {
    float m[16];
    Matrix_Identity(m);
    Result16(result, m);
}

static BUILTIN(MatrixBuild) {
    if (argc != 9) {
        Error_Raise("Illegal argument count or type");
        return;
    }
    const float k = 0.017453292f;
    float ax = Arg_GetFloat(args, 3) * k, ay = Arg_GetFloat(args, 4) * k, az = Arg_GetFloat(args, 5) * k;
    float sx = std::sin(ax), cx = std::cos(ax), sy = std::sin(ay), cy = std::cos(ay), sz = std::sin(az),
          cz = std::cos(az);
    float Sx = Arg_GetFloat(args, 6), Sy = Arg_GetFloat(args, 7), Sz = Arg_GetFloat(args, 8);
    float m[16] = {(cz * cy + sx * sy * sz) * Sx, (sx * sy * cz - sz * cy) * Sy, cx * sy * Sz, 0,
                   cx * sz * Sx, cx * cz * Sy, -sx * Sz, 0,
                   (sx * sz * cy - cz * sy) * Sx, (sx * cz * cy + sz * sy) * Sy, cx * cy * Sz, 0,
                   Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), 1};
    Result16(result, m);
}

static BUILTIN(MatrixBuildLookat) {
    float from[3], to[3], up[3];
    for (int i = 0; i < 3; ++i) {
        from[i] = Arg_GetFloat(args, i);
        to[i] = Arg_GetFloat(args, 3 + i);
        up[i] = Arg_GetFloat(args, 6 + i);
    }
    float m[16];
    Matrix_BuildLookAt(m, from, to, up);
    Result16(result, m);
}

static BUILTIN(MatrixBuildOrtho) {
    float m[16];
    Matrix_BuildOrtho(m, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
    Result16(result, m);
}

static BUILTIN(MatrixBuildPerspective) {
    float w = Arg_GetFloat(args, 0), h = Arg_GetFloat(args, 1);
    if (w == 0 || h == 0) {
        Error_Raise("matrix_build_projection_perspective() - can't have width or height of zero");
        return;
    }
    float m[16];
    Matrix_BuildPerspective(m, w, h, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
    Result16(result, m);
}

static BUILTIN(MatrixBuildPerspectiveFov) {
    float fov = Arg_GetFloat(args, 0), aspect = Arg_GetFloat(args, 1);
    if (fov == 0 || aspect == 0) {
        Error_Raise("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
        return;
    }
    float m[16];
    Matrix_BuildPerspectiveFov(m, fov * 0.017453292f, aspect, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
    Result16(result, m);
}

static BUILTIN(MatrixMultiply) {
    if (argc != 2) {
        Error_Raise("Illegal argument count expected 2 got %d", argc);
        return;
    }
    if (!IsArray(&args[0]) || !IsArray(&args[1])) {
        Error_Raise("Illegal argument type expected array");
        return;
    }
    float a[16], b[16], m[16];
    if (!Exactly16(&args[0]) || !Exactly16(&args[1]) || !ReadMatrix(&args[0], a) || !ReadMatrix(&args[1], b)) {
        Error_Raise("Illegal matrix expected array with 16 elements");
        return;
    }
    Matrix_Multiply(m, a, b);
    Result16(result, m);
}

static BUILTIN(MatrixTransformVertex) {
    float m[16];
    if (!IsArray(&args[0])) {
        Error_Raise("Illegal argument type");
        return;
    }
    // A short array is read as far as it goes; the rest counts as 0.
    std::memset(m, 0, sizeof m);
    if (args[0].arr)
        for (int i = 0; i < 16 && i < Array_Length(args[0].arr); ++i)
            m[i] = (float)RValue_ToReal(Array_Element(args[0].arr, i));
    float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), z = Arg_GetFloat(args, 3);
    if (argc >= 5) {
        float w = Arg_GetFloat(args, 4);
        double out[4] = {m[4] * y + m[0] * x + m[8] * z + m[12] * w, m[5] * y + m[1] * x + m[9] * z + m[13] * w,
                         m[6] * y + m[2] * x + m[10] * z + m[14] * w, m[7] * y + m[3] * x + m[11] * z + m[15] * w};
        RValue_SetRealArray(result, 4, out);
        return;
    }
    double out[3] = {m[4] * y + m[0] * x + m[8] * z + m[12], m[5] * y + m[1] * x + m[9] * z + m[13],
                     m[6] * y + m[2] * x + m[10] * z + m[14]};
    RValue_SetRealArray(result, 3, out);
}

static BUILTIN(MatrixStackPush) {
    if (g_State.depth >= 50) {
        Error_Raise("matrix_stack_push() - stack is full");
        return;
    }
    float* previous = g_State.stack[g_State.depth];
    float* top = g_State.stack[++g_State.depth];
    if (argc < 1) {
        std::memcpy(top, previous, 16 * sizeof(float));
        return;
    }
    if (!IsArray(&args[0])) {
        Error_Raise("matrix_stack_push() - argument must be matrix");
        return;
    }
    float m[16];
    if (!Exactly16(&args[0]) || !ReadMatrix(&args[0], m)) {
        Error_Raise("matrix_stack_push() - matrix not valid");
        return;
    }
    Matrix_Multiply(top, m, previous);
}

static BUILTIN(MatrixStackPop) {
    if (--g_State.depth < 0) {
        g_State.depth = 0;
        Matrix_Identity(g_State.stack[0]);
    }
}

static BUILTIN(MatrixStackSet) {
    if (argc != 1 || !IsArray(&args[0])) {
        Error_Raise("matrix_stack_set() - expects matrix");
        return;
    }
    float m[16];
    if (!Exactly16(&args[0]) || !ReadMatrix(&args[0], m)) {
        Error_Raise("matrix_stack_set() - Illegal matrix");
        return;
    }
    std::memcpy(g_State.stack[g_State.depth], m, sizeof m);
}

static BUILTIN(MatrixStackClear) {
    g_State.depth = 0;
    Matrix_Identity(g_State.stack[0]);
}

static BUILTIN(MatrixStackTop) { Result16(result, g_State.stack[g_State.depth]); }
static BUILTIN(MatrixStackIsEmpty) { *result = RValue_Real(g_State.depth == 0 ? 1 : 0); }

bool LightIndex(RValue* args, uint32_t* index) {
    *index = (uint32_t)Arg_GetInt32(args, 0);
    if (*index > 7) {
        Error_Raise("Light index out of range - must be between 0 and 7 (inclusive)");
        return false;
    }
    return true;
}

static BUILTIN(LightDefineAmbient) {
    g_State.ambient = (uint32_t)Arg_GetInt32(args, 0);
    Light_SetAmbient(g_State.ambient);
}

static BUILTIN(LightDefineDirection) {
    uint32_t i;
    if (!LightIndex(args, &i)) return;
    float dx = Arg_GetFloat(args, 1), dy = Arg_GetFloat(args, 2), dz = Arg_GetFloat(args, 3);
    float inv = 1.0f / std::sqrt(dx * dx + dy * dy + dz * dz);
    dx *= inv;
    dy *= inv;
    dz *= inv;
    uint32_t colour = (uint32_t)Arg_GetInt32(args, 4) | 0xFF000000u;
    LightSlot& s = g_State.lights[i];
    s.type = 0;
    float d[4] = {-dx, -dy, -dz, 1.0f};
    std::memcpy(s.direction, d, sizeof d);
    std::memset(s.position, 0, sizeof s.position);
    ColourFloats(colour, s.colour);
    Light_SetDirectional(i, dx, dy, dz, colour);
}

static BUILTIN(LightDefinePoint) {
    uint32_t i;
    if (!LightIndex(args, &i)) return;
    float p[4] = {Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4)};
    uint32_t colour = (uint32_t)Arg_GetInt32(args, 5) | 0xFF000000u;
    LightSlot& s = g_State.lights[i];
    s.type = 1;
    std::memset(s.direction, 0, sizeof s.direction);
    std::memcpy(s.position, p, sizeof p);
    ColourFloats(colour, s.colour);
    Light_SetPoint(i, p[0], p[1], p[2], p[3], colour);
}

static BUILTIN(LightEnable) {
    uint32_t i;
    if (!LightIndex(args, &i)) return;
    bool on = Arg_GetBool(args, 1);
    g_State.lights[i].enabled = on ? 1.0f : 0.0f;
    Light_Enable(i, on);
}

static BUILTIN(SetLighting) {
    g_State.lighting = Arg_GetBool(args, 0);
    Graphics_SetLighting(g_State.lighting);
}

static BUILTIN(LightGetAmbient) { *result = RValue_Real((double)g_State.ambient); }

static BUILTIN(LightGet) {
    if (argc != 1) {
        Error_Raise("draw_light_get() - wrong number of arguments - should take light index");
        return;
    }
    uint32_t i = (uint32_t)Arg_GetInt32(args, 0);
    if (i > 7) {
        Error_Raise("draw_light_get() - light index out of range");
        return;
    }
    const LightSlot& s = g_State.lights[i];
    const float* v = s.type == 1 ? s.position : s.direction;
    auto byte = [](float f) { return (uint32_t)(int32_t)(f * 255.0f) & 0xFF; };
    uint32_t colour = (byte(s.colour[3]) << 24) | (byte(s.colour[2]) << 16) | (byte(s.colour[1]) << 8) |
                      byte(s.colour[0]);
    double out[7] = {s.enabled, (double)s.type, v[0], v[1], v[2], v[3], (double)colour};
    RValue_SetRealArray(result, 7, out);
}

static BUILTIN(GetLighting) { *result = RValue_Real(g_State.lighting ? 1 : 0); }

}  // namespace

void MatrixLight_Reset() {
    g_State = MatrixLightState();
    Matrix_Identity(g_State.stack[0]);
}

void MatrixLight_RegisterBuiltins(bool version2) {
    static const BuiltinEntry kBuiltins[] = {
        {"matrix_get", MatrixGet, 1},
        {"matrix_set", MatrixSet, 2},
        {"matrix_build_identity", MatrixBuildIdentity, 0},
        {"matrix_build", MatrixBuild, 9},
        {"matrix_build_lookat", MatrixBuildLookat, 9},
        {"matrix_build_projection_ortho", MatrixBuildOrtho, 4},
        {"matrix_build_projection_perspective", MatrixBuildPerspective, 4},
        {"matrix_build_projection_perspective_fov", MatrixBuildPerspectiveFov, 4},
        {"matrix_multiply", MatrixMultiply, 2},
        {"matrix_transform_vertex", MatrixTransformVertex, 4, 5},
    };
    Function_AddTable(kBuiltins);
    if (!version2) return;
    Matrix_Identity(g_State.stack[0]);
    static const BuiltinEntry kBuiltins2[] = {
        {"matrix_stack_push", MatrixStackPush, 0, 1},
        {"matrix_stack_pop", MatrixStackPop, 0},
        {"matrix_stack_set", MatrixStackSet, 1},
        {"matrix_stack_clear", MatrixStackClear, 0},
        {"matrix_stack_top", MatrixStackTop, 0},
        {"matrix_stack_is_empty", MatrixStackIsEmpty, 0},
        {"draw_light_define_ambient", LightDefineAmbient, 1},
        {"draw_light_define_direction", LightDefineDirection, 5},
        {"draw_light_define_point", LightDefinePoint, 6},
        {"draw_light_enable", LightEnable, 2},
        {"draw_set_lighting", SetLighting, 1},
        {"draw_light_get_ambient", LightGetAmbient, 0},
        {"draw_light_get", LightGet, 1},
        {"draw_get_lighting", GetLighting, 0},
    };
    Function_AddTable(kBuiltins2);
}
