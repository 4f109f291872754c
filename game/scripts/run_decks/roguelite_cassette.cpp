// roguelite_cassette(): the run's cassettes. The pictures of cassettes A, B
// and C are positions 0, 1 and 2 of the shuffled look list; the length, the
// stat bonus and the name lists are shuffled on their own, and the six
// completion marks are cleared.
#include "game/kiv.h"

KIV_SCRIPT(roguelite_cassette) {
    Line(1); Self(deck_cassette) = Call(ds_list_create);
    Line(2); Self(deck_cassettelook) = Call(ds_list_create);
    Line(3); Self(deck_cassettelength) = Call(ds_list_create);
    Line(4); Self(deck_cassettebonus) = Call(ds_list_create);
    Line(5); Call(ds_list_add, Self(deck_cassette), Of(kv_object::_transl, trnsl_cassettea)[0],
                  Of(kv_object::_transl, trnsl_cassetteb)[0]);
    Line(6); Call(ds_list_add, Self(deck_cassettelook), 16, 17, 18, 19, 20, 21);
    Line(7); Call(ds_list_add, Self(deck_cassettelength), 10, 7, 8, 9, 12, 15);
    Line(8); Call(ds_list_add, Self(deck_cassettebonus), Str("knowledge"), Str("charisma"), Str("luck"), Str("knowledge"),
                  Str("knowledge"), Str("knowledge"));
    Line(9); Call(ds_list_shuffle, Self(deck_cassettelook));
    Line(10); Call(ds_list_shuffle, Self(deck_cassettelength));
    Line(11); Call(ds_list_shuffle, Self(deck_cassettebonus));
    Line(12); Call(ds_list_shuffle, Self(deck_cassette));
    Line(13); for (int k = 0; k <= 5; ++k) Self(completed).set(k, 0);
    return result;
}
