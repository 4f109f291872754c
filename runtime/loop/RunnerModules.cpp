// Connects the runtime's modules to each other and to the frame loop: the
// chunk readers, the services lower modules ask of higher ones, and the
// frame's stages that belong to the modules. Runner_Startup calls
// Runner_InstallModules before the game data file is read.
#include <malloc.h>

#include "runtime/video/Video.h"
#include "runtime/network/Network.h"
#include "runtime/debugger/RemoteDebugger.h"
#include "runtime/loop/Profiler.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/loop/ProcessState.h"
#include "runtime/loop/RunCommands.h"
#include "runtime/rooms/InstanceCollision.h"
#include "runtime/sprites/Background_Class.h"
#include "runtime/loop/RunnerModules.h"

#include <cmath>

#include "runtime/values/Code.h"
#include "runtime/values/GC.h"
#include "runtime/values/WeakRef.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/builtins/Function_Data_Structures.h"
#include "runtime/builtins/Function_Debug.h"
#include "runtime/builtins/Function_Resource.h"
#include "runtime/builtins/Varn_Functions.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/graphics/TextureResidency.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/TextureGroup.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/VertexBuffer.h"
#include "runtime/graphics/View.h"
#include "runtime/graphics/ViewSetup.h"
#include "runtime/input/Gamepad.h"
#include "runtime/input/IO_Main.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/datafile/Language_Manager.h"
#include "runtime/rooms/EffectsManager.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/InstanceServices.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/MotionGrid.h"
#include "runtime/graphics/GifWriter.h"
#include "runtime/input/Gestures.h"
#include "runtime/rooms/Path.h"
#include "runtime/rooms/RoomPages.h"
#include "runtime/rooms/Physics_Assert.h"
#include "runtime/physics/PhysicsWorld.h"
#include "runtime/rooms/Collision.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Draw.h"
#include "runtime/rooms/Room_Elements.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/loop/CommandLine.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/files/RunnerPaths.h"
#include "runtime/loop/SaveGame.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/audio/Audio_Engine.h"
#include "runtime/sprites/Font_Text.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/DrawnSprites.h"
#include "runtime/datafile/TagManager.h"
#include "runtime/rooms/Timeline.h"
#include "runtime/sequences/SequenceLoad.h"
#include "runtime/sequences/SequenceScript.h"
#include "runtime/rooms/BuiltinTable.h"
#include "runtime/loop/GlobalVariables.h"
#include "runtime/interpreter/VM.h"
#include "runtime/datafile/VMCodeTable.h"
#include "runtime/extensions/Extension_Class.h"
#include "runtime/rooms/RoomsUpcalls.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/sprites/SpritesUpcalls.h"
#include "runtime/builtins/BuiltinsUpcalls.h"
#include "runtime/particles/Effect.h"
#include "runtime/rollback/RollbackManager.h"
#include "runtime/particles/Particle.h"
#include "runtime/timesources/TimeSource.h"
#include "runtime/skeleton/SkeletonInstance.h"
#include "runtime/skeleton/SkeletonModule.h"
#include "runtime/seqplayback/SeqPlayback.h"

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

// ---- Names in the profile report ----

const char* ProfiledGameFile() { return g_ProcessState.gameFilePath.c_str(); }

const char* ProfiledBuiltinName(int32_t index) {
    const char* name = nullptr;
    return Function_GetInfo(index, &name, nullptr, nullptr, nullptr) ? name : nullptr;
}

// Scripts and events by the code index their markers carry: the entry of
// the compiled-function table.
const char* ProfiledCodeName(int32_t index) {
    const CompiledFunctionEntry* entry = Code_CompiledEntry(index);
    return entry ? entry->name : nullptr;
}

// ---- The instance camera scripts run as ----

// It belongs to no object and no room; while the collector runs, the
// keep-alive container holds it, and letting go of it leaves it to the
// collector.
CInstance* CameraScriptInstance() {
    auto* inst = new CInstance(0, 0, 0, Object_InternalIndex(), false);
    if (GC_IsPresent()) GCObjectContainer_Add(inst);
    return inst;
}

void CameraDropScriptInstance(CInstance* inst) {
    if (GC_IsPresent()) {
        GCObjectContainer_Remove(inst);
        return;
    }
    GC_FreeObject(inst, false);
}

