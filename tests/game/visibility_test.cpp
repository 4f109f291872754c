// Every control and text a player meets can be seen: the real program walks
// the play scripts to each screen built so far with the KV_VISIBILITY switch
// on, and each box it writes (the controls the hit tests were asked about on
// the frame, the texts drawn) must hold pixels that stand out from the ring
// of pixels around it; and, judged against the plates drawn (the record's
// sprites and rectangles), no text's ink runs past the box of the control
// or panel it starts in, no control reaches past its panel, and no text is
// drawn over another. A walk in two-bit colour is played again in the
// one-bit look, where all of this holds too and no shape of the two-bit
// picture is lost in the colour of what lies under it. Fixture screens show
// each check failing on its fault and holding where a player sees nothing
// wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace visibility_test {

namespace {

using game_program::At;
using game_program::Log;
using game_program::RunGame;
using visibility_check::Box;
using visibility_check::ReadRecord;
using visibility_check::Screen;
using visibility_check::Unseen;
using visibility_check::OnALineOfTheirColour;

bool LoadScreen(const std::string& path, Screen* s) {
    game_program::Picture p;
    if (!p.Load(path)) return false;
    s->w = p.w, s->h = p.h, s->pixels = p.pixels;
    return true;
}

// The whole-screen checks over a stop's record, the letters of its texts
// held clear of art too: every screen here is pictured settled.
template <class Drop>
void ExpectWholeScreen(const std::string& screenName, const Screen& screen, const std::string& record, Drop drop) {
    game_program::ExpectWholeScreen(screenName, screen, record, drop, true);
}
void ExpectWholeScreen(const std::string& screenName, const Screen& screen, const std::string& record) {
    ExpectWholeScreen(screenName, screen, record, [](const Box&) { return false; });
}

std::string Step(int frame, const char* what, int x, int y) {
    return "at frame " + std::to_string(frame) + " " + what + " " + At(x, y) + "\n";
}

// The new run's walk to the summoning circle and its god card, and the god
// card's "continue": the run goes on in the town.
using game_program::CircleWalk;
std::string TownWalk() { return CircleWalk() + "at frame 1300 end\n"; }

struct Stop {
    const char* name;
    std::string (*walk)();
    int frames;
    const char* save = game_program::kTwoBitSave;
    const char* edition = "";  // KELDRAVEN_DEMO's value; "" the full game
    bool logCovered = false;   // the screen's card covers the message log
    int right = 1 << 30;       // only boxes left of this window x: the screen's own, not the menu beside it
    // Boxes from this window column on, below the room's top (window row 20),
    // lie under the screen's own card, which covers the side panel's lists
    // drawn beneath it (0: none).
    int coveredFrom = 0;
    // A text the whole-screen checks leave out: a fault of its own left
    // for the page's layout, not this walk's.
    const char* unchecked = nullptr;
    // A page laid out round the screen's centre (window column 340, the
    // room's 341, where its texts are centred): the record's boxes naming
    // one of these words (blank-separated) are its content, whose ink on
    // window rows `top` to `bottom` must stand centred (OffCentre).
    const char* centred = nullptr;
    int top = 0, bottom = 0;
    // A text the stop must show (the help the pointer brings up).
    const char* shows = nullptr;
};

// The art the one-bit look still loses, each with the stops it is lost on
// (those whose names start so, or the full-screen twin of one) and the
// sprite or box its finding names. The summoning introduction draws its
// sheet blacked out over the flat dark ground (spr_bar, one pixel
// stretched), where no ink of the sheet can show in one-bit. The endless
// map's stage picture is a pale sign under the stage's black text, and
// one-bit has no pale grey. The full-screen margin's rule and decoration
// are quiet on purpose, and so is a backdrop's corner label, drawn in its
// ground's twin index. An ally portrait's features stand in dark grey. The
// mods tab's rows, empty with no mods, are hotspots with nothing on them in
// either look (the two-bit look's backdrop dots passed them).
struct KnownLoss {
    const char* stops;
    const char* what;
};
const KnownLoss kKnownLosses[] = {
    {"circle_intro", "spr_godselect"}, {"endless_map", "spr_121"},  {"endless_shop_left", "spr_121"},
    {"endless_gossip", "spr_097"},     {"full_", "spr_border"},      {"full_", "spr_decor"},
    {"full_options", "spr_130"},       {"full_mods_tab", "spr_028"}, {"full_mods_tab", "control"},
};
bool KnownLost(const std::string& stop, const std::string& finding) {
    for (const KnownLoss& k : kKnownLosses)
        if ((stop.rfind(k.stops, 0) == 0 || stop == std::string("full_") + k.stops) &&
            finding.find(k.what) != std::string::npos)
            return true;
    return false;
}

// The letters still drawn on a dither of their own colour, each with the
// stops it shows on (those whose names start so): the pointer's hover tile
// (a dense dither of the label's own colour in the one-bit look) under the
// title menu's "new story", where the title walk rests the pointer; the
// message log's first line on the character page's dotted foot in the
// one-bit look; and a shop item's price on its dotted picture.
const KnownLoss kKnownDithers[] = {{"title", "\"NEW STORY\""},
                                   {"title", "\"shinki\""},
                                   {"character", "\"Welcome to town."},
                                   {"full_character", "\"Welcome to town."},
                                   {"endless_shop", "\"Surprise for "}};
bool KnownDither(const std::string& stop, const std::string& finding) {
    for (const KnownLoss& k : kKnownDithers)
        if (stop.rfind(k.stops, 0) == 0 && finding.find(k.what) != std::string::npos) return true;
    return false;
}

// The message log's first lines of a run (content/grids/zel_ui.kvm rows 166
// and 167), drawn at the bottom of the main room under the cards that cover
// it there.
const char* const kLogIntro[] = {"Welcome to town. Every place you visit brings the old god closer.", "A NEW DAY"};
bool IsLogIntro(const Box& b) {
    for (const char* line : kLogIntro)
        if (b.what.find(std::string("\"") + line + "\"") != std::string::npos) return true;
    // The start kit's ally joins as the run starts (zel_ui row 173), and the
    // status it brings comes with it (row 172).
    if (b.what.find("]: New ally: ") != std::string::npos) return true;
    if (b.what.find("]: New status: ") != std::string::npos) return true;
    return false;
}

// The one-bit look: indices 0-1 dark and 2-3 light, so art that tells two
// greys apart shows nothing there.
const char* const kOneBitSave = "[options]\nful=\"0\"\nscale=\"1\"\nbit=\"1\"\n";
// The pointer resting on a title menu button, and on the newspaper's first
// timeline choice, whose help comes up below the stories (an input script's
// last line is played only when a later one follows it).
std::string TitleWalk() { return game_program::ToTheMenu() + Step(200, "move", 131, 233) + "at frame 400 end\n"; }
// The second demo edition: its title's one start button, the intro clicked
// through, and its character select with the two demo characters.
std::string DemoCharacterWalk() {
    std::string walk = game_program::ToTheMenu() + Step(200, "click", 79, 213);
    for (int i = 0; i < 12; ++i) walk += Step(300 + 20 * i, "click", 300, 150);
    return walk + "at frame 700 end\n";
}
// The "tzo" edition's own title, in place of the title menu. It never sets
// the display to its room's view, so the view is drawn squeezed into the
// first rooms' window, and its boxes with it.
std::string TzoWalk() { return game_program::ToTheMenu() + "at frame 400 end\n"; }
// The newspaper's mode help: the pointer on "quick play", then on the
// death column's "random", each bringing up its line in the help band.
std::string NewspaperModesWalk() {
    return game_program::ToTheMenu() + Step(200, "click", 79, 233) + Step(230, "click", 300, 231) +
           Step(300, "move", 560, 184) + Step(330, "move", 602, 175) + "at frame 400 end\n";
}
std::string NewspaperHelpWalk() {
    return game_program::ToTheMenu() + Step(200, "click", 79, 233) + Step(230, "click", 300, 231) +
           Step(300, "move", 602, 306) + "at frame 400 end\n";
}

// The options screen's pages, reached by the title menu's "options" and the
// page's tab, the pointer resting on a box so its help shows.
std::string OptionsWalk(int tabX, int x, int y) {
    return game_program::ToTheMenu() + Step(200, "click", 79, 253) + Step(215, "click", tabX, 92) +
           Step(225, "move", x, y) + "at frame 400 end\n";
}
std::string OptionsDisplayWalk() { return OptionsWalk(340, 422, 118); }
std::string OptionsGameplayWalk() { return OptionsWalk(420, 422, 141); }
std::string OptionsLanguageWalk() { return OptionsWalk(500, 600, 300); }

// The full-screen look at scale 2 the game starts in on a 1920 x 1080
// display, and a walk's steps moved to it: the windowed view shows the room
// from (1, -20) at scale 1, the full-screen one from (-142.5, -102) at 2.
const char* const kFullScreenSave = "[options]\nful=\"1\"\nscale=\"2\"\nbit=\"2\"\n";
std::string FullScreen(const std::string& walk) {
    static const std::regex step("^(at frame [0-9]+ [a-z]+) (-?[0-9]+) (-?[0-9]+)$");
    std::istringstream in(walk);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, step))
            line = m[1].str() + " " + std::to_string((int)((std::stoi(m[2]) + 1 + 142.5) * 2)) + " " +
                   std::to_string((std::stoi(m[3]) - 20 + 102) * 2);
        out += line + "\n";
    }
    return out;
}
// The title menu's mods tab.
std::string ModsTabWalk() { return game_program::ToTheMenu() + Step(200, "click", 79, 293) + "at frame 300 end\n"; }
std::string FullModsTabWalk() { return FullScreen(ModsTabWalk()); }
std::string FullTownWalk() { return FullScreen(TownWalk()); }
std::string FullOptionsDisplayWalk() { return FullScreen(OptionsDisplayWalk()); }
std::string FullOptionsGameplayWalk() { return FullScreen(OptionsGameplayWalk()); }

// The run set-up's challenge mode, open with every challenge but one
// unlocked and one done, through the seed word and the intro to the
// character screen's challenge tab; the pointer rests on a challenge, so
// its name and description show.
const char* const kChallengeSave =
    "[options]\nful=\"0\"\nscale=\"1\"\nbit=\"2\"\n"
    "[achievement]\n3,8=\"1391\"\n10,3=\"3952\"\n8,1=\"1523\"\n6,2=\"3529\"\n4,7=\"0048\"\n";
static_assert(std::string_view(kv_token::kAchiev[3][8]) == "1391" && std::string_view(kv_token::kAchiev[10][3]) == "3952" &&
                  std::string_view(kv_token::kAchiev[8][1]) == "1523" && std::string_view(kv_token::kAchiev[6][2]) == "3529" &&
                  std::string_view(kv_token::kAchiev[4][7]) == "0048",
              "kChallengeSave's tokens: the challenge mode, three challenges' unlocks and cold turkey done");
std::string ChallengeWalk() {
    std::string walk = game_program::ToTheMenu() + Step(200, "click", 79, 233) + Step(230, "click", 300, 231) +
                       Step(320, "click", 413, 242) + Step(450, "click", 430, 58);
    for (int i = 0; i < 10; ++i) walk += Step(560 + 20 * i, "click", 300, 150);
    return walk + Step(790, "click", 300, 150) + Step(830, "move", 129, 52) + "at frame 870 end\n";
}

