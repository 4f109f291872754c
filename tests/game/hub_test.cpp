// The in-run hub menu and the message log: `log`'s cutting, the log window,
// the hub's creation and timers, the stat rules and the periodic checks, and
// the draw frame's tab bar, curtain, hover help, give-up hold and stat panel.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "InputScript.h"
#include "RealGame.h"
#include "game/Switches.h"
#include "runtime/input/InputRecord.h"

void kiv_Object_o_log_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_newgod_Alarm_1(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_newgod_Alarm_3(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_newgod_Alarm_6(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_newgod_Alarm_10(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_newgod_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_log_Mouse_4(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_popup_up_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class Hub : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        errors().clear();
        Lines().clear();
    }
    static kiv::Value Var(QVObjectBase* o, const VariableRef& ref) { return kiv::Var(o, ref.id).get(); }
    static void SetVar(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    static int LinesWith(const std::string& part) {
        int n = 0;
        for (const std::string& l : Lines()) n += l.find(part) != std::string::npos;
        return n;
    }
    // The pop-ups' texts, in creation order.
    static std::vector<std::string> Popups() {
        std::vector<std::string> out;
        for (int i = 0; i < Count(kv_object::o_popup); ++i) {
            kiv::Value id = B("instance_find", {kv_object::o_popup, i});
            out.push_back(Text(kiv::Var(Instance_FindById(id.int32()), kv_self::my_text.id).get()));
        }
        return out;
    }
    // A text of letters and spaces exactly `width` pixels wide in the
    // current font.
    static std::string OfWidth(int width) {
        for (int spaces = 0; spaces < 20; ++spaces)
            for (int letters = 1; letters < 400; ++letters) {
                std::string t = std::string(letters, 'a') + std::string(spaces, ' ') + "a";
                double w = B("string_width", {t.c_str()}).real();
                if (w == width) return t;
                if (w > width) break;
            }
        return "";
    }
};

// ---- The message log

TEST_F(Hub, TheLogCutsAMessageTooWideTwentyCharactersAtATime) {
    QVObjectBase* caller = FirstInstance(kv_object::_transl);
    ASSERT_NE(caller, nullptr);
    const std::string ell = "(\u2026)";
    B("draw_set_font", {4});
    const std::string w492 = OfWidth(492), w493 = OfWidth(493);
    ASSERT_FALSE(w492.empty());
    ASSERT_FALSE(w493.empty());
    // k cuts of twenty code points (the ending is three).
    auto cut = [&](std::string t, int k) {
        for (int i = 0; i < k; ++i) {
            size_t points = 0, end = 0;
            for (unsigned char ch : t) points += (ch & 0xC0) != 0x80;
            size_t keep = points > 20 ? points - 20 : 0;
            for (size_t seen = 0; end < t.size(); ++end) {
                if (((unsigned char)t[end] & 0xC0) != 0x80 && seen++ == keep) break;
            }
            t = t.substr(0, end) + ell;
        }
        return t;
    };
    // Nine cuts leave the text fitting; one letter more needs a tenth.
    std::string nine = std::string(98, 'a'), ten;
    while (B("string_width", {cut(nine, 9).c_str()}).real() <= 492) nine += 'a';
    nine.pop_back();
    ten = nine + 'a';
    struct Case {
        const char* name;
        std::string text;
        bool shown;
        std::string popup;
        int pairs;  // measuring passes, each with its two console lines
    };
    const Case cases[] = {
        {"exactly 492 wide: whole", w492, true, w492, 1},
        {"493 wide: one cut", w493, true, cut(w493, 1), 2},
        {"an empty text", "", true, "", 1},
        {"nine cuts", nine, true, cut(nine, 9), 10},
        {"ten cuts: dropped", ten, false, "", 10},
    };
    for (const Case& c : cases) {
        Lines().clear();
        B("instance_destroy", {kv_object::o_popup});
        int before = Count(kv_object::o_popup);
        SetVar(caller, kv_self::aaa, "mine");
        Run(kiv_Script_log, {c.text.c_str()}, caller);
        EXPECT_EQ(LinesWith("[log debug]: current log length: "), c.pairs) << c.name;
        EXPECT_EQ(LinesWith("[log debug]: loop closed"), c.pairs) << c.name;
        ASSERT_EQ(Count(kv_object::o_popup), before + (c.shown ? 1 : 0)) << c.name;
        if (!c.shown) {
            EXPECT_EQ(Text(Var(caller, kv_self::aaa)), "mine") << c.name;
            continue;
        }
        QVObjectBase* popup = Instance_FindById(Var(caller, kv_self::aaa).int32());
        ASSERT_NE(popup, nullptr) << c.name << ": the caller's aaa names its popup";
        EXPECT_EQ(Text(Var(popup, kv_self::my_text)), c.popup) << c.name;
        EXPECT_LE(B("string_width", {c.popup.c_str()}).real(), 492) << c.name;
        EXPECT_EQ(Var(popup, kv_self::x).real(), 0);
        EXPECT_EQ(Var(popup, kv_self::y).real(), 30);
    }
    // The first measurement's line gives the width, not the length.
    Lines().clear();
    Run(kiv_Script_log, {w493.c_str()}, caller);
    EXPECT_TRUE(HasLine("[log debug]: current log length: 493")) << Lines().front();
    // A short text wider than the limit in a font of wide glyphs (a font made
    // of a 64-pixel sprite) keeps only the ending.
    double wide = B("font_add_sprite_ext", {127, "W(\u2026)", false, 0}).real();
    ASSERT_GE(wide, 0);
    B("draw_set_font", {wide});
    ASSERT_GT(B("string_width", {"WWWWWWWW"}).real(), 492);
    Lines().clear();
    Run(kiv_Script_log, {"WWWWWWWW"}, caller);
    EXPECT_EQ(LinesWith("loop closed"), 2);
    EXPECT_EQ(Text(Var(Instance_FindById(Var(caller, kv_self::aaa).int32()), kv_self::my_text)), ell);
    B("draw_set_font", {-1});
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The ending a cut line takes is drawn in every font of the game: a font
// without the ellipsis measures it as nothing and shows "()".
TEST_F(Hub, EveryFontDrawsTheEllipsisACutLineEndsWith) {
    for (int font = 0; font <= 8; ++font) {
        B("draw_set_font", {font});
        EXPECT_GT(B("string_width", {"(\u2026)"}).real(), B("string_width", {"()"}).real()) << "font " << font;
    }
    B("draw_set_font", {-1});
}

TEST_F(Hub, TheLogWindowIsDrawnBlackAndAClickOnItClosesIt) {
    kiv::Value id = Run(kiv_Script_instance_create, {0, 0, kv_object::o_log});
    QVObjectBase* window = Instance_FindById(id.int32());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(Var(window, kv_self::sprite_index).real(), 471);
    kiv_Object_o_log_Draw_0(window, window);
    EXPECT_EQ(Count(kv_object::o_log), 1);
    kiv_Object_o_log_Mouse_4(window, window);
    EXPECT_EQ(Count(kv_object::o_log), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The hub: creation, timers, stat rules

// A run's state as its reset leaves it, and the hub made on it.
class HubRun : public Hub {
protected:
    void SetUp() override {
        Hub::SetUp();
        Run(kiv_Script_game_init, {});
        Run(kiv_Script_gameinit_cardnames, {});
        // What the run's set-up and the summoning add to the reset.
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::diruzodi_gaze, 0);
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
        hub_ = Make(kv_object::o_newgod, 0, 0);
        ASSERT_NE(hub_, nullptr);
        errors().clear();
        Lines().clear();
    }
    double Five(int i) const {
        const VariableRef* stats[] = {&kv_global::strength, &kv_global::dexterity, &kv_global::perception,
                                      &kv_global::knowledge, &kv_global::charisma};
        return Global(*stats[i]).real();
    }
    void SetFive(double v) {
        for (const VariableRef* s : {&kv_global::strength, &kv_global::dexterity, &kv_global::perception,
                                     &kv_global::knowledge, &kv_global::charisma})
            SetGlobal(*s, v);
    }
    QVObjectBase* transl_ = nullptr;
    QVObjectBase* hub_ = nullptr;
};

TEST_F(HubRun, CreationSetsTheMenusStateAndStartsItsTimers) {
    SetGlobal(kv_global::warstwa, 3);
    SetGlobal(kv_global::debug_events, 1);
    QVObjectBase* hub = Make(kv_object::o_newgod, 0, 0);
    struct Case {
        const VariableRef& v;
        kiv::Value want;
    };
    const Case cases[] = {
        {kv_self::death_timer, 0},   {kv_self::sinus, 0},          {kv_self::notice_health, 0},
        {kv_self::upgraded, true},   {kv_self::priest_stat_bonus, false}, {kv_self::faith_health, 0},
        {kv_self::char_outfit, true}, {kv_self::char_x, -5},       {kv_self::clicked_exit, false},
        {kv_self::pallete_max, 73},  {kv_self::timer, 15},         {kv_self::trigger_timer, 0},
        {kv_self::endscreen_lock_timer, 30}, {kv_self::endscreen_lock, true}, {kv_self::endscreen, false},
        {kv_self::my_minute, 0},     {kv_self::my_second, 0},      {kv_self::debug_command, false},
        {kv_self::key_input, ""},    {kv_self::tab, "ITEMS"},      {kv_self::curtain_image, 10},
        {kv_self::stamina_shake, 0}, {kv_self::strach, 0},         {kv_self::thing_pressed, ""},
        {kv_self::shown, ""},        {kv_self::ccc, 13},           {kv_self::click, 0},
    };
    for (const Case& c : cases) EXPECT_TRUE(kiv::Eq(Var(hub, c.v), c.want)) << c.v.name << " = " << Text(Var(hub, c.v));
    EXPECT_EQ(Var(hub, kv_self::tempstat)[0].real(), 0);
    EXPECT_EQ(Global(kv_global::warstwa).real(), 0);
    EXPECT_EQ(Global(kv_global::debug_events).real(), 0);
    const double alarms[][2] = {{0, 1}, {1, 2}, {3, 10}, {6, 30}, {9, -1}, {10, -1}};
    for (const auto& a : alarms) EXPECT_EQ(Alarm(hub, (int)a[0]), a[1]) << "alarm " << a[0];
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// One recomputation pass over the run's state, case by case.
TEST_F(HubRun, TheRecomputationDerivesCapsAndSlots) {
    kiv::Var(transl_, kv_self::trnsl_backpack.id) = ArrayOf({"Backpack"});
    kiv::Var(transl_, kv_self::trnsl_ritualrobe.id) = ArrayOf({"Ritual Robe"});
    kiv::Var(transl_, kv_self::trnsl_gruesometotem.id) = ArrayOf({"Gruesome Totem"});
    struct Set {
        const VariableRef* v;
        kiv::Value value;
    };
    struct Case {
        const char* name;
        double difficulty;
        std::vector<Set> sets;
        double faith;
        double sanityMax, bodyMax, items, spells;
    };
    const Case cases[] = {
        {"difficulty 0", 0, {}, 0, 21, 21, 4, 4},
        {"difficulty 1", 1, {}, 0, 17, 17, 4, 4},
        {"difficulty 2", 2, {}, 0, 13, 13, 4, 4},
        {"difficulty 3 like 2", 3, {}, 0, 13, 13, 4, 4},
        {"difficulty 4 like 0", 4, {}, 0, 21, 21, 4, 4},
        {"trauma lowers reason", 2, {{&kv_global::status_traumatized, 1}}, 0, 12, 13, 4, 4},
        {"brain damage raises reason", 0, {{&kv_global::status_braindamage, 1}}, 0, 23, 21, 4, 4},
        {"exposed ribs", 0, {{&kv_global::status_exposedribs, 1}}, 0, 21, 17, 4, 4},
        {"blood mania, not floored alone", 1, {{&kv_global::upgrade_bloodmania, 1}}, 0, 17, 16, 4, 4},
        {"zeal and the eighth backstory", 0, {{&kv_global::upgrade_zeal, 1}, {&kv_global::backstory, 8}}, 0, 14, 14, 4, 4},
        {"the dodo factor on reason only", 0, {{&kv_global::status_mimisobsession, 1}}, 0, 16, 21, 4, 4},
        {"faith on both", 2, {}, 2, 15, 15, 4, 4},
        {"the totem's reason", 0, {{&kv_global::item_sml_name, "Gruesome Totem"}}, 0, 18, 21, 4, 4},
        {"all four slot sources: 4 + 5 is held at 6", 0,
         {{&kv_global::item_acc_name, "Backpack"}, {&kv_global::upgrade_reportersbag, 1},
          {&kv_global::ally_campdog, 1}, {&kv_global::ally_aikosfriend, 1}}, 0, 21, 21, 6, 4},
        {"spell slots: arcane grasp and the robe", 0,
         {{&kv_global::upgrade_arcanegrasp, 1}, {&kv_global::item_sml_name, "Ritual Robe"}}, 0, 21, 21, 4, 7},
        {"reason and stamina perks", 0,
         {{&kv_global::status_strengthinnumbers, 1}, {&kv_global::upgrade_predestined, 1},
          {&kv_global::upgrade_unrelenting, 1}}, 0, 24, 23, 4, 4},
    };
    for (const Case& c : cases) {
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::backstory, 0);
        SetGlobal(kv_global::difficulty, c.difficulty);
        for (const Set& s : c.sets) SetGlobal(*s.v, s.value);
        SetVar(hub_, kv_self::faith_health, c.faith);
        kiv_Object_o_newgod_Alarm_3(hub_, hub_);
        EXPECT_EQ(Global(kv_global::sanity_max).real(), c.sanityMax) << c.name;
        EXPECT_EQ(Global(kv_global::body_max).real(), c.bodyMax) << c.name;
        EXPECT_EQ(Global(kv_global::maxitems).real(), c.items) << c.name;
        EXPECT_EQ(Global(kv_global::maxspells).real(), c.spells) << c.name;
        EXPECT_EQ(Alarm(hub_, 3), 10) << c.name;
    }
    // Three item slots taken away with no bonus leave one.
    Run(kiv_Script_game_init, {});
    kiv::Var(g_GlobalObject, kv_global::dodo_effect.id).set(4, kiv::Value(3));
    kiv_Object_o_newgod_Alarm_3(hub_, hub_);
    EXPECT_EQ(Global(kv_global::maxitems).real(), 1);
    // A difficulty outside 0-4 keeps the base: a fresh hub's first pass
    // works on the base it starts with, a later pass on the last one.
    SetGlobal(kv_global::difficulty, 9);
    kiv::Var(g_GlobalObject, kv_global::dodo_effect.id).set(4, kiv::Value(0));
    kiv_Object_o_newgod_Alarm_3(hub_, hub_);
    EXPECT_EQ(Var(hub_, kv_self::ccc).real(), 21);
    QVObjectBase* fresh = Make(kv_object::o_newgod, 0, 0);
    kiv_Object_o_newgod_Alarm_3(fresh, fresh);
    EXPECT_EQ(Var(fresh, kv_self::ccc).real(), 13);
    EXPECT_EQ(Global(kv_global::sanity_max).real(), 13);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(HubRun, TheRecomputationsStandingRules) {
    SetGlobal(kv_global::difficulty, 0);
    // The eldritch bonus follows the curses: 5, 7, 8 curses give 2, 2, 3.
    SetGlobal(kv_global::upgrade_eldritchpossession, 1);
    SetFive(4);
    for (auto [curses, bonus] : {std::pair{5, 2}, {7, 2}, {8, 3}, {0, 0}}) {
        SetGlobal(kv_global::active_curses, curses);
        kiv_Object_o_newgod_Alarm_3(hub_, hub_);
        EXPECT_EQ(Var(hub_, kv_self::tempstat)[0].real(), bonus) << curses;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Five(i), 4 + bonus) << curses << " stat " << i;
    }
    SetGlobal(kv_global::upgrade_eldritchpossession, 0);
    // Stats below 1 with the check on: doom 100; funds never below 0.
    SetGlobal(kv_global::stat_doomcheck, 1);
    SetGlobal(kv_global::charisma, 0);
    SetGlobal(kv_global::funds, -4);
    kiv_Object_o_newgod_Alarm_3(hub_, hub_);
    EXPECT_EQ(Global(kv_global::doom).real(), 100);
    EXPECT_EQ(Global(kv_global::funds).real(), 0);
    // The fixed caps and the rescue: stamina back to 8, one line, the card
    // only the first time, 5 doom each pass.
    SetGlobal(kv_global::stat_doomcheck, 0);
    SetGlobal(kv_global::doom, 10);
    SetGlobal(kv_global::status_alwaysthere, 1);
    SetGlobal(kv_global::status_catscuriosity, 0);
    SetGlobal(kv_global::body, 0);
    SetGlobal(kv_global::sanity, 5);
    int popups = Count(kv_object::o_popup);
    kiv_Object_o_newgod_Alarm_3(hub_, hub_);
    EXPECT_EQ(Global(kv_global::sanity_max).real(), 8);
    EXPECT_EQ(Global(kv_global::body_max).real(), 8);
    EXPECT_EQ(Global(kv_global::body).real(), 8);
    EXPECT_EQ(Global(kv_global::sanity).real(), 5);
    // The rescue's line and the line of the card it gives.
    EXPECT_EQ(Count(kv_object::o_popup), popups + 2);
    EXPECT_EQ(Count(kv_object::o_status_small), 1);
    EXPECT_EQ(Global(kv_global::status_catscuriosity).real(), 1);
    EXPECT_EQ(Global(kv_global::doom).real(), 15);
    kiv_Object_o_newgod_Alarm_3(hub_, hub_);
    EXPECT_EQ(Global(kv_global::doom).real(), 15) << "nothing below 1: no rescue";
    SetGlobal(kv_global::sanity, 0);
    kiv_Object_o_newgod_Alarm_3(hub_, hub_);
    EXPECT_EQ(Global(kv_global::sanity).real(), 8);
    EXPECT_EQ(Count(kv_object::o_status_small), 1);
    EXPECT_EQ(Global(kv_global::status_catscuriosity).real(), 2);
    EXPECT_EQ(Global(kv_global::doom).real(), 20);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

TEST_F(HubRun, ThePeriodicChecksFaithAndGaze) {
    SetGlobal(kv_global::char_portrait, 154);
    SetFive(5);
    struct Step {
        double faith, health, dexterity, strength;
    };
    // 7 then 0; -3 then 4; -7 then 7 (strength back, dexterity on).
    const Step steps[] = {{7, 2, 6, 5}, {0, 0, 5, 5}, {-3, -1, 5, 5}, {4, 1, 5, 5}, {-7, -2, 5, 6}, {7, 2, 6, 5}};
    for (const Step& s : steps) {
        SetGlobal(kv_global::ruza_faith, s.faith);
        kiv_Object_o_newgod_Alarm_6(hub_, hub_);
        EXPECT_EQ(Var(hub_, kv_self::faith_health).real(), s.health) << s.faith;
        EXPECT_EQ(Var(hub_, kv_self::priest_check_faith).real(), s.health) << s.faith;
        EXPECT_EQ(Global(kv_global::dexterity).real(), s.dexterity) << s.faith;
        EXPECT_EQ(Global(kv_global::strength).real(), s.strength) << s.faith;
        EXPECT_EQ(Alarm(hub_, 6), 30);
    }
    // Faith 100 freezes the bracket where it stands.
    SetGlobal(kv_global::ruza_faith, -3);
    kiv_Object_o_newgod_Alarm_6(hub_, hub_);
    SetGlobal(kv_global::ruza_faith, 100);
    kiv_Object_o_newgod_Alarm_6(hub_, hub_);
    EXPECT_EQ(Var(hub_, kv_self::faith_health).real(), -1);
    EXPECT_EQ(Global(kv_global::dexterity).real(), 5);
    // Old god 1's gaze: doom 20, nothing; 70, three steps in one pass.
    SetGlobal(kv_global::char_portrait, 150);
    SetFive(5);
    SetGlobal(kv_global::chosen_god, 1);
    SetGlobal(kv_global::diruzodi_gaze, 0);
    // The text object's god names by god number, as its table fills them.
    SetVar(transl_, kv_self::oldgod_extra, ArrayOf({kiv::Value("No old god"), kiv::Value("Diruzodi")}));
    SetGlobal(kv_global::doom, 20);
    int popups = Count(kv_object::o_popup);
    kiv_Object_o_newgod_Alarm_6(hub_, hub_);
    EXPECT_EQ(Global(kv_global::diruzodi_gaze).real(), 0);
    SetGlobal(kv_global::doom, 70);
    kiv_Object_o_newgod_Alarm_6(hub_, hub_);
    EXPECT_EQ(Global(kv_global::diruzodi_gaze).real(), 3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Five(i), 2) << i;
    EXPECT_EQ(Count(kv_object::o_popup), popups + 3);
    const std::vector<std::string> logged = Logged();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "Diruzodi"), 3) << "each step's line names the god";
    SetGlobal(kv_global::doom, 0);
    kiv_Object_o_newgod_Alarm_6(hub_, hub_);
    EXPECT_EQ(Global(kv_global::diruzodi_gaze).real(), 3) << "a step is never taken back";
    // The lone perk: +1 without allies, -1 with, each once.
    SetGlobal(kv_global::chosen_god, 4);
    SetGlobal(kv_global::upgrade_onyourown, 1);
    for (auto [allies, stat] : {std::pair{0, 3}, {0, 3}, {1, 2}, {0, 3}}) {
        SetGlobal(kv_global::allies, allies);
        kiv_Object_o_newgod_Alarm_6(hub_, hub_);
        EXPECT_EQ(Five(0), stat) << allies;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The rot status takes the equipped weapon: its card is shown again at the
// list's top with its alarm set to pack it, one log line; no weapon, no line.
TEST_F(HubRun, RotTakesTheEquippedWeaponBack) {
    SetGlobal(kv_global::status_rot, 1);
    int popups = Count(kv_object::o_popup);
    kiv_Object_o_newgod_Alarm_1(hub_, hub_);
    EXPECT_EQ(Count(kv_object::o_popup), popups) << "no weapon";
    EXPECT_EQ(Alarm(hub_, 1), 5);
    QVObjectBase* card = Make(kv_object::o_item_small, 40, 100);
    SetVar(card, kv_self::hidden, 1);
    SetVar(card, kv_self::visible, false);
    SetVar(card, kv_self::y, -454);
    SetGlobal(kv_global::item_eq_name, "Steak Knife");
    SetGlobal(kv_global::item_hidden, Var(card, kv_self::id));
    SetGlobal(kv_global::item_eq_result, 4);
    kiv::Var(transl_, kv_self::trnsl_holiday_rot.id).set(4, kiv::Value("The blade rots away in your hand."));
    kiv_Object_o_newgod_Alarm_1(hub_, hub_);
    EXPECT_EQ(Text(Global(kv_global::item_eq_name)), "No Weapon");
    EXPECT_EQ(Var(card, kv_self::hidden).real(), 0);
    EXPECT_TRUE(Var(card, kv_self::visible).truth());
    EXPECT_EQ(Var(card, kv_self::y).real(), 0);
    EXPECT_EQ(Alarm(card, 0), 1);
    EXPECT_EQ(Global(kv_global::item_eq_result).real(), 0);
    EXPECT_EQ(Text(Global(kv_global::item_eq_attack)[1]), "PUNCH");
    EXPECT_EQ(Text(Global(kv_global::item_eq_attack)[2]), "KICK");
    EXPECT_EQ(Global(kv_global::item_hidden).real(), 0);
    ASSERT_EQ(Count(kv_object::o_popup), popups + 1);
    EXPECT_EQ(Popups().back(), "The blade rots away in your hand.");
    kiv_Object_o_newgod_Alarm_1(hub_, hub_);
    EXPECT_EQ(Count(kv_object::o_popup), popups + 1) << "the weapon is gone: no second line";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The draw frame

// The hub on a run's state with its first step past (the input lock set)
// and no game intro over it; each frame of the loop is followed by the
// hub's draw, as the draw stage would run it.
class HubDraw : public HubRun {
protected:
    void SetUp() override {
        HubRun::SetUp();
        kiv::Var(hub_, kv_self::alarm.id).set(0, kiv::Value(-1));
        SetGlobal(kv_global::vekdemo, 0);
        SetGlobal(kv_global::debug, 0);
        SetGlobal(kv_global::isCharacter_custom, 99);
        SetGlobal(kv_global::char_portrait, 152);
        SetGlobal(kv_global::cloth, 3);
        kiv::Var(g_GlobalObject, kv_global::character.id).set(0, kiv::Value(0));
        // What the character selection and the run's equipment give.
        SetGlobal(kv_global::start_bonus, 0);
        SetGlobal(kv_global::item_eq_name, "No Weapon");
        SetGlobal(kv_global::item_acc_name, "Nothing");
        SetGlobal(kv_global::item_sml_name, "Nothing");
        SetGlobal(kv_global::timeline, 0);
        SetGlobal(kv_global::townaction_selected, 0);
        SetGlobal(kv_global::items, 0);
        SetGlobal(kv_global::back_name, "Newcomer");
        SetGlobal(kv_global::seedword, "TEGGO");
        // What the summoning writes into the hub for the run's god.
        SetVar(hub_, kv_self::nazwa, "Goizo");
        SetVar(hub_, kv_self::skill_nazwa, "DEEP SLUMBER");
        SetVar(hub_, kv_self::skill_text, "A steady god.");
        SetVar(hub_, kv_self::god_image, 3);
        SetVar(hub_, kv_self::image, 4);
        RunFrames(1);
        errors().clear();
    }
    void Draw() { kiv_Object_o_newgod_Draw_0(hub_, hub_); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            RunFrames(1);
            Draw();
        }
    }
    void Play(const std::string& script) {
        InputRecorder_Reset();
        ASSERT_TRUE(input_script::Play("test_hub_input_", script));
    }
    // The errors other than the calls of the given pending script.
    std::vector<std::string> ErrorsBut(const std::string& pending) const {
        std::vector<std::string> out;
        for (const std::string& m : ScriptErrors())
            if (m.find("Script " + pending + " is not built yet") == std::string::npos) out.push_back(m);
        return out;
    }
    std::string Row(int row) const { return Text(Run(kiv_Script_scrScript, {row, Global(kv_global::LOC_ui)})); }
};

// A press on a tab button switches the tab in the same pass, restarts the
// curtain and plays the switch sound; the curtain then shows frame 0 once,
// frames 1 to 9 twice each, and is gone on the twentieth frame.
TEST_F(HubDraw, ATabPressSwitchesAndTheCurtainRunsItsFrames) {
    SetVar(hub_, kv_self::clicked_exit, true);
    Mouse(30, 308, true);
    Draw();
    EXPECT_EQ(Text(Var(hub_, kv_self::tab)), "SPELLS");
    EXPECT_EQ(Var(hub_, kv_self::curtain_image).real(), 0);
    EXPECT_FALSE(Var(hub_, kv_self::clicked_exit).truth());
    EXPECT_EQ(Text(Var(hub_, kv_self::thing_pressed)), "");
    EXPECT_TRUE(B("audio_is_playing", {27}).truth());
    std::vector<int> shown;
    for (int frame = 1; frame <= 20; ++frame) {
        RunFrames(1);
        double c = Var(hub_, kv_self::curtain_image).real();
        shown.push_back(c < 10 ? (int)c : -1);
        Draw();
    }
    const std::vector<int> want = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, -1};
    EXPECT_EQ(shown, want);
    // Each tab's button, in the full edition; the demo offers four.
    struct Case {
        double demo;
        int x;
        const char* tab;
    };
    const Case cases[] = {{0, 10, "ITEMS"}, {0, 50, "STATUS"}, {0, 70, "ALLIES AND PERKS"}, {0, 90, "TOWN"},
                          {0, 110, "GAME"}, {0, 130, "OLD GOD"}, {0, 150, "OPTIONS"}, {1, 90, "OPTIONS"},
                          {1, 30, "SPELLS"}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::vekdemo, c.demo);
        RunFrames(1);
        Mouse(c.x, 308, true);
        Draw();
        EXPECT_EQ(Text(Var(hub_, kv_self::tab)), c.tab) << c.x << " demo " << c.demo;
    }
    // While the lock holds no button takes a press.
    SetVar(hub_, kv_self::endscreen, true);
    RunFrames(1);
    Mouse(10, 308, true);
    Draw();
    EXPECT_EQ(Text(Var(hub_, kv_self::tab)), "SPELLS");
    // The end screen, which the lock stands for here, draws without an error.
    EXPECT_TRUE(ErrorsBut("endscreen_draw").empty()) << ErrorsBut("endscreen_draw").front();
}

TEST_F(HubDraw, TheHoverHelpNamesWhatThePointerIsOver) {
    struct Case {
        const char* name;
        int x, y;
        double demo, uiPlus;
        bool townTutorial;
        int row;  // 0: no line
    };
    const Case cases[] = {
        {"ITEMS button", 10, 308, 0, 0, false, 38},     {"SPELLS button", 30, 308, 0, 0, false, 39},
        {"STATUS button", 50, 308, 0, 0, false, 40},    {"ALLIES AND PERKS button", 70, 308, 0, 0, false, 44},
        {"TOWN before its tutorial", 90, 308, 0, 0, false, 43}, {"TOWN after it", 90, 308, 0, 0, true, 0},
        {"GAME button", 110, 308, 0, 0, false, 41},     {"OLD GOD button", 130, 308, 0, 0, false, 42},
        {"OPTIONS shows row 3", 150, 308, 0, 0, false, 3}, {"demo: no GAME", 110, 308, 1, 0, false, 0},
        {"item limit, extra help on", 150, 100, 0, 1, false, 34}, {"item limit, help off", 150, 100, 0, 0, false, 0},
        {"experience counter", 150, 25, 0, 1, false, 37}, {"nothing", 300, 150, 0, 1, false, 0},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::vekdemo, c.demo);
        SetGlobal(kv_global::display_ui_plus, c.uiPlus);
        kiv::Var(g_GlobalObject, kv_global::general_tutorial.id).set(1, kiv::Value(c.townTutorial));
        Mouse(c.x, c.y, false);
        Draw();
        EXPECT_EQ(Text(Var(hub_, kv_self::shown)), c.row ? Row(c.row) : "") << c.name;
    }
    // The rows are the game's own words, not placeholders.
    for (int row : {3, 34, 37, 38, 43, 44}) EXPECT_EQ(Row(row).find("[LOC_ui"), std::string::npos) << row;
    // While the gate holds (the game intro up) the line keeps its value.
    Mouse(10, 308, false);
    Draw();
    Make(kv_object::cardgod_gameintro, 0, 0);
    Mouse(300, 150, false);
    Draw();
    EXPECT_EQ(Text(Var(hub_, kv_self::shown)), Row(38));
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// Holding Q: 45 frames and a release leave the run going; 46 end it.
TEST_F(HubDraw, HoldingQGivesTheRunUpOnTheFortySixthFrame) {
    Play("at frame 0 key Q down\nat frame 45 key Q up\n");
    Frames(45);
    EXPECT_NEAR(Var(hub_, kv_self::death_timer).real(), 9, 1e-9);
    EXPECT_FALSE(Var(hub_, kv_self::endscreen).truth());
    Frames(1);
    EXPECT_EQ(Var(hub_, kv_self::death_timer).real(), 0) << "back to 0 on the release";
    EXPECT_FALSE(Var(hub_, kv_self::endscreen).truth());
    SetGlobal(kv_global::can_load, 1);
    Play("at frame 0 key Q down\nat frame 60 key Q up\n");
    Frames(46);
    EXPECT_TRUE(Var(hub_, kv_self::endscreen).truth());
    EXPECT_EQ(Global(kv_global::can_load).real(), 0);
    // The run is recorded once; the end screen is drawn from then on.
    std::vector<std::string> rest = ErrorsBut("endscreen_draw");
    EXPECT_TRUE(rest.empty()) << (rest.empty() ? "" : rest.front());
    int recorded = 0;
    for (const std::string& l : Lines()) recorded += l.rfind("[debug]: checking event 32 for endgame status", 0) == 0;
    EXPECT_EQ(recorded, 1);
}

TEST_F(HubDraw, TheDemosGiveUpLeavesThroughAlarmNine) {
    SetGlobal(kv_global::vekdemo, 1);
    Play("at frame 0 key Q down\nat frame 60 key Q up\n");
    Frames(46);
    EXPECT_FALSE(Var(hub_, kv_self::endscreen).truth());
    EXPECT_EQ(Alarm(hub_, 9), 1);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The stat panel draws four random(shake) values for each copy of the two
// numbers on every frame, also with both shakes at 0: ten copies at both
// maxima, eight below them.
TEST_F(HubDraw, TheStatPanelsJitterTakesFourDrawsPerCopy) {
    struct Case {
        double body, sanity, shake;
        int draws;
    };
    const Case cases[] = {{20, 20, 0, 40}, {20, 20, 2, 40}, {19, 12, 0, 32}, {20, 12, 2, 36}, {25, 20, 0, 36}};
    SetGlobal(kv_global::body_max, 20);
    SetGlobal(kv_global::sanity_max, 20);
    for (const Case& c : cases) {
        SetGlobal(kv_global::body, c.body);
        SetGlobal(kv_global::sanity, c.sanity);
        SetVar(hub_, kv_self::stamina_shake, c.shake);
        SetVar(hub_, kv_self::reason_shake, c.shake);
        B("random_set_seed", {77});
        Run(kiv_Script_tab_stat_panel, {}, hub_);
        double next = B("random", {1}).real();
        B("random_set_seed", {77});
        for (int i = 0; i < c.draws; ++i) B("random", {c.shake});
        EXPECT_EQ(B("random", {1}).real(), next) << c.body << "/" << c.sanity << " shake " << c.shake;
    }
    // A whole ITEMS frame draws the panel once; the attributes draw nothing
    // at random.
    SetGlobal(kv_global::body, 20);
    SetGlobal(kv_global::sanity, 20);
    B("random_set_seed", {78});
    Draw();
    double next = B("random", {1}).real();
    B("random_set_seed", {78});
    for (int i = 0; i < 40; ++i) B("random", {0});
    EXPECT_EQ(B("random", {1}).real(), next);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}


// ---- The tabs

// The texts and sprites the hub draws, caught at the two text builtins and
// the two sprite builtins while a Catch lives (the booted game is forked for each test,
// so the swap stays in this test's process).
struct Drawn {
    double x, y;
    kiv::Value what;  // a text's string; a sprite's "sprite/frame"
};
std::vector<Drawn>& Texts() {
    static std::vector<Drawn> d;
    return d;
}
std::vector<Drawn>& Sprites() {
    static std::vector<Drawn> d;
    return d;
}
void CatchText(RValue*, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc >= 3) Texts().push_back({kiv::Value(args[0]).real(), kiv::Value(args[1]).real(), kiv::Value(args[2])});
}
void CatchSprite(RValue*, CInstance*, CInstance*, int argc, RValue* args) {
    if (argc < 4) return;
    std::string which = std::to_string(kiv::Value(args[0]).int32()) + "/" + std::to_string(kiv::Value(args[1]).int32());
    Sprites().push_back({kiv::Value(args[2]).real(), kiv::Value(args[3]).real(), kiv::Value(which.c_str())});
}
class Catch {
public:
    Catch() {
        for (int32_t index : {kv_builtin::draw_text.index, kv_builtin::draw_text_ext.index}) Swap(index, CatchText);
        for (int32_t index : {kv_builtin::draw_sprite.index, kv_builtin::draw_sprite_ext.index}) Swap(index, CatchSprite);
        Texts().clear();
        Sprites().clear();
    }
    // What was caught is read while the catch lives, and let go with it.
    ~Catch() {
        for (auto& [index, routine] : saved_) g_Functions[index].routine = routine;
        Texts().clear();
        Sprites().clear();
    }

private:
    void Swap(int32_t index, BuiltinRoutine routine) {
        saved_.push_back({index, g_Functions[index].routine});
        g_Functions[index].routine = routine;
    }
    std::vector<std::pair<int32_t, BuiltinRoutine>> saved_;
};

class HubTabs : public HubDraw {
protected:
    void Open(const char* tab) {
        SetVar(hub_, kv_self::tab, tab);
        SetVar(hub_, kv_self::curtain_image, 10);
    }
    // A press at the room position, in the frame's pass.
    void Press(int x, int y) {
        RunFrames(1);
        Mouse(x, y, true);
        Draw();
    }
    // One drawn pass with the pointer resting at the room position.
    void Rest(int x, int y) {
        RunFrames(1);
        Mouse(x, y, false);
        Draw();
    }
    // The text drawn at (x, y), or "(none)".
    static std::string TextAt(double x, double y) {
        for (const Drawn& d : Texts())
            if (d.x == x && d.y == y) return Text(d.what);
        return "(none)";
    }
    static bool SpriteDrawn(const std::string& which) { return SpriteAt(which, -1e9, -1e9); }
    // The sprite's frame drawn at (x, y); anywhere when x is -1e9.
    static bool SpriteAt(const std::string& which, double x, double y) {
        for (const Drawn& d : Sprites())
            if (Text(d.what) == which && (x == -1e9 || (d.x == x && d.y == y))) return true;
        return false;
    }
    static int SpritesOf(const std::string& which) {
        int n = 0;
        for (const Drawn& d : Sprites()) n += Text(d.what) == which;
        return n;
    }
    bool HasError(const std::string& part) const {
        for (const std::string& m : ScriptErrors())
            if (m.find(part) != std::string::npos) return true;
        return false;
    }
};

// Each OPTIONS button's press on its setting, in the pass that sees it:
// steps without wrapping, switches that turn any value but 1 on, the
// border stored without setting the window up again.
TEST_F(HubTabs, TheOptionsButtonsStepAndSwitchTheirSettings) {
    Open("OPTIONS");
    SetGlobal(kv_global::screen_full, 0);
    struct Case {
        const char* name;
        int x, y;  // inside the button's box
        const VariableRef& v;
        double before, after;
        bool windowAgain;  // screen_check called
    };
    const Case cases[] = {
        {"palette 1, back: stays", 74, 152, kv_global::my_palette, 1, 1, false},
        {"palette 73, on: stays", 87, 152, kv_global::my_palette, 73, 73, false},
        {"palette on", 87, 152, kv_global::my_palette, 40, 41, false},
        {"palette first", 61, 152, kv_global::my_palette, 40, 1, false},
        {"palette last", 100, 152, kv_global::my_palette, 40, 73, false},
        {"rolls holding 2: on", 61, 104, kv_global::display_math_event, 2, 1, false},
        {"rolls on: off", 61, 104, kv_global::display_math_event, 1, 0, false},
        {"extra help holding 2: on", 142, 128, kv_global::display_ui_plus, 2, 1, false},
        {"stretch holding 2: on", 142, 152, kv_global::fullscreen_stretch, 2, 1, true},
        {"stretch on: off", 142, 152, kv_global::fullscreen_stretch, 1, 0, true},
        {"full screen holding 2: on", 61, 128, kv_global::screen_full, 2, 1, true},
        {"scale 3", 142, 104, kv_global::screen_scale, 1, 3, true},
        {"scale 1", 142, 56, kv_global::screen_scale, 3, 1, true},
        {"border on", 74, 128, kv_global::fullscreen_display, 0, 1, false},
        {"border off", 87, 128, kv_global::fullscreen_display, 1, 0, false},
        {"one bit", 61, 176, kv_global::bit_ini, 2, 1, false},
        {"two bit", 74, 176, kv_global::bit_ini, 1, 2, false},
        {"music at 1, up: stays", 74, 56, kv_global::volume_ini, 1, 1, false},
        {"music at 0, down: stays", 61, 56, kv_global::volume_ini, 0, 0, false},
        {"music off the scale, down", 61, 56, kv_global::volume_ini, 0.35, 0, false},
        {"music off the scale, up", 74, 56, kv_global::volume_ini, 0.35, 1, false},
        {"effects at 0.15, down", 61, 80, kv_global::sfxvolume_ini, 0.15, 0, false},
        {"effects at 0, up", 74, 80, kv_global::sfxvolume_ini, 0, 0.15, false},
    };
    QVObjectBase* overload = FirstInstance(kv_object::overload);
    ASSERT_NE(overload, nullptr);
    for (const Case& c : cases) {
        SetGlobal(c.v, c.before);
        SetGlobal(kv_global::screen_full, 0);
        SetVar(overload, kv_self::full, 7);
        Press(c.x, c.y);
        EXPECT_EQ(Global(c.v).real(), c.after) << c.name;
        EXPECT_EQ(Text(Var(hub_, kv_self::thing_pressed)), "") << c.name;
        EXPECT_EQ(Var(overload, kv_self::full).real() != 7, c.windowAgain) << c.name;
    }
    EXPECT_TRUE(B("audio_is_playing", {70}).truth()) << "the effects' sample at the new level";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    // The footer writes the levels as string does (0.7 as 0.70, 1 as 1),
    // right-aligned 3 pixels inside its box.
    errors().clear();
    SetGlobal(kv_global::volume_ini, 0.7);
    SetGlobal(kv_global::sfxvolume_ini, 1);
    SetGlobal(kv_global::my_palette, 2);
    {
        Catch caught;
        Rest(300, 150);
        const std::string music = TextAt(153, 198), sound = TextAt(153, 210);
        EXPECT_EQ(music.substr(music.size() - 6), ": 0.70") << music;
        EXPECT_EQ(sound.substr(sound.size() - 3), ": 1") << sound;
        EXPECT_EQ(TextAt(153, 188), Text(Run(kiv_Script_scrScript, {2, Global(kv_global::LOC_pal)})));
        // The switches' marks: the second bit, the first scale.
        EXPECT_EQ(SpritesOf("92/0"), 4) << "scale 1, the border off, the extra help and two bits";
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The exit arms on its first press and ends the run on the second; any tab
// press between disarms it.
TEST_F(HubTabs, TheExitArmsOnTheFirstPressAndAnyTabPressDisarmsIt) {
    kiv::Var(transl_, kv_self::dec_misc.id).set(0, kiv::Value("END THIS RUN"));
    kiv::Var(transl_, kv_self::dec_misc.id).set(1, kiv::Value("PRESS AGAIN"));
    Open("OPTIONS");
    auto caption = [&] {
        Catch caught;
        Rest(300, 150);
        return TextAt(78, 25);
    };
    EXPECT_EQ(caption(), "END THIS RUN");
    Press(90, 29);
    EXPECT_TRUE(Var(hub_, kv_self::clicked_exit).truth());
    EXPECT_FALSE(Var(hub_, kv_self::endscreen).truth());
    EXPECT_EQ(caption(), "PRESS AGAIN");
    Press(110, 308);  // GAME
    EXPECT_EQ(Text(Var(hub_, kv_self::tab)), "GAME");
    Press(150, 308);  // and back
    EXPECT_EQ(Text(Var(hub_, kv_self::tab)), "OPTIONS");
    EXPECT_FALSE(Var(hub_, kv_self::clicked_exit).truth());
    EXPECT_EQ(caption(), "END THIS RUN");
    Press(90, 29);
    EXPECT_TRUE(Var(hub_, kv_self::clicked_exit).truth());
    EXPECT_FALSE(Var(hub_, kv_self::endscreen).truth()) << "armed again, the run goes on";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    Press(90, 29);
    EXPECT_TRUE(Var(hub_, kv_self::endscreen).truth());
    EXPECT_TRUE(HasLine("[debug]: checking event 32 for endgame status")) << "the run is recorded";
}

// The GAME tab's clock and level line, and its two buttons.
TEST_F(HubTabs, TheGameTabShowsTheClockAndTheLevelAndItsButtonsAct) {
    Open("GAME");
    const std::string time = Text(Run(kiv_Script_scrScript, {103, Global(kv_global::LOC_hal)}));
    const std::string seed = Text(Run(kiv_Script_scrScript, {104, Global(kv_global::LOC_hal)}));
    const std::string level = Text(Run(kiv_Script_scrScript, {105, Global(kv_global::LOC_hal)}));
    struct Case {
        const char* name;
        double minute, second, lvl, experience, ominous, onTheRun;
        const char* clock;
        const char* levelLine;
    };
    const Case cases[] = {
        {"3 min 7.4 s", 3, 7.4, 1, 0, 0, 0, "3:7", ": 1 (0 /100)"},
        {"59.6 s shows 60", 0, 59.6, 1, 0, 0, 0, "0:60", ": 1 (0 /100)"},
        {"level 3, 45 experience", 12, 0, 3, 45, 0, 0, "12:0", ": 3 (45 /100)"},
        {"with both statuses", 12, 0, 3, 45, 1, 1, "12:0", ": 3 (45 /120)"},
        {"on the run alone", 12, 0, 3, 45, 0, 1, "12:0", ": 3 (45 /100)"},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::level, c.lvl);
        SetGlobal(kv_global::experience, c.experience);
        SetGlobal(kv_global::status_ominousletter, c.ominous);
        SetGlobal(kv_global::status_ontherun, c.onTheRun);
        Catch caught;
        RunFrames(1);
        // The step advances the clock by the frame's real length
        // (delta_time), which a loaded machine stretches past the rounding
        // edge: the clock is set between the step and the draw it shows in.
        SetVar(hub_, kv_self::my_minute, c.minute);
        SetVar(hub_, kv_self::my_second, c.second);
        Draw();
        EXPECT_EQ(Text(Var(hub_, kv_self::texta)),
                  "Newcomer\r\n" + time + ": [" + c.clock + "]\r\n" + seed + ": [TEGGO]") << c.name;
        EXPECT_EQ(Text(Var(hub_, kv_self::textb)), "Newcomer") << c.name;
        EXPECT_EQ(TextAt(2, 184), level + c.levelLine) << c.name;
    }
    // The level-up costs 100 + 20 per ominous letter - 50 per flight: 70
    // here. One point short logs the refusal; enough opens the screen once.
    kiv::Var(transl_, kv_self::e00_text.id).set(9, kiv::Value("Not enough experience."));
    SetGlobal(kv_global::status_ominousletter, 1);
    SetGlobal(kv_global::status_ontherun, 1);
    SetGlobal(kv_global::experience, 69);
    int popups = Count(kv_object::o_popup);
    Press(40, 207);
    EXPECT_EQ(Count(kv_object::o_cardupgrade), 0);
    ASSERT_EQ(Count(kv_object::o_popup), popups + 1);
    EXPECT_EQ(Popups().back(), "Not enough experience.");
    SetGlobal(kv_global::experience, 70);
    Press(40, 207);
    EXPECT_EQ(Count(kv_object::o_cardupgrade), 1);
    Press(40, 207);
    EXPECT_EQ(Count(kv_object::o_cardupgrade), 1) << "no second screen";
    EXPECT_EQ(Global(kv_global::experience).real(), 70);
    // Every full-log press opens a window of its own.
    Press(40, 85);
    Press(40, 85);
    EXPECT_EQ(Count(kv_object::o_log), 2);
    EXPECT_EQ(Text(Var(hub_, kv_self::thing_pressed)), "");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The STATUS and ALLIES AND PERKS list frames: one slot per entry, one to
// eight.
TEST_F(HubTabs, TheListFramesHaveOneSlotPerEntryFromOneToEight) {
    struct Tab {
        const char* name;
        int32_t entry;
    };
    const Tab tabs[] = {{"STATUS", kv_object::o_status_small}, {"ALLIES AND PERKS", kv_object::o_perk_small}};
    const struct {
        int entries, frame;
    } cases[] = {{0, 20}, {1, 20}, {2, 21}, {8, 27}, {9, 27}};
    for (const Tab& t : tabs) {
        for (const auto& c : cases) {
            B("instance_destroy", {t.entry});
            for (int i = 0; i < c.entries; ++i) Make(t.entry, 0, 0);
            ASSERT_EQ(Count(t.entry), c.entries);
            Open(t.name);
            Catch caught;
            Draw();
            EXPECT_TRUE(SpriteDrawn("470/" + std::to_string(c.frame))) << t.name << " with " << c.entries;
            int frames = 0;
            for (int other = 20; other <= 27; ++other) frames += SpritesOf("470/" + std::to_string(other));
            EXPECT_EQ(frames, 1) << t.name << " with " << c.entries << ": one list frame";
        }
    }
}

// The TOWN tab's help field names the trouble under the pointer; a free
// place or the gap between two places shows the default hint.
TEST_F(HubTabs, TheTownsHelpNamesTheTroubleUnderThePointer) {
    Open("TOWN");
    kiv::Var(g_GlobalObject, kv_global::townstatus.id).set(3, 0, kiv::Value("The mill burns at night."));
    kiv::Var(g_GlobalObject, kv_global::townstatus.id).set(3, 1, kiv::Value(5));
    kiv::Var(g_GlobalObject, kv_global::townstatus.id).set(8, 0, kiv::Value("Dogs in the square."));
    kiv::Var(g_GlobalObject, kv_global::townstatus.id).set(8, 1, kiv::Value(9));
    const std::string hint = Row(45);
    EXPECT_EQ(hint.find("[LOC_ui"), std::string::npos);
    struct Case {
        const char* name;
        int x, y;
        std::string help;
    };
    const Case cases[] = {
        {"a filled place (3)", 75, 39, "The mill burns at night."},
        {"a filled place on the lower row (8)", 30, 60, "Dogs in the square."},
        {"a free place (4)", 96, 39, hint},
        {"the gap at x 22", 22, 39, hint},
        {"off the grid", 300, 150, hint},
    };
    for (const Case& c : cases) {
        Catch caught;
        Rest(c.x, c.y);
        EXPECT_EQ(TextAt(80, 75), c.help) << c.name;
    }
    // The icons: each place's frame at its column and row.
    Catch caught;
    Rest(300, 150);
    EXPECT_TRUE(SpriteDrawn("238/5"));
    EXPECT_TRUE(SpriteAt("238/9", 23, 50)) << "place 8: column 1 of the lower row";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The ITEMS tab: the flashlight's short name in English only, the heiress's
// share giving way to the ritual under the pointer, a slot's press opening
// its item's card unless object 76 is up, the counters' names left pressed.
TEST_F(HubTabs, TheItemsTabNamesTheSlotsAndOpensTheirCards) {
    Open("ITEMS");
    kiv::Var(transl_, kv_self::trnsl_heavydutyflashlight.id).set(0, kiv::Value("Heavy-Duty Flashlight"));
    SetGlobal(kv_global::item_eq_name, "Heavy-Duty Flashlight");
    SetGlobal(kv_global::item_acc_name, "Backpack");
    for (double language : {0.0, 5.0}) {
        SetGlobal(kv_global::language, language);
        Catch caught;
        Rest(300, 150);
        // Font 4 is drawn in font 6 here, which takes the names' offset of a
        // pixel to the right.
        EXPECT_EQ(TextAt(34, 112), language == 0 ? "H. DUTY FLASHLIGHT" : "Heavy-Duty Flashlight") << language;
        EXPECT_EQ(TextAt(34, 126), "Backpack");
        EXPECT_EQ(TextAt(34, 140), Text(kiv::Var(transl_, kv_self::transl_noitem.id).get()[0])) << "an empty slot";
    }
    SetGlobal(kv_global::language, 0);
    // The heiress's run: her share doubled, a space before the percent sign
    // in French; the ritual box under the pointer.
    SetGlobal(kv_global::start_bonus, 13);
    kiv::Var(g_GlobalObject, kv_global::heiress.id).set(0, kiv::Value(7));
    kiv::Var(g_GlobalObject, kv_global::heiress.id).set(1, kiv::Value(0));
    SetGlobal(kv_global::ouioui, " ");
    SetGlobal(kv_global::ritual_active, "");
    const std::string share = Text(Run(kiv_Script_scrScript, {11, Global(kv_global::LOC_san)}));
    {
        Catch caught;
        Rest(300, 150);
        EXPECT_EQ(TextAt(36, 152), share + ": 14 %");
        EXPECT_TRUE(SpriteDrawn("284/30"));
        EXPECT_EQ(TextAt(9, 165), "(none)");
    }
    {
        Catch caught;
        Rest(60, 170);
        EXPECT_EQ(TextAt(36, 152), "(none)");
        EXPECT_EQ(TextAt(9, 165), "-" + Text(kiv::Var(transl_, kv_self::transl_ritual.id).get()[0]) + "-");
    }
    SetGlobal(kv_global::start_bonus, 0);
    // A slot's press: the full cards open are closed and the item's card
    // opens with the hub as its origin.
    kiv::Var(transl_, kv_self::trnsl_heavydutyflashlight.id) = ArrayOf({"Heavy-Duty Flashlight"});
    kiv::Var(transl_, kv_self::trnsl_backpack.id) = ArrayOf({"Backpack"});
    Make(kv_object::o_spell, 0, 0);
    Press(60, 116);
    EXPECT_EQ(Text(Var(hub_, kv_self::spell_name)), "Heavy-Duty Flashlight");
    EXPECT_EQ(Count(kv_object::o_spell), 0);
    EXPECT_EQ(Count(kv_object::itm_120_heavydutyflashlight), 1);
    EXPECT_EQ(Global(kv_global::item_taken).real(), Var(hub_, kv_self::id).real());
    errors().clear();
    Make(kv_object::o_spell, 0, 0);
    // The run's mysteries chosen: the project's card stays open.
    SetGlobal(kv_global::mysteries_chosen, true);
    Make(kv_object::itm_161_mimislittleproject, 0, 0);
    Press(60, 130);
    EXPECT_EQ(Text(Var(hub_, kv_self::spell_name)), "Backpack");
    EXPECT_EQ(Count(kv_object::o_spell), 1) << "object 76 holds the cards";
    EXPECT_EQ(Count(kv_object::itm_007_backpack), 0);
    B("instance_destroy", {kv_object::itm_161_mimislittleproject});
    // The counters' buttons: only experience is acted on.
    Press(140, 102);
    EXPECT_EQ(Text(Var(hub_, kv_self::thing_pressed)), "itemlimit");
    SetVar(hub_, kv_self::thing_pressed, "");
    // While the lock holds no slot is offered.
    SetVar(hub_, kv_self::endscreen, true);
    Press(60, 144);
    EXPECT_EQ(Text(Var(hub_, kv_self::spell_name)), "Backpack");
}

// The OLD GOD tab follows the hub's position, but for the doom line.
TEST_F(HubTabs, TheOldGodsDoomStaysAtTheFootWhereverTheHubStands) {
    Open("OLD GOD");
    SetGlobal(kv_global::doom, 7);
    SetVar(hub_, kv_self::y, 30);
    Catch caught;
    Rest(300, 150);
    EXPECT_NE(TextAt(5, 256).find("7%"), std::string::npos) << TextAt(5, 256);
    EXPECT_EQ(TextAt(11, 47), "Goizo") << "the name follows the hub's y";
    EXPECT_TRUE(SpriteDrawn("0/4")) << "the ability's icon";
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The languages' own placings: German captions a row higher on three tabs
// (not on ALLIES AND PERKS), the Japanese ritual heading drawn once.
TEST_F(HubTabs, GermanCaptionsStandARowHigherAndTheJapaneseHeadingIsDrawnOnce) {
    struct Case {
        const char* tab;
        double language;
        int captionRow;
        int headings;  // copies of the ritual heading (ITEMS, SPELLS)
        int headingRow;
    };
    const Case cases[] = {
        {"ITEMS", 0, 212, 2, 151}, {"ITEMS", 6, 211, 2, 151}, {"ITEMS", 1, 212, 1, 151},
        {"SPELLS", 6, 211, 2, 109}, {"SPELLS", 1, 212, 1, 109}, {"STATUS", 6, 211, 0, 0},
        {"ALLIES AND PERKS", 6, 212, 0, 0},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::language, c.language);
        Open(c.tab);
        Catch caught;
        Rest(300, 150);
        EXPECT_NE(TextAt(157, c.captionRow), "(none)") << c.tab << " in " << c.language;
        EXPECT_NE(TextAt(1, c.captionRow), "(none)") << c.tab << " in " << c.language;
        int headings = 0;
        for (const Drawn& d : Texts()) headings += c.headings > 0 && d.y == c.headingRow && (d.x == 8 || d.x == 9);
        EXPECT_EQ(headings, c.headings) << c.tab << " in " << c.language;
    }
}

// The hover help under the tab bar is drawn centred 86 pixels into the
// panel, which stands at room x 512; the view ends at room x 669, so each
// line of it (the ITEMS counters', each tab button's, OPTIONS') is at most
// 142 pixels wide or it runs off the screen's edge.
TEST_F(HubRun, EveryHoverHelpLineUnderTheTabBarFitsOnTheScreen) {
    Run(kiv_Script_text_init, {2, 0, 1, 0});
    for (int row : {34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 3}) {
        std::string text = Text(Run(kiv_Script_scrScript, {row, Global(kv_global::LOC_ui)}));
        EXPECT_FALSE(text.empty()) << "row " << row;
        EXPECT_LE(B("string_width", {text.c_str()}).real(), 142) << "row " << row << ": " << text;
    }
    EXPECT_TRUE(errors().messages().empty()) << errors().messages().front();
}

// The game intro types each page's story along the foot of the screen, where
// the log's newest lines stand: the log draws nothing while the intro is up,
// and its lines come back as the intro hands over.
TEST_F(HubRun, TheLogsLinesWaitWhileTheGameIntroIsUp) {
    Run(kiv_Script_instance_create, {0, 0, kv_object::o_popup_up});
    QVObjectBase* log = FirstInstance(kv_object::o_popup_up);
    ASSERT_NE(log, nullptr);
    const std::string newest = Text(Var(log, kv_self::line01));
    ASSERT_FALSE(newest.empty());
    auto drawn = [&] {
        Catch caught;
        kiv_Object_o_popup_up_Draw_0(log, log);
        std::string all;
        for (const Drawn& d : Texts()) all += Text(d.what) + "\n";
        return all;
    };
    EXPECT_NE(drawn().find(newest), std::string::npos);
    SetGlobal(kv_global::intro_ini, 1);
    SetGlobal(kv_global::loading, false);
    Run(kiv_Script_instance_create, {0, 0, kv_object::cardgod_gameintro});
    ASSERT_EQ(Count(kv_object::cardgod_gameintro), 1);
    EXPECT_EQ(drawn(), "") << "the intro's pages are the whole screen";
    B("instance_destroy", {kv_object::cardgod_gameintro});
    EXPECT_NE(drawn().find(newest), std::string::npos) << "back once the intro is over";
    EXPECT_TRUE(errors().messages().empty()) << errors().messages().front();
}

// The OPTIONS tab's exit caption is drawn centred 78 pixels into the panel on
// the button's black plate, which starts 23 pixels in; the view ends 156 in.
// Either caption, the first press's or the armed one's, is at most twice 55
// pixels wide, or it runs off the plate or off the screen.
TEST_F(HubRun, TheExitsTwoCaptionsFitOnTheirPlate) {
    Run(kiv_Script_text_init, {2, 16777215, 1, 0});
    for (int entry : {0, 1}) {
        std::string text = Text(kiv::Var(transl_, kv_self::dec_misc.id).get()[entry]);
        EXPECT_FALSE(text.empty()) << "entry " << entry;
        EXPECT_LE(B("string_width", {text.c_str()}).real(), 2 * 55) << "entry " << entry << ": " << text;
    }
    EXPECT_TRUE(errors().messages().empty()) << errors().messages().front();
}

}  // namespace
