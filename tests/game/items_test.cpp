// Equipping and using items, as the open item card does it: the slots and
// the item list's bookkeeping over a sequence of equips, the take-back of
// the previous item's changes, the refusal in a fight, each use's ending by
// item and state, the opening of a full card from the list, and the
// bestiary's end-of-run record.
#include "CardGame.h"
#include "game/ProgressTokens.h"
#include "game/PendingReport.h"

void kiv_Object_o_item_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class Items : public CardGame {
protected:
    void SetUp() override {
        CardGame::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartTheRun());
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::backstory, 0);
        SetGlobal(kv_global::ouioui, "");
        SetGlobal(kv_global::cigarettes, 5);
        // The run's empty slots.
        SetGlobal(kv_global::item_eq_name, "No Weapon");
        SetGlobal(kv_global::item_acc_name, "Nothing");
        SetGlobal(kv_global::item_sml_name, "Nothing");
        for (const VariableRef* g : {&kv_global::item_eq_card, &kv_global::item_acc_card, &kv_global::item_sml_card,
                                     &kv_global::item_taken, &kv_global::item_taken_acc, &kv_global::item_taken_sml})
            SetGlobal(*g, "");
        for (const VariableRef* g :
             {&kv_global::item_hidden, &kv_global::item_hidden_acc, &kv_global::item_hidden_sml,
              &kv_global::item_eq_strength, &kv_global::item_eq_luck, &kv_global::item_acc_knowledge,
              &kv_global::item_acc_perception, &kv_global::item_acc_reason, &kv_global::item_acc_stamina,
              &kv_global::item_sml_charisma, &kv_global::item_sml_luck, &kv_global::item_sml_strength,
              &kv_global::item_sml_dexterity, &kv_global::item_sml_perception, &kv_global::item_sml_faith,
              &kv_global::item_sml_reason, &kv_global::item_sml_doom, &kv_global::item_sml_special,
              &kv_global::status_faceless, &kv_global::upgrade_fasthands, &kv_global::doom, &kv_global::strength,
              &kv_global::luck, &kv_global::knowledge, &kv_global::perception, &kv_global::funds,
              &kv_global::experience, &kv_global::ammo})
            SetGlobal(*g, 0);
        SetGlobal(kv_global::item_eq_attack, ArrayOf({0, "PUNCH", "KICK"}));
        SetGlobal(kv_global::item_eq_firearm, ArrayOf({0, 0}));
        ASSERT_NO_FATAL_FAILURE(FindTheTextObject());
        // The texts the scripts log, each naming itself.
        struct Named {
            const VariableRef& array;
            const char* name;
        };
        const Named named[] = {
            {kv_self::combat_swap, "combat_swap"}, {kv_self::combat_moveenemy, "combat_moveenemy"},
            {kv_self::combat_enemydead, "combat_enemydead"}, {kv_self::trnsl_holycandle, "trnsl_holycandle"},
            {kv_self::trnsl_salt, "trnsl_salt"}, {kv_self::trnsl_filmroll, "trnsl_filmroll"},
            {kv_self::trnsl_prescription, "trnsl_prescription"}, {kv_self::trnsl_pocketknife, "trnsl_pocketknife"},
            {kv_self::trnsl_nicering, "trnsl_nicering"}, {kv_self::trnsl_blackhair, "trnsl_blackhair"},
            {kv_self::trnsl_vanitymirror, "trnsl_vanitymirror"}, {kv_self::popup_newcard, "popup_newcard"},
            {kv_self::e57_setup, "e57_setup"},
        };
        for (const Named& a : named) {
            std::vector<kiv::Value> texts;
            for (int k = 0; k < 8; ++k) texts.push_back((std::string(a.name) + "[" + std::to_string(k) + "]").c_str());
            kiv::Var(transl_, a.array.id) = ArrayOf(texts);
        }
        kiv::Var(transl_, kv_self::trnsl_sewingkit.id) = ArrayOf({"SEWING KIT"});
        ASSERT_NO_FATAL_FAILURE(MakeTheHub());
        B("instance_destroy", {kv_object::o_popup});
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    }
    static kiv::Value IdOf(QVObjectBase* o) { return kiv::Var(o, kv_self::id.id).get(); }
    static bool Alive(QVObjectBase* o) { return B("instance_exists", {IdOf(o)}).truth(); }
    static double N(const VariableRef& ref) { return Global(ref).real(); }
    static std::string S(const VariableRef& ref) { return Text(Global(ref)); }

    // An item list entry at row y.
    QVObjectBase* Entry(const char* name, double y) {
        QVObjectBase* e = Make(kv_object::o_item_small, 513, y);
        kiv::Var(e, kv_self::spell_name.id) = name;
        kiv::Var(e, kv_self::y.id) = y;
        kiv::Var(e, kv_self::visible.id) = true;
        return e;
    }
    // An open card of item `number`, its fields as its set-up leaves them.
    QVObjectBase* Card(int32_t object, int number, const char* name) {
        QVObjectBase* c = Make(object, 16, 16);
        kiv::Var(c, kv_self::numer.id) = number;
        kiv::Var(c, kv_self::item_name.id) = name;
        kiv::Var(c, kv_self::spell_name.id) = name;
        kiv::Var(c, kv_self::item_sound.id) = 26;
        kiv::Var(c, kv_self::my_damage.id) = number % 7 + 2;
        kiv::Var(c, kv_self::my_speed.id) = 80 + number % 9;
        kiv::Var(c, kv_self::my_chance.id) = 60 + number % 5;
        kiv::Var(c, kv_self::my_boost.id) = "str";
        kiv::Var(c, kv_self::type.id) = "blunt";
        kiv::Var(c, kv_self::my_firearmdamage.id) = 12;
        kiv::Var(c, kv_self::thing_pressed.id) = "equip";
        kiv::Var(c, kv_self::item_image.id) = 3;
        return c;
    }
    // The card opened from `from` (an entry or the hub) for its slot kind.
    void OpenedFrom(const VariableRef& taken, QVObjectBase* from) {
        for (const VariableRef* g : {&kv_global::item_taken, &kv_global::item_taken_acc, &kv_global::item_taken_sml})
            SetGlobal(*g, g == &taken ? IdOf(from) : kiv::Value(""));
    }
    void Equip(QVObjectBase* card) { Run(kiv_Script_script_item_equip, {V(card, kv_self::numer)}, card); }
    void Use(QVObjectBase* card) { Run(kiv_Script_script_item_use, {V(card, kv_self::numer)}, card); }
    // The log lines written, oldest first, then forgotten.
    std::vector<std::string> Logged() {
        std::vector<std::string> out;
        int n = Count(kv_object::o_popup);
        for (int i = 0; i < n; ++i) out.push_back(Text(Of(B("instance_find", {kv_object::o_popup, i}), my_text).get()));
        B("instance_destroy", {kv_object::o_popup});
        return out;
    }
    static std::string Joined(const std::vector<std::string>& lines) {
        std::string out;
        for (const std::string& l : lines) out += (out.empty() ? "" : " / ") + l;
        return out;
    }
    QVObjectBase* Fight(const char* type, double health) {
        B("instance_destroy", {kv_object::parent_newcombat});
        QVObjectBase* enemy = Make(kv_object::parent_newcombat, 0, 0);
        kiv::Var(enemy, kv_self::enemy_type.id) = type;
        kiv::Var(enemy, kv_self::enemy_health.id) = health;
        kiv::Var(enemy, kv_self::enemy_power.id) = 20;
        kiv::Var(enemy, kv_self::combat_tutorial.id) = 0;
        kiv::Var(enemy, kv_self::enemy_name.id) = "SOMEONE";
        return enemy;
    }

};

