// The bytecode interpreter on four small programs (recursive fib, a numeric
// loop, string building, array fill), and the same programs on the stock
// Lua 5.4 interpreter when "lua5.4" is installed, timed inside Lua with
// os.clock and reported as manual time, so the two can be compared per run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "runtime/values/Code.h"
#include "runtime/values/Exception.h"
#include "runtime/values/Function.h"
#include "runtime/values/GC.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Variable.h"
#include "runtime/values/WeakRef.h"
#include "benchmarks/BenchAssembler.h"
#include "runtime/datawriter/DataWriter_Code.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/interpreter/VM.h"

namespace {

constexpr int kFibN = 20;
constexpr int kLoopN = 1000000;
constexpr int kStringN = 10000;
constexpr int kArrayN = 100000;

struct VmBenchProgram {
    DataWriter::AssembledCode code;
    std::vector<uint8_t> bytes;
    VMBuffer buffer;
    std::unique_ptr<CCode> entry;
    std::vector<const char*> strings;
};

class VmBenchRuntime {
public:
    VmBenchRuntime() {
        Function_Reset();
        Variable_InitNameTables(16, 256);
        Exception_RegisterBuiltins();
        GCObjectContainer_Create();
        Variable_CreateGlobalObject(Variable_GlobalCount());
        Variable_Global_Init();
        VM_Init();
    }

    CCode* Build(const std::string& name, const std::string& src, int args, bool script) {
        auto p = std::make_unique<VmBenchProgram>();
        p->code = DataWriter::Assemble(src, Bench_AssemblerNames());
        if (!p->code.error.empty()) std::fprintf(stderr, "%s\n", p->code.error.c_str());
        p->bytes = p->code.Bytes();
        p->buffer.code = p->bytes.data();
        p->buffer.length = (int32_t)p->bytes.size();
        p->entry = std::make_unique<CCode>(-1, 0);
        p->entry->bytecode = &p->buffer;
        p->entry->argumentCount = args;
        p->entry->name = "bench";
        for (const std::string& s : p->code.strings) p->strings.push_back(s.c_str());
        if (!p->strings.empty()) {
            g_VMStrings = p->strings.data();
            g_VMStringCount = (int32_t)p->strings.size();
        }
        CCode* c = p->entry.get();
        if (script) Script_Add(("kiv_Script_" + name).c_str(), c, -1);
        programs_.push_back(std::move(p));
        return c;
    }

