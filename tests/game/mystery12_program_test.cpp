// The eels mystery played from the title in the real program, with the save
// whose achievements let the board offer the mysteries that wait for them,
// seeded so that the board offers it: the quest's two intro pages and its
// "begin", the apartment block, the school, the block three times (two of
// those stages open with a page of their own), the seaside, the school
// again, where the park guest's scene waits for the pointer; the
// neighbour's apartment as its solution, with its main room, bathroom and
// bedroom, "save" on the bedroom's choice, the ending card's two pages, the
// closing card and "close the case". Each pictured screen is held to the
// visibility check.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace mystery12_program_test {

namespace {

using game_program::Clicks;

// The town map's apartment block, school and seaside, its "investigate",
// a card's first, middle and second choice and "move on", and a stage's
// own page, closed by a click anywhere.
constexpr std::pair<int, int> kBlock{363, 180}, kSchool{319, 202}, kSeaside{319, 224}, kInvestigate{223, 258},
    kFirst{129, 248}, kMiddle{256, 248}, kSecond{381, 248}, kMoveOn{256, 272}, kPage{256, 150};

std::string EelsWalk() {
    // The board's third case, its page arrow, "begin"; the map's tip put away.
    return game_program::ToTheBoard() + game_program::Move(1405, {258, 145}) +
           Clicks({{1420, {258, 145}}, {1530, {266, 233}}, {1600, {394, 248}}, {1760, {378, 155}},
                   // Stage 1 at the block: the preacher's sermon heard.
                   {1830, kBlock}, {1860, kInvestigate}, {2010, kFirst}, {2100, kMoveOn},
                   // Stage 2 at the school: away from the bathroom's stall.
                   {2200, kSchool}, {2230, kInvestigate}, {2380, kMiddle}, {2470, kMoveOn},
                   // Stages 3 to 5 at the block, the third and fifth after their pages.
                   {2570, kPage}, {2620, kBlock}, {2650, kInvestigate}, {2800, kSecond}, {2880, kMoveOn},
                   {2990, kBlock}, {3020, kInvestigate}, {3170, kFirst}, {3260, kMoveOn},
                   {3350, kPage}, {3400, kBlock}, {3430, kInvestigate}, {3580, kFirst}, {3670, kMoveOn},
                   // Stage 6 at the seaside, stage 7 at the school after its page.
                   {3770, kSeaside}, {3800, kInvestigate}, {3950, kMiddle}, {4040, kMoveOn},
                   {4130, kPage}, {4180, kSchool}, {4210, kInvestigate}}) +
           // The park guest's spot under the pointer; its scare clicked away.
           game_program::Move(4370, {166, 160}) + Clicks({{4570, {166, 160}}, {4700, kInvestigate}}) +
           // The main room's "bathroom" under the pointer and pressed, the
           // bathroom's "bedroom", the bedroom's "save".
           game_program::Move(4850, {16, 261}) + Clicks({{4900, {16, 261}}, {4990, {39, 261}}}) +
           game_program::Move(5060, {374, 179}) +
           // The ending card's two pages, "close the case".
           Clicks({{5100, {374, 179}}, {5200, {303, 260}}, {5260, {303, 260}}, {5450, {395, 247}}}) + "at frame 5620 end\n";
}

TEST(Mystery12Program, TheEelsArePlayedFromTheBoardThroughTheNeighboursApartmentToTheTown) {
    const std::string name = "eels_road", base = game_program::Home(name);
    const std::vector<int> frames = {1525, 3395, 4690, 4865, 4960, 5075, 5160, 5230, 5350, 5610};
    std::string environment = game_program::Seed(9) + "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, EelsWalk(), 5620, base + ".png", game_program::SealedMysteriesSave(), environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    shows(1525, "Your neighbour has not left her");
    // Stage 5's page on the map, with the landlord's words.
    shows(3395, "He gives you the key with");
    shows(3395, "them out,\\\" he says.");
    shows(4690, "< SOLUTION >");
    shows(4690, "THE NEIGHBOUR'S FLAT");
    shows(4865, "THE MAIN ROOM");
    shows(4865, "Bathroom");
    shows(4960, "THE BATHROOM");
    shows(4960, "The bath is full to");
    shows(5075, "THE BEDROOM");
    shows(5075, "Pull the eels off her");
    shows(5160, "THE EYE");
    shows(5160, "Reach for her");
    shows(5230, "You drag the neighbour out of the");
    // The closing card of the neighbour saved, with the reckoning.
    shows(5350, "The neighbour is alive.");
    shows(5350, "---CASE CLOSED---");
    shows(5350, "CLOSE THE CASE");
    shows(5610, "GO HOME");
    lacks(5610, "CLOSE THE CASE");

    // The solution's place stands on its plate, the map's "end" button.
    const std::vector<visibility_check::Box> solution = visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 4690));
    const visibility_check::Box *place = nullptr, *plate = nullptr;
    for (const visibility_check::Box& b : solution) {
        if (b.text && b.what.find("THE NEIGHBOUR'S") != std::string::npos) place = &b;
        if (!b.text && !b.plate && b.y1 > 250 && b.x1 > 100 && b.x1 < 200) plate = &b;
    }
    ASSERT_TRUE(place && plate) << "the place's name and its plate";
    EXPECT_GE(place->x1, plate->x1) << place->what << " runs off its plate on the left";
    EXPECT_LE(place->x2, plate->x2) << place->what << " runs off its plate on the right";

    // The bedroom's four lines of description stand above the prompt, whose
    // plate lay over the last two.
    const std::vector<visibility_check::Box> bedroom = visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 5075));
    int promptTop = 1 << 20, described = 0;
    for (const visibility_check::Box& b : bedroom)
        if (b.text && b.what.find("She is still breathing") != std::string::npos) promptTop = std::min(promptTop, b.y1);
    for (const visibility_check::Box& b : bedroom)
        if (b.text && b.x1 > 300 && b.y1 < 80 && b.what.find("FFFFFF") != std::string::npos) {
            ++described;
            EXPECT_LE(b.y2, promptTop) << b.what;
        }
    EXPECT_GE(described, 4) << "the bedroom's description";

    for (int f : frames) {
        SCOPED_TRACE(f);
        EXPECT_EQ(texts(f).find("[LOC_"), std::string::npos) << "a grid row not written: " << texts(f);
        game_program::ExpectFrameSeen(base, f, false, true);
    }
}

}  // namespace

}  // namespace mystery12_program_test
