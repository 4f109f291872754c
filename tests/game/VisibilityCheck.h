// The visibility check over a picture and the record of the boxes drawn on
// it (runtime/graphics/Visibility.h): every control and text a player needs
// must hold pixels that stand out from the ring of pixels around it.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace visibility_check {

struct Box {
    bool text = false;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // inside: x1 <= x < x2, y1 <= y < y2
    std::string what;                   // the record's line
    bool plate = false;                 // a sprite or rectangle drawn (text false)
    int order = 0;                      // its place in the record: the order drawn
};

struct Screen {
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB
    uint32_t At(int x, int y) const { return pixels[(size_t)y * (size_t)w + (size_t)x] & 0xFFFFFF; }
};

// The record's controls and texts, and with `plates` the sprites and
// rectangles drawn too, each with its place in the record.
inline std::vector<Box> ReadRecord(const std::string& path, bool plates = false) {
    std::vector<Box> out;
    std::ifstream in(path);
    int order = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        Box b;
        if (!(words >> kind >> b.x1 >> b.y1 >> b.x2 >> b.y2)) continue;
        b.order = order++;
        b.text = kind == "text";
        b.plate = kind == "sprite" || kind == "rect";
        if (b.plate && !plates) continue;
        if (b.text) {
            std::string colour;
            double alpha = 1;
            words >> colour >> alpha;
            // A text faded nearly out is on its way in or out, not one to read.
            if (alpha < 0.25) continue;
        }
        b.what = line;
        out.push_back(b);
    }
    return out;
}

// Whether anything in the box stands out from what surrounds it: a mark
// drawn inside it (at least two colours each covering one pixel in a hundred
// of the box with pixels that touch one of their own colour: strokes,
// plates and icons, not the lone dots of a quiet backdrop), or a plain plate
// of a colour other than the one commonest around it (the ring six pixels
// wide). `why` says what the box holds when nothing does.
inline bool StandsOut(const Screen& s, const Box& b, int* area, std::string* why) {
    const int margin = 6;
    int x1 = std::max(0, b.x1), y1 = std::max(0, b.y1), x2 = std::min(s.w, b.x2), y2 = std::min(s.h, b.y2);
    *area = std::max(0, x2 - x1) * std::max(0, y2 - y1);
    if (*area == 0) return true;
    std::map<uint32_t, int> inside, joined, ring;
    for (int y = std::max(0, y1 - margin); y < std::min(s.h, y2 + margin); ++y)
        for (int x = std::max(0, x1 - margin); x < std::min(s.w, x2 + margin); ++x) {
            uint32_t c = s.At(x, y);
            if (!(x >= x1 && x < x2 && y >= y1 && y < y2)) {
                ++ring[c];
                continue;
            }
            ++inside[c];
            bool touches = (x > x1 && s.At(x - 1, y) == c) || (x + 1 < x2 && s.At(x + 1, y) == c) ||
                           (y > y1 && s.At(x, y - 1) == c) || (y + 1 < y2 && s.At(x, y + 1) == c);
            if (touches) ++joined[c];
        }
    int marks = 0;
    for (auto& [c, n] : joined)
        if (n >= 2 && n * 100 >= *area) ++marks;
    if (marks >= 2) return true;
    auto commonest = [](const std::map<uint32_t, int>& m) {
        uint32_t best = 0;
        int most = -1;
        for (auto& [c, n] : m)
            if (n > most) best = c, most = n;
        return best;
    };
    uint32_t plate = commonest(inside);
    char text[96];
    std::snprintf(text, sizeof text, "%06X only, %06X around it", plate, ring.empty() ? plate : commonest(ring));
    *why = text;
    return !ring.empty() && commonest(ring) != plate;
}

// The boxes of the record in which nothing stands out.
inline std::vector<std::string> Unseen(const Screen& s, const std::vector<Box>& boxes) {
    std::vector<std::string> out;
    for (const Box& b : boxes) {
        int area = 0;
        std::string why;
        if (!StandsOut(s, b, &area, &why)) out.push_back(b.what + "  (" + why + ")");
    }
    return out;
}

// The drawn text of a record's text line, its blanks and tabs left out.
inline std::string TextBody(const Box& b) {
    std::string out;
    size_t quote = b.what.find('"');
    for (char c : quote == std::string::npos ? std::string() : b.what.substr(quote))
        if (c != ' ' && c != '\t') out += c;
    return out;
}

// The texts of a card's face: the recorded texts that start in its box
// (x1, y1)-(x2, y2), empty ones left out.
inline std::vector<Box> TextsOn(const std::vector<Box>& boxes, int x1, int y1, int x2, int y2) {
    std::vector<Box> out;
    for (const Box& b : boxes)
        if (b.text && TextBody(b) != "\"\"" && b.x1 >= x1 && b.x1 < x2 && b.y1 >= y1 && b.y1 < y2) out.push_back(b);
    return out;
}

// The pairs of different texts that stand over one another, more than two
// pixels each way: "A over B" for each. The copies a face draws a pixel
// apart to thicken a text are the same text and do not count.
inline std::vector<std::string> Overlapping(const std::vector<Box>& texts) {
    std::vector<std::string> out;
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Box &a = texts[i], &b = texts[j];
            if (TextBody(a) == TextBody(b)) continue;
            const int across = std::min(a.x2, b.x2) - std::max(a.x1, b.x1), down = std::min(a.y2, b.y2) - std::max(a.y1, b.y1);
            if (across > 2 && down > 2) out.push_back(a.what + " over " + b.what);
        }
    return out;
}

// The colour a text line of the record is drawn in (0xRRGGBB).
inline uint32_t TextColour(const Box& b) {
    std::istringstream words(b.what);
    std::string kind, colour;
    int skip = 0;
    words >> kind >> skip >> skip >> skip >> skip >> colour;
    return (uint32_t)std::strtoul(colour.c_str(), nullptr, 16);
}

// The texts whose last row of ink stands on a line of their own colour:
// the row under the lowest row the text inks (its colour on fewer than nine
// in ten of its columns) is that colour on nine in ten or more and runs on
// past both ends of the text, as a plate's border is under a caption run
// into it; "TEXT at row N" for each; or a line of its colour runs through
// the text's lower half, in and out of its ends. A text drawn in its ground's colour
// (the light copies outlining a dark caption on a light plate, dithered or
// not) stands on its ground, not on a line, and is left out.
inline std::vector<std::string> OnALineOfTheirColour(const Screen& s, const std::vector<Box>& boxes) {
    std::vector<std::string> out;
    for (const Box& b : boxes) {
        if (!b.text || TextBody(b) == "\"\"") continue;
        const int x1 = std::max(0, b.x1), x2 = std::min(s.w, b.x2), width = x2 - x1;
        if (width < 8) continue;
        const uint32_t colour = TextColour(b);
        // Two columns, so that a ground dithered with the hover tile still
        // shows its colour in one of them.
        const int mid = std::min(s.h - 1, std::max(0, (b.y1 + b.y2) / 2));
        if (s.At(std::max(0, x1 - 2), mid) == colour || s.At(std::max(0, x1 - 3), mid) == colour) continue;
        auto inked = [&](int y) {
            int n = 0;
            for (int x = x1; x < x2; ++x) n += s.At(x, y) == colour;
            return n;
        };
        int lowest = -1;
        for (int y = std::max(0, b.y1); y < std::min(s.h, b.y2); ++y) {
            const int n = inked(y);
            if (n > 0 && n * 10 < width * 9) lowest = y;
        }
        if (lowest < 0 || lowest + 1 >= s.h) continue;
        const int y = lowest + 1, before = x1 - 3, after = x2 + 2;
        const bool runsOn = before >= 0 && after < s.w && s.At(before, y) == colour && s.At(after, y) == colour;
        if (runsOn && inked(y) * 10 >= width * 9) {
            out.push_back(b.what + "  at row " + std::to_string(lowest));
            continue;
        }
        // A border run through the text's lower half, broken where the text's
        // light outline copies punch through it: a line of the colour two
        // pixels long on each side of the text, and strokes of it (pixels
        // with one of their colour beside them) on three in ten of the
        // text's columns in that row.
        // Only the copy on top is judged: the copies under it are its outline.
        bool covered = false;
        for (const Box& o : boxes)
            covered = covered || (&o > &b && o.text && TextBody(o) == TextBody(b) && std::abs(o.x1 - b.x1) <= 2 &&
                                  std::abs(o.y1 - b.y1) <= 2);
        if (covered) continue;
        if (before < 1 || after + 1 >= s.w) continue;
        auto line = [&](int row) {
            return s.At(before - 1, row) == colour && s.At(before, row) == colour && s.At(after, row) == colour &&
                   s.At(after + 1, row) == colour;
        };
        // The letters' last row: the lowest row of the box holding the
        // colour that is no line (a box may reach rows below its letters,
        // where a border clear of them is no fault).
        int letters = -1;
        for (int row = std::max(0, b.y1); row < std::min(s.h, b.y2); ++row)
            if (inked(row) > 0 && !line(row)) letters = row;
        for (int row = std::max(0, (b.y1 + b.y2) / 2); row <= std::min(s.h - 1, letters + 1); ++row) {
            if (!line(row)) continue;
            int strokes = 0;
            for (int x = x1; x < x2; ++x)
                strokes += s.At(x, row) == colour && (s.At(x - 1, row) == colour || s.At(x + 1, row) == colour);
            if (strokes * 10 >= width * 3) {
                out.push_back(b.what + "  a line through it at row " + std::to_string(row));
                break;
            }
        }
    }
    return out;
}

}  // namespace visibility_check

