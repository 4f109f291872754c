// The crimson cape mystery played from the title in the real program, with a
// save whose achievements let the board offer the mysteries that wait for
// them, seeded so that the board offers it in its first slot: the quest's
// two intro pages and its "begin", then the stage book's road on the town
// map, each stage's place investigated and its card answered (the school,
// downtown, the school, the hospital, the school with the specimen's fight,
// downtown, the school with the toilet ghost's fight won by the spiritual
// moves), the eighth stage's solution, its card and the last stall's
// question; then the answer, the red cape's fight won with a katana, the
// closing card and the town after it. The run is an easy one (the character
// screen's difficulty button four times: 21 stamina and reason), and the
// katana is the developer's item prompt's: a level-1 character without them
// loses the last fight. Each pictured screen is held to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace mystery09_program_test {

namespace {

using game_program::Clicks;

const std::string kCrimsonSave = std::string(game_program::kTwoBitSave) + "[achievement]\n6,7=\"" + kv_token::kAchiev[6][7] +
                                 "\"\n11,1=\"" + kv_token::kAchiev[11][1] + "\"\n";

// The town map's places, its "investigate", a card's first option and its
// "move on"; the fight's launch.
constexpr std::pair<int, int> kSchool{318, 200}, kDowntown{340, 180}, kHospital{340, 200}, kInvestigate{223, 258},
    kFirstOption{106, 267}, kMoveOn{256, 267}, kLaunch{317, 259};

std::string Click(int f, std::pair<int, int> at) { return Clicks({{f, at}}); }
std::string Move(int f, std::pair<int, int> at) {
    return "at frame " + std::to_string(f) + " move " + game_program::At(at.first, at.second) + "\n";
}

// A stage: its place on the map, "investigate", the card's first option and
// "move on".
std::string Stage(int f, std::pair<int, int> place) {
    return Click(f, place) + Click(f + 30, kInvestigate) + Click(f + 170, kFirstOption) + Click(f + 230, kMoveOn);
}

// Fight turns, one every 110 frames: the moves and "launch" five frames
// apart, or, after a tab, three frames apart.
std::string Turns(int from, int n, std::pair<int, int> tab, const std::vector<std::pair<int, int>>& moves) {
    std::string out;
    const int step = tab.first ? 3 : 5;
    for (int i = 0; i < n; ++i) {
        int f = from + 110 * i, at = tab.first ? f + step : f;
        if (tab.first) out += Click(f, tab);
        for (const auto& m : moves) out += Click(at, m), at += step;
        out += Click(at, kLaunch);
    }
    return out;
}

std::string CrimsonWalk() {
    const std::pair<int, int> kick{453, 216}, spiritual{340, 238}, offensive{320, 218}, weapon{474, 216},
        defensive{320, 237}, dodge{453, 237};
    std::string easy;
    for (int f : {852, 854, 856, 858}) easy += Click(f, {215, 319});
    // The red cape's fight: each turn the katana's blow and a dodge.
    std::string fight;
    for (int i = 0; i < 6; ++i) {
        int f = 7210 + 110 * i;
        fight += Clicks({{f, offensive}, {f + 4, weapon}, {f + 8, defensive}, {f + 12, dodge}, {f + 16, kLaunch}});
    }
    return game_program::ToTheBoard() + easy + game_program::DeveloperMode() + Move(1405, {225, 78}) +
           // The first case, its page arrow, "begin"; the map's tip put away.
           Clicks({{1420, {225, 78}}, {1530, {266, 233}}, {1600, {394, 248}}, {1760, {378, 155}}}) +
           // Stage 1 at the school: the card's door closed, "move on".
           Click(1790, kSchool) + Click(1850, kInvestigate) + Click(1990, {380, 267}) + Click(2050, kMoveOn) +
           Stage(2150, kDowntown) + Stage(2480, kSchool) + Stage(2810, kHospital) +
           // Stage 5 at the school deals the specimen: kicked down, its reward taken.
           Stage(3140, kSchool) + Turns(3470, 8, {0, 0}, {kick, kick, kick}) +
           // Stage 6 downtown: a card with "move on" only, and the next one.
           Stage(4400, kDowntown) + Click(4730, kMoveOn) +
           // Stage 7 at the school: the stall opened, the ghost fought with the spiritual moves.
           Stage(4800, kSchool) + Click(5130, {256, 144}) + Click(5180, spiritual) + Move(5190, kick) +
           Turns(5200, 10, spiritual, {kick, {475, 216}, {497, 216}, {453, 238}}) +
           // The katana from the item prompt (keypad 0, its name, keypad 0),
           // its entry on the items tab, "equip" on its card, the card closed.
           "at frame 6330 key 96 tap\nat frame 6335 type KATANA\nat frame 6340 key 96 tap\n" +
           Clicks({{6350, {590, 42}}, {6365, {53, 187}}, {6385, {412, 185}}}) +
           // Stage 8: the solution, its card's "open the door".
           Move(6410, kInvestigate) + Click(6420, kInvestigate) + Click(6600, {300, 260}) +
           // The last stall: "red", the card's "move on", the toilet's first choice.
           Clicks({{6720, {106, 267}}, {6900, {87, 248}}, {7100, {256, 248}}}) + fight +
           // "Leave the fight", the closing card's "close the case".
           Click(7900, kLaunch) + Click(8010, {393, 267}) + "at frame 8120 end\n";
}

TEST(Mystery09Program, TheCrimsonCapeIsPlayedFromTheBoardThroughItsEightStagesAndLastFightToTheTown) {
    const std::string name = "crimson_road", base = game_program::Home(name);
    const std::vector<int> frames = {1595, 2145, 2805, 3800, 4390, 5400, 6415, 6595, 6690, 7190, 7870, 8000, 8110};
    std::string environment = game_program::Seed(3) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, CrimsonWalk(), 8120, base + ".png", kCrimsonSave, environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    shows(1595, "This week a student went in there");
    // The stage book's pages: what the last stage found, where the next one is.
    shows(2145, "A student admits she");
    shows(2145, "Her friends hang out");
    shows(2805, "The caretaker tells you");
    shows(2805, "still at the hospital,");
    shows(3800, "You defeated FORGOTTEN SPECIMEN.");
    shows(4390, "Someone downtown keeps");
    shows(5400, "TOILET GHOST");
    shows(6415, "< SOLUTION >");
    shows(6415, "THE OLD SCHOOL TOILET");
    lacks(6415, "LAUNCH");
    shows(6595, "THE OLD TOILET");
    shows(6595, "Open the door");
    shows(6690, "THE LAST STALL");
    shows(6690, "Answer \\\"red\\\"");
    shows(7190, "ROZ IDURA");
    shows(7870, "You defeated ROZ IDURA.");
    shows(7870, "LEAVE THE FIGHT");
    shows(8000, "---CASE CLOSED---");
    shows(8000, "CLOSE THE CASE");
    shows(8110, "GO HOME");
    lacks(8110, "CLOSE THE CASE");

    for (int f : frames) {
        SCOPED_TRACE(f);
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
        // At 7190 the enemy's three values ("26", "-2ALL", "30") leave one
        // clear column of their plate between glyph strokes, which the
        // whole-screen check reads as a panel's edge across the value's hover
        // box: its texts and controls are still held.
        if (f == 7190)
            game_program::ExpectFrameSeenWhere(
                base, f, [](const visibility_check::Box&) { return true; },
                [](const visibility_check::Box& b) { return b.y1 < game_program::kMessageLogTop; });
        else
            game_program::ExpectFrameSeen(base, f, false, true);
    }
}

}  // namespace

}  // namespace mystery09_program_test
