// RunnerMain: the runner program's entry, restart loop and frame loop.
#include "runtime/linux/RunnerMain.h"

#include "runtime/builtins/Function_Interaction.h"
#include "runtime/debugger/RemoteDebugger.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "runtime/builtins/Function_Interaction.h"
#include "runtime/debugger/RemoteDebugger.h"
#include "runtime/core/FrameTrace.h"
#include "runtime/input/InputRecord.h"
#include "runtime/linux/MemoryLog.h"
#include "runtime/linux/RunnerCheckpoint.h"
#include "runtime/loop/CommandLine.h"
#include "runtime/loop/DebugOverlay.h"
#include "runtime/graphics/BaseSizeDraw.h"
#include "runtime/graphics/DrawStateList.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GfxDevice.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/TexturePrefetch.h"
#include "runtime/graphics/Visibility.h"
#include "runtime/loop/ProcessState.h"
#include "runtime/loop/RegisterBuiltins.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/rooms/Room.h"
#include "runtime/loop/Splash.h"
#include "runtime/datafile/GameData.h"
#include "runtime/datafile/GameImage.h"
#include "runtime/values/Error.h"
#include "runtime/core/Random.h"
#include "runtime/core/Support_Various.h"
#include "runtime/linux/ErrorDialog.h"
#include "runtime/core/ErrorContext.h"
#include "runtime/core/FileSystem.h"
#include "runtime/linux/MainWindow.h"
#include "runtime/graphics/sdl/PlatformWindow.h"
#include "runtime/linux/RunnerGraphics.h"
#include "runtime/core/JobWorkerPool.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/builtins/BuiltinsUpcalls.h"
#include "runtime/core/Console.h"

namespace {

constexpr size_t kLongestEncodedName = 2048;
// How long the start-up waits at most for the first room's pages.
constexpr int64_t kFirstRoomPagesMicros = 1'500'000;

bool Headless() { return Platform_HeadlessRequested() || g_CommandLineSettings.headless; }

// ---- Start-up steps the program provides -------------------------------------

bool CreateWindowStep(int width, int height) { return Window_Create(width, height); }

void SplashStep() { Splash_Show(Headless(), Runner_ProcessMessages); }

// After each present the frame loop learns whether the display paced the
// frame; when it cannot (no device, no vertical-blank wait, sleep timing
// chosen) the loop sleeps to the room speed itself.
void EndFrameStep(bool present, int swapInterval) {
    RunnerGraphics_EndFrame(present, swapInterval);
    g_Pacing.vsyncFallback = !RunnerGraphics_PresentPaces();
}

bool InitGraphicsStep(int width, int height) {
    if (!RunnerGraphics_Init(width, height)) return false;
    Runner_InstallGraphicsStages();
    return true;
}

// The player picks the game file when none lies beside the program.
bool ChooseGameFile(char* path, size_t capacity) {
    std::string chosen;
    if (!Dialog_DesktopPlatform().openFile("All Files (*.*)|*.*", "", Runner_GetExecutableFolder().c_str(),
                                           "Choose the game file", &chosen) ||
        chosen.empty() || chosen.size() >= capacity)
        return false;
    std::memcpy(path, chosen.c_str(), chosen.size() + 1);
    return true;
}

// show_debug_message and its kin: the runner's console, so the lines reach
// standard output (and the "-debugoutput" file when one was given).
void WriteDebugMessage(const char* text) { RunnerConsole.Output("%s", text); }

// The draw states a software renderer builds ahead: the list recorded with
// the program, or the one KV_DRAW_STATES names (a file), none with
// KV_DRAW_STATES=0; KV_DRAW_STATES_RECORD names a file the states met are
// added to (benchmarks/record_draw_states.sh makes the list with it).
// KV_BASE_SIZE=0 draws the application surface at its own size always, as
// a device with a GPU does, and KV_SURFACE_MAPPED=0 draws it onto the window
// through the game's program always, where it would be mapped on our side
// (tests compare the pictures).
void ChooseBaseSize() {
    const char* v = std::getenv("KV_BASE_SIZE");
    if (v && std::strcmp(v, "0") == 0) BaseSize_SetEnabled(false);
    const char* mapped = std::getenv("KV_SURFACE_MAPPED");
    if (mapped && std::strcmp(mapped, "0") == 0) Surface_SetMappingEnabled(false);
}

void ChooseDrawStates() {
    const char* record = std::getenv("KV_DRAW_STATES_RECORD");
    if (record && *record) DrawStateList_SetRecordPath(record);
    const char* named = std::getenv("KV_DRAW_STATES");
    if (named && std::strcmp(named, "0") == 0) return;
    std::string text;
    std::string where = "the recorded list";
    if (named && *named) {
        where = named;
        FILE* f = std::fopen(named, "rb");
        if (!f) {
            RunnerConsole.Output("Draw states are not built ahead: cannot read %s\n", named);
            return;
        }
        char buffer[65536];
        size_t got;
        // A list is a few dozen lines; more than a few megabytes is no list.
        while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0 && text.size() < (8u << 20)) text.append(buffer, got);
        std::fclose(f);
    } else {
        text = DrawStateList_Recorded();
    }
    std::vector<DrawStateRecord> states;
    std::string error;
    if (!DrawStateList_Parse(text, &states, &error)) {
        RunnerConsole.Output("Draw states are not built ahead: %s, %s\n", where.c_str(), error.c_str());
        return;
    }
    DrawStateList_SetAhead(std::move(states));
}

