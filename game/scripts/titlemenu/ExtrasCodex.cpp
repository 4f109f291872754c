// The enemy and event codices: a row of page buttons whose hover (not a
// press) shows that page's twenty entries beside their numbers, and the
// share of the codex discovered.
#include "game/scripts/text/FittedText.h"
#include "game/scripts/titlemenu/ExtrasPages.h"

namespace kv_extras {
namespace {

// The completion text, with the hovered page's range on a second line;
// `extra_show` the hovered page (0: none). The first box that holds the
// pointer wins.
void CodexHover(kiv::Frame& frame, int pages, const kiv::Value& share, const kiv::Value& rangeLabel) {
    kiv::Value ui = G(LOC_ui);
    kiv::Value label = Script(scrScript, 387, ui);
    for (int k = 1; k <= pages; ++k) {
        int x1 = 319 + 17 * (k - 1);
        if (Eq(Script(check_mousehover, x1, 56, x1 + 15, 71), true)) {
            Self(shown) = L(kOpen) + label + L(kColon) + share + L(kPercentBreak) + rangeLabel + RangeLabel(k);
            Self(extra_show) = k;
            return;
        }
    }
    Self(shown) = L(kOpen) + label + L(kColon) + share + L(kPercentClose);
    Self(extra_show) = 0;
}

void CodexButtons(kiv::Frame& frame, int pages, const kiv::Value& (*key)(int)) {
    for (int k = 1; k <= pages; ++k) {
        int x1 = 319 + 17 * (k - 1);
        Script(clickable, x1, 56, x1 + 15, 71, key(k), 0, 0);
    }
}

// A name as its line can show it in the list's font: the list starts at x
// 514 and the page ends at the screen's right edge, so a name whose line
// would run past 666 is cut before "(…)".
kiv::Value Fitted(kiv::Frame& frame, const kiv::Value& entry) { return kv_text::Fitted(frame, entry, 666 - 514, L(kDash)); }

// The twenty names of a page, "- " before each; `even` joins an
// even-numbered name to the one before it, `odd` an odd-numbered one.
kiv::Value CodexList(kiv::Frame& frame, const kiv::Value& texts, int base, const kiv::Value& even, const kiv::Value& odd) {
    kiv::Value list = L(kDash) + Fitted(frame, texts[base + 1][1]);
    for (int j = 2; j <= 20; ++j) list = list + (j % 2 == 0 ? even : odd) + Fitted(frame, texts[base + j][1]);
    return list;
}

}  // namespace

void EnemyCodex(kiv::Frame& frame) {
    kiv::Value ui = G(LOC_ui);
    Line(91); Call(draw_sprite, Self(sprite_index), 20, 0, 0);
              // The page is the event codex's too, with its nine page
              // buttons; this codex has five pages, so the faces of the four
              // past them are covered with the plain ground just below them,
              // and no button shows here that leads nowhere.
              Call(draw_sprite_part, Self(sprite_index), 20, 404, 75, 67, 16, 404, 56);
    Line(92); Script(text_init, 4, 0, 1, 1);
              Script(clickable_text, 319, 39, 483, 53, L(kXxa), 0, G(newvalign)[2], Script(scrScript, 391, ui));
    Line(93); CodexButtons(frame, 5, EnemyPageKey);
    // The share counts over 97, so it can pass 100.
    Line(94); kiv::Value share = Call(string, Call(round, G(check_enemy_teraz) / G(check_enemy_max) * kiv::Value(100)));
              CodexHover(frame, 5, share, Script(scrScript, 390, ui));
    Line(95); for (int k = 1; k <= 5; ++k) {
                  if (!Eq(Self(extra_show), k)) continue;
    Line(96);     Script(text_init, 2, 0, 0, 0);
    Line(97);     kiv::Value list = CodexList(frame, G(check_enemy), 20 * (k - 1), L(kHashDash), L(kBreakDash));
    Line(98);     Script(draw_text_hext, 514, 40, list, Self(sep), 400);
    Line(99);     Script(text_init, 2, 0, 2, 0);
                  Script(draw_text_hext, 512, 40, EnemyNumbers(k), Self(sep), 400);
              }
    Line(100); Script(text_init, 2, 0, 1, 0);
               Script(draw_text_zel, 401, 101, Self(shown), 0);
    Line(101); BackButton(frame, Script(scrScript, 393, ui));
    Line(102); if (kiv::Pressed(frame, L(kBack))) {
    Line(103);     Script(thing);
                   Self(subtab) = L(kA);
               }
}

void EventCodex(kiv::Frame& frame) {
    kiv::Value ui = G(LOC_ui);
    Line(111); Call(draw_sprite, Self(sprite_index), 20, 0, 0);
    Line(112); Script(text_init, 4, 0, 1, 1);
               Script(clickable_text, 319, 39, 483, 53, L(kXxa), 0, G(newvalign)[2], Script(scrScript, 389, ui));
    Line(113); CodexButtons(frame, 9, EventPageKey);
    Line(114); kiv::Value share = Call(string, Call(round, G(check_event_teraz) / G(check_event_max) * kiv::Value(100)));
    Line(115); CodexHover(frame, 9, share, Script(scrScript, 388, ui));
    Line(116); for (int k = 1; k <= 9; ++k) {
                   if (!Eq(Self(extra_show), k)) continue;
    Line(117);     Script(text_init, 2, 0, 0, 0);
                   // Pages 1 to 8 put each name on a line of its own after a
                   // tab; page 9 pairs them, and its "#" become line breaks.
    Line(118);     if (k < 9) {
                       kiv::Value list = CodexList(frame, G(check_event), 20 * (k - 1), L(kBreakDash), L(kBreakDash));
                       Script(draw_text_zel, 514, 40, list, 0);
                   } else {
                       kiv::Value list = CodexList(frame, G(check_event), 160, L(kHashDash), L(kBreakDash));
                       Script(draw_text_zel, 514, 40, Call(string_hash_to_newline, list), 0);
                   }
    Line(119);     Script(text_init, 2, 0, 2, 0);
    Line(120);     if (k <= 2) Script(draw_text_hext, 512, 40, EventNumbers(k), Self(sep), 400);
                   else if (k <= 6) Script(draw_text_zel, 512, 40, EventNumbers(k), 0);
                   else Script(draw_text_zel, 512, 40, Call(string_hash_to_newline, EventNumbers(k)), 0);
               }
    Line(121); Script(text_init, 2, 0, 1, 0);
               Script(draw_text_zel, 401, 101, Self(shown), 0);
    Line(122); BackButton(frame, Script(scrScript, 393, ui));
    Line(123); if (kiv::Pressed(frame, L(kBack))) {
    Line(124);     Script(thing);
                   Self(subtab) = L(kA);
               }
}

}  // namespace kv_extras
