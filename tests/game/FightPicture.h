// A fixture fight pictured as the player sees it: a run with a mystery under
// way, the ribcage woman's combat screen past its intro, and the wheel's
// presses, the draw pass and the clock at hand. The pictures are written out
// beside the tests and held to the visibility check.
#pragma once

#include <string>

#include "BuiltinRecorder.h"
#include "MapMystery.h"
#include "PictureGame.h"

void kiv_Object_parent_newcombat_Step_0(QVObjectBase* self, QVObjectBase* other);
void kiv_Object_parent_newcombat_Draw_0(QVObjectBase* self, QVObjectBase* other);

class FightPicture : public MapMystery<PictureGame> {
protected:
    FightPicture() : MapMystery<PictureGame>(512, 288) {}
    void TearDown() override {
        builtin_recorder::StopRecording();
        PictureGame::TearDown();
    }
    kiv::Value V(const VariableRef& ref) const { return kiv::Var(fight_, ref.id).get(); }
    void Set(const VariableRef& ref, const kiv::Value& v) { kiv::Var(fight_, ref.id) = v; }
    void Draw() { kiv_Object_parent_newcombat_Draw_0(fight_, fight_); }
    void Step() { kiv_Object_parent_newcombat_Step_0(fight_, fight_); }
    // A press on the wheel's button under the tab, as the draw passes it on.
    void Press(const char* button, int tab) {
        Set(kv_self::style, tab);
        Set(kv_self::thing_pressed, button);
        Run(kiv_Script_combat_clickactions, {}, fight_);
    }
    // A run in English with a mystery under way on dealt places and the
    // tables made afresh, ready for a fight. False when the run does not
    // start.
    bool StartAFightsRun() {
        if (!StartARun()) return false;
        SetGlobal(kv_global::device, 99);
        SetGlobal(kv_global::language, 0);
        for (int place = 0; place <= 10; ++place) kiv::Var(g_GlobalObject, kv_global::map_threat.id).set(place, 0);
        SetGlobal(kv_global::warstwa, 1);
        SetGlobal(kv_global::target_platform, 0);
        SetGlobal(kv_global::mystery_tip, false);
        SetGlobal(kv_global::ygothaeg_gaze, 0);
        SetGlobal(kv_global::time_hour, 9);
        StartFixtureMystery();
        B("instance_destroy", {kv_object::dtb});
        Make(kv_object::dtb, 0, 0);
        RunFrames(1);
        return true;
    }
    // That run with the first enemy's fight past its intro: 10 health, no
    // power, no tutorial. False when the run does not start or the fight is
    // not made.
    bool StartTheFight() {
        if (!StartAFightsRun()) return false;
        fight_ = Make(kv_object::nenm_001_ribcagewoman, 0, 0);
        if (!fight_) return false;
        Set(kv_self::intro, 1);
        Set(kv_self::combat_tutorial, 0);
        Set(kv_self::enemy_health, 10);
        Set(kv_self::enemy_power, 0);
        return true;
    }
    QVObjectBase* fight_ = nullptr;
};
