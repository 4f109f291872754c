// The database object's two tables: built one step after the object is made,
// the enemy rows and the item rows as the game writes them (in the full and
// the demo edition), and the per-run variation of the item rows: no draw
// with the randomisation off, five draws a varied row in row order with it
// on, and a price never below 1.
#include "BuiltinRecorder.h"
#include "RealGame.h"

namespace {

namespace rec = builtin_recorder;

class ItemTables : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        SetGlobal(kv_global::vekdemo, 0);
        SetGlobal(kv_global::stat_vary, 0);
    }
    void TearDown() override {
        rec::StopRecording();
        RealGame::TearDown();
    }
    // A database object one step after it was made.
    QVObjectBase* Built() {
        B("instance_destroy", {kv_object::dtb});
        QVObjectBase* dtb = Make(kv_object::dtb, 0, 0);
        EXPECT_EQ(Kind(kiv::Var(dtb, kv_self::db.id).get()), std::string("undefined"));
        RunFrames(1);
        return dtb;
    }
    static std::string Row(const kiv::Value& row) {
        std::string out;
        int n = B("array_length", {row}).int32();
        for (int k = 0; k < n; ++k) out += (k ? "|" : "") + Text(row[k]);
        return out;
    }
    static std::string Kind(const kiv::Value& v) { return Text(B("typeof", {v})); }
    static kiv::Value Db(QVObjectBase* dtb) { return kiv::Var(dtb, kv_self::db.id).get(); }
    static kiv::Value Idb(QVObjectBase* dtb) { return kiv::Var(dtb, kv_self::idb.id).get(); }
};

TEST_F(ItemTables, TheEnemyRowsAreWrittenOneStepAfterTheObjectIsMade) {
    struct Case {
        double demo;
        int row;
        const char* cells;
    };
    const Case cases[] = {
        {0, 1, "RIBCAGE WOMAN|14|7|1|STA|10|monster|83|blunt"},
        {0, 8, "LEECH GIRL|12|20|1|ALL|10|human||fire"},
        {0, 62, "SHIRO-SAN, GARDENER|12|30|3|XX|1|plant||fire"},
        {0, 72, "NAMELESS HORROR|133|55|4|DOOM|20|circle||what"},
        {0, 87, "goddess|33|40|2|REA|30|eldritch|78|fire"},
        {1, 87, "goddess|25|40|2|REA|30|eldritch|78|fire"},
        {1, 97, "ROOMATE|22|15|2|REA|20|ghost||fire"},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::vekdemo, c.demo);
        QVObjectBase* dtb = Built();
        kiv::Value db = Db(dtb);
        ASSERT_EQ(B("array_length", {db}).real(), 98);
        EXPECT_EQ(Kind(db[0]), std::string("number"));
        EXPECT_EQ(db[0].real(), 0);
        for (int n = 1; n <= 97; ++n) ASSERT_EQ(B("array_length", {db[n]}).real(), 9) << n;
        EXPECT_EQ(Row(db[c.row]), c.cells) << "row " << c.row << " demo " << c.demo;
        // The sound cell is a number or the empty text, never the number 0.
        EXPECT_EQ(Kind(db[8][7]), std::string("string"));
    }
}

