// Load time of a game data file the size of the game's own: 1,000 objects,
// 100 rooms and 3,000 compiled functions, built with the data writer.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/values/ObjectBase.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datawriter/DataWriter.h"
#include "runtime/datafile/GameData.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/datafile/DataFileUpcalls.h"

namespace {

using namespace DataWriter;

constexpr int OBJECTS = 1000;
constexpr int ROOMS = 100;
constexpr int SCRIPTS = 500;
constexpr int INSTANCES_PER_ROOM = 4;  // each with its own creation code
constexpr int FUNCTIONS = SCRIPTS + OBJECTS * 2 + ROOMS + ROOMS * INSTANCES_PER_ROOM;  // 3,000
constexpr int GLOBALS = 3610;

RValue* ScriptBody(QVObjectBase*, QVObjectBase*, RValue* result, int, RValue**) { return result; }
void EventBody(QVObjectBase*, QVObjectBase*) {}
void Builtin(RValue*, CInstance*, CInstance*, int, RValue*) {}

struct Game {
    std::vector<std::string> names;
    std::vector<CompiledFunctionEntry> functions;
    std::vector<FunctionRef> refs;
    std::vector<std::string> variableNames, builtinNames;
    std::vector<VariableRef> variables;
    std::vector<VariableRef*> variablePtrs;
    std::vector<BuiltinRef> builtins;
    std::vector<BuiltinRef*> builtinPtrs;
    std::vector<uint8_t> image;
};

Game& TheGame() {
    static Game g;
    return g;
}

void Link(CompiledCodeLink* link) {
    Game& g = TheGame();
    for (VariableRef& v : g.variables) v.id = -1;
    link->globalCount = GLOBALS;
    link->variableCount = GLOBALS;
    link->functionCount = (int32_t)g.functions.size();
    link->variables = g.variablePtrs.data();
    link->builtins = g.builtinPtrs.data();
    link->functions = g.functions.data();
    link->stackTraceHead = &g_StackTraceHead;
}

void RegisterBuiltins() {
    Function_Reset();
    for (int i = 0; i < 800; ++i) Function_Add(("builtin_" + std::to_string(i)).c_str(), Builtin, -1);
}

void Build() {
    Game& g = TheGame();
    if (!g.image.empty()) return;
    DataFile f;
    int code = 0;
    auto add = [&](std::string name) {
        g.names.push_back(std::move(name));
        return code++;
    };
    for (int s = 0; s < SCRIPTS; ++s) f.scripts.push_back({"kiv_Script_s" + std::to_string(s), add("kiv_Script_s" + std::to_string(s))});
    for (int o = 0; o < OBJECTS; ++o) {
        Object obj;
        obj.name = "o_object_" + std::to_string(o);
        obj.parent = o % 10 == 0 ? -1 : o - o % 10;  // families of ten under one parent
        obj.depth = -o;
        obj.events.push_back({EVENT_CREATE, 0, add("kiv_Object_" + obj.name + "_Create_0")});
        obj.events.push_back({EVENT_STEP, 0, add("kiv_Object_" + obj.name + "_Step_0")});
        if (o % 25 == 1) obj.events.push_back({EVENT_COLLISION, (o + 9) / 10 * 10 % OBJECTS, -1});
        f.objects.push_back(std::move(obj));
    }
    for (int r = 0; r < ROOMS; ++r) {
        Room room;
        room.name = "rm_room_" + std::to_string(r);
        room.creationCode = add("kiv_Room_" + room.name + "_Create");
        for (int i = 0; i < 20; ++i) {
            Instance inst;
            inst.object = (r * 7 + i) % OBJECTS;
            inst.id = 100001 + r * 20 + i;
            inst.x = i * 32;
            if (i < INSTANCES_PER_ROOM)
                inst.creationCode = add("kiv_RoomCC_" + room.name + "_" + std::to_string(inst.id) + "_Create");
            room.instances.push_back(inst);
        }
        room.views.resize(2);
        room.tiles.resize(10);
        f.rooms.push_back(std::move(room));
        f.header.roomOrder.push_back(r);
    }
    f.globalCode = {0};
    g.image = DataWriter::Build(f);
    if (code != FUNCTIONS) std::fprintf(stderr, "data_bench: %d functions instead of %d\n", code, FUNCTIONS);

    g.refs.resize(g.names.size());
    for (size_t i = 0; i < g.names.size(); ++i) {
        bool script = g.names[i].rfind("kiv_Script", 0) == 0;
        g.refs[i] = {g.names[i].c_str(), (int32_t)(100000 + i)};
        g.functions.push_back({g.names[i].c_str(), script ? (void*)ScriptBody : (void*)EventBody, &g.refs[i]});
    }
    for (int v = 0; v < GLOBALS + 48; ++v)
        g.variableNames.push_back(v < GLOBALS ? "global_" + std::to_string(v) : "local_" + std::to_string(v % 40));
    for (int b = 0; b < 197; ++b) g.builtinNames.push_back(b % 10 == 9 ? "kiv_Script_s" + std::to_string(b) : "builtin_" + std::to_string(b * 3));
    for (auto& n : g.variableNames) g.variables.push_back({n.c_str(), -1});
    for (auto& n : g.builtinNames) g.builtins.push_back({n.c_str(), 0});
    for (auto& v : g.variables) g.variablePtrs.push_back(&v);
    g.variablePtrs.push_back(nullptr);
    for (auto& b : g.builtins) g.builtinPtrs.push_back(&b);
    g.builtinPtrs.push_back(nullptr);
}

void Quiet(const char*) {}

void BM_LoadGameData(benchmark::State& state) {
    Build();
    Game& g = TheGame();
    ErrorReporter previous = Error_SetReporter(Quiet);
    g_DataFileUpcalls = DataFileUpcalls();
    g_DataFileUpcalls.linkCompiledCode = Link;
    g_DataFileUpcalls.registerBuiltins = RegisterBuiltins;
    Object_InstallLoadSteps();
    // The consoles would print every step; the benchmark measures the load.
    std::fflush(stdout);
    int savedOut = dup(1), devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 1);
    for (auto _ : state) {
        GameData_UseImage(g.image.data(), (uint32_t)g.image.size(), "data.win");
        bool ok = GameData_LoadAll();
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("the file did not load");
        state.PauseTiming();
        GameData_Free();
        g_GlobalObject = nullptr;
        GC_FreeAll();
        g_ObjectContainer = nullptr;
        state.ResumeTiming();
    }
    std::fflush(stdout);
    dup2(savedOut, 1);
    close(savedOut);
    close(devNull);
    g_DataFileUpcalls = DataFileUpcalls();
    Error_SetReporter(previous);
    state.counters["bytes"] = (double)g.image.size();
    state.counters["functions"] = (double)g.functions.size();
}
BENCHMARK(BM_LoadGameData)->Unit(benchmark::kMillisecond);

}  // namespace
