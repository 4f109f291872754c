// A fight's set-up on the real game: the enemy cards' Create and the state it
// leaves, the damage bonus and the time multipliers of the combat start, the
// enemy record with its bonuses and softenings, the older record scripts,
// the skills and the reward, the picture layers' timers and drawing, the
// intro's click, the category tabs, the tutorial panels, the message
// pop-ups and the hit effects, and the random draws of each, in order.
#include <string>
#include <tuple>
#include <vector>

#include "BuiltinRecorder.h"
#include "FightStartValues.h"
#include "RealGame.h"
#include "game/PendingReport.h"
#include "runtime/core/Random.h"

void kiv_Object_parent_newcombat_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_combat_message_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_o_combatmessage_big_Draw_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_oeff_combatslash_Draw_0(QVObjectBase* self, QVObjectBase* other);

namespace {

namespace rec = builtin_recorder;

class Combat : public RealGame {
protected:
    void SetUp() override {
        RealGame::SetUp();
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        Run(kiv_Script_game_init, {});
        Baseline();
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
        B("instance_destroy", {kv_object::dtb});
        Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        dtb_ = FirstInstance(kv_object::dtb);
        ASSERT_NE(dtb_, nullptr);
        errors().clear();
        Lines().clear();
    }
    // The run's state with nothing that changes a fight: no perk, status,
    // ally, item or bonus, normal difficulty, the tutorial done.
    static void Baseline() {
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::vekdemo, 0);
        SetGlobal(kv_global::stat_vary, 0);
        SetGlobal(kv_global::difficulty, 2);
        SetGlobal(kv_global::mysteries, 0);
        SetGlobal(kv_global::chosen_god, 0);
        SetGlobal(kv_global::char_portrait, 0);
        SetGlobal(kv_global::backstory, 0);
        SetGlobal(kv_global::combat_tutorial, 1);
        SetGlobal(kv_global::sanity, 5);
        SetGlobal(kv_global::body, 5);
        SetGlobal(kv_global::doom, 10);
        SetGlobal(kv_global::experience, 0);
        SetGlobal(kv_global::item_eq_name, "No Weapon");
        SetGlobal(kv_global::item_eq_type, "");
        SetGlobal(kv_global::item_acc_name, "Nothing");
        SetGlobal(kv_global::item_sml_name, "Nothing");
        for (const VariableRef* g :
             {&kv_global::custMys_damagedealt, &kv_global::custMys_damagereceive, &kv_global::item_handcuffs,
              &kv_global::townstatus_bloodmoon, &kv_global::ritual_protectivecarvings, &kv_global::ally_kana,
              &kv_global::ally_hiker, &kv_global::ally_attackdog, &kv_global::ally_masako, &kv_global::ally_dog,
              &kv_global::allies, &kv_global::status_burn, &kv_global::status_stalker, &kv_global::status_bloodfrenzy,
              &kv_global::status_fearful, &kv_global::status_masochistic, &kv_global::status_nicotinerush,
              &kv_global::status_nicotinewithdrawal, &kv_global::status_drenched, &kv_global::status_ringingears,
              &kv_global::status_weirdlump, &kv_global::status_collapsedlung, &kv_global::active_curses,
              &kv_global::upgrade_sharpeningstone, &kv_global::upgrade_hardknock, &kv_global::upgrade_anatomyclass,
              &kv_global::upgrade_secondsight, &kv_global::upgrade_zeal, &kv_global::upgrade_corestrength,
              &kv_global::upgrade_bloodmania, &kv_global::upgrade_fastswimmer, &kv_global::upgrade_adrenaline,
              &kv_global::upgrade_fame, &kv_global::upgrade_pickpocket, &kv_global::item_acc_extradamage,
              &kv_global::mystery_damage, &kv_global::ritual_combat_bonus, &kv_global::item_books, &kv_global::debug,
              &kv_global::ruza_faith, &kv_global::character_gender})
            SetGlobal(*g, 0);
        for (const VariableRef* g : {&kv_global::timemod_offensive_slotc, &kv_global::timemod_spiritual_slotb,
                                     &kv_global::timemod_spiritual_slotc, &kv_global::startbonus_combatspeed,
                                     &kv_global::volume_ini, &kv_global::sfxvolume_ini})
            SetGlobal(*g, 1);
        SetGlobal(kv_global::music_mystery, 56);
        SetGlobal(kv_global::music_combat, 56);
        SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 1, 1, 1}));
        SetGlobal(kv_global::dodo_effect, ArrayOf({0, 0, 0, 0, 0, 0}));
    }
    void TearDown() override {
        rec::StopRecording();
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        RealGame::TearDown();
    }
    static void Set(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }

public:
    // An array of the text object.
    kiv::Value T(const VariableRef& array) const { return V(transl_, array); }

protected:
    // An empty fight instance: the combat screen's own Create, which starts
    // a fight with nothing of an enemy's set up.
    QVObjectBase* Fight() {
        QVObjectBase* f = Make(kv_object::parent_newcombat, 0, 0);
        EXPECT_NE(f, nullptr);
        return f;
    }
    // A fight of enemy `number` from the table, its record made as the
    // common enemy cards make it, then started.
    QVObjectBase* TableEnemy(int number, const VariableRef& hits, const VariableRef& setup,
                             const VariableRef& telegraph, std::vector<kiv::Value> args) {
        QVObjectBase* f = Fight();
        Set(f, kv_self::my_number, number);
        Set(f, kv_self::my_card, T(hits));
        Set(f, kv_self::my_card_setup, T(setup));
        Set(f, kv_self::my_card_telegraph, T(telegraph));
        Run(kiv_Script_newcombat_myinit, std::move(args), f);
        return f;
    }
    // Row `number` of the enemy table with health, power and damage.
    void SetRow(int number, double health, double power, double damage, const char* type) {
        kiv::Value db = V(dtb_, kv_self::db);
        kiv::Value row = db[number];
        B("array_set", {row, 1, health});
        B("array_set", {row, 2, power});
        B("array_set", {row, 3, damage});
        B("array_set", {row, 6, type});
    }
    std::string Dump(QVObjectBase* f, const std::vector<std::pair<const char*, const VariableRef*>>& names) {
        std::string out;
        for (const auto& [name, ref] : names) out += std::string(out.empty() ? "" : " ") + name + "=" + Text(V(f, *ref));
        return out;
    }
    QVObjectBase* transl_ = nullptr;
    QVObjectBase* dtb_ = nullptr;
};

#define N(name) {#name, &kv_self::name}