// The endless run's town map, the player moved to the hospital and the
// pointer resting on its button, so the help text shows; then the
// hospital's "treat", its doctor's door and its exit back to the map.
std::string EndlessMapWalk() {
    return game_program::EndlessMapWalk() + Step(1760, "click", 340, 200) + Step(1790, "click", 70, 236) +
           Step(1840, "click", 410, 204) + Step(1880, "click", 420, 245) + "at frame 1900 end\n";
}

// The endless map's storage page, opened by its "stored cards" button; the
// pointer stays on the page's "back", drawn where the button was.
std::string EndlessStorageWalk() {
    return game_program::EndlessMapWalk() + Step(1760, "click", 68, 259) + "at frame 1800 end\n";
}

// The endless map's school: its gossip screen opened by the place's upper
// action (the run's first ally, a student, leaves one slot empty) and left
// by its "back"; then (the map puts the player at a place of its drawing)
// the school again and its library, the lower action.
std::string EndlessSchoolWalk() {
    return game_program::EndlessMapWalk() + Step(1760, "click", 318, 199) + Step(1800, "click", 71, 200) +
           Step(1880, "click", 14, 247) + Step(1930, "click", 318, 199) + Step(1970, "click", 71, 236) +
           "at frame 2050 end\n";
}

// The endless map's school, its gossip screen and the rooftop above it,
// whose opening logs the ritual's hint: the hint's pop-up comes up over it.
std::string EndlessRooftopWalk() {
    return game_program::EndlessMapWalk() + Step(1760, "click", 318, 199) + Step(1800, "click", 71, 200) +
           Step(1840, "click", 420, 15) + "at frame 1890 end\n";
}

// The endless map's downtown, its general store opened by the place's lower
// action and left by its exit, then (the map puts the player at a place of
// its drawing) downtown again and its police station, the upper action.
std::string EndlessDowntownWalk() {
    return game_program::EndlessMapWalk() + Step(1760, "click", 339, 179) + Step(1800, "click", 71, 236) +
           Step(1880, "click", 425, 250) + Step(1940, "click", 339, 179) + Step(1980, "click", 71, 201) +
           "at frame 2050 end\n";
}

// Each screen built so far, as the play scripts reach it: the title menu,
// the run set-up pages, the game intro, the character page, the summoning
// circle, the god card, the town and the endless run's town map. Stops on
// one walk with one save and edition share a run (see Runs below), so the
// road's stops name the walk that goes furthest.
const Stop kStops[] = {
    {"title", TitleWalk, 220},
    {"display", TownWalk, 228},
    {"newspaper", TownWalk, 318},
    {"newspaper_help", NewspaperHelpWalk, 318},
    // The help band is as wide as the line the page writes in it; the
    // caption of the row under the pointer stands low in its box, on the
    // hover frame's foot, as the page places it.
    {"newspaper_quickplay", NewspaperModesWalk, 318, game_program::kTwoBitSave, "", false, 1 << 30, 0, "QUICK PLAY",
     nullptr, 0, 0, "Straight into town"},
    {"newspaper_death", NewspaperModesWalk, 348, game_program::kTwoBitSave, "", false, 1 << 30, 0, nullptr, nullptr, 0, 0,
     "Death mode picked at random"},
    {"packs", TownWalk, 388},
    {"seedword", TownWalk, 448},
    // After "next": the suitcase opening, then open with its light rising.
    {"suitcase_opening", TownWalk, 455},
    {"suitcase_open", TownWalk, 466},
    {"intro", TownWalk, 556},
    {"character", TownWalk, 835},
    {"challenges", ChallengeWalk, 850, kChallengeSave, "", true},
    // The circle's run mode page: "how will you begin?" over its circle.
    {"run_mode", TownWalk, 900, game_program::kTwoBitSave},
    {"circle", TownWalk, 1000, game_program::kTwoBitSave, "", true, 1 << 30, 0, nullptr,
     "spr_godselect spr_067 spr_069 spr_070", 100, 310},
    {"godcard", TownWalk, 1090, game_program::kTwoBitSave, "", true, 1 << 30, 511},
    {"options_display", OptionsDisplayWalk, 235},
    {"options_gameplay", OptionsGameplayWalk, 235},
    {"options_language", OptionsLanguageWalk, 235},
    {"options_display_1bit", OptionsDisplayWalk, 235, kOneBitSave},
    // The town's own screen; the in-run menu beside it has its own stop.
    {"town", TownWalk, 1180, game_program::kTwoBitSave, "", false, 512},
    {"title_1bit", TitleWalk, 220, kOneBitSave},
    {"newspaper_1bit", CircleWalk, 318, kOneBitSave},
    {"circle_1bit", CircleWalk, 1000, kOneBitSave, "", true, 1 << 30, 0, nullptr,
     "spr_godselect spr_067 spr_069 spr_070", 100, 310},
    {"demo2_character", DemoCharacterWalk, 620, game_program::kTwoBitSave, "2"},
    // The translator's credit sits in the room's bottom right corner, past
    // the window's right edge (room x 678, the window 668 wide).
    {"tzo_title", TzoWalk, 220, game_program::kTwoBitSave, "tzo", false, 660},
    // The town map; the in-run menu beside it has its own stop.
    {"endless_map", EndlessMapWalk, 1780, game_program::kEndlessSave, "", false, 512},
    // The hospital's reception and its doctor's room, opened from that map.
    {"hospital", EndlessMapWalk, 1830, game_program::kEndlessSave, "", false, 512},
    {"hospital_doctor", EndlessMapWalk, 1870, game_program::kEndlessSave, "", false, 512},
    {"endless_storage", EndlessStorageWalk, 1790, game_program::kEndlessSave, "", false, 512},
    // The school's gossip screen, its students' buttons on their panels.
    {"endless_gossip", EndlessSchoolWalk, 1870, game_program::kEndlessSave, "", false, 512},
    {"endless_library", EndlessSchoolWalk, 2040, game_program::kEndlessSave, "", false, 512},
    // The rooftop with its hint's pop-up up.
    {"endless_rooftop", EndlessRooftopWalk, 1880, game_program::kEndlessSave, "", false, 512},
    // The general store, the map again after leaving it, and the police station.
    {"endless_shop", EndlessDowntownWalk, 1860, game_program::kEndlessSave, "", false, 512},
    {"endless_shop_left", EndlessDowntownWalk, 1930, game_program::kEndlessSave, "", false, 512},
    {"endless_police", EndlessDowntownWalk, 2040, game_program::kEndlessSave, "", false, 512},
    // The same screens in the full-screen look a player meets first.
    {"full_newspaper", FullTownWalk, 318, kFullScreenSave},
    {"full_intro", FullTownWalk, 556, kFullScreenSave},
    {"full_character", FullTownWalk, 835, kFullScreenSave},
    {"full_circle", FullTownWalk, 1000, kFullScreenSave, "", true},
    {"full_options_display", FullOptionsDisplayWalk, 235, kFullScreenSave},
    {"full_options_gameplay", FullOptionsGameplayWalk, 235, kFullScreenSave},
    {"full_mods_tab", FullModsTabWalk, 230, kFullScreenSave},
    // The intro's pages, each with its typed text completed (the page's
    // first click) before its second turns it; the last page, which turns
    // at its first; the circle's introduction and the god chosen.
    {"intro_page_1", TownWalk, 575},
    {"intro_page_2", TownWalk, 615},
    {"intro_page_3", TownWalk, 655},
    {"intro_page_4", TownWalk, 695},
    {"intro_page_5", TownWalk, 735},
    {"intro_page_6", TownWalk, 785},
    {"circle_intro", TownWalk, 965, game_program::kTwoBitSave, "", true},
    {"circle_god", TownWalk, 1030, game_program::kTwoBitSave, "", true},
    {"full_intro_page_6", FullTownWalk, 785, kFullScreenSave},
    {"full_circle_intro", FullTownWalk, 965, kFullScreenSave, "", true},
    {"full_circle_god", FullTownWalk, 1030, kFullScreenSave, "", true},
};

// One run of the program: its walk is played once, to the furthest of its
// stops, and each stop's frame is pictured and recorded on the way (a
// picture at frame N so is the last picture of a run stopped at N).
struct ProgramRun {
    std::string name;  // a lone stop's own; "to_" and the furthest stop's for several
    std::vector<Stop> stops;
};
std::vector<ProgramRun> Runs() {
    std::vector<ProgramRun> runs;
    for (const Stop& s : kStops) {
        auto same = std::find_if(runs.begin(), runs.end(), [&](const ProgramRun& r) {
            const Stop& f = r.stops.front();
            return f.walk == s.walk && std::string(f.save) == s.save && std::string(f.edition) == s.edition;
        });
        if (same == runs.end())
            runs.push_back({s.name, {s}});
        else
            same->stops.push_back(s);
    }
    for (ProgramRun& r : runs) {
        std::sort(r.stops.begin(), r.stops.end(), [](const Stop& a, const Stop& b) { return a.frames < b.frames; });
        if (r.stops.size() > 1) r.name = std::string("to_") + r.stops.back().name;
    }
    return runs;
}

void PrintTo(const ProgramRun& r, std::ostream* os) { *os << r.name; }

// Plays again, in the one-bit look, a walk a test has just played with
// the two-bit `save` under `name`, pictured at `frames` (the comma list it
// gave KV_SCREENSHOT_AT): each shape its two-bit pictures show that the
// one-bit ones lose in the colour of what lies under it is a failure.
void ExpectNothingLostInOneBit(const std::string& name, const std::string& walk, int last, const std::string& frames,
                               const std::string& save = game_program::kTwoBitSave) {
    const std::string twoBit = "bit=\"2\"", run = name + "_onebit_look", base = game_program::Home(name),
                      home = game_program::Home(run);
    const size_t bit = save.find(twoBit);
    ASSERT_NE(bit, std::string::npos) << name << " is no two-bit walk";
    const std::string oneBit = save.substr(0, bit) + "bit=\"1\"" + save.substr(bit + twoBit.size());
    const std::string environment = "KV_VISIBILITY='" + home + ".vis' KV_SCREENSHOT_AT='" + frames + "' ";
    ASSERT_EQ(RunGame(run, walk, last, home + ".png", oneBit, environment), 0) << Log(run);
    std::istringstream list(frames);
    for (std::string at; std::getline(list, at, ',');) {
        Screen shown, one;
        ASSERT_TRUE(LoadScreen(base + "_" + at + ".png", &shown)) << name << " at " << at;
        ASSERT_TRUE(LoadScreen(home + "_" + at + ".png", &one)) << run << " at " << at;
        for (const std::string& u :
             visibility_check::LostInTheLook(shown, one, ReadRecord(base + "_" + at + ".vis", true)))
            ADD_FAILURE() << name << " at frame " << at << ": lost in the one-bit look: " << u;
    }
}

