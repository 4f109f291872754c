// The custom content loaders on the real game: the event mod reader's
// columns and debug lines, the option locks and their lines, the tests and
// buttons, the enemy reader's numbers under the run's modifiers, the
// preview's start values, the custom enemy cards' create, set-up and
// destroy events, the example mods, and hostile mod files.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>

#include "CombatGame.h"
#include "FightStartValues.h"

void kiv_Object_nenm_xxx_custom_Alarm_2(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_nenm_xxx_custom_ext_Alarm_2(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_parent_newcombat_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

std::string Example(const std::string& name) {
    std::ifstream in(std::filesystem::path(KV_SOURCE_DIR) / "game/mods/examples/custom" / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
void CopyExamples(void (*save)(const std::string&, const std::string&)) {
    for (const char* f : {"lamplighter.ekr", "lamplighter_dark.ekr", "lamplighter.png", "lamplighter.ogg", "mossman.ekr", "mossman_a.png",
                          "mossman_b.png"})
        save(std::string("custom/") + f, Example(f));
}

// The debug lines written since the lines were last cleared, without their
// line breaks.
std::vector<std::string> Said(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (std::string l : lines) {
        while (!l.empty() && l.back() == '\n') l.pop_back();
        out.push_back(l);
    }
    return out;
}

// ---------------------------------------------------------------------------
// The event mod file, read on the title menu (the mods tab's preview).

class CustomEventPreview : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        menu_ = FirstInstance(kv_object::omenu_front);
        ASSERT_NE(menu_, nullptr);
        SetGlobal(kv_global::mod_folder, "custom");
        errors().clear();
    }
    void Load(const std::string& file) {
        Lines().clear();
        Run(kiv_Script_customevent_init, {file.c_str()}, menu_);
    }
    std::string Col(int c) const { return Text(V(menu_, kv_self::custom_fanevent)[999][c]); }
    QVObjectBase* menu_ = nullptr;
};

TEST_F(CustomEventPreview, EachFileFillsRow999ByItsKeysAndDefaults) {
    CopyExamples(SaveFile);
    SaveFile("custom/zodav.ekr", "[event]\nname=Z\nlocation=school\ncharacter=zodav\n");
    SaveFile("custom/other.ekr", "[event]\nname=Z\nlocation=school\ncharacter=zodavv\n");
    // As the event editor writes a file: buttons and premise, no options.
    SaveFile("custom/editor.ekr",
             "[event]\nname=Ed\nlocation=hospital\nauthor=me\ncontact=x\npremise=p\nflavor=f\nbuttons=2\n"
             "optiona=A\ntesta=luck\nsuccessa=s\nwinprizea=funds\nwinnumbera=1\nfailurea=f\nfailprizea=doom\n"
             "failnumbera=1\noptionb=B\ntestb=story\nimage=\n");
    SaveFile("custom/elsewhere.ekr", "[enemy]\nname=Wrong\noptions=3\n[event]\nflavor=here\n");
    SaveFile("custom/quoted.ekr", "[event]\nname=\"\"\nbig=\"\"\nx1=\ndraw_ui=  \n");
    struct Case {
        const char* file;
        std::map<int, std::string> columns;  // the texts expected; every other text column is ""
        int choices;
    };
    const std::map<int, std::string> defaults = {{5, "0"},    {23, "1"},   {38, "0"},   {39, "0"}, {60, "1"},
                                                 {61, "100"}, {62, "100"}, {63, "150"}, {64, "150"}};
    auto with = [&](std::map<int, std::string> over) {
        std::map<int, std::string> m = defaults;
        for (auto& [k, v] : over) m[k] = v;
        return m;
    };
    const Case cases[] = {
        {"missing.ekr", defaults, 1},
        {"zodav.ekr", with({{0, "Z"}, {1, "zodav"}}), 1},
        {"other.ekr", with({{0, "Z"}, {1, "school"}}), 1},
        {"editor.ekr",
         with({{0, "Ed"}, {1, "hospital"}, {2, "me"}, {3, "x"}, {4, "f"}, {6, "A"}, {7, "luck"}, {8, "s"},
               {9, "funds"}, {10, "1"}, {11, "f"}, {12, "doom"}, {13, "1"}, {14, "B"}, {15, "story"}}),
         1},
        {"elsewhere.ekr", with({{4, "here"}}), 1},
        {"quoted.ekr", with({{5, ""}}), 1},
        {"lamplighter.ekr",
         with({{0, "The Lamplighter"}, {1, "downtown"}, {2, "Keldraven"}, {3, "the mods folder"},
               {4, Text(kiv::Value("An old man lights the street lamps one by one, though the street has had "
                                   "electric light for years. He stops at the last lamp and waits for you."))},
               {22, "lamplighter.png"}, {23, "2"}, {65, "lamplighter.ogg"}, {6, "Ask him why"}, {7, "charisma"},
               {8, "He says the lamps keep the street from forgetting where it ends. He lets you hold the taper."},
               {9, "experience"}, {10, "2"}, {11, "He does not answer. The lamp hisses and goes out."},
               {12, "trigger_event"}, {13, "custom\\lamplighter_dark.ekr"}, {42, "reason"}, {43, "-1"},
               {32, "sound"}, {68, "CASSETTE A"},
               {69, "Play him the tape (needs a cassette)"}, {14, "Play him the tape"}, {15, "story"},
               {16, "He listens with his eyes closed, then hands you a few coins for the song."}, {17, "funds"},
               {18, "2"}, {19, "The tape only hisses."}, {20, "nothing"}, {21, "0"}}),
         2},
    };
    for (const Case& c : cases) {
        Load(c.file);
        EXPECT_TRUE(ScriptErrors().empty()) << c.file << ": " << ScriptErrors().front();
        for (int col = 0; col <= 71; ++col) {
            if (col >= 52 && col <= 59) continue;
            auto it = c.columns.find(col);
            EXPECT_EQ(Col(col), it == c.columns.end() ? "" : it->second) << c.file << " column " << col;
        }
        kiv::Value ending = V(menu_, kv_self::custom_fanevent)[999][72];
        EXPECT_TRUE(ending.isReal()) << c.file;
        EXPECT_EQ(ending.real(), 0) << c.file;
        EXPECT_EQ(V(menu_, kv_self::event_choices).real(), c.choices) << c.file;
        EXPECT_EQ(V(menu_, kv_self::active).real(), 1) << c.file;
        EXPECT_EQ(Text(V(menu_, kv_self::event_location)), c.columns.count(1) ? c.columns.at(1) : "") << c.file;
        // The path the mods tab's file line shows.
        std::string path = Text(V(menu_, kv_self::custom_event)[999]);
        EXPECT_EQ(path.substr(path.size() - std::string(c.file).size() - 7), std::string("custom\\") + c.file);
    }
    // The debug lines of the read come first and in order; the location line
    // shows the file's own place.
    Load("zodav.ekr");
    std::vector<std::string> said = Said(Lines());
    ASSERT_GE(said.size(), 4u);
    EXPECT_EQ(said[0], "mycard: zodav.ekr");
    EXPECT_EQ(said[1], "name: Z");
    EXPECT_EQ(said[2], "location: school");
    EXPECT_EQ(said[3], "");
    EXPECT_EQ(V(menu_, kv_self::numer).real(), 2);
    EXPECT_EQ(Text(V(menu_, kv_self::card_pack)), "zovar");
}

TEST_F(CustomEventPreview, TheExampleGetsItsPictureSoundAndOpenButtonsWhateverItsLocks) {
    CopyExamples(SaveFile);
    Load("lamplighter.ekr");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_TRUE(V(menu_, kv_self::has_image).truth());
    EXPECT_GT(V(menu_, kv_self::event_image).real(), 228);
    EXPECT_TRUE(HasLine("custom sound exists"));
    // The preview evaluates no lock: every shown option has its own text and test.
    for (const std::string& l : Lines()) EXPECT_EQ(l.find("final "), std::string::npos) << l;
    kiv::Value event = V(menu_, kv_self::event);
    EXPECT_EQ(Text(event[1][0]), "Ask him why");
    EXPECT_EQ(Text(event[1][2]), "charisma");
    EXPECT_EQ(event[1][1].real(), Global(kv_global::charisma).real());
    EXPECT_EQ(Text(event[2][0]), "Play him the tape");
    EXPECT_EQ(Text(event[2][1]), "story");
    EXPECT_EQ(Text(V(menu_, kv_self::flavor_failure)[2]), "The tape only hisses.");
    EXPECT_TRUE(V(menu_, kv_self::allowB).truth());
}

TEST_F(CustomEventPreview, ATestNameOutsideTheTableIsStoryAndTheStatIsCopiedAtSetUp) {
    SaveFile("custom/t.ekr", "[event]\noptions=3\ntesta=luck\ntestb=Luck\ntestc=funds2\noptiona=a\n");
    SetGlobal(kv_global::luck, 4);
    Load("t.ekr");
    SetGlobal(kv_global::luck, 7);
    EXPECT_EQ(V(menu_, kv_self::testa).real(), 4);
    EXPECT_EQ(Text(V(menu_, kv_self::testb)), "story");
    EXPECT_EQ(Text(V(menu_, kv_self::testc)), "funds2");
    kiv::Value event = V(menu_, kv_self::event);
    EXPECT_EQ(event[1][1].real(), 4);
    EXPECT_EQ(Text(event[2][2]), "Luck") << "the button keeps the name as written";
    EXPECT_TRUE(HasLine("mod t.ekr: testb: \"Luck\" is no test, \"story\" used"));
}

// Hostile files: each reads its default with a console line, and nothing
// raises a script error.
TEST_F(CustomEventPreview, HostileFilesReadDefaultsWithAConsoleLineEach) {
    std::string png = Example("lamplighter.png");
    SaveFile("custom/cut.png", png.substr(0, 60));
    SaveFile("custom/fake.ogg", "not a sound at all");
    SaveFile("custom/big.ekr", "[event]\nname=Big\n" + std::string(50u << 20, ';'));
    // Names that stand in the folder but are no files to read.
    const std::string custom = Runner_GetSaveDirectory() + "custom/";
    std::filesystem::create_directories(custom + "pics.png");
    std::filesystem::remove(custom + "pipe.png");
    ASSERT_EQ(::mkfifo((custom + "pipe.png").c_str(), 0600), 0);
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"[event]\nimage=cut.png\n", "mod h.ekr: image: picture \"cut.png\" could not be read"},
        {"[event]\nimage=..\\..\\x.png\n", "mod h.ekr: image: \"..\" in the name, picture refused"},
        {"[event]\nimage=/etc/passwd\n", "mod h.ekr: image: an absolute path, picture refused"},
        {"[event]\nimage=pics.png\n", "mod h.ekr: image: \"pics.png\" is a folder, picture refused"},
        {"[event]\nimage=pipe.png\n", "mod h.ekr: image: \"pipe.png\" is not a regular file, picture refused"},
        {"[event]\nload_sound=gone.ogg\n", "mod h.ekr: load_sound: no sound \"gone.ogg\""},
        {"[event]\nload_sound=pics.png\n", "mod h.ekr: load_sound: \"pics.png\" is a folder, sound refused"},
        {"[event]\nload_sound=fake.ogg\n", "mod h.ekr: load_sound: \"fake.ogg\" is no Ogg Vorbis sound"},
        {"[event]\nending=2\n", "mod h.ekr: ending: 2 is neither 0 nor 1, 0 used"},
        {"[event]\nending=abc\n", "is not a number; the default is used"},
        {"[event]\nending=1e999\n", "mod h.ekr: ending: not a finite number, 0 used"},
    };
    for (const Case& c : cases) {
        SaveFile("custom/h.ekr", c.text);
        kiv::Var(menu_, kv_self::sound_added.id) = kiv::Value("none");
        Load("h.ekr");
        EXPECT_TRUE(ScriptErrors().empty()) << c.text << ScriptErrors().front();
        EXPECT_TRUE(HasLine(c.line)) << c.text;
        EXPECT_FALSE(V(menu_, kv_self::has_image).truth()) << c.text;
        EXPECT_EQ(V(menu_, kv_self::event_image).real(), 2) << c.text;
        EXPECT_EQ(Text(V(menu_, kv_self::sound_added)), "none") << c.text;
        EXPECT_EQ(V(menu_, kv_self::custom_fanevent)[999][72].real(), 0) << c.text;
    }
    Load("big.ekr");
    EXPECT_TRUE(HasLine("mod big.ekr: file: larger than 1048576 bytes, read as empty"));
    EXPECT_EQ(Col(0), "");
    Load("../secret.ekr");
    EXPECT_TRUE(HasLine("mod ../secret.ekr: file: \"..\" in the name, read as empty"));
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---------------------------------------------------------------------------
// The locks, during a run: the card is the only event card and the side
// panel holds the entries a case names.

class CustomEventLocks : public CombatGame {
protected:
    using CombatGame::V;
    using RealGame::V;
    void SetUp() override {
        CombatGame::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartTheRun(true));
        // The threat table's entry the event cards' set-up reads.
        kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(99, 0);
        errors().clear();
    }
    QVObjectBase* Card(const char* a, const char* b, const char* c) {
        B("instance_destroy", {kv_object::evt_xxx_custom});
        QVObjectBase* card = Make(kv_object::evt_xxx_custom, 0, 0);
        kiv::Var(card, kv_self::allow_require.id) = 0;
        for (const VariableRef* f : {&kv_self::allowA, &kv_self::allowB, &kv_self::allowC}) kiv::Var(card, f->id) = true;
        for (int col = 0; col <= 72; ++col) kiv::Var(card, kv_self::custom_fanevent.id).set(999, col, kiv::Value(""));
        for (auto [col, text] : {std::pair{7, "luck"}, std::pair{15, "strength"}, std::pair{25, "charisma"}})
            kiv::Var(card, kv_self::custom_fanevent.id).set(999, col, kiv::Value(text));
        for (auto [col, text] : {std::pair{66, a}, std::pair{68, b}, std::pair{70, c}})
            kiv::Var(card, kv_self::custom_fanevent.id).set(999, col, kiv::Value(text));
        return card;
    }
    std::string Id(QVObjectBase* o) const { return Text(B("string", {B("real", {kiv::Var(o, kv_self::id.id).get()})})); }
    QVObjectBase* Entry(int32_t object, const char* name) {
        QVObjectBase* e = Make(object, 0, 0);
        kiv::Var(e, kv_self::spell_name.id) = name;
        return e;
    }
};

