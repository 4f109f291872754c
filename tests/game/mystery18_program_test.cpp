// The vigil played through in the real program, seeded so that the board
// offers it: the board's third case, the quest's intro pages and its start,
// the hall at the first hour, its "explore" through the house's event card
// to the corridor, where the first of the family waits (her caption under
// the pointer, her page on a press), a second exploration to the uncle's
// room, the corridor again where she hands over the pamphlet, and the
// uncle's room where the pamphlet is copied. Then the night to its end: the
// corridor locked at the hour the body goes missing until the uncle's room
// is seen, the explorations' fights won, the last hour's card, the one of
// the family still there killed, "end the vigil", the ending's two pages
// (the third ending), the closing card and the town it closes to. Each
// pictured screen is held to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace mystery18_program_test {

namespace {

using game_program::At;
using game_program::Clicks;

// The seed whose board offers the vigil in its third place (each fill of
// the texts draws the eels' pronoun, so the seeds before it differ).
constexpr uint32_t kVigilSeed = 18;

// The house's buttons act on the caption shown under the pointer in the
// frame before: the pointer rests on a button three frames, then presses it.
std::string Presses(std::initializer_list<std::pair<int, std::pair<int, int>>> presses) {
    std::string out;
    for (const auto& [frame, at] : presses)
        out += "at frame " + std::to_string(frame - 3) + " move " + At(at.first, at.second) + "\n" +
               Clicks({{frame, at}});
    return out;
}

// The bar's buttons under the wide panel (the hall, the corridor) and the
// narrow one (the uncle's room).
constexpr std::pair<int, int> kExplore{78, 254}, kToTheUncle{97, 254}, kFirstSlot{159, 254};
constexpr std::pair<int, int> kNarrowToTheCorridor{59, 254}, kNarrowThirdSlot{102, 273};
// The event cards' first option and their "move on".
constexpr std::pair<int, int> kFirstOption{127, 255}, kMoveOn{256, 248};
// The wide bar's fourth slot; the ending card's "continue".
constexpr std::pair<int, int> kSecondRowSecondSlot{178, 273}, kContinue{301, 262};

// An exploration from the corridor: the card's first option (or its "move
// on", which lies there too) and its "move on".
std::string Explore(int f) { return Presses({{f, kExplore}}) + Clicks({{f + 120, kFirstOption}, {f + 180, kMoveOn}}); }

std::string VigilWalk() {
    return game_program::ToTheBoard() +
           // The vigil on the board; the intro's page arrow twice; its start.
           Clicks({{1420, {349, 179}}, {1470, {266, 233}}, {1510, {266, 233}}, {1550, {394, 248}}}) +
           // The hall: explore; the card's first option and "move on".
           Presses({{1640, kExplore}}) + Clicks({{1760, kFirstOption}, {1820, kMoveOn}}) +
           // The corridor at 11 PM: the heiress's slot, then explore again;
           // the card's first option and "move on".
           Presses({{1900, kFirstSlot}, {1960, kExplore}}) + Clicks({{2080, kFirstOption}, {2140, kMoveOn}}) +
           // Midnight, in the uncle's room: to the corridor, the heiress's
           // slot (the pamphlet), back to the uncle, the pamphlet's slot.
           Presses({{2230, kNarrowToTheCorridor}, {2260, kFirstSlot}, {2340, kToTheUncle}, {2380, kNarrowThirdSlot}}) +
           // Back in the corridor: explore, the card's "move on"; at 1 AM
           // explore again.
           Presses({{2440, kNarrowToTheCorridor}, {2480, kExplore}}) + Clicks({{2600, kMoveOn}}) + Explore(2700) +
           // The corridor is locked at 2 AM until the uncle's room is seen.
           Presses({{3000, kToTheUncle}, {3100, kNarrowToTheCorridor}}) +
           // Explore: at 3 AM the heiress, her rite not kept, turns on the
           // player (the next press takes her intro), her fight won by kicks;
           // explore again: at 5 AM the retainer turns (the tea was not drunk),
           // his fight won, then the last hour's card closed.
           Explore(3200) + Explore(3420) + game_program::KickTurns(3540, 3) + Explore(3850) +
           game_program::KickTurns(4100, 3) + Clicks({{4440, {256, 144}}}) +
           // The last hour: the one of the family still there killed, the
           // message closed, "end the vigil"; the ending's two pages, "close
           // the case".
           Presses({{4520, kFirstSlot}}) + Clicks({{4600, {500, 179}}}) + Presses({{4660, kSecondRowSecondSlot}}) +
           Clicks({{4760, kContinue}, {4860, kContinue}, {4960, {394, 247}}}) + "at frame 5060 end\n";
}

TEST(Mystery18Program, TheVigilIsPlayedFromTheBoardThroughItsNightAndThirdEndingToTheTown) {
    const std::string name = "vigil_road", base = game_program::Home(name);
    const std::vector<int> frames = {1508, 1630, 1780, 1898, 1930, 2200, 2290, 2410, 2990, 3530,
                                     4430, 4519, 4658, 4700, 4800, 4900, 5050};
    std::string environment =
        game_program::Seed(kVigilSeed) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, VigilWalk(), 5060, base + ".png", game_program::kTwoBitSave, environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find("my timeline: 0"), std::string::npos) << log;
    const auto [texts, shows, hides] = game_program::WalkTextChecks(base);

