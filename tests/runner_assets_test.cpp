// The sprite, path and font tables: names, lookups and run-time additions.
// The elements here are stand-ins: the tables never look inside them.
#include <gtest/gtest.h>

#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameImage.h"
#include "support/GameDataFixture.h"

namespace {

using namespace DataWriter;

int g_live = 0;

CSprite* ReadSprite(const GameImage& image, uint32_t record, int32_t index) {
    uint8_t first = 0;
    image.U8(record + 4, &first);
    ++g_live;
    return reinterpret_cast<CSprite*>(new int(index * 100 + first));
}
void DestroySprite(CSprite* s) {
    --g_live;
    delete reinterpret_cast<int*>(s);
}
int Value(CSprite* s) { return *reinterpret_cast<int*>(s); }

class Assets : public GameDataTest {
protected:
    void TearDown() override {
        GameDataTest::TearDown();
        Sprite_SetRecordReader(nullptr, nullptr);
    }
};

DataFile ThreeSprites() {
    DataFile f;
    NamedRecord gap;
    gap.present = false;
    f.sprites = {{true, "spr_card", {7}}, gap, {true, "spr_cursor", {9}}};
    return f;
}

}  // namespace

TEST_F(Assets, WithoutItsReaderTheSpriteChunkIsPassedOver) {
    ASSERT_TRUE(Load(ThreeSprites()));
    EXPECT_EQ(Sprite_Count(), 0);
    EXPECT_EQ(Sprite_FindByName("spr_card"), -1);
}

TEST_F(Assets, SpritesAreFoundByIndexAndName) {
    Sprite_SetRecordReader(ReadSprite, DestroySprite);
    ASSERT_TRUE(Load(ThreeSprites()));
    EXPECT_EQ(Sprite_Count(), 3);
    EXPECT_EQ(Sprite_CountUsed(), 2);
    EXPECT_EQ(Value(Sprite_GetByIndex(2)), 209);
    EXPECT_EQ(Sprite_GetByIndex(1), nullptr);
    EXPECT_STREQ(Sprite_GetName(1), "<undefined>");
    EXPECT_STREQ(Sprite_GetName(-1), "<undefined>");
    EXPECT_EQ(Sprite_FindByName("spr_cursor"), 2);
    EXPECT_EQ(Sprite_FindByName("spr_none"), -1);

    // Run-time additions are named by their index; a failed add gives its slot back.
    int32_t added = Sprite_Append(ReadSprite(g_GameData.image, 0, 0));
    EXPECT_EQ(added, 3);
    EXPECT_STREQ(Sprite_GetName(3), "__newsprite3");
    EXPECT_EQ(Sprite_FindByName("__newsprite3"), 3);
    Sprite_GiveBackLast();
    EXPECT_EQ(Sprite_Count(), 3);
    EXPECT_EQ(Sprite_Append(ReadSprite(g_GameData.image, 0, 0)), 3);

    EXPECT_TRUE(Sprite_Delete(0));
    EXPECT_FALSE(Sprite_Delete(0));
    EXPECT_EQ(Sprite_FindByName("spr_card"), -1);
    GameData_Free();
    EXPECT_EQ(g_live, 0);
}

TEST_F(Assets, AFailingRecordReaderFailsTheLoad) {
    Sprite_SetRecordReader([](const GameImage&, uint32_t, int32_t) -> CSprite* {
        GameData_Fail("Error attempting to load wad file: bad sprite\n");
        return nullptr;
    }, DestroySprite);
    EXPECT_FALSE(Load(ThreeSprites()));
    EXPECT_NE(errors().last().find("bad sprite"), std::string::npos);
}
