// The pictures of the enemy sheet that a fight alternates: for every layer
// of every roster enemy (and of its special state) whose two frames differ,
// the pair of frames, each pair once.
#pragma once

#include <set>
#include <utility>

#include "game/objects/combat/EnemyRoster.h"

inline std::set<std::pair<int, int>> AlternatingEnemyPictures() {
    std::set<std::pair<int, int>> pairs;
    for (const kv_combat::RosterEnemy* e = kv_combat::RosterBegin(); e != kv_combat::RosterEnd(); ++e)
        for (const int* layers : {e->layers, e->special_layers})
            for (int k = 0; k < 9; k += 3)
                if (layers[k] != layers[k + 1]) pairs.emplace(layers[k], layers[k + 1]);
    return pairs;
}
