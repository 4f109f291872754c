// The layer records of one room without a running game: list order by depth,
// depth changes and merging, ids, maps and the element cache, elements at a
// depth, element removal, and tilemap resizing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"

namespace {

class RoomLayersCore : public ::testing::Test {
protected:
    void SetUp() override {
        Layer_ResetGlobals();
        Layer_SetSystemOn(true);
    }
    void TearDown() override { Room_DestroyLayers(&room); }

    std::vector<int32_t> Order() const {
        std::vector<int32_t> ids;
        for (CLayer* l = room.firstLayer; l; l = l->next) ids.push_back(l->id);
        // The back links agree with the forward ones.
        std::vector<int32_t> back;
        for (CLayer* l = room.lastLayer; l; l = l->prev) back.insert(back.begin(), l->id);
        EXPECT_EQ(ids, back);
        EXPECT_EQ((int32_t)ids.size(), room.layerCount);
        return ids;
    }
    static std::vector<int32_t> Elements(const CLayer* l) {
        std::vector<int32_t> ids;
        for (CLayerElement* e = l->elements.first; e; e = e->next) ids.push_back(e->id);
        EXPECT_EQ((int32_t)ids.size(), l->elements.count);
        return ids;
    }
    int32_t AddSprite(CLayer* l) { return Layer_AddElement(&room, l, LayerElement_AllocSprite(), false); }

