// The action panel under an open card: which actions a card offers by its
// kind and the state of the run (combat, the hospital, free heals and
// curses, paranoia, the demo edition, an empty inspection text), and the
// help line for the button under the pointer on a card at (16, 16).
#include <functional>
#include <set>

#include "CardPanelGame.h"
#include "RealGame.h"
#include "game/PendingReport.h"
#include "game/Switches.h"

namespace {

class CardActions : public CardPanelGame<RealGame> {
protected:
    void SetUp() override {
        CardPanelGame<RealGame>::SetUp();
        ASSERT_TRUE(StartARunAtTheTitleRoom());
        hub_ = SetUpPanel();
        ASSERT_NE(hub_, nullptr);
        card_ = Make(kv_object::o_item, 16, 16);
        ASSERT_NE(card_, nullptr);
        Set(kv_self::prickable, false);
        Set(kv_self::opis, "A closer look.");
        Set(kv_self::spell_name, "ROPE");
        Set(kv_self::important, false);
        Set(kv_self::price, 7);
        Set(kv_self::illicit, false);
        Mouse(600, 300, false);
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
        errors().clear();
    }
    void Set(const VariableRef& ref, const kiv::Value& v) { kiv::Var(card_, ref.id) = v; }
    // The names of the actions the card offers after one frame of its panel.
    std::string Offered(const kiv::Value& kind) {
        Run(kiv_Script_newscript_asset, {kind}, card_);
        kiv::Value table = kiv::Var(card_, kv_self::action.id).get();
        std::string out;
        if (B("array_length", {table}).real() != 27) return "not 27 rows";
        for (int r = 0; r < 27; ++r)
            if (table[r][1].real() == 1) out += (out.empty() ? "" : ",") + Text(table[r][0]);
        return out;
    }
    QVObjectBase* hub_ = nullptr;
    QVObjectBase* card_ = nullptr;
};

TEST_F(CardActions, EachKindOffersItsActionsByTheStateOfTheRun) {
    struct Case {
        const char* kind;
        bool combat, hospital;
        double freeSpell, freeHeal, freeCurse, paranoia, demo;
        const char* opis;
        bool important;
        const char* offered;
    };
    const Case cases[] = {
        {"treatment", false, false, 0, 0, 0, 0, 0, "x", false, "hide"},
        {"", false, false, 0, 0, 0, 0, 0, "x", false, "hide"},
        {"just_discard", false, false, 0, 0, 0, 0, 0, "x", false, "discard"},
        {"just_discard", false, false, 0, 0, 0, 0, 1, "x", false, ""},
        {"just_hide", false, false, 0, 0, 0, 0, 0, "x", false, "hide"},
        {"equipment", false, false, 0, 0, 0, 0, 0, "x", false, "equip,inspect,storage,discard,hide,sell"},
        {"equipment", false, false, 0, 0, 0, 0, 1, "x", false, "equip,inspect,storage,hide"},
        {"equipment", true, false, 0, 0, 0, 0, 0, "x", false, "equip,inspect,storage,throw,hide"},
        {"equipment", false, false, 0, 0, 0, 0, 0, "", false, "equip,storage,discard,hide,sell"},
        {"equipmentusable", true, false, 0, 0, 0, 0, 0, "x", false, "use,equip,inspect,storage,throw,hide"},
        {"equipment-important", false, false, 0, 0, 0, 0, 0, "x", false, "equip,hide"},
        {"usable", false, false, 0, 0, 0, 0, 0, "x", false, "use,inspect,storage,discard,hide,sell"},
        {"usable", true, false, 0, 0, 0, 0, 0, "x", false, "use,inspect,storage,discard,hide"},
        {"cassette", true, false, 0, 0, 0, 0, 0, "x", false, "use,inspect,storage,discard,hide"},
        {"discard", false, false, 0, 0, 0, 0, 0, "x", false, "inspect,storage,discard,hide,sell"},
        {"discard", true, false, 0, 0, 0, 0, 0, "x", false, "inspect,storage,throw,hide"},
        {"look and store", false, false, 0, 0, 0, 0, 0, "x", false, "inspect,storage,hide"},
        {"look and store and discard", false, false, 0, 0, 0, 0, 0, "x", false, "inspect,storage,discard,hide"},
        {"follower", true, false, 0, 0, 0, 0, 0, "x", false, "sendagainst,hide"},
        {"follower", false, false, 0, 0, 0, 0, 0, "x", false, "talk,letgo,hide"},
        {"follower", false, false, 0, 0, 0, 1, 0, "x", false, "talk,kill,hide"},
        {"follower", false, false, 0, 0, 0, 1, 0, "x", true, "talk,hide"},
        {"follower", false, false, 2, 0, 0, 0, 0, "x", true, "talk,aura_free,hide"},
        {"injury_major", false, true, 0, 0, 0, 0, 0, "x", false, "surgery,hide"},
        {"injury_major", false, false, 0, 1, 0, 0, 0, "x", false, "hide,medical kit"},
        {"injury_minor", false, true, 0, 0, 0, 0, 0, "x", false, "treatment,hide"},
        {"injury_minor_discard", false, false, 0, 1, 0, 0, 0, "x", false, "discard,hide,bandage"},
        {"curse", false, false, 0, 0, 1, 0, 0, "x", false, "hide,free_curseheal"},
        {"curse_discard", false, false, 0, 0, 0, 0, 0, "x", false, "discard,hide"},
        {"curse_vazader", false, false, 0, 0, 0, 0, 0, "x", false, "hide,strengthen_resolve,doubt"},
        {"spell", false, false, 0, 0, 0, 0, 0, "x", false, "cast,forget,hide"},
    };
    for (const Case& c : cases) {
        B("instance_destroy", {kv_object::parent_newcombat});
        B("instance_destroy", {kv_object::card_action_treatment});
        if (c.combat) Make(kv_object::parent_newcombat, 0, 0);
        if (c.hospital) kiv::Var(Make(kv_object::card_action_treatment, 0, 0), kv_self::location.id) = 1;
        SetGlobal(kv_global::free_spell, c.freeSpell);
        SetGlobal(kv_global::free_heal, c.freeHeal);
        SetGlobal(kv_global::free_curse, c.freeCurse);
        SetGlobal(kv_global::status_paranoia, c.paranoia);
        SetGlobal(kv_global::vekdemo, c.demo);
        Set(kv_self::opis, c.opis);
        Set(kv_self::important, c.important);
        EXPECT_EQ(Offered(c.kind), c.offered) << c.kind << (c.combat ? " in combat" : "")
                                              << (c.hospital ? " in hospital" : "") << (c.demo ? " demo" : "");
        EXPECT_TRUE(ScriptErrors().empty()) << c.kind;
    }
    // The old god of rituals adds its own; the twenty-second ally is used;
    // a card that can be pricked says so.
    B("instance_destroy", {kv_object::parent_newcombat});
    SetGlobal(kv_global::free_spell, 0);
    SetGlobal(kv_global::status_paranoia, 0);
    SetGlobal(kv_global::vekdemo, 0);
    SetGlobal(kv_global::chosen_god, 3);
    EXPECT_EQ(Offered("ritual"), "cast,forget,hide,athyola");
    EXPECT_EQ(Offered("equipment-important"), "equip,hide");
    Set(kv_self::spell_name, "JUNKO");
    Set(kv_self::prickable, true);
    EXPECT_EQ(Offered("follower"), "use,talk,letgo,hide,prick");
}

TEST_F(CardActions, TheHelpLineNamesTheButtonUnderThePointerOnTheCard) {
    std::string add = Text(Run(kiv_Script_scrScript, {112, Global(kv_global::LOC_add)}));
    std::string cbt251 = Text(Run(kiv_Script_scrScript, {251, Global(kv_global::LOC_cbt)}));
    std::string cbt252 = Text(Run(kiv_Script_scrScript, {252, Global(kv_global::LOC_cbt)}));
    struct Case {
        const char* kind;
        int px, py;  // the pointer, in the room
        double faith, language;
        bool illicit;
        std::string shown;
    };
    const Case cases[] = {
        {"equipment", 16 + 60, 16 + 190, 0, 0, false, "H6 (+3 " + add + ")"},
        {"equipment", 16 + 60, 16 + 190, 0, 1, false, "H6 (" + add + " +3)"},
        {"equipment", 16 + 60, 16 + 190, 0, 0, true, "H7"},
        {"equipment-important", 30, 165, 0, 0, false, "H23"},  // the button's box not shifted by the card
        {"equipment-important", 16 + 30, 16 + 165, 0, 0, false, "H1"},
        {"equipment", 16 + 74, 16 + 170, 0, 0, false, "H2"},  // inspect's hover reaches past storage's edge
        {"equipment", 16 + 10, 16 + 170, 0, 0, false, "H23"},  // over an empty slot
        {"equipment", 16 + 395, 16 + 170, 0, 0, false, "H23"},  // hide has no help
        {"curse_vazader", 16 + 210, 16 + 190, 1, 0, false, "STRENGTHEN / -4 " + cbt252},
        {"curse_vazader", 16 + 240, 16 + 190, 1, 0, false, "DOUBT / -2 " + cbt251},
        {"curse_vazader", 16 + 240, 16 + 190, 5, 0, false, "DOUBT / --2 " + cbt251},
        {"curse_vazader", 16 + 240, 16 + 190, 1, 1, false, "DOUBT / " + cbt251 + "-2"},
    };
    for (const Case& c : cases) {
        kiv::Var(hub_, kv_self::priest_check_faith.id) = c.faith;
        SetGlobal(kv_global::language, c.language);
        Set(kv_self::illicit, c.illicit);
        Mouse(c.px, c.py, false);
        Run(kiv_Script_newscript_asset, {c.kind}, card_);
        EXPECT_EQ(Text(kiv::Var(card_, kv_self::shown.id).get()), c.shown) << c.kind << " at " << c.px << "," << c.py;
    }
    // A press on a live button leaves its name on the card.
    SetGlobal(kv_global::language, 0);
    Set(kv_self::thing_pressed, "");
    Mouse(16 + 60, 16 + 190, true);
    Run(kiv_Script_newscript_asset, {"equipment"}, card_);
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::thing_pressed.id).get()), "sell");
    Mouse(16 + 60, 16 + 190, false);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// ---- The actions that are scripts of their own