TEST_F(CustomEventLocks, EachRequirementIsMetByALightOrAHeldNameInTheOrderOfTheChecks) {
    for (int32_t o : {kv_object::o_item_small, kv_object::o_spell_small, kv_object::o_status_small, kv_object::o_perk_small})
        B("instance_destroy", {o});
    QVObjectBase* rope = Entry(kv_object::o_item_small, "Rope");
    QVObjectBase* rope2 = Entry(kv_object::o_item_small, "Rope");
    QVObjectBase* spell = Entry(kv_object::o_spell_small, "Ward");
    QVObjectBase* status = Entry(kv_object::o_status_small, "Bruised");
    QVObjectBase* perk = Entry(kv_object::o_perk_small, "Kana");
    struct Case {
        const char *a, *b, *c;
        bool light;
        std::vector<std::string> lines;  // with I, J, S, T, P and C standing for the ids
        bool allowA, allowB, allowC;
        double allow_require;
    };
    const Case cases[] = {
        {"", "", "", false, {}, true, true, true, 0},
        {"LIGHTSOURCE", "", "", true, {"a light source/C: allow true", "final A: true"}, true, true, true, 0},
        {"LIGHTSOURCE", "", "", false,
         {"a light source/C: allow false", "a item/I: allow false", "a item/J: allow false", "a spell/S: allow false",
          "a status/T: allow false", "a perk/P: allow false", "final A: false"},
         false, true, true, 0},
        {"Bruised", "Kana", "", false,
         {"a item/I: allow false", "a item/J: allow false", "a spell/S: allow false", "a status/T: allow true",
          "final A: true", "b perk/P: allow true", "final B: true"},
         true, true, true, 0},
        {"", "Rope", "rope", false, {"b item/I: allow true", "b item/J: allow true", "final B: true", "final C: false"},
         true, true, false, 0},
        {"", "lightsource", "Ward", false, {"final B: false", "c spell/S: allow true", "final C: true"}, true, false, true, 1},
    };
    std::map<char, std::string> ids;
    for (const Case& c : cases) {
        QVObjectBase* card = Card(c.a, c.b, c.c);
        // I is the entry the runtime's instance order visits first, the newer one.
        ids = {{'I', Id(rope2)}, {'J', Id(rope)}, {'S', Id(spell)}, {'T', Id(status)}, {'P', Id(perk)}, {'C', Id(card)}};
        SetGlobal(kv_global::item_flashlight, c.light ? 1 : 0);
        SetGlobal(kv_global::item_torch, 0);
        Lines().clear();
        Run(kiv_Script_customevent_locks, {kv_object::evt_xxx_custom}, card);
        EXPECT_TRUE(ScriptErrors().empty()) << c.a << ScriptErrors().front();
        std::vector<std::string> want;
        for (std::string l : c.lines) {
            std::size_t slash = l.find('/');
            if (slash != std::string::npos) l = l.substr(0, slash + 1) + ids[l[slash + 1]] + l.substr(slash + 2);
            want.push_back(l);
        }
        EXPECT_EQ(Said(Lines()), want) << c.a << "|" << c.b << "|" << c.c;
        EXPECT_EQ(V(card, kv_self::allowA).truth(), c.allowA) << c.a;
        EXPECT_EQ(V(card, kv_self::allowB).truth(), c.allowB) << c.b;
        EXPECT_EQ(V(card, kv_self::allowC).truth(), c.allowC) << c.c;
        EXPECT_EQ(V(card, kv_self::allow_require).real(), c.allow_require) << c.a << c.b << c.c;
        kiv::Value row = V(card, kv_self::custom_fanevent)[999];
        EXPECT_EQ(Text(row[7]), c.allowA ? "luck" : "story");
        EXPECT_EQ(Text(row[15]), c.allowB ? "strength" : "story");
        EXPECT_EQ(Text(row[25]), c.allowC ? "charisma" : "story");
    }
}

