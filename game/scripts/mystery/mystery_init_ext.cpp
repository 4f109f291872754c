// mystery_init_ext(number, name, picture, card pack): a mystery starts on
// its quest object (self). The run's per-mystery state is cleared (but
// `mystery_trigger[4]` and `[5]`), the mystery's identity stored, its
// timeline drawn when the run leaves it open (99), the start sound played
// at the sound volume, the card dealt, the town hid, and the start effects
// of the Onyx Medallion, old god 5, old god 10 and the little project laid.
#include "game/scripts/mystery/Mystery.h"

KIV_SCRIPT(mystery_init_ext) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); G(mystery_clue_progress) = -1;
    Line(3); G(gossip_mystery) = Script(scrScript, 126, G(LOC_dec));
    Line(4); G(stat_doomcheck) = 1;
    Line(5); for (int i = 0; i <= 11; ++i) G(map_travel).set(i, 0);
    Line(6); if (Eq(G(timeline), 99)) G(my_timeline) = Call(choose, 0, 1);
             else G(my_timeline) = G(timeline);
             Call(show_debug_message, Str("my timeline: ") + Call(string, G(my_timeline)));
    Line(7); Self(numer) = Arg(0);
             G(mystery_numer) = Arg(0);
    Line(8); Self(quest_name) = Arg(1);
    Line(9); Self(quest_image).set(0, Arg(2));
    Line(10); Self(card_pack) = Arg(3);
    Line(11); for (int i : {0, 1, 2, 3, 6}) G(mystery_trigger).set(i, 0);
    Line(12); G(mystery_timer) = 0;
              G(quest_story) = 0;
    Line(13); Self(imm) = 0;
              Self(xxx) = 0;
              Self(characters) = 0;
              Self(part) = 0;
    Line(14); kv_mystery::StartSound(frame, G(sfxvolume_ini));
    Line(16); G(mystery_rested) = 0;
    Line(17); kv_mystery::DealCard(frame);
    Line(20); With(kv_object::mac_town) Self(visible) = false;
    Line(21); OfQuiet(kv_object::overload, additonal) = 0;
    Line(22); kv_mystery::MedallionPrice(frame);
    Line(23); if (Eq(G(chosen_god), 5)) G(ygothaeg_gaze) = Call(choose, 2, 3, 4, 5, 6, 7, 8);
              else G(ygothaeg_gaze) = 0;
    Line(24); if (Eq(G(chosen_god), 10)) kv_mystery::GodTenStart(frame);
    Line(25); kv_mystery::OverloadSet(frame, kv_self::special_location, 1, 0);
              kv_mystery::OverloadSet(frame, kv_self::special_location, 2, 0);
              OfQuiet(kv_object::overload, currentcard_special) = 0;
              OfQuiet(kv_object::overload, maxcard_special) = 0;
    Line(26); if (Eq(G(dodo_effect)[5], 1)) Script(newcard_random, Str("injury"));
    return result;
}
