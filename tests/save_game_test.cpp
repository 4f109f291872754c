// Whole-game snapshots on a small running game: a save followed by a load
// brings back instances (fields and variables), persistent rooms, globals
// and the runner's fields; snapshots made with other game data, cut short or
// damaged are refused and change nothing; file names stay in the save area.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/values/Array.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Target.h"
#include "runtime/values/Variable.h"
#include "runtime/files/RunnerDirectories.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/loop/RunCommands.h"
#include "runtime/loop/SaveGame.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "support/LoopGameFixture.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace save_game_test {

namespace {

using namespace DataWriter;

Object SaveObj(const std::string& name, std::vector<Event> events = {}, int32_t depth = 0) {
    Object o;
    o.name = name;
    o.events = std::move(events);
    o.depth = depth;
    return o;
}

Room SaveRoom(const std::string& name, std::vector<Instance> instances, bool persistent) {
    Room r;
    r.name = name;
    r.caption = name + " caption";
    r.instances = std::move(instances);
    r.persistent = persistent;
    return r;
}

Instance SaveAt(int32_t object, int32_t id, int32_t x) {
    Instance i;
    i.object = object;
    i.id = id;
    i.x = x;
    i.y = 4;
    return i;
}

void RegisterSaveGameBuiltins() {
    Run_RegisterBuiltins();
    SaveGame_RegisterBuiltins();
}

class SaveGameTest : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        char pattern[] = "/tmp/kvsave.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        if (const char* old = std::getenv("XDG_DATA_HOME")) previousXdg_ = old, hadXdg_ = true;
        ::setenv("XDG_DATA_HOME", root_.c_str(), 1);
        Runner_ResetDirectories();
        g_DataFileUpcalls.registerBuiltins = RegisterSaveGameBuiltins;
        Prepare();
    }
    void TearDown() override {
        SaveGame_Reset();
        Buffer_DeleteAll();
        LoopGameTest::TearDown();
        if (hadXdg_) ::setenv("XDG_DATA_HOME", previousXdg_.c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
        Runner_ResetDirectories();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Globals first (g_doom, g_name), then the instance variable hp.
    void Prepare() {
        AddVariable("g_doom");
        AddVariable("g_name");
        hp_ = AddVariable("hp");
        globalCount_ = 2;
    }

    // rm_town (persistent: hero 100001, crate 100002), rm_shop (crate 100003).
    DataFile Game(int32_t heroDepth = 0) {
        DataFile f;
        f.objects = {SaveObj("o_hero", {{EVENT_CREATE, 0, Logs("kiv_Object_o_hero_Create_0", "create")}}, heroDepth),
                     SaveObj("o_crate")};
        f.rooms = {SaveRoom("rm_town", {SaveAt(0, 100001, 10), SaveAt(1, 100002, 30)}, true),
                   SaveRoom("rm_shop", {SaveAt(1, 100003, 50)}, false)};
        f.header.roomOrder = {0, 1};
        f.header.lastInstanceId = 100010;
        return f;
    }

    static CInstance* Find(int32_t id) { return InstanceMap_Find(id); }
    static CInstance* FindIn(CRoom* room, int32_t id) {
        for (const RoomInstanceList* list : {&room->active, &room->deactivated})
            for (CInstance* i = list->head; i; i = i->nextInRoom)
                if (i->id == id) return i;
        return nullptr;
    }
    void SetHp(CInstance* inst, double v) {
        RValue value = RValue_Real(v);
        ASSERT_TRUE(Variable_SetOnObject(inst, hp_->id, ARRAY_INDEX_WHOLE, &value));
    }
    double Hp(CInstance* inst) {
        RValue* cell = ObjectBase_FindSlot(inst, hp_->id);
        return (cell && RValue_Kind(*cell) == VALUE_REAL) ? cell->real : -1;
    }
    static void SetGlobal(int32_t position, RValue v) {
        Variable_SetGlobal(position, ARRAY_INDEX_WHOLE, &v);
        RValue_Free(&v);
    }
    static RValue Text(const char* s) {
        RValue v = RValue_Undefined();
        RValue_InitStringCopy(&v, s);
        return v;
    }
    // Calls a builtin with one text argument.
    void CallWithText(const char* builtin, const char* text) {
        RValue arg = Text(text);
        RValue result = Call(builtin, {arg});
        RValue_Free(&result);
        RValue_Free(&arg);
    }
    static void SetBuiltin(const char* name, RValue v) {
        int32_t index = Variable_FindBuiltin(name);
        ASSERT_GE(index, 0) << name;
        Variable_SetBuiltin(nullptr, index, 0, &v);
        RValue_Free(&v);
    }
    static std::string Builtin(const char* name) {
        RValue v = RValue_Undefined();
        Variable_GetBuiltin(nullptr, Variable_FindBuiltin(name), 0, &v);
        std::string s = RValue_ToText(&v);
        RValue_Free(&v);
        return s;
    }
    // Everything a load may change, as one text.
    std::string Fingerprint() {
        std::ostringstream out;
        out << "room " << g_RoomIndex << " last " << g_LastInstanceId << " score " << Builtin("score") << " doom "
            << (RValue_Kind(g_GlobalObject->slots[0]) == VALUE_UNSET ? std::string("unset")
                                                                      : RValue_ToText(&g_GlobalObject->slots[0]))
            << " map " << InstanceMap_Count() << "\n";
        for (int32_t r = 0; r < Room_LiveCount(); ++r) {
            CRoom* room = Room_Live(r);
            if (!room) continue;
            out << "room " << r << " caption " << room->caption << ":";
            for (CInstance* i = room->active.head; i; i = i->nextInRoom)
                out << " " << i->id << "@" << i->x << " hp " << Hp(i);
            out << "\n";
        }
        return out.str();
    }
    std::vector<uint8_t> Snapshot() {
        Buffer_Standard b(1024, BUFFER_GROW, 1);
        EXPECT_TRUE(Game_WriteSnapshot(&b));
        return std::vector<uint8_t>(b.data, b.data + b.usedSize);
    }
    bool LoadBytes(std::vector<uint8_t> bytes, size_t length) {
        Buffer_Standard b(bytes.empty() ? nullptr : bytes.data(), (int32_t)length, BUFFER_FIXED, 1, false);
        return Game_LoadSnapshot(&b);
    }

    VariableRef* hp_ = nullptr;
    std::string root_, previousXdg_;
    bool hadXdg_ = false;
};

TEST_F(SaveGameTest, SaveThenLoadRestoresInstancesRoomsGlobalsAndRunnerFields) {
    ASSERT_TRUE(Start(Game()));
    CInstance* hero = Find(100001);
    ASSERT_NE(hero, nullptr);
    SetHp(hero, 5);
    Instance_SetAlarm(hero, 3, 7);
    hero->image_angle = 45;
    hero->instanceFlags &= ~INSTANCE_VISIBLE;  // a script hid it
    SetGlobal(0, RValue_Real(3));
    RValue list = RValue_Undefined();
    RValue_SetNewArray(&list, 2);
    *Array_Element(list.arr, 0) = RValue_Real(1);
    RValue_InitStringCopy(Array_Element(list.arr, 1), "tome");
    SetGlobal(1, list);
    SetBuiltin("score", RValue_Real(77));
    SetBuiltin("caption_score", Text("Doom: "));
    SetBuiltin("health", RValue_Real(42.5));

    Room_RequestGoto(1);
    RunFrames(1);
    ASSERT_EQ(g_RoomIndex, 1);
    CInstance* made = Instance_CreateDepth(0, 60, 70, -5, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->id, 100011);
    SetHp(made, 9);
    int32_t buffer = Buffer_Create(16, BUFFER_GROW, 1);
    Call("game_save_buffer", {RValue_Real(buffer)});
    std::string saved = Fingerprint();

    // Everything changes afterwards ...
    SetBuiltin("score", RValue_Real(1));
    SetGlobal(0, RValue_Real(0));
    Instance_Destroy(made);
    Room_RequestGoto(0);
    RunFrames(1);
    ASSERT_EQ(g_RoomIndex, 0);
    Find(100001)->x = 99;
    SetHp(Find(100001), 0);
    ASSERT_NE(Fingerprint(), saved);

    // ... and the next frame puts it back.
    trace.clear();
    Call("game_load_buffer", {RValue_Real(buffer)});
    EXPECT_TRUE(Game_LoadQueued());
    RunFrames(1);
    EXPECT_FALSE(Game_LoadQueued());
    EXPECT_EQ(Fingerprint(), saved);
    EXPECT_TRUE(trace.empty());  // no instance was created by the load
    ASSERT_EQ(g_RoomIndex, 1);
    CInstance* back = Find(100011);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, 60);
    EXPECT_EQ(back->depth, -5);
    EXPECT_EQ(Hp(back), 9);
    EXPECT_EQ(back->object, Object_Get(0));
    EXPECT_EQ(Builtin("caption_score"), "Doom: ");
    RValue health = RValue_Undefined();
    Variable_GetBuiltin(nullptr, Variable_FindBuiltin("health"), 0, &health);
    EXPECT_EQ(RValue_ToReal(&health), 42.5);
    ASSERT_EQ(RValue_Kind(g_GlobalObject->slots[1]), VALUE_ARRAY);
    EXPECT_STREQ(RValue_Text(Array_Element(g_GlobalObject->slots[1].arr, 1)), "tome");
    // New instances continue the saved id sequence.
    CInstance* next = Instance_CreateDepth(1, 0, 0, 0, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->id, 100012);

    // The persistent town comes back as it was saved when it is entered again.
    Room_RequestGoto(0);
    RunFrames(1);
    ASSERT_EQ(g_RoomIndex, 0);
    CInstance* heroBack = Find(100001);
    ASSERT_NE(heroBack, nullptr);
    EXPECT_EQ(heroBack->x, 10);
    EXPECT_EQ(Hp(heroBack), 5);
    EXPECT_EQ(Instance_GetAlarm(heroBack, 3), 7);
    EXPECT_EQ(heroBack->image_angle, 45);
    EXPECT_FALSE(heroBack->instanceFlags & INSTANCE_VISIBLE);
    EXPECT_TRUE(trace.empty());  // a stored room's instances are not created again
}

