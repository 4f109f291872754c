// The action panel under an open card: which actions a card offers by its
// kind and the state of the run (combat, the hospital, free heals and
// curses, paranoia, the demo edition, an empty inspection text), and the
// help line for the button under the pointer on a card at (16, 16).
#include <set>

#include "RealGame.h"
#include "game/PendingReport.h"

namespace {

class CardActions : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        B("instance_destroy", {kv_object::omenu_front});
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::device, 99);
        for (const VariableRef* g : {&kv_global::free_spell, &kv_global::free_heal, &kv_global::free_curse,
                                     &kv_global::item_medicalkit, &kv_global::item_bandage, &kv_global::chosen_god,
                                     &kv_global::status_paranoia, &kv_global::vekdemo})
            SetGlobal(*g, 0);
        QVObjectBase* transl = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl, nullptr);
        std::vector<kiv::Value> help;
        for (int i = 0; i < 24; ++i) help.push_back(("H" + std::to_string(i)).c_str());
        kiv::Var(transl, kv_self::trnsl_asset.id) = Array(help);
        std::vector<kiv::Value> misc(9, kiv::Value(""));
        misc[7] = "STRENGTHEN";
        misc[8] = "DOUBT";
        kiv::Var(transl, kv_self::dec_misc.id) = Array(misc);
        kiv::Var(transl, kv_self::ally22.id) = Array({"JUNKO"});
        hub_ = Make(kv_object::o_newgod, 512, 0);
        ASSERT_NE(hub_, nullptr);
        kiv::Var(hub_, kv_self::alarm.id).set(0, -1);
        kiv::Var(hub_, kv_self::priest_check_faith.id) = 0;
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
    void TearDown() override {
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
    }
    static kiv::Value Array(const std::vector<kiv::Value>& items) {
        kiv::Value a = B("array_create", {0});
        for (const kiv::Value& item : items) B("array_push", {a, item});
        return a;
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
    EXPECT_TRUE(ScriptErrors().empty());
}

}  // namespace
