// Item card objects set themselves up when created: each reads its own row
// of the item table and its own text array, and keeps the picture, action
// kind, background, slot and look of its record; the steel pipe uses the
// older initialiser and reads no row; a lighthouse key takes its picture
// from the run's key list and the broken box cutter keeps a name of its own.
#include "RealGame.h"

void kiv_Object_itm_117_necronomicon_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class ItemCards : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToTheTitleMenu());
        Run(kiv_Script_game_init, {});
        SetGlobal(kv_global::upgrade_yakuzacard, 0);
        SetGlobal(kv_global::item_eq_damage, 3);
        SetGlobal(kv_global::item_eq_time, 80);
        SetGlobal(kv_global::item_eq_basechance, 70);
        B("instance_destroy", {kv_object::dtb});
        dtb_ = Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
        errors().clear();
    }
    kiv::Value Field(QVObjectBase* card, const VariableRef& v) { return kiv::Var(card, v.id).get(); }
    kiv::Value Texts(const VariableRef& v) { return kiv::Var(transl_, v.id).get(); }
    kiv::Value Row(int n) { return kiv::Var(dtb_, kv_self::idb.id).get()[n]; }
    QVObjectBase* dtb_ = nullptr;
    QVObjectBase* transl_ = nullptr;
};

TEST_F(ItemCards, EachCardReadsItsOwnRowAndTextsAndKeepsItsRecord) {
    struct Case {
        int object;
        int number;
        const VariableRef& texts;
        int picture;
        const char* asset;
        int background;
        const char* slot;
    };
    const Case cases[] = {
        {kv_object::itm_001_steakknife, 1, kv_self::trnsl_steakknife, 2, "equipment", 161, "A"},
        {kv_object::itm_016_msixty, 16, kv_self::trnsl_policerevolver, 50, "equipment", 161, "A"},
        {kv_object::itm_002_camera, 2, kv_self::trnsl_camera, 3, "equipment", 161, "B"},
        {kv_object::itm_055_luckyearrings, 55, kv_self::trnsl_luckyearrings, 146, "equipment", 172, "C"},
        {kv_object::itm_019_painkiller, 19, kv_self::trnsl_painkiller, 40, "usable", 163, "D"},
        {kv_object::itm_052_curiousstatuette, 52, kv_self::trnsl_cursedstatuette, 141, "look and store", 180, "D"},
        {kv_object::itm_133_hospitalpass, 133, kv_self::trnsl_hospitalpass, 327, "look and store and discard", 180, "D"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        QVObjectBase* card = Make(c.object, 16, 16);
        ASSERT_NE(card, nullptr);
        kiv::Value row = Row(c.number);
        kiv::Value texts = Texts(c.texts);
        EXPECT_EQ(Field(card, kv_self::numer).real(), c.number);
        EXPECT_EQ(Text(Field(card, kv_self::item_name)), Text(texts[0]));
        EXPECT_EQ(Text(Field(card, kv_self::opis)), Text(texts[2]));
        EXPECT_EQ(Field(card, kv_self::item_image).real(), c.picture);
        EXPECT_EQ(Text(Field(card, kv_self::asset)), c.asset);
        EXPECT_EQ(Text(Field(card, kv_self::card_set)), "zovar");
        EXPECT_EQ(Field(card, kv_self::item_background).real(), c.background);
        EXPECT_EQ(Text(Field(card, kv_self::item_equip_type)), c.slot);
        EXPECT_EQ(Text(Field(card, kv_self::card_look)), "standard");
        // The fields copied from the card's own row.
        EXPECT_EQ(Text(Field(card, kv_self::what)), Text(row[1]));
        EXPECT_EQ(Field(card, kv_self::price).real(), row[2].real());
        EXPECT_EQ(Field(card, kv_self::my_damage).real(), row[3].real());
        EXPECT_EQ(Field(card, kv_self::my_speed).real(), row[4].real());
        EXPECT_EQ(Field(card, kv_self::my_chance).real(), row[5].real());
        EXPECT_EQ(Text(Field(card, kv_self::type)), Text(row[6]));
        EXPECT_EQ(Field(card, kv_self::item_weight).real(), row[11].real());
        EXPECT_EQ(Field(card, kv_self::illicit).truth(), row[12].truth());
        EXPECT_EQ(Text(Field(card, kv_self::is_book)), Text(row[13]));
        EXPECT_FALSE(Field(card, kv_self::description_sanity).truth());
    }
    // Spot values, so a wrong row cannot pass as the right one.
    EXPECT_EQ(Text(Row(16)[6]), "firearm");
    EXPECT_TRUE(Row(16)[12].truth()) << "the revolver is contraband";
    EXPECT_EQ(Text(Row(2)[1]), "item");
    EXPECT_TRUE(errors().messages().empty()) << errors().messages().front();
}

TEST_F(ItemCards, TheSteelPipeUsesTheOlderInitialiserAndReadsNoRow) {
    QVObjectBase* card = Make(kv_object::itm_003_steelpipe, 16, 16);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Field(card, kv_self::numer).real(), 3);
    EXPECT_EQ(Text(Field(card, kv_self::item_name)), Text(Texts(kv_self::trnsl_steelpipe)[0]));
    EXPECT_EQ(Text(Field(card, kv_self::spell_flavor)), "STEEL PIPE");
    EXPECT_EQ(Text(Field(card, kv_self::asset)), "usable");
    EXPECT_EQ(Field(card, kv_self::item_image).real(), 4);
    EXPECT_EQ(Field(card, kv_self::item_sound).real(), 26);
    EXPECT_EQ(Field(card, kv_self::item_background).real(), 172);
    EXPECT_EQ(Field(card, kv_self::card_type).real(), 6);
    EXPECT_EQ(Field(card, kv_self::sprite_index).real(), 179);
    EXPECT_EQ(Text(Field(card, kv_self::opis)), "");
    EXPECT_EQ(Text(Field(card, kv_self::item_equip_type)), "D");
    EXPECT_EQ(Text(Field(card, kv_self::typ)), "I");
    EXPECT_EQ(Text(Field(card, kv_self::atr1)), "WEAPON");
    EXPECT_EQ(Text(Field(card, kv_self::atr2)), "BLUNT");
    EXPECT_FALSE(B("variable_instance_exists", {Field(card, kv_self::id), "what"}).truth()) << "no row was read";
}