// One save folder serves one running game. A second game on it would keep
// its own idea of the progress in memory, and its full saves write every
// mark from there: what the first saved meanwhile would be written over.
// The second game does not start and says why; the first plays on.
bool PrepareHoldingSaveFolder() {
    if (!Runner_HoldSaveDirectory()) {
        const std::string text = "Unable to start the game: another copy of it is running with the save folder " +
                                 Runner_GetSaveDirectory() +
                                 " (close that one first; this one does not start, so neither writes over the "
                                 "other's progress)";
        GameData_NoteError(text.c_str(), true);
        Runner_ShowMessageBox(text.c_str());
        return false;
    }
    return Game_Prepare();
}

void InstallPlatformHooks() {
    ErrorDialog_Install();
    g_DataFileUpcalls.gamePrepare = PrepareHoldingSaveFolder;
    // A full log or save over the file-size limit fails its write, not the game.
    FS_IgnoreFileSizeLimitSignal();
    ChooseDrawStates();
    ChooseBaseSize();
    // Page textures are made on a thread of their own where the device can,
    // out of the frames' way; KV_TEXTURE_MAKER=0 keeps them to the main
    // thread (to compare).
    const char* maker = std::getenv("KV_TEXTURE_MAKER");
    Gfx_SetTexturesMadeElsewhere(!(maker && std::strcmp(maker, "0") == 0));
    g_BuiltinsUpcalls.write = WriteDebugMessage;
    if (!g_DataFileUpcalls.registerBuiltins) g_DataFileUpcalls.registerBuiltins = Runner_RegisterAllBuiltins;
    // Headless runs never ask: without a game they end with the message.
    g_DataFileUpcalls.chooseGameFile = Headless() ? nullptr : ChooseGameFile;
    g_RunnerPlatform.createWindow = CreateWindowStep;
    g_RunnerPlatform.processMessages = Runner_ProcessMessages;
    g_RunnerPlatform.showSplash = SplashStep;
    g_RunnerPlatform.initGraphics = InitGraphicsStep;
    // A desktop run shows its dialogs; a headless one answers them unseen.
    const char* headless = std::getenv("KV_HEADLESS");
    if (!(headless && *headless)) Dialog_SetPlatform(&Dialog_DesktopPlatform());
    // The error dialog is this program run again as its helper, so the game
    // keeps its window presented while the box is up.
    if (Headless()) ErrorDialog_SetHelper({}, nullptr);
    else ErrorDialog_SetHelper({"/proc/self/exe", ERRORDIALOG_HELPER_SWITCH}, Runner_KeepWindowUp);
}

