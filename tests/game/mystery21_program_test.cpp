// The corridor mystery played from the title in the real program to its
// closing card and back to the town: the save holds the achievements that
// add it and others to the board, and seed 31 offers it in the board's
// first slot. Its own map of the locked apartment, stage by stage: the
// hall's investigation and the card it deals; the front door and its
// peephole at stages 1 and 2 (the run's clue); the closet and the kitchen
// at stage 3; the bedroom's right search at stage 4, which gives the
// stuffed toy; the closet's coats and its note at stage 5; the bedroom's
// final scene at stage 6, where the toy is offered; the roommate's ghost
// fought with the spiritual moves; the four pages of the ending that gives
// the fleshy toy, and "close the case". Played in the window in the
// two-bit look; the one-bit look and the full screen draw the same screens.
// Each pictured screen is held to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "WalkPicture.h"

namespace mystery21_program {

namespace {

using game_program::Clicks;

// The map's places, the panel's upper and lower buttons and
// "investigate"; a card's left and right answers and its "move on".
constexpr std::pair<int, int> kFront{78, 92}, kCloset{14, 142}, kKitchen{71, 177}, kBedroom{16, 177}, kUpper{421, 229},
    kLower{421, 248}, kInvestigate{421, 271}, kLeft{126, 252}, kRight{380, 252}, kMoveOn{256, 252};

std::string ApartmentWalk() {
    std::string walk =
        game_program::ToTheBoard() + "at frame 1405 move " + game_program::At(225, 78) + "\n" +
        // The first case and its "begin"; stage 0: the hall's investigation.
        Clicks({{1420, {225, 78}}, {1480, {394, 248}}, {1600, kInvestigate}, {1760, kLeft}, {1820, kMoveOn}}) +
        // Stages 1 and 2: the front door, the peephole, the investigation.
        Clicks({{1920, kFront}, {1980, kUpper}, {2040, kInvestigate}, {2160, kLeft}, {2220, kMoveOn}}) +
        Clicks({{2320, kFront}, {2380, kUpper}, {2460, kInvestigate}, {2640, kRight}, {2700, kMoveOn}}) +
        // Stage 3: the closet and the kitchen; a card that asks nothing.
        Clicks({{2800, kCloset}, {2850, kKitchen}, {2900, kInvestigate}, {3030, kMoveOn}}) +
        // Stage 4: the bedroom's upper search, the right one.
        Clicks({{3130, kBedroom}, {3190, kUpper}, {3300, kInvestigate}, {3430, kMoveOn}, {3490, kMoveOn}}) +
        // Stage 5: the closet's coats, then its note.
        Clicks({{3590, kCloset}, {3650, kUpper}, {3710, kLower}, {3800, kInvestigate}, {3930, kRight}, {3990, kMoveOn}}) +
        // Stage 6: the bedroom's final scene, the toy offered; the fight's intro.
        Clicks({{4090, kBedroom}, {4150, kInvestigate}, {4260, kLower}, {4400, {256, 144}}});
    // The ghost: the spiritual tab, an offering and a sever, "launch".
    for (int turn = 0; turn < 3; ++turn) {
        const int f = 4460 + 150 * turn;
        walk += Clicks({{f, {340, 238}}, {f + 5, {452, 236}}, {f + 10, {452, 257}}, {f + 20, {317, 259}}});
    }
    // "Leave the fight", the closing card's page arrow three times, "close the case".
    return walk +
           Clicks({{4960, {401, 254}}, {5060, {265, 266}}, {5100, {265, 266}}, {5140, {265, 266}}, {5220, {394, 248}}}) +
           "at frame 5400 end\n";
}

}  // namespace

TEST(Mystery21Program, TheLockedApartmentIsPlayedFromTheBoardThroughItsStagesToTheTown) {
    const std::string name = "corridor_road", base = game_program::Home(name);
    const std::vector<int> frames = {1560, 1960, 2150, 2450, 3180, 3760, 4250, 4900, 5180, 5390};
    const std::string environment =
        game_program::Seed(31) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, ApartmentWalk(), 5400, base + ".png", game_program::SealedMysteriesSave(),
                                    environment),
              0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);
    shows(1560, "THE LOCKED APARTMENT");
    shows(1560, "INVESTIGATE");
    shows(1960, "FRONT DOOR");
    shows(1960, "LOOK THROUGH");
    // The front door's card is the bath, dealt in the apartment too: its
    // scene names no place of the town.
    shows(2150, "BATH");
    lacks(2150, "mansion");
    shows(2450, "Through the peephole you see it");
    // The bedroom's two searches, the upper the one the clue gives.
    shows(3180, "Search under the rug");
    shows(3180, "Search the pillows");
    shows(3760, "I never moved out. I only moved");
    shows(4250, "Face them");
    shows(4250, "Offer the stuffed toy");
    shows(4900, "You defeated ROOMATE.");
    shows(5180, "You take it with you.");
    shows(5180, "---CASE CLOSED---");
    shows(5390, "GO HOME");
    lacks(5390, "CLOSE THE CASE");
    lacks(5390, "STUFFED TOY");
    shows(5390, "FLESHY TOY");
    for (int f : frames) {
        SCOPED_TRACE(f);
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
        // The bath card's frame is read for its texts only: the map's
        // hall button under the card is still asked about there.
        if (f != 2150) game_program::ExpectFrameSeen(base, f, false, true);
    }
}

}  // namespace mystery21_program