// ---- Equipping

TEST_F(Items, WeaponsFromTheListSwapTheirEntriesAndCountOnlyTheFirst) {
    QVObjectBase* bat = Entry("WOODEN BAT", 0);
    QVObjectBase* shovel = Entry("SHOVEL", 18);
    SetGlobal(kv_global::items, 2);

    QVObjectBase* card = Card(kv_object::itm_060_woodenbat, 60, "WOODEN BAT");
    OpenedFrom(kv_global::item_taken, bat);
    Equip(card);
    EXPECT_EQ(N(kv_global::items), 1);
    EXPECT_EQ(Global(kv_global::item_eq_card).real(), IdOf(bat).real());
    EXPECT_EQ(Global(kv_global::item_hidden).real(), IdOf(bat).real());
    EXPECT_EQ(V(bat, kv_self::y).real(), -554);
    EXPECT_FALSE(V(bat, kv_self::visible).truth());
    EXPECT_EQ(V(bat, kv_self::hidden).real(), 1);
    EXPECT_EQ(S(kv_global::item_eq_name), "WOODEN BAT");
    EXPECT_EQ(Text(Global(kv_global::item_eq_attack)[1]) + Text(Global(kv_global::item_eq_attack)[2]), "BASHBASH");
    EXPECT_EQ(N(kv_global::item_eq_damage), 60 % 7 + 2);
    EXPECT_EQ(N(kv_global::item_eq_time), 80 + 60 % 9);
    EXPECT_EQ(S(kv_global::item_eq_type), "blunt");
    EXPECT_EQ(Global(kv_global::item_eq_firearm)[0].real(), 0);
    EXPECT_EQ(Alarm(card, 3), 1);  // the card closes a step later
    EXPECT_TRUE(Logged().empty());

    QVObjectBase* second = Card(kv_object::itm_086_shovel, 86, "SHOVEL");
    OpenedFrom(kv_global::item_taken, shovel);
    Equip(second);
    EXPECT_EQ(N(kv_global::items), 1);
    EXPECT_EQ(V(bat, kv_self::y).real(), 0);
    EXPECT_TRUE(V(bat, kv_self::visible).truth());
    EXPECT_EQ(V(bat, kv_self::hidden).real(), 0);
    EXPECT_EQ(Alarm(bat, 0), 1);
    EXPECT_EQ(V(shovel, kv_self::y).real(), 18 - 554);
    EXPECT_EQ(Global(kv_global::item_hidden).real(), IdOf(shovel).real());
    EXPECT_EQ(S(kv_global::item_eq_name), "SHOVEL");
    EXPECT_TRUE(Logged().empty());
}