// Camera scripts run as the camera's id in place of the event's object.
int32_t SwapCurrentEventObject(int32_t object) {
    int32_t saved = g_CurrentEvent.object;
    g_CurrentEvent.object = object;
    return saved;
}

double SkeletonGameFrameRate() { return FrameClock_GetFPS(&g_GameClock); }

// ---- Window positions and rooms, for the mouse and pixel reads ----

bool CameraMatrix(int32_t cameraId, float m[16], bool inverse) {
    const CCamera* c = g_CameraManager.GetCamera(cameraId);
    if (!c) return false;
    const float* from = inverse ? c->inverseViewProjection : c->viewProjection;
    for (int i = 0; i < 16; ++i) m[i] = from[i];
    return true;
}
bool CameraInvViewProj(int32_t cameraId, float m[16]) { return CameraMatrix(cameraId, m, true); }
bool CameraViewProj(int32_t cameraId, float m[16]) { return CameraMatrix(cameraId, m, false); }

// The display and room facts the window-to-room conversions need, taken
// afresh at the start of every frame.
void RefreshViewHost() {
    IOViewHost h{};
    h.backBufferW = h.windowW = g_DisplayState.windowWidth;
    h.backBufferH = h.windowH = g_DisplayState.windowHeight;
    h.appSurfaceW = g_AppSurfaceState.width > 0 ? g_AppSurfaceState.width : h.windowW;
    h.appSurfaceH = g_AppSurfaceState.height > 0 ? g_AppSurfaceState.height : h.windowH;
    h.scaleX = h.scaleY = 1.0f;
    h.keepAspect = g_DisplayState.keepAspect != 0;
    h.appSurfaceInUse = g_AppSurface.enabled;
    h.roomCurrent = g_RunRoom != nullptr;
    h.viewsEnabled = ViewsEnabled();
    h.newFormat = g_GameHeader.IsVersionTwo();
    if (g_RunRoom) {
        h.roomW = g_RunRoom->width;
        h.roomH = g_RunRoom->height;
        for (int v = 0; v < VIEW_COUNT; ++v)
            h.viewOnScreen[v] = g_RunRoom->views[v].visible && g_RunRoom->views[v].surfaceId == -1;
    }
    h.cameraInvViewProj = CameraInvViewProj;
    h.cameraViewProj = CameraViewProj;
    IO_SetViewHost(&h);
}

// kiv_release_mode: the flag is on (checked) below 0.5.
void CheckedModeChanged(bool checked) {
    DsGrid_SetCheckedMode(checked);
    VertexBuilder_SetReleaseMode(!checked);
}

// ---- The interpreter for code without a compiled routine ----

void Interpret(CCode* code, QVObjectBase* self, QVObjectBase* other, RValue* result, int argc) {
    if (!code->bytecode) code->bytecode = VM_CodeBuffer(code->index);
    if (!code->bytecode) return;
    VM_Execute(code, self, other, result, nullptr, argc, nullptr);
}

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

// debug_event("ResourceCounts"): the tables this runner has.
void ResourceCounts(ResourceCountsInfo* out) {
    out->particleSystems = ParticleSystem_CountInUse(&out->particleSystemMax, &out->particleSystemSize);
    out->particleEmitters = ParticleEmitter_LiveCount();
    out->particleTypes = ParticleType_CountInUse(&out->particleTypeMax, &out->particleTypeSize);
    out->timeSources = TimeSource_CountAll();
    out->rooms = Room_CountUsed();
    out->timelines = TimeLine_CountExisting();
    out->hasRoom = g_RunRoom != nullptr;
    out->instances = g_RunRoom ? g_RunRoom->active.count : 0;
}

// The room's layer offsets and element animations, once a step.
bool IsVersionTwo() { return g_GameMajorVersion >= 2; }

int64_t CursorFrame() { return g_RunTiming.drawnFrames; }

bool WindowActive() { return g_DisplayShared.focus != 0; }

// An asynchronous event: its data become a map that async_load names while
// the event runs, freed after it.
void DeliverAsyncEvent(int32_t kind, const AsyncPayload& payload, void*) {
    int32_t map = DsMap_CreateIndex(0);
    for (const AsyncPayloadEntry& e : payload.entries) {
        if (e.isText) DsMap_AddString(map, e.key.c_str(), e.text.c_str());
        else DsMap_AddNumber(map, e.key.c_str(), e.number);
    }
    Global_SetAsyncLoad(map);
    Sequence_PerformRoomEvent(g_RunRoom, EVENT_OTHER, kind);
    Event_DispatchAsync(kind);
    Global_SetAsyncLoad(-1);
    if (DsMap_Lookup(map)) DsMap_DestroyAt(map);
}