namespace visibility_check {

// Whether the box (x1, y1)-(x2, y2) of the picture shows one colour on all
// but one pixel in two hundred: an empty screen, such as a picture drawn
// white for want of its palette, though nothing in the record says so.
inline bool Blank(const Screen& s, int x1, int y1, int x2, int y2) {
    std::map<uint32_t, int> seen;
    int all = 0;
    for (int y = std::max(0, y1); y < std::min(s.h, y2); ++y)
        for (int x = std::max(0, x1); x < std::min(s.w, x2); ++x) ++seen[s.At(x, y)], ++all;
    int most = 0;
    for (auto& [c, n] : seen) most = std::max(most, n);
    return all > 0 && (all - most) * 200 < all;
}

// The placeholder labels the data file tool writes on art it has no
// picture for ("S" and the sprite's number in its 3 x 5 dot font, one
// pixel a dot): each "S" followed by a digit, both inked in one colour and
// their blank dots clear of it, as "S1... at (X, Y)". The game's own
// fonts draw their middle column two pixels wide and never match.
inline std::vector<std::string> PlaceholderLabels(const Screen& s) {
    static const char* const kS = ".##" "#.." ".#." "..#" "##.";
    static const char* const kDigits[10] = {
        "###" "#.#" "#.#" "#.#" "###", ".#." "##." ".#." ".#." "###", "###" "..#" "###" "#.." "###",
        "###" "..#" ".##" "..#" "###", "#.#" "#.#" "###" "..#" "..#", "###" "#.." "###" "..#" "###",
        "###" "#.." "###" "#.#" "###", "###" "..#" ".#." ".#." ".#.", "###" "#.#" "###" "#.#" "###",
        "###" "#.#" "###" "..#" "###"};
    // Every dot of the glyph inked, and its blank dots but one clear (a dot
    // of a quiet backdrop in the label's colour may fall among them).
    auto matches = [&](int x0, int y0, const char* rows, uint32_t ink) {
        int stray = 0;
        for (int i = 0; i < 15; ++i) {
            const bool inked = s.At(x0 + i % 3, y0 + i / 3) == ink;
            if (rows[i] == '#' && !inked) return false;
            if (rows[i] != '#' && inked && ++stray > 1) return false;
        }
        return true;
    };
    std::vector<std::string> out;
    for (int y = 0; y + 5 <= s.h; ++y)
        for (int x = 0; x + 7 <= s.w; ++x) {
            const uint32_t ink = s.At(x + 1, y);
            if (!matches(x, y, kS, ink)) continue;
            for (int d = 0; d < 10; ++d)
                if (matches(x + 4, y, kDigits[d], ink)) {
                    out.push_back("S" + std::to_string(d) + "... at (" + std::to_string(x) + ", " + std::to_string(y) + ")");
                    break;
                }
        }
    return out;
}

// Whether a later box of the record is the same text drawn within two
// pixels of box i: copies drawn over one another to thicken or outline a
// text, of which only the last, the one on top, is judged.
inline bool CoveredByALaterCopy(const std::vector<Box>& boxes, size_t i) {
    const Box& b = boxes[i];
    for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Box& o = boxes[j];
        if (o.text && TextBody(o) == TextBody(b) && std::abs(o.x1 - b.x1) <= 2 && std::abs(o.y1 - b.y1) <= 2) return true;
    }
    return false;
}

// The texts whose letters run into one another: the columns of the box
// that hold the text's colour come in fewer runs than the text has
// letters, as a number drawn bold a pixel apart in a font whose letters
// stand a pixel apart reads as one blot ("17" as "J7"). Of copies of one
// text drawn over one another only the last, the one on top, is judged;
// a text on a plate of its own colour (most of its box) is left out.
// `digitsOnly` judges the numbers alone (values a player reads off a
// panel).
inline std::vector<std::string> RunTogether(const Screen& s, const std::vector<Box>& boxes, bool digitsOnly = false) {
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (!b.text) continue;
        if (CoveredByALaterCopy(boxes, i)) continue;
        const std::string body = TextBody(b);
        int letters = 0;
        bool digits = true;
        for (size_t k = 1; k + 1 < body.size(); ++k) letters += body[k] != '"', digits = digits && std::isdigit((unsigned char)body[k]);
        if (letters < 2 || (digitsOnly && !digits)) continue;
        const int x1 = std::max(0, b.x1), x2 = std::min(s.w, b.x2), y1 = std::max(0, b.y1), y2 = std::min(s.h, b.y2);
        if (x2 - x1 < 2 || y2 <= y1) continue;
        const uint32_t colour = TextColour(b);
        int inked = 0, runs = 0;
        bool before = false;
        // Ink is the text's colour touching more of it: the lone dots of a
        // dithered ground in that colour are no letter's stroke.
        auto ink = [&](int x, int y) {
            if (s.At(x, y) != colour) return false;
            return (x > x1 && s.At(x - 1, y) == colour) || (x + 1 < x2 && s.At(x + 1, y) == colour) ||
                   (y > y1 && s.At(x, y - 1) == colour) || (y + 1 < y2 && s.At(x, y + 1) == colour);
        };
        for (int x = x1; x < x2; ++x) {
            int n = 0;
            for (int y = y1; y < y2; ++y) n += ink(x, y);
            inked += n;
            if (n > 0 && !before) ++runs;
            before = n > 0;
        }
        if (inked * 10 > (x2 - x1) * (y2 - y1) * 6) continue;
        if (runs > 0 && runs < letters)
            out.push_back(b.what + "  (" + std::to_string(runs) + " runs of ink for " + std::to_string(letters) + " letters)");
    }
    return out;
}

// The texts drawn bold, twice in one colour a pixel apart on one row, whose
// letters run into one another: a font whose letters stand one clear pixel
// apart loses that pixel to the copy, and the caption reads as a blot
// ("RESTOCK" as one bar). Judged as RunTogether judges, over those texts.
// `apart`: the copies' distance in the picture's pixels (2 on a screen at
// scale 2, where the room's pixel is two).
inline std::vector<std::string> Smeared(const Screen& s, const std::vector<Box>& boxes, int apart = 1) {
    std::vector<Box> bold;
    for (const Box& b : boxes) {
        if (!b.text) continue;
        bool pair = false;
        for (const Box& o : boxes)
            pair = pair || (&o != &b && o.text && o.y1 == b.y1 && std::abs(o.x1 - b.x1) == apart &&
                            TextColour(o) == TextColour(b) && TextBody(o) == TextBody(b));
        if (pair) bold.push_back(b);
    }
    return RunTogether(s, bold);
}

}  // namespace visibility_check

namespace visibility_check {

// The texts drawn where their ink does not show: their box holds fewer
// pixels of the text's colour, each touching another of it, than two for
// each letter, as a text drawn under a screen whose backdrop then covers
// it leaves none. Of copies of one text drawn a pixel or two apart only
// the last is judged; blank texts are left out.
inline std::vector<std::string> InkGone(const Screen& s, const std::vector<Box>& boxes) {
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (!b.text) continue;
        if (CoveredByALaterCopy(boxes, i)) continue;
        const std::string body = TextBody(b);
        int letters = 0;
        for (size_t k = 1; k + 1 < body.size(); ++k) letters += body[k] != '"';
        if (letters == 0) continue;
        const uint32_t colour = TextColour(b);
        const int x1 = std::max(0, b.x1), x2 = std::min(s.w, b.x2), y1 = std::max(0, b.y1), y2 = std::min(s.h, b.y2);
        int ink = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                ink += s.At(x, y) == colour && ((x > x1 && s.At(x - 1, y) == colour) || (x + 1 < x2 && s.At(x + 1, y) == colour) ||
                                                (y > y1 && s.At(x, y - 1) == colour) || (y + 1 < y2 && s.At(x, y + 1) == colour));
        if (ink < 2 * letters) out.push_back(b.what + "  (" + std::to_string(ink) + " pixels of its ink)");
    }
    return out;
}

}  // namespace visibility_check

