// The town planner's district panels: the nine labels of the tab bar, then
// the panel of the district shown, each slot free (its title, description
// and button), chosen (the same, with the plan's mark) or locked (only its
// cover), and last the highlight of the district's own tab.
#include "game/objects/planner/Planner.h"

namespace {

using kv_planner::City;

// A slot's texts: the title from a text array (or a row of the home grid
// when `titleRow` is set), the description from the planner's texts (or the
// home grid's row when `descRow` is set).
struct Slot {
    const VariableRef* titles;
    int title, titleRow;
    int description, descRow;
    int width;
    bool tightInFrench;
    int gate;
};

enum Kind { kColumns, kHome, kSingle, kEmpty };
struct District {
    int tab;
    Kind kind;
    int label, labelX, labelY, lightX, lightY;
    int backgrounds[2];  // sprite 280 frames, -1 for none
    Slot slots[4];
    int count;
};

using kv_planner::kApartment;
using kv_planner::kOpen;
const District kDistricts[9] = {
    {0, kHome, 7, 67, 292, 23, 291, {2, 10},
     {{&kv_self::transl_shops, 19, 0, 16, 0, 125, false, kOpen}, {nullptr, 0, 3, 0, 4, 125, false, kOpen}}, 2},
    {1, kColumns, 8, 179, 292, 135, 291, {-1, -1},
     {{&kv_self::transl_shops, 16, 0, 18, 0, 125, false, kOpen},
      {&kv_self::trnsl_police, 1, 0, 21, 0, 125, false, kOpen},
      {&kv_self::trnsl_add_city, 17, 0, 20, 0, 125, false, 1},
      {&kv_self::transl_shops, 20, 0, 19, 0, 125, false, kOpen}}, 4},
    {2, kColumns, 9, 291, 292, 247, 291, {3, -1},
     {{&kv_self::trnsl_add_library, 1, 0, 23, 0, 128, true, kOpen},
      {&kv_self::trnsl_add_city, 22, 0, 24, 0, 128, false, kOpen},
      {&kv_self::trnsl_add_nurse, 2, 0, 25, 0, 128, false, 3},
      {&kv_self::trnsl_add_history, 2, 0, 26, 0, 128, true, 4}}, 4},
    {3, kColumns, 10, 403, 292, 359, 291, {4, -1},
     {{&kv_self::trnsl_add_city, 28, 0, 29, 0, 125, false, kOpen},
      {&kv_self::trnsl_add_city, 27, 0, 30, 0, 125, false, kOpen}}, 2},
    {4, kColumns, 11, 515, 292, 471, 291, {6, -1},
     {{&kv_self::trnsl_add_city, 31, 0, 34, 0, 125, false, kOpen},
      {&kv_self::trnsl_add_city, 32, 0, 35, 0, 125, false, 5},
      {&kv_self::trnsl_add_city, 33, 0, 36, 0, 125, false, 6}}, 3},
    {5, kSingle, 12, 627, 292, 583, 291, {5, -1}, {{&kv_self::trnsl_tree, 4, 0, 37, 0, 128, true, 2}}, 1},
    {6, kEmpty, 13, 67, 316, 23, 315, {7, -1}, {}, 0},
    {7, kEmpty, 14, 179, 316, 135, 315, {7, -1}, {}, 0},
    {9, kSingle, 15, 291, 316, 247, 315, {8, -1}, {{&kv_self::trnsl_add_city, 38, 0, 39, 0, 125, false, kApartment}}, 1},
};
constexpr const char* kSlotNames[4] = {"downtown01", "downtown02", "downtown03", "downtown04"};

constexpr double kWhite = 16777215;

void LabelStyle(kiv::Frame& frame) { Script(text_init, 4, 0, 1, 0); }
void TitleStyle(kiv::Frame& frame) { Script(text_init, 2, 0, 1, 0); }
void LightStyle(kiv::Frame& frame) { Script(text_init, 4, kWhite, 1, 0); }

kiv::Value Title(kiv::Frame& frame, const Slot& s) {
    if (!s.titles) return Script(scrScript, s.titleRow, G(LOC_hal));
    return kv_text::Transl(frame, s.titles->id, s.title);
}
kiv::Value Description(kiv::Frame& frame, const Slot& s) {
    if (s.descRow) return Script(scrScript, s.descRow, G(LOC_hal));
    return City(frame, s.description);
}

int MarkX(int k) { return 4 + 133 * k; }
int TextX(int k) { return 69 + 133 * k; }

void Label(kiv::Frame& frame, const District& d) {
    Call(draw_text, d.labelX, kiv::Value(d.labelY) + G(newvalign)[4], City(frame, d.label));
}

void SlotTitle(kiv::Frame& frame, const District& d, int k, bool chosen) {
    Call(draw_text, TextX(k), 204, Title(frame, d.slots[k]));
    if (chosen) Call(draw_sprite, 297, 0, MarkX(k), 161);
}
void SlotDescription(kiv::Frame& frame, const Slot& s, int k) {
    kiv::Value separation = s.tightInFrench && Eq(G(language), 5) ? Self(sep) - kiv::Value(1) : kiv::Value(Self(sep));
    Script(draw_text_hext, TextX(k), 221, Description(frame, s), separation, s.width);
}
void SlotButton(kiv::Frame& frame, int k) {
    Script(clickable, 5 + 133 * k, 162, 134 + 133 * k, 201, kiv::Value(kSlotNames[k]));
}

void Highlight(kiv::Frame& frame, const District& d) {
    Call(draw_sprite_ext, 75, 0, d.lightX, d.lightY, 89, 15, 0, kWhite, 1);
    LightStyle(frame);
    Label(frame, d);
}

}  // namespace

