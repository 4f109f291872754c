// vekdemo_omenufront(): the title menu's layout in a trade-show demo edition.
// Layout 2 is one start button; layout 1 is two scenario buttons captioned
// with their mysteries' names and two small language buttons, which restart
// the game in the chosen language once the settings are saved. The start
// presses stay in `thing_pressed` for the title menu to act on.
#include "game/kiv.h"
#include "game/scripts/save/SaveWrite.h"

namespace {

// A caption in black with a one-pixel white outline, centred on (x, y).
void Outlined(kiv::Frame& frame, const kiv::Value& x, int y, const kiv::Value& text) {
    Script(text_init, 2, 16777215, 1, 0);
    Call(draw_text, x - kiv::Value(1), y, text);
    Call(draw_text, x + kiv::Value(1), y, text);
    Call(draw_text, x, y - 1, text);
    Call(draw_text, x, y + 1, text);
    Script(text_init, 2, 0, 1, 0);
    Call(draw_text, x, y, text);
}

// A mystery's name from the text object (without one, the missing-instance
// error): the mystery tables keep it as element 0 of the name's array.
// While those tables are not built the caption names the mystery by its
// number, so the button still says what it starts.
kiv::Value MysteryName(kiv::Frame& frame, int32_t id, const char* stand_in) {
    kiv::Value name = kiv::TargetVar(kv_object::_transl, id).get();
    if (Call(is_array, name).truth()) name = name[0];
    return name.isString() && Ne(name, Str("")) ? name : kiv::Value(stand_in);
}

}  // namespace

KIV_SCRIPT(vekdemo_omenufront) {
    kiv::Value xx = Self(xx);
    Line(1); kiv::Value label = Script(scrScript, 8, G(LOC_ui));
    Line(2); if (Eq(G(vekdemo), 2)) {
    Line(3);     Call(draw_text, xx + kiv::Value(156), 207, label);
    Line(4);     Call(draw_text, xx + kiv::Value(155), 207, label);
    Line(5);     Script(text_init, 2, 0, 2, 0);
    Line(6);     Script(clickable, xx, 205, xx + kiv::Value(158), 222, Str("vek2start"));
             }
    Line(7); if (Eq(G(vekdemo), 1)) {
    Line(8);     Script(clickable, xx + kiv::Value(186), 162, xx + kiv::Value(199), 176, Str("langen"));
    Line(9);     Script(clickable, xx + kiv::Value(186), 178, xx + kiv::Value(199), 192, Str("langjp"));
    Line(10);    if (Eq(Self(thing_pressed), Str("langen"))) {
                     const kiv::Value before = G(language);
    Line(11);        G(language) = 0;
    Line(12);        Script(scr_systemsave_quick);
    Line(13);        if (save_write::MayRestartForLanguage(frame, before)) Self(alarm).set(5, 1);
                 }
    Line(14);    if (Eq(Self(thing_pressed), Str("langjp"))) {
                     const kiv::Value before = G(language);
    Line(15);        G(language) = 1;
    Line(16);        Script(scr_systemsave_quick);
    Line(17);        if (save_write::MayRestartForLanguage(frame, before)) Self(alarm).set(5, 1);
                 }
    Line(18);    Script(clickable, xx, 205, xx + kiv::Value(222), 226, Str("vek1start"));
    Line(19);    Outlined(frame, xx + kiv::Value(111), 209,
                          Str("「") + MysteryName(frame, kv_self::trn_mystery07_name.id, "MYSTERY 7") + Str("」"));
    Line(20);    Script(clickable, xx, 229, xx + kiv::Value(222), 250, Str("vek2start"));
    Line(21);    Outlined(frame, xx + kiv::Value(111), 233,
                          Str("「") + MysteryName(frame, kv_self::trn_mystery16_name.id, "MYSTERY 16") + Str("」"));
             }
    return result;
}
