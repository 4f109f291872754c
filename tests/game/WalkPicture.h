// A pictured frame of a play script's walk held to the visibility check.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"

namespace game_program {

// The message log's first row in a walk's picture.
constexpr int kMessageLogTop = 310;

// Frame f of the walk whose pictures and records are named after `base`
// (base.png, base.vis) held to the check: every text's ink shows where
// `inked` holds the text, every box that is not a text stands out where
// `control` holds it, and no placeholder art is drawn. False (a failure
// added) when the picture cannot be read.
inline bool ExpectFrameSeenWhere(const std::string& base, int f,
                                 const std::function<bool(const visibility_check::Box&)>& control,
                                 const std::function<bool(const visibility_check::Box&)>& inked) {
    Picture picture;
    if (!picture.Load(PictureAt(base + ".png", f))) {
        ADD_FAILURE() << "no picture of frame " << f;
        return false;
    }
    const visibility_check::Screen screen{picture.w, picture.h, picture.Rgb()};
    const std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(PictureAt(base + ".vis", f));
    std::vector<visibility_check::Box> controls, held;
    for (const visibility_check::Box& b : boxes) {
        if (!b.text && control(b)) controls.push_back(b);
        if (!b.text || inked(b)) held.push_back(b);
    }
    for (const std::string& u : visibility_check::InkGone(screen, held)) ADD_FAILURE() << "a text does not show: " << u;
    for (const std::string& u : visibility_check::Unseen(screen, controls)) ADD_FAILURE() << "a control does not show: " << u;
    for (const std::string& u : visibility_check::PlaceholderLabels(screen)) ADD_FAILURE() << "placeholder art: " << u;
    return true;
}

// The placeholder and dead frames (the data tool's list) the record at
// `record` says were drawn, each a failure naming the sprite, the frame and
// the stop. With KV_PLACEHOLDERS_FOUND set to a path, they are written
// there instead, a line each (NAME FRAME KIND at TEST STOP): a survey of
// what the walks meet, run by hand.
inline void ExpectNoPlaceholderDrawn(const std::string& screenName, const std::string& record) {
    const std::vector<std::string> found = visibility_check::PlaceholdersDrawn(record);
    const char* collect = std::getenv("KV_PLACEHOLDERS_FOUND");
    if (collect && *collect) {
        std::ofstream out(collect, std::ios::app);
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()
                                     ? ::testing::UnitTest::GetInstance()->current_test_info()->name()
                                     : "";
        for (const std::string& f : found) out << f << " at " << test << " " << screenName << "\n";
        return;
    }
    for (const std::string& f : found) ADD_FAILURE() << screenName << ": a placeholder is drawn: " << f;
}

// The whole-screen checks (a text past its box or panel, a control past its
// panel, a text over another) over the record at `record`, read with its
// plates, and its picture, the boxes `drop` names left out: each fault a
// failure naming the screen. With `art`, no text's letters stand on art
// either (ArtInTheirLine), on a ground the one-bit look prints in their
// own colour (OnTheirOwnSide) or on a picture's varied pixels with no plate
// under them (OnAPictureWithoutAPlate), held on the screens where every
// text is meant to be read: not under a screen's transitions or a card over
// the log.
inline void ExpectWholeScreen(const std::string& screenName, const visibility_check::Screen& screen, const std::string& record,
                              const std::function<bool(const visibility_check::Box&)>& drop, bool art = false) {
    ExpectNoPlaceholderDrawn(screenName, record);
    std::vector<visibility_check::Box> all = visibility_check::ReadRecord(record, true);
    std::erase_if(all, drop);
    for (const std::string& f : visibility_check::ScreenFaults(screen, all)) ADD_FAILURE() << screenName << ": " << f;
    if (!art) return;
    for (const std::string& f : visibility_check::ArtInTheirLine(screen, all))
        ADD_FAILURE() << screenName << ": a text's letters stand on art: " << f;
    for (const std::string& f : visibility_check::OnTheirOwnSide(screen, all))
        ADD_FAILURE() << screenName << ": a text stands on a ground of its own side of the one-bit line: " << f;
    for (const std::string& f : visibility_check::OnAPictureWithoutAPlate(screen, all))
        ADD_FAILURE() << screenName << ": a text is written on a picture, no plate under it: " << f;
}

// The same over frame f of the walk whose pictures and records are named
// after `base`; false (a failure added) when the picture cannot be read.
inline bool ExpectFrameWhole(const std::string& base, int f, const std::function<bool(const visibility_check::Box&)>& drop,
                             bool art = false) {
    Picture picture;
    if (!picture.Load(PictureAt(base + ".png", f))) {
        ADD_FAILURE() << "no picture of frame " << f;
        return false;
    }
    const visibility_check::Screen screen{picture.w, picture.h, picture.Rgb()};
    ExpectWholeScreen("frame " + std::to_string(f), screen, PictureAt(base + ".vis", f), drop, art);
    return true;
}

// The texts the record of frame f of the walk named after `base` holds.
struct WalkTexts {
    std::string base;
    std::string operator()(int f) const { return RecordTexts(PictureAt(base + ".vis", f)); }
};

// A walk's texts and two checks on them: frame f shows `what` (a text the
// frame holds contains it), or lacks it. A failure names the frame and
// lists its texts.
inline auto WalkTextChecks(const std::string& base) {
    const WalkTexts texts{base};
    auto shows = [texts](int f, const char* what) {
        EXPECT_NE(texts(f).find(what), std::string::npos) << f << ": " << texts(f);
    };
    auto lacks = [texts](int f, const char* what) {
        EXPECT_EQ(texts(f).find(what), std::string::npos) << f << ": " << texts(f);
    };
    return std::tuple{texts, shows, lacks};
}

// Frame f of a walk on the run's screens: every text and control. With
// `popup`, a logged line's message popup lies over the top of the screen,
// and the controls above row 80 under it are not held to the check. With
// `logCovered`, a card opening over the screen still covers the message log
// at its foot (its lines carry the wall clock's time, so how much of their
// ink peeks out changes from run to run): the log's lines are not held to
// the ink check.
// The frame is held to the whole-screen checks too, with the same boxes
// left out.
inline bool ExpectFrameSeen(const std::string& base, int f, bool popup = false, bool logCovered = false) {
    auto control = [&](const visibility_check::Box& b) { return !(popup && b.y2 < 80); };
    auto inked = [&](const visibility_check::Box& b) { return !(logCovered && b.y1 >= kMessageLogTop); };
    return ExpectFrameSeenWhere(base, f, control, inked) && ExpectFrameWhole(base, f, [&](const visibility_check::Box& b) {
               return !b.plate && !(b.text ? inked(b) : control(b));
           });
}

// Frame f of a walk on the title menu and its mods tab: every text, and
// every control but two kinds of box that are no control of the tab: the
// title menu's two gamepad anchors on its left, and the hover bands of the
// rows below the list's foot (room y 280, window y 300), where no row is
// drawn but the pointer still reads a row's details. With `fullScreen` the
// walk ran at the default settings, full screen on the 1920 x 1080 display
// at scale 2, whose record places room (x, y) at (2x + 285, 2y + 204).
// The frame is held to the whole-screen checks too, those boxes left out.
inline bool ExpectTitleFrameSeen(const std::string& base, int f, bool fullScreen = false) {
    SCOPED_TRACE(f);
    auto control = [fullScreen](visibility_check::Box b) {
        if (fullScreen) {  // as the windowed record has it: room (x - 1, y + 20)
            b.x1 = (b.x1 - 285) / 2 - 1, b.x2 = (b.x2 - 285) / 2 - 1;
            b.y1 = (b.y1 - 204) / 2 + 20, b.y2 = (b.y2 - 204) / 2 + 20;
        }
        const bool anchor = b.x1 < 10 && b.x2 > 150 && b.x2 < 190 && b.y1 >= 184 && b.y2 <= 242;
        return !anchor && !(b.x1 >= 376 && b.y1 >= 300);
    };
    return ExpectFrameSeenWhere(base, f, control, [](const visibility_check::Box&) { return true; }) &&
           ExpectFrameWhole(base, f, [&](const visibility_check::Box& b) { return !b.plate && !b.text && !control(b); });
}

}  // namespace game_program
