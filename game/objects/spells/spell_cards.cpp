// The spell card objects: the Create event the 35 numbered spells and Time
// Warp share (one record each in the spell table), the two older holiday
// cards, and the three cards that draw through a Draw event of their own.
#include "game/scripts/spells/Spells.h"

namespace {

// The card's texts as the initialiser takes them: the spell's text array;
// for Time Warp, whose texts are rows by language, their English column;
// for a spell whose texts are not filled, five empty texts under the card
// object's own name, so the card and the list still show what it is.
kiv::Value CardTexts(kiv::Frame& frame, const kv_spells::Spell& s) {
    kiv::Value texts = kiv::TargetVar(kv_object::_transl, s.texts.id).getOr(kiv::Value());
    if (s.number != 101 && Call(is_array, texts).truth() && Ge(Call(array_length, texts), 3)) return texts;
    kiv::Value out = Call(array_create, 5, Str(""));
    for (int i = 0; i < 5; ++i) Call(array_set, out, i, kv_spells::TextOfSpell(frame, s, i));
    if (Eq(out[0], Str(""))) Call(array_set, out, 0, Call(object_get_name, s.object));
    return out;
}

// The fields the card face reads that the older initialisers leave unset.
void FaceDefaults(kiv::Frame& frame) {
    if (!Call(variable_instance_exists, Self(id), Str("spell_tags")).truth()) Self(spell_tags) = Str("");
    if (!Call(variable_instance_exists, Self(id), Str("spell_background")).truth()) Self(spell_background) = 0;
    if (!Call(variable_instance_exists, Self(id), Str("spell_flavor")).truth()) Self(spell_flavor) = Str("");
    if (!Call(variable_instance_exists, Self(id), Str("sinus")).truth()) Self(sinus) = 0;
    if (!Call(variable_instance_exists, Self(id), Str("fade")).truth()) Self(fade) = 0;
    if (!Call(variable_instance_exists, Self(id), Str("asset")).truth()) Self(asset) = Str("");
    if (!Call(variable_instance_exists, Self(id), Str("thing_pressed")).truth()) Self(thing_pressed) = Str("");
}

}  // namespace

KIV_EVENT(o_spell, CardCreate) {
    const kv_spells::Spell* s = kv_spells::SpellOf(Self(object_index).get().int32());
    if (!s) return;
    kiv::Value texts = CardTexts(frame, *s);
    Line(1); if (s->number == 101)
                 Script(small_card_item_init, texts, kiv::Value(s->kind), s->number, s->art, Str("zovar"), 2);
             else
                 Script(script_item_init, texts, kiv::Value(s->kind), s->number, s->art, Str("zovar"), 2);
    Line(2); Self(spell_background) = 180;
    Line(3); Self(spell_name) = texts[0];
             Self(spell_flavor) = texts[1];
             Self(spell_tags) = texts[2];
}

// Cleansing Ritual: nothing in the game makes it; its English texts come
// from its holiday text rows.
KIV_EVENT(spl_h04_cleansingritual, Create_0) {
    kiv::Value rows = kiv::TargetVar(kv_object::_transl, kv_self::trnsl_holiday_cleansingritual.id).getOr(kiv::Value());
    kiv::Value texts = Call(array_create, 5, Str(""));
    Call(array_set, texts, 0, Str("CLEANSING RITUAL"));
    if (Call(is_array, rows).truth())
        for (int i = 0; i < 5 && i < Call(array_length, rows).int32(); ++i)
            if (Call(is_array, rows[i]).truth() && Gt(Call(array_length, rows[i]), 0)) Call(array_set, texts, i, rows[i][0]);
    Line(1); Script(small_card_item_init, texts, Str("spell"), 23, 151, Str("zovar"), 6);
    FaceDefaults(frame);
}

KIV_EVENT(spl_h05_turnbeast, Create_0) {
    Line(1); Script(spell_init, Str("TURN BEAST"), Str("combat"), Str("deal 2 damage to a\r\nMONSTER type enemy\r\n[COST: 2 REASON]"), 151,
                    24, Str("zovar"));
    FaceDefaults(frame);
}

// Turn Beast shows its face only: no buttons, no actions.
KIV_EVENT(spl_h05_turnbeast, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(newlook_spell);
}

KIV_EVENT(spl_012_sealofbramel, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(newlook_spell);
    Line(2); Script(newscript_asset, Self(asset));
    Line(3); if (Eq(Self(thing_pressed), Str("cast"))) Script(cast_spell, Self(numer));
    Line(4); Script(small_card_genericoptions);
}

// Forgetting Brain Worms costs reason instead of giving it back.
KIV_EVENT(spl_029_brainworms, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    Line(1); Script(newlook_spell);
    Line(2); Script(newscript_asset, Self(asset));
    Line(3); if (Eq(Self(thing_pressed), Str("cast"))) Script(cast_spell, Self(numer));
    Line(4); if (Eq(Self(thing_pressed), Str("forget"))) {
    Line(5);     Script(thing);
    Line(6);     if (Call(instance_exists, G(item_taken)).truth()) Call(instance_destroy, G(item_taken));
    Line(7);     Call(instance_destroy);
    Line(8);     Script(log, kv_spells::SpellText(frame, kv_self::trnsl_brainworms.id, 3));
    Line(9);     Script(event_reason_loss, 2);
             } else {
    Line(10);    Script(small_card_genericoptions);
             }
}
