// A small game drawn headless: the frame loop of LoopGameTest with the room
// draw stage plugged in, on a real OpenGL device (EGL surfaceless), with
// helpers for draw events that fill rectangles and for solid sprites.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/datafile/GameImage.h"
#include "runtime/graphics/Camera.h"
#include "runtime/graphics/DrawState.h"
#include "runtime/graphics/Surface.h"
#include "runtime/graphics/TexturePage.h"
#include "runtime/graphics/View.h"
#include "runtime/graphics/ViewSetup.h"
#include "runtime/rooms/InstanceLists.h"
#include "runtime/rooms/Room_Draw.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/sprites/Sprite_Class.h"
#include "runtime/sprites/Sprite_Draw.h"
#include "runtime/graphics/GraphicsUpcalls.h"
#include "support/GfxTestKit.h"
#include "support/LoopGameFixture.h"

// Script colours are 0xBBGGRR; pixels read back are 0xAABBGGRR.
constexpr uint32_t RD_RED = 0x0000FF, RD_GREEN = 0x00FF00, RD_BLUE = 0xFF0000, RD_YELLOW = 0x00FFFF,
                   RD_WHITE = 0xFFFFFF, RD_ROOM = 0x402010;
constexpr uint32_t RdPixel(uint32_t bgr) { return 0xFF000000u | bgr; }

class RoomDrawWorld : public LoopGameTest {
protected:
    static constexpr int32_t W = 64, H = 48;

    void SetUp() override {
        LoopGameTest::SetUp();
        if (!world.Start(W, H)) GTEST_SKIP() << "no EGL device can be created here";
        started = true;
        SpriteModule_Install();  // the sprite table deletes what it holds
        Texture_FreeAll();
        Surface_Reset();
        Camera_Reset();
        ViewSetup_Reset();
        DrawState_Reset();
        RoomDraw_Reset();
        Sprite_SetCullingDisabled(false);
        g_AppSurface = AppSurfaceFlags();
        g_GraphicsUpcalls.currentViews = [] { return g_RunRoom ? g_RunRoom->views : (RoomView*)nullptr; };
        g_GraphicsUpcalls.viewsEnabled = [] { return g_RunRoom && g_RunRoom->enableViews; };
        g_GraphicsUpcalls.roomSize = [](float* w, float* h) {
            if (!g_RunRoom) return false;
            *w = (float)g_RunRoom->width;
            *h = (float)g_RunRoom->height;
            return true;
        };
        g_GraphicsUpcalls.isVersion2 = [] { return g_GameMajorVersion >= 2; };
    }

    void TearDown() override {
        if (started) {
            while (Surface_StackDepth() > 0) Surface_ResetTarget();
            Surface_FreeAll();
            Sprite_Reset();
            Texture_FreeAll();
        }
        LoopGameTest::TearDown();
        if (started) {
            Sprite_SetRecordReader(nullptr, nullptr);
            Font_SetRecordReader(nullptr, nullptr);
            GameData_UnregisterChunkReader(ChunkTag("BGND"));
        }
        RoomDraw_Reset();
        g_GraphicsUpcalls = GraphicsUpcalls();
        Camera_Reset();
        if (started) world.Stop();
    }

    // The loop game's code entries, with scripts beside the events: a
    // script entry keeps the fixture's script routine, which records its
    // calls in calls().
    int32_t On(const std::string& name, loopgame::Behaviour b) {
        entryNames_.push_back(name);
        return LoopGameTest::On(name, std::move(b));
    }
    int32_t Logs(const std::string& name, const std::string& what) {
        return On(name, [this, what](CInstance* self, CInstance*) { Log(what, self); });
    }
    int32_t ScriptEntry(const std::string& name) { return On(name, nullptr); }
    // A script entry ("kiv_Script_…") with a routine of the test's own.
    int32_t ScriptEntry(const std::string& name, void* routine) {
        const int32_t entry = On(name, nullptr);
        scriptRoutines_.push_back({entry, routine});
        return entry;
    }

    // Starts the game with the window colour black and every frame drawn.
    bool StartGame(const DataWriter::DataFile& file) {
        Compiled(entryNames_);
        for (size_t i = 0; i < entryNames_.size(); ++i)
            if (entryNames_[i].rfind("kiv_Script", 0) != 0) SetRoutine(i, loopgame::RoutineAt((int)i));
        for (const auto& [entry, routine] : scriptRoutines_) SetRoutine((size_t)entry, routine);
        if (!Load(file) || !Runner_StartLoadedGame()) return false;
        g_WindowState.windowColour = 0xFF000000u;
        return true;
    }

    // A draw event that fills (x1, y1)-(x2, y2) with a colour and logs "<what> <object> <id>".
    int32_t Fill(const std::string& name, const std::string& what, uint32_t colour, float x1, float y1, float x2,
                 float y2) {
        return On(name, [this, what, colour, x1, y1, x2, y2](CInstance* self, CInstance*) {
            Log(what, self);
            uint32_t kept = Graphics_GetColour();
            Graphics_SetColour(colour);
            Graphics_DrawRectangle(x1, y1, x2 - 1, y2 - 1, false);
            Graphics_SetColour(kept);
        });
    }

    // A solid w x h sprite of one colour (0xBBGGRR), origin at its top-left.
    int32_t SolidSprite(uint32_t colour, int32_t w, int32_t h) {
        std::vector<uint32_t> pixels((size_t)w * (size_t)h, RdPixel(colour));
        auto* s = new CSprite();
        EXPECT_TRUE(s->LoadFromPixels(pixels.data(), w, h, 1, false, false, false, 0, 0, true));
        int32_t index = Sprite_Append(s);
        s->spriteIndex = index;
        return index;
    }

    static CInstance* FirstOf(int32_t object) {
        if (!g_RunRoom) return nullptr;
        for (CInstance* i = g_RunRoom->active.head; i; i = i->nextInRoom)
            if (i->objectIndex == object) return i;
        return nullptr;
    }

    static DataWriter::Instance At(int32_t object, int32_t id, int32_t x = 0, int32_t y = 0) {
        DataWriter::Instance i;
        i.object = object;
        i.id = id;
        i.x = x;
        i.y = y;
        return i;
    }

    // A room of the window's size in the room colour.
    static DataWriter::Room PlainRoom() {
        DataWriter::Room r;
        r.name = "rm_draw";
        r.width = W;
        r.height = H;
        r.colour = RD_ROOM;
        return r;
    }

    static uint32_t Screen(int32_t x, int32_t y) { return PixelAt(x, y); }

    GfxWorld world;
    bool started = false;

private:
    std::vector<std::string> entryNames_;
    std::vector<std::pair<int32_t, void*>> scriptRoutines_;
};