// ---- The mouse, the GUI and the application surface, for graphics ----

// The mouse in client coordinates as the window's messages last left it.
void ClientMouse(int32_t* x, int32_t* y) {
    *x = g_IOPending.mouseX;
    *y = g_IOPending.mouseY;
}
double ViewMouseX(int32_t view) { return View_GetMouseRoomX(view); }
double ViewMouseY(int32_t view) { return View_GetMouseRoomY(view); }
double RoomMouseX(int32_t device) { return IO_GetMouseRoomX(device); }
double RoomMouseY(int32_t device) { return IO_GetMouseRoomY(device); }

const GuiSettings* CurrentGuiSettings() { return &g_GuiSize; }

bool AppSurfaceSize(int32_t* width, int32_t* height) {
    if (!Surface_Exists(g_AppSurfaceState.id)) return false;
    *width = g_AppSurfaceState.width;
    *height = g_AppSurfaceState.height;
    return true;
}

int32_t* OverlayFlags() { return &g_DebugOverlayFlags; }

// ---- The paths motion planning writes ----

bool PathExists(int32_t path) { return Path_GetByIndex(path) != nullptr; }
void PathClear(int32_t path) {
    if (CPath* p = Path_GetByIndex(path)) p->Clear();
}
void PathSetKind(int32_t path, int32_t kind) {
    if (CPath* p = Path_GetByIndex(path)) p->SetKind(kind);
}
void PathSetClosed(int32_t path, bool closed) {
    if (CPath* p = Path_GetByIndex(path)) p->SetClosed(closed);
}
void PathAddPoint(int32_t path, float x, float y, float speed) {
    if (CPath* p = Path_GetByIndex(path)) p->AddPoint(x, y, speed);
}
float PathLength(int32_t path) {
    const CPath* p = Path_GetByIndex(path);
    return p ? p->length : 0.0f;
}

// ---- Particles across rooms, and the rates of the built-in effects ----

// The new room's layers are set up: the pending depth changes of the last
// room are void, persistent systems go onto its layers and the built-in
// effects start empty.
void ParticleRoomStart() {
    Particle_ResetPendingDepthChanges();
    Particle_RoomStart();
    Effect_Clear();
}

double GameSpeed() { return FrameClock_GetFPS(&g_GameClock); }
// The frames per second a physics world is stepped for: the frame clock's in
// version-2 games, else the current room's speed.
int32_t PhysicsGameSpeed() {
    if (g_GameHeader.IsVersionTwo()) return (int32_t)FrameClock_GetFPS(&g_GameClock);
    return g_RunRoom ? g_RunRoom->speed : 0;
}
int32_t FramesLastSecond() { return g_RunTiming.fps; }

// ---- The high-score table's text, in the current font ----

void DrawText(float x, float y, const char* text) { Text_Draw(x, y, text, -1, -1); }
float TextWidth(const char* text) { return (float)Text_StringWidth(text, -1, -1); }

// ---- What the remote debugger asks of the frame loop ----

void DebuggerSetFramePacing(bool on) { g_Pacing.pacingOn = on; }
double DebuggerFpsReal() { return g_RunTiming.fpsReal; }
int32_t DebuggerFps() { return g_RunTiming.fps; }
bool DebuggerProcessMessages() {
    if (g_RunnerPlatform.processMessages) g_RunnerPlatform.processMessages();
    return g_ProcessState.quitRequested;
}

void DebuggerModalDialog(bool open) {
    if (open) RemoteDebugger_DialogOpened();
    else RemoteDebugger_DialogClosed();
}

// The first instance of the room under the mouse when the left button has
// just gone down: instances being removed or deactivated are passed over.
bool g_DebuggerButtonHeld = false;
int32_t DebuggerPickInstance() {
    bool held = IO_MouseButtonDown(1, 0);
    if (held == g_DebuggerButtonHeld) return -2;
    g_DebuggerButtonHeld = held;
    if (!held) return -2;
    if (!g_RunRoom) return -1;
    float x = (float)IO_GetMouseRoomX(0), y = (float)IO_GetMouseRoomY(0);
    for (CInstance* i = g_RunRoom->active.head; i; i = i->nextInRoom) {
        if (i->instanceFlags & 0x100003u) continue;
        if (Instance_CollidesWithPoint(i, x, y, true)) return i->id;
    }
    return -1;
}

