// The title menu's event editor tab, played in the booted game: the text
// fields' start, commit and hand-over, the amount steppers, the page tabs,
// the place buttons and icon, the "set" button, the card preview's test and
// prize lines, the event mod file "generate" writes (its text, what it keeps
// of a file already there, what reads back), and the names a player types
// that would lead out of the mods folder.
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "GamePicture.h"
#include "RealGame.h"
#include "game/scripts/event_editor/EventEditorText.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/input/IO_Main.h"

void kiv_Object_omenu_front_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_omenu_front_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

using game_picture::WritePng;

class EventEditorTab : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        // The tests walk the save area: it is there whether the game was
        // booted for this test or forked from a booted one.
        std::filesystem::create_directories(SaveRoot());
        menu_ = FirstInstance(kv_object::omenu_front);
        ASSERT_NE(menu_, nullptr);
        SetGlobal(kv_global::device, 99);
        // The key map as the program's input start-up leaves it.
        B("keyboard_unset_map", {});
        M(kv_self::logo) = 1;
        M(kv_self::tab) = 5;
        Tick();
        Lines().clear();
    }
    kiv::Var M(const VariableRef& ref) const { return kiv::Var(menu_, ref.id); }
    std::string T(const VariableRef& ref) const { return Text(M(ref).get()); }
    double N(const VariableRef& ref) const { return M(ref).get().real(); }
    // One frame of the tab: the menu's step, which edits the working text
    // from the keyboard, then the editor.
    void Tick() {
        kiv_Object_omenu_front_Step_0(menu_, menu_);
        Run(kiv_Script_option_tab_eventedit, {}, menu_);
    }
    // A left click in the middle of a box.
    void Press(int x1, int y1, int x2, int y2) {
        Mouse((x1 + x2) / 2, (y1 + y2) / 2, true);
        Tick();
        Mouse(300, 330, false);
        Tick();
    }
    void Type(const std::string& text) {
        for (unsigned char c : text) IO_OnChar(c);
        IO_StartFrame();
        Tick();
    }
    void Key(int key) {
        IO_OnKeyDown(key, false);
        IO_StartFrame();
        Tick();
        IO_OnKeyUp(key);
        IO_StartFrame();
        Tick();
    }
    // One step with these mouse buttons going down at a room position.
    void MouseDown(int x, int y, std::initializer_list<int> buttons) {
        int wx = 0, wy = 0;
        WindowPointFor(x, y, &wx, &wy);
        IO_OnMouseMove(wx, wy);
        for (int b : buttons) IO_OnMouseDown(b, wx, wy);
        IO_StartFrame();
        Tick();
    }
    void MouseUp(int x, int y, std::initializer_list<int> buttons) {
        int wx = 0, wy = 0;
        WindowPointFor(x, y, &wx, &wy);
        for (int b : buttons) IO_OnMouseUp(b, wx, wy);
        IO_StartFrame();
        Tick();
    }
    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string Saved(const std::string& name) const { return ReadFile(SaveRoot() + "/KELDRAVEN/" + name); }
    bool SavedExists(const std::string& name) const { return std::filesystem::exists(SaveRoot() + "/KELDRAVEN/" + name); }
    // Every regular file under the save area.
    std::set<std::string> SaveAreaFiles() const {
        std::set<std::string> out;
        for (auto& e : std::filesystem::recursive_directory_iterator(SaveRoot()))
            if (e.is_regular_file()) out.insert(e.path().string());
        return out;
    }
    void Generate() { Press(359, 25, 439, 42); }
    QVObjectBase* menu_ = nullptr;
};

// The boxes of the header buttons and of the page tabs.
struct Boxed {
    const char* name;
    int x1, y1, x2, y2;
};
const Boxed kAuthor = {"author", 537, 7, 575, 24};
const Boxed kName = {"name", 558, 30, 596, 47};
const Boxed kFilename = {"filename", 359, 3, 439, 20};
const Boxed kImage = {"image", 537, 30, 554, 47};

