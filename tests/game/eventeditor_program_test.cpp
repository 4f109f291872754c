// The event editor as a player meets it: the real program from the title
// menu's "mods" to the mods list's "EVENT EDITOR", every field of the form
// typed in and committed, the place, the tests and the prizes chosen on the
// five pages, "generate" as "t1", then back by the menu's way out of the
// editor to the list, which lists the new file once rescanned, and its
// preview with both options.
// Each pictured screen is held to the visibility check, the whole-screen
// checks with it. And a field typed as a player types: more Backspaces than
// there are characters, then Right past the end, and the text still comes
// out in the order typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "EventEditorScreen.h"
#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace {

using game_program::At;

// What "generate" writes for the walk's form (between the writer's head and end
// lines): the keys in the reverse of
// the order written, CR LF line ends.
const char kEditorWalkGolden[] =
    "; written whole: its last line is \"; end\"\r\n"
    "[event]\r\n"
    "image=\"\"\r\n"
    "failnumberb=\"-1\"\r\n"
    "failprizeb=\"doom\"\r\n"
    "failureb=\"They follow.\"\r\n"
    "winnumberb=\"1\"\r\n"
    "winprizeb=\"nothing\"\r\n"
    "successb=\"Away.\"\r\n"
    "testb=\"story\"\r\n"
    "optionb=\"Run\"\r\n"
    "failnumbera=\"-1\"\r\n"
    "failprizea=\"stamina\"\r\n"
    "failurea=\"Cold water.\"\r\n"
    "winnumbera=\"1\"\r\n"
    "winprizea=\"reason\"\r\n"
    "successa=\"They lead you home.\"\r\n"
    "testa=\"luck\"\r\n"
    "optiona=\"Follow\"\r\n"
    "options=\"2\"\r\n"
    "buttons=\"2\"\r\n"
    "flavor=\"Lamps move on the pier.\"\r\n"
    "premise=\"Lights walk the pier.\"\r\n"
    "contact=\"\"\r\n"
    "author=\"Ada\"\r\n"
    "location=\"seaside\"\r\n"
    "name=\"The Lamps\"\r\n"
    "; end\r\n";

// The walk's input, frame by frame from a start frame.
class EditorWalk {
public:
    explicit EditorWalk(int start) : t_(start) {}
    void Click(int x, int y, int after = 4, const char* button = "") {
        s_ += "at frame " + std::to_string(t_) + " click " + At(x, y) + button + "\n";
        t_ += after;
    }
    // A field: its button starts the entry, the text is typed, a second
    // press commits it.
    void Field(int x, int y, const std::string& text) {
        s_ += "at frame " + std::to_string(t_) + " click " + At(x, y) + "\n";
        s_ += "at frame " + std::to_string(t_ + 3) + " type " + text + "\n";
        s_ += "at frame " + std::to_string(t_ + 5) + " click " + At(x, y) + "\n";
        t_ += 8;
    }
    // The pointer on a box, for what shows under it.
    void Move(int x, int y, int after = 3) {
        s_ += "at frame " + std::to_string(t_) + " move " + At(x, y) + "\n";
        t_ += after;
    }
    // A frame to picture, a few frames on.
    int Picture() {
        t_ += 3;
        return t_ - 1;
    }
    int Now() const { return t_; }
    const std::string& Text() const { return s_; }

private:
    int t_;
    std::string s_;
};

// `whole`: the controls and not only the texts' ink; `editor`: the
// editor's screen, whose texts stand on plain plates. The menu's rows left
// in sight are held with the editor's own controls.
void ExpectEditorScreenSeen(const std::string& base, int f, bool whole, bool editor) {
    SCOPED_TRACE(f);
    // The record is in window pixels: 2 left of and 20 below the room's.
    auto seen = [](const visibility_check::Box& b) { return !eventeditor_screen::UnderTheCard(b, -2, 20); };
    ASSERT_TRUE(game_program::ExpectFrameSeenWhere(
        base, f, [&](const visibility_check::Box& b) { return whole && seen(b); }, seen));
    // The whole screen as the player sees it: the menu's boxes asked about
    // under the editor's sheet lie under a later sheet, which the check
    // itself leaves out.
    ASSERT_TRUE(game_program::ExpectFrameWhole(base, f, [](const visibility_check::Box&) { return false; }));
    if (!editor) return;
    game_program::Picture picture;
    ASSERT_TRUE(picture.Load(game_program::PictureAt(base + ".png", f)));
    const visibility_check::Screen screen{picture.w, picture.h, picture.Rgb()};
    const std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", f));
    for (const std::string& u : visibility_check::OnMixedGround(screen, eventeditor_screen::EditorTexts(boxes, -2, 20)))
        ADD_FAILURE() << "a text not on a plain ground: " << u;
}

