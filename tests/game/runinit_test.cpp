// A new run's initialisation: the run state reset and its sub-initialisers,
// the summoning's completion with each god's start effects, the start kits,
// challenges and backstories, and the game intro's pages.
#include <algorithm>

#include "RealGame.h"
#include "game/Switches.h"

void kiv_Object_cardgod_gameintro_Other_10(QVObjectBase* self, QVObjectBase* other);

namespace {

class RunInit : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        B("instance_destroy", {kv_object::omenu_front});
        SetGlobal(kv_global::vekdemo, 0);
        SetGlobal(kv_global::debug, 0);
        SetGlobal(kv_global::loading, false);
        RunFrames(1);
        errors().clear();
        Lines().clear();
    }
    static kiv::Value InstVar(QVObjectBase* inst, const VariableRef& ref) { return kiv::Var(inst, ref.id).get(); }
    static void SetOf(QVObjectBase* inst, const VariableRef& ref, const kiv::Value& v) { kiv::Var(inst, ref.id) = v; }
    void Reset() {
        // The last run's cards leave the side panel.
        for (int32_t object : {kv_object::o_item_small, kv_object::o_status_small, kv_object::o_perk_small,
                               kv_object::o_spell_small})
            B("instance_destroy", {object});
        Run(kiv_Script_game_init, {});
        Run(kiv_Script_gameinit_cardnames, {});
        Run(kiv_Script_gameinit_time, {});
        // The run's ally pool: Junko comes first.
        kiv::Value pool = B("ds_list_create", {});
        B("ds_list_add", {pool, kiv::Var(FirstInstance(kv_object::_transl), kv_self::ally01.id).get()[0]});
        SetOf(FirstInstance(kv_object::overload), kv_self::random_allies, pool);
        SetGlobal(kv_global::ally_queue, 0);
    }
    // The cards given: the item, status and spell entries' names in the
    // order the entries were made, then the allies who joined.
    static std::vector<std::string> Grants() {
        std::vector<std::pair<int32_t, std::string>> entries;
        for (int32_t object : {kv_object::o_item_small, kv_object::o_status_small, kv_object::o_spell_small})
            for (int i = 0; i < Count(object); ++i) {
                QVObjectBase* e = Instance_FindById(B("instance_find", {object, i}).int32());
                entries.push_back({B("real", {kiv::Var(e, kv_self::id.id).get()}).int32(),
                                   Text(kiv::Var(e, kv_self::spell_name.id).get())});
            }
        std::sort(entries.begin(), entries.end());
        std::vector<std::string> out;
        for (const auto& e : entries) out.push_back(e.second);
        std::string junko = Text(kiv::Var(FirstInstance(kv_object::_transl), kv_self::ally01.id).get()[0]);
        for (int i = 0; i < Count(kv_object::o_perk_small); ++i) {
            QVObjectBase* e = Instance_FindById(B("instance_find", {kv_object::o_perk_small, i}).int32());
            if (Text(kiv::Var(e, kv_self::spell_name.id).get()) == junko) out.push_back(junko);
        }
        return out;
    }
};

// ---- The run state reset ----