namespace visibility_check {

// The texts whose first row of ink stands right under a line of their own
// colour: the row over the highest row the text inks is that colour on
// nine in ten or more of the text's columns and past both its ends, as a
// bar drawn in the text's colour with no row clear under it runs into the
// caption below ("TEXT at row N" for each). Of copies of one text drawn a
// pixel or two apart only the last is judged.
inline std::vector<std::string> UnderALineOfTheirColour(const Screen& s, const std::vector<Box>& boxes) {
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (!b.text || TextBody(b) == "\"\"") continue;
        if (CoveredByALaterCopy(boxes, i)) continue;
        const int x1 = std::max(0, b.x1), x2 = std::min(s.w, b.x2), width = x2 - x1;
        if (width < 8 || x1 < 1 || x2 + 1 >= s.w) continue;
        const uint32_t colour = TextColour(b);
        auto inked = [&](int y) {
            int n = 0;
            for (int x = x1; x < x2; ++x) n += s.At(x, y) == colour;
            return n;
        };
        int highest = -1;
        for (int y = std::max(0, b.y1); y < std::min(s.h, b.y2) && highest < 0; ++y) {
            const int n = inked(y);
            if (n > 0 && n * 10 < width * 9) highest = y;
        }
        if (highest < 1) continue;
        const int y = highest - 1;
        if (inked(y) * 10 >= width * 9 && s.At(x1 - 1, y) == colour && s.At(x2, y) == colour)
            out.push_back(b.what + "  at row " + std::to_string(highest));
    }
    return out;
}

}  // namespace visibility_check

namespace visibility_check {

// Whether a box of the record (a sprite's or a text's) names `what`.
inline bool Holds(const std::vector<Box>& boxes, const std::string& what) {
    for (const Box& b : boxes)
        if (b.what.find(what) != std::string::npos) return true;
    return false;
}

// Whether a text of the record names `text`.
inline bool HoldsText(const std::vector<Box>& boxes, const std::string& text) {
    for (const Box& b : boxes)
        if (b.text && b.what.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace visibility_check

namespace visibility_check {

// The texts whose box shows more than their ink and one ground: another
// picture or text shows through round the letters, as a panel left under a
// card whose plate does not reach there ("TEXT (N grounds)" for each). Of
// copies of one text drawn a pixel or two apart only the last is judged;
// blank texts are left out.
inline std::vector<std::string> OnMixedGround(const Screen& s, const std::vector<Box>& boxes) {
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (!b.text || TextBody(b) == "\"\"" || CoveredByALaterCopy(boxes, i)) continue;
        const uint32_t colour = TextColour(b);
        std::map<uint32_t, int> grounds;
        for (int y = std::max(0, b.y1); y < std::min(s.h, b.y2); ++y)
            for (int x = std::max(0, b.x1); x < std::min(s.w, b.x2); ++x)
                if (s.At(x, y) != colour) ++grounds[s.At(x, y)];
        if (grounds.size() > 1) out.push_back(b.what + "  (" + std::to_string(grounds.size()) + " grounds)");
    }
    return out;
}

}  // namespace visibility_check

namespace visibility_check {

// The whole-screen checks over a record read with its plates: what a player
// sees of the controls and texts against the panels they stand on.

// The box of a text's ink: the pixels of its colour inside its box that
// touch another of it (the lone dots of a dithered ground are no stroke);
// empty (x1 == x2) when it has none.
inline Box InkOf(const Screen& s, const Box& b) {
    Box ink = b;
    ink.x1 = ink.y1 = 1 << 30, ink.x2 = ink.y2 = -(1 << 30);
    const uint32_t colour = TextColour(b);
    const int x1 = std::max(0, b.x1), x2 = std::min(s.w, b.x2), y1 = std::max(0, b.y1), y2 = std::min(s.h, b.y2);
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) {
            if (s.At(x, y) != colour) continue;
            const bool stroke = (x > x1 && s.At(x - 1, y) == colour) || (x + 1 < x2 && s.At(x + 1, y) == colour) ||
                                (y > y1 && s.At(x, y - 1) == colour) || (y + 1 < y2 && s.At(x, y + 1) == colour);
            if (!stroke) continue;
            ink.x1 = std::min(ink.x1, x), ink.y1 = std::min(ink.y1, y);
            ink.x2 = std::max(ink.x2, x + 1), ink.y2 = std::max(ink.y2, y + 1);
        }
    if (ink.x2 <= ink.x1) ink.x1 = ink.x2 = b.x1, ink.y1 = ink.y2 = b.y1;
    return ink;
}

// Whether box i of the record (a control or a text) lies under the plates
// drawn after it: each of its pixels inside one of them, counting only
// plates that reach well past the box on both sides along one axis (a
// quarter of its extent there and eight pixels or more), as the sheet of a
// screen opened over it does, drawn whole or in the strips that make it
// wave; a button's own plate, drawn after its hover was asked about and a
// little larger than its box, does not; nor does a frame drawn round the
// whole view, clear within, whose box reaches far past the picture's edges
// (more than an eighth of the picture's size past one). A plate covering
// half the picture or more is a screen's sheet wherever it reaches (no
// button's plate is so large), though its edges lie on the picture's. A hit
// test asked under such a sheet is no control the player sees, nor a plate
// drawn under it a panel.
//
// The plates drawn after box i that lie over it as the sheets above do (the
// test below). With `passing`, also a row of a sheet drawn in strips, and a plate
// that reaches the picture's edge where the box stands at that edge: a sheet
// on its way over the box.
inline std::vector<const Box*> LaterSheetsOver(const Screen& s, const std::vector<Box>& boxes, size_t i, bool passing) {
    const Box& b = boxes[i];
    auto past = [passing](int from, int to, int over1, int over2, int size) {
        const int margin = std::max(8, (to - from) / 4);
        return (over1 <= from - margin || (passing && over1 <= 0)) && (over2 >= to + margin || (passing && over2 >= size));
    };
    std::vector<const Box*> sheets;
    for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Box& p = boxes[j];
        if (!p.plate || p.x2 <= b.x1 || p.x1 >= b.x2 || p.y2 <= b.y1 || p.y1 >= b.y2) continue;
        if (-p.x1 * 8 > s.w || (p.x2 - s.w) * 8 > s.w || -p.y1 * 8 > s.h || (p.y2 - s.h) * 8 > s.h) continue;
        const bool screen = (long long)(p.x2 - p.x1) * (p.y2 - p.y1) * 2 >= (long long)s.w * s.h;
        const bool strip = passing && p.y2 - p.y1 <= 2 && p.x2 - p.x1 >= 16;  // a row of a waving sheet
        if (screen || strip || past(b.x1, b.x2, p.x1, p.x2, s.w) || past(b.y1, b.y2, p.y1, p.y2, s.h)) sheets.push_back(&p);
    }
    return sheets;
}

inline bool UnderALaterSheet(const Screen& s, const std::vector<Box>& boxes, size_t i) {
    const Box& b = boxes[i];
    if (b.x2 <= b.x1 || b.y2 <= b.y1) return false;
    const std::vector<const Box*> sheets = LaterSheetsOver(s, boxes, i, false);
    if (sheets.empty()) return false;
    for (int y = b.y1; y < b.y2; ++y) {
        // The row's runs under the sheets, joined from the left.
        std::vector<std::pair<int, int>> runs;
        for (const Box* p : sheets)
            if (p->y1 <= y && y < p->y2) runs.emplace_back(p->x1, p->x2);
        std::sort(runs.begin(), runs.end());
        int reached = b.x1;
        for (auto [from, to] : runs)
            if (from <= reached) reached = std::max(reached, to);
        if (reached < b.x2) return false;
    }
    return true;
}

// Whether a text shows none of its letters: nine tenths of its box or more
// is its own colour, a plate of that colour under or over it (a name
// written small in white on a white band, a large dark copy over it).
inline bool HiddenOnItsColour(const Screen& s, const Box& b) {
    const uint32_t colour = TextColour(b);
    const int x1 = std::max(0, b.x1), x2 = std::min(s.w, b.x2), y1 = std::max(0, b.y1), y2 = std::min(s.h, b.y2);
    if (x2 <= x1 || y2 <= y1) return false;
    long long own = 0;
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) own += s.At(x, y) == colour;
    return own * 10 >= (long long)(x2 - x1) * (y2 - y1) * 9;
}

