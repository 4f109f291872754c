// Selling and throwing away item cards as a player meets it: the item given
// to a run, its card opened by a click on its list entry (or, for a worn
// ring, by the hub's display of the equipped items) and its buttons
// clicked. The steel pipe, set up the older way, sells like any item; the
// nice ring sells and throws away itself for the small-item slot: worn, it
// takes its hidden entry with it and empties the slot.
#include "ItemcardsRun.h"

#include <cmath>

namespace {

class ItemcardsSelling : public ItemcardsRun {
protected:
    // The action bar's buttons of a card opened at (16, 16).
    static constexpr int kEquipX = 16 + 38, kEquipY = 16 + 170;
    static constexpr int kDiscardX = 16 + 38, kDiscardY = 16 + 194;
    static constexpr int kSellX = 16 + 62, kSellY = 16 + 194;
    double Price(int number) {
        return V(FirstInstance(kv_object::dtb), kv_self::idb)[number][2].real();
    }
    // The worn small item's card, opened as a press on the hub's display of
    // the equipped items opens it.
    QVObjectBase* OpenFromTheHub(int32_t object) {
        kiv::Var(hub_, kv_self::spell_name.id) = Global(kv_global::item_sml_name);
        Run(kiv_Script_itemsmall_show, {}, hub_);
        RunFrames(1);
        return FirstInstance(object);
    }
};

TEST_F(ItemcardsSelling, TheSteelPipeSoldFromItsEntryPaysHalfItsPriceAndLeavesTheList) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartOnTheItemsTab());
    Give(kv_object::itm_003_steelpipe);
    const std::string name = Name(kv_self::trnsl_steelpipe);
    SetGlobal(kv_global::funds, 3);
    const double items = Global(kv_global::items).real();
    QVObjectBase* card = Open(name, kv_object::itm_003_steelpipe);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Offered(card), (std::vector<std::string>{"use", "storage", "discard", "hide", "sell"}));
    const int32_t id = V(card, kv_self::id).int32();
    Click(kSellX, kSellY);
    EXPECT_FALSE(B("instance_exists", {id}).truth()) << "the card closes";
    EXPECT_EQ(Global(kv_global::funds).real(), 3 + std::floor(Price(3) / 2));
    EXPECT_EQ(Entry(name), nullptr) << "the entry is gone";
    EXPECT_EQ(Global(kv_global::items).real(), items - 1);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// The ring sold or thrown away from its entry, and sold while worn, from
// the hub: what it pays, which entries go, what the slot holds after, and
// the count of an "item" side quest, which only a discard out of a fight
// raises.
TEST_F(ItemcardsSelling, TheNiceRingSellsAndThrowsAwayItselfForTheSmallItemSlot) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    struct Case {
        const char* what;
        bool worn;
        int x, y;
        double paid, quest;
    };
    ASSERT_TRUE(StartOnTheItemsTab());
    const double pay = std::floor(Price(4) / 2);
    const Case cases[] = {
        {"sold from its entry", false, kSellX, kSellY, pay, 0},
        {"thrown away from its entry", false, kDiscardX, kDiscardY, 0, 1},
        {"sold while worn", true, kSellX, kSellY, pay, 0},
    };
    const std::string name = Name(kv_self::trnsl_nicering);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Give(kv_object::itm_004_nicering);
        ASSERT_NE(Entry(name), nullptr);
        SetGlobal(kv_global::charisma, 4);
        SetGlobal(kv_global::funds, 3);
        kiv::Var(run_, kv_self::additional_quest_type.id) = kiv::Value("item");
        kiv::Var(run_, kv_self::additional_quest_progress.id) = 0;
        QVObjectBase* card = Open(name, kv_object::itm_004_nicering);
        ASSERT_NE(card, nullptr);
        if (c.worn) {
            Click(kEquipX, kEquipY);
            RunFrames(2);
            ASSERT_EQ(Text(Global(kv_global::item_sml_name)), name);
            ASSERT_EQ(Global(kv_global::charisma).real(), 5);
            card = OpenFromTheHub(kv_object::itm_004_nicering);
            ASSERT_NE(card, nullptr);
        }
        const double items = Global(kv_global::items).real();
        const int32_t id = V(card, kv_self::id).int32();
        Click(c.x, c.y);
        EXPECT_FALSE(B("instance_exists", {id}).truth()) << "the card closes";
        EXPECT_EQ(Entry(name), nullptr) << "no entry of the ring is left";
        EXPECT_EQ(Global(kv_global::funds).real(), 3 + c.paid);
        EXPECT_EQ(Text(Global(kv_global::item_sml_name)), "Nothing") << "the slot is empty";
        EXPECT_EQ(Global(kv_global::charisma).real(), 4);
        EXPECT_EQ(Global(kv_global::items).real(), c.worn ? items : items - 1);
        EXPECT_EQ(V(run_, kv_self::additional_quest_progress).real(), c.quest);
        EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
    }
}

// The ring's own face and the steel pipe's older one, each opened from its
// entry over the hub: the name, the texts and every button of the bar are
// seen, the sell button among them.
TEST_F(ItemcardsSelling, TheOpenRingAndSteelPipeShowTheirFacesAndActions) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartOnTheItemsTab());
    struct Case {
        int object;
        const VariableRef& texts;
        const char* picture;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        {kv_object::itm_004_nicering, kv_self::trnsl_nicering, "test_itemcard_nicering",
         {"use", "equip", "inspect", "storage", "discard", "hide", "sell"}},
        {kv_object::itm_003_steelpipe, kv_self::trnsl_steelpipe, "test_itemcard_steelpipe",
         {"use", "storage", "discard", "hide", "sell"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        Give(c.object);
        QVObjectBase* card = Open(Name(c.texts), c.object);
        ASSERT_NE(card, nullptr);
        RunFrames(12);
        RecordVisibility();
        const std::vector<uint32_t> p = Capture(c.picture, [&] {
            Event_Perform(static_cast<CInstance*>(hub_), static_cast<CInstance*>(hub_), EVENT_DRAW, 0);
            Event_Perform(static_cast<CInstance*>(card), static_cast<CInstance*>(card), EVENT_DRAW, 0);
        });
        ASSERT_FALSE(p.empty());
        const std::vector<visibility_check::Box> boxes = ExpectEveryBoxSeen(c.picture, p);
        EXPECT_NE(TextBox(boxes, Name(c.texts)), nullptr) << "the name";
        EXPECT_EQ(Offered(card), c.offered);
        EXPECT_GT(Light(p, 16 + 52, 16 + 184, 16 + 73, 16 + 205), 20) << "the sell button";
        B("instance_destroy", {V(card, kv_self::id)});
        RunFrames(1);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace
