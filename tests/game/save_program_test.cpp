// The save file as a player meets it at start: a damaged "save.ekr" does not
// stop the game on its way to the title menu, and a copy of it is kept
// whole beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <fstream>
#include <iterator>

#include "GameProgram.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A home of the test's own, fresh, whose save folder holds the two-bit
// settings at `path` (under the save folder; its folders are made).
std::string HomeWithSettingsAt(const std::string& name, const std::string& path) {
    const std::string base = game_program::Home(name);
    std::filesystem::remove_all(base);
    const std::string file = base + "/KELDRAVEN/" + path;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file) << game_program::kTwoBitSave;
    return file;
}

TEST(SaveProgram, ADamagedSaveIsKeptAsideAndTheGameReachesTheTitleMenu) {
    // The settings the tests play with, then a line cut inside its key and
    // bytes that are no INI text.
    std::string damaged = std::string(game_program::kTwoBitSave) + "[events]\n00";
    for (int i = 0; i < 64; ++i) damaged += (char)(0x80 + i * 7 % 128);
    std::string picture = game_program::Home("save_damaged") + ".png";
    std::remove(picture.c_str());
    EXPECT_EQ(game_program::RunGame("save_damaged", game_program::ToTheMenu(), 130, picture, damaged), 0)
        << game_program::Log("save_damaged");
    std::string log = game_program::Log("save_damaged");
    EXPECT_NE(log.find("'save.ekr' is damaged at line 6"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    const std::string folder = game_program::Home("save_damaged") + "/KELDRAVEN/";
    std::ifstream kept(folder + "save.ekr.damaged", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), damaged);
    std::ifstream left(folder + "save.ekr", std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(left)), std::istreambuf_iterator<char>()), damaged)
        << "nothing is written over it before a save";
    // What could be read was used: the two-bit palette draws the title
    // menu's light buttons down the left.
    game_program::Picture p;
    ASSERT_TRUE(p.Load(picture));
    EXPECT_GT(p.Count(0xFFFFFF, 2, 250, 100, 318), 2000);
}

// A saved run the game cannot continue: in a file cut short, which may
// have lost keys, or with a status no writer of this game writes (a later
// version's). It is not offered, the file is kept aside whole before any
// save could write over it, and the title menu says why beside the continue
// button, which is off.
TEST(SaveProgram, ARunThatCannotBeContinuedIsKeptAsideAndTheTitleSaysWhy) {
    const std::string run = std::string(game_program::kTwoBitSave) + "[town]\r\n";
    struct Case {
        const char* name;
        std::string save;
        const char* line;    // the console's
        const char* notice;  // the title menu's first line
    };
    const Case cases[] = {
        {"save_run_cut", run + "status=\"1.000000\"\r\ndoom[0,0]=\"40.000000\"\r\ncharacter[0,3]=\"ICHI",
         "[LOAD]: the saved run is not offered: the save file is damaged",
         "The saved run cannot be continued: the save file was damaged."},
        {"save_run_later_status", run + "status=\"2.000000\"\r\ndoom[0,0]=\"40.000000\"\r\ncharacter[0,3]=\"ICHI\"\r\n",
         "[LOAD]: the saved run is not offered: town \"status\" holds \"2.000000\", which the run cannot use",
         "The saved run cannot be continued: some of its values are unreadable."},
    };
    for (const Case& c : cases) {
        const std::string base = game_program::Home(c.name), picture = base + ".png";
        std::remove(picture.c_str());
        EXPECT_EQ(game_program::RunGame(c.name, game_program::ToTheMenu(), 130, picture, c.save,
                                        "KV_VISIBILITY='" + base + ".vis' "),
                  0)
            << game_program::Log(c.name);
        std::string log = game_program::Log(c.name);
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_EQ(ReadFile(base + "/KELDRAVEN/save.ekr.damaged"), c.save) << c.name;
        const std::string texts = game_program::RecordTexts(base + ".vis");
        EXPECT_NE(texts.find(std::string("\"") + c.notice + "\""), std::string::npos) << c.name << "\n" << texts;
        game_program::Picture p;
        ASSERT_TRUE(p.Load(picture));
        // The notice's two lines of light text right of the menu panel, where
        // nothing is drawn otherwise.
        EXPECT_GT(p.Count(0xFFFFFF, 166, 205, 520, 232), 150) << c.name;
    }
}

// A saved run that a damaged file lost with its "status" (the file cut
// inside [town]'s first key) is not left to a greyed CONTINUE alone: the
// title menu says that the run cannot be continued and where the damaged
// file is kept, in the one-bit look and in four greys.
TEST(SaveProgram, ARunADamagedFileLostIsToldOnTheTitleInBothLooks) {
    for (const game_program::Look& look : game_program::kBothLooks) {
        SCOPED_TRACE(look.name);
        const std::string name = std::string("save_run_lost_") + look.name;
        const std::string base = game_program::Home(name), picture = base + ".png";
        const std::string save = std::string(look.save) + "[town]\r\nslot[0]=\"lan";
        std::remove(picture.c_str());
        EXPECT_EQ(game_program::RunGame(name, game_program::ToTheMenu(), 130, picture, save,
                                        "KV_VISIBILITY='" + base + ".vis' "),
                  0)
            << game_program::Log(name);
        const std::string log = game_program::Log(name);
        EXPECT_NE(log.find("[LOAD]: the saved run is not offered: the save file is damaged and lost the run's town "
                           "\"status\""),
                  std::string::npos)
            << log;
        EXPECT_EQ(ReadFile(base + "/KELDRAVEN/save.ekr.damaged"), save);
        const std::string texts = game_program::RecordTexts(base + ".vis");
        EXPECT_NE(texts.find("\"The saved run cannot be continued: the save file was damaged.\""), std::string::npos)
            << texts;
        EXPECT_NE(texts.find("save.ekr.damaged"), std::string::npos) << texts;
        game_program::Picture p;
        ASSERT_TRUE(p.Load(picture));
        // The notice's two lines of light text right of the menu panel.
        EXPECT_GT(p.Count(0xFFFFFF, 166, 205, 520, 232), 150);
    }
}

