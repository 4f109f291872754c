// The full cards of statuses and treatments, as the side panel opens them at
// (16, 16): what each card's Create leaves (its number, name, picture, kind,
// pricking and flavour texts, and its object index), the buttons its kind
// offers in each state of the run, what each press does to the card, its
// list entry and the run, the misery parasite's act lines, doom preview and
// money button, and the treatment text table's rows.
#include "CardPanelGame.h"
#include "RealGame.h"
#include "game/PendingReport.h"

void kiv_Object_o_status_card_CardDraw(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_treatment_CardDraw(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_stat_058_strengthinnumbers_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_stat_059_miseryparasite_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_treat_006_horriblememories_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

class StatusCards : public CardPanelGame<RealGame> {
protected:
    void SetUp() override {
        CardPanelGame<RealGame>::SetUp();
        hub_ = StartWithThePanelInPlay();
        ASSERT_NE(hub_, nullptr);
        transl_ = FirstInstance(kv_object::_transl);
        errors().clear();
        Lines().clear();
    }
    kiv::Value T(const VariableRef& ref, int i) { return kiv::Var(transl_, ref.id)[i]; }
    static bool Exists(QVObjectBase* o) { return o && B("instance_exists", {V(o, kv_self::id)}).truth(); }
    // A status list entry as the side panel holds it, named as the card.
    QVObjectBase* Entry(const kiv::Value& name) {
        QVObjectBase* e = Make(kv_object::o_status_small, 569, 0);
        kiv::Var(e, kv_self::spell_name.id) = name;
        return e;
    }
    // The card opened from `entry`, as the side panel's card viewer opens it.
    QVObjectBase* Open(int32_t object, QVObjectBase* entry) {
        QVObjectBase* card = Make(object, 16, 16);
        SetGlobal(kv_global::item_taken, entry ? V(entry, kv_self::id) : kiv::Value(""));
        return card;
    }
    // One frame of the card's own draw event.
    static void Draw(QVObjectBase* card) {
        int32_t object = V(card, kv_self::object_index).int32();
        if (object == kv_object::stat_058_strengthinnumbers) kiv_Object_stat_058_strengthinnumbers_Draw_0(card, card);
        else if (object == kv_object::stat_059_miseryparasite) kiv_Object_stat_059_miseryparasite_Draw_0(card, card);
        else if (object == kv_object::treat_006_horriblememories) kiv_Object_treat_006_horriblememories_Draw_0(card, card);
        else if (B("object_is_ancestor", {object, kv_object::o_treatment}).truth()) kiv_Object_o_treatment_CardDraw(card, card);
        else kiv_Object_o_status_card_CardDraw(card, card);
    }
    // The names of the actions the card's panel offers after one frame.
    static std::string Offered(QVObjectBase* card) {
        Draw(card);
        kiv::Value table = V(card, kv_self::action);
        std::string out;
        for (int r = 0; r < 27; ++r)
            if (table[r][1].real() == 1) out += (out.empty() ? "" : ",") + Text(table[r][0]);
        return out;
    }
    std::string Row(int grid, int row) {
        const VariableRef& g = grid == 0 ? kv_global::LOC_ichi : kv_global::LOC_perk;
        return Text(Run(kiv_Script_scrScript, {row, Global(g)}));
    }
    QVObjectBase* hub_ = nullptr;
    QVObjectBase* transl_ = nullptr;
};

// Every card's Create, as the grant's probe and the card viewer make it:
// the object index the card viewer creates, the number and name, the
// picture, the kind, pricking and the flavour texts.
TEST_F(StatusCards, EachCardIsSetUpFromItsTextsAndItsRecord) {
    enum Flavour { kPlain, kNoSecond, kHoliday, kTreatment, kOwn };  // kOwn: flavours tested below
    struct Case {
        int32_t object, index;
        double number;
        const VariableRef* texts;
        double image;
        const char* kind;
        bool prick;
        Flavour flavour;
    };
    const Case cases[] = {
        {kv_object::stat_001_hangover, 716, 1, &kv_self::trnsl_hangover, 13, "injury_minor", false, kPlain},
        {kv_object::stat_002_concussion, 717, 2, &kv_self::trnsl_concussion, 17, "injury_minor", false, kPlain},
        {kv_object::stat_003_suicidal, 718, 3, &kv_self::trnsl_suicidal, 57, "curse", false, kPlain},
        {kv_object::stat_004_holes, 719, 4, &kv_self::trnsl_holes, 72, "curse", false, kPlain},
        {kv_object::stat_005_insmasulook, 720, 5, &kv_self::trnsl_insmasulook, 61, "curse", false, kPlain},
        {kv_object::stat_006_hunger, 721, 6, &kv_self::trnsl_hunger, 15, "curse", false, kPlain},
        {kv_object::stat_007_brokenbone, 723, 7, &kv_self::trnsl_brokenbone, 81, "injury_major", false, kPlain},
        {kv_object::stat_008_badlybleeding, 724, 8, &kv_self::trnsl_badlybleeding, 83, "injury_minor", false, kPlain},
        {kv_object::stat_009_tornmuscle, 725, 9, &kv_self::trnsl_tornmuscle, 84, "injury_major", false, kPlain},
        {kv_object::stat_010_leeches, 726, 10, &kv_self::trnsl_leeches, 91, "injury_minor", false, kPlain},
        {kv_object::stat_011_frostbite, 727, 11, &kv_self::trnsl_frostbite, 107, "injury_minor", false, kPlain},
        {kv_object::stat_012_bite, 728, 12, &kv_self::trnsl_bite, 110, "injury_minor", false, kPlain},
        {kv_object::stat_013_infectedwound, 729, 13, &kv_self::trnsl_infectedwound, 62, "injury_major", false, kPlain},
        {kv_object::stat_014_coughingblood, 730, 14, &kv_self::trnsl_coughingblood, 123, "injury_minor", false, kPlain},
        {kv_object::stat_015_slitmouth, 732, 15, &kv_self::trnsl_slitmouth, 129, "injury_minor", false, kPlain},
        {kv_object::stat_016_stalker, 734, 16, &kv_self::trnsl_stalker, 105, "curse", false, kPlain},
        {kv_object::stat_017_branded, 735, 17, &kv_self::trnsl_branded, 101, "curse", false, kPlain},
        {kv_object::stat_018_paranoia, 736, 18, &kv_self::trnsl_paranoia, 99, "curse", false, kPlain},
        {kv_object::stat_019_tinycuts, 737, 19, &kv_self::trnsl_tinycuts, 130, "injury_minor", false, kPlain},
        {kv_object::stat_020_cursedsigns, 739, 20, &kv_self::trnsl_cursedsigns, 64, "curse", false, kPlain},
        {kv_object::stat_021_bloated, 740, 21, &kv_self::trnsl_bloated, 188, "injury_minor", false, kPlain},
        {kv_object::stat_022_burn, 741, 22, &kv_self::trnsl_stat_burn, 207, "injury_minor", false, kPlain},
        {kv_object::stat_023_fracturedribs, 743, 23, &kv_self::trnsl_stat_fracturedribs, 120, "injury_minor", false, kPlain},
        {kv_object::stat_024_brokennose, 744, 24, &kv_self::trnsl_stat_brokennose, 134, "injury_minor", false, kPlain},
        {kv_object::stat_025_cutarmsinew, 745, 25, &kv_self::trnsl_stat_cutarmsinew, 206, "injury_major", false, kPlain},
        {kv_object::stat_026_abdominalcut, 747, 26, &kv_self::trnsl_stat_abdominalcut, 205, "injury_major", false, kPlain},
        {kv_object::stat_027_exposedribs, 748, 27, &kv_self::trnsl_stat_exposedribs, 201, "injury_major", false, kPlain},
        {kv_object::stat_028_mangledhand, 749, 28, &kv_self::trnsl_stat_mangledhand, 185, "injury_major", false, kPlain},
        {kv_object::stat_029_cutartery, 750, 29, &kv_self::trnsl_stat_cutartery, 204, "injury_major", false, kPlain},
        {kv_object::stat_030_traumatized, 751, 30, &kv_self::trnsl_stat_traumatized, 203, "curse", false, kPlain},
        {kv_object::stat_031_braindamage, 752, 31, &kv_self::trnsl_stat_braindamage, 202, "curse", false, kPlain},
        {kv_object::stat_032_brokenjaw, 753, 32, &kv_self::trnsl_stat_brokenjaw, 162, "injury_minor", false, kPlain},
        {kv_object::stat_033_panic, 754, 33, &kv_self::trnsl_stat_panic, 200, "curse", false, kPlain},
        {kv_object::stat_034_nicotinerush, 755, 34, &kv_self::trnsl_stat_nicotinerush, 218, "curse", false, kPlain},
        {kv_object::stat_035_nicotinewithdrawal, 756, 35, &kv_self::trnsl_stat_nicotinewithdrawal, 219, "curse", false, kPlain},
        {kv_object::stat_036_drenched, 757, 36, &kv_self::trnsl_stat_drenched, 220, "curse", false, kPlain},
        {kv_object::stat_037_mayhem, 759, 37, &kv_self::trnsl_stat_mayhem, 228, "curse", false, kOwn},
        {kv_object::stat_038_faceless, 760, 38, &kv_self::trnsl_stat_faceless, 236, "curse", false, kPlain},
        {kv_object::stat_039_mimisobsession, 761, 39, &kv_self::trnsl_stat_mimisobsession, 238, "curse", false, kPlain},
        {kv_object::stat_040_swollenjoint, 762, 40, &kv_self::trnsl_stat_swollenjoint, 245, "injury_minor", true, kPlain},
        {kv_object::stat_041_ringingears, 763, 41, &kv_self::trnsl_stat_ringingears, 267, "curse", true, kPlain},
        {kv_object::stat_042_weirdlump, 764, 5, &kv_self::trnsl_weirdlump, 295, "curse", true, kNoSecond},
        {kv_object::stat_043_collapsedlung, 765, 43, &kv_self::trnsl_stat_collapsedlung, 201, "injury_major", false, kPlain},
        {kv_object::stat_044_facialtrauma, 766, 44, &kv_self::trnsl_stat_facialtrauma, 296, "injury_major", false, kPlain},
        {kv_object::stat_045_ominousletter, 767, 45, &kv_self::trnsl_stat_ominousletter, 309, "curse_vazader", false, kPlain},
        {kv_object::stat_046_alwaysthere, 768, 46, &kv_self::trnsl_stat_alwaysthere, 330, "curse", false, kPlain},
        {kv_object::stat_047_survivorsguilt, 53, 47, &kv_self::trnsl_survivorsguilt, 315, "curse", false, kPlain},
        {kv_object::stat_048_bloodfrenzy, 875, 48, &kv_self::trnsl_bloodfrenzy, 317, "curse_discard", false, kPlain},
        {kv_object::stat_049_mindwipe, 173, 49, &kv_self::trnsl_mindwipe, 318, "curse_discard", false, kPlain},
        {kv_object::stat_050_fungalgrowth, 107, 50, &kv_self::trnsl_fungalgrowth, 319, "curse_discard", false, kPlain},
        {kv_object::stat_051_insomnia, 14, 51, &kv_self::trnsl_insomnia, 316, "curse", false, kPlain},
        {kv_object::stat_052_dislocatedshoulder, 293, 52, &kv_self::trnsl_dislocatedshoulder, 325, "injury_minor_discard", false, kPlain},
        {kv_object::stat_053_fearful, 550, 53, &kv_self::trnsl_fearful, 343, "curse", false, kPlain},
        {kv_object::stat_054_irrational, 228, 54, &kv_self::trnsl_irrational, 345, "curse", false, kPlain},
        {kv_object::stat_055_masochistic, 689, 55, &kv_self::trnsl_masochistic, 344, "curse", false, kPlain},
        {kv_object::stat_056_ghastlypresence, 604, 56, &kv_self::trnsl_stat_ghastlypresence, 326, "curse", false, kPlain},
        {kv_object::stat_057_catscuriosity, 93, 57, &kv_self::trnsl_stat_catscuriosity, 331, "curse", false, kOwn},
        {kv_object::stat_058_strengthinnumbers, 758, 58, &kv_self::trnsl_stat_strengthinnumbers, 332, "curse", false, kPlain},
        {kv_object::stat_059_miseryparasite, 1, 59, &kv_self::trnsl_stat_miseryparasite, 332, "curse", false, kOwn},
        {kv_object::stat_060_ontherun, 65, 60, &kv_self::trnsl_stat_ontherun, 356, "upgrade", false, kPlain},
        {kv_object::stat_061_wasitalladream, 16, 61, &kv_self::trnsl_stat_wasitalladream, 378, "upgrade", false, kPlain},
        {kv_object::stat_062_hallucination, 71, 62, &kv_self::trnsl_hallucination, 379, "curse", false, kPlain},
        {kv_object::stat_063_flashbacks, 56, 63, &kv_self::trnsl_flashbacks, 380, "curse_discard", false, kPlain},
        {kv_object::stat_h01_rot, 839, -1, &kv_self::trnsl_holiday_rot, 59, "injury_major", false, kHoliday},
        {kv_object::treat_001_stablecondition, 769, 1, nullptr, 70, "just_discard", false, kTreatment},
        {kv_object::treat_002_hastyaid, 770, 2, nullptr, 69, "treatment", false, kTreatment},
        {kv_object::treat_003_badlybruised, 771, 3, nullptr, 68, "treatment", false, kTreatment},
        {kv_object::treat_004_bloodloss, 772, 4, nullptr, 71, "treatment", false, kTreatment},
        {kv_object::treat_005_dischargesummary, 773, 5, nullptr, 124, "just_discard", false, kTreatment},
        {kv_object::treat_006_horriblememories, 538, 6, nullptr, 323, "treatment", false, kTreatment},
    };
    SetGlobal(kv_global::zal_active, ArrayOf({99, 99, 99, 99, 99}));
    SetGlobal(kv_global::milestone_milestone, ArrayOf({false, false, false, false}));
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(B("object_get_name", {c.object})));
        EXPECT_EQ(c.object, c.index);
        QVObjectBase* card = Make(c.object, 500, 500);
        ASSERT_NE(card, nullptr);
        std::string name, flavour, second;
        if (c.flavour == kTreatment) {
            name = Text(T(kv_self::trnsl_treatment, (int)c.number));
            flavour = Text(T(kv_self::trnsl_treatment_flavor, (int)c.number));
        } else if (c.flavour == kHoliday) {
            name = Text(T(*c.texts, 0)[0]), flavour = Text(T(*c.texts, 1)[0]), second = Text(T(*c.texts, 2));
        } else if (c.flavour == kOwn) {
            name = Text(T(*c.texts, 0));
        } else {
            name = Text(T(*c.texts, 0)), flavour = Text(T(*c.texts, 1));
            second = c.flavour == kNoSecond ? "" : Text(T(*c.texts, 2));
        }
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(Text(V(card, kv_self::spell_name)), name);
        if (c.flavour != kOwn) {
            EXPECT_EQ(Text(V(card, kv_self::spell_flavor)), flavour);
        }
        if (c.flavour != kTreatment) {
            EXPECT_EQ(Text(V(card, kv_self::item_name)), name);
            if (c.flavour != kOwn) {
                EXPECT_EQ(Text(V(card, kv_self::spell_flavor2)), second);
            }
            EXPECT_EQ(V(card, kv_self::depth).real(), -5);
            EXPECT_EQ(V(card, kv_self::item_image).real(), c.image);
        }
        if (c.number < 0) {
            EXPECT_EQ(Text(V(card, kv_self::numer)), "h01");
        } else {
            EXPECT_EQ(V(card, kv_self::numer).real(), c.number);
        }
        EXPECT_EQ(V(card, kv_self::spell_image).real(), c.image);
        EXPECT_EQ(Text(V(card, kv_self::asset)), c.kind);
        EXPECT_EQ(V(card, kv_self::prickable).truth(), c.prick);
        EXPECT_EQ(Text(V(card, kv_self::card_set)), "zovar");
        EXPECT_EQ(Text(V(card, kv_self::opis)), "");
        EXPECT_EQ(V(card, kv_self::fade).real(), 0);
        EXPECT_EQ(V(card, kv_self::sprite_index).real(), 179);
        const int32_t base = c.flavour == kTreatment ? kv_object::o_treatment : kv_object::o_status_card;
        EXPECT_TRUE(B("object_is_ancestor", {c.object, base}).truth());
        B("instance_destroy", {V(card, kv_self::id)});
        EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
        errors().clear();
    }
}

