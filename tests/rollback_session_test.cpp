// Rollback sessions: the backends behind the session handle, the saved-frame
// ring, input definitions and records, and whole sync-test games driven by
// the rollback builtins through the frame loop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/Random.h"
#include "runtime/loop/RunnerModules.h"
#include "runtime/rollback/RollbackInput.h"
#include "runtime/rollback/RollbackInstances.h"
#include "runtime/rollback/RollbackManager.h"
#include "runtime/rollback/RollbackSession.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/ManagedGuard.h"
#include "runtime/values/Array.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Struct.h"
#include "runtime/values/Variable.h"
#include "support/ErrorCapture.h"
#include "support/LoopGameFixture.h"
#include "support/RollbackGameFixture.h"

namespace {

// A game whose whole state is one number; one frame adds the first input byte.
class CounterListener : public SessionListener {
public:
    int32_t game = 0;
    std::vector<int32_t> events;
    int32_t saves = 0, loads = 0, frees = 0;
    Backend* backend = nullptr;

    bool SaveState(uint8_t** block, int32_t* length, int32_t** ids, int32_t* idsLength) override {
        ++saves;
        *block = (uint8_t*)std::malloc(4);
        std::memcpy(*block, &game, 4);
        *length = 4;
        *ids = nullptr;
        *idsLength = 0;
        return true;
    }
    bool LoadState(const uint8_t* block, int32_t, const int32_t*, int32_t) override {
        ++loads;
        std::memcpy(&game, block, 4);
        return true;
    }
    bool CompressState(const uint8_t*, int32_t, uint8_t**, int32_t*) override { return false; }
    bool DecompressState(const uint8_t*, int32_t, uint8_t**, int32_t*) override { return false; }
    bool LogState(const char*, const uint8_t*, int32_t) override { return false; }
    bool CompareStates(const uint8_t*, int32_t, const uint8_t*, int32_t) override { return true; }
    void* AllocBlock(int32_t size) override { return std::malloc((size_t)size); }
    void FreeBlock(void* block) override {
        ++frees;
        std::free(block);
    }
    bool AdvanceFrame() override {
        Frame();
        return true;
    }
    bool OnEvent(SessionEvent* e) override {
        events.push_back(e->code);
        return true;
    }
    bool PlayersReady() override { return true; }

    void Frame() {
        uint8_t in[4] = {};
        int32_t flags = 0;
        backend->SynchronizeInput(in, 2, &flags);
        game += in[0];
        backend->AdvanceFrame();
    }
};

TEST(RollbackBackends, SinglePlayerPassesInputThroughAndCountsFrames) {
    CounterListener l;
    SinglePlayerBackend b(&l, false, false);
    l.backend = &b;
    SessionPlayer other;
    other.number = 2;
    int32_t handle = -1;
    EXPECT_EQ(b.AddPlayer(other, &handle), SESSION_PLAYER_OUT_OF_RANGE);
    SessionPlayer me;
    EXPECT_EQ(b.AddPlayer(me, &handle), SESSION_OK);
    EXPECT_EQ(handle, 0);
    uint8_t press = 3;
    EXPECT_EQ(b.AddLocalInput(0, &press, 1), SESSION_NOT_RUNNING);
    EXPECT_EQ(b.GetConfirmedFrame(), -1);
    b.Poll();
    EXPECT_EQ(l.events, std::vector<int32_t>{SESSION_RUNNING});
    EXPECT_EQ(b.AddLocalInput(0, &press, 1), SESSION_OK);
    l.Frame();
    EXPECT_EQ(l.game, 3);
    EXPECT_EQ(b.GetConfirmedFrame(), 0);
    l.Frame();  // the input was cleared with the frame
    EXPECT_EQ(l.game, 3);
}

TEST(RollbackBackends, PreferencesGateTheStart) {
    CounterListener l;
    SyncTestBackend b(&l, "game", 1, 2, false, true);
    l.backend = &b;
    EXPECT_EQ(b.Start(), SESSION_INVALID_REQUEST);
    b.Poll();
    EXPECT_TRUE(l.events.empty());
    std::vector<uint8_t> prefs(801, 1);
    EXPECT_EQ(b.SetPlayerPrefs(prefs.data(), 801), SESSION_TOO_LARGE);
    EXPECT_TRUE(l.events.empty());
    EXPECT_EQ(b.SetPlayerPrefs(prefs.data(), 800), SESSION_OK);
    EXPECT_EQ(b.Start(), SESSION_OK);
    b.Poll();
    EXPECT_EQ(l.events, (std::vector<int32_t>{SESSION_PLAYER_PREFERENCES, SESSION_RUNNING}));
    EXPECT_EQ(b.SetPlayerPrefs(prefs.data(), 1), SESSION_INVALID_REQUEST);
    uint8_t press = 1;
    EXPECT_EQ(b.AddLocalInput(0, &press, 1), SESSION_OK);
}

TEST(RollbackBackends, SyncTestReplaysEveryFrameWithTheSameInputs) {
    CounterListener l;
    SyncTestBackend b(&l, "game", 2, 2, false, false);
    l.backend = &b;
    b.Poll();
    std::srand(7);
    for (int i = 0; i < 30; ++i) {
        uint8_t press = 1;
        ASSERT_EQ(b.AddLocalInput(0, &press, 1), SESSION_OK);
        testing::internal::CaptureStdout();
        l.Frame();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("does not match"), std::string::npos) << out;
    }
    EXPECT_EQ(l.game, 30);
    // Frame 0 is stored first, then each frame twice (its run and its replay).
    EXPECT_GT(l.loads, 25);
    EXPECT_EQ(b.GetConfirmedFrame(), 29);
}

