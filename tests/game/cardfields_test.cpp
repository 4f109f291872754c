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

}  // namespace
