// The gossip screen's choices on one student, each with the screen as self
// and the slot as its argument; the student shown in slot i is number
// whoin[i], which indexes the run's student lists. Each choice takes the
// press and starts the screen typing its answer from the first character.
#include "game/scripts/allies/Allies.h"

namespace {

kiv::Value Student(kiv::Frame& frame, const VariableRef& list, const kiv::Value& k) {
    return Call(ds_list_find_value, kiv::TargetVar(kv_object::overload, list.id).get(), k);
}
kiv::Value Pick(const VariableRef& texts, const kiv::Value& entry) {
    return kiv::TargetVar(kv_object::_transl, texts.id)[entry.int32()];
}
void NewText(kiv::Frame& frame, const kiv::Value& text) {
    Self(my_text) = text;
    Self(my_length) = Call(string_length, Self(my_text));
    Self(length) = 0;
}

}  // namespace

// gossip_recruit(slot), "join": the student joins when the player's charisma
// reaches what the student asks, less how spooked the student is, and fewer
// than three allies are along; else the student refuses and the portrait
// jumps. One draw for the answer either way.
KIV_SCRIPT(gossip_recruit) {
    Line(1); kiv::Value mark = kv_allies::Exclamation(frame);
    Line(2); Self(thing_pressed) = Str("");
    Line(3); kiv::Value s = Call(ds_list_find_value, Self(whoin), Arg(0));
    Line(4); kiv::Value need = Student(frame, kv_self::student_recruitment, s) - Student(frame, kv_self::student_spook, s);
    Line(5); if (Ge(G(charisma), need) && Lt(G(allies), 3)) {
    Line(6);     Self(my_text) = Pick(kv_self::gossip_ui, Call(choose, 4, 5));
    Line(7);     Call(ds_list_set, Of(kv_object::overload, student_taken), s, 1);
    Line(8);     Self(a) = Script(instance_create, Of(kv_object::o_newgod, x) + kiv::Value(57), 0, kv_object::o_perk_small);
    Line(9);     Self(my_length) = Call(string_length, Self(my_text));
                 Self(length) = 0;
    Line(10);    kiv::Value name = kv_allies::StudentAllyName(frame, s);
                 if (!name.isUndefined()) Of(Self(a).get(), spell_name) = name;
    Line(11);    Script(log, Of(kv_object::_transl, popup_newcard)[2] + Str(" ") + Of(Self(a).get(), spell_name) + mark);
             } else {
    Line(12);    Self(portrait_lift).set(Arg(0), 4);
    Line(13);    NewText(frame, Pick(kv_self::gossip_ui, Call(choose, 1, 2, 3)));
             }
    return result;
}

// gossip_info(slot), "info": how the student takes the player (friendly
// once charisma reaches what the student asks, else busy) and the
// student's mood by spook (calm below 10, uneasy at 10, terrified above).
// Japanese speaks of the student by name in both lines, in phrases of its
// own. One draw a line, none for the Japanese terrified line.
KIV_SCRIPT(gossip_info) {
    Line(1); kiv::Value s = Call(ds_list_find_value, Self(whoin), Arg(0));
             kiv::Value name = Call(string, Student(frame, kv_self::student_realname, s));
    Line(2); Self(thing_pressed) = Str("");
             Self(length) = 0;
    Line(3); kiv::Value r = Student(frame, kv_self::student_recruitment, s);
             bool japanese = Eq(G(language), 1);
             if (Ge(G(charisma), r)) {
                 if (!japanese) Self(part1) = name + Str(" ") + Call(string, Pick(kv_self::info_gossip, Call(choose, 0, 1)));
                 if (japanese)
                     Self(part1) = Call(choose, Str("あなたに気づいた") + name + Str("がにこっと笑う。"), name + Str("が手を振っている。"));
             }
             if (Lt(G(charisma), r)) {
                 if (!japanese) Self(part1) = name + Str(" ") + Call(string, Pick(kv_self::info_gossip, Call(choose, 2, 3, 4, 5)));
                 if (japanese)
                     Self(part1) = name + Call(choose, Str("は、ペンを何度もバラしては組み立て直している。"), Str("は授業が始まるのを待っている。"),
                                               Str("は雲を見つめていた。頭みたいな形の雲だ…"),
                                               Str("は｢うずまき｣を題材としたホラー漫画を読んでいる。"));
             }
    Line(4); kiv::Value k = Call(real, Student(frame, kv_self::student_spook, s));
             if (Gt(k, 10)) {
                 if (!japanese) Self(part2) = Pick(kv_self::mood_gossip, Call(choose, 4));
                 if (japanese) Self(part2) = name + Str("は、あまりの恐怖に震えている。");
             }
             if (Eq(k, 10)) {
                 if (!japanese) Self(part2) = Pick(kv_self::mood_gossip, Call(choose, 2, 3));
                 if (japanese) Self(part2) = name + Call(choose, Str("は緊張しているようだ。"), Str("の様子がおかしい…"));
             }
             if (Lt(k, 10)) {
                 if (!japanese) Self(part2) = Pick(kv_self::mood_gossip, Call(choose, 0, 1));
                 if (japanese) Self(part2) = name + Call(choose, Str("はリラックスしているようだ。"), Str("は元気そうだ。"));
             }
    Line(5); Self(my_text) = Self(part1) + Str("#") + Self(part2);
    Line(6); Self(my_length) = Call(string_length, Self(my_text));
    return result;
}

