// The title menu, its tabs and the run set-up screen as a new player meets
// them at the default settings: full screen on the headless 1920 x 1080
// display at scale 2 (the 960 x 540 view at (-142.5, -102), room (x, y) at
// window (2x + 285, 2y + 204)). Each walk pictures the screens where a
// player found them at fault and holds every pictured frame to the
// visibility check.
#include <gtest/gtest.h>
#include <signal.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "GameProgram.h"
#include "VisibilityCheck.h"
#include "WalkPicture.h"

namespace {

// The settings of a fresh install: full screen at scale 2; the two-bit
// palette, whose texts show (the one-bit palette's are black on black).
const char* const kDefaultSave = "[options]\nbit=\"2\"\n";

// Window pixels of a room position.
int WX(int x) { return 2 * x + 285; }
int WY(int y) { return 2 * y + 204; }

// A walk's input, a line a step: clicks, moves and key taps at room
// positions, and the frames to picture.
class Walk {
public:
    Walk() : s_(game_program::ToTheMenu()) {}
    Walk& Click(int frame, int x, int y, const char* button = "") {
        return Step(frame, "click " + Pos(x, y) + button);
    }
    Walk& Move(int frame, int x, int y) { return Step(frame, "move " + Pos(x, y)); }
    Walk& Key(int frame, const char* key) { return Step(frame, std::string("key ") + key + " tap"); }
    Walk& Type(int frame, const std::string& text) { return Step(frame, "type " + text); }
    // `held`: the frame is held to the visibility check, which reads the
    // two-bit grey palette's white and black (not another palette's).
    Walk& Picture(int frame, bool held = true) {
        frames_.push_back(frame);
        if (held) held_.push_back(frame);
        return *this;
    }
    const std::vector<int>& Frames() const { return frames_; }
    const std::vector<int>& Held() const { return held_; }
    std::string Text(int end) const { return s_ + "at frame " + std::to_string(end) + " end\n"; }

private:
    static std::string Pos(int x, int y) { return std::to_string(WX(x)) + " " + std::to_string(WY(y)); }
    Walk& Step(int frame, const std::string& what) {
        s_ += "at frame " + std::to_string(frame) + " " + what + "\n";
        return *this;
    }
    std::string s_;
    std::vector<int> frames_, held_;
};

// One run of a walk: its pictures, records and log under the test's name.
struct TitleRun {
    std::string name, base;
    explicit TitleRun(const std::string& n) : name(n), base(game_program::Home(n)) {}
    void Play(const Walk& walk, int end, const std::vector<std::pair<std::string, std::string>>& files = {}) {
        const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(walk.Frames());
        ASSERT_EQ(game_program::RunGame(name, walk.Text(end), end, base + ".png", kDefaultSave, environment, "", files), 0)
            << game_program::Log(name);
        const std::string log = game_program::Log(name);
        EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
        EXPECT_EQ(log.find("not built yet"), std::string::npos) << log;
        for (int f : walk.Held()) game_program::ExpectTitleFrameSeen(base, f, true);
    }
    std::vector<visibility_check::Box> Record(int f) const {
        return visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", f));
    }
    std::string Texts(int f) const { return game_program::RecordTexts(game_program::PictureAt(base + ".vis", f)); }
    // Whether frame f draws a text that reads exactly `text`.
    bool Shows(int f, const std::string& text) const { return Texts(f).find("\"" + text + "\"\n") != std::string::npos; }
    // Frame f's picture, read by room position.
    struct Shot {
        game_program::Picture p;
        uint32_t At(int x, int y) const { return p.pixels[(size_t)WY(y) * (size_t)p.w + (size_t)WX(x)] & 0xFFFFFF; }
        // Pixels of the colour over the room box (both corners in).
        int Count(uint32_t colour, int x1, int y1, int x2, int y2) const {
            int n = 0;
            for (int y = y1; y <= y2; ++y)
                for (int x = x1; x <= x2; ++x) n += At(x, y) == colour;
            return n;
        }
        // Rows of the room box in which the colour shows.
        int RowsWith(uint32_t colour, int x1, int y1, int x2, int y2) const {
            int n = 0;
            for (int y = y1; y <= y2; ++y) n += Count(colour, x1, y, x2, y) > 0;
            return n;
        }
    };
    Shot Picture(int f) const {
        Shot s;
        EXPECT_TRUE(s.p.Load(game_program::PictureAt(base + ".png", f))) << "frame " << f;
        EXPECT_EQ(s.p.w, 1920);
        return s;
    }
};

const uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

// The event editor, opened from the mods list: its sheet covers the room,
// so none of the menu's rows shows through (or takes a press) under it; the
// menu's way out stands readable on the sheet, and every control of every
// page lies inside the view (option B's last prize column stood past it).
// Escape and the way out both lead back to the mods list.
TEST(TitleFullScreenProgram, TheEventEditorShowsItsWayOutAndKeepsItsControlsInTheView) {
    Walk w;
    w.Click(200, 79, 293).Click(230, 310, 57).Move(240, 600, 330).Picture(255);  // mods, then EVENT EDITOR
    w.Click(260, 485, 38).Move(265, 600, 330).Picture(275);                      // page 3: option B's success
    w.Click(280, 485, 59).Move(285, 600, 330).Picture(295);                      // page 4: its failure
    w.Key(300, "escape").Picture(315);
    w.Click(320, 310, 57).Move(330, 600, 330).Click(335, 81, 277).Move(340, 600, 330).Picture(355);
    TitleRun run("title_fs_editor");
    run.Play(w, 360);

    for (const char* row : {"NEW STORY", "EXTRAS", "MODS", "OPTIONS", "QUIT", "CONTINUE"})
        EXPECT_FALSE(run.Shows(255, row)) << "the menu's \"" << row << "\" under the editor: " << run.Texts(255);
    EXPECT_TRUE(run.Shows(255, "< BACK TO MODS")) << run.Texts(255);
    TitleRun::Shot editor = run.Picture(255);
    EXPECT_GT(editor.Count(kWhite, 12, 267, 150, 287), 1500) << "the way out's light plate";
    EXPECT_GT(editor.Count(kBlack, 20, 270, 142, 284), 80) << "its dark caption";
    for (int f : {255, 275, 295})
        for (const visibility_check::Box& b : run.Record(f))
            if (!b.text) {
                EXPECT_LE(b.x2, WX(669)) << "frame " << f << ", a control past the view's right edge: " << b.what;
                EXPECT_LE(b.y2, WY(336)) << "frame " << f << ", a control below the view: " << b.what;
            }
    for (int f : {315, 355}) {
        EXPECT_TRUE(run.Shows(f, "EVENT EDITOR")) << "back on the mods list: " << run.Texts(f);
        EXPECT_FALSE(run.Shows(f, "< BACK TO MODS")) << run.Texts(f);
    }
}

// A new player's first mod: with no mods folder yet (every folder's button
// shaded), the list says how to make a mod or a folder and where the
// folders go, inside the list's frame (it said to pick another folder, when
// every button was shaded, and put files "in it" without saying where);
// then the event editor's form named and given a file name, "generate",
// and back to the mods list, by Escape and then by the way out's button:
// the list names each file generated the moment it shows again, with no
// press on the folder's button to read the folder anew.
TEST(TitleFullScreenProgram, TheModsListShowsAModTheEditorHasJustGenerated) {
    Walk w;
    w.Click(200, 79, 293).Move(215, 600, 330).Picture(225);       // mods, a fresh install's
    w.Click(230, 310, 57);                                         // EVENT EDITOR
    w.Click(240, 576, 38).Type(243, "Lamps").Click(246, 576, 38);  // NAME, typed and committed
    w.Click(250, 398, 11).Type(253, "lamps").Click(256, 398, 11);  // FILENAME
    w.Click(260, 398, 33).Move(263, 600, 330);                     // GENERATE
    w.Key(270, "escape").Move(275, 600, 330).Picture(290);
    w.Click(300, 310, 57);                                         // the editor again
    w.Click(310, 576, 38).Type(313, "Tide").Click(316, 576, 38);
    w.Click(320, 398, 11).Type(323, "tide").Click(326, 398, 11);
    w.Click(330, 398, 33).Click(340, 81, 277).Move(345, 600, 330).Picture(360);
    TitleRun run("title_fs_generated");
    run.Play(w, 365);

    // The empty list's text, its lines joined, and where they stand.
    std::string told;
    for (const visibility_check::Box& b : run.Record(225)) {
        if (!b.text || b.x1 < WX(378)) continue;
        const size_t open = b.what.find('"');
        told += b.what.substr(open + 1, b.what.size() - open - 2) + " ";
        EXPECT_LE(b.x2, WX(664)) << b.what;
        EXPECT_LE(b.y2, WY(280)) << b.what;
    }
    for (const char* words : {"event editor", "in the game's save folder", "A shaded button", "make it there"})
        EXPECT_NE(told.find(words), std::string::npos) << "\"" << words << "\" in: " << told;
    // The list's "bye" (its box (373, 3) to (383, 13)) is there only while
    // the folder holds a mod, and so is its face: over the empty list no
    // button shows that a press would not answer.
    auto bye = [&](int f) {
        for (const visibility_check::Box& b : run.Record(f))
            if (!b.text && std::abs(b.x1 - WX(373)) <= 2 && std::abs(b.y1 - WY(3)) <= 2) return true;
        return false;
    };
    EXPECT_FALSE(bye(225)) << "the empty list has a \"bye\"";
    EXPECT_EQ(run.Picture(225).Count(kBlack, 373, 3, 383, 13), 0) << "a \"bye\" face over the empty list";
    EXPECT_TRUE(bye(290)) << "the list of a mod has no \"bye\"";
    EXPECT_GT(run.Picture(290).Count(kBlack, 373, 3, 383, 13), 10) << "the list's \"bye\" has no face";
    EXPECT_EQ(told.find("pick another folder"), std::string::npos) << told;
    const std::string folder = run.base + "/KELDRAVEN/custom/";
    EXPECT_TRUE(std::filesystem::exists(folder + "lamps.ekr"));
    EXPECT_TRUE(std::filesystem::exists(folder + "tide.ekr"));
    struct Listed {
        int frame;
        bool tide;
    };
    for (const Listed& l : {Listed{290, false}, Listed{360, true}}) {
        SCOPED_TRACE(l.frame);
        EXPECT_TRUE(run.Shows(l.frame, "EVENT EDITOR")) << "back on the mods list: " << run.Texts(l.frame);
        EXPECT_TRUE(run.Shows(l.frame, R"(\"LAMPS\" [by ])")) << run.Texts(l.frame);
        EXPECT_EQ(run.Shows(l.frame, R"(\"TIDE\" [by ])"), l.tide) << run.Texts(l.frame);
    }
}

// A folder of more mods than the list's window shows: the rows scrolled
// out under the status line are not the pointer's there, so the status line
// keeps the folder's count (it named the author of the hidden row) and a
// right click on it opens no preview; a row inside the window still shows
// its author under the pointer.
TEST(TitleFullScreenProgram, TheModsListsHiddenRowsAreNotThePointersUnderTheStatusLine) {
    Walk w;
    w.Click(200, 79, 293).Move(215, 500, 300).Picture(225);  // mods, the pointer on the status line
    w.Click(230, 500, 290, " right").Picture(240);
    w.Move(245, 500, 100).Picture(250);  // on the third row
    std::vector<std::pair<std::string, std::string>> mods;
    for (int i = 1; i <= 13; ++i) {
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        mods.push_back({"custom/m" + n + ".ekr", "[event]\nname=Tale " + n + "\nauthor=Writer" + n + "\nlocation=forest\n"});
    }
    TitleRun run("title_fs_hidden_rows");
    run.Play(w, 255, mods);

    for (int f : {225, 240}) {
        SCOPED_TRACE(f);
        EXPECT_TRUE(run.Shows(f, "13 mods in this folder.")) << run.Texts(f);
        EXPECT_FALSE(run.Shows(f, "Writer12")) << run.Texts(f);
        EXPECT_TRUE(run.Shows(f, "EVENT EDITOR")) << "still the list, no preview: " << run.Texts(f);
    }
    EXPECT_TRUE(run.Shows(250, "Writer03")) << run.Texts(250);
}

// The mods tab's folder switch: the captions fit their buttons, the folder
// in use is marked on its button and named in the header, a press on an
// existing folder moves the mark and the header there, one on a missing
// folder ("test") leaves both; the list says how a row's preview opens.
TEST(TitleFullScreenProgram, TheModsTabShowsTheFolderInUseAndHowAPreviewOpens) {
    Walk w;
    w.Click(200, 79, 293).Move(215, 600, 330).Picture(225);
    w.Click(230, 310, 25).Move(235, 600, 330).Picture(250);  // SANDBOX A
    w.Click(255, 310, 41).Move(260, 600, 330).Picture(275);  // TEST, missing
    TitleRun run("title_fs_mods");
    run.Play(w, 280,
             {{"custom/a_lamps.ekr", "[event]\nname=Lamps\nauthor=Ann\nlocation=downtown\n"},
              {"sandbox/s_sand.ekr", "[event]\nname=Sand\nauthor=Bo\nlocation=forest\n"}});

    struct Shown {
        int frame;
        const char* custom;
        const char* sandbox;
        const char* header;
        const char* row;
    };
    // A row's title as the record writes it, its quotes escaped.
    for (const Shown& s : {Shown{225, "> CUSTOM <", "SANDBOX A", "custom", R"(\"LAMPS\" [by Ann])"},
                           Shown{250, "CUSTOM", "> SANDBOX A <", "sandbox", R"(\"SAND\" [by Bo])"},
                           Shown{275, "CUSTOM", "> SANDBOX A <", "sandbox", R"(\"SAND\" [by Bo])"}}) {
        SCOPED_TRACE(s.frame);
        EXPECT_TRUE(run.Shows(s.frame, s.custom)) << run.Texts(s.frame);
        EXPECT_TRUE(run.Shows(s.frame, s.sandbox)) << run.Texts(s.frame);
        EXPECT_TRUE(run.Shows(s.frame, "TEST")) << run.Texts(s.frame);
        EXPECT_TRUE(run.Shows(s.frame, s.header)) << "the header names the folder in use: " << run.Texts(s.frame);
        EXPECT_TRUE(run.Shows(s.frame, s.row)) << run.Texts(s.frame);
    }
    // Each folder caption stands inside its button's box, rows 4 to 15, 20
    // to 31 and 36 to 47 (the label font's lines stood a pixel past them).
    int captions = 0;
    for (const visibility_check::Box& b : run.Record(250)) {
        if (!b.text || b.x1 < WX(265) || b.x2 > WX(355) || b.y1 >= WY(50)) continue;
        ++captions;
        const int top = (b.y1 - WY(0)) / 2, row = top < 18 ? 4 : top < 34 ? 20 : 36;
        EXPECT_GE(b.y1, WY(row)) << b.what;
        EXPECT_LE(b.y2, WY(row + 11)) << b.what;
    }
    EXPECT_EQ(captions, 3);
    // Under the status line, the hint in large dark letters on the list's
    // light frame.
    TitleRun::Shot list = run.Picture(250);
    EXPECT_GE(list.RowsWith(kBlack, 378, 302, 640, 318), 9) << "how a row's preview opens";
}

// The front screen, the options sheet and the extras pages: the news plate's
// words large on a plain plate, the logo's name clear of the options sheet,
// the help field's lower edge on the sheet, the reset button inside the
// main page's sheet, the endings gallery's board in line with no black
// gap under its completion line and a name's plate that is never blank,
// and the achievements page's ring on the tile it opens on.
TEST(TitleFullScreenProgram, TheFrontTheOptionsAndTheExtrasPagesStandOnTheirSheets) {
    Walk w;
    w.Move(160, 600, 330).Picture(170);
    w.Click(200, 79, 253).Move(210, 600, 330).Picture(240);  // options
    w.Click(250, 79, 273).Move(260, 600, 330).Picture(275);  // extras
    w.Click(280, 400, 128).Move(290, 600, 330).Picture(295);  // endings
    w.Click(300, 651, 22).Click(320, 400, 77).Move(330, 600, 330).Picture(340);  // back, achievements
    TitleRun run("title_fs_front");
    run.Play(w, 345);

    // The news plate at (0, 163): its two lines of large letters, on a
    // plain ground below them.
    TitleRun::Shot front = run.Picture(170);
    EXPECT_GE(front.RowsWith(kBlack, 40, 165, 156, 200), 15) << "the news plate's words";
    EXPECT_EQ(front.Count(kBlack, 36, 197, 156, 200), 0) << "the plate's ground under them";

    // The logo's name ends above the options sheet, which starts at row 63.
    TitleRun::Shot options = run.Picture(240);
    EXPECT_GT(options.Count(kWhite, 342, 50, 406, 57), 30) << "the logo's name";
    EXPECT_EQ(options.Count(kWhite, 342, 58, 406, 62), 0) << "the logo's name reaches the options sheet";
    // The help field's lower edge at row 258, the sheet's light margin below.
    EXPECT_GT(options.Count(kBlack, 450, 258, 630, 258), 150) << "the help field's lower edge";
    EXPECT_GT(options.Count(kWhite, 450, 260, 630, 264), 800) << "the sheet under the help field";

    // The reset button: its white caption on a dark plate with the light
    // sheet round it.
    TitleRun::Shot extras = run.Picture(275);
    EXPECT_TRUE(run.Shows(275, "RESET PROGRESS")) << run.Texts(275);
    EXPECT_GT(extras.Count(kWhite, 316, 184, 330, 210), 300) << "the sheet beside the reset button";
    EXPECT_GT(extras.Count(kBlack, 336, 192, 483, 206), 1000) << "the reset button's dark plate";

    // The gallery: the slot under ending 20 is framed like the board's cells,
    // the band under the completion line is the sheet, and the name's plate
    // says the selected ending is not found yet.
    TitleRun::Shot gallery = run.Picture(295);
    EXPECT_GT(gallery.Count(kWhite, 303, 75, 316, 88), 100) << "the slot's inside";
    EXPECT_GT(gallery.Count(gallery.At(302, 74), 302, 74, 317, 74), 14) << "the slot's frame";
    EXPECT_NE(gallery.At(302, 74), kWhite) << "the slot's frame";
    EXPECT_GT(gallery.Count(kWhite, 380, 27, 555, 35), 1200) << "the sheet under the completion line";
    EXPECT_TRUE(run.Shows(295, "???")) << run.Texts(295);

    // The achievements page opens on tile 1,1, not earned: its cover under
    // the ring that marks the selection.
    TitleRun::Shot cheevo = run.Picture(340);
    EXPECT_TRUE(run.Shows(340, "Chain Smoker")) << run.Texts(340);
    EXPECT_GT(cheevo.Count(kWhite, 268, 24, 285, 41), 40) << "the ring over tile 1,1";
    EXPECT_EQ(cheevo.Count(kWhite, 294, 24, 311, 41), 0) << "no ring over tile 1,2";
}

// The run set-up's display page: the palette row's caption names the look
// in use, and ">" moves it on, the caption with it (in the new look's
// colours); "CONTINUE", drawn bold, keeps its letters apart (the copy a
// pixel to the right closed the gaps and it read as one blot).
TEST(TitleFullScreenProgram, TheRunSetUpsPaletteRowNamesTheLookInUse) {
    Walk w;
    w.Click(200, 79, 233).Move(240, 600, 330).Picture(255);
    w.Click(260, 431, 209).Move(265, 600, 330).Picture(280, false);
    TitleRun run("title_fs_setup");
    run.Play(w, 285);
    auto caption = [&](int f) {
        for (const visibility_check::Box& b : run.Record(f))
            if (b.text && b.what.find("(RANDOM)") != std::string::npos) return b.what.substr(b.what.find('"'));
        return std::string();
    };
    EXPECT_NE(caption(255), "") << run.Texts(255);
    EXPECT_NE(caption(280), "") << run.Texts(280);
    EXPECT_NE(caption(255), caption(280)) << "\">\" changed the look, the caption stayed";
    TitleRun::Shot page = run.Picture(255);
    const visibility_check::Screen screen{page.p.w, page.p.h, page.p.Rgb()};
    EXPECT_TRUE(run.Shows(255, "CONTINUE")) << run.Texts(255);
    for (const std::string& u : visibility_check::Smeared(screen, run.Record(255), 2))
        ADD_FAILURE() << "a bold text's letters run together: " << u;
}

}  // namespace

