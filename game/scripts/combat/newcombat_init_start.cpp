#include "game/scripts/combat/newcombat_init_start.h"

namespace kv_combat_start {

namespace {

using namespace kv_self;
constexpr auto N = StartValue::kNumber;
constexpr auto B = StartValue::kTruth;
constexpr auto T = StartValue::kText;

const StartValue kPacingValues[] = {
    {&attack_timer, -1, N, 100, nullptr}, {&desperate_check, -1, B, 0, nullptr}, {&desp_done, -1, B, 0, nullptr},
    {&desp_mod, -1, N, 1, nullptr},       {&boost_chance, -1, N, 0, nullptr},    {&move_brace, -1, N, 0, nullptr},
    {&move_dodge, -1, N, 0, nullptr},     {&unik, -1, N, 0, nullptr},            {&event_name, -1, T, 0, ""},
    {&enemy_normal, -1, B, 1, nullptr},   {&tick, -1, N, 30, nullptr},           {&extra_show, -1, N, 0, nullptr},
    {&phase, -1, N, 0, nullptr},          {&phase_step, -1, N, 15, nullptr},
};
const StartValue kTutorialValues[] = {
    {&combat_tutorial, -1, N, 0, nullptr}, {&temp_ritual_effect, -1, N, 0, nullptr}, {&tutorial_improv, -1, N, 0, nullptr},
    {&tutorial_kick, -1, N, 0, nullptr},   {&character_dead, -1, B, 0, nullptr},
};
const StartValue kStageValues[] = {
    {&bxa, -1, N, 444, nullptr},
    {&bya, -1, N, 207, nullptr},
    {&bxb, -1, N, 461, nullptr},
    {&byb, -1, N, 224, nullptr},
    {&story_combat, -1, N, 0, nullptr},
    {&wave, 1, B, 0, nullptr},
    {&wave, 2, B, 0, nullptr},
    {&wave, 3, B, 0, nullptr},
    {&enemy_damage_multi, -1, N, 1, nullptr},
    {&combat_specialmoves, 0, N, 0, nullptr},
    {&combat_specialmoves, 1, N, 0, nullptr},
};
const StartValue kFirstTurnValues[] = {{&attacked_this_turn, -1, N, 0, nullptr}, {&trig, -1, N, 0, nullptr}};
const StartValue kFadeValues[] = {
    {&alfa, -1, N, 1, nullptr},   {&num, -1, N, 0, nullptr},      {&sinus, -1, N, 0, nullptr},
    {&death, -1, N, 0, nullptr},  {&fadein, -1, N, 0, nullptr},   {&intro, -1, N, 0, nullptr},
    {&wonindex, -1, N, 2, nullptr}, {&won, -1, N, 0, nullptr},    {&enemy_run, -1, N, 0, nullptr},
};
const StartValue kScreenValues[] = {
    {&thing_pressed, -1, N, 0, nullptr}, {&shown, -1, N, 0, nullptr},         {&shown_double, -1, T, 0, ""},
    {&eye_display, -1, B, 0, nullptr},   {&enemy_strongattack, -1, N, 0, nullptr}, {&height, -1, N, 4, nullptr},
    {&style, -1, N, 0, nullptr},         {&modifier_attack, -1, N, 0, nullptr}, {&prepared, -1, B, 0, nullptr},
};
const StartValue kTurnsValues[] = {
    {&slot_now, -1, N, 1, nullptr},      {&runner, -1, N, 310, nullptr},      {&turn_active, -1, B, 0, nullptr},
    {&turn, -1, N, 1, nullptr},          {&turn_display, -1, B, 0, nullptr}, {&turn_fade, -1, N, 0, nullptr},
};

template <int Count>
constexpr StartRun Run(const StartValue (&values)[Count]) {
    return {values, Count};
}

}  // namespace

const StartRun kPacing = Run(kPacingValues);
const StartRun kTutorial = Run(kTutorialValues);
const StartRun kStage = Run(kStageValues);
const StartRun kFirstTurn = Run(kFirstTurnValues);
const StartRun kFade = Run(kFadeValues);
const StartRun kScreen = Run(kScreenValues);
const StartRun kTurns = Run(kTurnsValues);

void Set(kiv::Frame& frame, const StartRun& run) {
    for (int i = 0; i < run.count; ++i) {
        const StartValue& v = run.values[i];
        kiv::Value value = v.kind == StartValue::kText    ? kiv::Value(v.text)
                           : v.kind == StartValue::kTruth ? kiv::Value(v.number != 0)
                                                          : kiv::Value(v.number);
        kiv::Var variable(frame.self, v.variable->id);
        if (v.index < 0) variable = value;
        else variable.set(v.index, value);
    }
}

}  // namespace kv_combat_start
