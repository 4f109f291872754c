// roguelite_gossip(): the run's fifteen gossip lines, copied as texts from
// the text object in the language of the moment, then shuffled.
#include "game/kiv.h"

KIV_SCRIPT(roguelite_gossip) {
    Line(1); Self(gossip_deck) = Call(ds_list_create);
    Line(2); kiv::Value lines = Of(kv_object::_transl, gossip);
    Line(3); Call(ds_list_add, Self(gossip_deck), lines[0], lines[1], lines[2], lines[3], lines[4]);
    Line(4); Call(ds_list_add, Self(gossip_deck), lines[5], lines[6], lines[7], lines[8], lines[9]);
    Line(5); Call(ds_list_add, Self(gossip_deck), lines[10], lines[11], lines[12], lines[13], lines[14]);
    Line(6); Call(ds_list_shuffle, Self(gossip_deck));
    return result;
}