// ---- What the rollback manager asks of the frame loop ----

void RollbackFrame(void*) { RollbackManager_FrameHook(); }
void RollbackInstallHook(bool on) { Run_SetFrameHook(on ? RollbackFrame : nullptr, nullptr); }

}  // namespace

void Runner_InstallModules() {
    // Chunk readers and asset tables.
    Texture_Install();
    SpriteModule_Install();
    Shader_Install();
    Effects_Install();
    Path_Install();
    Tags_Install();
    DrawnSprites_Install();
    Language_Install();
    Timeline_InstallReader();
    Sequence_InstallReaders();
    Audio_InstallChunkReaders();
    VM_RegisterCodeChunkReader();
    Object_InstallLoadSteps();
    Extension_Install(g_CommandLineSettings.extensionCallsOff);
    g_CodeInterpreter = Interpret;

    // Graphics services.
    ViewMapping_Reset();
    VertexBuffer_InstallHooks();
    static bool checkedModeListened = false;
    if (!checkedModeListened) Runner_AddReleaseModeListener(CheckedModeChanged);
    checkedModeListened = true;

    // Rooms as the other modules see them.
    g_RoomsUpcalls.roomIsCurrent = RoomIsCurrent;
    g_RoomsUpcalls.forEachActive = ForEachActive;
    g_RoomsUpcalls.forEachDeactivated = ForEachDeactivated;
    g_GraphicsUpcalls.roomSize = RoomSize;
    g_GraphicsUpcalls.runIdleWork = Run_IdleWork;
    g_GraphicsUpcalls.viewCameraId = ViewCameraId;
    g_GraphicsUpcalls.roomPersistent = RoomPersistent;
    g_GraphicsUpcalls.currentViews = CurrentViews;
    g_GraphicsUpcalls.viewsEnabled = ViewsEnabled;
    g_GraphicsUpcalls.cameraTargetPosition = Instance_FollowedPosition;
    g_GraphicsUpcalls.frameCount = FrameCount;
    g_GraphicsUpcalls.createScriptInstance = CameraScriptInstance;
    g_GraphicsUpcalls.deleteScriptInstance = CameraDropScriptInstance;
    g_GraphicsUpcalls.swapCurrentEventObject = SwapCurrentEventObject;

    g_SpriteMetric = SpriteMetric;
    g_SpritesUpcalls.imageIndex = Instance_GetImageIndex;
    g_SpritesUpcalls.spriteChanged = Sprite_InvalidateInstanceBBoxes;
    g_SpritesUpcalls.readSequence = Sequence_ReadEmbedded;
    g_SpritesUpcalls.releaseSequence = Sequence_ReleaseEmbedded;
    g_SpritesUpcalls.copySequence = Sequence_CopyEmbedded;
    g_SpritesUpcalls.sequenceInfo = SequenceScript_AddSpriteInfo;
    g_SpritesUpcalls.sequenceSpeed = SequenceScript_SpriteSpeed;
    g_SpritesUpcalls.setSequenceSpeed = SequenceScript_SetSpriteSpeed;
    g_LayerExists = Layer_ExistsInCurrentRoom;
    g_LayerMoveInstance = Layer_MoveInstanceToLayerId;

    // Audio starts with the game data and stops with the pass; "-noaudio"
    // keeps it silent for this pass.
    Audio_SetNoAudio(g_CommandLineSettings.audioOff);
    // Debug mode shows the physics world's failed checks to the player.
    if (g_CommandLineSettings.debugMode) Physics_InstallAssertHandler();
    else Physics_RemoveAssertHandler();
    g_DataFileUpcalls.audioInit = Audio_Init;
    g_DataFileUpcalls.audioStart = Audio_PrepareSounds;
    // Once the scripts are bound, sequences bind their event functions.
    g_DataFileUpcalls.sequencesPrepare = Sequence_PrepareAll;
    g_DataFileUpcalls.resetSequences = Sequence_ForgetLoaded;

    FunctionResource_InstallHooks();
    g_BuiltinsUpcalls.appendRoom = Room_Append;
    g_BuiltinsUpcalls.addObject = Object_Add;
    g_BuiltinsUpcalls.resourceCounts = ResourceCounts;
    g_GraphicsUpcalls.isVersion2 = IsVersionTwo;
    g_RoomsUpcalls.cursorSprite = Global_GetCursorSprite;
    g_RoomsUpcalls.cursorFrame = CursorFrame;
    g_RoomsUpcalls.pathExists = PathExists;
    g_RoomsUpcalls.pathClear = PathClear;
    g_RoomsUpcalls.pathSetKind = PathSetKind;
    g_RoomsUpcalls.pathSetClosed = PathSetClosed;
    g_RoomsUpcalls.pathAddPoint = PathAddPoint;
    g_RoomsUpcalls.pathLength = PathLength;

    // Particle systems: drawn by their layer elements or by depth, carried
    // across rooms, moved after each event stage.
    g_RoomsUpcalls.particleMaxDrawDepth = ParticleSystem_MaxDrawDepth;
    g_RoomsUpcalls.particleNextDrawDepth = ParticleSystem_NextDrawDepth;
    g_RoomsUpcalls.particleDrawAtDepth = ParticleSystem_DrawAtDepth;
    g_RoomsUpcalls.particleSystemDraw = ParticleSystem_DrawElement;
    g_RoomsUpcalls.particleRoomEnd = Particle_RoomEnd;
    g_RoomsUpcalls.particleRoomStart = ParticleRoomStart;
    g_RoomsUpcalls.particlePendingChanges = Particle_ProcessPendingDepthChanges;
    g_ParticlesUpcalls.gameSpeed = GameSpeed;

    // Physics worlds with their rooms, bodies with their instances.
    Physics_InstallRoomHooks();
    g_PhysicsGameSpeed = PhysicsGameSpeed;
    g_ParticlesUpcalls.framesLastSecond = FramesLastSecond;

    // The mouse, the GUI settings and the application surface as graphics
    // reads them for the window builtins and the GUI transform.
    g_GraphicsUpcalls.clientMouse = ClientMouse;
    g_GraphicsUpcalls.viewMouseX = ViewMouseX;
    g_GraphicsUpcalls.viewMouseY = ViewMouseY;
    g_GraphicsUpcalls.roomMouseX = RoomMouseX;
    g_GraphicsUpcalls.roomMouseY = RoomMouseY;
    g_GraphicsUpcalls.guiSettings = CurrentGuiSettings;
    g_GraphicsUpcalls.appSurfaceSize = AppSurfaceSize;
    g_GraphicsUpcalls.appSurfaceWindowRect = AppSurface_GetWindowRect;

    // The debug overlay's switch.
    g_BuiltinsUpcalls.overlayFlags = OverlayFlags;
    g_RunnerPlatform.drawText = DrawText;
    g_RunnerPlatform.textWidth = TextWidth;
    Gamepad_SetWindowActiveQuery(WindowActive);
    Runner_InstallAsyncDelivery();

    // Skeleton sprites: their loading, drawing and collisions, the game's
    // frame rate they count frames in, and the event map of their events.
    Skeleton_Install();
    g_SkeletonUpcalls.gameFrameRate = SkeletonGameFrameRate;
    g_SkeletonUpcalls.setEventData = Global_SetEventData;

    // The remote debugger (on only when the command line asks for it).
    g_DebuggerUpcalls.setFramePacing = DebuggerSetFramePacing;
    g_DebuggerUpcalls.setProfiling = Profiler_SetEnabled;
    g_DebuggerUpcalls.requestRestart = Run_RequestRestart;
    g_DebuggerUpcalls.processMessages = DebuggerProcessMessages;
    g_DebuggerUpcalls.fpsReal = DebuggerFpsReal;
    g_DebuggerUpcalls.fps = DebuggerFps;
    g_DebuggerUpcalls.pickInstance = DebuggerPickInstance;
    g_DebuggerUpcalls.frameLock = Run_FrameLock;
    g_DebuggerUpcalls.writeProfile = Profiler_WriteToBuffer;
    g_ProfilerHooks.gameFile = ProfiledGameFile;
    g_ProfilerHooks.builtinName = ProfiledBuiltinName;
    g_ProfilerHooks.scriptName = ProfiledCodeName;
    // What the runtime tells it: messages, console text, modal dialogs and
    // the runtime errors that halt the game while a host is connected.
    g_BuiltinsUpcalls.addOutput = RemoteDebugger_AddMessage;
    g_BuiltinsUpcalls.modalDialog = DebuggerModalDialog;
    g_GraphicsUpcalls.debuggerMessage = RemoteDebugger_AddMessage;
    g_ErrorContext.debuggerOutput = Debug_CaptureConsole;
    g_ErrorContext.debuggerHaltOnError = RemoteDebugger_HaltOnError;

    // Sequence elements: their instances, drawing and events.
    SeqPlayback_Install();
    g_SeqPlaybackUpcalls.gameFps = SkeletonGameFrameRate;
    g_SeqPlaybackUpcalls.setEventData = Global_SetEventData;
    g_SeqPlaybackUpcalls.eventData = Global_GetEventData;
    g_SeqPlaybackUpcalls.asyncLoad = Global_GetAsyncLoad;
    g_SeqPlaybackUpcalls.performOnObjects = Run_PerformOnObjects;

    Runner_InstallRollback();
}