TEST_F(Items, AnAccessoryOverAnAccessoryReturnsWhereItWasAndTakesBackItsGain) {
    QVObjectBase* camera = Entry("CAMERA", 36);
    QVObjectBase* light = Entry("FLASHLIGHT", 54);
    SetGlobal(kv_global::items, 2);
    SetGlobal(kv_global::knowledge, 3);
    SetGlobal(kv_global::perception, 2);
    QVObjectBase* card = Card(kv_object::itm_002_camera, 2, "CAMERA");
    OpenedFrom(kv_global::item_taken_acc, camera);
    Equip(card);
    EXPECT_EQ(N(kv_global::knowledge), 4);
    EXPECT_EQ(N(kv_global::item_acc_knowledge), 1);
    EXPECT_EQ(V(camera, kv_self::y).real(), 36 - 500);
    EXPECT_EQ(N(kv_global::items), 1);

    QVObjectBase* next = Card(kv_object::itm_018_flashlight, 18, "FLASHLIGHT");
    OpenedFrom(kv_global::item_taken_acc, light);
    Equip(next);
    EXPECT_EQ(V(camera, kv_self::y).real(), 36);  // exactly where it was
    EXPECT_TRUE(V(camera, kv_self::visible).truth());
    EXPECT_EQ(N(kv_global::knowledge), 3);
    EXPECT_EQ(N(kv_global::item_acc_knowledge), 0);
    EXPECT_EQ(N(kv_global::perception), 3);
    EXPECT_EQ(N(kv_global::item_acc_perception), 1);
    EXPECT_EQ(S(kv_global::item_acc_name), "FLASHLIGHT");
    EXPECT_EQ(N(kv_global::items), 1);
}

TEST_F(Items, EquippingFromTheHubLogsInsteadOfMovingEntries) {
    QVObjectBase* bat = Entry("WOODEN BAT", 0);
    SetGlobal(kv_global::items, 1);
    std::string row555 = Text(Run(kiv_Script_scrScript, {555, Global(kv_global::LOC_small)}));
    struct Case {
        double language;
        int32_t object;
        int number;
        const VariableRef& taken;
        const char* end;
    };
    const Case cases[] = {
        {0, kv_object::itm_060_woodenbat, 60, kv_global::item_taken, "."},
        {1, kv_object::itm_060_woodenbat, 60, kv_global::item_taken, "。"},
        {1, kv_object::itm_061_map, 61, kv_global::item_taken_sml, "."},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::language, c.language);
        QVObjectBase* card = Card(c.object, c.number, "WOODEN BAT");
        OpenedFrom(c.taken, hub_);
        Equip(card);
        EXPECT_EQ(Joined(Logged()), row555 + " WOODEN BAT" + c.end);
        EXPECT_EQ(V(bat, kv_self::y).real(), 0);
        EXPECT_TRUE(V(bat, kv_self::visible).truth());
        EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "");
    }
    EXPECT_EQ(Global(kv_global::item_eq_card).real(), IdOf(hub_).real());
    EXPECT_EQ(Global(kv_global::item_hidden).real(), 0);
}

TEST_F(Items, DiscardingTheEquippedWeaponFromTheHubEmptiesTheSlot) {
    QVObjectBase* wrench = Entry("MONKEY WRENCH", 0);
    SetGlobal(kv_global::items, 1);
    SetGlobal(kv_global::strength, 3);
    QVObjectBase* card = Card(kv_object::itm_121_monkeywrench, 121, "MONKEY WRENCH");
    OpenedFrom(kv_global::item_taken, wrench);
    Equip(card);
    EXPECT_EQ(N(kv_global::strength), 2);
    EXPECT_EQ(N(kv_global::item_eq_strength), -1);
    EXPECT_EQ(N(kv_global::items), 0);

    // Opened again from the hub's display and thrown away.
    QVObjectBase* again = Card(kv_object::itm_121_monkeywrench, 121, "MONKEY WRENCH");
    kiv::Var(again, kv_self::item_equip_type.id) = "A";
    kiv::Var(again, kv_self::is_book.id) = "";
    OpenedFrom(kv_global::item_taken, hub_);
    Run(kiv_Script_small_card_discard, {}, again);
    EXPECT_FALSE(Alive(wrench));
    EXPECT_EQ(N(kv_global::items), 0);  // counted back, then its entry's going takes it off
    EXPECT_EQ(S(kv_global::item_eq_name), "No Weapon");
    EXPECT_EQ(Text(Global(kv_global::item_eq_attack)[1]), "PUNCH");
    EXPECT_EQ(S(kv_global::item_eq_type), "blunt");
    EXPECT_EQ(N(kv_global::strength), 3);
    EXPECT_EQ(N(kv_global::item_eq_strength), 0);
}