TEST_F(CustomEventLocks, TheExampleOnACardLocksItsSecondOptionUntilTheCassetteIsHeld) {
    CopyExamples(SaveFile);
    SetGlobal(kv_global::mod_folder, "custom");
    for (bool held : {false, true}) {
        B("instance_destroy", {kv_object::o_item_small});
        if (held) Entry(kv_object::o_item_small, "CASSETTE A");
        QVObjectBase* card = Card("", "", "");
        Lines().clear();
        Run(kiv_Script_customevent_init, {"lamplighter.ekr"}, card);
        EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
        kiv::Value event = V(card, kv_self::event);
        EXPECT_EQ(Text(event[1][0]), "Ask him why");
        EXPECT_EQ(Text(event[2][0]), held ? "Play him the tape" : "Play him the tape (needs a cassette)");
        EXPECT_EQ(event[2][1].isReal() ? event[2][1].real() : -1, held ? -1 : 12);
        EXPECT_EQ(Text(event[2][2]), "story");
        EXPECT_EQ(V(card, kv_self::allowB).truth(), held);
        EXPECT_TRUE(HasLine(held ? "final B: true" : "final B: false"));
        EXPECT_TRUE(V(card, kv_self::sound_added).isReal());
        EXPECT_EQ(V(card, kv_self::active).real(), 1);
    }
}

