// Room layer lists read from data files: effect descriptions, the data id
// floor, copies of a room's layers, saved-state layers, and corrupt lists
// refused with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runtime/buffers/IBuffer.h"
#include "runtime/values/SharedString.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/datawriter/DataWriter_Layer.h"
#include "runtime/datafile/GameData.h"
#include "runtime/rooms/ObjectTable.h"
#include "support/GameDataFixture.h"

namespace {

using namespace DataWriter;

class RoomLayersLoad : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Object_InstallLoadSteps();
        Layer_ResetGlobals();
    }
    static DataFile WithLayers(RawChunk layers) {
        DataFile f;
        Room r;
        r.name = "rm";
        r.layoutVersion = 2;
        r.layers = std::move(layers);
        f.rooms = {r};
        f.header.roomOrder = {0};
        return f;
    }
    static LayerRecord Effect(std::vector<LayerEffectParamRecord> params, int32_t type = LAYER_RECORD_INSTANCES) {
        LayerRecord l;
        l.name = "fx";
        l.id = 1;
        l.type = type;
        l.effectType = "_filter_tint";
        l.effectParams = std::move(params);
        return l;
    }
    static std::vector<float> Floats(const LayerEffectParam& p) {
        const float* f = (const float*)p.values;
        return std::vector<float>(f, f + p.valueCount);
    }
};