TEST_F(ItemCards, CardsThatAddToTheirRecord) {
    SetGlobal(kv_global::mystery_key, ArrayOf({208, 209, 214, 215, 216}));
    QVObjectBase* key = Make(kv_object::itm_081_lighthousekeyc, 16, 16);
    EXPECT_EQ(Field(key, kv_self::item_image).real(), 214);
    EXPECT_EQ(Field(key, kv_self::numer).real(), 81);

    QVObjectBase* champagne = Make(kv_object::itm_039_champagne, 16, 16);
    EXPECT_EQ(Field(champagne, kv_self::card_look).real(), 15);

    QVObjectBase* broken = Make(kv_object::itm_160_boxcutterbroken, 16, 16);
    EXPECT_EQ(Field(broken, kv_self::numer).real(), 160);
    EXPECT_EQ(Text(Field(broken, kv_self::spell_name)), Text(Texts(kv_self::trnsl_boxcutter)[0]));
    EXPECT_EQ(Text(Field(broken, kv_self::item_name)), Text(Texts(kv_self::trnsl_boxcutterbroken)[0]));
    EXPECT_NE(Text(Field(broken, kv_self::item_name)), Text(Field(broken, kv_self::spell_name)));
}

// The necronomicon, a start kit's book: its entry and its card carry the
// book's name (not the object's), the card builds a page text for each
// written page, and pressing a written tab casts that page's spell with the
// book left open; the killing spell outside a fight and "bye" close it.
TEST_F(ItemCards, TheNecronomiconIsNamedAndCastsItsWrittenPages) {
    SetGlobal(kv_global::challenge, 0);
    SetGlobal(kv_global::diruzodi_gaze, 0);
    // The side menu the item's entry stands in.
    QVObjectBase* hub = Make(kv_object::o_newgod, 512, 0);
    kiv::Var(hub, kv_self::alarm.id).set(0, -1);
    const std::string name = Text(Texts(kv_self::trnsl_necronomicon)[0]);
    ASSERT_NE(name, "");
    Run(kiv_Script_newcard_item, {kv_object::itm_117_necronomicon});
    QVObjectBase* entry = FirstInstance(kv_object::o_item_small);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Text(Field(entry, kv_self::spell_name)), name) << "the entry's name";

    B("instance_destroy", {kv_object::itm_117_necronomicon});
    // Pages of values 1, 2 and 4 behind tabs 2, 3 and 4.
    SetGlobal(kv_global::necronomicon, ArrayOf({1, 2, 4, 0, 0, 0, 0}));
    QVObjectBase* card = Make(kv_object::itm_117_necronomicon, 16, 16);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Text(Field(card, kv_self::item_name)), name);
    const kiv::Value titles = Texts(kv_self::trnsl_upgrade), bodies = Texts(kv_self::trnsl_upgrade_name);
    EXPECT_EQ(Text(Field(card, kv_self::text)[1]), Text(titles[43]) + "\r\n\r\n" + Text(bodies[43])) << "page 3's text";
    int32_t id = kiv::Var(card, kv_self::id.id).get().int32();
    auto press = [&](const char* button) {
        kiv::Var(card, kv_self::thing_pressed.id) = kiv::Value(button);
        kiv_Object_itm_117_necronomicon_Draw_0(card, card);
        RunFrames(1);
        return B("instance_exists", {id}).truth();
    };
    SetGlobal(kv_global::doom, 10);
    SetGlobal(kv_global::mystery_damage, 0);
    SetGlobal(kv_global::experience, 16);
    struct Case {
        const char* button;
        double doom, damage, experience;
        bool open;
    };
    const Case cases[] = {
        {"page2", 16, 1, 16, true},  // page value 1: sharper hands for doom
        {"page3", 13, 1, 1, true},   // value 2: experience spent for less doom
        {"page3", 13, 1, 1, true},   // too little experience: only its line
        {"page4", 13, 1, 1, false},  // the killing spell with no fight: refused, the book closes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(press(c.button), c.open);
        EXPECT_EQ(Global(kv_global::doom).real(), c.doom);
        EXPECT_EQ(Global(kv_global::mystery_damage).real(), c.damage);
        EXPECT_EQ(Global(kv_global::experience).real(), c.experience);
    }
    card = Make(kv_object::itm_117_necronomicon, 16, 16);
    ASSERT_NE(card, nullptr);
    id = kiv::Var(card, kv_self::id.id).get().int32();
    EXPECT_FALSE(press("bye")) << "bye closes the book";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace
