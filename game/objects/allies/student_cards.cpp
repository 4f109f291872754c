// The student cards: six card objects, student A to F, each reading its own
// entry (0 to 5) of the run's student lists; one shared Create sets a card
// up as a follower and then gives it the student's name, label, skill,
// bravery, damage, portrait and background. One shared Draw shows the
// student's face (the personal name, the label in bold, the skill line)
// with the follower's action buttons under it.
#include "game/kiv.h"

namespace {

const int32_t kStudents[] = {kv_object::fol_013_studenta, kv_object::fol_014_studentb, kv_object::fol_015_studentc,
                             kv_object::fol_016_studentd, kv_object::fol_017_studente, kv_object::fol_018_studentf};

int Entry(int32_t object) {
    for (int i = 0; i < 6; ++i)
        if (kStudents[i] == object) return i;
    return -1;
}

}  // namespace

KIV_EVENT(fol_013_studenta, Create_0) {
    int i = Entry(Self(object_index).get().int32());
    if (i < 0) return;
    auto entry = [&](const VariableRef& list) {
        return Call(ds_list_find_value, kiv::TargetVar(kv_object::overload, list.id).get(), i);
    };
    Line(1); Script(ally_init_ext, Str("JUNKO"), 13, 22, 8, 50);
    Line(2); Self(back) = entry(kv_self::student_background);
    Line(3); Self(spell_image) = entry(kv_self::student_look);
             Self(numer_ext) = Self(spell_image);
    Line(4); Self(name) = entry(kv_self::student_realname);
    Line(5); Self(card) = Of(kv_object::_transl, ally01);
    Line(6); Self(name) = entry(kv_self::student_realname);
             Self(spell_name) = entry(kv_self::student_realname);
    Line(7); Self(spell_flavora) = Str("[") + Self(name) + Str("]") + Str("\r\n\r\n\r\n") + Call(string, entry(kv_self::student_skill));
    Line(8); Self(spell_flavorb) = Str("[") + entry(kv_self::student_name) + Str("]");
    Line(9); Script(small_card_typedeck, Str("Al"), Str("KELDRAVEN - BASE GAME"), Str("ALLY"), Str("BRAVE"), Str("COMMON"));
    Line(10); Self(atr1) = Str("ALLY");
              Self(atr2) = entry(kv_self::student_brave);
              Self(atr3) = Str("COMMON");
    Line(11); Self(thing_pressed) = Str("");
    Line(12); Self(damage) = entry(kv_self::student_damage);
}

KIV_EVENT(fol_013_studenta, Draw_0) {
    // Deeper than the hub, drawn first in its frame, whose start clears the palette's stage: it sets the run's palette.
    Script(palette_basic);
    kiv::Value x = Self(x), y = Self(y);
    Line(1); Script(small_card_ext);
    Line(2); Call(draw_sprite_ext, 97, Self(back), x + kiv::Value(2), y + kiv::Value(10), 1, 1, 0, 16777215, 1);
    Line(3); Call(draw_sprite_ext, 97, Self(spell_image), x + kiv::Value(2), y + kiv::Value(10), 1, 1, 0, 16777215, 1);
    Line(4); Call(draw_sprite_ext, 179, 1, x, y, 1, 1, 0, 16777215, 1);
    Line(5); Script(text_init, 2, 0, 1, 0);
    Line(6); Script(draw_text_zel, x + kiv::Value(305), y + kiv::Value(13), Call(string_hash_to_newline, Self(spell_flavora)), 0);
    Line(7); kiv::Value label = Str("\r\n\r\n") + Call(string, Self(spell_flavorb));
             Script(draw_text_zel, x + kiv::Value(306), y + kiv::Value(13), label, 0);
             Script(draw_text_zel, x + kiv::Value(305), y + kiv::Value(13), label, 0);
    Line(8); if (Lt(Self(fade), 11))
                 Script(draw_sprite_tiled_area, 77, Self(fade), 0, 0, x, y, x + kiv::Value(415), y + kiv::Value(255));
    Line(9); Script(newscript_asset, Self(asset));
    Line(10); Script(small_card_genericoptions);
}
