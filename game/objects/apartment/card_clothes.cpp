// card_clothes: the wardrobe. Its creation builds the outfit table of the
// run's character: the slots offered (some behind a recorded achievement,
// some only under the all-outfits flag: the debug mode or the timeline run
// option), their names and frames, and the outfit worn as the screen opens.
// A mod character offers the two looks its mod file names. A portrait with
// no row of the table offers nothing and shows no figure.
#include "game/Switches.h"
#include "game/objects/apartment/Wardrobe.h"
#include "game/scripts/text/TranslText.h"

namespace kv_wardrobe {

const Outfits* Find(const kiv::Value& portrait) {
    const int U = kUnset, X = kNoFrame;
    static const Outfits rows[] = {
        {154, "yyynnnf", 77, 77, {78, 79, 80, X, X, X, 91}, 0, {80, 81, 92, U, U, U, 93}, {}},
        {150, "ynnnnnn", 93, 93, {93, X, X, X, X, X, X}, 0, {94, U, U, U, U, U, U}, {}},
        {301, "yyyyynn", 72, 72, {73, 74, 75, 76, 107, X, X}, 0, {98, 99, 100, 101, 102, U, U}, {}},
        {151, "yyynnnn", 69, 69, {70, 71, 109, X, X, X, X}, 0, {103, 104, kDecember + 25, U, U, U, U}, {}},
        {155, "yyyynyf", 64, 64, {65, 66, 67, 68, X, 108, 92}, 0, {105, 106, 107, 108, U, kDecember + 24, 109}, {}},
        {311, "ylyylyf", 34, 34, {3, 30, 31, 32, 33, 81, 87}, 2, {110, 111, 112, 113, 114, 115, 116}, {{2, 5, 6}, {5, 4, 5}}},
        {159, "ylyylyf", 138, 138, {139, 140, 141, 157, 158, 159, 160}, 2, {110, 111, 112, 113, 114, 115, 116},
         {{2, 5, 6}, {5, 4, 5}}},
        {152, "ylyylyf", 40, 40, {4, 36, 37, 38, 41, 62, 88}, 2, {117, 118, 119, 120, 121, 122, 123}, {{2, 2, 6}, {5, 4, 6}}},
        {157, "yyyylyf", 28, 28, {2, 25, 24, 26, 27, 56, 86}, 5, {124, 125, 126, 127, 128, 129, 130}, {{5, 5, 5}}},
        {158, "yyyylyf", 52, 52, {6, 49, 48, 50, 51, 57, 90}, 0, {131, 132, 133, 134, 135, 136, 137}, {{5, 5, 3}}},
        {153, "yyyylyf", 46, 46, {5, 42, 43, 44, 45, 55, 89}, 0, {138, 139, 140, 141, 142, 143, 144}, {{5, 5, 1}}},
        {307, "yyyllyf", 99, 99, {100, 101, 102, 103, 104, 105, 106}, 0, {145, 146, 147, 148, 149, 150, 151},
         {{4, 4, 4}, {5, 4, 2}}},
        {156, "yyyylnf", 22, 22, {1, 18, 20, 19, 21, X, 85}, 0, {152, 153, 154, 155, 156, U, 157}, {{5, 4, 3}}},
        {245, "yyynnnn", 94, 94, {95, 96, 97, 0, 0, X, 0}, 0, {158, 159, 160, U, U, U, U}, {}},
        {316, "yyyfnnn", 113, 116, {114, 115, 117, 119, 0, X, 0}, 0, {kSanity + 5, kSanity + 10, kDecember + 0, kPeripeteia, U, U, U},
         {}},
    };
    for (const Outfits& r : rows)
        if (Eq(portrait, r.portrait)) return &r;
    return nullptr;
}

}  // namespace kv_wardrobe