TEST(EventEditorProgram, FromTheModsListThroughTheFormToAFileTheListPreviews) {
    EditorWalk w(200);
    w.Click(79, 293, 15);  // the title menu's "mods"
    const int list = w.Picture();
    w.Click(310, 57, 6);  // EVENT EDITOR
    w.Field(399, 11, "t1");
    w.Field(577, 38, "The Lamps");
    w.Field(556, 15, "Ada");
    w.Field(640, 15, "Lights walk the pier.");
    w.Click(629, 62);  // seaside
    // Page 0: flavour, the options and their tests.
    w.Field(619, 38, "Lamps move on the pier.");
    w.Field(577, 106, "Follow");
    w.Field(619, 106, "Run");
    w.Click(587, 150);  // option A tests luck
    w.Click(629, 171);  // option B tells a story
    w.Move(640, 15);    // the premise's help, under option A's caption
    std::vector<int> pages = {w.Picture()};
    // Pages 1 to 4: each outcome's text and prize.
    struct Page {
        int tabX, tabY, fieldX, fieldY;
        const char* text;
        int prizeX, prizeY;
    };
    const Page outcomes[] = {
        {464, 38, 556, 194, "They lead you home.", 553, 217},  // reason
        {464, 59, 556, 261, "Cold water.", 534, 284},          // stamina
        {485, 38, 640, 194, "Away.", 635, 238},                // nothing
        {485, 59, 640, 261, "They follow.", 616, 305},         // doom
    };
    for (const Page& p : outcomes) {
        w.Click(p.tabX, p.tabY);
        w.Field(p.fieldX, p.fieldY, p.text);
        w.Click(p.prizeX, p.prizeY);
        pages.push_back(w.Picture());
    }
    w.Click(399, 33, 6);    // generate
    w.Click(81, 277, 10);   // back to the mods list by the menu's way out
    w.Click(310, 9, 10);    // CUSTOM: the folder rescanned
    const int relisted = w.Picture();
    // The new file's row: its preview, once the card has come up.
    w.Click(520, 43, 45, " right");
    const int preview = w.Picture();
    const int end = w.Now() + 2;

    const std::string name = "eventeditor_walk", base = game_program::Home(name);
    std::vector<int> frames = pages;
    frames.insert(frames.begin(), list);
    frames.push_back(relisted);
    frames.push_back(preview);
    const std::string input = game_program::ToTheMenu() + w.Text() + "at frame " + std::to_string(end) + " end\n";
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames);
    ASSERT_EQ(game_program::RunGame(name, input, end, base + ".png", game_program::kTwoBitSave, environment, "",
                                    {{"custom/readme.txt", "mods go here\n"}}),
              0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("option_tab_"), std::string::npos) << log;

    std::ifstream in(base + "/KELDRAVEN/custom/t1.ekr", std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, kEditorWalkGolden);

    // The preview is the mods tab's screen: its texts are held here, its own
    // controls by the mods tab's tests.
    for (int f : frames)
        ExpectEditorScreenSeen(base, f, f != preview, std::find(pages.begin(), pages.end(), f) != pages.end());
    auto texts = [&](int f) { return game_program::RecordTexts(game_program::PictureAt(base + ".vis", f)); };
    EXPECT_NE(texts(list).find("EVENT EDITOR"), std::string::npos) << texts(list);
    EXPECT_NE(texts(pages[0]).find("Follow"), std::string::npos) << texts(pages[0]);
    EXPECT_NE(texts(pages[0]).find("PREMISE: Short"), std::string::npos) << "the premise's help shows: " << texts(pages[0]);
    EXPECT_NE(texts(pages[4]).find("They follow."), std::string::npos) << texts(pages[4]);
    EXPECT_NE(texts(relisted).find("LAMPS"), std::string::npos) << "the list holds the new file: " << texts(relisted);
    EXPECT_NE(texts(preview).find("Follow"), std::string::npos) << texts(preview);
    EXPECT_NE(texts(preview).find("Run"), std::string::npos) << "option B shows: " << texts(preview);
}

// The mods list, the editor's form with its picture slot, and an outcome's
// page, in the one-bit look a new save starts in: every control and text
// stands out, the whole-screen checks hold, and no placeholder is drawn.
TEST(EventEditorProgram, TheListAndTheFormInTheOneBitLook) {
    EditorWalk w(200);
    w.Click(79, 293, 15);  // the title menu's "mods"
    const int list = w.Picture();
    w.Click(310, 57, 6);  // EVENT EDITOR
    w.Field(577, 38, "The Lamps");
    w.Field(577, 106, "Follow");
    const int form = w.Picture();
    w.Click(464, 38);  // the first outcome's page
    const int outcome = w.Picture();
    const int end = w.Now() + 2;
    const std::string name = "eventeditor_1bit", base = game_program::Home(name);
    const std::string input = game_program::ToTheMenu() + w.Text() + "at frame " + std::to_string(end) + " end\n";
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({list, form, outcome});
    ASSERT_EQ(game_program::RunGame(name, input, end, base + ".png", game_program::kOneBitSave, environment, "",
                                    {{"custom/readme.txt", "mods go here\n"}}),
              0)
        << game_program::Log(name);
    EXPECT_EQ(game_program::Log(name).find("ERROR"), std::string::npos) << game_program::Log(name);
    EXPECT_NE(game_program::RecordTexts(game_program::PictureAt(base + ".vis", form)).find("Follow"), std::string::npos);
    ExpectEditorScreenSeen(base, list, true, false);
    ExpectEditorScreenSeen(base, form, true, true);
    ExpectEditorScreenSeen(base, outcome, true, true);
}

