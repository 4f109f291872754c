// tab_ruza_display(): the priest's faith beside the hub: the icon and the
// number, and while the pointer rests on the icon a panel naming the faith's
// range. Other characters get nothing, though the texts are looked up.
#include "game/kiv.h"

KIV_SCRIPT(tab_ruza_display) {
    Line(1); kiv::Value t[7];
             for (int i = 0; i < 7; ++i) t[i] = Script(scrScript, 165 + i, G(LOC_cha));
    Line(2); if (Ne(G(char_portrait), 154)) return result;
    Line(3); int icon = Eq(G(language), 5) ? 35 : Eq(G(language), 6) ? 36 : 29;
             Call(draw_sprite, 284, icon, Self(x), Self(y));
    Line(4); Script(text_init, 4, 0, 0, 0);
             Script(draw_text_zel, Self(x) + kiv::Value(22), Self(y) + kiv::Value(257), Call(string, G(ruza_faith)), 0, -1, 1);
    Line(5); Self(display_priest) = Script(check_mousehover, 0, 255, 21, 267).truth();
    Line(6); if (!Self(display_priest).truth()) return result;
    Line(7); Call(draw_sprite, 173, 36, 0, 0);
    Line(8); Script(text_init, 2, 0, 1, 0);
             Call(draw_text, 404, 107, t[0]);
    Line(9); Script(text_init, 4, 16777215, 1, 0);
    Line(10); kiv::Value faith = G(ruza_faith);
              if (Lt(faith, -5)) Self(ruza_bonus) = t[1];
              else if (Lt(faith, 0)) Self(ruza_bonus) = t[2];
              else if (Eq(faith, 0)) Self(ruza_bonus) = Str("");
              else if (Gt(faith, 5)) Self(ruza_bonus) = t[3];
              else if (Gt(faith, 0)) Self(ruza_bonus) = t[4];
    Line(11); kiv::Value body = t[5] + Str(": ") + Call(string, faith) + t[6] + Self(ruza_bonus);
    Line(12); if (Eq(G(language), 1)) {
                  Script(text_init, 4, 16777215, 0, 0);
                  Script(draw_text_hext, 309, 132, body, Self(sep), 190);
              } else {
                  Script(draw_text_hext, 404, 123, body, Self(sep), 190);
              }
    return result;
}
