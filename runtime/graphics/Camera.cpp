#include "runtime/graphics/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Error.h"
#include "runtime/values/GC.h"
#include "runtime/values/Method.h"
#include "runtime/values/Struct.h"
#include "runtime/values/WeakRef.h"
#include "runtime/graphics/Matrix.h"
#include "runtime/graphics/Transform.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/graphics/GraphicsUpcalls.h"

CCameraManager g_CameraManager;
int32_t g_DefaultCameraId = -1;
bool Graphics_CullingOff = false;

namespace {

float g_DrawDepth = 0;

bool RoomSize(float* w, float* h) { return g_GraphicsUpcalls.roomSize && g_GraphicsUpcalls.roomSize(w, h); }

}  // namespace

// ---- Proxy ----

Camera_GCProxy::Camera_GCProxy(CCamera* c) : QVObjectBase(0, VALUE_UNSET), camera(c) {
    objectKind = OBJECT_KIND_CONTAINER;
    GC_RegisterNew(this);
    GCObjectContainer_Add(this);
}

bool Camera_GCProxy::Mark(uint32_t* bitmap, int bits) {
    bool marked = QVObjectBase::Mark(bitmap, bits);
    if (!marked || !camera) return marked;
    GC_MarkValue(&camera->beginScript, this);
    GC_MarkValue(&camera->endScript, this);
    GC_MarkValue(&camera->updateScript, this);
    return marked;
}

void Camera_GCProxy::Free(bool flag) {
    ObjectBase_FreeMembers(this, flag, nullptr);
    delete this;
}

void Camera_GCProxy::FreeDeferred(bool flag, void* decrefList) {
    ObjectBase_FreeMembers(this, flag, static_cast<DecrefList*>(decrefList));
    delete this;
}

// ---- Camera ----

CCamera::CCamera() {
    Matrix_Identity(projection);
    Matrix_Identity(view);
    Matrix_Identity(viewProjection);
    Matrix_Identity(inverseProjection);
    Matrix_Identity(inverseView);
    Matrix_Identity(inverseViewProjection);
    beginScript = RValue_Real(-1);
    endScript = RValue_Real(-1);
    updateScript = RValue_Real(-1);
}

CCamera::~CCamera() {
    if (proxy) {
        proxy->camera = nullptr;
        GCObjectContainer_Remove(proxy);  // the collector frees it later
        proxy = nullptr;
    }
    RValue_Free(&beginScript);
    RValue_Free(&endScript);
    RValue_Free(&updateScript);
    beginScript = endScript = updateScript = RValue_Undefined();
}

void CCamera::RecomputeProducts() {
    Matrix_Multiply(viewProjection, view, projection);
    std::memcpy(inverseViewProjection, viewProjection, sizeof viewProjection);
    if (!Matrix_Invert(inverseViewProjection)) std::memcpy(inverseViewProjection, viewProjection, sizeof viewProjection);
    is2D = projection[11] == 0 && projection[4] == 0 && projection[8] == 0 && projection[1] == 0 &&
           projection[9] == 0 && projection[2] == 0 && projection[6] == 0 && view[2] == 0 && view[6] == 0;
}

void CCamera::SetViewMatrix(const float* m) {
    std::memmove(view, m, sizeof view);
    std::memcpy(inverseView, view, sizeof view);
    if (!Matrix_Invert(inverseView)) std::memcpy(inverseView, view, sizeof view);
    RecomputeProducts();
}

void CCamera::SetProjMatrix(const float* m) {
    std::memmove(projection, m, sizeof projection);
    std::memcpy(inverseProjection, projection, sizeof projection);
    if (!Matrix_Invert(inverseProjection)) std::memcpy(inverseProjection, projection, sizeof projection);
    RecomputeProducts();
}

namespace {

void LookAt(float* out, float cx, float cy, float eyeZ, float angleDegrees) {
    float a = -angleDegrees * 0.017453292f;
    const float eye[3] = {cx, cy, eyeZ};
    const float at[3] = {cx, cy, 0};
    const float up[3] = {std::sin(a), std::cos(a), 0};
    Matrix_BuildLookAt(out, eye, at, up);
}

}  // namespace

void CCamera::BuildOrthoView(float cx, float cy) {
    float v[16], p[16];
    LookAt(v, cx, cy, -16000.0f, angle);
    Matrix_BuildOrtho(p, viewWidth, viewHeight, 0.0f, 32000.0f);
    SetViewMatrix(v);
    SetProjMatrix(p);
    dirty = false;
}

