// The endings gallery (the 21 run endings, paged with two arrows or Q and E)
// and the credits roll.
#include "game/scripts/text/TranslText.h"
#include "game/scripts/titlemenu/ExtrasPages.h"

namespace kv_extras {
namespace {

// An ending of the gallery: its icon on the board, its picture (a frame of
// sprite 102) and where its name comes from.
struct GalleryEnding {
    int x, y, picture;
    const VariableRef* names;  // an array of the text object; null: row 161 of LOC_chl
    int element;
};
const GalleryEnding& Gallery(int k) {
    using namespace kv_self;
    static const GalleryEnding table[22] = {
        {0, 0, 0, nullptr, 0},
        {319, 56, 5, &trnsl_ending, 0},   {336, 56, 4, &trnsl_ending, 1},   {353, 56, 12, &trnsl_ending, 4},
        {370, 56, 19, &trnsl_ending, 11}, {387, 56, 14, &trnsl_ending, 8},  {404, 56, 11, &trnsl_ending, 5},
        {421, 56, 9, &trnsl_ending, 36},  {438, 56, 13, &trnsl_ending, 37}, {455, 56, 15, &trnsl_ending, 38},
        {472, 56, 18, &trnsl_ending, 40}, {319, 74, 8, &trnsl_ending, 41},  {336, 74, 17, &trnsl_ending, 9},
        {353, 74, 20, &trnsl_ending, 12}, {370, 74, 27, &trnsl_ending, 39}, {387, 74, 28, &trnsl_ending, 13},
        {404, 74, 31, &trnsl_ending, 19}, {421, 74, 33, &trnsl_ending, 42}, {438, 74, 34, &trnsl_ending, 51},
        {455, 74, 35, &transl_endingtext, 36},
        {302, 56, 37, &oldgod_endingc, 7},
        {472, 74, 32, nullptr, 0},
    };
    return table[k];
}
// The board's cover pass and selection pass take the endings in these orders.
constexpr int kCoverOrder[21] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 19, 21};
constexpr int kSelectOrder[21] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 20};

bool Collected(int k) {
    return Eq(G(ending)[k], EndingToken(k));
}

// Page order 1 ... 19, 21, 20, wrapping both ways.
void GalleryBack(kiv::Frame& frame) {
    kiv::Value page = Self(endtab);
    if (Eq(page, 1)) Self(endtab) = 20;
    else if (Eq(page, 20)) Self(endtab) = 21;
    else if (Eq(page, 21)) Self(endtab) = 19;
    else if (Gt(page, 1)) Self(endtab) = page - kiv::Value(1);
}
void GalleryForward(kiv::Frame& frame) {
    kiv::Value page = Self(endtab);
    if (Eq(page, 21)) Self(endtab) = 20;
    else if (Eq(page, 20)) Self(endtab) = 1;
    else if (Eq(page, 19)) Self(endtab) = 21;
    else if (Lt(page, 21)) Self(endtab) = page + kiv::Value(1);
}

}  // namespace

void BackButton(kiv::Frame& frame, const kiv::Value& label) {
    Script(text_init, 4, 0, 1, 1);
    Script(draw_text_hext, 426, kiv::Value(280) + G(newvalign)[2], label, Self(sep), 66);
    Script(clickable, 461, 270, 482, 292, L(kBack), 0, 0);
}

void EndingsGallery(kiv::Frame& frame) {
    kiv::Value ui = G(LOC_ui);
    Line(51); kiv::Value title = Script(scrScript, 53, ui), label = Script(scrScript, 63, ui);
              bool collected = false;
              int picture = 0;
              kiv::Value name = L(kEmpty);
    Line(52); Call(draw_sprite, Self(sprite_index), 30, 0, 0);
              const int size = 21;
    Line(53); Call(draw_sprite, 303, 0, 319, 15);
              Call(draw_sprite, 303, 1, 341, 15);
              Script(clickable, 319, 15, 336, 32, L(kBack));
              Script(clickable, 341, 15, 358, 32, L(kForward));
    Line(54); Script(text_init, 4, 0, 1, 1);
              Script(draw_text_hext, 607, G(newvalign)[2] + kiv::Value(20), Script(scrScript, 393, ui), Self(sep), 66);
              Script(clickable, 642, 12, 661, 32, L(kBback), 0, 0);
    Line(55); Script(text_init, 2, 0, 0, 0);
              Script(draw_text_hext, 381, 10,
                     L(kOpen) + label + L(kColon) +
                         Call(string, Call(round, G(endings)[0] / kiv::Value(size) * kiv::Value(100))) + L(kPercentClose),
                     Self(sep), 300);
    // Back is tested first: its press clears the input, so forward cannot
    // follow in the same frame.
    Line(56); if (kiv::Pressed(frame, L(kBack)) || Call(keyboard_check_pressed, 81).truth()) {
    Line(57);     Script(thing);
                  GalleryBack(frame);
              }
    Line(58); if (kiv::Pressed(frame, L(kForward)) || Call(keyboard_check_pressed, 69).truth()) {
    Line(59);     Script(thing);
                  GalleryForward(frame);
              }
    Line(60); Script(text_init, 4, 0, 1, 1);
              Script(clickable_text, 319, 39, 483, 53, L(kXxa), 0, G(newvalign)[2], title);
    Line(61); for (int k : kCoverOrder)
                  if (!Collected(k)) Call(draw_sprite, 26, 0, Gallery(k).x, Gallery(k).y);
    Line(62); for (int k : kSelectOrder) {
                  if (!Eq(Self(endtab), k)) continue;
                  const GalleryEnding& e = Gallery(k);
                  Call(draw_sprite, 0, 175, e.x, e.y);
                  if (Collected(k)) {
                      collected = true;
                      picture = e.picture;
                      name = e.names ? kv_text::Transl(frame, e.names->id, e.element)
                                     : kiv::Value(Script(scrScript, 161, G(LOC_chl)));
                  }
              }
    Line(63); if (collected) {
    Line(64);     Script(text_init, 2, 0, 1, 0);
                  Script(draw_text_hext, 581, 42, name, Self(sep), 170);
    Line(65);     Script(draw_sprite_tiled_area, 102, picture, 86, 53, 180, 100, 692, 380);
    Line(66);     Call(draw_sprite_ext, 75, 0, 169, 99, 505, 1, 0, 16777215, 1);
              } else {
                  // An ending not found yet keeps its name to itself, but the
                  // name's plate says so rather than standing empty.
                  Script(text_init, 2, 0, 1, 0);
                  Script(draw_text_hext, 581, 42, L(kUnknown), Self(sep), 170);
              }
    Line(67); if (kiv::Pressed(frame, L(kBback))) {
    Line(68);     Script(thing);
                  Self(subtab) = L(kA);
              }
}

void CreditsRoll(kiv::Frame& frame) {
    Line(81); Self(creditsy) -= 0.4;
    Line(82); Call(draw_sprite, 130, 52, 0, 0);
    Line(83); Script(text_init, 4, 0, 1, 0);
              Script(draw_text_hext, 580, kiv::Value(146) + Self(creditsy), CreditsText(), Self(sep), 170);
    Line(84); BackButton(frame, Script(scrScript, 393, G(LOC_ui)));
    Line(85); if (kiv::Pressed(frame, L(kBack))) {
    Line(86);     Script(thing);
                  Self(subtab) = L(kA);
                  Self(creditsy) = 0;
              }
}

}  // namespace kv_extras