TEST_F(SaveGameTest, LoadingRegistersTheCurrentRoomsInstancesBeforeTheFirstStage) {
    ASSERT_TRUE(Start(Game()));
    std::vector<uint8_t> bytes = Snapshot();
    ASSERT_TRUE(LoadBytes(bytes, bytes.size()));
    ASSERT_NE(g_RunRoom, nullptr);
    EXPECT_EQ(g_RunRoom, Room_Live(0));
    EXPECT_EQ(InstanceMap_Count(), 2);
    CInstance* hero = Find(100001);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(Room_ActiveAt(g_RunRoom, 0), hero);
    // The object lists hold the rebuilt instances, once each.
    EXPECT_EQ(Object_Get(0)->ownInstances.count, 1);
    EXPECT_EQ(Object_Get(1)->ownInstances.count, 1);
    ASSERT_NE(Object_Get(0)->ownInstances.head, nullptr);
    EXPECT_EQ(Object_Get(0)->ownInstances.head->element, hero);
}

TEST_F(SaveGameTest, TheRoomsLayersComeBackWithTheirElementsAndInstances) {
    ASSERT_TRUE(Start(Game()));
    Layer_SetSystemOn(true);
    CLayer* layer = Layer_Create(g_RunRoom, 50, "lyr_props");
    ASSERT_NE(layer, nullptr);
    layer->x = 12;
    layer->hspeed = 1.5f;
    CLayerSpriteElement* sprite = LayerElement_AllocSprite();
    sprite->sprite_index = 3;
    sprite->x = 40;
    sprite->alpha = 0.5f;
    ASSERT_GE(Layer_AddElement(g_RunRoom, layer, sprite, true), 0);
    int32_t id = layer->id;
    CInstance* hero = Find(100001);
    Layer_MoveInstanceToLayerId(hero, id);  // the hero moves onto the new layer
    ASSERT_EQ(Room_GetInstanceLayerId(g_RunRoom, 100001), id);
    std::vector<uint8_t> bytes = Snapshot();

    Layer_DestroyById(g_RunRoom, id);
    ASSERT_EQ(Layer_FindById(g_RunRoom, id), nullptr);
    ASSERT_TRUE(LoadBytes(bytes, bytes.size()));

    CLayer* back = Layer_FindById(g_RunRoom, id);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->name, nullptr);
    EXPECT_STREQ(back->name, "lyr_props");
    EXPECT_EQ(back->depth, 50);
    EXPECT_EQ(back->x, 12);
    EXPECT_EQ(back->hspeed, 1.5f);
    std::vector<CLayerSpriteElement*> sprites;
    for (CLayerElement* e = back->elements.first; e; e = e->next)
        if (e->kind == LAYER_ELEMENT_SPRITE) sprites.push_back(static_cast<CLayerSpriteElement*>(e));
    ASSERT_EQ(sprites.size(), 1u);
    EXPECT_EQ(sprites[0]->sprite_index, 3);
    EXPECT_EQ(sprites[0]->x, 40);
    EXPECT_EQ(sprites[0]->alpha, 0.5f);
    // The rebuilt hero is on its layer again.
    EXPECT_EQ(Room_GetInstanceLayerId(g_RunRoom, 100001), id);
    EXPECT_TRUE(Find(100001)->instanceFlags & INSTANCE_ON_LAYER);
}

TEST_F(SaveGameTest, SnapshotFromOtherGameDataIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        int32_t heroDepth;
        bool applies;
    };
    const Case cases[] = {{"the same data file", 0, true}, {"a changed data file", 5, false}};
    const DataFile base = Game();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Start(base));
        Find(100001)->x = 123;
        CallWithText("game_save", "slot.sav");
        ASSERT_TRUE(std::filesystem::exists(root_ + "/KELDRAVEN/slot.sav")) << root_;
        Run_EndGame();
        Runner_ShutdownGame();

        // A fresh start of the whole runner, with the data file of the case.
        GameDataTest::SetUp();
        Variable_InitBuiltins();
        g_DataFileUpcalls.registerBuiltins = RegisterSaveGameBuiltins;
        DataFile changed = base;
        changed.objects[0].depth = c.heroDepth;
        ASSERT_TRUE(Start(changed));
        std::string before = Fingerprint();
        size_t errorsBefore = errors().messages().size();
        CallWithText("game_load", "slot.sav");
        RunFrames(1);
        if (c.applies) {
            EXPECT_EQ(Find(100001)->x, 123);
            EXPECT_EQ(errors().messages().size(), errorsBefore);
        } else {
            EXPECT_EQ(Fingerprint(), before);
            ASSERT_GT(errors().messages().size(), errorsBefore);
            EXPECT_EQ(errors().last(), "Save game format has changed");
        }
        Run_EndGame();
        Runner_ShutdownGame();
        GameDataTest::SetUp();
        Variable_InitBuiltins();
        g_DataFileUpcalls.registerBuiltins = RegisterSaveGameBuiltins;
    }
}