void CCamera::BuildPerspectiveView(float cx, float cy) {
    float v[16], p[16];
    LookAt(v, cx, cy, -viewWidth, angle);
    Matrix_BuildPerspective(p, 1.0f, viewWidth != 0 ? -viewHeight / viewWidth : 0.0f, 1.0f, 32000.0f);
    SetViewMatrix(v);
    SetProjMatrix(p);
    dirty = false;
}

void CCamera::Rebuild() {
    float cx = viewX + viewWidth / 2, cy = viewY + viewHeight / 2;
    if (projection[11] == 0)
        BuildOrthoView(cx, cy);
    else
        BuildPerspectiveView(cx, cy);
}

void CCamera::GetFlippedProjection(float* out) const {
    std::memcpy(out, projection, 16 * sizeof(float));
    for (int r = 0; r < 4; ++r) out[r * 4 + 1] = -out[r * 4 + 1];  // projection x diag(1,-1,1,1)
}

void CCamera::Apply() {
    if (dirty) Rebuild();
    float x, y, w, h, a = 0;
    if (projection[11] == 0) {
        const float* M = inverseViewProjection;
        w = 2.0f * std::sqrt(M[0] * M[0] + M[1] * M[1] + M[2] * M[2]);
        h = 2.0f * std::sqrt(M[4] * M[4] + M[5] * M[5] + M[6] * M[6]);
        x = inverseView[12] - w / 2;
        y = inverseView[13] - h / 2;
        if (h != 0) {
            float c = 2.0f * M[5] / h;
            c = c < -1 ? -1 : (c > 1 ? 1 : c);
            a = std::acos(c);
            if (2.0f * M[4] / h < 0) a = 6.2831855f - a;
            a = a * 360.0f / 6.2831855f;
        }
    } else {
        x = y = 0;
        if (!RoomSize(&w, &h)) w = h = 1;
    }
    g_ViewState.viewX = x;
    g_ViewState.viewY = y;
    g_ViewState.viewWidth = w;
    g_ViewState.viewHeight = h;
    g_ViewState.viewAngle = a;
    Graphics_ComputeCullRect(x, y, w, h, a);
    float flipped[16];
    GetFlippedProjection(flipped);
    Graphics_SetMatrices(nullptr, view, flipped);
}

bool Camera_FindTarget(int32_t target, float* x, float* y) {
    return g_GraphicsUpcalls.cameraTargetPosition && g_GraphicsUpcalls.cameraTargetPosition(target, x, y);
}

namespace {

// One axis of the follow: the new view position for an instance at i.
float FollowAxis(float v, float size, float border, float i) {
    if (2 * border >= size) return i - size / 2;
    if (v > i - border) return i - border;
    if (i + border > v + size) return i + border - size;
    return v;
}

float LimitSpeed(float from, float to, float speed) {
    if (speed < 0) return to;
    if (to - from > speed) return from + speed;
    if (from - to > speed) return from - speed;
    return to;
}

}  // namespace

void View_Follow(float* x, float* y, float w, float h, float borderX, float borderY, float speedX, float speedY,
                 float ix, float iy) {
    float nx = std::max(0.0f, FollowAxis(*x, w, borderX, ix));
    float ny = std::max(0.0f, FollowAxis(*y, h, borderY, iy));
    float rw, rh;
    if (RoomSize(&rw, &rh)) {
        if (nx + w > rw) nx = rw - w;
        if (ny + h > rh) ny = rh - h;
    }
    *x = LimitSpeed(*x, nx, speedX);
    *y = LimitSpeed(*y, ny, speedY);
}

void CCamera::Update() {
    if (!RunScript(&updateScript)) {
        float tx, ty;
        if (Camera_FindTarget(target, &tx, &ty)) {
            View_Follow(&viewX, &viewY, viewWidth, viewHeight, borderX, borderY, speedX, speedY, std::floor(tx),
                        std::floor(ty));
            float cx = viewX + viewWidth / 2, cy = viewY + viewHeight / 2;
            if (projection[11] == 0)
                BuildOrthoView(cx, cy);
            else
                BuildPerspectiveView(cx, cy);
        }
    }
    if (dirty) Rebuild();
}

