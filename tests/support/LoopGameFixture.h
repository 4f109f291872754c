// A small compiled game for the frame loop: objects and rooms from the data
// writer, object events as C++ lambdas that append lines to a trace.
//
//   int32_t code = On("kiv_Object_o_a_Step_0", [&](CInstance* self, CInstance*) { Log("step", self); });
//   object.events = {{EVENT_STEP, 0, code}};
//   ASSERT_TRUE(Start(file));   // loads, prepares and enters the first room
//   RunFrames(3);
//
// Pacing is off, so frames run back to back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/values/Code.h"
#include "runtime/values/Function.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Room.h"
#include "runtime/loop/RegisterBuiltins.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/rooms/BuiltinTable.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "GameDataFixture.h"

namespace loopgame {

using Behaviour = std::function<void(CInstance* self, CInstance* other)>;
constexpr int MAX_EVENTS = 48;

inline std::vector<Behaviour>& Behaviours() {
    static std::vector<Behaviour> b(MAX_EVENTS);
    return b;
}

template <int N>
void Routine(QVObjectBase* self, QVObjectBase* other) {
    Behaviour& b = Behaviours()[(size_t)N];
    if (b) b(static_cast<CInstance*>(self), static_cast<CInstance*>(other));
}

template <size_t... I>
std::array<void*, sizeof...(I)> RoutineTable(std::index_sequence<I...>) {
    return {(void*)&Routine<(int)I>...};
}

inline void* RoutineAt(int n) {
    static const auto table = RoutineTable(std::make_index_sequence<MAX_EVENTS>());
    return table[(size_t)n];
}

}  // namespace loopgame

class LoopGameTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Object_InstallLoadSteps();
        Variable_InitBuiltins();
        g_DataFileUpcalls.registerBuiltins = Run_RegisterBuiltins;
        loopgame::Behaviours().assign(loopgame::MAX_EVENTS, nullptr);
        trace.clear();
        g_Pacing = PacingSettings();
        g_Pacing.pacingOn = false;
        PendingRoom = PENDING_NONE;
        g_ExitCode = 0;
    }
    void TearDown() override {
        Runner_ShutdownGame();
        loopgame::Behaviours().assign(loopgame::MAX_EVENTS, nullptr);
        GameDataTest::TearDown();
    }

    // The runner's own modules and every builtin, as the program has them.
    static void UseTheRunnersModules() {
        g_DataFileUpcalls.registerBuiltins = [] {
            Runner_RegisterAllBuiltins();
            Run_RegisterBuiltins();
        };
        Runner_InstallModules();
    }

    // A compiled event routine; answers its code index.
    int32_t On(const std::string& name, loopgame::Behaviour b) {
        int32_t n = (int32_t)names_.size();
        names_.push_back(name);
        loopgame::Behaviours()[(size_t)n] = std::move(b);
        return n;
    }
    // A compiled script routine of the game ("kiv_Script_…"); answers its
    // code index.
    int32_t OnScript(const std::string& name, void* routine) {
        int32_t n = (int32_t)names_.size();
        names_.push_back(name);
        scripts_.push_back({n, routine});
        return n;
    }
    // An event that logs "<what> <object name> <id>".
    int32_t Logs(const std::string& name, const std::string& what) {
        return On(name, [this, what](CInstance* self, CInstance*) { Log(what, self); });
    }

    bool Start(const DataWriter::DataFile& file) {
        Compiled(names_);
        for (size_t i = 0; i < names_.size(); ++i) SetRoutine(i, loopgame::RoutineAt((int)i));
        for (const auto& [entry, routine] : scripts_) SetRoutine((size_t)entry, routine);
        // A test may start the whole runner afresh (GameDataTest::SetUp) and
        // load again: the load steps go with every start.
        Object_InstallLoadSteps();
        if (!Load(file)) return false;
        return Runner_StartLoadedGame();
    }

    // An instance of `object` with the given id at (x, y).
    static DataWriter::Instance InstanceAt(int32_t object, int32_t id, int32_t x = 0, int32_t y = 0) {
        DataWriter::Instance i;
        i.object = object;
        i.id = id;
        i.x = x;
        i.y = y;
        return i;
    }
    // Starts a game of one room, "rm" of 100 x 100, holding `instances`.
    bool StartOneRoom(std::vector<DataWriter::Object> objects, std::vector<DataWriter::Instance> instances) {
        DataWriter::DataFile f;
        f.objects = std::move(objects);
        DataWriter::Room r;
        r.name = "rm";
        r.width = 100;
        r.height = 100;
        r.instances = std::move(instances);
        f.rooms = {r};
        f.header.roomOrder = {0};
        f.header.lastInstanceId = 100100;
        return Start(f);
    }

    void RunFrames(int n) {
        for (int i = 0; i < n && g_Running; ++i) Run_TimedFrame();
    }

    void Log(const std::string& what, CInstance* self) {
        trace.push_back(what + " " + (self ? Object_GetName(self->objectIndex) : "?") + " " +
                        std::to_string(self ? self->id : -1));
    }

    // Calls a builtin by name with real-number arguments.
    RValue Call(const char* name, std::vector<RValue> args, CInstance* self = nullptr) {
        std::vector<RValue*> ptrs;
        for (RValue& a : args) ptrs.push_back(&a);
        RValue result = RValue_Undefined();
        int32_t index = Function_Find(name);
        EXPECT_GE(index, 0) << name;
        if (index >= 0)
            Function_CallBuiltin(self, self, &result, (int)args.size(), index, ptrs.empty() ? nullptr : ptrs.data());
        return result;
    }

    std::vector<std::string> trace;

private:
    std::vector<std::string> names_;
    std::vector<std::pair<int32_t, void*>> scripts_;
};