TEST_F(SaveGameTest, CutShortSnapshotsAreRefusedWithAMessageAndChangeNothing) {
    ASSERT_TRUE(Start(Game()));
    SetHp(Find(100001), 5);
    std::vector<uint8_t> bytes = Snapshot();
    SetHp(Find(100001), 6);
    Find(100002)->x = 77;
    std::string before = Fingerprint();
    std::vector<size_t> cuts;
    for (size_t n = 0; n < bytes.size(); n += (n < 600 ? 3 : 997)) cuts.push_back(n);
    cuts.push_back(bytes.size() - 1);
    for (size_t n : cuts) {
        SCOPED_TRACE(n);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(LoadBytes(bytes, n));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("WARNING: Game load failed, the saved game is damaged"), std::string::npos);
        ASSERT_EQ(Fingerprint(), before);
    }
    EXPECT_TRUE(LoadBytes(bytes, bytes.size()));
    EXPECT_EQ(Hp(Find(100001)), 5);
}

TEST_F(SaveGameTest, DamagedBytesNeverCrashAndEitherApplyWholeOrChangeNothing) {
    ASSERT_TRUE(Start(Game()));
    SetHp(Find(100001), 5);
    RValue nested = RValue_Undefined();
    RValue_SetNewArray(&nested, 1);
    RValue_InitStringCopy(Array_Element(nested.arr, 0), "x");
    SetGlobal(1, nested);
    std::vector<uint8_t> good = Snapshot();
    std::string goodState = Fingerprint();
    testing::internal::CaptureStdout();
    // Densely over the runner fields and globals at the front and the rooms,
    // keys and identity at the back; sparsely over the save flags between.
    auto dense = [&](size_t at) { return at < 400 || at + 1500 > good.size(); };
    for (size_t at = 0; at < good.size(); at += dense(at) ? 3 : 1013) {
        SCOPED_TRACE(at);
        for (uint8_t flip : {uint8_t(0xFF), uint8_t(0x80)}) {
            std::vector<uint8_t> bad = good;
            bad[at] ^= flip;
            std::string before = Fingerprint();
            if (LoadBytes(bad, bad.size())) {
                // Applied whole: a current room whose instances are all registered.
                ASSERT_NE(g_RunRoom, nullptr);
                EXPECT_EQ(InstanceMap_Count(), g_RunRoom->active.count + g_RunRoom->deactivated.count);
                ASSERT_TRUE(LoadBytes(good, good.size()));
                ASSERT_EQ(Fingerprint(), goodState);
            } else {
                ASSERT_EQ(Fingerprint(), before);
            }
        }
    }
    testing::internal::GetCapturedStdout();
    // The tag itself, a room count and an instance count past the bytes left.
    std::vector<uint8_t> bad = good;
    bad[0] ^= 1;
    EXPECT_FALSE(LoadBytes(bad, bad.size()));
    EXPECT_EQ(Fingerprint(), goodState);
}