    double Run(CCode* code) {
        RValue r = RValue_Undefined();
        VM_Execute(code, nullptr, nullptr, &r, nullptr, 0, nullptr);
        double d = r.kind == VALUE_REAL ? r.real : (double)SharedString_Length(r.kind == VALUE_STRING ? r.str : nullptr);
        RValue_Free(&r);
        return d;
    }

private:
    std::vector<std::unique_ptr<VmBenchProgram>> programs_;
};

VmBenchRuntime& Runtime() {
    static VmBenchRuntime runtime;
    return runtime;
}

std::string N(int n) { return std::to_string(n); }

const std::string kFib =
    "push.v argument $#0\npush.d 2\nconv.d.v\nset.v.v lt\nbf recurse\npush.v argument $#0\nret.v\nrecurse:\n"
    "push.v argument $#0\npush.d 1\nconv.d.v\nsub.v.v\ncall.i script:fib 1\n"
    "push.v argument $#0\npush.d 2\nconv.d.v\nsub.v.v\ncall.i script:fib 1\nadd.v.v\nret.v\n";

std::string CountedLoop(const std::string& init, const std::string& body, const std::string& result, int n) {
    return init + "push.d 0\nconv.d.v\npop.v.v local $i\nloop:\npushl $i\npush.d " + N(n) +
           "\nconv.d.v\nset.v.v lt\nbf done\n" + body +
           "pushl $i\npush.d 1\nconv.d.v\nadd.v.v\npop.v.v local $i\nb loop\ndone:\n" + result;
}

void BM_VmFib(benchmark::State& state) {
    static CCode* fib = Runtime().Build("fib", kFib, 1, true);
    static CCode* main = Runtime().Build("fib_main", "push.d " + N(kFibN) + "\nconv.d.v\ncall.i script:fib 1\nret.v\n",
                                         0, false);
    (void)fib;
    for (auto _ : state) benchmark::DoNotOptimize(Runtime().Run(main));
    state.counters["result"] = Runtime().Run(main);
}

void BM_VmNumericLoop(benchmark::State& state) {
    static CCode* code = Runtime().Build(
        "loop", CountedLoop("push.d 0\nconv.d.v\npop.v.v local $s\n",
                            "pushl $s\npushl $i\nadd.v.v\npop.v.v local $s\n", "pushl $s\nret.v\n", kLoopN),
        0, false);
    for (auto _ : state) benchmark::DoNotOptimize(Runtime().Run(code));
}

void BM_VmStringBuild(benchmark::State& state) {
    static CCode* code = Runtime().Build(
        "strings", CountedLoop("push.s \"\"\nconv.s.v\npop.v.v local $t\n",
                               "pushl $t\npush.s \"x\"\nconv.s.v\nadd.v.v\npop.v.v local $t\n", "pushl $t\nret.v\n",
                               kStringN),
        0, false);
    for (auto _ : state) benchmark::DoNotOptimize(Runtime().Run(code));
}

void BM_VmArrayFill(benchmark::State& state) {
    static CCode* code = Runtime().Build(
        // Filled from the top index down: the array is sized by its first store.
        "array", CountedLoop("", "pushl $i\npush.d " + N(kArrayN - 1) +
                                     "\nconv.d.v\npushl $i\nsub.v.v\nconv.v.i\npop.v.v local $a idx\n",
                             "push.d 0\nconv.d.v\nret.v\n", kArrayN),
        0, false);
    for (auto _ : state) benchmark::DoNotOptimize(Runtime().Run(code));
}

// Runs a Lua chunk that prints the seconds one repetition took.
void RunLua(benchmark::State& state, const std::string& program) {
    if (std::system("command -v lua5.4 > /dev/null 2>&1") != 0) {
        state.SkipWithError("lua5.4 is not installed");
        return;
    }
    std::string chunk = "local t0 = os.clock() " + program + " io.write(string.format('%.9f', os.clock() - t0))";
    std::string command = "lua5.4 -e \"" + chunk + "\"";
    for (auto _ : state) {
        FILE* p = popen(command.c_str(), "r");
        double seconds = 0;
        if (!p || std::fscanf(p, "%lf", &seconds) != 1) {
            if (p) pclose(p);
            state.SkipWithError("lua5.4 did not answer");
            return;
        }
        pclose(p);
        state.SetIterationTime(seconds);
    }
}

void BM_LuaFib(benchmark::State& state) {
    RunLua(state, "local function fib(n) if n < 2 then return n end return fib(n-1) + fib(n-2) end local r = fib(" +
                      N(kFibN) + ")");
}

void BM_LuaNumericLoop(benchmark::State& state) {
    RunLua(state, "local s = 0 local i = 0 while i < " + N(kLoopN) + " do s = s + i i = i + 1 end");
}

void BM_LuaStringBuild(benchmark::State& state) {
    RunLua(state, "local t = '' local i = 0 while i < " + N(kStringN) + " do t = t .. 'x' i = i + 1 end");
}

void BM_LuaArrayFill(benchmark::State& state) {
    RunLua(state, "local a = {} local i = 0 while i < " + N(kArrayN) + " do a[" + N(kArrayN) +
                      " - i] = i i = i + 1 end");
}

}  // namespace

BENCHMARK(BM_VmFib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaFib)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VmNumericLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaNumericLoop)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VmStringBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaStringBuild)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VmArrayFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LuaArrayFill)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);
