// Resource builtins: assets by name and kind, script and builtin calls by
// id, and the room-definition builtins.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/builtins/Function_Resource.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/Path.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datawriter/DataWriter_Path.h"
#include "runtime/datawriter/DataWriter_Timeline.h"
#include "runtime/datafile/RoomData.h"
#include "runtime/values/ScriptTable.h"
#include "runtime/datafile/TagManager.h"
#include "runtime/rooms/Timeline.h"
#include "runtime/rooms/BuiltinTable.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "runtime/builtins/BuiltinsUpcalls.h"
#include "runtime/rooms/ObjectTable.h"
#include "support/ErrorCapture.h"
#include "support/GameDataFixture.h"
#include "support/ValueCall.h"

namespace {

using namespace DataWriter;

// What the scripts below saw: argument count, arguments as text.
std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
}

// A script that records its arguments and returns their count times 10.
RValue* ResRecordingScript(QVObjectBase*, QVObjectBase*, RValue* result, int argc, RValue** args) {
    std::string line = std::to_string(argc) + ":";
    for (int i = 0; i < argc; ++i) line += " " + RValue_ToText(args[i]);
    line += " / argument_count " + std::to_string(g_ScriptArguments.count);
    Seen().push_back(line);
    RValue_Free(result);
    *result = RValue_Real(argc * 10.0);
    return result;
}

void ResSumBuiltin(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    double sum = 0;
    for (int i = 0; i < argc; ++i) sum += args[i].real;
    *result = RValue_Real(sum);
}

// A room table that can grow, as the runner's room table is asked to.
std::vector<RoomData*>& AppendedRooms() {
    static std::vector<RoomData*> rooms;
    return rooms;
}

class ResResource : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Object_InstallLoadSteps();
        Seen().clear();
        Path_Reset();
        Path_Install();
        TimeLine_Reset();
        Timeline_InstallReader();
        FunctionResource_Reset();
        g_DataFileUpcalls.assetFindByName = nullptr;
        g_DataFileUpcalls.assetName = nullptr;
        g_BuiltinsUpcalls = BuiltinsUpcalls();
    }
    void TearDown() override {
        for (RoomData* r : AppendedRooms()) delete r;
        AppendedRooms().clear();
        g_BuiltinsUpcalls = BuiltinsUpcalls();
        g_DataFileUpcalls = DataFileUpcalls();
        FunctionResource_Reset();
        TimeLine_Reset();
        Path_Reset();
        GameDataTest::TearDown();
    }

    // Objects "shared", "o_only"; a path "shared" and "p_only"; a timeline
    // "tl_only"; scripts "s_first", "s_rec" (and "shared"); rooms "shared",
    // "r_only". The builtins are registered after the ones the load makes.
    bool LoadGame() {
        Compiled({"kiv_Script_s_first", "kiv_Script_s_rec", "kiv_Script_shared"});
        SetRoutine(1, (void*)&ResRecordingScript);
        DataFile f;
        f.objects.resize(2);
        f.objects[0].name = "shared";
        f.objects[1].name = "o_only";
        f.raw.push_back(PathChunk({MakePathRecord("shared", 0, false, 4, {{0, 0, 100}, {10, 0, 100}}),
                                   MakePathRecord("p_only", 0, false, 4, {{0, 0, 100}, {10, 0, 100}})}));
        f.raw.push_back(TimelineChunk({MakeTimelineRecord(std::string("tl_only"), {})}));
        f.scripts = {{"kiv_Script_s_first", 0}, {"kiv_Script_s_rec", 1}, {"kiv_Script_shared", 2}};
        f.rooms.resize(2);
        f.rooms[0].name = "shared";
        f.rooms[1].name = "r_only";
        f.rooms[1].views.resize(8);
        f.rooms[1].views[2].portX = 7;
        f.rooms[1].views[2].portW = 320;
        f.rooms[1].views[2].enabled = true;
        if (!Load(f)) return false;
        FunctionResource_RegisterBuiltins();
        return true;
    }
};

}  // namespace

TEST_F(ResResource, AssetLookupsFollowTheKindOrder) {
    ASSERT_TRUE(LoadGame());
    struct Case {
        const char* name;
        double index, type;
    } cases[] = {
        {"shared", 0, 0},          // object before path, script and room
        {"o_only", 1, 0},
        {"p_only", 1, 5},
        {"tl_only", 0, 8},
        {"s_rec", 100001, 6},      // scripts answer their id
        {"s_first", 100000, 6},
        {"r_only", 1, 3},
        {"nothing", -1, -1},
        {"", -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call("asset_get_index", {Val(c.name)}).real(), c.index) << c.name;
        EXPECT_EQ(Call("asset_get_type", {Val(c.name)}).real(), c.type) << c.name;
    }
    EXPECT_STREQ(Asset_GetName(1, ASSET_PATH), "p_only");
    EXPECT_STREQ(Asset_GetName(100001, ASSET_SCRIPT), "s_rec");
    EXPECT_EQ(Asset_GetName(0, 13), nullptr);
    EXPECT_EQ(Asset_GetName(5, ASSET_ROOM), nullptr);
    // The tag builtins find assets through the same lookups.
    ASSERT_TRUE(g_DataFileUpcalls.assetFindByName);
    int32_t index = -1, type = -1;
    EXPECT_TRUE(g_DataFileUpcalls.assetFindByName("r_only", &index, &type));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(type, 3);
}

