// o_click: the one-shot click effect; it plays its sprite once and goes.
#include "game/kiv.h"

KIV_EVENT(o_click, Other_7) {
    Line(1); Call(instance_destroy);
}
