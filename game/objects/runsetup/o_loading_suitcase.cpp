// The seed word page of the run set-up screen: a suitcase with a lock of five
// letter wheels, each turned by its arrows, all five at random by
// "randomize"; "next" takes the word and opens the suitcase in two stages
// (alarm 1 times them), a special word shows its message as it opens, and
// the run starts seeded with the word's number. With the suitcase option
// set, the page dials a random word and starts the run in its first frame.
#include "game/objects/runsetup/o_loading.h"

namespace kv_setup {

namespace {

// Wheel k's letter number (num1 to num5) and its dip (a1 to a5).
kiv::Var Wheel(kiv::Frame& frame, int k) {
    const int32_t ids[] = {kv_self::num1.id, kv_self::num2.id, kv_self::num3.id, kv_self::num4.id, kv_self::num5.id};
    return SelfId(ids[k]);
}

kiv::Var Dip(kiv::Frame& frame, int k) {
    const int32_t ids[] = {kv_self::a1.id, kv_self::a2.id, kv_self::a3.id, kv_self::a4.id, kv_self::a5.id};
    return SelfId(ids[k]);
}

// Row 1 of the letter table: "A" to "Z" at 1 to 26.
void LetterTable(kiv::Frame& frame) {
    static const char* const kLetters[26] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                             "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    for (int i = 1; i <= 26; ++i) Self(num).set(1, i, kiv::Value(kLetters[i - 1]));
}

// The five wheels' letters joined: the seed word.
kiv::Value Word(kiv::Frame& frame) {
    kiv::Value word = Str("");
    for (int k = 0; k < 5; ++k) word += Call(string, Self(num)[1][Wheel(frame, k).get().int32()]);
    return word;
}

kiv::Value SeedNumber(kiv::Frame& frame) {
    return kiv::Value(10000) * Self(num1) + kiv::Value(1000) * Self(num2) + kiv::Value(100) * Self(num3) +
           kiv::Value(10) * Self(num4) + Self(num5);
}

const char* const kUp[5] = {"butup_1", "butup_2", "butup_3", "butup_4", "butup_5"};
const char* const kDown[5] = {"butdown_1", "butdown_2", "butdown_3", "butdown_4", "butdown_5"};

// The wheels, the buttons and their presses, while the suitcase is shut.
void Dialling(kiv::Frame& frame, const SharedTexts& texts) {
    kiv::Value x = Self(x), y = Self(y);
    Line(402); Call(draw_sprite, 141, 0, Self(xx), y + Self(yy));
    Line(403); for (int k = 0; k < 5; ++k)
                   Script(clickable, kiv::Value(35 + 19 * k) - x, 194, kiv::Value(49 + 19 * k) - x, 204, kiv::Value(kUp[k]), x, y);
               for (int k = 0; k < 5; ++k)
                   Script(clickable, kiv::Value(35 + 19 * k) - x, 238, kiv::Value(49 + 19 * k) - x, 248, kiv::Value(kDown[k]), x, y);
    Line(404); Call(draw_sprite, 141, 7, 0, 0);
    // Our font 2 centres its letters on the line's middle: at the common
    // caption offset they stood on the buttons' lower borders, so the two
    // captions take the hub's lesser one, which centres them in the 19-row
    // buttons.
    kiv::Value captionY = y + G(newvalign)[4];
    Line(405); Script(text_init, 2, 0, 1, 1);
    Line(406); Script(clickable_text, kiv::Value(350) - x, kiv::Value(49) - y, kiv::Value(511) - x, kiv::Value(67) - y, Str("next"), x, captionY, texts.next);
    Line(407); Script(text_init, 2, 0, 1, 1);
    Line(408); Script(clickable_text, kiv::Value(350) - x, kiv::Value(68) - y, kiv::Value(511) - x, kiv::Value(86) - y, Str("randomize"), x, captionY,
                      Script(scrScript, 83, G(LOC_ui)));
    Line(409); if (Pressed(frame, Str("randomize"))) {
    Line(410);     Script(thing);
    Line(411);     Script(audio_play_sound_ext, 42, 1, 0);
    Line(412);     for (int k = 0; k < 5; ++k) Wheel(frame, k) = Call(irandom, 25) + 1;
               }
    Line(413); Script(gamepad_anchor, Str("triangle"), Call(abs, kiv::Value(300.5) - x + 130), Call(abs, kiv::Value(58) - y),
                      kiv::Value(514) - x, kiv::Value(50) - y, 0);
    Line(414); if (Pressed(frame, Str("next"))) {
    Line(415);     Self(word) = Word(frame);
    Line(416);     Script(audio_play_sound_ext, 60, 1, 0);
    Line(417);     Self(thing_pressed) = 0;
    Line(418);     Self(walizka) = 1;
    Line(419);     Self(alarm).set(1, 10);
               }
    bool turned[5] = {false, false, false, false, false};
    Line(420); for (int k = 0; k < 5; ++k) {
                   if (!Pressed(frame, kiv::Value(kUp[k]))) continue;
                   Script(audio_play_sound_ext, 61, 1, 0);
                   Self(thing_pressed) = 0;
                   if (Lt(Wheel(frame, k), 26)) Wheel(frame, k) += 1;
                   else Wheel(frame, k) = 1;
                   turned[k] = true;
               }
    Line(421); for (int k = 0; k < 5; ++k) {
                   if (!Pressed(frame, kiv::Value(kDown[k]))) continue;
                   Script(audio_play_sound_ext, 61, 1, 0);
                   Self(thing_pressed) = 0;
                   if (Ne(Wheel(frame, k), 1)) Wheel(frame, k) -= 1;
                   else Wheel(frame, k) = 26;
                   turned[k] = true;
               }
    Line(422); for (int k = 0; k < 5; ++k) Dip(frame, k) = turned[k] ? 4 : 2;
}

// The option's start: a random word, its meaning, the seed, the run.
void AutomaticStart(kiv::Frame& frame) {
    Line(440); Script(thing);
    Line(441); Script(audio_play_sound_ext, 42, 1, 0);
    Line(442); for (int k = 0; k < 5; ++k) Wheel(frame, k) = Call(irandom, 25) + 1;
    Line(443); LetterTable(frame);
               Self(word) = Word(frame);
    Line(444); Script(suitcase_seedword);
    Line(445); Script(audio_play_sound_ext, 60, 1, 0);
    Line(446); Self(state) = kLeaving;
    Line(447); Self(final) = SeedNumber(frame);
               StartRun(frame);
}

}  // namespace

void SuitcasePage(kiv::Frame& frame, const SharedTexts& texts) {
    kiv::Value y = Self(y);
    // The table is in place before the first press the page handles.
    if (!Call(is_array, Self(num)).truth()) LetterTable(frame);
    Line(400); Call(draw_sprite, 141, 6, Self(xx), y + Self(yy));
    Line(401); if (Eq(Self(walizka), 0)) Dialling(frame, texts);
    Line(425); if (Eq(Self(walizka), 1)) Call(draw_sprite, 141, 4, Self(xx), y + Self(yy));
    Line(426); LetterTable(frame);
    Line(427); Self(final) = SeedNumber(frame);
    Line(428); Script(suitcase_codedraw);
    Line(429); if (Eq(Self(walizka), 2)) {
    Line(430);     Self(scale) = Self(scale).get() + 0.01 + Self(scale).get() / 2;
    Line(431);     Call(draw_sprite, 141, 5, Self(xx), y + Self(yy));
               }
    Line(432); Script(text_init, 2, 0, 0, 0);
    Line(433); Script(draw_text_hext, 146, 4, Of(kv_object::_transl, transl_packscreen)[1], Self(sep), 388);
    Line(434); if (Eq(G(suitcase_init), 1)) AutomaticStart(frame);
    Line(450); if (Eq(Self(walizka), 2)) {
    Line(451);     Script(suitcase_codedraw);
    Line(452);     Call(draw_sprite_ext, 184, 0, 341, y + 187, Self(scale), Self(scale).get() / 2, 0, 16777215, 1);
    Line(453);     Script(suitcase_seedword);
               }
}

}  // namespace kv_setup
