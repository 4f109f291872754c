// Extension packages from the game data file: the EXTN chunk and its checks,
// start-up and shut-down functions, native functions of a library built with
// the tests (kv_test_extension.so beside the test program), the external
// function builtins and the package options.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datawriter/DataWriter_Extension.h"
#include "runtime/extensions/DLL.h"
#include "runtime/extensions/Extension_Class.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/values/Array.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "support/LoopGameFixture.h"

using namespace DataWriter;

namespace {

constexpr const char* kLibrary = "kv_test_extension.dll";  // found as kv_test_extension.so

class ExtensionTest : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        Extension_Install();
    }
    void TearDown() override {
        LoopGameTest::TearDown();
        Extension_Reset();
        DLL_Reset();
    }

    // A package of the test library: kv_add (id 0), kv_ext_init (id 1) and
    // the given start-up and shut-down names; three options.
    static ExtensionPackageRecord Package(const std::string& name, const std::string& init,
                                          const std::string& final) {
        ExtensionPackageRecord p;
        p.name = name;
        p.originName = "Keldraven";
        ExtensionFileRecord f;
        f.fileName = kLibrary;
        f.initName = init;
        f.finalName = final;
        f.functions.push_back({"ext_add", 0, 11, 2, "kv_add", {2, 2}});
        f.functions.push_back({"ext_native_init", 1, 11, 2, "kv_ext_init", {}});
        p.files.push_back(f);
        p.options = {{"fullscreen", "True", 0}, {"volume", "0.1", 1}, {"title", "Deep Ones", 2},
                     {"shy", "true", 0}, {"volume", "9", 1}};
        return p;
    }

    // One empty room, the packages and the compiled scripts named.
    DataFile Game(const std::vector<ExtensionPackageRecord>& packages, const std::vector<std::string>& scripts) {
        DataFile f;
        f.header.roomOrder = {0};
        Room room;
        room.name = "rm_ext";
        f.rooms.push_back(room);
        for (const std::string& s : scripts) f.scripts.push_back({"kiv_Script_" + s, codeOf_.at(s)});
        f.raw.push_back(ExtensionChunk(packages));
        return f;
    }

    // A compiled script that logs its name and the kind of its self.
    void Script(const std::string& name) {
        codeOf_[name] = On("kiv_Script_" + name, [this, name](CInstance* self, CInstance*) {
            bool internal = self && self->objectIndex == Object_InternalIndex();
            trace.push_back(name + (internal ? " on the internal object" : " on another self"));
            int32_t g = Variable_AddGlobalName("ext_ready");
            Variable_EnsureGlobalSlot(g);
            RValue one = RValue_Real(1);
            Variable_SetGlobal(g, ARRAY_INDEX_WHOLE, &one);
        });
    }

    static double Global(const char* name) {
        RValue v = RValue_Undefined();
        int32_t g = Variable_AddGlobalName(name);
        if (!Variable_GetGlobal(g, ARRAY_INDEX_WHOLE, &v, false, false) || RValue_Kind(v) != VALUE_REAL) return -1;
        return v.real;
    }

    // Loads and starts the game; the extension builtins join the loop's own.
    bool StartGame(const DataFile& f) {
        bool ok = Start(f);
        Extension_RegisterBuiltins();
        return ok;
    }

    std::map<std::string, int32_t> codeOf_;
};

RValue Text(const char* s) {
    RValue v = RValue_Undefined();
    RValue_InitStringCopy(&v, s);
    return v;
}

TEST_F(ExtensionTest, StartUpAndShutDownScriptsRunInOrderOnTheInternalObject) {
    Script("ini_open_library");
    Script("ini_close_library");
    Script("second_init");
    DataFile f = Game({Package("ini", "ini_open_library", "ini_close_library"), Package("other", "second_init", "")},
                      {"ini_open_library", "ini_close_library", "second_init"});
    ASSERT_TRUE(StartGame(f)) << GameData_LastError();
    EXPECT_EQ(trace, (std::vector<std::string>{"ini_open_library on the internal object",
                                               "second_init on the internal object"}));
    EXPECT_EQ(Global("ext_ready"), 1);
    trace.clear();
    Runner_ShutdownGame();
    // The game has no object 0, so the internal object stands in at the end too.
    EXPECT_EQ(trace, (std::vector<std::string>{"ini_close_library on the internal object"}));
}

