// o_newgod's tabs about the run itself: GAME (the background, the play
// clock, the seed word, the level with its experience bar, the level-up and
// full-log buttons, the tracked achievements), OLD GOD (the god's rippling
// portrait, its ability and the doom) and TOWN (the town's picture and its
// fourteen status places with their explanations).
#include "game/objects/hub/HubTabs.h"

namespace kv_hub {

void TabGame(kiv::Frame& frame) {
    const double white = 16777215;
    Opening(frame, Self(sprite_index), 2, 17, false);
    Call(draw_sprite, 249, G(backstory), Self(x), Self(y));
    Self(texta) = Call(string, G(back_name)) + Str("\r\n") + Script(scrScript, 103, G(LOC_hal)) + Str(": [") +
                  Call(string, Self(my_minute)) + Str(":") + Call(string, Call(round, Self(my_second))) + Str("]") +
                  Str("\r\n") + Script(scrScript, 104, G(LOC_hal)) + Str(": [") + Call(string, G(seedword)) + Str("]");
    Self(textb) = Call(string, G(back_name));
    Script(text_init, 2, 0, 0, 0);
    const bool eastAsian = Ge(G(language), 1) && Le(G(language), 4);
    Script(draw_text_hext, Self(x) + 10, Self(y) + 40, Self(texta), eastAsian ? Self(sep).get() - 1 : Self(sep).get(), 200);
    Script(draw_text_zel, Self(x) + 11, Self(y) + 40, Self(textb), 0);
    // The target shown leaves out what being on the run takes off the cost.
    kiv::Value target = 100 + G(status_ominousletter).get() * 20;
    kiv::Value cost = 100 + G(status_ominousletter).get() * 20 - G(status_ontherun).get() * 50;
    Call(draw_sprite_ext, 176, 0, Self(x) + 2, Self(y) + 172, G(experience).get() / target, 1, 0, white, 1);
    Call(draw_text, Self(x) + 2, Self(y) + 184,
         Call(string_hash_to_newline, Script(scrScript, 105, G(LOC_hal)) + Str(": ") + Call(string, G(level)) + Str(" (") +
                                          Call(string, G(experience)) + Str(" /") + Call(string, target) + Str(")")));
    Script(text_init, 2, white, 1, 1);
    if (!Self(shut).truth()) {
        Script(clickable_text, 2, 197, 93, 218, Str("levelup"), Self(x), G(newvalign)[2] - 1, Script(scrScript, 171, G(LOC_ni)));
        Script(clickable_text, 8, 78, 87, 93, Str("fulllog"), Self(x), G(newvalign)[2] - 1, Script(scrScript, 170, G(LOC_ni)));
    }
    // Every press opens a log window of its own.
    if (Eq(Self(thing_pressed), Str("fulllog"))) {
        Self(thing_pressed) = Str("");
        Script(instance_create, 0, 0, kv_object::o_log);
    }
    Script(text_init, 2, white, 1, 0);
    if (Eq(Self(thing_pressed), Str("levelup"))) {
        Script(thing);
        if (Lt(G(experience), cost)) Script(log, Transl(frame, kv_self::e00_text.id, 9));
        else if (!Call(instance_exists, kv_object::o_cardupgrade).truth()) Script(instance_create, 0, 0, kv_object::o_cardupgrade);
    }
    Script(text_init, 4, 0, 1, 2);
    Script(draw_text_zel, Self(x) + 79, 290,
           Str("-") + Call(string, G(achievement_track)[1]) + Str("\r\n") + Str("-") + Call(string, G(achievement_track)[2]), 0);
}

void TabOldGod(kiv::Frame& frame) {
    const double white = 16777215;
    Call(draw_sprite, Self(sprite_index), 2, Self(x), Self(y));
    Script(tab_curtain);
    Script(draw_wavy, Self(x) + 13, Self(y) + 41, 101, Self(god_image), 1, 0.05, Self(sinus));
    Call(draw_sprite, Self(sprite_index), 18, Self(x), Self(y));
    Script(text_init, 2, white, 1, 0);
    Script(draw_text_hext, Self(x) + 80, Self(y) + 175, Call(string_hash_to_newline, Self(skill_nazwa)), Self(sep), 155);
    Script(text_init, 4, 0, 0, 0);
    if (Ge(G(language), 1) && Le(G(language), 4)) Call(draw_set_font, 5);
    Script(draw_text_hext, Self(x) + 11, Self(y) + 17, Call(string_hash_to_newline, Self(nazwa)), Self(sep), 155);
    // The rule is wrapped inside its plate, whose inner width is 151 (x + 5
    // to x + 155): at 155 a full line stood on both of its borders.
    Script(text_init, 2, 0, 1, 0);
    Script(draw_text_hext, Self(x) + 80, Self(y) + 193, Call(string_hash_to_newline, Self(skill_text)),
           Eq(G(language), 6) ? Self(sep).get() - 1 : Self(sep).get(), 144);
    Call(draw_sprite, Self(sprite_index), 1, Self(x), Self(y));
    Call(draw_sprite_ext, 0, Self(image), Self(x) + 91, Self(y) + 121, 1, 1, 0, white, 1);
    // The doom stays at the foot of the screen wherever the hub stands.
    Script(text_init, 4, 0, 0, 0);
    Script(draw_text_hext, Self(x) + 5, 256, Script(scrScript, 106, G(LOC_hal)) + Str("#") + Call(string, G(doom)) + Str("%"),
           Self(sep), 120);
}

void TabTown(kiv::Frame& frame) {
    kiv::Value title = Script(scrScript, 43, G(LOC_ui)), hint = Script(scrScript, 45, G(LOC_ui));
    Opening(frame, Self(sprite_index), 11, 12, false);
    if (Eq(G(town_burned), 1)) Call(draw_sprite, Self(sprite_index), 13, Self(x), Self(y));
    if (Gt(G(townstatus_count), 3)) Call(draw_sprite, Self(sprite_index), 14, Self(x), Self(y));
    if (Gt(G(townstatus_count), 5)) Call(draw_sprite, Self(sprite_index), 15, Self(x), Self(y));
    Script(text_init, 2, 0, 1, 0);
    Script(draw_text_zel, Self(x) + 81, 5, title, 0);
    // Places 0-6 on the upper row, 7-13 on the lower; the icons follow the
    // hub's x only, the hover boxes its position.
    for (int i = 0; i < 14; ++i)
        Call(draw_sprite, 238, G(townstatus)[i][1], Self(x) + (2 + 21 * (i % 7)), 29 + 21 * (i / 7));
    Self(shown) = hint;
    for (int i = 0; i < 14; ++i) {
        const int left = 2 + 21 * (i % 7), top = 29 + 21 * (i / 7);
        if (Script(check_mousehover, left, top, left + 19, top + 19).truth() && Ne(G(townstatus)[i][0], Str(""))) {
            Self(shown) = G(townstatus)[i][0];
            break;
        }
    }
    Script(text_init, 4, 0, 1, 0);
    Script(draw_text_hext, Self(x) + 80, 75, Call(string_hash_to_newline, Self(shown)), Self(sep), 150);
    if (Eq(G(debug), 1)) {
        Script(text_init, 4, 0, 0, 0);
        Script(draw_text_hext, Self(x) + 2, 120,
               Str("dwn cus en: ") + Call(string, G(downtown_fanlist_enemy)) + Str("\r\n") + Call(string, G(townstatus)[0][1]) +
                   Call(string, G(townstatus)[1][1]),
               Self(sep), 150);
    }
}

}  // namespace kv_hub
