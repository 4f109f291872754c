// The real game in the test process: the data file built from content/, the
// game's compiled code and generated tables, the frame loop without pacing.
// Scripts are called directly; globals and instance variables read by name.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The fixture first: the helper layer's Call() macro would rename its method.
#include "support/LoopGameFixture.h"

#include "BuiltinRecorder.h"
#include "GameForkServer.h"
#include "TestOutput.h"

#include "Builtins.h"
#include "Functions.h"
#include "game/Game.h"
#include "game/kiv.h"
#include "runtime/builtins/Function_Debug.h"
#include "runtime/core/FileConsole.h"
#include "runtime/values/GC.h"
#include "runtime/audio/QVOpenAL/QVOpenAL.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/loop/GlobalVariables.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/input/IO_Main.h"
#include "runtime/loop/RegisterBuiltins.h"
#include "runtime/sprites/Font_Text.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/builtins/BuiltinsUpcalls.h"

class RealGame : public LoopGameTest {
protected:
    void SetUp() override {
        // A child of the booted game keeps the state it was forked with.
        if (game_fork::CurrentMode() == game_fork::Mode::Speculative) return SetUpFromTheCheckpoint();
        LoopGameTest::SetUp();
        // A test before this one in the process may have left builtins
        // recorded, or the calls it recorded: a test starts with none, as it
        // does forked from the booted game.
        builtin_recorder::StopRecording();
        builtin_recorder::Calls().clear();
        // As the program starts: its builtin variables and module hooks.
        GlobalVariables_Install();
        Runner_InstallModules();
        // The text drawing state a fresh program starts with; an earlier
        // test in this process may have left a screen's font chosen.
        Font_SetCurrent(-1);
        Text_SetHAlign(0);
        Text_SetVAlign(0);
        g_DataFileUpcalls.linkCompiledCode = KvGame_Link;
        g_DataFileUpcalls.registerBuiltins = [] {
            Runner_RegisterAllBuiltins();
            Run_RegisterBuiltins();
        };
        Lines().clear();
        previousWrite_ = g_BuiltinsUpcalls.write;
        g_BuiltinsUpcalls.write = [](const char* text) { Lines().push_back(text); };
        previousSink_ = FileConsole_SetSink([](const char* text) { Lines().push_back(text); });
        // The program works from its own folder, where data.win and the
        // language folders are.
        char here[4096];
        previousDir_ = getcwd(here, sizeof here) ? here : "";
        ASSERT_EQ(chdir(KV_BUILD_DIR), 0);
    }
    void TearDown() override {
        // A test that never booted is no test of the booted game.
        if (game_fork::CurrentMode() == game_fork::Mode::Speculative) game_fork::Refuse();
        if (!previousDir_.empty()) (void)!chdir(previousDir_.c_str());
        std::error_code ignored;
        if (!saveRoot_.empty()) std::filesystem::remove_all(saveRoot_, ignored);
        g_BuiltinsUpcalls.write = previousWrite_;
        FileConsole_SetSink(previousSink_);
        LoopGameTest::TearDown();
    }

