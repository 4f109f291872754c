// The emptying of an equipment slot, which its clear script and the run save
// share: the slot's values back to empty and each change its item made
// taken back, from one table per slot of what an item may change when it is
// equipped (script_item_equip writes each change on its value and on the
// slot's record alike).
#include "game/scripts/hub/Maxima.h"
#include "game/scripts/items/Items.h"
#include "game/scripts/runinit/RunStart.h"

namespace kv_items {

namespace emptying {

namespace g = kv_global;

// One value an equipped item may change, and its record in the slot.
struct Change {
    int line;  // the clear script's line
    const VariableRef& record;
    const VariableRef& value;
    bool gains, losses;  // which records the clear takes back: positive ones, negative ones
    enum Way : char {
        Subtract,  // the record off the value
        Stamina,   // a stamina loss of the event flow
        Reason,    // a reason loss of the event flow
        Doom,      // doom_add with the record negated
    } way;
};
const Change kWeapon[] = {
    {6, g::item_eq_strength, g::strength, false, true, Change::Subtract},
    {7, g::item_eq_luck, g::luck, true, true, Change::Subtract},
};
const Change kAccessory[] = {
    {6, g::item_acc_stamina, g::body, true, false, Change::Stamina},
    {7, g::item_acc_knowledge, g::knowledge, true, false, Change::Subtract},
    {8, g::item_acc_perception, g::perception, true, false, Change::Subtract},
    {9, g::item_acc_reason, g::sanity, true, false, Change::Reason},
};
const Change kSmall[] = {
    {12, g::item_sml_faith, g::ruza_faith, true, false, Change::Subtract},
    {13, g::item_sml_reason, g::sanity, true, false, Change::Reason},
    {14, g::item_sml_luck, g::luck, true, true, Change::Subtract},
    {15, g::item_sml_dexterity, g::dexterity, true, false, Change::Subtract},
    {16, g::item_sml_charisma, g::charisma, true, false, Change::Subtract},
    {17, g::item_sml_perception, g::perception, true, true, Change::Subtract},
    {18, g::item_sml_strength, g::strength, true, false, Change::Subtract},
    {19, g::item_sml_doom, g::doom, true, true, Change::Doom},
};

void TakeBack(kiv::Frame& frame, const Change& c, Emptying how) {
    kiv::Var record = GId(c.record.id);
    kiv::Var value = GId(c.value.id);
    auto take = [&] {
        if (how == Emptying::Clear && c.way == Change::Stamina) Script(event_stamina_loss, record.get());
        else if (how == Emptying::Clear && c.way == Change::Reason) Script(event_reason_loss, record.get());
        else if (how == Emptying::Clear && c.way == Change::Doom) Script(doom_add, -record.get().real());
        else if (c.way == Change::Stamina || c.way == Change::Reason) {
            kiv::Value left = value.get() - record.get();
            if (Lt(left, 1)) left = Lt(value, 1) ? value.get() : kiv::Value(1);
            value = left;
        } else value -= record.get();
        record = 0;
    };
    if (how == Emptying::Clear) Line(c.line);
    if (c.gains && Gt(record, 0)) take();
    if (c.losses && Lt(record, 0)) take();
}

template <size_t N>
void TakeBackAll(kiv::Frame& frame, const Change (&changes)[N], Emptying how) {
    for (const Change& c : changes) TakeBack(frame, c, how);
}

// The faceless status the crestfallen mask leaves when another small item
// takes its place from the item list, and the player does not have it yet.
void Faceless(kiv::Frame& frame, const kiv::Value& mark) {
    Line(6); if (Eq(G(item_taken_sml), Call(instance_find, kv_object::o_newgod, 0)) || !Eq(G(status_faceless), 0)) return;
    Line(7); kiv::Value card = Script(instance_create, 500, 500, kv_object::stat_038_faceless);
    Line(8); kiv::Value entry = Script(instance_create, Of(kv_object::o_newgod, x).get() + 57, 0, kv_object::o_status_small);
             Of(entry, spell_name) = Of(card, spell_name).get();
             Of(entry, spell_type) = Str("injury");
    Line(9); Script(log, kv_runinit::TextOf(frame, kv_self::popup_newcard.id, 1) + Str(" ") +
                             Of(entry, spell_name).get() + G(ouioui) + mark);
    Line(10); if (Call(instance_exists, card).truth()) Call(instance_destroy, card);
}

}  // namespace emptying

void Empty(kiv::Frame& frame, SlotKind kind, Emptying how) {
    using namespace emptying;
    const bool clear = how == Emptying::Clear;
    auto line = [&](int n) {
        if (clear) Line(n);
    };
    switch (kind) {
        case SlotKind::Weapon:
            line(1); G(item_eq_result) = 0;
            line(2); G(item_eq_name) = Str("No Weapon");
            line(3); G(item_eq_attack).set(1, Str("PUNCH"));
                     G(item_eq_attack).set(2, Str("KICK"));
            line(4); G(item_eq_firearm).set(0, 0);
                     G(item_eq_firearm).set(1, 0);
            line(5); G(item_eq_type) = Str("blunt");
            TakeBackAll(frame, kWeapon, how);
            break;
        case SlotKind::Accessory:
            line(1); G(item_acc_name) = Str("Nothing");
            line(2); G(item_acc_result) = 0;
            line(3); G(item_acc_extradamage) = 0;
            line(4); G(timemod_spiritual_slotb) = 1;
            line(5); G(item_acc_maxstamina) = 0;
            TakeBackAll(frame, kAccessory, how);
            break;
        case SlotKind::Small: {
            line(1); kiv::Value mark = Eq(G(language), 1) ? Str("") : Str("!");
            line(2); G(item_sml_name) = Str("Nothing");
            line(3); G(timemod_spiritual_slotc) = 1;
                     G(timemod_offensive_slotc) = 1;
            line(4); G(item_sml_maxstamina) = 0;
                     G(item_sml_maxreason) = 0;
            line(5); if (Eq(G(item_sml_special), 1)) {
                         if (clear) Faceless(frame, mark);
            line(11);    G(item_sml_special) = 0;
                     }
            TakeBackAll(frame, kSmall, how);
            break;
        }
    }
}

void TakeOffEverything(kiv::Frame& frame) {
    // The hub derives the maxima from its first recomputation on, and not
    // at all while the always-there status holds them at 8.
    const bool hub = Call(instance_exists, kv_object::o_newgod).truth() && Eq(G(status_alwaysthere), 0) &&
                     Call(is_array, Of(kv_object::o_newgod, temp_stamina).getOr(kiv::Value())).truth() &&
                     Call(is_array, Of(kv_object::o_newgod, temp_sanity).getOr(kiv::Value())).truth();
    kv_hub::Maxima with, without;
    if (hub) With(kv_object::o_newgod) with = kv_hub::Derived(frame, false);
    for (SlotKind kind : {SlotKind::Weapon, SlotKind::Accessory, SlotKind::Small}) Empty(frame, kind, Emptying::Quiet);
    if (!hub) return;
    With(kv_object::o_newgod) without = kv_hub::Derived(frame, false);
    G(sanity_max) += without.sanity - with.sanity;
    G(body_max) += without.body - with.body;
}

}  // namespace kv_items
