// A picture kept in our memory as a program shows it, kept from frame to
// frame: its distinct colours, and the picture with each pixel the colour
// the program shows its own as (the mapped picture).
//
// Most of a frame's picture is last frame's again (a screen of text and
// panels where a cursor or a counter moves), yet a walk over it a pixel at
// a time is costly where runs are short (a dithered background, one pixel
// a run). So each look compares the picture with the one seen before a
// piece of kPiece pixels at a time (a compare of whole words, cheap) and
// handles only the pieces that differ: their pixels' colours are counted
// out and in (a colour's count is its pixels in the picture, so the
// distinct colours are those counted above none), and only they are
// mapped again, unless a colour of the picture is now shown otherwise than
// it was, when every piece is.
//
// What holds between calls: `seen` is the picture at the last look, each
// count the pixels of its colour in `seen`, and each piece not marked
// pending has its pixels of `mapped` the results, at the last map, of its
// pixels in `seen`. Main thread.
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
    // Brings the mapped picture up to date with the last look: results[i]
    // is what Colours()[i] is shown as.
    void Map(const uint32_t* results);
    // The mapped picture (width x height of the last look), after Map.
    const uint32_t* Mapped() const { return mapped_.data(); }
    // Pieces mapped by the last Map (all of them when it mapped the whole).
    size_t PiecesMapped() const { return piecesMapped_; }
    // Lets everything go; the next look starts from nothing.
    void Forget();

private:
    static constexpr uint32_t kSlots = 8192;  // the count table's slots
    static constexpr uint32_t kMostEntries = kSlots / 2;
    struct Entry {
        uint32_t colour;
        uint32_t count;   // its pixels in `seen`
        uint32_t result;  // what the last map showed it as
        bool mapped;      // whether a map has given it a result
    };
    int32_t EntryOf(uint32_t colour, bool add);
    bool CountAll();
    void MarkPending(size_t piece);

    std::vector<uint32_t> seen_, mapped_;
    int32_t width_ = 0, height_ = 0;
    bool valid_ = false;     // seen_ and the counts hold the last look
    bool wholeDue_ = true;   // every piece is to be mapped at the next map
    std::vector<uint16_t> slots_;  // entry + 1 by the colour's hash, 0 empty
    std::vector<Entry> entries_;
    std::vector<uint32_t> colours_;
    std::vector<int32_t> colourEntries_;  // the entry of each of colours_
    std::vector<uint8_t> pendingMark_;    // a piece's pixels of mapped_ are behind seen_
    std::vector<uint32_t> pending_;
    size_t piecesMapped_ = 0;
};