// A folder where the save belongs cannot be read, so the game starts on its
// defaults (full screen, one bit) and the title menu says that nothing will
// be saved; a setting changed on the options sheet, which covers that
// notice, is not written over the folder, and no saving icon claims it was.
TEST(SaveProgram, ASaveThatIsAFolderIsLeftAloneAndTheTitleSaysNothingIsSaved) {
    const std::string name = "save_folder", base = game_program::Home(name);
    const std::string inside = HomeWithSettingsAt(name, "save.ekr/inside");
    // Full screen: room (x, y) is window (2x + 285, 2y + 204). "options",
    // then the music's "+" on its sheet, and the pointer off the sheet.
    const std::string walk = game_program::ToTheMenu() +
                             "at frame 200 click 443 710\nat frame 250 click 1009 440\nat frame 252 move 1485 864\n";
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({190});
    ASSERT_EQ(game_program::RunAgain(name, walk, 270, base + ".png", environment), 0) << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_NE(log.find("IniFile: 'save.ekr' cannot be read (it is a folder); it is not written over"), std::string::npos)
        << log;
    // The setting's save, refused.
    EXPECT_NE(log.find("IniFile: 'save.ekr' is not written"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(inside), game_program::kTwoBitSave);

    const std::string notice = "\"The save file cannot be read, so progress is not saved.\"";
    EXPECT_NE(game_program::RecordTexts(game_program::PictureAt(base + ".vis", 190)).find(notice), std::string::npos);
    const std::string sheet = ReadFile(base + ".vis");
    EXPECT_EQ(sheet.find(notice), std::string::npos) << "the notice is drawn under the options sheet";
    EXPECT_EQ(sheet.find("spr_save_icon"), std::string::npos) << "the saving icon shows for a save not written";
}

// A save that cannot be written (here a read-only file, which is never
// replaced) leaves the file as it was, shows no saving icon, and the title
// menu says so once the options sheet that made it is closed.
TEST(SaveProgram, ASaveThatCannotBeWrittenIsSaidOnTheTitleMenu) {
    const std::string name = "save_read_only", base = game_program::Home(name);
    const std::string file = HomeWithSettingsAt(name, "save.ekr");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // "options", the music's "+" on its sheet, the pointer off it, the
    // sheet's close box and the pointer away.
    const std::string walk = game_program::ToTheMenu() +
                             game_program::Clicks({{200, {79, 253}}, {250, {362, 118}}, {280, {323, 73}}}) +
                             "at frame 252 move " + game_program::At(600, 330) + "\nat frame 282 move " +
                             game_program::At(600, 330) + "\n";
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({260});
    ASSERT_EQ(game_program::RunAgain(name, walk, 320, base + ".png", environment), 0) << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_NE(log.find("IniFile: could not write 'save.ekr' (Permission denied); the file is left as it was"),
              std::string::npos)
        << log;
    EXPECT_EQ(ReadFile(file), game_program::kTwoBitSave);
    EXPECT_EQ(ReadFile(game_program::PictureAt(base + ".vis", 260)).find("spr_save_icon"), std::string::npos)
        << "the saving icon shows for a save not written";
    EXPECT_NE(game_program::RecordTexts(base + ".vis")
                  .find("\"The last save could not be written, so recent progress is not saved.\""),
              std::string::npos)
        << game_program::RecordTexts(base + ".vis");
}

// A language picked while the save file cannot be written (read-only here,
// after a setting changed on the sheet was not saved either) would restart
// the game from the file as it was: the change, and the title menu's notice,
// gone. The pick waits: no restart, the language as it was, the console and
// the notice (below the sheet while it is open) say why.
TEST(SaveProgram, ALanguagePickedWhenTheSaveCannotBeWrittenWaitsAndLosesNothing) {
    const std::string name = "save_language_read_only", base = game_program::Home(name);
    const std::string file = HomeWithSettingsAt(name, "save.ekr");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // "options", the music's "+", the language page, its English row, then
    // the sheet's close box; the pointer off what it pressed each time.
    const std::string away = game_program::At(600, 330);
    const std::string walk =
        game_program::ToTheMenu() +
        game_program::Clicks({{200, {79, 253}}, {250, {362, 118}}, {270, {500, 92}}, {290, {370, 120}}, {340, {323, 73}}}) +
        "at frame 252 move " + away + "\nat frame 292 move " + away + "\nat frame 342 move " + away + "\n";
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({320});
    ASSERT_EQ(game_program::RunAgain(name, walk, 370, base + ".png", environment), 0) << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_NE(log.find("[SAVE]: the language is not changed: the settings could not be saved"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(file), game_program::kTwoBitSave);
    // The sheet after the pick, the music as it was set, and below it why.
    const std::string notice = "\"The last save could not be written, so recent progress is not saved.\"";
    const std::string sheet = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 320));
    EXPECT_NE(sheet.find("\"Music volume: 0.90\""), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("\"ENGLISH\""), std::string::npos) << sheet;
    EXPECT_NE(sheet.find(notice), std::string::npos) << sheet;
    const std::string menu = game_program::RecordTexts(base + ".vis");
    EXPECT_NE(menu.find(notice), std::string::npos) << menu;
}

