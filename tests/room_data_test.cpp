// ROOM records read into plain room data, and the room table.
#include <gtest/gtest.h>

#include "runtime/values/Code.h"
#include "runtime/datafile/RoomData.h"
#include "support/GameDataFixture.h"

namespace {

using namespace DataWriter;

class Rooms : public GameDataTest {};

Room MainRoom() {
    Room r;
    r.name = "rm_main";
    r.caption = "KELDRAVEN";
    r.width = 800;
    r.height = 600;
    r.speed = 60;
    r.persistent = true;
    r.colour = 0x112233;
    r.showColour = false;
    r.creationCode = 1;
    r.flags = 1 | 2 | 4;
    r.layoutVersion = 2;
    r.physicsWorld = true;
    r.gravityX = 9.8f;
    r.gravityY = -2.5f;
    r.pixelsToMetres = 0.05f;
    Background b;
    b.visible = true;
    b.index = 4;
    b.stretch = true;
    r.backgrounds = {b};
    View v;
    v.enabled = true;
    v.viewW = 320;
    v.followObject = 2;
    r.views = {v, View()};
    Instance i;
    i.x = 10;
    i.y = -20;
    i.object = 3;
    i.id = 100001;
    i.creationCode = 0;
    i.scaleX = 2.0f;
    i.colour = 0x80FF0000;
    i.angle = 90.0f;
    Instance j;
    j.object = 1;
    j.id = 100002;
    r.instances = {i, j};
    Tile t;
    t.depth = 1000;
    t.id = 10000001;
    r.tiles = {t};
    return r;
}

}  // namespace

TEST_F(Rooms, RecordsBecomePlainRoomData) {
    Compiled({"kiv_RoomCC_rm_main_100001_Create", "kiv_Room_rm_main_Create"});
    DataFile f;
    Room empty;
    empty.present = false;
    f.rooms = {empty, MainRoom()};
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(Room_GetCount(), 2);
    EXPECT_EQ(Room_CountUsed(), 1);
    EXPECT_FALSE(Room_Exists(0));
    EXPECT_EQ(Room_FindByName("rm_main"), 1);
    EXPECT_STREQ(Room_GetName(0), "<undefined>");
    const RoomData* r = RoomData_Get(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->caption, "KELDRAVEN");
    EXPECT_EQ(r->width, 800);
    EXPECT_EQ(r->speed, 60);
    EXPECT_TRUE(r->persistent);
    EXPECT_EQ(r->colour, 0x112233u);
    EXPECT_FALSE(r->showColour);
    EXPECT_TRUE(r->enableViews);
    EXPECT_TRUE(r->clearViewBackground);
    EXPECT_FALSE(r->clearDisplayBuffer);
    EXPECT_EQ(r->layoutVersion, 2);
    EXPECT_TRUE(r->physicsWorld);
    EXPECT_EQ(r->gravityX, 9);   // truncated
    EXPECT_EQ(r->gravityY, -2);
    EXPECT_FLOAT_EQ(r->pixelsToMetres, 0.05f);
    ASSERT_NE(r->creationCode, nullptr);
    EXPECT_STREQ(r->creationCode->name, "kiv_Room_rm_main_Create");
    ASSERT_EQ(r->backgrounds.size(), 1u);
    EXPECT_EQ(r->backgrounds[0].index, 4);
    EXPECT_TRUE(r->backgrounds[0].stretch);
    ASSERT_EQ(r->views.size(), 2u);
    EXPECT_EQ(r->views[0].viewW, 320);
    EXPECT_EQ(r->views[0].followObject, 2);
    ASSERT_EQ(r->instances.size(), 2u);
    const RoomInstanceData& i = r->instances[0];
    EXPECT_EQ(i.x, 10);
    EXPECT_EQ(i.y, -20);
    EXPECT_EQ(i.objectIndex, 3);
    EXPECT_EQ(i.id, 100001);
    EXPECT_EQ(i.scaleX, 2.0f);
    EXPECT_EQ(i.colour, 0x80FF0000u);
    EXPECT_EQ(i.angle, 90.0f);
    // Instance code becomes entries of the runner's code table; -1 an entry without code.
    ASSERT_NE(Code_GetByIndex(i.creationCode), nullptr);
    EXPECT_STREQ(Code_GetByIndex(i.creationCode)->name, "kiv_RoomCC_rm_main_100001_Create");
    EXPECT_EQ(Code_GetByIndex(i.preCreateCode), nullptr);
    EXPECT_NE(i.preCreateCode, i.creationCode);
    ASSERT_EQ(r->tiles.size(), 1u);
    EXPECT_EQ(r->tiles[0].depth, 1000);
    EXPECT_EQ(r->tiles[0].id, 10000001);
}

TEST_F(Rooms, FlagsZeroClearsTheDisplayBufferAndOldFormatsHaveNoPhysics) {
    DataFile f;
    f.header.formatVersion = 5;
    Room r;
    r.name = "rm_old";
    r.physicsWorld = true;
    r.gravityX = 3.0f;
    f.rooms = {r};
    ASSERT_TRUE(Load(f)) << GameData_LastError();
    const RoomData* d = RoomData_Get(0);
    EXPECT_TRUE(d->clearDisplayBuffer);
    EXPECT_FALSE(d->enableViews);
    EXPECT_FALSE(d->physicsWorld);
    EXPECT_EQ(d->gravityX, 0);
}

TEST_F(Rooms, MoreThanEightViewsIsACorruptRoom) {
    DataFile f;
    Room r;
    r.name = "rm_wide";
    r.views.resize(9);
    f.rooms = {r};
    EXPECT_FALSE(Load(f));
    EXPECT_NE(errors().last().find("room 0 (rm_wide): its view list is corrupt"), std::string::npos) << errors().last();
}