    // Loads data.win from the build folder (the language folders beside it)
    // and enters the first room.
    bool Boot() {
        // The checkpoint is past the start-up: a test that boots to watch
        // it, or boots again, boots on its own.
        if (game_fork::CurrentMode() != game_fork::Mode::Alone) game_fork::Refuse();
        std::ifstream in(KV_BUILD_DIR "/data.win", std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string s = ss.str();
        bytes_.assign(s.begin(), s.end());
        if (bytes_.empty()) return false;
        // The language folders are beside data.win; the save area is a
        // folder of this test process's own, so tests run side by side
        // never read each other's files.
        saveRoot_ = test_output::Path("test_save/") + std::to_string(getpid());
        std::error_code ignored;
        std::filesystem::remove_all(saveRoot_, ignored);
        setenv("XDG_DATA_HOME", saveRoot_.c_str(), 1);
        Runner_ResetDirectories();
        Runner_SetDataFileFolder(KV_BUILD_DIR "/data.win");
        GameData_UseImage(bytes_.data(), (uint32_t)bytes_.size(), KV_BUILD_DIR "/data.win");
        if (!GameData_LoadAll()) return false;
        return Runner_StartLoadedGame();
    }

    // Boots the game and plays its start-up screens into the title menu's
    // room.
    bool BootToTheTitleMenu() {
        if (game_fork::CurrentMode() != game_fork::Mode::Alone) return AdoptTheCheckpoint().atTheTitleMenu;
        if (!BootPastTheStartUp()) return false;
        return g_RoomIndex == kv_room::menu_room;
    }
    // Boots into the title menu's room and takes the menu away, so a test
    // starts from an empty room with the game's state as the start-up left it.
    bool BootToAnEmptyTitleRoom() {
        if (!BootToTheTitleMenu()) return false;
        B("instance_destroy", {kv_object::omenu_front});
        RunFrames(1);
        return true;
    }
    // The in-run hub open on its ITEMS tab, as a player opens an item's card
    // from it: its opening alarm stopped and its curtain's picture chosen.
    static QVObjectBase* HubOnItems() {
        QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
        kiv::Var(hub, kv_self::alarm.id).set(0, -1);
        kiv::Var(hub, kv_self::tab.id) = "ITEMS";
        kiv::Var(hub, kv_self::curtain_image.id) = 10;
        return hub;
    }
    // The item and enemy tables made afresh, as the run's first room makes
    // them.
    QVObjectBase* FreshTables() {
        B("instance_destroy", {kv_object::dtb});
        QVObjectBase* dtb = Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        return dtb;
    }
    // Boots the game and plays its sixty start-up frames; answers whether it
    // booted.
    bool BootPastTheStartUp() {
        if (game_fork::CurrentMode() != game_fork::Mode::Alone) return AdoptTheCheckpoint().booted;
        if (!Boot()) return false;
        RunFrames(60);
        return true;
    }
    // The window position the runtime maps to a room position (a test's
    // window is not the room's size).
    static void WindowPointFor(int x, int y, int* wx, int* wy) {
        *wx = x;
        *wy = y;
        for (int32_t rx = 0, ry = 0, tries = 0; tries < 4096; ++tries) {
            IO_WindowToRoom(*wx, *wy, &rx, &ry);
            if (rx == x && ry == y) break;
            *wx += rx < x ? 1 : rx > x ? -1 : 0;
            *wy += ry < y ? 1 : ry > y ? -1 : 0;
        }
    }
    // The mouse at a room position for one step, the left button going
    // down in it when `press`.
    static void Mouse(int x, int y, bool press) {
        int wx = 0, wy = 0;
        WindowPointFor(x, y, &wx, &wy);
        IO_OnMouseMove(wx, wy);
        if (press) IO_OnMouseDown(1, wx, wy);
        IO_StartFrame();
        if (press) IO_OnMouseUp(1, wx, wy);
    }
    // A click of the left button at a room position over frames of the
    // game: the pointer comes, the button goes down and up, the pointer
    // leaves.
    void Click(int x, int y) {
        int wx = 0, wy = 0;
        WindowPointFor(x, y, &wx, &wy);
        IO_OnMouseMove(wx, wy);
        RunFrames(1);
        IO_OnMouseDown(1, wx, wy);
        RunFrames(1);
        IO_OnMouseUp(1, wx, wy);
        RunFrames(1);
        WindowPointFor(300, 300, &wx, &wy);
        IO_OnMouseMove(wx, wy);
        RunFrames(1);
    }

    static kiv::Value Global(const VariableRef& ref) { return kiv::Var(g_GlobalObject, ref.id).get(); }
    static void SetGlobal(const VariableRef& ref, const kiv::Value& v) { kiv::Var(g_GlobalObject, ref.id) = v; }

    // A new instance of the object, made as the game's own code makes one.
    static QVObjectBase* Make(int32_t object, double x, double y) {
        kiv::Value id;
        kiv::Value args[] = {x, y, object};
        RValue* ptrs[] = {&args[0].v, &args[1].v, &args[2].v};
        kiv_Script_instance_create(g_GlobalObject, g_GlobalObject, &id.v, 3, ptrs);
        return Instance_FindById(RValue_ToInt32(&id.v));
    }

    // Calls a compiled script with the given self.
    static kiv::Value Run(ScriptFunction script, std::vector<kiv::Value> args, QVObjectBase* self = nullptr) {
        std::vector<RValue*> ptrs;
        for (kiv::Value& a : args) ptrs.push_back(&a.v);
        kiv::Value result;
        if (!self) self = g_GlobalObject;
        script(self, self, &result.v, (int)ptrs.size(), ptrs.empty() ? nullptr : ptrs.data());
        return result;
    }

    // An instance variable's value.
    static kiv::Value V(QVObjectBase* o, const VariableRef& ref) { return kiv::Var(o, ref.id).get(); }

    // The first instance of an object, or null.
    static QVObjectBase* FirstInstance(int32_t object) {
        kiv::Frame frame("test", g_GlobalObject, g_GlobalObject, 0, nullptr);
        kiv::Value target = object;
        WithIterator it{};
        QVObjectBase* self = frame.self;
        QVObjectBase* other = frame.other;
        QVObjectBase* found = nullptr;
        if (With_Begin(&it, &self, &other, &target.v) > 0) found = self;
        With_End(&it, &self, &other);
        return found;
    }

    // alarm[n] of an instance (a builtin array, read element by element).
    static double Alarm(QVObjectBase* o, int n) {
        RValue out = RValue_Undefined();
        Variable_GetFromObject(o, kv_self::alarm.id, n, &out, false, false);
        double v = RValue_ToReal(&out);
        RValue_Free(&out);
        return v;
    }

    // Calls a builtin by name.
    static kiv::Value B(const char* name, std::vector<kiv::Value> args) {
        std::vector<RValue*> ptrs;
        for (kiv::Value& a : args) ptrs.push_back(&a.v);
        kiv::Value result;
        Function_CallBuiltin(nullptr, nullptr, &result.v, (int)args.size(), Function_Find(name),
                             ptrs.empty() ? nullptr : ptrs.data());
        return result;
    }

    static int32_t Count(int32_t object) { return (int32_t)LoopCall("instance_number", {RValue_Real(object)}); }
    // An array of the values given, as the game's code builds one. Values
    // are not roots of the collector: an array a test keeps only in a C++
    // value (a table of cases, say) would be freed by the first collection
    // of the frames it runs, and read after. So the array is a root until the
    // game shuts down; a test makes few.
    static kiv::Value ArrayOf(const std::vector<kiv::Value>& items) {
        kiv::Value a = B("array_create", {0});
        for (const kiv::Value& item : items) B("array_push", {a, item});
        GC_AddRoot(GC_ObjectOf(&a.v));
        return a;
    }
    static double LoopCall(const char* name, std::vector<RValue> args) {
        std::vector<RValue*> ptrs;
        for (RValue& a : args) ptrs.push_back(&a);
        RValue result = RValue_Undefined();
        Function_CallBuiltin(nullptr, nullptr, &result, (int)args.size(), Function_Find(name),
                             ptrs.empty() ? nullptr : ptrs.data());
        return RValue_ToReal(&result);
    }

    static std::string Text(const kiv::Value& v) {
        std::string out;
        RValue_AppendText(out, &v.v);
        return out;
    }

    // Writes a file into the save area, where the file builtins look first.
    static void SaveFile(const std::string& name, const std::string& bytes) {
        std::string dir = Runner_GetSaveDirectory();
        std::string path = dir + name;
        std::system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str());
        std::ofstream out(dir + name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), (std::streamsize)bytes.size());
    }

    // Errors other than the one the test process gives for the palette
    // shader, which it has no graphics device to compile.
    std::vector<std::string> ScriptErrors() const {
        std::vector<std::string> out;
        for (const std::string& m : errors().messages())
            if (m.find("Illegal shader handle") == std::string::npos) out.push_back(m);
        return out;
    }

    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static bool HasLine(const std::string& part) {
        for (const std::string& l : Lines())
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    // The texts of the message log's popups, oldest first.
    static std::vector<std::string> Logged() {
        std::vector<std::string> out;
        int n = (int)LoopCall("instance_number", {RValue_Real(kv_object::o_popup)});
        for (int i = 0; i < n; ++i) {
            kiv::Value id = B("instance_find", {kv_object::o_popup, i});
            QVObjectBase* o = Instance_FindById(id.int32());
            if (o) out.push_back(Text(kiv::Var(o, kv_self::my_text.id).get()));
        }
        return out;
    }

    // The save area this test works in.
    const std::string& SaveRoot() const { return saveRoot_; }

private:
    // Set up in a child of the booted game: everything the fixture sets up
    // is in place already except the save area, which each child gets a
    // copy of, so children running side by side never share files.
    void SetUpFromTheCheckpoint() {
        const game_fork::Checkpoint& c = game_fork::TheCheckpoint();
        saveRoot_ = test_output::Path("test_save/") + std::to_string(getpid());
        std::error_code ignored;
        std::filesystem::remove_all(saveRoot_, ignored);
        std::filesystem::create_directories(saveRoot_);
        std::filesystem::copy(c.saveRoot, saveRoot_, std::filesystem::copy_options::recursive, ignored);
        setenv("XDG_DATA_HOME", saveRoot_.c_str(), 1);
        Runner_ResetDirectories();
        Runner_SetDataFileFolder(KV_BUILD_DIR "/data.win");
        for (const std::string& m : c.errors) errors().add(m);
        if (c.collectorThread) GC_StartThread();
        QVOpenAL_StartMixing();
    }
    // The booted game, taken once by the test's first boot.
    const game_fork::Checkpoint& AdoptTheCheckpoint() {
        if (game_fork::CurrentMode() != game_fork::Mode::Speculative) game_fork::Refuse();
        game_fork::SetMode(game_fork::Mode::Adopted);
        return game_fork::TheCheckpoint();
    }

    std::vector<uint8_t> bytes_;
    std::string previousDir_;
    std::string saveRoot_;
    void (*previousWrite_)(const char*) = nullptr;
    FileConsoleSink previousSink_ = nullptr;
};