// The progress reset confirmed while the save file cannot be written
// (read-only here): the game does not restart, which would read the file
// back and show the progress as if erased in vain; the file keeps it, and
// the title menu's notice says why below the extras page.
TEST(SaveProgram, AResetThatCannotBeWrittenLeavesTheExtrasPageUpAndSaysWhy) {
    const std::string name = "save_reset_read_only", base = game_program::Home(name);
    const std::string file = HomeWithSettingsAt(name, "save.ekr");
    const std::string held = std::string(game_program::kTwoBitSave) + "[achievement]\n2,2=\"yes\"\n";
    std::ofstream(file) << held;
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // "extras", "reset progress", the confirmation, the pointer away.
    const std::string away = game_program::At(600, 330);
    const std::string walk = game_program::ToTheMenu() +
                             game_program::Clicks({{200, {79, 273}}, {215, {400, 196}}, {230, {528, 145}}}) +
                             "at frame 221 move " + game_program::At(528, 145) + "\nat frame 236 move " + away + "\n";
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' ";
    ASSERT_EQ(game_program::RunAgain(name, walk, 260, base + ".png", environment), 0) << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_NE(log.find("[SAVE]: the progress is not reset: 'save.ekr' could not be written"), std::string::npos) << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(file), held);
    const std::string page = game_program::RecordTexts(base + ".vis");
    EXPECT_NE(page.find("\"RESET PROGRESS\""), std::string::npos) << "the game restarted\n" << page;
    EXPECT_NE(page.find("\"The last save could not be written, so recent progress is not saved.\""), std::string::npos)
        << page;
}

// A save file that holds its settings twice (a hand edit, two files pasted
// together): a setting changed on the options sheet is the one the next
// start reads, not the one the file held before the change.
TEST(SaveProgram, ASettingChangedInASaveWithItsSectionTwiceIsReadAtTheNextStart) {
    const std::string name = "save_section_twice", base = game_program::Home(name);
    const std::string save = std::string(game_program::kTwoBitSave) + "volume=\"0.5\"\n[achievement]\n6,1=\"" +
                             kv_token::kAchiev[6][1] + "\"\n" + game_program::kTwoBitSave;
    // "options", the music's "+" on its sheet, the pointer off it.
    const std::string change = game_program::ToTheMenu() + game_program::Clicks({{200, {79, 253}}, {250, {362, 118}}}) +
                               "at frame 252 move " + game_program::At(600, 330) + "\n";
    ASSERT_EQ(game_program::RunGame(name, change, 270, "", save), 0) << game_program::Log(name);
    EXPECT_EQ(game_program::Log(name).find("ERROR"), std::string::npos) << game_program::Log(name);
    const std::string written = ReadFile(base + "/KELDRAVEN/save.ekr");
    // The next start, the options sheet opened.
    const std::string look = game_program::ToTheMenu() + game_program::Clicks({{200, {79, 253}}}) + "at frame 202 move " +
                             game_program::At(600, 330) + "\n";
    ASSERT_EQ(game_program::RunAgain(name, look, 230, base + ".png", "KV_VISIBILITY='" + base + ".vis' "), 0)
        << game_program::Log(name);
    const std::string sheet = game_program::RecordTexts(base + ".vis");
    EXPECT_NE(sheet.find("\"Music volume: 0.90\""), std::string::npos) << sheet << "\n" << written;
    // Nothing the file held is dropped: the achievement and both sections stay.
    EXPECT_NE(written.find(std::string("6,1=\"") + kv_token::kAchiev[6][1] + "\""), std::string::npos) << written;
    size_t sections = 0;
    for (size_t at = written.find("[options]"); at != std::string::npos; at = written.find("[options]", at + 1)) ++sections;
    EXPECT_EQ(sections, 2u) << written;
}

