// The town's other six shops on the real game: each shop's entry (its doom,
// its line, the visit it counts, its shelves and their prices, the doom
// ending at the door), the restocks, the vending machines' seeded can and
// brick, the den's goods, hire and prescription scene, the hardware
// store's short label, and the road from the town map into each shop,
// through a purchase and back to the map.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "BuiltinRecorder.h"
#include "GameProgram.h"
#include "MapMystery.h"
#include "PictureGame.h"
#include "ShopGame.h"
#include "game/PendingReport.h"
#include "game/ProgressTokens.h"

void kiv_Object_o_card_map_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_vendingshop_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_actionillegalden_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_occultshop_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_shop_pharmacy_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_action_villageshop_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_actionhardwarestore_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_shop_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_card_storage_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

using DrawEvent = void (*)(QVObjectBase*, QVObjectBase*);

constexpr int32_t kPass = kv_object::itm_133_hospitalpass;
constexpr int32_t kLamp = kv_object::itm_120_heavydutyflashlight;

struct ShopCase {
    const char* name;
    int32_t object;
    DrawEvent draw;
};
const ShopCase kVending{"vending", kv_object::card_vendingshop, kiv_Object_card_vendingshop_Draw_0};
const ShopCase kDen{"den", kv_object::card_actionillegalden, kiv_Object_card_actionillegalden_Draw_0};
const ShopCase kOccult{"occult", kv_object::card_occultshop, kiv_Object_card_occultshop_Draw_0};
const ShopCase kPharmacy{"pharmacy", kv_object::card_shop_pharmacy, kiv_Object_card_shop_pharmacy_Draw_0};
const ShopCase kVillage{"village", kv_object::card_action_villageshop, kiv_Object_card_action_villageshop_Draw_0};
const ShopCase kGeneral{"general", kv_object::card_shop, kiv_Object_card_shop_Draw_0};
const ShopCase kHardware{"hardware", kv_object::card_actionhardwarestore, kiv_Object_card_actionhardwarestore_Draw_0};

class Shops2 : public ShopGame<MapMystery<RealGame>> {
protected:
    void SetUp() override {
        ShopGame<MapMystery<RealGame>>::SetUp();
        ASSERT_TRUE(StartWithTheItemTable());
        SetGlobal(kv_global::warstwa, 1);
        SetGlobal(kv_global::device, 99);  // the mouse
        for (const VariableRef* g :
             {&kv_global::debug, &kv_global::target_platform, &kv_global::endless_mode, &kv_global::ygothaeg_gaze,
              &kv_global::item_dogtreats, &kv_global::upgrade_irezumi, &kv_global::townstatus_pricehike, &kv_global::difficulty,
              &kv_global::upgrade_quickshopper, &kv_global::upgrade_bigspender, &kv_global::timeline, &kv_global::upgrade_yakuzacard,
              &kv_global::chosen_god, &kv_global::student_cheaperpharmacy, &kv_global::item_softdrink, &kv_global::item_brick,
              &kv_global::status_prescriptionrioter, &kv_global::illegalden_hired, &kv_global::item_hospitalpass,
              &kv_global::language, &kv_global::achiev_shibashop, &kv_global::time_hour, &kv_global::mystery_timer,
              &kv_global::item_bluegem})
            SetGlobal(*g, 0);
        SetGlobal(kv_global::mystery_tip, false);
        for (int place = 0; place <= 10; ++place) kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(place, 0);
        StartFixtureMystery();
        // A run in the town: a visit's end deals the town map.
        SetGlobal(kv_global::sanity, 5);
        SetGlobal(kv_global::body, 5);
        SetGlobal(kv_global::doom, 50);
        SetGlobal(kv_global::funds, 0);
        SetGlobal(kv_global::mystery_location, "nothing");
        over_ = FirstInstance(kv_object::overload);
        SetV(over_, kv_self::event_teraz, 0);
        SetV(over_, kv_self::event_max, 10);
        // Every shop's stock: the hospital pass at price 4.
        SetPrice(kPass, 4);
        for (const VariableRef* deck : {&kv_self::dogshop_deck, &kv_self::vendingshop_deck, &kv_self::magicshop_deck, &kv_self::hideout_deck,
                                        &kv_self::pharmacyshop_deck, &kv_self::dogvillageshop_deck, &kv_self::hardwareshop_deck})
            SetV(over_, *deck, Stock(kPass, 6));
        // The run's dealt mysteries and ally pool, the school's not among them.
        SetV(over_, kv_self::mysteries, Stock(1, 5));
        SetV(over_, kv_self::random_allies, B("ds_list_create", {}));
        SetGlobal(kv_global::ally_queue, 0);
        // The side panel, beside which new cards and allies are listed.
        Make(kv_object::o_newgod, 512, 0);
        B("instance_destroy", {kv_object::o_curtain_big});
        errors().clear();
        Lines().clear();
    }
    void TearDown() override {
        builtin_recorder::StopRecording();
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        ShopGame<MapMystery<RealGame>>::TearDown();
    }
    static kiv::Value Stock(int32_t item, int n) {
        kiv::Value deck = B("ds_list_create", {});
        for (int i = 0; i < n; ++i) B("ds_list_add", {deck, item});
        return deck;
    }
    static std::string ItemName(int32_t object) {
        QVObjectBase* item = Make(object, 500, 500);
        std::string name = Text(V(item, kv_self::item_name));
        B("instance_destroy", {kiv::Value(kiv::Var(item, kv_self::id.id).get())});
        return name;
    }
    static std::string ShopLine(int i) { return Text(V(FirstInstance(kv_object::_transl), kv_self::transl_shops)[i]); }
    // The item entries named `name`.
    static int Entries(const std::string& name) {
        int n = 0;
        for (int i = 0; i < Count(kv_object::o_item_small); ++i) {
            QVObjectBase* e = Instance_FindById(B("instance_find", {kv_object::o_item_small, i}).int32());
            n += Text(V(e, kv_self::spell_name)) == name;
        }
        return n;
    }
    static bool Alive(QVObjectBase* o) { return o && B("instance_exists", {V(o, kv_self::id)}).truth(); }
    static int LinesOf(const std::string& line) {
        std::vector<std::string> logged = Logged();
        return (int)std::count(logged.begin(), logged.end(), line);
    }
    // The click catchers the last draw left, by name.
    static bool Catcher(const std::string& name) {
        for (int i = 0; i < Count(kv_object::obj_clickable); ++i) {
            QVObjectBase* k = Instance_FindById(B("instance_find", {kv_object::obj_clickable, i}).int32());
            if (Text(V(k, kv_self::strin)) == name) return true;
        }
        return false;
    }
    static void Draw(const ShopCase& s, QVObjectBase* card) {
        B("instance_destroy", {kv_object::obj_clickable});
        s.draw(card, card);
    }
    static void Press(const ShopCase& s, QVObjectBase* card, const char* button) {
        SetV(card, kv_self::thing_pressed, button);
        Draw(s, card);
    }
    void ExpectNoErrors(const std::string& what) {
        for (auto& m : errors().messages()) ADD_FAILURE() << what << ": " << m;
        errors().clear();
    }
    void Clear() {
        for (int32_t o : {kv_object::card_vendingshop, kv_object::card_actionillegalden, kv_object::card_occultshop,
                          kv_object::card_shop_pharmacy, kv_object::card_action_villageshop, kv_object::card_actionhardwarestore,
                          kv_object::card_shop,
                          kv_object::ending_doom, kv_object::o_card_map, kv_object::o_curtain_white, kv_object::o_curtain_big,
                          kv_object::o_popup, kv_object::obj_clickable})
            B("instance_destroy", {o});
        Lines().clear();
    }
    QVObjectBase* over_ = nullptr;
};

