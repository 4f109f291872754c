// options_language(lang): sets the text language for the title menu's own
// language buttons. It forgets the press; saving and restarting, which load
// the new language's texts, are the caller's.
#include "game/kiv.h"

KIV_SCRIPT(options_language) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); G(language) = Arg(0);
    return result;
}
