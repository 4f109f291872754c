// The triggered custom event card: it comes into play unread, reads the file
// `triggered_event` names from the game's folder one step later (the
// example chain, hostile names, locks), frees what it read when it goes,
// and plays and closes as the custom event card does, with its own extra
// "card_remove" line.
#include <string>
#include <vector>

#include "CustomEventCardDeal.h"
#include "EventCardsFixture.h"

void kiv_Object_evt_xxx_custom_trigger_Alarm_5(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_evt_xxx_custom_trigger_Step_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class CustomEventTriggerCard : public CustomEventCardsRun<EventCardsInARun> {
protected:
    void SetUp() override {
        CustomEventCardsRun<EventCardsInARun>::SetUp();
        SetGlobal(kv_global::mod_folder, "custom");
        for (const char* f : {"lamplighter.ekr", "lamplighter_dark.ekr", "lamplighter.png", "lamplighter.ogg",
                              "mossman.ekr"})
            SaveFile(std::string("custom/") + f, CustomExample(f));
        Settle();
    }

    // A triggered card made as a closing press makes it, read once its
    // alarm 5 fires with `file` in `triggered_event`.
    QVObjectBase* Triggered(const char* file) {
        B("instance_destroy", {kv_object::evt_xxx_custom_trigger});
        QVObjectBase* card = Make(kv_object::evt_xxx_custom_trigger, 0, 0);
        EXPECT_NE(card, nullptr);
        if (!card) return nullptr;
        SetGlobal(kv_global::triggered_event, file);
        kiv::Var(card, kv_self::alarm.id).set(5, -1);
        kiv_Object_evt_xxx_custom_trigger_Alarm_5(card, card);
        return card;
    }
};

TEST_F(CustomEventTriggerCard, ComesIntoPlayUnreadThenReadsTheFileNamedWhenItsAlarmFires) {
    builtin_recorder::Record("choose");
    builtin_recorder::Calls().clear();
    SetGlobal(kv_global::triggered_event, "custom\\lamplighter.ekr");
    QVObjectBase* card = Make(kv_object::evt_xxx_custom_trigger, 0, 0);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(builtin_recorder::Calls(), std::vector<std::string>{"choose 0 1 2"});
    EXPECT_EQ(V(card, kv_self::active).real(), 0);
    EXPECT_EQ(Alarm(card, 5), 1);
    EXPECT_EQ(V(card, kv_self::allow_require).real(), 0);
    for (const VariableRef* f : {&kv_self::allowA, &kv_self::allowB, &kv_self::allowC}) EXPECT_TRUE(V(card, *f).truth());
    // Unread, it neither steps nor takes presses.
    kiv_Object_evt_xxx_custom_trigger_Step_0(card, card);
    EXPECT_TRUE(V(card, kv_self::sinus).isUndefined());
    Choose(card, 1);
    EXPECT_TRUE(V(card, kv_self::canpress).isUndefined());
    // The file is the one named when the alarm fires, not at creation.
    SetGlobal(kv_global::triggered_event, "custom\\lamplighter_dark.ekr");
    kiv::Var(card, kv_self::alarm.id).set(5, -1);
    kiv_Object_evt_xxx_custom_trigger_Alarm_5(card, card);
    ExpectNoErrors("read");
    EXPECT_EQ(V(card, kv_self::active).real(), 1);
    EXPECT_EQ(Text(V(card, kv_self::event_name)), "The Dark Street");
    EXPECT_EQ(Text(V(card, kv_self::event_location)), "disabled");
    EXPECT_EQ(V(card, kv_self::event_choices).real(), 1);
    EXPECT_EQ(Caption(card, 1), "Stand your ground");
    EXPECT_EQ(Text(V(card, kv_self::testa)), "story");
    // Its picture is named from the game's folder.
    EXPECT_TRUE(V(card, kv_self::has_image).truth());
    const std::string path = Text(V(card, kv_self::custom_event)[999]);
    EXPECT_NE(path.find("lamplighter_dark.ekr"), std::string::npos) << path;
    kiv_Object_evt_xxx_custom_trigger_Step_0(card, card);
    EXPECT_FALSE(V(card, kv_self::sinus).isUndefined());
}

TEST_F(CustomEventTriggerCard, TheExampleChainHandsOverFromCardToCardToTheFight) {
    // The lamplighter's card fails its first option: the hand-over to the dark street.
    QVObjectBase* first = Deal({{4, "Lamps."}, {6, "Ask him why"}, {7, "strength"}, {11, "No answer."},
                                {12, "trigger_event"}, {13, "custom\\lamplighter_dark.ekr"}, {42, "reason"}, {43, "-1"}});
    ASSERT_NE(first, nullptr);
    const double sanity = Global(kv_global::sanity).real();
    Choose(first, 1);
    EXPECT_EQ(Caption(first, 1), Label(5));
    const std::string flavor = Text(V(first, kv_self::event_flavor));
    EXPECT_TRUE(EndsWith(flavor, "No answer.")) << "a trigger writes no result line: " << flavor;
    EXPECT_NEAR(Global(kv_global::sanity).real() - sanity, -1, 1e-9);
    Choose(first, 1);
    EXPECT_EQ(Count(kv_object::evt_xxx_custom), 0);
    ASSERT_EQ(Count(kv_object::evt_xxx_custom_trigger), 1);
    QVObjectBase* dark = FirstInstance(kv_object::evt_xxx_custom_trigger);
    kiv::Var(dark, kv_self::alarm.id).set(5, -1);
    kiv_Object_evt_xxx_custom_trigger_Alarm_5(dark, dark);
    ExpectNoErrors("the dark street read");
    ASSERT_EQ(Caption(dark, 1), "Stand your ground");
    // Its one option (a story test) starts the moss man's fight.
    const double doom = Global(kv_global::doom).real();
    Choose(dark, 1);
    EXPECT_EQ(Caption(dark, 1), Label(6));
    EXPECT_NEAR(Global(kv_global::doom).real() - doom, 1, 1e-9);
    EXPECT_EQ(Text(Global(kv_global::triggered_event)), "custom\\mossman.ekr");
    Choose(dark, 1);
    EXPECT_EQ(Count(kv_object::evt_xxx_custom_trigger), 0);
    ASSERT_EQ(Count(kv_object::nenm_xxx_custom_ext), 1);
    QVObjectBase* fight = FirstInstance(kv_object::nenm_xxx_custom_ext);
    const std::string my_card = Text(V(fight, kv_self::my_card));
    EXPECT_TRUE(EndsWith(my_card, "\\custom\\mossman.ekr")) << my_card;
    ExpectNoErrors("the chain");
}

TEST_F(CustomEventTriggerCard, NamesOutsideTheModFoldersReadAsAnEmptyEvent) {
    struct Case {
        const char* name;
        const char* said;  // part of a console line; "" for none expected
    };
    const Case cases[] = {
        {"..\\..\\save.ekr", "read as empty"},
        {"save.ekr", "lies in no mod folder"},
        {"custom\\missing.ekr", ""},
        {"", "lies in no mod folder"},
        {"custom\\..\\..\\x.ekr", "read as empty"},
    };
    for (const Case& c : cases) {
        Lines().clear();
        QVObjectBase* card = Triggered(c.name);
        ASSERT_NE(card, nullptr) << c.name;
        ExpectNoErrors(c.name);
        EXPECT_EQ(V(card, kv_self::active).real(), 1) << c.name;
        EXPECT_EQ(V(card, kv_self::event_choices).real(), 1) << c.name;
        EXPECT_EQ(Caption(card, 1), "") << c.name;
        EXPECT_EQ(Text(V(card, kv_self::testa)), "story") << c.name;
        EXPECT_FALSE(V(card, kv_self::has_image).truth()) << c.name;
        if (*c.said) { EXPECT_TRUE(HasLine(c.said)) << c.name; }
    }
}

TEST_F(CustomEventTriggerCard, LocksAreCheckedAndWhatItReadIsFreedWhenItGoes) {
    // The lamplighter read as a triggered file: option b locked behind the cassette.
    QVObjectBase* card = Triggered("custom\\lamplighter.ekr");
    ASSERT_NE(card, nullptr);
    ExpectNoErrors("lamplighter");
    EXPECT_FALSE(V(card, kv_self::allowB).truth());
    EXPECT_EQ(Caption(card, 2), "Play him the tape (needs a cassette)");
    EXPECT_TRUE(HasLine("final B: false"));
    // No picture or sound lies at the game folder's top: none are loaded.
    EXPECT_FALSE(V(card, kv_self::has_image).truth());
    EXPECT_FALSE(V(card, kv_self::sound_added).isReal());
    // Its document goes with it.
    ASSERT_TRUE(B("is_array", {V(card, kv_self::q)}).truth());
    builtin_recorder::Record("ds_list_destroy");
    builtin_recorder::Calls().clear();
    B("instance_destroy", {V(card, kv_self::id)});
    EXPECT_GE(builtin_recorder::CountStarting("ds_list_destroy"), 1);
    ExpectNoErrors("destroyed");
}

struct TriggeredPress {
    const char* at;
    Cells cells;
    int button;
    const char* tail;  // the end of the flavour text after the press
};

TEST_F(CustomEventTriggerCard, OutcomesWriteTheirLinesAndTheExtraRemovalOpensItsOwn) {
    std::vector<kiv::Value> mystery(100, kiv::Value(""));
    mystery[79] = kiv::Value("Salt Mark");
    mystery[93] = kiv::Value("Tide Debt");
    const Cells one = {{4, "A shore."}, {6, "Look"}, {7, "strength"}, {8, "win"}, {11, "lose"}};
    auto with = [&](Cells more) {
        Cells c = one;
        for (auto& [k, v] : more) c[k] = v;
        return c;
    };
    const TriggeredPress cases[] = {
        {"failure, stamina and doom", with({{12, "stamina"}, {13, "-2"}, {42, "doom"}, {43, "1"}}), 1,
         "lose#(-2 stamina / +1% doom)"},
        {"failure, funds and card_remove", with({{12, "funds"}, {13, "5"}, {42, "card_remove"}, {43, "CARD_BBB"}}), 1,
         "lose#(+5 funds#(-Tide Debt)"},
        {"failure, card_add as extra", with({{12, "funds"}, {13, "1"}, {42, "card_add"}, {43, "CARD_AAA"}}), 1,
         "lose#(+1 funds / +Salt Mark)"},
        {"failure of one, ally_ex", with({{12, "ally_ex"}, {13, "Old Pell"}}), 1, "lose"},
        {"failure of two on b, ally_ex",
         with({{23, "2"}, {14, "Swim"}, {15, "strength"}, {19, "lose b"}, {20, "ally_ex"}, {21, "Old Pell"}}), 2,
         "lose b#(+ally)"},
        {"failure, stamina +2 as written", with({{12, "stamina"}, {13, "+2"}}), 1, "lose#(++2 stamina)"},
        {"failure, prize kind misspelt", with({{12, "stamin"}, {13, "2"}}), 1, "lose"},
    };
    for (const TriggeredPress& c : cases) {
        SetGlobal(kv_global::custom_mystery, ArrayOf({ArrayOf(mystery)}));
        SetGlobal(kv_global::cusMys_id, 0);
        Rest(5, 0);
        QVObjectBase* card = Deal(c.cells, kv_object::evt_xxx_custom_trigger);
        ASSERT_NE(card, nullptr) << c.at;
        Choose(card, c.button);
        const std::string flavor = Text(V(card, kv_self::event_flavor));
        EXPECT_TRUE(EndsWith(flavor, c.tail)) << c.at << ": " << flavor;
        EXPECT_EQ(Caption(card, 1), Label(0)) << c.at;
        ExpectNoErrors(c.at);
        B("instance_destroy", {kv_object::evt_xxx_custom_trigger});
        for (int32_t o : {kv_object::o_status_small, kv_object::o_perk_small}) B("instance_destroy", {o});
    }
}

}  // namespace
