// Rooms with layers: layers drawn from the greatest depth to the least with
// their elements (background fill, sprite, instances), layers of equal
// depth, the forced draw depth, layer begin and end scripts, the element
// walk stopped by a deactivated instance, and the draw-event path for an
// instance alone in having an event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/sprites/Background_Class.h"
#include "runtime/values/GC.h"
#include "runtime/values/WeakRef.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/Room_Elements.h"
#include "runtime/rooms/Room_Layers.h"
#include "room_draw_world.h"

namespace {

using namespace DataWriter;
using Trace = std::vector<std::string>;

class RoomDrawLayers : public RoomDrawWorld {
protected:
    void TearDown() override {
        // Freed while the object table still exists (its object lists hold it).
        if (CInstance* shared = Layer_GetSharedScriptInstance()) {
            const bool held = GCObjectContainer_Contains(shared);
            if (held) GCObjectContainer_Remove(shared);
            Layer_DropSharedScriptInstance();
            if (held && GC_IsPresent()) GC_FreeObject(shared, false);
        }
        Background_Reset();
        g_ForceDrawDepth = false;
        g_ForcedDrawDepth = 0;
        RoomDrawWorld::TearDown();
    }

    DataFile LayerFile() {
        DataFile f;
        f.header.majorVersion = 2;
        f.header.roomOrder = {0};
        return f;
    }

    static CLayer* NewLayer(int32_t depth, const char* name) { return Layer_Create(g_RunRoom, depth, name); }

    static void PutOn(CLayer* layer, int32_t object) {
        CInstance* inst = FirstOf(object);
        ASSERT_NE(inst, nullptr);
        Layer_MoveInstanceToLayerId(inst, layer->id);
        ASSERT_EQ(inst->layer, layer->id);
    }

    static void SetScripts(CLayer* layer, int32_t begin, int32_t end) {
        RValue b = RValue_Real(begin), e = RValue_Real(end);
        Layer_SetBeginScript(layer, &b);
        Layer_SetEndScript(layer, &e);
    }

    // A tileset of two 8 x 8 tiles: 0 (never drawn) and 1, solid white.
    static int32_t WhiteTileset() {
        static const uint32_t ids[2] = {0, 1};
        std::vector<uint32_t> pixels(16 * 8, RdPixel(RD_WHITE));
        auto* b = new CBackground();
        b->bitmap = new CBitmap32(pixels.data(), 16, 8, false, false);
        b->tileWidth = 8, b->tileHeight = 8, b->columns = 2, b->framesPerTile = 1, b->tileCount = 2;
        b->tileIds = reinterpret_cast<const uint8_t*>(ids);
        int32_t index = Background_Append(b, "ts_white");
        Background_InitTextures();
        return index;
    }

    // Script entry numbers called so far, in order.
    std::vector<int> ScriptCalls() {
        std::vector<int> out;
        for (const gdtest::Call& c : calls()) out.push_back(c.entry);
        return out;
    }
    // Begin and end in pairs, at least `pairs` of them.
    ::testing::AssertionResult Paired(int begin, int end, size_t pairs) {
        std::vector<int> c = ScriptCalls();
        if (c.size() % 2 != 0 || c.size() < 2 * pairs)
            return ::testing::AssertionFailure() << c.size() << " script calls";
        for (size_t i = 0; i < c.size(); ++i)
            if (c[i] != (i % 2 == 0 ? begin : end)) return ::testing::AssertionFailure() << "call " << i << " is " << c[i];
        return ::testing::AssertionSuccess();
    }
};

}  // namespace