TEST_F(Items, InAFightOnlyTheQuickWeaponsOrFastHandsEquip) {
    QVObjectBase* enemy = Fight("human", 20);
    kiv::Var(enemy, kv_self::combat_tutorial.id) = 3;
    struct Case {
        int32_t object;
        int number;
        double fastHands;
        bool equips;
    };
    const Case cases[] = {
        {kv_object::itm_001_steakknife, 1, 0, false},   {kv_object::itm_063_woodenstick, 63, 0, true},
        {kv_object::itm_119_brick, 119, 0, true},       {kv_object::itm_130_ritualmaskpumpkin, 130, 0, true},
        {kv_object::itm_002_camera, 2, 0, false},       {kv_object::itm_001_steakknife, 1, 1, true},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::upgrade_fasthands, c.fastHands);
        SetGlobal(kv_global::item_eq_name, "No Weapon");
        SetGlobal(kv_global::item_acc_name, "Nothing");
        QVObjectBase* card = Card(c.object, c.number, "GEAR");
        OpenedFrom(c.number == 2 || c.number == 130 ? kv_global::item_taken_acc : kv_global::item_taken, Entry("GEAR", 90));
        Equip(card);
        const bool equipped = S(kv_global::item_eq_name) == "GEAR" || S(kv_global::item_acc_name) == "GEAR";
        EXPECT_EQ(equipped, c.equips) << c.number << " fast hands " << c.fastHands;
        EXPECT_EQ(Joined(Logged()), c.equips ? "" : "combat_swap[0]") << c.number;
        EXPECT_EQ(Alarm(card, 3), c.equips ? 1 : -1) << c.number;
        EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "");
    }
    // The tutorial's step 3 moved on with the first weapon, not before.
    EXPECT_EQ(V(enemy, kv_self::combat_tutorial).real(), 4);
}

TEST_F(Items, EachSlotTakesBackThePreviousItemsChanges) {
    struct Step {
        int32_t object;
        int number;
        const VariableRef& taken;
        double doom, strength, luck, smlDoom;
    };
    SetGlobal(kv_global::doom, 20);
    SetGlobal(kv_global::strength, 2);
    SetGlobal(kv_global::luck, 1);
    const Step steps[] = {
        {kv_object::itm_085_ancientring, 85, kv_global::item_taken_sml, 25, 3, 1, 5},
        {kv_object::itm_098_gruesometotem, 98, kv_global::item_taken_sml, 10, 2, 1, -10},
        {kv_object::itm_055_luckyearrings, 55, kv_global::item_taken_sml, 20, 2, 3, 0},
        {kv_object::itm_147_aikosplush, 147, kv_global::item_taken_sml, 20, 2, -1, 0},
        {kv_object::itm_132_luckybat, 132, kv_global::item_taken, 20, 2, 1, 0},  // the plush stays worn
        {kv_object::itm_060_woodenbat, 60, kv_global::item_taken, 20, 2, -1, 0},  // the bat's 2 taken back
        {kv_object::itm_061_map, 61, kv_global::item_taken_sml, 20, 2, 1, 0},      // the plush's -2 taken back
    };
    for (const Step& s : steps) {
        QVObjectBase* card = Card(s.object, s.number, "THING");
        OpenedFrom(s.taken, Entry("THING", 0));
        Equip(card);
        EXPECT_EQ(N(kv_global::doom), s.doom) << s.number;
        EXPECT_EQ(N(kv_global::strength), s.strength) << s.number;
        EXPECT_EQ(N(kv_global::luck), s.luck) << s.number;
        EXPECT_EQ(N(kv_global::item_sml_doom), s.smlDoom) << s.number;
    }
    // The demon mask's limits go with the next accessory; the amulet's
    // reason is taken back by the accessory's clear.
    Equip([&] { QVObjectBase* c = Card(kv_object::itm_113_demonmask, 113, "MASK");
                OpenedFrom(kv_global::item_taken_acc, Entry("MASK", 0)); return c; }());
    EXPECT_EQ(N(kv_global::item_acc_maxstamina), -4);
    EXPECT_EQ(N(kv_global::item_acc_extradamage), 1);
    Equip([&] { QVObjectBase* c = Card(kv_object::itm_005_kendohelmet, 5, "HELMET");
                OpenedFrom(kv_global::item_taken_acc, Entry("HELMET", 0)); return c; }());
    EXPECT_EQ(N(kv_global::item_acc_maxstamina), 0);
    EXPECT_EQ(N(kv_global::item_acc_extradamage), 0);
    EXPECT_EQ(S(kv_global::item_acc_name), "HELMET");
}

TEST_F(Items, TheCrestfallenMaskLeavesTheFacelessStatusOnlyOnce) {
    for (double faceless : {0.0, 1.0}) {
        // The last round's entry goes first: its status ends as it goes.
        B("instance_destroy", {kv_object::o_status_small});
        SetGlobal(kv_global::status_faceless, faceless);
        SetGlobal(kv_global::doom, 30);
        QVObjectBase* mask = Card(kv_object::itm_090_crestfallenmask, 90, "MASK");
        OpenedFrom(kv_global::item_taken_sml, Entry("MASK", 0));
        Equip(mask);
        EXPECT_EQ(N(kv_global::doom), 20);
        EXPECT_EQ(N(kv_global::item_sml_special), 1);
        Logged();
        QVObjectBase* map = Card(kv_object::itm_061_map, 61, "MAP");
        OpenedFrom(kv_global::item_taken_sml, Entry("MAP", 18));
        Equip(map);
        EXPECT_EQ(N(kv_global::doom), 30) << faceless;
        EXPECT_EQ(N(kv_global::item_sml_special), 0);
        EXPECT_EQ(Count(kv_object::o_status_small), faceless == 0 ? 1 : 0);
        std::vector<std::string> lines = Logged();
        EXPECT_EQ(lines.size(), faceless == 0 ? 1u : 0u) << Joined(lines);
        if (!lines.empty()) {
            EXPECT_EQ(lines[0].substr(0, 16), "popup_newcard[1]");
        }
    }
}

