// What of the title menu shows while its event editor tab is open. The
// editor's sheet covers the whole room and the menu's column is off under
// it, the menu's way back to the mods list drawn on the sheet. A record's
// boxes in the column's covered rows (none while the column is off) are
// left out of what a player must see.
#pragma once

#include <vector>

#include "VisibilityCheck.h"

namespace eventeditor_screen {

// Whether a box of a record (in room pixels moved by dx, dy) is one of the
// menu column's that the card covers: it lies in the column, left of the
// what's-new box's right edge, and its top is a covered row's.
inline bool UnderTheCard(const visibility_check::Box& b, int dx = 0, int dy = 0) {
    static const int kCoveredRows[] = {148, 164, 205, 207, 245, 247, 305, 307};
    if (b.x1 - dx > 6 && b.x2 - dx > 158) return false;
    if (b.x2 - dx > 182) return false;
    for (int row : kCoveredRows)
        if (b.y1 - dy >= row - 1 && b.y1 - dy <= row + 1) return true;
    return false;
}

// Whether a text of a record is one of the menu column's own: a subtitle
// or the what's-new caption from x 4, or a label set against x 156 (its
// bold copy against 155).
inline bool MenuText(const visibility_check::Box& b, int dx = 0) {
    return b.text && (b.x1 - dx == 4 || b.x2 - dx == 155 || b.x2 - dx == 156);
}

// The boxes a player must see on an editor screen: the record less the
// menu's boxes under the card.
inline std::vector<visibility_check::Box> Seen(const std::vector<visibility_check::Box>& boxes, int dx = 0, int dy = 0) {
    std::vector<visibility_check::Box> out;
    for (const visibility_check::Box& b : boxes)
        if (!UnderTheCard(b, dx, dy)) out.push_back(b);
    return out;
}

// The editor's own texts: the record less the menu column's texts and the
// version line in the bottom right corner.
inline std::vector<visibility_check::Box> EditorTexts(const std::vector<visibility_check::Box>& boxes, int dx = 0,
                                                      int dy = 0) {
    std::vector<visibility_check::Box> out;
    for (const visibility_check::Box& b : boxes)
        if (b.text && !MenuText(b, dx) && !(b.x1 - dx >= 600 && b.y1 - dy >= 310)) out.push_back(b);
    return out;
}

}  // namespace eventeditor_screen