// The panels of a record: its plates, those side by side (abutting or a
// pixel apart along one axis, the same extent within a pixel along the
// other) joined into one, as a plate drawn from a left cap, a stretched
// middle and a right cap, or from nine slices, is one panel to a player. The
// pieces of one sprite (a picture tiled over an area) are joined first, then
// pieces of any: a strip joined to a tiled backdrop before all its tiles
// were would leave the rest standing in columns, each taken for a panel. A
// panel covering half the picture or more is the screen's backdrop, no
// panel, and is left out, as are plates under three pixels across (lines,
// and the strips a picture is drawn in to make it wave) and plates under a
// later sheet (a screen opened over them hides them). Each panel keeps the
// place of its first plate.
inline std::vector<Box> Panels(const Screen& s, const std::vector<Box>& boxes) {
    std::vector<Box> panels;
    std::vector<std::string> sprites;  // each panel's sprite (its first plate's)
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (!b.plate || b.x2 - b.x1 < 3 || b.y2 - b.y1 < 3 || UnderALaterSheet(s, boxes, i)) continue;
        panels.push_back(b);
        const size_t quote = b.what.find('"');
        sprites.push_back(quote == std::string::npos ? b.what.substr(0, b.what.find(' ')) : b.what.substr(quote));
    }
    auto close = [](int a, int b) { return std::abs(a - b) <= 1; };
    for (bool oneSprite : {true, false})
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t i = 0; i < panels.size() && !joined; ++i)
                for (size_t j = i + 1; j < panels.size() && !joined; ++j) {
                    if (oneSprite && sprites[i] != sprites[j]) continue;
                    Box &a = panels[i], &b = panels[j];
                    const bool row = close(a.y1, b.y1) && close(a.y2, b.y2) && b.x1 <= a.x2 + 1 && a.x1 <= b.x2 + 1;
                    const bool column = close(a.x1, b.x1) && close(a.x2, b.x2) && b.y1 <= a.y2 + 1 && a.y1 <= b.y2 + 1;
                    if (!row && !column) continue;
                    a.x1 = std::min(a.x1, b.x1), a.y1 = std::min(a.y1, b.y1), a.x2 = std::max(a.x2, b.x2), a.y2 = std::max(a.y2, b.y2);
                    a.order = std::min(a.order, b.order);
                    if (a.what.find(" + ") == std::string::npos) a.what += " + its neighbours";
                    panels.erase(panels.begin() + (ptrdiff_t)j);
                    sprites.erase(sprites.begin() + (ptrdiff_t)j);
                    joined = true;
                }
        }
    const long long screen = (long long)s.w * s.h;
    std::erase_if(panels, [&](const Box& p) { return (long long)(p.x2 - p.x1) * (p.y2 - p.y1) * 2 >= screen; });
    return panels;
}

inline bool Inside(const Box& b, int x, int y) { return x >= b.x1 && x < b.x2 && y >= b.y1 && y < b.y2; }
inline long long Area(const Box& b) { return (long long)(b.x2 - b.x1) * (b.y2 - b.y1); }
// The area two boxes share.
inline long long Common(const Box& a, const Box& b) {
    return (long long)std::max(0, std::min(a.x2, b.x2) - std::max(a.x1, b.x1)) * std::max(0, std::min(a.y2, b.y2) - std::max(a.y1, b.y1));
}

// The commonest colour other than `ink` in the part of box `b` inside box
// `in` (or outside it, `inside` false); -1 when that part has none.
inline int64_t GroundOf(const Screen& s, const Box& b, const Box& in, bool inside, uint32_t ink) {
    std::map<uint32_t, int> seen;
    for (int y = std::max(0, b.y1); y < std::min(s.h, b.y2); ++y)
        for (int x = std::max(0, b.x1); x < std::min(s.w, b.x2); ++x)
            if (Inside(in, x, y) == inside && s.At(x, y) != ink) ++seen[s.At(x, y)];
    int64_t best = -1;
    int most = 0;
    for (auto& [c, n] : seen)
        if (n > most) best = c, most = n;
    return best;
}

// Whether the ink (box `ink`) runs across a line drawn along an edge of box
// `in` that it leaves, as a button's border: within two pixels of that
// edge, a line of one colour other than the ground, standing out past both
// ends of the ink and on nine in ten of its run, but where the letters
// cross it.
inline bool CrossesAnEdge(const Screen& s, const Box& ink, const Box& in, int64_t ground, uint32_t text) {
    auto line = [&](bool row, int at) {
        const int from = row ? ink.x1 : ink.y1, to = row ? ink.x2 : ink.y2, limit = row ? s.w : s.h, across = row ? s.h : s.w;
        if (at < 0 || at >= across || from - 2 < 0 || to + 1 >= limit) return false;
        auto pixel = [&](int k) { return row ? s.At(k, at) : s.At(at, k); };
        const uint32_t c = pixel(from - 2);
        if ((int64_t)c == ground || pixel(to + 1) != c) return false;
        int on = 0;
        for (int k = from; k < to; ++k) on += pixel(k) == c || pixel(k) == text;
        return on * 10 >= (to - from) * 9;
    };
    auto near = [&](bool row, int edge) {
        for (int at = edge - 2; at <= edge + 1; ++at)
            if (line(row, at)) return true;
        return false;
    };
    return (ink.y2 > in.y2 && near(true, in.y2)) || (ink.y1 < in.y1 && near(true, in.y1 - 1)) ||
           (ink.x2 > in.x2 && near(false, in.x2)) || (ink.x1 < in.x1 && near(false, in.x1 - 1));
}

// The texts whose ink runs past the box of the control or panel they start
// in, out onto another ground or across the border drawn along its edge: the smallest control, or panel drawn before
// the text, holding the middle of the ink's left edge and at least as tall
// as the ink, which the ink leaves where the ground round the letters
// (the commonest colour of the text's box but its ink) is another than
// within the box. A button drawn a little larger than the box its press is
// tested in shows its plate on past the box, and a text on it is whole.
// "TEXT past BOX by N" for each. Of copies of one text drawn a pixel or two
// apart only the last, the one on top, is judged.
inline std::vector<std::string> PastTheirBox(const Screen& s, const std::vector<Box>& boxes) {
    const std::vector<Box> panels = Panels(s, boxes);
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (!b.text || CoveredByALaterCopy(boxes, i)) continue;
        const Box ink = InkOf(s, b);
        if (ink.x2 <= ink.x1) continue;
        const int x = ink.x1, y = (ink.y1 + ink.y2) / 2, tall = ink.y2 - ink.y1;
        const Box* in = nullptr;
        auto consider = [&](const Box& c) {
            if (Inside(c, x, y) && c.y2 - c.y1 >= tall && (!in || Area(c) < Area(*in))) in = &c;
        };
        for (const Box& c : boxes)
            if (!c.text && !c.plate) consider(c);
        // A plate no taller than the letters and a row or so is a bar or a
        // rule they are drawn across (a meter under its figures), not a box
        // they stand in.
        for (const Box& p : panels)
            if (p.order < b.order && p.y2 - p.y1 >= tall + 2) consider(p);
        if (!in) continue;
        const int past = std::max({in->x1 - ink.x1, ink.x2 - in->x2, in->y1 - ink.y1, ink.y2 - in->y2});
        if (past <= 0) continue;
        const uint32_t colour = TextColour(b);
        const int64_t within = GroundOf(s, b, *in, true, colour), beyond = GroundOf(s, ink, *in, false, colour);
        if (beyond >= 0 && beyond == within && !CrossesAnEdge(s, ink, *in, within, colour)) continue;
        out.push_back(b.what + "  past " + in->what + " by " + std::to_string(past));
    }
    return out;
}

// The controls on the picture that start in a panel and reach past its edge: the smallest
// panel holding the control's top left pixel, at least as wide and as tall
// as the control and three times its area (a mark of about the control's
// size drawn on it, as a place's marker on a map, holds no control), with
// half the control or more on it (a button laid over a picture's lower
// corner stands on its own, not in the picture), which the control leaves
// by more than a pixel;
// "CONTROL past PANEL by N" for each.
inline std::vector<std::string> OutsideTheirPanel(const Screen& s, const std::vector<Box>& boxes) {
    const std::vector<Box> panels = Panels(s, boxes);
    std::vector<std::string> out;
    for (const Box& c : boxes) {
        // A control off the picture is one the player cannot reach.
        if (c.text || c.plate || c.x1 < 0 || c.y1 < 0 || c.x1 >= s.w || c.y1 >= s.h) continue;
        const Box* in = nullptr;
        for (const Box& p : panels)
            if (Inside(p, c.x1, c.y1) && p.x2 - p.x1 >= c.x2 - c.x1 && p.y2 - p.y1 >= c.y2 - c.y1 && Area(p) >= 3 * Area(c) &&
                2 * Common(p, c) >= Area(c) && (!in || Area(p) < Area(*in)))
                in = &p;
        if (!in) continue;
        const int past = std::max(c.x2 - in->x2, c.y2 - in->y2);
        if (past > 1) out.push_back(c.what + "  past " + in->what + " by " + std::to_string(past));
    }
    return out;
}