TEST_F(Combat, EachEnemyCardSetsUpItsFightFromItsRowAndTexts) {
    struct Case {
        int32_t object;
        const char* record;
        const char* pictures;
        const VariableRef* hits;
    };
    const Case cases[] = {
        {kv_object::nenm_001_ribcagewoman,
         "enemy_type=monster enemy_name=RIBCAGE WOMAN enemy_health=14 enemy_power=7 temp_damage=1 "
         "enemy_penalty=[ [ 1,\"STA\" ],[ 0,\"STA\" ] ] can_run=1 special=1 dealt_status= dealt_type=nothing enemy_exp=10 "
         "enemy_reward= active=1 custom=0",
         "my_background=0 enemy_sprite=[ [ 12,13,17,12 ],[ 0,0,30,0 ],[ 0,0,30,0 ] ] sprite_timer=[ 17,30,30 ] "
         "enemy_specialsprite=[ [ 12,69,15,12 ],[ 0,0,30,0 ],[ 0,0,30,0 ] ] xx1now=0 xx12=-1 xx1time=20 xx2now=0 "
         "xx3timemaks=100 wave=[ 0,0,0,0 ]",
         &kv_self::e01},
        {kv_object::nenm_004_obsessedman,
         "enemy_type=human enemy_name=OBSESSED MAN enemy_health=10 enemy_power=40 temp_damage=2 "
         "enemy_penalty=[ [ 2,\"STA\" ],[ 0,\"STA\" ] ] can_run=1 special=0 dealt_status= dealt_type=nothing enemy_exp=15 "
         "enemy_reward= active=1 custom=0",
         "my_background=8 enemy_sprite=[ [ 33,34,20,33 ],[ 0,0,30,0 ],[ 0,0,30,0 ] ] sprite_timer=[ 20,30,30 ] "
         "enemy_specialsprite=[ [ 33,34,20,33 ],[ 0,0,30,0 ],[ 0,0,30,0 ] ] xx1now=0 xx12=1 xx1time=20 xx2now=0 "
         "xx3timemaks=100 wave=[ 0,0,0,0 ]",
         &kv_self::e04},
        {kv_object::nenm_033_dimensionalhound,
         "enemy_type=construct enemy_name=DIMENSIONAL HOUND enemy_health=30 enemy_power=20 temp_damage=1 "
         "enemy_penalty=[ [ 1,\"DOOM\" ],[ 0,\"STA\" ] ] can_run=1 special=1 dealt_status= dealt_type=nothing enemy_exp=10 "
         "enemy_reward=nothing active=1 custom=0",
         "my_background=13 enemy_sprite=[ [ 94,94,30,94 ],[ 0,0,30,0 ],[ 0,0,30,0 ] ] sprite_timer=[ 30,30,30 ] "
         "enemy_specialsprite=[ [ 94,94,30,94 ],[ 0,0,30,0 ],[ 0,0,30,0 ] ] xx1now=0 xx12=-1 xx1time=20 xx2now=0 "
         "xx3timemaks=100 wave=[ 0,1,0,0 ]",
         &kv_self::e33},
        // Dealt by the village's deck: no escape, no dealt card of any kind.
        {kv_object::nenm_078_twisteddog,
         "enemy_type=monster enemy_name=TWISTED DOG enemy_health=22 enemy_power=10 temp_damage=2 "
         "enemy_penalty=[ [ 2,\"STA\" ],[ 0,\"STA\" ] ] can_run=0 special=1 dealt_status= dealt_type= enemy_exp=15 "
         "enemy_reward= active=1 custom=0",
         "my_background=34 enemy_sprite=[ [ 177,178,17,177 ],[ 0,0,30,0 ],[ 0,0,30,0 ] ] sprite_timer=[ 17,30,30 ] "
         "enemy_specialsprite=[ [ 177,178,17,177 ],[ 0,0,30,0 ],[ 0,0,30,0 ] ] xx1now=0 xx12=-1 xx1time=20 xx2now=0 "
         "xx3timemaks=100 wave=[ 0,0,0,0 ]",
         &kv_self::e78},
    };
    for (const Case& c : cases) {
        QVObjectBase* f = Make(c.object, 0, 0);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(Dump(f, {N(enemy_type), N(enemy_name), N(enemy_health), N(enemy_power), N(temp_damage),
                           N(enemy_penalty), N(can_run), N(special), N(dealt_status), N(dealt_type), N(enemy_exp),
                           N(enemy_reward), N(active), N(custom)}),
                  c.record);
        EXPECT_EQ(Dump(f, {N(my_background), N(enemy_sprite), N(sprite_timer), N(enemy_specialsprite), N(xx1now),
                           N(xx12), N(xx1time), N(xx2now), N(xx3timemaks), N(wave)}),
                  c.pictures);
        // The started fight: the intro first, the planner at rest, no bonus.
        EXPECT_EQ(Dump(f, {N(intro), N(combat_tutorial), N(extra_damage), N(slot_max), N(slot_now), N(runner),
                           N(turn), N(turn_active), N(action_offensive), N(thing_pressed), N(style)}),
                  "intro=0 combat_tutorial=0 extra_damage=[ 0,0,0,0 ] slot_max=200 slot_now=1 runner=310 "
                  "turn=1 turn_active=0 action_offensive=1 thing_pressed=0 style=0");
        EXPECT_EQ(Text(V(f, kv_self::monster_hit01)), Text(T(*c.hits)[1]));
        EXPECT_EQ(Text(Global(kv_global::check_enemy)[V(f, kv_self::my_number).int32()][0]), "yes");
        B("instance_destroy", {c.object});
    }
    // The enemy met first heads the lighthouse list, the next one after it.
    EXPECT_EQ(Text(Global(kv_global::lighthouse_enemy)[1]), "RIBCAGE WOMAN");
    EXPECT_EQ(Text(Global(kv_global::lighthouse_enemy)[2]), "OBSESSED MAN");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(Combat, ATownsEnemyDrawStartsTheFightOfABuiltEnemyCard) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    QVObjectBase* over = FirstInstance(kv_object::overload);
    if (!over) over = Make(kv_object::overload, 0, 0);
    ASSERT_NE(over, nullptr);
    SetGlobal(kv_global::sanity, 10);
    SetGlobal(kv_global::body, 10);
    SetGlobal(kv_global::time_hour, 8);
    SetGlobal(kv_global::endless_mode, 0);
    SetGlobal(kv_global::vekdemo, 1);  // no additional cards
    SetGlobal(kv_global::debug_extra, 0);
    Set(over, kv_self::event_teraz, 0);
    Set(over, kv_self::event_max, 5);
    auto list = [](std::vector<kiv::Value> values) {
        kiv::Value l = B("ds_list_create", {});
        for (const kiv::Value& v : values) B("ds_list_add", {l, v});
        return l;
    };
    // Downtown's enemy deck: an enemy object with no event built, then enemy 1.
    Set(over, kv_self::downtown_deck, list({kv_object::evt_078_loanman}));
    Set(over, kv_self::downtown_deck_enemies, list({kv_object::nenm_031_dissectionghost, kv_object::nenm_001_ribcagewoman}));
    Set(over, kv_self::currentcard_downtown, 0);
    Set(over, kv_self::maxcard_downtown, 0);
    Set(over, kv_self::maxcard_downtown_enemies, 1);
    Set(over, kv_self::enemies_howoften, 4);
    for (int position = 0; position <= 1; ++position) {
        Set(over, kv_self::currentcard_downtown_enemies, position);
        Set(over, kv_self::howoften_downtown_enemies, 1);
        QVObjectBase* caller = Make(kv_object::evt_078_loanman, 0, 0);
        Run(kiv_Script_draw_card, {1}, caller);
        bool built = position == 1;
        EXPECT_EQ(Count(kv_object::nenm_001_ribcagewoman), built ? 1 : 0) << position;
        EXPECT_EQ(Count(kv_object::nenm_031_dissectionghost), 0) << position;
        EXPECT_EQ(V(caller, kv_self::death).real() == 1, built) << position;
    }
    QVObjectBase* f = FirstInstance(kv_object::nenm_001_ribcagewoman);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(Dump(f, {N(intro), N(active), N(enemy_name)}), "intro=0 active=1 enemy_name=RIBCAGE WOMAN");
    EXPECT_TRUE(kv_pending::IsReported("nenm_031_dissectionghost"));
}

