// Cassette C as the player meets it: given to a run, it enters the ITEMS
// list under its name, and its entry opens the cassette face with the
// third of the run's cassette pictures, never one of cassettes A and B.
// Its "use" loads it into the cassette player with the third cassette's
// length and bonus; thrown away, it takes its entry with it.
#include "ItemcardsRun.h"

namespace {

class ItemcardsCassettec : public ItemcardsRun {
protected:
    bool Start() {
        if (!StartOnTheItemsTab()) return false;
        Run(kiv_Script_roguelite_cassette, {}, run_);
        return true;
    }
    kiv::Value Look(int k) { return B("ds_list_find_value", {V(run_, kv_self::deck_cassettelook), k}); }
    kiv::Value Listed(const VariableRef& list, int k) { return B("ds_list_find_value", {V(run_, list), k}); }
};

// The card grant names the entry; the card is a light cassette trinket of
// the third picture, and it draws the cassette face with that picture and
// its flavour.
TEST_F(ItemcardsCassettec, TheEntryOpensTheCassetteFaceOfTheThirdPicture) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    Give(kv_object::itm_077_cassettec);
    const std::string name = Name(kv_self::trnsl_newcassettec);
    ASSERT_EQ(name, "CASSETTE C");
    ASSERT_NE(Entry(name), nullptr) << "the entry takes the cassette's name";
    QVObjectBase* card = Open(name, kv_object::itm_077_cassettec);
    ASSERT_NE(card, nullptr) << "the entry opens cassette C";
    EXPECT_EQ(V(card, kv_self::numer).real(), 77);
    EXPECT_EQ(V(card, kv_self::item_image).real(), Look(2).real());
    EXPECT_EQ(V(card, kv_self::spell_image).real(), 0);
    for (int k : {0, 1}) EXPECT_NE(Look(2).real(), Look(k).real()) << "not the picture of cassette " << k;
    EXPECT_EQ(Text(V(card, kv_self::item_name)), name);
    EXPECT_EQ(Text(V(card, kv_self::spell_name)), name);
    EXPECT_EQ(Text(V(card, kv_self::asset)), "cassette");
    EXPECT_EQ(Text(V(card, kv_self::item_equip_type)), "C");
    EXPECT_EQ(V(card, kv_self::item_sound).real(), 39);
    EXPECT_EQ(Text(V(card, kv_self::spell_description)[0]), "");
    EXPECT_EQ(Text(V(card, kv_self::spell_description)[1]), "");
    EXPECT_EQ(Text(V(card, kv_self::item_flavor)),
              "--TRINKET (CASSETTE)--\r\n\r\n(use): insert cassette\r\ninto CASSETTE PLAYER,\r\nreplacing the old\r\ncassette");

    kiv::Var(card, kv_self::alfa.id) = 1;
    RecordVisibility();
    const std::vector<uint32_t> p = Picture("test_itemcard_cassettec", card);
    ASSERT_FALSE(p.empty());
    const std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen("test_itemcard_cassettec", p);
    EXPECT_NE(TextBox(boxes, "--TRINKET (CASSETTE)--"), nullptr) << "its flavour";
    EXPECT_GT(Light(p, 16 + 2, 16 + 10, 16 + 202, 16 + 140), 8000) << "the cassette's picture in the window";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// With a player carried, "use" loads the third cassette (its picture,
// length and bonus, nothing played yet) and spends card and entry; a
// second cassette C thrown away takes its entry with it.
TEST_F(ItemcardsCassettec, UseLoadsTheThirdCassetteAndDiscardTakesTheEntry) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Start());
    GiveByName(V(transl_, kv_self::trnsl_cassetteplayer)[0]);
    ASSERT_EQ(Global(kv_global::item_casssetteplayer).real(), 1);
    Give(kv_object::itm_077_cassettec);
    const std::string name = Name(kv_self::trnsl_newcassettec);
    SetGlobalElement(kv_global::playing_cassette, 1, kiv::Value(40));
    QVObjectBase* card = Open(name, kv_object::itm_077_cassettec);
    ASSERT_NE(card, nullptr);
    kiv::Var(card, kv_self::alfa.id) = 1;
    Click(16 + 14, 16 + 170);
    EXPECT_EQ(Count(kv_object::itm_077_cassettec), 0) << "the card is spent";
    EXPECT_EQ(Entry(name), nullptr) << "and its entry";
    const kiv::Value loaded = Global(kv_global::playing_cassette);
    EXPECT_EQ(loaded[0].real(), Look(2).real());
    EXPECT_EQ(loaded[1].real(), 0) << "nothing played yet";
    EXPECT_EQ(loaded[2].real(), Listed(kv_self::deck_cassettelength, 2).real());
    EXPECT_EQ(Text(loaded[3]), Text(Listed(kv_self::deck_cassettebonus, 2)));

    Give(kv_object::itm_077_cassettec);
    const double carried = Global(kv_global::items).real();
    card = Open(name, kv_object::itm_077_cassettec);
    ASSERT_NE(card, nullptr);
    kiv::Var(card, kv_self::alfa.id) = 1;
    Click(16 + 38, 16 + 194);
    RunFrames(2);
    EXPECT_EQ(Count(kv_object::itm_077_cassettec), 0) << "the card closes";
    EXPECT_EQ(Entry(name), nullptr) << "and its entry goes";
    EXPECT_EQ(Global(kv_global::items).real(), carried - 1);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace
