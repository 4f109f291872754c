// Connects the runtime's modules to each other and to the frame loop: the
// chunk readers, the stage hooks and the services each module asks of the
// others. Runner_Startup calls it before the game data file is read.
#include "Files/Run/RunnerModules.h"

#include <cmath>

#include "Files/Code/Code.h"
#include "Files/Graphics/Camera.h"
#include "Files/Graphics/GraphicsServices.h"
#include "Files/Graphics/Shader.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/TextureGroup.h"
#include "Files/Graphics/TexturePage.h"
#include "Files/Graphics/VertexBuffer.h"
#include "Files/Graphics/View.h"
#include "Files/Graphics/ViewSetup.h"
#include "Files/Language/Language_Manager.h"
#include "Files/Object/EventDispatch.h"
#include "Files/Object/Instance.h"
#include "Files/Object/ObjectDefinition.h"
#include "Files/Path/Path.h"
#include "Files/Room/Collision.h"
#include "Files/Room/Room.h"
#include "Files/Run/RunLoop.h"
#include "Files/Runner/GameData.h"
#include "Files/Sound/Audio_Engine.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Runner/AssetTables.h"
#include "Files/Tags/TagManager.h"
#include "Files/Variable/BuiltinTable.h"
#include "Files/VM/VM.h"

namespace {

// ---- Rooms seen from collisions, cameras and views ----

bool RoomIsCurrent() { return g_RunRoom != nullptr; }

void WalkList(const RoomInstanceList& list, CollisionInstanceFn fn, void* context) {
    for (CInstance* i = list.head; i;) {
        CInstance* next = i->nextInRoom;
        if (!fn(i, context)) return;
        i = next;
    }
}

void ForEachActive(CollisionInstanceFn fn, void* context) {
    if (g_RunRoom) WalkList(g_RunRoom->active, fn, context);
}

void ForEachDeactivated(CollisionInstanceFn fn, void* context) {
    if (g_RunRoom) WalkList(g_RunRoom->deactivated, fn, context);
}

void PerformCollision(CInstance* self, CInstance* other, int32_t otherObject) {
    PerformEvent((QVObjectBase*)self, (QVObjectBase*)other, self->objectIndex, EVENT_COLLISION, otherObject);
}

void CollisionStage() { Event_ProcessCollisionEvents(PerformCollision); }

bool RoomSize(float* w, float* h) {
    if (!g_RunRoom) return false;
    *w = (float)g_RunRoom->width;
    *h = (float)g_RunRoom->height;
    return true;
}

int32_t ViewCameraId(int32_t view) {
    return (g_RunRoom && view >= 0 && view < VIEW_COUNT) ? g_RunRoom->views[view].cameraId : -1;
}

bool RoomPersistent() { return g_RunRoom && g_RunRoom->persistent; }

RoomView* CurrentViews() { return g_RunRoom ? g_RunRoom->views : nullptr; }

bool ViewsEnabled() { return g_RunRoom && g_RunRoom->enableViews; }

int64_t FrameCount() { return Run_FrameCount(); }

// ---- The interpreter for code without a compiled routine ----

void Interpret(CCode* code, QVObjectBase* self, QVObjectBase* other, RValue* result, int argc) {
    if (!code->bytecode) code->bytecode = VM_CodeBuffer(code->index);
    if (!code->bytecode) return;
    VM_Execute(code, self, other, result, nullptr, argc, nullptr);
}

void TextureLoadStep() { g_TextureLoadManager.Update(); }

double SpriteMetric(int32_t sprite, int which) {
    const CSprite* s = Sprite_GetByIndex(sprite);
    if (!s) return 0;
    switch (which) {
    case 0: return s->width;
    case 1: return s->height;
    case 2: return s->xOrigin;
    default: return s->yOrigin;
    }
}

}  // namespace

void Runner_InstallModules() {
    // Chunk readers and asset tables.
    Texture_Install();
    SpriteModule_Install();
    Shader_Install();
    Path_Install();
    Tags_Install();
    Language_Install();
    Audio_InstallChunkReaders();
    VM_RegisterCodeChunkReader();
    g_CodeInterpreter = Interpret;

    // Graphics services.
    VertexBuffer_InstallHooks();
    // Surfaces keep their own render targets; they leave with the textures.
    g_GraphicsHooks.freeAllSurfaces = Surface_FreeAll;

    // Rooms as the other modules see them.
    g_CollisionRoomHooks.roomIsCurrent = RoomIsCurrent;
    g_CollisionRoomHooks.forEachActive = ForEachActive;
    g_CollisionRoomHooks.forEachDeactivated = ForEachDeactivated;
    g_CameraRoomHooks.roomSize = RoomSize;
    g_CameraRoomHooks.viewCameraId = ViewCameraId;
    g_CameraRoomHooks.roomPersistent = RoomPersistent;
    g_ViewHost.currentViews = CurrentViews;
    g_ViewSetupHooks.viewsEnabled = ViewsEnabled;
    g_ViewSetupHooks.frameCount = FrameCount;

    g_SpriteMetric = SpriteMetric;

    // Audio starts with the game data and stops with the pass.
    g_GameDataHooks.audioInit = Audio_Init;
    g_GameDataHooks.audioStart = Audio_PrepareSounds;

    // Frame stages.
    g_StageHooks.collisionEvents = CollisionStage;
    g_StageHooks.audioTick = Audio_Tick;
    g_StageHooks.audioStageStep = Audio_SyncPendingVoices;
    g_StageHooks.textureLoadStep = TextureLoadStep;
}

void Runner_ShutdownModules() {
    // Sounds, shaders and textures point into the game data file: they go first.
    Audio_Shutdown();
    Shader_Reset();
    Texture_FreeAll();
}