namespace kv_planner {

void Panels(kiv::Frame& frame, const Flags& flags) {
    LabelStyle(frame);
    for (const District& d : kDistricts) Label(frame, d);
    const District* shown = nullptr;
    for (const District& d : kDistricts)
        if (Eq(Self(my_tab), d.tab)) shown = &d;
    if (!shown) return;
    const District& d = *shown;
    bool locked[4], chosen[4];
    for (int k = 0; k < d.count; ++k) {
        locked[k] = !Offered(flags, d.slots[k].gate);
        chosen[k] = Eq(G(townaction)[d.tab][k], 1);
    }
    for (int b : d.backgrounds)
        if (b >= 0) Call(draw_sprite, 280, b, 0, 0);
    switch (d.kind) {
    case kColumns:
        TitleStyle(frame);
        for (int k = 0; k < d.count; ++k) {
            if (locked[k]) Call(draw_sprite, 297, 1, MarkX(k), 161);
            else SlotTitle(frame, d, k, chosen[k]);
        }
        LightStyle(frame);
        for (int k = 0; k < d.count; ++k)
            if (!locked[k]) SlotDescription(frame, d.slots[k], k);
        for (int k = 0; k < d.count; ++k)
            if (!locked[k]) SlotButton(frame, k);
        break;
    case kHome:
        for (int k = 0; k < d.count; ++k) {
            TitleStyle(frame);
            SlotTitle(frame, d, k, chosen[k]);
            LightStyle(frame);
            SlotDescription(frame, d.slots[k], k);
            SlotButton(frame, k);
        }
        break;
    case kSingle:
        TitleStyle(frame);
        if (locked[0]) {
            Call(draw_sprite, 297, 1, MarkX(0), 161);
        } else {
            SlotButton(frame, 0);
            SlotTitle(frame, d, 0, chosen[0]);
        }
        LightStyle(frame);
        if (!locked[0]) SlotDescription(frame, d.slots[0], 0);
        break;
    case kEmpty:
        break;
    }
    Highlight(frame, d);
}

}  // namespace kv_planner