void Runner_InstallRollback() {
    // Rollback sessions drive the frame through its stages.
    g_RollbackUpcalls.frameStart = [] { Run_HookCollectorMarker(nullptr); };
    g_RollbackUpcalls.input = [] { Run_HookInputStage(nullptr); };
    g_RollbackUpcalls.update = [] { Run_UpdateForHook(nullptr); };
    g_RollbackUpcalls.draw = [] { Run_HookDrawStage(nullptr); };
    g_RollbackUpcalls.collect = [] { Run_HookCollectStage(nullptr); };
    g_RollbackUpcalls.pendingRoom = [] { return Run_HookHandlePendingRoom(nullptr); };
    g_RollbackUpcalls.installHook = RollbackInstallHook;
    g_RollbackUpcalls.gameFps = [] { return FrameClock_GetFPS(&g_GameClock); };
}

// ---- Frame stages ----

void Stage_InputStart() {
    RefreshViewHost();
    IO_StartFrame();
    OS_UpdatePauseEvent();
}

void Stage_RoomLayers() {
    Room_LayerStepCurrent();
    Room_StepElementAnimation(g_RunRoom, FrameClock_GetFPS(&g_GameClock));
}

void Stage_Collisions() { Event_ProcessCollisionEvents(PerformCollision); }

