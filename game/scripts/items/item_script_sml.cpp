// item_script_sml(): empties the small-item slot: its name, time factors and
// maximum additions reset, and every change it made taken back (gains, and
// for luck, perception and doom losses too). The crestfallen mask leaves the
// faceless status behind when it is swapped out from the item list and the
// player does not have it yet. The calling card closes a step later.
#include "game/kiv.h"
#include "game/scripts/runinit/RunStart.h"

KIV_SCRIPT(item_script_sml) {
    Line(1); kiv::Value mark = Eq(G(language), 1) ? Str("") : Str("!");
    Line(2); G(item_sml_name) = Str("Nothing");
    Line(3); G(timemod_spiritual_slotc) = 1;
             G(timemod_offensive_slotc) = 1;
    Line(4); G(item_sml_maxstamina) = 0;
             G(item_sml_maxreason) = 0;
    Line(5); if (Eq(G(item_sml_special), 1)) {
    Line(6);     if (!Eq(G(item_taken_sml), Call(instance_find, kv_object::o_newgod, 0)) && Eq(G(status_faceless), 0)) {
    Line(7);         kiv::Value card = Script(instance_create, 500, 500, kv_object::stat_038_faceless);
    Line(8);         kiv::Value entry = Script(instance_create, Of(kv_object::o_newgod, x).get() + 57, 0, kv_object::o_status_small);
                     Of(entry, spell_name) = Of(card, spell_name).get();
                     Of(entry, spell_type) = Str("injury");
    Line(9);         Script(log, kv_runinit::TextOf(frame, kv_self::popup_newcard.id, 1) + Str(" ") +
                                      Of(entry, spell_name).get() + G(ouioui) + mark);
    Line(10);        if (Call(instance_exists, card).truth()) Call(instance_destroy, card);
                 }
    Line(11);    G(item_sml_special) = 0;
             }
    Line(12); if (Gt(G(item_sml_faith), 0)) {
                  G(ruza_faith) -= G(item_sml_faith);
                  G(item_sml_faith) = 0;
              }
    Line(13); if (Gt(G(item_sml_reason), 0)) {
                  Script(event_reason_loss, G(item_sml_reason));
                  G(item_sml_reason) = 0;
              }
    Line(14); if (Gt(G(item_sml_luck), 0)) {
                  G(luck) -= G(item_sml_luck);
                  G(item_sml_luck) = 0;
              }
              if (Lt(G(item_sml_luck), 0)) {
                  G(luck) -= G(item_sml_luck);
                  G(item_sml_luck) = 0;
              }
    Line(15); if (Gt(G(item_sml_dexterity), 0)) {
                  G(dexterity) -= G(item_sml_dexterity);
                  G(item_sml_dexterity) = 0;
              }
    Line(16); if (Gt(G(item_sml_charisma), 0)) {
                  G(charisma) -= G(item_sml_charisma);
                  G(item_sml_charisma) = 0;
              }
    Line(17); if (Gt(G(item_sml_perception), 0)) {
                  G(perception) -= G(item_sml_perception);
                  G(item_sml_perception) = 0;
              }
              if (Lt(G(item_sml_perception), 0)) {
                  G(perception) -= G(item_sml_perception);
                  G(item_sml_perception) = 0;
              }
    Line(18); if (Gt(G(item_sml_strength), 0)) {
                  G(strength) -= G(item_sml_strength);
                  G(item_sml_strength) = 0;
              }
    Line(19); if (Gt(G(item_sml_doom), 0)) {
                  Script(doom_add, -G(item_sml_doom).real());
                  G(item_sml_doom) = 0;
              }
              if (Lt(G(item_sml_doom), 0)) {
                  Script(doom_add, -G(item_sml_doom).real());
                  G(item_sml_doom) = 0;
              }
    Line(20); Self(alarm).set(3, 1);
    return result;
}
