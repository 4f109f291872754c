// Rollback players in whole games: the player objects the manager creates on
// a room layer, the players' avatar pictures, compressed saved states and a
// room change in the middle of a sync-test session.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/core/Random.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datawriter/DataWriter_Layer.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/rollback/RollbackInput.h"
#include "runtime/rollback/RollbackManager.h"
#include "runtime/rollback/RollbackSession.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/ManagedGuard.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "support/ErrorCapture.h"
#include "support/LoopGameFixture.h"
#include "support/RollbackGameFixture.h"

namespace {

using DataWriter::LayerRecord;

constexpr int32_t PLAYER = 0, KEEPER = 1;
constexpr int32_t KEEPER_ID = 100001;

// What a player object's Create event read of the variables it was given.
struct Created {
    int32_t id;
    double playerId;
    bool local;
    std::string name, type;
    double avatar;
};

// Two rooms: rm_a with an "Instances" layer (depth 100) holding the
// persistent managed keeper and an empty "Front" layer (depth -50); rm_b
// with an "instances" layer (depth 200). Players walk by their id and by
// random numbers; the keeper walks too and asks for rm_b in frame gotoAt_.
class RollbackPlayersTest : public RollbackGameTest {
protected:

    static std::string Text(QVObjectBase* o, const char* name) {
        const RValue* v = ObjectBase_FindMember(o, name);
        return v && v->kind == VALUE_STRING ? RValue_Text(v) : "";
    }
    static double Number(QVObjectBase* o, const char* name) {
        const RValue* v = ObjectBase_FindMember(o, name);
        return v ? RValue_ToReal(v) : -999;
    }

    bool StartGame() {
        int32_t create = On("kiv_Object_o_player_Create_0", [this](CInstance* self, CInstance*) {
            created_.push_back({self->id, Number(self, "player_id"), Number(self, "player_local") != 0,
                                Text(self, "player_name"), Text(self, "player_type"),
                                Number(self, "player_avatar_sprite")});
        });
        int32_t playerStep = On("kiv_Object_o_player_Step_0", [](CInstance* self, CInstance*) {
            if (!g_RollbackManager.running) return;
            self->x += (float)(Number(self, "player_id") + 1) + (float)Random_IntBelow(3);
        });
        int32_t keeperStep = On("kiv_Object_o_keeper_Step_0", [this](CInstance* self, CInstance*) {
            if (!g_RollbackManager.running) return;
            self->y += 1 + (float)Random_IntBelow(5);
            if (Rollback_GetCurrentFrame() == gotoAt_) Call("room_goto", {RValue_Real(1)}, self);
        });
        int32_t keeperStart = On("kiv_Object_o_keeper_Other_77", [this](CInstance*, CInstance*) {
            starts_.push_back(Number(g_RollbackManager.eventParam, "first_start") != 0);
        });
        DataWriter::DataFile f;
        DataWriter::Object player;
        player.name = "o_player";
        player.managed = true;
        player.events = {{EVENT_CREATE, 0, create}, {EVENT_STEP, 0, playerStep}};
        DataWriter::Object keeper;
        keeper.name = "o_keeper";
        keeper.managed = true;
        keeper.persistent = true;
        keeper.events = {{EVENT_STEP, 0, keeperStep}, {EVENT_OTHER, ROLLBACK_EVENT_START, keeperStart}};
        f.objects = {player, keeper};
        DataWriter::Room a;
        a.name = "rm_a";
        a.layoutVersion = 2;
        DataWriter::Instance k;
        k.object = KEEPER;
        k.id = KEEPER_ID;
        a.instances = {k};
        LayerRecord instances;
        instances.name = "Instances";
        instances.id = 1;
        instances.depth = 100;
        instances.instances = {KEEPER_ID};
        LayerRecord front;
        front.name = "Front";
        front.id = 2;
        front.depth = -50;
        a.layers = DataWriter::LayerList({instances, front});
        DataWriter::Room b;
        b.name = "rm_b";
        b.layoutVersion = 2;
        LayerRecord lower;
        lower.name = "instances";
        lower.id = 1;
        lower.depth = 200;
        b.layers = DataWriter::LayerList({lower});
        f.rooms = {a, b};
        f.header.roomOrder = {0, 1};
        f.header.lastInstanceId = 100100;
        if (!Start(f)) return false;
        if (Function_Find("rollback_create_game") < 0) Rollback_RegisterBuiltins();
        Runner_InstallRollback();
        return true;
    }