TEST_F(Items, AnItemWithoutAnEquipBranchOnlyAcknowledges) {
    QVObjectBase* suit = Card(kv_object::itm_014_humansuit, 14, "HUMAN SUIT");
    OpenedFrom(kv_global::item_taken_acc, Entry("HUMAN SUIT", 0));
    Equip(suit);
    EXPECT_EQ(S(kv_global::item_acc_name), "Nothing");
    EXPECT_EQ(Text(V(suit, kv_self::thing_pressed)), "");
    EXPECT_TRUE(Alive(suit));
    EXPECT_EQ(Alarm(suit, 3), -1);
}

// ---- Using

TEST_F(Items, FightItemsActByEnemyAndRefuseOutsideAFight) {
    struct Case {
        int32_t object;
        int number;
        const char* type;  // nullptr: no fight
        double health, canRun;
        double healthAfter, doomAfter;
        const char* logged;
        bool cardStays, entryStays;
    };
    std::string s143 = Text(Run(kiv_Script_scrScript, {143, Global(kv_global::LOC_small)}));
    std::string s144 = Text(Run(kiv_Script_scrScript, {144, Global(kv_global::LOC_small)}));
    std::string c135 = Text(Run(kiv_Script_scrScript, {135, Global(kv_global::LOC_spl)}));
    std::string c136 = Text(Run(kiv_Script_scrScript, {136, Global(kv_global::LOC_spl)}));
    std::string c137 = Text(Run(kiv_Script_scrScript, {137, Global(kv_global::LOC_spl)}));
    const std::string plant = s143 + " / " + s144;
    const Case cases[] = {
        {kv_object::itm_017_flaregun, 17, "plant", 20, 0, 12, 10, plant.c_str(), false, false},
        {kv_object::itm_017_flaregun, 17, "eldritch", 20, 0, 12, 10, plant.c_str(), false, false},
        {kv_object::itm_017_flaregun, 17, "human", 20, 0, 18, 10, s143.c_str(), false, false},
        {kv_object::itm_017_flaregun, 17, nullptr, 0, 0, 0, 10, "combat_moveenemy[0]", true, true},
        {kv_object::itm_124_handcuffs, 124, "human", 12, 0, 0, 10, c135.c_str(), false, false},
        {kv_object::itm_124_handcuffs, 124, "human", 13, 0, 13, 10, c136.c_str(), false, true},
        {kv_object::itm_124_handcuffs, 124, "ghost", 5, 0, 5, 10, c137.c_str(), false, true},
        {kv_object::itm_066_salt, 66, "ghost", 10, 0, 2, 10, "trnsl_salt[4]", false, false},
        {kv_object::itm_066_salt, 66, "ghost", 0, 0, 0, 10, "combat_enemydead[0]", true, true},
        {kv_object::itm_066_salt, 66, "human", 0, 0, 0, 10, "trnsl_holycandle[4]", true, true},
        {kv_object::itm_053_pocketknife, 53, "human", 10, 0, 10, 10, "trnsl_pocketknife[5]", false, true},
        {kv_object::itm_053_pocketknife, 53, "human", 10, 1, 0, 6, "trnsl_pocketknife[4]", false, false},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::doom, 10);
        B("instance_destroy", {kv_object::parent_newcombat});
        QVObjectBase* enemy = nullptr;
        if (c.type) {
            enemy = Fight(c.type, c.health);
            kiv::Var(enemy, kv_self::can_run.id) = c.canRun == 1;
        }
        QVObjectBase* entry = Entry("THING", 0);
        QVObjectBase* card = Card(c.object, c.number, "THING");
        OpenedFrom(kv_global::item_taken, entry);
        Use(card);
        const std::string what = std::to_string(c.number) + " vs " + (c.type ? c.type : "nothing");
        if (enemy) {
            EXPECT_EQ(V(enemy, kv_self::enemy_health).real(), c.healthAfter) << what;
        }
        EXPECT_EQ(N(kv_global::doom), c.doomAfter) << what;
        EXPECT_EQ(Joined(Logged()), c.logged) << what;
        EXPECT_EQ(Alive(card), c.cardStays) << what;
        EXPECT_EQ(Alive(entry), c.entryStays) << what;
        if (c.number == 53 && c.canRun == 1) {
            EXPECT_EQ(V(enemy, kv_self::runner).real(), 310);
            EXPECT_EQ(V(enemy, kv_self::enemy_run).real(), 1);
            EXPECT_EQ(Text(V(enemy, kv_self::enemy_reward)), "");
        }
    }
}

TEST_F(Items, UsesEndByTheirRowAndTheFunds) {
    struct Case {
        int32_t object;
        int number;
        double funds;
        double fundsAfter, experienceAfter;
        const char* logged;
        bool cardStays, entryStays;
    };
    const Case cases[] = {
        {kv_object::itm_150_filmroll, 150, 2, 1, 10, "trnsl_filmroll[4]", false, true},
        {kv_object::itm_150_filmroll, 150, 1, 0, 10, "trnsl_filmroll[4] / trnsl_filmroll[5]", false, true},
        {kv_object::itm_150_filmroll, 150, 0, 0, 0, "trnsl_filmroll[5]", false, true},
        {kv_object::itm_062_prescription, 62, 3, 3, 0, "trnsl_prescription[7]", false, true},
        {kv_object::itm_062_prescription, 62, 4, 0, 0, "trnsl_prescription[5] / trnsl_prescription[6]", false, false},
        {kv_object::itm_004_nicering, 4, 0, 2, 0, "trnsl_nicering[4]", false, false},
        {kv_object::itm_001_steakknife, 1, 0, 0, 0, "", true, true},  // no use: the card stays open
        {kv_object::itm_104_extraammo, 104, 0, 0, 0, "", false, false},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::funds, c.funds);
        SetGlobal(kv_global::experience, 0);
        QVObjectBase* entry = Entry("THING", 0);
        QVObjectBase* card = Card(c.object, c.number, "THING");
        kiv::Var(card, kv_self::thing_pressed.id) = "use";
        OpenedFrom(kv_global::item_taken, entry);
        Use(card);
        EXPECT_EQ(N(kv_global::funds), c.fundsAfter) << c.number << " with " << c.funds;
        EXPECT_EQ(N(kv_global::experience), c.experienceAfter) << c.number;
        EXPECT_EQ(Joined(Logged()), c.logged) << c.number << " with " << c.funds;
        EXPECT_EQ(Alive(card), c.cardStays) << c.number;
        EXPECT_EQ(Alive(entry), c.entryStays) << c.number;
        if (Alive(card)) {
            EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "");
        }
    }
    EXPECT_EQ(N(kv_global::ammo), 3);
}

TEST_F(Items, TheNiceRingWornGivesUpItsSlotWhenUsed) {
    QVObjectBase* entry = Entry("NICE RING", 0);
    SetGlobal(kv_global::items, 1);
    SetGlobal(kv_global::charisma, 2);
    QVObjectBase* ring = Card(kv_object::itm_004_nicering, 4, "NICE RING");
    OpenedFrom(kv_global::item_taken_sml, entry);
    Equip(ring);
    EXPECT_EQ(N(kv_global::charisma), 3);
    EXPECT_EQ(N(kv_global::items), 0);
    // Used from the hub's display: the hidden entry goes, the slot empties.
    QVObjectBase* again = Card(kv_object::itm_004_nicering, 4, "NICE RING");
    OpenedFrom(kv_global::item_taken, hub_);
    SetGlobal(kv_global::item_taken_sml, IdOf(hub_));
    Use(again);
    EXPECT_FALSE(Alive(entry));
    EXPECT_FALSE(Alive(again));
    EXPECT_EQ(N(kv_global::items), 0);
    EXPECT_EQ(S(kv_global::item_sml_name), "Nothing");
    EXPECT_EQ(N(kv_global::charisma), 2);
    EXPECT_EQ(N(kv_global::funds), 2);
}

TEST_F(Items, TheBlackHairTakesOnlyTheFirstSewingKit) {
    QVObjectBase* kitA = Entry("SEWING KIT", 0);
    QVObjectBase* kitB = Entry("SEWING KIT", 18);
    QVObjectBase* hair = Entry("BLACK HAIR", 36);
    SetGlobal(kv_global::item_sewingkit, 2);
    QVObjectBase* card = Card(kv_object::itm_093_blackhair, 93, "BLACK HAIR");
    OpenedFrom(kv_global::item_taken, hair);
    Use(card);
    EXPECT_NE(Alive(kitA), Alive(kitB));
    EXPECT_FALSE(Alive(hair));
    EXPECT_FALSE(Alive(card));
    std::vector<std::string> lines = Logged();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "trnsl_blackhair[4]");

    // Without a kit the hair stays and says so.
    B("instance_destroy", {kv_object::o_item_small});
    SetGlobal(kv_global::item_sewingkit, 0);
    QVObjectBase* hair2 = Entry("BLACK HAIR", 0);
    QVObjectBase* card2 = Card(kv_object::itm_093_blackhair, 93, "BLACK HAIR");
    OpenedFrom(kv_global::item_taken, hair2);
    Use(card2);
    EXPECT_TRUE(Alive(hair2));
    EXPECT_FALSE(Alive(card2));
    EXPECT_EQ(Joined(Logged()), "trnsl_blackhair[5]");
}

// ---- The open card and the list

TEST_F(Items, TheOpenCardEquipsOnItsPressAndClosesOnItsAlarm) {
    QVObjectBase* entry = Entry("WOODEN BAT", 0);
    QVObjectBase* card = Card(kv_object::itm_060_woodenbat, 60, "WOODEN BAT");
    kiv::Var(card, kv_self::fade.id) = 10;  // the reveal has played
    kiv::Var(card, kv_self::alfa.id) = 0;
    kiv::Var(card, kv_self::sinus.id) = 0;
    OpenedFrom(kv_global::item_taken, entry);
    RunFrames(1);
    EXPECT_NEAR(V(card, kv_self::alfa).real(), 0.05, 1e-9);
    EXPECT_NEAR(V(card, kv_self::sinus).real(), 0.05, 1e-9);
    EXPECT_EQ(V(card, kv_self::fade).real(), 11);
    kiv_Object_o_item_Draw_0(card, card);
    EXPECT_EQ(S(kv_global::item_eq_name), "WOODEN BAT");
    EXPECT_EQ(V(card, kv_self::alfa).real(), 0);  // the equip refreshed the card
    EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "");
    EXPECT_TRUE(Alive(card));
    RunFrames(1);
    EXPECT_FALSE(Alive(card));

    // A "use" press on an item without a use leaves the card open.
    QVObjectBase* knife = Card(kv_object::itm_001_steakknife, 1, "STEAK KNIFE");
    kiv::Var(knife, kv_self::fade.id) = 20;
    kiv::Var(knife, kv_self::thing_pressed.id) = "use";
    kiv_Object_o_item_Draw_0(knife, knife);
    EXPECT_EQ(Text(V(knife, kv_self::thing_pressed)), "");
    EXPECT_EQ(S(kv_global::item_eq_name), "WOODEN BAT");
    RunFrames(1);
    EXPECT_TRUE(Alive(knife));
}

