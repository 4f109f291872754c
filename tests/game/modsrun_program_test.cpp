// What a player's mods bring into a run, met in the real program: a
// character mod with the longest texts a player may write, chosen on the
// character page and played into an endless run, whose downtown deck (mods
// only) deals an event mod of three long options and amounts far past any
// the game's own events give; and the example mystery mod started from the
// apartment's custom-mystery page, its town map at its first stage. Each
// screen is held to what a player reads: every text inside its box or
// panel and on a ground it shows on, every button drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "GameProgram.h"
#include "SavedRun.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace modsrun_program_test {
namespace {

using game_program::At;
using game_program::Clicks;

std::string Example(const std::string& path) {
    return game_program::ReadFile(KV_SOURCE_DIR "/game/mods/examples/" + path);
}

// A character whose heading, description and names run long, at the
// highest stats the character page shows.
const char* const kArchivist =
    "[character]\n"
    "name=Mirela Ostrovskaya-Vandenberghe\n"
    "strength=10\ndexterity=10\nperception=10\ncharisma=10\nknowledge=10\nluck=10\n"
    "menu_tag=The Night Archivist's Apprentice Who Files The Years\n"
    "menu_desc=She came to the town to catalogue a private library and stayed because the library would not let "
    "her leave. She reads every language that was ever written down, and two that were not.\n"
    "perkpack_a=Bookbinder\nperkpack_b=Insomniac\n"
    "name_a=Grey cardigan\nname_b=Reading glasses\n"
    "[starting_bonus]\ntype_a=funds\nname_a=999\ntype_b=item\nname_b=Lantern\n";

// An event of three options whose texts need four lines of their buttons,
// a long name and author, and amounts of six figures.
const char* const kCorridor =
    "[event]\n"
    "name=The Very Long Corridor Of The Night Archivist Who Never Sleeps\n"
    "location=downtown\n"
    "author=An Author With A Rather Long Name Indeed\n"
    "flavor=The corridor goes on further than the building is wide. Every door along it is numbered, and every "
    "number is a year. At the far end a man in a grey cardigan files papers into drawers that open onto nothing.\n"
    "options=3\n"
    "optiona=Ask the archivist for the file with your own name on it, and read it\n"
    "testa=story\nsuccessa=You read the whole file standing up. It ends mid-sentence.\n"
    "winprizea=experience\nwinnumbera=999999\n"
    "optionb=Take the oldest drawer and run\n"
    "testb=dexterity\nsuccessb=You get away with it.\nwinprizeb=funds\nwinnumberb=999999\n"
    "failureb=He catches your wrist.\nfailprizeb=stamina\nfailnumberb=-2\n"
    "optionc=Sit down and help him file the years in order until morning comes\n"
    "testc=luck\nsuccessc=By morning the corridor is shorter.\nwinprizec=stamina\nwinnumberc=999999\n"
    "failurec=You lose a year.\nfailprizec=doom\nfailnumberc=5\n";

// Room boxes as the windowed record has them: room (x, y) at (x - 1, y + 20).
bool InRoomBox(const visibility_check::Box& b, int x1, int y1, int x2, int y2) {
    return b.x1 >= x1 - 1 && b.x2 <= x2 - 1 && b.y1 >= y1 + 20 && b.y2 <= y2 + 20;
}

// The lines of an event card's options in frame f of the walk named after
// `base`: each inside the buttons' row (room y 223 to 274), none over
// another or over the author line under the buttons.
void ExpectOptionsInTheirButtons(const std::string& base, int f) {
    SCOPED_TRACE(f);
    std::vector<visibility_check::Box> foot;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", f))) {
        if (!b.text || visibility_check::TextBody(b) == "\"\"" || b.y1 < 223 + 20 || b.y1 >= 288 + 20 || b.x1 >= 507 - 1)
            continue;
        foot.push_back(b);
        if (b.what.find("by: ") == std::string::npos) {
            EXPECT_TRUE(InRoomBox(b, 5, 223, 507, 275)) << "an option's line past its button: " << b.what;
        }
    }
    EXPECT_FALSE(foot.empty());
    for (const std::string& o : visibility_check::Overlapping(foot)) ADD_FAILURE() << "texts over each other: " << o;
}

