// The picture as shown, kept from frame to frame (ShownPicture.h).
#include "runtime/graphics/ShownPicture.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kStretch = 64;  // pieces compared at once before each is

// Whether n pixels from a and b are the same: a compare of whole words the
// compiler vectorises, with no early exit (pieces are short).
bool SamePixels(const uint32_t* a, const uint32_t* b, size_t n) {
    uint32_t differ = 0;
    for (size_t i = 0; i < n; ++i) differ |= a[i] ^ b[i];
    return differ == 0;
}

}  // namespace

int32_t ShownPicture::EntryOf(uint32_t colour, bool add) {
    for (uint32_t s = (colour * 0x9E3779B1u) >> 19;; s = (s + 1) & (kSlots - 1)) {
        const uint16_t at = slots_[s];
        if (at == 0) {
            if (!add || entries_.size() >= kMostEntries) return -1;
            entries_.push_back(Entry{colour, 0, 0, false});
            slots_[s] = (uint16_t)entries_.size();
            return (int32_t)entries_.size() - 1;
        }
        if (entries_[at - 1].colour == colour) return at - 1;
    }
}

// Counts seen_ from nothing, into a table of its colours alone (a colour
// gone from the picture leaves it). False where it holds more colours than
// the table can.
bool ShownPicture::CountAll() {
    slots_.assign(kSlots, 0);
    entries_.clear();
    wholeDue_ = true;  // the results went with the entries
    const size_t n = seen_.size();
    int32_t last = -1;
    for (size_t i = 0; i < n; ++i) {
        if (last < 0 || entries_[(size_t)last].colour != seen_[i]) last = EntryOf(seen_[i], true);
        if (last < 0) return false;
        ++entries_[(size_t)last].count;
    }
    return true;
}

void ShownPicture::MarkPending(size_t piece) {
    if (pendingMark_[piece]) return;
    pendingMark_[piece] = 1;
    pending_.push_back((uint32_t)piece);
}

bool ShownPicture::Look(const uint32_t* picture, int32_t width, int32_t height, size_t most) {
    const size_t n = (size_t)std::max(width, 0) * (size_t)std::max(height, 0);
    if (!valid_ || width != width_ || height != height_) {
        width_ = width, height_ = height;
        seen_.assign(picture, picture + n);
        mapped_.assign(n, 0);
        pendingMark_.assign((n + kPiece - 1) / kPiece, 0);
        pending_.clear();
        valid_ = CountAll();
    } else {
        const size_t pieces = pendingMark_.size();
        int32_t out = -1, in = -1;  // the entries of the last pixel changed, before and now
        for (size_t k = 0; k < pieces && valid_; ++k) {
            const size_t from = k * kPiece, count = std::min(kPiece, n - from);
            // Most of a picture is as it was: a stretch of pieces that is
            // passes at the speed of the library's compare.
            if (k % kStretch == 0) {
                const size_t stretch = std::min(kStretch * kPiece, n - from);
                if (std::memcmp(seen_.data() + from, picture + from, stretch * 4) == 0) {
                    k += kStretch - 1;
                    continue;
                }
            }
            uint32_t* was = seen_.data() + from;
            const uint32_t* now = picture + from;
            if (SamePixels(was, now, count)) continue;
            MarkPending(k);
            for (size_t i = 0; i < count; ++i) {
                if (was[i] == now[i]) continue;
                // A run of one colour over another is looked up once.
                if (out < 0 || entries_[(size_t)out].colour != was[i]) out = EntryOf(was[i], false);
                if (in < 0 || entries_[(size_t)in].colour != now[i]) in = EntryOf(now[i], true);
                was[i] = now[i];
                if (in < 0) {
                    // The table is full of colours gone from the picture:
                    // counted again from what it holds now.
                    std::copy(picture + from + i, picture + n, seen_.data() + from + i);
                    for (size_t p = k; p < pieces; ++p) MarkPending(p);
                    valid_ = CountAll();
                    out = in = -1;
                    break;
                }
                --entries_[(size_t)out].count;
                ++entries_[(size_t)in].count;
            }
        }
    }
    colours_.clear();
    colourEntries_.clear();
    if (!valid_) {
        wholeDue_ = true;
        return false;
    }
    for (size_t e = 0; e < entries_.size(); ++e) {
        if (entries_[e].count == 0) continue;
        if (colours_.size() == most) return false;
        colours_.push_back(entries_[e].colour);
        colourEntries_.push_back((int32_t)e);
    }
    return true;
}

void ShownPicture::Map(const uint32_t* results) {
    piecesMapped_ = 0;
    if (!valid_) return;
    bool whole = wholeDue_;
    for (size_t i = 0; i < colours_.size(); ++i) {
        Entry& e = entries_[(size_t)colourEntries_[i]];
        if (e.mapped && e.result != results[i]) whole = true;
        e.result = results[i], e.mapped = true;
    }
    auto mapPiece = [this](size_t k) {
        const size_t from = k * kPiece, count = std::min(kPiece, seen_.size() - from);
        const uint32_t* p = seen_.data() + from;
        uint32_t* out = mapped_.data() + from;
        int32_t last = -1;
        for (size_t i = 0; i < count; ++i) {
            if (last < 0 || entries_[(size_t)last].colour != p[i]) last = EntryOf(p[i], false);
            out[i] = entries_[(size_t)last].result;
        }
        pendingMark_[k] = 0;
    };
    if (whole) {
        for (size_t k = 0; k < pendingMark_.size(); ++k) mapPiece(k);
        piecesMapped_ = pendingMark_.size();
    } else {
        for (uint32_t k : pending_) mapPiece(k);
        piecesMapped_ = pending_.size();
    }
    pending_.clear();
    wholeDue_ = false;
}

void ShownPicture::Forget() {
    std::vector<uint32_t>().swap(seen_);
    std::vector<uint32_t>().swap(mapped_);
    std::vector<uint8_t>().swap(pendingMark_);
    pending_.clear();
    entries_.clear();
    slots_.clear();
    colours_.clear();
    colourEntries_.clear();
    width_ = height_ = 0;
    valid_ = false;
    wholeDue_ = true;
}