TEST_F(ItemTables, TheItemRowsAreWrittenWithTheDemoTimes) {
    struct Case {
        double demo;
        int row;
        const char* cells;
    };
    const Case cases[] = {
        {0, 1, "STEAK KNIFE|weapon|2|3|72|70|sharp|1|45|0|dex|5|0|"},
        {1, 1, "STEAK KNIFE|weapon|2|3|60|70|sharp|1|45|0|dex|5|0|"},
        {0, 60, "WOODEN BAT|weapon|2|4|100|70|blunt|2|103|0|str|4|0|"},
        {1, 60, "WOODEN BAT|weapon|2|4|80|70|blunt|2|103|0|str|4|0|"},
        {1, 92, "MEAT CLEAVER|weapon|2|4|70|65|sharp|1|45|0|str|3|0|"},
        {1, 119, "BRICK|weapon|1|3|60|70|blunt|1||0|dex|5|0|"},
        {0, 132, "LUCKY BAT|weapon|2|4|75|65|blunt|2|103|0|str|4|0|"},
        {1, 132, "LUCKY BAT|weapon|2|4|0|65|blunt|2|103|0|str|4|0|"},
        {0, 16, "POLICE REVOLVER|weapon|10|3|80|80|firearm|1|47|9|per|3|1|"},
        {0, 57, "HUNTING RIFLE|weapon|10|5|120|80|firearm|2||32|per|3|1|"},
        {0, 2, "CAMERA|item|2|0|0|0||1|44|0|dex|3|0|"},
        {0, 4, "NICE RING|item|2|1|30|70||1||0|dex|0|0|"},
        {0, 18, "FLASHLIGHT|item|2|1|0|0||1||0|dex|3|0|"},
        {0, 28, "GRIMOIRE|item|3|0|0|0||1||0|dex|6|0|book"},
        {0, 36, "SLUDGE BOTTLE|item|2|0|0|0||1||0|knw|8|0|"},
        {0, 62, "PRESCRIPTION|item|0|0|0|0||1||0|dex|0|0|"},
        {0, 79, "LIGHTHOUSE KEY A|item|12|0|0|0||1||0|dex|0|0|"},
        {0, 113, "DEMON MASK|item|2|0|0|0||1||0|per|3|0|"},
        {0, 133, "HOSPITAL PASS|item|0|1|30|70||1||0|str|0|0|"},
        {0, 144, "COOK BOOK|item|20|0|0|0||1||0|dex|3|1|"},
        {0, 160, "BOX CUTTER (BROKEN)|weapon|1|3|65|60|sharp|1||0|per|1|0|"},
        {0, 163, "FUNNY MASK|item|2|0|0|0||1||0|dex|2|0|"},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::vekdemo, c.demo);
        kiv::Value idb = Idb(Built());
        ASSERT_EQ(B("array_length", {idb}).real(), 164);
        EXPECT_EQ(Row(idb[c.row]), c.cells) << "row " << c.row << " demo " << c.demo;
    }
    kiv::Value idb = Idb(Built());
    for (int n = 0; n <= 163; ++n) {
        const bool none = n == 0 || n == 91 || n == 101 || n == 102 || n == 103 || n == 106 || n == 117 ||
                          n == 123 || n == 140 || n == 161;
        if (none) {
        EXPECT_EQ(Kind(idb[n]), std::string("number")) << n;
            continue;
        }
        ASSERT_EQ(B("array_length", {idb[n]}).real(), 14) << n;
        // A row is a weapon exactly when it has a damage type.
        EXPECT_EQ(Text(idb[n][1]) == "weapon", Text(idb[n][6]) != "") << n;
        EXPECT_EQ(Kind(idb[n][12]), std::string("bool")) << n;
    }
}

TEST_F(ItemTables, RandomisationOffDrawsNothing) {
    rec::Calls().clear();
    rec::Record("choose");
    kiv::Value idb = Idb(Built());
    EXPECT_TRUE(rec::Calls().empty()) << rec::Calls().front();
    EXPECT_EQ(Row(idb[1]), "STEAK KNIFE|weapon|2|3|72|70|sharp|1|45|0|dex|5|0|");
}

