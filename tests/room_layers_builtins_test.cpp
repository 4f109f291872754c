// Layers of a room loaded from a data file and played: instances placed by
// the room's layer records and automatically, depth changes, and the layer
// builtins as scripts call them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/values/Array.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/Target.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/datawriter/DataWriter_Layer.h"
#include "runtime/datafile/DataFileUpcalls.h"
#include "support/LoopGameFixture.h"

namespace {

using namespace DataWriter;

RValue Num(double d) { return RValue_Real(d); }
RValue Str(const char* s) {
    RValue v;
    RValue_InitStringCopy(&v, s);
    return v;
}

class RoomLayersGame : public LoopGameTest {
protected:
    void SetUp() override {
        LoopGameTest::SetUp();
        Layer_ResetGlobals();
        g_DataFileUpcalls.registerBuiltins = [] {
            Run_RegisterBuiltins();
            Layer_RegisterBuiltins();
        };
    }

    // o_a (depth 0), o_child (child of o_a, depth 100), o_b (depth 100.7 is
    // not possible for an object; instances get it by script).
    // Layers: "Instances" id 9 depth 0 holding 100001; "Assets" id 5 depth 0
    // with two tiles and a sprite; "Tiles" id 7 depth 500 (a 2x2 map);
    // "Back" id 3 depth 1000 (a background). 100002 has no layer.
    bool StartGame() {
        DataFile f;
        Object a;
        a.name = "o_a";
        a.events = {{EVENT_DESTROY, 0, Logs("kiv_Object_o_a_Destroy_0", "destroy")}};
        Object child;
        child.name = "o_child";
        child.parent = 0;
        child.depth = 100;
        f.objects = {a, child};
        Room r;
        r.name = "rm";
        r.layoutVersion = 2;
        Instance i1;
        i1.object = 0;
        i1.id = 100001;
        Instance i2;
        i2.object = 1;
        i2.id = 100002;
        r.instances = {i1, i2};
        LayerRecord inst;
        inst.name = "Instances";
        inst.id = 9;
        inst.instances = {100001};
        LayerRecord assets;
        assets.name = "Assets";
        assets.id = 5;
        assets.type = LAYER_RECORD_ASSETS;
        assets.tiles = {LayerTileRecord{}, LayerTileRecord{}};
        LayerSpriteRecord sprite;
        sprite.name = "spr";
        sprite.sprite = 2;
        sprite.x = 30;
        assets.sprites = {sprite};
        LayerRecord tiles;
        tiles.name = "Tiles";
        tiles.id = 7;
        tiles.depth = 500;
        tiles.type = LAYER_RECORD_TILEMAP;
        tiles.tileset = 0;
        tiles.mapWidth = 2;
        tiles.mapHeight = 2;
        tiles.cells = {1, 2, 3, 4};
        LayerRecord back;
        back.name = "Back";
        back.id = 3;
        back.depth = 1000;
        back.type = LAYER_RECORD_BACKGROUND;
        back.background.sprite = 4;
        back.background.colour = 0x80FF0000;
        r.layers = LayerList({inst, assets, tiles, back});
        f.rooms = {r};
        f.header.roomOrder = {0};
        f.header.lastInstanceId = 100100;
        return Start(f);
    }

    // Calls a builtin and releases the arguments (texts) afterwards.
    RValue Call(const char* name, std::vector<RValue> args) {
        RValue r = LoopGameTest::Call(name, args);
        for (RValue& a : args) RValue_Free(&a);
        return r;
    }
    double Real(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, std::move(args));
        double d = RValue_ToReal(&r);
        RValue_Free(&r);
        return d;
    }
    std::vector<int32_t> Ids(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, std::move(args));
        std::vector<int32_t> ids;
        if (RValue_Kind(r) == VALUE_ARRAY && r.arr)
            for (int32_t i = 0; i < r.arr->length; ++i) ids.push_back(RValue_ToInt32(&r.arr->elements[i]));
        RValue_Free(&r);
        return ids;
    }
    std::vector<int32_t> LayerOrder() {
        std::vector<int32_t> ids;
        for (CLayer* l = g_RunRoom->firstLayer; l; l = l->next) ids.push_back(l->id);
        return ids;
    }
    static CInstance* Inst(int32_t id) { return static_cast<CInstance*>(Instance_FindById(id)); }
};

}  // namespace

