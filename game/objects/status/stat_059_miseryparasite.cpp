// The misery parasite: the status of a run under the sevenfold old god.
// The card lists the god's acts awake in the run's five slots and previews
// the doom they will add at the end of the mystery, both taken as the card
// opens; its one action of its own throws a unit of money away per press,
// which lightens the money act when it is awake.
#include "game/kiv.h"
#include "game/scripts/text/BoldText.h"

namespace {

// The weight an act adds to the doom preview, by its code (0 to 6).
kiv::Value ActWeight(kiv::Frame& frame, int code) {
    switch (code) {
        case 0: return G(allies) * kiv::Value(2);
        case 1: return G(funds) * kiv::Value(2);
        case 2: return G(items) * kiv::Value(2);
        case 3: return G(number_of_spells) * kiv::Value(2);
        case 4: return Call(floor, G(experience) / kiv::Value(10));
        case 5: return G(active_injuries);
        default: return G(active_curses);
    }
}

}  // namespace

KIV_EVENT(stat_059_miseryparasite, Create_0) {
    Line(1); Self(card) = Of(kv_object::_transl, trnsl_stat_miseryparasite).get();
    Line(2); Script(smallcard_status_init, 59, Self(card)[0], 332, Str("curse"), Str("zovar"));
    Line(3); Self(spell_name) = Self(card)[0];
    Line(4); Call(show_debug_message, Call(string, G(zal_active)[0]));
    // One line an awake act, each starting a new line; nothing for a slot
    // that is still asleep (99) or holds no act.
    Line(5); const VariableRef* lines[] = {&kv_self::my_akta, &kv_self::my_aktb, &kv_self::my_aktc, &kv_self::my_aktd,
                                           &kv_self::my_akte};
             for (int slot = 0; slot < 5; ++slot) {
                 kiv::Value code = G(zal_active)[slot], line = Str("");
                 for (int c = 0; c <= 6; ++c) {
                     if (!Eq(code, c)) continue;
                     line = Str("#") + Script(scrScript, 85 + c, G(LOC_ichi));
                     break;
                 }
                 SelfId(lines[slot]->id) = line;
             }
    Line(6); Self(temp_doom) = 0;
             for (int slot = 0; slot < 5; ++slot)
                 for (int c = 0; c <= 6; ++c)
                     if (Eq(G(zal_active)[slot], c)) Self(temp_doom) += ActWeight(frame, c);
}

KIV_EVENT(stat_059_miseryparasite, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Call(draw_sprite, 72, 2, 0, 0);
    Line(2); Call(draw_sprite_ext, 179, 26, x, y, 1, 1, 0, 16777215, 1);
    Line(3); Script(text_init, 4, 16777215, 0, 0);
    // The heading bold (drawn twice a pixel apart, the acts under it with
    // the second copy), in the body font's spaced twin: the body font's
    // letters ran into one blot.
    kv_text::Bold(frame, [&] {
    Line(4);     Script(draw_text_hext, x + kiv::Value(155), y + kiv::Value(7), Script(scrScript, 84, G(LOC_ichi)), Self(sep), 260);
    Line(5);     Script(draw_text_hext, x + kiv::Value(154), y + kiv::Value(7),
                        Script(scrScript, 84, G(LOC_ichi)) + Self(my_akta) + Self(my_aktb) + Self(my_aktc) + Self(my_aktd) +
                            Self(my_akte),
                        Self(sep), 260);
             });
    Line(6); Script(text_init, 4, 16777215, 0, 0);
    Line(7); Script(draw_text_hext, x + kiv::Value(154), y + kiv::Value(126),
                    Str("(") + Script(scrScript, 98, G(LOC_ichi)) + Str(": ") + Call(string, Self(temp_doom)) + G(ouioui) +
                        Str("%)"),
                    Self(sep), 192);
    // The buttons' and the hover box's boxes are taken from where the card
    // stands, as every card's.
    Line(8); Script(clickable, 389, 160, 410, 180, Str("hide"));
    Line(9); Script(clickable, 400, 204, 418, 222, Str("yen"));
    Line(10); if (Script(check_mousehover, 401, 207, 418, 224).truth()) Self(mOpis) = Script(scrScript, 99, G(LOC_ichi));
              else Self(mOpis) = Script(scrScript, 83, G(LOC_ichi));
    Line(11); Script(text_init, 2, 0, 0, 0);
    Line(12); Script(draw_text_hext, x + kiv::Value(7), y + kiv::Value(169), Self(mOpis), Self(sep), 370);
    Line(13); if (Eq(Self(thing_pressed), Str("yen"))) {
                  Script(thing);
                  Script(audio_play_sound_ext, 26, 1, 0);
                  Script(instance_create, 0, 0, kv_object::o_curtain_white);
                  if (Gt(G(funds), 0)) G(funds) -= 1;
              }
    Line(14); Script(small_card_genericoptions);
    Line(15); if (Lt(Self(fade), 11))
                  Script(draw_sprite_tiled_area, 77, Self(fade), 0, 0, x, y, x + kiv::Value(415), y + kiv::Value(255));
}
