// The lighthouse and the town planner as the player meets them in the real
// program, from the title, in one walk: the town's lighthouse, its door
// wall (a door without its key, the entrance with doors still shut), back
// out and "leave" to the town; then "home" with the planner unlocked opens
// the planner over its opening curtain, the school's tab, a slot taken out
// of the plan, "save", "load" and "continue" to the mailbox; giving the run
// up and the end screen's "continue" write the settings, with the stored
// plan in them. Every pictured screen is held to the whole-screen checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace {

using game_program::Clicks;
using game_program::Log;
using game_program::Picture;
using game_program::PictureAt;
using game_program::RecordTexts;
using game_program::RunGame;

// The settings of the two-bit palette with the planner's achievement held.
const char* const kPlannerSave = "[options]\nful=\"0\"\nscale=\"1\"\nbit=\"2\"\n[achievement]\n8,3=\"6283\"\n";

std::string PlannerWalk() {
    return game_program::CircleWalk() +
           Clicks({{1200, {420, 17}},    // the town's lighthouse
                   {1270, {442, 275}},   // "enter"
                   {1310, {331, 238}},   // door a, without its key
                   {1350, {493, 238}},   // the entrance, the doors shut
                   {1390, {412, 259}},   // "back"
                   {1430, {442, 256}},   // "leave"
                   {1480, {88, 17}},     // "home": the planner
                   {1530, {291, 298}},   // the school's tab
                   {1540, {70, 180}},    // its library out of the plan
                   {1560, {260, 143}},   // "save"
                   {1600, {341, 143}},   // "load"
                   {1640, {520, 143}}}) +  // "continue": the mailbox
           "at frame 1690 key Q down\nat frame 1740 key Q up\n" + Clicks({{1780, {529, 178}}}) + "at frame 1800 end\n";
}

// The boxes of a pictured frame that cannot be seen, left of `right`; with
// `from`, only the boxes drawn from the first text holding it on (what a
// full screen covers is drawn before it).
std::vector<std::string> Unseen(const std::string& base, int frame, int right, const std::string& from = "") {
    Picture p;
    if (!p.Load(PictureAt(base + ".png", frame))) return {"no picture of frame " + std::to_string(frame)};
    visibility_check::Screen screen;
    screen.w = p.w, screen.h = p.h, screen.pixels = p.pixels;
    std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(PictureAt(base + ".vis", frame));
    std::erase_if(boxes, [&](const visibility_check::Box& b) { return b.x1 >= right; });
    if (!from.empty()) {
        auto first = std::find_if(boxes.begin(), boxes.end(),
                                  [&](const visibility_check::Box& b) { return b.what.find(from) != std::string::npos; });
        boxes.erase(boxes.begin(), first);
    }
    if (boxes.empty()) return {"nothing recorded at frame " + std::to_string(frame)};
    return visibility_check::Unseen(screen, boxes);
}

bool Has(const std::string& texts, const std::string& text) { return texts.find("\"" + text + "\"") != std::string::npos; }

