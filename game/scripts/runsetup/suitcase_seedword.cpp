// suitcase_seedword(): what the dialled word means. A few words carry a
// message shown on the opening suitcase and a run variant; any other word
// has neither. The word becomes the run's seed word.
#include "game/kiv.h"

KIV_SCRIPT(suitcase_seedword) {
    kiv::Value word = Self(word);
    Line(1); Script(text_init, 2, 0, 1, 1);
    Line(2); if (Eq(word, Str("VORLE"))) {
    Line(3);     Self(message) = Str("This is a work of fiction.\r\n"
                                     "\tNames, characters, businesses, places, events, locales, and incidents\r\n"
                                     "\tare either the products of the author's imagination or used in a fictitious\r\n"
                                     "\tmanner. Any resemblance to actual persons, living or dead, or actual events\r\n"
                                     "\tis purely coincidental.");
    Line(4);     G(seedcode) = 4;
             } else if (Eq(word, Str("ZANKE"))) {
    Line(5);     Self(message) = Str("t h i c c");
    Line(6);     G(seedcode) = 2;
             } else if (Eq(word, Str("MURTH"))) {
    Line(7);     Self(message) = Str("KOCHAM CIE");
    Line(8);     G(seedcode) = 0;
             } else if (Eq(word, Str("QELTO"))) {
    Line(9);     Self(message) = Str("black clouds are approaching...");
    Line(10);    G(seedcode) = 1;
             } else if (Eq(word, Str("DOVRA"))) {
    Line(11);    Self(message) = Str("baka mitai...");
    Line(12);    G(seedcode) = 5;
             } else if (Eq(word, Str("TRUPH"))) {
    Line(13);    Self(message) = Str("post progress");
             } else {
    Line(14);    Self(message) = Str("");
    Line(15);    G(seedcode) = 0;
             }
    Line(16); if (Gt(Self(scale), 12)) Script(draw_text_zel, 342, 168, Self(message), 0);
    Line(17); G(seedword) = word;
    return result;
}