// Each shop's door: its doom, its line, the visit it counts, the shelves it
// stocks and what the first costs, and past the limit the old god's ending.
TEST_F(Shops2, EachShopsEntryChargesDoomStocksItsShelvesAndEndsPastTheLimit) {
    struct Case {
        const ShopCase* shop;
        double doom, difficulty = 1, student = 0, treats = 0;
        double after;
        bool ended;
        int line;  // the entry's line in `transl_shops`, -1 none
        int visits, shelves;
        double price;
    } cases[] = {
        {&kVending, 50, 1, 0, 0, 52, false, 15, 0, 4, 5},  // a fund above the price
        {&kVending, 50, 3, 0, 0, 52, false, 15, 0, 4, 6},
        {&kVending, 97, 1, 0, 0, 99, false, 15, 0, 4, 5},
        {&kVending, 98, 1, 0, 0, 100, true, 15, 0, 4, 5},
        {&kOccult, 50, 1, 0, 0, 54, false, 0, 1, 6, 4},
        {&kOccult, 50, 3, 0, 1, 54, false, 0, 1, 6, 5},  // no dog treats here
        {&kOccult, 95, 1, 0, 0, 99, false, 0, 1, 6, 4},
        {&kOccult, 96, 1, 0, 0, 100, true, 0, 1, 6, 4},
        {&kDen, 50, 1, 0, 0, 52, false, -1, 0, 5, 5},
        {&kDen, 50, 3, 0, 0, 52, false, -1, 0, 5, 6},
        {&kDen, 98, 1, 0, 0, 100, true, -1, 0, 5, 5},
        {&kPharmacy, 50, 1, 0, 1, 53, false, -1, 0, 5, 4},
        {&kPharmacy, 50, 1, 1, 0, 53, false, -1, 0, 5, 3},  // the student's discount
        {&kPharmacy, 50, 3, 1, 0, 53, false, -1, 0, 5, 4},
        {&kPharmacy, 50, 1, 2, 0, 53, false, -1, 0, 5, 4},  // only exactly 1
        {&kPharmacy, 96, 1, 0, 0, 99, false, -1, 0, 5, 4},
        {&kPharmacy, 97, 1, 0, 0, 100, true, -1, 0, 5, 4},
        {&kVillage, 50, 1, 0, 1, 54, false, 0, 1, 6, 3},  // a dog shop: the treats count
        {&kVillage, 95, 1, 0, 0, 99, false, 0, 1, 6, 4},
        {&kVillage, 96, 1, 0, 0, 100, true, 0, 1, 6, 4},
        {&kHardware, 50, 1, 0, 0, 54, false, -1, 1, 5, 4},
        {&kHardware, 50, 3, 0, 0, 55, false, -1, 1, 5, 5},
        {&kHardware, 94, 3, 0, 0, 99, false, -1, 1, 5, 5},
        {&kHardware, 95, 3, 0, 0, 100, true, -1, 1, 5, 5},
        {&kHardware, 96, 1, 0, 0, 100, true, -1, 1, 5, 4},
    };
    const std::string pass = ItemName(kPass);
    ExpectNoErrors("name");
    for (const Case& c : cases) {
        Clear();
        ExpectNoErrors("clear");
        const std::string what = std::string(c.shop->name) + " at doom " + std::to_string((int)c.doom) + " difficulty " +
                                 std::to_string((int)c.difficulty);
        SetGlobal(kv_global::doom, c.doom);
        SetGlobal(kv_global::difficulty, c.difficulty);
        SetGlobal(kv_global::student_cheaperpharmacy, c.student);
        SetGlobal(kv_global::item_dogtreats, c.treats);
        SetGlobal(kv_global::achiev_shibashop, 0);
        QVObjectBase* card = Make(c.shop->object, 0, 0);
        EXPECT_DOUBLE_EQ(Global(kv_global::doom).real(), c.after) << what;
        EXPECT_EQ(Count(c.shop->object), c.ended ? 0 : 1) << what;
        EXPECT_EQ(Count(kv_object::ending_doom), c.ended ? 1 : 0) << what;
        if (c.line >= 0) {
            EXPECT_EQ(LinesOf(ShopLine(c.line)), 1) << what;
        }
        EXPECT_DOUBLE_EQ(Global(kv_global::achiev_shibashop).real(), c.visits) << what;
        // The set-up runs on past the ending: every shelf is stocked.
        kiv::Value shelves = V(card, kv_self::shop);
        for (int s = 0; s < 6; ++s) {
            const bool stocked = s < c.shelves;
            const bool named = B("is_array", {shelves}).truth() && s < B("array_length", {shelves}).real() &&
                               B("is_array", {shelves[s]}).truth() && B("array_length", {shelves[s]}).real() > 2;
            EXPECT_EQ(named && Text(shelves[s][2]) == pass, stocked) << what << ", shelf " << s;
        }
        EXPECT_DOUBLE_EQ(shelves[0][4].real(), c.price) << what;
        if (c.shop == &kVending) {
            // The unstocked rows hold the surcharge alone.
            const double extra = c.difficulty == 3 ? 2 : 1;
            EXPECT_DOUBLE_EQ(shelves[4][4].real(), extra) << what;
            EXPECT_DOUBLE_EQ(shelves[5][4].real(), extra) << what;
        }
        ExpectNoErrors(what);
    }
    // A doom scene already up: no second one, and the shop opens.
    Clear();
    Make(kv_object::ending_doom, 0, 0);
    SetGlobal(kv_global::doom, 98);
    SetGlobal(kv_global::difficulty, 1);
    Make(kv_object::card_occultshop, 0, 0);
    EXPECT_EQ(Count(kv_object::ending_doom), 1);
    EXPECT_EQ(Count(kv_object::card_occultshop), 1);
    ExpectNoErrors("a scene up");
}