TEST_F(RunInit, TheResetGivesEveryRunVariableItsStartValue) {
    // Leftovers of an earlier run.
    for (const VariableRef* v : {&kv_global::doom, &kv_global::level, &kv_global::chosen_god, &kv_global::item_camera,
                                 &kv_global::status_ontherun, &kv_global::upgrade_fame, &kv_global::time_day})
        SetGlobal(*v, 77);
    kiv::Var(g_GlobalObject, kv_global::storage.id).set(4, kiv::Value("knife"));
    kiv::Var(g_GlobalObject, kv_global::com_seq.id).set(0, kiv::Value("kept"));
    SetGlobal(kv_global::game_start, 1);
    SetGlobal(kv_global::language, 0);
    int curtains = Count(kv_object::o_curtain_big);
    Reset();
    ASSERT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    struct Case {
        const VariableRef& v;
        kiv::Value want;
    };
    const Case cases[] = {
        {kv_global::sanity_max, 20}, {kv_global::body_max, 20}, {kv_global::stamina_multiplier, 1},
        {kv_global::level, 1}, {kv_global::maxspells, 4}, {kv_global::backstory_reminder, true},
        {kv_global::doom, 0}, {kv_global::stat_doomcheck, 1}, {kv_global::game_start, 0}, {kv_global::demo, 1},
        {kv_global::chosen_god, 99}, {kv_global::isCharacter_custom, 99}, {kv_global::context_action, 1},
        {kv_global::zadazu_unlock, false}, {kv_global::ouioui, ""}, {kv_global::mystery_location, "nothing"},
        {kv_global::mechanics_threat, true}, {kv_global::cusMys_id, 99}, {kv_global::target_endless, 10},
        {kv_global::townaction_quene, ""}, {kv_global::item_camera, 0}, {kv_global::item_eq_type, ""},
        {kv_global::status_ontherun, 0}, {kv_global::ritual_active, ""}, {kv_global::combat_tutorial, 1},
        {kv_global::show_jp_combat, true}, {kv_global::contentperks, true}, {kv_global::howmany_upgrades, 17},
        {kv_global::howmanystatus, 13}, {kv_global::ruza_faith, 0}, {kv_global::upgrade_fame, 0},
        {kv_global::items, 0}, {kv_global::maxitems, 4}, {kv_global::startbonus_combatspeed, 1},
        {kv_global::item_eq_name, "No Weapon"}, {kv_global::item_eq_time, 200}, {kv_global::item_eq_boost, "dex"},
        {kv_global::item_acc_name, "Nothing"}, {kv_global::item_sml_name, "Nothing"},
        {kv_global::timemod_spiritual_slotb, 1}, {kv_global::eventcards, 180}, {kv_global::itemcards, 159},
        {kv_global::time_day, 1}, {kv_global::time_hour, 9}, {kv_global::location, 0}, {kv_global::house_statue, 0},
    };
    for (const Case& c : cases) EXPECT_TRUE(kiv::Eq(Global(c.v), c.want)) << c.v.name << " = " << Text(Global(c.v));
    // Arrays, element by element; unwritten elements keep their values.
    struct Cell {
        const VariableRef& v;
        int i;
        kiv::Value want;
    };
    const Cell cells[] = {
        {kv_global::storage, 4, ""}, {kv_global::storage, 10, ""}, {kv_global::com_seq, 0, "kept"},
        {kv_global::com_seq, 8, ""}, {kv_global::lighthouse_mystery, 5, 999}, {kv_global::playing_cassette, 2, 12},
        {kv_global::playing_cassette, 3, "knowledge"}, {kv_global::general_tutorial, 0, true},
        {kv_global::general_tutorial, 3, false}, {kv_global::item_eq_attack, 1, "PUNCH"},
        {kv_global::item_eq_attack, 2, "KICK"}, {kv_global::additional_pack, 0, true},
    };
    for (const Cell& c : cells)
        EXPECT_TRUE(kiv::Eq(Global(c.v)[c.i], c.want)) << c.v.name << "[" << c.i << "] = " << Text(Global(c.v)[c.i]);
    // The town plan's rows.
    const int plan[10][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 1, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0},
                             {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}};
    for (int r = 0; r <= 9; ++r) {
        if (r == 8) continue;
        for (int c = 0; c < 4; ++c) EXPECT_EQ(Global(kv_global::townaction)[r][c].real(), plan[r][c]) << r << "," << c;
    }
    EXPECT_EQ(Count(kv_object::o_curtain_big), curtains + 1);
    // Each reset makes a new list for the custom mysteries.
    double list = Global(kv_global::custommystery_order).real();
    Reset();
    EXPECT_NE(Global(kv_global::custommystery_order).real(), list);
    EXPECT_EQ(B("ds_list_size", {Global(kv_global::custommystery_order)}).real(), 0);
}

// The three tests of the reset: the language's spacing, the outfit and the
// town plan's achievement row.
TEST_F(RunInit, TheResetsThreeTests) {
    struct Case {
        double language, seedcode, portrait;
        bool earned;
        const char* ouioui;
        bool debugLine;
        double cloth, row5;
    };
    const Case cases[] = {
        {5, 3, 307, true, " ", true, 25, 1},
        {0, 3, 306, false, "", false, 0, 0},
        {0, 2, 307, false, "", false, 0, 0},
    };
    for (const Case& c : cases) {
        Lines().clear();
        SetGlobal(kv_global::language, c.language);
        SetGlobal(kv_global::seedcode, c.seedcode);
        SetGlobal(kv_global::char_portrait, c.portrait);
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(8, 6, kiv::Value(c.earned ? kv_token::kAchiev[8][6] : ""));
        Reset();
        EXPECT_EQ(Text(Global(kv_global::ouioui)), c.ouioui);
        EXPECT_EQ(HasLine("[TRANSLATION]: oui oui!"), c.debugLine);
        EXPECT_EQ(Global(kv_global::cloth).real(), c.cloth);
        EXPECT_EQ(Global(kv_global::townaction)[5][0].real(), c.row5);
    }
}