TEST_F(RoomDrawLayers, LayersAreDrawnFromTheGreatestDepthToTheLeastWithTheirElements) {
    DataFile f = LayerFile();
    Object a;
    a.name = "o_a";
    a.events = {{EVENT_DRAW, 0, Fill("kiv_Object_o_a_Draw_0", "draw", RD_RED, 8, 8, 24, 24)}};
    f.objects = {a};
    Room r = PlainRoom();
    r.instances = {At(0, 100001)};
    f.rooms = {r};
    ASSERT_TRUE(StartGame(f));
    CRoom* room = g_RunRoom;

    // Created front to back, so list order alone would draw them the wrong way round.
    CLayer* instances = NewLayer(100, "Instances");
    CLayer* assets = NewLayer(200, "Assets");
    CLayer* tiles = NewLayer(250, "Tiles");
    CLayer* backdrop = NewLayer(300, "Backdrop");
    PutOn(instances, 0);
    int32_t sprite = SolidSprite(RD_GREEN, 16, 16);
    ASSERT_GE(SpriteElement_Create(room, assets, 16, 16, sprite), 0);
    int32_t tileSprite = SolidSprite(RD_YELLOW, 8, 8);
    ASSERT_GE(TileElement_Create(room, assets, 40, 8, tileSprite, 0, 0, 8, 8), 0);
    auto* map = static_cast<TilemapElement*>(
        Layer_FindElement(room, TilemapElement_Create(room, tiles, 24, 24, WhiteTileset(), 2, 2)));
    ASSERT_NE(map, nullptr);
    for (int i = 0; i < 4; ++i) map->cells[i] = 1;
    int32_t fill = BackgroundElement_Create(room, backdrop, -1);  // no sprite: the view is filled
    auto* entry = static_cast<CLayerBackgroundEntry*>(Layer_FindElement(room, fill));
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->background, nullptr);
    entry->background->blend = RD_BLUE;
    entry->background->alpha = 1;

    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"draw o_a 100001"}));
    EXPECT_EQ(Screen(4, 4), RdPixel(RD_BLUE));
    EXPECT_EQ(Screen(12, 12), RdPixel(RD_RED));
    EXPECT_EQ(Screen(20, 20), RdPixel(RD_RED));    // the instance layer is in front of the sprite
    EXPECT_EQ(Screen(28, 28), RdPixel(RD_GREEN));  // the sprite in front of the tilemap
    EXPECT_EQ(Screen(36, 36), RdPixel(RD_WHITE));  // the tilemap in front of the backdrop
    EXPECT_EQ(Screen(44, 12), RdPixel(RD_YELLOW)); // the tile beside the sprite
    EXPECT_EQ(Screen(44, 44), RdPixel(RD_BLUE));

    // An invisible layer draws nothing of its own.
    assets->visible = 0;
    RunFrames(1);
    EXPECT_EQ(Screen(28, 28), RdPixel(RD_WHITE));
    EXPECT_EQ(Screen(44, 12), RdPixel(RD_BLUE));
}

TEST_F(RoomDrawLayers, OfTwoLayersAtOneDepthTheLaterIsBehindAndTheForcedDepthOverridesBoth) {
    DataFile f = LayerFile();
    std::vector<std::string> names = {"o_first", "o_second", "o_near"};
    std::vector<float> depths;
    for (const std::string& n : names) {
        Object o;
        o.name = n;
        o.events = {{EVENT_DRAW, 0, On("kiv_Object_" + n + "_Draw_0", [this, &depths](CInstance* self, CInstance*) {
                         Log("draw", self);
                         depths.push_back(Graphics_GetDepth());
                     })}};
        f.objects.push_back(o);
    }
    Room r = PlainRoom();
    r.instances = {At(0, 100001), At(1, 100002), At(2, 100003)};
    f.rooms = {r};
    ASSERT_TRUE(StartGame(f));
    CLayer* first = NewLayer(50, "First");
    CLayer* second = NewLayer(50, "Second");
    CLayer* near = NewLayer(10, "Near");
    PutOn(near, 2);
    PutOn(first, 0);
    PutOn(second, 1);

    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"draw o_second 100002", "draw o_first 100001", "draw o_near 100003"}));
    EXPECT_EQ(depths, (std::vector<float>{50, 50, 10}));

    trace.clear();
    depths.clear();
    g_ForceDrawDepth = true;
    g_ForcedDrawDepth = -42;
    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"draw o_second 100002", "draw o_first 100001", "draw o_near 100003"}));
    EXPECT_EQ(depths, (std::vector<float>{-42, -42, -42}));
}

