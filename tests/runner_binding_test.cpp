// Binding the compiled game code: variable ids, builtin indices, function
// ids, code indices running compiled functions, and the bytecode reference
// chunks.
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/Script.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "support/GameDataFixture.h"

namespace {

using namespace DataWriter;

void Nop(RValue*, CInstance*, CInstance*, int, RValue*) {}
bool NoGet(CInstance*, int32_t, RValue*) { return false; }

class Binding : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Object_InstallLoadSteps();
        Variable_AddBuiltin("x", NoGet, nullptr);  // builtin variable 0
        Variable_AddBuiltin("id", NoGet, nullptr);  // builtin variable 1
        g_DataFileUpcalls.registerBuiltins = [] {
            Function_Add("abs", Nop, 1);
            Function_Add("draw_text", Nop, 3);
            Function_Add("shared_name", Nop, 1);
        };
    }
};

}  // namespace

TEST_F(Binding, GlobalsComeFirstAndOtherNamesFollowThem) {
    VariableRef* doom = AddVariable("doom");
    VariableRef* funds = AddVariable("funds");
    VariableRef* xAsGlobal = AddVariable("x");
    VariableRef* hp = AddVariable("hp");
    VariableRef* x = AddVariable("x");
    VariableRef* hpAgain = AddVariable("hp");
    VariableRef* mp = AddVariable("mp");
    globalCount_ = 3;
    ASSERT_TRUE(Load(DataFile()));
    EXPECT_EQ(doom->id, 100000);
    EXPECT_EQ(funds->id, 100001);
    EXPECT_EQ(xAsGlobal->id, 0);  // a global named like a builtin variable gets its index
    EXPECT_EQ(hp->id, 100000 + 2);  // the first new name after the two real globals
    EXPECT_EQ(x->id, 0);
    EXPECT_EQ(hpAgain->id, hp->id);
    EXPECT_EQ(mp->id, 100000 + 3);
    // Global k lives in slot k of the global object.
    ASSERT_NE(g_GlobalObject, nullptr);
    EXPECT_GE(g_GlobalObject->slotCount, 2u);
    RValue five = RValue_Real(5);
    Variable_SetGlobal(funds->id - 100000, ARRAY_INDEX_WHOLE, &five);
    EXPECT_EQ(g_GlobalObject->slots[1].real, 5.0);
}

TEST_F(Binding, BuiltinRecordsResolveScriptsThenExtensionsThenBuiltins) {
    g_DataFileUpcalls.findExtensionFunction = [](const char* name) {
        if (std::strcmp(name, "ext_call") == 0) return 3;
        if (std::strcmp(name, "shared_name") == 0) return 7;
        return -1;
    };
    BuiltinRef* script = AddBuiltin("kiv_Script_doom_add");
    BuiltinRef* ext = AddBuiltin("ext_call");
    BuiltinRef* shadowed = AddBuiltin("shared_name");  // both an extension and a builtin
    BuiltinRef* builtin = AddBuiltin("draw_text");
    BuiltinRef* unknown = AddBuiltin("no_such_function");
    BuiltinRef* bare = AddBuiltin("doom_add");  // names compare exactly
    Compiled({"kiv_Script_log", "kiv_Script_doom_add"});
    DataFile f;
    f.scripts = {{"kiv_Script_log", 0}, {"kiv_Script_doom_add", 1}};
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(script->index, 100001);
    EXPECT_EQ(ext->index, 500003);
    EXPECT_EQ(shadowed->index, 500007);
    EXPECT_EQ(builtin->index, Function_Find("draw_text"));
    EXPECT_EQ(unknown->index, -1);
    EXPECT_EQ(bare->index, -1);
}

TEST_F(Binding, FunctionIdsAreReplacedOnlyByIndicesAboveZero) {
    Compiled({"kiv_Script_first", "abs", "kiv_Object_o_a_Create_0", "kiv_Script_second"}, true);
    DataFile f;
    f.scripts = {{"kiv_Script_first", 0}, {"kiv_Script_second", 3}};
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(Function_Find("abs"), 0);
    EXPECT_EQ(Ref(0).id, 100000);      // script 0
    EXPECT_EQ(Ref(1).id, 100001);      // resolves to builtin 0: keeps its compiled id
    EXPECT_EQ(Ref(2).id, 100002);      // resolves to nothing
    EXPECT_EQ(Ref(3).id, 100001);      // script 1
}

TEST_F(Binding, CodeIndexNRunsCompiledEntryN) {
    Compiled({"kiv_Object_o_a_Create_0", "kiv_Script_helper", "kiv_Object_o_a_Step_0"});
    DataFile f;
    Object a;
    a.name = "o_a";
    a.events = {{EVENT_CREATE, 0, 0}, {EVENT_STEP, 0, 2}};
    f.objects = {a};
    f.scripts = {{"kiv_Script_helper", 1}};
    ASSERT_TRUE(Load(f));
    ASSERT_TRUE(CEvent_Execute(Object_GetEvent(Object_Get(0), EVENT_STEP, 0), nullptr, nullptr));
    ASSERT_TRUE(CEvent_Execute(Object_GetEvent(Object_Get(0), EVENT_CREATE, 0), nullptr, nullptr));
    RValue arg = RValue_Real(4.5), result = RValue_Undefined();
    ASSERT_TRUE(Script_Prepare());
    ASSERT_TRUE(Script_Perform(100000, nullptr, nullptr, 1, &result, &arg));
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[0].entry, 2);
    EXPECT_EQ(calls()[1].entry, 0);
    EXPECT_EQ(calls()[2].entry, 1);
    EXPECT_EQ(calls()[2].argc, 1);
    EXPECT_EQ(calls()[2].firstArg, 4.5);
}

TEST_F(Binding, CodeOutsideTheCompiledTableIsACorruptFile) {
    Compiled({"kiv_Object_o_a_Create_0"});
    DataFile f;
    Object a;
    a.name = "o_a";
    a.events = {{EVENT_CREATE, 0, 1}};
    f.objects = {a};
    EXPECT_FALSE(Load(f));
    EXPECT_NE(errors().last().find("o_a refers to code 1, but the game has 1 compiled functions"), std::string::npos)
        << errors().last();
}

TEST_F(Binding, VariableAndFunctionReferencesPatchTheirBytecode) {
    Compiled({"kiv_Script_a", "kiv_Script_b"});
    DataFile f;
    // Each instruction that names a variable is followed by its operand word.
    f.code = {{"kiv_Script_a", {0x45000000u, 0xA0000000u, 0x45000000u, 0xA0000000u}},
              {"kiv_Script_b", {0xD9000000u, 0x00000000u, 0x45000000u, 0xA0000000u}}};
    f.variables = {{"score", -1, 0, {{0, 0}, {1, 2}}}, {"lives", -1, 0, {{0, 2}}}};
    f.variableGlobals = 2;
    f.functions = {{"draw_text", {{1, 1}}}};
    f.locals = {{"kiv_Script_a", {"i", "j"}}};
    std::vector<uint8_t> bytes = Build(f);
    GameData_UseImage(bytes.data(), (uint32_t)bytes.size(), "data.win");
    ASSERT_TRUE(GameData_ReadHeaderChunks());
    // Variable references are resolved by the first pass.
    int32_t score = Variable_FindSlotIdForName("score"), lives = Variable_FindSlotIdForName("lives");
    ASSERT_GE(score, 100000);
    ASSERT_GE(lives, 100000);
    ASSERT_TRUE(LoadGameData());
    uint32_t payload = 0, size = 0, a = 0, b = 0;
    ASSERT_TRUE(GameData_FindChunk(GameFormat::CODE, 0, &payload, &size));
    g_GameData.image.U32(payload + 4, &a);
    g_GameData.image.U32(payload + 8, &b);
    auto word = [](uint32_t record, int n) {
        int32_t rel = 0;
        uint32_t w = 0;
        g_GameData.image.I32(record + GameFormat::Code::BytecodeOffset, &rel);
        g_GameData.image.U32(record + GameFormat::Code::BytecodeOffset + rel + n * 4u, &w);
        return w;
    };
    EXPECT_EQ(word(a, 1), 0xA0000000u | (uint32_t)score);
    EXPECT_EQ(word(b, 3), 0xA0000000u | (uint32_t)score);
    EXPECT_EQ(word(a, 3), 0xA0000000u | (uint32_t)lives);
    EXPECT_EQ(word(b, 1), (uint32_t)Function_Find("draw_text"));
    ASSERT_EQ(CodeLocals_Count(), 1);
    EXPECT_STREQ(CodeLocals_CodeName(0), "kiv_Script_a");
    EXPECT_STREQ(CodeLocals_LocalName(0, 1), "j");
}

TEST_F(Binding, BrokenReferenceChainsAndUnknownFunctionsFailTheLoad) {
    Compiled({"kiv_Script_a"});
    DataFile f;
    f.code = {{"kiv_Script_a", {0xD9000000u, 0u}}};
    f.functions = {{"not_a_builtin", {{0, 0}}}};
    EXPECT_FALSE(Load(f));
    EXPECT_NE(errors().last().find("Error on load\nUnable to find function not_a_builtin"), std::string::npos);

    // A chain whose next step leaves the file.
    f.functions = {{"abs", {{0, 0}, {0, 0}}}};
    std::vector<uint8_t> bytes = Build(f);
    uint32_t code = 0;
    for (size_t at = 8; at + 8 <= bytes.size();) {
        uint32_t size;
        std::memcpy(&size, &bytes[at + 4], 4);
        if (std::memcmp(&bytes[at], "CODE", 4) == 0) code = (uint32_t)at + 8;
        at += 8 + size;
    }
    uint32_t record, rel;
    std::memcpy(&record, &bytes[code + 4], 4);
    std::memcpy(&rel, &bytes[record + 12], 4);
    uint32_t far = 0x40000000u;
    std::memcpy(&bytes[record + 12 + rel], &far, 4);
    EXPECT_FALSE(LoadBytes(bytes));
    EXPECT_NE(errors().last().find("reference chain of abs leaves the file"), std::string::npos) << errors().last();
}

TEST_F(Binding, ShortVariableChunkLeavesEmptyNameTablesWithoutFailing) {
    DataFile f;
    f.raw = {{"VARI", std::vector<uint8_t>(31, 0)}};
    std::vector<uint8_t> bytes = Build(f);
    GameData_UseImage(bytes.data(), (uint32_t)bytes.size(), "data.win");
    EXPECT_TRUE(GameData_ReadHeaderChunks());
    EXPECT_EQ(Variable_GlobalCount(), 0);
}