// The reset's random draws, in order: the drawer, the box cutter, the six of
// the apartment, the shops' event card, then the curtain's own four.
TEST_F(RunInit, TheResetsDrawsComeInTheirOrder) {
    for (double seed : {3.0, 41.0, 977.0}) {
        B("random_set_seed", {seed});
        Reset();
        B("random_set_seed", {seed});
        EXPECT_EQ(Global(kv_global::drawer_item).real(), B("choose", {0, 1, 2}).real());
        EXPECT_EQ(Global(kv_global::state_boxcutter).real(), 1 + B("choose", {0, 1, 1}).real());
        for (const VariableRef* v : {&kv_global::house_painting, &kv_global::house_table, &kv_global::house_wall,
                                     &kv_global::house_hifi, &kv_global::house_secondpaint})
            EXPECT_EQ(Global(*v).real(), B("choose", {0, 1, 2}).real()) << v->name;
        EXPECT_EQ(Global(kv_global::house_wardrobe).real(), B("choose", {0, 1}).real());
        EXPECT_EQ(Global(kv_global::happylemon).real(), B("choose", {275, 276}).real());
    }
}

// ---- The summoning's completion ----

class Summon : public RunInit {
protected:
    void SetUp() override {
        RunInit::SetUp();
        Reset();
        SetOf(Runstate(), kv_self::village_deck_enemies, B("ds_list_create", {}));
        // The run's perk pool, which the run set-up builds before the summoning.
        SetOf(Runstate(), kv_self::available_upgrades, B("ds_list_create", {}));
        // The item table the run's first screen builds; a granted item's
        // card reads its row when it is created.
        Run(kiv_Script_database_items, {}, Make(kv_object::dtb, 0, 0));
        menu_ = Make(kv_object::o_newgod, 0, 0);
        // The background's name, which the character selection sets and the god's card shows.
        SetGlobal(kv_global::back_name, "THE NIGHT SHIFT");
        errors().clear();
        Lines().clear();
    }
    static QVObjectBase* Runstate() { return FirstInstance(kv_object::overload); }
    // The circle as the character selection makes it; the run build its
    // creation asks for is held back, as the decks are set up here.
    QVObjectBase* MakeCircle() {
        QVObjectBase* circle = Make(kv_object::cardgod_godselect, 0, 0);
        SetGlobal(kv_global::game_start, 0);
        return circle;
    }
    // The circle with its god fixed, and the completion called on it.
    QVObjectBase* Complete(double god) {
        QVObjectBase* circle = MakeCircle();
        SetOf(circle, kv_self::god, god);
        Run(kiv_Script_summon_end, {}, circle);
        return circle;
    }
    double Enemies() { return B("ds_list_size", {InstVar(Runstate(), kv_self::village_deck_enemies)}).real(); }
    QVObjectBase* menu_ = nullptr;
};

TEST_F(Summon, EachGodHasItsCardAndStartEffects) {
    SetGlobal(kv_global::loading, true);  // no new-run steps here
    struct Case {
        double god;
        int32_t card;  // -1: none
        double chosen;
        double magicians;
        const char* grant;
    };
    const Case cases[] = {
        {10, kv_object::cardgod_3al, 10, 1, nullptr},      {7, kv_object::cardgod_kturufu, 7, 1, "Was It All a Dream?"},
        {9, kv_object::cardgod_herald, 9, 1, nullptr},     {6, kv_object::cardgod_zavadev, 6, 1, nullptr},
        {5, kv_object::cardgod_ygothaeg, 5, 1, nullptr},   {4, kv_object::cardgod_gozu, 4, 1, nullptr},
        {3, kv_object::cardgod_athyola, 3, 0, nullptr},    {2, kv_object::cardgod_ithotu, 2, 1, nullptr},
        {1, kv_object::cardgod_diruzodi, 1, 1, nullptr},   {8, -1, 99, 1, nullptr},
    };
    for (const Case& c : cases) {
        Reset();
        SetOf(Runstate(), kv_self::village_deck_enemies, B("ds_list_create", {}));
        Lines().clear();
        SetGlobal(kv_global::free_ygothaeg_tree, 5);
        SetGlobal(kv_global::diruzodi_gaze, 5);
        SetGlobal(kv_global::ruza_faith, 3);
        int before = c.card >= 0 ? Count(c.card) : 0;
        Complete(c.god);
        // A continued run keeps the faith it was saved with.
        EXPECT_EQ(Global(kv_global::ruza_faith).real(), 3) << c.god;
        RunFrames(1);
        EXPECT_TRUE(ScriptErrors().empty()) << c.god << ": " << ScriptErrors().front();
        errors().clear();
        if (c.card >= 0) { EXPECT_EQ(Count(c.card), before + 1) << c.god; }
        EXPECT_EQ(Global(kv_global::chosen_god).real(), c.chosen) << c.god;
        EXPECT_EQ(Enemies(), c.magicians) << c.god;
        EXPECT_EQ(Global(kv_global::free_ygothaeg_tree).real(), c.god == 5 ? 0 : 5) << c.god;
        EXPECT_EQ(Global(kv_global::diruzodi_gaze).real(), c.god == 1 ? 0 : 5) << c.god;
        std::vector<std::string> grants = Grants();
        EXPECT_EQ(grants.size(), c.grant ? 1u : 0u) << c.god;
        if (c.grant && !grants.empty()) { EXPECT_EQ(grants[0], c.grant); }
        EXPECT_EQ(Global(kv_global::oldgodactive).real(), 1);
        EXPECT_EQ(Count(kv_object::cardgod_godselect), 0);
        if (c.card >= 0) { B("instance_destroy", {c.card}); }
    }
    // A new run starts without it.
    SetGlobal(kv_global::loading, false);
    Reset();
    SetOf(Runstate(), kv_self::village_deck_enemies, B("ds_list_create", {}));
    SetGlobal(kv_global::ruza_faith, 3);
    Complete(4);
    EXPECT_EQ(Global(kv_global::ruza_faith).real(), 0);
}

TEST_F(Summon, ASecondCallFromTheSameCircleDoesNothing) {
    SetGlobal(kv_global::loading, true);
    QVObjectBase* circle = MakeCircle();
    SetOf(circle, kv_self::god, 4);
    // Both calls inside one event, as two presses in the same step would make them.
    Run(kiv_Script_summon_end, {}, circle);
    Run(kiv_Script_summon_end, {}, circle);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::cardgod_gozu), 1);
    EXPECT_EQ(Enemies(), 1);
}