TEST_F(RoomDrawLayers, LayerScriptsRunAroundTheLayerAndADeactivatedInstanceEndsItsWalk) {
    DataFile f = LayerFile();
    Object a, b;
    a.name = "o_a";
    a.events = {{EVENT_DRAW, 72, Logs("kiv_Object_o_a_Draw_72", "begin")},
                {EVENT_DRAW, 0, Logs("kiv_Object_o_a_Draw_0", "draw")}};
    b.name = "o_b";
    b.events = {{EVENT_DRAW, 72, Logs("kiv_Object_o_b_Draw_72", "begin")},
                {EVENT_DRAW, 0, Logs("kiv_Object_o_b_Draw_0", "draw")}};
    f.objects = {a, b};
    const int32_t beginEntry = ScriptEntry("kiv_Script_layer_begin");
    const int32_t endEntry = ScriptEntry("kiv_Script_layer_end");
    f.scripts = {Script{"layer_begin", beginEntry}, Script{"layer_end", endEntry}};
    Room r = PlainRoom();
    r.instances = {At(0, 100001), At(1, 100002)};
    f.rooms = {r};
    ASSERT_TRUE(StartGame(f));
    // The layer module does not keep its script instance alive across
    // collections yet: hold it here so the frames below can run.
    Layer_EnsureSharedScriptInstance();
    GCObjectContainer_Add(Layer_GetSharedScriptInstance());
    CLayer* layer = NewLayer(0, "Scripted");
    PutOn(layer, 1);
    PutOn(layer, 0);
    SetScripts(layer, 0, 1);

    calls().clear();
    RunFrames(1);
    // Draw Begin walks the layer, Draw draws it: each time inside its scripts.
    EXPECT_TRUE(Paired(beginEntry, endEntry, 2));
    ASSERT_FALSE(calls().empty());
    EXPECT_NE(calls()[0].self, nullptr);
    EXPECT_EQ(calls()[0].self, (QVObjectBase*)Layer_GetSharedScriptInstance());
    EXPECT_EQ(Layer_GetSharedScriptInstance()->layer, -1);  // only while the script runs
    EXPECT_EQ(trace, (Trace{"begin o_a 100001", "begin o_b 100002", "draw o_a 100001", "draw o_b 100002"}));

    // The first element's instance is being deactivated: the rest of the
    // layer gets no events, yet the end script still runs.
    CInstance* head = static_cast<CLayerInstanceElement*>(layer->elements.first)->instance;
    ASSERT_NE(head, nullptr);
    head->instanceFlags |= INSTANCE_DEACTIVATE_REQUEST;
    calls().clear();
    trace.clear();
    Run_Frame();  // the frame's work alone: the request is not acted on before drawing
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(Paired(beginEntry, endEntry, 2));
    head->instanceFlags &= ~INSTANCE_DEACTIVATE_REQUEST;
}

TEST_F(RoomDrawLayers, AnInstanceAloneWithAnEventGetsItOnlyWhileItsLayerIsVisible) {
    DataFile f = LayerFile();
    Object a, b;
    a.name = "o_gui";
    a.events = {{EVENT_DRAW, 64, Logs("kiv_Object_o_gui_Draw_64", "gui")}};
    b.name = "o_other";
    f.objects = {a, b};
    Room r = PlainRoom();
    r.instances = {At(0, 100001), At(1, 100002)};
    f.rooms = {r};
    ASSERT_TRUE(StartGame(f));
    CLayer* hud = NewLayer(0, "Hud");
    CLayer* other = NewLayer(10, "Other");
    PutOn(hud, 0);
    PutOn(other, 1);

    RunFrames(1);
    EXPECT_EQ(trace, (Trace{"gui o_gui 100001"}));

    hud->visible = 0;
    trace.clear();
    RunFrames(1);
    EXPECT_TRUE(trace.empty());
}

TEST_F(RoomDrawLayers, MissingSpritesTilesetsShadersAndSurfacesAreSkipped) {
    DataFile f = LayerFile();
    Object a;
    a.name = "o_a";  // no Draw event and a sprite that does not exist
    f.objects = {a};
    Room r = PlainRoom();
    r.flags = 1;
    View v;
    v.enabled = true;
    v.viewW = v.portW = W;
    v.viewH = v.portH = H;
    r.views = {v};
    r.instances = {At(0, 100001)};
    f.rooms = {r};
    ASSERT_TRUE(StartGame(f));
    CRoom* room = g_RunRoom;
    CLayer* layer = NewLayer(0, "Broken");
    PutOn(layer, 0);
    FirstOf(0)->spriteIndex = 999;
    layer->shader = 77;
    ASSERT_GE(SpriteElement_Create(room, layer, 0, 0, 999), 0);
    ASSERT_GE(TileElement_Create(room, layer, 0, 0, 999, 0, 0, 8, 8), 0);
    auto* map = static_cast<TilemapElement*>(Layer_FindElement(room, TilemapElement_Create(room, layer, 0, 0, 999, 4, 4)));
    ASSERT_NE(map, nullptr);
    for (int i = 0; i < 16; ++i) map->cells[i] = 1;
    room->views[0].surfaceId = 12345;  // names no surface: the view draws at its port

    RunFrames(2);
    EXPECT_EQ(Screen(10, 10), RdPixel(RD_ROOM));
    EXPECT_EQ(Surface_StackDepth(), 0);
}
