// o_status_small: one status, injury or curse, a line of the status list on
// the hub's STATUS tab. It checks its row every five steps for its whole
// life, rises when a row above it empties, draws itself in the style of its
// kind, and opens the status's full card a step after it is pressed. Every
// step, whatever tab is shown, it makes the nicotine swap and, for the
// mayhem status, pays the doom milestones. Its effects are beside this file.
// The misery parasite's and a custom mystery's names are drawn bold, twice a
// pixel apart, in the body font's spaced twin, where the copy keeps the
// letters apart.
#include "game/objects/cards/Entries.h"
#include "game/scripts/cards/Cards.h"
#include "game/scripts/text/BoldText.h"

KIV_EVENT(o_status_small, Create_0) {
    using namespace kv_entries;
    Line(1); Self(x) -= 22;
             Self(x) -= 2;
    Line(2); Script(click_init);
    Line(3); if (Covered(frame, kv_object::o_status_small, 0, 0)) Self(y) += 18;
    Line(4); Self(alarm).set(2, 1);
    Line(5); Self(spell_type) = Str("nothing");
             Self(img_inx) = 0;
             Self(thing_pressed) = Str("");
    Line(6); Self(alarm).set(0, 1);
    Line(7); ShowTab(frame, "STATUS");
    Line(8); Self(shut) = true;
}

// The row check, every five steps: one row down while another entry
// shares the row.
KIV_EVENT(o_status_small, Alarm_0) {
    Line(1); Self(alarm).set(0, 5);
    Line(2); if (kv_entries::Covered(frame, kv_object::o_status_small, 4, 4)) Self(y) += 18;
}

KIV_EVENT(o_status_small, Step_0) {
    using namespace kv_entries;
    Line(1); Shut(frame, false);
    Line(2); Script(click_load);
    Line(3); PackUp(frame, kv_object::o_status_small);
    Line(4); Self(visible) = Eq(Of(kv_object::o_newgod, tab), Str("STATUS"));
    Line(5); NicotineSwap(frame);
    // The mayhem status: each doom milestone passed raises five stats once.
    Line(6); if (kv_cards::Named(frame, kv_self::trnsl_stat_mayhem.id, 0)) {
                 const int above[] = {19, 39, 59, 79};
                 for (int k = 0; k < 4; ++k) {
                     if (!Gt(G(doom), above[k]) || G(milestone_milestone)[k].truth()) continue;
                     G(milestone_milestone).set(k, true);
                     Script(log, Script(scrScript, 314, G(LOC_perk)));
                     G(strength) += 1;
                     G(dexterity) += 1;
                     G(perception) += 1;
                     G(knowledge) += 1;
                     G(charisma) += 1;
                 }
             }
}

KIV_EVENT(o_status_small, Mouse_53) {
    Line(1); Script(gamepad_click);
}

namespace o_status_small_draw {

// The name of a custom mystery's status card: the cell its mod file names
// it in, or the card's own name while no mystery row is selected.
kiv::Value CustomName(kiv::Frame& frame, int cell) {
    kiv::Value row = kv_cards::CustomMysteryRow(frame);
    if (row.isUndefined()) return Self(spell_name).get();
    return row[cell];
}

}  // namespace o_status_small_draw

KIV_EVENT(o_status_small, Draw_0) {
    using namespace o_status_small_draw;
    using kv_cards::Named;
    Line(1); if (Of(kv_object::o_newgod, endscreen).truth()) return;
    Line(2); if (Eq(Self(spell_type), Str("injury")) || Named(frame, kv_self::trnsl_stat_ontherun.id, 0)) {
                 Call(draw_sprite, Self(sprite_index), 1, Self(x), Self(y));
                 Script(text_init, 4, 16777215, 1, 0);
                 Call(draw_text, Self(x).get() + 60, Self(y).get() + 2, Self(spell_name));
    Line(3); } else if (Named(frame, kv_self::trnsl_stat_miseryparasite.id, 0)) {
                 Call(draw_sprite, Self(sprite_index), 5, Self(x), Self(y));
                 Script(text_init, 4, 0, 1, 0);
                 kv_text::Bold(frame, [&] {
                     Call(draw_text, Self(x).get() + 61, Self(y).get() + 2, Self(spell_name));
                     Call(draw_text, Self(x).get() + 60, Self(y).get() + 2, Self(spell_name));
                 });
    Line(4); } else if (Eq(Self(spell_name), Str("CARD_AAA")) || Eq(Self(spell_name), Str("CARD_BBB"))) {
                 kiv::Value name = CustomName(frame, Eq(Self(spell_name), Str("CARD_AAA")) ? 79 : 93);
                 Call(draw_sprite, Self(sprite_index), Self(img_inx), Self(x), Self(y));
                 Script(text_init, 4, 0, 1, 0);
                 kv_text::Bold(frame, [&] {
                     Call(draw_text, Self(x).get() + 59, Self(y).get() + 2, name);
                     Call(draw_text, Self(x).get() + 60, Self(y).get() + 2, name);
                 });
    Line(5); } else {
                 Call(draw_sprite, Self(sprite_index), Self(img_inx), Self(x), Self(y));
                 Script(text_init, 4, 0, 1, 0);
                 if (Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4))
                     Call(draw_set_font, 5);
    Line(6);     if (Gt(Call(string_length, Self(spell_name)), 20))
                     Script(draw_text_zel, Self(x).get() + 61, Self(y).get() + 2,
                            Call(string_copy, Self(spell_name), 1, 17) + Str("(\u2026)"), 1);
                 else
                     Call(draw_text, Self(x).get() + 61, Self(y).get() + 2, Self(spell_name));
             }
    Line(7); if (Self(visible).truth() && !Self(shut).truth()) Script(clickable, 0, 0, 122, 17, Str("button"), Self(x), Self(y));
    Line(8); if (Eq(Self(thing_pressed), Str("button"))) {
                 Script(thing);
                 if (!Call(instance_exists, kv_object::itm_161_mimislittleproject).truth()) {
                     kv_entries::CloseOpenCards(frame);
                     Self(alarm).set(1, 1);
                 }
             }
}