// The start kits, challenges and backstories of a new run.
TEST_F(Summon, StartKitsChallengesAndBackstories) {
    struct Case {
        double kit, challenge, backstory;
        std::vector<std::string> grants;
        double combatspeed, ammo, faith, doom, experience, bodymod;
    };
    const Case cases[] = {
        {0, 0, 0, {"Regeneration"}, 1, 0, 0, 0, 0, 0},
        {1, 0, 0, {}, 0.9, 0, 0, 0, 0, 0},
        {2, 0, 0, {"CIGARETTES", "Withdrawal"}, 1, 0, 0, 0, 0, 0},
        {3, 0, 0, {"Strength in Numbers", "Junko"}, 1, 0, 0, 0, 0, 0},
        {5, 7, 0, {"LITTLE PROJECT", "SCALPEL", "Mimi's Obsession"}, 1, 0, 0, 0, 0, 0},
        {5, 0, 0, {"SCALPEL", "Mimi's Obsession"}, 1, 0, 0, 0, 0, 0},
        {6, 4, 0, {}, 1, 0, 0, -10, 0, 0},
        {6, 0, 0, {"Mayhem"}, 1, 0, 0, 0, 0, 0},
        {7, 0, 0, {"OLD SHOTGUN"}, 1, 2, 0, 0, 0, 0},
        {9, 6, 0, {"COOK BOOK"}, 1, 0, 0, 0, 0, 0},
        {9, 0, 0, {"SKIN-BOUND TOME"}, 1, 0, 0, 0, 0, 0},
        {10, 0, 0, {"BRONZE CRUCIFIX", "Ominous Letter"}, 1, 0, 5, 0, 0, 0},
        {11, 0, 0, {"LUCKY BAT", "Concussion"}, 1, 0, 0, 0, 0, 0},
        {33, 1, 0, {"Ghastly Presence", "Mind Drain"}, 1, 0, 0, 0, 0, 0},
        {33, 3, 1, {"INSPIRING NOVEL", "MEDICAL KIT", "Discharge Summary"}, 1, 0, 0, 0, 0, 0},
        {33, 2, 4, {"WATER BOTTLE"}, 1, 0, 0, 0, 133, 0},
        {33, 0, 6, {}, 1, 0, 0, 0, 0, 20},
        {33, 0, 9, {}, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Reset();
        SetOf(Runstate(), kv_self::village_deck_enemies, B("ds_list_create", {}));
        SetGlobal(kv_global::start_bonus, c.kit);
        SetGlobal(kv_global::challenge, c.challenge);
        // The run's spell deck holds one spell, so the random spell is known.
        kiv::Value spells = B("ds_list_create", {});
        B("ds_list_add", {spells, kv_object::spl_002_regeneration});
        SetOf(Runstate(), kv_self::spell_deck, spells);
        SetGlobal(kv_global::backstory, c.backstory);
        SetGlobal(kv_global::char_portrait, 300);
        SetGlobal(kv_global::difficulty, 1);
        Lines().clear();
        Complete(1);
        EXPECT_TRUE(ScriptErrors().empty()) << c.kit << ": " << ScriptErrors().front();
        errors().clear();
        std::string where = "kit " + std::to_string((int)c.kit) + " challenge " + std::to_string((int)c.challenge) +
                            " backstory " + std::to_string((int)c.backstory);
        EXPECT_EQ(Grants(), c.grants) << where;
        EXPECT_DOUBLE_EQ(Global(kv_global::startbonus_combatspeed).real(), c.combatspeed) << where;
        EXPECT_EQ(Global(kv_global::ammo).real(), c.ammo) << where;
        EXPECT_EQ(Global(kv_global::ruza_faith).real(), c.faith) << where;
        EXPECT_EQ(Global(kv_global::doom).real(), c.doom) << where;
        EXPECT_EQ(Global(kv_global::experience).real(), c.experience) << where;
        EXPECT_EQ(Global(kv_global::body_mod).real(), c.bodymod) << where;
        EXPECT_EQ(Alarm(menu_, 10), 31) << where;
        B("instance_destroy", {kv_object::cardgod_diruzodi});
    }
}

// A character left to chance: one of the five always-open characters when
// nothing is unlocked, and its own kit.
TEST_F(Summon, ARandomCharacterIsDrawnAmongTheUnlockedOnes) {
    SetGlobal(kv_global::challenge, 0);
    SetGlobal(kv_global::backstory, 0);
    for (double seed : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) {
        Reset();
        SetOf(Runstate(), kv_self::village_deck_enemies, B("ds_list_create", {}));
        SetGlobal(kv_global::start_bonus, 99);
        B("random_set_seed", {seed});
        QVObjectBase* circle = Complete(2);
        EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
        errors().clear();
        double drawn = InstVar(circle, kv_self::progress_character).real();
        EXPECT_GE(drawn, 0);
        EXPECT_LE(drawn, 4);
        EXPECT_EQ(Global(kv_global::start_bonus).real(), drawn);
        B("instance_destroy", {kv_object::cardgod_ithotu});
    }
}

// A custom character's starting cards and linked events.
TEST_F(Summon, ACustomCharactersStartingCardsAndLinkedEvents) {
    SetGlobal(kv_global::loading, true);
    SetGlobal(kv_global::isCharacter_custom, 0);
    SetGlobal(kv_global::funds, 1);
    const char* row[14] = {"funds", "5", "funds", "10", "ev_a", "village", "ev_b", "mansion", "ev_b", "mansion",
                           "ev_c", "attic", "", ""};
    for (int i = 0; i < 14; ++i) kiv::Var(g_GlobalObject, kv_global::custom_character.id).set(0, 30 + i, kiv::Value(row[i]));
    QVObjectBase* overload = Runstate();
    SetOf(overload, kv_self::village_deck, B("ds_list_create", {}));
    SetOf(overload, kv_self::manor_deck, B("ds_list_create", {}));
    SetOf(overload, kv_self::maxcard_village, 3);
    SetOf(overload, kv_self::maxcard_manor, 3);
    Complete(6);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
    EXPECT_EQ(Global(kv_global::funds).real(), 16);
    EXPECT_EQ(B("ds_list_size", {InstVar(overload, kv_self::village_deck)}).real(), 1);
    EXPECT_EQ(InstVar(overload, kv_self::maxcard_village).real(), 4);
    EXPECT_EQ(B("ds_list_size", {InstVar(overload, kv_self::manor_deck)}).real(), 2);
    EXPECT_EQ(InstVar(overload, kv_self::maxcard_manor).real(), 5);
    EXPECT_TRUE(HasLine("[linked event] added (mansion)"));
    EXPECT_FALSE(HasLine("[linked event] added (village)"));
    // A kind in other letters gives nothing.
    kiv::Var(g_GlobalObject, kv_global::custom_character.id).set(0, 30, kiv::Value("Item"));
    kiv::Var(g_GlobalObject, kv_global::custom_character.id).set(0, 32, kiv::Value("doom"));
    kiv::Var(g_GlobalObject, kv_global::custom_character.id).set(0, 33, kiv::Value("3"));
    SetGlobal(kv_global::doom, 2);
    Lines().clear();
    Complete(6);
    EXPECT_TRUE(Grants().empty());
    EXPECT_EQ(Global(kv_global::doom).real(), 5);
}

TEST_F(Summon, ExperiencedPlayersSkipTheFirstHint) {
    SetGlobal(kv_global::loading, true);
    struct Case {
        double earned, debug;
        bool hint;
    };
    for (const Case& c : {Case{3, 0, true}, Case{4, 0, false}, Case{4, 1, true}}) {
        kiv::Var(g_GlobalObject, kv_global::general_tutorial.id).set(0, true);
        kiv::Var(g_GlobalObject, kv_global::achievements.id).set(0, c.earned);
        SetGlobal(kv_global::debug, c.debug);
        Complete(2);
        EXPECT_EQ(Global(kv_global::general_tutorial)[0].truth(), c.hint) << c.earned << " " << c.debug;
    }
}

// ---- The game intro ----

class Intro : public RunInit {
protected:
    QVObjectBase* Open() {
        SetGlobal(kv_global::intro_ini, 1);
        return Make(kv_object::cardgod_gameintro, 0, 0);
    }
    static void Advance(QVObjectBase* intro) { kiv_Object_cardgod_gameintro_Other_10(intro, intro); }
};


TEST_F(Intro, AnAdvanceCompletesThePageAndTheNextTurnsIt) {
    QVObjectBase* intro = Open();
    int curtains = Count(kv_object::o_curtain_big);
    double length0 = InstVar(intro, kv_self::length)[0].real();
    ASSERT_GT(length0, 10);
    Advance(intro);
    EXPECT_EQ(InstVar(intro, kv_self::characters).real(), length0);
    EXPECT_EQ(InstVar(intro, kv_self::kart).real(), 0);
    Advance(intro);
    EXPECT_EQ(InstVar(intro, kv_self::kart).real(), 1);
    EXPECT_EQ(InstVar(intro, kv_self::characters).real(), 0);
    EXPECT_EQ(Count(kv_object::o_curtain_big), curtains + 4);
    // The turn to the last page leaves it on screen; one advance on it ends
    // the intro, even mid-page.
    for (int i = 0; i < 8; ++i) Advance(intro);
    EXPECT_EQ(InstVar(intro, kv_self::kart).real(), 5);
    RunFrames(1);
    ASSERT_EQ(Count(kv_object::cardgod_gameintro), 1);
    EXPECT_EQ(Count(kv_object::cardgod_character), 0);
    Advance(intro);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::cardgod_gameintro), 0);
    EXPECT_EQ(Count(kv_object::cardgod_character), 1);
    EXPECT_EQ(Global(kv_global::demo).real(), 0);
}

TEST_F(Intro, AContinuedRunOrTheOptionOffSkipsThePages) {
    struct Case {
        bool loading;
        double option;
        int extraCurtains;  // beyond the four the intro lays
    };
    for (const Case& c : {Case{true, 1, 0}, Case{true, 0, 0}, Case{false, 0, 1}}) {
        B("instance_destroy", {kv_object::cardgod_character});
        RunFrames(1);
        SetGlobal(kv_global::loading, c.loading);
        SetGlobal(kv_global::intro_ini, c.option);
        SetGlobal(kv_global::demo, 1);
        int curtains = Count(kv_object::o_curtain_big);
        Make(kv_object::cardgod_gameintro, 0, 0);
        RunFrames(1);
        EXPECT_EQ(Count(kv_object::cardgod_gameintro), 0);
        EXPECT_EQ(Count(kv_object::cardgod_character), 1) << c.loading << c.option;
        EXPECT_GE(Count(kv_object::o_curtain_big), curtains + 4 + c.extraCurtains);
        EXPECT_EQ(Global(kv_global::demo).real(), 0);
    }
}

}  // namespace