// Whether two texts are copies of one text drawn to thicken or outline it:
// the same text, each within four pixels each way (a pixel or two at scale
// 2, where a copy's offset rounds either way) of the other or of a third
// copy (the outline round the copy drawn on top); or the end or the start
// of a text drawn again within four pixels of that end or start, to make
// that part of it bold (a card's total after its number).
inline bool CopiesOfOneText(const std::vector<const Box*>& texts, const Box& a, const Box& b) {
    auto near = [](const Box& p, const Box& q) { return std::abs(p.x1 - q.x1) <= 4 && std::abs(p.y1 - q.y1) <= 4; };
    const std::string p = TextBody(a), q = TextBody(b);
    if (p == q) {
        if (near(a, b)) return true;
        for (const Box* c : texts)
            if (TextBody(*c) == p && near(*c, a) && near(*c, b)) return true;
        return false;
    }
    const Box &whole = p.size() > q.size() ? a : b, &part = p.size() > q.size() ? b : a;
    const std::string w = TextBody(whole), t = TextBody(part).substr(1, TextBody(part).size() - 2);
    if (t.empty() || std::abs(whole.y1 - part.y1) > 4) return false;
    const bool ends = w.size() >= t.size() + 2 && w.compare(w.size() - 1 - t.size(), t.size(), t) == 0;
    const bool starts = w.compare(1, t.size(), t) == 0;
    return (ends && std::abs(whole.x2 - part.x2) <= 4) || (starts && std::abs(whole.x1 - part.x1) <= 4);
}

// The pairs of different texts whose ink stands over one another, more
// than two pixels each way, with no plate drawn between them over where
// they meet (a card drawn over a text hides it): "A over B" for each.
// Copies of one text (CopiesOfOneText) are one text; a text that shows none
// of its letters (HiddenOnItsColour) stands over nothing.
inline std::vector<std::string> TextOverText(const Screen& s, const std::vector<Box>& boxes) {
    std::vector<const Box*> texts;
    std::vector<Box> inks;
    for (const Box& b : boxes)
        if (b.text && TextBody(b) != "\"\"" && !HiddenOnItsColour(s, b)) texts.push_back(&b), inks.push_back(InkOf(s, b));
    std::vector<std::string> out;
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j) {
            const Box &a = *texts[i], &b = *texts[j];
            if (CopiesOfOneText(texts, a, b)) continue;
            const Box &p = inks[i], &q = inks[j];
            const int x1 = std::max(p.x1, q.x1), x2 = std::min(p.x2, q.x2), y1 = std::max(p.y1, q.y1), y2 = std::min(p.y2, q.y2);
            if (x2 - x1 <= 2 || y2 - y1 <= 2) continue;
            const int first = std::min(a.order, b.order), last = std::max(a.order, b.order);
            bool hidden = false;
            for (const Box& c : boxes)
                hidden = hidden || (c.plate && c.order > first && c.order < last && c.x1 <= x1 && c.y1 <= y1 && c.x2 >= x2 && c.y2 >= y2);
            if (!hidden) out.push_back((a.order < b.order ? b.what + " over " + a.what : a.what + " over " + b.what));
        }
    return out;
}

// The controls that reach across a panel's drawn edge: a line of one
// colour across the whole control in its outer quarter on one side (three
// pixels or more in from its edge), running on ten pixels past the control
// at both ends (not the frame of a marker laid over a neighbour) with
// another colour two pixels to either side of it there, as a panel's
// border the control pokes out through;
// a plate's box may reach past the edge its art draws, so the picture tells
// it; the edge of a plate drawn over the control later is no edge of its
// panel. "CONTROL across a line at N" for each.
inline std::vector<std::string> AcrossAnEdge(const Screen& s, const std::vector<Box>& boxes) {
    std::vector<std::string> out;
    for (const Box& c : boxes) {
        if (c.text || c.plate || c.x1 < 0 || c.y1 < 0 || c.x2 > s.w || c.y2 > s.h) continue;
        // A line at `at` across the control: columns when `column`.
        auto line = [&](bool column, int at) {
            const int from = (column ? c.y1 : c.x1) - 10, to = (column ? c.y2 : c.x2) + 10, limit = column ? s.h : s.w;
            if (from < 0 || to > limit) return false;
            auto pixel = [&](int k) { return column ? s.At(at, k) : s.At(k, at); };
            const uint32_t colour = pixel(from);
            for (int k = from + 1; k < to; ++k)
                if (pixel(k) != colour) return false;
            // A line, not a ground: two pixels to either side of it, past
            // both ends of the control, another colour.
            auto beside = [&](int k, int d) { return column ? s.At(at + d, k) : s.At(k, at + d); };
            if (at < 2 || at + 2 >= (column ? s.w : s.h)) return false;
            for (int k : {from, to - 1})
                if (beside(k, -2) == colour || beside(k, 2) == colour) return false;
            return true;
        };
        // The edge of a plate drawn over the control after it was asked
        // about (a message popping up over the screen's top) is no edge of
        // its panel: the control lies partly under it.
        auto laterEdge = [&](bool column, int at) {
            for (const Box& p : boxes) {
                if (!p.plate || p.order <= c.order || p.x2 <= c.x1 || p.x1 >= c.x2 || p.y2 <= c.y1 || p.y1 >= c.y2) continue;
                const int e1 = column ? p.x1 : p.y1, e2 = (column ? p.x2 : p.y2) - 1;
                if (std::abs(at - e1) <= 2 || std::abs(at - e2) <= 2) return true;
            }
            return false;
        };
        auto edge = [&](bool column, int at) { return line(column, at) && !laterEdge(column, at); };
        const int w = c.x2 - c.x1, h = c.y2 - c.y1;
        std::string found;
        for (int x = c.x2 - 4; x >= c.x2 - w / 4 && found.empty(); --x)
            if (edge(true, x)) found = "x " + std::to_string(x);
        for (int x = c.x1 + 3; x < c.x1 + w / 4 && found.empty(); ++x)
            if (edge(true, x)) found = "x " + std::to_string(x);
        for (int y = c.y2 - 4; y >= c.y2 - h / 4 && found.empty(); --y)
            if (edge(false, y)) found = "y " + std::to_string(y);
        for (int y = c.y1 + 3; y < c.y1 + h / 4 && found.empty(); ++y)
            if (edge(false, y)) found = "y " + std::to_string(y);
        if (!found.empty()) out.push_back(c.what + "  across a line at " + found);
    }
    return out;
}

// The texts whose letters stand on art: within the box of their ink, some
// colour other than the text's and its ground's (the commonest other there)
// shows in strokes or areas, in patches of eight pixels or more of one
// colour (not the dots of a dither, a pixel or a two-pixel square at scale
// 2), on one pixel in a hundred of the box or more: a picture drawn under
// the line (a portrait in a page's backdrop), or art drawn after it across
// it (a circle's chalk through a message line). A text outlined by copies
// of it in another colour stands on its outline over any ground and is left
// out, as is a text a plate of its colour hides; of copies of one colour
// only the last is judged. "TEXT (COLOUR in N pixels)" for each.
inline std::vector<std::string> ArtInTheirLine(const Screen& s, const std::vector<Box>& boxes) {
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (!b.text || TextBody(b) == "\"\"" || CoveredByALaterCopy(boxes, i)) continue;
        const uint32_t colour = TextColour(b);
        bool outlined = false;
        for (const Box& o : boxes)
            outlined = outlined || (o.text && &o != &b && TextBody(o) == TextBody(b) && TextColour(o) != colour &&
                                    std::abs(o.x1 - b.x1) <= 4 && std::abs(o.y1 - b.y1) <= 4);
        if (outlined) continue;
        const Box ink = InkOf(s, b);
        const int w = ink.x2 - ink.x1, h = ink.y2 - ink.y1;
        if (w <= 0 || h <= 0) continue;
        std::map<uint32_t, int> seen;
        for (int y = ink.y1; y < ink.y2; ++y)
            for (int x = ink.x1; x < ink.x2; ++x)
                if (s.At(x, y) != colour) ++seen[s.At(x, y)];
        // Letters are strokes: a box seven tenths of the text's colour is a
        // plate of that colour drawn over the text, which it hides.
        long long other = 0;
        for (auto& [c, n] : seen) other += n;
        if (other * 10 < (long long)w * h * 3) continue;
        uint32_t ground = 0;
        int most = -1;
        for (auto& [c, n] : seen)
            if (n > most) ground = c, most = n;
        // The patches of each other colour, found by a fill from each pixel
        // not yet reached.
        std::vector<char> reached((size_t)w * h, 0);
        std::map<uint32_t, int> inPatches;
        std::vector<std::pair<int, int>> stack;
        for (int y0 = ink.y1; y0 < ink.y2; ++y0)
            for (int x0 = ink.x1; x0 < ink.x2; ++x0) {
                const uint32_t c = s.At(x0, y0);
                if (c == colour || c == ground || reached[(size_t)(y0 - ink.y1) * w + (x0 - ink.x1)]) continue;
                int size = 0;
                stack.assign(1, {x0, y0});
                reached[(size_t)(y0 - ink.y1) * w + (x0 - ink.x1)] = 1;
                while (!stack.empty()) {
                    auto [x, y] = stack.back();
                    stack.pop_back();
                    ++size;
                    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < ink.x1 || nx >= ink.x2 || ny < ink.y1 || ny >= ink.y2) continue;
                        char& r = reached[(size_t)(ny - ink.y1) * w + (nx - ink.x1)];
                        if (r || s.At(nx, ny) != c) continue;
                        r = 1;
                        stack.emplace_back(nx, ny);
                    }
                }
                if (size >= 8) inPatches[c] += size;
            }
        for (auto& [c, n] : inPatches) {
            if (n < 8 || n * 100LL < (long long)w * h) continue;
            char what[64];
            std::snprintf(what, sizeof what, "  (%06X in %d pixels)", c, n);
            out.push_back(b.what + what);
            break;
        }
    }
    return out;
}