// The side menu's open tab beside the town: its tab bar (room y 300 to
// 319, the buttons from the menu's left edge at room x 512) marks one tab
// with the disabled pattern's dots in its columns beside the caption the
// bar's art centres in the button (rows 306 to 310), none in the caption's
// columns above or below its letters (the pattern's dots were among them,
// one colour with them in the one-bit look). Dots: pixels unlike all four
// of their neighbours, which are the white plate.
void ExpectTheOpenTabMarkedBesideItsCaption(const std::string& stopName, const Screen& screen) {
    const int tabs[][2] = {{1, 18}, {21, 38}, {41, 58}, {61, 78}, {81, 98}, {101, 118}, {121, 138}, {141, 158}};
    // Room columns x1..x2, rows y1..y2.
    auto dots = [&](int x1, int x2, int y1, int y2) {
        int n = 0;
        for (int y = y1 + 20; y <= y2 + 20; ++y)
            for (int x = 512 + x1 - 1; x <= 512 + x2 - 1 && x + 1 < screen.w; ++x) {
                const uint32_t c = screen.At(x, y), white = 0xFFFFFF;
                n += c != white && screen.At(x - 1, y) == white && screen.At(x + 1, y) == white &&
                     screen.At(x, y - 1) == white && screen.At(x, y + 1) == white;
            }
        return n;
    };
    int marked = 0;
    for (const auto& t : tabs) {
        if (dots(t[0] + 1, t[0] + 2, 301, 317) + dots(t[1] - 2, t[1] - 1, 301, 317) < 3) continue;
        ++marked;
        EXPECT_EQ(dots(t[0] + 3, t[1] - 3, 301, 304) + dots(t[0] + 3, t[1] - 3, 312, 317), 0)
            << stopName << ": the open tab (" << t[0] << "-" << t[1] << ")'s mark in its caption's columns";
    }
    EXPECT_EQ(marked, 1) << stopName << ": the tab bar marks one open tab";
}

class VisibleScreen : public testing::TestWithParam<ProgramRun> {};