TEST(PlannerProgram, TheLighthouseDoorsThenThePlannerSavesLoadsAndContinuesToTheMailbox) {
    const std::string name = "planner_road", base = game_program::Home(name);
    const std::vector<int> frames = {1260, 1345, 1385, 1470, 1482, 1535, 1680};
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(RunGame(name, PlannerWalk(), 1800, base + ".png", kPlannerSave, environment), 0) << Log(name);
    const std::string log = Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("not built yet: o_"), std::string::npos) << log;
    EXPECT_EQ(log.find("Object o_"), std::string::npos) << log;
    auto texts = [&](int frame) { return RecordTexts(PictureAt(base + ".vis", frame)); };

    // Outside: the title and the two buttons.
    const std::string outside = texts(1260);
    EXPECT_TRUE(Has(outside, "THE LIGHTHOUSE")) << outside;
    EXPECT_TRUE(Has(outside, "LEAVE") && Has(outside, "ENTER")) << outside;
    // The door wall: a door without its key stays shut, the pointer on it
    // names it; the entrance refuses while a door is shut.
    const std::string door = texts(1345), entrance = texts(1385);
    EXPECT_NE(door.find("You need this door's key."), std::string::npos) << door;
    EXPECT_TRUE(Has(door, "DOOR A")) << door;
    EXPECT_NE(entrance.find("All five must open first."), std::string::npos) << entrance;
    EXPECT_TRUE(Has(entrance, "ENTER")) << entrance;
    // "leave": the town again, its way home.
    const std::string town = texts(1470);
    EXPECT_TRUE(Has(town, "GO HOME")) << town;
    EXPECT_FALSE(Has(town, "LEAVE") || Has(town, "DOOR A")) << town;

    // The planner's first frame: the downtown panel under the opening
    // curtain, whose band darkens the screen's top.
    const std::string first = texts(1482);
    EXPECT_TRUE(Has(first, "TOWN PLANNER")) << first;
    EXPECT_TRUE(Has(first, "Police station")) << first;
    Picture opening;
    ASSERT_TRUE(opening.Load(PictureAt(base + ".png", 1482)));
    EXPECT_GT(opening.Count(0x000000, 10, 102, 500, 128), 8000) << "the curtain's band";
    // The school's panel: its two open slots, the two locked ones covered.
    const std::string school = texts(1535);
    EXPECT_TRUE(Has(school, "Library") && Has(school, "Gossip")) << school;
    EXPECT_FALSE(Has(school, "School nurse") || Has(school, "History club")) << school;
    // "continue": the mailbox.
    EXPECT_TRUE(Has(texts(1680), "MAILBOX") || texts(1680).find("MAILBOX") != std::string::npos) << texts(1680);

    // Every control and text of the lighthouse's two views and of the
    // planner stands out (the side menu beside the lighthouse has its own
    // check; the planner covers it and the message log).
    for (int frame : {1260, 1345, 1385})
        for (const std::string& u : Unseen(base, frame, 512)) ADD_FAILURE() << frame << ": cannot be seen: " << u;
    for (const std::string& u : Unseen(base, 1535, 1 << 30, "\"TOWN PLANNER\"")) ADD_FAILURE() << "planner: cannot be seen: " << u;
    // Every pictured screen held to the whole-screen checks; over the
    // planner, the texts drawn before its title (the message log's lines)
    // lie under its sheet. The side menu's status box, asked about before
    // the planner's sheet covers it, is left out by the check itself.
    for (int frame : frames) {
        const std::vector<visibility_check::Box> record = visibility_check::ReadRecord(PictureAt(base + ".vis", frame));
        int title = -1;
        for (const visibility_check::Box& b : record)
            if (title < 0 && b.text && b.what.find("\"TOWN PLANNER\"") != std::string::npos) title = b.order;
        game_program::ExpectFrameWhole(base, frame, [&](const visibility_check::Box& b) {
            return b.text && title >= 0 && b.order < title;
        });
    }

    // The end screen's save carries the stored plan: the library out, the
    // pharmacy in, and the forest's and the apartment's cells set by the load.
    std::ifstream in(base + "/KELDRAVEN/save.ekr");
    std::stringstream file;
    file << in.rdbuf();
    const std::string save = file.str();
    const size_t city = save.find("[city]");
    ASSERT_NE(city, std::string::npos) << save;
    const std::string section = save.substr(city, save.find("\n[", city + 1) - city);
    for (const char* cell : {"0,1=\"1", "0,2=\"1", "1,1=\"1", "1,2=\"1", "2,1=\"0", "2,2=\"1", "3,1=\"1", "3,2=\"1",
                             "3,3=\"0", "4,1=\"1", "5,1=\"1", "9,1=\"1"})
        EXPECT_NE(section.find(cell), std::string::npos) << cell << "\n" << section;
}

// The lighthouse outside and its door wall inside (a door without its key,
// the entrance with the doors shut), in the one-bit look: every control and
// text stands out, the whole-screen checks hold, and no placeholder is
// drawn. (The lighthouse needs no achievement: the plain one-bit save lets
// the run start from the circle's checkpoint the one-bit walks share.)
TEST(PlannerProgram, TheLighthouseInTheOneBitLook) {
    const std::string name = "lighthouse_1bit", base = game_program::Home(name);
    const std::vector<int> frames = {1260, 1345, 1385};
    std::string walk = PlannerWalk();
    walk = walk.substr(0, walk.find("at frame 1430 ")) + "at frame 1400 end\n";
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(RunGame(name, walk, 1400, base + ".png", game_program::kOneBitSave, environment), 0) << Log(name);
    EXPECT_EQ(Log(name).find("ERROR"), std::string::npos) << Log(name);
    EXPECT_TRUE(Has(RecordTexts(PictureAt(base + ".vis", 1345)), "DOOR A")) << RecordTexts(PictureAt(base + ".vis", 1345));
    for (int frame : frames) {
        for (const std::string& u : Unseen(base, frame, 512)) ADD_FAILURE() << frame << ": cannot be seen: " << u;
        game_program::ExpectFrameWhole(base, frame, [](const visibility_check::Box&) { return false; });
    }
}

}  // namespace
