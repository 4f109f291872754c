// The progress the title menu shows, from the save file a player starts
// with: the save is read as at start-up, the title menu starts, and the
// codex texts and counts, the counts of achievements and run endings and
// both mystery tables are taken down. A mark that is not exactly its own
// token (a run whose end was not recorded, a wrong case, a foreign or
// damaged value) counts as not earned and never stops the start.
#include <sstream>
#include <string>
#include <vector>

#include "ProgressGame.h"
#include "game/ProgressTokens.h"
#include "game/Switches.h"

void kiv_Object_omenu_front_Create_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_omenu_front_Alarm_2(QVObjectBase* self, QVObjectBase* other);

namespace {

class ProgressMenu : public ProgressGame {
protected:
    // Starts the game's progress from this save text (none: no file) and
    // enters the title menu as its creation and its first alarm do.
    void StartWith(const std::string* save) {
        std::filesystem::remove(Runner_GetSaveDirectory() + "save.ekr");
        if (save) SaveFile("save.ekr", *save);
        Run(kiv_Script_scr_systemload, {});
        EnterTheMenu();
    }
    void EnterTheMenu() {
        kiv_Object_omenu_front_Create_0(menu_, menu_);
        kiv_Object_omenu_front_Alarm_2(menu_, menu_);
    }

    // What the extras tab and the mystery board read, one line a table.
    std::string Dump() {
        std::ostringstream out;
        out << "enemies " << Text(Gv(kv_global::check_enemy_teraz).get()) << "/" << Text(Gv(kv_global::check_enemy_max).get())
            << " events " << Text(Gv(kv_global::check_event_teraz).get()) << "/"
            << Text(Gv(kv_global::check_event_max).get()) << " achievements " << Text(Gv(kv_global::achievements)[0])
            << "/" << Text(Gv(kv_global::achievements)[1]) << " endings " << Text(Gv(kv_global::endings)[0]) << "\n";
        out << "bestiary";
        for (int n = 1; n <= 100; ++n) out << "|" << Text(Gv(kv_global::check_enemy)[n][1]);
        out << "\ncodex";
        for (int n = 1; n <= 180; ++n) out << "|" << Text(Gv(kv_global::check_event)[n][1]);
        for (int r = 0; r < 22; ++r) {
            out << "\nmystery " << r + 1 << ":";
            for (int k = 1; k <= 6; ++k) out << (Gv(kv_global::mystery_ending)[r][k].truth() ? " true" : " false");
            kiv::Value names = Gv(kv_global::mystery_endname)[r];
            const int count = (int)B("array_length", {names}).real();
            for (int k = 1; k < count; ++k) out << "|" << Text(names[k]);
        }
        return out.str();
    }
    int Earned(const char* table) {
        std::string d = Dump();
        size_t at = d.find(table);
        return std::stoi(d.substr(at + std::string(table).size() + 1));
    }
    static std::string Token(const char* flag) {
        for (const kv_token::MysteryToken& m : kv_token::kMystery)
            if (std::string(m.flag) == flag) return m.token;
        return "";
    }
    // A save text holding `value(kind, slot)` in every progress key.
    template <typename Value>
    static std::string SaveOf(Value value) {
        std::string s = "[achievement]\n";
        for (int r = 1; r <= 12; ++r)
            for (int c = 0; c <= 8; ++c)
                if (*kv_token::kAchiev[r][c])
                    s += std::to_string(r) + "," + std::to_string(c) + "=\"" + value(kv_token::kAchiev[r][c]) + "\"\n";
        for (int n = 1; n <= 21; ++n) s += std::to_string(n) + "=\"" + value(kv_token::kEnding[n]) + "\"\n";
        s += "[mysteries]\n";
        for (const kv_token::MysteryToken& m : kv_token::kMystery) s += std::string(m.flag) + "=\"" + value(m.token) + "\"\n";
        char key[8];
        s += "[enemies]\n";
        for (int n = 1; n <= 100; ++n) {
            std::snprintf(key, sizeof key, "%03d", n);
            s += std::string(key) + "=\"" + value(kv_token::kEnemy[n - 1]) + "\"\n";
        }
        s += "[events]\n";
        for (int n = 1; n <= 180; ++n) {
            std::snprintf(key, sizeof key, "%03d", n);
            s += std::string(key) + "=\"" + value(kv_token::kEvent[n - 1]) + "\"\n";
        }
        return s;
    }
};

// Saves in which nothing is earned: no file, "yes" everywhere (runs whose
// ends were not recorded), the tokens in capitals or with a blank, and
// damaged texts. Every codex entry reads "???", every count is 0 and every
// ending cell false.
TEST_F(ProgressMenu, NothingButTheExactTokensIsEarned) {
    const std::string yes = SaveOf([](const char*) { return std::string("yes"); });
    const std::string upper = SaveOf([](const char* t) {
        std::string s = t;
        for (char& ch : s) ch = (char)std::toupper((unsigned char)ch);
        return s == t ? " " + s : s;  // digits cannot change case: a leading blank
    });
    const std::string trailing = SaveOf([](const char* t) { return std::string(t) + " "; });
    const std::string damaged = SaveOf([](const char* t) { return std::string(t).substr(1) + "\x81\xfe"; });
    struct Case {
        const char* name;
        const std::string* save;
    };
    const Case cases[] = {{"no save", nullptr}, {"yes", &yes}, {"wrong case", &upper}, {"trailing blank", &trailing},
                          {"damaged", &damaged}};
    for (const Case& c : cases) {
        StartWith(c.save);
        const std::string dump = Dump();
        EXPECT_EQ(Earned("enemies"), 0) << c.name;
        EXPECT_EQ(Earned("events"), 0) << c.name;
        EXPECT_EQ(Earned("achievements"), 0) << c.name;
        EXPECT_EQ(Earned("endings"), 0) << c.name;
        EXPECT_EQ(dump.find("true"), std::string::npos) << c.name;
        for (int n = 1; n <= 100; ++n) EXPECT_EQ(Text(Gv(kv_global::check_enemy)[n][1]), "???") << c.name << " " << n;
        for (int n = 1; n <= 180; ++n) EXPECT_EQ(Text(Gv(kv_global::check_event)[n][1]), "???") << c.name << " " << n;
        ExpectNoScriptError();
    }
}

// Everything recorded: every entry earned, the names in place, the maximum
// counts (the bestiary's three extra entries pass 100 %), the gated row and
// endings counted while their developer unlocks are on; a second entry of
// the menu gives the same dump.
TEST_F(ProgressMenu, EverythingRecordedIsCountedOnceAtEveryStart) {
    const std::string all = SaveOf([](const char* t) { return std::string(t); });
    // Titles for the entries that read the arrays named apart.
    Of(kv_object::_transl, evt029_n) = ArrayOf({"Twenty-nine"});
    Of(kv_object::_transl, trn_evt181) = ArrayOf({"A title of exactly 21"});
    Of(kv_object::_transl, trn_evt182) = ArrayOf({"A title of twenty-two!"});
    Of(kv_object::_transl, trn_evt183) = ArrayOf({"\u00c9v\u00e9nement tr\u00e8s tr\u00e8s long"});
    Gv(kv_global::vormelin).set(6, kv_switch::kSwitch6);
    Gv(kv_global::vormelin).set(2, true);
    StartWith(&all);
    const std::string first = Dump();
    EXPECT_EQ(first.substr(0, first.find('\n')), "enemies 100/97 events 180/180 achievements 96/96 endings 21");
    // The bestiary names its enemies; entries 98 to 100 have no name.
    EXPECT_EQ(Text(Gv(kv_global::check_enemy)[1][1]), Text(Of(kv_object::_transl, e01_setup).get()[0]));
    EXPECT_EQ(Text(Gv(kv_global::check_enemy)[97][1]), Text(Of(kv_object::_transl, e97_setup).get()[0]));
    EXPECT_FALSE(Text(Gv(kv_global::check_enemy)[1][1]).empty());
    for (int n = 98; n <= 100; ++n) EXPECT_EQ(Text(Gv(kv_global::check_enemy)[n][1]), "") << n;
    EXPECT_EQ(Text(Gv(kv_global::check_event)[29][1]), "Twenty-nine");
    EXPECT_EQ(Text(Gv(kv_global::check_event)[178][1]), "A title of exactly 21");
    EXPECT_EQ(Text(Gv(kv_global::check_event)[179][1]), "A title of twenty-tw(\u2026)");
    EXPECT_EQ(Text(Gv(kv_global::check_event)[180][1]), "\u00c9v\u00e9nement tr\u00e8s tr\u00e8s (\u2026)");
    // The mystery tables: every flag's cell true, columns past a mystery's
    // endings false; names from the grid (mystery 1), from the mystery
    // text tables (mysteries 3, 8, 15, 21 and 22), the fixed texts (mystery
    // 17) and an empty name past a mystery's last ending.
    EXPECT_NE(first.find("\nmystery 1: true true true true true false|A - The shift ends at dawn|B - Keys to every door|"
                         "C - The boiler room's guest|D - Mopping up the evidence|E - The last lock turns\n"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("\nmystery 3: true true true false false false|A - Into the walls|B - Under the shell|\n"), std::string::npos) << first;
    EXPECT_NE(first.find("\nmystery 8: true true true false false false|A - The empty bed|B - A hollow in the gauze|\n"), std::string::npos) << first;
    EXPECT_NE(first.find("\nmystery 15: true true false false false false|A - The best bowl ever|B - A fair trade|C - An empty shop\n"), std::string::npos) << first;
    EXPECT_NE(first.find("\nmystery 17: true true true false false false|A - ??|B - ??|C - ??\n"), std::string::npos);
    EXPECT_NE(first.find("\nmystery 21: true true true false false false|A - Out through the drain|B - The clock starts again||\n"), std::string::npos) << first;
    EXPECT_NE(first.find("\nmystery 22: true true false false false false|A - The class goes home|B - The empty desks||"),
              std::string::npos)
        << first;
    EXPECT_EQ(Text(M(kv_self::achiev_text).get()), "");
    EXPECT_EQ(M(kv_self::achievx).real(), 1);
    EXPECT_EQ(M(kv_self::achievy).real(), 1);
    EnterTheMenu();
    EXPECT_EQ(Dump(), first);
    // The gates closed: row 11 and endings 19 and 21 are not counted.
    Gv(kv_global::vormelin).set(6, 0);
    Gv(kv_global::vormelin).set(2, false);
    EnterTheMenu();
    EXPECT_EQ(Earned("achievements"), 88);
    EXPECT_EQ(Earned("endings"), 19);
    Gv(kv_global::vormelin).set(6, kv_switch::kSwitch6);
    int started = 0;
    for (const std::string& l : Lines()) started += l.rfind("[INIT]: Codex check started!", 0) == 0;
    EXPECT_EQ(started, 3);
    ExpectNoScriptError();
}

// Shared tokens count in each slot that shares them, and nowhere else: a
// slot holding another slot's token is not earned.
TEST_F(ProgressMenu, ASharedTokenCountsInEachOfItsSlotsAndAForeignOneNowhere) {
    std::string save = "[achievement]\n9,4=\"" + std::string(kv_token::kAchiev[6][4]) + "\"\n" +
                       "1,0=\"" + kv_token::kAchiev[1][1] + "\"\n" +              // foreign
                       "6=\"" + kv_token::kEnding[3] + "\"\n" +                   // shared with ending 3
                       "7=\"" + kv_token::kEnding[8] + "\"\n" +                   // foreign
                       "[mysteries]\nteacher_b=\"" + Token("orvik_b") + "\"\n" +  // shared
                       "orvik_c=\"" + Token("orvik_b") + "\"\n" +                 // shared
                       "forest_a=\"" + Token("forest_b") + "\"\n" +               // foreign
                       "[enemies]\n002=\"" + kv_token::kEnemy[0] + "\"\n" +       // foreign
                       "[events]\n062=\"" + kv_token::kEvent[29] + "\"\n" +       // shared with event 30
                       "171=\"" + kv_token::kEvent[160] + "\"\n" +                // shared with event 161
                       "031=\"" + kv_token::kEvent[29] + "\"\n";                  // foreign
    StartWith(&save);
    const std::string dump = Dump();
    EXPECT_EQ(dump.substr(0, dump.find('\n')), "enemies 0/97 events 2/180 achievements 1/96 endings 1");
    EXPECT_EQ(Text(Gv(kv_global::check_event)[62][1]), Text(Of(kv_object::_transl, evt062).get()[0]));  // earned
    EXPECT_EQ(Text(Gv(kv_global::check_event)[30][1]), "???");
    EXPECT_EQ(Text(Gv(kv_global::check_event)[31][1]), "???");
    EXPECT_NE(dump.find("\nmystery 2: false false false false false false"), std::string::npos);
    EXPECT_NE(dump.find("\nmystery 21: false false true false false false"), std::string::npos);
    EXPECT_NE(dump.find("\nmystery 22: false true false false false false"), std::string::npos);
    ExpectNoScriptError();
}

}  // namespace