void Stage_TextureLoads() {
    g_TextureLoadManager.Update();
    RoomPages_FrameBoundary(g_RunRoom);
    TexturePrefetch_FrameBoundary();
    // Pages let go leave their decode buffers' and the renderer's freed
    // memory in the C heap: it goes back to the system, at most once a
    // second (a trim walks the heap).
    static int32_t framesSinceTrim = 0;
    bool released = TextureResidency_FrameBoundary() > 0;
    if (++framesSinceTrim >= 30 && (released || framesSinceTrim >= 300)) {
        malloc_trim(0);
        framesSinceTrim = 0;
    }
}

void Stage_Async() { AsyncRequest_ProcessPending(); }

void Runner_InstallAsyncDelivery() { AsyncRequest_SetDeliveryCallback(DeliverAsyncEvent, nullptr); }

void Runner_ShutdownModules() {
    // Sockets first: a packet still arriving must find no half-torn runner.
    RemoteDebugger_Stop();
    Network_Shutdown();
    // The video session thread converts into its picture and feeds the sound
    // output: it ends before either goes.
    Video_Shutdown();
    // Sounds, shaders and textures point into the game data file: they go first.
    Audio_Shutdown();
    g_EffectsManager.Reset();
    Shader_Reset();
    Background_Reset();
    // The built-in font owns a page: it gives it back before the table goes,
    // so a later pass makes it afresh instead of drawing from a freed page.
    Text_Shutdown();
    Texture_FreeAll();
    Camera_Reset();
    TimeLine_Reset();
    MotionGrid_DestroyAll();
    Gif_CloseAll();
    Gestures_Clear();
    // Time sources hold script callbacks: they go before the collector frees everything.
    TimeSource_ResetAll();
    Particle_Shutdown();
    Physics_ForgetCopiedWorlds();
    Sequences_FreeAll();
    FunctionResource_Reset();
    // Pads point into the mapping database, which the next pass fills again;
    // the recording or playback file of the pass is closed.
    IO_Shutdown();
}