// ---- Opening the tab

TEST_F(EventEditorTab, TheMenusEventEditPressOpensTheTabWhichKeepsTheForm) {
    M(kv_self::tab) = 0;
    M(kv_self::timer) = 1;
    M(kv_self::temp_name) = "Kept";
    M(kv_self::thing_pressed) = "eventedit";
    kiv_Object_omenu_front_Draw_0(menu_, menu_);
    EXPECT_EQ(N(kv_self::tab), 5);
    EXPECT_EQ(T(kv_self::thing_pressed), "");
    // The same draw event runs the editor from then on: the cursor mark is built.
    M(kv_self::inputText) = "ab";
    M(kv_self::cursorPos) = 2;
    kiv_Object_omenu_front_Draw_0(menu_, menu_);
    EXPECT_EQ(T(kv_self::displayText), "a|b");
    EXPECT_EQ(T(kv_self::temp_name), "Kept");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The editor's sheet covers the menu's column, which takes no press while
// it is open (not "options" under option A's strip, not the saved run's
// "continue", not "extras" or "mods" where the sheet once left them clear);
// the menu's way out below option A's strip leads back to the mods list.
TEST_F(EventEditorTab, TheMenuRowsTakeNoPressUnderTheEditorWhoseWayOutLeadsToTheModsList) {
    struct Case {
        int x, y;
        double tab;
    };
    for (const Case& c : {Case{79, 253, 5}, Case{79, 213, 5}, Case{155, 273, 5}, Case{79, 293, 5}, Case{81, 277, 4}}) {
        SCOPED_TRACE(c.y);
        SetGlobal(kv_global::can_load, 1);
        SetGlobal(kv_global::game_loaded, false);
        M(kv_self::tab) = 5;
        M(kv_self::timer) = 1;
        M(kv_self::clicked) = 1;
        M(kv_self::xx) = 0;
        M(kv_self::thing_pressed) = "";
        Mouse(c.x, c.y, true);
        kiv_Object_omenu_front_Draw_0(menu_, menu_);
        Mouse(300, 330, false);
        kiv_Object_omenu_front_Draw_0(menu_, menu_);
        EXPECT_EQ(N(kv_self::tab), c.tab);
        EXPECT_EQ(Global(kv_global::game_loaded).real(), 0) << "the saved run's \"continue\" under the sheet";
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Text fields

TEST_F(EventEditorTab, AFieldStartsEmptyCommitsOnItsSecondPressAndHandsOverOnAnother) {
    M(kv_self::temp_author) = "old";
    Type("keys before any field");
    Press(kAuthor.x1, kAuthor.y1, kAuthor.x2, kAuthor.y2);
    EXPECT_EQ(T(kv_self::typing_what), "author");
    EXPECT_EQ(N(kv_self::typing), 1);
    EXPECT_EQ(T(kv_self::inputText), "");
    EXPECT_EQ(N(kv_self::cursorPos), 1);
    EXPECT_EQ(T(kv_self::temp_author), "old");
    EXPECT_EQ(T(kv_self::displayText), "|");
    Type("abc");
    EXPECT_EQ(T(kv_self::displayText), "abc|");
    // Enter and Escape neither commit nor cancel.
    for (int key : {13, 27}) Key(key);
    EXPECT_EQ(T(kv_self::typing_what), "author");
    // Another field's button moves the entry there and drops the text.
    Press(kName.x1, kName.y1, kName.x2, kName.y2);
    EXPECT_EQ(T(kv_self::typing_what), "name");
    EXPECT_EQ(T(kv_self::inputText), "");
    EXPECT_EQ(T(kv_self::temp_author), "old");
    Type("Lamps");
    Press(kName.x1, kName.y1, kName.x2, kName.y2);
    EXPECT_EQ(T(kv_self::temp_name), "Lamps");
    EXPECT_EQ(T(kv_self::typing_what), "");
    EXPECT_EQ(N(kv_self::typing), 0);
    EXPECT_EQ(T(kv_self::thing_pressed), "");
    // Two presses with nothing typed commit the empty text.
    Press(kAuthor.x1, kAuthor.y1, kAuthor.x2, kAuthor.y2);
    Press(kAuthor.x1, kAuthor.y1, kAuthor.x2, kAuthor.y2);
    EXPECT_EQ(T(kv_self::temp_author), "");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(EventEditorTab, TheCursorMarkAndACommitFollowTheWorkingText) {
    struct Case {
        std::string input;
        double cursor;
        std::string display;
    };
    const Case cases[] = {
        {"abc", 1, "|abc"}, {"abc", 2, "a|bc"}, {"abc", 4, "abc|"}, {"abc", 0, "|abc"},
        {"abc", 9, "abc|"}, {"\xc3\xa9x", 2, "\xc3\xa9|x"},
    };
    for (const Case& c : cases) {
        M(kv_self::inputText) = c.input.c_str();
        M(kv_self::cursorPos) = c.cursor;
        Tick();
        EXPECT_EQ(T(kv_self::displayText), c.display) << c.input << " at " << c.cursor;
    }
    // The title menu's step pastes before the cursor and leaves it there.
    M(kv_self::inputText) = "abc";
    M(kv_self::cursorPos) = 2;
    B("clipboard_set_text", {"xy"});
    if (B("clipboard_has_text", {}).truth()) {
        IO_OnKeyDown(17, false);
        IO_OnKeyDown(86, false);
        IO_StartFrame();
        Tick();
        IO_OnKeyUp(86);
        IO_OnKeyUp(17);
        IO_StartFrame();
        Tick();
        EXPECT_EQ(T(kv_self::inputText), "axybc");
        EXPECT_EQ(N(kv_self::cursorPos), 2);
    }
    // A commit turns line breaks into the "#" mark, a double quote into a
    // single one, and drops other control characters.
    Press(kAuthor.x1, kAuthor.y1, kAuthor.x2, kAuthor.y2);
    M(kv_self::inputText) = "a\r\nb\nc\rd\te\"f\x7f\xc3\xa9";
    Press(kAuthor.x1, kAuthor.y1, kAuthor.x2, kAuthor.y2);
    EXPECT_EQ(T(kv_self::temp_author), "a#b#c#de'f\xc3\xa9");
}

TEST_F(EventEditorTab, AFieldOfAnotherPageKeepsItsEntryUntilAnotherFieldTakesIt) {
    Press(600, 30, 638, 47);  // "flavor", page 0
    EXPECT_EQ(T(kv_self::typing_what), "flavor");
    Type("mist");
    Press(456, 30, 473, 47);  // the "state1" tab
    EXPECT_EQ(N(kv_self::state), 1);
    EXPECT_EQ(T(kv_self::typing_what), "flavor");
    EXPECT_EQ(T(kv_self::inputText), "mist");
    // "set" and a place press leave the entry running.
    Press(642, 30, 659, 47);
    Press(558, 54, 575, 71);
    EXPECT_EQ(T(kv_self::typing_what), "flavor");
    Press(537, 186, 575, 203);  // "temp_successa", page 1
    EXPECT_EQ(T(kv_self::typing_what), "temp_successa");
    EXPECT_EQ(T(kv_self::inputText), "");
    EXPECT_EQ(T(kv_self::temp_flavor), "");
}

// ---- Steppers, tabs, tests, places, "set"

TEST_F(EventEditorTab, TheStepperPassesOverZeroAndCountsAPressOnce) {
    Press(456, 30, 473, 47);  // page 1: success of option A
    ASSERT_EQ(N(kv_self::state), 1);
    struct Case {
        double from;
        std::initializer_list<int> buttons;
        double to;
    };
    const Case cases[] = {
        {1, {1}, 2}, {-1, {1}, 1}, {-4, {1}, -3}, {2, {2}, 1}, {1, {2}, -1}, {-1, {2}, -2}, {1, {1, 2}, 1},
    };
    for (const Case& c : cases) {
        M(kv_self::temp_winnumbera) = c.from;
        MouseDown(587, 194, c.buttons);
        // Held for many frames, the button counts once.
        for (int i = 0; i < 5; ++i) {
            IO_StartFrame();
            Tick();
        }
        MouseUp(587, 194, c.buttons);
        EXPECT_EQ(N(kv_self::temp_winnumbera), c.to) << c.from;
    }
    // On an edge the press is outside; the other pages' steppers are not laid.
    M(kv_self::temp_winnumbera) = 1;
    for (auto [x, y] : {std::pair{579, 194}, {596, 194}, {587, 186}, {587, 203}, {587, 261}, {608, 194}}) {
        MouseDown(x, y, {1});
        MouseUp(x, y, {1});
    }
    EXPECT_EQ(N(kv_self::temp_winnumbera), 1);
    EXPECT_EQ(N(kv_self::temp_failnumbera), -1);
    EXPECT_EQ(N(kv_self::temp_winnumberb), 1);
}

TEST_F(EventEditorTab, TabsTestsPrizesPlacesAndSetChooseOneValueEach) {
    Press(579, 121, 596, 138);  // "testa3"
    EXPECT_EQ(T(kv_self::temp_testa), "perception");
    Press(558, 163, 575, 180);  // "testa7"
    Press(600, 121, 617, 138);  // "testb1"
    EXPECT_EQ(T(kv_self::temp_testa), "story");
    EXPECT_EQ(T(kv_self::temp_testb), "strength");
    Press(477, 30, 494, 47);  // the "state3" tab
    EXPECT_EQ(N(kv_self::state), 3);
    Press(646, 230, 663, 247);  // "winprizeb8"
    EXPECT_EQ(T(kv_self::temp_winprizeb), "injury");
    Press(579, 121, 596, 138);  // page 0's tests are not laid on page 3
    EXPECT_EQ(T(kv_self::temp_testa), "story");
    Press(456, 51, 473, 68);  // "state2"
    EXPECT_EQ(N(kv_self::state), 2);
    Press(507, 276, 524, 293);  // "failprizea7"
    EXPECT_EQ(T(kv_self::temp_failprizea), "curse");
    EXPECT_EQ(N(kv_self::temp_failnumbera), -1);
    struct Place {
        int x, y;
        const char* name;
        double icon;
    };
    for (const Place& p : {Place{558, 54, "downtown", 1}, Place{558, 75, "forest", 0}, Place{621, 75, "apartment", 84},
                           Place{600, 54, "hospital", 12}}) {
        Press(p.x, p.y, p.x + 17, p.y + 17);
        EXPECT_EQ(T(kv_self::temp_location), p.name);
        EXPECT_EQ(N(kv_self::location_icon), p.icon) << p.name;
    }
    std::vector<double> sets;
    for (int i = 0; i < 5; ++i) {
        Press(642, 30, 659, 47);
        sets.push_back(N(kv_self::temp_set));
    }
    EXPECT_EQ(sets, (std::vector<double>{1, 2, 3, 0, 1}));
    // "clear" and "contact info" do nothing but stay in thing_pressed.
    Press(359, 47, 439, 64);
    EXPECT_EQ(T(kv_self::thing_pressed), "clear");
    Press(579, 7, 617, 24);
    EXPECT_EQ(T(kv_self::thing_pressed), "contact info");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The card preview

TEST_F(EventEditorTab, ThePreviewsTestAndPrizeLinesFollowTheOutcome) {
    struct Case {
        int page;
        const char* test;
        const char* prize;
        double amount;
        const char* buildup;
        const char* builddown;
    };
    const Case cases[] = {
        {1, "luck", "stamina", 1, "(luck check: success)#", "#(+1 STAMINA)"},
        {2, "luck", "stamina", -1, "(luck check: failure)#", "#(-1 STAMINA)"},
        {3, "story", "funds", 12, "", "#(+12 FUNDS)"},
        {4, "", "experience", -3, "", "#(-3 EXPERIENCE)"},
        {1, "strength", "doom", 2, "(strength check: success)#", "#(+2% DOOM)"},
        {2, "charisma", "doom", -1, "(charisma check: failure)#", "#(-1% DOOM)"},
        {4, "knowledge", "injury", -4, "(knowledge check: failure)#", "#(+INJURY)"},
        {3, "dexterity", "curse", 7, "(dexterity check: success)#", "#(+CURSE)"},
        {1, "perception", "nothing", 5, "(perception check: success)#", ""},
        {1, "Luck", "Stamina", 1, "", ""},
        {3, "luck", "reason", 1000, "(luck check: success)#", "#(+1000 REASON)"},
    };
    const VariableRef* tests[] = {&kv_self::temp_testa, &kv_self::temp_testa, &kv_self::temp_testb, &kv_self::temp_testb};
    const VariableRef* prizes[] = {&kv_self::temp_winprizea, &kv_self::temp_failprizea, &kv_self::temp_winprizeb,
                                   &kv_self::temp_failprizeb};
    const VariableRef* amounts[] = {&kv_self::temp_winnumbera, &kv_self::temp_failnumbera, &kv_self::temp_winnumberb,
                                    &kv_self::temp_failnumberb};
    for (const Case& c : cases) {
        M(kv_self::state) = c.page;
        M(*tests[c.page - 1]) = c.test;
        M(*prizes[c.page - 1]) = c.prize;
        M(*amounts[c.page - 1]) = c.amount;
        Tick();
        EXPECT_EQ(T(kv_self::buildup), c.buildup) << c.page << " " << c.test;
        EXPECT_EQ(T(kv_self::builddown), c.builddown) << c.prize << " " << c.amount;
    }
    // An amount of 0 leaves the line the last preview built.
    M(kv_self::temp_winnumbera) = 0;
    M(kv_self::state) = 1;
    Tick();
    EXPECT_EQ(T(kv_self::builddown), "#(+1000 REASON)");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- "generate"

// The form every field of which the player filled in.
struct Form {
    const VariableRef* var;
    const char* key;  // null: not a key of the file
    const char* value;
};
const Form kForm[] = {
    {&kv_self::temp_name, "name", "The Lamps"},
    {&kv_self::temp_location, "location", "seaside"},
    {&kv_self::temp_author, "author", "Ada"},
    {&kv_self::temp_premise, "premise", "Lights walk the pier."},
    {&kv_self::temp_flavor, "flavor", "Lamps move#on the pier."},
    {&kv_self::temp_optiona, "optiona", "Follow"},
    {&kv_self::temp_testa, "testa", "luck"},
    {&kv_self::temp_successa, "successa", "They lead you home."},
    {&kv_self::temp_winprizea, "winprizea", "reason"},
    {&kv_self::temp_failurea, "failurea", "Cold water."},
    {&kv_self::temp_failprizea, "failprizea", "stamina"},
    {&kv_self::temp_optionb, "optionb", "Run"},
    {&kv_self::temp_testb, "testb", "dexterity"},
    {&kv_self::temp_successb, "successb", "Away."},
    {&kv_self::temp_winprizeb, "winprizeb", "nothing"},
    {&kv_self::temp_failureb, "failureb", "They follow."},
    {&kv_self::temp_failprizeb, "failprizeb", "doom"},
    {&kv_self::temp_image, "image", "lamps.png"},
    {&kv_self::temp_filename, nullptr, "t1"},
};

const char kGolden[] =
    "; written whole: its last line is \"; end\"\r\n"
    "[event]\r\n"
    "image=\"lamps.png\"\r\n"
    "failnumberb=\"-2\"\r\n"
    "failprizeb=\"doom\"\r\n"
    "failureb=\"They follow.\"\r\n"
    "winnumberb=\"1\"\r\n"
    "winprizeb=\"nothing\"\r\n"
    "successb=\"Away.\"\r\n"
    "testb=\"dexterity\"\r\n"
    "optionb=\"Run\"\r\n"
    "failnumbera=\"-1\"\r\n"
    "failprizea=\"stamina\"\r\n"
    "failurea=\"Cold water.\"\r\n"
    "winnumbera=\"3\"\r\n"
    "winprizea=\"reason\"\r\n"
    "successa=\"They lead you home.\"\r\n"
    "testa=\"luck\"\r\n"
    "optiona=\"Follow\"\r\n"
    "options=\"2\"\r\n"
    "buttons=\"2\"\r\n"
    "flavor=\"Lamps move#on the pier.\"\r\n"
    "premise=\"Lights walk the pier.\"\r\n"
    "contact=\"\"\r\n"
    "author=\"Ada\"\r\n"
    "location=\"seaside\"\r\n"
    "name=\"The Lamps\"\r\n"
    "; end\r\n";

TEST_F(EventEditorTab, GenerateWritesTheFormAsAnEventModFileOnce) {
    // An empty file name: the press is taken and nothing is written.
    std::set<std::string> before = SaveAreaFiles();
    Generate();
    EXPECT_EQ(T(kv_self::thing_pressed), "");
    EXPECT_EQ(SaveAreaFiles(), before);

    for (const Form& f : kForm) M(*f.var) = f.value;
    M(kv_self::temp_winnumbera) = 3;
    M(kv_self::temp_failnumberb) = -2;
    Generate();
    EXPECT_EQ(Saved("custom/t1.ekr"), kGolden);
    std::string path = T(kv_self::filename);
    EXPECT_EQ(path.substr(path.size() - 14), "\\custom\\t1.ekr");
    // Later frames write nothing more.
    std::filesystem::remove(SaveRoot() + "/KELDRAVEN/custom/t1.ekr");
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_FALSE(SavedExists("custom/t1.ekr"));
    // A field in entry is written with its last committed value.
    Press(kName.x1, kName.y1, kName.x2, kName.y2);
    Type("typed, not committed");
    Generate();
    EXPECT_EQ(T(kv_self::typing_what), "name");
    EXPECT_EQ(Saved("custom/t1.ekr"), kGolden);

    // Every value reads back unchanged through the script-level INI library.
    B("ini_open", {"custom/t1.ekr"});
    for (const Form& f : kForm) {
        if (!f.key) continue;
        EXPECT_EQ(Text(B("ini_read_string", {"event", f.key, "?"})), f.value) << f.key;
    }
    EXPECT_EQ(Text(B("ini_read_string", {"event", "options", "?"})), "2");
    EXPECT_EQ(Text(B("ini_read_string", {"event", "winnumbera", "?"})), "3");
    B("ini_close", {});
    // And through the game's event reader, into the columns of the card's row.
    const std::map<std::string, int> columns = {
        {"name", 0},       {"location", 1},   {"author", 2},      {"flavor", 4},     {"optiona", 6},
        {"testa", 7},      {"successa", 8},   {"winprizea", 9},   {"failurea", 11},  {"failprizea", 12},
        {"optionb", 14},   {"testb", 15},     {"successb", 16},   {"winprizeb", 17}, {"failureb", 19},
        {"failprizeb", 20}, {"image", 22},
    };
    Run(kiv_Script_customevent_init, {"t1.ekr"}, menu_);
    kiv::Value row = V(menu_, kv_self::custom_fanevent)[999];
    for (const Form& f : kForm) {
        if (!f.key || !columns.count(f.key)) continue;
        EXPECT_EQ(Text(row[columns.at(f.key)]), f.value) << f.key;
    }
    EXPECT_EQ(Text(row[23]), "2") << "options";
    EXPECT_EQ(Text(row[10]), "3") << "winnumbera";
    EXPECT_EQ(Text(row[21]), "-2") << "failnumberb";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(EventEditorTab, GenerateKeepsTheKeysOfAFileAlreadyThere) {
    SaveFile("custom/t2.ekr", "[event]\r\nending=\"1\"\r\noptions=\"3\"\r\noptionc=\"Wait\"\r\nname=\"Old\"\r\n[extra]\r\nk=\"v\"\r\n");
    M(kv_self::temp_filename) = "t2";
    M(kv_self::temp_name) = "New";
    Generate();
    B("ini_open", {"custom/t2.ekr"});
    EXPECT_EQ(Text(B("ini_read_string", {"event", "ending", "?"})), "1");
    EXPECT_EQ(Text(B("ini_read_string", {"event", "optionc", "?"})), "Wait");
    EXPECT_EQ(Text(B("ini_read_string", {"event", "options", "?"})), "2");
    EXPECT_EQ(Text(B("ini_read_string", {"event", "name", "?"})), "New");
    EXPECT_EQ(Text(B("ini_read_string", {"extra", "k", "?"})), "v");
    EXPECT_EQ(Text(B("ini_read_string", {"event", "winnumbera", "?"})), "1");
    EXPECT_EQ(Text(B("ini_read_string", {"event", "failnumbera", "?"})), "-1");
    EXPECT_EQ(Text(B("ini_read_string", {"event", "testa", "?"})), "");
    B("ini_close", {});
}

// Random texts, committed as a player's typing would be, written and read
// back: what the file holds is what the form held.
TEST_F(EventEditorTab, RandomTextsReadBackUnchanged) {
    std::mt19937 random(139);
    const std::vector<std::string> pieces = {"a", "Z", " ", "#", "\\", "\\#", "\"", "'", "=", "[", "]", ";", "\r\n",
                                             "\n", "\t", "\x01", "\xc3\xa9", "\xe6\x97\xa5", "%", "0", "-"};
    const VariableRef* texts[] = {&kv_self::temp_name, &kv_self::temp_author, &kv_self::temp_premise,
                                  &kv_self::temp_flavor, &kv_self::temp_optiona, &kv_self::temp_optionb,
                                  &kv_self::temp_successa, &kv_self::temp_failurea, &kv_self::temp_successb,
                                  &kv_self::temp_failureb};
    const char* keys[] = {"name", "author", "premise", "flavor", "optiona", "optionb",
                          "successa", "failurea", "successb", "failureb"};
    // The columns of the event reader's row the keys land in; -1 none.
    const int kReaderColumn[] = {0, 2, -1, 4, 6, 14, 8, 11, 16, 19};
    M(kv_self::temp_filename) = "fuzz";
    for (int round = 0; round < 8; ++round) {
        std::vector<std::string> committed;
        for (const VariableRef* v : texts) {
            std::string typed;
            int n = (int)(random() % 24);
            for (int i = 0; i < n; ++i) typed += pieces[random() % pieces.size()];
            committed.push_back(kv_editor::CommittedText(typed));
            M(*v) = committed.back().c_str();
        }
        M(kv_self::thing_pressed) = "generate";
        Tick();
        B("ini_open", {"custom/fuzz.ekr"});
        for (std::size_t i = 0; i < committed.size(); ++i)
            EXPECT_EQ(Text(B("ini_read_string", {"event", keys[i], "?"})), committed[i]) << "round " << round;
        B("ini_close", {});
        // The game's own event reader takes the same texts into the card's
        // row (it keeps no premise).
        Run(kiv_Script_customevent_init, {"fuzz.ekr"}, menu_);
        for (std::size_t i = 0; i < committed.size(); ++i) {
            if (kReaderColumn[i] < 0) continue;
            EXPECT_EQ(Text(V(menu_, kv_self::custom_fanevent)[999][kReaderColumn[i]]), committed[i])
                << keys[i] << ", round " << round;
        }
        EXPECT_EQ(Text(V(menu_, kv_self::custom_fanevent)[999][23]), "2") << "two options, round " << round;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- Names that would lead out of the mods folder

// Each commit of the picture field loads the file again, into the sprite of
// the last commit: the card shows the picture as the file is now, and
// commits one after another keep one sprite.
TEST_F(EventEditorTab, CommittedPicturesShareOneSprite) {
    std::filesystem::create_directories(SaveRoot() + "/KELDRAVEN/custom");
    auto picture = [&](const std::string& name, int w, int h) {
        WritePng(SaveRoot() + "/KELDRAVEN/custom/" + name, std::vector<uint32_t>((size_t)w * h, 0xff00ff00u), w, h);
    };
    auto commit = [&](const char* name) {
        Press(kImage.x1, kImage.y1, kImage.x2, kImage.y2);
        M(kv_self::inputText) = name;
        Press(kImage.x1, kImage.y1, kImage.x2, kImage.y2);
    };
    picture("a.png", 4, 4);
    picture("b.png", 6, 3);
    commit("a.png");
    ASSERT_NE(N(kv_self::event_image), 228);
    const int sprites = Sprite_CountUsed();
    struct Case {
        const char* name;
        int width;  // 0: the default picture
    };
    for (const Case& c : {Case{"b.png", 6}, Case{"missing.png", 0}, Case{"a.png", 4}, Case{"b.png", 6}, Case{"a.png", 4}}) {
        commit(c.name);
        if (c.width == 0) {
            EXPECT_EQ(N(kv_self::event_image), 228) << c.name;
        } else {
            EXPECT_EQ(B("sprite_get_width", {M(kv_self::event_image).get()}).real(), c.width) << c.name;
        }
        EXPECT_EQ(Sprite_CountUsed(), sprites) << c.name << ": a sprite was added";
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(EventEditorTab, HostileNamesWriteNothingAndLoadNoPicture) {
    std::set<std::string> before = SaveAreaFiles();
    for (const std::string& name : std::vector<std::string>{"../x", "a\\b", "/tmp/x", "c:x", "..", std::string(300, 'n')}) {
        Lines().clear();
        M(kv_self::temp_filename) = name.c_str();
        Generate();
        EXPECT_TRUE(HasLine("event editor: file name")) << name;
        EXPECT_EQ(T(kv_self::thing_pressed), "");
    }
    EXPECT_EQ(SaveAreaFiles(), before);

    // A picture beside the save file, reached by climbing: refused.
    SaveFile("save.ekr", "[x]\r\n");
    {
        // A PNG whose header claims 20000 x 20000 pixels.
        std::string png = "\x89PNG\r\n\x1a\n";
        png += std::string("\0\0\0\rIHDR", 8);
        png += std::string("\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 13);
        SaveFile("custom/big.png", png);
    }
    std::vector<uint32_t> pixels(4 * 4, 0xff00ff00u);
    std::filesystem::create_directories(SaveRoot() + "/KELDRAVEN/custom");
    WritePng(SaveRoot() + "/KELDRAVEN/custom/ok.png", pixels, 4, 4);
    struct Case {
        const char* name;
        bool loads;
        const char* line;
    };
    for (const Case& c : {Case{"..\\..\\save.ekr", false, "event editor: picture"}, Case{"../save.ekr", false, "event editor: picture"},
                          Case{"big.png", false, "20000 x 20000"}, Case{"missing.png", false, nullptr},
                          Case{"", false, nullptr}, Case{"ok.png", true, nullptr}}) {
        Lines().clear();
        Press(kImage.x1, kImage.y1, kImage.x2, kImage.y2);
        M(kv_self::inputText) = c.name;
        Press(kImage.x1, kImage.y1, kImage.x2, kImage.y2);
        EXPECT_EQ(T(kv_self::temp_image), c.name);
        if (c.loads) {
            EXPECT_NE(N(kv_self::event_image), 228) << c.name;
        } else {
            EXPECT_EQ(N(kv_self::event_image), 228) << c.name;
        }
        if (c.line) {
            EXPECT_TRUE(HasLine(c.line)) << c.name;
        }
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
