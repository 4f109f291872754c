// o_spell_small: one held spell, a line of the spell list on the hub's
// SPELLS tab. It finds a free slot from the top, rises when a slot above
// empties, enforces the number of spells the player may hold (only an entry
// that had to move tests it), and opens the spell's full card the frame
// after it is pressed. It knows its spell only by its display name.
#include "game/objects/cards/Entries.h"
#include "game/scripts/cards/Cards.h"
#include "game/scripts/spells/Spells.h"

KIV_EVENT(o_spell_small, Create_0) {
    using namespace kv_entries;
    Line(1); Self(x) = 512;
    Line(2); Script(click_init);
    Line(3); if (Covered(frame, kv_object::o_spell_small, 4, 4)) {
                 Self(y) += 18;
                 Self(alarm).set(0, 2);
             }
    Line(4); Self(image_speed) = 0;
    Line(5); G(number_of_spells) += 1;
    Line(6); Self(thing_pressed) = Str("");
    Line(7); ShowTab(frame, "SPELLS");
    Line(8); Self(shut) = true;
    Line(9); Self(alarm).set(2, 1);
}

// Two spells are counted for the hub's achievement check.
KIV_EVENT(o_spell_small, Alarm_2) {
    Line(1); if (kv_cards::Named(frame, kv_self::trnsl_regeneration.id, 0)) G(spell_regeneration) += 1;
    Line(2); if (kv_cards::Named(frame, kv_self::trnsl_expelevil.id, 0)) G(spell_expelevil) += 1;
}

// The slot search, and the limit: an entry that had to move is one too
// many when the player already holds the most spells allowed.
KIV_EVENT(o_spell_small, Alarm_0) {
    Line(1); if (kv_entries::Covered(frame, kv_object::o_spell_small, 4, 4)) {
                 Self(y) += 18;
                 Self(alarm).set(0, 1);
             }
    Line(2); if (Gt(G(number_of_spells), G(maxspells))) {
    Line(3);     Call(instance_destroy);
    Line(4);     Script(event_reason_loss, 1);
    Line(5);     Script(log, kv_spells::SpellText(frame, kv_self::trnsl_spellgeneric.id, 6));
    Line(6);     Script(log, Str("(") + kv_spells::SpellText(frame, kv_self::trnsl_spellgeneric.id, 7) + Str(": ") +
                         Call(string, G(maxspells)) + Str(")"));
             }
}

KIV_EVENT(o_spell_small, Step_0) {
    using namespace kv_entries;
    Line(1); Shut(frame, false);
    Line(2); Script(click_load);
    Line(3); PackUp(frame, kv_object::o_spell_small);
    Line(4); Self(visible) = Eq(Of(kv_object::o_newgod, tab), Str("SPELLS"));
}

KIV_EVENT(o_spell_small, Mouse_53) {
    Line(1); Script(gamepad_click);
}

KIV_EVENT(o_spell_small, Draw_0) {
    Line(1); if (!Eq(Of(kv_object::o_newgod, endscreen), false)) return;
    Line(2); Call(draw_sprite, Self(sprite_index), Self(image_index), Self(x), Self(y));
    Line(3); Script(text_init, 4, 0, 1, 0);
    Line(4); if (Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4)) Call(draw_set_font, 5);
    Line(5); kiv::Value name = Call(string, Self(spell_name));
             if (Le(Call(string_length, name), 20))
                 Call(draw_text, Self(x).get() + 60, Self(y).get() + 2, name);
             else
                 Script(draw_text_zel, Self(x).get() + 61, Self(y).get() + 2,
                        Call(string_copy, name, 1, 17) + Str("(\xE2\x80\xA6)"), 1);
    Line(6); if (Self(visible).truth() && !Self(shut).truth()) Script(clickable, 0, 0, 122, 17, Str("button"), Self(x), Self(y));
    Line(7); if (Eq(Self(thing_pressed), Str("button"))) {
    Line(8);     Script(thing);
    Line(9);     if (!Call(instance_exists, kv_object::itm_161_mimislittleproject).truth()) {
                     kv_entries::CloseOpenCards(frame);
                     Self(alarm).set(1, 1);
                 }
             }
}

// The full card of the entry's spell: every row whose name matches acts
// (the first seventeen through smallcard_spellshow, the rest by creating
// their card), and the entry becomes the one the card's actions use.
KIV_EVENT(o_spell_small, Alarm_1) {
    Line(1); kiv::Value name = Self(spell_name);
    Line(2); for (const kv_spells::Spell& s : kv_spells::kSpells) {
                 if (s.number == 30 && !kv_spells::DeveloperUnlock(frame)) continue;
                 kiv::Value own = kv_spells::TextOfSpell(frame, s, 0);
                 if (!Call(is_string, own).truth() || Eq(own, Str("")) || !Eq(own, name)) continue;
                 if (s.number <= 17)
                     Script(smallcard_spellshow, s.object, s.number);
                 else
                     Script(instance_create, 16, 16, s.object);
             }
    Line(3); G(item_taken) = Self(id);
}

KIV_EVENT(o_spell_small, Destroy_0) {
    Line(1); G(number_of_spells) -= 1;
    Line(2); if (kv_cards::Named(frame, kv_self::trnsl_regeneration.id, 0)) G(spell_regeneration) -= 1;
    Line(3); if (kv_cards::Named(frame, kv_self::trnsl_expelevil.id, 0)) G(spell_expelevil) -= 1;
}
