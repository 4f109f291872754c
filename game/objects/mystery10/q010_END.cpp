// q010_END: the festival mystery's closing card, and the parent of every
// mystery's closing object. Its creation runs the common completion and
// sets the festival's three ending pages and the ending's mark; the
// children set their own pages and keep the parent's alarm, step and draw,
// which show the ending's closing text page by page with the run's summary
// on the last page, and on "end" book the solved mystery, remove every card
// and bring the town back with new weather. A custom mystery's closer
// (`custom`) shows its mod's picture. The demo edition's "end" leaves the
// demo instead, once the card has stood for 60 frames.
//
// A choice that names no pages (a fight's own choice a closer does not
// know, a value left from an earlier mystery or never set) reads as one
// empty page, so the summary and "end" still work.
#include "game/PendingReport.h"
#include "game/objects/endings/Endings.h"
#include "game/scripts/mystery/Mystery.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"

namespace {

using kv_text::Transl;

// Element `i` of an array when it is there; undefined otherwise.
kiv::Value Element(kiv::Frame& frame, const kiv::Value& array, const kiv::Value& i) {
    if (!Call(is_array, array).truth() || !i.isReal()) return kiv::Value();
    if (Lt(i, 0) || !Lt(i, Call(array_length, array))) return kiv::Value();
    return array[i.int32()];
}

// flavormax[choice]: the last page of the choice, 0 when it has none.
kiv::Value LastPage(kiv::Frame& frame) {
    kiv::Value last = Element(frame, Self(flavormax).get(), G(mystery_end_choice));
    return last.isUndefined() ? kiv::Value(0) : last;
}

// flavor[choice][teraz]: the page shown, "" when there is none.
kiv::Value Page(kiv::Frame& frame) {
    kiv::Value page = Element(frame, Element(frame, Self(flavor).get(), G(mystery_end_choice)), Self(teraz));
    return page.isUndefined() ? kiv::Value(Str("")) : page;
}

// The picture: the mod's own for a custom mystery's closer (when the mod
// gave one), else the card pack's frame `quest_image`.
void Picture(kiv::Frame& frame, const kiv::Value& hh) {
    kiv::Value art = Self(my_artt);
    if (Self(custom).truth() && art.isReal() && Call(sprite_exists, art).truth())
        Call(draw_sprite_ext, art, 0, 286, hh + kiv::Value(10), 1, 1, 0, 16777215, 1);
    else if (Lt(hh + kiv::Value(10), 288))
        // The picture is the room's height and stands 10 pixels down: its
        // foot is cut at the room's, off the message log's first line.
        Call(draw_sprite_part, 95, Self(quest_image), 0, 0, 218, Call(min, 288, kiv::Value(278) - hh), 286, hh + kiv::Value(10));
}

// The summary under the last page: heading, the ending's extra paragraph,
// the experience line and the completion's lines, in this order.
kiv::Value Summary(kiv::Frame& frame, const kiv::Value& reward_line) {
    static const VariableRef* const kLines[] = {
        &kv_self::aa_side,         &kv_self::diff,           &kv_self::aa_rested,           &kv_self::aa_time,
        &kv_self::aa_zizavaeffect, &kv_self::hole,           &kv_self::temp_ghostconnection, &kv_self::zizava_contract,
        &kv_self::temp_ammostash,  &kv_self::temp_daddysgirl, &kv_self::temp_hauntingdreams, &kv_self::temp_freshmeat,
        &kv_self::temp_survivorsguilt, &kv_self::temp_insomnia, &kv_self::aa_eimi,           &kv_self::aa_hiroyuki,
        &kv_self::aa_effi,         &kv_self::aa_reiko,
    };
    kiv::Value text = Str("\r\n\r\n---") + Transl(frame, kv_self::trnsl_ending.id, 52) + Str("---\r\n") +
                      Self(additional_flavor) + Str("\r\n") + reward_line;
    for (const VariableRef* line : kLines) text = text + kiv::Var(frame.self, line->id).get();
    return text;
}

// The caption of "end": white at four one-pixel offsets, then black twice.
void EndCaption(kiv::Frame& frame) {
    static const int kOutline[4][2] = {{393, 242}, {396, 242}, {394, 241}, {395, 243}};
    kiv::Value caption = Script(scrScript, 169, G(LOC_ni));
    Script(text_init, 2, 16777215, 1, 0);
    for (const auto& at : kOutline) Script(draw_text_hext, at[0], at[1], caption, Self(sep), 205);
    Script(text_init, 2, 0, 1, 0);
    Script(draw_text_hext, 394, 242, caption, Self(sep), 205);
    Script(draw_text_hext, 395, 242, caption, Self(sep), 205);
}

}  // namespace

