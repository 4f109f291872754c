// The filter host: the runtime's own handlers of a filter effect. Around a
// layer's drawing, "layer_begin" redirects the layer into a surface of its
// own (single-layer mode) and "layer_end" runs the filter's shader over the
// layer's surface or over the whole target, with the effect uniforms and the
// parameters set.
#include <cmath>
#include <cstring>

#include "runtime/core/Support_Various.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/RenderState.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/SurfaceDraw.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/Transform.h"
#include "runtime/graphics/VertexBatch.h"
#include "runtime/graphics/ViewSetup.h"
#include "runtime/rooms/EffectsManager.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/Room_Draw.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/GC.h"
#include "runtime/values/Method.h"
#include "runtime/values/Error.h"
#include "runtime/values/Struct.h"
#include "runtime/values/WeakRef.h"

namespace {

QVObjectBase* g_FilterHostPrototype = nullptr;

FilterHost* AsHost(CInstance* self) {
    auto* o = reinterpret_cast<QVObjectBase*>(self);
    return o && o->objectKind == OBJECT_KIND_FILTER_HOST ? static_cast<FilterHost*>(o) : nullptr;
}

// Only the normal draw pass runs filters.
bool InNormalDrawPass() { return g_RoomDrawState.eventType == EVENT_DRAW && g_RoomDrawState.eventSubtype == 0; }

bool SingleLayerMode(FilterHost* host) {
    RValue* flag = ObjectBase_FindMember(host, EFFECT_SINGLE_LAYER_MEMBER);
    return flag && flag->kind != VALUE_UNSET && RValue_ToBool(flag);
}

void TargetSize(int32_t* w, int32_t* h) {
    const int32_t target = Surface_GetTarget();
    if (target >= 0 && Surface_Exists(target)) {
        *w = Surface_GetWidth(target);
        *h = Surface_GetHeight(target);
        return;
    }
    *w = g_DisplayState.windowWidth;
    *h = g_DisplayState.windowHeight;
}

void SetVec2(int32_t handle, double x, double y) {
    if (handle < 0) return;
    const double v[2] = {x, y};
    Shader_SetUniformFloatVec(handle, 2, v);
}

double Reciprocal(double size) { return size < 1 ? 0.0 : 1.0 / size; }

// ---- The native handlers ----

BUILTIN(F_FilterStep) {
    (void)result, (void)other, (void)argc, (void)args;
    FilterHost* host = AsHost(self);
    if (!host) return;
    const int64_t now = Timing_Time();
    if (host->startTime == -1) host->startTime = now;
    else host->elapsed = now - host->startTime;
}

BUILTIN(F_FilterCleanup) {
    (void)result, (void)other, (void)argc, (void)args;
    if (FilterHost* host = AsHost(self)) host->tempSurface = -1;
}

BUILTIN(F_FilterRoomStart) { (void)result, (void)self, (void)other, (void)argc, (void)args; }

BUILTIN(F_FilterRoomEnd) {
    (void)result, (void)other, (void)argc, (void)args;
    FilterHost* host = AsHost(self);
    if (!host || host->tempSurface < 0) return;
    // Back to the pool, which frees it when nobody takes it again.
    g_EffectsManager.ReleaseTempSurface(host->tempSurface);
    host->tempSurface = -1;
}

BUILTIN(F_FilterLayerBegin) {
    (void)result, (void)other, (void)argc, (void)args;
    FilterHost* host = AsHost(self);
    if (!host || !InNormalDrawPass() || !SingleLayerMode(host) || host->tempSurface >= 0) return;
    int32_t w = 0, h = 0;
    TargetSize(&w, &h);
    if (w < 1 || h < 1) return;
    const int32_t surface = g_EffectsManager.AcquireTempSurface(w, h);
    if (surface < 0) return;
    CCamera* active = g_CameraManager.GetActive();
    CCamera* copy = active ? g_CameraManager.CloneCamera(active->id) : nullptr;
    if (!Surface_SetTarget(0, surface)) {
        if (copy) g_CameraManager.DestroyCamera(copy->id);
        g_EffectsManager.ReleaseTempSurface(surface);
        return;
    }
    host->tempSurface = surface;
    Graphics_ClearAlpha(0, 0.0);
    if (copy) {
        // The layer is drawn into the surface through the view it had before.
        if (CCamera* now = g_CameraManager.GetActive()) {
            Camera_SetupRectView(copy->viewX, copy->viewY, copy->viewWidth, copy->viewHeight, copy->angle, now);
            now->Apply();
        }
        g_CameraManager.DestroyCamera(copy->id);
    }
    RenderStateManager& rs = g_RenderStateManager;
    rs.PushStates();
    // The alpha the layer leaves in the surface stays usable for
    // premultiplied compositing.
    if (rs.GetRenderState(RS_SEPARATEALPHABLENDENABLE) == 0 && rs.GetRenderState(RS_SRCBLEND) == 5 &&
        rs.GetRenderState(RS_DESTBLEND) == 6) {
        rs.SetRenderState(RS_SEPARATEALPHABLENDENABLE, 1);
        rs.SetRenderState(RS_SRCBLENDALPHA, 8);
        rs.SetRenderState(RS_DESTBLENDALPHA, 2);
    }
}

// The parameters of the definition as the host holds them, into the shader.
void SetParameterUniforms(FilterHost* host) {
    const EffectDefinition* d = host->definition.get();
    if (!d) return;
    for (size_t i = 0; i < d->parameters.size() && i < host->paramHandles.size(); ++i) {
        const EffectParameter& p = d->parameters[i];
        const int32_t handle = host->paramHandles[i];
        if (!p.hasName || handle < 0) continue;
        RValue* v = ObjectBase_FindMember(host, p.name.c_str());
        if (!v || v->kind == VALUE_UNSET) continue;
        if (RValue_Kind(*v) == VALUE_ARRAY) {
            RefDynamicArrayOfRValue* a = v->arr;
            const int32_t n = Array_Length(a);
            if (n <= 0) continue;
            if (p.type == EFFECT_PARAM_FLOAT) {
                std::vector<float> values((size_t)n);
                for (int32_t k = 0; k < n; ++k) values[(size_t)k] = (float)RValue_ToReal(Array_Element(a, k));
                Shader_SetUniformFloatArray(handle, n, values.data());
            } else if (p.type == EFFECT_PARAM_INT || p.type == EFFECT_PARAM_BOOL) {
                std::vector<int32_t> values((size_t)n);
                for (int32_t k = 0; k < n; ++k) values[(size_t)k] = RValue_ToInt32(Array_Element(a, k));
                Shader_SetUniformIntArray(handle, n, values.data());
            }
            continue;
        }
        const double number = RValue_ToReal(v);
        switch (p.type) {
        case EFFECT_PARAM_FLOAT: Shader_SetUniformFloatVec(handle, 1, &number); break;
        case EFFECT_PARAM_INT:
        case EFFECT_PARAM_BOOL: Shader_SetUniformIntVec(handle, 1, &number); break;
        case EFFECT_PARAM_SAMPLER: {
            const CSprite* sprite = Sprite_GetByIndex(RValue_ToInt32(v));
            if (!sprite || sprite->kind == SPRITE_VECTOR || sprite->kind == SPRITE_SKELETON) break;
            const SpriteFrameTexture frame = sprite->GetFrameTexture(0);
            if (!Texture_EnsureAvailable(frame.textureId, false, false, false, true)) break;
            TexturePage* page = Texture_Lookup(frame.textureId);
            if (!page) break;
            VertexBatch_Flush();
            GPUTexture_Bind(handle, page->gpuTexture);
            SetVec2(host->dimensionHandles[i], sprite->width, sprite->height);
            SetVec2(host->texelHandles[i], Reciprocal(sprite->width), Reciprocal(sprite->height));
            RenderStateManager& rs = g_RenderStateManager;
            rs.SetSamplerState(handle, SS_ADDRESSU, p.repeat ? 0 : 1);
            rs.SetSamplerState(handle, SS_ADDRESSV, p.repeat ? 0 : 1);
            rs.SetSamplerState(handle, SS_MAGFILTER, p.filter ? 1 : 0);
            rs.SetSamplerState(handle, SS_MINFILTER, p.filter ? 1 : 0);
            break;
        }
        default: break;
        }
    }
}

const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void SetIdentityMatrices() { Graphics_SetMatrices(kIdentity, kIdentity, kIdentity); }

// One quad over the whole target in clip space.
void DrawOverTarget(int32_t source, int32_t w, int32_t h) {
    Surface_DrawExt(source, -1.0f, 1.0f, 2.0f / (float)w, -2.0f / (float)h, 0.0f, 0xFFFFFF, 1.0f);
    VertexBatch_Flush();
}

BUILTIN(F_FilterLayerEnd) {
    (void)result, (void)other, (void)argc, (void)args;
    FilterHost* host = AsHost(self);
    if (!host || !InNormalDrawPass()) return;
    RenderStateManager& rs = g_RenderStateManager;
    const bool single = host->tempSurface >= 0;
    int32_t source = -1;
    if (single) {
        // Back to the target the layer would have been drawn into.
        VertexBatch_Flush();
        rs.PopStates();
        Surface_ResetTarget();
        source = host->tempSurface;
    }
    const int32_t target = Surface_GetTarget();
    if (target < 0 || !Surface_Exists(target)) {
        if (single) {
            g_EffectsManager.ReleaseTempSurface(host->tempSurface);
            host->tempSurface = -1;
        }
        return;
    }
    const int32_t w = Surface_GetWidth(target), h = Surface_GetHeight(target);
    int32_t scratch = -1;
    if (!single) {
        scratch = g_EffectsManager.AcquireTempSurface(w, h);
        if (scratch < 0) return;
        source = target;
    }

    VertexBatch_Flush();
    Shader* keptShader = Shader_Pending();
    rs.PushStates();
    float world[16], view[16], projection[16];
    Graphics_GetMatrix(MATRIX_WORLD, world);
    Graphics_GetMatrix(MATRIX_VIEW, view);
    Graphics_GetMatrix(MATRIX_PROJECTION, projection);
    const float keptDepth = Graphics_GetDepth();
    float camX = 0, camY = 0;
    if (const CCamera* c = g_CameraManager.GetActive()) {
        camX = c->viewX;
        camY = c->viewY;
    }
    bool scratchSet = false;
    if (!single) scratchSet = Surface_SetTarget(0, scratch);

    if (single || scratchSet) {
        Shader_SetPending(host->shader);
        Shader_ApplyPending();
        rs.SetRenderState(RS_ZENABLE, 0);
        rs.SetRenderState(RS_ZWRITEENABLE, 0);
        rs.SetRenderState(RS_ALPHABLENDENABLE, 0);
        rs.SetRenderState(RS_COLORWRITEENABLE, 15);
        rs.SetRenderState(RS_CULLMODE, 0);
        SetIdentityMatrices();
        const double seconds = (double)host->elapsed / 1000000.0;
        if (host->hTime >= 0) Shader_SetUniformFloatVec(host->hTime, 1, &seconds);
        if (host->hPTime >= 0) Shader_SetUniformFloatVec(host->hPTime, 1, &seconds);
        SetVec2(host->hSurfaceDimensions, w, h);
        SetVec2(host->hSurfaceTexelSize, Reciprocal(w), Reciprocal(h));
        SetVec2(host->hCamOffset, camX, camY);
        if (host->hPreMultiplyAlpha >= 0) {
            const double premultiplied = single ? 1.0 : 0.0;
            Shader_SetUniformFloatVec(host->hPreMultiplyAlpha, 1, &premultiplied);
        }
        SetParameterUniforms(host);
        if (single) {
            // Premultiplied-alpha compositing of the layer onto the target.
            rs.SetRenderState(RS_ALPHABLENDENABLE, 1);
            rs.SetRenderState(RS_SEPARATEALPHABLENDENABLE, 0);
            rs.SetRenderState(RS_SRCBLEND, 2);
            rs.SetRenderState(RS_DESTBLEND, 6);
            // The alpha factors too: the device takes them whatever the separate-alpha switch says.
            rs.SetRenderState(RS_SRCBLENDALPHA, 2);
            rs.SetRenderState(RS_DESTBLENDALPHA, 6);
        }
        Graphics_SetDepth(0);
        DrawOverTarget(source, w, h);
        if (single) {
            g_EffectsManager.ReleaseTempSurface(host->tempSurface);
            host->tempSurface = -1;
        } else {
            // The filtered picture replaces the target's content.
            Surface_ResetTarget();
            SetIdentityMatrices();
            Shader_SetPending(nullptr);
            Shader_ApplyPending();
            DrawOverTarget(scratch, w, h);
        }
    }
    if (scratch >= 0) g_EffectsManager.ReleaseTempSurface(scratch);
    rs.PopStates();
    Shader_SetPending(keptShader);
    Shader_ApplyPending();
    Graphics_SetDepth(keptDepth);
    Graphics_SetMatrices(world, view, projection);
}

struct HandlerEntry {
    const char* name;
    BuiltinRoutine routine;
};
const HandlerEntry kHandlers[] = {
    {"cleanup", F_FilterCleanup},       {"step", F_FilterStep},       {"layer_begin", F_FilterLayerBegin},
    {"layer_end", F_FilterLayerEnd},    {"room_start", F_FilterRoomStart}, {"room_end", F_FilterRoomEnd},
    {"@@Dispose@@", F_FilterCleanup},
};

}  // namespace