TEST_F(CardActions, DiscardFreesTheSlotByLetterAndCountsBooks) {
    auto id = [](QVObjectBase* o) { return kiv::Var(o, kv_self::id.id).get(); };
    auto alive = [&](QVObjectBase* o) { return B("instance_exists", {id(o)}).truth(); };
    SetGlobal(kv_global::items, 5);
    SetGlobal(kv_global::achiev_books, 2);
    std::vector<kiv::Value> marks(8, kiv::Value(""));
    SetGlobal(kv_global::achiev, ArrayOf({ArrayOf(marks), ArrayOf(marks), ArrayOf(marks)}));
    kiv::Var(FirstInstance(kv_object::overload), kv_self::additional_quest_type.id) = "item";
    kiv::Var(FirstInstance(kv_object::overload), kv_self::additional_quest_progress.id) = 0;
    // An accessory opened from its list entry: the entry goes with the card.
    QVObjectBase* entry = Make(kv_object::o_item_small, 511, 0);
    kiv::Var(entry, kv_self::spell_name.id) = "ROPE";
    RunFrames(1);
    EXPECT_TRUE(ScriptErrors().empty()) << "entry: " << (ScriptErrors().empty() ? "" : ScriptErrors().front());
    double items = Global(kv_global::items).real();
    SetGlobal(kv_global::item_taken, "");
    SetGlobal(kv_global::item_taken_acc, id(entry));
    SetGlobal(kv_global::item_taken_sml, "");
    Set(kv_self::item_equip_type, "B");
    Set(kv_self::is_book, "book");
    Run(kiv_Script_small_card_discard, {}, card_);
    EXPECT_FALSE(alive(card_));
    EXPECT_FALSE(alive(entry));
    EXPECT_EQ(Global(kv_global::items).real(), items - 1) << "only the entry's own destroy counts it off";
    EXPECT_EQ(Global(kv_global::achiev_books).real(), 3);
    EXPECT_EQ(Text(kiv::Var(FirstInstance(kv_object::overload), kv_self::additional_quest_progress.id).get()), "1");
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());

    // The equipped weapon opened from the hub: the hidden entry goes, the
    // item is counted back and the slot's clear script runs.
    card_ = Make(kv_object::o_item, 16, 16);
    QVObjectBase* hidden = Make(kv_object::o_item_small, 511, 0);
    kiv::Var(hidden, kv_self::spell_name.id) = "KNIFE";
    RunFrames(1);
    items = Global(kv_global::items).real();
    SetGlobal(kv_global::item_taken, id(hub_));
    SetGlobal(kv_global::item_hidden, id(hidden));
    kiv::Var(card_, kv_self::item_equip_type.id) = "A";
    kv_pending::ForgetReported();
    Lines().clear();
    SetGlobal(kv_global::item_eq_name, "KNIFE");
    Run(kiv_Script_small_card_discard, {}, card_);
    EXPECT_FALSE(alive(hidden));
    EXPECT_FALSE(alive(card_));
    EXPECT_EQ(Global(kv_global::items).real(), items);
    EXPECT_EQ(Text(Global(kv_global::item_eq_name)), "No Weapon") << "the weapon slot's clear script is called";
}

TEST_F(CardActions, AThrownItemHitsTheFirstEnemyStandingForItsWeightAndBonuses) {
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    std::vector<kiv::Value> help(27, kiv::Value(""));
    help[26] = "THROWN";
    kiv::Var(transl, kv_self::trnsl_asset.id) = ArrayOf(help);
    kiv::Var(transl, kv_self::trnsl_cursedcartridge.id) = ArrayOf({"CURSED CARTRIDGE"});
    struct Case {
        double improvise;
        const char* small;
        double first, second;
        double firstAfter, secondAfter;
    };
    const Case cases[] = {
        {1, "CURSED CARTRIDGE", 0, 5, 0, -2},
        {0, "", 2, 5, -1, 5},
        {1, "", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        B("instance_destroy", {kv_object::parent_newcombat});
        QVObjectBase* enemy = Make(kv_object::parent_newcombat, 0, 0);
        kiv::Var(enemy, kv_self::enemy_health.id) = c.first;
        kiv::Var(enemy, kv_self::s_enemy_health.id) = c.second;
        SetGlobal(kv_global::upgrade_improvise, c.improvise);
        SetGlobal(kv_global::item_sml_name, c.small);
        Set(kv_self::item_weight, 3);
        Set(kv_self::item_image, 4);
        Set(kv_self::item_equip_type, "D");
        SetGlobal(kv_global::item_taken, "");
        Run(kiv_Script_small_card_throw, {}, card_);
        EXPECT_EQ(kiv::Var(enemy, kv_self::enemy_health.id).get().real(), c.firstAfter);
        EXPECT_EQ(kiv::Var(enemy, kv_self::s_enemy_health.id).get().real(), c.secondAfter);
        double damage = 3 + (c.improvise > 0 ? 2 : 0) + (std::string(c.small) == "CURSED CARTRIDGE" ? 2 : 0);
        EXPECT_EQ(Text(kiv::Var(card_, kv_self::temp_throwdamage.id).get()), std::to_string((int)damage - 3));
        EXPECT_EQ(Alarm(card_, 3), 1) << "the card closes next frame";
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(CardActions, LettingAnAllyGoDoublesFundsAndTheGiftRaisesOneStat) {
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    kiv::Var(transl, kv_self::ally00.id) = ArrayOf({"gives you a keepsake.", "goes their own way."});
    kiv::Var(transl, kv_self::ally04.id) = ArrayOf({"ALLY FOUR", "", "", "", "leaves you two spells."});
    kiv::Var(transl, kv_self::ally06.id) = ArrayOf({"ALLY SIX"});
    kiv::Var(transl, kv_self::ally07.id) = ArrayOf({"ALLY SEVEN", "", "", "", "takes the doom with them."});
    std::vector<kiv::Value> e00(8, kiv::Value(""));
    e00[7] = "doubles your funds";
    kiv::Var(transl, kv_self::e00_text.id) = ArrayOf(e00);
    QVObjectBase* entry = Make(kv_object::o_perk_small, 569, 0);
    SetGlobal(kv_global::item_taken, kiv::Var(entry, kv_self::id.id).get());
    SetGlobal(kv_global::funds, 7);
    SetGlobal(kv_global::upgrade_partinggift, 1);
    const VariableRef* stats[] = {&kv_global::strength, &kv_global::perception, &kv_global::dexterity,
                                  &kv_global::knowledge, &kv_global::charisma};
    for (const VariableRef* s : stats) SetGlobal(*s, 2);
    Set(kv_self::spell_name, "ALLY SIX");
    Run(kiv_Script_small_card_letgo, {}, card_);
    EXPECT_EQ(Global(kv_global::funds).real(), 14);
    double total = 0;
    for (const VariableRef* s : stats) total += Global(*s).real();
    EXPECT_EQ(total, 11) << "exactly one stat rises";
    EXPECT_FALSE(B("instance_exists", {kiv::Var(entry, kv_self::id.id).get()}).truth());
    EXPECT_FALSE(B("instance_exists", {kiv::Var(card_, kv_self::id.id).get()}).truth());
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace

// ---- The dispatcher: each of its names pressed on a fresh card

namespace {

class CardDispatcher : public CardActions {
protected:
    void SetUp() override {
        CardActions::SetUp();
        QVObjectBase* transl = FirstInstance(kv_object::_transl);
        std::vector<kiv::Value> asset;
        for (int i = 0; i < 39; ++i) asset.push_back(("A" + std::to_string(i)).c_str());
        kiv::Var(transl, kv_self::trnsl_asset.id) = ArrayOf(asset);
        kiv::Var(transl, kv_self::trnsl_bandage.id) = ArrayOf({"BANDAGE", "", "", "", "Bandaged."});
        kiv::Var(transl, kv_self::trnsl_medicalkit.id) = ArrayOf({"MEDICAL KIT", "", "", "", "", "Stitched up."});
        kiv::Var(transl, kv_self::trnsl_upgrade_extra.id) = ArrayOf({"", "", "Therapy helps."});
        kiv::Var(transl, kv_self::trnsl_kiriesbag.id) = ArrayOf({"", "", "", "", "The bag hums."});
        for (const VariableRef* g : {&kv_global::funds, &kv_global::ally_kazumi, &kv_global::free_heal,
                                     &kv_global::maxstamina_mod, &kv_global::ruza_faith, &kv_global::ritual_knpha,
                                     &kv_global::upgrade_selftherapy, &kv_global::item_kiriesbag,
                                     &kv_global::spells_forgotten, &kv_global::backstory,
                                     &kv_global::upgrade_morbidinspiration, &kv_global::upgrade_partinggift})
            SetGlobal(*g, 0);
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::body, 10);
        std::vector<kiv::Value> marks(9, kiv::Value(""));
        std::vector<kiv::Value> rows(12, ArrayOf(marks));
        SetGlobal(kv_global::achiev, ArrayOf(rows));
        for (const VariableRef* s : {&kv_global::strength, &kv_global::perception, &kv_global::dexterity,
                                     &kv_global::knowledge, &kv_global::charisma})
            SetGlobal(*s, 2);
    }
    // The texts logged since the press, in order (the reports of scripts not
    // built yet left out).
    static std::vector<std::string> Logged() {
        std::vector<std::string> out;
        for (int i = 0; i < Count(kv_object::o_popup); ++i) {
            QVObjectBase* p = Instance_FindById(B("instance_find", {kv_object::o_popup, i}).int32());
            std::string text = Text(kiv::Var(p, kv_self::my_text.id).get());
            if (text.rfind("Not built yet", 0) != 0) out.push_back(text);
        }
        return out;
    }
    static bool Alive(QVObjectBase* o) { return B("instance_exists", {kiv::Var(o, kv_self::id.id).get()}).truth(); }
    static double Num(const VariableRef& ref) { return Global(ref).real(); }
};

TEST_F(CardDispatcher, EachNamePressedDoesItsActionOnce) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool cardStays, entryStays;
        std::vector<std::string> logged;
        std::function<void()> check;
    };
    auto nothing = [] {};
    const Case cases[] = {
        {"hide", nothing, false, true, {}, nothing},
        {"discard", [this] { Set(kv_self::item_equip_type, "D"); }, false, false, {}, nothing},
        {"storage",
         [this] {
             SetGlobal(kv_global::storage, B("array_create", {11, ""}));
             kiv::Var(Instance_FindById(Global(kv_global::item_taken).int32()), kv_self::spell_name.id) = "ROPE";
         },
         true, false, {"A24"}, [this] { EXPECT_EQ(Text(Global(kv_global::storage)[0]), "ROPE"); }},
        {"inspect",
         [this] {
             Set(kv_self::spell_description, ArrayOf({"Worn smooth.", "Worn smooth."}));
             Set(kv_self::description_sanity, false);
         },
         true, true, {},
         [this] {
             QVObjectBase* box = FirstInstance(kv_object::o_combat_message);
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(Text(kiv::Var(box, kv_self::my_text.id).get()), "Worn smooth.");
         }},
        {"throw", [this] { Set(kv_self::item_equip_type, "D"); }, true, false, {}, nothing},
        {"talk", nothing, true, true, {}, [this] { EXPECT_EQ(Count(kv_object::o_allytalk), 1); }},
        {"prick", nothing, false, false, {},
         [this] {
             EXPECT_EQ(Num(kv_global::maxstamina_mod), -1);
             EXPECT_EQ(Num(kv_global::body), 8);
             EXPECT_EQ(Count(kv_object::o_effect_bloodsplat), 1);
             QVObjectBase* box = FirstInstance(kv_object::o_combat_message);
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(Text(kiv::Var(box, kv_self::my_text.id).get()), "A27");
         }},
        {"treatment", [this] { SetGlobal(kv_global::funds, 1); }, false, false, {"A28"},
         [this] { EXPECT_EQ(Num(kv_global::funds), 0); }},
        {"strengthen", [this] { kiv::Var(hub_, kv_self::priest_check_faith.id) = -2; }, false, true, {},
         [this] {
             EXPECT_EQ(Num(kv_global::ruza_faith), 3);
             EXPECT_EQ(Num(kv_global::sanity), 9) << "3 + (-2) reason";
         }},
        {"doubt", [this] { kiv::Var(hub_, kv_self::priest_check_faith.id) = -2; }, false, true, {},
         [this] {
             EXPECT_EQ(Num(kv_global::ruza_faith), -3) << "nothing clamps it";
             EXPECT_EQ(Num(kv_global::sanity), 5) << "3 - (-2) reason";
         }},
        {"surgery",
         [this] {
             SetGlobal(kv_global::funds, 2);
             SetGlobal(kv_global::ally_kazumi, 1);
         },
         false, false, {"KAZUMI", "A30"}, [this] { EXPECT_EQ(Num(kv_global::funds), 1); }},
        {"sendagainst",
         [this] {
             QVObjectBase* enemy = Make(kv_object::parent_newcombat, 0, 0);
             kiv::Var(enemy, kv_self::enemy_name.id) = "THE HOUND";
             kiv::Var(enemy, kv_self::enemy_health.id) = 3;
             Set(kv_self::name, "JUNKO");
             Set(kv_self::damage, 4);
         },
         false, false, {"A31 JUNKO A32 THE HOUND A33", "A34 4 A35"},
         [this] {
             EXPECT_EQ(kiv::Var(FirstInstance(kv_object::parent_newcombat), kv_self::enemy_health.id).get().real(), -1);
             EXPECT_EQ(Count(kv_object::o_curtain_white), 1);
         }},
        {"freecurse", [this] { SetGlobal(kv_global::free_curse, 1); }, false, false, {},
         [this] {
             EXPECT_EQ(Num(kv_global::free_curse), 0);
             EXPECT_EQ(Count(kv_object::o_curtain_white), 1);
         }},
        {"kill",
         [this] {
             SetGlobal(kv_global::status_paranoia, 1);
             SetGlobal(kv_global::ritual_knpha, 1);
             kiv::Var(g_GlobalObject, kv_global::achiev.id).set(2, 5, "yes");
         },
         false, false, {"A36 ROPE A37", "RITUAL"},
         [this] {
             double total = 0;
             for (const VariableRef* s : {&kv_global::strength, &kv_global::perception, &kv_global::dexterity,
                                          &kv_global::knowledge, &kv_global::charisma})
                 total += Num(*s);
             EXPECT_EQ(total, 11) << "exactly one stat rises";
             EXPECT_EQ(Num(kv_global::sanity), 11);
             EXPECT_EQ(Text(Global(kv_global::achiev)[2][5]), "yes") << "already held: not announced again";
         }},
        {"letgo", nothing, false, false, {"ROPE goes their own way."}, nothing},
        {"forget",
         [this] {
             SetGlobal(kv_global::spells_forgotten, 4);
             kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(6, kv_switch::kSwitch6);
         },
         false, false, {"A38", "Achievement unlocked!"},
         [this] {
             EXPECT_EQ(Num(kv_global::spells_forgotten), 5);
             EXPECT_EQ(Num(kv_global::sanity), 11);
             EXPECT_EQ(Text(Global(kv_global::achiev)[11][4]), "yes") << "the fifth forgotten spell";
         }},
        {"sell",
         [this] {
             Set(kv_self::price, 7);
             SetGlobal(kv_global::funds, 0);
         },
         false, false, {}, [this] { EXPECT_EQ(Num(kv_global::funds), 3) << "half the price, rounded down"; }},
        {"bandage",
         [this] {
             for (int i = 0; i < 2; ++i)
                 kiv::Var(Make(kv_object::o_item_small, 511, 0), kv_self::spell_name.id) = "BANDAGE";
             RunFrames(1);
         },
         false, false, {"Bandaged."},
         [this] {
             int left = 0;
             for (int i = 0; i < Count(kv_object::o_item_small); ++i) {
                 QVObjectBase* e = Instance_FindById(B("instance_find", {kv_object::o_item_small, i}).int32());
                 left += Text(kiv::Var(e, kv_self::spell_name.id).get()) == "BANDAGE";
             }
             EXPECT_EQ(left, 1) << "exactly one bandage used up";
                      }},
        {"medicalkit",
         [this] {
             SetGlobal(kv_global::free_heal, 1);
             kiv::Var(Make(kv_object::o_item_small, 511, 0), kv_self::spell_name.id) = "MEDICAL KIT";
             RunFrames(1);
         },
         false, false, {"Bandaged."},
         [this] {
             EXPECT_EQ(Num(kv_global::free_heal), 0);
             EXPECT_EQ(Count(kv_object::o_item_small), 1) << "a free heal pays; the kit stays";
         }},
    };
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    kiv::Var(transl, kv_self::ally00.id) = ArrayOf({"gives you a keepsake.", "goes their own way."});
    for (const VariableRef* a : {&kv_self::ally04, &kv_self::ally06, &kv_self::ally07})
        kiv::Var(transl, a->id) = ArrayOf({"SOMEONE ELSE"});
    for (const Case& c : cases) {
        B("instance_destroy", {kv_object::o_popup});
        B("instance_destroy", {kv_object::o_combat_message});
        B("instance_destroy", {kv_object::parent_newcombat});
        B("instance_destroy", {kv_object::o_curtain_white});
        B("instance_destroy", {kv_object::o_effect_bloodsplat});
        B("instance_destroy", {kv_object::o_item_small});
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::body, 10);
        SetGlobal(kv_global::status_paranoia, 0);
        SetGlobal(kv_global::ruza_faith, 0);
        card_ = Make(kv_object::o_item, 16, 16);
        Set(kv_self::spell_name, "ROPE");
        Set(kv_self::illicit, false);
        Set(kv_self::is_book, "");
        QVObjectBase* entry = Make(kv_object::o_perk_small, 569, 0);
        SetGlobal(kv_global::item_taken, kiv::Var(entry, kv_self::id.id).get());
        SetGlobal(kv_global::item_taken_acc, "");
        SetGlobal(kv_global::item_taken_sml, "");
        c.arrange();
        Set(kv_self::thing_pressed, c.name);
        kv_pending::ForgetReported();
        Lines().clear();
        B("instance_destroy", {kv_object::o_popup});
        Run(kiv_Script_small_card_genericoptions, {}, card_);
        EXPECT_EQ(Text(kiv::Var(card_, kv_self::thing_pressed.id).get()), "") << c.name << ": the press is cleared";
        EXPECT_EQ(Alive(card_), c.cardStays) << c.name;
        EXPECT_EQ(Alive(entry), c.entryStays) << c.name;
        std::vector<std::string> logged = Logged();
        if (c.logged.size() == 2 && c.logged[0] == "KAZUMI") {
            ASSERT_EQ(logged.size(), 2u) << c.name;
            EXPECT_EQ(logged[0], Text(Run(kiv_Script_scrScript, {626, Global(kv_global::LOC_small)})) + " " +
                                     Text(Run(kiv_Script_scrScript, {615, Global(kv_global::LOC_small)})));
            EXPECT_EQ(logged[1], c.logged[1]);
        } else if (c.logged.size() == 2 && c.logged[1] == "RITUAL") {
            ASSERT_EQ(logged.size(), 2u) << c.name;
            EXPECT_EQ(logged[0], c.logged[0]);
            EXPECT_EQ(logged[1], Text(Run(kiv_Script_scrScript, {175, Global(kv_global::LOC_cbt)})));
        } else {
            EXPECT_EQ(logged, c.logged) << c.name;
        }
        c.check();
        std::vector<std::string> errs = ScriptErrors();
        EXPECT_TRUE(errs.empty()) << c.name << ": " << (errs.empty() ? "" : errs.front());
        errors().clear();
    }
}

TEST_F(CardDispatcher, NamesNotItsOwnAndRefusedPaymentsChangeNothing) {
    QVObjectBase* entry = Make(kv_object::o_perk_small, 569, 0);
    SetGlobal(kv_global::item_taken, kiv::Var(entry, kv_self::id.id).get());
    // Names the card's own handler or nobody answers; an empty press.
    for (const char* name : {"", "use", "equip", "cast", "aura_free", "athyola"}) {
        Set(kv_self::thing_pressed, name);
        Lines().clear();
        Run(kiv_Script_small_card_genericoptions, {}, card_);
        EXPECT_EQ(Text(kiv::Var(card_, kv_self::thing_pressed.id).get()), name) << "left for the card's own handler";
        EXPECT_TRUE(Alive(card_)) << name;
    }
    // Not enough funds: the refusal, nothing paid, the card stays open.
    struct Refusal {
        const char* name;
        double funds;
    };
    for (const Refusal& r : {Refusal{"treatment", 0}, Refusal{"surgery", 1}}) {
        B("instance_destroy", {kv_object::o_popup});
        SetGlobal(kv_global::funds, r.funds);
        Set(kv_self::thing_pressed, r.name);
        Run(kiv_Script_small_card_genericoptions, {}, card_);
        EXPECT_EQ(Num(kv_global::funds), r.funds) << r.name;
        EXPECT_TRUE(Alive(card_)) << r.name;
        EXPECT_TRUE(Alive(entry)) << r.name;
        EXPECT_EQ(Logged(), std::vector<std::string>{"A29"}) << r.name;
    }
    // An illicit card is not sold; without the developer switch the fifth
    // forgotten spell unlocks nothing.
    Set(kv_self::illicit, 1);
    Set(kv_self::thing_pressed, "sell");
    kv_pending::ForgetReported();
    Lines().clear();
    Run(kiv_Script_small_card_genericoptions, {}, card_);
    EXPECT_FALSE(HasLine("small_card_sell"));
    EXPECT_TRUE(Alive(card_));
    SetGlobal(kv_global::spells_forgotten, 4);
    kiv::Var(g_GlobalObject, kv_global::vormelin.id).set(6, 0);
    Set(kv_self::thing_pressed, "forget");
    Run(kiv_Script_small_card_genericoptions, {}, card_);
    EXPECT_EQ(Num(kv_global::spells_forgotten), 5);
    EXPECT_FALSE(HasLine("achievement_unlock"));
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace
