// itm_117_necronomicon: the opened card of the necronomicon, a screen of its
// own rather than an item card face: an open book with six page tabs and a
// closing button. The first page holds a fixed text; the other five are the
// pages the run's page perks wrote into `necronomicon`, each built into a
// page text when the card opens. Hovering a tab shows its page on the
// right-hand page; pressing a written tab casts its spell at once, and the
// book stays open (but for the killing spell's refusals).
#include "game/kiv.h"

namespace {

kiv::Value Small([[maybe_unused]] kiv::Frame& frame, int row) { return Script(scrScript, row, G(LOC_small)); }

// Tab k + 2's box, relative to the card: slot k of `necronomicon`.
int TabLeft(int k) { return 28 + 24 * k; }

// The spell of page value v.
void CastPage(kiv::Frame& frame, const kiv::Value& v) {
    if (Eq(v, 1)) {
        G(mystery_damage) += 1;
        Script(doom_add, 6);
        Script(log, Small(frame, 592));
    }
    if (Eq(v, 2)) {
        if (Gt(G(experience), 15)) {
            Script(doom_add, -3);
            Script(log, Small(frame, 593));
            G(experience) -= 15;
        } else {
            Script(log, Small(frame, 594));
        }
    }
    if (Eq(v, 3)) {
        Script(doom_add, 3);
        Script(log, Small(frame, 595));
        G(dexterity) += 1;
        G(bonus_dexterity) += 1;
        G(strength) += 1;
        G(bonus_strength) += 1;
        G(knowledge) += 1;
        G(bonus_knowledge) += 1;
        G(charisma) += 1;
        G(bonus_charisma) += 1;
        G(perception) += 1;
        G(bonus_perception) += 1;
    }
    // The killing spell needs a running fight and a living enemy.
    if (Eq(v, 4)) {
        if (!Call(instance_exists, kv_object::parent_newcombat).truth()) {
            Script(log, Of(kv_object::_transl, combat_moveenemy).get()[0]);
            Script(new_card);
            Call(instance_destroy);
        } else if (Lt(Of(kv_object::parent_newcombat, enemy_health), 1)) {
            Script(log, Of(kv_object::_transl, trnsl_spellgeneric).get()[0]);
            Call(instance_destroy);
            Script(new_card);
        } else if (Call(instance_exists, kv_object::nenm_059_somethingtrulyevil).truth()) {
            Call(instance_destroy);
            Script(create_glitch, 20);
        } else {
            Script(log, Small(frame, 596));
            Script(casting_spell, 39);
            Script(doom_add, 15);
            With(kv_object::parent_newcombat) {
                Self(enemy_health) = 0;
                Self(s_enemy_health) = 0;
            }
        }
    }
    if (Eq(v, 5)) {
        Script(event_reason_loss, -3);
        Script(event_stamina_loss, -3);
        Script(doom_add, 7);
        Script(log, Small(frame, 597));
    }
}

}  // namespace

KIV_EVENT(itm_117_necronomicon, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(thing_pressed) = Str("");
             Self(button_pressed) = Str("");
    Line(3); Self(spell_name) = Of(kv_object::_transl, trnsl_necronomicon).get()[0];
             Self(item_name) = Self(spell_name);
    Line(4); Self(depth) = -5;
    // A page text: the perk's title, an empty line and the perk's text.
    Line(5); for (int i = 0; i <= 5; ++i) {
                 kiv::Value v = G(necronomicon)[i];
                 if (!Call(is_real, v).truth()) continue;
                 for (int page = 1; page <= 5; ++page) {
                     if (!Eq(v, page)) continue;
                     Self(text).set(i, Of(kv_object::_transl, trnsl_upgrade).get()[41 + page] + Str("\r\n\r\n") +
                                           Of(kv_object::_transl, trnsl_upgrade_name).get()[41 + page]);
                 }
             }
}

KIV_EVENT(itm_117_necronomicon, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(itm_117_necronomicon, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite, 72, 2, 0, 0);
    Line(2); Call(draw_sprite, 179, 22, x, y);
    Line(3); Script(clickable, 4, 160, 25, 181, Str("page1"), x, y);
    Line(4); for (int k = 0; k <= 4; ++k) {
                 if (Ne(G(necronomicon)[k], 0))
                     Script(clickable, TabLeft(k), 160, TabLeft(k) + 21, 181, Str("page") + Call(string, k + 2), x, y);
                 else
                     Call(draw_sprite, 30, 0, x + kiv::Value(TabLeft(k)), y + kiv::Value(160));
             }
    // The first box under the pointer decides the page shown.
    Line(5); bool shown = false;
             if (Script(check_mousehover, 4, 160, 25, 181).truth()) {
                 Self(text_shown) = Small(frame, 590);
                 shown = true;
             }
             for (int k = 0; k <= 4 && !shown; ++k) {
                 if (Ne(G(necronomicon)[k], 0) && Script(check_mousehover, TabLeft(k), 160, TabLeft(k) + 21, 181).truth()) {
                     Self(text_shown) = Self(text)[k];
                     shown = true;
                 }
             }
             if (!shown) Self(text_shown) = Str("##") + Small(frame, 591);
    Line(6); Script(text_init, 4, 0, 1, 0);
    Line(7); Script(draw_text_hext, x + kiv::Value(284), y + kiv::Value(17), Self(text_shown), Self(sep), 152);
    Line(8); Script(clickable, 389, 162, 410, 183, Str("bye"), x, y);
    Line(9); if (Eq(Self(thing_pressed), Str("bye"))) {
                 Script(thing);
                 Call(instance_destroy);
             }
    Line(10); for (int k = 0; k <= 4; ++k) {
                  if (!Eq(Self(thing_pressed), Str("page") + Call(string, k + 2))) continue;
                  Script(thing);
                  Script(instance_create, 0, 0, kv_object::o_curtain_white);
                  Script(audio_play_sound_ext, 49, 1, 0);
                  CastPage(frame, G(necronomicon)[k]);
              }
}