TEST_F(Combat, TheDamageBonusAddsItsNineteenRowsInOrder) {
    struct Case {
        const char* name;
        void (*set)(Combat&, QVObjectBase*);
        const char* type;
        double global_tutorial;
        double bonus;
        double general;       // timemod_general
        const char* type_after;
    };
    const Case cases[] = {
        {"nothing", [](Combat&, QVObjectBase*) {}, "ghost", 1, 0, 1, "ghost"},
        {"blood mania, no curse", [](Combat&, QVObjectBase*) { SetGlobal(kv_global::upgrade_bloodmania, 1); },
         "ghost", 1, -1, 1, "ghost"},
        {"blood mania, three curses",
         [](Combat&, QVObjectBase*) {
             SetGlobal(kv_global::upgrade_bloodmania, 1);
             SetGlobal(kv_global::active_curses, 3);
         },
         "ghost", 1, 2, 0.94, "ghost"},
        {"sharp weapon with the stone, god 2, hard knock on nicotine",
         [](Combat&, QVObjectBase*) {
             SetGlobal(kv_global::item_eq_type, "sharp");
             SetGlobal(kv_global::upgrade_sharpeningstone, 2);
             SetGlobal(kv_global::chosen_god, 2);
             SetGlobal(kv_global::upgrade_hardknock, 1);
             SetGlobal(kv_global::status_nicotinerush, 1);
         },
         "ghost", 1, 3, 1, "ghost"},
        {"hard knock twice gives nothing", [](Combat&, QVObjectBase*) {
             SetGlobal(kv_global::upgrade_hardknock, 2);
             SetGlobal(kv_global::status_nicotinerush, 1);
         },
         "ghost", 1, 0, 1, "ghost"},
        {"allies, frenzy, dog and the custom card add their values",
         [](Combat&, QVObjectBase*) {
             SetGlobal(kv_global::ally_hiker, 1);
             SetGlobal(kv_global::status_bloodfrenzy, 2);
             SetGlobal(kv_global::ally_attackdog, 1);
             SetGlobal(kv_global::custMys_damagedealt, 3);
             SetGlobal(kv_global::item_acc_extradamage, 2);
             SetGlobal(kv_global::mystery_damage, 1);
         },
         "ghost", 1, 10, 1, "ghost"},
        {"second sight against a ghost", [](Combat&, QVObjectBase*) { SetGlobal(kv_global::upgrade_secondsight, 1); },
         "ghost", 1, 1, 1, "ghost"},
        {"the tutorial fight makes the ghost human: the cleaver cuts, second sight sees nothing",
         [](Combat& t, QVObjectBase*) {
             SetGlobal(kv_global::upgrade_secondsight, 1);
             SetGlobal(kv_global::item_eq_name, t.T(kv_self::trnsl_meatcleaver)[0]);
         },
         "ghost", 0, 1, 1, "human"},
        {"anatomy, the stalker's mask and the cleaver against a human",
         [](Combat& t, QVObjectBase*) {
             SetGlobal(kv_global::upgrade_anatomyclass, 1);
             SetGlobal(kv_global::item_acc_name, t.T(kv_self::trnsl_stalkersmask)[0]);
             SetGlobal(kv_global::item_eq_name, t.T(kv_self::trnsl_meatcleaver)[0]);
         },
         "human", 1, 3, 1, "human"},
        {"zeal once, core strength twice, the ritual's bonus",
         [](Combat&, QVObjectBase*) {
             SetGlobal(kv_global::upgrade_zeal, 1);
             SetGlobal(kv_global::upgrade_corestrength, 2);
             SetGlobal(kv_global::ritual_combat_bonus, 2);
         },
         "ghost", 1, 4, 1, "ghost"},
        {"zeal twice gives nothing", [](Combat&, QVObjectBase*) { SetGlobal(kv_global::upgrade_zeal, 2); }, "ghost", 1,
         0, 1, "ghost"},
        {"the faithless character of portrait 154",
         [](Combat&, QVObjectBase*) {
             SetGlobal(kv_global::char_portrait, 154);
             SetGlobal(kv_global::ruza_faith, -6);
         },
         "ghost", 1, 1, 1, "ghost"},
        {"portrait 154 at faith -5", [](Combat&, QVObjectBase*) {
             SetGlobal(kv_global::char_portrait, 154);
             SetGlobal(kv_global::ruza_faith, -5);
         },
         "ghost", 1, 0, 1, "ghost"},
        {"enemy 87 before the mystery's first two triggers",
         [](Combat& t, QVObjectBase* f) {
             Set(f, kv_self::my_card, t.T(kv_self::e87));
             SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 0, 0, 1}));
         },
         "eldritch", 1, 2, 1, "eldritch"},
        {"a copy of another enemy's texts is not enemy 87",
         [](Combat& t, QVObjectBase* f) {
             Set(f, kv_self::my_card, ArrayOf({t.T(kv_self::e87)[0]}));
             SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 0, 0, 1}));
         },
         "eldritch", 1, 0, 1, "eldritch"},
    };
    for (const Case& c : cases) {
        Baseline();
        QVObjectBase* f = Fight();
        Set(f, kv_self::enemy_type, c.type);
        c.set(*this, f);
        SetGlobal(kv_global::combat_tutorial, c.global_tutorial);
        Run(kiv_Script_newcombat_init, {}, f);
        EXPECT_NEAR(V(f, kv_self::extra_damage)[0].real(), c.bonus, 1e-9) << c.name;
        EXPECT_NEAR(V(f, kv_self::timemod_general).real(), c.general, 1e-9) << c.name;
        EXPECT_EQ(Text(V(f, kv_self::enemy_type)), c.type_after) << c.name;
        EXPECT_EQ(V(f, kv_self::combat_tutorial).real(), c.global_tutorial == 0 ? 1 : 0) << c.name;
        EXPECT_EQ(Global(kv_global::combat_tutorial).real(), 1) << c.name;
        EXPECT_TRUE(ScriptErrors().empty()) << c.name << ": " << ScriptErrors()[0];
    }
}

// A fight starts from its start values whatever an earlier fight on the
// same enemy left.
TEST_F(Combat, AFightStartsFromItsStartValues) {
    QVObjectBase* f = Fight();
    fight_start::Spoil(f);
    Run(kiv_Script_newcombat_init, {}, f);
    ASSERT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
    fight_start::Expect(f, "newcombat_init");
}

TEST_F(Combat, TheTimeMultipliersComeFromStatusesPerksAlliesAndTheBookStrap) {
    struct Case {
        const char* name;
        void (*set)(Combat&);
        double general, offensive, defensive, spiritual, support, slot_max;
    };
    const Case cases[] = {
        {"nothing", [](Combat&) {}, 1, 1, 1, 1, 1, 200},
        {"fame with five allies", [](Combat&) {
             SetGlobal(kv_global::upgrade_fame, 1);
             SetGlobal(kv_global::allies, 5);
         },
         1, 0.8, 0.8, 0.8, 0.8, 200},
        {"fame with thirty allies is not clamped", [](Combat&) {
             SetGlobal(kv_global::upgrade_fame, 1);
             SetGlobal(kv_global::allies, 30);
         },
         1, -0.2, -0.2, -0.2, -0.2, 200},
        {"the book strap with three books", [](Combat& t) {
             SetGlobal(kv_global::item_sml_name, t.T(kv_self::trnsl_bookstrap)[0]);
             SetGlobal(kv_global::item_books, 3);
         },
         0.7, 0.7, 0.7, 0.7, 0.7, 200},
        {"the book strap and the heart project", [](Combat& t) {
             SetGlobal(kv_global::item_sml_name, t.T(kv_self::trnsl_bookstrap)[0]);
             SetGlobal(kv_global::item_books, 3);
             kiv::Value dodo = Global(kv_global::dodo_effect);
             B("array_set", {dodo, 3, 1});
         },
         0.77, 0.77, 0.77, 0.77, 0.77, 200},
        {"nicotine rush wins over withdrawal; swimmer and adrenaline speed offence", [](Combat&) {
             SetGlobal(kv_global::status_nicotinerush, 1);
             SetGlobal(kv_global::status_nicotinewithdrawal, 1);
             SetGlobal(kv_global::upgrade_fastswimmer, 1);
             SetGlobal(kv_global::upgrade_adrenaline, 1);
         },
         1, 0.9 * 0.85 * 0.85, 0.9, 0.9, 0.9, 200},
        {"withdrawal, drenched, ringing ears and Masako", [](Combat&) {
             SetGlobal(kv_global::status_nicotinewithdrawal, 1);
             SetGlobal(kv_global::status_drenched, 1);
             SetGlobal(kv_global::status_ringingears, 1);
             SetGlobal(kv_global::ally_masako, 1);
         },
         1.2 * 0.85, 1.2 * 0.85 * 1.2 * 1.1, 1.2 * 0.85 * 1.2, 1.2 * 0.85 * 1.2, 1.2 * 0.85 * 1.2, 200},
        {"the slots' own factors and the start bonus", [](Combat&) {
             SetGlobal(kv_global::timemod_offensive_slotc, 0.5);
             SetGlobal(kv_global::startbonus_combatspeed, 0.8);
             SetGlobal(kv_global::timemod_spiritual_slotb, 0.5);
             SetGlobal(kv_global::timemod_spiritual_slotc, 0.9);
         },
         1, 0.4, 1, 0.45, 1, 200},
        {"a weird lump and a collapsed lung", [](Combat&) {
             SetGlobal(kv_global::status_weirdlump, 1);
             SetGlobal(kv_global::status_collapsedlung, 1);
         },
         1, 1, 1, 1, 1, 160},
    };
    for (const Case& c : cases) {
        Baseline();
        c.set(*this);
        QVObjectBase* f = Fight();
        EXPECT_NEAR(V(f, kv_self::timemod_general).real(), c.general, 1e-9) << c.name;
        EXPECT_NEAR(V(f, kv_self::action_offensive).real(), c.offensive, 1e-9) << c.name;
        EXPECT_NEAR(V(f, kv_self::action_defensive).real(), c.defensive, 1e-9) << c.name;
        EXPECT_NEAR(V(f, kv_self::action_spiritual).real(), c.spiritual, 1e-9) << c.name;
        EXPECT_NEAR(V(f, kv_self::action_support).real(), c.support, 1e-9) << c.name;
        EXPECT_EQ(V(f, kv_self::slot_max).real(), c.slot_max) << c.name;
        EXPECT_TRUE(ScriptErrors().empty()) << c.name << ": " << ScriptErrors()[0];
    }
}

