// card_action_schoolnurse: the school nurse's office. Every visit costs 3
// doom and at once treats each minor injury the player carries: each side-
// panel entry named on the nurse's list of sixteen is destroyed (its
// Destroy ends the injury and undoes its effects) and logged. Major
// injuries, curses and every other status stay. One exit button.
#include "game/objects/school/LocationScreen.h"

namespace {

// The nurse's list, by the status arrays whose element 0 names each injury,
// in the order they are compared.
const VariableRef* const kMinorInjuries[] = {
    &kv_self::trnsl_bloated,         &kv_self::trnsl_hangover,          &kv_self::trnsl_concussion,
    &kv_self::trnsl_badlybleeding,   &kv_self::trnsl_leeches,           &kv_self::trnsl_frostbite,
    &kv_self::trnsl_bite,            &kv_self::trnsl_slitmouth,         &kv_self::trnsl_stat_brokenjaw,
    &kv_self::trnsl_stat_brokennose, &kv_self::trnsl_tinycuts,          &kv_self::trnsl_dislocatedshoulder,
    &kv_self::trnsl_stat_swollenjoint, &kv_self::trnsl_coughingblood,   &kv_self::trnsl_stat_burn,
    &kv_self::trnsl_stat_fracturedribs,
};

kiv::Value Nurse(kiv::Frame& frame, int i) { return kv_location::Text(frame, kv_self::trnsl_add_nurse, i); }

}  // namespace

KIV_EVENT(card_action_schoolnurse, Create_0) {
    Line(1); kv_location::Begin(frame);
             Self(event_location) = Str("");
             Self(location) = 0;
    Line(2); kv_location::Curtains(frame);
    Line(3); kv_location::ClearPress(frame);
    Line(4); kiv::Value prefix = Nurse(frame, 0);
             Self(text) = Nurse(frame, 1);
    Line(5); Script(doom_add, 3);
    Line(6); With(kv_object::o_status_small) {
                 if (!Call(variable_instance_exists, Self(id), Str("spell_name")).truth() ||
                     !Call(variable_instance_exists, kv_object::_transl, Str("trnsl_add_nurse")).truth())
                     continue;
    Line(7);     for (const VariableRef* injury : kMinorInjuries) {
                     kiv::Value name = kv_text::TranslElement(frame, injury->id, 0);
                     if (Eq(Self(spell_name), name) && Call(instance_exists, Self(id)).truth()) {
                         Call(instance_destroy, Self(id));
                         Script(log, prefix + Str(" ") + Self(spell_name));
                     }
                 }
             }
}

KIV_EVENT(card_action_schoolnurse, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); kiv::Value hint = Script(scrScript, 12, G(LOC_ui));
             if (!Eq(Self(location), 0)) return;
    Line(2); Call(draw_sprite, 42, 2, 353, 0);
    Line(3); Call(draw_sprite_ext, 39, 0, 0, 0, 1, 1, 0, 16777215, 1);
    Line(4); kv_location::Title(frame, Nurse(frame, 2));
    Line(5); kv_location::Panel(frame, 4, true, 5, Nurse(frame, 3), 146);
    Line(6); kv_location::Panel(frame, 4, false, 74, Self(text), 146);
    Line(7); Script(clickable, 424, 226, 441, 243, Str("exit"));
    Line(8); if (Pressed(frame, "exit")) {
                 Script(thing);
                 kv_location::Leave(frame);
             }
    Line(9); if (kv_location::Over(frame, 424, 226, 441, 243)) Self(shown) = hint;
             else Self(shown) = Str("");
    Line(10); Script(text_init, 2, 0, 1, 0);
              Script(draw_text_zel, 432, 254, Call(string_hash_to_newline, Self(shown)), 0);
}
