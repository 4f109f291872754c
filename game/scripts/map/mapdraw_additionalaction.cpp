// mapdraw_additionalaction(): the location actions of the place the player
// stands at, at most two buttons stacked upward from the bottom slot, as the
// town plan puts them there: each button's face and caption, its click
// catcher while no card view is open, the description of the button under
// the pointer, and a press, which opens the action's card behind the big
// curtain and closes the map. A press costs nothing here; the cards charge
// what they charge when they open.
#include "game/PendingReport.h"
#include "game/scripts/map/Map.h"

namespace {

using kv_map::CityText;
using kv_map::ShopText;

// The slot of column k (0 bottom, 1 upper).
int SlotOf(kiv::Frame& frame, int column) { return column == 0 ? 0 : Self(additional)[column].int32(); }

// Town-plan column k of place n is planned.
bool Planned(kiv::Frame& frame, int place, int column) {
    (void)frame;
    return Eq(G(townaction)[place][column], 1);
}

// The button face in slot s, its caption (none when undefined), and its
// catcher while no full card view is open.
void Block(kiv::Frame& frame, int slot, int face, const kiv::Value& caption, const char* name) {
    Call(draw_sprite, 122, face, 5, 220 - 35 * slot);
    if (!caption.isUndefined()) Call(draw_text, 71, 222 - 35 * slot, caption);
    if (name && Eq(Script(checkfor_smallcards), false))
        Script(clickable_ext, 5, 220 - 35 * slot, 136, 252 - 35 * slot, kiv::Value(name), 1);
}

void Describe(kiv::Frame& frame, const kiv::Value& text) {
    Script(draw_text_hext, 407, kiv::Value(267) + Self(hh) + G(newvalign)[0], text, Self(sep), 192);
}
bool OverSlot(kiv::Frame& frame, int slot) { return kv_map::Over(frame, 5, 220 - 35 * slot, 136, 252 - 35 * slot); }

// The common press: the click, the action's card, the big curtain, and the
// map goes. In play a card whose screen is not built yet is reported and
// the map stays, so the player is not left before an empty screen.
bool Press(kiv::Frame& frame, const char* name, int32_t card) {
    if (!Pressed(frame, name)) return false;
    Script(thing);
    if (kv_pending::CurrentMode() == kv_pending::Mode::ReportInPlay && kv_pending::ObjectPending(card)) return true;
    Script(instance_create, 0, 0, card);
    Script(instance_create, 0, 0, kv_object::o_curtain_big);
    Call(instance_destroy);
    return true;
}

void CaptionStyle(kiv::Frame& frame) { Script(text_init, 4, 16777215, 1, 0); }
void DescriptionStyle(kiv::Frame& frame) { Script(text_init, 4, 0, 1, 1); }

// One planned action of a section: its column, button, face, caption,
// description and card.
struct Action {
    int column;
    const char* name;
    int face;
    kiv::Value caption, description;
    int32_t card;
};

// A section whose actions follow the framework: set-up, the blocks in
// column order, the descriptions (slot 0 then slot 1, each in the given
// column order), then the presses in the given order.
template <size_t N>
void Section(kiv::Frame& frame, int place, const Action (&actions)[N], std::initializer_list<int> lower,
             std::initializer_list<int> upper, std::initializer_list<int> presses) {
    Script(mapdraw_sort);
    CaptionStyle(frame);
    for (const Action& a : actions)
        if (Planned(frame, place, a.column)) Block(frame, SlotOf(frame, a.column), a.face, a.caption, a.name);
    DescriptionStyle(frame);
    for (int slot = 0; slot <= 1; ++slot) {
        if (!OverSlot(frame, slot)) continue;
        for (int i : slot == 0 ? lower : upper) {
            const Action& a = actions[i];
            if (Planned(frame, place, a.column) && SlotOf(frame, a.column) == slot) Describe(frame, a.description);
        }
    }
    for (int i : presses)
        if (Press(frame, actions[i].name, actions[i].card)) return;
}

kiv::Value Add(kiv::Frame& frame, int row) { return Script(scrScript, row, G(LOC_add)); }
kiv::Value Hal(kiv::Frame& frame, int row) { return Script(scrScript, row, G(LOC_hal)); }

void Apartment(kiv::Frame& frame) {
    const Action actions[] = {
        {0, "rest", 9, ShopText(frame, 19), ShopText(frame, 18), kv_object::card_action_rest},
        {1, "prep", 22, Hal(frame, 3), Hal(frame, 5), kv_object::card_action_prepare},
    };
    Section(frame, 0, actions, {0, 1}, {1}, {0, 1});
}

// Downtown: the shop gives way to its inert look-alike while the dog roams.
void Downtown(kiv::Frame& frame) {
    Script(mapdraw_sort);
    CaptionStyle(frame);
    Line(10); if (Planned(frame, 1, 0)) {
                  if (Eq(G(townstatus_dog), false)) Block(frame, 0, 10, ShopText(frame, 16), "shop");
                  if (Eq(G(townstatus_dog), true)) Block(frame, 0, 5, kiv::Value(), "fake_shop");
              }
    Line(11); if (Planned(frame, 1, 1)) Block(frame, SlotOf(frame, 1), 13, kv_town::Transl(frame, kv_self::trnsl_police, 1, 31, G(LOC_add)), "police");
    Line(12); if (Planned(frame, 1, 2)) Block(frame, SlotOf(frame, 2), 2, Add(frame, 236), "occult_shop");
    Line(13); if (Planned(frame, 1, 3)) Block(frame, SlotOf(frame, 3), 20, ShopText(frame, 20), "vending_shop");
    DescriptionStyle(frame);
    Line(14); if (OverSlot(frame, 0)) {
                  if (Planned(frame, 1, 0)) Describe(frame, ShopText(frame, 17));
                  if (Planned(frame, 1, 2) && SlotOf(frame, 2) == 0) Describe(frame, ShopText(frame, 17));
                  if (Planned(frame, 1, 1) && SlotOf(frame, 1) == 0) Describe(frame, CityText(frame, 40));
                  if (Planned(frame, 1, 3) && SlotOf(frame, 3) == 0) Describe(frame, ShopText(frame, 17));
              }
    Line(15); if (OverSlot(frame, 1)) {
                  if (Planned(frame, 1, 3) && SlotOf(frame, 3) == 1) Describe(frame, ShopText(frame, 17));
                  if (Planned(frame, 1, 2) && SlotOf(frame, 2) == 1) Describe(frame, ShopText(frame, 17));
                  if (Planned(frame, 1, 1) && SlotOf(frame, 1) == 1) Describe(frame, CityText(frame, 40));
              }
    Line(16); Press(frame, "shop", kv_object::card_shop) || Press(frame, "occult_shop", kv_object::card_occultshop) ||
                  Press(frame, "vending_shop", kv_object::card_vendingshop) ||
                  Press(frame, "police", kv_object::card_actionpolicestation);
}

void School(kiv::Frame& frame) {
    const Action actions[] = {
        {0, "library", 8, kv_town::Transl(frame, kv_self::trnsl_add_library, 1, 176, G(LOC_add)), CityText(frame, 41), kv_object::card_action_library},
        {1, "gossip", 7, CityText(frame, 22), CityText(frame, 42), kv_object::card_actiongossip},
        {2, "nurse", 17, kv_town::Transl(frame, kv_self::trnsl_add_nurse, 2, 189, G(LOC_add)), CityText(frame, 43), kv_object::card_action_schoolnurse},
        {3, "club", 19, kv_town::Transl(frame, kv_self::trnsl_add_history, 2, 193, G(LOC_add)), CityText(frame, 44), kv_object::card_action_historyclub},
    };
    Section(frame, 2, actions, {0, 1, 2, 3}, {1, 2, 3}, {0, 1, 3, 2});
}

void Hospital(kiv::Frame& frame) {
    const Action actions[] = {
        {0, "treat", 11, CityText(frame, 28), CityText(frame, 45), kv_object::card_action_treatment},
        {1, "pharma", 18, CityText(frame, 27), ShopText(frame, 17), kv_object::card_shop_pharmacy},
    };
    Section(frame, 3, actions, {0, 1}, {1}, {0, 1});
}

// The monument's description: open above doom 20 while the entity is calm;
// the "not yet" text below 21 whatever its mood.
void MonumentText(kiv::Frame& frame) {
    if (Gt(G(doom), 20) && Eq(G(outerentity_angry), false)) Describe(frame, CityText(frame, 46));
    if (Lt(G(doom), 21)) Describe(frame, CityText(frame, 47));
}

// The seaside: the hardware store, the monument in its three states, the den.
void Seaside(kiv::Frame& frame) {
    Script(mapdraw_sort);
    CaptionStyle(frame);
    Line(20); if (Planned(frame, 4, 0)) Block(frame, 0, 14, CityText(frame, 31), "hardware");
    Line(21); if (Planned(frame, 4, 1)) {
                  int slot = SlotOf(frame, 1);
                  if (Eq(G(outerentity_angry), false)) {
                      if (Gt(G(doom), 20)) Block(frame, slot, 6, CityText(frame, 32), "monument");
                      if (Lt(G(doom), 21)) Block(frame, slot, 5, kiv::Value(), "monument_fake");
                  } else {
                      Block(frame, slot, 4, kiv::Value(), nullptr);
                  }
              }
    Line(22); if (Planned(frame, 4, 2)) Block(frame, SlotOf(frame, 2), 16, CityText(frame, 33), "den");
    DescriptionStyle(frame);
    Line(23); if (OverSlot(frame, 0)) {
                  if (Planned(frame, 4, 0)) Describe(frame, ShopText(frame, 17));
                  else if (SlotOf(frame, 1) == 0 && Planned(frame, 4, 1)) MonumentText(frame);
                  else if (Planned(frame, 4, 2)) Describe(frame, ShopText(frame, 17));
              }
    Line(24); if (OverSlot(frame, 1)) {
                  if (SlotOf(frame, 2) == 1 && Planned(frame, 4, 2)) Describe(frame, ShopText(frame, 17));
                  if (SlotOf(frame, 1) == 1 && Planned(frame, 4, 1)) MonumentText(frame);
              }
    Line(25); Press(frame, "monument", kv_object::card_actionmonument) || Press(frame, "hardware", kv_object::card_actionhardwarestore) ||
                  Press(frame, "den", kv_object::card_actionillegalden);
}

void Forest(kiv::Frame& frame) {
    const Action actions[] = {{0, "tree", 15, Add(frame, 20), CityText(frame, 48), kv_object::card_actiontree}};
    Section(frame, 5, actions, {0}, {}, {0});
}

// The apartment block: one column, no slot sort; the face comes before the
// caption's style.
void Block9(kiv::Frame& frame) {
    if (!Planned(frame, 9, 0)) return;
    Line(30); Call(draw_sprite, 122, 3, 5, 220);
    Line(31); CaptionStyle(frame);
              Call(draw_text, 71, 222, CityText(frame, 38));
              if (Eq(Script(checkfor_smallcards), false)) Script(clickable_ext, 5, 220, 136, 252, Str("neighbor"), 1);
    Line(32); DescriptionStyle(frame);
              if (OverSlot(frame, 0)) Describe(frame, CityText(frame, 49));
    Line(33); Press(frame, "neighbor", kv_object::card_action_neighbor);
}

}  // namespace

KIV_SCRIPT(mapdraw_additionalaction) {
    Line(1); kiv::Value place = Self(my_location);
    Line(2); if (Eq(place, 0)) Apartment(frame);
             else if (Eq(place, 1)) Downtown(frame);
             else if (Eq(place, 2)) School(frame);
             else if (Eq(place, 3)) Hospital(frame);
             else if (Eq(place, 4)) Seaside(frame);
             else if (Eq(place, 5)) Forest(frame);
             else if (Eq(place, 9)) Block9(frame);
    return result;
}