void CCamera::CopyFrom(const CCamera* o) {
    std::memcpy(projection, o->projection, sizeof projection);
    std::memcpy(view, o->view, sizeof view);
    std::memcpy(viewProjection, o->viewProjection, sizeof viewProjection);
    std::memcpy(inverseProjection, o->inverseProjection, sizeof inverseProjection);
    std::memcpy(inverseView, o->inverseView, sizeof inverseView);
    std::memcpy(inverseViewProjection, o->inverseViewProjection, sizeof inverseViewProjection);
    viewX = o->viewX;
    viewY = o->viewY;
    viewWidth = o->viewWidth;
    viewHeight = o->viewHeight;
    angle = o->angle;
}

bool ScriptRef_Validate(const RValue* v, const char* name) {
    uint32_t k = v->kind & KIND_MASK;
    if (k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL) return true;
    if (k == VALUE_OBJECT && v->obj && v->obj->objectKind == OBJECT_KIND_METHOD) return true;
    Error_Raise("%s :: invalid script reference", name);
    return false;
}

void CCamera::SetScript(RValue* field, const RValue* v, const char* builtin) {
    ScriptRef_Validate(v, builtin);
    if ((v->kind & KIND_MASK) == VALUE_OBJECT && !proxy) proxy = new Camera_GCProxy(this);
    OwnerScope owner(proxy);
    RValue_Copy(field, v);
    if (proxy && (v->kind & KIND_MASK) == VALUE_OBJECT && v->obj) GC_WriteBarrier(proxy, v->obj);
}

void CCamera::SetBeginScript(const RValue* v, const char* b) { SetScript(&beginScript, v, b); }
void CCamera::SetEndScript(const RValue* v, const char* b) { SetScript(&endScript, v, b); }
void CCamera::SetUpdateScript(const RValue* v, const char* b) { SetScript(&updateScript, v, b); }
bool CCamera::RunBeginScript() { return RunScript(&beginScript); }
bool CCamera::RunEndScript() { return RunScript(&endScript); }

bool CCamera::RunScript(const RValue* value) {
    if (!value) return false;
    uint32_t k = value->kind & KIND_MASK;
    bool isMethod = k == VALUE_OBJECT && value->obj && value->obj->objectKind == OBJECT_KIND_METHOD;
    if (!isMethod) {
        double d = (k == VALUE_REAL || k == VALUE_BOOL) ? value->real
                   : k == VALUE_INT32                   ? value->v32
                   : k == VALUE_INT64                   ? (double)value->v64
                                                        : -1.0;
        if ((int32_t)d == -1) return false;
    }
    int32_t saved = 0;
    if (g_GraphicsUpcalls.swapCurrentEventObject) saved = g_GraphicsUpcalls.swapCurrentEventObject(id);
    // An instance is its own object base, as every builtin caller passes it.
    QVObjectBase* self = reinterpret_cast<QVObjectBase*>(g_CameraManager.scriptInstance);
    RValue result = RValue_Undefined();
    if (isMethod) {
        Method_Call(self, self, &result, 0, value, nullptr);
    } else if (self) {
        double d = k == VALUE_INT32 ? value->v32 : k == VALUE_INT64 ? (double)value->v64 : value->real;
        Script_Perform((int32_t)d, self, self, 0, &result, nullptr);
    }
    RValue_Free(&result);
    if (g_GraphicsUpcalls.swapCurrentEventObject) g_GraphicsUpcalls.swapCurrentEventObject(saved);
    return true;
}

// ---- Saved state ----

namespace {

void PutS32(IBuffer* b, int32_t v) { b->Write(&v, 4, 1); }
void PutF32(IBuffer* b, float v) { b->Write(&v, 4, 1); }
bool GetS32(IBuffer* b, int32_t* v) { return b->Read(v, 4, 1) == 4; }
bool GetF32(IBuffer* b, float* v) { return b->Read(v, 4, 1) == 4; }

int32_t SavedScript(const RValue* v) {
    uint32_t k = v->kind & KIND_MASK;
    if (k == VALUE_REAL || k == VALUE_BOOL) return (int32_t)v->real;
    if (k == VALUE_INT32) return v->v32;
    if (k == VALUE_INT64) return (int32_t)v->v64;
    return -1;  // methods are not saved
}

}  // namespace

void CCamera::SaveState(IBuffer* b) const {
    PutS32(b, id);
    for (const float* m : {projection, view, viewProjection, inverseProjection, inverseView, inverseViewProjection})
        b->Write(m, 4, 16);
    for (float f : {viewX, viewY, viewWidth, viewHeight, speedX, speedY, borderX, borderY, angle}) PutF32(b, f);
    PutS32(b, target);
    PutS32(b, SavedScript(&beginScript));
    PutS32(b, SavedScript(&endScript));
    PutS32(b, SavedScript(&updateScript));
    PutS32(b, is2D ? 1 : 0);
    PutS32(b, dirty ? 1 : 0);
}

