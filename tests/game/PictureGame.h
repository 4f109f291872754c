// A game test that draws on a real graphics device: the game booted in the
// test process over a GL world of its own, each picture drawn by the game's
// own draw code through its palette and written out as a PNG beside the
// tests to be looked at. With the visibility record on, each picture's
// record is written beside it and held to the visibility check.
#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "GamePicture.h"
#include "RealGame.h"
#include "VisibilityCheck.h"
#include "game/PendingReport.h"
#include "runtime/graphics/Visibility.h"
#include "support/GfxTestKit.h"

class PictureGame : public RealGame {
protected:
    // A run standing downtown with an event card about to be dealt: the
    // globals an open card's set-up and drawing read, at a plain run's values,
    // the lighthouse's mystery under way.
    static void SetADowntownCardsRun() {
        for (auto [g, v] : {std::pair{&kv_global::location, 1.0}, {&kv_global::doom, 10.0}, {&kv_global::sanity, 10.0},
                            {&kv_global::body, 10.0}, {&kv_global::time_hour, 8.0}, {&kv_global::vekdemo, 1.0},
                            {&kv_global::cigarettes, 0.0}, {&kv_global::item_cookbook, 0.0}, {&kv_global::status_insmasulook, 0.0},
                            {&kv_global::townstatus_flood, 0.0}, {&kv_global::townstatus_roadsclosed, 0.0}, {&kv_global::warstwa, 1.0},
                            {&kv_global::device, 99.0}, {&kv_global::mechanics_threat, 1.0}, {&kv_global::spell_shroud, 0.0},
                            {&kv_global::eventcards, 180.0}, {&kv_global::display_math_event, 0.0}, {&kv_global::char_portrait, 157.0},
                            {&kv_global::isCharacter_custom, 99.0}, {&kv_global::status_meme, 0.0}, {&kv_global::mystery_timer, 0.0},
                            {&kv_global::townstatus_heart, 0.0}, {&kv_global::language, 0.0}})
            SetGlobal(*g, v);
        SetGlobal(kv_global::map_threat, ArrayOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        SetGlobal(kv_global::newvalign, ArrayOf({4, 2, 6, 8, 1}));
        SetGlobal(kv_global::ally, ArrayOf({0, 12, 0, 0, 0, 0}));
        SetGlobal(kv_global::mystery_location, "lighthouse");
    }
    PictureGame(int w, int h) : w_(w), h_(h) {}
    void SetUp() override {
        started_ = world_.Start(w_, h_, GfxWorld::GL);
        RealGame::SetUp();
    }
    void TearDown() override {
        if (recording_) Visibility_SetEnabled(false);
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
        world_.Stop();
    }
    // Boots the game past its start-up to the title menu: the menu, or null
    // when the game cannot boot or shows no menu.
    QVObjectBase* BootToTheMenu() {
        if (!Boot()) return nullptr;
        RunFrames(60);
        return FirstInstance(kv_object::omenu_front);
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
    // Boots the game to a new run's town past its arrival logo, in weather
    // 0: the title menu gone, the globals the run set-up and the title menu
    // leave for a run, then those of `also`, and the palettes made. Null
    // when the game cannot boot or the town cannot be made.
    QVObjectBase* BootToTheTown(std::initializer_list<std::pair<VariableRef*, double>> also = {}) {
        if (!BootToTheMenu()) return nullptr;
        B("instance_destroy", {kv_object::omenu_front});
        Run(kiv_Script_game_init, {});
        for (auto [g, v] : {std::pair{&kv_global::loading, 0.0}, {&kv_global::backstory, 0.0}, {&kv_global::seedcode, 0.0},
                            {&kv_global::trailer, 0.0}, {&kv_global::warstwa, 0.0}, {&kv_global::endless_mode, 0.0},
                            {&kv_global::debug, 0.0}})
            SetGlobal(*g, v);
        for (auto [g, v] : also) SetGlobal(*g, v);
        Run(kiv_Script_pal_swap_init_system, {});
        QVObjectBase* town = Make(kv_object::mac_town, 0, 0);
        if (!town) return nullptr;
        kiv::Var(town, kv_self::visible.id) = true;
        RunFrames(80);  // past the arrival logo
        kiv::Var(town, kv_self::weather.id) = 0;
        return town;
    }
    // From now on each picture's visibility record (the boxes its draw
    // hit-tested and the texts it drew) is kept as NAME.vis beside it.
    void RecordVisibility() {
        Visibility_SetEnabled(true);
        recording_ = true;
    }
    // One frame on black: the game's palette, `draw`, the palette reset;
    // read back opaque and saved as NAME.png. Empty when it cannot be read.
    std::vector<uint32_t> Capture(const std::string& name, const std::function<void()>& draw) {
        ClearScreen(Rgba(0, 0, 0));
        if (recording_) Visibility_BeginFrame();
        Run(kiv_Script_palette_basic, {});
        draw();
        Run(kiv_Script_pas_swap_reset, {});
        if (recording_) {
            std::remove(Beside(name, ".vis").c_str());
            Visibility_WriteRoomRecordTo(Beside(name, ".vis").c_str());
        }
        std::vector<uint32_t> pixels = ReadScreen(0, 0, w_, h_);
        if (pixels.size() != (size_t)w_ * (size_t)h_) return {};
        for (uint32_t& p : pixels) p |= 0xFF000000u;
        game_picture::WritePng(Beside(name, ".png"), pixels, w_, h_);
        return pixels;
    }
    // A picture's pixels as the visibility check reads a screen (0xRRGGBB).
    visibility_check::Screen ScreenOf(const std::vector<uint32_t>& pixels) const {
        visibility_check::Screen screen;
        screen.w = w_, screen.h = h_;
        for (uint32_t p : pixels) screen.pixels.push_back((p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF));
        return screen;
    }
    // The runs of light columns (a light pixel on some row) across a text's
    // box of picture PIXELS, one column either side of it: the letters a
    // light text shows apart (copies of a bold text that run its letters
    // together show fewer).
    int LightRuns(const std::vector<uint32_t>& pixels, const visibility_check::Box& b) const {
        int runs = 0;
        bool before = false;
        for (int x = std::max(b.x1 - 1, 0); x <= std::min(b.x2, w_ - 1); ++x) {
            bool lit = false;
            for (int y = std::max(b.y1, 0); y < std::min(b.y2, h_); ++y)
                lit = lit || (pixels[(size_t)y * w_ + x] & 0xFF) > 0xC0;
            runs += lit && !before;
            before = lit;
        }
        return runs;
    }
    // The recorded boxes of picture NAME (taken while recording), each of
    // which fails the test where nothing in it stands out from its ring.
    std::vector<visibility_check::Box> ExpectEveryBoxSeen(const std::string& name, const std::vector<uint32_t>& pixels) {
        const visibility_check::Screen screen = ScreenOf(pixels);
        std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(Beside(name, ".vis"));
        EXPECT_FALSE(boxes.empty()) << name << ": nothing recorded";
        for (const std::string& u : visibility_check::Unseen(screen, boxes))
            ADD_FAILURE() << name << ": cannot be seen: " << u;
        return boxes;
    }
    // Fails the test for each placeholder label (the data file tool's
    // "S" and sprite number on art it has no picture for) picture NAME
    // shows: a card whose picture or frame is such art reads as a label.
    void ExpectNoPlaceholderLabel(const std::string& name, const std::vector<uint32_t>& pixels) {
        const visibility_check::Screen screen = ScreenOf(pixels);
        for (const std::string& u : visibility_check::PlaceholderLabels(screen))
            ADD_FAILURE() << name << ": a placeholder label: " << u;
    }
    // One frame of an instance's draw event.
    std::vector<uint32_t> Capture(const std::string& name, void (*event)(QVObjectBase*, QVObjectBase*), QVObjectBase* self) {
        return Capture(name, [&] { event(self, self); });
    }
    // Picture NAME of `draw`, held to the visibility check: no placeholder
    // label, every recorded box seen. Its boxes; none, with a failure, when
    // the screen cannot be read.
    std::vector<visibility_check::Box> SeenPicture(const std::string& name, const std::function<void()>& draw) {
        std::vector<uint32_t> picture = Capture(name, draw);
        if (picture.empty()) {
            ADD_FAILURE() << name << ": the screen cannot be read";
            return {};
        }
        ExpectNoPlaceholderLabel(name, picture);
        return ExpectEveryBoxSeen(name, picture);
    }
    std::vector<visibility_check::Box> SeenPicture(const std::string& name, void (*event)(QVObjectBase*, QVObjectBase*),
                                                   QVObjectBase* self) {
        return SeenPicture(name, [&] { event(self, self); });
    }
    // A card's object, the draw event that shows it, and its pictures' name.
    struct CardDraw {
        int32_t object;
        void (*draw)(QVObjectBase*, QVObjectBase*);
        const char* name;
    };
    // The same draw as the first thing a frame draws: the palette shader
    // still on from the frame before, its palette's stage cleared by the
    // frame's start (a blank palette draws every sprite white). Pictured
    // beside an ordinary frame of it as NAME and NAME_first, it must show no
    // more white than that frame and keep most of its dark pixels, which
    // must be many. The first picture is returned.
    std::vector<uint32_t> ExpectAlikeFirstInFrame(const std::string& name, void (*event)(QVObjectBase*, QVObjectBase*),
                                                  QVObjectBase* self) {
        const std::vector<uint32_t> after = Capture(name, event, self);
        const std::vector<uint32_t> first = Capture(name + "_first", [&] {
            B("texture_set_stage", {Global(kv_global::Pal_Texture), -1});
            event(self, self);
        });
        if (after.empty() || first.empty()) {
            ADD_FAILURE() << name << ": the screen cannot be read";
            return first;
        }
        auto white = [](uint32_t p) { return (p & 0xFFFFFF) == 0xFFFFFF; };
        auto dark = [](uint32_t p) { return (p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF) < 0x120; };
        size_t whiteAfter = 0, whiteFirst = 0, darkAfter = 0, darkFirst = 0;
        for (size_t i = 0; i < after.size(); ++i) {
            whiteAfter += white(after[i]), whiteFirst += white(first[i]);
            darkAfter += dark(after[i]), darkFirst += dark(first[i]);
        }
        EXPECT_GT(darkAfter, after.size() / 20) << name << ": the ordinary frame's dark shapes";
        EXPECT_LE(whiteFirst, whiteAfter + after.size() / 100) << name << ": white, first in its frame";
        EXPECT_GE(darkFirst * 4, darkAfter * 3) << name << ": dark shapes, first in its frame";
        return first;
    }
    GfxWorld world_;
    bool started_ = false;

private:
    static std::string Beside(const std::string& name, const char* extension) {
        return test_output::Path(name + extension);
    }
    int w_, h_;
    bool recording_ = false;
};