// The checksum covers every byte of the body, so no single damaged byte is
// ever applied: each flip is refused before anything changes.
TEST_F(SaveGameTest, ASnapshotWithOneFlippedByteIsRefusedAndTheGameUnchanged) {
    ASSERT_TRUE(Start(Game()));
    SetHp(Find(100001), 5);
    std::vector<uint8_t> good = Snapshot();
    SetHp(Find(100001), 6);
    Find(100002)->x = 77;
    const std::string before = Fingerprint();
    const size_t errorsBefore = errors().messages().size();
    // Every byte of the seal and the runner fields, then a spread over the rest.
    std::vector<size_t> positions;
    for (size_t at = 0; at < good.size(); at += at < 256 ? 1 : 37) positions.push_back(at);
    positions.push_back(good.size() - 1);
    size_t refused = 0;
    testing::internal::CaptureStdout();
    for (size_t at : positions) {
        if (at >= 4 && at < 8) continue;  // the seal tag: a snapshot of another format, below
        SCOPED_TRACE(at);
        for (uint8_t flip : {uint8_t(0x01), uint8_t(0x80)}) {
            std::vector<uint8_t> bad = good;
            bad[at] ^= flip;
            if (LoadBytes(bad, bad.size())) break;
            ++refused;
        }
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refused, (positions.size() - 4) * 2);
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_NE(out.find("WARNING: Game load failed, the saved game is damaged"), std::string::npos);
    EXPECT_EQ(errors().messages().size(), errorsBefore);
    EXPECT_TRUE(LoadBytes(good, good.size()));
    EXPECT_EQ(Hp(Find(100001)), 5);
    EXPECT_EQ(Find(100002)->x, 30);
}