// A grant makes the card only to read its name: the new list entry carries
// it, and no card is left to draw.
TEST_F(StatusCards, AGrantNamesItsEntryAfterTheCardAndLeavesNoCard) {
    SetGlobal(kv_global::zal_active, ArrayOf({99, 99, 99, 99, 99}));
    for (int32_t object : {kv_object::stat_001_hangover, kv_object::stat_058_strengthinnumbers,
                           kv_object::stat_059_miseryparasite, kv_object::stat_h01_rot, kv_object::treat_003_badlybruised}) {
        B("instance_destroy", {kv_object::o_status_small});
        QVObjectBase* probe = Make(object, 500, 500);
        std::string name = Text(V(probe, kv_self::spell_name));
        B("instance_destroy", {V(probe, kv_self::id)});
        Run(kiv_Script_newcard_status, {object});
        EXPECT_EQ(Count(object), 0) << name;
        ASSERT_EQ(Count(kv_object::o_status_small), 1) << name;
        EXPECT_EQ(Text(V(FirstInstance(kv_object::o_status_small), kv_self::spell_name)), name);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// The cards whose flavour text follows the run: Mayhem by its highest doom
// milestone, Cat's curiosity by its counter; Strength in numbers on its
// still background; Rot known by "ROT", the name its entry raises its
// counter by.
TEST_F(StatusCards, FlavoursFollowTheRunAsTheCardOpens) {
    struct Case {
        std::vector<bool> milestones;
        int element;
    };
    for (const Case& c : {Case{{false, false, false, false}, 1}, Case{{true, false, false, false}, 3},
                          Case{{true, true, false, false}, 4}, Case{{true, true, true, true}, 6}}) {
        std::vector<kiv::Value> m(c.milestones.begin(), c.milestones.end());
        SetGlobal(kv_global::milestone_milestone, ArrayOf(m));
        QVObjectBase* card = Make(kv_object::stat_037_mayhem, 500, 500);
        EXPECT_EQ(Text(V(card, kv_self::spell_flavor)), Text(T(kv_self::trnsl_stat_mayhem, c.element))) << c.element;
        EXPECT_FALSE(Text(T(kv_self::trnsl_stat_mayhem, c.element)).empty());
        B("instance_destroy", {V(card, kv_self::id)});
    }
    SetGlobal(kv_global::status_catscuriosity, 3);
    QVObjectBase* cat = Make(kv_object::stat_057_catscuriosity, 500, 500);
    EXPECT_EQ(Text(V(cat, kv_self::spell_flavor)), Text(T(kv_self::trnsl_stat_catscuriosity, 1)) + " 3");
    EXPECT_EQ(V(cat, kv_self::numer).real(), 57);
    EXPECT_EQ(V(cat, kv_self::spell_image).real(), 331);
    SetGlobal(kv_global::status_catscuriosity, 4);
    EXPECT_EQ(Text(V(cat, kv_self::spell_flavor)).back(), '3') << "taken as the card opened";
    QVObjectBase* strength = Make(kv_object::stat_058_strengthinnumbers, 500, 500);
    EXPECT_EQ(V(strength, kv_self::spell_background).real(), 163);
    QVObjectBase* rot = Make(kv_object::stat_h01_rot, 500, 500);
    EXPECT_EQ(Text(V(rot, kv_self::spell_name)), "ROT");
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// The buttons a card's kind offers in each state of the run.
TEST_F(StatusCards, EachKindOffersItsButtonsByTheStateOfTheRun) {
    struct Case {
        int32_t object;
        bool hospital;
        double bandage, kit, freeHeal, freeCurse, demo;
        const char* offered;
    };
    const Case cases[] = {
        {kv_object::stat_001_hangover, false, 0, 0, 0, 0, 0, "hide"},
        {kv_object::stat_001_hangover, true, 0, 0, 0, 0, 0, "treatment,hide"},
        {kv_object::stat_001_hangover, false, 1, 0, 0, 0, 0, "hide,bandage"},
        {kv_object::stat_001_hangover, false, 0, 1, 0, 0, 0, "hide"},
        {kv_object::stat_007_brokenbone, true, 0, 0, 0, 0, 0, "surgery,hide"},
        {kv_object::stat_007_brokenbone, false, 0, 0, 1, 0, 0, "hide,medical kit"},
        {kv_object::stat_007_brokenbone, false, 1, 0, 0, 0, 0, "hide"},
        {kv_object::stat_003_suicidal, true, 0, 0, 1, 0, 0, "hide"},
        {kv_object::stat_003_suicidal, false, 0, 0, 0, 1, 0, "hide,free_curseheal"},
        {kv_object::stat_049_mindwipe, false, 0, 0, 0, 0, 0, "discard,hide"},
        {kv_object::stat_049_mindwipe, false, 0, 0, 0, 0, 1, "hide"},
        {kv_object::stat_063_flashbacks, false, 0, 0, 0, 1, 0, "discard,hide,free_curseheal"},
        {kv_object::stat_052_dislocatedshoulder, true, 0, 0, 1, 0, 0, "discard,treatment,hide,bandage"},
        {kv_object::stat_053_fearful, false, 0, 0, 0, 0, 0, "hide"},
        {kv_object::stat_060_ontherun, true, 1, 1, 1, 1, 0, "hide"},
        {kv_object::stat_040_swollenjoint, false, 0, 0, 0, 0, 0, "hide,prick"},
        {kv_object::stat_045_ominousletter, false, 0, 0, 0, 0, 0, "hide,strengthen_resolve,doubt"},
        {kv_object::treat_001_stablecondition, true, 1, 1, 1, 1, 0, "discard"},
        {kv_object::treat_005_dischargesummary, false, 0, 0, 0, 0, 1, ""},
        {kv_object::treat_003_badlybruised, true, 1, 1, 1, 1, 0, "hide"},
        // Horrible memories marks "discard" in the table once its panel is
        // drawn; the next panel clears the mark before it draws (below).
        {kv_object::treat_006_horriblememories, false, 0, 0, 0, 0, 0, "discard,hide"},
    };
    for (const Case& c : cases) {
        B("instance_destroy", {kv_object::card_action_treatment});
        if (c.hospital) kiv::Var(Make(kv_object::card_action_treatment, 0, 0), kv_self::location.id) = 1;
        SetGlobal(kv_global::item_bandage, c.bandage);
        SetGlobal(kv_global::item_medicalkit, c.kit);
        SetGlobal(kv_global::free_heal, c.freeHeal);
        SetGlobal(kv_global::free_curse, c.freeCurse);
        SetGlobal(kv_global::vekdemo, c.demo);
        QVObjectBase* card = Open(c.object, nullptr);
        EXPECT_EQ(Offered(card), c.offered) << Text(B("object_get_name", {c.object})) << (c.hospital ? " in hospital" : "");
        if (c.object == kv_object::treat_006_horriblememories) {
            Run(kiv_Script_newscript_asset, {V(card, kv_self::asset)}, card);
            EXPECT_EQ(V(card, kv_self::action)[5][1].real(), 0) << "the panel draws no discard button";
        }
        B("instance_destroy", {V(card, kv_self::id)});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// Each press on an open card with its list entry: whether the card and the
// entry stay, what it costs and what it leaves in the run.
TEST_F(StatusCards, EachPressKeepsOrEndsTheStatusAndTakesItsPrice) {
    struct Case {
        int32_t object;
        const char* press;
        double freeHeal, freeCurse, onTheRun;
        bool cardStays, entryStays;
        double reason, stamina, doom, heiress;
        double experience;  // -1: not checked (a loss of reason may earn some)
        double freeHealAfter, freeCurseAfter;
        const VariableRef* logged = nullptr;  // the line the press logs: element 4 of these texts, or none
    };
    const Case cases[] = {
        {kv_object::stat_001_hangover, "hide", 0, 0, 0, false, true, 0, 0, 0, 0, 0, 0, 0},
        {kv_object::stat_001_hangover, "bandage", 1, 0, 0, false, false, 0, 0, 0, 0, 0, 0, 0, &kv_self::trnsl_bandage},
        {kv_object::stat_007_brokenbone, "medicalkit", 2, 0, 0, false, false, 0, 0, 0, 0, 0, 1, 0, &kv_self::trnsl_bandage},
        {kv_object::stat_003_suicidal, "freecurse", 0, 1, 0, false, false, 0, 0, 0, 0, 0, 0, 0},
        {kv_object::stat_049_mindwipe, "discard", 0, 0, 0, false, false, -3, 0, 0, 0, -1, 0, 0},
        {kv_object::stat_050_fungalgrowth, "discard", 0, 0, 0, false, false, 0, -3, 0, 0, 0, 0, 0},
        {kv_object::stat_048_bloodfrenzy, "discard", 0, 0, 0, false, false, 0, -3, 0, 0, 0, 0, 0},
        {kv_object::stat_052_dislocatedshoulder, "discard", 0, 0, 0, false, false, -2, 0, 0, 0, -1, 0, 0},
        {kv_object::stat_063_flashbacks, "discard", 0, 0, 0, false, false, 0, 0, 4, 0, 0, 0, 0},
        {kv_object::stat_063_flashbacks, "discard", 0, 0, 1, false, false, 0, 0, 4, 4, 0, 0, 0},
        {kv_object::stat_058_strengthinnumbers, "hide", 0, 0, 0, false, true, 0, 0, 0, 0, 0, 0, 0},
        {kv_object::stat_059_miseryparasite, "hide", 0, 0, 0, false, true, 0, 0, 0, 0, 0, 0, 0},
        {kv_object::treat_001_stablecondition, "discard", 0, 0, 0, false, false, 0, 0, 0, 0, 0, 0, 0},
        {kv_object::treat_005_dischargesummary, "discard", 0, 0, 0, false, false, 0, 0, 0, 0, 20, 0, 0},
        {kv_object::treat_003_badlybruised, "hide", 0, 0, 0, false, true, 0, 0, 0, 0, 0, 0, 0},
        {kv_object::treat_006_horriblememories, "hide", 0, 0, 0, false, true, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::string what = Text(B("object_get_name", {c.object})) + " " + c.press + (c.onTheRun ? " on the run" : "");
        SetGlobal(kv_global::sanity, 10);
        SetGlobal(kv_global::body, 10);
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::experience, 0);
        SetGlobal(kv_global::status_ontherun, c.onTheRun);
        SetGlobal(kv_global::heiress, ArrayOf({0}));
        SetGlobal(kv_global::free_heal, c.freeHeal);
        SetGlobal(kv_global::free_curse, c.freeCurse);
        SetGlobal(kv_global::zal_active, ArrayOf({99, 99, 99, 99, 99}));
        B("instance_destroy", {kv_object::o_curtain_white});
        QVObjectBase* card = Make(c.object, 500, 500);
        QVObjectBase* entry = Entry(V(card, kv_self::spell_name));
        B("instance_destroy", {V(card, kv_self::id)});
        card = Open(c.object, entry);
        kiv::Var(card, kv_self::thing_pressed.id) = c.press;
        size_t lines = Logged().size();
        Draw(card);
        if (c.logged) {
            EXPECT_EQ(Logged().size(), lines + 1) << what;
            if (Logged().size() > lines) {
                EXPECT_EQ(Logged().back(), Text(T(*c.logged, 4))) << what;
            }
        } else {
            EXPECT_EQ(Logged().size(), lines) << what;
        }
        EXPECT_EQ(Exists(card), c.cardStays) << what;
        EXPECT_EQ(Exists(entry), c.entryStays) << what;
        EXPECT_EQ(Global(kv_global::sanity).real() - 10, c.reason) << what;
        EXPECT_EQ(Global(kv_global::body).real() - 10, c.stamina) << what;
        EXPECT_EQ(Global(kv_global::doom).real() - 10, c.doom) << what;
        EXPECT_EQ(Global(kv_global::heiress)[0].real(), c.heiress) << what;
        if (c.experience >= 0) {
            EXPECT_EQ(Global(kv_global::experience).real(), c.experience) << what;
        }
        EXPECT_EQ(Global(kv_global::free_heal).real(), c.freeHealAfter) << what;
        EXPECT_EQ(Global(kv_global::free_curse).real(), c.freeCurseAfter) << what;
        EXPECT_EQ(Count(kv_object::o_curtain_white) > 0, std::string(c.press) == "freecurse") << what;
        if (Exists(card)) B("instance_destroy", {V(card, kv_self::id)});
        if (Exists(entry)) B("instance_destroy", {V(entry, kv_self::id)});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// The paid hospital treatment: without funds only a line; with them the fee,
// the status gone and a treatment given in its place.
TEST_F(StatusCards, AHospitalTreatmentCostsItsFeeAndGivesATreatment) {
    kiv::Var(Make(kv_object::card_action_treatment, 0, 0), kv_self::location.id) = 1;
    SetGlobal(kv_global::ally_kazumi, 0);
    Run(kiv_Script_roguelite_minordecks, {}, FirstInstance(kv_object::overload));
    for (double funds : {0.0, 3.0}) {
        SetGlobal(kv_global::funds, funds);
        B("instance_destroy", {kv_object::o_status_small});
        QVObjectBase* entry = Entry(Text(T(kv_self::trnsl_hangover, 0)).c_str());
        QVObjectBase* card = Open(kv_object::stat_001_hangover, entry);
        kiv::Var(card, kv_self::thing_pressed.id) = "treatment";
        Draw(card);
        // The panel's texts of the fixture: "no money", or "treated" and then
        // the treatment's own line.
        std::vector<std::string> logged = Logged();
        ASSERT_GE(logged.size(), funds == 0 ? 1u : 2u);
        EXPECT_EQ(logged[logged.size() - (funds == 0 ? 1 : 2)], funds == 0 ? "H29" : "H28");
        if (funds == 0) {
            EXPECT_TRUE(Exists(card));
            EXPECT_TRUE(Exists(entry));
            EXPECT_EQ(Global(kv_global::funds).real(), 0);
            EXPECT_EQ(Count(kv_object::o_status_small), 1);
            continue;
        }
        EXPECT_FALSE(Exists(card));
        EXPECT_FALSE(Exists(entry));
        EXPECT_EQ(Global(kv_global::funds).real(), 2);
        ASSERT_EQ(Count(kv_object::o_status_small), 1) << "the treatment's entry";
        QVObjectBase* given = FirstInstance(kv_object::o_status_small);
        std::string name = Text(V(given, kv_self::spell_name));
        bool known = false;
        for (int k = 1; k <= 5; ++k) known = known || name == Text(T(kv_self::trnsl_treatment, k));
        EXPECT_TRUE(known) << name;
    }
}

// The misery parasite: the act lines and the doom preview, taken as the
// card opens; the help line over the money button; the money thrown away.
TEST_F(StatusCards, TheMiseryParasiteListsItsActsAndPreviewsTheirDoom) {
    struct Case {
        std::vector<kiv::Value> slots;
        double allies, funds, experience;
        double doom;
        std::vector<int> lines;  // per slot: the act's row, 0 for none
    };
    const Case cases[] = {
        {{99, 99, 99, 99, 99}, 2, 5, 0, 0, {0, 0, 0, 0, 0}},
        {{0, 1, 99, 99, 99}, 2, 5, 0, 14, {85, 86, 0, 0, 0}},
        {{4, 99, 99, 99, 99}, 0, 0, 19, 1, {89, 0, 0, 0, 0}},
        {{4, 99, 99, 99, 99}, 0, 0, 20, 2, {89, 0, 0, 0, 0}},
        {{0, 7, 0, 99, 6}, 1, 0, 0, 6, {85, 0, 85, 0, 91}},
    };
    const VariableRef* lines[] = {&kv_self::my_akta, &kv_self::my_aktb, &kv_self::my_aktc, &kv_self::my_aktd,
                                  &kv_self::my_akte};
    SetGlobal(kv_global::active_curses, 2);
    for (const Case& c : cases) {
        SetGlobal(kv_global::zal_active, ArrayOf(c.slots));
        SetGlobal(kv_global::allies, c.allies);
        SetGlobal(kv_global::funds, c.funds);
        SetGlobal(kv_global::experience, c.experience);
        QVObjectBase* card = Open(kv_object::stat_059_miseryparasite, nullptr);
        EXPECT_EQ(V(card, kv_self::temp_doom).real(), c.doom) << c.doom;
        for (int s = 0; s < 5; ++s)
            EXPECT_EQ(Text(V(card, *lines[s])), c.lines[s] ? "#" + Row(0, c.lines[s]) : "") << "slot " << s;
        B("instance_destroy", {V(card, kv_self::id)});
    }
    // The help line: row 99 inside the hover box, row 83 outside it.
    SetGlobal(kv_global::zal_active, ArrayOf({1, 99, 99, 99, 99}));
    SetGlobal(kv_global::funds, 1);
    QVObjectBase* card = Open(kv_object::stat_059_miseryparasite, nullptr);
    Mouse(16 + 410, 16 + 215, false);
    Draw(card);
    EXPECT_EQ(Text(V(card, kv_self::mOpis)), Row(0, 99));
    Mouse(16 + 400, 16 + 205, false);
    Draw(card);
    EXPECT_EQ(Text(V(card, kv_self::mOpis)), Row(0, 83));
    // "yen": one coin per press while there is one; the preview stays.
    for (double after : {0.0, 0.0}) {
        B("instance_destroy", {kv_object::o_curtain_white});
        kiv::Var(card, kv_self::thing_pressed.id) = "yen";
        Draw(card);
        EXPECT_EQ(Global(kv_global::funds).real(), after);
        EXPECT_EQ(Count(kv_object::o_curtain_white), 1);
        EXPECT_EQ(Text(V(card, kv_self::thing_pressed)), "");
        EXPECT_TRUE(Exists(card));
    }
    EXPECT_EQ(V(card, kv_self::temp_doom).real(), 2);
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace
