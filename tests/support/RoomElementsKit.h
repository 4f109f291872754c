// A room with one layer and a tileset, for the tilemap, tile and layer
// element tests: the room is the current room, the layer is named "Tiles"
// (depth 100), and background 0 is a tileset of 4 x 4 tiles in 3 columns
// with 3 tiles of 2 frames each (frame table 0 1 / 1 2 / 2 1; no image).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "runtime/sprites/Background_Class.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/values/Function.h"
#include "runtime/rooms/Room.h"
#include "runtime/rooms/Room_Elements.h"
#include "runtime/rooms/Room_Layers.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datafile/GameData.h"
#include "runtime/sprites/Sprite_Class.h"
#include "ErrorCapture.h"
#include "GfxTestKit.h"
#include "ValueCall.h"

class RoomElementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Function_Reset();
        RoomElements_RegisterBuiltins();
        Layer_ResetGlobals();
        SpriteModule_Install();
        Sprite_Reset();
        Background_Reset();
        room = new CRoom();
        room->width = 32, room->height = 32;
        g_RunRoom = room;
        Room_InitLayerMaps(room);
        layer = Layer_Create(room, 100, "Tiles");
        auto* ts = new CBackground();
        ts->tileWidth = 4, ts->tileHeight = 4, ts->columns = 3;
        ts->framesPerTile = 2, ts->tileCount = 3;
        ts->frameTime = 250000;
        ts->tileIds = reinterpret_cast<const uint8_t*>(kFrameTable);
        Background_Append(ts, "ts_test");
    }

    void TearDown() override {
        Room_DestroyLayers(room);
        g_RunRoom = nullptr;
        delete room;
        Layer_ResetGlobals();
        Background_Reset();
        Sprite_Reset();
        Sprite_SetRecordReader(nullptr, nullptr);
        Font_SetRecordReader(nullptr, nullptr);
        GameData_UnregisterChunkReader(ChunkTag("BGND"));
        Function_Reset();
    }

    // A sprite of `frames` frames with no image (enough for every query).
    static int32_t BareSprite(int32_t frames) {
        auto* s = new CSprite();
        s->frameCount = frames;
        int32_t index = Sprite_Append(s);
        s->spriteIndex = index;
        return index;
    }

    static double Num(const char* name, std::initializer_list<Val> args) { return Call(name, args).real(); }

    template <typename T>
    T* Element(double id) {
        return static_cast<T*>(Layer_FindElement(room, (int32_t)id));
    }

    static constexpr uint32_t kFrameTable[6] = {0, 1, 1, 2, 2, 1};
    CRoom* room = nullptr;
    CLayer* layer = nullptr;
    ErrorCapture errors;
    GfxConsoleCapture console;
};

// The same room drawn on a 32 x 32 headless picture, cleared to black, with
// no texture filtering and the depth at 0; skipped where no device starts.
class RoomElementsDrawFixture : public RoomElementsTest {
protected:
    void SetUp() override {
        GFX_START_OR_SKIP(world, 32, 32);
        RoomElementsTest::SetUp();
        DrawState_Reset();
        Texture_FreeAll();
        Graphics_SetInterpolation(false);
        Graphics_SetDepth(0);
        ClearScreen(Rgba(0, 0, 0));
        started = true;
    }
    void TearDown() override {
        if (!started) return;
        RoomElementsTest::TearDown();
        Texture_FreeAll();
    }

    GfxWorld world;
    bool started = false;
};