// A restock deals a fresh card for the shop's price in doom; "exit" leaves
// for the town map an hour later; the vending machines have no restock.
TEST_F(Shops2, RestockingDealsAFreshCardAndExitLeavesForTheMap) {
    struct Case {
        const ShopCase* shop;
        double difficulty;
        double net;  // doom a restock costs in all
        int visits;  // visits it counts
    } cases[] = {
        {&kOccult, 1, 3, 1}, {&kDen, 1, 3, 0}, {&kPharmacy, 1, 3, 0},  {&kVillage, 1, 3, 1},
        {&kHardware, 1, 3, 1}, {&kHardware, 3, 4, 1}, {&kVending, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Clear();
        const std::string what = std::string(c.shop->name) + " difficulty " + std::to_string((int)c.difficulty);
        SetGlobal(kv_global::difficulty, c.difficulty);
        SetGlobal(kv_global::doom, 20);
        QVObjectBase* card = Make(c.shop->object, 0, 0);
        const double doom = Global(kv_global::doom).real(), visits = Global(kv_global::achiev_shibashop).real();
        Press(*c.shop, card, "restock");
        EXPECT_DOUBLE_EQ(Global(kv_global::doom).real(), doom + c.net) << what;
        EXPECT_DOUBLE_EQ(Global(kv_global::achiev_shibashop).real(), visits + c.visits) << what;
        EXPECT_EQ(Count(c.shop->object), 1) << what;
        EXPECT_EQ(Alive(card), c.net == 0) << what << ": the old card goes";
        // "exit" from the card now open.
        QVObjectBase* open = FirstInstance(c.shop->object);
        const double hour = Global(kv_global::time_hour).real();
        Press(*c.shop, open, "exit");
        EXPECT_EQ(Count(c.shop->object), 0) << what;
        EXPECT_EQ(Count(kv_object::o_card_map), 1) << what;
        EXPECT_DOUBLE_EQ(Global(kv_global::time_hour).real(), hour + 1) << what;
        ExpectNoErrors(what);
    }
}

// Without a soft drink the can's picture is drawn by the doom before the
// visit's cost, first of the card's draws; with the brick's achievement
// stored the visit's last draw may drop a brick.
TEST_F(Shops2, TheVendingMachinesDrawTheCanByDoomAndMayDropABrick) {
    struct Can {
        double doom;
        std::vector<kiv::Value> choices;
    } cans[] = {{20, {275, 276}}, {21, {275, 276, 275, 276, 277, 278}}, {40, {275, 276, 275, 276, 277, 278}},
                {41, {275, 276, 277, 278, 279}}, {60, {275, 276, 277, 278, 279}}, {61, {278, 279, 280, 281}}};
    for (const Can& c : cans)
        for (int seed : {3, 11, 40}) {
            Clear();
            SetGlobal(kv_global::doom, c.doom);
            B("random_set_seed", {seed});
            Make(kv_object::card_vendingshop, 0, 0);
            B("random_set_seed", {seed});
            EXPECT_DOUBLE_EQ(Global(kv_global::happylemon).real(), B("choose", c.choices).real())
                << "doom " << c.doom << " seed " << seed;
        }
    // A soft drink in hand keeps the picture.
    Clear();
    SetGlobal(kv_global::item_softdrink, 1);
    SetGlobal(kv_global::happylemon, 999);
    Make(kv_object::card_vendingshop, 0, 0);
    EXPECT_DOUBLE_EQ(Global(kv_global::happylemon).real(), 999);
    SetGlobal(kv_global::item_softdrink, 0);

    // The brick: a mark of this run does not count; the stored token does,
    // with 4 in 9 empty-handed and 1 in 6 with a brick carried. The roll is
    // the card's last draw: the same seed without the token, then the roll.
    const std::string brick = ItemName(kv_object::itm_119_brick);
    const std::string dropped = Text(Run(kiv_Script_scrScript, {587, Global(kv_global::LOC_small)}));
    for (const char* mark : {"", "yes"}) {
        Clear();
        kiv::Var(g_GlobalObject, kv_global::achiev.id).set(4, 7, mark);
        QVObjectBase* card = Make(kv_object::card_vendingshop, 0, 0);
        EXPECT_TRUE(V(card, kv_self::my_chanc).isUndefined()) << "mark \"" << mark << "\"";
    }
    struct Brick {
        double carried;
        std::vector<kiv::Value> roll;
    } bricks[] = {{0, {0, 0, 0, 0, 0, 1, 1, 1, 1}}, {1, {0, 0, 0, 0, 0, 1}}};
    for (const Brick& b : bricks) {
        int given = 0;
        for (int seed = 1; seed <= 12; ++seed) {
            SetGlobal(kv_global::item_brick, b.carried);
            Clear();
            kiv::Var(g_GlobalObject, kv_global::achiev.id).set(4, 7, "");
            B("random_set_seed", {seed});
            Make(kv_object::card_vendingshop, 0, 0);
            const double expected = B("choose", b.roll).real();
            Clear();
            const int bricks = Entries(brick);
            kiv::Var(g_GlobalObject, kv_global::achiev.id).set(4, 7, kv_token::kAchiev[4][7]);
            B("random_set_seed", {seed});
            QVObjectBase* card = Make(kv_object::card_vendingshop, 0, 0);
            const std::string what = "carried " + std::to_string((int)b.carried) + " seed " + std::to_string(seed);
            EXPECT_DOUBLE_EQ(V(card, kv_self::my_chanc).real(), expected) << what;
            EXPECT_EQ(Entries(brick), bricks + (expected == 1 ? 1 : 0)) << what;
            EXPECT_EQ(LinesOf(dropped), expected == 1 ? 1 : 0) << what;
            given += expected == 1;
            ExpectNoErrors(what);
        }
        EXPECT_GT(given, 0) << "some seed drops a brick";
    }
}

// The den: the hospital pass on its first shelf while the school's mystery
// is among the first five dealt and the pass not held.
TEST_F(Shops2, TheDenOffersTheHospitalPassWhileTheSchoolIsDealt) {
    SetPrice(kLamp, 3);
    SetV(over_, kv_self::hideout_deck, Stock(kLamp, 6));
    const std::string pass = ItemName(kPass), lamp = ItemName(kLamp);
    struct Case {
        int at;  // where mystery 7 stands in the dealt list, -1 nowhere
        double held;
        bool offered;
    } cases[] = {{4, 0, true}, {0, 0, true}, {5, 0, false}, {-1, 0, false}, {2, 1, false}};
    for (const Case& c : cases) {
        Clear();
        kiv::Value dealt = B("ds_list_create", {});
        for (int i = 0; i < 7; ++i) B("ds_list_add", {dealt, i == c.at ? 7 : 1});
        SetV(over_, kv_self::mysteries, dealt);
        SetGlobal(kv_global::item_hospitalpass, c.held);
        QVObjectBase* den = Make(kv_object::card_actionillegalden, 0, 0);
        kiv::Value shelves = V(den, kv_self::shop);
        const std::string what = "at " + std::to_string(c.at) + " held " + std::to_string((int)c.held);
        EXPECT_EQ(Text(shelves[0][2]), c.offered ? pass : lamp) << what;
        EXPECT_DOUBLE_EQ(shelves[0][4].real(), c.offered ? 5 : 4) << what;
        for (int s = 1; s <= 4; ++s) EXPECT_EQ(Text(shelves[s][2]), lamp) << what << ", shelf " << s;
        ExpectNoErrors(what);
    }
}

// The den's hire: pool A to E with the queue at 1 offers D; a hire takes D
// out of the pool for 5 doom and leaves the queue, so E comes next. After
// three hires a run the button is covered. An ally the den does not know
// is neither shown nor hired.
TEST_F(Shops2, TheDenHiresTheAllyTwoAheadAndOnlyThreeARun) {
    const VariableRef* texts[] = {&kv_self::ally01, &kv_self::ally02, &kv_self::ally03, &kv_self::ally04, &kv_self::ally06,
                                  &kv_self::ally26};
    auto name = [&](int i) { return Text(V(FirstInstance(kv_object::_transl), *texts[i])[0]); };
    kiv::Value pool = B("ds_list_create", {});
    for (int i = 0; i < 5; ++i) B("ds_list_add", {pool, kiv::Value(name(i).c_str())});
    SetV(over_, kv_self::random_allies, pool);
    SetGlobal(kv_global::ally_queue, 1);
    auto poolNames = [&]() {
        std::vector<std::string> out;
        for (int i = 0; i < B("ds_list_size", {pool}).real(); ++i) out.push_back(Text(B("ds_list_find_value", {pool, i})));
        return out;
    };
    auto joined = [&](const std::string& who) {
        for (int i = 0; i < Count(kv_object::o_perk_small); ++i) {
            QVObjectBase* e = Instance_FindById(B("instance_find", {kv_object::o_perk_small, i}).int32());
            if (Text(V(e, kv_self::spell_name)) == who) return true;
        }
        return false;
    };
    Mouse(60, 210, false);  // on the hire box: the preview shows
    builtin_recorder::Record("draw_sprite_part");
    QVObjectBase* den = Make(kv_object::card_actionillegalden, 0, 0);
    EXPECT_EQ(Text(V(den, kv_self::tName)), name(3));
    Draw(kDen, den);
    EXPECT_TRUE(Catcher("hire"));
    EXPECT_EQ(builtin_recorder::CountStarting("draw_sprite_part 97 "), 2) << "the backdrop and the portrait";
    const double doom = Global(kv_global::doom).real();
    Press(kDen, den, "hire");
    EXPECT_FALSE(Alive(den));
    EXPECT_TRUE(joined(name(3)));
    EXPECT_EQ(poolNames(), (std::vector<std::string>{name(0), name(1), name(2), name(4)}));
    EXPECT_DOUBLE_EQ(Global(kv_global::ally_queue).real(), 1);
    EXPECT_DOUBLE_EQ(Global(kv_global::illegalden_hired).real(), 1);
    EXPECT_DOUBLE_EQ(Global(kv_global::doom).real(), doom + 5);
    ExpectNoErrors("the first hire");

    // The third hire of the run, then the cover.
    Clear();
    SetGlobal(kv_global::illegalden_hired, 2);
    den = Make(kv_object::card_actionillegalden, 0, 0);
    EXPECT_EQ(Text(V(den, kv_self::tName)), name(4));
    Press(kDen, den, "hire");
    EXPECT_TRUE(joined(name(4)));
    EXPECT_DOUBLE_EQ(Global(kv_global::illegalden_hired).real(), 3);
    Clear();
    builtin_recorder::Calls().clear();
    den = Make(kv_object::card_actionillegalden, 0, 0);
    Draw(kDen, den);
    EXPECT_FALSE(Catcher("hire"));
    EXPECT_GT(builtin_recorder::CountStarting("draw_sprite_part 84 "), 0) << "the cover's tiles";
    ExpectNoErrors("the cover");

    // Aiko's friend at the offered place: no preview, no hire.
    Clear();
    builtin_recorder::Calls().clear();
    SetGlobal(kv_global::illegalden_hired, 0);
    B("ds_list_set", {pool, 3, kiv::Value(name(5).c_str())});
    const std::vector<std::string> before = poolNames();
    den = Make(kv_object::card_actionillegalden, 0, 0);
    EXPECT_TRUE(V(den, kv_self::tName).isUndefined());
    Draw(kDen, den);
    EXPECT_FALSE(Catcher("hire"));
    EXPECT_EQ(builtin_recorder::CountStarting("draw_sprite_part 97 "), 0) << "no preview";
    Press(kDen, den, "hire");
    EXPECT_TRUE(Alive(den));
    EXPECT_EQ(poolNames(), before);
    EXPECT_DOUBLE_EQ(Global(kv_global::illegalden_hired).real(), 0);
    ExpectNoErrors("an unknown ally");
}

// Under the prescription's spell (any amount above 0) the den shows only
// its scene, whose button clears the spell and ends the visit.
TEST_F(Shops2, ThePrescriptionsSceneClearsItsSpell) {
    SetGlobal(kv_global::status_prescriptionrioter, 0.5);
    kiv::Var(g_GlobalObject, kv_global::achiev.id).set(8, 1, "");
    QVObjectBase* den = Make(kv_object::card_actionillegalden, 0, 0);
    EXPECT_DOUBLE_EQ(V(den, kv_self::tab).real(), 1);
    Draw(kDen, den);
    EXPECT_TRUE(Catcher("drug"));
    EXPECT_FALSE(Catcher("exit"));
    EXPECT_FALSE(Catcher("option1"));
    Press(kDen, den, "drug");
    EXPECT_FALSE(Alive(den));
    EXPECT_DOUBLE_EQ(Global(kv_global::status_prescriptionrioter).real(), 0);
    EXPECT_EQ(LinesOf(ShopLine(23)), 1);
    EXPECT_EQ(LinesOf(ShopLine(24)), 1);
    EXPECT_EQ(Count(kv_object::o_card_map), 1);
    EXPECT_NE(Text(Global(kv_global::achiev)[8][1]), "");
    ExpectNoErrors("the scene");
}

// The hardware store shortens the heavy-duty flashlight's name on its shelf
// in English only; what the purchase hands on keeps the full name.
TEST_F(Shops2, TheHardwareStoreShortensTheFlashlightsLabelInEnglish) {
    SetPrice(kLamp, 3);
    SetV(over_, kv_self::hardwareshop_deck, Stock(kLamp, 6));
    const std::string lamp = ItemName(kLamp);
    builtin_recorder::Record("draw_text");
    builtin_recorder::Record("draw_text_ext");
    for (double language : {0.0, 1.0}) {
        Clear();
        builtin_recorder::Calls().clear();
        SetGlobal(kv_global::language, language);
        QVObjectBase* store = Make(kv_object::card_actionhardwarestore, 0, 0);
        Draw(kHardware, store);
        int shortened = 0;
        for (const std::string& call : builtin_recorder::Calls()) shortened += call.find("H. DUTY FLASHLIGHT") != std::string::npos;
        EXPECT_EQ(shortened > 0, language == 0) << language;
        EXPECT_EQ(Text(V(store, kv_self::shop)[0][2]), lamp);
    }
}

// The general store's one-fund draw: refused without funds; otherwise one
// of three small items by a seeded draw (the gem left out while it is held),
// and the visit ends. The dog's button makes it happy for five steps.
TEST_F(Shops2, TheGeneralStoresDrawGivesOneOfThreeForAFundAndItsDogIsBooped) {
    const std::string gem = ItemName(kv_object::itm_020_bluegem), bottle = ItemName(kv_object::itm_035_emptybottle),
                      milk = ItemName(kv_object::itm_037_bottlemilk);
    struct Case {
        double funds, gemHeld;
        int seed;
    } cases[] = {{0, 0, 1}, {1, 0, 1}, {1, 0, 2}, {1, 0, 5}, {3, 1, 1}, {3, 1, 4}};
    for (const Case& c : cases) {
        Clear();
        B("instance_destroy", {kv_object::card_shop});
        const std::string what = "funds " + std::to_string((int)c.funds) + " gem " + std::to_string((int)c.gemHeld) +
                                 " seed " + std::to_string(c.seed);
        SetGlobal(kv_global::funds, c.funds);
        SetGlobal(kv_global::item_bluegem, c.gemHeld);
        QVObjectBase* store = Make(kv_object::card_shop, 0, 0);
        std::string expected;
        if (c.funds > 0) {
            B("random_set_seed", {c.seed});
            expected = Text(c.gemHeld ? B("choose", {kiv::Value(bottle.c_str()), kiv::Value(milk.c_str())})
                                      : B("choose", {kiv::Value(gem.c_str()), kiv::Value(bottle.c_str()), kiv::Value(milk.c_str())}));
        }
        const int before = expected.empty() ? 0 : Entries(expected);
        B("random_set_seed", {c.seed});
        Press(kGeneral, store, "discount");
        EXPECT_EQ(Count(kv_object::card_shop), 0) << what << ": the visit ends";
        EXPECT_DOUBLE_EQ(Global(kv_global::funds).real(), c.funds > 0 ? c.funds - 1 : 0) << what;
        EXPECT_EQ(LinesOf(ShopLine(c.funds > 0 ? 11 : 12) + " " + ShopLine(13)), 1) << what;
        if (!expected.empty()) {
            EXPECT_EQ(Text(V(store, kv_self::zakup)), expected) << what;
            EXPECT_EQ(Entries(expected), before + 1) << what;
        }
        ExpectNoErrors(what);
    }
    Clear();
    kiv::Var(g_GlobalObject, kv_global::achiev.id).set(5, 6, "");
    QVObjectBase* store = Make(kv_object::card_shop, 0, 0);
    Press(kGeneral, store, "boop");
    EXPECT_DOUBLE_EQ(V(store, kv_self::happy_dog).real(), 1);
    EXPECT_DOUBLE_EQ(Alarm(store, 0), 5);
    EXPECT_NE(Text(Global(kv_global::achiev)[5][6]), "");
    ExpectNoErrors("boop");
}

// From the town map's action, each shop opens, sells its first shelf to a
// player who can pay, and the visit ends on the town map again.
TEST_F(Shops2, EachShopOpensFromTheMapSellsAndLeavesForTheMap) {
    struct Case {
        const ShopCase* shop;
        int place, column;
    } cases[] = {{&kOccult, 1, 2}, {&kVending, 1, 3}, {&kPharmacy, 3, 1}, {&kHardware, 4, 0}, {&kDen, 4, 2}};
    const std::string pass = ItemName(kPass);
    for (const Case& c : cases) {
        Clear();
        const std::string what = c.shop->name;
        for (int place : {1, 3, 4})
            for (int k = 0; k < 4; ++k) kiv::Var(g_GlobalObject, kv_global::townaction.id).set(place, k, k == c.column && place == c.place);
        SetGlobal(kv_global::location, c.place);
        SetGlobal(kv_global::doom, 20);
        QVObjectBase* map = Make(kv_object::o_card_map, 0, 0);
        SetV(map, kv_self::move, 14);  // its opening played out
        SetV(map, kv_self::mapnotes, 8);
        SetGlobal(kv_global::warstwa, 1);  // the map's layer, its curtain gone
        // The action's button in the bottom slot, pressed.
        Mouse(70, 236, true);
        kiv_Object_o_card_map_Draw_0(map, map);
        Mouse(70, 236, false);
        ASSERT_EQ(Count(c.shop->object), 1) << what;
        EXPECT_FALSE(Alive(map)) << what;
        QVObjectBase* card = FirstInstance(c.shop->object);
        // Its first shelf, pressed with funds for it.
        const double price = V(card, kv_self::shop)[0][4].real();
        SetGlobal(kv_global::funds, price + 2);
        const int32_t entries = Count(kv_object::o_item_small);
        Mouse(67, 99, true);
        Draw(*c.shop, card);
        Mouse(67, 99, false);
        EXPECT_DOUBLE_EQ(Global(kv_global::funds).real(), 2) << what;
        EXPECT_EQ(Count(kv_object::o_item_small), entries + 1) << what;
        EXPECT_EQ(LinesOf(ShopLine(11) + " "), 1) << what;
        EXPECT_EQ(Count(c.shop->object), 0) << what;
        EXPECT_EQ(Count(kv_object::o_card_map), 1) << what << ": back on the map";
        ExpectNoErrors(what);
    }
}

// ---- Pictures

// Every shop screen and the storage screen on a real graphics device, each
// held to the visibility check and written out as a PNG beside the tests:
// the general store with and without the yakuza card and with a shelf's
// detail under the pointer in English and in Japanese, the six other shops,
// the den's spent hire and its prescription scene, and the storage box.
class ShopPictures : public ShopGame<PictureGame> {
protected:
    ShopPictures() : ShopGame<PictureGame>(512, 288) {}
    bool Prepare() {
        if (!StartARun()) return false;
        B("instance_destroy", {kv_object::dtb});
        Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        for (const VariableRef* g :
             {&kv_global::item_dogtreats, &kv_global::upgrade_irezumi, &kv_global::townstatus_pricehike, &kv_global::difficulty,
              &kv_global::timeline, &kv_global::upgrade_yakuzacard, &kv_global::chosen_god, &kv_global::student_cheaperpharmacy,
              &kv_global::item_softdrink, &kv_global::item_brick, &kv_global::status_prescriptionrioter,
              &kv_global::illegalden_hired, &kv_global::item_hospitalpass, &kv_global::language, &kv_global::debug})
            SetGlobal(*g, 0);
        SetGlobal(kv_global::doom, 30);
        QVObjectBase* over = FirstInstance(kv_object::overload);
        const int32_t goods[] = {kv_object::itm_133_hospitalpass, kv_object::itm_120_heavydutyflashlight, kv_object::itm_119_brick,
                                 kv_object::itm_020_bluegem, kv_object::itm_035_emptybottle, kv_object::itm_037_bottlemilk};
        for (const VariableRef* deck : {&kv_self::dogshop_deck, &kv_self::vendingshop_deck, &kv_self::magicshop_deck,
                                        &kv_self::hideout_deck, &kv_self::pharmacyshop_deck, &kv_self::dogvillageshop_deck,
                                        &kv_self::hardwareshop_deck}) {
            kiv::Value list = B("ds_list_create", {});
            for (int32_t item : goods) B("ds_list_add", {list, item});
            SetV(over, *deck, list);
        }
        SetV(over, kv_self::mysteries, B("ds_list_create", {}));
        kiv::Value pool = B("ds_list_create", {});
        for (const VariableRef* ally : {&kv_self::ally01, &kv_self::ally02, &kv_self::ally03, &kv_self::ally04})
            B("ds_list_add", {pool, V(FirstInstance(kv_object::_transl), *ally)[0]});
        SetV(over, kv_self::random_allies, pool);
        SetGlobal(kv_global::ally_queue, 0);
        Make(kv_object::o_newgod, 512, 0);
        return true;
    }
    // The shop's screen, its curtain gone, with the pointer at (x, y).
    std::vector<uint32_t> Picture(const std::string& name, int32_t object, DrawEvent draw, int x = 500, int y = 5) {
        B("instance_destroy", {object});
        QVObjectBase* card = Make(object, 0, 0);
        SetV(card, kv_self::alfa, 1);
        B("instance_destroy", {kv_object::o_curtain_white});
        B("instance_destroy", {kv_object::obj_clickable});
        Mouse(x, y, false);
        std::vector<uint32_t> p = Capture(name, draw, card);
        EXPECT_FALSE(p.empty()) << name;
        if (!p.empty()) ExpectEveryBoxSeen(name, p);
        return p;
    }
    // Pixels of the box lighter than mid-grey (or darker).
    static int Light(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2, bool light = true) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += ((p[(size_t)y * 512 + x] & 0xFF) > 0x80) == light;
        return n;
    }
};

