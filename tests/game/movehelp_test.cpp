// The combat screen's hover help on the real game: each key's help texts and
// time preview in the situations that change them, over text grids whose row
// N reads "c{N}" (the Japanese column "j{N}"), so every text shows the row it
// came from; the weapon helps fixing their attacks' time; the preview's
// strips behind the plan and its counter; and a picture of the screen with a
// move hovered, held to the visibility check.
#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BuiltinRecorder.h"
#include "CombatScreenPicture.h"
#include "RealGame.h"

void kiv_Object_parent_newcombat_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

namespace rec = builtin_recorder;

// One strip of the time preview: its first and last pixel on the bar and
// its band's top and bottom.
struct Strip {
    double x1, x2, y1, y2;
    bool operator==(const Strip&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Strip& s) {
    return o << s.x1 << "-" << s.x2 << " at " << s.y1 << "-" << s.y2;
}

// The strips of sprite 84 drawn since the calls were cleared: each tiled
// area asks the sprite's width once, then draws its parts left to right.
std::vector<Strip> Strips() {
    std::vector<Strip> out;
    bool open = false;
    for (const std::string& call : rec::Calls()) {
        std::istringstream words(call);
        std::string name;
        double sprite = -1;
        words >> name >> sprite;
        if (sprite != 84) continue;
        if (name == "sprite_get_width") open = false;
        double sub, left, top, w, h, x, y;
        if (name != "draw_sprite_part" || !(words >> sub >> left >> top >> w >> h >> x >> y)) continue;
        if (!open) out.push_back({x, x + w - 1, y, y + h - 1});
        open = true;
        out.back().x2 = x + w - 1;
        out.back().y2 = std::max(out.back().y2, y + h - 1);
    }
    return out;
}

class MoveHelp : public RealGame {
public:
    // The situations of the tables change the fixture's through these.
    void SetG(const VariableRef& ref, const kiv::Value& v) { SetGlobal(ref, v); }
    void Set(const VariableRef& ref, const kiv::Value& v) { kiv::Var(fight_, ref.id) = v; }
    static kiv::Value List(const std::vector<kiv::Value>& items) { return ArrayOf(items); }

protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::LOC_cbt, LabelledGrid(272, "c", "j"));
        SetGlobal(kv_global::LOC_san, LabelledGrid(316, "s", "sj"));
        SetGlobal(kv_global::LOC_add, LabelledGrid(269, "a", "aj"));
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
        std::vector<kiv::Value> combat;
        for (int k = 0; k <= 31; ++k) combat.push_back(kiv::Value(("c" + std::to_string(83 + k)).c_str()));
        kiv::Var(transl_, kv_self::combat_new.id) = ArrayOf(combat);
        kiv::Var(transl_, kv_self::e00_text.id).set(10, kiv::Value("TAG"));
        kiv::Var(transl_, kv_self::e00_text.id).set(11, kiv::Value("TIME"));
        kiv::Var(transl_, kv_self::trnsl_smallcandle.id) = ArrayOf({"Small candle"});
        kiv::Var(transl_, kv_self::trnsl_ayakaschalk.id) = ArrayOf({"Chalk"});
        fight_ = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
        ASSERT_NE(fight_, nullptr);
        rec::Record("sprite_get_width");
        rec::Record("draw_sprite_part", false);
        Situation();
    }
    void TearDown() override {
        rec::StopRecording();
        RealGame::TearDown();
    }
    // A grid of `rows` rows whose row N reads `prefix`N, its Japanese
    // column `jprefix`N.
    static kiv::Value LabelledGrid(int rows, const std::string& prefix, const std::string& jprefix) {
        kiv::Value grid = B("ds_grid_create", {2, rows});
        for (int r = 1; r <= rows; ++r) {
            B("ds_grid_set", {grid, 0, r - 1, kiv::Value((prefix + std::to_string(r)).c_str())});
            B("ds_grid_set", {grid, 1, r - 1, kiv::Value((jprefix + std::to_string(r)).c_str())});
        }
        return grid;
    }
    // The plain situation: a knife of 3 damage, 60 units and a strength
    // boost, strength 4, every multiplier 1, an enemy of power 30, nothing
    // planned, the help texts marked as the last key left them.
    void Situation() {
        kiv::Var(transl_, kv_self::dec_misc.id) = kiv::Value();  // the table that fills it is still to come
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::ouioui, "");
        for (const VariableRef* g : {&kv_global::level, &kv_global::status_panic, &kv_global::status_cutarmsinew,
                                     &kv_global::status_tornmuscle, &kv_global::ally_ryoko, &kv_global::ally_junko,
                                     &kv_global::allies, &kv_global::upgrade_cqctraining, &kv_global::upgrade_defthandling,
                                     &kv_global::upgrade_runningshoes, &kv_global::shadows, &kv_global::status_weirdlump,
                                     &kv_global::status_collapsedlung})
            SetGlobal(*g, 0);
        SetGlobal(kv_global::dodo_effect, ArrayOf({0, 0, 0, 0, 0, 0}));
        SetGlobal(kv_global::item_eq_name, "Knife");
        SetGlobal(kv_global::item_eq_damage, 3);
        SetGlobal(kv_global::item_eq_firearm, ArrayOf({0, 0}));
        SetGlobal(kv_global::item_eq_basechance, 70);
        SetGlobal(kv_global::item_eq_time, 60);
        SetGlobal(kv_global::item_eq_boost, "str");
        SetGlobal(kv_global::item_sml_name, "Nothing");
        SetGlobal(kv_global::strength, 4);
        SetGlobal(kv_global::dexterity, 2);
        SetGlobal(kv_global::perception, 2);
        SetGlobal(kv_global::knowledge, 2);
        SetGlobal(kv_global::charisma, 3);
        SetGlobal(kv_global::luck, 1);
        Set(kv_self::enemy_power, 30);
        Set(kv_self::extra_damage, ArrayOf({0, 0, 0, 0}));
        Set(kv_self::desp_mod, 1);
        Set(kv_self::my_exp_bonus, 0);
        Set(kv_self::combatmod_blessedshell, 0);
        for (const VariableRef* m : {&kv_self::action_offensive, &kv_self::action_defensive, &kv_self::action_support,
                                     &kv_self::action_spiritual})
            Set(*m, 1);
        Set(kv_self::attack_timer, 100);
        Set(kv_self::my_number, 1);
        Set(kv_self::combat_specialmoves, ArrayOf({0, 0}));
        Set(kv_self::height, 4);
        Run(kiv_Script_combatsequence_clear, {}, fight_);
        Set(kv_self::slot_max, 1000);
        Set(kv_self::shown, "old");
        Set(kv_self::shown_double, "old title");
        Set(kv_self::shown_jp, "old jp");
        errors().clear();
    }
    kiv::Value V(const VariableRef& ref) const { return kiv::Var(fight_, ref.id).get(); }
    void Help(const char* key) {
        rec::Calls().clear();
        Run(kiv_Script_newcombat_movedesc, {key}, fight_);
    }
    // The time the help previewed on an empty plan, -1 for none.
    double Previewed() const {
        std::vector<Strip> strips = Strips();
        if (strips.empty()) return -1;
        EXPECT_EQ(strips.size(), 1u);
        EXPECT_EQ(strips[0].x1, 313) << "an empty plan's strip starts at the bar's start";
        return strips[0].x2 - 312;
    }

    QVObjectBase* transl_ = nullptr;
    QVObjectBase* fight_ = nullptr;
};