TEST_F(ItemTables, RandomisationOnDrawsFiveTimesAVariedRowInRowOrder) {
    SetGlobal(kv_global::stat_vary, 1);
    rec::Calls().clear();
    rec::Record("choose");
    Built();
    const std::vector<std::string>& calls = rec::Calls();
    // 146 rows are varied: every row but the eight kept and the nine numbers without one.
    ASSERT_EQ(calls.size(), 146u * 5);
    const char* lists[5] = {"choose 0 0 1 -1", "choose 0 0 -1 1", "choose -10 -7 -5 -2 0 2 5 7 10",
                            "choose 10 5 0 0 -5 -10", "choose 0 0 0 1 -1"};
    for (size_t i = 0; i < calls.size(); ++i) ASSERT_EQ(calls[i], lists[i % 5]) << i;

    // A seeded run repeats its table; the kept rows keep their written values.
    // Each table is read before the next build takes its object away.
    auto seeded = [&] {
        B("random_set_seed", {82});
        kiv::Value idb = Idb(Built());
        std::vector<std::string> rows;
        for (int n : {1, 16, 44, 120, 163, 70, 97, 72, 79, 83}) rows.push_back(Row(idb[n]));
        return rows;
    };
    std::vector<std::string> first = seeded();
    EXPECT_EQ(first, seeded());
    EXPECT_NE(first[0], "STEAK KNIFE|weapon|2|3|72|70|sharp|1|45|0|dex|5|0|");  // this seed varies the knife
    EXPECT_EQ(first[5], "FRIEND'S DIARY|item|0|0|0|0||1||0|dex|2|0|");
    EXPECT_EQ(first[6], "DOG TREATS|item|1|0|0|0||1||0|dex|1|0|");
    EXPECT_EQ(first[7], "TINY KEY|item|1|0|0|0||1||0|dex|1|0|");
    EXPECT_EQ(first[8], "LIGHTHOUSE KEY A|item|12|0|0|0||1||0|dex|0|0|");
    EXPECT_EQ(first[9], "LIGHTHOUSE KEY E|item|12|0|0|0||1||0|dex|0|0|");
}

TEST_F(ItemTables, AVariedPriceNeverFallsBelowOne) {
    SetGlobal(kv_global::stat_vary, 1);
    // Every draw answers -1: each price steps down, each other column too.
    rec::Record("choose", false, -1);
    kiv::Value idb = Idb(Built());
    struct Case {
        int row;
        const char* cells;
    };
    const Case cases[] = {
        {1, "STEAK KNIFE|weapon|1|2|71|69|sharp|1|45|-1|dex|5|0|"},   // 2 -> 1
        {63, "BRANCH|weapon|1|2|89|69|blunt|1|46|-1|str|3|0|"},        // 1 -> 0, raised to 1
        {62, "PRESCRIPTION|item|1|-1|-1|-1||1||-1|dex|0|0|"},          // 0 -> -1, raised to 1
        {70, "FRIEND'S DIARY|item|0|0|0|0||1||0|dex|2|0|"},            // never varied
    };
    for (const Case& c : cases) EXPECT_EQ(Row(idb[c.row]), c.cells) << c.row;
}

TEST_F(ItemTables, TheItemTextsJoinTheirRowsAndCopyEarlierEntries) {
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    ASSERT_NE(transl, nullptr);
    SetGlobal(kv_global::language, 0);
    SetGlobal(kv_global::premystery_value, ArrayOf({431}));
    Run(kiv_Script_translation_items, {}, transl);
    auto at = [&](const VariableRef& a, int k) { return kiv::Var(transl, a.id).get()[k]; };
    auto row = [&](int r) { return Text(Run(kiv_Script_scrScript, {r, Global(kv_global::LOC_small)})); };
    EXPECT_EQ(Text(at(kv_self::trnsl_steakknife, 0)), "STEAK KNIFE");
    EXPECT_EQ(Text(at(kv_self::trnsl_steakknife, 11)), "[SHARP][1H][DEX]");
    EXPECT_EQ(B("array_length", {kiv::Var(transl, kv_self::trnsl_steakknife.id).get()}).real(), 12);
    EXPECT_EQ(Kind(at(kv_self::trnsl_steakknife, 3)), "number");  // an element no entry writes
    EXPECT_EQ(Text(at(kv_self::trnsl_camera, 1)), row(17) + "###" + row(24) + "#" +
                                                      Text(Run(kiv_Script_scrScript, {27, Global(kv_global::LOC_san)})));
    EXPECT_EQ(Text(at(kv_self::trnsl_woodenbat, 2)), Text(at(kv_self::trnsl_baseballbat, 2)));
    EXPECT_EQ(Text(at(kv_self::trnsl_rodovezoheraldjune71, 2)), row(449) + " '431Hz'");
    EXPECT_EQ(Text(at(kv_self::weapontag, 10)), row(12));
    EXPECT_EQ(Text(at(kv_self::trnsl_weapongeneric, 3)), row(16));
    // The chainsaw's name stays the first column in another language.
    SetGlobal(kv_global::language, 1);
    Run(kiv_Script_translation_items, {}, transl);
    EXPECT_EQ(Text(at(kv_self::trnsl_chainsaw, 0)), "CHAINSAW");
    SetGlobal(kv_global::language, 0);
}