KIV_EVENT(q010_END, Create_0) {
    // A closer whose own set-up is not written yet comes here in its place:
    // it says so, closes its mystery on the shared completion with an empty
    // page, and books none of the festival's endings.
    if (Ne(Self(object_index), kv_object::q010_END)) {
        const ObjectDefinition* closer = Object_Get(Self(object_index).get().int32());
        kv_pending::ScreenPending(closer && closer->name ? closer->name : "a closing object");
        if (kv_pending::CurrentMode() == kv_pending::Mode::RaiseError) return;  // outside play the error stands for it
        Line(1); Self(thing_pressed) = Str("");
        Line(2); Script(endmystery_init, Str("zovar"), 12);
        Line(3); Self(teraz) = 0;
        return;
    }
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 12);
    Line(3); Self(teraz) = 0;
             Self(flavormax).set(0, 0);
             Self(flavor).set(0, 0, Transl(frame, kv_self::trn_mystery10.id, 77));
             Self(flavormax).set(1, 0);
             Self(flavor).set(1, 0, Transl(frame, kv_self::trn_mystery10.id, 78));
             Self(flavormax).set(2, 1);
             Self(flavor).set(2, 0, Transl(frame, kv_self::trn_mystery10.id, 79));
             Self(flavor).set(2, 1, Transl(frame, kv_self::trn_mystery10.id, 80));
    Line(4); if (Eq(G(mystery_end_choice), 1)) Self(additional_flavor) = Transl(frame, kv_self::trn_mystery10.id, 81);
             else Self(additional_flavor) = Str("");
    Line(5); if (Eq(G(mystery_end_choice), 0)) G(festival_a) = Str("yes");
             else if (Eq(G(mystery_end_choice), 1)) G(festival_b) = Str("yes");
             else if (Eq(G(mystery_end_choice), 2)) {
                 Script(newcard_item, kv_object::itm_131_spiralhood);
                 G(festival_c) = Str("yes");
             }
}

KIV_EVENT(q010_END, Alarm_0) {
    Line(1); Self(xx) = 0;
             Self(yy) = 0;
    Line(2); G(endmystery_removal) = 0;
}

KIV_EVENT(q010_END, Step_0) {
    Line(1); if (Gt(Self(hh), 0)) Self(hh) -= 32;
}

KIV_EVENT(q010_END, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    kiv::Value hh = Self(hh);
    Line(1); bool may_click = !Call(instance_exists, kv_object::o_cardupgrade).truth();
    Line(2); Picture(frame, hh);
    // While a page follows, frame 6: the end plate and the page arrow over a clear sheet, so the white page
    // text left of the picture stays on the dark ground (frame 5, the ending cards' light back, would hide it).
    Line(3); bool more = Lt(Self(teraz), LastPage(frame));
             Call(draw_sprite_ext, 113, more ? 6 : 1, Self(xx), Self(yy) + hh, 1, 1, 0, 16777215, 1);
             if (more && may_click) Script(clickable, 258, 258, 273, 274, Str("next"));
    Line(4); Script(text_init, 4, 16777215, 1, 1);
    Line(5); kiv::Value word = Script(scrScript, 37, G(LOC_ui));
             kiv::Value label = Transl(frame, kv_self::trnsl_ending.id, 53) + Call(string, G(ouioui));
             kiv::Value reward_line = Eq(G(language), 1)
                                          ? label + Str(": ") + word + Str("+") + Call(string, Self(temp_exp))
                                          : label + Str(": +") + Call(string, Self(temp_exp)) + Str(" ") + word;
    Line(6); kiv::Value text = Page(frame);
             if (Eq(G(vekdemo), 0) && !more) text = text + Summary(frame, reward_line);
             Script(draw_text_hext, 144, kiv::Value(151) + hh, text, Self(sep), 270);
    Line(7); if (Eq(Self(thing_pressed), Str("next"))) {
                 Script(thing);
                 Self(teraz) += 1;
             }
    Line(8); if (may_click) Script(clickable, 287, 225, 502, 271, Str("end"));
    Line(9); EndCaption(frame);
    Line(10); if (Eq(Self(thing_pressed), Str("end")) && Eq(G(vekdemo), 0)) {
                  Self(thing_pressed) = Str("");
                  OfQuiet(kv_object::overload, quest_name) = Str("");
                  G(experience) += Self(temp_exp);
                  if (Eq(G(sidequest), 1)) G(experience) += 15;
                  G(mysteries) += 1;
                  G(mystery_solved).set(G(chosen_mystery), 1);
                  if (Call(instance_exists, kv_object::o_card).truth()) Call(instance_destroy, kv_object::o_card);
                  Call(instance_destroy);
                  Call(audio_stop_sound, 31);
                  Script(audio_play_sound_ext, 30, 1, 0);
                  Call(audio_play_sound, 56, 1, 1);
                  Call(audio_sound_pitch, 56, 0.8);
                  Call(audio_sound_gain, 56, kiv::Value(1) * G(volume_ini), 0);
                  kiv::Value weather = Call(choose, 0, 1, 2, 4, 6);
                  With(kv_object::mac_town) {
                      Self(xxx) = 0;
                      Self(visible) = true;
                      Self(weather) = weather;
                  }
                  G(unread_status) += 1;
                  if (Eq(G(chosen_god), 9)) G(unread_status) += 1;
              }
    Line(11); if (Gt(Self(can_i_click), 0)) Self(can_i_click) -= 1;
    Line(12); if (Eq(Self(thing_pressed), Str("end")) && Eq(G(vekdemo), 1) && Lt(Self(can_i_click), 1))
                  kv_endings::DemoLeave(frame);
}