// The record without the controls that lie under a later sheet. Texts stay:
// a sprite's box is its frame's, clear in part, and the candles drawn round
// a circle after its message lines leave the lines to be read.
inline std::vector<Box> WithoutTheCovered(const Screen& s, const std::vector<Box>& boxes) {
    std::vector<Box> out;
    for (size_t i = 0; i < boxes.size(); ++i)
        if (boxes[i].plate || boxes[i].text || !UnderALaterSheet(s, boxes, i)) out.push_back(boxes[i]);
    return out;
}

// The shapes of a frame that one look shows and another loses: a run of
// one colour (four-way joined, `least` pixels or more: strokes, plates and
// figures, not the dots of a dither nor a backdrop's dim corner label) in
// the picture `shown`, none of whose
// pixels differs in the picture `other` of the same frame, drawn in another
// look, from a pixel beside it outside the shape. Such art is drawn in the
// colour of what lies under it there (a dark sigil on a dark ground in the
// one-bit look, where indices 0 and 1 are one colour). Each is named by the
// smallest recorded sprite whose box holds it: "NAME: N pixels at (X1, Y1)-
// (X2, Y2), RRGGBB beside RRGGBB, one colour with it".
inline std::vector<std::string> LostInTheLook(const Screen& shown, const Screen& other, const std::vector<Box>& boxes,
                                              int least = 16) {
    if (shown.w != other.w || shown.h != other.h) return {"the two looks' pictures differ in size"};
    const int w = shown.w, h = shown.h;
    std::vector<int> shape((size_t)w * h, -1);
    std::vector<std::string> out;
    std::vector<std::pair<int, int>> stack, pixels;
    int shapes = 0;
    for (int y0 = 0; y0 < h; ++y0)
        for (int x0 = 0; x0 < w; ++x0) {
            if (shape[(size_t)y0 * w + x0] >= 0) continue;
            const uint32_t c = shown.At(x0, y0);
            const int id = shapes++;
            pixels.clear();
            stack.assign(1, {x0, y0});
            shape[(size_t)y0 * w + x0] = id;
            while (!stack.empty()) {
                auto [x, y] = stack.back();
                stack.pop_back();
                pixels.emplace_back(x, y);
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || nx >= w || ny < 0 || ny >= h) continue;
                    int& s = shape[(size_t)ny * w + nx];
                    if (s >= 0 || shown.At(nx, ny) != c) continue;
                    s = id;
                    stack.emplace_back(nx, ny);
                }
            }
            if ((int)pixels.size() < least) continue;
            bool tells = false, edge = false;
            uint32_t beside = c;
            int x1 = w, y1 = h, x2 = 0, y2 = 0;
            for (auto [x, y] : pixels) {
                x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x + 1), y2 = std::max(y2, y + 1);
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || nx >= w || ny < 0 || ny >= h) {
                        edge = true;
                        continue;
                    }
                    if (shape[(size_t)ny * w + nx] == id) continue;
                    beside = shown.At(nx, ny);
                    tells = tells || other.At(nx, ny) != other.At(x, y);
                }
            }
            // A shape with nothing beside it (the whole screen one colour),
            // or one that runs off the screen, has no ground of its own here.
            if (tells || beside == c || edge) continue;
            const Box* in = nullptr;
            for (const Box& b : boxes)
                if (b.plate && b.x1 <= x1 && b.y1 <= y1 && b.x2 >= x2 && b.y2 >= y2 &&
                    (!in || (long long)(b.x2 - b.x1) * (b.y2 - b.y1) <= (long long)(in->x2 - in->x1) * (in->y2 - in->y1)))
                    in = &b;
            std::string name = "the screen";
            if (in) {
                const size_t quote = in->what.find('"');
                name = quote == std::string::npos ? in->what : in->what.substr(quote);
            }
            char what[160];
            std::snprintf(what, sizeof what, ": %d pixels at (%d, %d)-(%d, %d), %06X beside %06X, one colour with it",
                          (int)pixels.size(), x1, y1, x2, y2, c, beside);
            out.push_back(name + what);
        }
    return out;
}

inline std::vector<std::string> OffTheirPlate(const Screen& s, const std::vector<Box>& boxes);

// Every fault of the checks above and of OffTheirPlate (below), each line
// saying which, over the record less the controls covered by a later sheet.
inline std::vector<std::string> ScreenFaults(const Screen& s, const std::vector<Box>& record) {
    const std::vector<Box> boxes = WithoutTheCovered(s, record);
    std::vector<std::string> out;
    for (const std::string& f : PastTheirBox(s, boxes)) out.push_back("a text runs past its box: " + f);
    for (const std::string& f : OutsideTheirPanel(s, boxes)) out.push_back("a control reaches past its panel: " + f);
    for (const std::string& f : AcrossAnEdge(s, boxes)) out.push_back("a control reaches past its panel: " + f);
    for (const std::string& f : TextOverText(s, boxes)) out.push_back("a text is drawn over another: " + f);
    for (const std::string& f : OffTheirPlate(s, boxes)) out.push_back("a text runs off its plate: " + f);
    return out;
}

}  // namespace visibility_check

namespace visibility_check {

// The texts whose letters stand on a dither of their own
// colour: a band of the ground along a side of their letters (from one
// pixel off the box of their strokes to five, above, below, left or right)
// holds dots of the colour the letters are drawn in (patches of four pixels
// or fewer: the dither's dots, a pixel or a two-pixel square at scale 2) on
// one pixel in twelve or more, as a black caption under the disabled
// pattern's dark dots does in the one-bit look (indices 0 and 1 one dark
// colour): the dots the letters meet join their strokes and the caption
// reads as noise, though the ground's average is light. A backdrop's sparse
// dots (one pixel in sixteen or fewer) are no such ground. A text is judged
// in its own colour, its strokes the patches of six pixels or more of it in
// its box. Of copies of one text only the last is judged. "TEXT (N pixels
// of RRGGBB's dots in M round its letters)" for each.
inline std::vector<std::string> OnADitherOfTheirColour(const Screen& s, const std::vector<Box>& boxes) {
    struct Patch {
        int x1, y1, x2, y2, size;
        bool edge;
    };
    // The 4-joined patches of `colour` in the box (x1, y1)-(x2, y2).
    auto patches = [&](int x1, int y1, int x2, int y2, uint32_t colour) {
        x1 = std::max(0, x1), y1 = std::max(0, y1), x2 = std::min(s.w, x2), y2 = std::min(s.h, y2);
        std::vector<Patch> out;
        if (x2 <= x1 || y2 <= y1) return out;
        const int w = x2 - x1;
        std::vector<char> seen((size_t)w * (y2 - y1), 0);
        std::vector<std::pair<int, int>> stack;
        for (int y0 = y1; y0 < y2; ++y0)
            for (int x0 = x1; x0 < x2; ++x0) {
                if (seen[(size_t)(y0 - y1) * w + (x0 - x1)] || s.At(x0, y0) != colour) continue;
                Patch p{x0, y0, x0 + 1, y0 + 1, 0, false};
                stack.assign(1, {x0, y0});
                seen[(size_t)(y0 - y1) * w + (x0 - x1)] = 1;
                while (!stack.empty()) {
                    auto [x, y] = stack.back();
                    stack.pop_back();
                    ++p.size;
                    p.x1 = std::min(p.x1, x), p.y1 = std::min(p.y1, y), p.x2 = std::max(p.x2, x + 1), p.y2 = std::max(p.y2, y + 1);
                    p.edge = p.edge || x == x1 || y == y1 || x == x2 - 1 || y == y2 - 1;
                    for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < x1 || nx >= x2 || ny < y1 || ny >= y2) continue;
                        char& r = seen[(size_t)(ny - y1) * w + (nx - x1)];
                        if (r || s.At(nx, ny) != colour) continue;
                        r = 1;
                        stack.emplace_back(nx, ny);
                    }
                }
                out.push_back(p);
            }
        return out;
    };
    // The dots of `colour` in the bands above, below, left and right of
    // the strokes' box (x1, y1)-(x2, y2), from one pixel off it to five,
    // when they crowd one of them: a dot lies wholly in the band (patches
    // reaching past the bands' outer edge may be pieces of more); its
    // pixels are counted against the band's ground (every pixel of it not
    // of the colour, and the dots): a border of the colour along a side is
    // no ground, and a band of fewer than eighty pixels of ground (beside a
    // short line, or squeezed against a plate's edge) is too small to
    // tell a dither from a few stray dots. The band the dots crowd most is
    // told.
    auto crowded = [&](int x1, int y1, int x2, int y2, uint32_t colour, int* dots, int* band) {
        const int ox1 = x1 - 6, oy1 = y1 - 6, ox2 = x2 + 6, oy2 = y2 + 6;
        // Sides: 0 above, 1 below, 2 left, 3 right; -1 not in a band.
        auto side = [&](int x, int y) {
            if (x <= ox1 || y <= oy1 || x >= ox2 - 1 || y >= oy2 - 1) return -1;
            if (y < y1 - 1) return 0;
            if (y > y2) return 1;
            if (x < x1 - 1) return 2;
            if (x > x2) return 3;
            return -1;
        };
        int dot[4] = {}, ground[4] = {};
        for (const Patch& p : patches(ox1, oy1, ox2, oy2, colour)) {
            if (p.size > 4 || p.edge) continue;
            const int k = side(p.x1, p.y1);
            if (k >= 0 && k == side(p.x2 - 1, p.y2 - 1)) dot[k] += p.size;
        }
        for (int y = std::max(0, oy1); y < std::min(s.h, oy2); ++y)
            for (int x = std::max(0, ox1); x < std::min(s.w, ox2); ++x) {
                const int k = side(x, y);
                if (k >= 0 && s.At(x, y) != colour) ++ground[k];
            }
        bool found = false;
        *dots = 0, *band = 0;
        for (int k = 0; k < 4; ++k) {
            const int all = ground[k] + dot[k];
            if (all >= 80 && dot[k] >= 8 && dot[k] * 12 >= all && (!found || dot[k] * *band > *dots * all))
                found = true, *dots = dot[k], *band = all;
        }
        return found;
    };
    std::vector<std::string> out;
    char what[96];
    auto report = [&](const Box& b, int dots, uint32_t colour, int band) {
        std::snprintf(what, sizeof what, "  (%d pixels of %06X's dots in %d round its letters)", dots, colour, band);
        out.push_back(b.what + what);
    };
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (!b.text || TextBody(b) == "\"\"" || CoveredByALaterCopy(boxes, i)) continue;
        const uint32_t colour = TextColour(b);
        int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
        for (const Patch& p : patches(b.x1, b.y1, b.x2, b.y2, colour))
            if (p.size >= 6) x1 = std::min(x1, p.x1), y1 = std::min(y1, p.y1), x2 = std::max(x2, p.x2), y2 = std::max(y2, p.y2);
        int dots = 0, band = 0;
        if (x2 > x1 && crowded(x1, y1, x2, y2, colour, &dots, &band)) report(b, dots, colour, band);
    }
    return out;
}