TEST_F(ShopPictures, EveryShopScreenShowsItsControlsAndTexts) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(Prepare());
    RecordVisibility();
    // The general store: the sixth shelf covered, then open; a shelf's
    // detail in both languages.
    std::vector<uint32_t> closed = Picture("test_shop_general", kv_object::card_shop, kiv_Object_card_shop_Draw_0);
    SetGlobal(kv_global::upgrade_yakuzacard, 1);
    std::vector<uint32_t> open = Picture("test_shop_general_yakuza", kv_object::card_shop, kiv_Object_card_shop_Draw_0);
    ASSERT_FALSE(closed.empty() || open.empty());
    EXPECT_GT(Light(open, 10, 203, 124, 216) - Light(closed, 10, 203, 124, 216), 500) << "the bar over the sixth shelf goes";
    for (double language : {0.0, 1.0}) {
        SetGlobal(kv_global::language, language);
        std::string name = "test_shop_general_detail_" + std::to_string((int)language);
        std::vector<uint32_t> detail = Picture(name, kv_object::card_shop, kiv_Object_card_shop_Draw_0, 60, 99);
        ASSERT_FALSE(detail.empty());
        EXPECT_GT(Light(detail, 140, 150, 315, 245) - Light(open, 140, 150, 315, 245), 60) << name << ": the detail's white words";
    }
    SetGlobal(kv_global::language, 0);
    SetGlobal(kv_global::upgrade_yakuzacard, 0);
    // The six others; the village's dog out (the first timeline, high doom).
    Picture("test_shop_vending", kv_object::card_vendingshop, kiv_Object_card_vendingshop_Draw_0);
    std::vector<uint32_t> occult = Picture("test_shop_occult", kv_object::card_occultshop, kiv_Object_card_occultshop_Draw_0);
    SetGlobal(kv_global::upgrade_yakuzacard, 1);
    std::vector<uint32_t> fifth = Picture("test_shop_occult_yakuza", kv_object::card_occultshop, kiv_Object_card_occultshop_Draw_0);
    SetGlobal(kv_global::upgrade_yakuzacard, 0);
    ASSERT_FALSE(occult.empty() || fifth.empty());
    EXPECT_GT(Light(fifth, 10, 181, 124, 194) - Light(occult, 10, 181, 124, 194), 500) << "the bar over the fifth shelf goes";
    Picture("test_shop_pharmacy", kv_object::card_shop_pharmacy, kiv_Object_card_shop_pharmacy_Draw_0);
    SetGlobal(kv_global::timeline, 1);
    SetGlobal(kv_global::doom, 60);
    Picture("test_shop_village", kv_object::card_action_villageshop, kiv_Object_card_action_villageshop_Draw_0);
    SetGlobal(kv_global::difficulty, 3);
    Picture("test_shop_hardware", kv_object::card_actionhardwarestore, kiv_Object_card_actionhardwarestore_Draw_0);
    SetGlobal(kv_global::difficulty, 1);
    // The den with the pointer on its hire (the ally's preview), spent, and
    // under the prescription.
    std::vector<uint32_t> den = Picture("test_shop_den", kv_object::card_actionillegalden, kiv_Object_card_actionillegalden_Draw_0, 60, 218);
    SetGlobal(kv_global::illegalden_hired, 3);
    std::vector<uint32_t> spent = Picture("test_shop_den_spent", kv_object::card_actionillegalden, kiv_Object_card_actionillegalden_Draw_0);
    ASSERT_FALSE(den.empty() || spent.empty());
    EXPECT_GT(std::abs(Light(spent, 12, 204, 122, 232) - Light(den, 12, 204, 122, 232)), 300) << "the cover over the hire";
    SetGlobal(kv_global::status_prescriptionrioter, 1);
    Picture("test_shop_den_prescription", kv_object::card_actionillegalden, kiv_Object_card_actionillegalden_Draw_0);
    SetGlobal(kv_global::status_prescriptionrioter, 0);
    // The storage box with three cards in it, the last in the last slot.
    SetGlobal(kv_global::storage, B("array_create", {11, ""}));
    kiv::Var(g_GlobalObject, kv_global::storage.id).set(0, "LANTERN");
    kiv::Var(g_GlobalObject, kv_global::storage.id).set(3, "A VERY LONG NAME FOR A CARD");
    kiv::Var(g_GlobalObject, kv_global::storage.id).set(10, "FRIEND'S DIARY");
    std::vector<uint32_t> storage = Picture("test_storage", kv_object::o_card_storage, kiv_Object_o_card_storage_Draw_0);
    ASSERT_FALSE(storage.empty());
    // Each stored card's name stands on its slot's plate with a row of the
    // plate over its letters: the plate's border runs above that row, not
    // along the name's first row of ink (where it cut the tops of the
    // letters off, "FRIEND'S DIARY" among them).
    const std::vector<visibility_check::Box> stored = ExpectEveryBoxSeen("test_storage", storage);
    int names = 0;
    for (const visibility_check::Box& b : stored) names += b.text && b.x1 >= 353 && b.x2 <= 476 && b.y1 >= 61 && b.y2 <= 267;
    EXPECT_EQ(names, 3) << "the stored cards' names are written on their slots";
    for (const std::string& u : visibility_check::UnderALineOfTheirColour(ScreenOf(storage), stored))
        ADD_FAILURE() << "a slot's name under its plate's border: " << u;
    // Its BACK stands in the middle of its plate (259 to 281), not on the
    // plate's foot: as many clear rows of the plate under its letters as
    // over them, give or take two.
    int backs = 0;
    for (const visibility_check::Box& b : stored) {
        if (!b.text || visibility_check::TextBody(b) != "\"BACK\"") continue;
        ++backs;
        int top = -1, bottom = -1;
        for (int y = 260; y < 280; ++y)
            for (int x = std::max(0, b.x1); x < std::min(512, b.x2); ++x)
                if ((storage[(size_t)y * 512 + x] & 0xFF) < 0x40) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        ASSERT_GE(top, 0) << "no ink of BACK on its plate";
        EXPECT_LE(std::abs((top - 260) - (279 - bottom)), 2) << "BACK's rows " << top << " to " << bottom << " on its plate";
    }
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// ---- The road in the real program

