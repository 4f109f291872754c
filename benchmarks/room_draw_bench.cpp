// Frame cost of the room draw stage on a room of four layers: a backdrop
// filled with a colour, two tilemaps of 64 x 64 cells of 16 x 16 pixels, and
// a layer of 500 instances drawing their 16 x 16 sprites, headless on Mesa
// (each frame ends with a one-pixel read-back, so the GPU work is counted).
// The legacy drawing of the same 500 instances without layers is measured
// beside it.
#include <benchmark/benchmark.h>

#include <vector>

#include "benchmarks/BenchGame.h"
#include "runtime/sprites/Background_Class.h"
#include "runtime/values/BuiltinVariable.h"
#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/Variable.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/Frame.h"
#include "runtime/graphics/GPUTexture.h"
#include "runtime/graphics/Graphics_Bitmap32.h"
#include "runtime/graphics/GraphicsServices.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/View.h"
#include "runtime/graphics/ViewSetup.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Draw.h"
#include "runtime/rooms/Room_Elements.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/loop/RunLoop.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/CodeLink.h"
#include "runtime/datawriter/DataWriter.h"
#include "runtime/datafile/GameData.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/rooms/BuiltinTable.h"
#include "runtime/graphics/sdl/PlatformWindow.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/datafile/DataFileUpcalls.h"