TEST_F(RoomLayersLoad, EffectParametersGroupByNameAndReadColoursLowByteFirst) {
    LayerRecord fx = Effect({{1, "g_Tint", "#FF000080"},
                             {0, "g_Amount", "0.25"},
                             {0, "g_Amount", "2"},
                             {2, "g_Tex", "noise.png"},
                             {1, "g_Other", "FF000080"},
                             {2, "g_Name", "water"}});
    LayerRecord effectLayer = Effect({{0, "g_A", "1"}}, LAYER_RECORD_EFFECT);
    effectLayer.id = 2;
    ASSERT_TRUE(Load(WithLayers(LayerList({fx, effectLayer}))));
    CRoom* t = Layer_GetTemplateRoom(0);
    ASSERT_NE(t, nullptr);
    LayerEffectInfo* info = Layer_FindById(t, 1)->effectInfo;
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(info->typeName, "_filter_tint");
    EXPECT_EQ(info->affectsSingleLayer, 1);
    ASSERT_EQ(info->paramCount, 4);
    EXPECT_STREQ(info->params[0].name, "g_Tint");
    EXPECT_EQ(info->params[0].valueKind, LAYER_EFFECT_FLOATS);
    EXPECT_EQ(Floats(info->params[0]), (std::vector<float>{128.0f / 255.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_STREQ(info->params[1].name, "g_Amount");
    EXPECT_EQ(Floats(info->params[1]), (std::vector<float>{0.25f, 2.0f}));
    // Without the number sign a colour reads as zeros; the texture file is left out.
    EXPECT_STREQ(info->params[2].name, "g_Other");
    EXPECT_EQ(Floats(info->params[2]), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(info->params[3].valueKind, LAYER_EFFECT_TEXTS);
    EXPECT_STREQ(((char**)info->params[3].values)[0], "water");
    // An effect layer applies to more than itself.
    EXPECT_EQ(Layer_FindById(t, 2)->effectInfo->affectsSingleLayer, 0);
    // Copies are deep.
    LayerEffectInfo* copy = LayerEffectInfo_Copy(info);
    EXPECT_NE(copy->params[1].values, info->params[1].values);
    EXPECT_EQ(Floats(copy->params[1]), Floats(info->params[1]));
    LayerEffectInfo_Free(copy);
}

TEST_F(RoomLayersLoad, SpriteAndSequenceRecordsOfAnAssetLayerKeepEveryField) {
    LayerRecord a;
    a.name = "assets";
    a.id = 4;
    a.type = LAYER_RECORD_ASSETS;
    LayerSpriteRecord sp;
    sp.name = "tree";
    sp.sprite = 2, sp.x = 40, sp.y = -8, sp.xscale = 2, sp.yscale = 0.5f, sp.colour = 0x80112233;
    sp.imageSpeed = 0.25f, sp.speedType = 1, sp.imageIndex = 3, sp.angle = 90;
    LayerSequenceRecord sq;
    sq.name = "intro";
    sq.sequence = 5, sq.x = 1, sq.y = 2, sq.speedScale = 1.5f, sq.unread = 7, sq.head = 12, sq.angle = 45;
    a.sprites = {sp};
    a.sequences = {sq};
    ASSERT_TRUE(Load(WithLayers(LayerList({a}))));
    CLayer* layer = Layer_FindById(Layer_GetTemplateRoom(0), 4);
    ASSERT_NE(layer, nullptr);
    CLayerSpriteElement* s = nullptr;
    CLayerSequenceElement* q = nullptr;
    for (CLayerElement* e = layer->elements.first; e; e = e->next) {
        if (e->kind == LAYER_ELEMENT_SPRITE) s = static_cast<CLayerSpriteElement*>(e);
        if (e->kind == LAYER_ELEMENT_SEQUENCE) q = static_cast<CLayerSequenceElement*>(e);
    }
    ASSERT_NE(s, nullptr);
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(s->name, "tree");
    EXPECT_EQ(s->sprite_index, 2);
    EXPECT_EQ(s->x, 40);
    EXPECT_EQ(s->y, -8);
    EXPECT_EQ(s->xscale, 2);
    EXPECT_EQ(s->yscale, 0.5f);
    EXPECT_EQ(s->blend, 0x112233u);
    EXPECT_NEAR(s->alpha, 128 / 255.0, 0.01);
    EXPECT_EQ(s->image_speed, 0.25f);
    EXPECT_EQ(s->speed_type, 1);
    EXPECT_EQ(s->image_index, 3);
    EXPECT_EQ(s->angle, 90);
    EXPECT_STREQ(q->name, "intro");
    EXPECT_EQ(q->sequenceIndex, 5);
    EXPECT_EQ(q->speedScale, 1.5f);
    EXPECT_EQ(q->unread, 7);
    EXPECT_EQ(q->headPosition, 12);
    EXPECT_EQ(q->angle, 45);
}

TEST_F(RoomLayersLoad, DataLayerIdsRaiseTheFloorOfRunTimeIdsAndCopiesKeepEveryId) {
    LayerRecord a, b;
    a.name = "a";
    a.id = 3;
    a.type = LAYER_RECORD_ASSETS;
    a.tiles = {LayerTileRecord{}};
    b.name = "b";
    b.id = 9;
    b.instances = {100001, 100002};
    ASSERT_TRUE(Load(WithLayers(LayerList({a, b}))));
    EXPECT_EQ(Layer_HighestDataLayerId(), 9);
    CRoom* t = Layer_GetTemplateRoom(0);
    ASSERT_NE(t, nullptr);
    CRoom live;
    Room_CopyLayers(&live, t);
    CLayer* dyn = Layer_CreateDynamic(t, 50);
    EXPECT_EQ(dyn->id, 10);
    std::vector<int32_t> tIds, liveIds;
    for (CLayer* l = t->firstLayer; l; l = l->next)
        for (CLayerElement* e = l->elements.first; e; e = e->next) tIds.push_back(e->id);
    for (CLayer* l = live.firstLayer; l; l = l->next)
        for (CLayerElement* e = l->elements.first; e; e = e->next) liveIds.push_back(e->id);
    std::sort(tIds.begin(), tIds.end());
    std::sort(liveIds.begin(), liveIds.end());
    EXPECT_EQ(tIds, liveIds);
    ASSERT_NE(Layer_FindById(&live, 9), nullptr);
    EXPECT_EQ(Layer_FindById(&live, 9)->elements.count, 2);
    // A layer that was dynamic in the source is an ordinary one in the copy.
    CRoom second;
    Room_CopyLayers(&second, t);
    ASSERT_NE(Layer_FindById(&second, 10), nullptr);
    EXPECT_FALSE(Layer_FindById(&second, 10)->dynamic);
}

TEST_F(RoomLayersLoad, ACorruptLayerListIsRefusedWithAMessage) {
    // Payload layout of a one-layer list: count at 0, the record offset at 4,
    // the record from 8 (parameter count at +0x2C, type data from +0x30).
    auto tilemap = [] {
        LayerRecord l;
        l.name = "map";
        l.id = 1;
        l.type = LAYER_RECORD_TILEMAP;
        l.tileset = 0;
        l.mapWidth = 2;
        l.mapHeight = 2;
        return LayerList({l});
    };
    auto put = [](RawChunk& c, size_t at, uint32_t v) { std::memcpy(&c.payload[at], &v, 4); };
    auto unfix = [](RawChunk& c, size_t at) {
        c.offsets.erase(std::remove(c.offsets.begin(), c.offsets.end(), (uint32_t)at), c.offsets.end());
        c.texts.erase(std::remove_if(c.texts.begin(), c.texts.end(), [&](auto& t) { return t.first == at; }),
                      c.texts.end());
    };
    struct Case {
        const char* what;
        std::function<void(RawChunk&)> corrupt;
    };
    const Case cases[] = {
        {"record outside the file", [&](RawChunk& c) { unfix(c, 4); put(c, 4, 0xFFFFFF00u); }},
        {"layer count beyond the file", [&](RawChunk& c) { put(c, 0, 0x10000000u); }},
        {"name outside the file", [&](RawChunk& c) { unfix(c, 8); put(c, 8, 0xFFFFFFF0u); }},
        {"huge parameter count", [&](RawChunk& c) { put(c, 8 + 0x2C, 0x7FFFFFFFu); }},
        {"negative parameter count", [&](RawChunk& c) { put(c, 8 + 0x2C, 0xFFFFFFFFu); }},
        {"tilemap wider than the file", [&](RawChunk& c) { put(c, 8 + 0x30 + 4, 0x7FFFFFFFu); }},
        {"tilemap of negative size", [&](RawChunk& c) { put(c, 8 + 0x30 + 8, 0xFFFFFFFEu); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        GameData_Free();
        Layer_ResetGlobals();
        RawChunk chunk = tilemap();
        k.corrupt(chunk);
        size_t before = errors().messages().size();
        std::vector<uint8_t> bytes = Build(WithLayers(chunk));
        GameData_UseImage(bytes.data(), (uint32_t)bytes.size(), "/nowhere/data.win");
        EXPECT_FALSE(GameData_LoadAll());
        EXPECT_NE(std::string(GameData_LastError()).find("layer list of room 0 is corrupt"), std::string::npos)
            << GameData_LastError();
        EXPECT_GT(errors().messages().size(), before);
        EXPECT_EQ(Layer_GetTemplateRoom(0), nullptr);
    }
    // The same list unharmed loads.
    GameData_Free();
    EXPECT_TRUE(Load(WithLayers(tilemap())));
    ASSERT_NE(Layer_GetTemplateRoom(0), nullptr);
}

TEST_F(RoomLayersLoad, ASavedLayerReadsBackAndAShortBufferGivesNothing) {
    IBuffer buffer(0, BUFFER_GROW, 1);
    auto s32 = [&](int32_t v) { RValue x = RValue_Real(v); buffer.WriteValue(6, &x); };
    auto f32 = [&](float v) { RValue x = RValue_Real(v); buffer.WriteValue(8, &x); };
    auto u32 = [&](uint32_t v) { RValue x = RValue_Real(v); buffer.WriteValue(5, &x); };
    auto text = [&](const char* t) {
        RValue x;
        RValue_InitStringCopy(&x, t);
        buffer.WriteValue(11, &x);
        RValue_Free(&x);
    };
    s32(42); text("saved"); s32(-7); f32(1.5f); f32(2.5f); f32(0); f32(0); s32(1); s32(0);
    s32(-1); s32(-1); s32(0); s32(-1);
    s32(0);                                                  // backgrounds
    s32(1);                                                  // tilemaps
    s32(3); text("map"); f32(0); f32(0); s32(2); s32(1); f32(0); u32(5); u32(6); u32(0x7FFFFFFF);
    s32(0);                                                  // sprites
    s32(0);                                                  // tiles
    int32_t end = buffer.position;
    CRoom room;
    buffer.Seek(0, 0);
    CLayer* l = Layer_ReadFromBuffer(&room, &buffer);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->id, 42);
    EXPECT_STREQ(l->name, "saved");
    EXPECT_EQ(l->depth, -7);
    EXPECT_EQ(l->x, 1.5f);
    EXPECT_EQ(Layer_FindByName(&room, "SAVED"), l);
    ASSERT_EQ(l->elements.count, 1);
    auto* map = static_cast<TilemapElement*>(l->elements.first);
    ASSERT_EQ(map->kind, LAYER_ELEMENT_TILEMAP);
    EXPECT_EQ(map->width, 2);
    EXPECT_EQ(map->cells[1], 6u);
    // Every shorter buffer is refused without a crash.
    for (int32_t cut = 0; cut < end; cut += 3) {
        CRoom other;
        IBuffer shorter(cut, BUFFER_FIXED, 1);
        if (cut > 0) std::memcpy(shorter.data, buffer.data, (size_t)cut);
        EXPECT_EQ(Layer_ReadFromBuffer(&other, &shorter), nullptr) << cut;
        EXPECT_EQ(other.firstLayer, nullptr);
    }
}

}  // namespace
