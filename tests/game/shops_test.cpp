// The shops on the real game: a shelf's price through the discounts, the
// hike and the surcharges, and the purchase through funds and perks.
#include "ShopGame.h"
#include <algorithm>

#include "game/PendingReport.h"

void kiv_Object_o_card_storage_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_shop_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace shops_test {

namespace {

class Shops : public ShopGame<RealGame> {
protected:
    void SetUp() override {
        ShopGame<RealGame>::SetUp();
        ASSERT_TRUE(StartWithTheItemTable());
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
        // A run in the school mystery: the visit's end deals its map.
        SetGlobal(kv_global::sanity, 5);
        SetGlobal(kv_global::body, 5);
        SetGlobal(kv_global::doom, 50);
        SetGlobal(kv_global::mystery_location, "mystery 07");
        SetGlobal(kv_global::mystery_timer, 0);
        SetGlobal(kv_global::time_hour, 0);
        SetV(FirstInstance(kv_object::overload), kv_self::event_teraz, 0);
        SetV(FirstInstance(kv_object::overload), kv_self::event_max, 10);
        for (const VariableRef* g : {&kv_global::item_dogtreats, &kv_global::upgrade_irezumi, &kv_global::townstatus_pricehike,
                                     &kv_global::difficulty, &kv_global::upgrade_quickshopper, &kv_global::upgrade_bigspender,
                                     &kv_global::timeline})
            SetGlobal(*g, 0);
        errors().clear();
        Lines().clear();
    }
    void TearDown() override {
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        ShopGame<RealGame>::TearDown();
    }
};

constexpr int32_t kPass = kv_object::itm_133_hospitalpass;

// One shelf stocked from a deck, with the shop-wide surcharge after it.
TEST_F(Shops, AShelfPriceFollowsTheDiscountsTheHikeAndTheSurcharges) {
    const double base = 4;
    SetPrice(kPass, base);
    struct Case {
        double treats, irezumi, hike, difficulty, delta;
        bool dogShop, fromDeck;
        double expected;
    } cases[] = {
        {0, 0, 0, 1, 0, true, true, base},
        {1, 0, 0, 1, 0, true, true, base - 1},      // treats in a dog shop
        {1, 0, 0, 1, 0, false, true, base},         // treats elsewhere do nothing
        {1, 1, 0, 1, 0, false, true, base - 1},     // the tattoo works in any shop
        {1, 1, 0, 1, 0, true, true, base - 2},      // both
        {0, 0, 1, 1, 0, true, true, base + 1},      // the price hike
        {0, 0, 1, 1, 0, true, false, base},         // not on a shelf stocked directly
        {1, 1, 0, 1, 0, true, false, base - 2},     // the discounts are
        {0, 0, 0, 1, 1, false, true, base + 1},     // a surcharge
        {0, 0, 0, 3, 0, true, true, base + 1},      // the hardest difficulty
        {0, 0, 0, 3, 1, true, true, base + 2},
    };
    for (const Case& c : cases) {
        SetGlobal(kv_global::item_dogtreats, c.treats);
        SetGlobal(kv_global::upgrade_irezumi, c.irezumi);
        SetGlobal(kv_global::townstatus_pricehike, c.hike);
        SetGlobal(kv_global::difficulty, c.difficulty);
        QVObjectBase* card = Make(kv_object::o_event, 0, 0);
        kiv::Value deck = B("ds_list_create", {});
        B("ds_list_add", {deck, kPass});
        if (c.fromDeck) Run(kiv_Script_scriptshop_init, {deck, 0, c.dogShop}, card);
        else Run(kiv_Script_scriptshop_init_ext, {kPass, 0, c.dogShop}, card);
        Run(kiv_Script_scriptshop_price, {c.delta}, card);
        kiv::Value shop = V(card, kv_self::shop);
        EXPECT_DOUBLE_EQ(shop[0][4].real(), c.expected) << "treats " << c.treats << " irezumi " << c.irezumi << " hike "
                                                        << c.hike << " difficulty " << c.difficulty << " delta " << c.delta
                                                        << " dog " << c.dogShop << " deck " << c.fromDeck;
        EXPECT_EQ(Text(V(card, kv_self::event_location)), "shop");
        EXPECT_EQ(Text(V(card, kv_self::type)[0]), "item");
        // The six shelves all carry the surcharge, stocked or not.
        for (int n = 1; n <= 5; ++n)
            EXPECT_DOUBLE_EQ(shop[n][4].real(), c.delta + (c.difficulty == 3 ? 1 : 0)) << "shelf " << n;
        EXPECT_EQ(Count(kPass), 0) << "the temporary item is gone";
        EXPECT_TRUE(errors().messages().empty()) << errors().last();
    }
}

// The purchase: funds one below, at and one above the price, with each perk.
TEST_F(Shops, APurchaseTakesTheFundsAndGivesTheItemOrRefuses) {
    struct Case {
        double funds, quick, big;
        bool dogShop;
        bool sold;
    } cases[] = {
        {4, 0, 0, false, false}, {5, 0, 0, false, true}, {6, 0, 0, true, true},
        {4, 1, 0, true, false},  {5, 1, 0, false, true}, {5, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        Lines().clear();
        SetGlobal(kv_global::funds, c.funds);
        SetGlobal(kv_global::upgrade_quickshopper, c.quick);
        SetGlobal(kv_global::upgrade_bigspender, c.big);
        // The village shop open beside the purchase, on a stock of its own.
        QVObjectBase* dog = nullptr;
        if (c.dogShop) {
            kiv::Value stock = B("ds_list_create", {});
            for (int i = 0; i < 6; ++i) B("ds_list_add", {stock, kPass});
            SetV(FirstInstance(kv_object::overload), kv_self::dogvillageshop_deck, stock);
            dog = Make(kv_object::card_action_villageshop, 0, 0);
        }
        SetGlobal(kv_global::doom, 50);
        const double hour = Global(kv_global::time_hour).real();
        const int32_t entries = Count(kv_object::o_item_small);
        QVObjectBase* card = Make(kv_object::o_event, 0, 0);
        SetV(card, kv_self::boughtitem_name, "Lamp");
        SetV(card, kv_self::boughtitem_price, 5);
        B("random_set_seed", {7});
        Run(kiv_Script_script_shiba_shop, {}, card);
        for (auto& m : errors().messages()) ADD_FAILURE() << m;
        errors().clear();
        double cashback = 0;
        if (c.sold && c.big > 0) {
            B("random_set_seed", {7});
            cashback = B("choose", {0, 0, 1}).real();
        }
        const std::string what = "funds " + std::to_string(c.funds) + " quick " + std::to_string(c.quick);
        EXPECT_DOUBLE_EQ(Global(kv_global::funds).real(), c.sold ? c.funds - 5 + cashback : c.funds) << what;
        EXPECT_DOUBLE_EQ(Global(kv_global::doom).real(), c.sold && c.quick > 0 ? 48 : 50) << what;
        EXPECT_EQ(Count(kv_object::o_item_small), entries + (c.sold ? 1 : 0)) << what;
        // The outcome line, ending in the dog shops' own words there.
        kiv::Value texts = V(FirstInstance(kv_object::_transl), kv_self::transl_shops);
        const std::string line = Text(texts[c.sold ? 11 : 12]) + " " + (c.dogShop ? Text(texts[13]) : "");
        const std::vector<std::string> logged = Logged();
        EXPECT_NE(std::find(logged.begin(), logged.end(), line), logged.end()) << what << ": " << line;
        EXPECT_DOUBLE_EQ(Global(kv_global::time_hour).real(), hour + 1) << "the visit ends by the next card; " << what;
        if (dog) B("instance_destroy", {kiv::Value(kiv::Var(dog, kv_self::id.id).get())});
    }
}

// The box after each kind of store and removal, from a given box.
TEST_F(Shops, TheStorageBoxFillsTheFirstEmptySlotAndForgetsEveryCopy) {
    enum Op { Item, Delete, SaveStore, Overflow };
    const char* const full[11] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k"};
    struct Case {
        const char* what;
        std::vector<int> empty;  // the slots that start empty; the rest hold a name of their own
        Op op;
        double items;
        int slot;  // where "X" lands, or -1
    } cases[] = {
        {"slot 0 first", {0, 5}, Item, 0, 0},
        {"first empty slot", {5, 7}, Item, 0, 5},
        {"only slot 10 free", {10}, Item, 0, 10},
        {"the save keeps ten", {10}, SaveStore, 0, -1},
        {"the save fills slot 9", {9}, SaveStore, 0, 9},
        {"overflow above the limit", {3}, Overflow, 5, 3},
        {"no overflow at the limit", {3}, Overflow, 4, -1},
        {"a full box keeps the card", {}, Overflow, 5, -1},
    };
    for (const Case& c : cases) {
        Lines().clear();
        B("instance_destroy", {kv_object::o_popup});
        SetGlobal(kv_global::storage, B("array_create", {11, ""}));
        for (int i = 0; i < 11; ++i)
            if (std::find(c.empty.begin(), c.empty.end(), i) == c.empty.end())
                kiv::Var(g_GlobalObject, kv_global::storage.id).set(i, full[i]);
        SetGlobal(kv_global::maxitems, 4);
        QVObjectBase* entry = Make(kv_object::o_item_small, 513, 0);
        SetGlobal(kv_global::items, c.items);
        SetV(entry, kv_self::spell_name, "X");
        const int32_t entries = Count(kv_object::o_item_small);
        switch (c.op) {
            case Item: Run(kiv_Script_script_storage_item, {"X"}); break;
            case SaveStore: Run(kiv_Script_playsave_storage, {}, entry); break;
            case Overflow: Run(kiv_Script_script_storage_add, {"over"}, entry); break;
            default: break;
        }
        kiv::Value after = Global(kv_global::storage);
        for (int i = 0; i < 11; ++i) {
            const bool wasEmpty = std::find(c.empty.begin(), c.empty.end(), i) != c.empty.end();
            EXPECT_EQ(Text(after[i]), i == c.slot ? "X" : wasEmpty ? std::string() : std::string(full[i])) << c.what << ", slot " << i;
        }
        const bool moved = c.op == Overflow && c.slot >= 0;
        EXPECT_EQ(Count(kv_object::o_item_small), entries - (moved ? 1 : 0)) << c.what;
        const std::vector<std::string> logged = Logged();
        EXPECT_EQ(std::count(logged.begin(), logged.end(), std::string("over")), moved ? 1 : 0) << c.what;
        if (c.op == Overflow && c.items > 4 && c.slot < 0) {
            EXPECT_TRUE(HasLine("storage box is full")) << c.what;
        }
        B("instance_destroy", {kv_object::o_item_small});
    }
    // Every copy of a name goes, the others stay.
    SetGlobal(kv_global::storage, B("array_create", {11, ""}));
    kiv::Var(g_GlobalObject, kv_global::storage.id).set(2, "Lamp");
    kiv::Var(g_GlobalObject, kv_global::storage.id).set(8, "Lamp");
    kiv::Var(g_GlobalObject, kv_global::storage.id).set(10, "Lamp");
    kiv::Var(g_GlobalObject, kv_global::storage.id).set(5, "Rope");
    Run(kiv_Script_script_storage_delete, {"Lamp"});
    for (int i = 0; i < 11; ++i) EXPECT_EQ(Text(Global(kv_global::storage)[i]), i == 5 ? "Rope" : "") << i;
}

// Taking a card out of the box on the storage screen, with room and without.
TEST_F(Shops, TheStorageScreenTakesACardOutWhileThereIsRoom) {
    SetGlobal(kv_global::storage, B("array_create", {11, ""}));
    kiv::Var(g_GlobalObject, kv_global::storage.id).set(4, "Lamp");
    SetGlobal(kv_global::maxitems, 4);
    QVObjectBase* screen = Make(kv_object::o_event, 0, 0);
    SetGlobal(kv_global::items, 4);
    SetV(screen, kv_self::thing_pressed, "slot5");
    Run(kiv_Script_scriptstorage_slot, {4, "slot5"}, screen);
    EXPECT_EQ(Text(Global(kv_global::storage)[4]), "Lamp") << "no room: the card stays";
    EXPECT_EQ(Text(V(screen, kv_self::thing_pressed)), "") << "the press is served";
    const int32_t entries = Count(kv_object::o_item_small);
    SetGlobal(kv_global::items, 3);
    SetV(screen, kv_self::thing_pressed, "slot5");
    Run(kiv_Script_scriptstorage_slot, {4, "slot5"}, screen);
    EXPECT_EQ(Text(Global(kv_global::storage)[4]), "");
    EXPECT_EQ(Count(kv_object::o_item_small), entries + 1);
    EXPECT_EQ(Text(V(screen, kv_self::spell_name)), "Lamp");
    EXPECT_DOUBLE_EQ(Global(kv_global::items).real(), 4);
    // An empty slot's press is left alone.
    SetV(screen, kv_self::thing_pressed, "slot5");
    Run(kiv_Script_scriptstorage_slot, {4, "slot5"}, screen);
    EXPECT_EQ(Text(V(screen, kv_self::thing_pressed)), "slot5");
    EXPECT_EQ(Count(kv_object::o_item_small), entries + 1);
}

// Leaving the storage card keeps the mystery's clock, except at its end.
TEST_F(Shops, LeavingTheStorageCardKeepsTheClockUnlessItStandsAtSeven) {
    // The school's map is not built yet; with the pending screen made
    // anyway the card goes on to it.
    kv_pending::SetMode(kv_pending::Mode::RaiseError);
    for (double start : {3.0, 7.0}) {
        SetGlobal(kv_global::mystery_timer, start);
        SetGlobal(kv_global::time_hour, 0);
        SetGlobal(kv_global::storage, B("array_create", {11, ""}));
        QVObjectBase* card = Make(kv_object::o_card_storage, 0, 0);
        EXPECT_EQ(Text(V(card, kv_self::back)), "die7");
        SetV(card, kv_self::thing_pressed, "back");
        kiv_Object_o_card_storage_Draw_0(card, nullptr);
        EXPECT_DOUBLE_EQ(Global(kv_global::mystery_timer).real(), start == 7 ? 6 : start) << start;
        EXPECT_DOUBLE_EQ(Global(kv_global::time_hour).real(), 1) << start;
        EXPECT_EQ(Count(kv_object::o_card_storage), 0) << start;
        for (auto& m : errors().messages()) ADD_FAILURE() << m;
        errors().clear();
    }
}

// Storing refuses nothing but an equipped card and a full box; selling pays
// half the price.
TEST_F(Shops, StoringAndSellingAnOpenCard) {
    struct Case {
        bool fullBox, equipped, sell;
        double price;
        bool entryGone;
        double fundsGain;
    } cases[] = {
        {false, false, false, 0, true, 0},
        {true, false, false, 0, false, 0},
        {false, true, false, 0, false, 0},
        {false, false, true, 7, true, 3},
        {false, false, true, 1, true, 0},
    };
    for (const Case& c : cases) {
        kiv::Value box = B("array_create", {11, c.fullBox ? "k" : ""});
        SetGlobal(kv_global::storage, box);
        SetGlobal(kv_global::funds, 10);
        QVObjectBase* hub = c.equipped ? Make(kv_object::o_newgod, 512, 0) : nullptr;
        QVObjectBase* entry = Make(kv_object::o_item_small, 513, 0);
        SetV(entry, kv_self::spell_name, "Lamp");
        const kiv::Value entryId = kiv::Var(entry, kv_self::id.id).get();
        SetGlobal(kv_global::item_taken, c.equipped ? kiv::Var(hub, kv_self::id.id).get() : entryId);
        SetGlobal(kv_global::item_taken_acc, "");
        SetGlobal(kv_global::item_taken_sml, "");
        QVObjectBase* card = Make(kv_object::o_event, 0, 0);
        SetV(card, kv_self::price, c.price);
        Run(c.sell ? kiv_Script_small_card_sell : kiv_Script_small_card_storage, {}, card);
        const std::string what = std::string(c.sell ? "sell" : "store") + (c.fullBox ? " full" : "") + (c.equipped ? " equipped" : "");
        EXPECT_EQ(!B("instance_exists", {entryId}).truth(), c.entryGone) << what;
        EXPECT_EQ(Text(Global(kv_global::storage)[0]), !c.sell && c.entryGone ? "Lamp" : c.fullBox ? "k" : "") << what;
        EXPECT_DOUBLE_EQ(Global(kv_global::funds).real(), 10 + c.fundsGain) << what;
        B("instance_destroy", {kv_object::o_item_small});
        if (hub) B("instance_destroy", {kv_object::o_newgod});
    }
}

// The general store's entry: its doom cost, the warning and the dog's
// ending past the limit, and a restock at a net cost of three.
TEST_F(Shops, TheGeneralStoreCostsDoomWarnsNearTheEndAndRestocks) {
    kiv::Value deck = B("ds_list_create", {});
    for (int i = 0; i < 6; ++i) B("ds_list_add", {deck, kPass});
    SetV(FirstInstance(kv_object::overload), kv_self::dogshop_deck, deck);
    SetGlobal(kv_global::timeline, 0);
    SetGlobal(kv_global::achiev_shibashop, 0);
    kiv::Value warning = V(FirstInstance(kv_object::_transl), kv_self::transl_shops)[1];
    struct Case {
        double doom;
        bool warned, ended;
    } cases[] = {{85, false, false}, {86, true, false}, {95, true, false}, {96, true, true}};
    for (const Case& c : cases) {
        B("instance_destroy", {kv_object::o_popup});
        B("instance_destroy", {kv_object::card_shop});
        B("instance_destroy", {kv_object::ending_doomdog});
        SetGlobal(kv_global::doom, c.doom);
        Make(kv_object::card_shop, 0, 0);
        EXPECT_DOUBLE_EQ(Global(kv_global::doom).real(), c.doom + 4) << c.doom;
        const std::vector<std::string> logged = Logged();
        EXPECT_EQ(std::count(logged.begin(), logged.end(), Text(warning)), c.warned ? 1 : 0) << c.doom;
        EXPECT_EQ(Count(kv_object::card_shop), c.ended ? 0 : 1) << c.doom;
        EXPECT_EQ(Count(kv_object::ending_doomdog), c.ended ? 1 : 0) << c.doom;
    }
    EXPECT_DOUBLE_EQ(Global(kv_global::achiev_shibashop).real(), 4);
    // A restock: a fresh card for a net three doom.
    B("instance_destroy", {kv_object::ending_doomdog});
    SetGlobal(kv_global::doom, 20);
    QVObjectBase* shop = Make(kv_object::card_shop, 0, 0);
    const double price = V(shop, kv_self::shop)[0][4].real();
    SetV(shop, kv_self::thing_pressed, "restock");
    kiv_Object_card_shop_Draw_0(shop, nullptr);
    EXPECT_DOUBLE_EQ(Global(kv_global::doom).real(), 27);
    EXPECT_EQ(Count(kv_object::card_shop), 1);
    // A purchase from the fresh card's first shelf, paid in full; the visit
    // goes on to the school's map, made though it is not built yet.
    kv_pending::SetMode(kv_pending::Mode::RaiseError);
    QVObjectBase* fresh = FirstInstance(kv_object::card_shop);
    SetGlobal(kv_global::funds, price);
    SetV(fresh, kv_self::thing_pressed, "option1");
    kiv_Object_card_shop_Draw_0(fresh, nullptr);
    EXPECT_DOUBLE_EQ(Global(kv_global::funds).real(), 0);
    EXPECT_EQ(Count(kv_object::card_shop), 0) << "the purchase ends the visit";
    for (auto& m : errors().messages()) ADD_FAILURE() << m;
}

}  // namespace

}  // namespace shops_test
