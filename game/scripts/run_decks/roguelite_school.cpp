// roguelite_school(): deals the school's six students of a run. Ten parallel
// lists on the run-state object: position 0 to 5 of each belongs to student
// A to F; every list but the labels is shuffled on its own, so a student's
// look, skill, bravery, damage, card back, taken mark, recruitment, name and
// spook are drawn independently. Entries past position 5 belong to no one.
#include "game/kiv.h"

KIV_SCRIPT(roguelite_school) {
    Line(1); Self(student_look) = Call(ds_list_create);
    Line(2); Self(student_name) = Call(ds_list_create);
    Line(3); Self(student_skill) = Call(ds_list_create);
    Line(4); Self(student_brave) = Call(ds_list_create);
    Line(5); Self(student_damage) = Call(ds_list_create);
    Line(6); Self(student_background) = Call(ds_list_create);
    Line(7); Self(student_taken) = Call(ds_list_create);
    Line(8); Self(student_recruitment) = Call(ds_list_create);
    Line(9); Self(student_realname) = Call(ds_list_create);
    Line(10); Self(student_spook) = Call(ds_list_create);
    Line(11); Call(ds_list_add, Self(student_look), 30, 31, 32, 33, 34, 35);
    Line(12); Call(ds_list_shuffle, Self(student_look));
    Line(13); kiv::Value label = Script(scrScript, 196, G(LOC_cha));
    Line(14); Call(ds_list_add, Self(student_name), label + Str(" A"), label + Str(" B"), label + Str(" C"),
                   label + Str(" D"), label + Str(" E"), label + Str(" F"));
    Line(15); Call(ds_list_add, Self(student_skill), Str("+1 ") + Script(scrScript, 190, G(LOC_cha)),
                   Str("+1 ") + Script(scrScript, 191, G(LOC_cha)), Str("+1 ") + Script(scrScript, 192, G(LOC_cha)),
                   Str("+1 ") + Script(scrScript, 193, G(LOC_cha)), Str("+1 ") + Script(scrScript, 194, G(LOC_cha)),
                   Str("+1 ") + Script(scrScript, 195, G(LOC_cha)));
    Line(16); Call(ds_list_add, Self(student_skill), Str("-1 ") + Script(scrScript, 190, G(LOC_cha)),
                   Str("-1 ") + Script(scrScript, 191, G(LOC_cha)), Str("-1 ") + Script(scrScript, 192, G(LOC_cha)),
                   Str("-1 ") + Script(scrScript, 193, G(LOC_cha)), Str("-1 ") + Script(scrScript, 194, G(LOC_cha)),
                   Str("-1 ") + Script(scrScript, 195, G(LOC_cha)));
    Line(17); Call(ds_list_add, Self(student_skill), Script(scrScript, 174, G(LOC_cha)), Script(scrScript, 175, G(LOC_cha)));
    Line(18); kiv::Value brave = Script(scrScript, 176, G(LOC_cha)), timid = Script(scrScript, 177, G(LOC_cha));
    Line(19); Call(ds_list_add, Self(student_brave), brave, brave, brave, timid, timid, timid);
    Line(20); Call(ds_list_add, Self(student_damage), 1, 1, 2, 2, 4, 6);
    Line(21); Call(ds_list_add, Self(student_background), 36, 36, 36, 37, 37, 37);
    Line(22); Call(ds_list_add, Self(student_taken), 0, 0, 0, 0, 0, 1);
    Line(23); Call(ds_list_add, Self(student_recruitment), 6, 7, 7, 8, 8, 9);
    Line(24); Call(ds_list_add, Self(student_realname), Script(scrScript, 180, G(LOC_cha)), Script(scrScript, 181, G(LOC_cha)),
                   Script(scrScript, 183, G(LOC_cha)), Script(scrScript, 184, G(LOC_cha)), Script(scrScript, 185, G(LOC_cha)),
                   Script(scrScript, 186, G(LOC_cha)), Script(scrScript, 188, G(LOC_cha)), Script(scrScript, 189, G(LOC_cha)));
    Line(25); Call(ds_list_add, Self(student_spook), 10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    Line(26); Call(ds_list_shuffle, Self(student_skill));
    Line(27); Call(ds_list_shuffle, Self(student_brave));
    Line(28); Call(ds_list_shuffle, Self(student_damage));
    Line(29); Call(ds_list_shuffle, Self(student_background));
    Line(30); Call(ds_list_shuffle, Self(student_taken));
    Line(31); Call(ds_list_shuffle, Self(student_recruitment));
    Line(32); Call(ds_list_shuffle, Self(student_realname));
    Line(33); Call(ds_list_shuffle, Self(student_spook));
    return result;
}
