#include "runtime/loop/Profiler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "runtime/buffers/IBuffer.h"
#include "runtime/files/LoadSave.h"
#include "runtime/core/Console.h"
#include "runtime/datafile/GameHeader.h"
#include "runtime/core/FileSystem.h"

namespace {

const char* const STAGE_NAMES[] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision", "HandleStep",
    "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists", "HandleAlarm", "HandleMouse",
    "HandleOther", "ParticleSystem_UpdateAll", "DrawRoom", "DrawTheRoom", "GraphicsFlush", "SpriteDraw",
    "SpriteDrawSimple", "SoundTick", "ProcessMessages", "Mainloop_Process", "RoomSpeedSync", "DoAStep",
    "RoundTrip", "ProfileCode", "TickDebugger", "Start_Frame", "End_Frame"};

// The frames, steps and reports around the marker tree (g_ProfileTree).
struct Profiler {
    bool initialised = false, enabled = false, inFrame = false, stream = false, toFile = false;
    int32_t frames = 0;
    uint64_t frameTotal = 0, elapsedTotal = 0, stepTotal = 0;
    int64_t stepStart = 0, lastStep = 0, frameStart = 0;
    std::string file;
    int32_t interval = 0;
    int64_t lastDump = 0;
    std::vector<int32_t> frameStream;
};
Profiler g_P;

int32_t KindOf(uint32_t key) { return (int32_t)(key >> 28); }
int32_t IdOf(uint32_t key) { return (int32_t)(key & 0x0FFFFFFF); }
uint32_t OutKey(uint32_t key) { return (uint32_t)IdOf(key) + (uint32_t)KindOf(key) * 100000u; }

const char* NameOf(uint32_t key, char* scratch, size_t size) {
    int32_t kind = KindOf(key), id = IdOf(key);
    const char* name = nullptr;
    if (kind == PROFILE_KIND_STAGE && id >= 0 && id < (int32_t)(sizeof STAGE_NAMES / sizeof *STAGE_NAMES)) {
        std::snprintf(scratch, size, "[%s]", STAGE_NAMES[id]);
        return scratch;
    }
    if (kind == PROFILE_KIND_SCRIPT && g_ProfilerHooks.scriptName) name = g_ProfilerHooks.scriptName(id);
    if (kind == PROFILE_KIND_BUILTIN && g_ProfilerHooks.builtinName) name = g_ProfilerHooks.builtinName(id);
    return name ? name : "<?>";
}

}  // namespace

void Profiler_Init(const char* dumpFile, int32_t dumpIntervalSeconds) {
    g_P = Profiler();
    g_ProfileTree = ProfileTree();
    g_P.initialised = true;
    g_P.toFile = dumpFile && *dumpFile;
    g_P.stream = !g_P.toFile && g_ProfilerHooks.streamRecording;
    g_P.interval = dumpIntervalSeconds;
    ProfileTree_Reset();
    Profiler_SetActive(false);
    if (g_P.stream) g_P.frameStream.reserve(32768);
    if (g_P.toFile) {
        g_P.enabled = true;
        std::string name = dumpFile;
        if (name.find('/') == std::string::npos && name.find('\\') == std::string::npos) {
            char resolved[1024];
            if (File_ResolveSavePath(resolved, sizeof resolved, dumpFile) == 0) name = resolved;
        }
        g_P.file = name;
    }
}

void Profiler_BeginFrame() {
    if (!g_P.initialised || !g_P.enabled || g_ProfileTree.suspended) {
        Profiler_SetActive(false);
        g_P.frameStart = 0;
        return;
    }
    Profiler_SetActive(true);
    g_P.inFrame = true;
    g_ProfileTree.overhead = 0;
    g_ProfileTree.markers.clear();
    g_ProfileTree.current = 0;
    int64_t now = Profiler_Now();
    if (g_P.frameStart) g_P.elapsedTotal += (uint64_t)(now - g_P.frameStart);
    g_P.frameStart = now;
}

void Profiler_EndFrame() {
    g_P.inFrame = false;
    if (!g_ProfilingActive) return;
    g_P.frames += 1;
    int64_t frameTime = Profiler_Now() - (int64_t)g_ProfileTree.overhead - g_P.frameStart;
    g_P.frameTotal += (uint64_t)std::max<int64_t>(frameTime, 0);
    if (g_P.stream) {
        g_P.frameStream.push_back((int32_t)frameTime);
        g_P.frameStream.push_back((int32_t)g_P.lastStep);
        g_P.frameStream.push_back((int32_t)g_ProfileTree.nodes.size());
        if (g_ProfileTree.nodes.size() > 1)
            for (ProfileNode& n : g_ProfileTree.nodes) {
                g_P.frameStream.push_back((int32_t)OutKey(n.key));
                g_P.frameStream.push_back(n.frameTime);
                n.frameTime = 0;
                g_P.frameStream.push_back((int32_t)(((uint32_t)n.nextSibling << 16) | ((uint32_t)n.firstChild & 0xFFFF)));
            }
    }
    if (g_P.toFile && g_P.interval > 0) {
        int64_t now = Profiler_Now();
        if (g_P.lastDump == 0) {
            g_P.lastDump = now;
        } else if (now - g_P.lastDump > (int64_t)g_P.interval * 1000000) {
            ProfileScope marker(PROFILE_KIND_STAGE, PROFILE_STAGE_PROFILE_CODE);
            Profiler_DumpToFile();
            g_P.lastDump = now;
        }
    }
}