// From the title to the endless run's town map, downtown on its mini-map,
// the general store by the map's action, its first shelf bought with the
// pointer, and the visit over: the store's screen stands out, the item
// joins the side panel, the log says so, and the map is back.
TEST(ShopsProgram, TheGeneralStoreOpensFromTheMapSellsAndLeavesForTheMap) {
    using game_program::At;
    using game_program::Clicks;
    const std::string walk = game_program::EndlessMapWalk() + Clicks({{1760, {339, 179}}, {1790, {70, 236}}}) +
                             "at frame 1848 move " + At(67, 99) + "\n" + Clicks({{1856, {67, 99}}}) + "at frame 1890 end\n";
    const std::string name = "shops_road", base = game_program::Home(name);
    std::string environment = "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt({1770, 1852, 1880});
    ASSERT_EQ(game_program::RunGame(name, walk, 1890, base + ".png", game_program::kEndlessSave, environment), 0)
        << game_program::Log(name);
    const std::string log = game_program::Log(name);
    EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;
    EXPECT_EQ(log.find("not built yet: card_shop"), std::string::npos) << log;
    // The store, its curtain gone, the first shelf's detail under the
    // pointer: every box of its screen stands out.
    const std::string store = game_program::RecordTexts(base + "_1852.vis");
    EXPECT_NE(store.find("\"GOODS\""), std::string::npos) << store;
    EXPECT_NE(store.find("[[Price: "), std::string::npos) << "the shelf's detail: " << store;
    game_program::Picture picture;
    ASSERT_TRUE(picture.Load(game_program::PictureAt(base + ".png", 1852)));
    visibility_check::Screen screen;
    screen.w = picture.w, screen.h = picture.h;
    for (uint32_t p : picture.pixels) screen.pixels.push_back((p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF));
    std::vector<visibility_check::Box> boxes = visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 1852));
    std::erase_if(boxes, [](const visibility_check::Box& b) { return b.x1 >= 511 || b.y1 < 20 || b.y2 > 308; });
    EXPECT_GT(boxes.size(), 20u) << "the store's controls and texts";
    for (const std::string& u : visibility_check::Unseen(screen, boxes)) ADD_FAILURE() << "cannot be seen: " << u;
    for (const std::string& u : visibility_check::OnALineOfTheirColour(screen, boxes))
        ADD_FAILURE() << "a caption stands on its plate's border: " << u;
    EXPECT_GT(picture.Count(0x000000, 140, 60, 300, 150), 3000) << "the detail's dark panel";
    // The shelf's item, named in the detail, is on the side panel after
    // the purchase, and the map is back.
    const std::string after = game_program::RecordTexts(base + "_1880.vis");
    const std::string before = game_program::RecordTexts(base + "_1770.vis");
    EXPECT_NE(after.find("]: You bought it."), std::string::npos) << after;
    EXPECT_NE(after.find("\"Investigate"), std::string::npos) << "the map: " << after;
    EXPECT_EQ(after.find("\"GOODS\""), std::string::npos) << after;
    // The doom on the top bar, before the visit and after it.
    auto doom = [&](int frame) {
        for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", frame))) {
            const size_t percent = b.what.rfind("%\"");
            if (b.text && b.y1 < 20 && percent != std::string::npos)
                return std::atoi(b.what.substr(b.what.rfind('"', percent - 1) + 1).c_str());
        }
        return -1;
    };
    ASSERT_GE(doom(1770), 0) << before;
    EXPECT_EQ(doom(1880), doom(1770) + 4) << "the visit's doom";
    // The first shelf's name, drawn on it, joins the side panel's cards.
    std::string bought;
    for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", 1852)))
        if (b.text && b.x1 < 128 && b.y1 >= 116 && b.y1 <= 124 && b.what.find('"') != std::string::npos)
            bought = b.what.substr(b.what.find('"'));
    ASSERT_FALSE(bought.empty()) << store;
    auto onPanel = [&](int frame) {
        for (const visibility_check::Box& b : visibility_check::ReadRecord(game_program::PictureAt(base + ".vis", frame)))
            if (b.text && b.x1 >= 512 && b.y1 < 40 && b.what.find(bought) != std::string::npos) return true;
        return false;
    };
    EXPECT_FALSE(onPanel(1770)) << bought;
    EXPECT_TRUE(onPanel(1880)) << bought;
}

