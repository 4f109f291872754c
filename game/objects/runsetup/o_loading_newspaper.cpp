// The newspaper page of the run set-up screen: the page slides in under its
// black cover over a wavy background, the row under the pointer lights up,
// and the headlines stand over five mode buttons (quick, activity and demo
// runs start at once; customised and challenge runs go on to the card
// packs) and the right-hand column's death mode, difficulty and timeline.
#include "game/Switches.h"
#include "game/objects/runsetup/o_loading.h"
#include "game/scripts/text/BoldText.h"
#include "game/scripts/ui/ShadeBeside.h"

namespace kv_setup {

namespace {

struct Row {
    int top, bottom;
    int highlight;   // frame of the newspaper sprite
    bool shakes;     // the highlight moves with the shake
};
const Row kRows[5] = {{117, 134, 7, false}, {145, 164, 2, false}, {175, 193, 6, false},
                      {202, 222, 3, true},  {231, 253, 8, true}};

// The hover test of a box given in screen coordinates.
bool Hover(kiv::Frame& frame, const kiv::Value& x1, int y1, const kiv::Value& x2, int y2) {
    kiv::Value x = Self(x), y = Self(y);
    return Script(check_mousehover, x1 - x, kiv::Value(y1) - y, x2 - x, kiv::Value(y2) - y).truth();
}

// A square choice button of the right-hand column.
void Square(kiv::Frame& frame, int x1, int y1, const kiv::Value& name) {
    kiv::Value x = Self(x), y = Self(y);
    Script(clickable, kiv::Value(x1) - x, kiv::Value(y1) - y, kiv::Value(x1 + 17) - x, kiv::Value(y1 + 17) - y, name, x, y);
}

// A choice of the right-hand column pressed: the click, the choice sound.
bool Chosen(kiv::Frame& frame, const kiv::Value& name) {
    if (!Pressed(frame, name)) return false;
    Script(thing);
    Script(audio_play_sound_ext, 27, 1, 0);
    return true;
}

// The frame of the page: animation, background, highlights and headlines.
bool PageFrame(kiv::Frame& frame) {
    Line(100); bool open = Earned(frame, 3, 8, kv_token::kAchiev_3_8) || Eq(G(debug), 1);
    Line(101); if (Gt(Self(newspaper_x), 0)) Self(newspaper_x) -= 0.5;
    Line(102); if (Gt(Self(xshake), 0)) Self(xshake) -= 0.5;
    Line(103); if (Lt(Self(newspaper_black), 10)) Self(newspaper_black) += 0.5;
    kiv::Value shake = Self(xshake);
    Line(104); Script(draw_wavy, shake, 0, 273, 1, 2, 0.05, Self(sinus));
    Line(105); if (Lt(Self(newspaper_black), 11)) {
                   for (int column : {0, 148})
                       for (int top = 0; top <= 256; top += 64) Call(draw_sprite, 77, Self(newspaper_black), column, top);
               }
    Line(106); for (int r = 0; r < 5; ++r) {
                   const Row& row = kRows[r];
                   if (Hover(frame, kiv::Value(270) + shake, row.top, kiv::Value(578) + shake, row.bottom) && (r < 4 || open))
                       Call(draw_sprite, 273, row.highlight, row.shakes ? shake : kiv::Value(0), 0);
               }
    Line(107); Call(draw_sprite, 273, 0, shake, 0);
    Line(108); Call(draw_sprite, 273, 4, Self(newspaper_x).get() + shake, 0);
    kiv::Value headline = Ui(frame, 73);
    kiv::Value columnHead = Ui(frame, 74);
    kiv::Value column1 = Ui(frame, 75), column2 = Ui(frame, 76), column3 = Ui(frame, 77);
    kiv::Value modesLine = Ui(frame, 78);
    Line(109); if (Ne(G(language), 1)) {
    Line(110);     Script(text_init, 2, 0, 1, 0);
    Line(111);     Script(draw_text_hext, kiv::Value(360) + Self(newspaper_x) + shake, 32, headline, Self(sep), 335);
               } else {
    Line(112);     Script(text_init, 2, 0, 0, 0);
    Line(113);     Script(draw_text_hext, kiv::Value(360) + Self(newspaper_x) + shake - 167, 32, headline, Self(sep), 335);
               }
    Line(114); Script(text_init, 4, 0, 1, 0);
    Line(115); Script(draw_text_zel, kiv::Value(228) + shake, 101, modesLine, 0);
    Line(116); Script(text_init, 4, 0, 1, 0);
               kv_text::Bold(frame, [&] {
    Line(117);     Script(draw_text_hext, kiv::Value(624) + shake, 126, columnHead, Self(sep), 95);
    Line(118);     Script(draw_text_hext, kiv::Value(625) + shake, 126, columnHead, Self(sep), 95);
               });
    Line(119); Script(draw_text_hext, kiv::Value(624) + shake, 152, column1, Self(sep).get() - 2, 87);
    Line(120); Script(draw_text_hext, kiv::Value(624) + shake, 206, column2, Self(sep).get() - 2, 87);
    Line(121); Script(draw_text_hext, kiv::Value(624) + shake, 283, column3, Self(sep).get() - 2, 87);
    return open;
}

// Two curtain halves drop over the page as a run starts.
void DroppingCurtains(kiv::Frame& frame) {
    Self(a) = Script(instance_create, 0, 32, kv_object::o_curtain);
    Of(Self(a), depth) = -1000;
    Self(a) = Script(instance_create, 512, 32, kv_object::o_curtain);
    Of(Self(a), depth) = -1000;
}

// The left column: the five ways to begin a run.
void Modes(kiv::Frame& frame, bool open) {
    kiv::Value x = Self(x), y = Self(y), shake = Self(xshake);
    Line(130); int lift = (Eq(G(language), 1) || Eq(G(language), 2) || Eq(G(language), 3) || Eq(G(language), 4)) ? 3 : 2;
    Line(131); Script(text_init, 2, 0, 1, 1);
    kiv::Value left = kiv::Value(260) + shake - x, right = kiv::Value(568) + shake - x;
    kiv::Value captionY = y + G(newvalign)[0] + lift;
    auto mode = [&](int top, int bottom, const kiv::Value& name, int row, int extra) {
        Script(clickable_text, left, kiv::Value(top) - y, right, kiv::Value(bottom) - y, name, x, captionY + extra, Ui(frame, row));
    };
    Line(132); mode(117, 134, Str("scissor"), 84, 0);
    Line(133); mode(145, 164, Str("activity"), 85, 1);
    Line(134); mode(175, 193, Str("quickplay"), 86, 0);
    Line(135); Call(draw_set_colour, 16777215);
    Line(136); mode(202, 222, Str("customize"), 87, 1);
    Line(137); Call(draw_set_colour, 0);
    Line(138); if (open) mode(231, 253, Str("challenge"), 99, 0);
    Line(139); if (!open) {
                   mode(231, 253, Str("nolol"), 101, 0);
                   // Shaded beside its caption (centred on the row in font 2).
                   const double dx = shake.real();
                   kv_ui::ShadeBeside(frame, 260 + dx, 231, 568 + dx, 253, 0, 0,
                                      {kv_ui::CaptionColumns(frame, Ui(frame, 101), 2, 414 + dx, 1)});
               }
    // The description of the button under the pointer.
    Line(140); Script(text_init, 2, 16777215, 1, 0);
    struct Described {
        int x1, x2, top, bottom, row;
        bool mode;
    };
    const Described described[] = {
        {594, 611, 167, 184, 88, false}, {615, 632, 167, 184, 89, false}, {636, 653, 167, 184, 90, false},
        {260, 568, 117, 134, 91, true},  {260, 568, 145, 164, 92, true},  {260, 568, 175, 193, 93, true},
        {260, 568, 202, 222, 94, true},  {260, 568, 231, 253, 100, true},
    };
    Line(141); const Described* under = nullptr;
               for (const Described& d : described) {
                   if (under) break;
                   if (d.row == 100 && !open) continue;
                   kiv::Value x1 = d.mode ? kiv::Value(d.x1) + shake : kiv::Value(d.x1);
                   if (Hover(frame, x1, d.top, d.x2, d.bottom)) under = &d;
               }
    Line(142); if (under && under->mode && Eq(Self(newspaper_entered), 0)) {
                   Self(newspaper_entered) = 1;
                   Self(newspaper_black) = 0;
               }
    Line(143); if (under) Self(text) = Ui(frame, under->row);
    Line(144); if (!under) {
                   Self(text) = Str("");
                   Self(newspaper_entered) = 0;
               }
    Line(145); Script(draw_text_hext, kiv::Value(395) + shake, 264, Self(text), Self(sep), 352);

    // What a press does.
    Line(150); if (Pressed(frame, Str("scissor"))) {
    Line(151);     Script(thing);
    Line(152);     G(challenge) = 0;
    Line(153);     Call(audio_sound_gain, 51, 0.5, 0);
    Line(154);     Call(audio_stop_sound, 57);
    Line(155);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(156);     G(vekdemo) = 1;
    Line(157);     G(timeline) = 0;
    Line(158);     G(my_timeline) = 0;
    Line(159);     G(seedcode) = 0;
    Line(160);     Self(state) = kLeaving;
               }
    Line(161); if (G(loading).truth()) Self(thing_pressed) = Str("quickplay");
    Line(162); if (Pressed(frame, Str("quickplay"))) {
    Line(163);     Script(thing);
    Line(164);     G(skip_options) = true;
    Line(165);     G(challenge) = 0;
    Line(166);     G(skip_option) = Str("quick");
    Line(167);     Call(audio_sound_gain, 51, 0.5, 0);
    Line(168);     Call(audio_stop_sound, 57);
    Line(169);     G(diff_newspaper) = true;
    Line(170);     if (!G(loading).truth()) Script(audio_play_sound_ext, 27, 1, 0);
    Line(171);     G(stat_vary) = Call(choose, 0, 1);
    Line(172);     G(seedcode) = Call(irandom, 1000) + 100;
    Line(173);     G(seedword) = Call(string, G(seedcode));
    Line(174);     if (Eq(G(temp_death), 99)) G(temp_death) = Call(choose, 0, 1);
    Line(175);     if (Eq(G(temp_difficulty), 99)) G(temp_difficulty) = Call(choose, 0, 1, 2);
    Line(176);     Self(state) = kLeaving;
    Line(177);     if (G(skip_options).truth()) DroppingCurtains(frame);
               }
    Line(178); if (Pressed(frame, Str("activity"))) {
    Line(179);     Script(thing);
    Line(180);     G(skip_options) = true;
    Line(181);     G(challenge) = 0;
    Line(182);     G(skip_option) = Str("activity");
    Line(183);     Call(audio_sound_gain, 51, 0.5, 0);
    Line(184);     Call(audio_stop_sound, 57);
    Line(185);     Script(audio_play_sound_ext, 27, 1, 0);
    Line(186);     G(seedcode) = Call(irandom, 1000) + 100;
    Line(187);     G(stat_vary) = 0;
    Line(188);     G(seedword) = Call(string, G(seedcode));
    Line(189);     G(temp_difficulty) = 4;
    Line(190);     G(diff_newspaper) = true;
    Line(191);     G(difficulty) = 4;
    Line(192);     Self(state) = kLeaving;
    Line(193);     if (G(skip_options).truth()) DroppingCurtains(frame);
               }
    Line(194); if (Pressed(frame, Str("customize"))) {
    Line(195);     Script(thing);
    Line(196);     Self(state) = kPacks;
    Line(197);     G(challenge) = 0;
    Line(198);     Script(instance_create, 0, 0, kv_object::o_curtain_white);
    Line(199);     Script(instance_create, 512, 0, kv_object::o_curtain_white);
               }
    Line(200); if (Pressed(frame, Str("challenge"))) {
    Line(201);     Script(thing);
    Line(202);     Self(state) = kPacks;
    Line(203);     G(challenge) = 99;
    Line(204);     G(cardpack_init) = 1;
    Line(205);     Script(instance_create, 0, 0, kv_object::o_curtain_white);
    Line(206);     Script(instance_create, 512, 0, kv_object::o_curtain_white);
               }
}

// The right-hand column: timeline, death mode and difficulty.
void Choices(kiv::Frame& frame) {
    kiv::Value shake = Self(xshake);
    Line(210); Square(frame, 594, 298, Str("timelinerandom"));
    Line(211); Square(frame, 615, 298, Str("timelinea"));
    Line(212); Square(frame, 636, 298, Str("timelineb"));
    Line(213); if (Chosen(frame, Str("timelinerandom"))) G(timeline) = 99;
    Line(214); if (Chosen(frame, Str("timelinea"))) G(timeline) = 0;
    Line(215); if (Chosen(frame, Str("timelineb"))) G(timeline) = 1;
    Line(216); if (Eq(G(timeline), 99)) {
                   Call(draw_sprite, 0, 143, 594, 298);
                   Self(shown_time) = Ui(frame, 174);
               } else if (Eq(G(timeline), 0)) {
                   Call(draw_sprite, 0, 143, 615, 298);
                   Self(shown_time) = Ui(frame, 175);
               } else if (Eq(G(timeline), 1)) {
                   Call(draw_sprite, 0, 143, 636, 298);
                   Self(shown_time) = Ui(frame, 176);
               } else {
                   Self(shown_time) = Str("");
               }
    Line(217); Script(text_init, 4, 0, 1, 0);
    Line(218); Script(draw_text_zel, 624, 320, Self(shown_time), 0);

    Line(220); Square(frame, 594, 167, Str("deathrandom"));
    Line(221); Square(frame, 615, 167, Str("deathstand"));
    Line(222); Square(frame, 636, 167, Str("deathsudden"));
    Line(223); if (Chosen(frame, Str("deathrandom"))) G(temp_death) = 99;
    Line(224); if (Chosen(frame, Str("deathstand"))) G(temp_death) = 0;
    Line(225); if (Chosen(frame, Str("deathsudden"))) G(temp_death) = 1;
    Line(226); if (Eq(G(temp_death), 99)) {
                   Call(draw_sprite, 0, 143, 594, 167);
                   Self(shown_diffa) = Ui(frame, 174);
               } else if (Eq(G(temp_death), 0)) {
                   Call(draw_sprite, 0, 143, 615, 167);
                   Self(shown_diffa) = Ui(frame, 177);
               } else if (Eq(G(temp_death), 1)) {
                   Call(draw_sprite, 0, 143, 636, 167);
                   Self(shown_diffa) = Ui(frame, 178);
               }
    Line(227); Script(text_init, 4, 0, 1, 0);
    Line(228); Script(draw_text_zel, 624, 189, Self(shown_diffa), 0);

    Line(230); kiv::Value textlola = Str("");
               if (Hover(frame, 594, 298, 611, 315)) textlola = Ui(frame, 179);
               else if (Hover(frame, 615, 298, 632, 315)) textlola = Ui(frame, 180);
               else if (Hover(frame, 636, 298, 653, 315)) textlola = Ui(frame, 181);
               Self(textlola) = textlola;
    Line(231); Script(text_init, 2, 16777215, 1, 0);
    Line(232); Script(draw_text_hext, kiv::Value(405) + shake, 264, Self(textlola), Self(sep), 328);

    Line(240); const int lower = 17;
    Line(241); Square(frame, 584, 204 + lower, Str("diffrandom"));
    Line(242); Square(frame, 605, 204 + lower, Str("diffstory"));
    Line(243); Square(frame, 626, 204 + lower, Str("diffeasy"));
    Line(244); Square(frame, 647, 204 + lower, Str("diffnormal"));
    Line(245); Square(frame, 605, 226 + lower, Str("diffhard"));
    Line(246); Square(frame, 626, 226 + lower, Str("diffvhard"));
    Line(247); if (Chosen(frame, Str("diffrandom"))) G(temp_difficulty) = 99;
    Line(248); if (Chosen(frame, Str("diffstory"))) G(temp_difficulty) = 4;
    Line(249); if (Chosen(frame, Str("diffeasy"))) G(temp_difficulty) = 0;
    Line(250); if (Chosen(frame, Str("diffnormal"))) G(temp_difficulty) = 1;
    Line(251); if (Chosen(frame, Str("diffhard"))) G(temp_difficulty) = 2;
    Line(252); if (Chosen(frame, Str("diffvhard"))) G(temp_difficulty) = 3;
    Line(253); if (Eq(G(temp_difficulty), 99)) {
                   Call(draw_sprite, 0, 143, 584, 221);
                   Self(shown_diff) = Ui(frame, 174);
               } else if (Eq(G(temp_difficulty), 4)) {
                   Call(draw_sprite, 0, 143, 605, 221);
                   Self(shown_diff) = Ui(frame, 182);
               } else if (Eq(G(temp_difficulty), 0)) {
                   Call(draw_sprite, 0, 143, 626, 221);
                   Self(shown_diff) = Ui(frame, 183);
               } else if (Eq(G(temp_difficulty), 1)) {
                   Call(draw_sprite, 0, 143, 647, 221);
                   Self(shown_diff) = Ui(frame, 184);
               } else if (Eq(G(temp_difficulty), 2)) {
                   Call(draw_sprite, 0, 143, 605, 243);
                   Self(shown_diff) = Ui(frame, 185);
               }
    Line(254); if (Eq(G(temp_difficulty), 3)) {
                   Call(draw_sprite, 0, 143, 626, 243);
                   Self(shown_diff) = Ui(frame, 186);
               }
    Line(255); Script(text_init, 4, 0, 1, 0);
    Line(256); Script(draw_text_zel, 624, 266, Self(shown_diff), 0);

    Line(260); kiv::Value prefix = Ui(frame, 6) + Str(" [");
    Line(261); kiv::Value normal = Ui(frame, 105), hard = Ui(frame, 117), easy = Ui(frame, 118), veryHard = Ui(frame, 119),
                          story = Ui(frame, 120);
    Line(262); kiv::Value textlol = Str("");
               if (Hover(frame, 584, 221, 601, 238)) textlol = Ui(frame, 187);
               else if (Hover(frame, 605, 221, 622, 238)) textlol = prefix + story + Str("]#") + Ui(frame, 188);
               else if (Hover(frame, 626, 221, 643, 238)) textlol = prefix + easy + Str("]#") + Ui(frame, 189);
               else if (Hover(frame, 647, 221, 664, 238)) textlol = prefix + normal + Str("]#") + Ui(frame, 190);
               else if (Hover(frame, 605, 243, 622, 260)) textlol = prefix + hard + Str("]#") + Ui(frame, 191);
               else if (Hover(frame, 626, 243, 643, 260)) textlol = prefix + veryHard + Str("]#") + Ui(frame, 192);
               Self(textlol) = textlol;
    Line(263); Script(text_init, 2, 16777215, 1, 0);
    Line(264); Script(draw_text_hext, kiv::Value(405) + shake, 264, Self(textlol), Self(sep), 328);
}

}  // namespace

void NewspaperPage(kiv::Frame& frame, const SharedTexts&) {
    bool open = PageFrame(frame);
    Modes(frame, open);
    Choices(frame);
}

}  // namespace kv_setup