TEST_F(ExtensionTest, AStartUpFunctionMayBeTheLibrarysOwn) {
    DataFile f = Game({Package("native", "ext_native_init", "")}, {});
    ASSERT_TRUE(StartGame(f)) << GameData_LastError();
    // The export counted one call, and the package function is callable by id.
    int32_t count = DLL_Define(kLibrary, "kv_ext_init_count", 0, nullptr, false);
    ASSERT_GE(count, 0);
    RValue r = RValue_Undefined();
    DLL_Call(nullptr, nullptr, count, 0, nullptr, &r);
    EXPECT_EQ(r.real, 1);
    RValue args[2] = {RValue_Real(2), RValue_Real(40)};
    ASSERT_TRUE(Extension_CallFunction(nullptr, nullptr, Extension_FindFunctionId("ext_add"), 2, args, &r));
    EXPECT_EQ(r.real, 42);
}

TEST_F(ExtensionTest, AMissingStartUpFunctionStopsTheStartWithItsName) {
    DataFile f = Game({Package("broken", "nobody_has_this", "")}, {});
    ASSERT_TRUE(StartGame(f));
    EXPECT_FALSE(errors().messages().empty());
    EXPECT_EQ(errors().last(), "Could not locate initialization function nobody_has_this");
    EXPECT_EQ(g_RunRoom, nullptr);  // no room entered
}

TEST_F(ExtensionTest, NativeFunctionsThroughTheBuiltins) {
    DataFile f = Game({}, {});
    ASSERT_TRUE(StartGame(f));
    RValue id = Call("external_define", {Text(kLibrary), Text("kv_add"), RValue_Real(0), RValue_Real(0),
                                         RValue_Real(2), RValue_Real(0), RValue_Real(0)});
    ASSERT_GE(id.real, 0) << (errors().messages().empty() ? "" : errors().last());
    EXPECT_EQ(Call("external_call", {id, RValue_Real(1.5), RValue_Real(2.25)}).real, 3.75);
    // The wrong number of arguments gives 0, not an error.
    EXPECT_EQ(Call("external_call", {id, RValue_Real(1)}).real, 0);
    EXPECT_EQ(Call("external_call", {RValue_Real(-3)}).real, -1);

    RValue mixed = Call("external_define", {Text(kLibrary), Text("kv_mixed"), RValue_Real(0), RValue_Real(0),
                                            RValue_Real(2), RValue_Real(1), RValue_Real(0)});
    EXPECT_EQ(Call("external_call", {mixed, Text("abcd"), RValue_Real(10)}).real, 14);
    // A number where a text is declared is passed as no text.
    EXPECT_EQ(Call("external_call", {mixed, RValue_Real(5), RValue_Real(10)}).real, 9);

    RValue sum8 = Call("external_define", {Text(kLibrary), Text("kv_sum8"), RValue_Real(0), RValue_Real(0),
                                           RValue_Real(8), RValue_Real(0), RValue_Real(0), RValue_Real(0),
                                           RValue_Real(0), RValue_Real(0), RValue_Real(0), RValue_Real(0),
                                           RValue_Real(0)});
    std::vector<RValue> eight = {sum8};
    for (int i = 1; i <= 8; ++i) eight.push_back(RValue_Real(i));
    EXPECT_EQ(Call("external_call", eight).real, 36);

    RValue greeting = Call("external_define", {Text(kLibrary), Text("kv_greeting"), RValue_Real(0),
                                               RValue_Real(1), RValue_Real(0)});
    RValue text = Call("external_call", {greeting});
    EXPECT_STREQ(RValue_Text(&text), "hello from the extension");
    RValue_Free(&text);
    RValue none = Call("external_define", {Text(kLibrary), Text("kv_null_text"), RValue_Real(0), RValue_Real(1),
                                           RValue_Real(0)});
    text = Call("external_call", {none});
    EXPECT_EQ(RValue_Kind(text), VALUE_STRING);
    EXPECT_STREQ(RValue_Text(&text), "");
    RValue_Free(&text);

    // Freed: its functions answer 0.
    Call("external_free", {Text(kLibrary)});
    EXPECT_EQ(Call("external_call", {id, RValue_Real(1), RValue_Real(2)}).real, 0);
}

