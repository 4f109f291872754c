// The shop card frame every town shop is built on: a record per shop of the
// values its frame events take (music, fade-out, alarm, screen), and the
// pieces of the frame they run: the music while the shop is open, the fade
// in and out, the doom ending at the door, the shelves stocked in a row, and
// the shop screen with its shelves, restock and exit. What a shop does
// beyond the frame stays in its own object's file.
#pragma once

#include "game/kiv.h"

namespace kv_shops {

// The rows of the shelves' boxes, first to fifth, each the light plate the
// shop's picture draws under the shelf's name (22 rows apart), so a shelf
// answers the pointer and the press over the whole plate that names it and
// not over the dark gap above it.
constexpr int kShelfRows[5][2] = {{94, 112}, {116, 134}, {138, 156}, {160, 178}, {182, 200}};

// The screen of a shop drawn by the frame's screen pieces below.
struct ShopScreen {
    int picture;         // image of the shop sprite
    bool slides;         // the picture follows the slide offset
    bool fifthShelf;     // a fifth shelf, opened by the yakuza card
    bool restock;        // a restock button
    double restockDoom;  // doom added by a restock before the fresh card
    bool boop;           // a dog button beside the exit
    // What the shop draws over its picture, what it draws just before its
    // shelves, and the label of shelf s (null: the frame's own).
    void (*layer)(kiv::Frame& frame);
    void (*underShelves)(kiv::Frame& frame);
    kiv::Value (*label)(kiv::Frame& frame, int s);
};

struct ShopRecord {
    int32_t object;
    int music;             // the shop's music loop
    bool clickLoad;        // Step polls the gamepad's click
    bool closeByDrawCard;  // a fade-out ends through draw_card(0) before the card goes
    bool alarmDog;         // Alarm 0 settles the dog too
    // The screen the frame draws for the shop; null for a shop that draws
    // its own (the general store).
    const ShopScreen* screen;
};

// The record of shop card `object`, or null for any other object.
const ShopRecord* Record(int32_t object);

// `transl_shops`[i], "" while the text table is not filled.
kiv::Value ShopText(kiv::Frame& frame, int i);

// The frame's events, as the calling card's record gives them.
void Destroy(kiv::Frame& frame);
void Alarm(kiv::Frame& frame);
void Step(kiv::Frame& frame);

// The outside music silenced and the shop's own loop at the music volume.
void Music(kiv::Frame& frame, int sound);
// `thing_pressed` emptied, the slide and the closing cleared.
void Settle(kiv::Frame& frame);
// Past the doom limit with no doom scene up: the old god's ending, and the
// card goes (its Destroy runs at once; the caller's event goes on).
void DoomAtTheDoor(kiv::Frame& frame);
// The stock list `deck` on the run state shuffled, and shelves 0 to
// `last` stocked from it in order; `dog` lets the dog treats count.
void StockFrom(kiv::Frame& frame, const kiv::Value& deck, int last, bool dog);
// Shelves 0 to 4 cost `by` more each.
void AddToFive(kiv::Frame& frame, double by);

// The screen's common pieces: the bar and label over a closed shelf whose
// box starts at y - 2, the caption above the shelves, the title with the
// shop's words above the way out, and the restock button's caption.
void ClosedShelf(kiv::Frame& frame, int y);
void ShelvesCaption(kiv::Frame& frame);
void TitleAndWords(kiv::Frame& frame);
void RestockCaption(kiv::Frame& frame);

// The shop screen of the calling card (its record has a screen): the
// picture and its layer, the
// closed fifth shelf, the captions and the shelf names; then the shelves,
// false once a purchase has ended the card.
void ScreenHead(kiv::Frame& frame, const ShopRecord& shop);
bool ScreenShelves(kiv::Frame& frame, const ShopRecord& shop);
// The restock and exit buttons (and the dog's) while no card view is open,
// then the press they serve: a restock replaces the card with a fresh one,
// "exit" ends the visit.
void ScreenButtons(kiv::Frame& frame, const ShopRecord& shop);
void ScreenPresses(kiv::Frame& frame, const ShopRecord& shop);
// The whole screen of a shop with nothing of its own to add.
void Screen(kiv::Frame& frame);

}  // namespace kv_shops
