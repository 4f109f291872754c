// The full card a side-panel entry opens: a press on a status, treatment,
// perk or ally entry of the hub's side panel opens the card of that name at
// (16, 16), under the gates of its group (the developer and perk unlocks,
// the heiress content, no fight for a treatment), and records the entry as
// the card the actions work on, whether anything opened or not.
#include "BuiltinRecorder.h"
#include "CardPanelGame.h"
#include "PictureGame.h"
#include "RealGame.h"
#include "game/PendingReport.h"
#include "game/Switches.h"

#include <algorithm>

void kiv_Object_o_status_small_Alarm_1(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_perk_small_Alarm_1(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_cardupgrade_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_newgod_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_perk_small_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_perk_small_Alarm_2(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_newgod_Alarm_3(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_card_action_rest_Create_0(QVObjectBase* self, QVObjectBase* other);

namespace perks_test {

namespace {

class PerkShow : public CardPanelGame<RealGame> {
protected:
    void SetUp() override {
        CardPanelGame<RealGame>::SetUp();
        hub_ = StartWithThePanelInPlay();
        ASSERT_NE(hub_, nullptr);
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
        SetStatLabels();
        errors().clear();
    }
    kiv::Value T(const VariableRef& ref, int i) { return kiv::Var(transl_, ref.id)[i]; }
    // The instances of `object` at (16, 16).
    static int AtTheCorner(int32_t object) {
        int n = 0;
        for (int i = 0; i < Count(object); ++i) {
            QVObjectBase* o = Instance_FindById(B("instance_find", {object, i}).int32());
            n += V(o, kv_self::x).real() == 16 && V(o, kv_self::y).real() == 16;
        }
        return n;
    }
    // A side-panel entry of that name, pressed: the step after the press.
    QVObjectBase* Press(bool status, const kiv::Value& name) {
        QVObjectBase* e = Make(status ? kv_object::o_status_small : kv_object::o_perk_small, 569, 0);
        kiv::Var(e, kv_self::spell_name.id) = name;
        SetGlobal(kv_global::item_taken, "");
        SetGlobal(kv_global::item_taken_acc, "x");
        SetGlobal(kv_global::item_taken_sml, "x");
        if (status) kiv_Object_o_status_small_Alarm_1(e, e);
        else kiv_Object_o_perk_small_Alarm_1(e, e);
        return e;
    }
    QVObjectBase* hub_ = nullptr;
    QVObjectBase* transl_ = nullptr;
};

TEST_F(PerkShow, AnEntryOpensEachCardOfItsNameUnderItsGroupsGatesAndIsTaken) {
    // The perk texts are the game's own rows; the names are set here so the
    // cases read by name.
    std::vector<kiv::Value> perks;
    for (int i = 0; i < 70; ++i) perks.push_back(("PERK " + std::to_string(i)).c_str());
    kiv::Var(transl_, kv_self::trnsl_upgrade.id) = ArrayOf(perks);
    kiv::Var(transl_, kv_self::trnsl_holiday_rot.id) = ArrayOf({ArrayOf({"ROT", "rot card"})});
    std::string student = Text(Run(kiv_Script_scrScript, {196, Global(kv_global::LOC_cha)}));
    ASSERT_FALSE(student.empty());
    enum Gates { kNone = 0, kDev = 1, kPerk = 2, kHeiress = 4, kFight = 8 };
    struct Case {
        bool status;
        kiv::Value name;
        int gates;
        int32_t object;
        int cards;
    };
    const Case cases[] = {
        {true, T(kv_self::trnsl_hangover, 0), kNone, kv_object::stat_001_hangover, 1},
        {true, "ROT", kNone, kv_object::stat_h01_rot, 1},
        {true, "rot card", kNone, kv_object::stat_h01_rot, 0},
        {true, T(kv_self::trnsl_bloodfrenzy, 0), kNone, kv_object::stat_048_bloodfrenzy, 0},
        {true, T(kv_self::trnsl_bloodfrenzy, 0), kDev, kv_object::stat_048_bloodfrenzy, 1},
        {true, T(kv_self::trnsl_fungalgrowth, 0), kDev, kv_object::stat_050_fungalgrowth, 1},
        {true, T(kv_self::trnsl_treatment, 2), kNone, kv_object::treat_002_hastyaid, 1},
        {true, T(kv_self::trnsl_treatment, 2), kFight, kv_object::treat_002_hastyaid, 0},
        {true, T(kv_self::trnsl_stat_ontherun, 0), kHeiress, kv_object::stat_060_ontherun, 1},
        {true, T(kv_self::trnsl_stat_ontherun, 0), kNone, kv_object::stat_060_ontherun, 0},
        {false, "PERK 16", kNone, kv_object::upg_016_partinggift, 1},
        {false, "PERK 57", kFight, kv_object::upg_057_freshmeat, 1},
        {false, "PERK 67", kNone, kv_object::upg_067_elusive, 0},
        {false, "PERK 67", kHeiress, kv_object::upg_067_elusive, 1},
        {false, "PERK 67", kPerk, kv_object::upg_067_elusive, 1},
        {false, "PERK 67", kHeiress | kPerk, kv_object::upg_067_elusive, 2},
        {false, "PERK 69", kPerk, kv_object::upg_069_escapee, 1},
        {false, "PERK 69", kNone, kv_object::upg_069_escapee, 0},
        {false, "PERK 33", kNone, kv_object::upg_033_genericboost, 0},
        {false, T(kv_self::ally01, 0), kNone, kv_object::fol_001_junko, 1},
        {false, T(kv_self::ally29, 0), kNone, kv_object::fol_029_reiko, 1},
        {false, (student + " C").c_str(), kNone, kv_object::fol_015_studentc, 1},
        {false, (student + " c").c_str(), kNone, kv_object::fol_015_studentc, 0},
        {false, "NO SUCH CARD", kNone, kv_object::fol_001_junko, 0},
    };
    for (const Case& c : cases) {
        std::string what = Text(c.name) + " gates " + std::to_string(c.gates);
        ASSERT_FALSE(c.name.isUndefined()) << what;
        SetGlobal(kv_global::content_heiress, c.gates & kHeiress ? kv_switch::kHeiressContent : 0);
        kiv::Var vormelin(g_GlobalObject, kv_global::vormelin.id);
        vormelin.set(3, c.gates & kPerk ? kv_switch::kSwitch3 : 0);
        vormelin.set(4, c.gates & kDev ? kv_switch::kSwitch4 : 0);
        QVObjectBase* fight = c.gates & kFight ? Make(kv_object::parent_newcombat, 0, 0) : nullptr;
        int before = AtTheCorner(c.object);
        QVObjectBase* entry = Press(c.status, c.name);
        EXPECT_EQ(AtTheCorner(c.object) - before, c.cards) << what;
        EXPECT_EQ(Global(kv_global::item_taken).real(), V(entry, kv_self::id).real()) << what;
        EXPECT_EQ(Text(Global(kv_global::item_taken_acc)), "") << what;
        EXPECT_EQ(Text(Global(kv_global::item_taken_sml)), "") << what;
        B("instance_destroy", {c.object});
        B("instance_destroy", {V(entry, kv_self::id)});
        if (fight) B("instance_destroy", {V(fight, kv_self::id)});
    }
}

// Every perk card as its Create leaves it: the number, the name and text at
// that number, the picture the set-up keeps, kind 0 and the lit background,
// whatever `card_art` set first.
TEST_F(PerkShow, EachPerkCardTakesItsNumberTextsAndPictureFromItsRecord) {
    struct Case {
        int32_t object;
        int number;
        int picture;
    };
    const Case cases[] = {
        {kv_object::upg_001_secondsight, 1, 34},
        {kv_object::upg_002_selftherapy, 2, 132},
        {kv_object::upg_003_ghostconnection, 3, 225},
        {kv_object::upg_004_arcanegrasp, 4, 78},
        {kv_object::upg_005_runningshoes, 5, 138},
        {kv_object::upg_006_hotbath, 6, 42},
        {kv_object::upg_007_discipline, 7, 259},
        {kv_object::upg_008_fastswimmer, 8, 226},
        {kv_object::upg_009_cqctraining, 9, 150},
        {kv_object::upg_010_irezumi, 10, 82},
        {kv_object::upg_011_corestrength, 11, 24},
        {kv_object::upg_012_yakuzacard, 12, 58},
        {kv_object::upg_013_signedcontract, 13, 140},
        {kv_object::upg_014_occultsigns, 14, 139},
        {kv_object::upg_015_fame, 15, 56},
        {kv_object::upg_016_partinggift, 16, 384},
        {kv_object::upg_017_deduction, 17, 239},
        {kv_object::upg_018_fasthands, 18, 22},
        {kv_object::upg_019_reportersbag, 19, 240},
        {kv_object::upg_020_improvise, 20, 241},
        {kv_object::upg_021_fastlearner, 21, 227},
        {kv_object::upg_022_anatomyclass, 22, 136},
        {kv_object::upg_023_firstaid, 23, 135},
        {kv_object::upg_025_pickpocket, 25, 261},
        {kv_object::upg_026_adrenaline, 26, 262},
        {kv_object::upg_027_doomed, 27, 260},
        {kv_object::upg_028_looting, 28, 263},
        {kv_object::upg_029_folklorestudies, 29, 250},
        {kv_object::upg_030_leadership, 30, 173},
        {kv_object::upg_031_quickthinking, 31, 174},
        {kv_object::upg_032_artknowledge, 32, 196},
        {kv_object::upg_033_genericboost, 33, 106},
        {kv_object::upg_034_outdoorsman, 34, 271},
        {kv_object::upg_036_ammostash, 36, 269},
        {kv_object::upg_037_daddysgirl, 37, 268},
        {kv_object::upg_038_defthandling, 38, 270},
        {kv_object::upg_039_doomeffigy, 39, 286},
        {kv_object::upg_040_bloodmania, 40, 287},
        {kv_object::upg_041_eldritchpossession, 41, 288},
        {kv_object::upg_042_rageofraghzhull, 42, 289},
        {kv_object::upg_043_fthothflash, 43, 290},
        {kv_object::upg_044_shebbessurge, 44, 291},
        {kv_object::upg_045_krootkyskill, 45, 292},
        {kv_object::upg_046_cureofcthurizto, 46, 293},
        {kv_object::upg_047_zeal, 47, 303},
        {kv_object::upg_048_myweirdcollection, 48, 305},
        {kv_object::upg_049_stealth, 49, 306},
        {kv_object::upg_050_onyourown, 50, 304},
        {kv_object::upg_051_hardknock, 51, 354},
        {kv_object::upg_052_swingandhit, 52, 353},
        {kv_object::upg_053_swiftmaneuver, 53, 352},
        {kv_object::upg_055_morbidinspiration, 55, 338},
        {kv_object::upg_056_hauntingdreams, 56, 339},
        {kv_object::upg_057_freshmeat, 57, 337},
        {kv_object::upg_058_sharpeningstone, 58, 340},
        {kv_object::upg_059_quickshopper, 59, 343},
        {kv_object::upg_060_bigspender, 60, 341},
        {kv_object::upg_061_predestined, 61, 334},
        {kv_object::upg_062_unrelenting, 62, 335},
        {kv_object::upg_063_premonition, 63, 346},
        {kv_object::upg_064_starsareright, 64, 347},
        {kv_object::upg_065_survivalinstinct, 65, 348},
        {kv_object::upg_066_wingintit, 66, 349},
        {kv_object::upg_067_elusive, 67, 357},
        {kv_object::upg_068_testofwill, 68, 358},
        {kv_object::upg_069_escapee, 69, 359},
    };
    kiv::Value names = V(transl_, kv_self::trnsl_upgrade), texts = V(transl_, kv_self::trnsl_upgrade_name);
    for (const Case& c : cases) {
        QVObjectBase* card = Make(c.object, 16, 16);
        ASSERT_NE(card, nullptr) << c.number;
        EXPECT_EQ(V(card, kv_self::numer).real(), c.number);
        EXPECT_EQ(Text(V(card, kv_self::spell_name)), Text(names[c.number])) << c.number;
        EXPECT_FALSE(Text(V(card, kv_self::spell_name)).empty()) << c.number;
        EXPECT_EQ(Text(V(card, kv_self::spell_flavor)), Text(texts[c.number])) << c.number;
        EXPECT_EQ(V(card, kv_self::spell_image).real(), c.picture) << c.number;
        EXPECT_EQ(V(card, kv_self::item_image).real(), c.picture) << c.number;
        EXPECT_EQ(V(card, kv_self::card_type).real(), 0) << c.number;
        EXPECT_EQ(V(card, kv_self::spell_background).real(), 189) << c.number;
        EXPECT_EQ(Text(V(card, kv_self::asset)), "upgrade") << c.number;
        EXPECT_EQ(Text(V(card, kv_self::card_set)), "zovar") << c.number;
        EXPECT_EQ(V(card, kv_self::depth).real(), -5) << c.number;
        B("instance_destroy", {V(card, kv_self::id)});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

// The offer slots from the choice list: the perk at each position, its
// object kept in field 4; the fallback perk where the list runs short.
TEST_F(PerkShow, EachOfferSlotShowsThePerkAtItsPositionOrTheFallback) {
    QVObjectBase* screen = Make(kv_object::o_curtain_big, 0, 0);  // any instance to hold the table
    ASSERT_NE(screen, nullptr);
    kiv::Value list = B("ds_list_create", {});
    kiv::Var(FirstInstance(kv_object::overload), kv_self::available_upgrades.id) = list;
    B("ds_list_add", {list, kv_object::upg_016_partinggift});
    B("ds_list_add", {list, kv_object::upg_004_arcanegrasp});
    for (int slot = 1; slot <= 3; ++slot) Run(kiv_Script_script_upgrade_init, {slot - 1, slot}, screen);
    kiv::Value names = V(transl_, kv_self::trnsl_upgrade);
    kiv::Value table = V(screen, kv_self::upgrade);
    struct Want {
        int number;
        int picture;
        kiv::Value object;
    };
    const Want want[] = {{16, 384, kv_object::upg_016_partinggift}, {4, 78, kv_object::upg_004_arcanegrasp}, {33, 106, kiv::Value()}};
    for (int slot = 1; slot <= 3; ++slot) {
        const Want& w = want[slot - 1];
        EXPECT_EQ(table[slot][1].real(), w.picture) << slot;
        EXPECT_EQ(Text(table[slot][2]), Text(names[w.number])) << slot;
        EXPECT_EQ(Text(table[slot][3]), Text(V(transl_, kv_self::trnsl_upgrade_name)[w.number])) << slot;
        if (w.object.isUndefined()) {
            EXPECT_TRUE(table[slot][4].isUndefined()) << slot;
        } else {
            EXPECT_EQ(table[slot][4].real(), w.object.real()) << slot;
        }
    }
    EXPECT_EQ(B("ds_list_size", {list}).real(), 2);
    EXPECT_EQ(Count(kv_object::upg_016_partinggift) + Count(kv_object::upg_033_genericboost), 0);
}

// The compact perk face: the drawing offsets move the background, the
// picture and the frame together, never the two texts.
TEST_F(PerkShow, TheCompactFaceMovesItsPicturesByTheOffsetsAndNotItsTexts) {
    QVObjectBase* card = Make(kv_object::upg_016_partinggift, 40, 20);
    ASSERT_NE(card, nullptr);
    builtin_recorder::Record("draw_sprite_ext", false, 0);
    builtin_recorder::Record("draw_text", false, 0);
    struct Case {
        int xx, yy;
    };
    for (const Case& c : {Case{0, 0}, Case{5, -3}}) {
        kiv::Var(card, kv_self::xx.id) = c.xx;
        kiv::Var(card, kv_self::yy.id) = c.yy;
        builtin_recorder::Calls().clear();
        Run(kiv_Script_upgrade_draw, {}, card);
        auto at = [](int x, int y) { return std::to_string(x) + " " + std::to_string(y); };
        std::string where = at(40 + c.xx + 17, 20 + c.yy + 36);
        EXPECT_TRUE(builtin_recorder::Called("draw_sprite_ext 94 172 " + where + " 1 1 0 16777215 1")) << c.xx;
        EXPECT_TRUE(builtin_recorder::Called("draw_sprite_ext 94 384 " + where + " 1 1 0 16777215 1")) << c.xx;
        EXPECT_TRUE(builtin_recorder::Called("draw_sprite_ext 179 4 " + at(40 + c.xx, 20 + c.yy) + " 1 1 0 16777215 1")) << c.xx;
        EXPECT_TRUE(builtin_recorder::Called("draw_text 142 36 " + Text(V(card, kv_self::spell_name)))) << c.xx;
        EXPECT_TRUE(builtin_recorder::Called("draw_text 142 160 " + Text(V(card, kv_self::spell_flavor)))) << c.xx;
    }
    builtin_recorder::StopRecording();
}

class LevelUp : public PerkShow {
protected:
    // The screen over a choice list of these perks, at this difficulty.
    QVObjectBase* Open(std::initializer_list<int32_t> perks, int difficulty) {
        list_ = B("ds_list_create", {});
        kiv::Var(FirstInstance(kv_object::overload), kv_self::available_upgrades.id) = list_;
        for (int32_t p : perks) B("ds_list_add", {list_, p});
        SetGlobal(kv_global::difficulty, difficulty);
        B("instance_destroy", {kv_object::o_cardupgrade});
        return Make(kv_object::o_cardupgrade, 0, 0);
    }
    // A press of that button, handled by the screen's next draw.
    static void Press(QVObjectBase* screen, const char* button) {
        kiv::Var(screen, kv_self::thing_pressed.id) = button;
        kiv_Object_o_cardupgrade_Draw_0(screen, screen);
    }
    static bool Alive(QVObjectBase* o) { return B("instance_exists", {V(o, kv_self::id)}).truth(); }
    kiv::Value list_;
};

TEST_F(LevelUp, TakingTheSecondPerkAndLuckCostsTheLevelAndGivesTheEntry) {
    QVObjectBase* screen = Open({kv_object::upg_001_secondsight, kv_object::upg_002_selftherapy, kv_object::upg_003_ghostconnection,
                                 kv_object::upg_004_arcanegrasp},
                                0);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(V(screen, kv_self::my_value).real(), 5);
    EXPECT_FALSE(V(hub_, kv_self::upgraded).truth());
    SetGlobal(kv_global::experience, 120);
    SetGlobal(kv_global::level, 1);
    SetGlobal(kv_global::luck, 3);
    SetGlobal(kv_global::strength, 3);
    SetGlobal(kv_global::status_ominousletter, 0);
    SetGlobal(kv_global::status_ontherun, 0);
    std::string second = Text(V(screen, kv_self::upgrade)[2][2]);
    kiv::Value secondObject = V(screen, kv_self::upgrade)[2][4];
    int entries = Count(kv_object::o_perk_small);
    Press(screen, "second");
    EXPECT_EQ(Text(V(screen, kv_self::chosen_name)), second);
    Press(screen, "continue");  // no stat yet: nothing happens
    EXPECT_TRUE(Alive(screen));
    EXPECT_EQ(Global(kv_global::experience).real(), 120);
    Press(screen, "luck");
    EXPECT_EQ(Text(V(screen, kv_self::chosen_stat)), "LUCK");
    Press(screen, "continue");
    EXPECT_FALSE(Alive(screen));
    EXPECT_EQ(Global(kv_global::experience).real(), 20);
    EXPECT_EQ(Global(kv_global::level).real(), 2);
    EXPECT_EQ(Global(kv_global::luck).real(), 4);
    EXPECT_EQ(Global(kv_global::strength).real(), 3);
    EXPECT_TRUE(V(hub_, kv_self::upgraded).truth());
    ASSERT_EQ(Count(kv_object::o_perk_small), entries + 1);
    bool named = false;
    for (int i = 0; i < Count(kv_object::o_perk_small); ++i)
        named = named || Text(V(Instance_FindById(B("instance_find", {kv_object::o_perk_small, i}).int32()), kv_self::spell_name)) == second;
    EXPECT_TRUE(named) << second;
    EXPECT_EQ(B("ds_list_size", {list_}).real(), 3);
    EXPECT_EQ(B("ds_list_find_index", {list_, secondObject}).real(), -1);
}

TEST_F(LevelUp, TheFallbackRestoresReasonAndStaminaAndTheCostFollowsTheLetterAndTheRun) {
    struct Case {
        int ominous, ontherun, difficulty;
        const char* stat;
        double cost, gain;
    };
    const Case cases[] = {{1, 0, 3, "stamina", 120, 2}, {0, 1, 4, "reason", 50, 6}, {0, 0, 1, "strength", 100, 0}};
    for (const Case& c : cases) {
        QVObjectBase* screen = Open({kv_object::upg_001_secondsight, kv_object::upg_002_selftherapy}, c.difficulty);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Text(V(screen, kv_self::upgrade)[3][2]), Text(V(transl_, kv_self::trnsl_upgrade)[33])) << c.stat;
        EXPECT_EQ(V(screen, kv_self::my_value).real(), c.gain ? c.gain : 4) << c.stat;
        SetGlobal(kv_global::experience, 300);
        SetGlobal(kv_global::status_ominousletter, c.ominous);
        SetGlobal(kv_global::status_ontherun, c.ontherun);
        SetGlobal(kv_global::strength, 2);
        int entries = Count(kv_object::o_perk_small);
        Press(screen, "third");
        Press(screen, c.stat);
        Press(screen, "continue");
        EXPECT_FALSE(Alive(screen)) << c.stat;
        EXPECT_EQ(Global(kv_global::experience).real(), 300 - c.cost) << c.stat;
        EXPECT_EQ(Count(kv_object::o_perk_small), entries) << c.stat;
        EXPECT_EQ(B("ds_list_size", {list_}).real(), 2) << c.stat;
        if (!c.gain) {
            EXPECT_EQ(Global(kv_global::strength).real(), 3);
        }
    }
}

TEST_F(LevelUp, ARerollCostsFourDoomAndOpensAFreshScreen) {
    QVObjectBase* screen = Open({kv_object::upg_001_secondsight}, 0);
    ASSERT_NE(screen, nullptr);
    SetGlobal(kv_global::doom, 10);
    SetGlobal(kv_global::status_ontherun, 0);
    Press(screen, "first");
    Press(screen, "reroll");
    EXPECT_FALSE(Alive(screen));
    EXPECT_EQ(Global(kv_global::doom).real(), 14);
    ASSERT_EQ(Count(kv_object::o_cardupgrade), 1);
    QVObjectBase* fresh = FirstInstance(kv_object::o_cardupgrade);
    EXPECT_EQ(Text(V(fresh, kv_self::chosen_name)), "??");
    EXPECT_EQ(V(fresh, kv_self::img_dark).real(), 0);
}

// The run's perk choice list from the character: its own set with the
// exclusive setting (two sets under their switches), the general pool of
// five sets and the four the achievements open otherwise; a continued run
// finds its character by the saved name and adds back the perks not taken.
class CheckPerks : public PerkShow {
protected:
    void SetUp() override {
        PerkShow::SetUp();
        list_ = B("ds_list_create", {});
        kiv::Var(FirstInstance(kv_object::overload), kv_self::available_upgrades.id) = list_;
        SetGlobal(kv_global::game_loaded, false);
        SetGlobal(kv_global::achiev, ArrayOf({}));
        kiv::Var v(g_GlobalObject, kv_global::vormelin.id);
        v.set(3, 0);
        v.set(6, 0);
    }
    std::vector<double> Entries() const {
        std::vector<double> out;
        for (int i = 0; i < B("ds_list_size", {list_}).real(); ++i) out.push_back(B("ds_list_find_value", {list_, i}).real());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<double> Sorted(std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    // The saved run: its character's name and the taken marks of perks 0-69.
    void Saved(const kiv::Value& name, std::initializer_list<int> taken) {
        std::vector<kiv::Value> marks(70, kiv::Value(0));
        for (int n : taken) marks[n] = 1;
        std::vector<kiv::Value> rows(12, ArrayOf({0, 0, 0, 0}));
        rows[2] = ArrayOf({0, 0, 0, name});
        rows[11] = ArrayOf(marks);
        SetGlobal(kv_global::continue_data, ArrayOf(rows));
        SetGlobal(kv_global::game_loaded, true);
    }
    kiv::Value list_;
};

TEST_F(CheckPerks, ANewRunAddsTheCharactersSetOrThePoolAndEveryCallAppends) {
    using namespace kv_object;
    const std::vector<double> zodav{upg_001_secondsight, upg_002_selftherapy, upg_003_ghostconnection, upg_004_arcanegrasp};
    const std::vector<double> raze{upg_005_runningshoes, upg_006_hotbath, upg_007_discipline, upg_008_fastswimmer};
    const std::vector<double> dede{upg_009_cqctraining, upg_010_irezumi, upg_011_corestrength, upg_012_yakuzacard};
    const std::vector<double> zizava{upg_013_signedcontract, upg_014_occultsigns, upg_015_fame, upg_016_partinggift};
    const std::vector<double> ruved{upg_017_deduction, upg_018_fasthands, upg_019_reportersbag, upg_020_improvise};
    const std::vector<double> dodo{upg_021_fastlearner, upg_022_anatomyclass, upg_023_firstaid};
    const std::vector<double> rioter{upg_025_pickpocket, upg_026_adrenaline, upg_027_doomed, upg_028_looting};
    const std::vector<double> zadazu{upg_036_ammostash, upg_037_daddysgirl, upg_038_defthandling};
    const std::vector<double> ruza{upg_047_zeal, upg_048_myweirdcollection, upg_049_stealth, upg_050_onyourown};
    const std::vector<double> cultist{upg_042_rageofraghzhull, upg_043_fthothflash, upg_044_shebbessurge, upg_045_krootkyskill,
                                      upg_046_cureofcthurizto};
    const std::vector<double> rurure{upg_052_swingandhit, upg_053_swiftmaneuver, upg_056_hauntingdreams};
    const std::vector<double> heiress{upg_067_elusive, upg_068_testofwill, upg_069_escapee};
    auto join = [](std::initializer_list<std::vector<double>> sets) {
        std::vector<double> out;
        for (const auto& s : sets) out.insert(out.end(), s.begin(), s.end());
        return out;
    };
    const std::vector<double> pool = join({zodav, raze, dede, zizava, ruved});
    struct Case {
        bool exclusive;
        int portrait;
        bool switches, tokens;
        int calls;
        std::vector<double> added;
    };
    const Case cases[] = {
        {true, 307, false, false, 1, zodav},
        {true, 311, false, false, 1, zizava},
        {true, 151, false, false, 1, cultist},
        {true, 150, false, false, 1, {}},
        {true, 160, true, true, 1, {}},
        {true, 245, false, false, 1, {}},
        {true, 245, true, false, 1, rurure},
        {true, 316, false, false, 1, {}},
        {true, 316, true, false, 1, heiress},
        {false, 316, true, false, 1, pool},
        {false, 307, false, true, 1, join({pool, dodo, rioter, zadazu, ruza})},
        {false, 160, false, false, 2, join({pool, pool})},
    };
    for (const Case& c : cases) {
        std::string what = std::to_string(c.portrait) + (c.exclusive ? " exclusive" : " pool");
        B("ds_list_clear", {list_});
        B("ds_list_add", {list_, upg_029_folklorestudies});
        SetGlobal(kv_global::contentperks, c.exclusive);
        SetGlobal(kv_global::char_portrait, c.portrait);
        kiv::Var v(g_GlobalObject, kv_global::vormelin.id);
        v.set(3, c.switches ? kv_switch::kSwitch3 : 0);
        v.set(6, c.switches ? kv_switch::kSwitch6 : 0);
        std::vector<kiv::Value> rows;
        for (int r = 0; r < 13; ++r) {
            std::vector<kiv::Value> row;
            for (int k = 0; k < 9; ++k) row.push_back(c.tokens ? kiv::Value(kv_token::kAchiev[r][k]) : kiv::Value(0));
            rows.push_back(ArrayOf(row));
        }
        SetGlobal(kv_global::achiev, ArrayOf(rows));
        Lines().clear();
        for (int k = 0; k < c.calls; ++k) Run(kiv_Script_script_checkperks, {});
        std::vector<double> want = c.added;
        want.push_back(upg_029_folklorestudies);
        EXPECT_EQ(Entries(), Sorted(want)) << what;
        EXPECT_FALSE(HasLine("[LOAD]")) << what;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

TEST_F(CheckPerks, AContinuedRunFindsItsCharacterByNameAndAddsBackOnlyThePerksNotTaken) {
    kiv::Value cha = Global(kv_global::LOC_cha), ichi = Global(kv_global::LOC_ichi), san = Global(kv_global::LOC_san);
    struct Row {
        kiv::Value grid;
        int row, portrait;
        const char* line;  // null: no set, no line
    };
    const Row rows[] = {{cha, 35, 307, "ZODAV"}, {cha, 39, 156, "RAZE"},    {cha, 43, 157, "DEDE"},    {cha, 47, 159, "ZIZAVA"},
                        {cha, 51, 152, "RUVED"}, {cha, 55, 153, "DODO"},    {cha, 59, 158, "RIOTER"},  {cha, 63, 155, "ZADAZU"},
                        {cha, 67, 301, "CURSED"}, {cha, 71, 151, "CULTIST"}, {cha, 75, 154, "RUZA"},   {ichi, 4, 245, "RURURE"},
                        {ichi, 8, 150, nullptr}, {san, 4, 316, "HEIRESS"}};
    kiv::Var v(g_GlobalObject, kv_global::vormelin.id);
    v.set(3, kv_switch::kSwitch3);
    v.set(6, kv_switch::kSwitch6);
    for (const Row& r : rows) {
        kiv::Value name = Run(kiv_Script_scrScript, {r.row, r.grid});
        ASSERT_FALSE(Text(name).empty()) << r.row;
        // Every perk taken: only the lines, nothing added.
        B("ds_list_clear", {list_});
        std::initializer_list<int> all = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 25,
                                          26, 27, 28, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 52, 53, 56, 67, 68, 69};
        Saved(name, all);
        SetGlobal(kv_global::contentperks, false);
        SetGlobal(kv_global::char_portrait, 999);
        Lines().clear();
        Run(kiv_Script_script_checkperks, {});
        EXPECT_EQ(Global(kv_global::char_portrait).real(), r.portrait) << Text(name);
        EXPECT_TRUE(Global(kv_global::contentperks).truth()) << Text(name);
        EXPECT_TRUE(HasLine("[LOAD]: perk list set to exclusive")) << Text(name);
        EXPECT_TRUE(HasLine("[LOAD]: loaded character: " + Text(name))) << Text(name);
        if (r.line) {
            EXPECT_TRUE(HasLine(std::string("[LOAD]: ") + r.line + " free perks loaded")) << Text(name);
        }
        EXPECT_EQ(B("ds_list_size", {list_}).real(), 0) << Text(name);
    }
    // ZODAV's saved run took perk 2: the other three come back, one by one.
    B("ds_list_clear", {list_});
    Saved(Run(kiv_Script_scrScript, {35, cha}), {2});
    Run(kiv_Script_script_checkperks, {});
    EXPECT_EQ(Entries(), Sorted({kv_object::upg_001_secondsight, kv_object::upg_003_ghostconnection, kv_object::upg_004_arcanegrasp}));
    // A name of no row leaves the portrait as it was.
    B("ds_list_clear", {list_});
    Saved("NOBODY", {});
    SetGlobal(kv_global::char_portrait, 156);
    Run(kiv_Script_script_checkperks, {});
    EXPECT_EQ(Global(kv_global::char_portrait).real(), 156);
    EXPECT_EQ(B("ds_list_size", {list_}).real(), 4);
}

// Each perk taken through its entry raises the counter its reader reads:
// the hub's limits and the rest card each see the perk, and a perk that is
// only its stat point changes none of them.
TEST_F(PerkShow, TheCounterAPerkRaisesIsTheOneItsReadersRead) {
    struct Limits {
        double spells, items, reason, stamina, rest;
    };
    auto read = [&]() {
        kiv_Object_o_newgod_Alarm_3(hub_, hub_);
        Limits l{Global(kv_global::maxspells).real(), Global(kv_global::maxitems).real(), Global(kv_global::sanity_max).real(),
                 Global(kv_global::body_max).real(), 0};
        QVObjectBase* rest = Make(kv_object::card_action_rest, 0, 0);
        l.rest = V(rest, kv_self::rest_value).real();
        B("instance_destroy", {V(rest, kv_self::id)});
        return l;
    };
    struct Case {
        int perk;
        const VariableRef* counter;
        Limits delta;
    };
    const Case cases[] = {
        {4, &kv_global::upgrade_arcanegrasp, {2, 0, 0, 0, 0}},
        {19, &kv_global::upgrade_reportersbag, {0, 1, 0, 0, 0}},
        {47, &kv_global::upgrade_zeal, {0, 0, -4, -4, 0}},
        {61, &kv_global::upgrade_predestined, {0, 0, 2, 0, 0}},
        {62, &kv_global::upgrade_unrelenting, {0, 0, 0, 2, 0}},
        {6, &kv_global::upgrade_hotbath, {0, 0, 0, 0, 1}},
        {39, &kv_global::upgrade_doomeffigy, {0, 0, -2, 0, 0}},
        {40, &kv_global::upgrade_bloodmania, {0, 0, 0, -2, 0}},
        {41, &kv_global::upgrade_eldritchpossession, {0, 0, -2, -2, 0}},
        {30, &kv_global::upgrade_leadership, {0, 0, 0, 0, 0}},
    };
    SetGlobal(kv_global::difficulty, 0);  // the limits' factor 2.1
    SetGlobal(kv_global::active_curses, 0);
    SetGlobal(kv_global::status_meme, 0);
    for (const Case& c : cases) {
        std::string what = "perk " + std::to_string(c.perk);
        Run(kiv_Script_gameinit_upgrades, {});
        B("instance_destroy", {kv_object::o_perk_small});
        Limits before = read();
        QVObjectBase* e = Make(kv_object::o_perk_small, 569, 0);
        kiv::Var(e, kv_self::spell_name.id) = T(kv_self::trnsl_upgrade, c.perk);
        kiv_Object_o_perk_small_Alarm_2(e, e);
        EXPECT_EQ(Global(*c.counter).real(), 1) << what << ": its counter";
        Limits after = read();
        EXPECT_EQ(after.spells - before.spells, c.delta.spells) << what;
        EXPECT_EQ(after.items - before.items, c.delta.items) << what;
        EXPECT_EQ(after.reason - before.reason, c.delta.reason) << what;
        EXPECT_EQ(after.stamina - before.stamina, c.delta.stamina) << what;
        EXPECT_EQ(after.rest - before.rest, c.delta.rest) << what;
        // A second copy of an "= 1" perk counts 2 and its reader lets go.
        if (c.perk == 47) {
            QVObjectBase* again = Make(kv_object::o_perk_small, 569, 18);
            kiv::Var(again, kv_self::spell_name.id) = T(kv_self::trnsl_upgrade, c.perk);
            kiv_Object_o_perk_small_Alarm_2(again, again);
            Limits twice = read();
            EXPECT_EQ(twice.reason, before.reason) << "zeal taken twice";
        }
    }
    Run(kiv_Script_gameinit_upgrades, {});
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors().front();
}

// The level-up road as a player walks it: the hub's GAME tab at the level
// cost, its level-up button, a perk and a stat chosen on the screen with the
// pointer, the confirm, and the hub again with the perk's entry on its
// ALLIES AND PERKS tab; each stop pictured and held to the visibility check.
class LevelUpRoad : public CardPanelGame<PictureGame> {
protected:
    // The room and the side panel beside it.
    LevelUpRoad() : CardPanelGame<PictureGame>(680, 340) {}
    QVObjectBase* Start() {
        if (!StartARun()) return nullptr;
        SetGlobal(kv_global::language, 0);
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::wavy_ini, 0);
        SetGlobal(kv_global::ouioui, "");
        QVObjectBase* hub = SetUpPanel();
        if (!hub) return nullptr;
        SetStatLabels();
        RecordVisibility();
        return hub;
    }
    // A click at (x, y) taken by one frame of the instance's draw.
    static void Click(QVObjectBase* o, void (*draw)(QVObjectBase*, QVObjectBase*), int x, int y) {
        Mouse(x, y, true);
        draw(o, o);
        Mouse(700, 330, false);
    }
    static bool Alive(QVObjectBase* o) { return o && B("instance_exists", {V(o, kv_self::id)}).truth(); }
    // The hub with every perk entry over it.
    std::vector<uint32_t> Hub(const std::string& name, QVObjectBase* hub) {
        std::vector<uint32_t> p = Capture(name, [&] {
            kiv_Object_o_newgod_Draw_0(hub, hub);
            for (int i = 0; i < Count(kv_object::o_perk_small); ++i) {
                QVObjectBase* e = Instance_FindById(B("instance_find", {kv_object::o_perk_small, i}).int32());
                if (V(e, kv_self::visible).truth()) kiv_Object_o_perk_small_Draw_0(e, e);
            }
        });
        EXPECT_FALSE(p.empty()) << name;
        if (!p.empty()) ExpectEveryBoxSeen(name, p);
        return p;
    }
};

TEST_F(LevelUpRoad, FromTheHubAtTheLevelCostAPerkAndAStatChosenLandInTheSidePanel) {
    if (!started_) GTEST_SKIP() << "no EGL device can be created here";
    QVObjectBase* hub = Start();
    ASSERT_NE(hub, nullptr);
    kiv::Value list = B("ds_list_create", {});
    kiv::Var(FirstInstance(kv_object::overload), kv_self::available_upgrades.id) = list;
    for (int32_t p : {kv_object::upg_001_secondsight, kv_object::upg_016_partinggift, kv_object::upg_006_hotbath}) B("ds_list_add", {list, p});
    // What the run's set-up leaves for the GAME tab.
    SetGlobal(kv_global::back_name, "NEWCOMER");
    SetGlobal(kv_global::seedword, "LANTERN");
    SetGlobal(kv_global::difficulty, 0);
    SetGlobal(kv_global::level, 1);
    SetGlobal(kv_global::luck, 3);
    SetGlobal(kv_global::status_ominousletter, 0);
    SetGlobal(kv_global::status_ontherun, 0);
    B("instance_destroy", {kv_object::o_perk_small});
    kiv::Var(hub, kv_self::tab.id) = "GAME";
    kiv::Var(hub, kv_self::shut.id) = false;
    const int hx = (int)V(hub, kv_self::x).real();
    // Short of the cost the button only says so.
    SetGlobal(kv_global::experience, 99);
    Click(hub, kiv_Object_o_newgod_Draw_0, hx + 47, 207);
    EXPECT_EQ(Count(kv_object::o_cardupgrade), 0);
    SetGlobal(kv_global::experience, 120);
    Hub("test_perks_road_game", hub);
    Click(hub, kiv_Object_o_newgod_Draw_0, hx + 47, 207);
    ASSERT_EQ(Count(kv_object::o_cardupgrade), 1) << "the level-up button opens the screen";
    QVObjectBase* screen = FirstInstance(kv_object::o_cardupgrade);
    const std::string second = Text(V(screen, kv_self::upgrade)[2][2]);
    const kiv::Value secondObject = V(screen, kv_self::upgrade)[2][4];
    Click(screen, kiv_Object_o_cardupgrade_Draw_0, 84, 143);  // the second offer
    Click(screen, kiv_Object_o_cardupgrade_Draw_0, 500, 198);  // luck
    std::vector<uint32_t> chosen = Capture("test_perks_road_chosen", kiv_Object_o_cardupgrade_Draw_0, screen);
    ASSERT_FALSE(chosen.empty());
    ExpectEveryBoxSeen("test_perks_road_chosen", chosen);
    EXPECT_EQ(Text(V(screen, kv_self::chosen_name)), second);
    EXPECT_EQ(Text(V(screen, kv_self::chosen_stat)), "LUCK");
    Click(screen, kiv_Object_o_cardupgrade_Draw_0, 430, 269);  // continue
    EXPECT_FALSE(Alive(screen));
    EXPECT_EQ(Global(kv_global::experience).real(), 20);
    EXPECT_EQ(Global(kv_global::level).real(), 2);
    EXPECT_EQ(Global(kv_global::luck).real(), 4);
    EXPECT_EQ(B("ds_list_find_index", {list, secondObject}).real(), -1) << "the taken perk leaves the choice list";
    EXPECT_EQ(B("ds_list_size", {list}).real(), 2);
    // Back at the hub: its perks tab with the new entry, settled in its row.
    RunFrames(12);
    EXPECT_EQ(Text(V(hub, kv_self::tab)), "ALLIES AND PERKS");
    ASSERT_EQ(Count(kv_object::o_perk_small), 1);
    QVObjectBase* entry = FirstInstance(kv_object::o_perk_small);
    EXPECT_EQ(Text(V(entry, kv_self::spell_name)), second);
    EXPECT_TRUE(V(entry, kv_self::visible).truth());
    std::vector<uint32_t> after = Hub("test_perks_road_hub", hub);
    ASSERT_FALSE(after.empty());
    // The entry's row holds its name: dark letters on the light line.
    const int ex = (int)V(entry, kv_self::x).real(), ey = (int)V(entry, kv_self::y).real();
    int ink = 0;
    for (int y = std::max(ey, 0); y < std::min(ey + 16, 340); ++y)
        for (int x = std::max(ex, 0); x < std::min(ex + 100, 680); ++x) ink += (after[(size_t)y * 680 + x] & 0xFF) < 0x40;
    EXPECT_GT(ink, 20) << "the entry at (" << ex << ", " << ey << ")";
    EXPECT_TRUE(ScriptErrors().empty()) << (ScriptErrors().empty() ? "" : ScriptErrors().front());
}

}  // namespace

}  // namespace perks_test
