// A fixture fight pictured as the player sees it: a run with a mystery under
// way, the ribcage woman's combat screen past its intro, and the wheel's
// presses, the draw pass and the clock at hand. The pictures are written out
// beside the tests and held to the visibility check.
#pragma once

#include <string>
#include <utility>
#include <vector>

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
    static void Set(QVObjectBase* o, const VariableRef& ref, const kiv::Value& v) { kiv::Var(o, ref.id) = v; }
    // A new list holding the values, as the run's deck builders make one.
    static kiv::Value List(const std::vector<kiv::Value>& values) {
        kiv::Value l = B("ds_list_create", {});
        for (const kiv::Value& v : values) B("ds_list_add", {l, v});
        return l;
    }
    // A town place's decks: the number the deck's caller draws from, and the
    // run-state fields of its event and enemy decks, their places in them,
    // their ends and how often an enemy comes.
    struct PlaceDecks {
        int place;
        const VariableRef &events, &enemies, &event, &enemy, &lastEvent, &lastEnemy, &howOften;
    };
    // The place deals `enemy` (an enemy's object, or a mod's file name) as
    // its next card to a run at 10 stamina and reason and 20 doom, at eight
    // in the morning, with no additional cards and the fight's tutorial on:
    // the deck's caller, an event card on screen, draws from the place and
    // leaves as the fight's curtain closes over it. The debug lines are kept
    // from the draw on. The fight `fight` made; null when there is none.
    QVObjectBase* PlaceDeals(const PlaceDecks& d, const kiv::Value& enemy, int32_t fight) {
        // vekdemo 1: no additional cards.
        for (auto [g, v] : {std::pair{&kv_global::combat_tutorial, 1.0}, {&kv_global::sanity, 10.0}, {&kv_global::body, 10.0},
                            {&kv_global::time_hour, 8.0}, {&kv_global::endless_mode, 0.0}, {&kv_global::vekdemo, 1.0},
                            {&kv_global::doom, 20.0}})
            SetGlobal(*g, v);
        QVObjectBase* over = FirstInstance(kv_object::overload);
        if (!over) over = Make(kv_object::overload, 0, 0);
        Set(over, d.events, List({kv_object::evt_078_loanman}));
        Set(over, d.enemies, List({enemy}));
        Set(over, d.event, 0);
        Set(over, d.enemy, 0);
        Set(over, d.lastEvent, 0);
        Set(over, d.lastEnemy, 0);
        Set(over, d.howOften, 1);
        Set(over, kv_self::enemies_howoften, 4);
        QVObjectBase* caller = Make(kv_object::evt_078_loanman, 0, 0);
        Lines().clear();
        Run(kiv_Script_draw_card, {d.place}, caller);
        B("instance_destroy", {kv_object::evt_078_loanman});
        return FirstInstance(fight);
    }
    // `n` frames of the game, each with the fight's draw while it lasts.
    void Frames(int32_t enemy, QVObjectBase* f, int n) {
        for (int i = 0; i < n; ++i) {
            RunFrames(1);
            if (Count(enemy) > 0) kiv_Object_parent_newcombat_Draw_0(f, f);
        }
    }
    // The fight's intro pictured as NAME_intro, clicked away, and the
    // fight's first frame after it pictured as NAME_fight, each held to the
    // visibility check.
    void PictureTheStart(int32_t enemy, QVObjectBase* f, const std::string& name) {
        RecordVisibility();
        Mouse(20, 20, false);
        std::vector<uint32_t> intro = Capture(name + "_intro", kiv_Object_parent_newcombat_Draw_0, f);
        ASSERT_FALSE(intro.empty());
        ExpectEveryBoxSeen(name + "_intro", intro);
        Mouse(256, 144, true);
        kiv_Object_parent_newcombat_Draw_0(f, f);
        Mouse(20, 250, false);
        ASSERT_EQ(RealGame::V(f, kv_self::intro).real(), 1) << "the click on the intro starts the fight";
        Frames(enemy, f, 40);
        std::vector<uint32_t> first = Capture(name + "_fight", kiv_Object_parent_newcombat_Draw_0, f);
        ASSERT_FALSE(first.empty());
        ExpectEveryBoxSeen(name + "_fight", first);
    }
    QVObjectBase* fight_ = nullptr;
};