TEST_F(ItemTables, TheEnemyTextsJoinTheProfileAndCarrySkillsByCopy) {
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    ASSERT_NE(transl, nullptr);
    SetGlobal(kv_global::language, 0);
    Run(kiv_Script_translation_enemies, {}, transl);
    auto arr = [&](const VariableRef& a) { return kiv::Var(transl, a.id).get(); };
    auto row = [&](int r) { return Text(Run(kiv_Script_scrScript, {r, Global(kv_global::LOC_enm)})); };
    auto len = [&](const VariableRef& a) { return B("array_length", {arr(a)}).real(); };
    EXPECT_EQ(Text(arr(kv_self::e01_setup)[0]), "RIBCAGE WOMAN");
    EXPECT_EQ(Text(arr(kv_self::e01_setup)[3]), row(1) + row(2) + "#" + row(6) + " " + row(7));
    EXPECT_EQ(Text(arr(kv_self::e01_setup)[4]), row(13));
    EXPECT_EQ(Kind(arr(kv_self::e01)[0]), "number");
    EXPECT_EQ(len(kv_self::e01), 6);
    EXPECT_EQ(len(kv_self::e03), 9);
    EXPECT_EQ(Kind(arr(kv_self::e03)[6]), "number");
    EXPECT_EQ(Text(arr(kv_self::e04_telegraph)[0]), "");
    EXPECT_EQ(Kind(arr(kv_self::e04)[4]), "string");
    EXPECT_EQ(Text(arr(kv_self::e19_setup)[2]), Text(arr(kv_self::e03_setup)[2]));
    EXPECT_EQ(Text(arr(kv_self::e29)[5]), Text(arr(kv_self::e09)[5]));
    EXPECT_EQ(Text(arr(kv_self::e59_setup)[4]), Text(arr(kv_self::e59_setup)[2]));
    EXPECT_EQ(Text(arr(kv_self::e75_setup)[6]), Text(arr(kv_self::e75_setup)[1]) + "#" + row(620));
    EXPECT_EQ(len(kv_self::e34_setup), 1);
    EXPECT_EQ(Text(arr(kv_self::e98_setup)[0]), "");
    EXPECT_EQ(Text(arr(kv_self::e00_text)[9]), row(30));
    EXPECT_EQ(Text(arr(kv_self::e00_ritual)[5]), row(38));
    EXPECT_EQ(Text(arr(kv_self::e62_subtitle)[1]), row(533));
    EXPECT_EQ(Text(arr(kv_self::e87_setup)[0]), "GODDESS");  // from its own grid
    // A second run writes into the same arrays, as a card holding one sees.
    kiv::Value held = arr(kv_self::e01_setup);
    Run(kiv_Script_translation_enemies, {}, transl);
    EXPECT_EQ(Text(held[0]), "RIBCAGE WOMAN");
}

}  // namespace

namespace {

// The card a dealt or carried lighthouse key shows is named as the item
// table names it: the key's word once, then its letter.
TEST_F(ItemTables, EachLighthouseKeysCardIsNamedAsItsItemRow) {
    struct Case {
        const VariableRef* name;
        int row;
    };
    const Case cases[] = {
        {&kv_self::trnsl_lighthousekeya, 79}, {&kv_self::trnsl_lighthousekeyb, 80}, {&kv_self::trnsl_lighthousekeyc, 81},
        {&kv_self::trnsl_lighthousekeyd, 82}, {&kv_self::trnsl_lighthousekeye, 83},
    };
    kiv::Value idb = Idb(Built());
    QVObjectBase* texts = FirstInstance(kv_object::_transl);
    ASSERT_NE(texts, nullptr);
    for (const Case& c : cases) {
        std::string card = Text(kiv::Var(texts, c.name->id).get()[0]);
        EXPECT_EQ(card, Text(idb[c.row][0])) << "item " << c.row;
        EXPECT_EQ(card.find("KEY A "), std::string::npos) << card;
    }
}

}  // namespace
