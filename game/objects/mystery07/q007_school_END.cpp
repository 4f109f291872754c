// q007_school_END: the school mystery's closing object. Whoever makes it has
// already set the ending and its mark; it runs the common completion and
// sets the pages: one for the good ending and the end screen, two for the
// run chase. The closing card it inherits shows them.
#include "game/scripts/mystery07/School.h"

KIV_EVENT(q007_school_END, Create_0) {
    Line(1); Self(thing_pressed) = Str("");
    Line(2); Script(endmystery_init, Str("zovar"), 9);
    Line(3); Self(teraz) = 0;
    Line(4); for (int ending = 0; ending <= 2; ++ending) {
                 Self(flavormax).set(ending, 0);
                 Self(flavor).set(ending, 0, kv_school::Trn(frame, 47));
             }
    Line(5); Self(flavormax).set(3, 1);
             Self(flavor).set(3, 0, kv_school::Trn(frame, 45));
             Self(flavor).set(3, 1, kv_school::Trn(frame, 46));
    Line(6); Self(additional_flavor) = Str("");
}

KIV_EVENT(q007_school_END, Alarm_0) {
    Line(1); Self(teraz) = 0;
}
