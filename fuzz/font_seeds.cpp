// Writes the font seeds of the skeleton and font fuzz target into a folder:
// small TrueType files (a few hundred bytes each) built here table by table,
// so the fuzzer mutates fonts whose every table it can reach instead of a
// whole system font (thousands of glyphs loaded per input). Between them they
// hold what the font reader walks: a character map (format 4, and format 12
// with a character past 0xFFFF, which the reader leaves out), a space, outline
// glyphs and a composite one, glyphs mapped to no character, horizontal
// metrics shorter than the glyph count, kerning pairs inside and outside the
// range the reader kerns, and short and long glyph locations.
#include <string>
#include <utility>
#include <vector>

#include "fuzz/seed_folder.h"
#include "tests/support/TrueTypeWriter.h"

namespace {

using namespace truetype;

std::vector<std::pair<std::string, Bytes>> Seeds() {
    const Bytes box =
        Outline({{{50, 0}, {50, 700}, {450, 700}, {450, 0}}, {{100, 50}, {400, 50}, {400, 650}, {100, 650}}});
    const Bytes a = Outline({{{0, 0}, {300, 700}, {600, 0}}});
    const Bytes v = Outline({{{0, 700}, {600, 700}, {300, 0}}});
    std::vector<std::pair<std::string, Bytes>> out;

    // The basic plane's map: a space, letters, one past the reader's range
    // (0x100) and a glyph of no character; kerning between the letters, and a
    // pair on a character outside the range.
    Font kerned;
    kerned.glyphs = {box, {}, a, v, Composite(2, 40, 0), v, box};
    kerned.map = {{0x20, 1}, {0x41, 2}, {0x56, 3}, {0xC0, 4}, {0x100, 5}};
    kerned.kerning = {{{2, 3}, -80}, {{3, 2}, -60}, {{3, 5}, -40}, {{4, 3}, 30}};
    out.emplace_back("kerned.ttf", Write(kerned));

    // Format 12 with a character past the basic plane, long locations,
    // metrics for the first glyphs only, and no kerning; no space.
    Font wide;
    wide.glyphs = {box, a, v, a};
    wide.map = {{0x41, 1}, {0x7E, 2}, {0x1F600, 3}};
    wide.metrics = 2;
    wide.longLocations = true;
    wide.wideMap = true;
    out.emplace_back("wide_map.ttf", Write(wide));
    return out;
}

}  // namespace

int main(int argc, char** argv) { return fuzzseeds::WriteFolder(argc, argv, Seeds(), "font seeds"); }
