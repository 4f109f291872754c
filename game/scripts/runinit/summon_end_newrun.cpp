// The steps of summon_end that only a new run gets, in order: the random
// premade character, the developer's two cards, the start kit, the
// challenge's and the backstory's starting effects, the witch tree and the
// in-run menu's refill of stamina and reason.
#include "game/Switches.h"
#include "game/scripts/charselect/CharacterScreen.h"
#include "game/scripts/runinit/RunStart.h"

namespace {

using kv_charselect::Debug;
using kv_charselect::DeveloperUnlock;
using kv_charselect::Recorded;

// A perk-list entry beside the in-run menu, named `name`.
void PerkEntry(kiv::Frame& frame, const kiv::Value& name) {
    Self(vcv) = Script(instance_create, Of(kv_object::o_newgod, x).get() + 57, 0, kv_object::o_perk_small);
    Of(Self(vcv).get(), spell_name) = name;
}

void StartKit(kiv::Frame& frame) {
    Line(120); if (Eq(G(start_bonus), 1)) G(startbonus_combatspeed) = 0.9; else G(startbonus_combatspeed) = 1;
    Line(121); if (Eq(G(start_bonus), 0)) Script(newcard_spell);
    Line(122); if (Eq(G(start_bonus), 2)) {
                   Script(newcard_item, kv_object::itm_009_cigarettes);
                   Script(newcard_status, kv_object::stat_035_nicotinewithdrawal);
                   PerkEntry(frame, kv_runinit::TextOf(frame, kv_self::trnsl_upgrade.id, 51));
               }
    Line(123); if (Eq(G(start_bonus), 3)) {
                   Script(script_newally);
                   Script(newcard_status, kv_object::stat_058_strengthinnumbers);
               }
    Line(124); if (Eq(G(start_bonus), 4)) Script(newcard_item, kv_object::itm_002_camera);
    Line(125); if (Eq(G(start_bonus), 5)) {
                   if (Eq(G(challenge), 7)) Script(newcard_item, kv_object::itm_161_mimislittleproject);
                   Script(newcard_item, kv_object::itm_054_scalpel);
                   Script(newcard_status, kv_object::stat_039_mimisobsession);
                   G(dodo_project_done) = 0;
               }
    Line(126); if (Eq(G(start_bonus), 6) && Ne(G(challenge), 4)) Script(newcard_status, kv_object::stat_037_mayhem);
    Line(127); if (Eq(G(start_bonus), 7)) {
                   Script(newcard_item, kv_object::itm_109_fathersshotgun);
                   G(ammo) += 2;
               }
    Line(128); if (Eq(G(start_bonus), 8)) Script(newcard_item, kv_object::itm_116_onyxmedallion);
    Line(129); if (Eq(G(start_bonus), 9)) {
                   if (Eq(G(challenge), 6)) Script(newcard_item, kv_object::itm_144_cookbook);
                   else Script(newcard_item, kv_object::itm_117_necronomicon);
               }
    Line(130); if (Eq(G(start_bonus), 10)) {
                   Script(newcard_item, kv_object::itm_122_bronzecrucifix);
                   Script(newcard_status, kv_object::stat_045_ominousletter);
                   G(ruza_faith) = 5;
               }
    Line(131); if (Eq(G(start_bonus), 11)) {
                   Script(newcard_item, kv_object::itm_132_luckybat);
                   Script(newcard_injury, kv_object::stat_002_concussion);
               }
    Line(132); if (Eq(G(start_bonus), 12)) {
                   Script(newcard_item, kv_object::itm_110_happylemon);
                   PerkEntry(frame, kv_runinit::TextOf(frame, kv_self::trnsl_stat_alwaysthere.id, 0));
               }
    Line(133); if (Eq(G(start_bonus), 13)) {
                   Script(newcard_status, kv_object::stat_060_ontherun);
                   G(heiress).set(0, 0);
                   G(heiress).set(1, 0);
               }
}

void Backstory(kiv::Frame& frame, const kv_runinit::BackstoryTexts& texts) {
    Line(150); if (Eq(G(backstory), 1)) {
                   Script(newcard_item, kv_object::itm_108_medicalkit);
                   Script(newcard_status, kv_object::treat_005_dischargesummary);
               }
    Line(151); if (Eq(G(backstory), 2)) {
                   kiv::TargetVar deck(kv_object::overload, kv_self::global_deck.id);
                   Call(ds_list_add, deck, kv_object::nenm_048_culthuntera, kv_object::nenm_049_culthunterb);
                   Of(kv_object::overload, maxcard_global) += 2;
                   if (Eq(G(additional_pack)[3], true)) {
                       Call(ds_list_add, deck, kv_object::evt_137_hunted);
                       Of(kv_object::overload, maxcard_global) += 1;
                   }
                   Call(ds_list_shuffle, deck);
                   Script(log, texts.of(85));
               }
    Line(152); if (Eq(G(backstory), 3)) {
                   Script(log, texts.of(86));
                   G(funds) += 4;
               }
    Line(153); if (Eq(G(backstory), 4)) {
                   Script(log, texts.of(88));
                   if (Eq(G(char_portrait), 316)) G(experience) += 66; else G(experience) += 133;
               }
    Line(154); if (Eq(G(backstory), 5)) Script(newcard_item, kv_object::itm_118_oldcoin);
    Line(155); if (Eq(G(backstory), 6)) {
                   Script(log, texts.of(87));
                   G(body_mod) += 20;
                   G(sanity_mod) += 20;
               }
    Line(156); if (Eq(G(backstory), 7)) {
                   Script(log, texts.of(89));
                   Script(newcard_item, kv_object::itm_115_inspiringnovel);
               }
    Line(157); if (Eq(G(backstory), 8)) Script(log, texts.of(91));
    Line(158); if (Eq(G(backstory), 10)) Script(log, texts.of(76));
    Line(159); if (Eq(G(backstory), 11)) Script(log, texts.of(77));
    Line(160); if (Eq(G(backstory), 12)) Script(log, texts.of(78));
}

}  // namespace

