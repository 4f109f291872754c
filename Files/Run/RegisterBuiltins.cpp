// Registration of every builtin family, in the order of its groups.
#include "Files/Run/RegisterBuiltins.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Code/Code.h"
#include "Files/Code/Exception.h"
#include "Files/Code/Function.h"
#include "Files/Code/GC.h"
#include "Files/Font/Font_Text.h"
#include "Files/Function/Function_Data_Structures.h"
#include "Files/Function/Function_Date.h"
#include "Files/Function/Function_Debug.h"
#include "Files/Function/Function_Event.h"
#include "Files/Function/Function_File.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Instance.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Function/Function_Math.h"
#include "Files/Function/Function_Object.h"
#include "Files/Function/Function_Resource.h"
#include "Files/Function/Function_Variable.h"
#include "Files/Function/Varn_Functions.h"
#include "Files/Graphics/Camera.h"
#include "Files/Graphics/DrawState.h"
#include "Files/Graphics/GpuStateBuiltins.h"
#include "Files/Graphics/Shader.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/SurfaceDraw.h"
#include "Files/Graphics/TextureGroupBuiltins.h"
#include "Files/Graphics/TexturePage.h"
#include "Files/Graphics/VertexBuffer.h"
#include "Files/Graphics/Window.h"
#include "Files/IO/Gamepad.h"
#include "Files/IO/IO_Builtins.h"
#include "Files/IO/InputRecord.h"
#include "Files/Path/Path.h"
#include "Files/Room/CollisionQuery.h"
#include "Files/Room/Room_Elements.h"
#include "Files/Room/Room_Layers.h"
#include "Files/Run/Console.h"
#include "Files/Run/HighScore.h"
#include "Files/Run/RunnerPaths.h"
#include "Files/Run/SaveGame.h"
#include "Files/Sound/Audio_Engine.h"
#include "Files/Sprite/Sprite_Class.h"
#include "Files/Tags/TagManager.h"
#include "Files/Timeline/Timeline.h"
#include "Files/VM/VM.h"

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
    DebugConsole.Output("Misc..\n");
    EventSpeed_RegisterBuiltins();
    Debug_RegisterBuiltins();
    VM_RegisterBuiltins();
    DebugConsole.Output("Time..\n");
    Date_RegisterBuiltins();
    DebugConsole.Output("DS..\n");
    DS_RegisterBuiltins();
    DebugConsole.Output("Sound..\n");
    Audio_RegisterBuiltins();
    DebugConsole.Output("Physics..\n");
    DebugConsole.Output("Gamepad..\n");
    Gamepad_RegisterBuiltins();
    Gamepad_Init();
    DebugConsole.Output("Buffers..\n");
    Buffer_RegisterBuiltins();
    SaveGame_RegisterBuiltins();
    DebugConsole.Output("Networking..\n");
    DebugConsole.Output("Shaders..\n");
    Shader_RegisterBuiltins();
    DebugConsole.Output("Varn..\n");
    Platform_RegisterBuiltins();
    Win8_RegisterBuiltins();
    Layer_RegisterBuiltins();
    Function_Add("tileset_get_name", TextureGroup_TilesetGetName, 1);
    DebugConsole.Output("Multiplayer..\n");
    DebugConsole.Output("Fini\n");
}
