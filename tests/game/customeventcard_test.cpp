// The custom event card: a card dealt with an event set up as the event mod
// reader leaves it (row 999 of its `custom_fanevent`, its texts, tests and
// buttons), then its step, its option presses with their outcomes and
// prizes, its closing presses and the calls of its drawing.
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "CustomEventCardDeal.h"
#include "EventCardsFixture.h"

void kiv_Object_evt_xxx_custom_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_evt_xxx_custom_Destroy_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_evt_xxx_custom_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace customeventcard_test {
namespace {

class CustomEventCard : public CustomEventCardsRun<EventCardsInARun> {
protected:
    static std::string Flavor(QVObjectBase* card) { return Text(V(card, kv_self::event_flavor)); }
    static int Entries() {
        return Count(kv_object::o_item_small) + Count(kv_object::o_spell_small) + Count(kv_object::o_status_small) +
               Count(kv_object::o_perk_small);
    }
};

TEST_F(CustomEventCard, ComesIntoPlayUnreadAndDoesNothingUntilRead) {
    std::map<double, int> seen;
    builtin_recorder::Record("choose");
    for (int i = 0; i < 12; ++i) {
        builtin_recorder::Calls().clear();
        QVObjectBase* card = Make(kv_object::evt_xxx_custom, 0, 0);
        ASSERT_NE(card, nullptr);
        // Coming into play draws once from the generator: the fallback picture.
        EXPECT_EQ(builtin_recorder::Calls(), std::vector<std::string>{"choose 0 1 2"});
        EXPECT_EQ(V(card, kv_self::active).real(), 0);
        EXPECT_EQ(Alarm(card, 5), 1);
        EXPECT_EQ(Text(V(card, kv_self::event_location)), "");
        EXPECT_EQ(V(card, kv_self::allow_require).real(), 0);
        for (const VariableRef* f : {&kv_self::allowA, &kv_self::allowB, &kv_self::allowC})
            EXPECT_TRUE(V(card, *f).truth());
        seen[V(card, kv_self::event_index).real()]++;
        // Stepped, pressed and destroyed before its event is read: nothing happens.
        builtin_recorder::Record("audio_destroy_stream");
        builtin_recorder::Calls().clear();
        kiv_Object_evt_xxx_custom_Step_0(card, card);
        EXPECT_TRUE(V(card, kv_self::sinus).isUndefined());
        Choose(card, 1);
        EXPECT_TRUE(V(card, kv_self::canpress).isUndefined());
        kiv::Var(card, kv_self::alarm.id).set(5, -1);
        B("instance_destroy", {V(card, kv_self::id)});
        EXPECT_EQ(builtin_recorder::CountStarting("audio_destroy_stream"), 0);
        ExpectNoErrors("unread card");
    }
    for (const auto& [index, n] : seen) EXPECT_TRUE(index == 0 || index == 1 || index == 2) << index;
    EXPECT_GE(seen.size(), 2u);
}

TEST_F(CustomEventCard, StepUnlocksOptionAOnlyUnderItsClosingLabels) {
    for (int k : {0, 1, 3, 4, 5, 6}) {
        QVObjectBase* card = Deal({{6, "Open the door"}, {23, "2"}, {66, "Rusty key"}, {67, "It is locked"}, {14, "Leave"}});
        ASSERT_NE(card, nullptr);
        EXPECT_FALSE(V(card, kv_self::allowA).truth());
        kiv_Object_evt_xxx_custom_Step_0(card, card);
        EXPECT_FALSE(V(card, kv_self::allowA).truth()) << "the locked text is no closing label";
        kiv::Var(card, kv_self::event.id).set(1, 0, kiv::Value(Label(k).c_str()));
        kiv::Var(card, kv_self::allowB.id) = false;
        kiv_Object_evt_xxx_custom_Step_0(card, card);
        EXPECT_EQ(V(card, kv_self::allowA).truth(), k == 0 || k == 5 || k == 6) << k;
        EXPECT_FALSE(V(card, kv_self::allowB).truth()) << k;
        B("instance_destroy", {V(card, kv_self::id)});
    }
    ExpectNoErrors("step");
}

// The closing press and the presses that look like one.
struct Dispatch {
    const char* at;
    int options;   // the event's layout
    int button;    // the button pressed
    int label;     // the closing label button `button` shows (-1: the file's own text)
    double ending;
    enum { kNextCard, kEnding, kTriggered, kFight, kOption, kNothing } then;
};

TEST_F(CustomEventCard, ClosingPressesGoWhereTheirLabelSays) {
    const Dispatch cases[] = {
        {"resolve", 1, 1, 0, 0, Dispatch::kNextCard},
        {"resolve, ending", 1, 1, 0, 1, Dispatch::kEnding},
        {"resolve, ending 2", 1, 1, 0, 2, Dispatch::kNextCard},
        {"trigger_event", 1, 1, 5, 0, Dispatch::kTriggered},
        {"trigger_event, ending", 1, 1, 5, 1, Dispatch::kTriggered},
        {"trigger_combat", 1, 1, 6, 0, Dispatch::kFight},
        {"spell label", 1, 1, 1, 0, Dispatch::kOption},
        {"one option, button 2", 1, 2, -1, 0, Dispatch::kNothing},
        {"two options, resolve on 1", 2, 1, 0, 1, Dispatch::kNextCard},
        {"two options, trigger_event on 1", 2, 1, 5, 0, Dispatch::kTriggered},
        {"two options, trigger_combat on 1", 2, 1, 6, 0, Dispatch::kOption},
        {"two options, trigger_event on 2", 2, 2, 5, 0, Dispatch::kOption},
        {"three options, resolve on 3", 3, 3, 0, 0, Dispatch::kNextCard},
        {"three options, button 4", 3, 4, -1, 0, Dispatch::kNothing},
    };
    for (const Dispatch& c : cases) {
        SetGlobal(kv_global::triggered_event, "custom\\rat.ekr");
        QVObjectBase* card = Deal({{4, "A door."}, {6, "Knock"}, {8, "It opens."}, {14, "Wait"}, {16, "Nothing."},
                                   {24, "Run"}, {26, "Away."}, {23, std::to_string(c.options)},
                                   {72, std::to_string(c.ending)}});
        ASSERT_NE(card, nullptr) << c.at;
        if (c.label >= 0) kiv::Var(card, kv_self::event.id).set(c.button, 0, kiv::Value(Label(c.label).c_str()));
        B("instance_destroy", {kv_object::o_card_map});
        const int triggered = Count(kv_object::evt_xxx_custom_trigger), fights = Count(kv_object::nenm_xxx_custom_ext);
        const int endings = Count(kv_object::o_quest_xxx_ending), curtains = Count(kv_object::o_curtain_big);
        const std::string flavor = Flavor(card);
        Lines().clear();
        Choose(card, c.button);
        const bool gone = !Exists(card);
        EXPECT_EQ(gone, c.then != Dispatch::kOption && c.then != Dispatch::kNothing) << c.at;
        EXPECT_EQ(Count(kv_object::o_card_map), c.then == Dispatch::kNextCard ? 1 : 0) << c.at;
        EXPECT_EQ(Count(kv_object::o_quest_xxx_ending) - endings, c.then == Dispatch::kEnding ? 1 : 0) << c.at;
        if (c.then == Dispatch::kEnding) { EXPECT_EQ(Count(kv_object::o_curtain_big) - curtains, 1) << c.at; }
        EXPECT_EQ(Count(kv_object::evt_xxx_custom_trigger) - triggered, c.then == Dispatch::kTriggered ? 1 : 0) << c.at;
        EXPECT_EQ(Count(kv_object::nenm_xxx_custom_ext) - fights, c.then == Dispatch::kFight ? 1 : 0) << c.at;
        if (c.then == Dispatch::kFight) {
            QVObjectBase* fight = FirstInstance(kv_object::nenm_xxx_custom_ext);
            ASSERT_NE(fight, nullptr);
            std::string folder = Text(B("string", {kiv::Var(card, kv_self::working_directory.id).get()}));
            EXPECT_EQ(Text(V(fight, kv_self::my_card)), folder + "\\custom\\rat.ekr") << c.at;
        }
        if (c.then == Dispatch::kOption) {
            EXPECT_NE(Flavor(card), flavor) << c.at << ": the option's outcome";
            EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << c.at;
        }
        if (c.then == Dispatch::kNothing) { EXPECT_EQ(Flavor(card), flavor) << c.at; }
        EXPECT_EQ(HasLine("is neither 0 nor 1"), c.ending == 2) << c.at;
        ExpectNoErrors(c.at);
        for (int32_t o : {kv_object::evt_xxx_custom_trigger, kv_object::nenm_xxx_custom_ext, kv_object::o_quest_xxx_ending,
                          kv_object::evt_xxx_custom})
            B("instance_destroy", {o});
    }
}

// One prize case: the cells of the event, the button pressed, whether its
// test passes; what the outcome leaves.
struct Prize {
    const char* at;
    Cells cells;
    int button;
    const char* tail;  // how the event text ends: the outcome text and its result line
    double stamina = 0, reason = 0, doom = 0, experience = 0, funds = 0;
    int entries = 0;            // side-panel entries added
    int closing = 0;            // the closing label
    const char* refused = "";   // a console line the outcome writes
    double ending = 0;          // `mystery_end_choice` after it
};

TEST_F(CustomEventCard, OutcomesGiveTheirPrizesAndWriteTheResultLine) {
    // The custom mystery being played names its cards A and B.
    std::vector<kiv::Value> mystery(100, kiv::Value(""));
    mystery[79] = kiv::Value("Salt Mark");
    mystery[93] = kiv::Value("Tide Debt");
    const Cells one = {{4, "A shore."}, {6, "Look"}, {8, "win"}, {11, "lose"}};
    auto with = [&](Cells more) {
        Cells c = one;
        for (auto& [k, v] : more) c[k] = v;
        return c;
    };
    const Cells two = with({{23, "2"}, {14, "Swim"}, {15, "strength"}, {16, "win b"}, {19, "lose b"}});
    auto withTwo = [&](Cells more) {
        Cells c = two;
        for (auto& [k, v] : more) c[k] = v;
        return c;
    };
    const Prize cases[] = {
        {"stamina and funds", with({{9, "stamina"}, {10, "2"}, {40, "funds"}, {41, "5"}}), 1, "win#(+2 stamina / +5 funds)",
         2, 0, 0, 0, 5},
        {"stamina -2", with({{9, "stamina"}, {10, "-2"}}), 1, "win#(-2 stamina)", -2},
        {"reason", with({{9, "reason"}, {10, "3"}}), 1, "win#(+3 reason)", 0, 3},
        {"doom", with({{9, "doom"}, {10, "5"}}), 1, "win#(+5% doom)", 0, 0, 5},
        {"near zero", with({{9, "experience"}, {10, "0.000001"}}), 1, "win#(0.000001 experience)", 0, 0, 0, 0.000001},
        {"plus sign", with({{9, "funds"}, {10, "+4"}}), 1, "win#(++4 funds)", 0, 0, 0, 0, 4},
        {"trailing words", with({{9, "experience"}, {10, "3 coins"}}), 1, "win#(+3 coins experience)", 0, 0, 0, 3},
        {"extra behind no main", with({{42, "doom"}, {40, "doom"}, {41, "1"}}), 1, "win", 0, 0, 1},
        {"misspelt kind", with({{9, "stamin"}, {10, "2"}}), 1, "win"},
        {"main-only kind as extra", with({{9, "stamina"}, {10, "1"}, {40, "curse"}}), 1, "win#(+1 stamina)", 1},
        {"amount in words", with({{9, "stamina"}, {10, "plenty"}}), 1, "win", 0, 0, 0, 0, 0, 0, 0, "is not a number"},
        {"endless amount", with({{9, "funds"}, {10, "inf"}}), 1, "win", 0, 0, 0, 0, 0, 0, 0, "is not a number"},
        {"funds1 pays", with({{7, "funds1"}, {9, "funds"}, {10, "3"}}), 1, "win#(+3 funds)", 0, 0, 0, 0, 2},
        {"funds2 pays", with({{7, "funds2"}}), 1, "win", 0, 0, 0, 0, -2},
        {"item", with({{9, "item"}, {10, "Brass Lamp"}}), 1, "win#(+item)", 0, 0, 0, 0, 0, 1},
        {"spell_ex", with({{9, "spell_ex"}, {10, "Ash Word"}}), 1, "win#(+spell)", 0, 0, 0, 0, 0, 1},
        {"ally_ex", with({{9, "ally_ex"}, {10, "Old Pell"}}), 1, "win#(+ally)", 0, 0, 0, 0, 0, 1},
        {"curse_ex on a failure of two", withTwo({{20, "curse_ex"}, {21, "Brine Itch"}}), 2, "lose b#(+curse)", 0, 0, 0, 0,
         0, 1},
        {"injury_ex on a failure of one", with({{7, "strength"}, {12, "injury_ex"}, {13, "Cut"}}), 1, "lose"},
        {"card_add and card_remove", with({{9, "card_add"}, {10, "CARD_AAA"}, {40, "card_remove"}, {41, "CARD_BBB"}}), 1,
         "win#(+Salt Mark / -Tide Debt)", 0, 0, 0, 0, 0, 1},
        {"card_add then removed", with({{9, "card_add"}, {10, "CARD_AAA"}, {40, "card_remove"}, {41, "CARD_AAA"}}), 1,
         "win#(+Salt Mark / -Salt Mark)"},
        {"card_add of a plain name", with({{9, "card_add"}, {10, "Wet Boots"}, {40, "stamina"}, {41, "1"}}), 1, "win", 1, 0,
         0, 0, 0, 1},
        {"trigger_event with an ending", with({{9, "trigger_event"}, {10, "custom\\second.ekr"}, {40, "ending_trigger"},
                                               {41, "2"}}),
         1, "win", 0, 0, 0, 0, 0, 0, 5, "", 2},
        {"trigger_event out of its folder", with({{9, "trigger_event"}, {10, "..\\..\\save.ekr"}}), 1, "win", 0, 0, 0, 0,
         0, 0, 0, "the hand-over is not made"},
        {"trigger_enemy on a failure of button 2", withTwo({{20, "trigger_enemy"}, {21, "custom\\rat.ekr"}}), 2, "lose b", 0,
         0, 0, 0, 0, 0, 6},
        {"ending behind stamina", with({{9, "stamina"}, {10, "1"}, {40, "ending_trigger"}, {41, "1"}}), 1,
         "win#(+1 stamina / ending chosen)", 1, 0, 0, 0, 0, 0, 0, "", 1},
        {"ending in words", with({{9, "stamina"}, {10, "1"}, {40, "ending_trigger"}, {41, "last"}}), 1, "win#(+1 stamina)",
         1, 0, 0, 0, 0, 0, 0, "no ending is chosen"},
        {"sound without a sound", with({{32, "sound"}}), 1, "win", 0, 0, 0, 0, 0, 0, 0, "brings no sound"},
    };
    for (const Prize& c : cases) {
        SetGlobal(kv_global::custom_mystery, ArrayOf({ArrayOf(mystery)}));
        SetGlobal(kv_global::cusMys_id, 0);
        SetGlobal(kv_global::mystery_end_choice, 0);
        SetGlobal(kv_global::triggered_event, "");
        Rest(5, 0);
        QVObjectBase* card = Deal(c.cells);
        ASSERT_NE(card, nullptr) << c.at;
        const double body = Global(kv_global::body).real(), sanity = Global(kv_global::sanity).real();
        const double doom = Global(kv_global::doom).real(), experience = Global(kv_global::experience).real();
        const double funds = Global(kv_global::funds).real();
        const int entries = Entries();
        Lines().clear();
        Choose(card, c.button);
        EXPECT_TRUE(EndsWith(Flavor(card), c.tail)) << c.at << ": " << Flavor(card);
        EXPECT_NEAR(Global(kv_global::body).real() - body, c.stamina, 1e-9) << c.at;
        EXPECT_NEAR(Global(kv_global::sanity).real() - sanity, c.reason, 1e-9) << c.at;
        EXPECT_NEAR(Global(kv_global::doom).real() - doom, c.doom, 1e-9) << c.at;
        EXPECT_NEAR(Global(kv_global::experience).real() - experience, c.experience, 1e-9) << c.at;
        EXPECT_NEAR(Global(kv_global::funds).real() - funds, c.funds, 1e-9) << c.at;
        EXPECT_EQ(Entries() - entries, c.entries) << c.at;
        EXPECT_EQ(Caption(card, 1), Label(c.closing)) << c.at;
        EXPECT_EQ(Global(kv_global::mystery_end_choice).real(), c.ending) << c.at;
        if (*c.refused) { EXPECT_TRUE(HasLine(c.refused)) << c.at; }
        if (c.closing != 0) { EXPECT_EQ(Text(Global(kv_global::triggered_event)), c.cells.count(10) ? c.cells.at(10) : c.cells.at(21)) << c.at; }
        else { EXPECT_EQ(Text(Global(kv_global::triggered_event)), "") << c.at; }
        ExpectNoErrors(c.at);
        B("instance_destroy", {kv_object::evt_xxx_custom});
        for (int32_t o : {kv_object::o_item_small, kv_object::o_spell_small, kv_object::o_status_small, kv_object::o_perk_small})
            B("instance_destroy", {o});
    }
}

TEST_F(CustomEventCard, NamedCardsCarryTheirNamesAndNotices) {
    struct Named {
        const char* kind;
        int32_t entry;
    };
    for (const Named& n : {Named{"item", kv_object::o_item_small}, Named{"spell_ex", kv_object::o_spell_small},
                           Named{"ally_ex", kv_object::o_perk_small}, Named{"curse_ex", kv_object::o_status_small},
                           Named{"injury_ex", kv_object::o_status_small}, Named{"card_add", kv_object::o_status_small}}) {
        QVObjectBase* card = Deal({{6, "Take it"}, {8, "Yours."}, {9, n.kind}, {10, "Grey Thing"}});
        ASSERT_NE(card, nullptr);
        const size_t logged = Logged().size();
        Choose(card, 1);
        QVObjectBase* entry = Instance_FindById(V(card, kv_self::a).int32());
        ASSERT_NE(entry, nullptr) << n.kind;
        EXPECT_EQ(reinterpret_cast<CInstance*>(entry)->objectIndex, n.entry) << n.kind;
        EXPECT_EQ(Text(V(entry, kv_self::spell_name)), "Grey Thing") << n.kind;
        const std::vector<std::string> log = Logged();
        bool noticed = false;
        for (size_t i = logged; i < log.size(); ++i) noticed = noticed || EndsWith(log[i], " Grey Thing!");
        EXPECT_EQ(noticed, std::string(n.kind) != "card_add") << n.kind;
        ExpectNoErrors(n.kind);
        B("instance_destroy", {kv_object::evt_xxx_custom});
        B("instance_destroy", {n.entry});
    }
    // Without the hub menu there is no side panel: the card is not given.
    B("instance_destroy", {kv_object::o_newgod});
    QVObjectBase* card = Deal({{6, "Take it"}, {8, "Yours."}, {9, "curse_ex"}, {10, "Grey Thing"}});
    ASSERT_NE(card, nullptr);
    const int entries = Entries();
    Lines().clear();
    Choose(card, 1);
    EXPECT_EQ(Entries(), entries);
    EXPECT_TRUE(EndsWith(Flavor(card), "Yours.")) << Flavor(card);
    EXPECT_TRUE(HasLine("the card is not given"));
    ExpectNoErrors("no hub");
}

TEST_F(CustomEventCard, CardRemoveTakesEveryEntryOfTheName) {
    for (const char* name : {"CARD_BBB", "CARD_BBB", "Wet Boots"}) {
        QVObjectBase* e = Make(kv_object::o_status_small, 600, 0);
        ASSERT_NE(e, nullptr);
        kiv::Var(e, kv_self::spell_name.id) = kiv::Value(name);
    }
    // No custom mystery is being played: the placeholder shows no fragment.
    SetGlobal(kv_global::custom_mystery, ArrayOf({}));
    SetGlobal(kv_global::cusMys_id, 3);
    QVObjectBase* card = Deal({{6, "Shake"}, {8, "Off."}, {9, "card_remove"}, {10, "CARD_BBB"}});
    ASSERT_NE(card, nullptr);
    Lines().clear();
    Choose(card, 1);
    EXPECT_EQ(Count(kv_object::o_status_small), 1);
    EXPECT_TRUE(EndsWith(Flavor(card), "Off.")) << Flavor(card);
    EXPECT_TRUE(HasLine("without a custom mystery"));
    ExpectNoErrors("card_remove");
}

TEST_F(CustomEventCard, EffectsShowWhatTheyName) {
    struct Effect {
        const char* name;
        int32_t object;
        int added;
    };
    for (const Effect& e : {Effect{"bloodsplat", kv_object::o_effect_bloodsplat, 1},
                            Effect{"whiteflash", kv_object::o_curtain_white, 1},
                            Effect{"blackflash", kv_object::o_curtain_event, 2},
                            Effect{"Bloodsplat", kv_object::o_effect_bloodsplat, 0},
                            Effect{"glitch", kv_object::o_glitch, 20}}) {
        QVObjectBase* card = Deal({{6, "Look"}, {8, "win"}, {32, e.name}});
        ASSERT_NE(card, nullptr);
        const int before = Count(e.object);
        Choose(card, 1);
        EXPECT_EQ(Count(e.object) - before, e.added) << e.name;
        ExpectNoErrors(e.name);
        B("instance_destroy", {kv_object::evt_xxx_custom});
        B("instance_destroy", {e.object});
    }
}

// What the drawing calls for each layout and state.
struct Drawn {
    const char* at;
    Cells cells;
    bool upgrade;   // the level-up screen is open
    double image;   // `event_image` (-1: none), `has_image` true when >= 0
    std::vector<std::string> called, notCalled;
};

TEST_F(CustomEventCard, DrawsByItsLayoutLocksAndBadges) {
    const Drawn cases[] = {
        {"standard, no picture", {{6, "Look"}}, false, -1,
         {"draw_sprite 117 0 0 0", "draw_sprite 115 0 0 0", "draw_sprite 114 0 0 223", "draw_sprite 243 2 304 0"},
         {"draw_sprite 114 12 0 223"}},
        {"locked single option", {{6, "Look"}, {66, "Key"}, {67, "Locked away"}}, false, -1,
         {"draw_sprite 114 12 0 223"}, {}},
        {"locked option b of three", {{23, "3"}, {6, "A"}, {14, "B"}, {24, "C"}, {68, "Key"}, {69, "No"}}, false, -1,
         {"draw_sprite 114 2 0 223", "draw_sprite 114 16 0 223"}, {"draw_sprite 114 15 0 223", "draw_sprite 114 17 0 223"}},
        {"locked option a of two", {{23, "2"}, {6, "A"}, {14, "B"}, {66, "Key"}, {67, "No"}}, false, -1,
         {"draw_sprite 114 13 0 223"}, {"draw_sprite 114 14 0 223"}},
        {"level-up screen open", {{6, "Look"}, {66, "Key"}, {67, "Locked away"}}, true, -1, {"draw_sprite 114 0 0 223"},
         {"draw_sprite 114 12 0 223"}},
        {"full picture without one", {{5, "1"}}, false, -1, {"draw_sprite 114 0 0 223"},
         {"draw_sprite 117 0 0 0", "draw_sprite_ext -1"}},
        {"own box", {{5, "2"}, {61, "20"}, {62, "30"}, {63, "220"}, {64, "130"}}, false, -1,
         {"draw_sprite 115 76 0 0", "draw_sprite_ext 75 0 20 30 200 100 0 16777215 1"}, {}},
        {"own box in words", {{5, "2"}, {61, "left"}, {60, "0"}}, false, -1,
         {"draw_sprite_ext 75 0 100 100 50 50 0 16777215 1"}, {"draw_sprite 115 76 0 0"}},
        {"own box too narrow", {{5, "2"}, {61, "140"}, {63, "145"}}, false, -1,
         {"draw_sprite_ext 75 0 100 100 50 50 0 16777215 1"}, {}},
    };
    builtin_recorder::Record("draw_sprite");
    builtin_recorder::Record("draw_sprite_ext");
    for (const Drawn& c : cases) {
        QVObjectBase* card = Deal(c.cells);
        ASSERT_NE(card, nullptr) << c.at;
        kiv::Var(card, kv_self::event_image.id) = c.image;
        kiv::Var(card, kv_self::xx.id) = 0;
        kiv::Var(card, kv_self::yy.id) = 0;
        kiv::Value threat = B("array_create", {100, 0});
        SetGlobal(kv_global::map_threat, threat);
        kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(99, 2);
        if (c.upgrade) Make(kv_object::o_cardupgrade, 0, 0);
        builtin_recorder::Calls().clear();
        kiv_Object_evt_xxx_custom_Draw_0(card, card);
        for (const std::string& call : c.called) EXPECT_TRUE(builtin_recorder::Called(call)) << c.at << ": " << call;
        for (const std::string& call : c.notCalled)
            EXPECT_EQ(builtin_recorder::CountStarting(call), 0) << c.at << ": " << call;
        ExpectNoErrors(c.at);
        B("instance_destroy", {kv_object::o_cardupgrade});
        B("instance_destroy", {kv_object::evt_xxx_custom});
    }
    // Unread, the card draws nothing.
    QVObjectBase* card = Make(kv_object::evt_xxx_custom, 0, 0);
    ASSERT_NE(card, nullptr);
    kiv::Var(card, kv_self::alarm.id).set(5, -1);
    builtin_recorder::Calls().clear();
    kiv_Object_evt_xxx_custom_Draw_0(card, card);
    EXPECT_EQ(builtin_recorder::CountStarting("draw_sprite"), 0);
}

}  // namespace
}  // namespace customeventcard_test
