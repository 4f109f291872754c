// The script table, its lookups, and the game's global initialisation code.
#include <gtest/gtest.h>

#include "runtime/core/ErrorContext.h"
#include "runtime/datafile/Script.h"
#include "runtime/values/ScriptTable.h"
#include "support/GameDataFixture.h"

namespace {

using namespace DataWriter;

class Scripts : public GameDataTest {};

RValue* EndsTheGame(QVObjectBase*, QVObjectBase*, RValue* result, int, RValue**) {
    gdtest::Calls().push_back({-1, nullptr, 0, 0.0});
    g_ErrorContext.pendingRoom = -100;
    return result;
}

}  // namespace

TEST_F(Scripts, LookupsByIndexIdAndName) {
    Compiled({"kiv_Script_log", "kiv_Script_doom_add", "kiv_Script_log", "helper"});
    DataFile f;
    f.scripts = {{"kiv_Script_log", 0}, {"kiv_Script_doom_add", 1}, {"kiv_Script_log", 2}, {"helper", 3}};
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(Script_GetCount(), 4);
    EXPECT_TRUE(Script_Exists(1));
    EXPECT_TRUE(Script_Exists(100001));
    EXPECT_FALSE(Script_Exists(4));
    EXPECT_FALSE(Script_Exists(-1));
    EXPECT_STREQ(Script_GetName(100001), "doom_add");
    EXPECT_STREQ(Script_GetName(3), "helper");
    EXPECT_STREQ(Script_GetName(9), "<undefined>");
    EXPECT_EQ(Script_FindIndexByName("kiv_Script_log"), 2);  // the later of two
    EXPECT_EQ(Script_FindIndexByName("log"), -1);
    EXPECT_EQ(Script_FindIdByName("log"), 100002);
    EXPECT_EQ(Script_FindIdByName("helper"), 100003);
    EXPECT_EQ(Script_FindIdByName("nothing"), -1);
    EXPECT_EQ(Script_FindByCode(gdtest::Routine(1, true)), Script_GetByIndex(1));
}

TEST_F(Scripts, GlobalInitialisationRunsInListOrderWithTheGlobalObject) {
    Compiled({"kiv_GlobalScript_a", "kiv_GlobalScript_b", "kiv_Script_x"});
    DataFile f;
    f.scripts = {{"kiv_Script_x", 2}};
    f.globalCode = {1, 0};
    ASSERT_TRUE(Load(f));
    EXPECT_TRUE(calls().empty());  // nothing runs before the game is prepared
    testing::internal::CaptureStdout();
    ASSERT_TRUE(PrepareGame());
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[0].entry, 1);
    EXPECT_EQ(calls()[1].entry, 0);
    EXPECT_EQ(calls()[0].self, g_GlobalObject);
    EXPECT_NE(out.find("Script_Prepare() \n"), std::string::npos);
    EXPECT_NE(out.find("Finished PrepareGame() \n"), std::string::npos);
}

TEST_F(Scripts, AGameEndInTheGlobalCodeStopsTheList) {
    Compiled({"kiv_GlobalScript_end", "kiv_GlobalScript_never"});
    SetRoutine(0, (void*)&EndsTheGame);
    DataFile f;
    f.globalCode = {0, 1};
    ASSERT_TRUE(Load(f));
    ASSERT_TRUE(PrepareGame());
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].entry, -1);
}

TEST_F(Scripts, AScriptWithoutCompiledCodeFailsThePreparation) {
    Compiled({"kiv_Script_ok"});
    DataFile f;
    f.scripts = {{"kiv_Script_ok", 0}, {"kiv_Script_lost", -1}};
    ASSERT_TRUE(Load(f));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(PrepareGame());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors().last().find("COMPILATION ERROR in Script: kiv_Script_lost"), std::string::npos);
    EXPECT_NE(err.find("Failed to compile the scripts."), std::string::npos) << err;
}

TEST_F(Scripts, UnknownScriptsDoNotRun) {
    RValue result = RValue_Undefined();
    EXPECT_FALSE(Script_Perform(100005, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_TRUE(calls().empty());
}
