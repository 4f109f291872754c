// moddedcharacter_init(r): character r of custom_character (a character mod)
// becomes the selection screen's chosen character: its own click, the
// cover's slide restarted, the press used up, the mod's house picture
// revealed from its first band, the sheet's heading and description, and
// the run's stats, portrait, name and the marker (start_bonus 33) that has
// the run take the mod's two perk packs.
#include "game/kiv.h"

KIV_SCRIPT(moddedcharacter_init) {
    Line(1); kiv::Value r = Arg(0);
    auto entry = [&](int k) { return G(custom_character)[r][k]; };
    Line(2); kiv::Value label = Script(scrScript, 161, G(LOC_cha));
    Line(3); G(chosen_modcharacter) = r;
    Line(4); Script(audio_play_sound_ext, 66, 1, 0);
    Line(5); Self(alfa) = 1;
             Self(yy) = 0;
    Line(6); Self(thing_pressed) = Str("");
    Line(7); Script(pc88_image_init, 0, entry(8), 0, 171, 200, 30, 0, 139, 6);
    Line(8); Self(char_name) = entry(13);
    Line(9); Self(char_japanese) = Str("");
    Line(10); Self(char_type) = entry(14) + Str("\r\n---") + Str(" \r\n") + label + Str(":\r\n") + entry(16) + Str("\r\n") +
                                entry(17) + Str("\r\n---");
    Line(11); G(isCharacter_custom) = r;
    Line(12); G(strength) = entry(1);
              G(dexterity) = entry(2);
              G(perception) = entry(3);
              G(charisma) = entry(4);
              G(knowledge) = entry(5);
              G(luck) = entry(6);
    Line(13); G(start_bonus) = 33;
    Line(14); G(char_portrait) = entry(9);
    Line(15); G(character_gender) = 0;
    Line(16); G(character_name) = entry(0);
    Line(17); Call(show_debug_message, Call(string, G(doom)));
    return result;
}