// A snapshot from before the checksum: the tag 852 and the body straight after it.
TEST_F(SaveGameTest, ASnapshotWithoutItsSealIsAChangedFormat) {
    ASSERT_TRUE(Start(Game()));
    std::vector<uint8_t> sealed = Snapshot();
    ASSERT_GT(sealed.size(), 16u);
    std::vector<uint8_t> older(sealed.begin(), sealed.begin() + 4);
    older.insert(older.end(), sealed.begin() + 16, sealed.end());
    Find(100001)->x = 55;
    const std::string before = Fingerprint();
    size_t errorsBefore = errors().messages().size();
    EXPECT_FALSE(LoadBytes(older, older.size()));
    ASSERT_GT(errors().messages().size(), errorsBefore);
    EXPECT_EQ(errors().last(), "Save game format has changed");
    EXPECT_EQ(Fingerprint(), before);
}

TEST_F(SaveGameTest, QueueRulesAndMessages) {
    ASSERT_TRUE(Start(Game()));
    CallWithText("game_save", "a.sav");
    Find(100001)->x = 1;
    CallWithText("game_save", "b.sav");
    Find(100001)->x = 2;

    testing::internal::CaptureStdout();
    CallWithText("game_load", "a.sav");
    CallWithText("game_load", "b.sav");        // ignored: a file load is already queued
    CallWithText("game_load", "missing.sav");
    int32_t buffer = Buffer_Create(16, BUFFER_GROW, 1);
    EXPECT_FALSE(Game_LoadFromBuffer(buffer));  // also ignored while the file load waits
    EXPECT_FALSE(Game_LoadFromBuffer(999));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARNING: Load game being ignored due to load game already queued"), std::string::npos);
    EXPECT_NE(out.find("WARNING: Game load failed, missing.sav not found"), std::string::npos);
    int32_t live = 0, last = 0, capacity = 0;
    live = Buffer_CountInUse(&last, &capacity);
    RunFrames(1);
    EXPECT_EQ(Find(100001)->x, 10);                       // the first file
    EXPECT_EQ(Buffer_CountInUse(&last, &capacity), live - 1);  // its buffer is gone

    // Two buffer loads in one frame: the second wins, without a warning; the
    // script's buffers stay.
    int32_t first = Buffer_Create(16, BUFFER_GROW, 1), second = Buffer_Create(16, BUFFER_GROW, 1);
    Find(100001)->x = 5;
    ASSERT_TRUE(Game_SaveToBuffer(first));
    Find(100001)->x = 6;
    ASSERT_TRUE(Game_SaveToBuffer(second));
    EXPECT_TRUE(Game_LoadFromBuffer(first));
    EXPECT_TRUE(Game_LoadFromBuffer(second));
    Find(100001)->x = 7;
    RunFrames(1);
    EXPECT_EQ(Find(100001)->x, 6);
    EXPECT_NE(Buffer_GetByIndex(first), nullptr);
    EXPECT_NE(Buffer_GetByIndex(second), nullptr);
}

TEST_F(SaveGameTest, FileNamesStayInTheSaveArea) {
    ASSERT_TRUE(Start(Game()));
    // A name that climbs out is refused; an absolute path elsewhere never
    // reaches its folder (the resolver refuses it or keeps it in the save area).
    EXPECT_FALSE(Game_SaveToFile("../escape.sav"));
    std::string outside = root_ + "/outside.sav";
    Game_SaveToFile(outside.c_str());
    EXPECT_FALSE(std::filesystem::exists(root_ + "/escape.sav"));
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_TRUE(Game_SaveToFile("slots/one.sav"));
    EXPECT_TRUE(std::filesystem::exists(root_ + "/KELDRAVEN/slots/one.sav"));
}

}  // namespace

}  // namespace save_game_test