namespace {

using kv_wardrobe::kDecember;
using kv_wardrobe::kFlag;
using kv_wardrobe::kLock;
using kv_wardrobe::kNoFrame;
using kv_wardrobe::kPeripeteia;
using kv_wardrobe::kSanity;
using kv_wardrobe::kUnset;
using kv_wardrobe::kYes;
using kv_wardrobe::Lock;
using kv_wardrobe::Outfits;


// The lock of a slot is open once the end of a run has recorded its
// achievement: the element then holds the achievement's identifier.
bool Open(kiv::Frame& frame, const Lock& lock) {
    (void)frame;
    return Eq(G(achiev)[lock.row][lock.column], kiv::Value(kv_token::kAchiev[lock.row][lock.column]));
}
const Lock* LockOf(const Outfits& row, int slot) {
    for (const Lock& l : row.locks)
        if (l.slot == slot) return &l;
    return nullptr;
}

kiv::Value Name(kiv::Frame& frame, int name) {
    static const int decemberRows[26] = {26, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 75, 76};
    if (name == kPeripeteia) return Str("P E R I P E T E I A");
    if (name >= kSanity) return Script(scrScript, name - kSanity, G(LOC_san));
    if (name >= kDecember)
        return kv_town::Transl(frame, kv_self::trnsl_december, name - kDecember, decemberRows[name - kDecember], G(LOC_dec));
    return Script(scrScript, name, G(LOC_cha));
}

void BuiltIn(kiv::Frame& frame, const Outfits& row, bool all) {
    for (int k = 1; k <= 7; ++k) {
        char offer = row.offer[k - 1];
        bool offered = offer == kYes || (offer == kFlag && all);
        if (offer == kLock) offered = Open(frame, *LockOf(row, k));
        Self(cloth).set(k, offered);
    }
    int figure = Lt(G(doom), 49) ? row.figure : row.figureLate;
    Self(subimag) = figure;
    Self(image).set(0, figure);
    for (int k = 1; k <= 7; ++k) {
        if (row.frames[k - 1] == kNoFrame) continue;
        if (k == row.starred && !Open(frame, *LockOf(row, k))) continue;
        Self(image).set(k, 0, row.frames[k - 1]);
    }
    for (int k = 1; k <= 7; ++k)
        if (row.names[k - 1] != kUnset) SelfId(kv_wardrobe::kNames[k]->id) = Name(frame, row.names[k - 1]);
}

// A mod character's two looks, by the names its mod file gives them.
void Modded(kiv::Frame& frame) {
    kiv::Value record = G(custom_character)[G(isCharacter_custom).get().int32()];
    for (int k = 1; k <= 2; ++k) {
        kiv::Value name = record[k == 1 ? 10 : 12];
        if (Ne(name, Str(""))) {
            Self(cloth).set(k, true);
            SelfId(kv_wardrobe::kNames[k]->id) = name;
        } else {
            Self(cloth).set(k, false);
        }
    }
    for (int k = 3; k <= 6; ++k) Self(cloth).set(k, false);
    Self(subimag) = 94;
}

}  // namespace

kiv::Value kv_wardrobe::OutfitFrame(kiv::Frame& frame, int k) {
    kiv::Value image = Self(image);
    if (!Call(is_array, image).truth() || !Lt(kiv::Value(k), Call(array_length, image))) return kiv::Value();
    kiv::Value outfit = image[k];
    if (k == 0) return outfit;
    if (!Call(is_array, outfit).truth() || Call(array_length, outfit).int32() < 1) return kiv::Value();
    return outfit[0];
}

KIV_EVENT(card_clothes, Create_0) {
    Line(1); bool all = Eq(G(debug), 1) || Eq(G(timeline), 1);
    Line(2); Script(click_init);
             Self(subimag) = 0;
             Self(thing_pressed) = Str("");
    Line(3); for (int k = 1; k <= 6; ++k) Self(cloth).set(k, true);
             for (int k = 7; k <= 9; ++k) Self(cloth).set(k, false);
             Self(outfit7) = Str("");
             Self(outfit8) = Str("");
             Self(outfit9) = Str("");
    Line(4); Self(lil_nug) = Call(choose, 0, 0, 0, 0, 1);
    Line(5); const Outfits* row = kv_wardrobe::Find(G(char_portrait));
             if (row) {
                 BuiltIn(frame, *row, all);
             } else if (Eq(G(isCharacter_custom), 99)) {
                 // A built-in character without a row has nothing to wear.
                 for (int k = 1; k <= 9; ++k) Self(cloth).set(k, false);
             }
    Line(6); if (Ne(G(isCharacter_custom), 99)) Modded(frame);
    Line(7); if (Eq(G(isCharacter_custom), 99)) {
                 for (int k = 1; k <= 7; ++k) {
                     if (!Eq(G(cloth), kv_wardrobe::kCode[k])) continue;
                     kiv::Value shown = kv_wardrobe::OutfitFrame(frame, k);
                     if (!shown.isUndefined()) Self(subimag) = shown;
                 }
             }
}