bool CCamera::LoadState(IBuffer* b) {
    if (!GetS32(b, &id)) return false;
    for (float* m : {projection, view, viewProjection, inverseProjection, inverseView, inverseViewProjection})
        if (b->Read(m, 4, 16) != 64) return false;
    for (float* f : {&viewX, &viewY, &viewWidth, &viewHeight, &speedX, &speedY, &borderX, &borderY, &angle})
        if (!GetF32(b, f)) return false;
    int32_t scripts[3], flags[2];
    if (!GetS32(b, &target)) return false;
    for (int32_t& s : scripts)
        if (!GetS32(b, &s)) return false;
    for (int32_t& f : flags)
        if (!GetS32(b, &f)) return false;
    RValue_Free(&beginScript);
    RValue_Free(&endScript);
    RValue_Free(&updateScript);
    beginScript = RValue_Real(scripts[0]);
    endScript = RValue_Real(scripts[1]);
    updateScript = RValue_Real(scripts[2]);
    is2D = flags[0] != 0;
    dirty = flags[1] != 0;
    return true;
}

// ---- Manager ----

CCamera* CCameraManager::CreateCamera() {
    CCamera* c = new CCamera();
    InsertAt(c, -1);
    return c;
}

void CCameraManager::InsertAt(CCamera* c, int32_t index) {
    if (index < 0) {
        int32_t n = (int32_t)cameras.size();
        int32_t at = -1;
        for (int32_t i = std::max(0, firstDynamic); i < n; ++i)
            if (!cameras[(size_t)i]) {
                at = i;
                break;
            }
        if (at < 0) {
            at = n;
            cameras.resize((size_t)std::max(1, n * 2), nullptr);
        }
        cameras[(size_t)at] = c;
        c->id = at;
        lastFound = at;
        return;
    }
    if ((size_t)index >= cameras.size()) {
        size_t grown = cameras.size() * 2;
        if (grown <= (size_t)index) grown = (size_t)index + 16;
        cameras.resize(grown, nullptr);
    }
    if (cameras[(size_t)index]) DestroyCamera(index);
    cameras[(size_t)index] = c;
    c->id = index;
}

CCamera* CCameraManager::CreateFromView(const int32_t* v) {
    if (!v) return nullptr;
    CCamera* c = CreateCamera();
    c->viewX = (float)v[1];
    c->viewY = (float)v[2];
    c->viewWidth = (float)v[3];
    c->viewHeight = (float)v[4];
    c->borderX = (float)v[9];
    c->borderY = (float)v[10];
    c->speedX = (float)v[11];
    c->speedY = (float)v[12];
    c->target = v[13];
    c->angle = 0;
    c->BuildOrthoView(c->viewX + c->viewWidth / 2, c->viewY + c->viewHeight / 2);
    return c;
}

CCamera* CCameraManager::CloneCamera(int32_t id) {
    CCamera* src = GetCamera(id);
    if (!src) return nullptr;
    CCamera* c = CreateCamera();
    c->viewX = src->viewX;
    c->viewY = src->viewY;
    c->viewWidth = src->viewWidth;
    c->viewHeight = src->viewHeight;
    c->speedX = src->speedX;
    c->speedY = src->speedY;
    c->borderX = src->borderX;
    c->borderY = src->borderY;
    c->angle = src->angle;
    c->target = src->target;
    c->SetBeginScript(&src->beginScript);
    c->SetEndScript(&src->endScript);
    c->SetUpdateScript(&src->updateScript);
    c->SetViewMatrix(src->view);
    c->SetProjMatrix(src->projection);
    c->isRoomCopy = true;
    c->persistent = src->persistent;
    return c;
}

CCamera* CCameraManager::GetCamera(int32_t id) {
    if (lastFound >= 0 && (size_t)lastFound < cameras.size()) {
        CCamera* c = cameras[(size_t)lastFound];
        if (c && c->id == id) return c;
    }
    for (CCamera* c : slots)
        if (c && c->id == id) return c;
    if (id == -1) return nullptr;
    int32_t i = FindIndex(id);
    return i >= 0 ? cameras[(size_t)i] : nullptr;
}