namespace kv_runinit {

void NewRunSteps(kiv::Frame& frame, const BackstoryTexts& texts) {
    // A character left to chance: one of the premade characters unlocked.
    Line(100); if (Eq(G(start_bonus), 99)) {
    Line(101);     bool with5 = Recorded(frame, 6, 2, kv_token::kAchiev_6_2) || Debug(frame);
                   bool with6 = Recorded(frame, 8, 1, kv_token::kAchiev_8_1) || Debug(frame);
                   bool with7 = Recorded(frame, 10, 3, kv_token::kAchiev_10_3) || Debug(frame);
                   bool with10 = Recorded(frame, 1, 8, kv_token::kAchiev_1_8) || Debug(frame);
                   bool with8 = Recorded(frame, 7, 7, kv_token::kAchiev_7_7);
                   bool with9 = Recorded(frame, 6, 8, kv_token::kAchiev_6_8) || Debug(frame);
                   bool with12 = Recorded(frame, 11, 8, kv_token::kAchiev_11_8) && DeveloperUnlock(frame);
    Line(102);     Self(temp_character) = Call(ds_list_create);
    Line(103);     Call(ds_list_add, Self(temp_character), 0, 1, 2, 3, 4);
    Line(104);     if (with5) Call(ds_list_add, Self(temp_character), 5);
    Line(105);     if (with6) Call(ds_list_add, Self(temp_character), 6);
    Line(106);     if (with7) Call(ds_list_add, Self(temp_character), 7);
    Line(107);     if (with10) Call(ds_list_add, Self(temp_character), 10);
    Line(108);     if (with8) Call(ds_list_add, Self(temp_character), 8);
    Line(109);     if (with9) Call(ds_list_add, Self(temp_character), 9);
    Line(110);     if (with12) Call(ds_list_add, Self(temp_character), 12);
    Line(111);     Call(ds_list_shuffle, Self(temp_character));
    Line(112);     Script(options_character, Call(ds_list_find_value, Self(temp_character), 0));
    Line(113);     Script(script_checkperks);
               }
    // The developer's quick start adds two cards.
    Line(114); if (Eq(G(vormelin)[8], kv_switch::kQuickStart)) {
    Line(115);     Script(newcard_item, kv_object::itm_125_rustysickle);
    Line(116);     Script(newcard_spell_ext, kv_object::spl_022_cauterize);
               }
    StartKit(frame);
    // The challenge's starting effects.
    Line(140); if (Eq(G(challenge), 4)) G(doom) -= 10;
    Line(141); if (Eq(G(challenge), 3)) Script(newcard_item, kv_object::itm_115_inspiringnovel);
    Line(142); if (Eq(G(challenge), 2)) Script(newcard_item, kv_object::itm_107_bottlewater);
    Line(143); if (Eq(G(challenge), 1)) {
                   Script(newcard_status, kv_object::stat_056_ghastlypresence);
                   Script(newcard_spell_ext, kv_object::spl_001_minddrain);
               }
    Backstory(frame, texts);
    // The hardest difficulty wakes the witch tree.
    Line(170); if (Eq(G(difficulty), 3)) {
    Line(171);     G(witch_tree) = 1;
    Line(172);     Call(show_debug_message, Str("[ZuV]: Tree activated!"));
               }
    // The in-run menu fills stamina and reason a moment later.
    Line(173); With(kv_object::o_newgod) Self(alarm).set(10, 31);
}

}  // namespace kv_runinit
