// The fields an item card starts with: from its text array and its row of
// the item table (the yakuza card clearing the contraband mark), the older
// generation's initialiser, the slot letter and the tag strip's labels.
#include "RealGame.h"

namespace {

class CardFields : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        QVObjectBase* dtb = FirstInstance(kv_object::dtb);
        if (!dtb) dtb = Make(kv_object::dtb, 0, 0);
        ASSERT_NE(dtb, nullptr);
        // Row 5: a sharp, illicit weapon book of weight 2 at price 31.
        std::vector<kiv::Value> rows;
        for (int r = 0; r <= 6; ++r) {
            std::vector<kiv::Value> row(14, kiv::Value(0));
            row[1] = r == 5 ? "weapon" : "item";
            row[2] = 31;
            row[6] = r == 5 ? "sharp" : "";
            row[11] = 2;
            row[12] = r == 5;
            row[13] = r == 5 ? "book" : "";
            // The weapon numbers: damage, time, hit chance, hands, sound, stat.
            row[3] = r == 5 ? 4 : 0;
            row[4] = r == 5 ? 70 : 0;
            row[5] = r == 5 ? 60 : 0;
            row[7] = r == 5 ? 2 : 0;
            row[8] = r == 5 ? kiv::Value("") : kiv::Value(31);
            row[10] = r == 5 ? "str" : "";
            rows.push_back(ArrayOf(row));
        }
        kiv::Var(dtb, kv_self::idb.id) = ArrayOf(rows);
        card_ = Make(kv_object::o_item, 0, 0);
        ASSERT_NE(card_, nullptr);
        kiv::Var(card_, kv_self::spell_flavor.id) = "untouched";
        kiv::Var(card_, kv_self::sprite_index.id) = 7;
        errors().clear();
    }
    std::string F(const VariableRef& ref) const { return Text(kiv::Var(card_, ref.id).get()); }
    QVObjectBase* card_ = nullptr;
};

TEST_F(CardFields, TheItemInitialiserReadsItsTextsAndItsTableRow) {
    struct Case {
        double yakuza;
        const char* opis;
        const char* illicit;
    };
    const Case cases[] = {{0, "How it works.", "1"}, {1, "", "0"}, {2, "How it works.", "0"}};
    for (const Case& c : cases) {
        SetGlobal(kv_global::upgrade_yakuzacard, c.yakuza);
        kiv::Value texts = ArrayOf({"KNIFE", "Sharp.", c.opis});
        Run(kiv_Script_smallcard_item_init, {5, texts, 12, "equipment", "zovar"}, card_);
        EXPECT_EQ(F(kv_self::illicit), c.illicit) << "yakuza " << c.yakuza;
        EXPECT_EQ(F(kv_self::opis), c.opis);
        EXPECT_EQ(F(kv_self::item_name), "KNIFE");
        EXPECT_EQ(F(kv_self::spell_name), "KNIFE");
        EXPECT_EQ(F(kv_self::what), "weapon");
        EXPECT_EQ(F(kv_self::price), "31");
        EXPECT_EQ(F(kv_self::type), "sharp");
        EXPECT_EQ(F(kv_self::item_weight), "2");
        EXPECT_EQ(F(kv_self::is_book), "book");
        EXPECT_EQ(F(kv_self::spell_image), "12");
        EXPECT_EQ(F(kv_self::item_image), "12");
        EXPECT_EQ(F(kv_self::card_look), "standard");
        EXPECT_EQ(F(kv_self::typ), "I");
        EXPECT_EQ(F(kv_self::depth), "-5");
        EXPECT_EQ(F(kv_self::asset), "equipment");
        EXPECT_EQ(F(kv_self::card_type), "0");
        EXPECT_EQ(F(kv_self::spell_flavor), "untouched");
        EXPECT_EQ(F(kv_self::sprite_index), "7");
    }
    EXPECT_TRUE(ScriptErrors().empty());
    // An item row of another kind.
    SetGlobal(kv_global::upgrade_yakuzacard, 0);
    Run(kiv_Script_smallcard_item_init, {6, ArrayOf({"ROPE", "", ""}), 3, "usable", "zovar"}, card_);
    EXPECT_EQ(F(kv_self::what), "item");
    EXPECT_EQ(F(kv_self::illicit), "0");
    EXPECT_EQ(F(kv_self::is_book), "");
}

