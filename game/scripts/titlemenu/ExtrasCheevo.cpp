// The achievements page: the grid of 96 tiles over its background, the
// earned count, the details box of the selected tile, a cover over every
// tile not earned, and the two tracking slots.
#include "game/scripts/titlemenu/ExtrasPages.h"

namespace kv_extras {
namespace {

bool HasTile(int row, int column) { return column >= (row <= 8 ? 0 : 1); }

// A tracking slot (1 or 2): the first character of its pinned text in a
// white box.
void TrackBox(kiv::Frame& frame, int slot, int x) {
    if (Eq(G(achievement_track)[slot], L(kEmpty))) return;
    Call(draw_sprite_ext, 75, 0, x, 316, 13, 13, 0, 16777215, 1);
    Call(draw_text, x + 3, 317, Call(string_copy, G(achievement_track)[slot], 1, 1));
}

// A press pins the selected description into an empty slot and empties a
// filled one.
void TrackPress(kiv::Frame& frame, Lit button, int slot) {
    if (!kiv::Pressed(frame, L(button))) return;
    Script(thing);
    if (Eq(G(achievement_track)[slot], L(kEmpty))) G(achievement_track).set(slot, Self(temp_text));
    else G(achievement_track).set(slot, L(kEmpty));
}

}  // namespace

int CoverFrame(int row, int column) {
    if (column == 0) return row == 1 ? 2 : row + 2;
    int f = row + 2 * column;
    if (row >= 10 && column >= 7) f += 2;
    return f;
}

void AchievementsPage(kiv::Frame& frame) {
    kiv::Value ui = G(LOC_ui);
    Line(161); Script(options_achievements);
    Line(162); Call(draw_sprite, Self(sprite_index), 6, 0, 0);
               Call(draw_sprite, Self(sprite_index), 45, 0, 0);
    // The share goes to `string` as computed: two decimals unless whole.
    Line(163); Script(text_init, 4, 0, 0, 0);
               Script(draw_text_hext, 491, 74,
                      Script(scrScript, 386, ui) + L(kHash) + Call(string, G(achievements)[0]) + L(kSpaceSlash) +
                          Call(string, G(achievements)[1]) + L(kSpaceOpen) +
                          Call(string, G(achievements)[0] / G(achievements)[1] * kiv::Value(100)) + G(ouioui) +
                          L(kPercentClose),
                      Self(sep), 300);
    Line(164); for (int row = 1; row <= 11; ++row)
                   for (int column = 0; column <= 8; ++column)
                       if (HasTile(row, column)) Script(options_achievements_ext, CellKey(row, column), row, column);
    // Leaving plays no click and leaves the input as it is.
    Line(165); Script(clickable, 636, 48, 655, 68, L(kBack));
    Line(166); if (kiv::Pressed(frame, L(kBack))) {
                   Self(thing_pressed) = L(kEmpty);
                   Self(subtab) = L(kA);
               }
    Line(167); Script(text_init, 2, 0, 0, 0);
               Script(draw_text_zel, 506, 52, Script(scrScript, 393, ui), 0);
    Line(168); Script(text_init, 4, 16777215, 1, 0);
               Script(draw_text_hext, 575, 199, Call(string_hash_to_newline, Self(achiev_text)[0]), Self(sep), 172);
    Line(169); Script(text_init, 4, 0, 1, 0);
               Script(draw_text_hext, 575, 219, Call(string_hash_to_newline, Self(achiev_text)[1]), Self(sep), 172);
    Line(170); for (int row = 1; row <= 11; ++row)
                   for (int column = 0; column <= 8; ++column)
                       if (HasTile(row, column) && !Eq(G(achiev)[row][column], AchievToken(row, column)))
                           Call(draw_sprite, 236, CoverFrame(row, column), 26 * column + 240, 26 * row - 4);
    // The ring over the selected tile, over its cover too: the details box
    // is that tile's, earned or not (the page opens on tile 1,1).
               for (int row = 1; row <= 11; ++row)
                   for (int column = 0; column <= 8; ++column)
                       if (HasTile(row, column) && Eq(Self(achievx), row) && Eq(Self(achievy), column))
                           Call(draw_sprite, 0, 175, 26 * column + 242, 26 * row - 2);
    Line(171); Script(text_init, 4, 0, 0, 0);
               Script(draw_text_zel, 482, 318, Script(scrScript, 384, ui), 0);
    Line(172); Script(clickable, 636, 316, 648, 329, L(kBb));
               Script(clickable, 651, 316, 664, 329, L(kCc));
    Line(173); Call(draw_set_colour, 16777215);
               TrackBox(frame, 1, 636);
               TrackBox(frame, 2, 651);
    Line(174); TrackPress(frame, kBb, 1);
    Line(175); TrackPress(frame, kCc, 2);
}

}  // namespace kv_extras