    static std::vector<CInstance*> Players() {
        std::vector<CInstance*> list;
        for (CInstance* i = g_RunRoom ? g_RunRoom->active.head : nullptr; i; i = i->nextInRoom)
            if (i->objectIndex == PLAYER && !(i->instanceFlags & INSTANCE_MARKED)) list.push_back(i);
        return list;
    }

    std::vector<Created> created_;
    std::vector<bool> starts_;
    int64_t gotoAt_ = -1;
};

// ---- Player objects on a layer --------------------------------------------------------------

struct LayerCase {
    const char* name;
    const char* defined;  // nullptr: rollback_define_player without a layer name
    const char* layer;    // the layer the players land on; nullptr: none, the error
};

class RollbackPlayerLayers : public RollbackPlayersTest, public testing::WithParamInterface<LayerCase> {};

TEST_P(RollbackPlayerLayers, PlayersAreCreatedAtTheOriginOnTheNamedLayerWithItsDepth) {
    const LayerCase c = GetParam();
    ASSERT_TRUE(StartGame());
    if (c.defined) {
        RValue name = RValue_Undefined();
        RValue_SetStringCopy(&name, c.defined);
        Call("rollback_define_player", {RValue_Real(PLAYER), name});
        RValue_Free(&name);
    } else {
        Call("rollback_define_player", {RValue_Real(PLAYER)});
    }
    ErrorCapture errors;
    Call("rollback_create_game", {RValue_Real(2)});
    RunFrames(3);
    if (!c.layer) {
        EXPECT_TRUE(Players().empty());
        ASSERT_FALSE(errors.messages().empty());
        EXPECT_EQ(errors.messages()[0],
                  "Could not get the layer to create players. You should pass layer name to the "
                  "rollback_define_player function or create Instances layer.");
        return;
    }
    EXPECT_TRUE(errors.messages().empty()) << errors.last();
    CLayer* layer = Layer_FindByName(g_RunRoom, c.layer);
    ASSERT_NE(layer, nullptr);
    std::vector<CInstance*> players = Players();
    ASSERT_EQ(players.size(), 2u);
    for (CInstance* p : players) {
        EXPECT_EQ(p->layer, layer->id);
        EXPECT_EQ(p->depth, (float)layer->depth);
        EXPECT_TRUE(p->instanceFlags & INSTANCE_ON_LAYER);
        EXPECT_EQ(p->y, 0);
    }
    // The Create event already saw the variables, one player each.
    ASSERT_EQ(created_.size(), 2u);
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const Created& made = created_[(size_t)i];
        EXPECT_EQ(made.playerId, i);
        EXPECT_EQ(made.local, i == 0);
        EXPECT_EQ(made.name, "player " + std::to_string(i));
        EXPECT_EQ(made.type, i == 0 ? "User" : "Guest");
        EXPECT_EQ(made.avatar, g_RollbackManager.playerInfo[i].avatarSprite);
        EXPECT_EQ(g_RollbackManager.playerMap[i], made.id);
    }
}

void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

std::string LayerCaseName(const testing::TestParamInfo<LayerCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Layers, RollbackPlayerLayers,
                         testing::Values(LayerCase{"NoName", nullptr, "Instances"},
                                         LayerCase{"EmptyName", "", "Instances"},
                                         LayerCase{"Front", "Front", "Front"},
                                         LayerCase{"FrontInOtherCase", "fRONT", "Front"},
                                         LayerCase{"Missing", "Missing", nullptr}),
                         LayerCaseName);

// ---- Avatars ------------------------------------------------------------------------------