TEST_F(ResResource, ScriptExecutePassesArgumentsAndCallsBuiltinsById) {
    ASSERT_TRUE(LoadGame());
    ErrorCapture errors;
    Val r = Call("script_execute", {Val(100001), Val(4), Val("x")});
    EXPECT_EQ(r.real(), 20);
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0], "2: 4 x / argument_count 2");
    EXPECT_EQ(Call("script_execute", {Val(100001)}).real(), 0);
    EXPECT_EQ(Seen().back(), "0: / argument_count 0");

    Val sum = BuiltinFunction("res_sum", ResSumBuiltin, -1);
    EXPECT_EQ(Call("script_execute", {sum, Val(2), Val(3)}).real(), 5);

    for (double bad : {-1.0, 99999.0, 100009.0}) {
        errors.clear();
        Call("script_execute", {Val(bad)});
        EXPECT_EQ(errors.last(), "Trying to execute non-existing script.") << bad;
    }
    EXPECT_TRUE(errors.messages().size() == 1);
}

TEST_F(ResResource, ScriptExecuteExtTakesASliceOfTheArray) {
    ASSERT_TRUE(LoadGame());
    ErrorCapture errors;
    Val three = Val::Array({Val(1), Val(2), Val(3)});
    struct Case {
        std::vector<Val> extra;  // offset and count
        const char* seen;        // null: an error instead
        const char* error;
    } cases[] = {
        {{}, "3: 1 2 3 / argument_count 3", nullptr},
        {{Val(1)}, "2: 2 3 / argument_count 2", nullptr},
        {{Val(1), Val(5)}, "2: 2 3 / argument_count 2", nullptr},
        {{Val(0), Val(1)}, "1: 1 / argument_count 1", nullptr},
        {{Val(3)}, "0: / argument_count 0", nullptr},
        {{Val(1), Val(-2)}, "0: / argument_count 0", nullptr},
        {{Val(4)}, nullptr, "array base offset 4 is out of range 0..3"},
        {{Val(-1)}, nullptr, "array base offset -1 is out of range 0..3"},
    };
    for (const Case& c : cases) {
        Seen().clear();
        errors.clear();
        int32_t index = ValueBuiltinIndex("script_execute_ext");
        std::vector<Val> args{Val(100001), three};
        for (const Val& v : c.extra) args.push_back(v);
        std::vector<RValue*> ptrs;
        for (Val& a : args) ptrs.push_back(&a.v);
        Val result;
        Function_CallBuiltin(nullptr, nullptr, &result.v, (int)ptrs.size(), index, ptrs.data());
        if (c.seen) {
            ASSERT_EQ(Seen().size(), 1u);
            EXPECT_EQ(Seen()[0], c.seen);
            EXPECT_TRUE(errors.messages().empty()) << errors.last();
        } else {
            EXPECT_TRUE(Seen().empty());
            EXPECT_EQ(errors.last(), c.error);
        }
    }
    errors.clear();
    Call("script_execute_ext", {Val(100001), Val(3)});
    EXPECT_EQ(errors.last(), "script_execute_ext : argument 2 is not an array");
    Call("script_execute_ext", {Val(100042), three});
    EXPECT_EQ(errors.last(), "Trying to execute non-existing script.");
    // The array handed over is left as it was.
    EXPECT_EQ(three.text(), Val::Array({Val(1), Val(2), Val(3)}).text());
}

TEST_F(ResResource, ScriptNamesAndExistence) {
    ASSERT_TRUE(LoadGame());
    const char* first = nullptr;
    Function_GetInfo(0, &first, nullptr, nullptr);
    struct Case {
        double id;
        std::string name;
    } cases[] = {
        {100000, "s_first"}, {100002, "shared"}, {100003, "<undefined>"}, {-1, "<undefined>"},
        {99999, "<unknown>"}, {0, first},
    };
    for (const Case& c : cases) EXPECT_EQ(Call("script_get_name", {Val(c.id)}).str(), c.name) << c.id;
    EXPECT_EQ(Call("script_exists", {Val(100001)}).real(), 1);
    EXPECT_EQ(Call("script_exists", {Val(1)}).real(), 0);  // an index is no script id
    EXPECT_EQ(Call("script_exists", {Val(100003)}).real(), 0);
}