// The town's run save when the save file cannot be written (a read-only
// file here, which is never replaced): the run is not ended as if it were
// saved. Nothing of it is lost: the message log says it was not saved, the
// save prompt's "back" returns to the town, and the file is as it was.
TEST(SaveProgram, ARunThatCannotBeSavedGoesOnAndTheMessageLogSaysSo) {
    const std::string name = "save_run_read_only", base = game_program::Home(name);
    const std::string file = HomeWithSettingsAt(name, "save.ekr");
    std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // The developer mode lets the apartment save before a case is closed:
    // home, the mailbox, the apartment's save button, the prompt's "save",
    // then its "back".
    const std::string walk =
        game_program::CircleWalk() + game_program::DeveloperMode() +
        game_program::Clicks({{1200, {88, 17}}, {1250, {417, 189}}, {1320, {36, 256}}, {1380, {370, 273}}, {1480, {464, 273}}});
    const std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({1400});
    ASSERT_EQ(game_program::RunAgain(name, walk, 1530, base + ".png", environment), 0) << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_NE(log.find("[SAVE]: the run is not saved and goes on: 'save.ekr' cannot be written (Permission denied)"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(ReadFile(file), game_program::kTwoBitSave);
    const std::string notice = "\"The run was not saved: the save file cannot be written.\"";
    const std::string prompt = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1400));
    EXPECT_NE(prompt.find(notice), std::string::npos) << prompt;
    EXPECT_NE(prompt.find("\"SAVE YOUR PROGRESS?\""), std::string::npos) << prompt;
    // The town, its run going on.
    const std::string town = game_program::RecordTexts(base + ".vis");
    EXPECT_NE(town.find("\"GO HOME\""), std::string::npos) << town;
    EXPECT_NE(town.find("\"THE LIGHTHOUSE\""), std::string::npos) << town;
}

// Starts the game on the home's save folder and leaves it playing (paced,
// with no frame limit unless `frames` gives one) the input script, with its
// output in `log`; its process id.
pid_t StartLeftPlaying(const std::string& home, const std::string& log,
                       const std::string& input = game_program::ToTheMenu(), int frames = 0) {
    std::ofstream(home + "/first_input.txt") << input;
    const pid_t pid = fork();
    if (pid != 0) return pid;
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || chdir(KV_BUILD_DIR) != 0) _exit(127);
    dup2(out, 1);
    dup2(out, 2);
    for (const char* variable : {"KV_SCREENSHOT", "KV_SCREENSHOT_AT", "KV_VISIBILITY", "KV_FRAMES", "KV_UNPACED"})
        unsetenv(variable);
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("KV_HEADLESS", "1", 1);
    setenv("KV_INPUT", (home + "/first_input.txt").c_str(), 1);
    if (frames > 0) setenv("KV_FRAMES", std::to_string(frames).c_str(), 1);
    execl(KV_GAME_PROGRAM, KV_GAME_PROGRAM, (char*)nullptr);
    _exit(127);
}