// A program paused at a frame of its script (KV_CHECKPOINT) asked for
// copies of itself directly, as the play scripts' checkpoints ask: a copy
// is the run its own script would have made from the start, and a request
// it cannot serve from the paused frame is refused without playing.
namespace checkpoint_program_test {

// The full screen's room position (x, y) as a window position.
std::string Pos(int x, int y) { return std::to_string(2 * x + 285) + " " + std::to_string(2 * y + 204); }

// The title menu's mods tab, from the menu, and its folder "sandbox A"
// picked, which lists the mods the folder holds then.
std::string ToTheModsTab() {
    return game_program::ToTheMenu() + "at frame 200 click " + Pos(79, 293) + "\nat frame 215 move " + Pos(600, 330) +
           "\nat frame 230 click " + Pos(310, 25) + "\nat frame 235 move " + Pos(600, 330) + "\nat frame 260 end\n";
}
constexpr int kPictured = 250;

const char* const kSave = "[options]\nbit=\"2\"\n";
const std::vector<std::pair<std::string, std::string>> kMods = {
    {"custom/a_lamps.ekr", "[event]\nname=Lamps\nauthor=Ann\nlocation=downtown\n"},
    {"sandbox/s_sand.ekr", "[event]\nname=Sand\nauthor=Bo\nlocation=forest\n"}};

// The paused program's answer to a request of environment lines: its
// "status N", or -1 where it gave none.
int Ask(const std::string& name, const std::vector<std::string>& lines) {
    const int fd = game_program::checkpoint::Connect(name);
    if (fd < 0) return -1;
    std::string request;
    for (const std::string& line : lines) request += line + "\n";
    request += "\n";
    return game_program::checkpoint::Exchange(fd, request);
}

// A home of the test's own for one copy: its save folder, script and output.
struct CopyHome {
    std::string home;
    explicit CopyHome(const std::string& name, const std::string& script) : home(game_program::Home(name)) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        std::filesystem::create_directories(home + "/KELDRAVEN", ignored);
        std::ofstream(home + "/input.txt") << script;
    }
    std::vector<std::string> Lines(int frames) const {
        return {"XDG_DATA_HOME=" + home, "KV_INPUT=" + home + "/input.txt", "KV_LOG=" + home + "/log.txt",
                "KV_FRAMES=" + std::to_string(frames)};
    }
    std::string Log() const { return game_program::checkpoint::Slurp(home + "/log.txt"); }
};