// ---------------------------------------------------------------------------
// The enemy cards and the preview.

class CustomEnemyCards : public CombatGame {
protected:
    void SetUp() override {
        CombatGame::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartTheRun(true));
        PlainFightState();
        FreshTables();
        SetGlobal(kv_global::mod_folder, "custom");
        SetGlobal(kv_global::target_platform, 0);
        for (const VariableRef* g : {&kv_global::mysteries, &kv_global::custMys_damagereceive, &kv_global::chosen_god,
                                     &kv_global::status_burn, &kv_global::ally_kana, &kv_global::backstory})
            SetGlobal(*g, 0);
        errors().clear();
    }
    QVObjectBase* Fight(int32_t object, const std::string& card) {
        B("instance_destroy", {kv_object::nenm_xxx_custom});
        B("instance_destroy", {kv_object::nenm_xxx_custom_ext});
        fight_ = Make(object, 0, 0);
        Set(kv_self::my_card, card.c_str());
        Lines().clear();
        if (object == kv_object::nenm_xxx_custom) kiv_Object_nenm_xxx_custom_Alarm_2(fight_, fight_);
        else kiv_Object_nenm_xxx_custom_ext_Alarm_2(fight_, fight_);
        return fight_;
    }
    std::string Working() const { return Text(kiv::Var(g_GlobalObject, kv_self::working_directory.id).get()); }
};

TEST_F(CustomEnemyCards, TheRunsModifiersSetHealthPowerAndDamage) {
    SaveFile("custom/e.ekr", "[enemy]\nname=E\nhealth=20\npower=5\ndamagevalue=2\n");
    SaveFile("custom/f.ekr", "[enemy]\nname=F\ndamagevalue=1.5\n");
    SaveFile("custom/g.ekr", "[enemy]\nname=G\ndamagevalue=1\n");
    struct Case {
        const char* file;
        double mysteries, custom, god, burn, kana, backstory;
        double health, power, damage;
    };
    const Case cases[] = {
        {"e.ekr", 3, 0, 2, 0, 0, 8, 24, 5, 3},  {"e.ekr", 0, 0, 0, 0, 0, 0, 20, 5, 2},
        {"e.ekr", 1, 0, 0, 0, 0, 0, 21, 5, 2},  {"e.ekr", 2, 0, 0, 0, 0, 0, 22, 5, 2},
        {"e.ekr", 4, 0, 0, 0, 0, 0, 26, 5, 3},  {"e.ekr", 5, 0, 0, 0, 0, 0, 26, 5, 3},
        {"e.ekr", 6, 0, 0, 0, 0, 0, 26, 5, 3},  {"e.ekr", 0, 2, 0, 1, 1, 8, 20, 5, 3},
        {"g.ekr", 0, 0, 0, 0, 1, 8, 10, 10, 1}, {"f.ekr", 0, 0, 0, 0, 1, 0, 10, 10, 0.5},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::mysteries, c.mysteries);
        SetGlobal(kv_global::custMys_damagereceive, c.custom);
        SetGlobal(kv_global::chosen_god, c.god);
        SetGlobal(kv_global::status_burn, c.burn);
        SetGlobal(kv_global::ally_kana, c.kana);
        SetGlobal(kv_global::backstory, c.backstory);
        Fight(kv_object::nenm_xxx_custom, c.file);
        EXPECT_TRUE(ScriptErrors().empty()) << c.file << ScriptErrors().front();
        EXPECT_EQ(V(kv_self::enemy_health).real(), c.health) << c.file << " mysteries " << c.mysteries;
        EXPECT_EQ(V(kv_self::enemy_power).real(), c.power) << c.file;
        EXPECT_DOUBLE_EQ(V(kv_self::temp_damage).real(), c.damage) << c.file << " mysteries " << c.mysteries;
        EXPECT_DOUBLE_EQ(V(kv_self::enemy_penalty)[0][0].real(), c.damage) << c.file;
        EXPECT_EQ(V(kv_self::active).real(), 1);
    }
}

