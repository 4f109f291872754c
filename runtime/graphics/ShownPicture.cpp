// The picture as shown, kept from frame to frame (ShownPicture.h).
#include "runtime/graphics/ShownPicture.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr size_t kStretch = 64;  // pieces compared at once before each is

// Pixels compared at once for the bits of those that differ: four pieces.
constexpr size_t kGroup = 4 * ShownPicture::kPiece;

// The pixels of a group (n of them, up to kGroup) that differ between a
// and b, a bit each, the first pixel the lowest bit.
uint64_t DifferingPixels(const uint32_t* a, const uint32_t* b, size_t n) {
#if defined(__SSE2__)
    if (n == kGroup) {
        uint64_t same = 0;
        for (size_t k = 0; k < kGroup; k += 4) {
            const __m128i x = _mm_loadu_si128((const __m128i*)(a + k)), y = _mm_loadu_si128((const __m128i*)(b + k));
            same |= (uint64_t)_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(x, y))) << k;
        }
        return ~same;
    }
#endif
    uint64_t differ = 0;
    for (size_t i = 0; i < n; ++i) differ |= (uint64_t)(a[i] != b[i]) << i;
    return differ;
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
    entries_.push_back(Entry{colour, 0, 0, false});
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
    remapWhole_ = true;  // no colour has a result
    freshPieces_.clear();
    std::fill(std::begin(quickEntries_), std::end(quickEntries_), -1);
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

int32_t ShownPicture::Counted(uint32_t colour) {
    const uint32_t q = (colour * 0x9E3779B1u) >> (32 - kQuickBits);
    if (quickEntries_[q] >= 0 && quickColours_[q] == colour) return quickEntries_[q];
    const int32_t e = EntryOf(colour);
    if (e >= 0) quickColours_[q] = colour, quickEntries_[q] = e;
    return e;
}

void ShownPicture::CountChanges(const uint32_t* picture) {
    const size_t n = seen_.size(), pieces = (n + kPiece - 1) / kPiece;
    piecesChanged_ = 0;
    // The pixels of the group at `from` that changed (a bit each) counted
    // out of their old colours and into their new, and mapped. False where
    // the table is full of colours gone from the picture: then everything
    // from there on is counted again from what the picture holds now.
    auto change = [&](size_t from, uint64_t differ) {
        for (uint64_t d = differ; d != 0; d >>= kPiece) piecesChanged_ += (d & 0xFFFFu) != 0;
        uint32_t* was = seen_.data() + from;
        const uint32_t* now = picture + from;
        uint32_t* shown = remapWhole_ ? nullptr : shown_.data() + from;  // none while all is to be remapped
        uint32_t fresh = 0;  // the pieces given a pixel of a colour with no result, a bit each
        for (; differ != 0; differ &= differ - 1) {
            const size_t i = (size_t)__builtin_ctzll(differ);
            const int32_t out = Counted(was[i]), in = Counted(now[i]);  // the old colour has its entry
            if (in < 0) [[unlikely]] {
                std::copy(now + i, picture + n, was + i);
                valid_ = CountAll();
                return false;
            }
            was[i] = now[i];
            --entries_[(size_t)out].count;
            Entry& e = entries_[(size_t)in];
            ++e.count;
            if (!shown) continue;
            shown[i] = e.result;
            if (!e.resulted) [[unlikely]] fresh |= 1u << (i / kPiece);
        }
        for (; fresh != 0 && !remapWhole_; fresh &= fresh - 1) {
            // Past a quarter of the pieces the whole is remapped anyway.
            if (freshPieces_.size() >= pieces / 4) remapWhole_ = true, freshPieces_.clear();
            else freshPieces_.push_back((uint32_t)(from / kPiece + (size_t)__builtin_ctz(fresh)));
        }
        return true;
    };
    for (size_t from = 0; from < n;) {
        // Most of a picture is as it was: a stretch of pieces that is
        // passes at the speed of the library's compare.
        const size_t end = std::min(from + kStretch * kPiece, n);
        if (std::memcmp(seen_.data() + from, picture + from, (end - from) * 4) == 0) {
            from = end;
            continue;
        }
        for (; from < end; from += kGroup) {
            const uint64_t differ = DifferingPixels(seen_.data() + from, picture + from, std::min(kGroup, end - from));
            if (differ != 0 && !change(from, differ)) return;
        }
    }
}

bool ShownPicture::Look(const uint32_t* picture, int32_t width, int32_t height, size_t most) {
    const size_t n = (size_t)std::max(width, 0) * (size_t)std::max(height, 0);
    mapped_ = false;
    if (!valid_ || width != width_ || height != height_) {
        width_ = width, height_ = height;
        if (seen_.capacity() < n) {
            std::vector<uint32_t>().swap(seen_);  // nothing of it is kept: no copy into the larger
            seen_.reserve(std::max(n, roomFor_));
        }
        seen_.assign(picture, picture + n);
        valid_ = CountAll();
    } else {
        CountChanges(picture);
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
    // A colour shown otherwise than at its last result has its pixels
    // remapped with the rest.
    for (size_t i = 0; i < colours_.size(); ++i) {
        Entry& e = entries_[(size_t)colourEntries_[i]];
        if (e.resulted && e.result != results[i]) remapWhole_ = true;
        e.result = results[i];
        e.resulted = true;
    }
    const size_t n = seen_.size();
    mapped_ = true;
    if (n > kKeptMost) {
        // Mapped where it is read instead, and the copy of a smaller one let go.
        if (shown_.capacity() != 0) std::vector<uint32_t>().swap(shown_);
        remapWhole_ = true;
        freshPieces_.clear();
        return;
    }
    if (shown_.size() != n) remapWhole_ = true;
    if (remapWhole_) {
        shown_.resize(n);
        MapRange(seen_.data(), n, shown_.data());
    } else {
        for (uint32_t k : freshPieces_) {
            const size_t from = (size_t)k * kPiece;
            MapRange(seen_.data() + from, std::min(kPiece, n - from), shown_.data() + from);
        }
    }
    remapWhole_ = false;
    freshPieces_.clear();
}

const uint32_t* ShownPicture::Mapped() const {
    return valid_ && mapped_ && shown_.size() == seen_.size() ? shown_.data() : nullptr;
}

void ShownPicture::MapPixels(size_t from, size_t count, uint32_t* into) const {
    if (!valid_ || !mapped_ || from > seen_.size() || count > seen_.size() - from) {
        std::fill(into, into + count, 0u);  // not to be asked: shown as nothing rather than stale
        return;
    }
    if (const uint32_t* mapped = Mapped()) std::copy(mapped + from, mapped + from + count, into);
    else MapRange(seen_.data() + from, count, into);
}

void ShownPicture::MapRange(const uint32_t* p, size_t count, uint32_t* into) const {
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
    std::vector<uint32_t>().swap(shown_);
    freshPieces_.clear();
    remapWhole_ = true;
    std::fill(std::begin(quickEntries_), std::end(quickEntries_), -1);
    entries_.clear();
    slots_.clear();
    colours_.clear();
    colourEntries_.clear();
    width_ = height_ = 0;
    valid_ = mapped_ = false;
    piecesChanged_ = 0;
}