TEST_F(ResResource, RoomQueriesAndSetters) {
    ASSERT_TRUE(LoadGame());
    ErrorCapture errors;
    EXPECT_EQ(Call("room_exists", {Val(1)}).real(), 1);
    EXPECT_EQ(Call("room_exists", {Val(2)}).real(), 0);
    EXPECT_EQ(Call("room_get_name", {Val(1)}).str(), "r_only");
    EXPECT_EQ(Call("room_get_name", {Val(7)}).str(), "<undefined>");

    Call("room_set_width", {Val(1), Val(800.7)});
    Call("room_set_height", {Val(1), Val(600)});
    Call("room_set_persistent", {Val(1), Val::Bool(true)});
    Call("room_set_caption", {Val(1), Val("Dusk")});
    Call("room_set_background_colour", {Val(1), Val(255), Val(0)});
    Call("room_set_view_enabled", {Val(1), Val(1)});
    Call("room_set_width", {Val(9), Val(1)});  // no such room: nothing
    RoomData* room = RoomData_Get(1);
    EXPECT_EQ(room->width, 800);
    EXPECT_EQ(room->height, 600);
    EXPECT_TRUE(room->persistent);
    EXPECT_EQ(room->caption, "Dusk");
    EXPECT_EQ(room->colour, 255u);
    EXPECT_FALSE(room->showColour);
    EXPECT_TRUE(room->enableViews);

    EXPECT_EQ(Call("room_get_viewport", {Val(1), Val(2)}).text(), "[ 1,7,0,320,480 ]");
    for (double view : {8.0, -1.0}) EXPECT_EQ(Call("room_get_viewport", {Val(1), Val(view)}).text(), "[ 0,0,0,0,0 ]");
    EXPECT_EQ(Call("room_get_viewport", {Val(5), Val(0)}).text(), "[ 0,0,0,0,0 ]");
    Call("room_set_viewport", {Val(1), Val(3), Val(1), Val(1), Val(2), Val(3), Val(4)});
    EXPECT_EQ(Call("room_get_viewport", {Val(1), Val(3)}).text(), "[ 1,1,2,3,4 ]");
    Call("room_set_viewport", {Val(1), Val(8), Val(1), Val(1), Val(2), Val(3), Val(4)});  // ignored

    EXPECT_EQ(Call("room_get_camera", {Val(1), Val(2)}).real(), -1);
    Call("room_set_camera", {Val(1), Val(2), Val(12)});
    EXPECT_EQ(Call("room_get_camera", {Val(1), Val(2)}).real(), 12);
    EXPECT_EQ(Call("room_get_camera", {Val(1), Val(8)}).real(), -1);
    EXPECT_TRUE(errors.messages().empty()) << errors.last();
}

TEST_F(ResResource, RoomAddDuplicateAssignAndInstances) {
    ASSERT_TRUE(LoadGame());
    ErrorCapture errors;
    // Without the room table's append, no room can be made.
    EXPECT_EQ(Call("room_add").real(), -1);
    g_BuiltinsUpcalls.appendRoom = [](RoomData* room) {
        AppendedRooms().push_back(room);
        return (int32_t)(Room_GetCount() + AppendedRooms().size() - 1);
    };
    EXPECT_EQ(Call("room_add").real(), 2);
    EXPECT_EQ(AppendedRooms().back()->name, "__newroom2");
    EXPECT_EQ(Call("room_duplicate", {Val(9)}).real(), -1);
    Call("room_set_caption", {Val(1), Val("Copied")});
    Call("room_set_camera", {Val(1), Val(2), Val(5)});
    EXPECT_EQ(Call("room_duplicate", {Val(1)}).real(), 3);
    RoomData* copy = AppendedRooms().back();
    EXPECT_EQ(copy->name, "__newroom3");
    EXPECT_EQ(copy->caption, "Copied");
    EXPECT_EQ(copy->views[2].portW, 320);
    EXPECT_EQ(Resource_RoomCamera(3, 2), 5);

    Call("room_assign", {Val(0), Val(1)});
    EXPECT_EQ(RoomData_Get(0)->caption, "Copied");
    EXPECT_EQ(RoomData_Get(0)->name, "shared");  // the slot keeps its name
    EXPECT_TRUE(errors.messages().empty());
    Call("room_assign", {Val(0), Val(9)});
    EXPECT_EQ(errors.last(), "Error assigning a room.");

    int32_t before = g_LastInstanceId;
    Val ref = Call("room_instance_add", {Val(1), Val(10.9), Val(-3.7), Val(1)});
    EXPECT_EQ(ref.kind(), (uint32_t)VALUE_REF);
    EXPECT_EQ(ref.v.v32, before + 1);
    ASSERT_FALSE(RoomData_Get(1)->instances.empty());
    const RoomInstanceData& d = RoomData_Get(1)->instances.back();
    EXPECT_EQ(d.x, 10);
    EXPECT_EQ(d.y, -3);
    EXPECT_EQ(d.objectIndex, 1);
    EXPECT_EQ(d.creationCode, -1);
    Val none = Call("room_instance_add", {Val(9), Val(0), Val(0), Val(0)});
    EXPECT_EQ(none.kind(), (uint32_t)VALUE_REF);
    EXPECT_EQ(none.v.v64, -1);
}