FilterHost::FilterHost(Shader* s, EffectDefinitionRef d) : QVObjectBase(0, VALUE_UNSET), shader(s), definition(std::move(d)) {
    objectKind = OBJECT_KIND_FILTER_HOST;
    GC_RegisterNew(this);
    if (g_FilterHostPrototype && !GCObjectContainer_Contains(g_FilterHostPrototype)) g_FilterHostPrototype = nullptr;
    ObjectBase_InitNativeClass(this, &g_FilterHostPrototype, "FilterHost", "FilterHostPrototype", nullptr, 0);
    {
        OwnerScope owner(this);
        for (const HandlerEntry& h : kHandlers) {
            RValue method = RValue_Undefined();
            Method_CreateEmpty(&method);
            auto* m = static_cast<CScriptRef*>(method.obj);
            m->nativeRoutine = h.routine;
            m->name = h.name;
            ObjectBase_SetMemberValue(this, h.name, &method);
            RValue_Free(&method);
        }
    }
    if (!shader) return;
    hTime = Shader_GetUniformIndex(shader, "vz_vTime");
    hPTime = Shader_GetUniformIndex(shader, "vz_pTime");
    hSurfaceDimensions = Shader_GetUniformIndex(shader, "vz_pSurfaceDimensions");
    hSurfaceTexelSize = Shader_GetUniformIndex(shader, "vz_pSurfaceTexelSize");
    hCamOffset = Shader_GetUniformIndex(shader, "vz_pCamOffset");
    hPreMultiplyAlpha = Shader_GetUniformIndex(shader, "vz_pPreMultiplyAlpha");
    if (!definition) return;
    for (const EffectParameter& p : definition->parameters) {
        const char* name = p.name.c_str();
        if (p.type == EFFECT_PARAM_SAMPLER) {
            paramHandles.push_back(Shader_GetSamplerIndex(shader, name));
            dimensionHandles.push_back(Shader_GetUniformIndex(shader, (p.name + "Dimensions").c_str()));
            texelHandles.push_back(Shader_GetUniformIndex(shader, (p.name + "TexelSize").c_str()));
        } else {
            paramHandles.push_back(Shader_GetUniformIndex(shader, name));
            dimensionHandles.push_back(-1);
            texelHandles.push_back(-1);
        }
    }
}

FilterHost::~FilterHost() = default;

void FilterHost::Free(bool flag) {
    QVObjectBase::Free(flag);
    delete this;
}

void FilterHost::FreeDeferred(bool flag, void* decrefList) {
    QVObjectBase::FreeDeferred(flag, decrefList);
    delete this;
}