TEST(RollbackBackends, SyncTestReportsAFrameThatComesOutDifferently) {
    struct Drifting : CounterListener {
        int32_t drift = 0;
        bool AdvanceFrame() override {
            game += ++drift;  // not part of the saved state
            return CounterListener::AdvanceFrame();
        }
    } l;
    SyncTestBackend b(&l, "game", 1, 2, false, false);
    l.backend = &b;
    b.Poll();
    l.Frame();
    testing::internal::CaptureStdout();
    l.Frame();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Checksum for frame 2 does not match saved ("), std::string::npos) << out;
}

TEST(RollbackBackends, AfterSyncOnFrameTwoFramesGoUnchecked) {
    CounterListener l;
    SyncTestBackend b(&l, "game", 1, 2, false, false);
    l.backend = &b;
    b.Poll();
    l.Frame();
    l.Frame();
    int32_t loads = l.loads;
    b.SyncOnFrame(true);
    l.Frame();
    l.Frame();
    EXPECT_EQ(l.loads, loads);
    l.Frame();
    EXPECT_EQ(l.loads, loads + 1);
}

TEST(RollbackSessionHandle, WithoutABackendEveryRequestAnswersNoSession) {
    RollbackSession s;
    int32_t handle = 0, flags = 0;
    uint8_t bytes[4] = {};
    SessionPlayer p;
    EXPECT_EQ(s.Poll(), SESSION_NO_SESSION);
    EXPECT_EQ(s.AddPlayer(p, &handle), SESSION_NO_SESSION);
    EXPECT_EQ(s.AddLocalInput(0, bytes, 1), SESSION_NO_SESSION);
    EXPECT_EQ(s.SynchronizeInput(bytes, 1, &flags), SESSION_NO_SESSION);
    EXPECT_EQ(s.AdvanceFrame(), SESSION_NO_SESSION);
    EXPECT_EQ(s.SyncOnFrame(true), SESSION_NO_SESSION);
    EXPECT_EQ(s.SetPlayerPrefs(bytes, 1), SESSION_NO_SESSION);
    EXPECT_EQ(s.GetConfirmedFrame(), -1);
    CounterListener l;
    EXPECT_EQ(s.StartSinglePlayer(&l, false, false), SESSION_OK);
    EXPECT_EQ(s.Poll(), SESSION_OK);
    EXPECT_EQ(s.SetFrameDelay(2), SESSION_UNSUPPORTED);
}

TEST(RollbackSyncStore, Frame22EvictsFrame0) {
    CounterListener l;
    {
        Sync sync;
        sync.Init(&l, 8, 0, 0);
        sync.StoreFrame();
        for (int f = 1; f <= 21; ++f) sync.NextFrame();
        EXPECT_EQ(l.frees, 0);
        sync.NextFrame();  // frame 22 takes the slot of frame 0
        EXPECT_EQ(l.frees, 1);
        EXPECT_EQ(sync.LatestFrame().frame, 22);
        sync.RestoreFrame(1);
        EXPECT_EQ(sync.frameCount, 1);
    }
    EXPECT_EQ(l.frees, 1 + 22);
}

TEST(RollbackSyncStoreDeathTest, RestoringAnEvictedFrameEndsTheRunWithAFailure) {
    EXPECT_EXIT(
        {
            CounterListener l;
            Sync sync;
            sync.Init(&l, 8, 0, 0);
            sync.StoreFrame();
            for (int f = 1; f <= 22; ++f) sync.NextFrame();
            sync.RestoreFrame(0);
        },
        testing::ExitedWithCode(3), "state->frame == frame");
}

TEST(RollbackLog, EnvironmentFlags) {
    struct Case {
        const char* value;
        bool on;
    };
    const Case cases[] = {{"", false}, {"1", true}, {"TRUE", true}, {"true", true},
                          {"0", false}, {"yes", false}, {"2x", true}};
    for (const Case& c : cases) EXPECT_EQ(Rollback_FlagText(c.value), c.on) << c.value;
}

TEST(RollbackCommandLine, ValuesComeFromTheFirstKeyWithAnEqualsSign) {
    struct Case {
        std::vector<const char*> argv;
        const char* value;
    };
    const Case cases[] = {
        {{"api_env=first", "api_env=second"}, "second"},  // the program itself is never read
        {{"game", "api_env", "api_env=staging.test"}, "staging.test"},
        {{"game", "api_envx=a=b"}, "a=b"},
        {{"game", "other=1"}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLine_GetValue((int)c.argv.size(), c.argv.data(), "api_env"), c.value) << c.argv.back();
}

// ---- Input ---------------------------------------------------------------------------

class RollbackInputTest : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        RollbackInput_Clear();
    }
    void TearDown() override {
        RollbackInput_Clear();
        LoopGameTest::TearDown();
    }
    static QVObjectBase* Definition(std::vector<std::pair<const char*, std::vector<double>>> entries) {
        QVObjectBase* s = Struct_New();
        for (auto& [label, keys] : entries) {
            if (keys.size() == 1) {
                ObjectBase_SetMemberReal(s, label, keys[0]);
                continue;
            }
            RValue a = RValue_Undefined();
            RValue_SetNewArray(&a, (int32_t)keys.size());
            for (size_t i = 0; i < keys.size(); ++i) a.arr->elements[i] = RValue_Real(keys[i]);
            ObjectBase_SetMemberValue(s, label, &a);
            RValue_Free(&a);
        }
        return s;
    }
    static double Member(QVObjectBase* s, const char* name) {
        RValue* v = ObjectBase_FindMember(s, name);
        return v ? v->real : -999;
    }
};