struct HelpCase {
    const char* key;
    std::function<void(MoveHelp*)> setup;  // the situation, on top of the fixture's
    std::string shown, title, jp;          // the three help texts after the call
    double preview;                        // the time previewed, -1 for none
    double attack_timer = 100;             // the weapon attack's time afterwards
};

#define SITUATION(...) [](MoveHelp* t) { (void)t; __VA_ARGS__; }
#define GLOBAL(name, value) t->SetG(kv_global::name, value)
#define SELF(name, value) t->Set(kv_self::name, value)

TEST_F(MoveHelp, EachKeyWritesItsHelpAndPreviewsItsTimeInEachSituation) {
    const std::vector<HelpCase> cases = {
        // The enemy's values: the help alone, the titles cleared (the last
        // move's title would stand bold over it).
        {"enemy's health", SITUATION(), "c92", "", "", -1},
        {"enemy's damage", SITUATION(), "c93", "", "", -1},
        {"enemy's power", SITUATION(GLOBAL(level, 2)), "c94\r\n\tc13 10%", "", "", -1},
        {"enemy's power", SITUATION(GLOBAL(level, 4); GLOBAL(ouioui, " "); GLOBAL(language, 5)),
         "c94\r\n\tc13 -10 %", "", "", -1},
        // No key, an unknown one, a case that differs: nothing.
        {"", SITUATION(), "old", "old title", "old jp", -1},
        {"pray", SITUATION(), "old", "old title", "old jp", -1},
        // The standard block, its time below 10 shown and previewed as 10.
        {"PRAY", SITUATION(SELF(action_spiritual, 0.25)), "c46#[TIME: 10]##c47", "c46", "j46", 10},
        {"MEDITATE", SITUATION(SELF(action_spiritual, 2)), "c48#[TIME: 40]##c49", "c48", "j48", 40},

        // The weapon attack: the stat's label after the time, the weapon, the
        // damage and time, the hit chance with the combat skill counted.
        {"WEAPON ATTACK", SITUATION(SELF(my_exp_bonus, 10); GLOBAL(level, 1); GLOBAL(status_panic, 1)),
         "c95\r\n\t[TIME: 48]c78\r\n\r\n\t-Knife-\r\n\t3dmg / 48t\r\n\tc8: 50%", "c95", "j95", 48, 48},
        {"WEAPON ATTACK",
         SITUATION(GLOBAL(item_eq_firearm, MoveHelp::List({1, 5})); GLOBAL(upgrade_defthandling, 1);
                   GLOBAL(upgrade_cqctraining, 1)),
         "c95\r\n\t[TIME: 36]c78\r\n\r\n\t-Knife-\r\n\t4dmg / 36t\r\n\tc8: 40%", "c95", "j95", 36, 36},
        {"WEAPON ATTACK", SITUATION(GLOBAL(item_eq_boost, "xyz")),
         "c95\r\n\t[TIME: 60]\r\n\r\n\t-Knife-\r\n\t3dmg / 60t\r\n\tc8: 40%", "c95", "j95", 60, 60},
        {"WEAPON ATTACK", SITUATION(GLOBAL(item_eq_damage, 0); GLOBAL(ouioui, " "); GLOBAL(item_eq_boost, "dex")),
         "c95\r\n\t[TIME: 54]c72\r\n\r\n\t-Knife-\r\n\t1dmg / 54t\r\n\tc8: 40 %", "c95", "j95", 54, 54},
        {"WEAPON ATTACK", SITUATION(GLOBAL(language, 1)),
         "c95\r\n\t[TIME: 48]j78\r\n\r\n\t-Knife-\r\n\t3ダメージ#所要時間: 48\r\n\tj8: 40%", "c95", "j95", 48, 48},
        {"WEAPON ATTACK", SITUATION(GLOBAL(strength, 30)),
         "c95\r\n\t[TIME: 10]c78\r\n\r\n\t-Knife-\r\n\t3dmg / 10t\r\n\tc8: 40%", "c95", "j95", 10, 10},
        {"NEEDS WEAPON", SITUATION(), "c96", "", "", -1},

        // The strong attack: half again the damage and the time, four points
        // of the stat off; the preparation at least 10.
        {"STRONG ATTACK", SITUATION(), "c99\r\n\t[TIME: 74]c78\r\n\r\n\t-Knife-\r\n\t4dmg / 74t\r\n\tc8: 40%", "c99",
         "j99", 74, 74},
        {"STRONG ATTACK",
         SITUATION(GLOBAL(item_eq_firearm, MoveHelp::List({1, 5})); GLOBAL(upgrade_defthandling, 1);
                   GLOBAL(item_eq_boost, "knw"); GLOBAL(knowledge, 4)),
         "c99\r\n\t[TIME: 56]c73\r\n\r\n\t-Knife-\r\n\t4dmg / 56t\r\n\tc8: 40%", "c99", "j99", 56, 56},
        {"PREPARE ATTACK", SITUATION(SELF(action_offensive, 0.2)), "c107\r\n\t[TIME: 10]\r\n\r\n\tc108", "c107", "j107",
         10},

        // The bite and the kick: the written 55 beside the damage whatever
        // the time; the kick at least 1.
        {"TEETH", SITUATION(SELF(action_offensive, 0.5); SELF(desp_mod, 2)),
         "c111\r\n\t[TIME: 27.50]\r\n\tc98\r\n\r\n\t3dmg/55t\r\n\tc8: 80%", "c111", "j111", 27.5},
        {"TEETH", SITUATION(GLOBAL(language, 1)),
         "c111\r\n\t[TIME: 55]\r\n\tc98\r\n\r\n\t3ダメージ#所要時間: 55\r\n\tj8: 80%", "c111", "j111", 55},
        {"KICK", SITUATION(GLOBAL(status_cutarmsinew, 1); GLOBAL(status_tornmuscle, 1); SELF(my_exp_bonus, 10)),
         "c6\r\n\t[TIME: 55]\r\n\tc7\r\n\r\n\t1dmg/55t\r\n\tc8: 90%", "c6", "j6", 55},
        {"KICK", SITUATION(SELF(action_offensive, 0.1); GLOBAL(ally_junko, 1); GLOBAL(dodo_effect, MoveHelp::List({0, 1, 0, 0, 0, 1}))),
         "c6\r\n\t[TIME: 10]\r\n\tc7\r\n\r\n\t5dmg/55t\r\n\tc8: 70%", "c6", "j6", 10},
        {"IMPROVISED WEAPON", SITUATION(), "c100\r\n\t[TIME: 120]\r\n\r\n\tc101", "c100", "j100", 120},

        // Defence and ritual: the stat's tag after the time; the dodge priced
        // at 155 and the brace with the defensive time.
        {"DODGE", SITUATION(GLOBAL(dexterity, 20)), "c74\r\n\t[TIME: 10]c72##c75", "c74", "j74", 10},
        {"DODGE", SITUATION(), "c74\r\n\t[TIME: 139]c72##c75", "c74", "j74", 139},
        {"BRACE FOR IMPACT", SITUATION(SELF(action_defensive, 1.2)), "c79\r\n\t[TIME: 166]c78##c80", "c79", "j79", 166},
        {"COMBAT SKILL", SITUATION(), "c76\r\n\t[TIME: 90]c73##c77", "c76", "j76", 90},
        {"ASSESS", SITUATION(SELF(action_support, 2)), "c115#[TIME: 60]##c116", "c115", "j115", 60},
        {"BOW", SITUATION(), "c117#[TIME: 30]##c118", "c117", "j117", 30},
        {"CLAP", SITUATION(), "c119#[TIME: 30]##c118", "c119", "j119", 30},

        // The flight: its doom cost, less with the shoes and the candle; none
        // in the shadows; the special flight by the enemy.
        {"RUN", SITUATION(GLOBAL(upgrade_runningshoes, 1); GLOBAL(item_eq_name, "Small candle")),
         "c106 c125\r\n\t[TIME: 160]\r\n\r\n\tc127\r\n\t[+1 c126]", "c106", "j106", 160},
        {"RUN", SITUATION(GLOBAL(language, 1); SELF(action_defensive, 0.5)),
         "c106\r\n\t[TIME: 80]\r\n\r\n\tj127\r\n\t[aj91+5%]", "c106", "j106", 80},
        {"RUN", SITUATION(GLOBAL(shadows, 1); GLOBAL(upgrade_runningshoes, 1)), "c106\r\n\t[TIME: 160]##c124", "c106",
         "j106", 160},
        {"CAN'T RUN", SITUATION(), "c105", "", "", -1},
        {"SPECIALRUN", SITUATION(SELF(action_defensive, 3)), "c120#[TIME: 100]##c121", "c120", "j120", 100},
        {"SPECIALRUN", SITUATION(SELF(my_number, 75)), "c122#[TIME: 100]##c123", "c122", "j122", 100},

        // The shot: the floored time in the brackets, the raw one beside the
        // damage; the flash.
        {"FIRE WEAPON",
         SITUATION(GLOBAL(perception, 30); GLOBAL(item_eq_firearm, MoveHelp::List({1, 5}));
                   SELF(combatmod_blessedshell, 1)),
         "c53\r\n\t[TIME: 10]c51##-Knife-\r\n\t6dmg / -30t\r\n\tc8: 30%", "c53", "j53", 10},
        {"FIRE WEAPON", SITUATION(GLOBAL(language, 1); GLOBAL(item_eq_firearm, MoveHelp::List({1, 5}))),
         "j53\r\n\t[TIME: 110]j51##-Knife-\r\n\t5ダメージ#所要時間: 110\r\n\tj8: 30%", "j53", "j53", 110},
        {"NEEDS FIREARM", SITUATION(), "c58", "", "", -1},
        {"FLASH", SITUATION(SELF(action_defensive, 0.5)), "c56#[TIME: 40]##c57", "c56", "j56", 40},

        // The allies: the attack's damage a head and the weapon's time beside
        // it, no Japanese title; the sacrifice at a flat 160.
        {"ALLY_ATTACK", SITUATION(GLOBAL(allies, 2); SELF(attack_timer, 64)),
         "s26\r\n\t\t[TIME: 125]\r\n\t\t~4dmg / 64t\r\n\t\tc8: 40%", "s26", "", 125, 64},
        {"ALLY_ATTACK", SITUATION(GLOBAL(charisma, 40); GLOBAL(ouioui, " ")),
         "s26\r\n\t\t[TIME: 10]\r\n\t\t~0dmg / 100t\r\n\t\tc8: 40 %", "s26", "", 10},
        {"ALLY DISTRACT", SITUATION(SELF(action_support, 0.5)), "c54#[TIME: 40]##c55", "c54", "j54", 40},
        {"SACRIFICE ALLY", SITUATION(SELF(action_offensive, 3)), "c40#[TIME: 160]##c41", "c40", "j40", 160},
        {"SACRIFICE GUEST", SITUATION(), "c36#[TIME: 120]##c37", "c36", "j36", 120},
        {"NEEDS ALLY", SITUATION(), "c42", "", "", -1},

        // The spiritual moves, the priest and the struggle.
        {"RAMBLING", SITUATION(GLOBAL(perception, 4)), "c50#[TIME: 100]c51##c52", "c50", "j50", 100},
        {"RAMBLING", SITUATION(GLOBAL(perception, 22)), "c50#[TIME: 10]c51##c52", "c50", "j50", 10},
        {"PRIEST", SITUATION(GLOBAL(perception, 6); GLOBAL(strength, 8); SELF(action_offensive, 3)),
         "c1#[TIME: 70]##c3 5 c2", "c1", "j1", 70},
        {"OFFERING", SITUATION(GLOBAL(knowledge, 5)), "c27\r\n\t[TIME: 105]##c28 6 c2#c29", "c27", "j27", 105},
        {"OFFERING", SITUATION(GLOBAL(knowledge, 5); GLOBAL(item_sml_name, "Chalk"); SELF(action_spiritual, 0)),
         "c27\r\n\t[TIME: 10]##c28 8 c2#c29", "c27", "j27", 10},
        {"SEVER", SITUATION(GLOBAL(knowledge, 5)), "c31#[TIME: 100]\r\n\t-Knife-\r\n\r\n\tc32 3 c2", "c31", "j31", 100},
        {"SVR KICK", SITUATION(GLOBAL(knowledge, 5); GLOBAL(item_sml_name, "Chalk")),
         "c31#[TIME: 55]\r\n\t-c33-\r\n\r\n\tc32 4 c2", "c31", "j31", 55},
        {"BOOST", SITUATION(SELF(action_offensive, 0.5); SELF(action_support, 3)), "c109\r\n\t[TIME: 10]\r\n\r\n\tc110",
         "c109", "j109", 10},
        {"NO CASH", SITUATION(), "c30", "", "", -1},
        {"DESPERATE STRUGGLE", SITUATION(), "c44#[TIME: 40]c45", "c44", "j44", 40},
        {"DESPERATE FAIL", SITUATION(), "c43", "", "", -1},

        // The story fights' moves and the cells that hold none.
        {"UNPLUG", SITUATION(), "c38#c39", "c38", "j38", 190},
        {"MANHOLE WITHOUT CROWBAR", SITUATION(), "c128\r\n\t[TIME: 120]TAG\r\n\r\n\tc129", "c128", "j128", 120},
        {"MANHOLE WITH CROWBAR", SITUATION(), "c130\r\n\t[TIME: 120]TAG\r\n\r\n\tc129", "c130", "j130", 120},
        {"JANITOR BURN", SITUATION(), "c131\r\n\t[TIME: 200]TAG\r\n\r\n\tc132", "c131", "j131", 200},
        {"ATTACK THE TEACHER", SITUATION(), "s6#[TIME: 80]##s7", "s6", "sj6", 80},
        {"BREAK IN CAR", SITUATION(), "c59#[TIME: 105]##c60", "c59", "j59", 105},
        {"SHIROPROTECT", SITUATION(), "c61#[TIME: 110]##c62", "c61", "j61", 110},
        {"AXEPLANTS", SITUATION(), "c65#[TIME: 160]##c66", "c65", "j65", 160},
        {"SHIROCONTINUE", SITUATION(), "c67#[TIME: 90]##c68", "c67", "j67", 90},
        {"SHIROWHATS", SITUATION(), "c69#[TIME: 150]##c70", "c69", "j69", 150},
        {"NEEDAXE", SITUATION(), "c64", "c63", "j63", -1},
        {"RUN ZAVADEV", SITUATION(), "c34", "", "", -1},
        {"ENEMY MASSIVE", SITUATION(), "c35", "", "", -1},
        {"NOTHING", SITUATION(), "c104", "", "", -1},
        {"NOTHING", SITUATION(SELF(combat_specialmoves, MoveHelp::List({5, 0}))), "c71", "", "", -1},

        // The fights with a grid of their own.
        {"DUDE1", SITUATION(), "c151, c152", "c151", "j151", -1},
        {"DUDE3", SITUATION(), "c155, c156", "c155", "j155", -1},
        {"EVIL_STAMINA1", SITUATION(SELF(action_offensive, 3)), "c4#[TIME: 120]##c5", "c4", "j4", 120},
        {"EVIL_REASON1", SITUATION(), "c12\r\n\t[TIME: 120]##c14", "c12", "j12", 120},
        {"EVIL_STAMINA2", SITUATION(), "c15#\r\n\t[TIME: 120]##c16", "c15", "j15", 120},
        {"EVIL_STAMINA3", SITUATION(), "c19#\r\n\t[TIME: 120]##c20", "c19", "j19", 120},
        {"EVIL_REASON3", SITUATION(SELF(action_spiritual, 0)), "c19#\r\n\t[TIME: 120]##c20", "c19", "j19", 120},
        {"EVIL_ENCOUNTER", SITUATION(), "c21#\r\n\t[TIME: 120]##c22", "c21", "j21", 120},
        {"GHOST ATTACK", SITUATION(), "c23#c24", "c23", "j23", -1},
        {"GHASTLY", SITUATION(), "c26", "c25", "j25", -1},
    };
    for (const HelpCase& c : cases) {
        Situation();
        c.setup(this);
        Help(c.key);
        std::string at = std::string(c.key);
        EXPECT_EQ(Text(V(kv_self::shown)), c.shown) << at;
        EXPECT_EQ(Text(V(kv_self::shown_double)), c.title) << at;
        EXPECT_EQ(Text(V(kv_self::shown_jp)), c.jp) << at;
        EXPECT_EQ(Previewed(), c.preview) << at;
        EXPECT_EQ(V(kv_self::attack_timer).real(), c.attack_timer) << at;
        EXPECT_TRUE(ScriptErrors().empty()) << at << ": " << (ScriptErrors().empty() ? "" : ScriptErrors()[0]);
    }
    // A call without a key matches none.
    Situation();
    rec::Calls().clear();
    Run(kiv_Script_newcombat_movedesc, {}, fight_);
    EXPECT_EQ(Text(V(kv_self::shown)), "old");
    EXPECT_EQ(Text(V(kv_self::shown_double)), "old title");
    EXPECT_EQ(Previewed(), -1);
}