// The absolute form of a path (relative ones are taken from the current folder).
std::string Absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return path;
    std::string base = cwd;
    if (base.empty() || base.back() != '/') base += '/';
    return base + path;
}

// "data.win" beside the program becomes the game file when it opens.
void FindGameBesideProgram() {
    std::string beside = Runner_GetExecutableFolder() + "data.win";
    g_CommandLineSettings.gamePath = FS_CanOpen(beside.c_str()) ? beside : std::string();
}

// A failure of the game data file's readers is no script error: no script
// runs while the file loads. While the game starts, such a failure is shown
// as what it is, naming the file; every other error goes to the usual report.
ErrorReporter g_StartupReporter = nullptr;

void ReportDuringStartup(const char* message) {
    const char* loadError = GameData_LastError();
    if (message && *message && !g_StackTraceHead && std::strcmp(message, loadError) == 0) {
        std::string why = message;
        while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
        const char* file = g_GameData.fileName && *g_GameData.fileName ? g_GameData.fileName : "data.win";
        std::string text = std::string("Unable to load game!!: ") + file + ": " + why;
        GameData_NoteError(text.c_str(), true);
        Runner_ShowMessageBox(text.c_str());
        return;
    }
    g_StartupReporter(message);
}

// One pass of the restart loop after the command line is parsed.
void RunPass() {
    CommandLineSettings& s = g_CommandLineSettings;
    InstallPlatformHooks();
    g_ProcessState.quitRequested = false;

    // "-record" and "-playback" files are opened by the input layer's start-up.
    InputRaw_Configure(nullptr, false);
    if (!s.recordFile.empty()) InputRaw_Configure(s.recordFile.c_str(), false);
    if (!s.playbackFile.empty()) InputRaw_Configure(s.playbackFile.c_str(), true);
    JobWorkerPool_Init(&g_JobWorkerPool);
    if (!JobWorkerPool_StartThreads(&g_JobWorkerPool)) std::fprintf(stderr, "Not every job worker could be started\n");
    GameData_ClearLastError();
    g_StartupReporter = Error_SetReporter(ReportDuringStartup);
    // A seeded test run starts every pass (a restart too) from its seed.
    Runner_SeedFromEnvironment();
    Checkpoint_PrepareRun();
    // "-game" with nothing after it names no file: that is the fault, not a
    // missing data.win beside the program.
    bool started = !s.gameNotNamed && Runner_Startup(s.gamePath.c_str());
    Error_SetReporter(g_StartupReporter);
    Runner_ApplyGameSleepMargin();
    if (s.gameNameTooLong) {
        std::fprintf(stderr, "The game could not be started: the data file's name after \"-game\" is too long (%d bytes or more)\n",
                     (int)COMMANDLINE_TOKEN_BUFFER);
        if (g_ExitCode == 0) g_ExitCode = 1;
    } else if (s.gameNotNamed) {
        std::fprintf(stderr, "The game could not be started: \"-game\" is not followed by the name of a data file\n");
        if (g_ExitCode == 0) g_ExitCode = 1;
    } else if (!started && GameData_LastErrorShown()) {
        // The message box has said what was missing, and where.
        if (g_ExitCode == 0) g_ExitCode = 1;
    } else if (!started) {
        std::string why = GameData_LastError() ? GameData_LastError() : "";
        while (!why.empty() && (why.back() == '\n' || why.back() == '\r')) why.pop_back();
        std::fprintf(stderr, "The game could not be started from \"%s\"%s%s\n",
                     s.gamePath.empty() ? "data.win" : s.gamePath.c_str(), why.empty() ? "." : ": ", why.c_str());
        if (g_ExitCode == 0) g_ExitCode = 1;
    } else {
        Window_BringToFront();
        if (!s.headless) {
            // The first room's pages go on the device while the program
            // starts, so its first frames do not wait on their decodes.
            TexturePrefetch_SetUpNamed(kFirstRoomPagesMicros);
            int64_t limit = Runner_FrameLimitFromEnvironment();
            // A test switch that cannot be honoured ends the run before its
            // first frame with a failing code: a test must not pass on a
            // script that never played or a frame count that was not one.
            bool refused = limit == kFrameLimitRefused;
            if (const char* input = std::getenv("KV_INPUT"); input && *input && !refused) {
                bool (*playback)(const char*) = g_RunnerInputPlayback ? g_RunnerInputPlayback : InputPlayback_StartFromFile;
                if (!playback(input)) {
                    std::fprintf(stderr, "KV_INPUT: cannot play back %s\n", input);
                    refused = true;
                }
            }
            int64_t frames = 0;
            g_Pacing.sleepless = Runner_UnpacedFromEnvironment();
            if (refused) g_ExitCode = kTestSwitchRefusedExitCode;
            if (limit == 0 || refused) g_Running = false;
            FrameLog frameLog(std::getenv("KV_FRAME_LOG"));
            MemoryLog memoryLog(std::getenv("KV_MEMORY_LOG"));
            // KV_FRAME_TRACE=path: what the frames of 40 ms or more did.
            bool traced = FrameTrace_Open(std::getenv("KV_FRAME_TRACE"));
            if (traced) Gfx_TimeDraws(true);
            int64_t tracedDraws = Gfx_DrawMicros();
            while (g_Running && !g_ProcessState.quitRequested) {
                Visibility_BeginFrame();
                Run_TimedFrame();
                frameLog.Frame();
                if (traced) {
                    int64_t draws = Gfx_DrawMicros();
                    FrameTrace_Note("draw calls", draws - tracedDraws);
                    tracedDraws = draws;
                    FrameTrace_EndFrame(frames, (int32_t)g_RoomIndex);
                }
                memoryLog.Frame();
                g_RunTiming.fpsReal = RunnerGraphics_FpsReal();
                RunnerGraphics_WriteScreenshotAt(frames + 1);
                if (limit >= 0 && ++frames >= limit && g_Running) {
                    g_ExitCode = 0;
                    g_Running = false;
                }
                // A test run that serves copies of itself from here goes on
                // only in each copy, with the copy's own limit.
                if (Checkpoint_Due() && g_Running) Checkpoint_Serve(&limit, &frames);
                Runner_ProcessMessages();
            }
            if (traced) {
                FrameTrace_Close();
                Gfx_TimeDraws(false);
            }
            RunnerGraphics_WriteScreenshot();
            if (Visibility_Enabled()) Visibility_WriteFromEnvironment();
            // An error that ended the game ends the program with its code.
            if (g_ErrorContext.exitCode != 0 && !refused) g_ExitCode = g_ErrorContext.exitCode;
        }
        g_Running = false;
    }
    // Ends the game (its Game End events) and frees everything the pass made.
    Runner_ShutdownGame();
    JobWorkerPool_Shutdown(&g_JobWorkerPool);
    // Headless runs say how much was drawn at a base size (tests read it).
    if (Platform_HeadlessRequested() && BaseSize_Stats().framesBegun > 0) {
        const BaseSizeStats& b = BaseSize_Stats();
        RunnerConsole.Output("Views at the base size: %llu begun, %llu ended there, %llu shown from it; "
                             "%llu base pictures put on the surface\n",
                             (unsigned long long)b.framesBegun, (unsigned long long)b.framesAtBase,
                             (unsigned long long)b.composites, (unsigned long long)b.resolves);
        RunnerConsole.Output("Batches drawn at the base size on our side: %llu\n",
                             (unsigned long long)BaseSize_BatchesOnOurSide());
        uint64_t learnt = 0, kept = 0;
        BaseSize_Learnings(&learnt, &kept);
        RunnerConsole.Output("Of those under a user program: %llu learnt through it on the device, %llu drawn as "
                             "learnt before\n",
                             (unsigned long long)learnt, (unsigned long long)kept);
        uint64_t letGo = 0, madeAgain = 0;
        BaseSize_PagesHeldApart(&letGo, &madeAgain);
        RunnerConsole.Output("Pages held on our side alone: %llu let go on the device, %llu made again there\n",
                             (unsigned long long)letGo, (unsigned long long)madeAgain);
        uint64_t copies = 0, copiesAhead = 0;
        BaseSize_CopiesAtSetUp(&copies, &copiesAhead);
        RunnerConsole.Output("Page copies for our side made at the pages' setups: %llu, %llu of them numbered where "
                             "decoded ahead\n",
                             (unsigned long long)copies, (unsigned long long)copiesAhead);
        uint64_t fullWidth = 0, quadsOnDevice = 0;
        BaseSize_FullWidthDrawn(&fullWidth, &quadsOnDevice);
        RunnerConsole.Output("Batches drawn at the surface's columns on our side: %llu, %llu of their quads by the device\n",
                             (unsigned long long)fullWidth, (unsigned long long)quadsOnDevice);
        RunnerConsole.Output("Of those at the surface's full size: %llu\n", (unsigned long long)BaseSize_FullSizeDrawn());
        RunnerConsole.Output("Quads stretched past the view drawn as one texel over it: %llu\n",
                             (unsigned long long)b.oneTexelFills);
        RunnerConsole.Output("Quads left out under a later quad drawing the same texels over them: %llu\n",
                             (unsigned long long)b.hiddenQuadsDropped);
    }
    if (Platform_HeadlessRequested() && Surface_MappedCount() > 0)
        RunnerConsole.Output("Surfaces mapped on our side: %llu\n", (unsigned long long)Surface_MappedCount());
    RunnerGraphics_Shutdown();
    Window_Destroy();
    Runner_PrepareRestart();
    // The game path, and with it the game's folder, belongs to one pass.
    s.gamePath.clear();
    g_ProcessState.gameFilePath.clear();
}

