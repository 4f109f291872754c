// The example mods as a player meets them in the real program: the event
// and the enemy in the save folder's "custom" folder, the title menu's mods
// tab with their rows, the event's details under the pointer, a right click
// on each row for its preview and "back", the mods-only switch with its
// counts, "bye"; then a new endless run whose downtown deck, with mods only,
// holds the character's own card and the example event: the first card
// played out, downtown again, the example event's card with its picture,
// its open option and its locked one, option A's failure handing over to
// the event it names, whose one option hands over to the fight with the
// example enemy; the fight, the win and the item it gives, which opens the
// example event's locked option when downtown deals it again, and that
// option's outcome with its prize in the result line. And the apartment's
// custom-mystery page with the example mystery mod: its line, the hover
// panel, the press that starts it. Each pictured screen is held to the
// visibility check.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GamePicture.h"
#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace modsroad_program_test {
namespace {

using game_program::At;
using game_program::Clicks;

std::string Example(const std::string& path) {
    std::ifstream in(KV_SOURCE_DIR "/game/mods/examples/" + path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A walk from the title menu's first press on, with every step from frame
// `from` on put `by` frames later: the mods tab's steps go before the run's.
std::string Later(const std::string& walk, int from, int by) {
    static const std::regex step("^at frame ([0-9]+) ");
    std::istringstream in(walk);
    std::string out;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, step) && std::stoi(m[1]) >= from)
            line = "at frame " + std::to_string(std::stoi(m[1]) + by) + " " + m.suffix().str();
        out += line + "\n";
    }
    return out;
}

// The mods tab's steps (rows 24 high from y 31; the event is row 0, the
// event it hands over to row 1, the enemy row 2), then 230 frames later the endless run's road to its map,
// downtown and "investigate"; the character's own downtown card's first
// option and "move on"; downtown again and "investigate"; the example
// event's option A, its hand-over to what follows, that card's one
// option and its hand-over to the fight; the fight's intro, three turns of
// three kicks and "launch", "leave the fight"; downtown and "investigate"
// once more, and the example event's option B.
constexpr int kLater = 230;
constexpr std::pair<int, int> kDowntown{339, 179}, kInvestigate{223, 258}, kOptionA{128, 248}, kOptionB{384, 248},
                               kMoveOn{256, 248}, kFollow{255, 273}, kIntro{256, 144}, kKick{453, 216}, kLaunch{317, 259},
                               kLeave{400, 255};

std::string ModsRoadWalk() {
    std::string walk = Later(game_program::EndlessMapWalk(), 200, kLater) +
                       Clicks({{200, {79, 293}}}) + "at frame 232 move " + At(500, 43) + "\n" +
                       "at frame 245 click " + At(500, 43) + " right\n" +  // the event's preview
                       Clicks({{305, {590, 13}}}) + "at frame 310 move " + At(500, 91) + "\n" +
                       "at frame 315 click " + At(500, 91) + " right\n" +  // the enemy's preview
                       Clicks({{375, {590, 13}}, {385, {351, 133}}, {398, {378, 8}},  // back, mods only, bye
                               {1760 + kLater, kDowntown}, {1790 + kLater, kInvestigate}, {2150, kOptionA}, {2210, kMoveOn},
                               {2260, kDowntown}, {2290, kInvestigate}, {2430, kOptionA}, {2500, kFollow}, {2600, kFollow},
                               {2640, kFollow}, {2720, kIntro}});
    // A turn every 110 frames; the moss man falls in the third.
    for (int turn = 0; turn < 3; ++turn) {
        const int at = 2780 + 110 * turn;
        walk += Clicks({{at, kKick}, {at + 6, kKick}, {at + 12, kKick}, {at + 30, kLaunch}});
    }
    return walk + Clicks({{3110, kLeave}, {3180, kDowntown}, {3210, kInvestigate}, {3350, kOptionB}}) + "at frame 3420 end\n";
}