    shows(1508, "The house stands alone at the end");
    shows(1508, "BEGIN THE INVESTIGATION");
    // The first hour: the hall, with nothing known yet.
    shows(1630, "THE HALL");
    shows(1630, "Explore to find the rooms.");
    // Its exploration is an event card of the house.
    shows(1780, "CURSED GRIMOIRE");
    // 11 PM: the corridor found, the first of the family in it; the caption
    // of her slot under the pointer, her page on its press.
    shows(1898, "THE CORRIDOR");
    shows(1898, "11 PM");
    shows(1898, "talk to them");
    shows(1930, "THE HEIRESS");
    shows(1930, "Spoke with her at");
    // Midnight opens in the uncle's room, found by the second exploration.
    shows(2200, "THE UNCLE'S ROOM");
    shows(2200, "The family will come soon.");
    // At midnight she hands the player the pamphlet, once.
    shows(2290, "Pressed a pamphlet into your hand at");
    shows(2290, "New item: VIGIL PAMPHLET!");
    // Copied in the uncle's room: the pamphlet's two lines logged.
    shows(2410, "The rite: bow or sing, four times, in the order of the pamphlet.");
    shows(2410, "The second part: keep the family in the house until dawn.");
    hides(2410, "THE CORRIDOR");
    // 2 AM: the family whispers about the uncle's room, and the corridor
    // offers no "explore" until that room, its body gone, has been seen.
    shows(2990, "The family whispers");
    shows(2990, "2 AM");
    // The heiress turned: her fight.
    shows(3530, "AKANE");
    shows(3530, "LAUNCH");
    // The last hour's card, then the corridor at dawn: the one of the family
    // still there, the caption of that slot; once killed, slot four's.
    shows(4430, "Whatever");
    shows(4519, "6 AM");
    shows(4519, "kill them");
    shows(4658, "END THE VIGIL");
    // No one of the family left: the third ending, two pages.
    shows(4700, "THE LAST RITE");
    shows(4700, "CONTINUE");
    shows(4800, "MORNING");
    shows(4900, "The vigil is over. You kept the body and lost the family.");
    shows(4900, "---CASE CLOSED---");
    shows(4900, "CLOSE THE CASE");
    shows(5050, "GO HOME");
    hides(5050, "CLOSE THE CASE");

    for (int f : frames) {
        SCOPED_TRACE(f);
        // The message popup of a logged line lies over the top of the
        // screen for a while, over the card's side icons under it.
        const bool popup = f == 1780;
        ASSERT_TRUE(game_program::ExpectFrameSeen(base, f, popup, f == 1508));
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
    }
}

}  // namespace

}  // namespace mystery18_program_test
