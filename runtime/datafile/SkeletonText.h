// The JSON and atlas texts of a skeleton sprite's blob in the game data file
// are stored scrambled: a running key, starting at this seed for each text,
// is added to every byte and then becomes key * (key + 1). The reader and
// the data file writer share this one routine.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint8_t SKELETON_TEXT_SEED = 0x5B;

// Scrambles (add) or unscrambles (subtract) text in place.
inline void Skeleton_ScrambleText(uint8_t* text, size_t length, bool scramble) {
    uint8_t key = SKELETON_TEXT_SEED;
    for (size_t i = 0; i < length; ++i) {
        text[i] = scramble ? (uint8_t)(text[i] + key) : (uint8_t)(text[i] - key);
        key = (uint8_t)(key * (key + 1));
    }
}