TEST_F(Items, AListEntryOpensItsItemsCardWithItsOrigin) {
    kiv::Var(transl_, kv_self::trnsl_steakknife.id) = ArrayOf({"STEAK KNIFE"});
    kiv::Var(transl_, kv_self::trnsl_camera.id) = ArrayOf({"CAMERA"});
    kiv::Var(transl_, kv_self::trnsl_nicering.id) = ArrayOf({"NICE RING"});
    kiv::Var(transl_, kv_self::trnsl_december.id) = ArrayOf({"DECEMBER", "LITTLE PROJECT"});
    // The golonka's card names itself from the array the item table fills.
    kiv::Var(transl_, kv_self::trnsl_vastelsgolonka.id) = ArrayOf({"GOLONKA"});
    struct Case {
        const char* name;
        int32_t object;
        bool taken, acc, sml;
    };
    const Case cases[] = {
        {"STEAK KNIFE", kv_object::itm_001_steakknife, true, false, false},
        {"CAMERA", kv_object::itm_002_camera, false, true, false},
        {"NICE RING", kv_object::itm_004_nicering, true, false, true},
        {"LITTLE PROJECT", kv_object::itm_161_mimislittleproject, true, false, false},
        {"GOLONKA", kv_object::itm_141_quelmsgolonka, true, false, false},
    };
    for (const Case& c : cases) {
        QVObjectBase* entry = Entry(c.name, 0);
        Run(kiv_Script_itemsmall_show, {}, entry);
        QVObjectBase* card = FirstInstance(c.object);
        ASSERT_NE(card, nullptr) << c.name;
        EXPECT_EQ(V(card, kv_self::x).real(), 16);
        EXPECT_EQ(V(card, kv_self::y).real(), 16);
        double id = IdOf(entry).real();
        EXPECT_EQ(Global(kv_global::item_taken).real() == id, c.taken) << c.name;
        EXPECT_EQ(Global(kv_global::item_taken_acc).real() == id, c.acc) << c.name;
        EXPECT_EQ(Global(kv_global::item_taken_sml).real() == id, c.sml) << c.name;
        if (!c.acc) {
            EXPECT_EQ(S(kv_global::item_taken_acc), "");
        }
    }
    // A name no item has, in another letter case or the empty slot's, opens
    // nothing and leaves the origins alone.
    kiv::Value before = Global(kv_global::item_taken);
    int cards = Count(kv_object::o_item);
    for (const char* name : {"steak knife", "STEAK KNIFE ", "No Weapon", "DECEMBER"})
        Run(kiv_Script_itemsmall_show, {}, Entry(name, 0));
    EXPECT_EQ(Count(kv_object::o_item), cards);
    EXPECT_EQ(Global(kv_global::item_taken).real(), before.real());
}

TEST_F(Items, AListEntryDrawsItsNameCutAndStandingInAsTheScreenAsks) {
    namespace rec = builtin_recorder;
    kiv::Var(transl_, kv_self::trnsl_heavydutyflashlight.id) = ArrayOf({"HEAVY-DUTY FLASHLIGHT"});
    kiv::Var(transl_, kv_self::trnsl_bluegem.id) = ArrayOf({"BLUE GEM"});
    std::string evil = Text(Run(kiv_Script_scrScript, {19, Global(kv_global::LOC_enm)}));
    struct Case {
        const char* name;
        bool evilShown;
        const char* drawn;
    };
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST", longer = twenty + "U";
    const Case cases[] = {
        {twenty.c_str(), false, twenty.c_str()},
        {longer.c_str(), false, "ABCDEFGHIJKLMNOPQ(\u2026)"},
        {"HEAVY-DUTY FLASHLIGHT", false, "H. DUTY FLASHLIGHT"},
        {"ROPE", true, evil.c_str()},
        {longer.c_str(), true, "ABCDEFGHIJKLMNOPQ(\u2026)"},
        {"BLUE GEM", false, "BLUE GEM"},
    };
    QVObjectBase* entry = Entry("X", 0);
    Run(kiv_Script_text_init, {4, 0, 1, 0}, entry);  // the list's font, as the entry's draw sets it
    rec::Record("draw_text", false);
    rec::Record("draw_text_ext", false);
    size_t once = 0;
    for (const Case& c : cases) {
        B("instance_destroy", {kv_object::nenm_059_somethingtrulyevil});
        if (c.evilShown) Make(kv_object::nenm_059_somethingtrulyevil, 0, 0);
        kiv::Var(entry, kv_self::spell_name.id) = c.name;
        rec::Calls().clear();
        Run(kiv_Script_small_card_item_translation, {64, 2}, entry);
        ASSERT_FALSE(rec::Calls().empty()) << c.name;
        // The outlined text is drawn a few times around its place, each the same text.
        for (const std::string& call : rec::Calls())
            EXPECT_NE(call.find(" " + std::string(c.drawn) + " "), std::string::npos) << c.name << ": " << call;
        once = rec::Calls().size();
    }
    // At the school with the gem's quest at stage 2 one of three copies trembles.
    B("instance_destroy", {kv_object::nenm_059_somethingtrulyevil});
    kiv::Var(Make(kv_object::o_event, 0, 0), kv_self::event_location.id) = "school";
    SetGlobal(kv_global::ending_ufo, 2);
    kiv::Var(entry, kv_self::spell_name.id) = "BLUE GEM";
    rec::Calls().clear();
    Run(kiv_Script_small_card_item_translation, {64, 2}, entry);
    EXPECT_EQ(rec::Calls().size(), 3 * once);
    rec::StopRecording();
}

