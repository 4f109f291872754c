// The debug tools: the title menu's debug panel and its presses, the in-run
// debug keys step by step (prompts opened, typed into and granted; two keys
// in one step; the debug switch off with a prompt open) and the debug
// console's commands.
#include "RealGame.h"
#include "game/scripts/debug/DebugCommands.h"
#include "runtime/input/IO_Main.h"

void kiv_Object_omenu_front_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class DebugToolsHub : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        if (!FirstInstance(kv_object::overload)) Make(kv_object::overload, 0, 0);
        Run(kiv_Script_game_init, {});
        for (auto [g, v] : {std::pair{&kv_global::vekdemo, 1.0}, {&kv_global::debug_events, 0.0}, {&kv_global::warstwa, 1.0},
                            {&kv_global::mechanics_threat, 1.0}, {&kv_global::spell_shroud, 0.0},
                            {&kv_global::status_ontherun, 0.0}, {&kv_global::char_portrait, 1.0}})
            SetGlobal(*g, v);
        SetGlobal(kv_global::map_threat, ArrayOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
        SetGlobal(kv_global::newvalign, ArrayOf({4, 2, 6, 8, 1}));
        SetGlobal(kv_global::ally, ArrayOf({0, 12, 0, 0, 0, 0}));
        SetGlobal(kv_global::debug, 1);
        hub_ = HubOnItems();
        ASSERT_NE(hub_, nullptr);
        // The key map as the program's input start-up leaves it.
        B("keyboard_unset_map", {});
        IO_StartFrame();
    }
    kiv::Var H(const VariableRef& ref) const { return kiv::Var(hub_, ref.id); }
    bool Open(const VariableRef& flag) const { return Eq(H(flag).get(), kiv::Value(true)); }
    std::string KeyInput() const { return Text(H(kv_self::key_input).get()); }
    // One step of the hub's debug keys: these keys go down, these
    // characters are typed, then the script runs.
    void Step(std::initializer_list<int> keys, const std::string& typed = "") {
        for (int k : keys) IO_OnKeyDown(k, false);
        for (unsigned char c : typed) IO_OnChar(c);
        IO_StartFrame();
        Run(kiv_Script_newgod_debug, {}, hub_);
        for (int k : keys) IO_OnKeyUp(k);
        IO_StartFrame();
    }
    static int Count(int32_t object) { return (int)LoopCall("instance_number", {RValue_Real(object)}); }
    QVObjectBase* Newest(int32_t object) const {
        int n = Count(object);
        if (n == 0) return nullptr;
        QVObjectBase* best = nullptr;
        for (int i = 0; i < n; ++i) {
            QVObjectBase* o = Instance_FindById(B("instance_find", {object, i}).int32());
            if (!best || kiv::Var(o, kv_self::id.id).get().real() > kiv::Var(best, kv_self::id.id).get().real()) best = o;
        }
        return best;
    }
    // Runs a console command as a player types it: keypad 2, the text, keypad 2.
    void Command(const std::string& text) {
        Step({98});
        Step({}, text);
        Step({98});
    }
    QVObjectBase* hub_ = nullptr;
};

