// mac_town's developer keys, each acting only while the debug switch is on:
// the arrows put the run into test states (a mystery's state with an enemy,
// a perk entry, mystery 18's ritual with the vigil pamphlet, a set of
// cards); Ctrl with U, I and O sets doom to 0, prints the run's timeline and
// clears the doom check.
#include "game/kiv.h"

KIV_EVENT(mac_town, KeyPress_40) {
    if (Ne(G(debug), 1)) return;
    Line(1); G(lighthouse_mystery).set(1, Str("18"));
             G(lighthouse_mystery).set(2, Str("19"));
             G(lighthouse_mystery).set(3, Str("20"));
             G(lighthouse_mystery).set(4, Str("21"));
    Line(2); G(mystery_timer) = 8;
             G(my_timeline) = 1;
    Line(3); G(q07locker).set(0, false);
             G(q07locker).set(1, false);
             G(q07locker).set(2, false);
    Line(4); G(mystery_rested) = 1;
             G(mystery_end_choice) = 1;
             G(sidequest) = 1;
    Line(5); G(mystery_trigger).set(1, 0);
             G(mystery_trigger).set(0, 0);
    Line(6); G(body) = 1;
             G(sanity) = 1;
    Line(7); Script(instance_create, 0, 0, kv_object::nenm_070_centcrawler);
    Line(8); G(mystery_numer) = 1;
}

KIV_EVENT(mac_town, KeyPress_38) {
    if (Ne(G(debug), 1)) return;
    Line(1); Self(a) = Script(instance_create, Of(kv_object::o_newgod, x).getOr(0) + kiv::Value(57), 0, kv_object::o_perk_small);
    Line(2); Of(Self(a).get(), spell_name) = Of(kv_object::_transl, trnsl_upgrade).get()[44];
}

KIV_EVENT(mac_town, KeyPress_39) {
    if (Ne(G(debug), 1)) return;
    auto pamphlet = [&](int index) { return Of(kv_object::_transl, trnsl_vigilpamphlet).get()[index]; };
    Line(1); G(q18ritual_drugipart) = true;
             G(q18pamphletcopy) = true;
             G(q18trigger).set(0, true);
    Line(2); for (int i = 0; i < 4; ++i) G(q18ritual).set(0, i, Call(choose, pamphlet(7), pamphlet(6)));
    Line(3); G(q18ritual_success).set(0, true);
    Line(4); for (int i = 0; i < 4; ++i) G(q18ritual).set(1, i, Call(choose, pamphlet(7), pamphlet(6)));
             G(q18ritual_success).set(1, true);
    Line(5); G(q18missing) = true;
    Line(6); G(mystery_trigger).set(0, Call(choose, 0, 1));
             if (Eq(G(mystery_trigger)[0], 0)) G(mystery_trigger).set(1, pamphlet(8));
             if (Eq(G(mystery_trigger)[0], 1)) G(mystery_trigger).set(1, pamphlet(9));
    Line(7); G(mystery_trigger).set(2, 1);
             G(mystery_trigger).set(3, Of(kv_object::_transl, trn_mystery18).get()[39]);
    Line(8); G(q18pamphletgot) = true;
    Line(9); Script(newcard_item, kv_object::itm_091_vigilpamphlet);
}

KIV_EVENT(mac_town, KeyPress_37) {
    if (Ne(G(debug), 1)) return;
    Line(1); Script(newcard_spell_fromname, Of(kv_object::_transl, trnsl_cauterize).get()[0]);
             Script(newcard_spell_fromname, Of(kv_object::_transl, trnsl_unearthlysuture).get()[0]);
    Line(2); Script(newcard_status, kv_object::stat_006_hunger);
             Script(newcard_status, kv_object::upg_010_irezumi);
    Line(3); Script(newcard_item, kv_object::itm_027_ritualmask);
             Script(newcard_item, kv_object::itm_125_rustysickle);
}

KIV_EVENT(mac_town, KeyPress_85) {
    if (!Call(keyboard_check, 17).truth()) return;
    Line(1); if (Eq(G(debug), 1)) G(doom) = 0;
}

KIV_EVENT(mac_town, KeyPress_73) {
    if (!Call(keyboard_check, 17).truth()) return;
    Line(1); if (Eq(G(debug), 1)) Call(show_debug_message, Str("[debug]: my timeline ") + Call(string, G(timeline)));
}

KIV_EVENT(mac_town, KeyPress_79) {
    if (!Call(keyboard_check, 17).truth()) return;
    Line(1); if (Eq(G(debug), 1)) G(stat_doomcheck) = 0;
}
