// mod_mysteryhome(mode, entry, button_name, list_row): one custom mystery on
// the home card's custom-mystery page. Mode 0 draws its line (the name, the
// author and the mystery's picture) and starts the mystery when the line is
// pressed; mode 1 draws its hover panel: the board slot it belongs to (the
// letter and a marker on the board's outline), its number of steps and its
// description. An entry whose board slot is solved is neither drawn nor
// offered.
//
// The line shows the mystery's picture only when the file named one: in a
// row that never had a picture the cell holds 0, another sprite altogether.
// A picture named but not found stands in the line's small slot as nothing:
// the card-sized "no picture" sprite covered the line's name and author.
#include "game/scripts/mods/ModGuard.h"
#include "game/scripts/mods/MysteryMod.h"
#include "game/scripts/town/TownTexts.h"

namespace {

kiv::Value HomeLabel(kiv::Frame& frame, int i) {
    return kv_town::Transl(frame, kv_self::trnsl_home, i, 42 + i, G(LOC_home));
}

struct Marker {
    const char* letter;
    int x, y;
};
const Marker kMarkers[6] = {{"", 0, 0}, {" A)", 340, 16}, {" B)", 359, 57}, {" C)", 411, 74}, {" D)", 465, 57}, {" E)", 480, 11}};

}  // namespace

KIV_SCRIPT(mod_mysteryhome) {
    Line(1); kiv::Value author = HomeLabel(frame, 35), steps = HomeLabel(frame, 36), slotLabel = HomeLabel(frame, 37);
    Line(2); int entry = Arg(1).int32(), row = Arg(3).int32(), dy = 31 * row;
             kiv::Value code = kv_mods::PositionCode(frame, entry);
    Line(3); if (Eq(Arg(0), 0)) {
    Line(4);     if (!kv_mods::MysteryHidden(frame, code)) {
    Line(5);         Call(draw_sprite, 52, 6, 31, dy);
    // The name and the author stand two rows inside the line's box (from
    // 31), the name's top clear of the frame's border.
    Line(6);         Script(draw_text_hext, 40, 33 + dy, G(custom_mystery)[row][0], Self(sep), 288);
    Line(7);         Script(draw_text_hext, 40, 45 + dy, author + Str(": ") + G(custom_mystery)[row][1], Self(sep), 288);
    Line(8);         if (Ne(G(custom_mystery)[row][3], Str("")) &&
                         Ne(G(custom_mystery)[row][4], kiv::Value(kv_mods::kMissingPicture)))
                         Call(draw_sprite, G(custom_mystery)[row][4].int32(), 0, 4, 29 + dy);
    Line(9);         Script(clickable, 36, 31 + dy, 329, 58 + dy, Arg(2), 0, 0);
                 }
    Line(10);    if (Eq(Self(thing_pressed), Arg(2))) kv_mods::StartCustomMystery(frame, entry, code);
             }
    Line(11); if (Eq(Arg(0), 1)) {
    // The free entries are passed over before the pointer is asked about
    // their area, which then stays out of the page's hover areas.
    Line(12);     if (Eq(G(custom_mysteries)[entry], Str("")) || kv_mods::MysteryHidden(frame, code) ||
                      !Script(check_mousehover, 36, 31 + dy, 329, 58 + dy).truth())
                      return result;
    Line(13);     kiv::Value prefix = Str("");
    Line(14);     if (int slot = kv_mods::BoardSlot(code)) {
                      prefix = Str("(") + slotLabel + kiv::Value(kMarkers[slot].letter);
                      Call(draw_sprite, 52, 8, 0, 0);
                      Call(draw_sprite_ext, 75, 0, kMarkers[slot].x, kMarkers[slot].y, 21, 28, 0, 16777215, 1);
                  }
    Line(15);     Call(draw_sprite, 52, 7, 0, 0);
    Line(16);     kiv::Value text = prefix + Str("\r\n") + steps + Str(" ") + Call(string, G(custom_mystery)[entry][43]) +
                                    Str("\r\n-----\r\n") + Call(string, G(custom_mystery)[entry][2]);
    Line(17);     Script(draw_text_hext, 343, 108, text, Self(sep), 160);
              }
    return result;
}
