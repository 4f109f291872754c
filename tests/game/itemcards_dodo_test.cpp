// DODO's little project as the player meets it: the item granted into the
// run's item list, its entry opening the project's card, the body parts
// pressed with the mouse. Each gift fills its slot, takes its price in full,
// switches its lasting effect on and closes the cycle, after which only the
// closing button is offered; every part names itself under the pointer;
// before the mysteries are chosen the card closes itself with its log line;
// a project with every part given still lets the player out; the apartment
// opens the owed project by itself. The pictures: the open card with a part
// pointed at, and the same card once it is given.
#include "BuiltinRecorder.h"
#include "CardGame.h"
#include "PictureGame.h"

#include <algorithm>

void kiv_Object_itm_161_mimislittleproject_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_newgod_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace itemcards_dodo_test {

namespace {

// The card opens at (16, 16); each part's hotspot, relative to it, in slot order.
constexpr int kCardX = 16, kCardY = 16;
struct Hotspot {
    const char* button;
    int x1, y1, x2, y2;
    int title, body;  // elements of trnsl_december
};
constexpr Hotspot kHotspots[8] = {
    {"pro_brain", 80, 10, 102, 32, 6, 7},    {"pro_eye", 142, 10, 164, 32, 8, 9},      {"pro_ear", 76, 37, 96, 57, 10, 11},
    {"pro_heart", 146, 37, 166, 57, 12, 13}, {"pro_joint", 70, 63, 90, 83, 14, 15},    {"pro_kidney", 149, 63, 169, 83, 16, 17},
    {"pro_knee", 152, 89, 172, 109, 18, 19}, {"pro_feet", 149, 116, 171, 138, 27, 28},
};
int CentreX(int slot) { return kCardX + (kHotspots[slot].x1 + kHotspots[slot].x2) / 2; }
int CentreY(int slot) { return kCardY + (kHotspots[slot].y1 + kHotspots[slot].y2) / 2; }
// The closing button's box and a point on no part and off the card.
constexpr int kByeX = kCardX + 399, kByeY = kCardY + 170;
constexpr int kAwayX = 300, kAwayY = 250;

// What the project's tests share: a run with its hub whose item list
// receives the project from a card grant, and the card opened from the
// project's entry as its button opens it.
template <class Base>
class DodoRun : public Base {
protected:
    using Base::Base;
    using Base::B;
    using Base::FirstInstance;
    using Base::Global;
    using Base::Run;
    using Base::RunFrames;
    using Base::SetGlobal;
    // The project granted into the run's list: its entry, counted and set up
    // one step after it arrives.
    QVObjectBase* Gain() {
        SetGlobal(kv_global::challenge, 0);
        SetGlobal(kv_global::diruzodi_gaze, 0);
        Run(kiv_Script_newcard_item, {kv_object::itm_161_mimislittleproject});
        RunFrames(2);
        return FirstInstance(kv_object::o_item_small);
    }
    QVObjectBase* Open(QVObjectBase* entry) {
        Run(kiv_Script_itemsmall_show, {}, entry);
        return FirstInstance(kv_object::itm_161_mimislittleproject);
    }
    static void Draw(QVObjectBase* card) { kiv_Object_itm_161_mimislittleproject_Draw_0(card, card); }
    // A press at a room position on the card's next frame; the pointer then
    // rests where it was pressed.
    static void Press(QVObjectBase* card, int x, int y) {
        Base::Mouse(x, y, true);
        Draw(card);
        Base::Mouse(x, y, false);
    }
    static void Point(int x, int y) { Base::Mouse(x, y, false); }
    kiv::Value December(int i) { return kiv::Var(FirstInstance(kv_object::_transl), kv_self::trnsl_december.id).get()[i]; }
};

class ItemcardsDodo : public DodoRun<CardGame> {
protected:
    void SetUp() override {
        CardGame::SetUp();
        StartTheRun();
        FindTheTextObject();
        MakeTheHub();
        errors().clear();
    }
    // A fresh project: the run's state as a new run leaves it, the list
    // emptied, the project gained anew.
    QVObjectBase* Regain() {
        for (int32_t o : {kv_object::o_item_small, kv_object::itm_161_mimislittleproject, kv_object::obj_clickable,
                          kv_object::o_effect_bloodsplat, kv_object::o_popup})
            B("instance_destroy", {o});
        Run(kiv_Script_game_init, {});
        RunFrames(1);
        return Gain();
    }
    // The names of the buttons the card's next frame offers.
    static std::vector<std::string> Buttons(QVObjectBase* card) {
        B("instance_destroy", {kv_object::obj_clickable});
        Draw(card);
        return Catchers();
    }
    static std::vector<std::string> Catchers() {
        std::vector<std::string> out;
        for (int i = 0; i < Count(kv_object::obj_clickable); ++i) {
            QVObjectBase* c = Instance_FindById(B("instance_find", {kv_object::obj_clickable, i}).int32());
            if (c) out.push_back(Text(kiv::Var(c, kv_self::strin.id).get()));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<std::string> AllParts() {
        std::vector<std::string> out;
        for (const Hotspot& h : kHotspots) out.push_back(h.button);
        std::sort(out.begin(), out.end());
        return out;
    }
    static double Number(const VariableRef& ref) { return Global(ref).real(); }
};

// Every part given from a fresh project: its slot alone filled, the cycle
// closed, its price taken in full (a stat at 0 goes below it), its effect
// flag alone on, the blood on the screen; the closing button is offered in
// the same frame and every part's button is gone from the next, and the
// closing button closes the card.
TEST_F(ItemcardsDodo, EachPartGivenPaysItsPriceSwitchesItsEffectAndLeavesOnlyTheClosingButton) {
    struct Case {
        int slot;
        // Changes of knowledge, perception, luck, charisma, strength,
        // dexterity, maximum stamina, funds and doom.
        double change[9];
        int effect;  // the flag switched on, -1 none
    };
    const Case cases[] = {
        {0, {-2, 0, 0, 0, 0, 0, 0, 0, 0}, 0}, {1, {0, -1, 0, 0, 0, 0, 0, 0, 0}, 1}, {2, {0, 0, -1, 0, 0, 0, 0, 0, 0}, 2},
        {3, {0, 0, 0, -1, 0, 0, 0, 0, 5}, -1}, {4, {0, 0, 0, 0, -1, 0, 0, 0, 0}, 3}, {5, {0, 0, 0, 0, 0, 0, -3, 1, 0}, -1},
        {6, {0, 0, 0, 0, 0, -2, 0, 0, 0}, 4},  {7, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 5},
    };
    const VariableRef* numbers[9] = {&kv_global::knowledge, &kv_global::perception, &kv_global::luck,
                                     &kv_global::charisma,  &kv_global::strength,   &kv_global::dexterity,
                                     &kv_global::maxstamina_mod, &kv_global::funds, &kv_global::doom};
    // Knowledge at 1: the brain's price takes it below 0. (The hub's rules
    // see a stat below 1 in their frames, so none starts there.)
    const double start[9] = {1, 3, 3, 3, 3, 3, 0, 10, 20};
    for (const Case& c : cases) {
        SCOPED_TRACE(kHotspots[c.slot].button);
        QVObjectBase* entry = Regain();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(Text(V(entry, kv_self::spell_name)), Text(December(1))) << "the entry carries the project's name";
        EXPECT_EQ(Number(kv_global::item_mimislittleproject), 1);
        SetGlobal(kv_global::mysteries_chosen, true);
        SetGlobal(kv_global::status_ontherun, 0);
        for (int i = 0; i < 9; ++i) SetGlobal(*numbers[i], start[i]);
        QVObjectBase* card = Open(entry);
        ASSERT_NE(card, nullptr) << "the entry opens the project";
        EXPECT_EQ(V(card, kv_self::x).real(), kCardX);
        EXPECT_EQ(Text(V(card, kv_self::item_name)), Text(December(1)));
        EXPECT_EQ(Buttons(card), AllParts()) << "an open cycle: every part, no closing button";
        const int32_t id = V(card, kv_self::id).int32();
        RunFrames(3);
        ASSERT_TRUE(B("instance_exists", {id}).truth()) << "the card waits for a gift";

        B("instance_destroy", {kv_object::obj_clickable});
        Press(card, CentreX(c.slot), CentreY(c.slot));
        std::vector<std::string> same = Catchers();
        EXPECT_NE(std::find(same.begin(), same.end(), "bye"), same.end()) << "the closing button, in the gift's frame";
        for (int s = 0; s < 8; ++s) EXPECT_EQ(Global(kv_global::dodo_project)[s].real(), s == c.slot ? 1 : 0) << s;
        EXPECT_EQ(Number(kv_global::dodo_project_done), 1);
        for (int i = 0; i < 9; ++i) EXPECT_EQ(Number(*numbers[i]), start[i] + c.change[i]) << "number " << i;
        for (int e = 0; e < 6; ++e) EXPECT_EQ(Global(kv_global::dodo_effect)[e].real(), e == c.effect ? 1 : 0) << "effect " << e;
        EXPECT_EQ(Count(kv_object::o_effect_bloodsplat), 1) << "the blood";
        EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "");

        EXPECT_EQ(Buttons(card), std::vector<std::string>{"bye"}) << "the next frame";
        // Another part pressed now gives nothing.
        const int other = (c.slot + 1) % 8;
        Press(card, CentreX(other), CentreY(other));
        EXPECT_EQ(Global(kv_global::dodo_project)[other].real(), 0);
        Press(card, kByeX, kByeY);
        RunFrames(1);
        EXPECT_FALSE(B("instance_exists", {id}).truth()) << "the closing button closes the card";
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// Reopened in a closed cycle: no part to give, the given ones drawn, the
// closing button; under the pointer every part, given or not, shows its
// title (drawn alone and again over the text) and what it does; the text
// takes the other font in languages 1 to 4.
TEST_F(ItemcardsDodo, AClosedCycleOffersOnlyTheClosingButtonAndEveryPartNamesItself) {
    QVObjectBase* entry = Gain();
    ASSERT_NE(entry, nullptr);
    SetGlobal(kv_global::mysteries_chosen, true);
    SetGlobal(kv_global::dodo_project, ArrayOf({1, 0, 0, 1, 0, 0, 0, 0}));
    SetGlobal(kv_global::dodo_project_done, 1);
    QVObjectBase* card = Open(entry);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Buttons(card), std::vector<std::string>{"bye"});
    for (int slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(kHotspots[slot].button);
        Point(CentreX(slot), CentreY(slot));
        Draw(card);
        const std::string title = Text(December(kHotspots[slot].title));
        ASSERT_NE(title, "");
        EXPECT_EQ(Text(V(card, kv_self::shown_double)), title);
        EXPECT_EQ(Text(V(card, kv_self::shown)), title + "#---#" + Text(December(kHotspots[slot].body)));
    }
    Point(kAwayX, kAwayY);
    Draw(card);
    EXPECT_EQ(Text(V(card, kv_self::shown)), "");
    EXPECT_EQ(Text(V(card, kv_self::shown_double)), "");

    // The fonts the frame chooses, and font 5 once more in languages 1 to 4.
    builtin_recorder::Record("draw_set_font");
    auto fives = [&](int language) {
        SetGlobal(kv_global::language, language);
        builtin_recorder::Calls().clear();
        Draw(card);
        const std::vector<std::string>& calls = builtin_recorder::Calls();
        return std::count(calls.begin(), calls.end(), "draw_set_font 5");
    };
    const auto plain = fives(0);
    for (const auto& [language, other] : {std::pair<int, bool>{1, true}, {4, true}, {5, false}, {7, false}})
        EXPECT_EQ(fives(language), plain + (other ? 1 : 0)) << "language " << language;
    builtin_recorder::StopRecording();
    SetGlobal(kv_global::language, 0);

    const int32_t id = V(card, kv_self::id).int32();
    Press(card, kByeX, kByeY);
    RunFrames(1);
    EXPECT_FALSE(B("instance_exists", {id}).truth());
    EXPECT_EQ(Number(kv_global::dodo_project_done), 1) << "closing gives nothing";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// Before the run's mysteries are chosen the card shows for one frame at
// most: it closes on its next step and logs why; nothing is given.
TEST_F(ItemcardsDodo, BeforeTheMysteriesAreChosenTheCardClosesOnItsNextStepWithItsLine) {
    QVObjectBase* entry = Gain();
    ASSERT_NE(entry, nullptr);
    ASSERT_FALSE(Global(kv_global::mysteries_chosen).truth()) << "a new run";
    QVObjectBase* card = Open(entry);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(Alarm(card, 2), 1);
    const int32_t id = V(card, kv_self::id).int32();
    B("instance_destroy", {kv_object::o_popup});
    RunFrames(1);
    EXPECT_FALSE(B("instance_exists", {id}).truth());
    const std::string line = Text(December(22));
    ASSERT_NE(line, "");
    std::vector<std::string> logged = Logged();
    EXPECT_NE(std::find(logged.begin(), logged.end(), line), logged.end()) << line;
    EXPECT_EQ(Number(kv_global::dodo_project_done), 0);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// A project with every part given whose cycle a mystery's end opened again
// has nothing left to take: the card, which opens by itself in the
// apartment and holds the hub while it is up, reads as a closed cycle (its
// closed text and its closing button), and the player is not held there.
TEST_F(ItemcardsDodo, AProjectWithEveryPartGivenStillLetsThePlayerOut) {
    QVObjectBase* entry = Gain();
    ASSERT_NE(entry, nullptr);
    SetGlobal(kv_global::mysteries_chosen, true);
    SetGlobal(kv_global::dodo_project, ArrayOf({1, 1, 1, 1, 1, 1, 1, 1}));
    SetGlobal(kv_global::dodo_project_done, 0);
    QVObjectBase* card = Open(entry);
    ASSERT_NE(card, nullptr);
    builtin_recorder::Record("draw_text_ext");
    builtin_recorder::Calls().clear();
    EXPECT_EQ(Buttons(card), std::vector<std::string>{"bye"});
    const std::vector<std::string> drawn = builtin_recorder::Calls();
    builtin_recorder::StopRecording();
    auto shows = [&](const kiv::Value& text) {
        const std::string start = Text(text).substr(0, 12);
        return std::any_of(drawn.begin(), drawn.end(), [&](const std::string& c) { return c.find(start) != std::string::npos; });
    };
    EXPECT_TRUE(shows(December(5))) << "the closed cycle's text";
    EXPECT_FALSE(shows(December(4))) << "no call to give a part";
    const int32_t id = V(card, kv_self::id).int32();
    Press(card, kByeX, kByeY);
    RunFrames(1);
    EXPECT_FALSE(B("instance_exists", {id}).truth());
    EXPECT_EQ(Number(kv_global::dodo_project_done), 0) << "the cycle stays open";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// The apartment, entered while the project is owed a part, opens its card by
// itself; the first entry of a run chooses the mysteries before that, so
// the card stays up until a part is given. Entered once the part is given,
// the apartment opens nothing.
TEST_F(ItemcardsDodo, TheApartmentOpensTheOwedProjectByItselfAndItStays) {
    ASSERT_NE(Gain(), nullptr);
    ASSERT_FALSE(Global(kv_global::mysteries_chosen).truth());
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    SetGlobal(kv_global::stat_vary, 0);
    SetGlobal(kv_global::home_cards_in, kiv::Value());
    QVObjectBase* run = FirstInstance(kv_object::overload);
    for (const VariableRef* deck : {&kv_self::school_deck, &kv_self::global_deck, &kv_self::manor_deck, &kv_self::seaside_deck,
                                    &kv_self::apartments_deck, &kv_self::hospital_deck, &kv_self::downtown_deck,
                                    &kv_self::village_deck}) {
        kiv::Value list = B("ds_list_create", {});
        for (double v : {100.0, 200.0, 300.0, 400.0, 500.0}) B("ds_list_add", {list, v});
        SetV(run, *deck, list);
    }
    SetV(run, kv_self::maxcard_global, 4);
    SetV(run, kv_self::maxcard_school, 4);
    Make(kv_object::card_home, 0, 0);
    QVObjectBase* card = FirstInstance(kv_object::itm_161_mimislittleproject);
    ASSERT_NE(card, nullptr) << "the apartment opens the project";
    EXPECT_EQ(V(card, kv_self::x).real(), kCardX);
    const int32_t id = V(card, kv_self::id).int32();
    RunFrames(3);
    ASSERT_TRUE(B("instance_exists", {id}).truth()) << "the card waits for its part";
    Press(card, CentreX(7), CentreY(7));
    EXPECT_EQ(Global(kv_global::dodo_effect)[5].real(), 1);
    Press(card, kByeX, kByeY);
    RunFrames(1);
    EXPECT_FALSE(B("instance_exists", {id}).truth());
    B("instance_destroy", {kv_object::card_home});
    RunFrames(1);
    Make(kv_object::card_home, 0, 0);
    EXPECT_EQ(Count(kv_object::itm_161_mimislittleproject), 0) << "nothing owed";
    kv_pending::SetMode(kv_pending::Mode::RaiseError);
}

constexpr int kW = 683, kH = 336;

class ItemcardsDodoPicture : public DodoRun<PictureGame> {
protected:
    ItemcardsDodoPicture() : DodoRun<PictureGame>(kW, kH) {}
    // The hub open on its ITEMS tab over a run, the item tables built.
    QVObjectBase* ItemsTab() {
        SetGlobal(kv_global::upgrade_yakuzacard, 0);
        SetGlobal(kv_global::start_bonus, 99);
        QVObjectBase* hub = HubOnItems();
        B("instance_destroy", {kv_object::dtb});
        Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        return hub;
    }
    std::vector<uint32_t> Picture(QVObjectBase* hub, QVObjectBase* card, const std::string& name) {
        return Capture(name, [&] {
            kiv_Object_o_newgod_Draw_0(hub, hub);
            Draw(card);
        });
    }
    // Pixels of the picture in a box of room positions, light or dark.
    static int Light(const std::vector<uint32_t>& p, int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x) n += (p[(size_t)y * kW + x] & 0xFF) > 0xC0;
        return n;
    }
    static bool Drew(const std::vector<visibility_check::Box>& boxes, const std::string& text) {
        return visibility_check::HoldsText(boxes, text);
    }
};

// The open card from the ITEMS list with the pointer on the heart: the
// parts' plates light, the heart's title and text on the page, the owed
// text below, the closing button dithered over; the heart given, its plate
// turns dark, the text below changes and the closing button is offered.
// Everything drawn can be seen.
TEST_F(ItemcardsDodoPicture, TheOpenProjectShowsItsPartsAndAGivenPartShowsAsTaken) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    ASSERT_TRUE(StartARun());
    QVObjectBase* hub = ItemsTab();
    QVObjectBase* entry = Gain();
    ASSERT_NE(entry, nullptr);
    SetGlobal(kv_global::mysteries_chosen, true);
    QVObjectBase* card = Open(entry);
    ASSERT_NE(card, nullptr);
    RunFrames(2);
    RecordVisibility();
    const int heart = 3;
    const Hotspot& h = kHotspots[heart];
    Point(CentreX(heart), CentreY(heart));
    std::vector<uint32_t> open = Picture(hub, card, "test_dodo_open");
    ASSERT_FALSE(open.empty());
    std::vector<visibility_check::Box> seen = ExpectEveryBoxSeen("test_dodo_open", open);
    EXPECT_TRUE(Drew(seen, Text(December(h.title)))) << "the heart's title";
    EXPECT_TRUE(Drew(seen, Text(December(4)).substr(0, 12))) << "the owed text";
    const int plate = (h.x2 - h.x1 - 1) * (h.y2 - h.y1 - 1);
    EXPECT_GT(Light(open, kCardX + h.x1 + 1, kCardY + h.y1 + 1, kCardX + h.x2, kCardY + h.y2), plate / 3) << "the heart's plate";
    const int bye = Light(open, kCardX + 390, kCardY + 161, kCardX + 410, kCardY + 181);

    Press(card, CentreX(heart), CentreY(heart));
    ASSERT_EQ(Global(kv_global::dodo_project)[heart].real(), 1);
    std::vector<uint32_t> given = Picture(hub, card, "test_dodo_given");
    ASSERT_FALSE(given.empty());
    seen = ExpectEveryBoxSeen("test_dodo_given", given);
    EXPECT_TRUE(Drew(seen, Text(December(5)).substr(0, 12))) << "the text once given";
    EXPECT_LT(Light(given, kCardX + h.x1 + 1, kCardY + h.y1 + 1, kCardX + h.x2, kCardY + h.y2), plate / 3)
        << "the given heart";
    EXPECT_GT(Light(given, kCardX + 390, kCardY + 161, kCardX + 410, kCardY + 181), bye + 40) << "the closing button";
    // The other parts' plates stay light.
    const Hotspot& brain = kHotspots[0];
    EXPECT_GT(Light(given, kCardX + brain.x1 + 1, kCardY + brain.y1 + 1, kCardX + brain.x2, kCardY + brain.y2),
              (brain.x2 - brain.x1 - 1) * (brain.y2 - brain.y1 - 1) / 3);
    ExpectAlikeFirstInFrame("test_dodo_given_alone", kiv_Object_itm_161_mimislittleproject_Draw_0, card);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace

}  // namespace itemcards_dodo_test