void Profiler_BeginStep() {
    if (!g_ProfilingActive) return;
    Profiler_BeginMarker(PROFILE_KIND_STAGE, PROFILE_STAGE_DO_A_STEP);
    g_P.stepStart = Profiler_Now() - (int64_t)g_ProfileTree.overhead;
}

void Profiler_EndStep() {
    if (!g_ProfilingActive) return;
    Profiler_EndMarker();
    int64_t step = Profiler_Now() - (int64_t)g_ProfileTree.overhead - g_P.stepStart;
    g_P.stepTotal += (uint64_t)std::max<int64_t>(step, 0);
    g_P.lastStep = step;
}

void Profiler_SetEnabled(bool on) {
    g_P.enabled = on;
    if (!on) Profiler_SetActive(false);
}

void Profiler_WriteToBuffer(IBuffer* b) {
    auto s32 = [&](int32_t v) { b->Write(&v, 4, 1); };
    auto u32 = [&](uint32_t v) { b->Write(&v, 4, 1); };
    auto f32 = [&](float v) { b->Write(&v, 4, 1); };
    if (g_P.inFrame || g_P.frames == 0) {
        s32(0);
        return;
    }
    s32(g_P.frames);
    f32((float)g_P.frameTotal);
    f32((float)g_P.stepTotal);
    f32((float)g_P.elapsedTotal);
    s32((int32_t)g_ProfileTree.nodes.size());
    if (g_ProfileTree.nodes.size() > 1)
        for (const ProfileNode& n : g_ProfileTree.nodes) {
            u32(OutKey(n.key));
            u32((uint32_t)n.count);
            u32((uint32_t)n.total);
            s32(n.firstChild);
            s32(n.nextSibling);
        }
    if (g_P.stream) {
        u32(1);
        if (!g_P.frameStream.empty()) b->Write(g_P.frameStream.data(), 4, (int32_t)g_P.frameStream.size());
    } else {
        u32(0);
    }
    g_P.frames = 0;
    g_P.frameTotal = g_P.stepTotal = g_P.elapsedTotal = 0;
    g_P.frameStream.clear();
    ProfileTree_Reset();
}

std::string Profiler_Report() {
    std::map<uint32_t, std::pair<uint64_t, uint64_t>> merged;  // key -> (count, total)
    for (size_t i = 1; i < g_ProfileTree.nodes.size(); ++i) {
        auto& row = merged[g_ProfileTree.nodes[i].key];
        row.first += g_ProfileTree.nodes[i].count;
        row.second += g_ProfileTree.nodes[i].total;
    }
    std::vector<std::pair<uint32_t, std::pair<uint64_t, uint64_t>>> rows(merged.begin(), merged.end());
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second.second > b.second.second; });
    std::string out;
    char line[1024];
    auto add = [&](int n) {
        if (n < 0) return;
        line[std::min<size_t>((size_t)n, sizeof line - 2)] = 0;
        out += line;
        out += '\n';
    };
    double frames = g_P.frames > 0 ? g_P.frames : 1;
    const char* game = g_ProfilerHooks.gameFile ? g_ProfilerHooks.gameFile() : "";
    add(std::snprintf(line, 1023, "%s (%s)", game ? game : "", "Win32"));
    add(std::snprintf(line, 1023, "%-30s %d", "Frame Count:", g_P.frames));
    add(std::snprintf(line, 1023, "%-30s %d", "Frame total ms:", (int)(g_P.frameTotal / 1000)));
    add(std::snprintf(line, 1023, "%-30s %.2f", "Average frame time(ms):", (double)(g_P.frameTotal / 1000) / frames));
    add(std::snprintf(line, 1023, "%-30s %.2f", "Average step time(ms):", (double)(g_P.stepTotal / 1000) / frames));
    out += '\n';
    add(std::snprintf(line, 1023, "%-50s %-12s %-12s %s", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME"));
    for (const auto& r : rows) {
        char scratch[64];
        double count = r.second.first ? (double)r.second.first : 1;
        add(std::snprintf(line, 1023, "%-50s %-12.3f %-12.3f %.3f", NameOf(r.first, scratch, sizeof scratch),
                          (double)r.second.second / frames * 0.001, (double)r.second.second / count * 0.001,
                          (double)r.second.first / frames));
    }
    return out;
}

bool Profiler_DumpToFile() {
    RunnerConsole.Output("Dumping profile data to %s\n", g_P.file.c_str());
    size_t slash = g_P.file.rfind('/');
    if (slash != std::string::npos && slash > 0) FS_CreateFolders(g_P.file.substr(0, slash));
    FILE* f = File_OpenUtf8(g_P.file.c_str(), "w");
    if (!f) {
        RunnerConsole.Output("...FAILED to open file\n");
        return false;
    }
    std::string text = Profiler_Report();
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return true;
}

bool Profiler_StartRun(const char* dumpFile, double dumpIntervalSeconds) {
    if (g_GameHeader.debugDisabled) return false;
    // Older games keep the frame stream the debugger reads when no file is asked for.
    g_ProfilerHooks.streamRecording = !g_GameHeader.IsVersionTwo();
    double seconds = dumpIntervalSeconds > 0 && dumpIntervalSeconds < 2147483647.0 ? dumpIntervalSeconds : 0;
    Profiler_Init(dumpFile && *dumpFile ? dumpFile : nullptr, (int32_t)seconds);
    return true;
}

void Profiler_EndRun() {
    if (g_P.initialised && g_P.toFile && !g_P.file.empty()) Profiler_DumpToFile();
}

void Profiler_Shutdown() {
    g_P = Profiler();
    g_ProfileTree = ProfileTree();
    Profiler_SetActive(false);
}
