// The grants' pieces and the name tests the card scripts share.
#include "game/scripts/cards/Cards.h"
#include "game/Known.h"

#include "game/scripts/runinit/RunStart.h"

namespace kv_cards {

kiv::Value NameOf(kiv::Frame& frame, int32_t arrayId, int32_t index) {
    kiv::Value texts = kiv::TargetVar(kv_object::_transl, arrayId).getOr(kiv::Value());
    if (!Call(is_array, texts).truth() || index >= Call(array_length, texts).int32()) return kiv::Value();
    return texts[index];
}

bool Named(kiv::Frame& frame, int32_t arrayId, int32_t index) {
    kiv::Value name = NameOf(frame, arrayId, index);
    return !name.isUndefined() && Eq(Self(spell_name), name);
}

bool NamedAs(kiv::Frame& frame, const kiv::Value& name) { return Eq(Self(spell_name), name); }

kiv::Value ClosingMark([[maybe_unused]] kiv::Frame& frame) {
    kiv::Value mark = Str("!");
    if (Eq(G(language), 1)) mark = Str("");
    return mark;
}

kiv::Value Caption(kiv::Frame& frame, int32_t arrayId, int32_t index) { return kv_runinit::TextOf(frame, arrayId, index); }

kiv::Value CardName(kiv::Frame& frame, const kiv::Value& target, int32_t nameId, const kiv::Value& card) {
    return kiv::TargetVar(target, nameId).getOr(Call(object_get_name, card));
}

kiv::Value NewStatusEntry(kiv::Frame& frame, bool explicitDepth) {
    kiv::Value x = Of(kv_object::o_newgod, x).get() + 57;
    if (explicitDepth) return Call(instance_create_depth, x, 0, -10, kv_object::o_status_small);
    return Script(instance_create, x, 0, kv_object::o_status_small);
}

kiv::Value NewItemEntry(kiv::Frame& frame) { return Script(instance_create, 511, 0, kv_object::o_item_small); }

void DestroyTemporary(kiv::Frame& frame) {
    if (Call(instance_exists, Self(zz)).truth()) {
        With(Self(zz).get()) Call(instance_destroy, Self(id));
    }
}

void GiveMarked(kiv::Frame& frame, const kiv::Value& card, int32_t captionId, int32_t captionElement) {
    Line(1); kiv::Value mark = ClosingMark(frame);
    Line(2); Self(zz) = Call(instance_create_depth, 500, 500, -2, card);
    Line(3); Self(a) = NewStatusEntry(frame, true);
    Line(4); Of(Self(a).get(), spell_name) = CardName(frame, Self(zz), kv_self::spell_name.id, card);
    Line(5); Of(Self(a).get(), spell_type) = Str("injury");
    Line(6); Script(log, Caption(frame, captionId, captionElement) + Str(" ") + Of(Self(a).get(), spell_name).get() +
                         G(ouioui) + mark);
    Line(7); DestroyTemporary(frame);
}

kiv::Value CustomMysteryRow(kiv::Frame& frame) {
    kiv::Value table = kv_known::Known(kv_global::custom_mystery, kiv::Value());
    kiv::Value id = G(cusMys_id);
    if (!Call(is_array, table).truth() || !id.isReal() || Lt(id, 0) || Ge(id, Call(array_length, table)) ||
        Ne(id, Call(floor, id)))
        return kiv::Value();
    kiv::Value row = table[id.int32()];
    // Cells 79 to 93 hold the two status cards' names and effects.
    if (!Call(is_array, row).truth() || Lt(Call(array_length, row), 94)) return kiv::Value();
    return row;
}

void RemovePortrait([[maybe_unused]] kiv::Frame& frame, const kiv::Value& portrait) {
    for (int k = 1; k <= 5; ++k) {
        if (!Eq(G(ally)[k], portrait)) continue;
        for (int j = k; j <= 4; ++j) G(ally).set(j, G(ally)[j + 1]);
        G(ally).set(5, 0);
    }
}

}  // namespace kv_cards