TEST_F(ExtensionTest, DefinitionsAreCheckedAndFailuresNameLibraryAndFunction) {
    DataFile f = Game({}, {});
    ASSERT_TRUE(StartGame(f));
    auto define = [&](const char* library, const char* function, int n, int textAt) {
        std::vector<RValue> a = {Text(library), Text(function), RValue_Real(0), RValue_Real(0), RValue_Real(n)};
        for (int i = 0; i < n; ++i) a.push_back(RValue_Real(i == textAt ? 1 : 0));
        errors().clear();
        return Call("external_define", a).real;
    };
    struct Case {
        const char* library;
        const char* function;
        int n, textAt;
        const char* error;
    } cases[] = {
        {kLibrary, "kv_add", 17, -1, "DLL functions can have at most 16 arguments"},
        {kLibrary, "kv_sum8", 5, 2, "DLL functions with more than 4 arguments cannot have string arguments"},
        {kLibrary, "no_such_export", 1, -1, "Error defining an external function."},
        {"missing_library.dll", "kv_add", 2, -1, "Error defining an external function."},
        {"../kv_test_extension.dll", "kv_add", 2, -1, "Error defining an external function."},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(define(c.library, c.function, c.n, c.textAt), -1) << c.function;
        std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(errors().last(), c.error) << c.library << " " << c.function;
        if (std::string(c.error) == "Error defining an external function.") {
            // The console names both what was missing and where it was looked for.
            EXPECT_NE(console.find(c.function), std::string::npos) << console;
            EXPECT_NE(console.find("kv_test_extension") == std::string::npos ? console.find("missing_library")
                                                                             : console.find("kv_test_extension"),
                      std::string::npos)
                << console;
        }
    }
    // Wrong count of arguments for the definition itself.
    errors().clear();
    Call("external_define", {Text(kLibrary), Text("kv_add"), RValue_Real(0), RValue_Real(0), RValue_Real(2)});
    EXPECT_EQ(errors().last(), "Wrong number of arguments to external_define()");
}

TEST_F(ExtensionTest, OptionsReadAsTheirKindsSay) {
    ASSERT_TRUE(StartGame(Game({Package("settings", "", "")}, {})));
    EXPECT_EQ(Call("extension_exists", {Text("settings")}).real, 1);
    EXPECT_EQ(Call("extension_exists", {Text("absent")}).real, 0);
    RValue count = Call("extension_get_option_count", {Text("settings")});
    EXPECT_EQ(RValue_Kind(count), VALUE_INT64);
    EXPECT_EQ(count.v64, 5);
    EXPECT_EQ(RValue_Kind(Call("extension_get_option_count", {Text("absent")})), VALUE_UNDEFINED);

    RValue v = Call("extension_get_option_value", {Text("settings"), Text("fullscreen")});
    EXPECT_EQ(RValue_Kind(v), VALUE_BOOL);
    EXPECT_EQ(v.real, 1);
    EXPECT_EQ(Call("extension_get_option_value", {Text("settings"), Text("shy")}).real, 0);  // only "True"
    EXPECT_EQ(Call("extension_get_option_value", {Text("settings"), Text("volume")}).real, (double)0.1f);
    v = Call("extension_get_option_value", {Text("settings"), Text("title")});
    EXPECT_STREQ(RValue_Text(&v), "Deep Ones");
    RValue_Free(&v);
    EXPECT_EQ(RValue_Kind(Call("extension_get_option_value", {Text("settings"), Text("nope")})), VALUE_UNDEFINED);

    RValue names = Call("extension_get_option_names", {Text("settings")});
    ASSERT_EQ(RValue_Kind(names), VALUE_ARRAY);
    RValue* second = Array_ElementChecked(&names, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(RValue_Text(second), "volume");
    RValue_Free(&names);

    errors().clear();
    Call("extension_get_option_value", {Text("settings")});
    EXPECT_EQ(errors().last(), "extension_get_option_value() - requires two arguments to be passed in");
}

// A corrupt EXTN chunk fails the load with a message; nothing is read outside the file.
TEST_F(ExtensionTest, CorruptChunksAreRefused) {
    DataFile good = Game({Package("ini", "", "")}, {});
    RawChunk chunk = good.raw.back();
    struct Case {
        const char* name;
        size_t at;       // payload position of a word to spoil
        uint32_t value;
    } cases[] = {
        {"package count past the chunk", 0, 1000},
        {"package offset outside the file", 4, 0x7FFFFFF0u},
    };
    for (const Case& c : cases) {
        DataFile bad = good;
        RawChunk& r = bad.raw.back();
        std::memcpy(&r.payload[c.at], &c.value, 4);
        r.offsets.erase(std::remove(r.offsets.begin(), r.offsets.end(), (uint32_t)c.at), r.offsets.end());
        std::vector<uint8_t> bytes = Build(bad);
        GameData_UseImage(bytes.data(), (uint32_t)bytes.size(), "bad.win");
        EXPECT_FALSE(GameData_LoadAll()) << c.name;
        EXPECT_NE(std::string(GameData_LastError()).find("extension"), std::string::npos)
            << c.name << ": " << GameData_LastError();
    }
    (void)chunk;
}

}  // namespace
