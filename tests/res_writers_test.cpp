// The PATH, TMLN, TAGS and LANG chunk writers read back through the
// runtime's own readers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/values/Code.h"
#include "runtime/datafile/Language_Manager.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/Path.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datawriter/DataWriter_Language.h"
#include "runtime/datawriter/DataWriter_Path.h"
#include "runtime/datawriter/DataWriter_Tags.h"
#include "runtime/datawriter/DataWriter_Timeline.h"
#include "runtime/datafile/TagManager.h"
#include "runtime/rooms/Timeline.h"
#include "support/GameDataFixture.h"

namespace {

using namespace DataWriter;

class ResWriters : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Path_Reset();
        Path_Install();
        Tags_Reset();
        Tags_Install();
        Language_Reset();
        Language_Install();
        TimeLine_Reset();
        Timeline_InstallReader();
    }
    void TearDown() override {
        Path_Reset();
        Tags_Reset();
        Language_Reset();
        TimeLine_Reset();
        GameDataTest::TearDown();
    }
};

}  // namespace

TEST_F(ResWriters, PathsKeepTheirPointsAndShape) {
    // A 30 x 40 right angle: open it is 70 long, closed the hypotenuse adds 50.
    std::vector<PathPointRecord> corner{{0, 0, 100}, {30, 0, 50}, {30, 40, 100}};
    DataFile f;
    f.raw.push_back(PathChunk({MakePathRecord("p_open", 0, false, 4, corner), EmptyPathSlot(),
                               MakePathRecord("p_closed", 0, true, 4, corner),
                               MakePathRecord("p_smooth", 1, false, 8, corner)}));
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(Path_Count(), 4);
    EXPECT_FALSE(PathTable_Exists(1));
    CPath* open = Path_GetByIndex(0);
    CPath* closed = Path_GetByIndex(Path_FindByName("p_closed"));
    CPath* smooth = Path_GetByIndex(3);
    ASSERT_TRUE(open && closed && smooth);
    EXPECT_STREQ(Path_GetName(3), "p_smooth");
    ASSERT_EQ(open->GetNumber(), 3);
    EXPECT_FLOAT_EQ(open->GetPoint(1).speed, 50);
    EXPECT_FLOAT_EQ(open->length, 70);
    EXPECT_FLOAT_EQ(closed->length, 120);
    EXPECT_EQ(smooth->kind, 1);
    EXPECT_EQ(smooth->precision, 8);

    struct Case {
        CPath* path;
        float position, x, y;
    } cases[] = {
        {open, 0, 0, 0},   {open, 1, 30, 40},          {open, 30.0f / 70, 30, 0},
        {closed, 1, 0, 0}, {closed, 0.25f, 30, 0},     {closed, 0.75f, 30 - 0.6f * 20, 40 - 0.8f * 20},
    };
    for (const Case& c : cases) {
        PathPoint p = c.path->GetPosition(c.position);
        EXPECT_NEAR(p.x, c.x, 1e-3) << c.position;
        EXPECT_NEAR(p.y, c.y, 1e-3) << c.position;
    }
    EXPECT_FLOAT_EQ(open->GetPosition(15.0f / 70).speed, 75);  // halfway between 100 and 50

    PathRecord broken = MakePathRecord("p_bad", 0, false, 4, corner);
    broken.pointCountWord = 0x20000000;
    DataFile g;
    g.raw.push_back(PathChunk({broken}));
    EXPECT_FALSE(Load(g));
}

TEST_F(ResWriters, TimelinesKeepSlotsStepsAndCode) {
    Compiled({"kiv_Timeline_a", "kiv_Timeline_b"});
    DataFile f;
    f.raw.push_back(TimelineChunk({EmptyTimelineSlot(), MakeTimelineRecord(std::string("tl"), {{2, 1}, {4, -1}, {7, 0}})}));
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(TimeLine_GetCount(), 2);
    EXPECT_EQ(TimeLine_FindByName("tl"), 1);
    CTimeLine* t = TimeLine_GetByIndex(1);
    ASSERT_TRUE(t && t->GetMomentCount() == 3);
    EXPECT_EQ(t->GetMomentTime(2), 7);
    EXPECT_EQ(t->GetEvent(0)->event->code->index, 1);
    EXPECT_EQ(t->GetEvent(1)->event->code, nullptr);
    EXPECT_EQ(t->GetEvent(2)->event->code->index, 0);
}

TEST_F(ResWriters, TagsKeepEveryAssetsList) {
    TagTable table;
    table.tags = {"dread", "light", "oil"};
    table.assets = {{0, 7, {"dread", "light"}}, {1, 0x123, {"oil"}}, {8, 2, {}}};
    DataFile f;
    f.raw.push_back(TagsChunk(table));
    ASSERT_TRUE(Load(f));
    auto names = [](int32_t index, int32_t type) {
        std::vector<std::string> out;
        for (const char* t : Tags_GetAsset(index, type)) out.push_back(t);
        return out;
    };
    EXPECT_EQ(names(7, 0), (std::vector<std::string>{"dread", "light"}));
    EXPECT_EQ(names(0x123, 1), (std::vector<std::string>{"oil"}));
    EXPECT_TRUE(names(2, 8).empty());
    EXPECT_TRUE(names(7, 1).empty());
    EXPECT_EQ(Tags_FindAssetIds({"light"}, -1).size(), 1u);

    table.version = 2;  // another version leaves no tags
    DataFile g;
    g.raw.push_back(TagsChunk(table));
    Load(g);
    EXPECT_TRUE(names(7, 0).empty());
}

TEST_F(ResWriters, LanguagesKeepEntriesAndMissingStrings) {
    LanguageTable table;
    table.identifiers = {"greet", "warn", "bye"};
    table.languages = {{"en", "GB", {std::string("Hello"), std::nullopt, std::string("Bye")}},
                       {"de", "DE", {std::string("Hallo"), std::string("Achtung")}}};
    DataFile f;
    f.raw.push_back(LanguageChunk(table));
    ASSERT_TRUE(Load(f));
    ASSERT_EQ(g_Languages.languageCount, 2);
    ASSERT_EQ(g_Languages.entryCount, 3);
    EXPECT_EQ(g_Languages.current, 0);
    EXPECT_STREQ(g_Languages.identifiers[2], "bye");
    EXPECT_STREQ(g_Languages.languages[0].region, "GB");
    EXPECT_STREQ(g_Languages.languages[0].strings[0], "Hello");
    EXPECT_EQ(g_Languages.languages[0].strings[1], nullptr);
    EXPECT_STREQ(g_Languages.languages[1].name, "de");
    EXPECT_STREQ(g_Languages.languages[1].strings[1], "Achtung");
    EXPECT_EQ(g_Languages.languages[1].strings[2], nullptr);  // left out
}