    CRoom room;
};

TEST_F(RoomLayersCore, LayersKeepDepthOrderAndEqualDepthsKeepInsertionOrder) {
    CLayer* a = Layer_Create(&room, 100, "a");
    CLayer* b = Layer_Create(&room, -50, "b");
    CLayer* c = Layer_Create(&room, 100, "c");
    CLayer* d = Layer_Create(&room, 0, "d");
    EXPECT_EQ(Order(), (std::vector<int32_t>{b->id, d->id, a->id, c->id}));

    // Moving in front of equal depths when the depth falls, behind them when it rises.
    Layer_SetDepth(&room, c, 0, false);
    EXPECT_EQ(Order(), (std::vector<int32_t>{b->id, c->id, d->id, a->id}));
    Layer_SetDepth(&room, b, 100, false);
    EXPECT_EQ(Order(), (std::vector<int32_t>{c->id, d->id, a->id, b->id}));
    Layer_SetDepth(&room, a, -1000, false);
    EXPECT_EQ(Order(), (std::vector<int32_t>{a->id, c->id, d->id, b->id}));
    Layer_SetDepth(&room, a, 5000, false);
    EXPECT_EQ(Order(), (std::vector<int32_t>{c->id, d->id, b->id, a->id}));
    EXPECT_EQ(a->depth, 5000);
    EXPECT_EQ(Layer_FindById(&room, a->id), a);
}

TEST_F(RoomLayersCore, RunTimeLayerIdsStartAboveDataIdsAndElementIdsStartAtZero) {
    Layer_RaiseDataIdFloor(9);
    CLayer* a = Layer_Create(&room, 0, nullptr);
    CLayer* b = Layer_CreateDynamic(&room, 0);
    EXPECT_EQ(a->id, 10);
    EXPECT_EQ(b->id, 11);
    EXPECT_EQ(b->name, nullptr);
    EXPECT_EQ(AddSprite(a), 0);
    EXPECT_EQ(AddSprite(a), 1);
    // Ids are never reused.
    Layer_DestroyById(&room, a->id);
    EXPECT_EQ(Layer_Create(&room, 0, "x")->id, 12);
    EXPECT_EQ(AddSprite(b), 2);
    // A layer made without a room belongs to none but still takes an id.
    CLayer* loose = Layer_Create(nullptr, 0, "loose");
    EXPECT_EQ(loose->id, 13);
    EXPECT_EQ(Layer_FindByName(&room, "loose"), nullptr);
    LayerPool_Release(loose);
}

TEST_F(RoomLayersCore, NamesMatchIgnoringCaseAndUnnamedLayersNeverMatch) {
    Layer_CreateDynamic(&room, 0);
    CLayer* named = Layer_Create(&room, 10, "Instances_1");
    EXPECT_EQ(Layer_FindByName(&room, "instances_1"), named);
    EXPECT_EQ(Layer_FindByName(&room, "INSTANCES_1"), named);
    EXPECT_EQ(Layer_FindByName(&room, ""), nullptr);
    EXPECT_EQ(Layer_FindByName(&room, "Instances"), nullptr);
    EXPECT_EQ(Layer_FindByName(nullptr, "Instances_1"), nullptr);
    EXPECT_EQ(Layer_FindById(&room, 999), nullptr);
}

TEST_F(RoomLayersCore, TheElementCacheServesRepeatedLookupsAndForgetsRemovedElements) {
    CLayer* l = Layer_Create(&room, 0, "l");
    int32_t id = AddSprite(l);
    AddSprite(l);
    CLayer* found = nullptr;
    CLayerElement* e = Layer_FindElement(&room, id, &found);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(found, l);
    EXPECT_EQ(room.elementCache, e);
    EXPECT_EQ(Layer_FindElement(&room, id), e);
    Layer_DestroyElement(&room, id, false, false);
    EXPECT_EQ(room.elementCache, nullptr);
    EXPECT_EQ(Layer_FindElement(&room, id), nullptr);
    EXPECT_EQ(l->elements.count, 1);
}

TEST_F(RoomLayersCore, TheElementMapGrowsWhenTheSeventyEighthElementIsInserted) {
    CLayer* l = Layer_Create(&room, 0, "l");
    for (int i = 0; i < 77; ++i) AddSprite(l);
    EXPECT_EQ(Room_ElementMapCapacity(&room), 128);
    AddSprite(l);
    EXPECT_EQ(Room_ElementMapCapacity(&room), 256);
    for (int32_t id = 0; id < 78; ++id) EXPECT_NE(Layer_FindElement(&room, id), nullptr) << id;
}

TEST_F(RoomLayersCore, ElementsAtADepthUseNamedLayersOrOnlyDynamicOnesWhenCreating) {
    CLayer* named = Layer_Create(&room, 40, "named");
    // Without creation the named layer of that depth is used; a missing depth fails.
    EXPECT_GE(Layer_AddElementAtDepth(&room, 40, LayerElement_AllocSprite(), false, false), 0);
    EXPECT_EQ(named->elements.count, 1);
    CLayerElement* orphan = LayerElement_AllocSprite();
    EXPECT_EQ(Layer_AddElementAtDepth(&room, 41, orphan, false, false), -1);
    ElementPool_Release(orphan);
    // With creation, a dynamic layer is made once and reused.
    int32_t first = Layer_AddElementAtDepth(&room, 40, LayerElement_AllocParticleSystem(), false, true);
    int32_t second = Layer_AddElementAtDepth(&room, 40, LayerElement_AllocParticleSystem(), false, true);
    CLayer *l1 = nullptr, *l2 = nullptr;
    Layer_FindElement(&room, first, &l1);
    Layer_FindElement(&room, second, &l2);
    ASSERT_NE(l1, nullptr);
    EXPECT_EQ(l1, l2);
    EXPECT_TRUE(l1->dynamic);
    EXPECT_EQ(named->elements.count, 1);
    // The last element leaving a dynamic layer takes the layer with it when asked.
    int32_t dynId = l1->id;
    Layer_DestroyElement(&room, first, true, false);
    EXPECT_NE(Layer_FindById(&room, dynId), nullptr);
    Layer_DestroyElement(&room, second, true, false);
    EXPECT_EQ(Layer_FindById(&room, dynId), nullptr);
    EXPECT_EQ(Order(), (std::vector<int32_t>{named->id}));
}

TEST_F(RoomLayersCore, ADynamicLayerMovedOntoAnotherDynamicDepthMergesIntoIt) {
    CLayer* target = Layer_CreateDynamic(&room, 110);
    CLayer* moving = Layer_CreateDynamic(&room, 100);
    CLayer* named = Layer_Create(&room, 110, "named");
    int32_t t0 = AddSprite(target);
    int32_t m0 = AddSprite(moving);
    int32_t m1 = AddSprite(moving);
    int32_t movingId = moving->id;
    Layer_SetDepth(&room, moving, 110, true);
    EXPECT_EQ(Layer_FindById(&room, movingId), nullptr);
    EXPECT_EQ(Order(), (std::vector<int32_t>{target->id, named->id}));
    EXPECT_EQ(Elements(target), (std::vector<int32_t>{m1, m0, t0}));
    CLayer* owner = nullptr;
    Layer_FindElement(&room, m0, &owner);
    EXPECT_EQ(owner, target);
    // A named layer never merges; without merging a dynamic one only moves.
    CLayer* other = Layer_CreateDynamic(&room, 5);
    Layer_SetDepth(&room, other, 110, false);
    EXPECT_EQ(Order(), (std::vector<int32_t>{target->id, named->id, other->id}));
}

TEST_F(RoomLayersCore, DestroyingALayerReleasesAllItsElements) {
    CLayer* l = Layer_Create(&room, 0, "l");
    int32_t a = AddSprite(l);
    auto* map = LayerElement_AllocTilemap();
    int32_t b = Layer_AddElement(&room, l, map, false);
    Tilemap_Resize(map, 3, 2);
    auto* bg = LayerElement_AllocBackground();
    bg->background = new CLayerBackgroundElement();
    int32_t c = Layer_AddElement(&room, l, bg, false);
    Layer_DestroyById(&room, l->id);
    for (int32_t id : {a, b, c}) EXPECT_EQ(Layer_FindElement(&room, id), nullptr);
    EXPECT_EQ(room.firstLayer, nullptr);
    // Records come back in their default state.
    TilemapElement* again = LayerElement_AllocTilemap();
    EXPECT_EQ(again->id, -1);
    EXPECT_EQ(again->cells, nullptr);
    EXPECT_EQ(again->mask, TILEMAP_DEFAULT_MASK);
    ElementPool_Release(again);
}

TEST_F(RoomLayersCore, TilemapResizeKeepsTheTopLeftBlockAndCellLookupsClamp) {
    TilemapElement* map = LayerElement_AllocTilemap();
    EXPECT_EQ(Tilemap_CellClamped(map, 0, 0), nullptr);
    Tilemap_Resize(map, 3, 2);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x) *Tilemap_CellClamped(map, x, y) = (uint32_t)(10 * y + x + 1);
    Tilemap_Resize(map, 2, 3);
    EXPECT_EQ(map->width, 2);
    EXPECT_EQ(map->height, 3);
    std::vector<uint32_t> cells(map->cells, map->cells + 6);
    EXPECT_EQ(cells, (std::vector<uint32_t>{1, 2, 11, 12, 0, 0}));
    EXPECT_EQ(*Tilemap_CellClamped(map, -5, -5), 1u);
    EXPECT_EQ(*Tilemap_CellClamped(map, 99, 1), 12u);
    EXPECT_EQ(Tilemap_CellClamped(map, 99, 99), &map->cells[5]);
    Tilemap_Resize(map, 0, -4);
    EXPECT_EQ(map->width, 1);
    EXPECT_EQ(map->height, 1);
    EXPECT_EQ(map->cells[0], 1u);
    ElementPool_Release(map);
}

TEST_F(RoomLayersCore, ScriptsCountOnlyForIndicesFromZeroUp) {
    CLayer* l = Layer_Create(&room, 0, "l");
    EXPECT_FALSE(Layer_HasBeginScript(l));
    RValue s = RValue_Real(3);
    Layer_SetBeginScript(l, &s);
    EXPECT_TRUE(Layer_HasBeginScript(l));
    EXPECT_FALSE(Layer_HasEndScript(l));
    s = RValue_Real(-1);
    Layer_SetBeginScript(l, &s);
    EXPECT_FALSE(Layer_HasBeginScript(l));
}

}  // namespace
