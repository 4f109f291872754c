// Asset tags (chunk, interning, list edits, queries, builtins) and the
// language chunk's tables.
#include <gtest/gtest.h>

#include "runtime/datafile/Language_Manager.h"
#include "runtime/datawriter/DataWriter.h"
#include "runtime/datafile/TagManager.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "support/ErrorCapture.h"
#include "support/GameDataFixture.h"
#include "support/ValueCall.h"

namespace {

class TagsTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Tags_Reset();
        Language_Reset();
        Tags_Install();
        Language_Install();
        Tags_RegisterBuiltins();
        g_DataFileUpcalls.assetFindByName = [](const char* name, int32_t* index, int32_t* type) {
            if (std::string(name) != "obj_lamp") return false;
            *index = 7;
            *type = 0;
            return true;
        };
        g_DataFileUpcalls.assetName = [](int32_t type, int32_t index) -> const char* {
            return (type == 0 && index == 7) ? "obj_lamp" : nullptr;
        };
    }
    void TearDown() override {
        g_DataFileUpcalls = DataFileUpcalls();
        Tags_Reset();
        Language_Reset();
        GameDataTest::TearDown();
    }
    static std::vector<std::string> Strings(const Val& array) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < array.length(); ++i) out.push_back(RValue_Text(&array.at(i)));
        return out;
    }
};

TEST_F(TagsTest, ChunkAndEdits) {
    DataWriter::ChunkBuilder c("TAGS");
    c.U32(1);
    c.U32(2);
    c.Text("dread");
    c.Text("light");
    c.U32(1);
    int record = c.NewLabel();
    c.Ref(record);
    c.Place(record);
    c.I32(7);  // object 7
    c.I32(2);
    c.Text("dread");
    c.Text("light");
    DataWriter::DataFile f;
    f.raw.push_back(c.Finish());
    ASSERT_TRUE(Load(f));

    EXPECT_EQ(Strings(Call("asset_get_tags", {Val("obj_lamp")})), (std::vector<std::string>{"dread", "light"}));
    EXPECT_EQ(Call("asset_add_tags", {Val("obj_lamp"), Val("dread")}).real(), 0);  // already there
    EXPECT_EQ(Call("asset_add_tags", {Val(7), Val::Array({Val("oil"), Val("oil"), Val("")}), Val(0)}).real(), 1);
    EXPECT_EQ(Strings(Call("asset_get_tags", {Val(7), Val(0)})), (std::vector<std::string>{"dread", "light", "oil"}));
    EXPECT_EQ(Call("asset_has_tags", {Val("obj_lamp"), Val::Array({Val("dread"), Val("unknown")})}).real(), 0);
    EXPECT_EQ(Call("asset_has_any_tag", {Val("obj_lamp"), Val::Array({Val("unknown"), Val("oil")})}).real(), 1);
    Call("asset_remove_tags", {Val("obj_lamp"), Val("dread")});  // the last tag moves into its place
    EXPECT_EQ(Strings(Call("asset_get_tags", {Val("obj_lamp")})), (std::vector<std::string>{"oil", "light"}));
    EXPECT_EQ(Call("asset_add_tags", {Val("obj_missing"), Val("x")}).real(), 0);

    Call("asset_add_tags", {Val(3), Val("light"), Val(1)});  // a sprite
    Val ids = Call("tag_get_asset_ids", {Val("light"), Val(-1)});
    EXPECT_EQ(ids.length(), 2);
    EXPECT_EQ(Call("tag_get_asset_ids", {Val("light"), Val(1)}).length(), 1);
    EXPECT_EQ(Strings(Call("tag_get_assets", {Val("light")})), (std::vector<std::string>{"obj_lamp"}));

    ErrorCapture errors;
    Call("asset_add_tags", {Val(7), Val("x")});
    EXPECT_EQ(errors.last(), "asset_add_tags() - asset type argument is required");
    Call("asset_clear_tags", {});
    EXPECT_EQ(errors.last(), "asset_clear_tags() - wrong number of arguments");
}

TEST_F(TagsTest, OtherVersionsLeaveNoTagsAndBrokenRecordsFail) {
    DataWriter::ChunkBuilder c("TAGS");
    c.U32(2);
    c.U32(0);
    DataWriter::DataFile f;
    f.raw.push_back(c.Finish());
    Load(f);
    EXPECT_EQ(Call("asset_get_tags", {Val("obj_lamp")}).length(), 0);

    DataWriter::ChunkBuilder bad("TAGS");
    bad.U32(1);
    bad.U32(0);
    bad.U32(1);
    bad.U32(0xFFFFFF00u);  // a record far outside the file
    DataWriter::DataFile g;
    g.raw.push_back(bad.Finish());
    EXPECT_FALSE(Load(g));
}

TEST_F(TagsTest, LanguageTables) {
    DataWriter::ChunkBuilder c("LANG");
    c.U32(0);
    c.U32(2);
    c.U32(3);
    for (const char* id : {"greet", "warn", "bye"}) c.Text(id);
    for (const char* lang : {"en", "de"}) {
        c.Text(lang);
        c.Text("EU");
        for (const char* id : {"greet", "warn", "bye"}) c.Text(std::string(lang) + "_" + id);
    }
    DataWriter::DataFile f;
    f.raw.push_back(c.Finish());
    ASSERT_TRUE(Load(f));
    ASSERT_EQ(g_Languages.current, 0);
    ASSERT_EQ(g_Languages.languages.size(), 2u);
    EXPECT_STREQ(g_Languages.languages[1].strings[2], "de_bye");
    EXPECT_STREQ(g_Languages.identifiers[1], "warn");

    DataWriter::ChunkBuilder empty("LANG");
    empty.U32(0);
    empty.U32(2);
    empty.U32(0);
    DataWriter::DataFile g;
    g.raw.push_back(empty.Finish());
    ASSERT_TRUE(Load(g));
    EXPECT_EQ(g_Languages.current, -1);
    EXPECT_EQ(g_Languages.languageCount, 0);
}

}  // namespace
