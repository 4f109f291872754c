// The wardrobe's outfit table: by portrait, which of the nine slots are
// offered, the frames of sprite 164 that show the figure and each outfit,
// and the outfits' names; the outfit code each slot writes to the run.
#pragma once

#include "game/kiv.h"

namespace kv_wardrobe {

// How a slot of a row is offered: always, never, under the all-outfits flag,
// or behind an achievement.
enum Offer : char { kYes = 'y', kNo = 'n', kFlag = 'f', kLock = 'l' };

// A name: a row of the character grid; kUnset leaves the name unset; from
// kDecember on an element of `_transl`.trnsl_december; from kSanity on a row
// of the sanity grid; kPeripeteia the one literal name.
constexpr int kUnset = -1, kDecember = 1000, kSanity = 2000, kPeripeteia = 9999;
// A frame of sprite 164; kNoFrame leaves it unset.
constexpr int kNoFrame = -1;

struct Lock {
    int slot, row, column;
};

struct Outfits {
    int portrait;
    const char* offer;  // slots 1 to 7
    int figure;         // portrait 316: this below doom 49, figureLate from 49
    int figureLate;
    int frames[7];
    int starred;        // the slot whose frame is set only while its lock is open (0: none)
    int names[7];
    Lock locks[2];
};

// The value of the global `cloth` while the outfit of slot k (1 to 7) is worn.
constexpr int kCode[8] = {0, 0, 13, 15, 22, 23, 38, 41};

// The instance variables of the slots' names, outfit1 to outfit9.
inline const VariableRef* const kNames[10] = {nullptr,           &kv_self::outfit1, &kv_self::outfit2, &kv_self::outfit3,
                                              &kv_self::outfit4, &kv_self::outfit5, &kv_self::outfit6, &kv_self::outfit7,
                                              &kv_self::outfit8, &kv_self::outfit9};

// The row of a portrait, null for one without a row.
const Outfits* Find(const kiv::Value& portrait);

// The frame of sprite 164 the calling wardrobe holds for outfit k (0: the
// figure), undefined where its row sets none.
kiv::Value OutfitFrame(kiv::Frame& frame, int k);

}  // namespace kv_wardrobe
