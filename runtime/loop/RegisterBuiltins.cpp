// Registration of every builtin family, in the order of its groups.
#include "runtime/physics/Physics_Builtins.h"
#include "runtime/rollback/RollbackManager.h"
#include "runtime/loop/RegisterBuiltins.h"

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/values/Code.h"
#include "runtime/values/Exception.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/sprites/Font_Text.h"
#include "runtime/builtins/Function_Data_Structures.h"
#include "runtime/builtins/Function_Date.h"
#include "runtime/builtins/Function_Debug.h"
#include "runtime/builtins/Function_Effect.h"
#include "runtime/loop/Function_Event.h"
#include "runtime/builtins/Function_File.h"
#include "runtime/builtins/Function_Game.h"
#include "runtime/builtins/Function_Instance.h"
#include "runtime/builtins/Function_Interaction.h"
#include "runtime/builtins/Function_Math.h"
#include "runtime/builtins/Function_Object.h"
#include "runtime/builtins/Function_Resource.h"
#include "runtime/builtins/Function_Variable.h"
#include "runtime/builtins/Varn_Functions.h"
#include "runtime/extensions/Extension_Class.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/GpuStateBuiltins.h"
#include "runtime/graphics/Shader.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/SurfaceDraw.h"
#include "runtime/sprites/TextureGroupBuiltins.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/VertexBuffer.h"
#include "runtime/graphics/Window.h"
#include "runtime/input/Gamepad.h"
#include "runtime/input/IO_Builtins.h"
#include "runtime/input/InputRecord.h"
#include "runtime/rooms/Path.h"
#include "runtime/rooms/CollisionQuery.h"
#include "runtime/rooms/Room_Elements.h"
#include "runtime/rooms/Room_Draw.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/core/Console.h"
#include "runtime/loop/HighScore.h"
#include "runtime/files/RunnerPaths.h"
#include "runtime/loop/SaveGame.h"
#include "runtime/network/NetCommon.h"
#include "runtime/network/Network.h"
#include "runtime/loop/CommandLine.h"
#include "runtime/audio/Audio_Engine.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/datafile/TagManager.h"
#include "runtime/rooms/Timeline.h"
#include "runtime/interpreter/VM.h"
#include "runtime/particles/Particle.h"
#include "runtime/seqplayback/SeqPlayback.h"
#include "runtime/timesources/TimeSource.h"
#include "runtime/skeleton/SkeletonModule.h"
#include "runtime/video/Video.h"

void Runner_RegisterAllBuiltins() {
    DebugConsole.Output("HighScore..\n");
    HighScore_RegisterBuiltins();
    DebugConsole.Output("Game..\n");
    Code_RegisterBuiltins();
    Exception_RegisterBuiltins();
    GC_RegisterBuiltins();
    Variable_RegisterBuiltins();
    FunctionInstance_RegisterBuiltins();
    FunctionGame_RegisterBuiltins();
    DebugConsole.Output("Math..\n");
    Math_RegisterBuiltins();
    DebugConsole.Output("Graphic..\n");
    Draw_RegisterBuiltins();
    MatrixLight_RegisterBuiltins(true);
    GpuState_RegisterBuiltins(true);
    Window_RegisterBuiltins();
    Surface_RegisterBuiltins();
    SurfaceDraw_RegisterBuiltins();
    ScreenRead_RegisterBuiltins();
    Texture_RegisterBuiltins();
    TextureGroup_RegisterBuiltins();
    Camera_RegisterBuiltins();
    Sprite_RegisterBuiltins();
    RoomDraw_RegisterBuiltins();
    RoomElements_RegisterBuiltins();
    Font_RegisterBuiltins();
    DebugConsole.Output("Action..\n");
    DebugConsole.Output("File..\n");
    File_RegisterBuiltins();
    DebugConsole.Output("Resource..\n");
    Timeline_RegisterBuiltins();
    FunctionObject_RegisterBuiltins();
    FunctionResource_RegisterBuiltins();
    Path_RegisterBuiltins();
    FunctionEffect_RegisterBuiltins();
    Tags_RegisterBuiltins();
    DebugConsole.Output("Interaction..\n");
    FunctionInteraction_RegisterBuiltins();
    Input_RegisterBuiltins();
    InputRecord_RegisterBuiltins();
    Collision_RegisterBuiltins();
    DebugConsole.Output("3D..\n");
    VertexFormat_RegisterBuiltins();
    VertexBuffer_RegisterBuiltins();
    DebugConsole.Output("Particle..\n");
    Particle_RegisterBuiltins();
    SeqPlayback_RegisterBuiltins();
    Skeleton_RegisterBuiltins();
    DebugConsole.Output("Misc..\n");
    EventSpeed_RegisterBuiltins();
    Debug_RegisterBuiltins();
    VM_RegisterBuiltins();
    Extension_RegisterBuiltins();
    DebugConsole.Output("Time..\n");
    Date_RegisterBuiltins();
    TimeSource_RegisterBuiltins();
    DebugConsole.Output("DS..\n");
    DS_RegisterBuiltins();
    DebugConsole.Output("Sound..\n");
    Audio_RegisterBuiltins();
    DebugConsole.Output("Physics..\n");
    Physics_RegisterBuiltins();
    DebugConsole.Output("Gamepad..\n");
    Gamepad_RegisterBuiltins();
    Gamepad_Init();
    DebugConsole.Output("Buffers..\n");
    Buffer_RegisterBuiltins();
    SaveGame_RegisterBuiltins();
    DebugConsole.Output("Networking..\n");
    g_network_debug_dump = g_CommandLineSettings.networkDebug;
    Network_RegisterBuiltins();
    DebugConsole.Output("Shaders..\n");
    Shader_RegisterBuiltins();
    DebugConsole.Output("Varn..\n");
    Platform_RegisterBuiltins();
    Video_RegisterBuiltins();
    Win8_RegisterBuiltins();
    Layer_RegisterBuiltins();
    TextureGroup_RegisterTilesetBuiltins();
    DebugConsole.Output("Multiplayer..\n");
    Rollback_RegisterBuiltins();
    DebugConsole.Output("Fini\n");
}