TEST_F(RollbackPlayersTest, EveryPlayerGetsAPlaceholderAvatarThatGoesWithTheSession) {
    ASSERT_TRUE(StartGame());
    Graphics_SetColour(0x00FF00);  // the pictures take the draw colour
    Call("rollback_create_game", {RValue_Real(2)});
    DrawState_Reset();
    RunFrames(2);
    std::vector<int32_t> avatars;
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        RValue info = Call("rollback_get_info", {RValue_Real(i)});
        ASSERT_EQ(RValue_Kind(info), (uint32_t)VALUE_OBJECT);
        const int32_t index = (int32_t)Number(info.obj, "player_avatar_sprite");
        const CSprite* s = Sprite_GetByIndex(index);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->width, 64);
        EXPECT_EQ(s->height, 64);
        EXPECT_EQ(s->frameCount, 1);
        ASSERT_EQ(s->bitmaps.size(), 1u);
        EXPECT_EQ(s->bitmaps[0]->Pixels()[32 * 64 + 32], 0xFF00FF00u);
        EXPECT_EQ(s->bitmaps[0]->Pixels()[0] >> 24, 0u);
        avatars.push_back(index);
    }
    EXPECT_NE(avatars[0], avatars[1]);
    // Registering a player again gives a new picture and frees the old one.
    PlayerInfo_Register(1, true);
    EXPECT_EQ(Sprite_GetByIndex(avatars[1]), nullptr);
    avatars[1] = g_RollbackManager.playerInfo[1].avatarSprite;
    EXPECT_NE(Sprite_GetByIndex(avatars[1]), nullptr);
    Call("rollback_leave_game", {});
    testing::internal::CaptureStdout();
    RunFrames(1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_RollbackSession, nullptr);
    for (int32_t index : avatars) EXPECT_EQ(Sprite_GetByIndex(index), nullptr) << index;
}