// Whether the game StartLeftPlaying started writes `line` to its log within
// three minutes; false at once when it ends first (it is reaped then).
bool WaitForLine(pid_t game, const std::string& log, const std::string& line) {
    for (int i = 0; i < 3600; ++i) {
        if (ReadFile(log).find(line) != std::string::npos) return true;
        if (waitpid(game, nullptr, WNOHANG) == game) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A second game started on a save folder that a running game uses would
// keep the progress it read at its start and write it back over what the
// first saved since. It does not start, says why, and writes nothing; once
// the first has ended (killed, here) the next start plays and saves as
// usual.
TEST(SaveProgram, ASecondGameOnTheSameSaveFolderDoesNotStartAndWritesNothing) {
    const std::string name = "save_second_game", base = game_program::Home(name);
    const std::string file = HomeWithSettingsAt(name, "save.ekr");
    const std::string firstLog = base + "/first_log.txt";
    const pid_t first = StartLeftPlaying(base, firstLog);
    ASSERT_GT(first, 0);
    // The first game holds the folder once it is prepared, before its
    // first room.
    const bool playing = WaitForLine(first, firstLog, "Entering main loop");
    // "options", the music's "+" on its sheet, the pointer off it.
    const std::string change = game_program::ToTheMenu() + game_program::Clicks({{200, {79, 253}}, {250, {362, 118}}}) +
                               "at frame 252 move " + game_program::At(600, 330) + "\n";
    const int second = playing ? game_program::RunAgain(name, change, 270, "") : -1;
    const bool firstWasPlaying = waitpid(first, nullptr, WNOHANG) == 0;
    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    ASSERT_TRUE(playing) << ReadFile(firstLog);
    EXPECT_TRUE(firstWasPlaying) << "the second game ended the first\n" << ReadFile(firstLog);
    EXPECT_EQ(second, 1) << game_program::Log(name);
    EXPECT_NE(game_program::Log(name).find("Unable to start the game: another copy of it is running with the save folder " +
                                           base + "/KELDRAVEN/"),
              std::string::npos)
        << game_program::Log(name);
    EXPECT_EQ(ReadFile(file), game_program::kTwoBitSave);

    ASSERT_EQ(game_program::RunAgain(name, change, 270, ""), 0) << game_program::Log(name);
    EXPECT_EQ(game_program::Log(name).find("another copy"), std::string::npos) << game_program::Log(name);
    EXPECT_NE(ReadFile(file).find("volume=\"0.900000\""), std::string::npos) << ReadFile(file);
}

// A save file deleted or cut while the game plays (a sync tool, a disk that
// failed), after the start read it whole: the next setting changed on the
// options sheet writes all the progress the game holds back, the saved run
// waiting to be continued with it (whole, without the damaged mark), and
// keeps cut bytes aside; the settings alone, or over what could still be
// read, would leave the next start without the progress or the run.
TEST(SaveProgram, ASaveGoneOrCutWhileTheGamePlaysGetsBackAllItHeldAtTheNextSettingChanged) {
    // A saved run of the keys it cannot be played without.
    std::string run = "[town]\nstatus=\"1.000000\"\ncharacter[0,0]=\"150\"\ncharacter[0,3]=\"ICHIKA\"\n";
    for (int k : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}) run += "character[0," + std::to_string(k) + "]=\"5.000000\"\n";
    run += "doom[0,0]=\"-12.000000\"\ndoom[0,1]=\"4.000000\"\ndoom[0,2]=\"2.000000\"\n";
    for (int k = 0; k <= 4; ++k) run += "story[0," + std::to_string(k) + "]=\"" + std::to_string(3 * k + 1) + "\"\n";
    const std::string held =
        std::string(game_program::kTwoBitSave) + run + "[achievement]\n2,2=\"yes\"\n[enemies]\n004=\"seen\"\n";
    struct Case {
        const char* name;
        const char* bytes;  // null: the file is deleted
    };
    const std::string cut = std::string(game_program::kTwoBitSave) + run + "[achievement]\n2,2=\"y";
    const Case cases[] = {{"save_cut_in_play", cut.c_str()}, {"save_deleted_in_play", nullptr}};
    // "options", the music's "+" on its sheet, the pointer off it.
    const std::string change = game_program::ToTheMenu() + game_program::Clicks({{200, {79, 253}}, {250, {362, 118}}}) +
                               "at frame 252 move " + game_program::At(600, 330) + "\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = game_program::Home(c.name);
        const std::string file = HomeWithSettingsAt(c.name, "save.ekr");
        std::ofstream(file) << held;
        const std::string log = base + "/first_log.txt";
        const pid_t game = StartLeftPlaying(base, log, change, 280);
        ASSERT_GT(game, 0);
        // The title menu's first steps, long after the start read the file
        // and long before the options sheet opens: the file changes there.
        const bool atTheMenu = WaitForLine(game, log, "[INIT]: Codex check started!");
        if (atTheMenu && c.bytes) std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        if (atTheMenu && !c.bytes) std::filesystem::remove(file);
        int status = -1;
        waitpid(game, &status, 0);
        ASSERT_TRUE(atTheMenu) << ReadFile(log);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(log);
        EXPECT_EQ(ReadFile(log).find("ERROR"), std::string::npos) << ReadFile(log);
        EXPECT_EQ(ReadFile(file + ".damaged"), c.bytes ? c.bytes : "");
        const std::string saved = ReadFile(file);
        for (const char* line : {"2,2=\"yes\"", "004=\"seen\"", "volume=\"0.900000\"", "status=\"1.000000\"",
                                 "character[0,3]=\"ICHIKA\"", "story[0,4]=\"13\""})
            EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
        EXPECT_EQ(saved.find("damaged="), std::string::npos) << saved;
    }
}

}  // namespace
