// A game test that draws on a real graphics device: the game booted in the
// test process over a GL world of its own, each picture drawn by the game's
// own draw code through its palette and written out as a PNG beside the
// tests to be looked at.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "GamePicture.h"
#include "RealGame.h"
#include "game/PendingReport.h"
#include "support/GfxTestKit.h"

class PictureGame : public RealGame {
protected:
    PictureGame(int w, int h) : w_(w), h_(h) {}
    void SetUp() override {
        started_ = world_.Start(w_, h_, GfxWorld::GL);
        RealGame::SetUp();
    }
    void TearDown() override {
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
        world_.Stop();
    }
    // Boots the game past its start-up into the state a run's screens are
    // drawn in: the title menu gone, pending calls reported as in play, the
    // run's globals set up and the palettes made. False when it cannot boot.
    bool StartARun() {
        if (!Boot()) return false;
        RunFrames(60);
        B("instance_destroy", {kv_object::omenu_front});
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
        Run(kiv_Script_game_init, {});
        Run(kiv_Script_pal_swap_init_system, {});
        return true;
    }
    // One frame on black: the game's palette, `draw`, the palette reset;
    // read back opaque and saved as NAME.png. Empty when it cannot be read.
    std::vector<uint32_t> Capture(const std::string& name, const std::function<void()>& draw) {
        ClearScreen(Rgba(0, 0, 0));
        Run(kiv_Script_palette_basic, {});
        draw();
        Run(kiv_Script_pas_swap_reset, {});
        std::vector<uint32_t> pixels = ReadScreen(0, 0, w_, h_);
        if (pixels.size() != (size_t)w_ * (size_t)h_) return {};
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        game_picture::WritePng(std::string(KV_BUILD_DIR) + "/" + name + ".png", pixels, w_, h_);
        return pixels;
    }
    // One frame of an instance's draw event.
    std::vector<uint32_t> Capture(const std::string& name, void (*event)(QVObjectBase*, QVObjectBase*), QVObjectBase* self) {
        return Capture(name, [&] { event(self, self); });
    }
    GfxWorld world_;
    bool started_ = false;

private:
    int w_, h_;
};
