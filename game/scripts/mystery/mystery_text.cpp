// mystery_text(page, picture, text): one page of the intro card, with its
// length for the typing and its picture; the last page given is the last.
#include "game/kiv.h"

KIV_SCRIPT(mystery_text) {
    int32_t p = Arg(0).int32();
    Line(1); Self(quest_flavor).set(p, Arg(2));
    Line(2); Self(length).set(p, Call(string_length, Self(quest_flavor)[p]));
    Line(3); Self(quest_image).set(p, Arg(1));
    Line(4); Self(maxpart) = p;
    return result;
}
