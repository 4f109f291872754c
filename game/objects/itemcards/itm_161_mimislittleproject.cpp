// itm_161_mimislittleproject: the opened card of DODO's little project, a
// screen of its own rather than an item card face: a picture with eight
// body-part hotspots. While the project's cycle is open (`dodo_project_done`
// 0) every part not yet given is a button; giving one fills its slot of
// `dodo_project` for good, takes its price from the stats, the money or the
// doom, switches its lasting effect on in `dodo_effect` where it has one and
// closes the cycle, and only then does the card offer its closing button.
// Pointing at a part, given or not, shows its title and what it does. The
// project reopens its cycle elsewhere (the item gained, a mystery ended, the
// project's starting bonus). Opened before the run's mysteries are chosen,
// the card closes itself on its next step.
#include "game/kiv.h"

namespace {

// One body part: its button, its box on the card and its title and text
// (elements of `_transl.trnsl_december`). The index is its slot of
// `dodo_project` and its frame of the given parts' sprite (119).
struct DodoPart {
    kiv::StaticText button;
    int x1, y1, x2, y2;
    int title, body;
};
DodoPart kDodoParts[8] = {
    {kiv::StaticText("pro_brain"), 80, 10, 102, 32, 6, 7},     {kiv::StaticText("pro_eye"), 142, 10, 164, 32, 8, 9},
    {kiv::StaticText("pro_ear"), 76, 37, 96, 57, 10, 11},      {kiv::StaticText("pro_heart"), 146, 37, 166, 57, 12, 13},
    {kiv::StaticText("pro_joint"), 70, 63, 90, 83, 14, 15},    {kiv::StaticText("pro_kidney"), 149, 63, 169, 83, 16, 17},
    {kiv::StaticText("pro_knee"), 152, 89, 172, 109, 18, 19},  {kiv::StaticText("pro_feet"), 149, 116, 171, 138, 27, 28},
};
// The order the presses and the pointer are tested in: the feet first.
constexpr int kDodoTestOrder[8] = {7, 0, 1, 2, 3, 4, 5, 6};

kiv::Value December([[maybe_unused]] kiv::Frame& frame, int i) { return Of(kv_object::_transl, trnsl_december).get()[i]; }

// The gift of one part: its slot filled, the cycle closed, its price, its
// lasting effect where it has one, and the splash of blood.
void GivePart([[maybe_unused]] kiv::Frame& frame, int slot) {
    Script(thing);
    G(dodo_project).set(slot, 1);
    G(dodo_project_done) = 1;
    switch (slot) {
        case 0:
            G(knowledge) -= 2;
            G(dodo_effect).set(0, 1);
            break;
        case 1:
            G(perception) -= 1;
            G(dodo_effect).set(1, 1);
            break;
        case 2:
            G(luck) -= 1;
            G(dodo_effect).set(2, 1);
            break;
        case 3:
            G(charisma) -= 1;
            Script(doom_add, 5);
            break;
        case 4:
            G(strength) -= 1;
            G(dodo_effect).set(3, 1);
            break;
        case 5:
            G(maxstamina_mod) -= 3;
            G(funds) += 1;
            break;
        case 6:
            G(dexterity) -= 2;
            G(dodo_effect).set(4, 1);
            break;
        case 7:
            G(dodo_effect).set(5, 1);
            break;
    }
    Script(instance_create, 0, 0, kv_object::o_effect_bloodsplat);
}

}  // namespace

KIV_EVENT(itm_161_mimislittleproject, Create_0) {
    Line(1); Script(click_init);
    Line(2); Self(thing_pressed) = Str("");
             Self(button_pressed) = Str("");
    Line(3); Self(spell_name) = December(frame, 1);
             Self(item_name) = Self(spell_name);
    Line(4); Self(depth) = -5;
    Line(5); if (Eq(G(mysteries_chosen), false)) Self(alarm).set(2, 1);
}

KIV_EVENT(itm_161_mimislittleproject, Step_0) {
    Line(1); Script(click_load);
}

KIV_EVENT(itm_161_mimislittleproject, Alarm_2) {
    Line(1); Call(instance_destroy);
    Line(2); Script(log, December(frame, 22));
}

KIV_EVENT(itm_161_mimislittleproject, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite, 72, 2, 0, 0);
    Line(2); Call(draw_sprite, 179, 28, x, y);
    // A given part shows on the picture; while the cycle is open every other is a button.
    Line(3); for (int slot = 0; slot < 8; ++slot) {
                 const DodoPart& p = kDodoParts[slot];
                 if (Ne(G(dodo_project)[slot], 0))
                     Call(draw_sprite, 119, slot, x, y);
                 else if (Eq(G(dodo_project_done), 0))
                     Script(clickable, p.x1, p.y1, p.x2, p.y2, p.button.get(), x, y);
             }
    Line(4); for (int slot : kDodoTestOrder)
                 if (Eq(Self(thing_pressed), kDodoParts[slot].button.get())) GivePart(frame, slot);
    Line(5); Script(text_init, 2, 16777215, 0, 0);
    // A project with every part given has nothing left to take: its cycle,
    // open or not, reads as closed, so the card (which the apartment opens
    // by itself, and which holds the hub while it is up) lets the player out.
             bool whole = true;
             for (int slot = 0; slot < 8; ++slot) whole = whole && Ne(G(dodo_project)[slot], 0);
             bool open = Eq(G(dodo_project_done), 0) && !whole;
    Line(6); if (open) {
                 Script(draw_text_hext, x + kiv::Value(9), y + kiv::Value(166), December(frame, 4), Self(sep), 360);
                 Script(draw_sprite_tiled_area, 84, 0, 0, 0, x + kiv::Value(389), y + kiv::Value(160), x + kiv::Value(410),
                        y + kiv::Value(183));
             }
    Line(7); if (Eq(G(dodo_project_done), 1) || whole) {
                 Script(draw_text_hext, x + kiv::Value(9), y + kiv::Value(166), December(frame, 5), Self(sep), 360);
                 Script(clickable, 389, 160, 410, 181, Str("bye"), x, y);
             }
    // The first box under the pointer names its part.
    Line(8); bool hovered = false;
             for (int slot : kDodoTestOrder) {
                 const DodoPart& p = kDodoParts[slot];
                 if (!Script(check_mousehover, p.x1, p.y1, p.x2, p.y2).truth()) continue;
                 Self(shown) = December(frame, p.title) + Str("#---#") + December(frame, p.body);
                 Self(shown_double) = December(frame, p.title);
                 hovered = true;
                 break;
             }
             if (!hovered) {
                 Self(shown) = Str("");
                 Self(shown_double) = Str("");
             }
    Line(9); Script(text_init, 4, 0, 1, 0);
             if (Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4))
                 Call(draw_set_font, 5);
    // The title twice, a pixel apart, stands bold over the text.
    Line(10); Script(draw_text_hext, x + kiv::Value(285), y + kiv::Value(24), Self(shown_double), Self(sep), 147);
              Script(draw_text_hext, x + kiv::Value(286), y + kiv::Value(24), Self(shown), Self(sep), 147);
    Line(11); if (Eq(Self(thing_pressed), Str("bye"))) {
                  Script(thing);
                  Call(instance_destroy);
              }
}
