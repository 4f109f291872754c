// Start-up: from the game data file to the first room, and back to nothing.
#include <cstdlib>
#include <ctime>

#include "runtime/debugger/RemoteDebugger.h"
#include "runtime/sprites/Background_Class.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Crc32.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/builtins/Function_Instance.h"
#include "runtime/input/Gamepad.h"
#include "runtime/input/IO_Main.h"
#include "runtime/rooms/EffectsManager.h"
#include "runtime/rooms/EventDispatch.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/Object_Lists.h"
#include "runtime/rooms/Room.h"
#include "runtime/loop/CommandLine.h"
#include "runtime/core/Console.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/values/ErrorReport.h"
#include "runtime/loop/HighScore.h"
#include "runtime/loop/Profiler.h"
#include "runtime/loop/RunCommands.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/loop/SaveGame.h"
#include "runtime/interpreter/VM.h"
#include "runtime/extensions/Extension_Class.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/datafile/Options.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/core/Support_Various.h"
#include "runtime/rooms/BuiltinTable.h"
#include "runtime/loop/GlobalVariables.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/particles/Particle.h"

void Method_ResetForTests();
void RunLoop_InstallInputHost();
void RunLoop_ResetFrameState();

namespace {

void (*g_OtherBuiltins)() = nullptr;

// The builtin registration of the first pass, with the loop's own added.
void RegisterBuiltinGroups() {
    if (g_OtherBuiltins) g_OtherBuiltins();
    if (Function_Find("room_goto") < 0) Run_RegisterBuiltins();
}

bool Runner_InitGraphics() {
    if (!g_RunnerPlatform.initGraphics) return true;  // headless: no graphics
    DebugConsole.Output("GR_D3D_Init()\n");
    if (!g_RunnerPlatform.initGraphics((int)g_GameHeader.windowWidth, (int)g_GameHeader.windowHeight)) return false;
    DebugConsole.Output("Background_InitTextures()\n");
    Background_InitTextures();
    DebugConsole.Output("Sprite_InitTextures()\n");
    return true;
}

}  // namespace

void Run_RegisterBuiltins() {
    EventDispatch_RegisterBuiltins();
    RunCommands_RegisterBuiltins();
    FunctionInstance_RegisterMovedBuiltins();
    FunctionGame_RegisterMovedBuiltins();
}

bool Runner_Startup(const char* gameFile) {
    DebugConsole.Output("Create Error Form\n");
    DebugConsole.Output(
        "\n***************************************\n*     Varn Games Runner v%d.%d(%d)[r%d]    *\n"
        "***************************************\t \n",
        2022, 11, 1, 75);
    if (Variable_BuiltinCount() == 0) Variable_InitBuiltins();
    GlobalVariables_Install();
    Runner_InstallModules();
    if (g_DataFileUpcalls.registerBuiltins != RegisterBuiltinGroups) {
        g_OtherBuiltins = g_DataFileUpcalls.registerBuiltins;
        g_DataFileUpcalls.registerBuiltins = RegisterBuiltinGroups;
    }
    if (!g_DataFileUpcalls.gamePrepare) g_DataFileUpcalls.gamePrepare = Game_Prepare;
    if (!RunnerLoadGame(gameFile)) return false;

    DebugConsole.Output("Get Resolution\n");
    if (!GameData_ReadHeaderChunks()) {
        RunnerConsole.Output("Failed to load the game\n");
        return false;
    }
    DebugConsole.Output("Create Window\n");
    if (g_RunnerPlatform.createWindow &&
        !g_RunnerPlatform.createWindow((int)g_GameHeader.windowWidth, (int)g_GameHeader.windowHeight))
        return false;
    DebugConsole.Output("Init Graphics\n");
    if (!Runner_InitGraphics()) return false;
    DebugConsole.Output("IO Init\n");
    IO_Init();
    Gamepad_SetStandardPolling((g_GameHeader.usageFlags & GameFormat::Header::UsageGamepads) != 0);
    Gamepad_CreateSlots(g_CommandLineSettings.directInputOff);
    DebugConsole.Output("Process Messages\n");
    if (g_RunnerPlatform.processMessages) g_RunnerPlatform.processMessages();
    DebugConsole.Output("Splash!\n");
    if (!ErrorContext_IsHeadless() && g_RunnerPlatform.showSplash) g_RunnerPlatform.showSplash();
    DebugConsole.Output("Start Frame\n");
    DebugConsole.Output("Part Create Textures\n");
    Particle_CreateShapeTextures();
    DebugConsole.Output("Debug Init Remote Interface\n");
    RemoteDebugger_Start();
    DebugConsole.Output("VM Init\n");
    // The interpreter's settings: "-trace" or the options file's Trace key,
    // and the message pump of long loops.
    g_VMTrace = g_CommandLineSettings.scriptTrace || g_IniOptions.trace;
    if (g_RunnerPlatform.processMessages) g_VMProcessMessages = g_RunnerPlatform.processMessages;
    VM_Init();
    DebugConsole.Output("Create Load Form\n");
    DebugConsole.Output("Do The Work\n");
    std::srand((unsigned)std::time(nullptr));
    Crc32_InitTable();
    if (!Runner_LoadGameDataStep()) {
        RunnerConsole.Output("Failed to load the game\n");
        return false;
    }
    return Runner_StartLoadedGame();
}