TEST_F(Combat, TheStartsEffectsOnThePlayerComeInOrder) {
    // Two custom cards of the mystery: A's pairs raise doom and experience,
    // B's take a point of reason and give one of stamina back.
    kiv::Value row = B("array_create", {92, 0});
    B("array_set", {row, 84, "combat_doom"});
    B("array_set", {row, 85, 2});
    B("array_set", {row, 86, "combat_exp"});
    B("array_set", {row, 87, 5});
    B("array_set", {row, 88, "combat_reason"});
    B("array_set", {row, 89, 1});
    B("array_set", {row, 90, "combat_stamina"});
    B("array_set", {row, 91, -1});
    kiv::Value mysteries = B("array_create", {4, 0});
    B("array_set", {mysteries, 3, row});
    SetGlobal(kv_global::custom_mystery, mysteries);
    SetGlobal(kv_global::cusMys_id, 3);
    for (const char* name : {"CARD_AAA", "CARD_AAA", "CARD_BBB", "OTHER"}) {
        QVObjectBase* s = Make(kv_object::o_status_small, 0, 0);
        ASSERT_NE(s, nullptr);
        Set(s, kv_self::spell_name, name);
    }
    SetGlobal(kv_global::body, 3);
    SetGlobal(kv_global::status_fearful, 1);
    SetGlobal(kv_global::status_masochistic, 1);
    SetGlobal(kv_global::sanity, 5);
    // The December texts name the mask; their table is not filled here.
    Set(transl_, kv_self::trnsl_funnymask, ArrayOf({"FUNNY MASK"}));
    SetGlobal(kv_global::item_acc_name, "FUNNY MASK");
    errors().clear();
    Fight();
    // Card A twice: doom +4, experience +10; card B once: reason 5 -> 4,
    // stamina 3 -> 4.
    EXPECT_EQ(Global(kv_global::doom).real(), 14);
    EXPECT_EQ(Global(kv_global::experience).real(), 10);
    // The funny mask, after fearful (-1) and masochistic (+1): reason 4 is
    // not below stamina 4, so a stamina point comes back.
    EXPECT_EQ(Global(kv_global::sanity).real(), 4);
    EXPECT_EQ(Global(kv_global::body).real(), 5);
    std::vector<std::string> logged = Logged();
    std::vector<std::string> expected = {Text(T(kv_self::trnsl_fearful)[3]), Text(T(kv_self::trnsl_masochistic)[3])};
    std::vector<std::string> tail(logged.end() - std::min<size_t>(logged.size(), 2), logged.end());
    EXPECT_EQ(tail, expected);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(Combat, TheEnemyRecordScalesWithTheRunAndNeverHitsForLessThanOne) {
    struct Case {
        const char* name;
        double damage;  // the table's damage per hit
        const char* type;
        void (*set)();
        double health, power, temp_damage;
    };
    const Case cases[] = {
        {"nothing", 2, "ghost", [] {}, 10, 20, 2},
        {"three mysteries", 2, "ghost", [] { SetGlobal(kv_global::mysteries, 3); }, 14, 20, 3},
        {"five mysteries", 2, "ghost", [] { SetGlobal(kv_global::mysteries, 5); }, 16, 20, 3},
        {"six mysteries keep the bonuses of five", 2, "ghost", [] { SetGlobal(kv_global::mysteries, 6); }, 16, 20, 3},
        {"carvings past the damage: at least 1", 1, "ghost",
         [] { SetGlobal(kv_global::ritual_protectivecarvings, 2); }, 10, 20, 1},
        {"difficulty 3 adds one before the softenings", 2, "ghost", [] { SetGlobal(kv_global::difficulty, 3); }, 10, 20,
         3},
        {"difficulty 4 takes one last", 2, "ghost", [] { SetGlobal(kv_global::difficulty, 4); }, 10, 20, 1},
        {"softenings stop at 1", 3, "ghost",
         [] {
             kiv::Value dodo = Global(kv_global::dodo_effect);
             B("array_set", {dodo, 0, 1});
             SetGlobal(kv_global::ally_kana, 1);
             SetGlobal(kv_global::backstory, 8);
             SetGlobal(kv_global::difficulty, 4);
         },
         10, 20, 1},
        {"a stalker twice and the handcuffs against a human", 2, "human",
         [] {
             SetGlobal(kv_global::status_stalker, 2);
             SetGlobal(kv_global::item_handcuffs, 1);
             SetGlobal(kv_global::townstatus_bloodmoon, 3);
         },
         10, 28, 3},
        {"the same against a ghost: only the blood moon", 2, "ghost",
         [] {
             SetGlobal(kv_global::status_stalker, 2);
             SetGlobal(kv_global::item_handcuffs, 1);
             SetGlobal(kv_global::townstatus_bloodmoon, 3);
         },
         10, 23, 2},
        {"god 2, burns, a frenzy of one and the custom setting", 2, "ghost",
         [] {
             SetGlobal(kv_global::chosen_god, 2);
             SetGlobal(kv_global::status_burn, 2);
             SetGlobal(kv_global::status_bloodfrenzy, 1);
             SetGlobal(kv_global::custMys_damagereceive, 1);
         },
         10, 20, 7},
    };
    for (const Case& c : cases) {
        Baseline();
        SetGlobal(kv_global::lighthouse_enemy, ArrayOf({"", "", "", "", "", ""}));
        SetRow(1, 10, 20, c.damage, c.type);
        c.set();
        QVObjectBase* f = TableEnemy(1, kv_self::e01, kv_self::e01_setup, kv_self::e01_telegraph,
                                     {true, false, 724, "injury"});
        EXPECT_EQ(V(f, kv_self::enemy_health).real(), c.health) << c.name;
        EXPECT_EQ(V(f, kv_self::enemy_power).real(), c.power) << c.name;
        EXPECT_EQ(V(f, kv_self::temp_damage).real(), c.temp_damage) << c.name;
        EXPECT_EQ(V(f, kv_self::enemy_penalty)[0][0].real(), c.temp_damage) << c.name;
        EXPECT_EQ(Text(V(f, kv_self::dealt_type)), "injury") << c.name;
        EXPECT_TRUE(ScriptErrors().empty()) << c.name << ": " << ScriptErrors()[0];
    }
}

TEST_F(Combat, TheRecordsArgumentsAndTheLighthouseList) {
    // Three arguments: the card is not stored.
    QVObjectBase* f = TableEnemy(1, kv_self::e01, kv_self::e01_setup, kv_self::e01_telegraph, {true, true, 724});
    EXPECT_EQ(Dump(f, {N(dealt_status), N(dealt_type), N(enemy_telegraph)}),
              "dealt_status= dealt_type=nothing enemy_telegraph=" + Text(T(kv_self::e01_telegraph)[0]));
    // A full list keeps its five names.
    SetGlobal(kv_global::lighthouse_enemy, ArrayOf({"", "a", "b", "c", "d", "e"}));
    TableEnemy(1, kv_self::e01, kv_self::e01_setup, kv_self::e01_telegraph, {true, true});
    EXPECT_EQ(Text(Global(kv_global::lighthouse_enemy)), "[ \"\",\"a\",\"b\",\"c\",\"d\",\"e\" ]");
    // Enemy 87 before the mystery's fourth trigger hits for one less.
    SetRow(87, 10, 20, 3, "eldritch");
    f = TableEnemy(87, kv_self::e87, kv_self::e87_setup, kv_self::e87_telegraph, {true, true});
    EXPECT_EQ(V(f, kv_self::temp_damage).real(), 3);
    SetGlobal(kv_global::mystery_trigger, ArrayOf({0, 1, 1, 0}));
    f = TableEnemy(87, kv_self::e87, kv_self::e87_setup, kv_self::e87_telegraph, {true, true});
    EXPECT_EQ(V(f, kv_self::temp_damage).real(), 2);
    // A row the table lacks is the runtime's error, not a crash.
    TableEnemy(400, kv_self::e01, kv_self::e01_setup, kv_self::e01_telegraph, {true, true});
    ASSERT_FALSE(ScriptErrors().empty());
    EXPECT_NE(ScriptErrors()[0].find("index out of bounds"), std::string::npos) << ScriptErrors()[0];
}

TEST_F(Combat, TheOlderRecordScriptsFillTheRecordFromTheTableOrTheirArguments) {
    struct Case {
        double mysteries, burn, kana, damage;
        double health, temp_damage;
    };
    const Case cases[] = {
        {3, 0, 0, 1, 14, 2}, {5, 0, 0, 1, 16, 2}, {6, 0, 0, 1, 16, 2}, {0, 2, 0, 1, 10, 3},
        {0, 0, 1, 2, 10, 1}, {0, 0, 1, 1, 10, 1}, {0, 0, 1, 1.5, 10, 0.5},
    };
    for (const Case& c : cases) {
        SetRow(33, 10, 20, c.damage, "construct");
        SetGlobal(kv_global::mysteries, c.mysteries);
        SetGlobal(kv_global::status_burn, c.burn);
        SetGlobal(kv_global::ally_kana, c.kana);
        QVObjectBase* f = Fight();
        Set(f, kv_self::my_number, 33);
        Set(f, kv_self::my_card_setup, T(kv_self::e33_setup));
        Run(kiv_Script_newcombat_enemyinit, {}, f);
        EXPECT_EQ(V(f, kv_self::enemy_health).real(), c.health) << c.mysteries << " " << c.damage;
        EXPECT_DOUBLE_EQ(V(f, kv_self::temp_damage).real(), c.temp_damage) << c.mysteries << " " << c.damage;
        EXPECT_EQ(Text(V(f, kv_self::enemy_penalty)), "[ [ " + Text(V(f, kv_self::temp_damage)) + ",\"DOOM\" ],[ 0,\"STA\" ] ]");
    }
    QVObjectBase* f = Fight();
    Set(f, kv_self::my_number, 33);
    // Five hit texts: the warnings are written undefined.
    Set(f, kv_self::enemy_telegraph, "old");
    Run(kiv_Script_newcombat_hits, {"a", "b", "c", "d", "e"}, f);
    EXPECT_EQ(Dump(f, {N(monster_hit01), N(monster_hit05), N(enemy_telegraph), N(enemy_telegraph_fake)}),
              "monster_hit01=a monster_hit05=e enemy_telegraph=undefined enemy_telegraph_fake=undefined");
    // The penalty array is kept whole; its row 0 takes the damage and kind.
    kiv::Value penalty = ArrayOf({ArrayOf({9, "X", "kept"}), ArrayOf({4, "REA"})});
    Run(kiv_Script_newcombat_enemyinit_ext, {"N", "ghost", "I", 11, penalty, 12, 2, "STA"}, f);
    EXPECT_EQ(Dump(f, {N(enemy_name), N(enemy_type), N(enemy_intro), N(enemy_health), N(enemy_power),
                       N(enemy_penalty)}),
              "enemy_name=N enemy_type=ghost enemy_intro=I enemy_health=11 enemy_power=12 "
              "enemy_penalty=[ [ 2,\"STA\",\"kept\" ],[ 4,\"REA\" ] ]");
    // The reward from the table with no arguments; the two kinds stay equal.
    Run(kiv_Script_newcombat_reward_ext, {}, f);
    EXPECT_EQ(Dump(f, {N(enemy_exp), N(enemy_reward), N(enemy_reward_type), N(enemy_reward_name)}),
              "enemy_exp=10 enemy_reward=undefined enemy_reward_type=undefined enemy_reward_name=undefined");
    Run(kiv_Script_newcombat_reward, {7, "item", "KNIFE", 31}, f);
    EXPECT_EQ(Dump(f, {N(enemy_exp), N(enemy_reward), N(enemy_reward_type), N(enemy_reward_name),
                       N(enemy_reward_image)}),
              "enemy_exp=7 enemy_reward=item enemy_reward_type=item enemy_reward_name=KNIFE enemy_reward_image=31");
    Run(kiv_Script_newcombat_skill, {"S", "B"}, f);
    Run(kiv_Script_newcombat_status, {724, "injury"}, f);
    EXPECT_EQ(Dump(f, {N(monster_skill_name), N(enemy_bio), N(dealt_status), N(dealt_type)}),
              "monster_skill_name=S enemy_bio=B dealt_status=724 dealt_type=injury");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(Combat, SkillsAndTheRewardAreChosenAtSetUp) {
    struct Skill {
        const VariableRef* setup;
        double gender, portrait;
        const char* kind;
        double can_run;
        bool logs;
    };
    const Skill skills[] = {
        {&kv_self::e20_setup, 0, 150, "STA", 1, false}, {&kv_self::e20_setup, 1, 150, "ALL", 1, true},
        {&kv_self::e20_setup, 0, 155, "ALL", 1, true},  {&kv_self::e17_setup, 1, 155, "STA", 0, false},
        {&kv_self::e01_setup, 1, 155, "STA", 1, false},
    };
    for (const Skill& s : skills) {
        SetGlobal(kv_global::character_gender, s.gender);
        SetGlobal(kv_global::char_portrait, s.portrait);
        QVObjectBase* f = Fight();
        Set(f, kv_self::monster_skill_name, T(*s.setup)[2]);
        Set(f, kv_self::can_run, true);
        Set(f, kv_self::enemy_penalty, ArrayOf({ArrayOf({1, "STA"})}));
        size_t before = Logged().size();
        Run(kiv_Script_newcombat_init_skills, {}, f);
        EXPECT_EQ(Text(V(f, kv_self::enemy_penalty)[0][1]), s.kind) << s.gender << " " << s.portrait;
        EXPECT_EQ(V(f, kv_self::can_run).real(), s.can_run);
        std::vector<std::string> logged = Logged();
        EXPECT_EQ(logged.size(), before + (s.logs ? 1 : 0));
        if (s.logs && !logged.empty()) {
            EXPECT_EQ(logged.back(), Text(T(kv_self::e20)[8]));
        }
    }
    struct Reward {
        double dog, pickpocket;
        const char* name;
    };
    for (const Reward& r : {Reward{0, 0, "FIRST"}, Reward{1, 0, "SECOND"}, Reward{0, 1, "SECOND"},
                            Reward{1, 1, "SECOND"}}) {
        SetGlobal(kv_global::ally_dog, r.dog);
        SetGlobal(kv_global::upgrade_pickpocket, r.pickpocket);
        QVObjectBase* f = Fight();
        Set(f, kv_self::my_number, 1);
        Run(kiv_Script_newcombat_rewardsystem, {"item", "FIRST", 159, "item", "SECOND", 312}, f);
        EXPECT_EQ(Text(V(f, kv_self::enemy_reward_name)), r.name) << r.dog << " " << r.pickpocket;
        EXPECT_EQ(V(f, kv_self::enemy_reward_image).real(), std::string(r.name) == "FIRST" ? 159 : 312);
        EXPECT_EQ(V(f, kv_self::enemy_exp).real(), 10);
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(Combat, LayersSwapOnTheirIntervalAndAModEnemysArtByThreeAStep) {
    QVObjectBase* f = Fight();
    Set(f, kv_self::custom, false);
    // Intervals 1, 3 and 0: every step, every third, never.
    Run(kiv_Script_newcombat_sprite, {1, 2, 1, 3, 4, 3, 5, 6, 0}, f);
    std::string shown;
    for (int step = 1; step <= 6; ++step) {
        for (int l = 0; l < 3; ++l) Run(kiv_Script_newcombat_steptimer, {l}, f);
        for (int l = 0; l < 3; ++l) shown += Text(V(f, kv_self::enemy_sprite)[l][3]);
        shown += " ";
    }
    EXPECT_EQ(shown, "235 135 245 145 245 135 ");
    // A picture that is neither A nor B swaps to A.
    kiv::Value table = V(f, kv_self::enemy_sprite);
    B("array_set", {table[0], 3, 9});
    Run(kiv_Script_newcombat_steptimer, {0}, f);
    EXPECT_EQ(V(f, kv_self::enemy_sprite)[0][3].real(), 1);
    // The special picture's own row; the short form leaves rows 1 and 2.
    Run(kiv_Script_newcombat_specialsprite_ext, {7, 8, 2, 0, 0, 30, 0, 0, 30}, f);
    Run(kiv_Script_newcombat_specialsprite, {10, 11, 1}, f);
    EXPECT_EQ(Text(V(f, kv_self::enemy_specialsprite)), "[ [ 10,11,1,10 ],[ 0,0,30,0 ],[ 0,0,30,0 ] ]");
    EXPECT_EQ(Text(V(f, kv_self::specialsprite_timer)), "[ 1,30,30 ]");
    Run(kiv_Script_newcombat_specialsteptimer, {0}, f);
    EXPECT_EQ(V(f, kv_self::enemy_specialsprite)[0][3].real(), 11);

    // A mod enemy: art interval 30, three calls a step: a swap every 10 steps.
    QVObjectBase* m = Fight();
    Set(m, kv_self::custom, true);
    Set(m, kv_self::enemy_health, 5);
    Set(m, kv_self::numb, 2);
    Set(m, kv_self::my_art01, 500);
    Set(m, kv_self::my_art02, 501);
    Set(m, kv_self::custom_art, 500);
    Set(m, kv_self::freq_saved, 30);
    kiv::Value row = B("array_create", {18, 0});
    B("array_set", {row, 17, 30});
    Set(m, kv_self::custom_fanevent, ArrayOf({0, 0, row}));
    std::vector<int> swaps;
    for (int step = 1; step <= 25; ++step) {
        kiv::Value before = V(m, kv_self::custom_art);
        for (int l = 0; l < 3; ++l) Run(kiv_Script_newcombat_steptimer, {l}, m);
        Run(kiv_Script_newcombat_specialsteptimer, {0}, m);
        if (!Eq(before, V(m, kv_self::custom_art))) swaps.push_back(step);
    }
    EXPECT_EQ(swaps, (std::vector<int>{10, 20}));
    // At 0 health its art and countdown stay.
    Set(m, kv_self::enemy_health, 0);
    kiv::Value art = V(m, kv_self::custom_art), left = V(m, kv_self::custom_fanevent)[2][17];
    for (int l = 0; l < 30; ++l) Run(kiv_Script_newcombat_steptimer, {l % 3}, m);
    EXPECT_EQ(V(m, kv_self::custom_art).real(), art.real());
    EXPECT_EQ(V(m, kv_self::custom_fanevent)[2][17].real(), left.real());
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(Combat, TheEnemyIsDrawnFromTheLayersItsStateShows) {
    rec::Record("draw_sprite", false, 0);
    rec::Record("draw_sprite_part", false, 0);
    struct Case {
        const char* name;
        void (*set)(Combat&, QVObjectBase*);
        std::vector<std::string> draws;
    };
    const Case cases[] = {
        {"three layers", [](Combat&, QVObjectBase*) {},
         {"draw_sprite 105 12 4 0", "draw_sprite 105 20 0 0", "draw_sprite 105 30 0 0"}},
        {"a strong attack shows the special picture instead of layer 1",
         [](Combat&, QVObjectBase* f) { Set(f, kv_self::enemy_strongattack, 1); },
         {"draw_sprite 105 40 4 0", "draw_sprite 105 20 0 0", "draw_sprite 105 30 0 0"}},
        {"a fallen enemy loses layer 1", [](Combat&, QVObjectBase* f) { Set(f, kv_self::enemy_health, 0); },
         {"draw_sprite 105 20 0 0", "draw_sprite 105 30 0 0"}},
        {"a fallen second enemy loses layer 2",
         [](Combat&, QVObjectBase* f) {
             Set(f, kv_self::second_enemy, true);
             Set(f, kv_self::s_enemy_health, 0);
         },
         {"draw_sprite 105 12 4 0", "draw_sprite 105 30 0 0"}},
        {"a living second enemy keeps it, a layer flies",
         [](Combat&, QVObjectBase* f) {
             Set(f, kv_self::second_enemy, true);
             Set(f, kv_self::s_enemy_health, 0.5);
             B("array_set", {V(f, kv_self::flyy), 3, -8});
         },
         {"draw_sprite 105 12 4 0", "draw_sprite 105 20 0 0", "draw_sprite 105 30 0 -8"}},
        {"a mod enemy is its art alone", [](Combat&, QVObjectBase* f) {
             Set(f, kv_self::custom, true);
             Set(f, kv_self::custom_art, 77);
             B("array_set", {V(f, kv_self::flyy), 1, -4});
         },
         {"draw_sprite 77 0 4 -4"}},
        {"enemy 75 is the character's face", [](Combat& t, QVObjectBase* f) {
             Set(f, kv_self::my_card, t.T(kv_self::e75));
             Set(f, kv_self::my_face, 3);
         },
         {"draw_sprite_part 302 3 0 0 233 184 251 0"}},
    };
    for (const Case& c : cases) {
        QVObjectBase* f = Fight();
        Run(kiv_Script_newcombat_sprite, {12, 13, 17, 20, 21, 30, 30, 31, 30}, f);
        Run(kiv_Script_newcombat_specialsprite_ext, {40, 41, 15, 0, 0, 30, 0, 0, 30}, f);
        Run(kiv_Script_newcombat_move, {4, 5, 20}, f);
        Run(kiv_Script_newcombat_move_layer2, {0, 0, 20}, f);
        Set(f, kv_self::flyy, ArrayOf({0, 0, 0, 0}));
        Set(f, kv_self::xx3now, 0);
        Set(f, kv_self::enemy_health, 3);
        c.set(*this, f);
        rec::Calls().clear();
        Run(kiv_Script_combat_drawenemy, {}, f);
        EXPECT_EQ(rec::Calls(), c.draws) << c.name;
    }
    // A rippling layer 1 keeps to the top while it flies.
    QVObjectBase* f = Fight();
    Run(kiv_Script_newcombat_sprite, {12, 13, 17, 20, 21, 30, 30, 31, 30}, f);
    Set(f, kv_self::flyy, ArrayOf({0, -16, 0, 0}));
    Set(f, kv_self::enemy_health, 3);
    Set(f, kv_self::xx1now, 0);
    Set(f, kv_self::xx2now, 0);
    Set(f, kv_self::xx3now, 0);
    B("array_set", {V(f, kv_self::wave), 1, true});
    rec::Calls().clear();
    Run(kiv_Script_combat_drawenemy, {}, f);
    for (const std::string& call : rec::Calls()) EXPECT_EQ(call.find("-16"), std::string::npos) << call;
    EXPECT_NE(rec::Calls().front().find("draw_sprite_part 105 12"), std::string::npos) << rec::Calls().front();

    // The type icons.
    struct Icon {
        const char* type;
        int icon;
    };
    for (const Icon& i : {Icon{"human", 6}, Icon{"monster", 9}, Icon{"eldritch", 7}, Icon{"ghost", 8},
                          Icon{"vampire", 36}, Icon{"athyola", 35}, Icon{"undead", 11}, Icon{"plant", 152},
                          Icon{"circle", 59}, Icon{"construct", 7}, Icon{"doll", 7}, Icon{"", 7}}) {
        Set(f, kv_self::enemy_type, i.type);
        rec::Calls().clear();
        Run(kiv_Script_combat_enemytype, {}, f);
        EXPECT_EQ(rec::Calls(), std::vector<std::string>{"draw_sprite 0 " + std::to_string(i.icon) + " 3 4"}) << i.type;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(Combat, TheIntroWaitsForItsClickThenStartsTheFight) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    rec::Record("audio_sound_gain");
    rec::Record("audio_play_sound");
    QVObjectBase* f = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
    ASSERT_NE(f, nullptr);
    SetGlobal(kv_global::item_acc_name, T(kv_self::trnsl_camera)[0]);
    SetGlobal(kv_global::item_eq_name, T(kv_self::trnsl_policerevolver)[0]);
    SetGlobal(kv_global::sfxvolume_ini, 0.5);
    SetGlobal(kv_global::volume_ini, 0.25);
    auto click = [&] {
        Mouse(256, 144, true);
        kiv_Object_parent_newcombat_Draw_0(f, f);
        Mouse(256, 144, false);
    };
    // An open item card or level-up screen keeps the panel waiting.
    for (int32_t blocker : {kv_object::o_item, kv_object::o_cardupgrade}) {
        ASSERT_NE(Make(blocker, 0, 0), nullptr);
        click();
        EXPECT_EQ(V(f, kv_self::intro).real(), 0) << blocker;
        B("instance_destroy", {blocker});
    }
    int curtains = Count(kv_object::o_curtain_big);
    size_t before = Logged().size();
    rec::Calls().clear();
    click();
    EXPECT_EQ(V(f, kv_self::intro).real(), 1);
    EXPECT_EQ(Count(kv_object::o_curtain_big), curtains + 1);
    std::vector<std::string> all = Logged();
    std::vector<std::string> logged(all.begin() + before, all.end());
    EXPECT_EQ(logged, (std::vector<std::string>{Text(T(kv_self::trnsl_camera)[4]),
                                                Text(T(kv_self::trnsl_policerevolver)[5])}));
    // Sound 30 set to 80% of the effects volume after it starts; the
    // mystery's music silenced and the combat music raised at once.
    std::vector<std::string> expected = {"audio_play_sound 61 1 0",    "audio_sound_gain 61 0.50 0",
                                         "audio_play_sound 30 1 0",    "audio_sound_gain 30 0.50 0",
                                         "audio_sound_gain 30 0.40 0", "audio_sound_gain 56 0 0",
                                         "audio_sound_gain 56 0.25 0"};
    std::vector<std::string> sounds;
    for (const std::string& call : rec::Calls())
        if (call.rfind("audio_", 0) == 0) sounds.push_back(call);
    ASSERT_GE(sounds.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(sounds.begin(), sounds.begin() + expected.size()), expected);
    EXPECT_TRUE(HasLine("[modding]: mystery volume - 0 / combat volume - 0.25"));
    // Enemy 59: the mystery's music fades, its own alarm starts its music.
    QVObjectBase* evil = Fight();
    Set(evil, kv_self::active, 1);
    Set(evil, kv_self::my_card, T(kv_self::e59));
    Set(evil, kv_self::enemy_intro, "...");
    Lines().clear();
    rec::Calls().clear();
    Mouse(256, 144, true);
    Run(kiv_Script_combat_intro, {}, evil);
    Mouse(256, 144, false);
    EXPECT_EQ(Alarm(evil, 3), 1);
    EXPECT_TRUE(rec::Called("audio_sound_gain 56 0 15"));
    EXPECT_FALSE(HasLine("[modding]"));
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(Combat, AfterTheIntroTheScreenShowsTheFightWhoseWayOutIsAFlight) {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    QVObjectBase* f = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
    ASSERT_NE(f, nullptr);
    Set(f, kv_self::intro, 1);
    Set(f, kv_self::enemy_health, -3);
    rec::Record("draw_sprite");
    Mouse(10, 10, false);
    kiv_Object_parent_newcombat_Draw_0(f, f);
    EXPECT_EQ(V(f, kv_self::enemy_health).real(), 0);
    EXPECT_TRUE(rec::Called("draw_sprite 104 0 0 0"));
    // With the enemy standing, the fight's own screen.
    Set(f, kv_self::enemy_health, 10);
    kiv_Object_parent_newcombat_Draw_0(f, f);
    // A tab's press chooses its category and keeps the fight.
    Mouse(340, 238, true);
    kiv_Object_parent_newcombat_Draw_0(f, f);
    Mouse(340, 238, false);
    EXPECT_EQ(V(f, kv_self::style).real(), 3);
    EXPECT_EQ(Count(kv_object::nenm_001_ribcagewoman), 1);
    // A press on the picture keeps it; the way out is a move: a flight ends
    // the fight without its reward.
    Mouse(100, 100, true);
    kiv_Object_parent_newcombat_Draw_0(f, f);
    Mouse(100, 100, false);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::nenm_001_ribcagewoman), 1);
    SetGlobal(kv_global::shadows, 1);
    Run(kiv_Script_combat_action, {"ESCAPE"}, f);
    EXPECT_EQ(V(f, kv_self::enemy_run).real(), 1);
    EXPECT_EQ(V(f, kv_self::enemy_health).real(), 0);
    // An inactive fight draws nothing and keeps its healths.
    QVObjectBase* idle = Fight();
    Set(idle, kv_self::active, 0);
    Set(idle, kv_self::enemy_health, -3);
    rec::Calls().clear();
    kiv_Object_parent_newcombat_Draw_0(idle, idle);
    EXPECT_TRUE(rec::Calls().empty());
    EXPECT_EQ(V(idle, kv_self::enemy_health).real(), -3);
}

TEST_F(Combat, TheTabsOfferWhatTheTutorialAndTheEnemyAllow) {
    rec::Record("draw_sprite", false, 0);
    struct Case {
        const char* name;
        double tutorial, special;
        const char* pressable;  // the tabs a press reaches, "1234"
        std::vector<std::string> sprites;
        bool anchors;
    };
    const Case cases[] = {
        {"first tutorial stage", 1, 0, "1",
         {"draw_sprite 253 0 465 207", "draw_sprite 253 0 486 207", "draw_sprite 253 0 444 228",
          "draw_sprite 253 0 486 228", "draw_sprite 253 0 444 249", "draw_sprite 253 0 444 249",
          "draw_sprite 253 0 465 249", "draw_sprite 253 0 486 249"},
         false},
        {"second tutorial stage", 2, 0, "12", {"draw_sprite 241 5 310 204"}, false},
        {"a normal fight", 0, 0, "1234", {}, true},
        {"third stage is a normal fight", 3, 0, "1234", {}, true},
        {"special-move code 5", 0, 5, "2", {"draw_sprite 241 7 310 204"}, true},
    };
    const int centres[4][2] = {{320, 218}, {339, 218}, {320, 237}, {339, 237}};
    for (const Case& c : cases) {
        QVObjectBase* f = Fight();
        Set(f, kv_self::combat_tutorial, c.tutorial);
        B("array_set", {V(f, kv_self::combat_specialmoves), 0, c.special});
        std::string pressable;
        for (int k = 0; k < 4; ++k) {
            Set(f, kv_self::style, 9);
            Set(f, kv_self::num, 4);
            Set(f, kv_self::thing_pressed, "");
            rec::Calls().clear();
            Mouse(centres[k][0], centres[k][1], true);
            Run(kiv_Script_combat_styles, {}, f);
            Mouse(centres[k][0], centres[k][1], false);
            if (V(f, kv_self::style).real() == k) {
                pressable += std::to_string(k + 1);
                EXPECT_EQ(V(f, kv_self::num).real(), 0) << c.name;
                EXPECT_EQ(Text(V(f, kv_self::thing_pressed)), "") << c.name;
            } else {
                EXPECT_EQ(V(f, kv_self::style).real(), 9) << c.name << " tab " << k + 1;
            }
            std::vector<std::string> sprites;
            for (const std::string& call : rec::Calls())
                if (call.rfind("draw_sprite 253", 0) == 0 || call.rfind("draw_sprite 241", 0) == 0)
                    sprites.push_back(call);
            EXPECT_EQ(sprites, c.sprites) << c.name;
        }
        // In gamepad mode the shoulder buttons lead to the tabs, all four.
        SetGlobal(kv_global::device, 0);
        Set(f, kv_self::button_gamepad, kiv::Value());
        Run(kiv_Script_combat_styles, {}, f);
        SetGlobal(kv_global::device, 99);
        kiv::Value pads = V(f, kv_self::button_gamepad);
        EXPECT_EQ(Text(pads), c.anchors ? "[ 32775,32776,32773,32774 ]" : "undefined") << c.name;
        EXPECT_EQ(pressable, c.pressable) << c.name;
        B("instance_destroy", {kv_object::parent_newcombat});
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(Combat, TheTutorialPanelShowsItsStageAndBlinksItsMarks) {
    rec::Record("draw_sprite", false, 0);
    rec::Record("draw_sprite_ext", false, 0);
    QVObjectBase* f = Fight();
    struct Case {
        double stage, show;
        std::vector<std::string> sprites;
    };
    const Case cases[] = {
        {1, 0, {"draw_sprite 187 1 -5 0"}},
        {1, 1,
         {"draw_sprite 187 1 -5 0", "draw_sprite_ext 75 0 219 160 5 5 0 16777215 1",
          "draw_sprite_ext 75 0 205 140 15 5 0 16777215 1"}},
        {2, 1, {"draw_sprite 187 2 -5 0"}},
        {3, 0, {"draw_sprite 187 3 -5 0"}},
        {0, 1, {}},
        {4, 1, {}},
    };
    for (const Case& c : cases) {
        Set(f, kv_self::combat_tutorial, c.stage);
        Set(f, kv_self::extra_show, c.show);
        rec::Calls().clear();
        Lines().clear();
        Run(kiv_Script_combat_draw_tutorial, {}, f);
        EXPECT_EQ(rec::Calls(), c.sprites) << c.stage << " " << c.show;
    }
    // The turn planner empties rows 1 to 8 and keeps row 0.
    Set(f, kv_self::slot, ArrayOf({"kept", ArrayOf({30, "KICK"}), ArrayOf({20, "PUNCH", "x"})}));
    Set(f, kv_self::turn_active, true);
    Run(kiv_Script_combatsequence_init, {}, f);
    EXPECT_EQ(Text(V(f, kv_self::slot)), "[ \"kept\",[ 0,\"\" ],[ 0,\"\",\"x\" ],[ 0,\"\" ],[ 0,\"\" ],[ 0,\"\" ],[ 0,\"\" ],[ 0,\"\" ],[ 0,\"\" ] ]");
    EXPECT_EQ(Text(B("typeof", {V(f, kv_self::turn_active)})), "bool");
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(Combat, TheRitualReadoutShowsOnlyInDebugMode) {
    rec::Record("draw_text", false, 0);
    rec::Record("draw_text_ext", false, 0);
    QVObjectBase* f = Fight();
    B("array_set", {V(f, kv_self::temp_ritual), 2, 7});
    // The ritual state as the rituals leave it: five stages of the first row.
    SetGlobal(kv_global::ritual, ArrayOf({ArrayOf({1, 0, 0, 0, 0, 0}), ArrayOf({false})}));
    struct Case {
        double debug, style;
        bool ritual, damage;
    };
    for (const Case& c : {Case{0, 3, false, false}, Case{2, 3, false, false}, Case{1, 0, false, true},
                          Case{1, 3, true, true}}) {
        SetGlobal(kv_global::debug, c.debug);
        Set(f, kv_self::style, c.style);
        rec::Calls().clear();
        Run(kiv_Script_combat_debugritual, {}, f);
        bool ritual = false, damage = false;
        for (const std::string& call : rec::Calls()) {
            ritual = ritual || call.find("ritual 1 00\r\n\tritual 0 01\r\n\tritual 0 10/0\r\n\tritual 0 20/7") !=
                                   std::string::npos;
            damage = damage || call.find("extra_damage[0] 0\r\n\tpatient killed 0") != std::string::npos;
        }
        EXPECT_EQ(ritual, c.ritual) << c.debug << " " << c.style;
        EXPECT_EQ(damage, c.damage) << c.debug << " " << c.style;
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(Combat, APopUpStaysUntilItsCloseButtonIsPressed) {
    rec::Record("audio_play_sound");
    struct Case {
        int32_t object;
        void (*draw)(QVObjectBase*, QVObjectBase*);
        int cx, cy;
    };
    for (const Case& c : {Case{kv_object::o_combatmessage_big, kiv_Object_o_combatmessage_big_Draw_0, 500, 177},
                          Case{kv_object::o_combat_message, kiv_Object_o_combat_message_Draw_0, 500, 179}}) {
        rec::Calls().clear();
        QVObjectBase* p = Make(c.object, 0, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(rec::Calls(), std::vector<std::string>{"audio_play_sound 26 1 0"});
        Set(p, kv_self::my_text, "a#b");
        Set(p, kv_self::my_textbig, "T");
        Mouse(300, 40, true);
        c.draw(p, p);
        Mouse(300, 40, false);
        EXPECT_EQ(Count(c.object), 1);
        rec::Calls().clear();
        Mouse(c.cx, c.cy, true);
        c.draw(p, p);
        Mouse(c.cx, c.cy, false);
        EXPECT_EQ(Count(c.object), 0);
        EXPECT_EQ(rec::Calls(), (std::vector<std::string>{"audio_play_sound 61 1 0", "audio_play_sound 27 1 0"}));
    }
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

TEST_F(Combat, HitEffectsRunTheirOwnTimelinesWithTheirDrawsInOrder) {
    rec::Record("choose");
    rec::Record("irandom");
    rec::Record("random");
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        // The set-up's one draw, after the curtains it makes.
        Random_SetSeed(seed);
        QVObjectBase* f = Fight();
        kiv::Value after = B("irandom", {1000000});
        Random_SetSeed(seed);
        Make(kv_object::o_curtain, 0, 0);
        Make(kv_object::o_curtain_big, 0, 0);
        EXPECT_EQ(V(f, kv_self::rambler).real(), B("choose", {1, 2, 3}).real()) << seed;
        EXPECT_EQ(after.real(), B("irandom", {1000000}).real()) << seed;

        // The slash: x's two draws, then y's, and it is drawn there.
        rec::Calls().clear();
        Random_SetSeed(seed);
        QVObjectBase* slash = Make(kv_object::oeff_combatslash, 200, 100);
        EXPECT_EQ(rec::Calls(),
                  (std::vector<std::string>{"irandom 10", "irandom 20", "irandom 10", "irandom 10"}));
        Random_SetSeed(seed);
        double x = B("irandom", {10}).real();
        x -= B("irandom", {20}).real();
        double y = B("irandom", {10}).real();
        y -= B("irandom", {10}).real();
        EXPECT_EQ(V(slash, kv_self::slash_x).real(), x);
        EXPECT_EQ(V(slash, kv_self::slash_y).real(), y);
        EXPECT_EQ(V(slash, kv_self::depth).real(), -100);
        rec::Record("draw_sprite", false, 0);
        rec::Calls().clear();
        kiv_Object_oeff_combatslash_Draw_0(slash, slash);
        EXPECT_EQ(rec::Calls().size(), 1u);
        EXPECT_NE(rec::Calls()[0].find(" " + Text(x) + " " + Text(y)), std::string::npos) << rec::Calls()[0];
        rec::Record("draw_sprite", true);
        B("instance_destroy", {kv_object::oeff_combatslash});

        // The blood splat: its picture, then the jolt's x twice and y twice.
        rec::Calls().clear();
        Random_SetSeed(seed);
        QVObjectBase* splat = Make(kv_object::o_effect_bloodsplat, 0, 0);
        double first = V(splat, kv_self::image_index).real();
        std::vector<std::string> pictures;
        for (int step = 1; step <= 16 && Count(kv_object::o_effect_bloodsplat) > 0; ++step) {
            RunFrames(1);
            if (Count(kv_object::o_effect_bloodsplat) > 0)
                pictures.push_back(Text(V(splat, kv_self::image_index)));
            else
                pictures.push_back("gone");
        }
        // Alarm 1, set as alarm 0 fires, counts down in that same step, so
        // the splat goes at step 14.
        std::vector<std::string> expected;
        for (int step = 1; step <= 14; ++step)
            expected.push_back(step < 10 ? Text(first) : step < 14 ? Text(first + 1) : "gone");
        EXPECT_EQ(pictures, expected) << seed;
        EXPECT_TRUE(first == 0 || first == 2);
        std::vector<std::string> draws = rec::Calls();
        ASSERT_GE(draws.size(), 5u);
        EXPECT_EQ(draws[0], "choose 0 2");
        for (int i = 1; i <= 4; ++i) EXPECT_EQ(draws[i], "random 2") << i;
    }
    // The splatter lasts ten steps, the mark thirty at the pointer.
    Make(kv_object::o_splatter, 0, 0);
    RunFrames(9);
    EXPECT_EQ(Count(kv_object::o_splatter), 1);
    RunFrames(1);
    EXPECT_EQ(Count(kv_object::o_splatter), 0);
    B("instance_destroy", {kv_object::o_cursor});
    QVObjectBase* mark = Make(kv_object::o_mark, 40, 50);
    EXPECT_EQ(V(mark, kv_self::x).real(), 40);
    QVObjectBase* cursor = Make(kv_object::o_cursor, 0, 0);
    ASSERT_NE(cursor, nullptr);
    Set(cursor, kv_self::x, 123);
    Set(cursor, kv_self::y, 45);
    QVObjectBase* pointed = Make(kv_object::o_mark, 40, 50);
    EXPECT_EQ(V(pointed, kv_self::x).real(), 123);
    EXPECT_EQ(V(pointed, kv_self::y).real(), 45);
    EXPECT_TRUE(ScriptErrors().empty()) << ScriptErrors()[0];
}

}  // namespace