// ---- placeholder frames drawn
//
// The data tool lists the frames it still gives placeholder art beside the
// data file (placeholders.txt: SPRITE FRAME NAME KIND, see
// tools/kvdata/Placeholders.h), and the record names every sprite frame a
// screen drew ("frame "NAME" FRAME"). A screen that draws a listed frame
// shows a placeholder; one that draws a frame listed dead (drawn by no code
// path, kind "dead") shows that the frame is not dead after all. Either is
// a fault: there is no list of frames a screen may still show.

struct FrameName {
    std::string sprite;
    int frame = 0;
    bool operator<(const FrameName& o) const { return sprite != o.sprite ? sprite < o.sprite : frame < o.frame; }
};

// The frame lines of a record, in the order first drawn.
inline std::vector<FrameName> DrawnFrames(const std::string& record) {
    std::vector<FrameName> out;
    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("frame \"", 0) != 0) continue;
        size_t close = line.rfind('"');
        if (close <= 7) continue;
        FrameName f{line.substr(7, close - 7), 0};
        if (std::sscanf(line.c_str() + close + 1, "%d", &f.frame) == 1) out.push_back(f);
    }
    return out;
}

// A list of frames read once from `path`: each line that is neither empty
// nor a comment given to `parse`, which adds what it names.
using FrameList = std::map<FrameName, std::string>;
inline const FrameList& CachedFrameList(const std::string& path, void (*parse)(const std::string& line, FrameList* list)) {
    static std::map<std::string, FrameList> lists;
    auto found = lists.find(path);
    if (found != lists.end()) return found->second;
    FrameList& list = lists[path];
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') parse(line, &list);
    return list;
}

// The data tool's list, read once: each placeholder or dead frame and its kind.
inline const FrameList& PlaceholderFrames(const std::string& path = KV_BUILD_DIR "/placeholders.txt") {
    return CachedFrameList(path, [](const std::string& line, FrameList* list) {
        std::istringstream words(line);
        int sprite = 0;
        FrameName f;
        std::string kind;
        if (words >> sprite >> f.frame >> f.sprite >> kind) (*list)[f] = kind;
    });
}

// The listed frames the record at `record` says were drawn, each once:
// "SPRITE frame F (KIND)" for a placeholder, "SPRITE frame F (listed dead,
// yet drawn)" for a dead frame.
inline std::vector<std::string> PlaceholdersDrawn(const std::string& record,
                                                  const FrameList& placeholders = PlaceholderFrames()) {
    std::vector<std::string> out;
    std::map<FrameName, bool> told;
    for (const FrameName& f : DrawnFrames(record)) {
        auto p = placeholders.find(f);
        if (p == placeholders.end() || told[f]) continue;
        told[f] = true;
        out.push_back(f.sprite + " frame " + std::to_string(f.frame) + " (" +
                      (p->second == "dead" ? std::string("listed dead, yet drawn") : p->second) + ")");
    }
    return out;
}

}  // namespace visibility_check

namespace visibility_check {

// ---- the page's layout: texts whole on their plates, pages centred

// The texts that run off their plate: at an end of the text (the outer
// tenth of its box, three to eight columns, at the left or the right) the
// pixels are all its own colour, but for one in twenty, while round the
// letters of its middle half the ground is another colour: the letters
// past the plate's edge stand on a ground of their own colour and vanish,
// as a white help line wider than its dark band loses its first and last
// letters to the white page. (A text's box may reach a row or two past its
// letters, onto the row of a list below it, so its top and bottom are not
// judged; nor an end where a letter shows, however little ground it has,
// nor one a plate drawn after the text lies over.) Of copies of one text only the last is judged, and a text outlined by
// copies in another colour stands on its outline anywhere and is left out.
// "TEXT off its plate at the left" (or right) for each, the first end found.
inline std::vector<std::string> OffTheirPlate(const Screen& s, const std::vector<Box>& boxes) {
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (!b.text || TextBody(b) == "\"\"" || CoveredByALaterCopy(boxes, i)) continue;
        const uint32_t colour = TextColour(b);
        bool outlined = false;
        for (const Box& o : boxes)
            outlined = outlined || (o.text && &o != &b && TextBody(o) == TextBody(b) && TextColour(o) != colour &&
                                    std::abs(o.x1 - b.x1) <= 4 && std::abs(o.y1 - b.y1) <= 4);
        if (outlined) continue;
        const int x1 = std::max(0, b.x1), x2 = std::min(s.w, b.x2), y1 = std::max(0, b.y1), y2 = std::min(s.h, b.y2);
        const int w = x2 - x1;
        if (w < 16 || y2 - y1 < 5) continue;
        // The middle half stands on a ground of another colour.
        int ground = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1 + w / 4; x < x2 - w / 4; ++x) ground += s.At(x, y) != colour;
        if (ground == 0) continue;
        auto all = [&](int from, int to) {
            int own = 0, n = 0;
            for (int y = y1; y < y2; ++y)
                for (int x = from; x < to; ++x) own += s.At(x, y) == colour, ++n;
            return own * 20 >= n * 19;
        };
        // An end under a plate drawn later (a curtain or a card passing over
        // the text) is hidden, not off its plate.
        auto covered = [&](int from, int to) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Box& p = boxes[j];
                if (p.plate && p.x1 <= from && p.x2 >= to && p.y1 <= (y1 + y2) / 2 && p.y2 > (y1 + y2) / 2) return true;
            }
            return false;
        };
        const int k = std::clamp(w / 10, 3, 8);
        if (all(x1, x1 + k) && !covered(x1, x1 + k)) out.push_back(b.what + "  off its plate at the left");
        else if (all(x2 - k, x2) && !covered(x2 - k, x2)) out.push_back(b.what + "  off its plate at the right");
    }
    return out;
}