// A player clears the file name with more Backspaces than it has
// characters, types on a key at a time, presses Right past the end and
// takes the last character back: the keys land in the order typed, and
// "generate" names the file after what was typed.
TEST(EventEditorProgram, BackspacesAndRightArrowsPastTheTextKeepTheTypedOrder) {
    EditorWalk w(200);
    w.Click(79, 293, 15);  // the title menu's "mods"
    w.Click(310, 57, 6);   // EVENT EDITOR
    w.Click(399, 11, 3);   // the file name's entry
    std::string keys = "at frame " + std::to_string(w.Now()) + " type ab\n";
    int t = w.Now() + 2;
    auto tap = [&](const char* key) { keys += "at frame " + std::to_string(t) + " key " + key + " tap\n", t += 3; };
    for (int i = 0; i < 4; ++i) tap("backspace");
    for (const char* c : {"x", "y", "z"}) keys += "at frame " + std::to_string(t) + " type " + c + "\n", t += 3;
    for (int i = 0; i < 3; ++i) tap("right");
    tap("backspace");
    keys += "at frame " + std::to_string(t) + " type q\n";
    EditorWalk rest(t + 3);
    const int typed = rest.Picture();
    rest.Click(399, 11, 6);  // committed
    rest.Click(399, 33, 6);  // generate
    const int end = rest.Now() + 2;

    const std::string name = "eventeditor_keys", base = game_program::Home(name);
    const std::string input = game_program::ToTheMenu() + w.Text() + keys + rest.Text() + "at frame " +
                              std::to_string(end) + " end\n";
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({typed});
    ASSERT_EQ(game_program::RunGame(name, input, end, base + ".png", game_program::kTwoBitSave, environment, "",
                                    {{"custom/readme.txt", "mods go here\n"}}),
              0)
        << game_program::Log(name);
    const std::string texts = game_program::RecordTexts(game_program::PictureAt(base + ".vis", typed));
    EXPECT_NE(texts.find("xyq|"), std::string::npos) << "the working text with its cursor at the end: " << texts;
    const std::string folder = base + "/KELDRAVEN/custom/";
    EXPECT_TRUE(std::ifstream(folder + "xyq.ekr").good()) << "generate names the file as typed";
    EXPECT_FALSE(std::ifstream(folder + "zyxq.ekr").good());
}

// A "generate" that writes nothing says so on the screen, where the help
// texts show, and keeps the form: a file name refused, then a name whose
// file cannot be written (a folder stands there); a name that writes takes
// the notice away.
TEST(EventEditorProgram, AGenerateThatWritesNothingSaysSoAndKeepsTheForm) {
    EditorWalk w(200);
    w.Click(79, 293, 15);  // the title menu's "mods"
    w.Click(310, 57, 6);   // EVENT EDITOR
    w.Field(577, 38, "The Lamps");
    w.Field(399, 11, "a:b");
    w.Click(399, 33, 6);  // generate
    const int refused = w.Picture();
    w.Field(399, 11, "t1");
    w.Click(399, 33, 6);
    const int unwritten = w.Picture();
    w.Field(399, 11, "t2");
    w.Click(399, 33, 6);
    const int written = w.Picture();
    const int end = w.Now() + 2;

    const std::string name = "eventeditor_unsaved", base = game_program::Home(name);
    const std::string input = game_program::ToTheMenu() + w.Text() + "at frame " + std::to_string(end) + " end\n";
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({refused, unwritten, written});
    ASSERT_EQ(game_program::RunGame(name, input, end, base + ".png", game_program::kTwoBitSave, environment, "",
                                    {{"custom/t1.ekr/readme.txt", "a folder where the file would go\n"}}),
              0)
        << game_program::Log(name);
    auto texts = [&](int f) { return game_program::RecordTexts(game_program::PictureAt(base + ".vis", f)); };
    EXPECT_NE(texts(refused).find("NOT SAVED: file name"), std::string::npos) << texts(refused);
    EXPECT_NE(texts(refused).find("a drive in the name"), std::string::npos) << texts(refused);
    EXPECT_NE(texts(unwritten).find("NOT SAVED: t1.ekr could not be written"), std::string::npos) << texts(unwritten);
    EXPECT_EQ(texts(written).find("NOT SAVED"), std::string::npos) << texts(written);
    for (int f : {refused, unwritten}) {
        EXPECT_NE(texts(f).find("The Lamps"), std::string::npos) << "the form is kept: " << texts(f);
        ExpectEditorScreenSeen(base, f, true, true);
    }
    const std::string folder = base + "/KELDRAVEN/custom/";
    std::ifstream in(folder + "t2.ekr", std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(file.find("name=\"The Lamps\""), std::string::npos) << file;
    EXPECT_TRUE(std::filesystem::is_directory(folder + "t1.ekr")) << "the folder in the file's way is left alone";
}

}  // namespace
