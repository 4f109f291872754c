// o_popup_up: the message log of a run, its twenty newest lines (line01 the
// newest) and the emphasis counter the popups restart. It draws the newest
// lines at the bottom of the play screen, the newest one bold, or all twenty
// under the full log window; nothing while the run's end screen or the game
// intro is up.
#include "game/kiv.h"
#include "game/scripts/text/BoldText.h"

namespace {

// The block of the n newest lines, oldest first, joined by "#".
kiv::Value Block(kiv::Frame& frame, int n) {
    const kiv::Var lines[] = {Self(line01), Self(line02), Self(line03), Self(line04), Self(line05),
                              Self(line06), Self(line07), Self(line08), Self(line09), Self(line10),
                              Self(line11), Self(line12), Self(line13), Self(line14), Self(line15),
                              Self(line16), Self(line17), Self(line18), Self(line19), Self(line20)};
    kiv::Value text = lines[n - 1].get();
    for (int i = n - 2; i >= 0; --i) text = text + Str("#") + lines[i].get();
    return text;
}

// The foot of the block: y 337 + newvalign[3], one of the block's rows
// (the body font's line separation) higher. The offset was set for letters
// that stand a row above the foot of their line; ours stand on it, and at
// 337 + newvalign[3] the newest line fell below the bottom of the view.
kiv::Value Foot() { return 337 + G(newvalign)[3] - G(line_separation)[1]; }

// The block drawn centred on x 256, its last row at the foot.
void DrawBlock(kiv::Frame& frame, int n) {
    Script(draw_text_zel, kiv::Value(256) - Self(aa), Foot(), Call(string_hash_to_newline, Block(frame, n)), 0);
}

// line01 again one pixel to the left, the prefix's empty rows above it.
void DrawBold(kiv::Frame& frame, const kiv::Value& prefix) {
    Script(draw_text_zel, kiv::Value(255) - Self(aa), Foot(), Call(string_hash_to_newline, prefix + Self(line01)), 0);
}

// Entry k of the text object's intro lines; "" while the text tables have
// not filled them.
kiv::Value IntroLine(const kiv::Value& intro, int k) {
    if (RValue_Kind(intro.v) != VALUE_ARRAY) return kiv::Value("");
    return intro[k];
}

}  // namespace

KIV_EVENT(o_popup_up, Create_0) {
    Line(1); kiv::Value intro;
             if (Call(variable_instance_exists, kv_object::_transl, Str("popup_intro")).truth())
                 intro = Of(kv_object::_transl, popup_intro).get();
             Self(line01) = IntroLine(intro, 1);
    Line(2); Self(line02) = IntroLine(intro, 0);
    Line(3); Self(line03) = Str(""); Self(line04) = Str(""); Self(line05) = Str(""); Self(line06) = Str("");
             Self(line07) = Str(""); Self(line08) = Str(""); Self(line09) = Str(""); Self(line10) = Str("");
             Self(line11) = Str(""); Self(line12) = Str(""); Self(line13) = Str(""); Self(line14) = Str("");
             Self(line15) = Str(""); Self(line16) = Str(""); Self(line17) = Str(""); Self(line18) = Str("");
             Self(line19) = Str(""); Self(line20) = Str("");
    Line(4); Self(timer) = 0;
}

KIV_EVENT(o_popup_up, Step_0) {
    Line(1); if (Gt(Self(timer), 0)) Self(timer) -= 1;
}

KIV_EVENT(o_popup_up, Draw_0) {
    // Before the hub menu exists (or has set it) the end screen reads as not up.
    Line(1); if (Call(variable_instance_exists, kv_object::o_newgod, Str("endscreen")).truth() &&
                 Ne(Of(kv_object::o_newgod, endscreen), false))
                 return;
    // The game intro types its story along the foot of the screen, where
    // the newest lines stand: they wait until the intro hands over.
             if (Call(instance_exists, kv_object::cardgod_gameintro).truth()) return;
    Line(2); if (Call(instance_exists, kv_object::o_log).truth()) {
    Line(3);     Script(text_init, 4, 16777215, 1, 2);
    Line(4);     DrawBlock(frame, 20);
    Line(5);     Script(text_init, 2, 16777215, 1, 0);
    Line(6);     Script(draw_text_zel, 256, 10, Script(scrScript, 7, G(LOC_ui)), 0);
    Line(7);     return;
             }
    Line(8); kiv::Value font = 2;
             if (Eq(G(language), 0) || Eq(G(language), 5) || Eq(G(language), 6)) font = 4;
             Script(text_init, font, 16777215, 1, 2);
             // The body font's letters stand one pixel apart, and the bold
             // newest line's copy a pixel to the left would run them into
             // one another: the lines take the body font's spaced twin.
             if (Eq(font, 4)) Call(draw_set_font, kv_text::kSpacedBodyFont);
    Line(9); Self(aa) = 0;
    Line(10); bool picture = Call(instance_exists, kv_object::o_degradableimage).truth();
    Line(11); if (Ne(G(language), 0)) {
    Line(12);     bool bold = !(Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3));
                  if (picture && Gt(Of(kv_object::o_degradableimage, trafil), 0)) {
    Line(13);         Call(draw_set_colour, 16777215);
    Line(14);         DrawBlock(frame, 3);
    Line(15);         if (Gt(Self(timer), 0) && bold) DrawBold(frame, Str("######"));
                  } else if (!picture) {
    Line(16);         DrawBlock(frame, 3);
    Line(17);         if (bold) DrawBold(frame, Str("##"));
                  }
              }
    Line(18); if (Eq(G(language), 0)) {
                  if (picture && Gt(Of(kv_object::o_degradableimage, trafil), 0)) {
    Line(19);         Call(draw_set_colour, 16777215);
    Line(20);         DrawBlock(frame, 4);
    Line(21);         if (Gt(Self(timer), 0)) DrawBold(frame, Str("######"));
                  } else if (!picture) {
    Line(22);         DrawBlock(frame, 4);
    Line(23);         DrawBold(frame, Str("###"));
                  }
              }
}
