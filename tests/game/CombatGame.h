// What the fight tests share: the booted game's empty title room with a
// run's state made afresh, the text object at hand, and the fight a test
// plays (the ribcage woman) read and written by its variables' names. Any
// builtin a test records is given back at the end.
#pragma once

#include "BuiltinRecorder.h"
#include "RealGame.h"

class CombatGame : public RealGame {
protected:
    void TearDown() override {
        builtin_recorder::StopRecording();
        RealGame::TearDown();
    }
    // The empty title room and the run's state as a new run makes it;
    // `unarmed`: no weapon and no accessory equipped. The text object is
    // found.
    void StartTheRun(bool unarmed) {
        ASSERT_TRUE(BootToAnEmptyTitleRoom());
        Run(kiv_Script_game_init, {});
        if (unarmed) {
            SetGlobal(kv_global::item_eq_name, "No Weapon");
            SetGlobal(kv_global::item_acc_name, "Nothing");
        }
        transl_ = FirstInstance(kv_object::_transl);
        ASSERT_NE(transl_, nullptr);
    }
    // The run's state a plain fight is tested in: the tutorial shown, no
    // status that shortens the turn or saves the player, the ordinary death
    // rule, 5 stamina and 5 reason, 10 doom, no experience, in English.
    static void PlainFightState() {
        SetGlobal(kv_global::combat_tutorial, 1);
        for (const VariableRef* g : {&kv_global::status_weirdlump, &kv_global::status_collapsedlung,
                                     &kv_global::status_alwaysthere, &kv_global::status_catscuriosity,
                                     &kv_global::temp_death, &kv_global::experience, &kv_global::language})
            SetGlobal(*g, 0);
        SetGlobal(kv_global::body, 5);
        SetGlobal(kv_global::sanity, 5);
        SetGlobal(kv_global::doom, 10);
    }
    void MakeTheFight() {
        fight_ = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
        ASSERT_NE(fight_, nullptr);
    }
    kiv::Value V(const VariableRef& ref) const { return kiv::Var(fight_, ref.id).get(); }
    void Set(const VariableRef& ref, const kiv::Value& v) { kiv::Var(fight_, ref.id) = v; }
    kiv::Value T(const VariableRef& array) const { return kiv::Var(transl_, array.id).get(); }

    QVObjectBase* transl_ = nullptr;
    QVObjectBase* fight_ = nullptr;
};