TEST_F(RoomLayersGame, TheRoomStartsWithItsDataLayersAndPlacesEveryInstance) {
    ASSERT_TRUE(StartGame());
    ASSERT_NE(g_RunRoom, nullptr);
    CInstance* a = Inst(100001);
    CInstance* child = Inst(100002);
    ASSERT_TRUE(a && child);
    // Bound by the layer's record; the instance keeps its own depth.
    EXPECT_TRUE(a->instanceFlags & INSTANCE_ON_LAYER);
    EXPECT_EQ(a->layer, 9);
    // No record: a dynamic layer of its depth, made after the data ids.
    EXPECT_TRUE(child->instanceFlags & INSTANCE_ON_LAYER);
    CLayer* dyn = Layer_FindById(g_RunRoom, child->layer);
    ASSERT_NE(dyn, nullptr);
    EXPECT_TRUE(dyn->dynamic);
    EXPECT_EQ(dyn->depth, 100);
    EXPECT_EQ(dyn->id, 10);
    // Equal depths stay in file order.
    EXPECT_EQ(LayerOrder(), (std::vector<int32_t>{9, 5, dyn->id, 7, 3}));
    EXPECT_EQ(Room_GetInstanceLayerId(g_RunRoom, 100001), 9);
    // The live room's elements are copies with their own records.
    CLayer* back = Layer_FindById(g_RunRoom, 3);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->elements.count, 1);
    auto* bg = static_cast<CLayerBackgroundEntry*>(back->elements.first);
    ASSERT_EQ(bg->kind, LAYER_ELEMENT_BACKGROUND);
    EXPECT_EQ(bg->background->sprite_index, 4);
    EXPECT_EQ(bg->background->blend, 0xFF0000u);
    EXPECT_NEAR(bg->background->alpha, 128.0f / 255.0f, 1e-6);
    EXPECT_STREQ(bg->name, "Back");
    CRoom* tpl = Layer_GetTemplateRoom(0);
    ASSERT_NE(tpl, nullptr);
    EXPECT_NE(Layer_FindById(tpl, 3)->elements.first->id, -1);
    EXPECT_EQ(Layer_FindById(tpl, 3)->elements.first->id, bg->id);
    EXPECT_NE(static_cast<CLayerBackgroundEntry*>(Layer_FindById(tpl, 3)->elements.first)->background, bg->background);
    auto* map = static_cast<TilemapElement*>(Layer_FindById(g_RunRoom, 7)->elements.first);
    ASSERT_EQ(map->kind, LAYER_ELEMENT_TILEMAP);
    EXPECT_EQ(std::vector<uint32_t>(map->cells, map->cells + 4), (std::vector<uint32_t>{1, 2, 3, 4}));
}

