// The camera and view builtins.
#include <cmath>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/View.h"
#include "runtime/graphics/GraphicsUpcalls.h"

RoomView* View_Get(int32_t view) {
    RoomView* views = g_GraphicsUpcalls.currentViews ? g_GraphicsUpcalls.currentViews() : nullptr;
    if (!views) return nullptr;
    if (view < 0 || view >= VIEW_COUNT) view = 0;
    return &views[view];
}

namespace {

constexpr uint64_t INSTANCE_REF_TAG = 0x7FF8000000000000ull;

// Checks the count; raises "<name>() - wrong number of arguments" otherwise.
bool Count(const char* name, int argc, int wanted) {
    if (argc == wanted) return true;
    Error_Raise("%s() - wrong number of arguments", name);
    return false;
}

// The camera named by argument 0 of a call with `wanted` arguments, or null.
CCamera* CameraArg(const char* name, int argc, RValue* args, int wanted) {
    if (!Count(name, argc, wanted)) return nullptr;
    return g_CameraManager.GetCamera(Arg_GetInt32(args, 0));
}

void SetMatrixFromArray(const char* name, RValue* result, int argc, RValue* args, bool projection) {
    *result = RValue_Real(-1);
    CCamera* c = CameraArg(name, argc, args, 2);
    if (!c) return;
    if ((args[1].kind & KIND_MASK) != VALUE_ARRAY || !args[1].arr) {
        Error_Raise("%s() - array invalid (has it been created properly?)", name);
        return;
    }
    RefDynamicArrayOfRValue* a = args[1].arr;
    if (Array_Length(a) != 16) {
        Error_Raise("%s() - must be 16 entries in array", name);
        return;
    }
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = (float)RValue_ToReal(Array_Element(a, i));
    if (c->dirty) c->Rebuild();
    if (projection)
        c->SetProjMatrix(m);
    else
        c->SetViewMatrix(m);
}

void MatrixResult(RValue* result, const float* m) {
    RValue_SetNewArray(result, 16);
    for (int i = 0; i < 16; ++i) *Array_GetWritableElement(result, i) = RValue_Real(m[i]);
}

BUILTIN(CameraCreate) {
    *result = RValue_Real(-1);
    if (argc != 0) {
        Error_Raise("camera_create() - doesn't take any arguments");
        return;
    }
    *result = RValue_Real(g_CameraManager.CreateCamera()->id);
}

BUILTIN(CameraCreateView) {
    *result = RValue_Real(-1);
    if (argc < 4) {
        Error_Raise("camera_create_view() - must have at least 4 arguments");
        return;
    }
    CCamera* c = g_CameraManager.CreateCamera();
    c->viewX = Arg_GetFloat(args, 0);
    c->viewY = Arg_GetFloat(args, 1);
    c->viewWidth = Arg_GetFloat(args, 2);
    c->viewHeight = Arg_GetFloat(args, 3);
    c->angle = argc > 4 ? Arg_GetFloat(args, 4) : 0.0f;
    c->target = argc > 5 ? Arg_GetInt32(args, 5) : -1;
    c->speedX = argc > 6 ? Arg_GetFloat(args, 6) : -1.0f;
    c->speedY = argc > 7 ? Arg_GetFloat(args, 7) : -1.0f;
    c->borderX = argc > 8 ? Arg_GetFloat(args, 8) : 0.0f;
    c->borderY = argc > 9 ? Arg_GetFloat(args, 9) : 0.0f;
    c->Rebuild();
    *result = RValue_Real(c->id);
}

BUILTIN(CameraDestroy) {
    *result = RValue_Real(-1);
    if (Count("camera_destroy", argc, 1)) g_CameraManager.DestroyCamera(Arg_GetInt32(args, 0));
}

BUILTIN(CameraApply) {
    *result = RValue_Real(-1);
    if (CCamera* c = CameraArg("camera_apply", argc, args, 1)) c->Apply();
}

BUILTIN(CameraGetActive) {
    CCamera* c = g_CameraManager.GetActive();
    *result = RValue_Real(c ? c->id : -1);
}

BUILTIN(CameraGetDefault) {
    bool known = g_DefaultCameraId >= 0 && g_CameraManager.GetCamera(g_DefaultCameraId);
    *result = RValue_Real(known ? g_DefaultCameraId : -1);
}

BUILTIN(CameraSetDefault) {
    if (argc < 1) return;
    int32_t id = Arg_GetInt32(args, 0);
    if (g_CameraManager.GetCamera(id)) g_DefaultCameraId = id;
}

BUILTIN(CameraSetViewMat) {
    SetMatrixFromArray("camera_set_view_mat", result, argc, args, false);
}

BUILTIN(CameraSetProjMat) {
    SetMatrixFromArray("camera_set_proj_mat", result, argc, args, true);
}

#define KV_CAMERA_SCRIPT_SETTER(fn, builtin, method)                        \
    BUILTIN(fn) { \
        *result = RValue_Real(-1);                                          \
        if (CCamera* c = CameraArg(builtin, argc, args, 2)) c->method(&args[1], builtin); \
    }
KV_CAMERA_SCRIPT_SETTER(CameraSetUpdateScript, "camera_set_update_script", SetUpdateScript)
KV_CAMERA_SCRIPT_SETTER(CameraSetBeginScript, "camera_set_begin_script", SetBeginScript)
KV_CAMERA_SCRIPT_SETTER(CameraSetEndScript, "camera_set_end_script", SetEndScript)

// Setters of two fields; `dirty` says whether the matrices must be rebuilt.
#define KV_CAMERA_PAIR_SETTER(fn, builtin, a, b, markDirty)                 \
    BUILTIN(fn) { \
        *result = RValue_Real(-1);                                          \
        if (CCamera* c = CameraArg(builtin, argc, args, 3)) {               \
            c->a = Arg_GetFloat(args, 1);                                   \
            c->b = Arg_GetFloat(args, 2);                                   \
            if (markDirty) c->dirty = true;                                 \
        }                                                                   \
    }
KV_CAMERA_PAIR_SETTER(CameraSetViewPos, "camera_set_view_pos", viewX, viewY, true)
KV_CAMERA_PAIR_SETTER(CameraSetViewSize, "camera_set_view_size", viewWidth, viewHeight, true)
KV_CAMERA_PAIR_SETTER(CameraSetViewSpeed, "camera_set_view_speed", speedX, speedY, false)
KV_CAMERA_PAIR_SETTER(CameraSetViewBorder, "camera_set_view_border", borderX, borderY, false)

BUILTIN(CameraSetViewAngle) {
    *result = RValue_Real(-1);
    if (CCamera* c = CameraArg("camera_set_view_angle", argc, args, 2)) {
        c->angle = Arg_GetFloat(args, 1);
        c->dirty = true;
    }
}

BUILTIN(CameraSetViewTarget) {
    *result = RValue_Real(-1);
    if (CCamera* c = CameraArg("camera_set_view_target", argc, args, 2)) c->target = Arg_GetInt32(args, 1);
}

BUILTIN(CameraGetViewMat) {
    *result = RValue_Real(-1);
    if (CCamera* c = CameraArg("camera_get_view_mat", argc, args, 1)) {
        if (c->dirty) c->Rebuild();
        MatrixResult(result, c->view);
    }
}

BUILTIN(CameraGetProjMat) {
    *result = RValue_Real(-1);
    if (CCamera* c = CameraArg("camera_get_proj_mat", argc, args, 1)) {
        if (c->dirty) c->Rebuild();
        float m[16];
        c->GetFlippedProjection(m);
        MatrixResult(result, m);
    }
}

#define KV_CAMERA_SCRIPT_GETTER(fn, builtin, field)                         \
    BUILTIN(fn) { \
        *result = RValue_Real(-1);                                          \
        if (CCamera* c = CameraArg(builtin, argc, args, 1)) RValue_Copy(result, &c->field); \
    }
KV_CAMERA_SCRIPT_GETTER(CameraGetUpdateScript, "camera_get_update_script", updateScript)
KV_CAMERA_SCRIPT_GETTER(CameraGetBeginScript, "camera_get_begin_script", beginScript)
KV_CAMERA_SCRIPT_GETTER(CameraGetEndScript, "camera_get_end_script", endScript)

#define KV_CAMERA_FIELD_GETTER(fn, builtin, field)                          \
    BUILTIN(fn) { \
        *result = RValue_Real(-1);                                          \
        if (CCamera* c = CameraArg(builtin, argc, args, 1)) *result = RValue_Real(c->field); \
    }
KV_CAMERA_FIELD_GETTER(CameraGetViewX, "camera_get_view_x", viewX)
KV_CAMERA_FIELD_GETTER(CameraGetViewY, "camera_get_view_y", viewY)
KV_CAMERA_FIELD_GETTER(CameraGetViewWidth, "camera_get_view_width", viewWidth)
KV_CAMERA_FIELD_GETTER(CameraGetViewHeight, "camera_get_view_height", viewHeight)
KV_CAMERA_FIELD_GETTER(CameraGetViewSpeedX, "camera_get_view_speed_x", speedX)
KV_CAMERA_FIELD_GETTER(CameraGetViewSpeedY, "camera_get_view_speed_y", speedY)
KV_CAMERA_FIELD_GETTER(CameraGetViewBorderX, "camera_get_view_border_x", borderX)
KV_CAMERA_FIELD_GETTER(CameraGetViewBorderY, "camera_get_view_border_y", borderY)
KV_CAMERA_FIELD_GETTER(CameraGetViewAngle, "camera_get_view_angle", angle)

BUILTIN(CameraGetViewTarget) {
    *result = RValue_Real(-1);
    if (CCamera* c = CameraArg("camera_get_view_target", argc, args, 1))
        *result = c->target < 0 ? RValue_Real(c->target) : RValue_Ref(c->target, INSTANCE_REF_TAG);
}

// ---- Views: view numbers outside 0..7 mean view 0; setters round to even ----

int32_t Rounded(RValue* args, int n) { return (int32_t)std::nearbyint(Arg_GetReal(args, n)); }

RoomView* ViewArg(int argc, RValue* args) { return argc >= 1 ? View_Get(Arg_GetInt32(args, 0)) : nullptr; }

BUILTIN(ViewGetCamera) {
    RoomView* v = ViewArg(argc, args);
    *result = RValue_Real(v ? v->cameraId : 0);
}
BUILTIN(ViewSetCamera) {
    if (RoomView* v = ViewArg(argc, args); v && argc >= 2) v->cameraId = Rounded(args, 1);
}
BUILTIN(ViewGetVisible) {
    RoomView* v = ViewArg(argc, args);
    *result = RValue_Real(v ? (v->visible ? 1 : 0) : -1);
}
BUILTIN(ViewSetVisible) {
    if (RoomView* v = ViewArg(argc, args); v && argc >= 2) v->visible = Rounded(args, 1) > 0.5;
}
BUILTIN(ViewGetSurface) {
    RoomView* v = ViewArg(argc, args);
    *result = RValue_Real(v ? v->surfaceId : -1);
}
BUILTIN(ViewSetSurface) {
    if (RoomView* v = ViewArg(argc, args); v && argc >= 2) v->surfaceId = Rounded(args, 1);
}

#define KV_VIEW_PORT(getter, setter, field)                                         \
    BUILTIN(getter) {     \
        RoomView* v = ViewArg(argc, args);                                          \
        *result = RValue_Real(v ? v->field : -1);                                   \
    }                                                                               \
    BUILTIN(setter) {            \
        if (RoomView* v = ViewArg(argc, args); v && argc >= 2) v->field = Rounded(args, 1); \
    }
KV_VIEW_PORT(ViewGetXPort, ViewSetXPort, xport)
KV_VIEW_PORT(ViewGetYPort, ViewSetYPort, yport)
KV_VIEW_PORT(ViewGetWPort, ViewSetWPort, wport)
KV_VIEW_PORT(ViewGetHPort, ViewSetHPort, hport)

}  // namespace