TEST(ModsRoadProgram, TheExampleModsInTheModsTabThenTheEventDealtDowntownWithModsOnly) {
    const std::string name = "mods_road", base = game_program::Home(name);
    const std::vector<int> title = {240, 300, 370, 392}, run = {2420, 2470, 2560, 2630, 2710, 2800, 3100, 3340, 3410};
    std::vector<int> frames = title;
    frames.insert(frames.end(), run.begin(), run.end());
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* f : {"lamplighter.ekr", "lamplighter_dark.ekr", "lamplighter.png", "lamplighter.ogg", "mossman.ekr", "mossman_a.png", "mossman_b.png"})
        files.push_back({std::string("custom/") + f, Example(std::string("custom/") + f)});
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, ModsRoadWalk(), 3420, base + ".png", game_program::kEndlessSave, environment, "", files),
              0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("is not built yet: it is pending"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    // The list: both rows; the event's row under the pointer gives its
    // author in the details line (the file has no "about").
    shows(240, R"("\"THE LAMPLIGHTER\" [by Keldraven]")");
    shows(240, R"("\"MOSS MAN\" [by Keldraven]")");
    shows(240, "\"Keldraven\"");
    lacks(240, "mods in this folder");
    // The event's preview: its card with both options open (no locks on the
    // title menu), the item its B needs, its author and its file.
    shows(300, "\"THE LAMPLIGHTER\"");
    shows(300, "\"Ask him why\"");
    shows(300, "\"Play him the tape\"");
    shows(300, "\"CASSETTE A\"");
    shows(300, "\"by: Keldraven\"");
    shows(300, "lamplighter.ekr");
    // The enemy's preview: name, health, damage, power, its intro and hits.
    shows(370, "\"Moss Man\"");
    shows(370, "\"14\"");
    shows(370, "\"-1STA\"");
    shows(370, "\"6\"");
    shows(370, "\"It smells of rain and old bark.\"");
    shows(370, "\"INTRO: Something green unfolds itself from the roots of\"");
    shows(370, "hit1: The moss man lashes you with a wet branch.");
    // Back on the list, mods only: the counts, the event downtown and the
    // enemy in the forest; the footer's count off the rows.
    shows(392, "DOWNTOWN: 1 (+0)");
    shows(392, "FOREST: 0 (+1)");
    shows(392, "\"3 mods in this folder.\"");

    // Downtown's second card is the example event: its text, its picture's
    // place, option A open and B behind its locked text.
    shows(2420, "\"THE LAMPLIGHTER\"");
    shows(2420, "An old man lights the street lamps");
    shows(2420, "\"Ask him why\"");
    shows(2420, "\"Play him the tape (needs a\"");
    shows(2420, "\"cassette)\"");
    lacks(2420, "\"Play him the tape\"");
    game_program::Picture card;
    ASSERT_TRUE(card.Load(game_program::PictureAt(base + ".png", 2420)));
    EXPECT_GT(card.Colours(20, 60, 205, 210), 2) << "the event's own picture in its window";
    // Option A's charisma test fails on this seed: its failure text and the
    // one button, which hands over to the file the failure names.
    shows(2470, "\"CHARISMA FAILED\"");
    shows(2470, "He does not answer. The lamp hisses");
    shows(2470, "\"See what follows\"");
    // The file it names plays on a card of its own, whose one option hands
    // over to the fight the last file names: the moss man's intro, his
    // pictures found beside his file.
    lacks(2560, "THE LAMPLIGHTER");
    shows(2560, "\"THE DARK STREET\"");
    shows(2560, "The last lamp is out.");
    shows(2630, "It comes at you out of the dark.");
    shows(2630, "\"Face what comes\"");
    lacks(2710, "THE DARK STREET");
    shows(2710, "Something green unfolds itself from the roots of the old oak.");
    EXPECT_EQ(log.find("lies in no mod folder"), std::string::npos) << log;
    // The fight: the moss man's name, health and hit, his picture drawn,
    // three kicks planned for the first turn's "launch".
    for (const char* what : {"\"Moss Man\"", "\"14\"", "\"-1STA\"", "\"KICK\"", "\"LAUNCH\"", "\"165 /200\""})
        shows(2800, what);
    game_program::Picture fight;
    ASSERT_TRUE(fight.Load(game_program::PictureAt(base + ".png", 2800)));
    EXPECT_GT(fight.Colours(60, 60, 140, 180), 2) << "the moss man's picture";
    EXPECT_NE(log.find("[combat]: combat begins!"), std::string::npos) << log;
    // He falls in the third turn: the win's message and its way out.
    shows(3100, "\"You defeated Moss Man. [+8 EXP]\"");
    shows(3100, "\"LEAVE THE FIGHT\"");
    lacks(3100, "\"LAUNCH\"");
    // Downtown deals the example event again: the cassette the moss man
    // gave is held, so option B is open.
    for (const char* what : {"\"THE LAMPLIGHTER\"", "\"CASSETTE A\"", "\"Ask him why\"", "\"Play him the tape\""})
        shows(3340, what);
    lacks(3340, "needs a");
    lacks(3340, "\"Moss Man\"");
    // Option B's story test passes: its outcome and its prize of funds in
    // the result line, the one button left.
    shows(3410, "\"He listens with his eyes closed, then\"");
    shows(3410, "\"(+2 funds)\"");
    shows(3410, "\"Move on\"");
    lacks(3410, "\"Play him the tape\"");

    for (int f : title) game_program::ExpectTitleFrameSeen(base, f);
    for (int f : run) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(game_program::ExpectFrameSeen(base, f, false, true));
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
    }
}

