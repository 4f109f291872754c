#include "game/scripts/items/Items.h"

#include "game/scripts/runinit/RunStart.h"

namespace kv_items {

void EquipInto(kiv::Frame& frame, const Slot& slot) {
    kiv::Var card = GId(slot.card.id);
    kiv::Var taken = GId(slot.taken.id);
    kiv::Var hidden = GId(slot.hidden.id);
    kiv::Value hub = Call(instance_find, kv_object::o_newgod, 0);
    Line(1); kiv::Value text = Script(scrScript, 555, G(LOC_small));
    if (slot.weapon) {
        Line(2); if (Call(instance_exists, kv_object::parent_newcombat).truth() &&
                     Eq(Of(kv_object::parent_newcombat, combat_tutorial), 3))
                     Of(kv_object::parent_newcombat, combat_tutorial) = 4;
    }
    Line(3); if (Eq(card, Str("")) || Eq(GId(slot.name.id), kiv::Value(slot.empty))) G(items) -= 1;
    Line(4); if (!Eq(card, Str("")) && !Eq(taken, hub)) {
                 kiv::Value back = hidden.get();
                 if (Call(instance_exists, back).truth()) {
                     Of(back, hidden) = 0;
                     Of(back, visible) = true;
                     if (slot.backAtTop) Of(back, y) = 0;
                     else Of(back, y) = Of(back, y).get() + 500;
                     With(back) Self(alarm).set(0, 1);
                 }
             }
    Line(5); card = taken.get();
    Line(6); if (!Eq(taken, hub)) {
                 kiv::Value entry = taken.get();
                 if (Call(instance_exists, entry).truth()) {
                     Of(entry, hidden) = 1;
                     Of(entry, visible) = false;
                     Of(entry, y) = Of(entry, y).get() - slot.hideBy;
                     hidden = Of(entry, id).get();
                 }
             } else {
                 kiv::Value end = slot.weapon && Eq(G(language), 1) ? Str("。") : Str(".");
                 Script(log, text + Str(" ") + Call(string, Self(item_name)) + end);
                 if (slot.clearsPress) Self(thing_pressed) = Str("");
             }
}

kiv::Value Text(kiv::Frame& frame, int32_t arrayId, int32_t index) { return kv_runinit::TextOf(frame, arrayId, index); }

void DestroyEntry(kiv::Frame& frame, const kiv::Value& taken) {
    if (Eq(taken, Str(""))) return;
    if (Call(instance_exists, taken).truth()) Call(instance_destroy, taken);
}

void Close(kiv::Frame& frame) { Call(instance_destroy); }

void Consume(kiv::Frame& frame) {
    DestroyEntry(frame, G(item_taken));
    Close(frame);
}

void UseSound(kiv::Frame& frame, const kiv::Value& sound) { Script(audio_play_sound_ext, sound, 1, 0); }

}  // namespace kv_items