bool IsPlainWritableFile(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & S_IWUSR) != 0;
}

// A real folder (not a link) at path, made when missing.
bool EnsureRealFolder(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    return mkdir(path.c_str(), 0777) == 0 || (errno == EEXIST && lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
}

// The parts of an encoded name, or nothing when it would not stay inside its folder.
bool SplitEncodedName(const std::string& name, std::vector<std::string>* parts) {
    parts->clear();
    if (name.size() > kLongestEncodedName || name.find('\\') != std::string::npos) return false;
    size_t start = 0;
    for (;;) {
        size_t at = name.find('@', start);
        std::string part = name.substr(start, at == std::string::npos ? std::string::npos : at - start);
        if (part.empty() || part == "." || part == "..") return false;
        parts->push_back(part);
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts->size() > 1;
}

}  // namespace

void Runner_InstallGraphicsStages() {
    if (!g_RunnerPlatform.startFrame) g_RunnerPlatform.startFrame = RunnerGraphics_StartFrame;
    if (!g_RunnerPlatform.endFrame) g_RunnerPlatform.endFrame = EndFrameStep;
    g_Pacing.vsyncFallback = !RunnerGraphics_PresentPaces();
}

bool Runner_PreInit() {
    DebugOverlay_Reset();
    Timing_SetMessagePump(Runner_ProcessMessages);
    Runner_ProcessMessages();
    return true;
}

int32_t Runner_MoveFolderEncodedFiles(const std::string& folder) {
    std::string base = folder.empty() ? std::string("./") : folder;
    if (base.back() != '/') base += '/';
    DIR* dir = opendir(base.c_str());
    if (!dir) return 0;
    std::vector<std::string> names;
    while (dirent* entry = readdir(dir)) {
        const char* n = entry->d_name;
        if (n[0] == '.' || !std::strchr(n, '@')) continue;
        names.emplace_back(n);
    }
    closedir(dir);
    int32_t moved = 0;
    std::vector<std::string> parts;
    for (const std::string& name : names) {
        if (!IsPlainWritableFile(base + name) || !SplitEncodedName(name, &parts)) continue;
        std::string target = base;
        bool ok = true;
        for (size_t i = 0; i + 1 < parts.size() && ok; ++i) {
            target += parts[i];
            ok = EnsureRealFolder(target);
            target += '/';
        }
        if (!ok) continue;
        target += parts.back();
        struct stat st;
        if (lstat(target.c_str(), &st) == 0) continue;  // never replace what is there
        if (std::rename((base + name).c_str(), target.c_str()) == 0) ++moved;
    }
    return moved;
}

// KV_FRAME_LOG=path: a line per frame, "frame interval_us cpu_us room
// page_decodes page_us end_us main_cpu_us main_wait_us draw_us", the wall
// time since the previous frame ended and the CPU time of the whole process
// (the renderer's threads with it) over it, then the texture pages the main
// thread decoded itself in that frame and its time on page setups
// (decoding, or waiting for a page decoded ahead, and uploading), the
// monotonic clock at the frame's end, so a frame can be found in a profile
// taken on that clock, the main thread's own CPU and its time waiting for a
// core, and its CPU time inside the device's draw calls (where a software
// renderer builds the code of draw states new to it).
FrameLog::FrameLog(const char* path) {
    if (!path || !*path) return;
    file_ = std::fopen(path, "w");
    if (!file_) std::fprintf(stderr, "KV_FRAME_LOG: cannot write %s\n", path);
    Now(&wall_, &cpu_, &mainCpu_, &mainWait_);
    if (file_) Gfx_TimeDraws(true);
    drawMicros_ = Gfx_DrawMicros();
    // The start-up's page setups are not the first frame's.
    TexturePrefetchCounts pages = TexturePrefetch_Counts();
    decodes_ = pages.decodedInPlace;
    pageMicros_ = pages.setupMicros;
}

FrameLog::~FrameLog() {
    if (!file_) return;
    std::fclose(file_);
    Gfx_TimeDraws(false);
}

void FrameLog::Now(int64_t* wall, int64_t* cpu, int64_t* mainCpu, int64_t* mainWait) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    *wall = (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    *cpu = (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    *mainCpu = (int64_t)ts.tv_sec * 1000000 + ts.tv_nsec / 1000;
    // The kernel's scheduler figures of the thread: nanoseconds run, then
    // nanoseconds waited on the run queue (0 where they are not kept).
    *mainWait = 0;
    if (FILE* f = std::fopen("/proc/thread-self/schedstat", "r")) {
        unsigned long long ran = 0, waited = 0;
        if (std::fscanf(f, "%llu %llu", &ran, &waited) == 2) *mainWait = (int64_t)(waited / 1000);
        std::fclose(f);
    }
}

void FrameLog::Frame() {
    if (!file_) return;
    int64_t wall, cpu, mainCpu, mainWait;
    Now(&wall, &cpu, &mainCpu, &mainWait);
    TexturePrefetchCounts pages = TexturePrefetch_Counts();
    // The counts start again at zero when the game restarts.
    if (pages.decodedInPlace < decodes_ || pages.setupMicros < pageMicros_) decodes_ = pageMicros_ = 0;
    int64_t draws = Gfx_DrawMicros();
    std::fprintf(file_, "%lld %lld %lld %d %lld %lld %lld %lld %lld %lld\n", (long long)frame_++, (long long)(wall - wall_),
                 (long long)(cpu - cpu_), (int)g_RoomIndex, (long long)(pages.decodedInPlace - decodes_),
                 (long long)(pages.setupMicros - pageMicros_), (long long)wall, (long long)(mainCpu - mainCpu_),
                 (long long)(mainWait - mainWait_), (long long)(draws - drawMicros_));
    drawMicros_ = draws;
    wall_ = wall;
    cpu_ = cpu;
    mainCpu_ = mainCpu;
    mainWait_ = mainWait;
    decodes_ = pages.decodedInPlace;
    pageMicros_ = pages.setupMicros;
}

int64_t Runner_FrameLimitFromEnvironment() {
    const char* v = std::getenv("KV_FRAMES");
    if (!v || !*v) return -1;
    char* end = nullptr;
    errno = 0;
    long long n = std::strtoll(v, &end, 10);
    if (errno != 0 || *end != 0 || n < 0) {
        std::fprintf(stderr, "KV_FRAMES=%s is not a frame count\n", v);
        return kFrameLimitRefused;
    }
    return (int64_t)n;
}

bool Runner_UnpacedFromEnvironment() {
    const char* v = std::getenv("KV_UNPACED");
    return v && std::strcmp(v, "1") == 0;
}

bool Runner_SeedFromEnvironment() {
    Random_ClearFixedSeed();
    const char* v = std::getenv("KV_SEED");
    if (!v || !*v) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long n = std::strtoull(v, &end, 10);
    if (errno != 0 || *end != 0 || *v < '0' || *v > '9' || n > 0xFFFFFFFFull) {
        std::fprintf(stderr, "KV_SEED=%s is not a seed (a whole number from 0 to 4294967295): the run is not seeded\n", v);
        return false;
    }
    Random_SetFixedSeed((uint32_t)n);
    return true;
}

bool Runner_ReadDebuggerSwitches(const std::vector<std::string>& tokens) {
    RemoteDebuggerConfig& config = g_RemoteDebuggerConfig;
    config = RemoteDebuggerConfig();
    bool sound = true;
    // The port after a switch; -1, said on stderr, when it is not one.
    auto port = [&](size_t* i, const char* what) -> int32_t {
        const std::string name = tokens[*i];
        const std::string text = *i + 1 < tokens.size() ? tokens[++*i] : std::string();
        char* end = nullptr;
        long value = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != 0 || value < 0 || value > 65535) {
            std::fprintf(stderr, "%s needs a port from 0 to 65535, not \"%s\": %s\n", name.c_str(), text.c_str(),
                         what);
            sound = false;
            return -1;
        }
        return (int32_t)value;
    };
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i] == "-debuggerwait") config.waitForHost = true;
        else if (tokens[i] == "-debugger") config.port = port(&i, "the debugger stays off");
        else if (tokens[i] == "-debuggerping") config.pingPort = port(&i, "the runner is not announced");
    }
    if (config.port < 0) {
        config.waitForHost = false;
        config.pingPort = -1;
    }
    g_DebuggerUpcalls.bringToFront = Window_BringToFront;
    return sound;
}

