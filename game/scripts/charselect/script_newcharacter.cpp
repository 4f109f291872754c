// script_newcharacter(): turns the caller's `progress_character` (0 to 15)
// into the run's character. The names and the type land on the caller; the
// stats, faith, starting bonus, portrait sheet, gender and save name are the
// run's globals. Every call marks the character as a built-in one.
//
// 14 is the placeholder of a character drawn at random when the run starts
// (start bonus 99); 15 is character 3's second look.
#include "game/kiv.h"

namespace {

// One built-in character: where its four text rows start, its stats and
// what the run keeps of it. The grid is chosen by `grid` (0 the character
// grid, 1 and 2 the two later character grids).
struct Character {
    int grid, row;
    double str, dex, per, kno, cha, luc, faith, bonus, portrait, gender;  // gender -1: drawn at random
};

const Character kCharacters[16] = {
    {0, 32, 5, 7, 7, 8, 6, 6, 0, 0, 307, 0},   {0, 36, 7, 8, 7, 5, 6, 6, 0, 1, 156, 0},
    {0, 40, 8, 6, 7, 5, 7, 6, 0, 2, 157, 1},   {0, 44, 5, 6, 6, 6, 8, 6, 0, 3, 159, 0},
    {0, 48, 7, 5, 8, 7, 6, 6, 0, 4, 152, 1},   {0, 52, 6, 5, 7, 8, 7, 6, 0, 5, 153, 0},
    {0, 56, 5, 4, 3, 4, 3, 6, 0, 6, 158, 0},   {0, 60, 6, 4, 6, 6, 5, 6, 0, 7, 155, 0},
    {0, 64, 4, 5, 4, 6, 5, 3, 0, 8, 301, 0},   {0, 68, 3, 4, 5, 4, 3, 6, 0, 9, 151, 1},
    {0, 72, 6, 6, 5, 7, 4, 5, 100, 10, 154, 1}, {1, 1, 5, 5, 5, 5, 5, 6, 0, 11, 245, 0},
    {1, 5, 6, 6, 4, 5, 7, 4, 0, 12, 150, -1},  {2, 1, 6, 4, 7, 5, 5, 6, 0, 13, 316, 0},
    {0, 172, 10, 10, 10, 10, 10, 10, 0, 99, 160, 0},  // the random placeholder: no gender of its own
    {0, 44, 5, 6, 6, 6, 8, 6, 0, 3, 311, 0},
};

}  // namespace

KIV_SCRIPT(script_newcharacter) {
    Line(1); G(isCharacter_custom) = 99;
    Line(2); kiv::Value n = Self(progress_character);
             for (int index = 0; index <= 15; ++index) {
                 if (!Eq(n, index)) continue;
                 const Character& c = kCharacters[index];
                 kiv::Value grid = c.grid == 0 ? G(LOC_cha).get() : c.grid == 1 ? G(LOC_ichi).get() : G(LOC_san).get();
                 if (index == 14) {
    Line(3);         Self(char_sprite) = 14;
    Line(4);         Self(char_name) = Script(scrScript, 172, grid);
    Line(5);         Self(char_japanese) = Script(scrScript_ext, 172, grid, 1);
    Line(6);         Self(char_type) = Script(scrScript, 173, grid);
    Line(7);         G(strength) = 10; G(dexterity) = 10; G(perception) = 10;
                     G(knowledge) = 10; G(charisma) = 10; G(luck) = 10;
                     G(ruza_faith) = 0; G(start_bonus) = 99; G(char_portrait) = 160;
    Line(8);         G(character_name) = Str("WHO");
                     break;
                 }
    Line(9);     Self(char_sprite) = index;
    Line(10);    Self(char_name) = Str("--") + Script(scrScript, c.row, grid) + Str("--");
    Line(11);    Self(char_japanese) = Script(scrScript_ext, c.row, grid, 1);
    Line(12);    Self(char_type) = Script(scrScript, c.row + 1, grid) + Str("\r\n\t---") + Str("\r\n\t") +
                                   Script(scrScript, c.row + 2, grid) + Str("\r\n\t---");
    Line(13);    G(strength) = c.str; G(dexterity) = c.dex; G(perception) = c.per;
                 G(knowledge) = c.kno; G(charisma) = c.cha; G(luck) = c.luc;
    Line(14);    G(ruza_faith) = c.faith; G(start_bonus) = c.bonus; G(char_portrait) = c.portrait;
    Line(15);    G(character_gender) = c.gender < 0 ? Call(choose, 0, 1) : kiv::Value(c.gender);
    Line(16);    G(character_name) = Script(scrScript, c.row + 3, grid);
                 break;
             }
    return result;
}