bool Runner_StartLoadedGame() {
    GlobalVariables_Install();
    if (!g_DataFileUpcalls.gamePrepare) g_DataFileUpcalls.gamePrepare = Game_Prepare;
    g_GameMajorVersion = (int32_t)g_GameHeader.majorVersion;
    g_ErrorContext.headerMajorVersion = (int32_t)g_GameHeader.majorVersion;
    GlobalVariables_Reset();
    OutputConsole.Output("Variable_Global_Init()\n");
    Variable_Global_Init();
    // No particle type or system is left from a previous pass; the game's
    // own shape images (read with the data file) replace the built-in looks.
    Particle_Reset();
    Particle_LoadShapeImages();
    OutputConsole.Output("PrepareGame()\n");
    if (!PrepareGame()) return false;
    HighScore_StartUp();
    Profiler_StartRun(g_CommandLineSettings.profileDumpFile.c_str(), g_CommandLineSettings.profileDumpInterval);
    RemoteDebugger_WaitForHost();
    OutputConsole.Output("Run_Start\n");
    Run_Start();
    return true;
}

bool Game_Prepare() {
    if (g_GameHeader.IsVersionTwo()) FrameClock_SetFPS(&g_GameClock, g_GameHeader.gameSpeed);
    GlobalVariables_PrepareGame();
    g_RunTiming.drawnFrames = 0;
    return true;
}

void Run_Start() {
    if (!g_Running) {
        g_Running = true;
        Run_InitGame();
    }
    int64_t now = Timing_Time();
    g_RunTiming.workStart = now;
    g_RunTiming.secondStart = now;
    g_RunTiming.framesThisSecond = 0;
    if (g_RunnerPlatform.processMessages) g_RunnerPlatform.processMessages();
    OutputConsole.Output("**********************************.\n");
    OutputConsole.Output("Entering main loop.\n");
    OutputConsole.Output("**********************************.\n");
}

void Run_InitGame() {
    g_EffectsManager.InitRoomLayers();
    OutputConsole.Output("Done g_EffectsManager.Init()\n");
    OutputConsole.Output("Done RenderStateManager\n");
    Object_BuildEventLists();
    OutputConsole.Output("Done ObjectLists\n");
    if (!Extension_Initialize()) return;
    OutputConsole.Output("Done Extension_Initialize\n");
    InstanceLifetime_InstallTargetHooks();
    RunLoop_InstallInputHost();
    InstanceLifetime_ContinueIds((int32_t)g_GameHeader.lastInstanceId);
    Room_SizeLiveTable(Room_GetCount());
    if (Run_PersistentCarryCount() > 0) {
        // Persistent instances of the previous pass do not survive a restart.
        OutputConsole.Output("Doing Persistent Instances\n");
        Run_FreePersistentCarry();
        OutputConsole.Output("Done Persistent Instances\n");
    }
    switch (PendingRoom) {
        case PENDING_QUIT:
        case PENDING_END_GAME:
            RunnerConsole.Output("Game ended before loading first room\n");
            g_Running = false;
            return;
        case PENDING_NONE:
        case PENDING_RESTART:
        case PENDING_LOAD_GAME:
            PendingRoom = Room_First();
            break;
        default:
            break;
    }
    OutputConsole.Output("About to startroom\n");
    Run_StartRoom(PendingRoom, true);
    if (PendingRoom >= 0) Run_SwitchRoom(PendingRoom);
}

void Runner_ShutdownGame() {
    Run_EndGame();
    // The thread's last batch is freed and the roots are forgotten: nothing
    // collects again before everything is freed below.
    GC_Shutdown();
    Extension_EndRun();
    Profiler_EndRun();
    HighScore_ShutDown();
    SaveGame_Reset();
    Run_FreePersistentCarry();
    g_ObjectChangedList.clear();
    g_DepthChangedList.clear();
    g_ActivationChangedList.clear();
    InstanceMap_Clear();
    EventDispatch_Reset();
    InstanceLifetime_Reset();
    g_Running = false;
    PendingRoom = PENDING_NONE;
    g_GameClock = FrameClock();
    g_RunTiming = RunFrameTiming();
    RunLoop_ResetFrameState();
    g_EventStamp = 0;
    Runner_ShutdownModules();
    GameData_Free();
    GlobalVariables_Free();
    Error_ResetState();
    g_GlobalObject = nullptr;
    GC_FreeAll();
    GC_StopThread();
    g_ObjectContainer = nullptr;
    Instance_ResetSharedPrototype();
    Method_ResetForTests();
    Function_Reset();
    Variable_ResetBuiltins();
    Variable_InitNameTables(0, 0);
    g_DataFileUpcalls.registerBuiltins = g_OtherBuiltins;
    g_OtherBuiltins = nullptr;
    Profiler_Shutdown();
}