// The general store at the default full screen: a shelf answers the pointer
// over its whole light plate (room rows 94 to 111 for the first, 22 rows a
// shelf below) and nowhere else, so the dark gaps above and between the
// plates show no detail, and a press on a plate's foot, under its name,
// buys what the plate names.
TEST(ShopsProgram, EachShelfAnswersOverItsOwnPlate) {
    using game_program::At;
    using game_program::Clicks;
    struct Point {
        int frame, y;
        bool detail;
        const char* where;
    };
    const Point points[] = {
        {1843, 110, true, "the first plate's foot"}, {1849, 96, true, "the first plate's top"},
        {1855, 92, false, "the gap above the first plate"}, {1861, 114, false, "the gap under the first plate"},
        {1867, 132, true, "the second plate's foot"},
    };
    std::string walk = game_program::EndlessMapWalk() + Clicks({{1760, {339, 179}}, {1790, {70, 236}}});
    std::vector<int> frames;
    for (const Point& p : points) {
        walk += "at frame " + std::to_string(p.frame - 3) + " move " + At(67, p.y) + "\n";
        frames.push_back(p.frame);
    }
    walk += Clicks({{1872, {67, 110}}}) + "at frame 1905 end\n";
    frames.push_back(1902);
    const std::string name = "shops_plates", base = game_program::Home(name);
    const std::string save = std::string(full_screen::kSave) + "[achievement]\n6,1=\"" + kv_token::kAchiev[6][1] + "\"\n";
    ASSERT_EQ(game_program::RunGame(name, full_screen::Walk(walk), 1905, base + ".png", save,
                                    "KV_VISIBILITY='" + base + ".vis' " + game_program::PicturesAt(frames)),
              0)
        << game_program::Log(name);
    EXPECT_EQ(game_program::Log(name).find("ERROR"), std::string::npos) << game_program::Log(name);
    for (const Point& p : points) {
        const std::string texts = game_program::RecordTexts(game_program::PictureAt(base + ".vis", p.frame));
        EXPECT_NE(texts.find("\"GOODS\""), std::string::npos) << p.where << ": the store is open: " << texts;
        EXPECT_EQ(texts.find("[[Price: ") != std::string::npos, p.detail) << p.where << ": " << texts;
    }
    const std::string after = game_program::RecordTexts(game_program::PictureAt(base + ".vis", 1902));
    EXPECT_NE(after.find("]: You bought it."), std::string::npos) << "the press on the first plate's foot: " << after;
}

}  // namespace
