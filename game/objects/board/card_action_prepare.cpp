// card_action_prepare: the preparation card of the map's "prep" action, set
// at home. The first use in a run takes up the character's personal item
// for 5 doom; every later use costs 2 doom and adds 1 to the money. While it
// is open the mystery music is silent and its own sound loops; "exit" gives
// the item (first use only), marks the run as prepared and goes home.
#include "game/scripts/town/TownTexts.h"

namespace {

// The personal item's name array by portrait, the first match winning; any
// other portrait takes one of the last three at random.
struct Personal {
    int portrait;
    const VariableRef& name;
};

kiv::Value ItemName(const VariableRef& array) { return kiv::TargetVar(kv_object::_transl, array.id).get()[0]; }

}  // namespace

KIV_EVENT(card_action_prepare, Create_0) {
    using namespace kv_self;
    static const Personal items[14] = {
        {307, trnsl_kiriesbag}, {156, trnsl_aikosplush}, {157, trnsl_cigarettecase}, {159, trnsl_vanitymirror},
        {311, trnsl_vanitymirror}, {152, trnsl_filmroll}, {153, trnsl_anatomybook}, {158, trnsl_guitar},
        {155, trnsl_blessedshell}, {154, trnsl_bible}, {301, trnsl_ayakaschalk}, {151, trnsl_bookstrap},
        {316, trnsl_checkbook}, {245, trnsl_baseball},
    };
    Line(1); Self(event_location) = Str("home");
             Self(location) = Str("home");
    Line(2); Script(new_card);
    Line(3); Self(death) = 0;
             Self(thing_pressed) = Str("");
             Self(tWha) = Str("");
    Line(4); bool matched = false;
             for (const Personal& p : items)
                 if (Eq(G(char_portrait), p.portrait)) {
                     Self(tWha) = ItemName(p.name);
                     matched = true;
                     break;
                 }
             if (!matched)
                 Self(tWha) = Call(choose, ItemName(trnsl_energydrink), ItemName(trnsl_woodenbat),
                                   ItemName(trnsl_bandage));
    Line(5); Self(body_roll) = Script(scrScript, 76, G(LOC_hal));
    Line(6); if (Eq(G(prepared), 0)) {
                 if (Ne(G(language), 1))
                     Self(sanity_roll) = Script(scrScript, 77, G(LOC_hal)) + Str(" ") + Self(tWha) + Str(". ") + Script(scrScript, 78, G(LOC_hal));
                 else
                     Self(sanity_roll) = Str("#そうして、ようやく #") + Self(tWha) + Str("#を手に取った。");
             }
    Line(7); if (Eq(G(prepared), 1)) Self(sanity_roll) = Script(scrScript, 79, G(LOC_hal));
    Line(8); if (Eq(G(prepared), 0)) {
                 Script(doom_add, 5);
             } else {
                 Script(doom_add, 2);
                 G(funds) += 1;
             }
    Line(9); Call(audio_sound_gain, 56, 0, 0);
             Call(audio_sound_gain, G(music_mystery), 0, 0);
             Call(audio_play_sound, 67, 1, true);
             Call(audio_sound_gain, 67, G(volume_ini), 0);
             Call(audio_sound_pitch, 67, 0.9);
}

KIV_EVENT(card_action_prepare, Alarm_0) {
    Line(1); Self(xx) = 0;
             Self(yy) = 0;
}

KIV_EVENT(card_action_prepare, Step_0) {
    Line(1); if (Lt(Self(alfa), 1) && Eq(Self(death), 0)) Self(alfa) += 0.02;
    Line(2); if (Eq(Self(death), 1)) Self(alfa) -= 0.05;
    Line(3); if (Lt(Self(alfa), 0.1) && Eq(Self(death), 1)) Call(instance_destroy);
    Line(4); Self(sinus) += 0.01;
    Line(5); if (Gt(Self(hh), 0) && Eq(Self(mov), 0)) Self(hh) -= 32;
    Line(6); Self(characters) += 32;
    Line(7); Script(click_load);
}

KIV_EVENT(card_action_prepare, Draw_0) {
    // Drawn in the run's palette, as every screen of the run is.
             Script(palette_basic);
    Line(1); kiv::Value label = Script(scrScript, 12, G(LOC_ui));
    Line(2); Call(draw_sprite_ext, 37, 2, 0, 0, 1, 1, 0, 16777215, 1);
    Line(3); Call(draw_sprite_ext, 35, 3, 353, 0, 1, 1, 0, 16777215, 1);
    Line(4); Script(text_init, 7, 0, 0, 0);
    Line(5); Call(draw_text, 37, 11, Script(scrScript, 1, G(LOC_hal)));
    Line(6); Script(text_init, 7, 0, 1, 1);
             Call(draw_text, 423, 250, label);
    Line(7); Script(text_init, 2, 16777215, 1, 0);
             Script(draw_text_hext, 432, 7, Script(scrScript, 2, G(LOC_hal)), Self(sep), 140);
    Line(8); Script(text_init, 2, 0, 1, 0);
             Script(draw_text_hext, 432, 43, Call(string, Self(body_roll)) + Str("##") + Call(string, Self(sanity_roll)), Self(sep), 140);
             // The button is the side panel's plate, from its outline at
             // x 353: its press and hover stay on the panel.
    Line(9); Script(clickable, 353, 223, 505, 270, Str("exit"));
    Line(10); if (Eq(Self(thing_pressed), Str("exit"))) {
                  Call(audio_sound_gain, G(music_mystery), G(volume_ini), 0);
                  Call(audio_sound_gain, 56, G(volume_ini), 0);
                  Call(audio_stop_sound, 67);
                  if (Eq(G(prepared), 0)) Script(newcard_item_fronname, Self(tWha));
                  G(prepared) = 1;
                  Self(thing_pressed) = Str("");
                  Script(draw_card, 0);
              }
}