// From the title menu: the mods tab and its mods-only switch, "bye"; then
// 230 frames later the road to the endless map with the character mod's
// slot in place of a built-in character, downtown
// and "investigate". The character has no card of its own: the first card
// dealt is an event mod's, up from frame 2200.
std::string ArchivistWalk() {
    const std::string run = game_program::WalkToTheRun() + [] {
        std::string intro;
        for (int i = 0; i < 10; ++i) intro += Clicks({{560 + 20 * i, {300, 150}}});
        return intro + Clicks({{790, {300, 150}}, {830, {11, 69}}, {850, {308, 27}}}) + "at frame 855 move " +
               At(308, 27) + "\n" + Clicks({{860, {417, 319}}});
    }();
    std::string map;
    std::istringstream endless(game_program::EndlessMapWalk());
    for (std::string line; std::getline(endless, line);)
        if (std::stoi(line.substr(9)) >= 930) map += line + "\n";
    std::string walk;
    std::istringstream all(run + map);
    for (std::string line; std::getline(all, line);) {
        const int f = std::stoi(line.substr(9));
        walk += f >= 200 ? "at frame " + std::to_string(f + 230) + line.substr(line.find(' ', 9)) + "\n" : line + "\n";
    }
    return walk + Clicks({{200, {79, 293}}, {385, {351, 133}}, {398, {378, 8}}, {1990, {339, 179}}, {2020, {223, 258}}});
}

TEST(ModsRunProgram, ALongCharacterAndAThreeOptionEventShowWithinTheirPanelsAndButtons) {
    const std::string name = "mods_run_archivist", base = game_program::Home(name);
    const int sheet = 1085, card = 2199, outcome = 2260;
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({sheet, card, outcome});
    const std::string walk = ArchivistWalk() + Clicks({{2200, {90, 248}}}) + "at frame 2261 end\n";
    ASSERT_EQ(game_program::RunGame(name, walk, 2261, base + ".png", game_program::kEndlessSave, environment, "",
                                    {{"character/archivist.ekr", kArchivist}, {"custom/corridor.ekr", kCorridor}}),
              0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);

    // The character page with the mod chosen: its heading cut to the
    // details panel (room x 470 to 666) on one line above the description,
    // clear of the background heading (a heading past the panel ran over
    // "BACKGROUND" and off the screen).
    {
        bool heading = false;
        for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", sheet)))
            if (b.text && b.what.find("The Night Archivist") != std::string::npos) {
                heading = true;
                EXPECT_TRUE(InRoomBox(b, 468, -1, 668, 26)) << "the heading past the details panel: " << b.what;
            }
        EXPECT_TRUE(heading) << texts(sheet);
        shows(sheet, "She came to the town");
        shows(sheet, "\"Bookbinder\"");
    }

    // Downtown's first card is the event: the three options' lines all in
    // their buttons (room y 223 to 274), above the author line and clear of
    // it; the fourth line of a long option ran past the button's foot.
    shows(card, "THE VERY LONG CORRIDOR");
    shows(card, "\"Ask the archivist for\"");
    shows(card, "\"Sit down and help him\"");
    ExpectOptionsInTheirButtons(base, card);
    EXPECT_TRUE(game_program::ExpectFrameSeen(base, card, false, true));

    // Option A's story passes: its six-figure prize in the result line and
    // the one button left, the experience enough for a new perk.
    shows(outcome, "\"(+999999 experience)\"");
    shows(outcome, "\"Move on\"");
    shows(outcome, "enough experience");
}

