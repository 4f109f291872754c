// Extension packages from the game data file: the EXTN chunk and its checks,
// start-up and shut-down functions, native functions of a library built with
// the tests (kv_test_extension.so beside the test program), the external
// function builtins and the package options.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/Options.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/datawriter/DataWriter_Code.h"
#include "runtime/datawriter/DataWriter_Extension.h"
#include "runtime/extensions/DLL.h"
#include "runtime/extensions/Extension_Class.h"
#include "runtime/extensions/Extension_Interface.h"
#include "runtime/extensions/RunnerInterface.h"
#include "runtime/files/AsyncRequest.h"
#include "runtime/interpreter/VM.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Crc32.h"
#include "runtime/values/Function.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/values/Array.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/GC.h"
#include "runtime/values/WeakRef.h"
#include "runtime/values/Variable.h"
#include "support/CollectorKit.h"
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

    // Calls a builtin by name; the arguments are the test's and are freed
    // once the call is made.
    RValue Call(const char* name, std::vector<RValue> args, CInstance* self = nullptr) {
        RValue result = LoopGameTest::Call(name, args, self);
        for (RValue& a : args) RValue_Free(&a);
        return result;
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

// ---- The runner's interface, handed to every library at start-up ----

// A function of the test library: numbers or texts in, a number or a text out.
int32_t Export(const char* name, std::vector<int32_t> kinds, bool textResult = false) {
    int32_t index = DLL_Define(kLibrary, name, (int32_t)kinds.size(), kinds.data(), textResult);
    EXPECT_GE(index, 0) << name;
    return index;
}

RValue CallExport(int32_t index, std::vector<RValue> args) {
    RValue r = RValue_Undefined();
    DLL_Call(nullptr, nullptr, index, (int)args.size(), args.data(), &r);
    for (RValue& a : args) RValue_Free(&a);
    return r;
}

// Every event the asynchronous stage delivers, with its payload.
struct Delivered {
    int32_t kind;
    AsyncPayload payload;
};
std::vector<Delivered> g_Delivered;
void Record(int32_t kind, const AsyncPayload& payload, void*) { g_Delivered.push_back({kind, payload}); }

class ExtensionInterfaceTest : public ExtensionTest {
protected:
    void SetUp() override {
        ExtensionTest::SetUp();
        g_Delivered.clear();
        AsyncRequest_Clear();
        AsyncRequest_SetDeliveryCallback(Record, nullptr);
    }
    void TearDown() override {
        AsyncRequest_Clear();
        AsyncRequest_SetDeliveryCallback(nullptr, nullptr);
        ExtensionTest::TearDown();
    }
};

TEST_F(ExtensionInterfaceTest, EveryLibraryGetsTheRecordOnceAtStartUp) {
    // Loaded before the game, so the count is read across the start.
    int32_t count = Export("kv_handshake_count", {});
    double before = CallExport(count, {}).real;
    ASSERT_TRUE(StartGame(Game({Package("settings", "", "")}, {})));
    EXPECT_EQ(CallExport(count, {}).real, before + 1);
    EXPECT_EQ(CallExport(Export("kv_handshake_size", {}), {}).real, 776);

    // The record the library kept answers from the package options.
    int32_t text = Export("kv_option_text", {1, 1}, true);
    int32_t real = Export("kv_option_real", {1, 1});
    RValue title = CallExport(text, {Text("settings"), Text("title")});
    EXPECT_STREQ(RValue_Text(&title), "Deep Ones");
    RValue_Free(&title);
    struct Case {
        const char* option;
        double real;
    } cases[] = {{"volume", (double)0.1f}, {"fullscreen", 1}, {"shy", 0}, {"title", 0}, {"absent", 0}};
    for (const Case& c : cases) EXPECT_EQ(CallExport(real, {Text("settings"), Text(c.option)}).real, c.real) << c.option;
    EXPECT_EQ(CallExport(real, {Text("no such package"), Text("volume")}).real, 0);
}

TEST_F(ExtensionInterfaceTest, AFileWithoutFunctionsIsStillHandedTheRecord) {
    int32_t count = Export("kv_handshake_count", {});
    double before = CallExport(count, {}).real;
    ExtensionPackageRecord p = Package("bare", "", "");
    p.files[0].functions.clear();
    // A script file and a package of the engine's maker are not libraries to hand it to.
    ExtensionPackageRecord scripts = Package("scripts", "", "");
    scripts.files[0].fileName = "helpers.kiv";
    ExtensionPackageRecord maker = Package("maker", "", "");
    maker.originName = "Varn Games";
    ASSERT_TRUE(StartGame(Game({p, scripts, maker}, {})));
    EXPECT_EQ(CallExport(count, {}).real, before + 1);
}

TEST_F(ExtensionInterfaceTest, EventsPostedThroughTheRecordArriveWithTheirMap) {
    ASSERT_TRUE(StartGame(Game({Package("settings", "", "")}, {})));
    double map = CallExport(Export("kv_post_through_record", {0}), {RValue_Real(ASYNC_EVENT_SYSTEM)}).real;
    ASSERT_GE(map, 0);
    // The map is the runner's once posted.
    EXPECT_EQ(DsMap_Lookup((int32_t)map), nullptr);
    AsyncRequest_ProcessPending();
    ASSERT_EQ(g_Delivered.size(), 1u);
    EXPECT_EQ(g_Delivered[0].kind, ASYNC_EVENT_SYSTEM);
    ASSERT_NE(g_Delivered[0].payload.Find("source"), nullptr);
    EXPECT_EQ(g_Delivered[0].payload.Find("source")->text, "record");
    ASSERT_NE(g_Delivered[0].payload.Find("answer"), nullptr);
    EXPECT_EQ(g_Delivered[0].payload.Find("answer")->number, 42);
}

TEST_F(ExtensionInterfaceTest, ARegisterCallbacksExportGetsTheCallbacksAtEveryDefinition) {
    ASSERT_TRUE(StartGame(Game({}, {})));
    int32_t count = Export("kv_registered_count", {});
    Export("kv_RegisterCallbacks", {});
    EXPECT_EQ(CallExport(count, {}).real, 1);
    Export("kv_RegisterCallbacks", {});
    EXPECT_EQ(CallExport(count, {}).real, 2);
    // The map routines add only absent keys: the second number is refused.
    EXPECT_EQ(CallExport(Export("kv_post_through_callbacks", {0}), {RValue_Real(ASYNC_EVENT_SAVE_LOAD)}).real, 1);
    AsyncRequest_ProcessPending();
    ASSERT_EQ(g_Delivered.size(), 1u);
    EXPECT_EQ(g_Delivered[0].kind, ASYNC_EVENT_SAVE_LOAD);
    EXPECT_EQ(g_Delivered[0].payload.Find("source")->text, "callbacks");
    EXPECT_EQ(g_Delivered[0].payload.Find("answer")->number, 7);
}

TEST_F(ExtensionInterfaceTest, OptionsIniCanInitialiseALibraryBeforeTheGraphics) {
    namespace fs = std::filesystem;
    fs::path ini = fs::temp_directory_path() / ("kv_pregraphics_" + std::to_string(::getpid()) + ".ini");
    // Empty pieces are skipped and missing libraries passed over; the first
    // that exists is called with the section's argument.
    std::ofstream(ini) << "[DEFAULT]\nDebug=0\n[Plugin]\nPreGraphicsInitFile=|missing.dll||" << kLibrary
                       << "|also_missing.dll\nPreGraphicsInitArg=vsync off\n";
    ASSERT_TRUE(Options_LoadIniFile(ini.c_str()));
    fs::remove(ini);
    RValue argument = CallExport(Export("kv_pregraphics_argument", {}, true), {});
    EXPECT_STREQ(RValue_Text(&argument), "vsync off");
    RValue_Free(&argument);
    // Without an argument key the export gets the empty text; a list naming
    // nothing that exists calls nothing.
    std::ofstream(ini) << "[A]\nPreGraphicsInitFile=nothing_here.dll\nPreGraphicsInitArg=never\n[B]\nPreGraphicsInitFile="
                       << kLibrary << "\n";
    ASSERT_TRUE(Options_LoadIniFile(ini.c_str()));
    fs::remove(ini);
    argument = CallExport(Export("kv_pregraphics_argument", {}, true), {});
    EXPECT_STREQ(RValue_Text(&argument), "");
    RValue_Free(&argument);
}

// ---- Members of the record that do more than forward ----

class RunnerRecordTest : public ExtensionTest {
protected:
    void SetUp() override {
        ExtensionTest::SetUp();
        Extension_FillRunnerInterface(&r);
    }
    QVRunnerInterface r;
};

TEST_F(RunnerRecordTest, LayoutAndFixedMembers) {
    EXPECT_EQ(sizeof r, 776u);
    EXPECT_EQ(r.reserved31, nullptr);
    ASSERT_NE(r.falseFlagAddress, nullptr);
    EXPECT_FALSE(*r.falseFlagAddress);
    // The id the next asynchronous entry takes.
    int32_t next = *r.nextHttpIdAddress;
    AsyncPayload p;
    EXPECT_EQ(HttpRequest_CreateAsyncEvent(p, ASYNC_EVENT_SYSTEM), next);
    EXPECT_EQ(*r.nextHttpIdAddress, next + 1);
    AsyncRequest_Clear();
    // Every routine member is filled.
    void* const* members = reinterpret_cast<void* const*>(&r);
    for (int i = 0; i < 97; ++i)
        if (i != 31) {
            EXPECT_NE(members[i], nullptr) << "member " << i;
        }
}

TEST_F(RunnerRecordTest, Base64NeedsOneSpareGroup) {
    struct Case {
        const char* input;
        uint64_t capacity;
        bool ok;
        const char* text;
    } cases[] = {
        {"abc", 4, false, ""}, {"abc", 7, false, ""}, {"abc", 8, true, "YWJj"},
        {"abcd", 8, false, ""}, {"abcd", 12, true, "YWJjZA=="}, {"", 4, true, ""}, {"", 3, false, ""},
    };
    for (const Case& c : cases) {
        char out[32];
        std::memset(out, 0, sizeof out);
        EXPECT_EQ(r.base64EncodeInto(c.input, std::strlen(c.input), out, c.capacity), c.ok) << c.input << " " << c.capacity;
        if (c.ok) {
            EXPECT_STREQ(out, c.text) << c.input;
        }
    }
}

TEST_F(RunnerRecordTest, StructMemberNamesCountsEveryMemberAndWritesWhatFits) {
    RValue s = RValue_Undefined();
    r.structNew(&s);
    r.structPutReal(&s, "a", 1);
    r.structPutText(&s, "b", "two");
    r.structPutInt64(&s, "c", 3);
    const char* names[3] = {nullptr, nullptr, nullptr};
    int32_t capacity = 1;
    EXPECT_EQ(r.structMemberNames(&s, names, &capacity), 3);
    EXPECT_EQ(capacity, 1);
    ASSERT_NE(names[0], nullptr);
    EXPECT_EQ(names[1], nullptr);
    EXPECT_EQ(r.structMemberNames(&s, names, nullptr), 3);  // no capacity: nothing written
    RValue* b = r.structMember(&s, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(RValue_Text(b), "two");
    EXPECT_EQ(r.structMember(&s, "missing"), nullptr);
    RValue_Free(&s);
}

TEST_F(RunnerRecordTest, BufferCopies) {
    EXPECT_FALSE(r.bufferCopyOut(9999, nullptr, nullptr));
    EXPECT_EQ(r.bufferCopyIn(9999, 0, "x", 1, false, false), -1);
    int32_t buffer = r.bufferCreate(4, 0, 1);
    ASSERT_GE(buffer, 0);
    EXPECT_GE(r.bufferCopyIn(buffer, 1, "ab", 2, false, false), 0);
    void* data = nullptr;
    int32_t size = -1;
    ASSERT_TRUE(r.bufferCopyOut(buffer, &data, &size));
    ASSERT_EQ(size, 4);
    EXPECT_EQ(std::memcmp(data, "\0ab\0", 4), 0);
    r.memoryFree(data);
    EXPECT_EQ(r.bufferData(r.bufferFromIndex(buffer)), Buffer_GetByIndex(buffer)->data);
    Buffer_DeleteByIndex(buffer);
}

TEST_F(RunnerRecordTest, ValuesAsPointersAndHashes) {
    struct Case {
        RValue value;
        intptr_t pointer;
        int32_t hash;
        const char* error;  // raised by the pointer reading
    } cases[] = {
        {RValue_Real(12.7), 12, 12, ""},
        {Text("ff"), 255, (int32_t)Crc32_String("ff"), ""},
        {RValue_Int32(-2), -2, -2, ""},
        {RValue_Undefined(), 0, 1, "PTR argument is undefined"},
        {RValue_Null(), 0, 0, "PTR argument incorrect type 12"},
    };
    for (Case& c : cases) {
        errors().clear();
        EXPECT_EQ(r.valueAsPointer(&c.value), c.pointer) << RValue_KindName(&c.value);
        EXPECT_EQ(errors().messages().empty() ? std::string() : errors().last(), c.error);
        EXPECT_EQ(r.valueHash(&c.value), c.hash) << RValue_KindName(&c.value);
        RValue_Free(&c.value);
    }
}

// ---- The record's variable members and the collector ----

// A library's read or write of a variable cell through the record, with the
// collector on: the object the library names as the cell's owner is old
// (born in generation 2), and the call runs from the event of a young
// instance or from no event at all.
class RunnerRecordCollectorTest : public RunnerRecordTest {
protected:
    void SetUp() override {
        RunnerRecordTest::SetUp();
        present_ = GC_IsPresent();
        enabled_ = GC_IsEnabled();
        multithreaded_ = GC_IsMultithreaded();
        frameTime_ = GC_GetTargetFrameTime();
        birth_ = GC_GetBirthGeneration();
        copyOnWrite_ = g_CopyOnWrite;
        g_CopyOnWrite = true;  // the game's arrays copy on write (an option of its data file)
        GCObjectContainer_Create();
        Variable_CreateGlobalObject(1);
        Test_StartCollectorOnTheMainThread();
    }
    void TearDown() override {
        GC_SetBirthGeneration(birth_);
        GC_SetTargetFrameTime(frameTime_);
        GC_SetMultithreaded(multithreaded_);
        GC_Enable(enabled_);
        GC_SetPresent(present_);
        g_CopyOnWrite = copyOnWrite_;
        RunnerRecordTest::TearDown();
    }

private:
    bool present_ = true, enabled_ = true, multithreaded_ = true, copyOnWrite_ = true;
    int64_t frameTime_ = 0;
    int32_t birth_ = 0;
};

// The array a call makes in the cell, or the copy it takes of the array the
// cell holds (another owner's, shared with a local), is held by the owner
// named: young collections keep it and its values for as long as the owner
// holds it, whatever object's event is running.
TEST_F(RunnerRecordCollectorTest, AnArrayMadeOrCopiedInAnOldOwnersCellOutlivesYoungCollections) {
    constexpr double kRow = -1;  // the element is an array (a row made by a reference read)
    struct Case {
        const char* what;
        bool write;        // variableWrite of 99 at index 2, else a reference read of index 1 that grows
        bool arrayBefore;  // the cell holds {10, 11, 12} of another owner, else the number 5
        std::vector<double> after;
    } cases[] = {
        {"a growing reference read copies another owner's array", false, true, {10, kRow, 12}},
        {"a reference read makes the number an array", false, false, {0, kRow}},
        {"an element write copies another owner's shared array", true, true, {10, 11, 99}},
        {"an element write makes the number an array", true, false, {0, 0, 99}},
    };
    for (const Case& c : cases)
        for (bool youngRunning : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (youngRunning ? ", a young instance's event running" : ", no event"));
            GC_Reset();
            QVObjectBase* holder = StructBornIn(2);
            QVObjectBase* local = StructBornIn(2);  // a frame that shares the array
            GC_AddRoot(holder);
            GC_AddRoot(local);
            intptr_t savedOwner = g_CurrentArrayOwner;
            g_CurrentArrayOwner = 0x1000;  // the script that filled the cell
            GC_SetBirthGeneration(2);
            if (c.arrayBefore) {
                RValue a = RValue_Undefined();
                for (int32_t j = 0; j < 3; ++j) *Array_GetWritableElement(&a, j) = RValue_Real(10 + j);
                ObjectBase_SetMemberValue(holder, "grid", &a);
                ObjectBase_SetMemberValue(local, "grid", &a);
                RValue_Free(&a);
            } else {
                RValue five = RValue_Real(5);
                ObjectBase_SetMemberValue(holder, "grid", &five);
            }
            GC_SetBirthGeneration(0);
            RValue* cell = ObjectBase_FindMember(holder, "grid");
            ASSERT_NE(cell, nullptr);
            RefDynamicArrayOfRValue* before = RValue_Kind(*cell) == VALUE_ARRAY ? cell->arr : nullptr;
            if (c.arrayBefore) {
                ASSERT_NE(before, nullptr);
                ASSERT_EQ(before->generation, 2);
                ASSERT_GT(before->refcount, 1);
            }

            QVObjectBase* running = youngRunning ? Struct_New() : nullptr;
            if (running) GC_AddRoot(running);
            g_CurrentArrayOwner = 0x2000;  // another script's frame calls the library
            {
                OwnerScope owner(running);
                if (c.write) {
                    RValue v = RValue_Real(99);
                    r.variableWrite(cell, &v, holder, 2);
                } else {
                    RValue out = RValue_Unset();
                    ASSERT_TRUE(r.variableRead(&out, cell, holder, 1, true, true));
                    ASSERT_EQ(RValue_Kind(out), (uint32_t)VALUE_PTR);
                }
            }
            g_CurrentArrayOwner = savedOwner;
            ASSERT_EQ(RValue_Kind(*cell), (uint32_t)VALUE_ARRAY);
            RefDynamicArrayOfRValue* made = cell->arr;
            ASSERT_NE(made, nullptr);
            ASSERT_NE(made, before) << "the call made or copied the array";
            CWeakRef* w = WeakRef_Create(made);
            GCObjectContainer_Add(w);

            GC_Collect(0);
            GC_Collect(1);
            ASSERT_NE(w->target, nullptr) << "a young collection freed the array the old owner holds";
            ASSERT_EQ(ObjectBase_FindMember(holder, "grid")->arr, made);
            ASSERT_EQ(made->length, (int32_t)c.after.size());
            for (size_t j = 0; j < c.after.size(); ++j) {
                const RValue& e = made->elements[j];
                if (c.after[j] == kRow) {
                    EXPECT_EQ(RValue_Kind(e), (uint32_t)VALUE_ARRAY) << "element " << j;
                } else {
                    ASSERT_EQ(RValue_Kind(e), (uint32_t)VALUE_REAL) << "element " << j;
                    EXPECT_EQ(e.real, c.after[j]) << "element " << j;
                }
            }
            if (c.arrayBefore) {
                RefDynamicArrayOfRValue* kept = ObjectBase_FindMember(local, "grid")->arr;
                ASSERT_EQ(kept, before);
                EXPECT_EQ(kept->elements[2].real, 12.0) << "the local keeps the array as it was";
            }
            if (running) GC_RemoveRoot(running);
            GC_RemoveRoot(local);
            GC_RemoveRoot(holder);
        }
}

// ---- Calls by function index ----

TEST_F(ExtensionTest, ExtensionFunctionsAreCalledByIndexFromCompiledAndInterpretedCode) {
    ASSERT_TRUE(StartGame(Game({Package("native", "", "")}, {})));
    int32_t index = 0;
    ASSERT_TRUE(Code_FindFunctionIndex("ext_add", &index));
    // Function id 0: the first index of the range.
    EXPECT_EQ(index, FUNCTION_EXTENSION_BASE);

    RValue a = RValue_Real(2), b = RValue_Real(40);
    RValue* args[2] = {&a, &b};
    RValue result = RValue_Undefined();
    Function_CallBuiltin(nullptr, nullptr, &result, 2, index, args);
    EXPECT_EQ(RValue_ToReal(&result), 42);
    // An id bound to nothing leaves the result undefined and raises nothing.
    Function_CallBuiltin(nullptr, nullptr, &result, 2, FUNCTION_EXTENSION_BASE + 77, args);
    EXPECT_EQ(RValue_Kind(result), VALUE_UNDEFINED);

    DataWriter::AssemblerNames names;
    names.function = [](const std::string& name) {
        int32_t i = -1;
        Code_FindFunctionIndex(name.c_str(), &i);
        return name == "unbound" ? FUNCTION_EXTENSION_BASE + 77 : i;
    };
    struct Case {
        const char* program;
        uint32_t kind;
        double value;
    } cases[] = {
        {"push.d 2.5\nconv.d.v\npush.d 40\nconv.d.v\ncall.i ext_add 2\npush.d 1\nconv.d.v\nadd.v.v\nret.v\n",
         VALUE_REAL, 43.5},
        {"push.d 2\nconv.d.v\ncall.i unbound 1\nret.v\n", VALUE_UNDEFINED, 0},
    };
    for (const Case& c : cases) {
        DataWriter::AssembledCode code = DataWriter::Assemble(c.program, names);
        ASSERT_EQ(code.error, "");
        VMBuffer buffer;
        buffer.code = (const uint8_t*)code.words.data();
        buffer.length = (int32_t)code.words.size() * 4;
        CCode entry(-1, 0);
        entry.bytecode = &buffer;
        entry.name = "probe";
        RValue r = RValue_Undefined();
        errors().clear();
        VM_Execute(&entry, nullptr, nullptr, &r, nullptr, 0, nullptr);
        EXPECT_TRUE(errors().messages().empty()) << errors().last();
        EXPECT_EQ(RValue_Kind(r), c.kind) << c.program;
        if (c.kind == VALUE_REAL) {
            EXPECT_EQ(r.real, c.value);
        }
        RValue_Free(&r);
        VMBuffer_Release(&buffer);
    }
}

}  // namespace