TEST_F(CustomEnemyCards, NumbersThatAreNoFiniteNumbersTakeTheirDefaultsWithAConsoleLine) {
    SaveFile("custom/h.ekr", "[enemy]\nname=H\nhealth=abc\npower=1e999\ndamagevalue=-1e999\nartfreq=nan\n");
    Fight(kv_object::nenm_xxx_custom, "h.ekr");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_EQ(V(kv_self::enemy_health).real(), 10);
    EXPECT_EQ(V(kv_self::enemy_power).real(), 10);
    EXPECT_EQ(V(kv_self::temp_damage).real(), 1);
    EXPECT_EQ(V(kv_self::freq_saved).real(), 30);
    EXPECT_TRUE(HasLine("[enemy] health: \"abc\" is not a number; the default is used"));
    EXPECT_TRUE(HasLine("mod h.ekr: power: not a finite number, 10 used"));
    EXPECT_TRUE(HasLine("mod h.ekr: damagevalue: not a finite number, 1 used"));
}

TEST_F(CustomEnemyCards, TheExampleInTheForestFightsWithItsPicturesSubtitleAndPrize) {
    CopyExamples(SaveFile);
    B("random_set_seed", {5});
    Fight(kv_object::nenm_xxx_custom, "mossman.ekr");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_EQ(Said(Lines()).front(), "custom 1");
    EXPECT_TRUE(HasLine("yeah 01"));
    EXPECT_TRUE(HasLine("yeah 02"));
    EXPECT_TRUE(HasLine("background: forest"));
    double art01 = V(kv_self::my_art01).real(), art02 = V(kv_self::my_art02).real();
    EXPECT_GT(art01, 228);
    EXPECT_GT(art02, art01);
    EXPECT_EQ(V(kv_self::custom_art).real(), art01);
    EXPECT_EQ(Text(V(kv_self::subtitle)), "It smells of rain and old bark.");
    EXPECT_EQ(Text(V(kv_self::enemy_name)), "Moss Man");
    EXPECT_EQ(Text(V(kv_self::my_weakness)), "fire");
    EXPECT_EQ(V(kv_self::freq_saved).real(), 30);
    EXPECT_EQ(V(kv_self::story_combat).real(), 0);
    double background = V(kv_self::my_background).real();
    EXPECT_TRUE(background == 0 || background == 4 || background == 5 || background == 11) << background;
    // The same seed draws the same background.
    B("random_set_seed", {5});
    Fight(kv_object::nenm_xxx_custom, "mossman.ekr");
    EXPECT_EQ(V(kv_self::my_background).real(), background);
    EXPECT_EQ(Text(Global(kv_global::lighthouse_enemy)[1]), "Moss Man");

    // The won fight gives the item named by the file.
    Set(kv_self::intro, 1);
    Set(kv_self::enemy_health, 0);
    Set(kv_self::won, 3);
    Set(kv_self::enemy_run, 0);
    Set(kv_self::thing_pressed, "win");
    kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
    bool given = false;
    for (const std::string& l : Logged()) given = given || l.find("CASSETTE A") != std::string::npos;
    EXPECT_TRUE(given);
    EXPECT_TRUE(HasLine("story combat 0"));
    EXPECT_EQ(Count(kv_object::o_quest_xxx_ending), 0);
}

