// The start values that both set-ups of an enemy give it, the combat
// set-up's and the mods tab's enemy preview's: every variable spoilt first,
// then checked one by one after the set-up ran.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RealGame.h"

namespace fight_start {

struct Value {
    const VariableRef* variable;
    int index;  // -1 the whole variable
    char kind;  // 'n' number, 'b' truth value, 't' text
    double number;
};

inline const std::vector<Value>& Values() {
    using namespace kv_self;
    static const std::vector<Value> values = {
        {&patient_killed, -1, 'b', 0}, {&subtitle, -1, 't', 0},        {&attack_timer, -1, 'n', 100},
        {&desperate_check, -1, 'b', 0}, {&desp_done, -1, 'b', 0},     {&desp_mod, -1, 'n', 1},
        {&boost_chance, -1, 'n', 0},   {&move_brace, -1, 'n', 0},      {&move_dodge, -1, 'n', 0},
        {&unik, -1, 'n', 0},           {&event_name, -1, 't', 0},      {&enemy_normal, -1, 'b', 1},
        {&tick, -1, 'n', 30},          {&extra_show, -1, 'n', 0},      {&phase, -1, 'n', 0},
        {&phase_step, -1, 'n', 15},    {&combat_tutorial, -1, 'n', 0}, {&temp_ritual_effect, -1, 'n', 0}, {&tutorial_improv, -1, 'n', 0},
        {&tutorial_kick, -1, 'n', 0},  {&character_dead, -1, 'b', 0},  {&bxa, -1, 'n', 444},
        {&bya, -1, 'n', 207},          {&bxb, -1, 'n', 461},           {&byb, -1, 'n', 224},
        {&story_combat, -1, 'n', 0},   {&wave, 1, 'b', 0},             {&wave, 2, 'b', 0},
        {&wave, 3, 'b', 0},            {&enemy_damage_multi, -1, 'n', 1}, {&combat_specialmoves, 0, 'n', 0},
        {&combat_specialmoves, 1, 'n', 0}, {&attacked_this_turn, -1, 'n', 0}, {&trig, -1, 'n', 0},
        {&alfa, -1, 'n', 1},           {&num, -1, 'n', 0},             {&sinus, -1, 'n', 0},
        {&death, -1, 'n', 0},          {&fadein, -1, 'n', 0},          {&intro, -1, 'n', 0},
        {&wonindex, -1, 'n', 2},       {&won, -1, 'n', 0},             {&enemy_run, -1, 'n', 0},
        {&thing_pressed, -1, 'n', 0},  {&shown, -1, 'n', 0},           {&shown_double, -1, 't', 0},
        {&eye_display, -1, 'b', 0},    {&enemy_strongattack, -1, 'n', 0}, {&height, -1, 'n', 4},
        {&style, -1, 'n', 0},          {&modifier_attack, -1, 'n', 0}, {&prepared, -1, 'b', 0},
        {&slot_taken, -1, 'n', 0},     {&slot_now, -1, 'n', 1},        {&runner, -1, 'n', 310},
        {&turn_active, -1, 'b', 0},    {&turn, -1, 'n', 1},            {&turn_display, -1, 'b', 0},
        {&turn_fade, -1, 'n', 0},
    };
    return values;
}

inline std::string Text(const kiv::Value& v) {
    std::string out;
    RValue_AppendText(out, &v.v);
    return out;
}

inline void Spoil(QVObjectBase* enemy) {
    for (const Value& v : Values()) {
        kiv::Var var(enemy, v.variable->id);
        if (v.index < 0) var = kiv::Value("spoilt");
        else var.set(v.index, kiv::Value("spoilt"));
    }
}

// The combat set-up's tutorial mark is 0 only once the tutorial fight is
// done (the global `combat_tutorial` not 0). `subtitle` is left out where the set-up sets it again afterwards.
inline void Expect(QVObjectBase* enemy, const std::string& setup, bool subtitle = true) {
    for (const Value& v : Values()) {
        if (v.variable == &kv_self::subtitle && !subtitle) continue;
        kiv::Value whole = kiv::Var(enemy, v.variable->id).get();
        kiv::Value got = v.index < 0 ? whole : whole[v.index];
        std::string name = std::string(Variable_GetName(-1, v.variable->id) ? Variable_GetName(-1, v.variable->id) : "?") +
                           (v.index < 0 ? "" : "[" + std::to_string(v.index) + "]");
        if (v.kind == 't') {
            EXPECT_TRUE(got.isString() && Text(got).empty()) << setup << ": " << name;
        } else if (v.kind == 'b') {
            EXPECT_EQ(RValue_Kind(got.v), VALUE_BOOL) << setup << ": " << name;
            EXPECT_EQ(got.truth(), v.number != 0) << setup << ": " << name;
        } else {
            EXPECT_TRUE(got.isReal() && got.real() == v.number) << setup << ": " << name << " = " << Text(got);
        }
    }
}

}  // namespace fight_start
