// o_quest_018_vek03: the start of the vigil, made by the mystery board. Its
// Create starts the mystery on the older framework entry, does itself what
// the newer entry would (the medallion's curses, the timeline, the special
// places), and rolls the whole state of the vigil: the family's order, the
// two ritual parts of the pamphlet, the two triggers and every flag. From
// then on each card draw of the mystery opens the house map.
#include "game/scripts/mystery/Mystery.h"
#include "game/scripts/mystery18/Vigil.h"

using kv_vigil::Pamphlet;

KIV_EVENT(o_quest_018_vek03, Create_0) {
    Line(1); OfQuiet(kv_object::mac_town, visible) = false;
    Line(2); Self(characters) = 0;
             Self(xxx) = 0;
    Line(3); Script(mystery_init, kv_vigil::Name(frame), Str("VICIOUS VERSION OF A VIOLENT VIGIL"), 7, 9, Str("zovar"), 2);
    Line(4); Script(mystery_soundtrack, 13, 14);
    Line(5); kv_mystery::MedallionPrice(frame);
    Line(6); for (int page = 0; page < 3; ++page) Script(mystery_text, page, 24, kv_vigil::Intro(frame, page));
    Line(7); G(mystery_timer) = 0;
             G(mystery_location) = Str("mystery 18");
    // The family: three identities in a shuffled order, each with its picture.
    Line(8); Self(q18family) = Call(ds_list_create);
             Call(ds_list_add, Self(q18family), 0, 1, 2);
             Call(ds_list_shuffle, Self(q18family));
             Self(member_image).set(0, 7);
             Self(member_image).set(1, 8);
             Self(member_image).set(2, 12);
             for (int k = 1; k <= 3; ++k) {
                 kiv::Value i = Call(ds_list_find_value, Self(q18family), k - 1);
                 G(q18family_member).set(k, 0, i);
                 G(q18family_member).set(k, 1, false);
                 G(q18family_member).set(k, 2, false);
                 kiv::Value again = Call(ds_list_find_value, Self(q18family), k - 1);
                 G(q18family_member).set(k, 3, Self(member_image)[again]);
             }
             // Nothing reads the order after this: the list is released.
             Call(ds_list_destroy, Self(q18family));
    Line(9); G(q18starting) = 0;
             for (int k = 1; k <= 6; ++k) G(q18location).set(k, false);
    Line(10); G(q18ritual_drugipart) = false;
              G(q18pamphletcopy) = false;
              G(q18trigger).set(0, false);
    // The ritual's two parts, four steps each, every step drawn on its own.
    Line(11); for (int part = 0; part < 2; ++part) {
                  for (int step = 0; step < 4; ++step)
                      G(q18ritual).set(part, step, Call(choose, Pamphlet(frame, 7), Pamphlet(frame, 6)));
                  G(q18ritual_success).set(part, false);
              }
    Line(12); G(q18missing) = false;
    Line(13); G(mystery_trigger).set(0, Call(choose, 0, 1));
              if (Eq(G(mystery_trigger)[0], 0)) G(mystery_trigger).set(1, Pamphlet(frame, 8));
              if (Eq(G(mystery_trigger)[0], 1)) G(mystery_trigger).set(1, Pamphlet(frame, 9));
              if (Eq(G(debug), 1)) G(mystery_trigger).set(2, 1);
              else G(mystery_trigger).set(2, Call(choose, 0, 1));
              if (Eq(G(mystery_trigger)[2], 0)) G(mystery_trigger).set(3, kv_vigil::Text(frame, 38));
              if (Eq(G(mystery_trigger)[2], 1)) G(mystery_trigger).set(3, kv_vigil::Text(frame, 39));
    Line(14); G(q18pamphletgot) = false;
    // Timeline 99 leaves the vigil's timeline to chance.
    Line(15); if (Ne(G(timeline), 99)) G(my_timeline) = G(timeline);
              else G(my_timeline) = Call(choose, 0, 1);
              Call(show_debug_message, Str("my timeline: ") + Call(string, G(my_timeline)));
    Line(16); kv_mystery::OverloadSet(frame, kv_self::special_location, 1, 0);
              kv_mystery::OverloadSet(frame, kv_self::special_location, 2, 0);
}