// The mystery's own small picture beside its line (28 x 27): a light ring
// on a dark ground.
std::string MysteryPicture() {
    const int w = 28, h = 27;
    std::vector<uint32_t> pixels((size_t)w * h, 0xff303030u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = x - w / 2, dy = y - h / 2, r = dx * dx + dy * dy;
            if (r > 60 && r < 110) pixels[(size_t)y * w + x] = 0xffe0e0e0u;
        }
    const std::string path = game_program::Home("mods_mystery_picture") + ".png";
    game_picture::WritePng(path, pixels, w, h);
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// From the title to the apartment (the circle's pages, the town's "home",
// the mailbox's "continue"), then the room's custom-mystery button; the
// pointer on the example's line, then its press.
TEST(ModsRoadProgram, TheApartmentsCustomMysteryPageListsTheExampleAndStartsIt) {
    const std::string name = "mods_mystery_home", base = game_program::Home(name);
    const std::vector<int> frames = {1340, 1360, 1500};
    const std::string walk = game_program::CircleWalk() + Clicks({{1200, {88, 17}}, {1250, {417, 189}}, {1310, {60, 256}}}) +
                             "at frame 1345 move " + At(180, 45) + "\n" + Clicks({{1370, {180, 45}}}) + "at frame 1510 end\n";
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, walk, 1510, base + ".png", game_program::kTwoBitSave, environment, "",
                                    {{"mystery/tide_bell.ekr", Example("mystery/tide_bell.ekr")},
                                     {"mystery/tide_bell.png", MysteryPicture()}}),
              0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find("mystery loaded: The Tide Bell"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    // The page: the example's line, no panel until the pointer is on it.
    shows(1340, "\"CUSTOM MYSTERIES\"");
    shows(1340, "\"The Tide Bell\"");
    shows(1340, "\"Author: Ilse Varn\"");
    lacks(1340, "Progress steps");
    // The panel: its board slot, its steps and its description.
    shows(1360, "\"(Board slot ");
    shows(1360, "\"Progress steps: 3\"");
    shows(1360, "\"A drowned bell rings under the\"");
    // The press starts the custom mystery: its intro page and its button,
    // its status card A held from the start, the page gone.
    shows(1500, "\"At the lowest ebb of the night the\"");
    shows(1500, "\"BEGIN THE INVESTIGATION\"");
    shows(1500, "\"SALT IN THE EARS\"");
    lacks(1500, "CUSTOM MYSTERIES");
    for (int f : frames) {
        SCOPED_TRACE(f);
        ASSERT_TRUE(game_program::ExpectFrameSeen(base, f, false, true));
    }
}

// The example mystery cut short after its [mystery] section, as a player
// may find a file half copied, and without the picture it names: its line
// on the apartment's page shows its name and author (the card-sized "no
// picture" sprite covered them), and its press starts the mystery on an
// intro card of one empty page with its start button (a file with no intro
// page stopped the game with a script error). The page is held to the
// visibility check.
TEST(ModsRoadProgram, AMysteryCutShortWithoutItsPictureStillListsAndStarts) {
    const std::string name = "mods_mystery_cut", base = game_program::Home(name);
    std::string file = Example("mystery/tide_bell.ekr");
    file = file.substr(0, file.find("[intro]"));
    const std::vector<int> frames = {1340, 1500};
    const std::string walk = game_program::CircleWalk() + Clicks({{1200, {88, 17}}, {1250, {417, 189}}, {1310, {60, 256}}}) +
                             "at frame 1345 move " + At(180, 45) + "\n" + Clicks({{1370, {180, 45}}}) + "at frame 1510 end\n";
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, walk, 1510, base + ".png", game_program::kTwoBitSave, environment, "",
                                    {{"mystery/tide_bell.ekr", file}}),
              0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);
    shows(1340, "\"The Tide Bell\"");
    shows(1340, "\"Author: Ilse Varn\"");
    {
        std::ifstream record(game_program::PictureAt(base + ".vis", 1340));
        for (std::string line; std::getline(record, line);)
            EXPECT_EQ(line.find("\"spr_228\""), std::string::npos) << "a card-sized picture on the line: " << line;
    }
    shows(1500, "\"BEGIN THE INVESTIGATION\"");
    lacks(1500, "CUSTOM MYSTERIES");
    ASSERT_TRUE(game_program::ExpectFrameSeen(base, 1340, false, true));
}

}  // namespace
}  // namespace modsroad_program_test