TEST_F(CardFields, TheOlderInitialiserTheSlotAndTheTags) {
    kiv::Var(card_, kv_self::card_look.id) = "mine";
    Run(kiv_Script_small_card_item_init, {ArrayOf({"PIPE", "Heavy and cold."}), "cassette", 24, 9, "zovar", 2}, card_);
    EXPECT_EQ(F(kv_self::spell_flavor), "Heavy and cold.");
    EXPECT_EQ(F(kv_self::opis), "");
    EXPECT_EQ(F(kv_self::card_type), "2");
    EXPECT_EQ(F(kv_self::sprite_index), "179");
    EXPECT_EQ(F(kv_self::numer), "24");
    EXPECT_EQ(F(kv_self::card_look), "mine") << "left as it was";
    for (const char* weight : {"heavy", "light"}) {
        Run(kiv_Script_small_card_item_init_ext, {"C", weight}, card_);
        EXPECT_EQ(F(kv_self::item_equip_type), "C");
    }
    Run(kiv_Script_small_card_typedeck, {"I", "KELDRAVEN - BASE GAME", "WEAPON"}, card_);
    EXPECT_EQ(F(kv_self::typ), "I");
    EXPECT_EQ(F(kv_self::deck), "KELDRAVEN - BASE GAME");
    EXPECT_EQ(F(kv_self::atr1), "WEAPON");
    EXPECT_TRUE(kiv::Var(card_, kv_self::atr2.id).get().isUndefined());
    EXPECT_TRUE(kiv::Var(card_, kv_self::atr3.id).get().isUndefined());
    EXPECT_TRUE(ScriptErrors().empty());
}

