// The character screen's details panel: the chosen character's portrait
// revealed band by band with the difficulty icon, its names and type under
// the sliding cover, and one card below them: the help of the button under
// the pointer, or else the chosen background's card. Then the main page's
// three gamepad shortcuts.
#include "game/scripts/charselect/CharacterScreen.h"
#include "game/scripts/text/FittedText.h"

namespace kv_charselect {

void DetailsPanel(kiv::Frame& frame, DrawState& state) {
    const kiv::Value lang = G(language);
    const bool asian = Eq(lang, 2) || Eq(lang, 3) || Eq(lang, 1);
    Line(200); if (!Eq(G(skip_options), true)) {
    Line(201);     Script(pc88_image_draw, 0);
    Line(202);     Call(draw_sprite, 134, 5, 336, 145);
                   Call(draw_sprite, 134, 5, 344, 137);
                   Call(draw_sprite, 134, 5, 352, 145);
                   Call(draw_sprite, 134, 5, 344, 153);
    Line(203);     Call(draw_sprite, 134, G(difficulty), 344, 145);
               }
    Line(204); Self(extray) = asian ? 6 : 0;
    Line(205); Script(text_init, 2, 0, 1, 0);
               // A character mod's heading may be any length: it is cut to the panel (x 470 to 666).
               Script(draw_text_hext, 568, Self(extray),
                      kv_text::Fitted(frame, Call(string_hash_to_newline, Self(char_name)), 666 - 470, Str("")), 13, 512);
    Line(206); if (!asian) {
                   Script(text_init, 2, 0, 1, 0);
                   Script(draw_text_hext, 568, 12, Call(string_hash_to_newline, Self(char_japanese)), 13, 512);
               }
    Line(207); Script(text_init, 4, 16777215, 1, 0);
               kiv::Value width = 198;
               if (Eq(lang, 2) || Eq(lang, 3)) {
                   Call(draw_set_font, 5);
                   width = 200;
               }
               Script(draw_text_hext, 568, 30, Call(string_hash_to_newline, Self(char_type)), Self(sep), width);
    Line(208); Call(draw_sprite, 226, 0, 470, Self(yy));
    auto ui = [&](int row) { return Script(scrScript, row, G(LOC_ui)); };
    Line(209); if (Script(check_mousehover, 268, 310, 364, 329).truth()) {
    Line(210);     Call(draw_sprite, 250, 0, 470, 208);
                   Script(text_init, 7, 0, 1, 0);
                   Script(draw_text_hext, 568, 210, state.textUi83, Self(sep), 228);
                   Script(text_init, 4, 16777215, 1, 0);
                   Script(draw_text_hext, 568, 231, state.text103, Self(sep), 194);
    Line(211); } else if (Script(check_mousehover, 167, 310, 263, 329).truth()) {
    Line(212);     Call(draw_sprite, 250, 0, 470, 208);
                   Script(text_init, 7, 0, 1, 0);
                   Script(draw_text_hext, 568, 211, Self(difficulty_back), Self(sep), 228);
                   Script(text_init, 4, 16777215, 1, 0);
    Line(213);     if (Eq(lang, 1) || Eq(lang, 2) || Eq(lang, 3)) {
                       Call(draw_set_font, 5);
                       Call(draw_set_halign, 0);
                       Script(draw_text_zel, 478, 232, Call(string_hash_to_newline, Self(difficulty_backtext)));
                   } else {
                       Script(draw_text_hext, 568, 231, Self(difficulty_backtext), Self(sep), 228);
                   }
    Line(214); } else if (Script(check_mousehover, 428, 286, 464, 303).truth()) {
    Line(215);     kiv::Value t122 = ui(122), t123 = ui(123), t136 = ui(136), t137 = ui(137);
                   kiv::Value timeline = Known(kv_global::timeline, 0);
                   if (Eq(timeline, 0)) {
                       Script(draw_text_hext, 568, 212, t122 + Str("##") + t136, Self(sep), 198);
                   } else if (Eq(timeline, 1)) {
                       Script(draw_text_hext, 568, 212, t123 + Str("##") + t137, Self(sep), 198);
                   } else if (Eq(timeline, 99)) {
                       kiv::Value t179 = ui(179);
                       kiv::Value random = Script(scrScript, 174, G(LOC_ni));
                       Script(draw_text_hext, 568, 212, random + Str("##") + t179, Self(sep), 198);
                   }
    Line(216); } else if (Script(check_mousehover, 342, 286, 378, 303).truth()) {
    Line(217);     kiv::Value t124 = ui(124), t125 = ui(125);
                   kiv::Value prefix = Str("");
                   if (Debug(frame)) prefix = Str("(") + Call(string, G(stat_vary)) + Str(") ");
                   if (Eq(G(stat_vary), 0)) Script(draw_text_hext, 568, 212, prefix + t125, Self(sep), 185);
                   else if (Eq(G(stat_vary), 1)) Script(draw_text_hext, 568, 212, prefix + t124, Self(sep), 185);
    Line(218); } else if (Script(check_mousehover, 385, 286, 421, 303).truth()) {
    Line(219);     kiv::Value t134 = ui(134), t135 = ui(135);
                   kiv::Value perks = Known(kv_global::contentperks, false);
                   if (Eq(perks, false)) Script(draw_text_hext, 568, 212, t135, Self(sep), 185);
                   else if (Eq(perks, true)) Script(draw_text_hext, 568, 212, t134, Self(sep), 185);
               } else {
    Line(220);     kiv::Value open = Eq(lang, 1) ? kiv::Value("「") : kiv::Value("---");
                   kiv::Value close = Eq(lang, 1) ? kiv::Value("」") : kiv::Value("---");
    Line(221);     Call(draw_sprite, 249, G(backstory), 482, 194);
    Line(222);     kiv::Value title = open + Self(char_back).get() + close;
                   Script(text_init, 2, 16777215, 1, 0);
                   Script(draw_text_hext, 568, 233, title, Self(sep), 201);
                   Script(text_init, 2, 16777215, 1, 0);
                   Script(draw_text_hext, 567, 233, title, Self(sep), 201);
    Line(223);     Script(text_init, 4, 16777215, 1, 0);
                   Script(draw_text_hext, 568, 245, Call(string_hash_to_newline, Self(char_backtext)), Self(sep), 201);
               }
    // Continue's glyph stands on its button, left of its caption: above it
    // lie the three run options' buttons, which it would cover.
    Line(224); Script(gamepad_anchor, Str("triangle"), 316, 319.5, 267, 291, 0);
               Script(gamepad_anchor, Str("square"), 420, 319.5, 371, 312, 1);
               Script(gamepad_anchor, Str("cross"), 215, 319.5, 166, 291, 2);
}

}  // namespace kv_charselect