// A data file whose combat texts are in one language repeats them in the
// Japanese column: such a title is not drawn a second time above the help.
TEST_F(MoveHelp, ATitleTheGridHoldsInOneLanguageOnlyHasNoSecondTitle) {
    SetGlobal(kv_global::LOC_cbt, LabelledGrid(272, "c", "c"));
    SetGlobal(kv_global::LOC_san, LabelledGrid(316, "s", "s"));
    for (const char* key : {"DESPERATE STRUGGLE", "UNPLUG", "BREAK IN CAR", "ATTACK THE TEACHER"}) {
        Situation();
        Help(key);
        EXPECT_NE(Text(V(kv_self::shown_double)), "old title") << key;
        EXPECT_EQ(Text(V(kv_self::shown_jp)), "") << key;
    }
}

TEST_F(MoveHelp, TheWeaponHelpsFixTheTimeTheirAttacksAreQueuedAtAndTheCloseQuartersBonus) {
    SetGlobal(kv_global::item_eq_firearm, ArrayOf({1, 5}));
    SetGlobal(kv_global::upgrade_cqctraining, 1);
    Help("STRONG ATTACK");
    EXPECT_EQ(V(kv_self::attack_timer).real(), 74);
    EXPECT_EQ(V(kv_self::extra_damage)[1].real(), 1);
    // The weapon attack's help after the strong one's writes its own time.
    SetGlobal(kv_global::upgrade_cqctraining, 0);
    Help("WEAPON ATTACK");
    EXPECT_EQ(V(kv_self::attack_timer).real(), 48);
    EXPECT_EQ(V(kv_self::extra_damage)[1].real(), 0);
    // A press on the wheel then queues the blow at the time the help wrote.
    SetGlobal(kv_global::item_acc_name, "Nothing");
    SetGlobal(kv_global::status_ghastlypresence, 0);
    Set(kv_self::combat_tutorial, 0);
    Set(kv_self::enemy_type, "human");
    Set(kv_self::enemy_normal, true);
    Set(kv_self::style, 0);
    Set(kv_self::thing_pressed, "wheelup");
    Run(kiv_Script_combat_clickactions, {}, fight_);
    EXPECT_EQ(Text(V(kv_self::slot)[1][1]), "ATK");
    EXPECT_EQ(V(kv_self::slot)[1][0].real(), 48);
    // A help the ally attack shows beside its own time is the weapon's.
    SetGlobal(kv_global::allies, 1);
    Help("ALLY_ATTACK");
    EXPECT_NE(Text(V(kv_self::shown)).find("~2dmg / 48t"), std::string::npos) << Text(V(kv_self::shown));
}

TEST_F(MoveHelp, TheAllyAttacksTitleComesFromItsTextTableOnceThatIsFilled) {
    kiv::Var(transl_, kv_self::dec_misc.id) = ArrayOf(std::vector<kiv::Value>(27, kiv::Value("x")));
    kiv::Var(transl_, kv_self::dec_misc.id).set(26, kiv::Value("ALLIES STRIKE"));
    Help("ALLY_ATTACK");
    EXPECT_EQ(Text(V(kv_self::shown_double)), "ALLIES STRIKE");
}

TEST_F(MoveHelp, APreviewIsDrawnBehindEachPlannedRowWhileTheMoveFitsAndTheCounterAlways) {
    rec::Record("draw_text_transformed");
    struct Case {
        std::vector<double> plan;  // the rows' costs
        double cost, max, height;
        std::vector<Strip> strips;
        double last_start;  // temp_value afterwards
    };
    auto band = [](double x1, double x2, double h = 4) { return Strip{x1, x2, 186 - h, 191 - h}; };
    const std::vector<Case> cases = {
        {{}, 40, 200, 4, {band(313, 352)}, 0},
        {{60, 30}, 50, 200, 4, {band(373, 422), band(403, 452)}, 90},
        {{60, 30}, 111, 200, 4, {}, 90},                       // one past the budget: no strip
        {{60, 30}, 110, 200, 4, {band(373, 482), band(403, 512)}, 90},  // exactly the budget: drawn
        {{}, 40, 200, 0, {band(313, 352, 0)}, 0},
        {{10, 10, 10, 10, 10, 10, 10, 10}, 10, 200, 4,
         {band(323, 332), band(333, 342), band(343, 352), band(353, 362), band(363, 372), band(373, 382),
          band(383, 392)},
         70},
        {{}, 20, 160, 4, {band(313, 332)}, 0},
    };
    for (const Case& c : cases) {
        Run(kiv_Script_combatsequence_clear, {}, fight_);
        for (double cost : c.plan) Run(kiv_Script_newcombat_slot, {"KICK", cost}, fight_);
        Set(kv_self::slot_max, c.max);
        Set(kv_self::height, c.height);
        Set(kv_self::temp_value, -1);
        rec::Calls().clear();
        Run(kiv_Script_newcombat_showme, {c.cost}, fight_);
        std::string at = std::to_string(c.plan.size()) + " rows, cost " + std::to_string(c.cost);
        EXPECT_EQ(Strips(), c.strips) << at;
        EXPECT_EQ(V(kv_self::temp_value).real(), c.last_start) << at;
    }
    // The counter: the time planned (not the hovered move's) over 200 less
    // 20 a weird lump, the collapsed lung not counted, right of the bar.
    SetGlobal(kv_global::status_weirdlump, 1);
    SetGlobal(kv_global::status_collapsedlung, 1);
    Run(kiv_Script_combatsequence_clear, {}, fight_);
    Run(kiv_Script_newcombat_slot, {"KICK", 60}, fight_);
    Run(kiv_Script_newcombat_slot, {"DODGE", 30}, fight_);
    rec::Record("draw_text");
    rec::Calls().clear();
    Run(kiv_Script_newcombat_showme, {50}, fight_);
    int counters = 0;
    for (const std::string& call : rec::Calls()) counters += call.find("90 /180") != std::string::npos;
    EXPECT_GE(counters, 1) << "the counter text";
    // A cost that is no number previews nothing, and the counter is still drawn.
    rec::Calls().clear();
    Run(kiv_Script_newcombat_showme, {"lots"}, fight_);
    EXPECT_TRUE(Strips().empty());
    counters = 0;
    for (const std::string& call : rec::Calls()) counters += call.find("90 /180") != std::string::npos;
    EXPECT_GE(counters, 1);
    EXPECT_TRUE(ScriptErrors().empty());
}

