// A saved run continued as a player meets it when things have piled up: the
// run is saved with its storage box full and items in hand, and continued
// again, and nothing the run held is lost on the way.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "GameProgram.h"
#include "SavedRun.h"

namespace continue_program_test {

using game_program::Clicks;
using game_program::ReadFile;

// The saved run's storage slots 0 to 9, each holding a name.
std::string WithFullBox(std::string save) {
    static const char* const kNames[10] = {"STEAK KNIFE", "ENERGY DRINK", "CIGARETTES", "BACKPACK",   "SEWING KIT",
                                           "STEAK KNIFE", "ENERGY DRINK", "CIGARETTES", "SEWING KIT", "STEAK KNIFE"};
    for (int i = 0; i < 10; ++i)
        save = std::regex_replace(save, std::regex("\nslot\\[" + std::to_string(i) + "\\]=\"[^\"]*\""),
                                  "\nslot[" + std::to_string(i) + "]=\"" + kNames[i] + "\"");
    return save;
}

// The title's "continue" and the god card; the town is up from frame 600.
std::string Continued() { return game_program::ToTheMenu() + Clicks({{200, {79, 213}}, {520, {337, 314}}}); }

// Continued with the developer mode on, which lets the apartment save: the
// town's developer keys on frame 600 (`keys`), then home, the mailbox, the
// save button and the prompt's "save"; the end screen is up from frame 850.
std::string SavedAgain(const std::string& keys) {
    return Continued() + game_program::DeveloperMode() + keys +
           Clicks({{640, {88, 17}}, {690, {417, 189}}, {760, {36, 256}}, {820, {370, 273}}});
}

// Saved with the box's ten saved slots full and two items in hand (the
// developer mode's left arrow in the town gives a rusty sickle and a ritual
// mask), the run keeps both: the save holds them past the box's ten, and the
// run continued again has the sickle in the box's last slot and the mask in
// hand. The save dropped both while the end screen said the run was saved.
TEST(ContinueProgram, ItemsTheFullBoxCannotHoldAreSavedAndComeBack) {
    const std::string name = "continue_full_box", base = game_program::Home(name);
    const std::string file = base + "/KELDRAVEN/save.ekr";
    const std::string saved = game_program::SavedRun(name);
    ASSERT_FALSE(saved.empty());
    std::ofstream(file, std::ios::binary) << WithFullBox(saved);
    const std::string save = SavedAgain("at frame 600 key left tap\n");
    ASSERT_EQ(game_program::RunAgain(name, save, 880, base + ".png", "KV_VISIBILITY='" + base + ".vis' "), 0)
        << game_program::Log(name);
    EXPECT_EQ(game_program::Log(name).find("ERROR"), std::string::npos) << game_program::Log(name);
    const std::string shown = game_program::RecordTexts(base + ".vis");
    EXPECT_NE(shown.find("RUN SAVED"), std::string::npos) << shown;
    const std::string stored = ReadFile(file);
    EXPECT_NE(stored.find("\nstatus=\"1.000000\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("\nslot[10]=\"RUSTY SICKLE\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("\nslot[11]=\"RITUAL MASK\""), std::string::npos) << stored;

    // Continued again: the ITEMS tab in the town, then home, the mailbox and
    // the storage box.
    const std::string look = Continued() + Clicks({{600, {522, 307}}, {660, {88, 17}}, {710, {417, 189}}, {770, {16, 256}}});
    ASSERT_EQ(game_program::RunAgain(name, look, 840, base + ".png",
                                     "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({650})),
              0)
        << game_program::Log(name);
    EXPECT_EQ(game_program::Log(name).find("ERROR"), std::string::npos) << game_program::Log(name);
    const std::string items = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 650));
    EXPECT_NE(items.find("\"RITUAL MASK\""), std::string::npos) << "the mask in hand: " << items;
    const std::string box = game_program::RecordTexts(base + ".vis");
    EXPECT_NE(box.find("\"RUSTY SICKLE\""), std::string::npos) << "the sickle in the box: " << box;
    EXPECT_NE(box.find("\"BACKPACK\""), std::string::npos) << "the box's own: " << box;
}

// A run saved with room in its box writes no key past the box's ten, and
// one such key an earlier save left in the file goes: it is no item of this
// run.
TEST(ContinueProgram, ARunWhoseItemsFitLeavesNoNameOfAnEarlierRunPastTheBox) {
    const std::string name = "continue_stale_overflow", base = game_program::Home(name);
    const std::string file = base + "/KELDRAVEN/save.ekr";
    std::string saved = game_program::SavedRun(name);
    ASSERT_FALSE(saved.empty());
    saved = std::regex_replace(saved, std::regex("\nslot\\[9\\]=\"[^\"]*\""), "\nslot[9]=\"\"\nslot[11]=\"RITUAL MASK\"");
    std::ofstream(file, std::ios::binary) << saved;
    // Continued: the mask from the earlier save is carried; the run is saved
    // again with it, and the box has room for it.
    const std::string save = SavedAgain("");
    ASSERT_EQ(game_program::RunAgain(name, save, 880, ""), 0) << game_program::Log(name);
    const std::string stored = ReadFile(file);
    EXPECT_NE(stored.find("\nstatus=\"1.000000\""), std::string::npos) << stored;
    EXPECT_EQ(stored.find("\nslot[11]="), std::string::npos) << stored;
    EXPECT_NE(stored.find("=\"RITUAL MASK\""), std::string::npos) << "the mask is in the box: " << stored;
}

// Two cards of one spell (the developer mode's left arrow, pressed twice,
// gives two cauterizes and two unearthly sutures) are saved as two and come
// back as two: the save marked a held spell once, however many of its cards
// the run held, and the continue gave back one.
TEST(ContinueProgram, TwoCardsOfOneSpellAreSavedAndComeBackAsTwo) {
    const std::string name = "continue_spell_copies", base = game_program::Home(name);
    const std::string file = base + "/KELDRAVEN/save.ekr";
    const std::string saved = game_program::SavedRun(name);
    ASSERT_FALSE(saved.empty());
    std::ofstream(file, std::ios::binary) << saved;
    ASSERT_EQ(game_program::RunAgain(name, SavedAgain("at frame 600 key left tap\nat frame 606 key left tap\n"), 880, ""), 0)
        << game_program::Log(name);
    const std::string stored = ReadFile(file);
    EXPECT_NE(stored.find("\nstatus=\"1.000000\""), std::string::npos) << stored;
    // Cauterize and unearthly suture are spells 22 and 31.
    EXPECT_NE(stored.find("\nosaka[2,22]=\"2.000000\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("\nosaka[2,31]=\"2.000000\""), std::string::npos) << stored;

    // Continued again: the SPELLS tab in the town lists each twice.
    const std::string look = Continued() + Clicks({{600, {542, 307}}});
    ASSERT_EQ(game_program::RunAgain(name, look, 640, base + ".png", "KV_VISIBILITY='" + base + ".vis' "), 0)
        << game_program::Log(name);
    EXPECT_EQ(game_program::Log(name).find("ERROR"), std::string::npos) << game_program::Log(name);
    const std::string spells = game_program::RecordTexts(base + ".vis");
    for (const char* spell : {"\"Cauterize\"", "\"Unearthly Suture\""}) {
        SCOPED_TRACE(spell);
        size_t cards = 0;
        for (size_t at = spells.find(spell); at != std::string::npos; at = spells.find(spell, at + 1)) ++cards;
        EXPECT_EQ(cards, 2u) << spells;
    }
}

}  // namespace continue_program_test
