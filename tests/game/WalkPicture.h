// A pictured frame of a play script's walk held to the visibility check.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"

namespace game_program {

// The message log's first row in a walk's picture.
constexpr int kMessageLogTop = 310;

// Frame f of the walk whose pictures and records are named after `base`
// (base.png, base.vis): every text's ink shows, every control (a record's
// box that is not a text) stands out, and no placeholder art is drawn. With
// `popup`, a logged line's message popup lies over the top of the screen,
// and the controls above row 80 under it are not held to the check. With
// `logCovered`, a card opening over the screen still covers the message log
// at its foot (its lines carry the wall clock's time, so how much of their
// ink peeks out changes from run to run): the log's lines are not held to
// the ink check. False (a failure added) when the picture cannot be read.
inline bool ExpectFrameSeen(const std::string& base, int f, bool popup = false, bool logCovered = false) {
    Picture picture;
    if (!picture.Load(PictureAt(base + ".png", f))) {
        ADD_FAILURE() << "no picture of frame " << f;
        return false;
    }
    const visibility_check::Screen screen{picture.w, picture.h, picture.Rgb()};
    const std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(PictureAt(base + ".vis", f));
    std::vector<visibility_check::Box> controls, held;
    for (const visibility_check::Box& b : boxes) {
        if (!b.text && !(popup && b.y2 < 80)) controls.push_back(b);
        if (!(logCovered && b.text && b.y1 >= kMessageLogTop)) held.push_back(b);
    }
    for (const std::string& u : visibility_check::InkGone(screen, held)) ADD_FAILURE() << "a text does not show: " << u;
    for (const std::string& u : visibility_check::Unseen(screen, controls)) ADD_FAILURE() << "a control does not show: " << u;
    for (const std::string& u : visibility_check::PlaceholderLabels(screen)) ADD_FAILURE() << "placeholder art: " << u;
    return true;
}

}  // namespace game_program