// The combat screen with a move hovered, as the player sees it.
class MoveHelpPicture : public CombatScreenPicture {};

TEST_F(MoveHelpPicture, AHoveredMoveShowsItsHelpAndItsTimeBehindThePlan) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartTheScreen(0, [&] {
        SetGlobal(kv_global::item_eq_name, "No Weapon");
        SetGlobal(kv_global::item_acc_name, "Nothing");
    }));
    QVObjectBase* f = FreshFight();
    ASSERT_NE(f, nullptr);
    Run(kiv_Script_newcombat_slot, {"DODGE", 60}, f);
    double bxa = V(f, kv_self::bxa).real(), bya = V(f, kv_self::bya).real();
    std::vector<uint32_t> pic;
    std::vector<uint32_t> idle;
    Mouse(20, 150, false);
    idle = Capture("test_movehelp_idle", kiv_Object_parent_newcombat_Draw_0, f);
    Mouse((int)bxa + 8, (int)bya + 8, false);  // the kick's cell
    pic = Capture("test_movehelp_kick", kiv_Object_parent_newcombat_Draw_0, f);
    ASSERT_FALSE(pic.empty());
    ExpectEveryBoxSeen("test_movehelp_kick", pic);
    EXPECT_EQ(Text(V(f, kv_self::shown_double)), Text(Run(kiv_Script_scrScript, {6, Global(kv_global::LOC_cbt)})));
    // The kick's 55 units behind the planned dodge: the strip changes the
    // bar from 373 on, and nothing past its end.
    auto changed = [&](int x1, int x2, int y1, int y2) { return Differing(pic, idle, x1, y1, x2 + 1, y2 + 1); };
    EXPECT_GT(changed(373, 427, 182, 187), 20) << "the strip";
    EXPECT_EQ(changed(430, 505, 182, 187), 0) << "past the strip";
    EXPECT_GT(changed(9, 249, 200, 280), 50) << "the help text";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors()[0]);
}

}  // namespace