int Runner_Main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], ERRORDIALOG_HELPER_SWITCH) == 0) return ErrorDialog_HelperMain();
    ProcessState_RecordMainThread();
    Timing_Init();
    Runner_GetExecutablePath();
    g_ProcessState.commandTokens.assign(argv, argv + (argc > 0 ? argc : 0));

    Runner_MoveFolderEncodedFiles("./");
    Runner_ReadDebuggerSwitches(g_ProcessState.commandTokens);

    do {
        CommandLineSettings& s = g_CommandLineSettings;
        g_ProcessState.restart = false;
        FindGameBesideProgram();
        Runner_ParseArguments(g_ProcessState.commandTokens);
        g_DebugOverlayFlags = s.debugOverlayFlags;
        // A headless test run has the crash handler too, and its log gets
        // the native stack, so a crash under test names its place.
        Crash_SetNativeStackShown(Platform_HeadlessRequested());
        if (s.minidumpOn) Crash_InstallHandlers();
        else if (Platform_HeadlessRequested()) Crash_InstallHandlers(true);
        s.gamePath = Absolute(s.gamePath);
        g_ProcessState.gameFilePath = s.gamePath;
        if (!Runner_PreInit()) return 0;
        Runner_SetTimerResolution(Runner_MinimumTimerPeriod());
        RunPass();
    } while (g_ProcessState.restart);

    Runner_SetTimerResolution(0);
    return g_ExitCode;
}