TEST_F(RollbackInputTest, DefinitionsAreSortedByKeyAndLabelsShareTheirKeys) {
    ASSERT_TRUE(RollbackInput_Define(Definition({{"up", {38}}, {"jump", {32, 90}}})));
    const auto& d = RollbackInput_GetDefinition();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].label + d[1].label + d[2].label, "jumpupjump");
    EXPECT_EQ(RollbackInput_GetBytesPerPlayer(), 1);
    RollbackInput_SetPlayerCount(1);
    // Key 90 down alone: bit 2.
    RollbackInput_GetCurrentBlock().GetData()[0] = 0x04;
    RollbackInput_StoreFrameInputs();
    QVObjectBase* in = RollbackInput_GetPlayerInput(0, false);
    EXPECT_EQ(Member(in, "jump"), 1);
    EXPECT_EQ(Member(in, "jump_pressed"), 1);
    EXPECT_EQ(Member(in, "up"), 0);
    RollbackInput_StoreFrameInputs();
    in = RollbackInput_GetPlayerInput(0, false);
    EXPECT_EQ(Member(in, "jump"), 1);
    EXPECT_EQ(Member(in, "jump_pressed"), 0);
}

TEST_F(RollbackInputTest, BadDefinitionsAreRefusedAndKeepTheOldOne) {
    std::vector<double> many;
    for (int k = 100; k < 341; ++k) many.push_back(k);  // 241 one-bit keys
    struct Case {
        const char* what;
        QVObjectBase* definition;
        const char* message;
    };
    const Case cases[] = {
        {"same key twice", Definition({{"a", {65}}, {"b", {65, 66}}}), "contains constant 65 twice"},
        {"more than 240 bits", Definition({{"keys", many}}), "at most 240"},
        {"no members", Struct_New(), "Empty input definition."},
    };
    for (const Case& c : cases) {
        ErrorCapture errors;
        RollbackInput_Clear();
        ASSERT_TRUE(RollbackInput_Define(Definition({{"up", {38}}})));
        bool ok = RollbackInput_Define(c.definition);
        ASSERT_FALSE(errors.messages().empty()) << c.what;
        EXPECT_NE(errors.messages()[0].find(c.message), std::string::npos) << c.what << ": " << errors.messages()[0];
        if (std::string(c.what) == "same key twice") {
            // The second use of the key is skipped; the rest is defined.
            EXPECT_TRUE(ok);
            ASSERT_EQ(RollbackInput_GetDefinition().size(), 2u);
            EXPECT_EQ(RollbackInput_GetDefinition()[1].label, "b");
            continue;
        }
        EXPECT_FALSE(ok) << c.what;
        ASSERT_EQ(RollbackInput_GetDefinition().size(), 1u) << c.what;
        EXPECT_EQ(RollbackInput_GetDefinition()[0].label, "up") << c.what;
    }
}

