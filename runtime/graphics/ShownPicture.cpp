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

// Four pixels at once, in the compiler's vectors (whole-word compares
// give each lane all ones or none).
using Words = uint32_t __attribute__((vector_size(16)));
constexpr size_t kLanes = 4;

// A colour's first slot in the count table.
uint32_t SlotOf(uint32_t colour) { return (colour * 0x9E3779B1u) >> 19; }

}  // namespace

uint32_t ShownPicture::SlotFor(uint32_t colour) const {
    for (uint32_t s = SlotOf(colour);; s = (s + 1) & (kSlots - 1))
        if (slots_[s] == 0 || entries_[slots_[s] - 1u].colour == colour) return s;
}

int32_t ShownPicture::Find(uint32_t colour) const { return (int32_t)slots_[SlotFor(colour)] - 1; }

int32_t ShownPicture::EntryOf(uint32_t colour) {
    const uint32_t s = SlotFor(colour);
    if (slots_[s] != 0) return slots_[s] - 1;
    if (entries_.size() >= kMostEntries) return -1;
    entries_.push_back(Entry{colour, 0, 0});
    slots_[s] = (uint16_t)entries_.size();
    return (int32_t)entries_.size() - 1;
}

// Counts seen_ from nothing, into a table of its colours alone (a colour
// gone from the picture leaves it). False where it holds more colours than
// the table can. Counted a row at a time into the row's own tally: a row
// the same as the one before it (a picture magnified, each block's rows
// alike) adds that tally again after a compare of whole words, and the
// last two colours met are tried before the table (a dithered background
// of two colours, one pixel a run, takes no look-up).
bool ShownPicture::CountAll() {
    slots_.assign(kSlots, 0);
    entries_.clear();
    piecesChanged_ = (seen_.size() + kPiece - 1) / kPiece;
    const size_t n = seen_.size();
    if (n == 0) return true;
    const size_t w = width_ > 0 && n % (size_t)width_ == 0 ? (size_t)width_ : n;
    rowTally_.assign(kMostEntries, 0);
    rowTouched_.clear();
    uint32_t c0 = 0, c1 = 0;
    int32_t e0 = -1, e1 = -1;
    for (size_t from = 0; from < n;) {
        const uint32_t* row = seen_.data() + from;
        for (size_t i = 0; i < w; ++i) {
            const uint32_t v = row[i];
            if (e0 < 0 || v != c0) {
                if (e1 >= 0 && v == c1) {
                    std::swap(c0, c1), std::swap(e0, e1);
                } else {
                    const int32_t e = EntryOf(v);
                    if (e < 0) return false;
                    c1 = c0, e1 = e0, c0 = v, e0 = e;
                }
            }
            if (rowTally_[(size_t)e0]++ == 0) rowTouched_.push_back(e0);
        }
        uint32_t times = 1;
        while (from + (size_t)times * w < n && std::memcmp(seen_.data() + from + (size_t)times * w, row, w * 4) == 0)
            ++times;
        for (int32_t e : rowTouched_) {
            entries_[(size_t)e].count += rowTally_[(size_t)e] * times;
            rowTally_[(size_t)e] = 0;
        }
        rowTouched_.clear();
        from += (size_t)times * w;
    }
    return true;
}

bool ShownPicture::Look(const uint32_t* picture, int32_t width, int32_t height, size_t most) {
    const size_t n = (size_t)std::max(width, 0) * (size_t)std::max(height, 0);
    mapped_ = false;
    if (!valid_ || width != width_ || height != height_) {
        width_ = width, height_ = height;
        seen_.assign(picture, picture + n);
        valid_ = CountAll();
    } else {
        const size_t pieces = (n + kPiece - 1) / kPiece;
        piecesChanged_ = 0;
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
            ++piecesChanged_;
            for (size_t i = 0; i < count; ++i) {
                if (was[i] == now[i]) continue;
                // A run of one colour over another is looked up once.
                if (out < 0 || entries_[(size_t)out].colour != was[i]) out = Find(was[i]);
                if (in < 0 || entries_[(size_t)in].colour != now[i]) in = EntryOf(now[i]);
                was[i] = now[i];
                if (in < 0) {
                    // The table is full of colours gone from the picture:
                    // counted again from what it holds now.
                    std::copy(picture + from + i, picture + n, seen_.data() + from + i);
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
    if (!valid_) return false;
    for (size_t e = 0; e < entries_.size(); ++e) {
        if (entries_[e].count == 0) continue;
        if (colours_.size() == most) return false;
        colours_.push_back(entries_[e].colour);
        colourEntries_.push_back((int32_t)e);
    }
    return true;
}

void ShownPicture::Map(const uint32_t* results) {
    if (!valid_) return;
    for (size_t i = 0; i < colours_.size(); ++i) entries_[(size_t)colourEntries_[i]].result = results[i];
    mapped_ = true;
}

void ShownPicture::MapPixels(size_t from, size_t count, uint32_t* into) const {
    if (!valid_ || !mapped_ || from > seen_.size() || count > seen_.size() - from) {
        std::fill(into, into + count, 0u);  // not to be asked: shown as nothing rather than stale
        return;
    }
    const uint32_t* p = seen_.data() + from;
    if (count == 0) return;
    // Every colour of `seen` has an entry (its count is above none).
    auto look = [this](uint32_t colour) {
        const int32_t e = Find(colour);
        return e >= 0 ? entries_[(size_t)e].result : 0u;
    };
    // The last two colours met and their results: a piece of those alone
    // (a flat panel, a two-colour dither, most pieces once the first of a
    // stretch has been met) is mapped by whole-word selects; another is
    // mapped a pixel at a time, each colour new to it taking the place of
    // the one met longest ago.
    uint32_t c0 = p[0], r0 = look(c0), c1 = c0, r1 = r0;
    auto slow = [&](const uint32_t* q, uint32_t* out, size_t n) {
        for (size_t k = 0; k < n; ++k) {
            const uint32_t v = q[k];
            if (v != c0 && v != c1) c1 = c0, r1 = r0, c0 = v, r0 = look(v);
            out[k] = v == c0 ? r0 : r1;
        }
    };
    size_t i = 0;
    for (; i + kPiece <= count; i += kPiece) {
        const uint32_t* q = p + i;
        uint32_t* out = into + i;
        const Words a = Words{} + c0, b = Words{} + c1, ra = Words{} + r0, rb = Words{} + r1;
        Words unknown{};
        for (size_t k = 0; k < kPiece; k += kLanes) {
            Words v;
            std::memcpy(&v, q + k, sizeof v);
            const Words isA = v == a;
            unknown |= ~isA & (v != b);
            const Words shown = (isA & ra) | (~isA & rb);
            std::memcpy(out + k, &shown, sizeof shown);
        }
        uint32_t any = 0;
        for (size_t l = 0; l < kLanes; ++l) any |= unknown[l];
        if (any) slow(q, out, kPiece);
    }
    slow(p + i, into + i, count - i);
}

void ShownPicture::Forget() {
    std::vector<uint32_t>().swap(seen_);
    entries_.clear();
    slots_.clear();
    colours_.clear();
    colourEntries_.clear();
    width_ = height_ = 0;
    valid_ = mapped_ = false;
    piecesChanged_ = 0;
}
