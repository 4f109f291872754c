// small_card_ext_deck(): the card's four tags as a row of icons along the
// lower right of the face: the deck, then the three attributes, each label
// looked up in its tag's table. The attribute icons chosen stay on the card
// (aa, bb, cc); a slot whose label matches none of its table in this frame
// is left empty rather than showing an icon that is not the card's.
#include "game/kiv.h"

namespace {

struct Icon {
    const char* label;
    int frame;
};
constexpr Icon kAtr1[] = {{"WEAPON", 57}, {"ITEM", 60},    {"BOOK", 51},  {"ACTION", 62}, {"UPGRADE", 64},
                          {"ALLY", 65},   {"SPELL", 51},   {"CURSE", 37}, {"INJURY", 96}};
constexpr Icon kAtr2[] = {{"SHARP", 58},    {"GUN", 75},   {"MUNDANE", 61}, {"ZODAV", 63},    {"BRAVE", 66},
                          {"COWARD", 72},   {"RAZE", 67},  {"ZIZAVA", 69},  {"DEDE", 68},     {"RUVED", 70},
                          {"DODO", 71},     {"MAGIC", 13}, {"MEDICINE", 74}, {"FIREARM", 75}, {"WEIRD", 76},
                          {"BODY", 87}};
constexpr Icon kAtr3[] = {{"COMMON", 59}, {"RARE", 73}};

// Looks the tag's label up; a match stores its frame in `slot` and draws it.
template <size_t N>
void Attribute(kiv::Frame& frame, const VariableRef& tag, const VariableRef& slot, const Icon (&icons)[N], int dx) {
    bool matched = false;
    for (const Icon& icon : icons)
        if (Eq(SelfId(tag.id), kiv::Value(icon.label))) {
            SelfId(slot.id) = icon.frame;
            matched = true;
        }
    if (matched) Call(draw_sprite, 0, SelfId(slot.id), Self(x).get() + kiv::Value(dx), Self(y).get() + kiv::Value(213));
}

}  // namespace

KIV_SCRIPT(small_card_ext_deck) {
    Line(1); if (Eq(Self(deck), Str("KELDRAVEN - BASE GAME")))
                 Call(draw_sprite, 0, 56, Self(x).get() + kiv::Value(269), Self(y).get() + kiv::Value(213));
             if (Eq(Self(deck), Str("HOLIDAY EVENT")))
                 Call(draw_sprite, 0, 88, Self(x).get() + kiv::Value(269), Self(y).get() + kiv::Value(213));
    Line(2); Attribute(frame, kv_self::atr1, kv_self::aa, kAtr1, 292);
    Line(3); Attribute(frame, kv_self::atr2, kv_self::bb, kAtr2, 311);
    Line(4); Attribute(frame, kv_self::atr3, kv_self::cc, kAtr3, 330);
    return result;
}