TEST_F(RollbackInputTest, DefaultDefinitionPacksTwelveKeysInTwoBytes) {
    RollbackInput_EnsureDefaultDefinition();
    EXPECT_EQ(RollbackInput_GetBytesPerPlayer(), 2);
    std::string order;
    for (const InputDefinition& d : RollbackInput_GetDefinition()) order += d.label + " ";
    EXPECT_EQ(order, "space left up right down a c d s w x z ");
    const InputBuffer& local = RollbackInput_PackLocalInput();
    EXPECT_EQ(local.GetSize(), 2);
}

TEST_F(RollbackInputTest, AnalogueFieldsPackAndReadBack) {
    EXPECT_EQ(RollbackInput_EncodeAxis(0.0f), 250u);
    EXPECT_EQ(RollbackInput_EncodeAxis(-1.0f), 0u);
    EXPECT_EQ(RollbackInput_EncodeAxis(1.0f), 500u);
    EXPECT_EQ(RollbackInput_EncodeTrigger(0.5f), 125u);
    ASSERT_TRUE(RollbackInput_Define(Definition({{"stick", {32785}}, {"trigger", {32775}}, {"mx", {40962}}})));
    EXPECT_EQ(RollbackInput_GetBytesPerPlayer(), 4);  // 8 + 9 + 14 bits
    RollbackInput_SetPlayerCount(1);
    InputBuffer& block = RollbackInput_GetCurrentBlock();
    int32_t bit = 0;
    block.WriteBits(32775, &bit, RollbackInput_EncodeTrigger(0.5f));
    block.WriteBits(32785, &bit, RollbackInput_EncodeAxis(0.0f));
    block.WriteBits(40962, &bit, 16384 & 0x3FFF);
    RollbackInput_StoreFrameInputs();
    QVObjectBase* in = RollbackInput_GetPlayerInput(0, false);
    EXPECT_DOUBLE_EQ(Member(in, "trigger"), 0.5);
    EXPECT_DOUBLE_EQ(Member(in, "stick"), 0.0);
    EXPECT_EQ(Member(in, "mx"), 0);
    ErrorCapture errors;
    RollbackInput_GetPlayerInput(1, false);
    EXPECT_EQ(errors.last(), "Input player_id 1 is out of range.");
}

// ---- Whole games ---------------------------------------------------------------------------