// The box the ink of the boxes `content` holds (a text's strokes, a sprite's
// or a control's pixels of another colour than `ground`), within rows y1 to
// y2 of the picture; x1 == x2 when there is none.
inline Box ContentBox(const Screen& s, const std::vector<Box>& content, uint32_t ground, int y1, int y2) {
    Box all;
    all.x1 = all.y1 = 1 << 30, all.x2 = all.y2 = -(1 << 30);
    for (const Box& b : content) {
        Box ink = b;
        if (b.text) {
            ink = InkOf(s, b);
        } else {
            ink.x1 = ink.y1 = 1 << 30, ink.x2 = ink.y2 = -(1 << 30);
            for (int y = std::max({0, b.y1, y1}); y < std::min({s.h, b.y2, y2}); ++y)
                for (int x = std::max(0, b.x1); x < std::min(s.w, b.x2); ++x)
                    if (s.At(x, y) != ground)
                        ink.x1 = std::min(ink.x1, x), ink.y1 = std::min(ink.y1, y), ink.x2 = std::max(ink.x2, x + 1),
                        ink.y2 = std::max(ink.y2, y + 1);
        }
        ink.y1 = std::max(ink.y1, y1), ink.y2 = std::min(ink.y2, y2);
        if (ink.x2 <= ink.x1 || ink.y2 <= ink.y1) continue;
        all.x1 = std::min(all.x1, ink.x1), all.y1 = std::min(all.y1, ink.y1);
        all.x2 = std::max(all.x2, ink.x2), all.y2 = std::max(all.y2, ink.y2);
    }
    if (all.x2 <= all.x1) all.x1 = all.x2 = all.y1 = all.y2 = 0;
    return all;
}

// Whether a page meant to stand centred on column `centre` does: the box of
// its content (ContentBox over the boxes `content`, on rows y1 to y2 against
// the page's ground, the commonest colour of those rows) has its middle
// within `slack` pixels of the centre; "" when it does, else what is off
// ("the content (X1-X2) stands N pixels left of the centre C").
inline std::string OffCentre(const Screen& s, const std::vector<Box>& content, int centre, int y1, int y2, int slack = 4) {
    std::map<uint32_t, int> seen;
    for (int y = std::max(0, y1); y < std::min(s.h, y2); ++y)
        for (int x = 0; x < s.w; ++x) ++seen[s.At(x, y)];
    uint32_t ground = 0;
    int most = -1;
    for (auto& [c, n] : seen)
        if (n > most) ground = c, most = n;
    const Box box = ContentBox(s, content, ground, y1, y2);
    if (box.x2 <= box.x1) return "no content on the page";
    const int off = (box.x1 + box.x2) / 2 - centre;
    if (std::abs(off) <= slack) return "";
    return "the content (" + std::to_string(box.x1) + "-" + std::to_string(box.x2) + ") stands " + std::to_string(std::abs(off)) +
           " pixels " + (off < 0 ? "left" : "right") + " of the centre " + std::to_string(centre);
}

}  // namespace visibility_check

namespace visibility_check {

// The texts drawn on a ground of their own side of the one-bit look's line
// (#000 and #555 print dark, #aaa and #fff light): the commonest colour
// round their letters (in the box of their ink) is one of the four greys on
// the text's own side, as a black hint written on a dark grey picture with
// no plate under it, which the one-bit look prints as black on black. Both
// colours must be among the four greys (a screen in another palette is not
// judged); a text outlined by copies in another colour stands on its
// outline and is left out, and of copies of one colour only the last is
// judged. "TEXT (RRGGBB on RRGGBB)" for each.
inline std::vector<std::string> OnTheirOwnSide(const Screen& s, const std::vector<Box>& boxes) {
    auto side = [](uint32_t c) { return c == 0x000000 || c == 0x555555 ? 0 : c == 0xAAAAAA || c == 0xFFFFFF ? 1 : -1; };
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (!b.text || TextBody(b) == "\"\"" || CoveredByALaterCopy(boxes, i)) continue;
        const uint32_t colour = TextColour(b);
        bool outlined = false;
        for (const Box& o : boxes)
            outlined = outlined || (o.text && &o != &b && TextBody(o) == TextBody(b) && TextColour(o) != colour &&
                                    std::abs(o.x1 - b.x1) <= 4 && std::abs(o.y1 - b.y1) <= 4);
        if (outlined || side(colour) < 0) continue;
        const Box ink = InkOf(s, b);
        if (ink.x2 <= ink.x1) continue;
        const int64_t ground = GroundOf(s, ink, ink, true, colour);
        if (ground < 0 || side((uint32_t)ground) != side(colour)) continue;
        char what[48];
        std::snprintf(what, sizeof what, "  (%06X on %06X)", colour, (unsigned)ground);
        out.push_back(b.what + what);
    }
    return out;
}

}  // namespace visibility_check

namespace visibility_check {

// Whether half or more of text i's box lies under later sheets (as
// UnderALaterSheet takes them: a screen's sheet, or a plate reaching well
// past the box's ends, drawn whole or in the strips that make it wave): a
// text on its way under a transition, a curtain closing over it row by row,
// or under a popup laid over its panel, whose box reaches a row past the
// popup's edge; what shows of it is not read.
inline bool HalfUnderLaterSheets(const Screen& s, const std::vector<Box>& boxes, size_t i) {
    const Box& b = boxes[i];
    if (b.x2 <= b.x1 || b.y2 <= b.y1) return false;
    const std::vector<const Box*> sheets = LaterSheetsOver(s, boxes, i, true);
    if (sheets.empty()) return false;
    long long covered = 0;
    for (int y = b.y1; y < b.y2; ++y)
        for (int x = b.x1; x < b.x2; ++x)
            for (const Box* p : sheets)
                if (x >= p->x1 && x < p->x2 && y >= p->y1 && y < p->y2) {
                    ++covered;
                    break;
                }
    return covered * 2 >= (long long)(b.x2 - b.x1) * (b.y2 - b.y1);
}

// The texts written straight on a picture, no plate under them: the pixels
// round their letters (in the box of their ink, those not of the text's
// colour) are neither one ground (a colour on nine in ten of them) nor a
// regular dither (each the colour of the pixels four, or at scale 2 eight,
// away along its row and its column, past the box too, on nine in ten of
// the pairs), as a caption
// laid over a drawing's strokes and shading, or over the line of a frame
// it squeezes onto, whose letters the drawing's pixels break up. Of a text
// outlined by copies in another colour the ground is what lies past the
// ring a pixel round its letters; a text under a later screen's sheet is
// left out (what shows in its box is the sheet's), and of copies of one
// colour only the last is judged. "TEXT (N of M
// pairs round its letters differ)" for each, N and M at the period that
// agrees best.
inline std::vector<std::string> OnAPictureWithoutAPlate(const Screen& s, const std::vector<Box>& boxes) {
    std::vector<std::string> out;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        if (!b.text || TextBody(b) == "\"\"" || CoveredByALaterCopy(boxes, i) || UnderALaterSheet(s, boxes, i)) continue;
        if (HalfUnderLaterSheets(s, boxes, i)) continue;
        const uint32_t colour = TextColour(b);
        bool outlined = false;
        for (const Box& o : boxes)
            outlined = outlined || (o.text && &o != &b && TextBody(o) == TextBody(b) && TextColour(o) != colour &&
                                    std::abs(o.x1 - b.x1) <= 4 && std::abs(o.y1 - b.y1) <= 4);
        const Box ink = InkOf(s, b);
        if (ink.x2 <= ink.x1) continue;
        // The letters: the pixels of the text's colour, and of an outlined
        // text the ring a pixel round them its copies draw too.
        auto letter = [&](int x, int y) {
            if (s.At(x, y) == colour) return true;
            if (!outlined) return false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < s.w && ny < s.h && s.At(nx, ny) == colour) return true;
                }
            return false;
        };
        std::map<uint32_t, int> seen;
        int ground = 0;
        for (int y = ink.y1; y < ink.y2; ++y)
            for (int x = ink.x1; x < ink.x2; ++x)
                if (!letter(x, y)) ++seen[s.At(x, y)], ++ground;
        int most = 0;
        for (auto& [c, n] : seen) most = std::max(most, n);
        if (ground == 0 || most * 10 >= ground * 9) continue;
        // The period whose pairs agree best: a dither at the picture's scale.
        int bestDiffer = -1, bestPairs = 0;
        for (int period : {4, 8}) {
            int pairs = 0, differ = 0;
            for (int y = ink.y1; y < ink.y2; ++y)
                for (int x = ink.x1; x < ink.x2; ++x) {
                    const uint32_t c = s.At(x, y);
                    if (letter(x, y)) continue;
                    for (auto [nx, ny] : {std::pair{x + period, y}, std::pair{x - period, y}, std::pair{x, y + period},
                                          std::pair{x, y - period}}) {
                        if (nx < 0 || ny < 0 || nx >= s.w || ny >= s.h || letter(nx, ny)) continue;
                        ++pairs;
                        differ += s.At(nx, ny) != c;
                    }
                }
            if (pairs > 0 && (bestDiffer < 0 || (long long)differ * bestPairs < (long long)bestDiffer * pairs))
                bestDiffer = differ, bestPairs = pairs;
        }
        // Too few pairs to tell (a mark of a letter or two, its ground all
        // ring) is left to the other checks.
        if (bestPairs < 8 || bestDiffer * 10 < bestPairs) continue;
        char what[64];
        std::snprintf(what, sizeof what, "  (%d of %d pairs round its letters differ)", bestDiffer, bestPairs);
        out.push_back(b.what + what);
    }
    return out;
}

}  // namespace visibility_check