// The example mystery started from the apartment's custom-mystery page:
// its intro's page arrow and "begin", the progress tip closed, and its town
// map at the first stage, the pointer on the seaside's button and a press
// there. The map shows the stage's text on a light page, the mini-map with
// its place buttons and the investigate button with its caption (the mod
// mystery's book was drawn alone: the text stood on the dark ground and
// the buttons were not drawn at all).
TEST(ModsRunProgram, ACustomMysterysTownMapShowsItsStageTextAndItsButtons) {
    const std::string name = "mods_run_tide_bell", base = game_program::Home(name);
    const int home = 1735, seaside = 1800;
    const std::string walk = game_program::CircleWalk() + Clicks({{1200, {88, 17}}, {1250, {417, 189}}, {1310, {60, 256}}}) +
                             "at frame 1345 move " + At(180, 45) + "\n" +
                             Clicks({{1370, {180, 45}}, {1600, {265, 232}}, {1640, {393, 247}}, {1700, {379, 154}}}) +
                             "at frame 1720 move " + At(318, 221) + "\n" + Clicks({{1740, {318, 221}}}) +
                             "at frame 1801 end\n";
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({home, seaside});
    ASSERT_EQ(game_program::RunGame(name, walk, 1801, base + ".png", game_program::kTwoBitSave, environment, "",
                                    {{"mystery/tide_bell.ekr", Example("mystery/tide_bell.ekr")},
                                     {"mystery/tide_bell.png", Example("custom/lamplighter.png")}}),
              0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);
    shows(home, "\"Walk the harbour wall at low tide and\"");
    shows(seaside, "\"Walk the harbour wall at low tide and\"");
    shows(seaside, "\"Investigate Seaside\"");
    for (int f : {home, seaside}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(game_program::ExpectFrameSeen(base, f, false, true));
    }
}

// The event's preview on the title menu's mods tab (a right click on its
// row): the same buttons, each option's lines inside its own. The options
// after the first were fitted in the smaller font the first one's
// requirement line leaves set, and the third ran past its button.
TEST(ModsRunProgram, TheModsTabPreviewKeepsEachLongOptionInItsButton) {
    const std::string name = "mods_run_preview", base = game_program::Home(name);
    const std::string walk = game_program::ToTheMenu() + Clicks({{200, {79, 293}}}) + "at frame 232 move " + At(500, 43) +
                             "\nat frame 245 click " + At(500, 43) + " right\nat frame 300 end\n";
    const int preview = 299;
    ASSERT_EQ(game_program::RunGame(name, walk, 300, base + ".png", game_program::kTwoBitSave,
                                    "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({preview}), "",
                                    {{"custom/corridor.ekr", kCorridor}}),
              0)
        << game_program::Log(name);
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);
    shows(preview, "\"Sit down and help him\"");
    shows(preview, "\"Take the oldest\"");
    ExpectOptionsInTheirButtons(base, preview);
    game_program::ExpectTitleFrameSeen(base, preview);
}

// An event mod downtown whose one option hands over to the fight with an
// enemy mod of a long name and subtitle and the largest amounts: the fight's
// name plate and subtitle band hold them, cut before "(…)" (the subtitle ran
// past its band on both sides, off the screen's left edge and over the
// enemy's picture; the name past its plate), and its health, damage and
// power show whole.
TEST(ModsRunProgram, AnEnemyModsLongNameAndSubtitleStayOnTheirPlates) {
    const std::string name = "mods_run_colossus", base = game_program::Home(name);
    const char* const gate =
        "[event]\nname=The Gate\nlocation=downtown\nauthor=Tester\nflavor=A gate stands where no gate was.\n"
        "options=1\noptiona=Open it\ntesta=story\nsuccessa=Something waits behind it.\n"
        "winprizea=trigger_enemy\nwinnumbera=custom\\colossus.ekr\n";
    const char* const colossus =
        "[enemy]\nname=The Colossus Of The Drowned Cathedral Under The Harbour\n"
        "subtitle=It has been growing down there since before the town had a name, and it is still growing.\n"
        "type=beast\nlocation=disabled\nauthor=Tester\n"
        "intro=The ground opens. Something the size of a church rises out of the dark water.\n"
        "can_run=1\nhealth=999999\npower=999\nexp=999999\ndamagevalue=99\ndamagetype=STA\n"
        "hit01=The colossus brings its whole weight down upon you.\nart01=mossman_a.png\nart02=mossman_b.png\n"
        "artfreq=30\nprize_type=item\nprize_name=CASSETTE A\n";
    // The archivist's road to downtown's first card, the gate: its option,
    // its hand-over and the fight's intro.
    const std::string walk = ArchivistWalk() + Clicks({{2200, {256, 248}}, {2270, {256, 248}}, {2350, {256, 144}}}) +
                             "at frame 2401 end\n";
    const int fight = 2400;
    ASSERT_EQ(game_program::RunGame(name, walk, 2401, base + ".png", game_program::kEndlessSave,
                                    "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({fight}), "",
                                    {{"character/archivist.ekr", kArchivist},
                                     {"custom/gate.ekr", gate},
                                     {"custom/colossus.ekr", colossus},
                                     {"custom/mossman_a.png", Example("custom/mossman_a.png")},
                                     {"custom/mossman_b.png", Example("custom/mossman_b.png")}}),
              0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);
    for (const char* what : {"\"999999\"", "\"-99STA\"", "\"999\"", "\"LAUNCH\""}) shows(fight, what);
    bool plate = false, band = false;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", fight))) {
        if (!b.text) continue;
        if (b.what.find("\"The Colossus Of") != std::string::npos) {
            plate = true;
            EXPECT_TRUE(InRoomBox(b, 28, 3, 178, 21)) << "the name past its plate: " << b.what;
        }
        if (b.what.find("\"It has been growing") != std::string::npos) {
            band = true;
            EXPECT_TRUE(InRoomBox(b, 96, 18, 256, 36)) << "the subtitle past its band: " << b.what;
        }
    }
    EXPECT_TRUE(plate && band) << texts(fight);
    // Every text and control shows (the whole-screen checks read the strokes
    // of the six-figure health and the damage line beside the penalty's
    // hover box as a panel's edge, and are left out).
    EXPECT_TRUE(game_program::ExpectFrameSeenWhere(
        base, fight, [](const visibility_check::Box&) { return true; },
        [](const visibility_check::Box& b) { return b.y1 < game_program::kMessageLogTop; }));
}

