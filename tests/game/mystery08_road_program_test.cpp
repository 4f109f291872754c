// The hospital mystery played from the title in the real program to its
// closing card and back to the town, with a save whose achievements let the
// board offer it (seed 5: its fourth slot). Each stage is a floor map's
// "enter", the reception's corridor and the card it deals, the upper
// floor's patient and the ward's "continue", which sends the player out to
// investigate; the corridor's third card is the nurse doll's fight, the
// fourth stage's ward takes two presses (the twist moves its button to the
// left). At the sixth stage the player rests three times on the floor map,
// then goes through the dark reception's ward door to the last fight, the
// closing card's three pages and "close the case". Each pictured screen is
// held to the visibility check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace mystery08_road_program_test {

namespace {

using game_program::Click;
using game_program::Clicks;
using game_program::Move;

// The floor map's "enter" and "rest", the rest card's "continue", the
// reception's corridor, the upper floor's patient, the dark reception's
// ward door, the ward's "continue" (right, and left after the twist), a
// card's options, the fight's intro and its "leave the fight", the closing
// card's page arrow and "close the case".
constexpr std::pair<int, int> kEnter{340, 274}, kRest{444, 274}, kRestContinue{422, 248}, kCorridor{432, 203},
    kPatient{441, 204}, kWardDoor{494, 204}, kContinue{436, 271}, kContinueLeft{74, 271}, kFirstOption{126, 260},
    kSecondOption{383, 260}, kMoveOn{256, 260}, kIntro{256, 144}, kLeave{403, 256},
    kNextPage{265, 266}, kClose{394, 248};

// A button pointed at, then pressed ten frames later.
std::string Press(int f, std::pair<int, int> at) { return Move(f, at) + Click(f + 10, at); }

// The floor map's "enter", then the reception's corridor.
std::string Corridor(int f, int g) { return Press(f, kEnter) + Press(g, kCorridor); }
// The upper floor's patient, then the ward's "continue".
std::string Ward(int f) { return Press(f, kPatient) + Click(f + 130, kContinue); }
// The rest card from the floor map, and its "continue".
std::string Rest(int f) { return Press(f, kRest) + Click(f + 160, kRestContinue); }

std::string HospitalWalk() {
    return game_program::ToTheBoard() + Move(1405, {443, 149}) + Click(1420, {443, 149}) + Clicks({{1530, {266, 233}}, {1600, {394, 248}}}) +
           // Stage 1: the corridor's card, its "move on"; the ward; the hospital's card.
           Corridor(1720, 1870) + Click(2000, {256, 248}) + Ward(2130) + Click(2460, {256, 267}) + Click(2560, {256, 267}) +
           // Stage 2: the sleeping nurse let sleep; downtown's card answered.
           Corridor(2700, 2840) + Click(2990, {383, 241}) + Click(3110, kMoveOn) + Ward(3240) + Click(3570, kFirstOption) +
           Click(3680, kMoveOn) +
           // Stage 3: the nurse doll's fight; the package handed over; the hospital's card.
           Corridor(3830, 3960) + Click(4110, kIntro) + game_program::KickTurns(4170, 10) + Ward(5300) +
           Click(5610, kFirstOption) + Click(5720, kMoveOn) +
           // Stage 4: the twist, then downtown.
           Corridor(5860, 5990) + Click(6140, kMoveOn) + Ward(6270) + Click(6460, kContinueLeft) + Click(6630, kSecondOption) +
           Click(6740, kMoveOn) +
           // Stage 5, then the hospital's card.
           Corridor(6880, 7010) + Click(7160, kMoveOn) + Ward(7290) + Click(7610, kMoveOn) +
           // Stage 6: three rests, the dark reception's ward door, the last fight.
           Rest(7750) + Rest(7950) + Rest(8150) + Press(8400, kEnter) + Press(8530, kWardDoor) + Click(8660, kContinue) +
           Click(8810, kIntro) + game_program::KickTurns(8870, 5) + Click(9430, kLeave) +
           // The closing card's pages and "close the case".
           Click(9610, kNextPage) + Click(9650, kNextPage) + Move(9690, {100, 100}) + Click(9700, kClose) +
           "at frame 9850 end\n";
}

TEST(Mystery08RoadProgram, TheHospitalIsPlayedFromTheBoardThroughItsSixStagesToTheTown) {
    const std::string name = "hospital_whole_road", base = game_program::Home(name);
    const std::vector<int> frames = {1715, 2245, 3950, 6455, 7745, 9500, 9690, 9840};
    std::string environment = game_program::Seed(5) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, HospitalWalk(), 9850, base + ".png", game_program::SealedMysteriesSave(),
                                    environment),
              0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    shows(1715, "A NEW MYSTERY BEGINS: THE LOCKED WARD!");
    shows(2245, "Find out what happened to me");
    shows(2245, "\"CONTINUE\"");
    // The third stage's floor map hands over the package; its "enter" still
    // leads into the reception, with the reception's text.
    shows(3950, "\"RECEPTION\"");
    shows(3950, "The reception is as");
    lacks(3950, "You find yourself");
    // After the twist the ward's button stands on the left.
    shows(6455, "Under the bandages is your own face.");
    shows(6455, "\"CONTINUE\"");
    shows(7745, "THE DARK HOSPITAL");
    shows(9500, "The bandaged man is gone.");
    shows(9690, "---CASE CLOSED---");
    shows(9690, "CLOSE THE CASE");
    shows(9840, "GO HOME");
    lacks(9840, "CLOSE THE CASE");

    // The ward's "continue", right and left, a 17-pixel button: its caption
    // ends clear of the button's lower edge.
    for (int f : {2245, 6455}) {
        SCOPED_TRACE(f);
        const std::vector<visibility_check::Box> boxes =
            visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", f));
        const visibility_check::Box* caption = nullptr;
        for (const visibility_check::Box& b : boxes)
            if (b.text && b.what.find("\"CONTINUE\"") != std::string::npos) caption = &b;
        ASSERT_NE(caption, nullptr);
        bool onButton = false;
        for (const visibility_check::Box& b : boxes)
            if (!b.text && b.x1 <= caption->x1 && b.x2 >= caption->x2 && b.y1 <= caption->y1 && b.y2 >= caption->y2) {
                onButton = true;
                EXPECT_LE(caption->y2, b.y2 - 2) << caption->what << " stands on the lower edge of " << b.what;
            }
        EXPECT_TRUE(onButton) << caption->what;
    }

    for (int f : frames) {
        SCOPED_TRACE(f);
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
        // The third stage's reception, without a hospital pass, has no
        // control where the pass's "skip" would stand.
        game_program::ExpectFrameSeen(base, f, f == 9840, true);
    }
}

}  // namespace

}  // namespace mystery08_road_program_test