TEST_F(CardFields, ArtTextsAndWeaponMarksAgainstTheSlot) {
    SetGlobal(kv_global::upgrade_yakuzacard, 0);
    std::vector<kiv::Value> texts(12, kiv::Value(""));
    texts[0] = "KNIFE";
    texts[1] = "Sharp#and cold.";
    texts[2] = "How it works.";
    texts[10] = "Kept#close.";
    texts[11] = "SHARP";
    Run(kiv_Script_smallcard_item_init, {5, ArrayOf(texts), 12, "equipment", "zovar"}, card_);
    struct Art {
        kiv::Value key;
        const char* frame;
    };
    for (const Art& a : {Art{"item", "161"}, Art{"itemdark", "172"}, Art{"hospital", "163"}, Art{"carcosa", "180"},
                         Art{"seaside", "182"}, Art{200, "200"}, Art{"occult_light", "occult_light"}}) {
        Run(kiv_Script_smallcard_art_init, {a.key}, card_);
        EXPECT_EQ(F(kv_self::item_background), a.frame) << Text(a.key);
    }
    EXPECT_EQ(F(kv_self::item_sound), "26") << "the row names no sound";
    // The slot's numbers against the card's (4, 70, 60): a lower time is the
    // better; an undefined side leaves its mark as it was.
    struct Slot {
        kiv::Value damage, time, chance;
        const char *damageMark, *speedMark, *chanceMark;
    };
    const Slot slots[] = {{3, 80, 60, " (+)", " (+)", ""},
                          {4, 70, 61, "", "", " (-)"},
                          {5, 60, 50, " (-)", " (-)", " (+)"},
                          {kiv::Value(), 90, 60, "kept", " (+)", ""}};
    for (const Slot& s : slots) {
        SetGlobal(kv_global::item_eq_damage, s.damage);
        SetGlobal(kv_global::item_eq_time, s.time);
        SetGlobal(kv_global::item_eq_basechance, s.chance);
        kiv::Var(card_, kv_self::damage_result.id) = "kept";
        Run(kiv_Script_smallcard_description_init, {false}, card_);
        EXPECT_EQ(F(kv_self::damage_result), s.damageMark) << Text(s.damage);
        EXPECT_EQ(F(kv_self::speed_result), s.speedMark) << Text(s.time);
        EXPECT_EQ(F(kv_self::chance_result), s.chanceMark) << Text(s.chance);
    }
    EXPECT_EQ(F(kv_self::item_flavor), "Sharp\r\nand cold.");
    EXPECT_EQ(F(kv_self::item_flavor2), "Kept\r\nclose.");
    EXPECT_EQ(F(kv_self::item_tags), "SHARP");
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::spell_description.id).get()[0]), "How it works.");
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::spell_description.id).get()[1]), "How it works.");
    EXPECT_EQ(F(kv_self::weapon_type), "sharp");
    EXPECT_EQ(F(kv_self::hands), "2");
    EXPECT_EQ(F(kv_self::my_boost), "str");
    // The older generation: the sound as given, both descriptions of its
    // own, the "#" kept; the weapon numbers set by hand.
    Run(kiv_Script_smallcard_item_init, {6, ArrayOf(texts), 3, "usable", "zovar"}, card_);
    Run(kiv_Script_smallcard_art_init, {"item"}, card_);
    EXPECT_EQ(F(kv_self::item_sound), "31");
    Run(kiv_Script_small_card_background, {"carcosa", 40}, card_);
    EXPECT_EQ(F(kv_self::item_background), "180");
    EXPECT_EQ(F(kv_self::item_sound), "40");
    texts[3] = "Another view.";
    Run(kiv_Script_small_card_itemdescription, {ArrayOf(texts), true}, card_);
    EXPECT_EQ(F(kv_self::item_flavor), "Sharp#and cold.");
    EXPECT_EQ(Text(kiv::Var(card_, kv_self::spell_description.id).get()[1]), "Another view.");
    EXPECT_EQ(F(kv_self::description_sanity), "1");
    SetGlobal(kv_global::item_eq_damage, 5);
    SetGlobal(kv_global::item_eq_time, 80);
    SetGlobal(kv_global::item_eq_basechance, 60);
    Run(kiv_Script_small_card_weapon, {5, 90, 60}, card_);
    EXPECT_EQ(F(kv_self::damage_result) + "|" + F(kv_self::speed_result) + "|" + F(kv_self::chance_result), "| (-)|");
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(CardFields, StatusTreatmentAndPerkInitialisers) {
    Run(kiv_Script_smallcard_status_init, {"h01", "ROT", 7, "curse", "zovar"}, card_);
    for (auto [ref, want] : std::initializer_list<std::pair<const VariableRef*, const char*>>{
             {&kv_self::numer, "h01"}, {&kv_self::item_name, "ROT"}, {&kv_self::spell_name, "ROT"},
             {&kv_self::spell_image, "7"}, {&kv_self::item_image, "7"}, {&kv_self::asset, "curse"},
             {&kv_self::opis, ""}, {&kv_self::sprite_index, "179"}, {&kv_self::depth, "-5"}, {&kv_self::fade, "0"}})
        EXPECT_EQ(F(*ref), want);
    // A treatment leaves the item fields, the wave and the depth alone.
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    kiv::Var(transl, kv_self::trnsl_treatment_flavor.id) = ArrayOf({"", "One.", "Two.", "Three."});
    kiv::Var(card_, kv_self::item_name.id) = "kept";
    kiv::Var(card_, kv_self::item_image.id) = 9;
    kiv::Var(card_, kv_self::sinus.id) = 0.75;
    kiv::Var(card_, kv_self::depth.id) = 3;
    Run(kiv_Script_smallcard_treatment_init, {3, "STITCHES", 68, "zovar"}, card_);
    for (auto [ref, want] : std::initializer_list<std::pair<const VariableRef*, const char*>>{
             {&kv_self::spell_flavor, "Three."}, {&kv_self::spell_name, "STITCHES"}, {&kv_self::asset, "treatment"},
             {&kv_self::spell_image, "68"}, {&kv_self::item_name, "kept"}, {&kv_self::item_image, "9"},
             {&kv_self::sinus, "0.75"}, {&kv_self::depth, "3"}, {&kv_self::sprite_index, "179"}})
        EXPECT_EQ(F(*ref), want);
    // The perk look: three tests apart, then the picture.
    struct Art {
        const char *kind, *background;
        const char *cardType, *spellBackground;
    };
    for (const Art& a : {Art{"upgrade", "hospital", "6", "163"}, Art{"spell", "occult_light", "2", "189"},
                         Art{"spell", "seaside", "2", "kept"}}) {
        kiv::Var(card_, kv_self::card_type.id) = 2;
        kiv::Var(card_, kv_self::spell_background.id) = "kept";
        Run(kiv_Script_card_art, {a.kind, a.background, 5}, card_);
        EXPECT_EQ(F(kv_self::card_type), a.cardType) << a.kind;
        EXPECT_EQ(F(kv_self::spell_background), a.spellBackground) << a.background;
        EXPECT_EQ(F(kv_self::item_image) + F(kv_self::spell_image), "55");
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace
