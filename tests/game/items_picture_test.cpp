// The ITEMS tab before and after a weapon from the item list is equipped, on
// a real graphics device: the entry opens its card through the list, the
// card's "equip" press moves the weapon into the slot, the slot's row names
// it and the list closes up under the entry that stays; and an item opened
// from the list shows the face its own card object set up (name, picture,
// flavour, weapon numbers) with its action panel, every part of it seen.
#include "PictureGame.h"

void kiv_Object_o_newgod_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_item_small_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_item_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace items_picture_test {

namespace {

constexpr int kW = 683, kH = 336;

class ItemsPicture : public PictureGame {
protected:
    ItemsPicture() : PictureGame(kW, kH) {}
    std::vector<uint32_t> Picture(QVObjectBase* hub, const std::string& name) {
        return Capture(name, [&] {
            kiv_Object_o_newgod_Draw_0(hub, hub);
            for (int i = 0; i < Count(kv_object::o_item_small); ++i) {
                QVObjectBase* e = Instance_FindById(B("instance_find", {kv_object::o_item_small, i}).int32());
                if (kiv::Var(e, kv_self::visible.id).get().truth()) kiv_Object_o_item_small_Draw_0(e, e);
            }
        });
    }
    // The items tab over a run whose cards can be opened: its empty slots,
    // which a card's weapon marks compare with, the card count a face
    // prints, and the bonus a chosen character has.
    QVObjectBase* CardsTab() {
        Run(kiv_Script_gameinit_equip, {});
        Run(kiv_Script_gameinit_cardnames, {});
        SetGlobal(kv_global::start_bonus, 99);
        return ItemsTab();
    }
    // The hub open on its ITEMS tab, and the item tables built.
    QVObjectBase* ItemsTab() {
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::diruzodi_gaze, 0);
        SetGlobal(kv_global::upgrade_yakuzacard, 0);
        QVObjectBase* hub = HubOnItems();
        B("instance_destroy", {kv_object::dtb});
        Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        return hub;
    }
    // The steak knife's card opened from the list in the look `bit` (1 one
    // bit, 2 four greys), pictured: the handle's dark wood with its light
    // edge, and the table's worn edges beside the knife above the handle
    // and below the blade.
    void KnifeCard(int bit) {
        if (!started_) GTEST_SKIP() << "no EGL device can be created here";
        ASSERT_TRUE(StartARun());
        SetGlobal(kv_global::bit_ini, bit);
        QVObjectBase* hub = CardsTab();
        QVObjectBase* transl = FirstInstance(kv_object::_transl);
        Run(kiv_Script_newcard_item_fronname, {kiv::Var(transl, kv_self::trnsl_steakknife.id).get()[0]}, transl);
        RunFrames(2);
        QVObjectBase* entry = Instance_FindById(B("instance_find", {kv_object::o_item_small, 0}).int32());
        ASSERT_NE(entry, nullptr);
        Run(kiv_Script_itemsmall_show, {}, entry);
        QVObjectBase* card = FirstInstance(kv_object::itm_001_steakknife);
        ASSERT_NE(card, nullptr);
        RunFrames(25);
        const std::string name = std::string("test_itemcard_steakknife_") + (bit == 1 ? "1bit" : "2bit");
        std::vector<uint32_t> p = Capture(name, [&] {
            kiv_Object_o_newgod_Draw_0(hub, hub);
            kiv_Object_o_item_Draw_0(card, card);
        });
        ASSERT_FALSE(p.empty());
        // The card's picture lies at (35, 54), 176 x 112: the knife runs from
        // its handle lower left up to the blade's tip upper right.
        const int artX = 35, artY = 54;
        auto count = [&](int x1, int y1, int x2, int y2, bool light) {
            int n = 0;
            for (int y = artY + y1; y < artY + y2; ++y)
                for (int x = artX + x1; x < artX + x2; ++x) {
                    const uint32_t r = p[(size_t)y * kW + x] & 0xFF;
                    n += light ? r > 0x80 : r < 0x60;
                }
            return n;
        };
        // Dark: black in one bit, the dark grey in four.
        EXPECT_GT(count(12, 58, 70, 86, false), 150) << name << ": the handle's dark wood";
        EXPECT_GT(count(12, 58, 70, 86, true), 60) << name << ": the light edge round the handle";
        EXPECT_GT(count(0, 0, 60, 40, true), 20) << name << ": the table's edges above the handle";
        EXPECT_GT(count(100, 80, 176, 112, true), 20) << name << ": the table's edges below the blade";
        EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
    }
    static int Light(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * kW + x] & 0xFF) > 0xC0;
        return n;
    }
    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += a[(size_t)y * kW + x] != b[(size_t)y * kW + x];
        return n;
    }
};

TEST_F(ItemsPicture, AWeaponEquippedFromTheListNamesItsSlotAndLeavesTheList) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    QVObjectBase* hub = ItemsTab();
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    kiv::Value bat = kiv::Var(transl, kv_self::trnsl_woodenbat.id).get()[0];
    ASSERT_EQ(Text(bat), "WOODEN BAT");
    for (const kiv::Value& name : {bat, kiv::Value("ROPE")}) Run(kiv_Script_newcard_item_fronname, {name}, transl);
    RunFrames(12);
    std::vector<uint32_t> before = Picture(hub, "test_items_before_equip");
    ASSERT_FALSE(before.empty());
    const double carried = Global(kv_global::items).real();

    // The bat's entry opens its card through the list, as its button does.
    QVObjectBase* entry = Instance_FindById(B("instance_find", {kv_object::o_item_small, 0}).int32());
    ASSERT_EQ(Text(kiv::Var(entry, kv_self::spell_name.id).get()), "WOODEN BAT");
    Run(kiv_Script_itemsmall_show, {}, entry);
    QVObjectBase* card = FirstInstance(kv_object::itm_060_woodenbat);
    ASSERT_NE(card, nullptr);
    // The card's set-up: its row of the item table and its weapon numbers.
    Run(kiv_Script_smallcard_item_init,
        {60, kiv::Var(transl, kv_self::trnsl_woodenbat.id).get(), 74, "equipment", "zovar"}, card);
    kiv::Value row = kiv::Var(FirstInstance(kv_object::dtb), kv_self::idb.id).get()[60];
    kiv::Var(card, kv_self::my_damage.id) = row[3];
    kiv::Var(card, kv_self::my_speed.id) = row[4];
    kiv::Var(card, kv_self::my_chance.id) = row[5];
    kiv::Var(card, kv_self::my_boost.id) = row[10];
    kiv::Var(card, kv_self::item_sound.id) = row[8];
    kiv::Var(card, kv_self::thing_pressed.id) = "equip";
    kiv_Object_o_item_Draw_0(card, card);
    RunFrames(12);

    EXPECT_EQ(Count(kv_object::itm_060_woodenbat), 0) << "the card closes";
    EXPECT_EQ(Text(Global(kv_global::item_eq_name)), "WOODEN BAT");
    EXPECT_EQ(Global(kv_global::item_eq_damage).real(), 4);
    EXPECT_EQ(Global(kv_global::item_eq_time).real(), 100);
    EXPECT_EQ(Global(kv_global::items).real(), carried - 1);
    EXPECT_FALSE(kiv::Var(entry, kv_self::visible.id).get().truth());
    std::vector<uint32_t> after = Picture(hub, "test_items_after_equip");
    ASSERT_FALSE(after.empty());
    // The weapon row of the slots reads otherwise; the list keeps one plate.
    EXPECT_GT(Differing(before, after, 512 + 33, 108, 512 + 150, 122), 20);
    EXPECT_EQ(Differing(before, after, 512 + 33, 122, 512 + 150, 150), 0) << "the other slots stay";
    EXPECT_GT(Light(before, 523, 19, 623, 32), 150);
    EXPECT_GT(Light(after, 523, 1, 623, 14), 150);
    EXPECT_LT(Light(after, 523, 22, 623, 30), 20);
}

TEST_F(ItemsPicture, AnItemOpenedFromTheListShowsItsFaceAndActions) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    QVObjectBase* hub = CardsTab();
    QVObjectBase* transl = FirstInstance(kv_object::_transl);
    kiv::Value texts = kiv::Var(transl, kv_self::trnsl_woodenbat.id).get();
    Run(kiv_Script_newcard_item_fronname, {texts[0]}, transl);
    RunFrames(2);
    QVObjectBase* entry = Instance_FindById(B("instance_find", {kv_object::o_item_small, 0}).int32());
    ASSERT_NE(entry, nullptr);
    Run(kiv_Script_itemsmall_show, {}, entry);
    QVObjectBase* card = FirstInstance(kv_object::itm_060_woodenbat);
    ASSERT_NE(card, nullptr);
    // Past the reveal and the fade-in.
    RunFrames(25);
    RecordVisibility();
    std::vector<uint32_t> p = Capture("test_itemcard_opened", [&] {
        kiv_Object_o_newgod_Draw_0(hub, hub);
        kiv_Object_o_item_Draw_0(card, card);
    });
    ASSERT_FALSE(p.empty());
    std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen("test_itemcard_opened", p);
    // The face's own texts are among what was drawn and seen: its name, its
    // flavour and its weapon numbers, and the panel's actions.
    auto drawn = [&](const std::string& text) {
        for (const visibility_check::Box& b : boxes)
            if (b.text && b.what.find(text) != std::string::npos && b.x1 < 16 + 415 && b.y1 < 16 + 256) return true;
        return false;
    };
    EXPECT_TRUE(drawn(Text(texts[0]))) << "the name";
    EXPECT_TRUE(drawn("100")) << "the row's time";
    int buttons = 0;
    for (const visibility_check::Box& b : boxes) buttons += !b.text && b.x1 >= 16 && b.x2 <= 16 + 415 && b.y1 >= 16;
    EXPECT_GE(buttons, 3) << "the action panel's buttons";
    // Deeper than the hub, the card is the first thing its frame draws.
    ExpectAlikeFirstInFrame("test_itemcard_opened_alone", kiv_Object_o_item_Draw_0, card);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// The steak knife's card opened from the list in each look, one bit (the
// look a new player starts in) and four greys: its picture keeps the knife
// and the table it lies on (KnifeCard). The handle, dark wood, has a light edge round it
// where it lies on the dark table, and the table's worn edges show beside
// the knife, in one bit too, where #555 on #000 would print as one black.
TEST_F(ItemsPicture, TheSteakKnifesHandleAndTableShowOnItsCardInOneBit) { KnifeCard(1); }
TEST_F(ItemsPicture, TheSteakKnifesHandleAndTableShowOnItsCardInFourGreys) { KnifeCard(2); }

// Stamina and reason are named over the portrait's numbers alike on the
// three tabs that draw them on their sheet: the ritual's box of ITEMS ends
// above the names, so none of their rows is covered there.
TEST_F(ItemsPicture, StaminaAndReasonAreNamedAlikeOnEveryTabThatShowsTheirNumbers) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    SetGlobal(kv_global::start_bonus, 99);
    QVObjectBase* hub = ItemsTab();
    std::vector<std::vector<uint32_t>> tabs;
    for (const char* tab : {"ITEMS", "SPELLS", "STATUS"}) {
        kiv::Var(hub, kv_self::tab.id) = tab;
        kiv::Var(hub, kv_self::curtain_image.id) = 10;
        tabs.push_back(Picture(hub, std::string("test_stat_names_") + tab));
        ASSERT_FALSE(tabs.back().empty()) << tab;
    }
    // Each name's pixels on STATUS, which draws nothing near them, are the
    // same on the other two tabs: none is covered there.
    for (const int x1 : {512 + 2, 512 + 104}) {
        const uint32_t field = tabs[2][(size_t)180 * kW + x1];
        int named = 0, covered[2] = {0, 0};
        for (int y = 180; y < 197; ++y)
            for (int x = x1; x < x1 + 50; ++x) {
                const size_t at = (size_t)y * kW + x;
                if (tabs[2][at] == field) continue;
                ++named;
                for (int t = 0; t < 2; ++t) covered[t] += tabs[t][at] != tabs[2][at];
            }
        EXPECT_GT(named, 40) << "the name at x " << x1;
        EXPECT_EQ(covered[0], 0) << "ITEMS at x " << x1;
        EXPECT_EQ(covered[1], 0) << "SPELLS at x " << x1;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// Every item card the game opens, past its reveal: the face's texts stay on
// the card, and no two different texts stand over one another (a tag line
// drawn again at another wrap, a flavour run into the footer). The copies a
// face draws a pixel apart to thicken a text are the same text.
TEST_F(ItemsPicture, EveryItemCardsTextsStayOnTheCardClearOfEachOther) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    QVObjectBase* hub = CardsTab();
    RecordVisibility();
    int cards = 0;
    for (int object = 0; B("object_exists", {object}).truth(); ++object) {
        if (object == kv_object::o_item || !B("object_is_ancestor", {object, kv_object::o_item}).truth()) continue;
        const std::string name = Text(B("object_get_name", {object}));
        errors().clear();
        Run(kiv_Script_scripted_item_ext, {object, "", "", ""});
        QVObjectBase* card = FirstInstance(object);
        if (!card || !ScriptErrors().empty()) {
            B("instance_destroy", {kv_object::o_item});
            continue;
        }
        // Past its fade-in and reveal at once, as their steps would leave it.
        if (B("variable_instance_exists", {kiv::Var(card, kv_self::id.id).get(), "alfa"}).truth())
            kiv::Var(card, kv_self::alfa.id) = 1;
        if (B("variable_instance_exists", {kiv::Var(card, kv_self::id.id).get(), "fade"}).truth())
            kiv::Var(card, kv_self::fade.id) = 11;
        RunFrames(2);
        // A card that closes itself on its first step (one opened before
        // its time) has no face to look at.
        if (FirstInstance(object) != card) continue;
        ++cards;
        const int x = kiv::Var(card, kv_self::x.id).get().int32(), y = kiv::Var(card, kv_self::y.id).get().int32();
        const std::string picture = "test_itemcard_every";
        Capture(picture, [&] { kiv_Object_o_item_Draw_0(card, card); });
        const std::vector<visibility_check::Box> texts = visibility_check::TextsOn(
            visibility_check::ReadRecord(test_output::Path(picture + ".vis")), x, y, x + 415, y + 256);
        for (const visibility_check::Box& b : texts)
            EXPECT_LE(b.x2, x + 420) << name << ": off the card's right edge: " << b.what;
        for (const std::string& o : visibility_check::Overlapping(texts)) ADD_FAILURE() << name << ": " << o;
        B("instance_destroy", {kv_object::o_item});
        RunFrames(1);
    }
    EXPECT_GT(cards, 60) << "item cards opened";
    (void)hub;
}

}  // namespace

}  // namespace items_picture_test