TEST_P(VisibleScreen, EveryControlAndTextStandsOut) {
    const ProgramRun& r = GetParam();
    const Stop& first = r.stops.front();
    const std::string name = "visible_" + r.name, base = game_program::Home(name);
    std::vector<int> frames;
    for (const Stop& s : r.stops) frames.push_back(s.frames);
    // A run in two-bit colour is walked again in the one-bit look a new
    // player starts in: every check holds there too, and no shape the
    // two-bit picture shows is lost in the one-bit one, drawn in the colour
    // of what lies under it.
    const std::string save = first.save, twoBit = "bit=\"2\"";
    const size_t bit = save.find(twoBit);
    std::vector<std::pair<std::string, std::string>> looks = {{"", save}};
    if (bit != std::string::npos)
        looks.push_back({"one-bit ", save.substr(0, bit) + "bit=\"1\"" + save.substr(bit + twoBit.size())});
    for (const auto& [look, lookSave] : looks) {
        const std::string run = look.empty() ? name : name + "_onebit_look", home = game_program::Home(run);
        for (const Stop& s : r.stops) {
            std::remove(game_program::PictureAt(home + ".png", s.frames).c_str());
            std::remove(game_program::PictureAt(home + ".vis", s.frames).c_str());
        }
        std::string environment = "KV_VISIBILITY='" + home + ".vis' " + game_program::PicturesAt(frames);
        if (*first.edition) environment += std::string("KELDRAVEN_DEMO='") + first.edition + "' ";
        ASSERT_EQ(RunGame(run, first.walk(), r.stops.back().frames, home + ".png", lookSave, environment), 0)
            << Log(run);
        for (const Stop& s : r.stops) {
            const std::string stopName = look + s.name, record = game_program::PictureAt(home + ".vis", s.frames);
            Screen screen;
            ASSERT_TRUE(LoadScreen(game_program::PictureAt(home + ".png", s.frames), &screen)) << stopName;
            if (!look.empty()) {
                Screen shown;
                ASSERT_TRUE(LoadScreen(game_program::PictureAt(base + ".png", s.frames), &shown)) << s.name;
                const std::vector<Box> plates = ReadRecord(game_program::PictureAt(base + ".vis", s.frames), true);
                for (const std::string& u : visibility_check::LostInTheLook(shown, screen, plates))
                    if (!KnownLost(s.name, u)) ADD_FAILURE() << stopName << ": lost in the one-bit look: " << u;
            }
            std::vector<Box> boxes = ReadRecord(record);
            std::erase_if(boxes, [&](const Box& b) { return b.x1 >= s.right; });
            EXPECT_FALSE(boxes.empty()) << stopName << ": nothing recorded";
            if (s.logCovered) std::erase_if(boxes, IsLogIntro);
            if (s.coveredFrom > 0)
                std::erase_if(boxes, [&](const Box& b) { return b.x1 >= s.coveredFrom && b.y1 >= 20; });
            for (const std::string& u : Unseen(screen, boxes))
                if (look.empty() || !KnownLost(s.name, u)) ADD_FAILURE() << stopName << ": cannot be seen: " << u;
            for (const std::string& u : visibility_check::Smeared(screen, boxes))
                ADD_FAILURE() << stopName << ": a bold text's letters run together: " << u;
            if (std::string(s.name) == "town") ExpectTheOpenTabMarkedBesideItsCaption(stopName, screen);
            // Letters on a dither of their own colour, judged over the whole
            // window (the side menu beside a screen too: its open tab's mark
            // lies over the tab's caption).
            std::vector<Box> all = ReadRecord(record);
            if (s.logCovered) std::erase_if(all, IsLogIntro);
            if (s.coveredFrom > 0) std::erase_if(all, [&](const Box& b) { return b.x1 >= s.coveredFrom && b.y1 >= 20; });
            for (const std::string& u : visibility_check::OnADitherOfTheirColour(screen, all))
                if (!KnownDither(s.name, u)) ADD_FAILURE() << stopName << ": letters on a dither of their colour: " << u;
            if (s.shows) {
                EXPECT_TRUE(visibility_check::HoldsText(boxes, s.shows)) << stopName << " shows no \"" << s.shows << "\"";
            }
            if (s.centred) {
                std::vector<Box> content = ReadRecord(record, true);
                std::erase_if(content, [&](const Box& b) {
                    std::istringstream names(s.centred);
                    for (std::string name; names >> name;)
                        if (b.what.find("\"" + name + "\"") != std::string::npos) return false;
                    return true;
                });
                EXPECT_FALSE(content.empty()) << stopName << ": none of the page's content is recorded";
                const std::string off = visibility_check::OffCentre(screen, content, 340, s.top, s.bottom);
                EXPECT_TRUE(off.empty()) << stopName << ": the page stands off the centre: " << off;
            }
            ExpectWholeScreen(stopName, screen, record, [&](const Box& b) {
                return b.x1 >= s.right || (s.logCovered && IsLogIntro(b)) ||
                       (s.coveredFrom > 0 && b.x1 >= s.coveredFrom && b.y1 >= 20) ||
                       (s.unchecked && b.what.find(s.unchecked) != std::string::npos);
            });
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Walk, VisibleScreen, testing::ValuesIn(Runs()),
                         [](const testing::TestParamInfo<ProgramRun>& i) { return i.param.name; });

// The side menu's eight tabs in one run, as the player opens them beside the
// town: each tab's button pressed in
// turn, its page pictured once the curtain has gone, every control and text
// on it standing out; the pages show their own texts.
TEST(VisibleHub, EachTabsPageStandsOut) {
    struct Tab {
        const char* name;
        int x;              // the button's middle, from the menu's left edge
        const char* shows;  // a text the page draws
        const char* not_shown = "-NO RITUAL-";  // and one it does not
        // Texts that stand on plates of their own: each box lies wholly on
        // its plate, none of the panel's dark field inside it.
        std::vector<const char*> plated = {};
        // A label centred on its plate: the middles of the two lie within a
        // few pixels of each other.
        const char* centred = nullptr;
    };
    const Tab tabs[] = {{"ITEMS", 10, "NO WEAPON", "STAMINA"},
                        {"SPELLS", 30, "-NO RITUAL-", "NO WEAPON"},
                        {"STATUS", 50, "STATUS: ailments"},
                        {"ALLIES AND PERKS", 70, "STAMINA", "-NO RITUAL-", {"\"STAMINA\"", "\"REASON\""}, "\"REASON\""},
                        {"TOWN", 90, "Point at a trouble"},
                        {"GAME", 110, "LEVEL: 1 (0 /100)", "-NO RITUAL-",
                         {"PLAY TIME: [", "SEED WORD: [", "\"FULL LOG\"", "\"LEVEL UP\"", "LEVEL: 1 (0 /100)"}},
                        {"OLD GOD", 130, "DOOM"},
                        {"OPTIONS", 150, "0.80"}};
    const uint32_t field = 0x555555;  // the panel's dark field in the two-bit palette
    const int first = 1160, every = 30, settle = 25;
    std::string walk = CircleWalk(), frames;
    for (int i = 0; i < 8; ++i) {
        walk += Step(first + every * i, "click", 512 + tabs[i].x, 308);
        frames += (i ? "," : "") + std::to_string(first + every * i + settle);
    }
    walk += "at frame " + std::to_string(first + every * 8) + " end\n";
    const std::string name = "visible_hub", base = game_program::Home(name);
    std::string environment = "KV_VISIBILITY='" + base + ".vis' KV_SCREENSHOT_AT='" + frames + "' ";
    ASSERT_EQ(RunGame(name, walk, first + every * 8, base + ".png", game_program::kTwoBitSave, environment), 0) << Log(name);
    for (int i = 0; i < 8; ++i) {
        std::string at = "_" + std::to_string(first + every * i + settle);
        Screen screen;
        ASSERT_TRUE(LoadScreen(base + at + ".png", &screen)) << tabs[i].name;
        std::vector<Box> boxes = ReadRecord(base + at + ".vis");
        bool shown = false, other = false;
        for (const Box& b : boxes) {
            shown = shown || (b.text && b.what.find(tabs[i].shows) != std::string::npos);
            other = other || (b.text && b.what.find(tabs[i].not_shown) != std::string::npos);
        }
        for (const char* label : tabs[i].plated) {
            auto b = std::find_if(boxes.begin(), boxes.end(),
                                  [&](const Box& x) { return x.text && x.what.find(label) != std::string::npos; });
            ASSERT_NE(b, boxes.end()) << tabs[i].name << " draws no " << label;
            EXPECT_LE(b->x2, screen.w) << tabs[i].name << ": " << label << " runs off the screen";
            int dark = 0;
            for (int y = b->y1; y < std::min(b->y2, screen.h); ++y)
                for (int x = b->x1; x < std::min(b->x2, screen.w); ++x) dark += screen.At(x, y) == field;
            EXPECT_EQ(dark, 0) << tabs[i].name << ": " << label << " runs past its plate";
            if (!tabs[i].centred || std::string(tabs[i].centred) != label) continue;
            // The plate's run along the row above the label's box, from its
            // middle out to the plate's edges (or the screen's).
            int y = b->y1 - 1, middle = (b->x1 + b->x2) / 2, left = middle, right = middle;
            uint32_t plate = screen.At(middle, y);
            while (left > 0 && screen.At(left - 1, y) == plate) --left;
            while (right + 1 < screen.w && screen.At(right + 1, y) == plate) ++right;
            EXPECT_LE(std::abs((left + right) / 2 - middle), 3)
                << tabs[i].name << ": " << label << " stands off its plate's middle (plate " << left << "-" << right << ")";
        }
        // The level, experience, spell and card numbers stand right-aligned
        // a margin in from the panel's right edge (the window's last
        // column): the three columns inside that edge hold none of their
        // ink, each row of them one colour, the boxes' ground or border.
        for (auto [top, bottom] : {std::pair{18, 60}, std::pair{100, 124}}) {
            for (int y = top; i == 0 && y < bottom; ++y) {
                for (int x = screen.w - 4; x < screen.w - 1; ++x) {
                    EXPECT_EQ(screen.At(x, y), screen.At(screen.w - 2, y))
                        << "ITEMS: a number's ink at " << x << ", " << y << ", against the panel's right edge";
                }
            }
        }
        EXPECT_TRUE(shown) << tabs[i].name << " draws no \"" << tabs[i].shows << "\"";
        EXPECT_FALSE(other) << tabs[i].name << " draws \"" << tabs[i].not_shown << "\"";
        for (const std::string& u : Unseen(screen, boxes)) ADD_FAILURE() << tabs[i].name << ": cannot be seen: " << u;
        ExpectWholeScreen(std::string("hub_") + tabs[i].name, screen, base + at + ".vis");
        // The page's captions keep their last row off their plates'
        // borders (the page above the tab bar; the help line under the bar
        // stands on the window's dark foot by its outline).
        std::vector<Box> page;
        for (const Box& b : boxes)
            if (b.x1 >= 512 && b.y2 <= 296 + 20) page.push_back(b);
        for (const std::string& u : OnALineOfTheirColour(screen, page))
            ADD_FAILURE() << tabs[i].name << ": a text stands on a line of its colour: " << u;
    }
    ExpectNothingLostInOneBit(name, walk, first + every * 8, frames);
}

// The side menu's options page in the full-screen look a player meets
// first: its controls and texts within their panels.
TEST(VisibleHub, TheOptionsPageHoldsItsControlsAtFullScreen) {
    const int open = 1160, shot = 1185;
    const std::string walk = FullScreen(CircleWalk() + Step(open, "click", 512 + 150, 308) + "at frame 1200 end\n");
    const std::string name = "visible_hub_full", base = game_program::Home(name);
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({shot});
    ASSERT_EQ(RunGame(name, walk, 1200, base + ".png", kFullScreenSave, environment), 0) << Log(name);
    Screen screen;
    ASSERT_TRUE(LoadScreen(game_program::PictureAt(base + ".png", shot), &screen));
    std::vector<Box> boxes = ReadRecord(game_program::PictureAt(base + ".vis", shot));
    EXPECT_TRUE(visibility_check::HoldsText(boxes, "0.80")) << "the options page is open";
    for (const std::string& u : Unseen(screen, boxes)) ADD_FAILURE() << "cannot be seen: " << u;
    ExpectWholeScreen("full_hub_OPTIONS", screen, game_program::PictureAt(base + ".vis", shot),
                      [](const Box& b) { return IsLogIntro(b); });
    // A ticked switch reads as ticked: the full-screen switch (the "ful"
    // box, 11 x 11 room pixels from window 1421, 450 at scale 2) shows its
    // dark mark in the middle with the box's light ground on all four sides
    // of it, as the unticked roll switch below it is light all over.
    auto at = [&](int x0, int y0, int px, int py) { return screen.At(x0 + 2 * px + 1, y0 + 2 * py + 1); };
    const uint32_t light = at(1421, 402, 5, 5);
    EXPECT_EQ(at(1421, 402, 1, 1), light) << "the unticked roll switch is light all over";
    EXPECT_NE(at(1421, 450, 5, 5), light) << "the ticked full-screen switch shows its mark";
    for (auto [px, py] : {std::pair{1, 1}, std::pair{9, 1}, std::pair{1, 9}, std::pair{9, 9}, std::pair{5, 1}, std::pair{5, 9}})
        EXPECT_EQ(at(1421, 450, px, py), light) << "the ticked switch's ground rings its mark, at " << px << ", " << py;
}

// The town's basic tutorial, opened by its button and turned page by page
// with "continue": each page pictured once its curtain has gone. The page
// covers the whole screen, the side menu and the town's texts beneath it
// with it, so the boxes still recorded once the tutorial has ended (the
// town's and the side menu's own) are left out; what remains is the page's,
// and every control and text of it stands out.
TEST(VisibleTutorial, EachPageStandsOut) {
    const int open = 1190, every = 40, settle = 35, pages = 5;
    std::string walk = TownWalk();
    walk.erase(walk.rfind("at frame"));  // the town walk's end
    walk += Step(open, "click", 250, 20);
    std::string frames;
    for (int i = 0; i < pages; ++i) {
        walk += Step(open + every * (i + 1), "click", 80, 24);
        frames += std::to_string(open + every * i + settle) + ",";
    }
    const int after = open + every * pages + 20;
    frames += std::to_string(after);
    walk += "at frame " + std::to_string(after + 10) + " end\n";
    const std::string name = "visible_tutorial", base = game_program::Home(name);
    std::string environment = "KV_VISIBILITY='" + base + ".vis' KV_SCREENSHOT_AT='" + frames + "' ";
    ASSERT_EQ(RunGame(name, walk, after, base + ".png", game_program::kTwoBitSave, environment), 0) << Log(name);
    std::vector<Box> beneath = ReadRecord(base + "_" + std::to_string(after) + ".vis");
    ASSERT_FALSE(beneath.empty()) << "the town comes back";
    for (int i = 0; i < pages; ++i) {
        std::string at = "_" + std::to_string(open + every * i + settle);
        Screen screen;
        ASSERT_TRUE(LoadScreen(base + at + ".png", &screen)) << "page " << i + 1;
        std::vector<Box> boxes = ReadRecord(base + at + ".vis");
        std::erase_if(boxes, [&](const Box& b) {
            return std::any_of(beneath.begin(), beneath.end(), [&](const Box& t) { return t.what == b.what; });
        });
        int controls = 0, texts = 0;
        for (const Box& b : boxes) (b.text ? texts : controls) += 1;
        // "continue" on every page, page 3's eight areas, page 5's answers.
        EXPECT_EQ(controls, i == 2 ? 9 : i == 4 ? 3 : 1) << "page " << i + 1;
        EXPECT_GE(texts, 2) << "page " << i + 1;
        for (const std::string& u : Unseen(screen, boxes)) ADD_FAILURE() << "page " << i + 1 << ": cannot be seen: " << u;
        ExpectWholeScreen("tutorial_page_" + std::to_string(i + 1), screen, base + at + ".vis", [&](const Box& b) {
            return std::any_of(beneath.begin(), beneath.end(), [&](const Box& t) { return t.what == b.what; });
        });
        for (const std::string& u : OnALineOfTheirColour(screen, boxes))
            ADD_FAILURE() << "page " << i + 1 << ": a text stands on a line of its colour: " << u;
    }
    ExpectNothingLostInOneBit(name, walk, after, frames);
}

// The apartment's screens in one run, as the player walks them from the
// town: the mailbox, the room, the bath, the wardrobe, the television and
// the peephole, each pictured once its curtain has gone, every control and
// text on it standing out, and each showing a text of its own.
TEST(VisibleApartment, EachScreenStandsOut) {
    struct Stop {
        const char* name;
        int at;             // the frame pictured
        const char* shows;  // a text it draws
    };
    const Stop stops[] = {
        {"mailbox", 1240, "MAILBOX"},
        {"room", 1300, "YOUR APARTMENT"},
        {"bath", 1350, "Cold bath: clears the mind"},
        {"wardrobe", 1430, "WHAT WILL YOU WEAR?"},
        {"room_again", 1490, "YOUR APARTMENT"},
        {"television", 1545, "Point at something in the room."},
        {"peephole", 1610, "hall"},
    };
    // "home"; the mailbox's "continue"; the room's bath, the pointer on
    // "cold", then "warm"; the wardrobe and its way back; the television
    // and its way back; the peephole.
    std::string walk = CircleWalk() + Step(1200, "click", 88, 17) +
                       Step(1250, "click", 417, 189) + Step(1310, "click", 36, 208) + Step(1340, "move", 12, 208) +
                       Step(1360, "click", 36, 208) + Step(1400, "click", 60, 208) + Step(1440, "click", 12, 208) +
                       Step(1500, "click", 12, 208) + Step(1560, "click", 12, 208) + Step(1570, "click", 12, 232) +
                       "at frame 1620 end\n";
    std::string frames;
    for (const Stop& s : stops) frames += (frames.empty() ? "" : ",") + std::to_string(s.at);
    const std::string name = "visible_apartment", base = game_program::Home(name);
    std::string environment = "KV_VISIBILITY='" + base + ".vis' KV_SCREENSHOT_AT='" + frames + "' ";
    ASSERT_EQ(RunGame(name, walk, 1620, base + ".png", game_program::kTwoBitSave, environment), 0) << Log(name);
    for (const Stop& s : stops) {
        std::string at = "_" + std::to_string(s.at);
        Screen screen;
        ASSERT_TRUE(LoadScreen(base + at + ".png", &screen)) << s.name;
        std::vector<Box> boxes = ReadRecord(base + at + ".vis");
        // Only the screen's own boxes, not the side menu's beside it.
        std::erase_if(boxes, [](const Box& b) { return b.x1 >= 512; });
        bool shown = false;
        for (const Box& b : boxes) shown = shown || (b.text && b.what.find(s.shows) != std::string::npos);
        EXPECT_TRUE(shown) << s.name << " draws no \"" << s.shows << "\"";
        std::erase_if(boxes, IsLogIntro);
        for (const std::string& u : Unseen(screen, boxes)) ADD_FAILURE() << s.name << ": cannot be seen: " << u;
        ExpectWholeScreen(std::string("apartment_") + s.name, screen, base + at + ".vis",
                          [](const Box& b) { return b.x1 >= 512 || IsLogIntro(b); });
    }
    ExpectNothingLostInOneBit(name, walk, 1620, frames);
}

// The ordinary (not endless) mystery board as the player opens it from the
// apartment at a run's start: its introduction panel, then the board with
// its five cases and "NEW CASES" (no case is solved yet), then the pointer
// on the first case, whose title and endings come up. Every control and
// text stands out, no bold text smears, and each caption lies whole on the
// board, clear of its plate's border ("NEW CASES" on its button, the case's
// title on the plate under the board).
TEST(VisibleBoard, TheMysteryBoardShowsItsCaptionsWhole) {
    // "home", the mailbox's "continue", the room's board, the panel's
    // button, then the pointer on the first case (room 207 to 244, 53 to 103).
    const int intro = 1360, board = 1400, hovered = 1440;
    std::string walk = CircleWalk() + Step(1200, "click", 88, 17) + Step(1250, "click", 417, 189) + Step(1310, "click", 60, 232) +
                       Step(1370, "click", 194, 246) + Step(1420, "move", 225, 78) + "at frame 1450 end\n";
    const std::string name = "visible_board", base = game_program::Home(name);
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({intro, board, hovered});
    ASSERT_EQ(RunGame(name, walk, 1450, base + ".png", game_program::kTwoBitSave, environment), 0) << Log(name);
    struct Shot {
        int frame;
        const char* shows;
    };
    const Shot shots[] = {{intro, "rotting"}, {board, "NEW CASES"}, {hovered, "ENDINGS FOUND"}};
    for (const Shot& shot : shots) {
        const std::string at = std::to_string(shot.frame);
        Screen screen;
        ASSERT_TRUE(LoadScreen(game_program::PictureAt(base + ".png", shot.frame), &screen)) << at;
        std::vector<Box> boxes = ReadRecord(game_program::PictureAt(base + ".vis", shot.frame));
        // The board's own boxes, not the side menu's beside it.
        std::erase_if(boxes, [](const Box& b) { return b.x1 >= 512; });
        std::erase_if(boxes, IsLogIntro);
        bool shown = false;
        for (const Box& b : boxes) shown = shown || (b.text && b.what.find(shot.shows) != std::string::npos);
        EXPECT_TRUE(shown) << at << " draws no \"" << shot.shows << "\"";
        for (const std::string& u : Unseen(screen, boxes)) ADD_FAILURE() << at << ": cannot be seen: " << u;
        for (const std::string& u : visibility_check::Smeared(screen, boxes))
            ADD_FAILURE() << at << ": a bold text's letters run together: " << u;
        ExpectWholeScreen("board_" + at, screen, game_program::PictureAt(base + ".vis", shot.frame),
                          [](const Box& b) { return b.x1 >= 512 || IsLogIntro(b); });
        // Whole on the board: inside the room's part of the window (the
        // view shows the room from window column -1 and row 20).
        // The board's texts (under the strip above the room) lie on the
        // board, and none runs into its plate's border: a line of its own
        // colour right under its last row of ink or over its first.
        std::erase_if(boxes, [](const Box& b) { return b.y1 < 20; });
        for (const Box& b : boxes) {
            if (b.text && visibility_check::TextBody(b) != "\"\"") {
                EXPECT_TRUE(b.x1 >= 0 && b.x2 <= 511 && b.y2 <= 308) << at << ": cut at an edge: " << b.what;
            }
        }
        for (const std::string& u : OnALineOfTheirColour(screen, boxes)) ADD_FAILURE() << at << ": on its plate's border: " << u;
        for (const std::string& u : visibility_check::UnderALineOfTheirColour(screen, boxes))
            ADD_FAILURE() << at << ": under its plate's border: " << u;
    }
    ExpectNothingLostInOneBit(name, walk, 1450, std::to_string(intro) + "," + std::to_string(board) + "," + std::to_string(hovered));
}

// A fixture screen of one colour, and a box of it filled with another.
Screen Ground(int w, int h, uint32_t colour) {
    Screen s;
    s.w = w, s.h = h;
    s.pixels.assign((size_t)w * (size_t)h, colour);
    return s;
}
void Fill(Screen* s, int x1, int y1, int x2, int y2, uint32_t colour) {
    for (int y = y1; y < y2; ++y)
        for (int x = x1; x < x2; ++x) s->pixels[(size_t)y * (size_t)s->w + (size_t)x] = colour;
}

// A fixture screen: a dark ground with a light button, a button drawn in the
// ground's own colour, a button on nothing but a backdrop's lone dots, a
// white text on a white strip and a black one on it.
TEST(Visibility, TheCheckFindsAControlDrawnInItsBackgroundsColour) {
    Screen s = Ground(120, 60, 0x202020);
    auto fill = [&](int x1, int y1, int x2, int y2, uint32_t c) { Fill(&s, x1, y1, x2, y2, c); };
    fill(10, 10, 40, 24, 0xC0C0C0);  // the light button
    fill(50, 10, 80, 24, 0x202020);  // the one in the ground's colour
    fill(0, 40, 120, 60, 0xFFFFFF);  // the white strip
    for (int x = 60; x < 90; x += 2) fill(x, 44, x + 1, 50, 0x000000);  // the black text's strokes
    for (int y = 27; y < 38; y += 4)
        for (int x = 88 + y % 8; x < 118; x += 4) fill(x, y, x + 1, y + 1, 0x303030);  // a quiet backdrop's dots
    std::vector<Box> boxes = {
        {false, 10, 10, 40, 24, "light button"},
        {false, 50, 10, 80, 24, "button in the ground's colour"},
        {true, 10, 44, 40, 50, "white text on white"},
        {true, 60, 44, 90, 50, "black text"},
        {false, 88, 26, 118, 38, "button on the backdrop's dots"},
    };
    std::vector<std::string> unseen = Unseen(s, boxes);
    ASSERT_EQ(unseen.size(), 3u);
    EXPECT_EQ(unseen[0].substr(0, 29), "button in the ground's colour");
    EXPECT_EQ(unseen[1].substr(0, 19), "white text on white");
    EXPECT_EQ(unseen[2].substr(0, 29), "button on the backdrop's dots");
    // The record's own lines read back as boxes, faded texts left out.
    std::string path = game_program::Home("visible_fixture") + ".vis";
    std::ofstream(path) << "control 50 10 80 24\ntext 10 44 40 50 FFFFFF 1.00 \"HELP\"\n"
                           "text 60 44 90 50 FFFFFF 0.10 \"FADING\"\n";
    std::vector<Box> read = ReadRecord(path);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(Unseen(s, read).size(), 2u);
    std::remove(path.c_str());
}

// One frame in the two looks: the two-bit picture's four greys, and the
// one-bit picture of it, where the two dark greys are one colour and the two
// light ones another. A dark grey sigil on the black ground and a black mark
// on a dark grey plate are lost there; a black square in a light ring, a
// light one and a dither's dots of dark grey are not.
TEST(Visibility, TheLookCheckFindsArtDrawnInTheColourOfItsGroundInTheOtherLook) {
    Screen two = Ground(120, 60, 0x000000);
    Fill(&two, 10, 10, 30, 14, 0x555555);  // the sigil's strokes, 80 pixels
    Fill(&two, 18, 14, 22, 30, 0x555555);
    Fill(&two, 40, 10, 70, 40, 0x555555);  // the plate
    Fill(&two, 45, 15, 55, 25, 0x000000);  // its mark
    Fill(&two, 80, 10, 94, 24, 0xAAAAAA);  // the ring
    Fill(&two, 82, 12, 92, 22, 0x000000);  // and the square in it
    Fill(&two, 100, 10, 110, 20, 0xFFFFFF);  // the light square
    for (int y = 44; y < 58; y += 2)
        for (int x = 2; x < 118; x += 2) Fill(&two, x, y, x + 1, y + 1, 0x555555);  // the dots
    Screen one = two;
    for (uint32_t& p : one.pixels) p = (p & 0xFF) < 0x80 ? 0x000000 : 0xFFFFFF;
    std::vector<Box> boxes = {{false, 0, 0, 120, 60, "sprite 0 0 120 60 \"spr_page\"", true},
                              {false, 38, 8, 72, 42, "sprite 38 8 72 42 \"spr_plate\"", true}};
    const std::vector<std::string> lost = visibility_check::LostInTheLook(two, one, boxes);
    ASSERT_EQ(lost.size(), 3u) << (lost.empty() ? "" : lost[0]);
    // The sigil, then the plate and its mark, each named by the smallest
    // sprite holding it.
    EXPECT_EQ(lost[0].substr(0, lost[0].find(':')), "\"spr_page\"") << lost[0];
    EXPECT_NE(lost[0].find("144 pixels at (10, 10)-(30, 30), 555555 beside 000000"), std::string::npos) << lost[0];
    EXPECT_EQ(lost[1].substr(0, lost[1].find(':')), "\"spr_plate\"") << lost[1];
    EXPECT_NE(lost[2].find("100 pixels at (45, 15)-(55, 25), 000000 beside 555555"), std::string::npos) << lost[2];
    // The one-bit picture against itself loses nothing; nor does the same
    // art drawn with light greys in place of the dark.
    EXPECT_TRUE(visibility_check::LostInTheLook(one, one, boxes).empty());
    Screen fixed = two;
    for (uint32_t& p : fixed.pixels)
        if (p == 0x555555) p = 0xAAAAAA;
    Screen fixedOne = fixed;
    for (uint32_t& p : fixedOne.pixels) p = (p & 0xFF) < 0x80 ? 0x000000 : 0xFFFFFF;
    EXPECT_TRUE(visibility_check::LostInTheLook(fixed, fixedOne, boxes).empty());
}

}  // namespace

namespace {

// Fixture screens of the faults the record's boxes alone let through, each
// found by the check that looks at the picture: a text recorded but covered
// by the next screen's art, a caption drawn bold a pixel apart in a font
// whose letters stand a pixel apart, and a placeholder label on a screen
// whose texts are still fading in (the record then holds none to judge).
TEST(Visibility, TheChecksOnThePictureFindWhatTheBoxesMiss) {
    Screen s = Ground(160, 60, 0x202020);
    auto fill = [&](int x1, int y1, int x2, int y2, uint32_t c) { Fill(&s, x1, y1, x2, y2, c); };
    // A screen's art over a recorded text: stripes of two greys, no white.
    for (int x = 0; x < 40; x += 4) fill(x, 0, x + 2, 12, 0x000000), fill(x + 2, 0, x + 4, 12, 0x555555);
    // "TTT", letters four pixels wide a pixel apart, drawn at x 50 and 51:
    // the copy fills each gap. Beside it the same drawn at 100 and 101 with
    // two pixels between the letters, which keep one clear.
    auto letters = [&](int x, int advance) {
        for (int k = 0; k < 3; ++k) fill(x + advance * k, 2, x + advance * k + 4, 3, 0xFFFFFF), fill(x + advance * k + 1, 3, x + advance * k + 2, 12, 0xFFFFFF);
    };
    for (int copy = 0; copy < 2; ++copy) letters(50 + copy, 5), letters(100 + copy, 6);
    // A placeholder label "S7" in the data file tool's 3 x 5 dots.
    const char* const label[5] = {".##.###", "#.....#", ".#...#.", "..#..#.", "##...#."};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            if (label[y][x] == '#') fill(20 + x, 40 + y, 21 + x, 41 + y, 0xFFFFFF);
    const std::vector<Box> boxes = {
        {true, 4, 2, 36, 10, "text 4 2 36 10 FFFFFF 1.00 \"COVERED\""},
        {true, 50, 2, 64, 12, "text 50 2 64 12 FFFFFF 1.00 \"TTT\""},
        {true, 51, 2, 65, 12, "text 51 2 65 12 FFFFFF 1.00 \"TTT\""},
        {true, 100, 2, 117, 12, "text 100 2 117 12 FFFFFF 1.00 \"TTT\""},
        {true, 101, 2, 118, 12, "text 101 2 118 12 FFFFFF 1.00 \"TTT\""},
    };
    // The box check passes all of them: each holds marks of two colours.
    EXPECT_TRUE(Unseen(s, boxes).empty());
    // The covered text has no ink of its colour.
    const std::vector<std::string> gone = visibility_check::InkGone(s, boxes);
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_NE(gone[0].find("COVERED"), std::string::npos) << gone[0];
    // Of the two bold captions only the one a pixel apart smears.
    const std::vector<std::string> smeared = visibility_check::Smeared(s, boxes);
    ASSERT_EQ(smeared.size(), 1u);
    EXPECT_EQ(smeared[0].rfind("text 51 ", 0), 0u) << smeared[0];
    // A record whose texts are all fading in judges nothing; the picture
    // still shows the label.
    const std::string path = game_program::Home("visible_fixture_fading") + ".vis";
    std::ofstream(path) << "text 20 40 40 50 FFFFFF 0.10 \"FADING IN\"\n";
    EXPECT_TRUE(ReadRecord(path).empty());
    const std::vector<std::string> labels = visibility_check::PlaceholderLabels(s);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0], "S7... at (20, 40)");
    std::remove(path.c_str());
}

}  // namespace

namespace {

// A record's text, control and plate for the fixtures, each given its
// place in the record.
Box TextBox(int x1, int y1, int x2, int y2, const char* body, int order, const char* colour = "FFFFFF") {
    char line[160];
    std::snprintf(line, sizeof line, "text %d %d %d %d %s 1.00 \"%s\"", x1, y1, x2, y2, colour, body);
    return Box{true, x1, y1, x2, y2, line, false, order};
}
Box ControlBox(int x1, int y1, int x2, int y2, int order) {
    return Box{false, x1, y1, x2, y2, "control " + std::to_string(x1) + " " + std::to_string(y1), false, order};
}
Box PlateBox(int x1, int y1, int x2, int y2, int order) {
    return Box{false, x1, y1, x2, y2, "sprite " + std::to_string(x1) + " " + std::to_string(y1), true, order};
}
bool Names(const std::vector<std::string>& found, const char* what) {
    return std::any_of(found.begin(), found.end(), [&](const std::string& f) { return f.rfind(what, 0) == 0; });
}

// The whole-screen checks on a fixture: a plate of three sprites side by
// side (one panel) on a backdrop sprite that covers the screen (no panel),
// a text that stays on the plate across its pieces and one whose ink runs
// past its right edge, a control inside the plate and one reaching past it,
// a control starting on its corner but lying mostly off it, a text in a
// control's box and one running out of it, two texts drawn over
// one another, a text drawn bold a pixel apart, a text hidden by a plate
// drawn over it before another text of its colour, and on a plain panel a
// text run across its button's border and one past its control but inside
// the button drawn.
TEST(Visibility, TheWholeScreenChecksFindTextsPastTheirBoxControlsPastTheirPanelAndTextsOverTexts) {
    Screen s = Ground(220, 110, 0x202020);
    auto fill = [&](int x1, int y1, int x2, int y2, uint32_t c) { Fill(&s, x1, y1, x2, y2, c); };
    fill(10, 10, 90, 50, 0x808080);                  // the plate of three pieces
    fill(15, 22, 60, 27, 0xFFFFFF);                  // "ACROSS": from the left cap into the middle
    fill(60, 36, 100, 41, 0xFFFFFF);                 // "PAST": out of the right cap
    fill(120, 60, 150, 66, 0xFFFFFF);                // "ONE"
    fill(130, 63, 160, 69, 0xFFFF00);                // "TWO", over it
    fill(100, 90, 131, 95, 0xFFFFFF);                // "BOLD" at x 100 and 101
    fill(150, 0, 200, 20, 0x808080);                 // the plate over "UNDER"
    fill(165, 8, 190, 14, 0xFFFFFF);                 // "ON TOP" on it
    fill(10, 80, 40, 100, 0x808080);                 // a button plate
    fill(14, 86, 46, 92, 0xFFFFFF);                  // "LONG LABEL", out of the button's control
    // A white button with a black border on a white panel, and "CUT" run
    // across its lower border; a white button drawn larger than its
    // control, and "WHOLE" past the control but inside the border.
    fill(150, 75, 215, 110, 0xFFFFFF);
    fill(150, 75, 215, 76, 0x000000), fill(150, 84, 215, 85, 0x000000);
    fill(150, 75, 151, 85, 0x000000), fill(214, 75, 215, 85, 0x000000);
    for (int x = 165; x < 195; x += 3) fill(x, 78, x + 2, 88, 0x000000);
    fill(150, 107, 215, 108, 0x000000), fill(150, 96, 151, 108, 0x000000), fill(214, 96, 215, 108, 0x000000);
    for (int x = 165; x < 195; x += 3) fill(x, 98, x + 2, 106, 0x000000);
    const std::vector<Box> boxes = {
        PlateBox(0, 0, 220, 110, 0),  // the backdrop
        PlateBox(10, 10, 20, 50, 1), PlateBox(20, 10, 80, 50, 2), PlateBox(80, 10, 90, 50, 3),
        TextBox(14, 20, 62, 30, "ACROSS", 4),
        TextBox(58, 34, 102, 44, "PAST", 5),
        ControlBox(30, 40, 85, 48, 6),   // inside the plate
        ControlBox(30, 12, 95, 20, 7),   // past its right edge by 5
        ControlBox(85, 45, 150, 60, 7),  // mostly off it: a control on its own
        TextBox(118, 58, 152, 68, "ONE", 8),
        TextBox(128, 61, 162, 71, "TWO", 9, "FFFF00"),
        TextBox(99, 88, 131, 97, "BOLD", 10), TextBox(100, 88, 132, 97, "BOLD", 11),
        TextBox(160, 5, 195, 16, "UNDER", 12),
        PlateBox(150, 0, 200, 20, 13),
        TextBox(163, 6, 192, 16, "ON TOP", 14),
        PlateBox(10, 80, 40, 100, 15),
        ControlBox(10, 80, 40, 100, 16),
        TextBox(12, 84, 48, 94, "LONG LABEL", 17),
        ControlBox(150, 75, 215, 85, 18),
        TextBox(160, 76, 200, 89, "CUT", 19, "000000"),
        ControlBox(150, 96, 215, 104, 20),
        TextBox(160, 97, 200, 107, "WHOLE", 21, "000000"),
    };
    const std::vector<std::string> past = visibility_check::PastTheirBox(s, boxes);
    ASSERT_EQ(past.size(), 3u) << ::testing::PrintToString(past);
    EXPECT_TRUE(Names(past, "text 160 76 200 89 000000 1.00 \"CUT\"  past control 150 75 by 3")) << past[2];
    EXPECT_TRUE(Names(past, "text 58 34 102 44 FFFFFF 1.00 \"PAST\"  past sprite 10 10 + its neighbours by 10")) << past[0];
    EXPECT_TRUE(Names(past, "text 12 84 48 94 FFFFFF 1.00 \"LONG LABEL\"  past ")) << past[1];
    const std::vector<std::string> outside = visibility_check::OutsideTheirPanel(s, boxes);
    ASSERT_EQ(outside.size(), 1u) << ::testing::PrintToString(outside);
    EXPECT_TRUE(Names(outside, "control 30 12  past sprite 10 10 + its neighbours by 5")) << outside[0];
    const std::vector<std::string> over = visibility_check::TextOverText(s, boxes);
    ASSERT_EQ(over.size(), 1u) << ::testing::PrintToString(over);
    EXPECT_TRUE(Names(over, "text 128 61 162 71 FFFF00 1.00 \"TWO\" over text 118 58")) << over[0];
    EXPECT_EQ(visibility_check::ScreenFaults(s, boxes).size(), 5u);
    // A panel whose plate's box reaches past the border its art draws: a
    // control across that border, and one clear of it.
    Screen edge = Ground(120, 60, 0x555555);
    Fill(&edge, 100, 0, 101, 60, 0xFFFFFF);   // the panel's right border
    Fill(&edge, 101, 0, 120, 60, 0x000000);   // the window beyond it
    Fill(&edge, 20, 20, 110, 32, 0x000000);   // a button plate drawn under the border
    Fill(&edge, 100, 20, 101, 32, 0xFFFFFF);
    const std::vector<Box> panel = {PlateBox(0, 0, 120, 60, 0), ControlBox(20, 20, 110, 32, 1), ControlBox(20, 40, 90, 52, 2)};
    const std::vector<std::string> across = visibility_check::AcrossAnEdge(edge, panel);
    ASSERT_EQ(across.size(), 1u) << ::testing::PrintToString(across);
    EXPECT_EQ(across[0], "control 20 20  across a line at x 100");
    // Without the plate drawn between them, "ON TOP" stands over "UNDER"'s
    // box, whose ink the picture cannot tell from its own.
    std::vector<Box> unplated = boxes;
    std::erase_if(unplated, [](const Box& b) { return b.plate && b.order == 13; });
    EXPECT_TRUE(Names(visibility_check::TextOverText(s, unplated), "text 163 6 192 16 FFFFFF 1.00 \"ON TOP\" over text 160 5"));
    // The record's plates read back only when asked for, in the record's order.
    const std::string path = game_program::Home("visible_fixture_plates") + ".vis";
    std::ofstream(path) << "sprite 0 0 10 10 \"panel\"\ncontrol 1 1 5 5\nrect 2 2 4 4\ntext 1 1 9 9 FFFFFF 1.00 \"A\"\n";
    EXPECT_EQ(ReadRecord(path).size(), 2u);
    const std::vector<Box> all = ReadRecord(path, true);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_TRUE(all[0].plate && !all[1].plate && all[2].plate && all[3].text);
    EXPECT_EQ(all[3].order, 3);
    std::remove(path.c_str());
}

}  // namespace

namespace {

// The whole-screen checks on what lies under a screen opened over another
// and on copies of one text: a panel's control reaching past its edge,
// then a sheet drawn over it in one-pixel strips (a waving backdrop), which
// hides it, and the same control under a frame round the whole view, clear
// within, which does not; a control a message plate pops up over, the
// plate's top edge across it; a text outlined by copies two pixels left and
// three right of the copy on top; a card number whose total is drawn again
// a pixel left of its end, bold; and a figure drawn across the end of a
// meter no taller than its letters.
TEST(Visibility, TheWholeScreenChecksLeaveOutWhatLiesUnderALaterSheetAndCopiesOfOneText) {
    Screen s = Ground(200, 120, 0x202020);
    auto fill = [&](int x1, int y1, int x2, int y2, uint32_t c) { Fill(&s, x1, y1, x2, y2, c); };
    fill(10, 10, 60, 40, 0x808080);  // the panel beneath, then the sheet over it
    fill(0, 0, 200, 60, 0x555555);
    // The message plate over the lower button's top, its top edge a white line.
    fill(100, 70, 180, 110, 0x808080);
    fill(110, 80, 170, 100, 0x000000);
    fill(90, 84, 190, 85, 0xFFFFFF), fill(90, 85, 190, 98, 0x555555);
    // "OUTLINE" in black over its white copies, "E12/180" with its bold
    // "180", and "5/20" over a meter's end.
    fill(20, 70, 60, 76, 0xFFFFFF), fill(22, 71, 58, 75, 0x000000);
    fill(20, 90, 54, 96, 0xFFFFFF);
    fill(60, 100, 80, 105, 0x808080), fill(76, 100, 96, 105, 0xFFFFFF);
    std::vector<Box> boxes = {
        PlateBox(10, 10, 60, 40, 0),
        ControlBox(20, 20, 70, 30, 1),  // past the panel by 10
    };
    for (int y = 0; y < 60; ++y) boxes.push_back(PlateBox(y % 2 ? -3 : 0, y, y % 2 ? 197 : 200, y + 1, (int)boxes.size()));
    const auto order = [&] { return (int)boxes.size(); };
    boxes.push_back(PlateBox(100, 70, 180, 110, order()));
    boxes.push_back(ControlBox(110, 80, 170, 100, order()));
    boxes.push_back(PlateBox(90, 84, 190, 98, order()));
    for (auto [x, y] : {std::pair{18, 68}, std::pair{23, 68}, std::pair{20, 66}, std::pair{20, 70}})
        boxes.push_back(TextBox(x, y, x + 40, y + 10, "OUTLINE", order()));
    boxes.push_back(TextBox(20, 68, 60, 78, "OUTLINE", order(), "000000"));
    boxes.push_back(TextBox(20, 88, 54, 98, "E12/180", order()));
    boxes.push_back(TextBox(39, 88, 53, 98, "180", order()));
    boxes.push_back(PlateBox(60, 100, 80, 105, order()));
    boxes.push_back(TextBox(76, 100, 96, 105, "5/20", order()));
    EXPECT_TRUE(visibility_check::ScreenFaults(s, boxes).empty()) << ::testing::PrintToString(visibility_check::ScreenFaults(s, boxes));
    // The control under the sheet is left out of the check, the plate's
    // own control and the texts are not.
    const std::vector<Box> seen = visibility_check::WithoutTheCovered(s, boxes);
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const Box& b) { return !b.text && !b.plate; }), 1);
    // Without the sheet the control reaches past its panel.
    std::vector<Box> bare(boxes.begin(), boxes.begin() + 2);
    EXPECT_TRUE(Names(visibility_check::OutsideTheirPanel(s, bare), "control 20 20  past sprite 10 10 by 10"));
    // A frame round the whole view, its box far past the picture's edges,
    // covers nothing: the control still reaches past its panel.
    bare.push_back(PlateBox(-120, -80, 320, 200, 2));
    EXPECT_EQ(visibility_check::ScreenFaults(s, bare).size(), 1u) << ::testing::PrintToString(visibility_check::ScreenFaults(s, bare));
    // Three copies of one text farther apart than an outline's, with no
    // copy between them, are different texts over one another.
    const std::vector<Box> apart = {TextBox(20, 68, 60, 78, "OUTLINE", 0), TextBox(26, 68, 66, 78, "OUTLINE", 1)};
    EXPECT_EQ(visibility_check::TextOverText(s, apart).size(), 1u);
}

}  // namespace

namespace {

// The letters-on-art check on a fixture: on a dark field a white line with
// a grey patch under its letters (a portrait in the page's picture), one
// over a dither of two-pixel dots, one outlined in black over the patch,
// and one under a white plate that hides it.
TEST(Visibility, TheLettersOnArtCheckFindsAPictureUnderALineButNotADither) {
    Screen s = Ground(160, 80, 0x555555);
    auto fill = [&](int x1, int y1, int x2, int y2, uint32_t c) { Fill(&s, x1, y1, x2, y2, c); };
    auto letters = [&](int x, int y) {
        for (int k = 0; k < 6; ++k) fill(x + 6 * k, y, x + 6 * k + 2, y + 8, 0xFFFFFF);
    };
    fill(20, 2, 40, 12, 0xAAAAAA), letters(10, 3);  // over the patch
    for (int y = 20; y < 30; y += 4)
        for (int x = 10 + (y / 4) % 2 * 2; x < 46; x += 4) fill(x, y, x + 2, y + 2, 0x000000);
    letters(10, 21);                                   // over the dither
    fill(20, 40, 40, 50, 0xAAAAAA), letters(10, 41);  // outlined
    fill(8, 58, 50, 70, 0xFFFFFF);                     // the plate over the last
    const std::vector<Box> boxes = {
        TextBox(10, 2, 46, 12, "PATCH", 0),  TextBox(10, 20, 46, 30, "DITHER", 1),
        TextBox(9, 40, 45, 50, "OUTLINED", 2, "000000"), TextBox(10, 40, 46, 50, "OUTLINED", 3),
        TextBox(10, 58, 46, 68, "HIDDEN", 4), PlateBox(8, 58, 50, 70, 5),
    };
    const std::vector<std::string> art = visibility_check::ArtInTheirLine(s, boxes);
    ASSERT_EQ(art.size(), 1u) << ::testing::PrintToString(art);
    EXPECT_TRUE(Names(art, "text 10 2 46 12 FFFFFF 1.00 \"PATCH\"  (")) << art[0];
}

}  // namespace

namespace {

// The whole-screen checks on what a later screen hides and on a backdrop
// drawn in tiles: a logo drawn under a page's sheet, a tile of the page
// starting on it and reaching past its foot; a backdrop of one sprite
// tiled twice with a strip drawn after it along its top, and a button
// reaching past its foot (the screen's backdrop, no panel); a box asked about before a sheet as large as the
// picture, under a band drawn over the sheet's top whose edge it crosses
// (the sheet's own edges lie on the picture's); and a name written small in
// white on a white band, under a large dark copy of it. A player sees none
// of these faults; each is found where the picture shows it.
TEST(Visibility, TheWholeScreenChecksLeaveOutPanelsUnderASheetAndTextsHiddenOnTheirColour) {
    // The logo and the page's sheet over it.
    Screen page = Ground(200, 120, 0x202020);
    Fill(&page, 0, 0, 200, 120, 0x000000);
    const std::vector<Box> logo = {PlateBox(90, 10, 130, 40, 0), PlateBox(0, 0, 200, 120, 1), ControlBox(95, 30, 115, 45, 2)};
    EXPECT_TRUE(visibility_check::ScreenFaults(page, logo).empty()) << ::testing::PrintToString(visibility_check::ScreenFaults(page, logo));
    const std::vector<Box> bare = {logo[0], logo[2]};
    EXPECT_TRUE(Names(visibility_check::OutsideTheirPanel(page, bare), "control 95 30  past sprite 90 10 by 5"));
    // The tiled backdrop: its tiles column by column, the backdrop, the
    // tiles and the backdrop again, then the strip above them; a button on
    // the tiles reaching past their foot.
    Screen tiled = Ground(240, 160, 0x555555);
    std::vector<Box> tiles;
    auto plate = [&](int x1, int y1, int x2, int y2, const char* sprite) {
        tiles.push_back(PlateBox(x1, y1, x2, y2, (int)tiles.size()));
        tiles.back().what += std::string(" \"") + sprite + "\"";
    };
    for (int copy = 0; copy < 2; ++copy) {
        for (int x = 0; x < 200; x += 50)
            for (int y = 10; y < 120; y += 55) plate(x, y, x + 50, y + 55, "tile");
        plate(0, 10, 201, 119, "backdrop");
    }
    plate(0, 0, 201, 10, "strip");
    tiles.push_back(ControlBox(150, 110, 180, 130, (int)tiles.size()));
    EXPECT_TRUE(visibility_check::ScreenFaults(tiled, tiles).empty()) << ::testing::PrintToString(visibility_check::ScreenFaults(tiled, tiles));
    // The box under the large sheet, the band across its top.
    Screen sheet = Ground(200, 120, 0x555555);
    Fill(&sheet, 0, 0, 200, 20, 0x000000);
    const std::vector<Box> corner = {ControlBox(150, 12, 195, 24, 0), PlateBox(0, 10, 200, 120, 1), PlateBox(0, 0, 230, 20, 2)};
    EXPECT_TRUE(visibility_check::ScreenFaults(sheet, corner).empty()) << ::testing::PrintToString(visibility_check::ScreenFaults(sheet, corner));
    EXPECT_TRUE(Names(visibility_check::OutsideTheirPanel(sheet, {corner[0], corner[2]}), "control 150 12  past sprite 0 0 by 4"));
    // The name on its band, and the same small name on the dark ground,
    // where its letters show under the large copy.
    Screen names = Ground(200, 120, 0x000000);
    Fill(&names, 10, 20, 120, 36, 0xFFFFFF);
    for (int x = 46; x < 88; x += 4) Fill(&names, x, 22, x + 2, 34, 0x000000);
    for (int x = 12; x < 50; x += 3) Fill(&names, x, 82, x + 2, 88, 0xFFFFFF);
    for (int x = 46; x < 88; x += 4) Fill(&names, x, 82, x + 2, 94, 0x555555);
    const std::vector<Box> band = {TextBox(12, 22, 50, 28, "Percival", 0), TextBox(30, 22, 90, 35, "Percival", 1, "000000")};
    EXPECT_TRUE(visibility_check::TextOverText(names, band).empty()) << ::testing::PrintToString(visibility_check::TextOverText(names, band));
    const std::vector<Box> shown = {TextBox(12, 82, 50, 88, "Percival", 0), TextBox(30, 82, 90, 95, "Percival", 1, "555555")};
    EXPECT_TRUE(Names(visibility_check::TextOverText(names, shown), "text 30 82 90 95 555555 1.00 \"Percival\" over text 12 82"))
        << ::testing::PrintToString(visibility_check::TextOverText(names, shown));
}

}  // namespace

namespace {

// A text off its plate, on fixtures: on a white page a dark help band and a
// white line written across it. Each case lays the band under the line's
// box (x 20 to 120) and says which end, if any, loses its letters to the
// page. The letters are strokes two pixels wide, four apart, so every end
// of a whole line shows ink. A line outlined by dark copies stands on its
// outline anywhere, and an end a plate drawn later covers (a curtain
// passing over the left of the line) is hidden, not off its plate.
TEST(Visibility, TheOffItsPlateCheckFindsALineWiderThanItsBand) {
    struct Case {
        const char* what;
        int bandFrom, bandTo;  // the band's columns
        bool outlined, curtain;
        const char* found;  // the end named, "" none
    } cases[] = {
        {"band wider than the line", 14, 126, false, false, ""},
        {"band as wide as the line", 20, 120, false, false, ""},
        {"line past both ends", 40, 100, false, false, "left"},
        {"line past the right end", 14, 100, false, false, "right"},
        {"outlined line past both ends", 40, 100, true, false, ""},
        {"line past both ends, a curtain over its left", 40, 100, false, true, "right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s = Ground(140, 40, 0xFFFFFF);
        Fill(&s, c.bandFrom, 10, c.bandTo, 30, 0x000000);
        for (int x = 20; x < 120; x += 4) Fill(&s, x, 14, x + 2, 24, 0xFFFFFF);
        std::vector<Box> boxes = {PlateBox(0, 0, 140, 40, 0), TextBox(20, 13, 120, 25, "HELP LINE", 2)};
        if (c.outlined) boxes.insert(boxes.begin() + 1, TextBox(21, 13, 121, 25, "HELP LINE", 1, "000000"));
        if (c.curtain) {
            Fill(&s, 0, 0, 60, 40, 0xFFFFFF);
            boxes.push_back(PlateBox(0, 0, 60, 40, 3));
        }
        const std::vector<std::string> off = visibility_check::OffTheirPlate(s, boxes);
        if (*c.found == 0) {
            EXPECT_TRUE(off.empty()) << ::testing::PrintToString(off);
        } else {
            ASSERT_EQ(off.size(), 1u) << ::testing::PrintToString(off);
            EXPECT_NE(off[0].find(std::string("off its plate at the ") + c.found), std::string::npos) << off[0];
        }
    }
}

// A page off the centre, on fixtures: a dark page with a light ring (its
// content) and a light strip across the top (no content: it is not named).
// The content's box is measured on the rows asked for, against the page's
// ground, and its middle must lie within four pixels of the centre.
TEST(Visibility, TheCentreCheckMeasuresTheNamedContentsInk) {
    struct Case {
        const char* what;
        int ringFrom;  // the ring's left column, 40 wide
        const char* found;  // what the check says
    } cases[] = {
        {"centred", 80, ""},
        {"four pixels right", 84, ""},
        {"six pixels left", 74, "the content (74-114) stands 6 pixels left of the centre 100"},
        {"far right", 140, "the content (140-180) stands 60 pixels right of the centre 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s = Ground(200, 100, 0x000000);
        Fill(&s, 0, 0, 200, 8, 0xFFFFFF);
        Fill(&s, c.ringFrom, 40, c.ringFrom + 40, 80, 0xAAAAAA);
        Fill(&s, c.ringFrom + 4, 44, c.ringFrom + 36, 76, 0x000000);
        // The content's sprite box is wider than its ink, as a sheet's is.
        const std::vector<Box> content = {PlateBox(0, 0, 200, 100, 1)};
        EXPECT_EQ(visibility_check::OffCentre(s, content, 100, 20, 100), c.found);
    }
    Screen empty = Ground(200, 100, 0x000000);
    EXPECT_EQ(visibility_check::OffCentre(empty, {PlateBox(0, 0, 200, 100, 1)}, 100, 20, 100), "no content on the page");
}


// A text on a ground of its own side of the one-bit line, on fixtures: a
// line of strokes in one grey over a plate of another, each pair as the
// one-bit look prints it (#000 and #555 dark, #aaa and #fff light). A ground
// outside the four greys is not judged, nor a line outlined in another
// colour.
TEST(Visibility, TheOwnSideCheckFindsATextTheOneBitLookPrintsOnItsOwnColour) {
    struct Case {
        uint32_t ink, plate;
        const char* colour;
        bool outlined, found;
    } cases[] = {
        {0x000000, 0x555555, "000000", false, true},  {0x000000, 0xAAAAAA, "000000", false, false},
        {0xFFFFFF, 0xAAAAAA, "FFFFFF", false, true},  {0xFFFFFF, 0x555555, "FFFFFF", false, false},
        {0x000000, 0x3A5F2B, "000000", false, false}, {0x000000, 0x555555, "000000", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.colour) + (c.outlined ? " outlined" : ""));
        Screen s = Ground(80, 30, c.plate);
        for (int x = 10; x < 70; x += 4) Fill(&s, x, 10, x + 2, 20, c.ink);
        std::vector<Box> boxes = {TextBox(10, 9, 70, 21, "HINT", 1, c.colour)};
        if (c.outlined) boxes.insert(boxes.begin(), TextBox(11, 9, 71, 21, "HINT", 0, c.ink ? "000000" : "FFFFFF"));
        EXPECT_EQ(visibility_check::OnTheirOwnSide(s, boxes).size(), c.found ? 1u : 0u);
    }
}


// The placeholder check over a record's frame lines: a listed frame drawn
// fails by its sprite, frame and kind, once however often it is drawn; a
// frame listed dead that is drawn fails as a frame drawn after all; a frame
// the tool does not list (drawn, or the screen's chrome) passes. The list
// is the data tool's file as it reads.
TEST(Visibility, APlaceholderOrDeadFrameDrawnIsNamed) {
    const std::string base = game_program::Home("visible_fixture_placeholders");
    std::ofstream(base + ".txt") << "# SPRITE FRAME NAME KIND\n130 5 spr_130 labelled-backdrop\n"
                                    "130 6 spr_130 dead\n147 0 spr_147 label-card\n3 0 spr_003 seeded-icon\n"
                                    "3 2 spr_003 dead\n";
    std::ofstream(base + ".vis") << "sprite 0 0 10 10 \"spr_147\"\nframe \"spr_147\" 0\nframe \"spr_130\" 5\n"
                                    "frame \"spr_130\" 6\nframe \"spr_130\" 7\nframe \"spr_003\" 1\nframe \"spr_003\" 0\n"
                                    "frame \"spr_147\" 0\n";
    const auto& listed = visibility_check::PlaceholderFrames(base + ".txt");
    EXPECT_EQ(listed.size(), 5u);
    EXPECT_EQ(visibility_check::DrawnFrames(base + ".vis").size(), 7u);
    EXPECT_EQ(visibility_check::PlaceholdersDrawn(base + ".vis", listed),
              (std::vector<std::string>{"spr_147 frame 0 (label-card)", "spr_130 frame 5 (labelled-backdrop)",
                                        "spr_130 frame 6 (listed dead, yet drawn)", "spr_003 frame 0 (seeded-icon)"}));
    for (const char* ext : {".txt", ".vis"}) std::remove((base + ext).c_str());
}

// The data tool's list beside the data file holds the labels the screens
// showed by mistake no more: the give-up meter, the thrown object and the
// glitch flash are the screens' own art, and the mods tab's icon frame and
// the fight's darkening sheet are plain chrome, as are the seeded splats of
// a hit. Its kinds are the tool's.
TEST(Visibility, TheDataToolsPlaceholderListLeavesOutTheScreensChrome) {
    const auto& listed = visibility_check::PlaceholderFrames();
    ASSERT_FALSE(listed.empty()) << "no " KV_BUILD_DIR "/placeholders.txt";
    for (const visibility_check::FrameName& f :
         {visibility_check::FrameName{"spr_giveup_meter", 0}, {"spr_giveup_meter", 9}, {"spr_147", 0}, {"spr_182", 0},
          {"spr_023", 0}, {"spr_109", 0}, {"spr_bloodsplat", 0}, {"spr_splatter", 2}})
        EXPECT_EQ(listed.count(f), 0u) << f.sprite << " " << f.frame;
    const std::set<std::string> kinds = {"label-card",  "labelled-backdrop", "labelled-frame",   "seeded-icon",     "seeded-sigil",
                                         "card-face",   "icon-on-drawing",   "sigil-on-drawing", "dead"};
    for (const auto& [f, kind] : listed) EXPECT_EQ(kinds.count(kind), 1u) << f.sprite << " frame " << f.frame << ": " << kind;
}

// The frames of a placeholder list's lines that are not dead, by sprite and
// kind: "SPRITE NAME KIND: frames A-B, C" for each run of them.
std::vector<std::string> PlaceholdersLeft(const std::string& path) {
    std::map<std::pair<int, std::string>, std::pair<std::string, std::vector<int>>> left;  // (sprite, kind) -> name, frames
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        int sprite = 0, frame = 0;
        std::string name, kind;
        if (line.empty() || line[0] == '#' || !(words >> sprite >> frame >> name >> kind) || kind == "dead") continue;
        auto& [n, frames] = left[{sprite, kind}];
        n = name;
        frames.push_back(frame);
    }
    std::vector<std::string> out;
    for (const auto& [key, entry] : left) {
        const auto& [name, frames] = entry;
        std::string runs;
        for (size_t i = 0; i < frames.size();) {
            size_t j = i;
            while (j + 1 < frames.size() && frames[j + 1] == frames[j] + 1) ++j;
            runs += (runs.empty() ? "" : ", ") + std::to_string(frames[i]) + (j > i ? "-" + std::to_string(frames[j]) : "");
            i = j + 1;
        }
        out.push_back(std::to_string(key.first) + " " + name + " " + key.second + ": frames " + runs);
    }
    return out;
}

// The list's reading: dead frames are left out, the rest named by sprite and
// kind in runs of frames.
TEST(Visibility, ThePlaceholdersLeftAreNamedBySpriteKindAndFrames) {
    const std::string path = game_program::Home("visible_fixture_left") + ".txt";
    std::ofstream(path) << "# SPRITE FRAME NAME KIND\n25 0 spr_025 seeded-icon\n25 1 spr_025 seeded-icon\n25 2 spr_025 dead\n"
                           "25 3 spr_025 seeded-icon\n25 4 spr_025 card-face\n9 0 spr_009 dead\n";
    EXPECT_EQ(PlaceholdersLeft(path),
              (std::vector<std::string>{"25 spr_025 card-face: frames 4", "25 spr_025 seeded-icon: frames 0-1, 3"}));
    std::remove(path.c_str());
}

// Every frame the data tool still makes up from the content (a label, a card
// face, a seeded icon or sigil, with or without a drawing under it) is drawn
// by now, or is dead art no code path draws: each left is named, by sprite,
// its name, its kind and its frames.
TEST(Visibility, ThePlaceholderListBuiltFromTheContentHoldsOnlyDeadFrames) {
    ASSERT_FALSE(visibility_check::PlaceholderFrames().empty()) << "no " KV_BUILD_DIR "/placeholders.txt";
    for (const std::string& left : PlaceholdersLeft(KV_BUILD_DIR "/placeholders.txt"))
        ADD_FAILURE() << "still a placeholder: sprite " << left;
}

}  // namespace

}  // namespace visibility_test

namespace visibility_test {
namespace {

// The no-plate check on fixtures: a line of white strokes over a ground,
// each as a screen draws one. A plain plate and a regular dither (the 4 x 4
// checker of a mid-grey, at scale 1 and 2) are grounds; a picture's shading
// in blocks of uneven size under the line, and a frame's grey corner run
// through its first letters, are not. A line outlined in black keeps its ring,
// judged past it; one under a later sheet shows the sheet and is left out,
// and so is one two thirds under a curtain closing over it in one-row strips
// (a room's transition), the rest on shading.
TEST(Visibility, TheNoPlateCheckFindsALineWrittenOnAPicture) {
    enum Under { kPlate, kDither, kDither2, kShading, kCorner };
    struct Case {
        const char* name;
        Under under;
        bool outlined, sheet, found;
        bool curtain = false;
    } cases[] = {
        {"plate", kPlate, false, false, false},     {"dither", kDither, false, false, false},
        {"dither at scale 2", kDither2, false, false, false}, {"shading", kShading, false, false, true},
        {"corner", kCorner, false, false, true},    {"outlined on a plate", kPlate, true, false, false},
        {"outlined on shading", kShading, true, false, true}, {"shading under a sheet", kShading, false, true, false},
        {"shading two thirds under a closing curtain", kShading, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen s = Ground(120, 40, 0x555555);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x) {
                const int scale = c.under == kDither2 ? 2 : 1;
                const bool odd = (x / scale + y / scale) % 2;
                if (c.under == kDither || c.under == kDither2) Fill(&s, x, y, x + 1, y + 1, odd ? 0xAAAAAA : 0x555555);
                // Blocks whose sizes run 1 to 5 pixels, in three greys.
                if (c.under == kShading) Fill(&s, x, y, x + 1, y + 1, (x * x / 7 + y * 3 / 2) % 3 == 0 ? 0xAAAAAA : (x / 5 + y / 3) % 2 ? 0x000000 : 0x555555);
            }
        if (c.under == kCorner) Fill(&s, 0, 13, 42, 16, 0xAAAAAA), Fill(&s, 39, 0, 42, 16, 0xAAAAAA);
        for (int x = 10; x < 70; x += 6) Fill(&s, x, 10, x + 2, 20, 0xFFFFFF);
        if (c.outlined)
            for (int x = 10; x < 70; x += 6) Fill(&s, x - 1, 9, x, 21, 0x000000), Fill(&s, x + 2, 9, x + 3, 21, 0x000000);
        std::vector<Box> boxes = {TextBox(10, 9, 70, 21, "LINE", 1)};
        if (c.outlined) boxes.insert(boxes.begin(), TextBox(9, 9, 69, 21, "LINE", 0, "000000"));
        if (c.sheet) {
            Fill(&s, 0, 0, 120, 40, 0x000000);
            boxes.push_back(PlateBox(0, 0, 120, 40, 2));
        }
        if (c.curtain)
            for (int y = 0; y < 17; ++y) {
                Fill(&s, 0, y, 120, y + 1, 0x555555);
                boxes.push_back(PlateBox(0, y, 120, y + 1, 2 + y));
            }
        const std::vector<std::string> found = visibility_check::OnAPictureWithoutAPlate(s, boxes);
        ASSERT_EQ(found.size(), c.found ? 1u : 0u) << ::testing::PrintToString(found);
        if (c.found) {
            EXPECT_TRUE(Names(found, "text 10 9 70 21 FFFFFF 1.00 \"LINE\"  (")) << found[0];
        }
    }
}

}  // namespace
}  // namespace visibility_test