// A copy of a program paused on the title menu opens the mods tab, picks
// another folder and lists the mods it holds, as the run played from the
// start does: the folder is read after the pause through the game's
// working directory (the data file's folder), which the copy keeps (it
// lost it with the paused program's save folder, and listed no mod).
// Requests the paused frame cannot serve are refused, and so are those
// whose switches the program read at its start.
TEST(CheckpointProgram, ACopyOfAPausedProgramListsTheModsAFreshRunLists) {
    const std::string fresh = "checkpoint_fresh", freshBase = game_program::Home(fresh);
    const std::string pictures = "KV_VISIBILITY='" + freshBase + ".vis' " + game_program::PicturesAt({kPictured});
    ASSERT_EQ(game_program::RunGame(fresh, ToTheModsTab(), 260, freshBase + ".png", kSave, pictures, "", kMods), 0)
        << game_program::Log(fresh);
    const std::string freshTexts = game_program::RecordTexts(game_program::PictureAt(freshBase + ".vis", kPictured));
    ASSERT_NE(freshTexts.find("SAND"), std::string::npos) << freshTexts;

    // Paused at frame 100 of the walk to the menu, with the same mods.
    const std::string folder = game_program::Home("checkpoint_paused");
    const std::string name = "keldraven-test-checkpoint-" + std::to_string(getpid());
    // Asked to wait 50 days idle before it ends by itself (it waits 24, the
    // most an int of milliseconds holds; the 50 once wrapped round to 0.7 s).
    setenv("KV_CHECKPOINT_IDLE", "4294968", 1);
    const pid_t paused = game_program::checkpoint::Start(folder, game_program::ToTheMenu(), game_program::kSeed, kSave,
                                                         name, 100, kMods);
    unsetenv("KV_CHECKPOINT_IDLE");
    ASSERT_GT(paused, 0);
    // Ended however the test ends.
    struct Ender {
        pid_t pid;
        ~Ender() {
            if (waitpid(pid, nullptr, WNOHANG) == 0) kill(pid, SIGKILL), waitpid(pid, nullptr, 0);
        }
    } ender{paused};
    bool serving = false;
    for (int i = 0; i < 30000 && !serving; ++i) {
        const int fd = game_program::checkpoint::Connect(name);
        if (fd >= 0) close(fd), serving = true;
        else if (waitpid(paused, nullptr, WNOHANG) == paused) break;
        else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(serving) << game_program::checkpoint::Slurp(folder + "/log.txt");
    std::this_thread::sleep_for(std::chrono::seconds(2));

    const CopyHome copy("checkpoint_copy", ToTheModsTab());
    std::vector<std::string> lines = copy.Lines(260);
    lines.push_back("KV_VISIBILITY=" + copy.home + ".vis");
    lines.push_back("KV_SCREENSHOT=" + copy.home + ".png");
    lines.push_back("KV_SCREENSHOT_AT=" + std::to_string(kPictured));
    EXPECT_EQ(Ask(name, lines), 0) << copy.Log();
    const std::string copyTexts = game_program::RecordTexts(game_program::PictureAt(copy.home + ".vis", kPictured));
    EXPECT_EQ(copyTexts, freshTexts) << copy.Log();
    // Its output is its own run's: the length of its own script, and its
    // own save folder said once.
    auto linesOf = [](const std::string& log, const std::string& start) {
        std::vector<std::string> found;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(start, 0) == 0) found.push_back(line);
        return found;
    };
    EXPECT_EQ(linesOf(copy.Log(), "Found input playback"), linesOf(game_program::Log(fresh), "Found input playback"))
        << copy.Log();
    EXPECT_EQ(linesOf(copy.Log(), "SavePrePend"), std::vector<std::string>{"SavePrePend = " + copy.home + "/KELDRAVEN/"})
        << copy.Log();

    struct Refused {
        const char* what;
        std::string script;
        std::vector<std::string> more;
    };
    const Refused refused[] = {
        {"a script that clicks a frame later before the pause", "at frame 71 click " + game_program::At(392, 227) + "\n" +
                                                                     "at frame 80 click " + game_program::At(392, 227) +
                                                                     "\nat frame 260 end\n", {}},
        {"a picture of a frame before the pause", ToTheModsTab(), {"KV_SCREENSHOT_AT=90,250"}},
        {"a frame limit before the pause", ToTheModsTab(), {"KV_FRAMES=90"}},
        // Read at the program's start: a copy would play on with the paused one's.
        {"a seed other than the paused program's", ToTheModsTab(), {"KV_SEED=5"}},
        {"a pace the paused program does not keep", ToTheModsTab(), {"KV_UNPACED"}},
        // Its folder copied into itself.
        {"a save folder inside the paused program's", ToTheModsTab(), {"XDG_DATA_HOME=" + folder + "/home/KELDRAVEN"}},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        const CopyHome home("checkpoint_refused", r.script);
        std::vector<std::string> asked = home.Lines(260);
        asked.insert(asked.end(), r.more.begin(), r.more.end());
        EXPECT_EQ(Ask(name, asked), kCheckpointRefused) << home.Log();
        EXPECT_NE(home.Log().find("checkpoint: "), std::string::npos) << home.Log();
    }
    // An output file that is the paused program's own: emptied for the
    // copy, it would lose what the program wrote, which every copy starts
    // with.
    {
        const std::string before = game_program::checkpoint::Slurp(folder + "/log.txt");
        const CopyHome home("checkpoint_same_output", ToTheModsTab());
        std::vector<std::string> asked = home.Lines(260);
        asked.push_back("KV_LOG=" + folder + "/log.txt");
        EXPECT_EQ(Ask(name, asked), kCheckpointRefused);
        EXPECT_EQ(game_program::checkpoint::Slurp(folder + "/log.txt").substr(0, before.size()), before);
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/home/KELDRAVEN/KELDRAVEN")) << "a copy's folder in the paused one's";
    EXPECT_TRUE(std::filesystem::exists(folder + "/home/KELDRAVEN/save.ekr")) << "the paused program's save lost";

    // A connection that sends nothing holds up no other request for long:
    // the paused program reads requests one after another.
    {
        const int silent = game_program::checkpoint::Connect(name);
        ASSERT_GE(silent, 0);
        const CopyHome home("checkpoint_after_silent", ToTheModsTab());
        std::vector<std::string> asked = home.Lines(90);  // refused at once
        std::atomic<int> answer{0};
        std::thread asking([&] { answer = Ask(name, asked); });
        for (int i = 0; i < 6000 && answer == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(answer.load(), kCheckpointRefused) << "no answer while a silent connection stayed open";
        close(silent);
        asking.join();
    }

    // A copy that outlives its hang guard is stopped, and answered as a
    // run stopped by the test's own guard is (124).
    {
        const CopyHome home("checkpoint_guarded", ToTheModsTab() + "at frame 100000 end\n");
        std::vector<std::string> asked = home.Lines(100000);
        asked.push_back("KV_HANG_GUARD=1");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(Ask(name, asked), 124) << home.Log();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(120));
    }

    // A copy whose middle process (the one that waits for it and answers)
    // is killed ends with it: nobody would answer for it, and the test that
    // asked plays its run from the start in the same home meanwhile.
    {
        const CopyHome home("checkpoint_orphan", ToTheModsTab() + "at frame 100000 end\n");
        int answer = 0;
        std::thread asking([&] { answer = Ask(name, home.Lines(100000)); });
        auto children = [](pid_t of) {
            std::vector<pid_t> out;
            std::ifstream in("/proc/" + std::to_string(of) + "/task/" + std::to_string(of) + "/children");
            for (pid_t p = 0; in >> p;) out.push_back(p);
            return out;
        };
        pid_t middle = 0, orphan = 0;
        for (int i = 0; i < 1000 && !orphan; ++i) {
            const std::vector<pid_t> middles = children(paused);
            if (middles.size() == 1) {
                const std::vector<pid_t> copies = children(middles[0]);
                if (copies.size() == 1) middle = middles[0], orphan = copies[0];
            }
            if (!orphan) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_GT(orphan, 0) << "no copy playing";
        kill(middle, SIGKILL);
        asking.join();
        EXPECT_EQ(answer, -1) << "an answer from a killed middle";
        bool ended = false;
        for (int i = 0; i < 500 && !ended; ++i) {
            // Gone, or a zombie no one has reaped yet.
            std::ifstream stat("/proc/" + std::to_string(orphan) + "/stat");
            std::string pid, command, state;
            ended = !(stat >> pid >> command >> state) || state == "Z";
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(ended) << "the copy plays on with nobody to answer for it";
        if (!ended) kill(orphan, SIGKILL);
    }

    // An empty request ends the paused program.
    EXPECT_EQ(Ask(name, {}), -1);
    int status = 0;
    EXPECT_EQ(waitpid(paused, &status, 0), paused);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A play script's pictures taken before a walk's end keep it from the
// walk's checkpoint (its copy could not picture them); a list is read up to
// its first word that is not a frame, and a list that stops so is not read
// again and again (an empty entry once held the test there for good).
TEST(PlayCheckpointScripts, APictureBeforeTheWalksEndIsToldFromTheFramesList) {
    struct Case {
        const char* list;
        bool before;
    } cases[] = {
        {"1500", false},       {"1100", true},          {"1101", false},       {"1500,1090,1600", true},
        {"1500,,1090", false}, {"1500,x,1090", false},  {"1500,", false},      {"1500;1090", false},
        {"", false},           {"-3", true},            {",1090", false},      {"1500,1100", true},
    };
    for (const Case& c : cases) EXPECT_EQ(game_program::checkpoint::PicturedBy(c.list, 1100), c.before) << c.list;
}

// A listener standing in for a paused program under `name`: what it is sent.
struct StandIn {
    int listener = -1;
    explicit StandIn(const std::string& name) {
        listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + 1, name.data(), name.size());
        const socklen_t length = (socklen_t)(offsetof(sockaddr_un, sun_path) + 1 + name.size());
        if (listener >= 0 && (bind(listener, (sockaddr*)&address, length) != 0 || listen(listener, 8) != 0))
            close(listener), listener = -1;
    }
    ~StandIn() {
        if (listener >= 0) close(listener);
    }
    // What the next connection sent, "(nothing)" when none came within 2 s.
    // A look that only connects (whether it serves) sends "".
    std::string Sent() const {
        for (;;) {
            pollfd p{listener, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) return "(nothing)";
            const int conn = accept(listener, nullptr, nullptr);
            std::string got;
            char ch;
            while (conn >= 0 && read(conn, &ch, 1) == 1) got.push_back(ch);
            if (conn >= 0) close(conn);
            if (!got.empty()) return got;
        }
    }
};

// A folder's paused program replaced by another (the game program built
// again) is ended, as it is never asked again; one that is the folder's
// still is left to serve.
TEST(PlayCheckpointScripts, APausedProgramReplacedInItsFolderIsEnded) {
    const std::string folder = game_program::Home("checkpoint_rename");
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string old = "keldraven-test-rename-" + std::to_string(getpid());
    const StandIn paused(old);
    ASSERT_GE(paused.listener, 0);
    std::ofstream(folder + "/name") << old;
    game_program::checkpoint::Rename(folder, old);  // the same program: nothing is sent
    EXPECT_EQ(paused.Sent(), "(nothing)");
    game_program::checkpoint::Rename(folder, old + "-rebuilt");
    EXPECT_EQ(paused.Sent(), "\n") << "the empty request that ends it";
    EXPECT_EQ(game_program::checkpoint::Slurp(folder + "/name"), old + "-rebuilt");
}

// Room for one more paused program counts those still starting (they
// listen only once they have played their walk): with room for two, one
// waiting and one starting, the waiting one ends; a program named as
// starting that has gone takes no room.
TEST(PlayCheckpointScripts, AProgramStillStartingTakesItsRoom) {
    const std::string root = game_program::Home("checkpoint_room");
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    for (const char* f : {"/waiting", "/starting", "/new"}) std::filesystem::create_directories(root + f, ignored);
    const std::string name = "keldraven-test-room-" + std::to_string(getpid());
    const StandIn waiting(name);
    ASSERT_GE(waiting.listener, 0);
    std::ofstream(root + "/waiting/name") << name;
    std::ofstream(root + "/starting/name") << name + "-not-listening-yet";
    const char* before = std::getenv("KV_PLAY_CHECKPOINTS");
    const std::string kept = before ? before : "";
    setenv("KV_PLAY_CHECKPOINTS", "2", 1);
    for (const bool alive : {false, true}) {
        SCOPED_TRACE(alive ? "a program starting" : "a program named as starting, gone");
        const pid_t starting = fork();
        if (starting == 0) {
            pause();
            _exit(0);
        }
        ASSERT_GT(starting, 0);
        std::ofstream(root + "/starting/starting")
            << starting << " " << game_program::checkpoint::StartTime(starting) << "\n";
        if (!alive) kill(starting, SIGKILL), waitpid(starting, nullptr, 0);
        EXPECT_TRUE(game_program::checkpoint::MakeRoom(root, root + "/new", 1));
        EXPECT_EQ(waiting.Sent(), alive ? "\n" : "(nothing)");
        if (alive) kill(starting, SIGKILL), waitpid(starting, nullptr, 0);
    }
    if (before) setenv("KV_PLAY_CHECKPOINTS", kept.c_str(), 1);
    else unsetenv("KV_PLAY_CHECKPOINTS");
}

// Room for one more paused program is made by ending the one whose walk was
// asked for the fewest times, of those the one asked for least lately, and
// never one asked for more often than the walk to start: a walk one script
// plays does not push out one many scripts share (that run plays from the
// start instead).
TEST(PlayCheckpointScripts, AWalkManyScriptsShareKeepsItsPausedProgram) {
    struct Case {
        const char* what;
        long askedA, askedB;  // A was asked for earlier than B
        long asked;           // the walk to start
        bool endsA, endsB, room;
    } cases[] = {
        {"the walk asked for less, though more lately", 5, 1, 1, false, true, true},
        {"as often: the one asked for less lately", 2, 2, 2, true, false, true},
        {"both asked for more often than the new walk", 5, 3, 1, false, false, false},
        {"one asked for as often as the new walk", 5, 3, 3, false, true, true},
    };
    const std::string root = game_program::Home("checkpoint_asked");
    const char* before = std::getenv("KV_PLAY_CHECKPOINTS");
    const std::string kept = before ? before : "";
    setenv("KV_PLAY_CHECKPOINTS", "2", 1);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
        const std::string name = "keldraven-test-asked-" + std::to_string(getpid()) + "-" + std::to_string(n++);
        const StandIn a(name + "-a"), b(name + "-b");
        ASSERT_GE(a.listener, 0);
        ASSERT_GE(b.listener, 0);
        const auto now = std::filesystem::file_time_type::clock::now();
        for (const auto& [folder, asked, ago] : {std::tuple{"/a", c.askedA, 60}, std::tuple{"/b", c.askedB, 10}}) {
            std::filesystem::create_directories(root + folder, ignored);
            std::ofstream(root + folder + "/name") << name + "-" + (folder + 1);
            std::ofstream(root + folder + "/asked") << asked << "\n";
            std::ofstream(root + folder + "/used") << "x";
            std::filesystem::last_write_time(root + folder + "/used", now - std::chrono::seconds(ago), ignored);
        }
        std::filesystem::create_directories(root + "/new", ignored);
        EXPECT_EQ(game_program::checkpoint::MakeRoom(root, root + "/new", c.asked), c.room);
        EXPECT_EQ(a.Sent(), c.endsA ? "\n" : "(nothing)");
        EXPECT_EQ(b.Sent(), c.endsB ? "\n" : "(nothing)");
    }
    if (before) setenv("KV_PLAY_CHECKPOINTS", kept.c_str(), 1);
    else unsetenv("KV_PLAY_CHECKPOINTS");
}

}  // namespace checkpoint_program_test
