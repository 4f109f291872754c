// Cameras: the view and projection through which a room or a surface is
// drawn, the rectangle they show, the instance they follow and their three
// scripts (begin, end, update).
//
// All cameras live in one list (g_CameraManager); a camera's id is its index
// there. Slot 0 of the manager is the default camera, slots 1..8 the cameras
// of views 0..7 of the current room. Matrices are 4x4 floats in row-vector
// order (elements 12 and 13 are the translation). Cameras are used on the
// main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "runtime/values/ObjectBase.h"
#include "runtime/values/RValue.h"

class CInstance;
class IBuffer;
class Camera_GCProxy;

class CCamera {
public:
    Camera_GCProxy* proxy = nullptr;  // made when a method is first stored in a script
    float projection[16];
    float view[16];
    float viewProjection[16];
    float inverseProjection[16];
    float inverseView[16];
    float inverseViewProjection[16];
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    float speedX = 0, speedY = 0;    // most the follow moves per update; negative: no limit
    float borderX = 0, borderY = 0;  // margin the followed instance keeps from the edges
    float angle = 0;                 // degrees
    int32_t target = -1;             // <0 none; <100000 an object; else an instance id
    int32_t id = -1;
    RValue beginScript, endScript, updateScript;  // script index or method; -1.0 unset
    bool is2D = true;
    bool dirty = false;
    bool isRoomCopy = false;
    bool persistent = false;

    CCamera();
    ~CCamera();
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    void Apply();
    void Update();
    void Rebuild();
    void BuildOrthoView(float cx, float cy);
    void BuildPerspectiveView(float cx, float cy);
    void SetViewMatrix(const float* m);
    void SetProjMatrix(const float* m);
    void CopyFrom(const CCamera* other);

    // Store a script value; `builtin` names the builtin in the error message.
    void SetBeginScript(const RValue* v, const char* builtin = "camera_set_begin_script");
    void SetEndScript(const RValue* v, const char* builtin = "camera_set_end_script");
    void SetUpdateScript(const RValue* v, const char* builtin = "camera_set_update_script");
    bool RunBeginScript();
    bool RunEndScript();
    bool RunScript(const RValue* value);

    // The projection as drawing uses it (the y flip applied).
    void GetFlippedProjection(float* out) const;

    void SaveState(IBuffer* buffer) const;
    bool LoadState(IBuffer* buffer);

private:
    void SetScript(RValue* field, const RValue* v, const char* builtin);
    void RecomputeProducts();
};

// The managed proxy that keeps a camera's script methods alive.
class Camera_GCProxy : public QVObjectBase {
public:
    CCamera* camera;
    explicit Camera_GCProxy(CCamera* c);
    bool Mark(uint32_t* bitmap, int bits) override;
    void Free(bool flag) override;
    void FreeDeferred(bool flag, void* decrefList) override;
};

struct CCameraManager {
    CCamera* active = nullptr;
    CInstance* scriptInstance = nullptr;  // self and other of camera scripts
    std::vector<CCamera*> cameras = std::vector<CCamera*>(1, nullptr);
    CCamera* slots[9] = {};
    int32_t firstDynamic = 0;
    int32_t lastFound = -1;

    CCamera* CreateCamera();
    // A camera for a room view record's int32 fields: enabled, x, y, width,
    // height, port x, y, width, height, border x, y, speed x, y, object.
    CCamera* CreateFromView(const int32_t* view);
    CCamera* CloneCamera(int32_t id);
    void InsertAt(CCamera* camera, int32_t index);
    CCamera* GetCamera(int32_t id);
    int32_t FindIndex(int32_t id);
    CCamera* GetActive() const { return active; }
    CCamera* SetActive(int32_t id);
    void DestroyCamera(int32_t id);
    void RefreshViewSlots();
    void StartRoom();
    void EndRoom();
    void FreeAll();
    void SaveState(IBuffer* buffer) const;
    bool LoadState(IBuffer* buffer);
};

extern CCameraManager g_CameraManager;
extern int32_t g_DefaultCameraId;
// While set, sprite drawing skips its test against the current view area.
extern bool Graphics_CullingOff;

// The position of the instance a target names; false when there is none.
bool Camera_FindTarget(int32_t target, float* x, float* y);

// Moves a view rectangle (x, y, w, h) so an instance at (ix, iy) keeps the
// borders, limited to the room and by the speeds (negative: no limit).
void View_Follow(float* x, float* y, float w, float h, float borderX, float borderY, float speedX, float speedY,
                 float ix, float iy);

// A camera-less orthographic view of a rectangle (surface copies).
void Graphics_SetRectView(float x, float y, float width, float height, float angle);
float Graphics_ClampDepth(float depth);
void Graphics_SetDepth(float depth);
float Graphics_GetDepth();
float Math_WrapFloat(float a, float b);
// True for a number, a bool or a method; raises "<name> :: invalid script
// reference" for anything else.
bool ScriptRef_Validate(const RValue* value, const char* name);

void Camera_RegisterBuiltins();
// Frees every camera and resets the manager to its start-up state.
void Camera_Reset();
