// A picture kept in our memory as a program shows it, kept from frame to
// frame: its distinct colours, what the program shows each as, and the
// picture as shown (the mapped picture), put up from there.
//
// Most of a frame's picture is last frame's again (a screen of text and
// panels where a cursor or a counter moves), yet a walk over it a pixel at
// a time to count its colours is costly where runs are short (a dithered
// background, one pixel a run). So each look compares the picture with the
// one seen before a piece of kPiece pixels at a time (a compare of whole
// words, cheap, giving a bit for each pixel that differs) and counts only
// the pixels that differ: their colours are counted out and in (a colour's
// count is its pixels in the picture, so the distinct colours are those
// counted above none).
//
// The mapped picture is kept beside it up to kKeptMost pixels (a second
// copy: 1 MB in the window, 2 MB at 960 x 540), since most of it is last
// frame's again too: a pixel the look finds changed is mapped there at
// once from its colour's result at the last map, and a map remaps only the
// pieces of colours that had no result yet, or the whole where a colour's
// result changed (a palette that moved) or the counts began anew. A larger
// picture (4 MB at 1920 x 540, 8 MB at 1920 x 1080: the full-screen
// title's, near its memory's peak) is mapped from `seen` wherever it is
// read instead. A whole map takes a piece of the last two colours met (most of a screen's: flat
// panels, two-colour dithers) by whole-word selects, four pixels at once.
//
// What holds between calls: `seen` is the picture at the last look, each
// count the pixels of its colour in `seen`, each colour of Colours() its
// result at the last map. Unless a whole remap is due (always, for a
// picture not kept), each pixel of the mapped picture is its colour's
// result but in the pieces listed fresh (pixels of a colour given no result
// yet). Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ShownPicture {
public:
    static constexpr size_t kPiece = 16;  // pixels compared and mapped at once

    // Looks at `picture` (width x height, rows packed): counts what changed
    // since the last look (the whole picture at the first, or at a new
    // size). False where it holds more than `most` distinct colours (then
    // Colours() is not to be used; the next look goes on from this one).
    bool Look(const uint32_t* picture, int32_t width, int32_t height, size_t most);
    // The distinct colours of the picture at the last look that returned
    // true, each once, in the order they were first counted.
    const std::vector<uint32_t>& Colours() const { return colours_; }
    // Pieces whose pixels the last look found changed (all of them when it
    // counted the whole picture).
    size_t PiecesChanged() const { return piecesChanged_; }
    // Gives the picture of the last look its results: results[i] is what
    // Colours()[i] is shown as.
    void Map(const uint32_t* results);
    // Pixels `from` up to from + count of the mapped picture (rows packed,
    // width x height of the last look) into `into`, after Map.
    void MapPixels(size_t from, size_t count, uint32_t* into) const;
    // Pixels of the largest picture whose mapped picture is kept.
    static constexpr size_t kKeptMost = (size_t)1 << 19;
    // The whole mapped picture after Map (width x height of the last look,
    // rows packed), null where there is none to read or it is not kept.
    const uint32_t* Mapped() const;
    // Lets everything go; the next look starts from nothing.
    void Forget();
    // The largest picture the looks to come may be given: where a look's
    // copy must grow, it makes room for that many pixels at once, so that
    // the sizes between (a picture widened to its surface's columns, then
    // to the surface's full size) take only the pages they fill anew
    // instead of a fresh copy each. Room not filled holds no memory.
    void MakeRoomFor(size_t pixels) { roomFor_ = pixels; }

private:
    static constexpr uint32_t kSlots = 8192;  // the count table's slots
    static constexpr uint32_t kMostEntries = kSlots / 2;
    struct Entry {
        uint32_t colour;
        uint32_t count;   // its pixels in `seen`
        uint32_t result;  // what the last map showed it as
        bool resulted;    // a map has given it a result
    };
    uint32_t SlotFor(uint32_t colour) const;  // the colour's slot, or the empty one it would take
    int32_t Find(uint32_t colour) const;      // its entry, -1 where it has none
    int32_t EntryOf(uint32_t colour);         // its entry, added where it has none; -1 when full
    bool CountAll();
    // EntryOf through a small table of the colours met last, by their hash.
    int32_t Counted(uint32_t colour);
    // Counts and maps what changed in `picture` since `seen` (of its size).
    void CountChanges(const uint32_t* picture);
    // Pixels p up to p + count (of `seen`) as mapped, into `into`.
    void MapRange(const uint32_t* p, size_t count, uint32_t* into) const;

    std::vector<uint32_t> seen_;
    size_t roomFor_ = 0;  // MakeRoomFor's pixels
    int32_t width_ = 0, height_ = 0;
    bool valid_ = false;   // seen_ and the counts hold the last look
    bool mapped_ = false;  // a map has given every colour of the last look its result
    std::vector<uint16_t> slots_;  // entry + 1 by the colour's hash, 0 empty
    std::vector<Entry> entries_;
    std::vector<uint32_t> colours_;
    std::vector<int32_t> colourEntries_;  // the entry of each of colours_
    static constexpr uint32_t kQuickBits = 5;
    uint32_t quickColours_[1u << kQuickBits] = {};
    int32_t quickEntries_[1u << kQuickBits] = {};  // -1 none (CountAll empties them all)
    std::vector<uint32_t> shown_;          // the mapped picture
    bool remapWhole_ = true;               // shown_ is to be mapped whole at the next map
    std::vector<uint32_t> freshPieces_;    // pieces of shown_ holding pixels of colours with no result
    std::vector<uint32_t> rowTally_;      // CountAll's pixels of each entry in the row counted (0 between rows)
    std::vector<int32_t> rowTouched_;     // the entries that row met
    size_t piecesChanged_ = 0;
};
