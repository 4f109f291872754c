// The run state the home card's custom-mystery page and the mystery board
// are created in by the mystery mods' tests: a new run's reset with the
// apartment's decks small, the title menu gone and pending calls reported
// as in play.
#pragma once

#include "RealGame.h"
#include "game/PendingReport.h"

// Never made: a way in to the fixture's helpers.
struct MysteryModsRun : RealGame {

static kiv::Value NumberList(std::initializer_list<double> values) {
    kiv::Value list = B("ds_list_create", {});
    for (double v : values) B("ds_list_add", {list, v});
    return list;
}

static void StartARun() {
    kv_pending::SetMode(kv_pending::Mode::ReportInPlay);
    Run(kiv_Script_game_init, {});
    for (auto [g, v] : {std::pair{&kv_global::debug, 0.0}, {&kv_global::warstwa, 1.0}, {&kv_global::target_platform, 0.0},
                        {&kv_global::endless_mode, 0.0}, {&kv_global::challenge, 0.0}, {&kv_global::status_meme, 0.0},
                        {&kv_global::stat_vary, 0.0}, {&kv_global::char_portrait, 307.0}, {&kv_global::device, 99.0},
                        {&kv_global::havemods, 1.0}, {&kv_global::timeline, 0.0}})
        SetGlobal(*g, v);
    SetGlobal(kv_global::home_cards_in, kiv::Value());
    SetGlobal(kv_global::mysteries_chosen, true);
    QVObjectBase* o = FirstInstance(kv_object::overload);
    const VariableRef* decks[8] = {&kv_self::school_deck,   &kv_self::global_deck,     &kv_self::manor_deck,
                                   &kv_self::seaside_deck,  &kv_self::apartments_deck, &kv_self::hospital_deck,
                                   &kv_self::downtown_deck, &kv_self::village_deck};
    for (int d = 0; d < 8; ++d) kiv::Var(o, decks[d]->id) = NumberList({100.0 + d, 200.0 + d, 300.0 + d, 400.0 + d});
    kiv::Var(o, kv_self::maxcard_global.id) = 4;
    kiv::Var(o, kv_self::maxcard_school.id) = 4;
    kiv::Var(o, kv_self::mysteries.id) = NumberList({1, 2, 3, 4, 5});
}

};