TEST_F(CustomEnemyCards, TheStoryCardReadsAFullPathAndItsWinStartsOneEndingCard) {
    CopyExamples(SaveFile);
    SaveFile("custom/story.ekr", "[enemy]\nname=Last\nending=1\nart01=custom\\mossman_a.png\nart02=mossman_b.png\n");
    SaveFile("custom/plain.ekr", "[enemy]\nname=Plain\nending=2\n");
    SetGlobal(kv_global::debug, 1);
    // The custom mystery whose ending card the won story fight starts.
    SetGlobal(kv_global::custom_mystery, ArrayOf({B("array_create", {100, ""})}));
    SetGlobal(kv_global::cusMys_id, 0);
    SetGlobal(kv_global::mystery_end_choice, 0);
    SetGlobal(kv_global::mod_folder, "sandbox");  // the story card never reads it
    Fight(kv_object::nenm_xxx_custom_ext, Working() + "\\custom\\story.ekr");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_EQ(Text(V(kv_self::enemy_name)), "Last");
    EXPECT_EQ(V(kv_self::story_combat).real(), 1);
    EXPECT_GT(V(kv_self::my_art01).real(), 228) << "found under the game's folder";
    EXPECT_GT(V(kv_self::my_art02).real(), 228) << "a plain name: beside the story card's own file";
    EXPECT_TRUE(HasLine("yeah"));
    bool logged = false;
    for (const std::string& l : Logged()) logged = logged || l.find("story combat woo!") != std::string::npos;
    EXPECT_TRUE(logged);
    // The won fight's "win" destroys the card, whose destroy starts the ending card.
    B("instance_destroy", {kv_object::o_quest_xxx_ending});
    Set(kv_self::intro, 1);
    Set(kv_self::enemy_health, 0);
    Set(kv_self::won, 3);
    Set(kv_self::enemy_run, 0);
    Set(kv_self::thing_pressed, "win");
    kiv_Object_parent_newcombat_Draw_0(fight_, fight_);
    EXPECT_TRUE(HasLine("story combat 1"));
    EXPECT_EQ(Count(kv_object::nenm_xxx_custom_ext), 0);
    EXPECT_EQ(Count(kv_object::o_quest_xxx_ending), 1);

    Fight(kv_object::nenm_xxx_custom_ext, Working() + "\\custom\\plain.ekr");
    EXPECT_EQ(V(kv_self::story_combat).real(), 0);
    B("instance_destroy", {kiv::Var(fight_, kv_self::id.id).get()});
    EXPECT_EQ(Count(kv_object::o_quest_xxx_ending), 1);

    // A path outside the mod folders, or a picture that leaves them, is refused.
    SaveFile("custom/escape.ekr", "[enemy]\nname=Esc\nart01=..\\..\\x.png\nart02=lang/y.png\n");
    Fight(kv_object::nenm_xxx_custom_ext, Working() + "\\custom\\escape.ekr");
    EXPECT_EQ(V(kv_self::my_art01).real(), 105);
    EXPECT_EQ(V(kv_self::my_art02).real(), 105);
    EXPECT_TRUE(HasLine("escape.ekr: art02: \"lang/y.png\" lies in no mod folder, picture refused"));
    Fight(kv_object::nenm_xxx_custom_ext, "/etc/passwd");
    EXPECT_TRUE(HasLine("mod /etc/passwd: file: lies in no mod folder, read as empty"));
    EXPECT_EQ(Text(V(kv_self::enemy_name)), "");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(CustomEnemyCards, TheCreateEventAppliesTheMysteryCardsCombatEffectsBeforeTheSetUpDoesAgain) {
    // The runtime visits the newer entry first.
    QVObjectBase* other = Make(kv_object::o_status_small, 0, 0);
    kiv::Var(other, kv_self::spell_name.id) = "CARD_BBB";
    QVObjectBase* held = Make(kv_object::o_status_small, 0, 0);
    kiv::Var(held, kv_self::spell_name.id) = "CARD_AAA";
    kiv::Value row = B("array_create", {92, 0});
    for (int i = 84; i <= 91; i += 2) B("array_set", {row, i, ""});
    B("array_set", {row, 84, "combat_doom"});
    B("array_set", {row, 85, 3});
    B("array_set", {row, 86, "onetime_doom"});
    B("array_set", {row, 87, 9});
    B("array_set", {row, 88, "combat_exp"});
    B("array_set", {row, 89, 5});
    B("array_set", {row, 90, "combat_exp"});
    B("array_set", {row, 91, 1});
    SetGlobal(kv_global::custom_mystery, ArrayOf({row}));
    SetGlobal(kv_global::cusMys_id, 0);
    SetGlobal(kv_global::doom, 10);
    SetGlobal(kv_global::experience, 0);
    Lines().clear();
    fight_ = Make(kv_object::nenm_xxx_custom, 0, 0);
    EXPECT_EQ(Global(kv_global::doom).real(), 13);
    EXPECT_EQ(Global(kv_global::experience).real(), 6);
    EXPECT_EQ(Said(Lines()), (std::vector<std::string>{"[modding]: AAA doom trigger", "[modding]: BBB exp trigger",
                                                 "[modding]: BBB exp trigger"}));
    EXPECT_EQ(V(kv_self::active).real(), 0);
    EXPECT_EQ(Alarm(fight_, 2), 1);
    EXPECT_EQ(V(kv_self::custom_art).real(), 105);
    EXPECT_EQ(Text(V(kv_self::thing_pressed)), "");
    // The combat set-up applies them once more, as for every enemy.
    Set(kv_self::my_card, "none.ekr");
    kiv_Object_nenm_xxx_custom_Alarm_2(fight_, fight_);
    EXPECT_EQ(Global(kv_global::doom).real(), 16);
    EXPECT_EQ(Global(kv_global::experience).real(), 12);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

class CustomEnemyPreview : public CustomEventPreview {};

TEST_F(CustomEnemyPreview, ThePreviewTakesTheFilesNumbersAndTheStartValuesOfAFight) {
    CopyExamples(SaveFile);
    SaveFile("custom/p.ekr", "[enemy]\nname=P\nhealth=25\ndamagevalue=3\nlocation=Forest\nweakness=fire\n");
    SetGlobal(kv_global::status_weirdlump, 1);
    SetGlobal(kv_global::status_collapsedlung, 1);
    SetGlobal(kv_global::mysteries, 5);
    SetGlobal(kv_global::chosen_god, 2);
    Lines().clear();
    Run(kiv_Script_customenemy_init, {"p.ekr"}, menu_);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_EQ(V(menu_, kv_self::enemy_health).real(), 25);
    EXPECT_EQ(V(menu_, kv_self::temp_damage).real(), 3);
    EXPECT_EQ(V(menu_, kv_self::my_background).real(), 0);
    EXPECT_EQ(V(menu_, kv_self::slot_max).real(), 160);
    EXPECT_EQ(V(menu_, kv_self::turn).real(), 1);
    EXPECT_EQ(V(menu_, kv_self::tick).real(), 30);
    kiv::Value pressed = V(menu_, kv_self::thing_pressed);
    EXPECT_TRUE(pressed.isReal() && pressed.real() == 0);
    EXPECT_EQ(V(menu_, kv_self::my_art01).real(), 105);
    EXPECT_FALSE(HasLine("yeah"));

    SetGlobal(kv_global::status_weirdlump, 0);
    SetGlobal(kv_global::status_collapsedlung, 0);
    B("random_set_seed", {5});
    Lines().clear();
    Run(kiv_Script_customenemy_init, {"mossman.ekr"}, menu_);
    EXPECT_EQ(V(menu_, kv_self::slot_max).real(), 200);
    EXPECT_EQ([&] { auto l = Said(Lines()); return std::count(l.begin(), l.end(), "yeah"); }(), 2);
    EXPECT_EQ(Text(V(menu_, kv_self::subtitle)), "It smells of rain and old bark.");
    double background = V(menu_, kv_self::my_background).real();
    EXPECT_TRUE(background == 0 || background == 4 || background == 5 || background == 11) << background;
    EXPECT_EQ(V(menu_, kv_self::enemy_health).real(), 14) << "no bonus of the run";
    std::string path = Text(V(menu_, kv_self::custom_event)[999]);
    EXPECT_EQ(path.substr(path.size() - 18), "custom\\mossman.ekr");
}

// The preview's enemy stands as a fight starts it, over whatever an
// earlier preview left on the title menu.
TEST_F(CustomEnemyPreview, ThePreviewStartsFromTheStartValuesOfAFight) {
    SaveFile("custom/p.ekr", "[enemy]\nname=P\n");
    fight_start::Spoil(menu_);
    Run(kiv_Script_customenemy_init, {"p.ekr"}, menu_);
    ASSERT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    fight_start::Expect(menu_, "customenemy_init", false);
}

}  // namespace