class RollbackGame : public RollbackGameTest {
protected:
    // One managed player moved by player 0's "right" key and by random
    // numbers; the step may also write state the rollback does not keep.
    bool StartGame(bool drift) {
        int32_t step = On("kiv_Object_o_player_Step_0", [this, drift](CInstance* self, CInstance*) {
            if (!g_RollbackManager.running) return;
            QVObjectBase* in = RollbackInput_GetPlayerInput(0, true);
            RValue* right = ObjectBase_FindMember(in, "right");
            self->x += (right ? (float)right->real : 0) + (float)Random_IntBelow(3);
            QVObjectBase* bag = Struct_New();
            ObjectBase_SetMemberReal(bag, "n", self->x);
            RValue b = RValue_Undefined();
            b.kind = VALUE_OBJECT;
            b.obj = bag;
            ObjectBase_SetMemberValue(self, "bag", &b);
            if (drift) ObjectBase_SetMemberReal(self, "drift", ++outside_);
            if (Rollback_GetCurrentFrame() == destroyAt_) Call("instance_destroy", {}, self);
        });
        DataWriter::DataFile f;
        DataWriter::Object player;
        player.name = "o_player";
        player.managed = true;
        player.events = {{EVENT_STEP, 0, step}};
        f.objects = {player};
        DataWriter::Room r;
        r.name = "rm";
        r.width = 100;
        r.height = 100;
        DataWriter::Instance i;
        i.object = 0;
        i.id = 100001;
        r.instances = {i};
        f.rooms = {r};
        f.header.roomOrder = {0};
        f.header.lastInstanceId = 100100;
        if (!Start(f)) return false;
        // The fixture registers only the frame loop's own builtins.
        if (Function_Find("rollback_create_game") < 0) Rollback_RegisterBuiltins();
        Runner_InstallRollback();
        return true;
    }
    int outside_ = 0;
    int64_t destroyAt_ = -1;
};

TEST_F(RollbackGame, ATwoPlayerSyncTestOfADeterministicGameFindsNoMismatch) {
    ASSERT_TRUE(StartGame(false));
    testing::internal::CaptureStdout();
    Call("rollback_create_game", {RValue_Real(2)});
    RunFrames(200);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Checksum for frame"), std::string::npos) << out.substr(0, 2000);
    EXPECT_EQ(out.find("Frame number"), std::string::npos);
    EXPECT_NE(out.find("Starting in local synctest mode, all events will fire twice."), std::string::npos);
    ASSERT_NE(g_RollbackSession, nullptr);
    EXPECT_TRUE(g_RollbackManager.running);
    EXPECT_GE(g_RollbackManager.frame, 199);
    RValue frame = RValue_Undefined();
    ASSERT_TRUE(Rollback_GetVariable("rollback_current_frame", &frame));
    EXPECT_EQ(frame.v64, g_RollbackManager.frame);
}

TEST_F(RollbackGame, UnmanagedStateShowsAsAChecksumLineAndADiffNamingTheVariable) {
    ASSERT_TRUE(StartGame(true));
    Call("rollback_create_game", {RValue_Real(2)});
    testing::internal::CaptureStdout();
    RunFrames(4);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Checksum for frame"), std::string::npos) << out;
    EXPECT_NE(out.find("============= Diff ============="), std::string::npos) << out;
    EXPECT_NE(out.find("(o_player) diff in varMap.drift: "), std::string::npos) << out;
    EXPECT_LT(out.find("=========== End Diff ==========="), out.find("Checksum for frame")) << out;
}

