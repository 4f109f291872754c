// What the action panel under an open card reads, set up for the tests that
// draw or press it: the run's free counts, paranoia and the edition at 0,
// the panel's help texts ("H0" ... "H38"), the faith words and the ally
// that is used, and the in-run hub whose faith modifier prices the curse
// actions.
#pragma once

#include <string>
#include <vector>

#include "RealGame.h"
#include "game/PendingReport.h"

template <class Base>
class CardPanelGame : public Base {
protected:
    using Base::Base;
    // Calls not built yet raised again once the test is over, however it
    // left them.
    void TearDown() override {
        kv_pending::SetMode(kv_pending::Mode::RaiseError);
        Base::TearDown();
    }
    // The booted game with its title menu gone and a run's state fresh: the
    // language, the device and what the side-panel entries read as they
    // settle. False when it cannot boot.
    bool StartARunAtTheTitleRoom() {
        if (!Base::BootToTheTitleMenu()) return false;
        Base::B("instance_destroy", {kv_object::omenu_front});
        Base::Run(kiv_Script_game_init, {});
        Base::SetGlobal(kv_global::language, 0);
        Base::SetGlobal(kv_global::device, 99);
        Base::SetGlobal(kv_global::challenge, 0);
        Base::SetGlobal(kv_global::backstory, 0);
        Base::SetGlobal(kv_global::ouioui, "");
        Base::SetGlobal(kv_global::cigarettes, 5);
        return true;
    }
    // The eight stats' names on the text object, as the event texts give
    // them (the level-up screen labels its stat buttons with them).
    void SetStatLabels() {
        QVObjectBase* transl = Base::FirstInstance(kv_object::_transl);
        const std::pair<const VariableRef*, const char*> labels[] = {
            {&kv_self::ui_strength, "STRENGTH"},   {&kv_self::ui_dexterity, "DEXTERITY"}, {&kv_self::ui_perception, "PERCEPTION"},
            {&kv_self::ui_knowledge, "KNOWLEDGE"}, {&kv_self::ui_charisma, "CHARISMA"},   {&kv_self::ui_luck, "LUCK"},
            {&kv_self::ui_stamina, "STAMINA"},     {&kv_self::ui_reason, "REASON"}};
        for (const auto& l : labels) kiv::Var(transl, l.first->id) = l.second;
    }
    // A run at the title room with the panel set up, the pointer resting
    // on the side panel and a call not built yet reported as play reports
    // it (until the test ends): the hub, or null
    // when the run or the hub cannot be made.
    QVObjectBase* StartWithThePanelInPlay() {
        if (!StartARunAtTheTitleRoom()) return nullptr;
        QVObjectBase* hub = SetUpPanel();
        if (!hub) return nullptr;
        Base::Mouse(600, 300, false);
        kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
        return hub;
    }
    // The hub, or null when it cannot be made.
    QVObjectBase* SetUpPanel() {
        for (const VariableRef* g : {&kv_global::free_spell, &kv_global::free_heal, &kv_global::free_curse,
                                     &kv_global::item_medicalkit, &kv_global::item_bandage, &kv_global::chosen_god,
                                     &kv_global::status_paranoia, &kv_global::vekdemo})
            Base::SetGlobal(*g, 0);
        QVObjectBase* transl = Base::FirstInstance(kv_object::_transl);
        if (!transl) return nullptr;
        std::vector<kiv::Value> help;
        for (int i = 0; i < 39; ++i) help.push_back(("H" + std::to_string(i)).c_str());
        kiv::Var(transl, kv_self::trnsl_asset.id) = Base::ArrayOf(help);
        std::vector<kiv::Value> misc(9, kiv::Value(""));
        misc[7] = "STRENGTHEN";
        misc[8] = "DOUBT";
        kiv::Var(transl, kv_self::dec_misc.id) = Base::ArrayOf(misc);
        kiv::Var(transl, kv_self::ally22.id) = Base::ArrayOf({"JUNKO"});
        QVObjectBase* hub = Base::Make(kv_object::o_newgod, 512, 0);
        if (!hub) return nullptr;
        kiv::Var(hub, kv_self::alarm.id).set(0, -1);
        kiv::Var(hub, kv_self::priest_check_faith.id) = 0;
        return hub;
    }
};