TEST_F(RoomLayersGame, LayerQueriesFindByNameOrIdAndLeaveDynamicLayersOut) {
    ASSERT_TRUE(StartGame());
    EXPECT_EQ(Real("layer_get_id", {Str("instances")}), 9);
    EXPECT_EQ(Real("layer_get_id", {Num(9)}), -1);  // the text "9" names no layer
    EXPECT_EQ(Real("layer_get_depth", {Str("Tiles")}), 500);
    EXPECT_EQ(Real("layer_get_depth", {Num(7)}), 500);
    EXPECT_EQ(Real("layer_exists", {Num(77)}), 0);
    EXPECT_EQ(Ids("layer_get_all", {}), (std::vector<int32_t>{9, 5, 7, 3}));
    EXPECT_EQ(Ids("layer_get_id_at_depth", {Num(0)}), (std::vector<int32_t>{9, 5}));
    EXPECT_EQ(Ids("layer_get_id_at_depth", {Num(100)}), (std::vector<int32_t>{-1}));  // only a dynamic one there
    std::vector<int32_t> elements = Ids("layer_get_all_elements", {Str("Assets")});
    ASSERT_EQ(elements.size(), 3u);
    std::vector<int32_t> kinds;
    for (int32_t e : elements) kinds.push_back((int32_t)Real("layer_get_element_type", {Num(e)}));
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int32_t>{LAYER_ELEMENT_SPRITE, LAYER_ELEMENT_TILE, LAYER_ELEMENT_TILE}));
    EXPECT_EQ(Real("layer_get_element_layer", {Num(elements[0])}), 5);
    // A dynamic layer lists its instance elements and has an empty name.
    int32_t dyn = Inst(100002)->layer;
    EXPECT_EQ(Ids("layer_get_all_elements", {Num(dyn)}).size(), 1u);
    RValue name = Call("layer_get_name", {Num(dyn)});
    EXPECT_STREQ(RValue_Text(&name), "");
    RValue_Free(&name);
    RValue ref = Call("layer_instance_get_instance", {Num(Ids("layer_get_all_elements", {Num(9)})[0])});
    EXPECT_EQ(RValue_Kind(ref), (uint32_t)VALUE_REF);
    EXPECT_EQ(ref.v32, 100001);
}

TEST_F(RoomLayersGame, CreatedLayersAreNamedByTheirHexIdAndFollowEarlierOnesOfTheirDepth) {
    ASSERT_TRUE(StartGame());
    int32_t first = (int32_t)Real("layer_create", {Num(100)});
    int32_t second = (int32_t)Real("layer_create", {Num(100)});
    int32_t named = (int32_t)Real("layer_create", {Num(-5), Str("Front")});
    EXPECT_EQ(first, 11);  // after the data ids and the dynamic layer
    EXPECT_EQ(second, 12);
    RValue n = Call("layer_get_name", {Num(first)});
    EXPECT_STREQ(RValue_Text(&n), "_layer_b");
    RValue_Free(&n);
    EXPECT_EQ(Real("layer_get_id", {Str("front")}), named);
    std::vector<int32_t> order = LayerOrder();
    auto pos = [&](int32_t id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    EXPECT_EQ(pos(named), 0);
    EXPECT_LT(pos(Inst(100002)->layer), pos(first));
    EXPECT_EQ(pos(second), pos(first) + 1);
    // Layer properties round-trip.
    Call("layer_x", {Num(first), Num(12.5)});
    Call("layer_vspeed", {Num(first), Num(-2)});
    Call("layer_set_visible", {Num(first), Num(0)});
    Call("layer_shader", {Num(first), Num(3)});
    EXPECT_EQ(Real("layer_get_x", {Num(first)}), 12.5);
    EXPECT_EQ(Real("layer_get_vspeed", {Num(first)}), -2);
    EXPECT_EQ(Real("layer_get_visible", {Num(first)}), 0);
    EXPECT_EQ(Real("layer_get_shader", {Num(first)}), 3);
    Room_LayerStep(g_RunRoom);
    EXPECT_EQ(Real("layer_get_y", {Num(first)}), -2);
}

TEST_F(RoomLayersGame, DestroyingALayerDestroysItsInstancesAndDestroyInstancesKeepsTheLayer) {
    ASSERT_TRUE(StartGame());
    CInstance* extra = Room_AddInstanceOnLayer(g_RunRoom, 0, 0, Layer_FindById(g_RunRoom, 5), 0);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->layer, 5);
    int32_t extraId = extra->id;
    trace.clear();
    Call("layer_destroy_instances", {Str("Assets")});
    EXPECT_EQ(trace, (std::vector<std::string>{"destroy o_a " + std::to_string(extraId)}));
    ASSERT_NE(Layer_FindById(g_RunRoom, 5), nullptr);
    EXPECT_EQ(Layer_FindById(g_RunRoom, 5)->elements.count, 3);
    trace.clear();
    Call("layer_destroy", {Num(9)});
    EXPECT_EQ(trace, (std::vector<std::string>{"destroy o_a 100001"}));
    EXPECT_EQ(Layer_FindById(g_RunRoom, 9), nullptr);
    EXPECT_FALSE(Instance_IsAlive(Inst(100001)));
    // The sweep takes the destroyed instances out without touching the layers again.
    Room_RemoveDestroyedInstances(g_RunRoom, false);
    EXPECT_EQ(Instance_FindById(100001), nullptr);
    EXPECT_EQ(Ids("layer_get_all", {}), (std::vector<int32_t>{5, 7, 3}));
}