TEST_F(DebugToolsHub, APromptOpensEmptyTakesTheTypedNameAndGrantsOnItsSecondPress) {
    struct Case {
        int key;
        const VariableRef* flag;
        int32_t object;
        std::string logPrefix;
    };
    std::string popup = Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::popup_newcard.id).get()[0]);
    const Case cases[] = {
        {96, &kv_self::debug_item, kv_object::o_item_small, popup + " "},
        {100, &kv_self::debug_perk, kv_object::o_perk_small, "You've got a new item card: "},
        {105, &kv_self::debug_spell, kv_object::o_spell_small, "You've got a new spell: "},
        {97, &kv_self::debug_status, kv_object::o_status_small, "You've got a new item card: "},
    };
    for (const Case& c : cases) {
        Step({}, "typed before");
        Step({c.key});
        EXPECT_TRUE(Open(*c.flag)) << c.key;
        EXPECT_EQ(KeyInput(), "") << c.key;
        Step({}, "Old Lamp");
        EXPECT_EQ(KeyInput(), "Old Lamp");
        int before = Count(c.object);
        // Typed in the step of the grant: not part of the name.
        Step({c.key}, "X");
        EXPECT_FALSE(Open(*c.flag));
        ASSERT_EQ(Count(c.object), before + 1) << c.key;
        EXPECT_EQ(Text(kiv::Var(Newest(c.object), kv_self::spell_name.id).get()), "Old Lamp");
        EXPECT_EQ(Text(H(kv_self::spell_name).get()), "Old Lamp");
        EXPECT_EQ(KeyInput(), "Old Lamp");
        std::vector<std::string> log = Logged();
        EXPECT_NE(std::find(log.begin(), log.end(), c.logPrefix + "Old Lamp!"), log.end()) << c.logPrefix;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(DebugToolsHub, TwoKeysInAStepAndTheSwitchOff) {
    // Opening the item prompt clears the input: the perk key is not seen.
    Step({96, 100});
    EXPECT_TRUE(Open(kv_self::debug_item));
    EXPECT_FALSE(Open(kv_self::debug_perk));
    Step({}, "Rope");
    // A grant clears nothing: the perk key after it acts in the same step.
    int items = Count(kv_object::o_item_small);
    Step({96, 100});
    EXPECT_EQ(Count(kv_object::o_item_small), items + 1);
    EXPECT_FALSE(Open(kv_self::debug_item));
    EXPECT_TRUE(Open(kv_self::debug_perk));
    EXPECT_EQ(KeyInput(), "");
    // With debug off the keys do nothing, and the open prompt still follows
    // the typing.
    SetGlobal(kv_global::debug, 0);
    int perks = Count(kv_object::o_perk_small);
    Step({100, 96}, "ab");
    EXPECT_TRUE(Open(kv_self::debug_perk));
    EXPECT_FALSE(Open(kv_self::debug_item));
    EXPECT_EQ(Count(kv_object::o_perk_small), perks);
    EXPECT_EQ(KeyInput(), "ab");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(DebugToolsHub, TheConsoleOpensNumberedCardsAndKillsOpenOnes) {
    Command("kill");
    EXPECT_FALSE(Open(kv_self::debug_command));
    EXPECT_EQ(Count(kv_object::o_event), 0);
    Command("017");
    EXPECT_FALSE(Open(kv_self::debug_command));
    ASSERT_EQ(Count(kv_object::o_event), 1);
    QVObjectBase* card = Newest(kv_object::o_event);
    EXPECT_EQ(kiv::Var(card, kv_self::object_index.id).get().real(), kv_object::evt_017_cadavertheater);
    std::string title = Text(kiv::Var(card, kv_self::event_name.id).get());
    std::vector<std::string> log = Logged();
    EXPECT_NE(std::find(log.begin(), log.end(), "new event: " + title), log.end());
    Command("017");
    EXPECT_EQ(Count(kv_object::o_event), 2);
    for (const char* none : {"17", "0017", " 017", "017 ", "Kill", "KILL", "", "184", "000"}) {
        Command(none);
        EXPECT_FALSE(Open(kv_self::debug_command)) << none;
        EXPECT_EQ(Count(kv_object::o_event), 2) << "\"" << none << "\"";
    }
    Command("kill");
    EXPECT_EQ(Count(kv_object::o_event), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(DebugToolsHub, EachNumberNamesOneCardOfItsOwn) {
    std::set<int> objects;
    for (int n = 1; n <= kv_debug::kLastNumberedCard; ++n) {
        int object = kv_debug::NumberedCard(n);
        ASSERT_GE(object, 0) << n;
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "evt_%03d_", n);
        EXPECT_EQ(Text(B("object_get_name", {object})).substr(0, 8), prefix);
        objects.insert(object);
    }
    EXPECT_EQ(objects.size(), 183u);
    // Where the data file has two names with one number, the card is the
    // one with events of its own, whichever index is higher.
    const std::pair<int, int32_t> cards[] = {
        {1, kv_object::evt_001_gruesomealtar},
        {73, kv_object::evt_073_yasugi},
        {80, kv_object::evt_080_desperatesolution},
        {111, kv_object::evt_111_agentsofgoizo},
        {112, kv_object::evt_112_pillarofflame},
        {128, kv_object::evt_128_towardstheperfectformb},
        {183, kv_object::evt_183_crumblingreality},
    };
    for (const auto& [number, card] : cards) EXPECT_EQ(kv_debug::NumberedCard(number), card) << number;
    for (const char* none : {"17", "0017", " 017", "184", "000", "1a7", "-17"}) EXPECT_EQ(kv_debug::CommandNumber(none), 0) << none;
    EXPECT_EQ(kv_debug::CommandNumber("001"), 1);
}

// ---- The title menu's debug panel

class DebugToolsPanel : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        menu_ = FirstInstance(kv_object::omenu_front);
        ASSERT_NE(menu_, nullptr);
        SetGlobal(kv_global::device, 99);
        for (const VariableRef* v : {&kv_self::logo, &kv_self::timer, &kv_self::clicked}) kiv::Var(menu_, v->id) = 1;
        kiv::Var(menu_, kv_self::xx.id) = 0;
    }
    // A click in one drawn frame of the menu, which lays the panel's buttons
    // and carries out their presses.
    void ClickAt(int x, int y) {
        Mouse(x, y, true);
        kiv_Object_omenu_front_Draw_0(menu_, menu_);
        Mouse(300, 330, false);
        kiv_Object_omenu_front_Draw_0(menu_, menu_);
    }
    QVObjectBase* menu_ = nullptr;
};

TEST_F(DebugToolsPanel, ThePanelsPressesFlipTheirSettingsOnlyWhileItIsOn) {
    ClickAt(44, 173);  // "goddebug" with the panel off: no button there
    EXPECT_EQ(Global(kv_global::debug).real(), 0);
    SetGlobal(kv_global::god_debug, 1);
    struct Case {
        int x, y;
        const VariableRef* global;
        kiv::Value after;
    };
    const Case cases[] = {
        {44, 173, &kv_global::debug, 1},          {44, 173, &kv_global::debug, 0},
        {45, 154, &kv_global::goddebug_intro, 0}, {45, 125, &kv_global::goddebug_mystery, 1},
        {45, 87, &kv_global::goddebug_mystery, 0}, {45, 87, &kv_global::goddebug_mystery, 2},
        {138, 38, &kv_global::vuzad_test, false}, {138, 38, &kv_global::vuzad_test, true},
    };
    for (const Case& c : cases) {
        ClickAt(c.x, c.y);
        EXPECT_TRUE(Eq(Global(*c.global), c.after)) << c.x << "," << c.y;
    }
    // The four without a setting leave every global as it was.
    for (auto [x, y] : {std::pair{44, 193}, {138, 78}, {45, 38}, {45, 58}}) ClickAt(x, y);
    EXPECT_EQ(Global(kv_global::debug).real(), 0);
    EXPECT_EQ(Global(kv_global::goddebug_mystery).real(), 2);
    EXPECT_EQ(Global(kv_global::vekdemo).real(), 0);
    // Mode 0 draws the labels without an error.
    Run(kiv_Script_omenu_debug, {0}, menu_);
    Run(kiv_Script_omenu_debug, {7}, menu_);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

}  // namespace
