// The two slot tables, shared by the particle engine's own files.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/particles/Particle.h"

struct ParticleTables {
    std::vector<std::unique_ptr<ParticleType>> types;      // null: a free slot
    std::vector<std::unique_ptr<ParticleSystem>> systems;  // null: a free slot
    int32_t liveEmitters = 0;
};
ParticleTables& Particle_Tables();

// The lowest free slot, the table grown by one when none is free.
template <typename T>
size_t Particle_FreeSlot(std::vector<std::unique_ptr<T>>& table) {
    for (size_t i = 0; i < table.size(); ++i)
        if (!table[i]) return i;
    table.emplace_back();
    return table.size() - 1;
}

template <typename T>
int32_t Particle_CountSlots(const std::vector<std::unique_ptr<T>>& table, int32_t* maxIndex, int32_t* allocated) {
    int32_t used = 0, greatest = -1;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i]) ++used, greatest = (int32_t)i;
    if (maxIndex) *maxIndex = greatest;
    if (allocated) *allocated = (int32_t)table.size();
    return used;
}
