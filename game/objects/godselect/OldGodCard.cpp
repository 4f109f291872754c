// The part of the old god cards' Create events that every god shares, run
// with the god's row of the card table.
#include "game/scripts/godselect/OldGods.h"
#include "game/Known.h"

namespace kv_oldgods {

namespace {

enum Grid { kHome, kIchi, kDec };

// A god's card: pantheon entry, portrait frame, grid, name row, and the rows
// of the description and the rule (0: the text object's screen texts).
struct Card {
    int god, entry, image;
    Grid grid;
    int nameRow, textRow, ruleRow;
};
const Card kCards[] = {
    {1, 1, 21, kIchi, 69, 70, 71},    {2, 1, 1, kHome, 137, 138, 139}, {3, 2, 3, kHome, 130, 0, 0},
    {4, 1, 2, kHome, 123, 124, 125},  {5, 1, 22, kHome, 116, 117, 118}, {6, 1, 10, kHome, 99, 100, 101},
    {7, 1, 36, kDec, 4, 0, 0},        {9, 1, 30, kHome, 144, 145, 146}, {10, 1, 29, kIchi, 82, 77, 80},
};

kiv::Value GridOf([[maybe_unused]] kiv::Frame& frame, Grid grid) {
    if (grid == kIchi) return G(LOC_ichi);
    if (grid == kDec) return G(LOC_dec);
    return G(LOC_home);
}

}  // namespace

void CardCreate(kiv::Frame& frame, int god) {
    const Card* card = nullptr;
    for (const Card& c : kCards)
        if (c.god == god) card = &c;
    if (!card) return;
    kiv::Value grid = GridOf(frame, card->grid);
    Line(1); Script(script_pantheonentry, card->entry);
    Line(2); Self(god_image) = card->image;
    Line(3); Self(name) = Script(scrScript, card->nameRow, grid);
    Line(4); Self(jap_name) = Script(scrScript_ext, card->nameRow, grid, 1);
    Line(5); Self(text) = card->textRow ? Script(scrScript, card->textRow, grid) : KV_TRANSL(oldgod_screentext, god);
    Line(6); Self(mod1) = KV_TRANSL(oldgod_text, 4) + Str(": ") +
                          (card->ruleRow ? Script(scrScript, card->ruleRow, grid) : KV_TRANSL(oldgod_screenrule, god));
    Line(7); Self(mod2) = KV_TRANSL(oldgod_text, 8) + Str(": ") + G(back_name).get();
    // The character page sets the perk content only when the player turns it
    // or a quick start draws it; before that it reads as off.
    Line(8); kiv::Value perks = kv_known::Known(kv_global::contentperks, false);
             if (Eq(perks, true)) Self(mod3) = KV_TRANSL(oldgod_text, 5);
             if (Eq(perks, false)) Self(mod3) = KV_TRANSL(oldgod_text, 6);
    Line(9); if (Eq(G(stat_vary), 1)) Self(mod4) = KV_TRANSL(oldgod_text, 7);
             if (Eq(G(stat_vary), 0)) Self(mod4) = Str("");
}

}  // namespace kv_oldgods