TEST_F(RollbackPlayersTest, PlayersAreReadyOnceEachHasItsInformationAndARealAvatar) {
    ASSERT_TRUE(StartGame());
    Call("rollback_create_game", {RValue_Real(2)});
    RunFrames(2);
    SessionListener* listener = RollbackManager_GetListener();
    RollbackManager& m = g_RollbackManager;
    ASSERT_EQ(m.playerMap.size(), 2u);
    EXPECT_TRUE(listener->PlayersReady());
    const int32_t avatar = m.playerInfo[1].avatarSprite;
    struct Case {
        const char* what;
        void (*change)(RollbackManager&);
        bool ready;
    } cases[] = {
        {"an avatar still the empty 1 x 1 sprite", [](RollbackManager& r) { r.playerInfo[1].avatarSprite = Sprite_AddEmpty(); }, false},
        {"an avatar sprite that is gone", [](RollbackManager& r) { r.playerInfo[1].avatarSprite = 9999; }, false},
        {"a player without information", [](RollbackManager& r) { r.playerMap[7] = -1; }, false},
        {"no players at all", [](RollbackManager& r) { r.playerMap.clear(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::map<int32_t, int32_t> map = m.playerMap;
        c.change(m);
        EXPECT_EQ(listener->PlayersReady(), c.ready);
        m.playerMap = map;
        m.playerInfo[1].avatarSprite = avatar;
    }
    EXPECT_TRUE(listener->PlayersReady());
}

// ---- Compressed states ----------------------------------------------------------------------

TEST_F(RollbackPlayersTest, ACompressedStateInflatesToTheSameBytesAndDamagedOnesAreRefused) {
    ASSERT_TRUE(StartGame());
    Call("rollback_define_player", {RValue_Real(PLAYER)});
    Call("rollback_create_game", {RValue_Real(2)});
    RunFrames(5);
    SessionListener* listener = RollbackManager_GetListener();
    uint8_t* state = nullptr;
    int32_t length = 0, idsLength = 0;
    int32_t* ids = nullptr;
    ASSERT_TRUE(listener->SaveState(&state, &length, &ids, &idsLength));
    uint8_t* packed = nullptr;
    int32_t packedLength = 0;
    ASSERT_TRUE(listener->CompressState(state, length, &packed, &packedLength));
    EXPECT_GT(packedLength, 0);
    EXPECT_LT(packedLength, length);
    uint8_t* unpacked = nullptr;
    int32_t unpackedLength = 0;
    ASSERT_TRUE(listener->DecompressState(packed, packedLength, &unpacked, &unpackedLength));
    ASSERT_EQ(unpackedLength, length);
    EXPECT_EQ(std::memcmp(unpacked, state, (size_t)length), 0);
    // The inflated state loads like the original.
    const float x = Players().at(1)->x;
    Players().at(1)->x = -5;
    EXPECT_TRUE(listener->LoadState(unpacked, unpackedLength, ids, idsLength));
    ASSERT_EQ(Players().size(), 2u);
    EXPECT_EQ(Players().at(1)->x, x);

    const std::vector<uint8_t> garbage = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<uint8_t> head(packed, packed + packedLength / 2);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {{"not zlib data", garbage}, {"a cut-off stream", head}, {"nothing", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint8_t* out = nullptr;
        int32_t outLength = -1;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(listener->DecompressState(c.bytes.data(), (int32_t)c.bytes.size(), &out, &outLength));
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(outLength, -1);
    }
    for (uint8_t* block : {state, packed, unpacked}) listener->FreeBlock(block);
    listener->FreeBlock(ids);
}

// ---- A room change inside a session -------------------------------------------------------

TEST_F(RollbackPlayersTest, ARoomChangeInASyncTestKeepsTheStateWholeAndMakesNewPlayers) {
    gotoAt_ = 10;
    ASSERT_TRUE(StartGame());
    Call("rollback_define_player", {RValue_Real(PLAYER)});
    ErrorCapture errors;
    testing::internal::CaptureStdout();
    Call("rollback_create_game", {RValue_Real(2)});
    RunFrames(40);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(errors.messages().empty()) << errors.last();
    EXPECT_EQ(out.find("Checksum for frame"), std::string::npos) << out.substr(0, 3000);
    EXPECT_NE(out.find("change room to 1."), std::string::npos) << out.substr(0, 3000);
    EXPECT_EQ(out.find("Failed sync_on_frame"), std::string::npos);
    ASSERT_NE(g_RunRoom, nullptr);
    EXPECT_EQ(g_RunRoom->index, 1);
    EXPECT_GE(g_RollbackManager.frame, 30);
    // The start event came once for the start and once for the new room.
    EXPECT_EQ(starts_, (std::vector<bool>{true, false}));
    // The keeper came along; the players were made again on rm_b's layer.
    CInstance* keeper = static_cast<CInstance*>(InstanceMap_Find(KEEPER_ID));
    ASSERT_NE(keeper, nullptr);
    EXPECT_GT(keeper->y, 20);
    CLayer* layer = Layer_FindByName(g_RunRoom, "Instances");
    ASSERT_NE(layer, nullptr);
    std::vector<CInstance*> players = Players();
    ASSERT_EQ(players.size(), 2u);
    ASSERT_EQ(created_.size(), 4u);
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        CInstance* p = static_cast<CInstance*>(InstanceMap_Find(g_RollbackManager.playerMap[i]));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->layer, layer->id);
        EXPECT_EQ(p->depth, 200);
        EXPECT_EQ(created_[(size_t)i + 2].id, p->id);
        EXPECT_EQ(created_[(size_t)i + 2].playerId, i);
        EXPECT_GT(p->x, 0);  // they walked in the new room
    }
    // A state saved now names the new room.
    SessionListener* listener = RollbackManager_GetListener();
    uint8_t* state = nullptr;
    int32_t length = 0, idsLength = 0;
    int32_t* ids = nullptr;
    ASSERT_TRUE(listener->SaveState(&state, &length, &ids, &idsLength));
    int32_t room = -1;
    ASSERT_GE(length, 12);
    std::memcpy(&room, state + 8, 4);
    EXPECT_EQ(room, 1);
    listener->FreeBlock(state);
    listener->FreeBlock(ids);
}

}  // namespace
