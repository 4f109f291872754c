// The frames the data file carries as placeholder art, listed beside it
// (placeholders.txt), so a check of the game's screens can tell a frame still
// waiting for its drawing from one drawn or one that is the screen's own
// chrome.
//
// A frame is a placeholder when it has no drawn picture and its art shows
// what the tool made up for it: the labelled card (the sprite's label and the
// frame number on a bordered ground), a backdrop or frame showing the label,
// or a seeded icon or sigil painted over it. Plain panels, buttons, bars,
// palettes, fades, veils, pointers and frames whose label was left out are
// the screens' chrome and are not listed.
//
// The file holds one line per frame after its comment lines:
//   SPRITE FRAME NAME KIND
// with KIND one of label-card, labelled-backdrop, labelled-frame,
// seeded-icon, seeded-sigil.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/kvdata/Manifest.h"

namespace KvData {

struct PlaceholderFrame {
    int32_t sprite = 0, frame = 0;
    std::string name;  // the sprite's
    std::string kind;
};

// Every placeholder frame of the manifests' sprites, sprite by sprite.
std::vector<PlaceholderFrame> PlaceholderFrames(const Manifest& m);
// The list as the file holds it.
std::string PlaceholderText(const std::vector<PlaceholderFrame>& frames);

}  // namespace KvData
