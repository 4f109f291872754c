// The frames the data file carries as placeholder art, listed beside it
// (placeholders.txt), so a check of the game's screens can tell a frame still
// waiting for its drawing from one drawn or one that is the screen's own
// chrome.
//
// A frame is a placeholder when its art shows what the tool made up for it:
// without a drawn picture, the labelled card (the sprite's label and the
// frame number on a bordered ground), a backdrop or frame showing the label,
// or a seeded icon or sigil painted over it; with or without one, a card
// face painted over it (its picture area holds a seeded icon), or a seeded
// icon or sigil painted over the drawing. Plain panels, buttons, bars,
// palettes, fades, veils, pointers, frames whose label was left out and the
// seeded splats (a hit's burst, an effect made by rule and not a picture of
// anything) are the screens' chrome and are not listed.
//
// The frames a `dead` line of the manifests names are drawn by no code path:
// they are listed as dead, whatever their art, so that a check may tell
// them from the placeholders a screen shows.
//
// The file holds one line per frame after its comment lines:
//   SPRITE FRAME NAME KIND
// with KIND one of label-card, labelled-backdrop, labelled-frame,
// seeded-icon, seeded-sigil, card-face, icon-on-drawing, sigil-on-drawing,
// dead.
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
// Whether a kind of the list is dead art, not a placeholder a screen shows.
inline bool DeadKind(const std::string& kind) { return kind == "dead"; }
// The list as the file holds it.
std::string PlaceholderText(const std::vector<PlaceholderFrame>& frames);

}  // namespace KvData