namespace {

constexpr int SPRITES = 500;
constexpr int CELLS = 64, TILE = 16;
constexpr int WINDOW_W = 640, WINDOW_H = 480;

struct RoomDrawBenchGame : BenchGame {
    PlatformWindow* window = nullptr;
};

RoomDrawBenchGame& Game() {
    static RoomDrawBenchGame g;
    return g;
}

void Link(CompiledCodeLink* link) { BenchGame_Link(Game(), link); }

bool StartDisplay() {
    RoomDrawBenchGame& g = Game();
    GraphicsUpcalls_Reset();
    g_DisplayState = DisplayState();
    g_FrameTiming = FrameTiming();
    g.window = PlatformWindow_CreateHeadless(WINDOW_W, WINDOW_H);
    GR_D3D_Init(g.window, WINDOW_W, WINDOW_H, 0);
    return GR_D3D_Device != nullptr;
}

void StopDisplay() {
    RoomDrawBenchGame& g = Game();
    Surface_FreeAll();
    Sprite_Reset();
    Texture_FreeAll();
    Graphics_Shutdown();
    delete g.window;
    g.window = nullptr;
}

// A game of one room holding SPRITES instances of an object without events.
bool StartGame(bool layers) {
    RoomDrawBenchGame& g = Game();
    DataWriter::DataFile f;
    f.header.majorVersion = layers ? 2 : 1;
    DataWriter::Object o;
    o.name = "o_mote";
    f.objects = {o};
    DataWriter::Room r;
    r.name = "rm_field";
    r.width = CELLS * TILE;
    r.height = CELLS * TILE;
    for (int i = 0; i < SPRITES; ++i) {
        DataWriter::Instance inst;
        inst.object = 0;
        inst.id = 100001 + i;
        inst.x = (i * 37) % (CELLS * TILE - TILE);
        inst.y = (i * 101) % (CELLS * TILE - TILE);
        r.instances.push_back(inst);
    }
    f.rooms = {r};
    f.header.roomOrder = {0};
    f.header.lastInstanceId = 100000 + SPRITES;
    g.image = DataWriter::Build(f);

    if (!BenchGame_Boot(g, Link)) return false;
    return g_RunRoom && g_RunRoom->active.count == SPRITES;
}

int32_t SolidSprite() {
    std::vector<uint32_t> pixels(TILE * TILE, 0xFF40C0FFu);
    auto* s = new CSprite();
    if (!s->LoadFromPixels(pixels.data(), TILE, TILE, 1, false, false, false, 0, 0, true)) {
        delete s;
        return -1;
    }
    int32_t index = Sprite_Append(s);
    s->spriteIndex = index;
    return index;
}

// Four 16 x 16 tiles side by side; tile 0 is the empty one.
int32_t Tileset() {
    std::vector<uint32_t> pixels(TILE * 4 * TILE);
    for (int y = 0; y < TILE; ++y)
        for (int x = 0; x < TILE * 4; ++x) pixels[(size_t)y * TILE * 4 + x] = 0xFF000000u | (uint32_t)(x * 0x030201);
    static const uint32_t ids[4] = {0, 1, 2, 3};
    auto* b = new CBackground();
    b->bitmap = new CBitmap32(pixels.data(), TILE * 4, TILE, false, false);
    b->tileWidth = TILE, b->tileHeight = TILE, b->columns = 4, b->framesPerTile = 1, b->tileCount = 4;
    b->tileIds = reinterpret_cast<const uint8_t*>(ids);
    int32_t index = Background_Append(b, "ts_field");
    Background_InitTextures();
    return index;
}

void InstallRoomServices() {
    g_GraphicsUpcalls.currentViews = [] { return g_RunRoom ? g_RunRoom->views : (RoomView*)nullptr; };
    g_GraphicsUpcalls.viewsEnabled = [] { return g_RunRoom && g_RunRoom->enableViews; };
    g_GraphicsUpcalls.roomSize = [](float* w, float* h) {
        if (!g_RunRoom) return false;
        *w = (float)g_RunRoom->width;
        *h = (float)g_RunRoom->height;
        return true;
    };
    g_GraphicsUpcalls.isVersion2 = [] { return g_GameMajorVersion >= 2; };
    g_AppSurface = AppSurfaceFlags();
    RoomDraw_Reset();
}

void Frame() {
    Graphics_StartFrame();
    Room_DrawViews();
    Graphics_EndScene();
    MemoryManager_Free(GPUTexture_ReadRect(g_ScreenTarget, 0, 0, 1, 1));
}

void Finish() {
    Runner_ShutdownGame();
    StopDisplay();
}

void BM_RoomDrawFourLayers(benchmark::State& state) {
    if (!StartDisplay()) {
        state.SkipWithError("no EGL device can be created");
        StopDisplay();
        return;
    }
    if (!StartGame(true)) {
        state.SkipWithError("the game did not start");
        Finish();
        return;
    }
    InstallRoomServices();
    CRoom* room = g_RunRoom;
    const int32_t sprite = SolidSprite(), tileset = Tileset();
    CLayer* motes = Layer_Create(room, 100, "Motes");
    for (CInstance* inst = room->active.head; inst; inst = inst->nextInRoom) {
        Instance_SetSpriteIndex(inst, sprite);
        Layer_MoveInstanceToLayerId(inst, motes->id);
    }
    for (int depth : {200, 300}) {
        CLayer* tiles = Layer_Create(room, depth, depth == 200 ? "Detail" : "Ground");
        auto* map = static_cast<TilemapElement*>(
            Layer_FindElement(room, TilemapElement_Create(room, tiles, 0, 0, tileset, CELLS, CELLS)));
        if (!map || !map->cells) {
            state.SkipWithError("no tilemap");
            Finish();
            return;
        }
        for (int i = 0; i < CELLS * CELLS; ++i) map->cells[i] = 1 + (uint32_t)((i + depth) % 3);
    }
    CLayer* backdrop = Layer_Create(room, 400, "Backdrop");
    BackgroundElement_Create(room, backdrop, -1);

    Frame();  // the first frame compiles programs and makes the application surface
    for (auto _ : state) Frame();
    state.counters["tiles"] = 2.0 * CELLS * CELLS;
    state.counters["sprites"] = SPRITES;
    Finish();
}
BENCHMARK(BM_RoomDrawFourLayers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoomDrawLegacyInstances(benchmark::State& state) {
    if (!StartDisplay()) {
        state.SkipWithError("no EGL device can be created");
        StopDisplay();
        return;
    }
    if (!StartGame(false)) {
        state.SkipWithError("the game did not start");
        Finish();
        return;
    }
    InstallRoomServices();
    const int32_t sprite = SolidSprite();
    for (CInstance* inst = g_RunRoom->active.head; inst; inst = inst->nextInRoom) Instance_SetSpriteIndex(inst, sprite);

    Frame();  // the first frame compiles programs and makes the application surface
    for (auto _ : state) Frame();
    state.counters["sprites"] = SPRITES;
    Finish();
}
BENCHMARK(BM_RoomDrawLegacyInstances)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