void Camera_RegisterBuiltins() {
    static const BuiltinEntry entries[] = {
        {"camera_create", CameraCreate, 0},
        {"camera_create_view", CameraCreateView, 4},
        {"camera_destroy", CameraDestroy, 1},
        {"camera_apply", CameraApply, 1},
        {"camera_get_active", CameraGetActive, 0},
        {"camera_get_default", CameraGetDefault, 0},
        {"camera_set_default", CameraSetDefault, 1},
        {"camera_set_view_mat", CameraSetViewMat, 2},
        {"camera_set_proj_mat", CameraSetProjMat, 2},
        {"camera_set_update_script", CameraSetUpdateScript, 2},
        {"camera_set_begin_script", CameraSetBeginScript, 2},
        {"camera_set_end_script", CameraSetEndScript, 2},
        {"camera_set_view_pos", CameraSetViewPos, 3},
        {"camera_set_view_size", CameraSetViewSize, 3},
        {"camera_set_view_speed", CameraSetViewSpeed, 3},
        {"camera_set_view_border", CameraSetViewBorder, 3},
        {"camera_set_view_angle", CameraSetViewAngle, 2},
        {"camera_set_view_target", CameraSetViewTarget, 2},
        {"camera_get_view_mat", CameraGetViewMat, 1},
        {"camera_get_proj_mat", CameraGetProjMat, 1},
        {"camera_get_update_script", CameraGetUpdateScript, 1},
        {"camera_get_begin_script", CameraGetBeginScript, 1},
        {"camera_get_end_script", CameraGetEndScript, 1},
        {"camera_get_view_x", CameraGetViewX, 1},
        {"camera_get_view_y", CameraGetViewY, 1},
        {"camera_get_view_width", CameraGetViewWidth, 1},
        {"camera_get_view_height", CameraGetViewHeight, 1},
        {"camera_get_view_speed_x", CameraGetViewSpeedX, 1},
        {"camera_get_view_speed_y", CameraGetViewSpeedY, 1},
        {"camera_get_view_border_x", CameraGetViewBorderX, 1},
        {"camera_get_view_border_y", CameraGetViewBorderY, 1},
        {"camera_get_view_angle", CameraGetViewAngle, 1},
        {"camera_get_view_target", CameraGetViewTarget, 1},
        {"view_get_camera", ViewGetCamera, 1},
        {"view_set_camera", ViewSetCamera, 2},
        {"view_get_visible", ViewGetVisible, 1},
        {"view_set_visible", ViewSetVisible, 2},
        {"view_get_xport", ViewGetXPort, 1},
        {"view_set_xport", ViewSetXPort, 2},
        {"view_get_yport", ViewGetYPort, 1},
        {"view_set_yport", ViewSetYPort, 2},
        {"view_get_wport", ViewGetWPort, 1},
        {"view_set_wport", ViewSetWPort, 2},
        {"view_get_hport", ViewGetHPort, 1},
        {"view_set_hport", ViewSetHPort, 2},
        {"view_get_surface_id", ViewGetSurface, 1},
        {"view_set_surface_id", ViewSetSurface, 2},
    };
    Function_AddTable(entries);
}