// A run with a character mod that names its portrait, saved in the
// apartment (the developer mode lets it save before a case is closed);
// then the mod and its picture taken out of the save folder and the run
// continued from the title menu, through the god card to the town and the
// apartment. The saved portrait was the number of a picture the last session
// loaded: drawing it stopped the game with a script error. The run goes on
// with the character's name and stats, its funds as saved (the mod's
// starting funds not given again), the missing-picture portrait.
TEST(ModsRunProgram, ARunSavedWithACharacterModContinuesWithTheModRemoved) {
    const std::string name = "mods_run_removed", base = game_program::Home(name);
    std::string character = kArchivist;
    character.insert(character.find("[starting_bonus]"), "portrait_a=face.png\nsprite_house=face.png\n");
    std::string walk = game_program::WalkToTheRun();
    for (int i = 0; i < 10; ++i) walk += Clicks({{560 + 20 * i, {300, 150}}});
    walk += Clicks({{790, {300, 150}}, {830, {11, 69}}, {850, {308, 27}}, {860, {417, 319}}, {920, {255, 209}},
                    {950, {340, 233}}, {980, {300, 150}}, {1010, {370, 40}}, {1040, {535, 40}}, {1100, {337, 314}}}) +
            game_program::DeveloperMode() +
            Clicks({{1200, {88, 17}}, {1250, {417, 189}}, {1320, {36, 256}}, {1380, {370, 273}}}) + "at frame 1450 end\n";
    ASSERT_EQ(game_program::RunGame(name, walk, 1450, "", game_program::kTwoBitSave, "", "",
                                    {{"character/archivist.ekr", character},
                                     {"character/face.png", Example("custom/lamplighter.png")}}),
              0)
        << game_program::Log(name);
    const std::string file = base + "/KELDRAVEN/save.ekr";
    ASSERT_NE(game_program::ReadFile(file).find("character[0,3]=\"Mirela Ostrovskaya-Vandenberghe\""), std::string::npos)
        << "the run is saved with the mod's character";
    std::system(("rm -rf '" + base + "/KELDRAVEN/character'").c_str());

    const std::string continued = game_program::ToTheMenu() +
                                  Clicks({{200, {79, 213}}, {520, {337, 314}}, {640, {88, 17}}, {700, {417, 189}}}) +
                                  "at frame 800 end\n";
    const int town = 600, home = 799;
    ASSERT_EQ(game_program::RunAgain(name, continued, 800, base + ".png",
                                     "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({town, home})),
              0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find("no character mod named Mirela Ostrovskaya-Vandenberghe"), std::string::npos) << log;
    const auto [texts, shows, lacks] = game_program::WalkTextChecks(base);
    shows(home, "\"1003\"");
    shows(home, "\"10\"");
    lacks(home, "2002");
    for (int f : {town, home}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(game_program::ExpectFrameSeen(base, f, false, true));
    }
}

}  // namespace
}  // namespace modsrun_program_test