// gossip_force(slot), "kidnap": strength twice, dexterity one and a half
// times, 20 for any weapon, doom 1.1 times and the student's spook; at 100
// the student is taken along as an ally, below it the attempt costs 5 doom.
// Either way the student is gone from the school. No draw.
KIV_SCRIPT(gossip_force) {
    Line(1); kiv::Value mark = kv_allies::Exclamation(frame);
    Line(2); Self(weapon_val) = Ne(G(item_eq_name), Str("No Weapon")) ? 20 : 0;
    Line(3); Self(intimidation_value) = G(strength).get() * kiv::Value(2) + G(dexterity).get() * kiv::Value(1.5) + Self(weapon_val).get() +
                                        G(doom).get() * kiv::Value(1.1) +
                                        Student(frame, kv_self::student_spook, Call(ds_list_find_value, Self(whoin), Arg(0)));
    Line(4); Self(thing_pressed) = Str("");
    kiv::Value score = Str("(") + Pick(kv_self::trnsl_add_gossip, 41) + Str(": ") + Call(string, Self(intimidation_value)) + Str(")#");
    Line(5); if (Ge(Self(intimidation_value), 100)) {
    Line(6);     if (Eq(G(cloth), 22) && Eq(G(char_portrait), 158) && Eq(G(achiev)[2][2], Str(""))) Script(achievement_unlock, 2, 2);
    Line(7);     NewText(frame, score + Pick(kv_self::trnsl_add_gossip, 42));
    Line(8);     Call(ds_list_set, Of(kv_object::overload, student_taken), Call(ds_list_find_value, Self(whoin), Arg(0)), 1);
    Line(9);     kv_allies::NewAllyEntry(frame,
                                         kv_allies::StudentAllyName(frame, Call(ds_list_find_value, Self(whoin), Arg(0))), mark);
             } else {
    Line(10);    Self(portrait_lift).set(Arg(0), 4);
                 Self(thing_pressed) = Str("");
    Line(11);    NewText(frame, score + Pick(kv_self::trnsl_add_gossip, 43));
    Line(12);    Script(doom_add, 5);
    Line(13);    Call(ds_list_set, Of(kv_object::overload, student_taken), Call(ds_list_find_value, Self(whoin), Arg(0)), 1);
             }
    return result;
}

// gossip_story(slot), "story": for 5 experience the student hears a story
// that spooks them by 10 more; with less, a line says so and nothing else
// changes. No draw.
KIV_SCRIPT(gossip_story) {
    Line(1); Self(thing_pressed) = Str("");
             Self(length) = 0;
    Line(2); if (Lt(G(experience), 5)) {
                 Self(my_text) = Pick(kv_self::trnsl_add_gossip, 39);
             } else {
    Line(3);     kiv::Value k = Call(ds_list_find_value, Self(whoin), Arg(0));
                 Call(ds_list_set, Of(kv_object::overload, student_spook), k, Student(frame, kv_self::student_spook, k) + kiv::Value(10));
                 G(experience) -= 5;
                 Self(my_text) = Call(string, Student(frame, kv_self::student_realname, k)) + Str(" ") + Pick(kv_self::trnsl_add_gossip, 40);
             }
    Line(4); Self(my_length) = Call(string_length, Self(my_text));
    return result;
}