int32_t CCameraManager::FindIndex(int32_t id) {
    if (lastFound >= 0 && (size_t)lastFound < cameras.size() && cameras[(size_t)lastFound] &&
        cameras[(size_t)lastFound]->id == id)
        return lastFound;
    for (size_t i = 0; i < cameras.size(); ++i)
        if (cameras[i] && cameras[i]->id == id) {
            lastFound = (int32_t)i;
            return lastFound;
        }
    return -1;
}

CCamera* CCameraManager::SetActive(int32_t id) {
    active = GetCamera(id);
    return active;
}

void CCameraManager::DestroyCamera(int32_t id) {
    int32_t i = FindIndex(id);
    if (i < 0) return;
    CCamera* c = cameras[(size_t)i];
    if (active == c) active = nullptr;
    for (CCamera*& s : slots)
        if (s == c) s = nullptr;
    cameras[(size_t)i] = nullptr;
    if (lastFound == i) lastFound = -1;
    delete c;
    RefreshViewSlots();
}

void CCameraManager::RefreshViewSlots() {
    float w, h;
    if (!RoomSize(&w, &h)) return;
    slots[0] = g_DefaultCameraId >= 0 ? GetCamera(g_DefaultCameraId) : nullptr;
    for (int v = 0; v < 8; ++v) {
        int32_t camera = g_GraphicsUpcalls.viewCameraId ? g_GraphicsUpcalls.viewCameraId(v) : -1;
        slots[v + 1] = camera >= 0 ? GetCamera(camera) : nullptr;
    }
}

void CCameraManager::StartRoom() {
    if (!scriptInstance && g_GraphicsUpcalls.createScriptInstance)
        scriptInstance = g_GraphicsUpcalls.createScriptInstance();
    RefreshViewSlots();
}

void CCameraManager::EndRoom() {
    if (scriptInstance) {
        // Freed at once without the collector, else left to it.
        if (g_GraphicsUpcalls.deleteScriptInstance) g_GraphicsUpcalls.deleteScriptInstance(scriptInstance);
        scriptInstance = nullptr;
    }
    for (size_t i = (size_t)std::max(0, firstDynamic); i < cameras.size(); ++i) {
        CCamera* c = cameras[i];
        if (c && c->isRoomCopy && !c->persistent) DestroyCamera(c->id);
    }
    for (CCamera*& s : slots) s = nullptr;
}

void CCameraManager::FreeAll() {
    for (CCamera*& c : cameras) {
        delete c;
        c = nullptr;
    }
    for (CCamera*& s : slots) s = nullptr;
    active = nullptr;
    scriptInstance = nullptr;
    lastFound = -1;
}

void CCameraManager::SaveState(IBuffer* b) const {
    PutS32(b, (int32_t)cameras.size());
    for (const CCamera* c : cameras) {
        PutS32(b, c ? 1 : 0);
        if (c) c->SaveState(b);
    }
}

bool CCameraManager::LoadState(IBuffer* b) {
    for (CCamera* c : std::vector<CCamera*>(cameras))
        if (c) DestroyCamera(c->id);
    int32_t count;
    if (!GetS32(b, &count) || count < 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t present;
        if (!GetS32(b, &present)) return false;
        if (!present) continue;
        CCamera* c = new CCamera();
        if (!c->LoadState(b) || c->id < 0 || c->id > (1 << 20)) {
            delete c;
            return false;
        }
        InsertAt(c, c->id);
    }
    return true;
}

void Camera_Reset() {
    g_CameraManager.FreeAll();
    g_CameraManager.cameras.assign(1, nullptr);
    g_CameraManager.firstDynamic = 0;
    g_DefaultCameraId = -1;
    Graphics_CullingOff = false;
}

// ---- Shared helpers ----

void Graphics_SetRectView(float x, float y, float width, float height, float angle) {
    float v[16], p[16];
    LookAt(v, x + width / 2, y + height / 2, -16000.0f, angle);
    Matrix_BuildOrtho(p, width, -height, 1.0f, 32000.0f);
    Graphics_SetMatrix(MATRIX_VIEW, v);
    Graphics_SetMatrix(MATRIX_PROJECTION, p);
    Graphics_CullingOff = true;
}

float Graphics_ClampDepth(float d) { return d < -16000.0f ? -16000.0f : (d > 16000.0f ? 16000.0f : d); }
void Graphics_SetDepth(float d) { g_DrawDepth = Graphics_ClampDepth(d); }
float Graphics_GetDepth() { return g_DrawDepth; }

float Math_WrapFloat(float a, float b) {
    if (b <= 0) return a;
    return std::fmod(std::fmod(a, b) + b, b);
}