TEST_F(RollbackGame, ManagedInstancesAreReadOnlyBeforeTheGameStarts) {
    ASSERT_TRUE(StartGame(false));
    Call("rollback_use_manual_start", {});
    Call("rollback_create_game", {RValue_Real(1), RValue_Bool(false)});
    CInstance* player = static_cast<CInstance*>(InstanceMap_Find(100001));
    ASSERT_NE(player, nullptr);
    ErrorCapture errors;
    // The hook raises the guard around the update of a game not yet running.
    Run_ManagedGuard(1, "Managed object can't be changed before the game has started");
    RValue v = RValue_Real(4);
    Variable_SetOnObject(player, Variable_SlotIdForName("hp"), ARRAY_INDEX_WHOLE, &v);
    Call("instance_destroy", {RValue_Real(100001)});
    Room_CreateInstance(g_RunRoom, 0, 0, 0);
    Run_ManagedGuard(-1, nullptr);
    ASSERT_EQ(errors.messages().size(), 3u) << errors.messages().back();
    EXPECT_EQ(errors.messages()[0],
              "Writing to variable 'hp' in managed object 'o_player' which is read-only. Managed object can't be "
              "changed before the game has started");
    EXPECT_EQ(errors.messages()[1],
              "Unable to destroy managed object during draw or destroy event and before the rollback start event.");
    EXPECT_NE(errors.messages()[2].find("Unable to create managed object"), std::string::npos);
    RValue* hp = ObjectBase_FindSlot(player, Variable_SlotIdForName("hp"));
    EXPECT_TRUE(!hp || hp->kind == VALUE_UNSET);
    RunFrames(2);
    EXPECT_FALSE(g_RollbackManager.running);
}

TEST_F(RollbackGame, AManagedInstanceDestroyedInASyncTestFrameIsGoneAfterItsReplay) {
    destroyAt_ = 4;
    ASSERT_TRUE(StartGame(false));
    Call("rollback_create_game", {RValue_Real(1)});
    CInstance* player = static_cast<CInstance*>(InstanceMap_Find(100001));
    ASSERT_NE(player, nullptr);
    // The step of frame 4 destroys the player: the destruction waits while
    // the frame is replayed, so both runs of the frame agree, and happens once
    // the frame has passed.
    testing::internal::CaptureStdout();
    RunFrames(10);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Checksum for frame"), std::string::npos) << out.substr(0, 2000);
    EXPECT_EQ(InstanceMap_Find(100001), nullptr);
}

TEST_F(RollbackGame, CreateGameChecksItsArguments) {
    ASSERT_TRUE(StartGame(false));
    ErrorCapture errors;
    Call("rollback_create_game", {RValue_Real(2), RValue_Bool(false)});
    EXPECT_NE(errors.last().find("not supported"), std::string::npos) << errors.last();
    EXPECT_EQ(g_RollbackSession, nullptr);
    Call("rollback_define_input", {RValue_Real(0)});
    EXPECT_EQ(errors.last(), "rollback_define_input must be called before rollback_create_game and rollback_join_game.");
}

TEST_F(RollbackGame, ASinglePlayerGameRunsAndLeaves) {
    ASSERT_TRUE(StartGame(false));
    ErrorCapture errors;
    RValue info = Call("rollback_get_info", {RValue_Real(0)});
    EXPECT_EQ(errors.last(), "Do not read player info before the game has started. Call to rollback_get_info().");
    EXPECT_EQ(RValue_Kind(info), (uint32_t)VALUE_NULL);
    Call("rollback_create_game", {RValue_Real(1), RValue_Bool(false)});
    RunFrames(3);
    EXPECT_TRUE(g_RollbackManager.running);
    info = Call("rollback_get_info", {RValue_Real(0)});
    ASSERT_EQ(RValue_Kind(info), (uint32_t)VALUE_OBJECT);
    EXPECT_STREQ(RValue_Text(ObjectBase_FindMember(info.obj, "player_name")), "player 0");
    EXPECT_STREQ(RValue_Text(ObjectBase_FindMember(info.obj, "player_type")), "User");
    RValue confirmed = RValue_Undefined();
    Rollback_GetVariable("rollback_confirmed_frame", &confirmed);
    EXPECT_GE(confirmed.v64, 1);
    Call("rollback_leave_game", {});
    testing::internal::CaptureStdout();
    RunFrames(1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Resetting the game state"), std::string::npos);
    EXPECT_EQ(g_RollbackSession, nullptr);
    EXPECT_EQ(g_RollbackManager.frame, 0);
    RValue server = RValue_Undefined();
    Rollback_GetVariable("rollback_api_server", &server);
    EXPECT_STREQ(RValue_Text(&server), "https://localhost");
    RValue_Free(&server);
}

}  // namespace
