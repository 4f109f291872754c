// The mystery endings page: the 22 mysteries on six tabs of four rows, each
// with its name and one line per ending, the ending's title once reached
// and "???" until then.
#include "game/scripts/text/BoldText.h"
#include "game/scripts/text/TranslText.h"
#include "game/scripts/titlemenu/ExtrasPages.h"

namespace kv_extras {
namespace {

// A row of a tab: where it stands, its mystery, the array of the text
// object that names it (null: mystery 17, which shows "???" alone) and its
// number of ending lines.
struct MysteryRow {
    int tab, y, mystery;
    const VariableRef* name;
    int lines;
};
const MysteryRow* Rows() {
    using namespace kv_self;
    static const MysteryRow rows[22] = {
        {1, 58, 1, &trn_mystery01_name, 5},   {1, 127, 2, &trn_mystery02_name, 3},
        {1, 185, 3, &trn_mystery03_name, 2},  {1, 243, 4, &trn_mystery04_name, 2},
        {2, 58, 5, &trn_mystery05_name, 3},   {2, 127, 6, &trn_mystery06_name, 3},
        {2, 185, 7, &trn_mystery07_name, 4},  {2, 243, 8, &trn_mystery08_name, 2},
        {3, 58, 9, &trn_mystery09_name, 2},   {3, 127, 10, &trn_mystery10_name, 3},
        {3, 185, 11, &trn_mystery11_name, 3}, {3, 243, 12, &trn_mystery12_name, 3},
        {4, 58, 13, &trn_mystery13_name, 1},  {4, 127, 14, &trn_mystery14_name, 2},
        {4, 185, 15, &trn_mystery15_name, 2}, {4, 243, 16, &trn_mystery16_name, 3},
        {5, 58, 17, nullptr, 0},              {5, 127, 18, &trn_mystery18_name, 3},
        {5, 185, 19, &trn_mystery19_name, 4}, {5, 243, 20, &trn_mystery20_name, 3},
        {6, 58, 21, &trn_mystery21_name, 2},  {6, 127, 22, &trnsl_mystery22, 2},
    };
    return rows;
}

const VariableRef& EndingArray(int k) {
    static const VariableRef* arrays[6] = {nullptr, &kv_self::ending1, &kv_self::ending2, &kv_self::ending3,
                                           &kv_self::ending4, &kv_self::ending5};
    return *arrays[k];
}

}  // namespace

void MysteryEndings(kiv::Frame& frame) {
    // The gallery keeps its page number in `endtab` too, up to 21, and the
    // main page's "mysteries" leaves it as it is: a number that is no tab
    // opens the first tab. A tab chosen here is kept.
    Line(131); if (Lt(Self(endtab), 1) || Gt(Self(endtab), 6))
                   Self(endtab) = 1;
    Line(132); Call(draw_sprite, 130, 50, 0, 0);
               Script(text_init, 4, 0, 1, 0);
    Line(133); Call(draw_sprite, 303, 0, 321, 34);
               Call(draw_sprite, 303, 1, 474, 34);
               Script(clickable, 321, 34, 338, 51, L(kBack));
               Script(clickable, 475, 34, 492, 51, L(kForward));
    Line(134); for (int k = 1; k <= 6; ++k) Script(clickable, 344 + 22 * (k - 1), 35, 359 + 22 * (k - 1), 50, L(Lit(kTab1 + k - 1)));
    Line(135); if (kiv::Pressed(frame, L(kBack)) || Call(keyboard_check_pressed, 81).truth()) {
    Line(136);     Script(thing);
                   if (Eq(Self(endtab), 1)) Self(endtab) = 6;
                   else if (Gt(Self(endtab), 1)) Self(endtab) -= 1;
               }
    Line(137); if (kiv::Pressed(frame, L(kForward)) || Call(keyboard_check_pressed, 69).truth()) {
    Line(138);     Script(thing);
                   if (Eq(Self(endtab), 6)) Self(endtab) = 1;
                   else if (Lt(Self(endtab), 6)) Self(endtab) += 1;
               }
    Line(139); for (int k = 1; k <= 6; ++k)
                   if (kiv::Pressed(frame, L(Lit(kTab1 + k - 1)))) {
                       Script(thing);
                       Self(endtab) = k;
                   }
    Line(140); for (int k = 1; k <= 6; ++k)
                   if (Eq(Self(endtab), k)) Call(draw_sprite, 0, 175, 344 + 22 * (k - 1), 35);
    Line(141); Script(text_init, 4, 0, 1, 1);
               Script(draw_text_hext, 607, kiv::Value(20) + G(newvalign)[2], Script(scrScript, 393, G(LOC_ui)), Self(sep), 66);
               Script(clickable, 642, 12, 661, 32, L(kBback), 0, 0);
    Line(142); Script(text_init, 4, 0, 0, 0);
    // Every ending text of every mystery, whichever tab is shown.
    Line(143); for (int i = 0; i <= 21; ++i)
                   for (int k = 1; k <= (i == 0 ? 5 : 4); ++k) {
                       kiv::Var texts = kiv::Var(frame.self, EndingArray(k).id);
                       if (Eq(G(mystery_ending)[i][k], true)) texts.set(i, G(mystery_endname)[i][k]);
                       else texts.set(i, L(kUnknown));
                   }
    Line(144); kiv::Value language = G(language);
               bool bold = !(Eq(language, 1) || Eq(language, 2) || Eq(language, 3));
    Line(145); for (int r = 0; r < 22; ++r) {
                   const MysteryRow& row = Rows()[r];
                   if (!Eq(Self(endtab), row.tab)) continue;
                   if (!row.name) {
    Line(146);         Script(draw_text_hext, 334, 58, L(kUnknown), Self(sep), 500);
                       continue;
                   }
                   const int i = row.mystery - 1;
    Line(147);     kiv::Value name = kv_text::Transl(frame, row.name->id, 0);
    Line(148);     kiv::Value list = name;
                   for (int k = 1; k <= row.lines; ++k)
                       list = list + L(kHash) + kiv::Var(frame.self, EndingArray(k).id)[i];
                   // The name heads the list and, but in the three languages
                   // that keep it light, a copy a pixel right makes it bold:
                   // then the list is drawn in the body font's spaced twin,
                   // where the copy keeps the name's letters apart.
                   auto draw = [&] {
                       Line(147); if (bold) Script(draw_text_hext, 334, row.y, name, Self(sep), 500);
                       Line(148); Script(draw_text_hext, 333, row.y, list, G(line_separation)[1], 500);
                   };
                   if (bold) kv_text::Bold(frame, draw);
                   else draw();
               }
    Line(149); if (kiv::Pressed(frame, L(kBback))) {
    Line(150);     Script(thing);
                   Self(subtab) = L(kA);
               }
}

}  // namespace kv_extras