TEST_F(RoomLayersGame, InstancesFollowTheirDepthOnDynamicLayers) {
    ASSERT_TRUE(StartGame());
    CInstance* c = Inst(100002);
    int32_t dyn = c->layer;
    // Less than 20 away: the dynamic layer moves with its single instance.
    c->depth = 110;
    PendingList_AddOnce(g_DepthChangedList, c);
    Run_ProcessPendingInstances();
    EXPECT_EQ(c->layer, dyn);
    EXPECT_EQ(Layer_FindById(g_RunRoom, dyn)->depth, 110);
    // Further: off the layer (which goes, being empty) onto a new one.
    c->depth = 130.7f;
    PendingList_AddOnce(g_DepthChangedList, c);
    Run_ProcessPendingInstances();
    EXPECT_EQ(Layer_FindById(g_RunRoom, dyn), nullptr);
    CLayer* now = Layer_FindById(g_RunRoom, c->layer);
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->dynamic);
    EXPECT_EQ(now->depth, 130);
    EXPECT_EQ(c->depth, 130.0f);
    // A new instance at a negative fractional depth truncates toward zero and
    // reuses the dynamic layer of that depth, never a named one.
    Call("layer_create", {Num(-100), Str("named")});
    CInstance* n1 = Instance_CreateDepth(0, 0, 0, -100.7f, nullptr);
    CInstance* n2 = Instance_CreateDepth(0, 0, 0, -100.2f, nullptr);
    ASSERT_TRUE(n1 && n2);
    CLayer* l1 = Layer_FindById(g_RunRoom, n1->layer);
    ASSERT_NE(l1, nullptr);
    EXPECT_TRUE(l1->dynamic);
    EXPECT_EQ(l1->depth, -100);
    EXPECT_EQ(n2->layer, n1->layer);
    // Removing the last instance of a dynamic layer destroys it; of a named one does not.
    Room_RemoveInstanceFromLayer(g_RunRoom, n1);
    EXPECT_NE(Layer_FindById(g_RunRoom, l1->id), nullptr);
    int32_t l1Id = l1->id;
    Room_RemoveInstanceFromLayer(g_RunRoom, n2);
    EXPECT_EQ(Layer_FindById(g_RunRoom, l1Id), nullptr);
    CInstance* a = Inst(100001);
    Room_RemoveInstanceFromLayer(g_RunRoom, a);
    EXPECT_NE(Layer_FindById(g_RunRoom, 9), nullptr);
    EXPECT_FALSE(a->instanceFlags & INSTANCE_ON_LAYER);
    EXPECT_EQ(a->layer, -1);
}

TEST_F(RoomLayersGame, MovingLayersAndElementsCarriesOrKeepsInstanceDepths) {
    ASSERT_TRUE(StartGame());
    CInstance* a = Inst(100001);
    Call("layer_depth", {Num(9), Num(-40)});
    Run_ProcessPendingInstances();
    EXPECT_EQ(a->depth, -40.0f);
    EXPECT_EQ(LayerOrder().front(), 9);
    // An instance element moved to another layer keeps its instance's depth.
    int32_t element = Ids("layer_get_all_elements", {Num(9)})[0];
    Call("layer_element_move", {Num(element), Num(7)});
    EXPECT_EQ(a->layer, 7);
    EXPECT_EQ(a->depth, -40.0f);
    EXPECT_EQ(Real("layer_get_element_layer", {Num(element)}), 7);
    EXPECT_EQ(Layer_FindById(g_RunRoom, 7)->elements.first->id, element);  // instances lead the list
    // layer_add_instance binds to the layer and takes its depth.
    Call("layer_add_instance", {Str("Back"), Num(100001)});
    EXPECT_EQ(a->layer, 3);
    EXPECT_EQ(a->depth, 1000.0f);
    EXPECT_EQ(Real("layer_has_instance", {Num(3), Num(100001)}), 1);
    EXPECT_EQ(Real("layer_has_instance", {Num(7), Num(100001)}), 0);
    // By object index: a child instance counts for its parent object.
    int32_t dyn = Inst(100002)->layer;
    EXPECT_EQ(Real("layer_has_instance", {Num(dyn), Num(0)}), 1);
    EXPECT_EQ(Real("layer_has_instance", {Num(3), Num(1)}), 0);
}

TEST_F(RoomLayersGame, MisuseGivesTheBuiltinsMessagesAndChangesNothing) {
    ASSERT_TRUE(StartGame());
    struct Case {
        const char* name;
        std::vector<double> args;
        const char* message;
    };
    const Case cases[] = {
        {"layer_get_all", {1}, "layer_get_all() - doesn't take any arguments"},
        {"layer_depth", {9}, "layer_depth() - wrong number of parameters"},
        {"layer_create", {}, "layer_create() - must have at least 1 argument"},
        {"layer_get_element_type", {}, "layer_get_element_type() - takes a single parameter"},
        {"layer_element_move", {1}, "layer_element_move() - takes two parameters"},
        {"layer_force_draw_depth", {1}, "layer_force_draw_depth() - takes two parameters"},
        {"layer_add_instance", {99, 100001}, "layer_add_instance() - could not find specified layer in current room"},
        {"layer_add_instance", {9, 123456}, "layer_add_instance() - could not find specified instance"},
        {"layer_get_id_at_depth", {}, "layer_get_id_at_depth() - takes a single argument"},
        {"layer_x", {9}, "layer_x() - wrong number of arguments"},
    };
    for (const Case& c : cases) {
        std::vector<RValue> args;
        for (double d : c.args) args.push_back(Num(d));
        size_t before = errors().messages().size();
        RValue r = Call(c.name, args);
        RValue_Free(&r);
        ASSERT_EQ(errors().messages().size(), before + 1) << c.name;
        EXPECT_EQ(errors().last(), c.message);
    }
    // Not found: the default result and no change.
    EXPECT_EQ(Real("layer_get_depth", {Num(99)}), -1);
    EXPECT_EQ(Real("layer_get_element_type", {Num(99999)}), -1);
    EXPECT_EQ(Real("layer_destroy", {Str("nope")}), -1);
    EXPECT_EQ(Ids("layer_get_all", {}), (std::vector<int32_t>{9, 5, 7, 3}));
    // Forced depth is clamped to the depth range.
    Call("layer_force_draw_depth", {Num(1), Num(20000)});
    EXPECT_EQ(Real("layer_is_draw_depth_forced", {}), 1);
    EXPECT_EQ(Real("layer_get_forced_depth", {}), 16000);
}

TEST_F(RoomLayersGame, AnotherTargetRoomGetsInstancesByIdUntilItStarts) {
    ASSERT_TRUE(StartGame());
    // The template of the current room stands in for a room not being played.
    g_LayerTargetRoom = 0;
    Room_SetLive(0, nullptr);
    CRoom* current = g_RunRoom;
    CRoom* other = Layer_GetTargetRoom();
    ASSERT_EQ(other, Layer_GetTemplateRoom(0));
    Call("layer_add_instance", {Str("Back"), Num(100002)});
    CLayerInstanceElement* e = Room_FindInstanceElement(other, 100002);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->layer->id, 3);
    EXPECT_EQ(e->instance, nullptr);
    // The played room is untouched.
    EXPECT_NE(Inst(100002)->layer, 3);
    Call("layer_reset_target_room", {});
    EXPECT_EQ(Layer_GetTargetRoom(), current);
    Room_SetLive(0, current);
}