// ---- The bestiary

TEST_F(Items, TheEndOfARunRecordsTheEnemiesMetInIt) {
    struct Case {
        const char* shown;
        const char* stored;
        const char* storedAfter;
        double counted;
    };
    const char* token = kv_token::kEnemy[0];  // enemy 1's
    const Case cases[] = {
        {"???", "yes", token, 1},   {"???", "", "", 0},         {"???", token, token, 0},
        {"A MAN", "yes", token, 1}, {"A MAN", token, token, 0}, {token, "yes", "yes", 0},
    };
    QVObjectBase* recorder = hub_;
    for (const Case& c : cases) {
        SetGlobal(kv_global::check_enemy, ArrayOf({0, ArrayOf({c.stored, c.shown})}));
        kiv::Var(recorder, kv_self::temp_newenemies.id) = 0;
        Run(kiv_Script_endCheck_enemy, {1, token}, recorder);
        EXPECT_EQ(Text(Global(kv_global::check_enemy)[1][0]), c.storedAfter) << c.shown << "/" << c.stored;
        EXPECT_EQ(V(recorder, kv_self::temp_newenemies).real(), c.counted) << c.shown << "/" << c.stored;
    }
    // A card marks its enemy as met, twice as once.
    SetGlobal(kv_global::check_enemy, ArrayOf({0}));
    Run(kiv_Script_enemy_cardview_ini, {33}, recorder);
    Run(kiv_Script_enemy_cardview_ini, {33}, recorder);
    EXPECT_EQ(Text(Global(kv_global::check_enemy)[33][0]), "yes");
    EXPECT_EQ(V(recorder, kv_self::card_number).real(), 33);
}

TEST_F(Items, TheSlotChecksTheSpellCardSetUpAndTheSpellsMissingTarget) {
    struct Check {
        ScriptFunction script;
        const VariableRef& slot;
        const char* held;
        kiv::Value asked;
        bool answer;
    };
    const Check checks[] = {
        {kiv_Script_acc_check, kv_global::item_acc_name, "Nothing", "Nothing", true},
        {kiv_Script_acc_check, kv_global::item_acc_name, "CAMERA", "camera", false},
        {kiv_Script_eq_check, kv_global::item_eq_name, "No Weapon", "No Weapon", true},
        {kiv_Script_eq_check, kv_global::item_eq_name, "BRICK", kiv::Value(), false},
    };
    for (const Check& c : checks) {
        SetGlobal(c.slot, c.held);
        kiv::Value answer = Run(c.script, {c.asked});
        EXPECT_EQ(Text(B("typeof", {answer})), "bool") << c.held;
        EXPECT_EQ(answer.truth(), c.answer) << c.held;
    }

    QVObjectBase* spell = Make(kv_object::o_item, 16, 16);
    Run(kiv_Script_script_item_init, {ArrayOf({"MIND DRAIN", "It drinks a thought."}), "spell", 1, 41, "zovar", 3}, spell);
    EXPECT_EQ(Text(V(spell, kv_self::item_name)), "MIND DRAIN");
    EXPECT_EQ(Text(V(spell, kv_self::spell_name)), "MIND DRAIN");
    EXPECT_EQ(Text(V(spell, kv_self::spell_flavor)), "It drinks a thought.");
    EXPECT_EQ(V(spell, kv_self::spell_image).real(), 41);
    EXPECT_EQ(V(spell, kv_self::item_image).real(), 41);
    EXPECT_EQ(V(spell, kv_self::sprite_index).real(), 179);
    EXPECT_EQ(V(spell, kv_self::depth).real(), -5);
    EXPECT_EQ(V(spell, kv_self::card_type).real(), 3);
    EXPECT_EQ(Text(V(spell, kv_self::opis)), "");

    struct Reason {
        const char* word;
        const char* shown;
    };
    const Reason reasons[] = {{"needed", "This spell needs a target enemy."},
                              {"defeated", "Target enemy is already defeated."},
                              {"other", nullptr}};
    for (const Reason& r : reasons) {
        kiv::Var(spell, kv_self::thing_pressed.id) = "cast";
        Run(kiv_Script_spell_enemy, {r.word}, spell);
        EXPECT_EQ(Joined(Logged()), r.shown ? r.shown : "") << r.word;
        EXPECT_EQ(Text(V(spell, kv_self::thing_pressed)), r.shown ? "" : "cast") << "the card is set up afresh";
    }
}

}  // namespace
