// The character screen's challenge page: seven challenge runs, each a fixed
// character, background and difficulty with a rule of its own that the rest
// of the run reads from `challenge`. Four stay locked until their
// character's achievement; a completed one wears a mark; the boost toggle
// starts the next one at difficulty 3; the hovered one shows its
// description and the character's portrait.
#include "game/scripts/charselect/CharacterScreen.h"

namespace kv_charselect {

namespace {

struct Challenge {
    const char* name;
    int number, character, background, difficulty;
    int unlockRow, unlockColumn;  // -1: always open
    const char* unlockToken;
    int doneRow, doneColumn;
    const char* doneToken;
    const char* rating;
    int markX, markY;
    int x1, y1, x2, y2;              // the button
    int lockX1, lockY1, lockX2, lockY2;  // the locked pattern
    int hoverY1;                     // the hover box's top (its sides are the button's, its bottom 83)
    // Texts: name, headline and rule rows of the challenge grid (0: the
    // December texts 1, 20 and 21), the difficulty title row and the
    // character's save-name row.
    int nameRow, headlineRow, ruleRow, difficultyRow, characterRow, backgroundRow;
};

const Challenge kChallenges[] = {
    {"ghastl", 1, 0, 1, 1, -1, -1, nullptr, 5, 7, kv_token::kAchiev_5_7, ": **\r\n", 242, 66,
     210, 21, 258, 83, 0, 0, 0, 0, 21, 17, 18, 19, 105, 35, 2},
    {"turkey", 2, 2, 1, 1, -1, -1, nullptr, 4, 7, kv_token::kAchiev_4_7, ": *\r\n", 137, 67,
     105, 21, 153, 83, 0, 0, 0, 0, 21, 7, 8, 9, 105, 43, 2},
    {"butdad", 3, 7, 1, 2, 10, 3, kv_token::kAchiev_10_3, 4, 8, kv_token::kAchiev_4_8, ": *\r\n", 190, 68,
     157, 21, 206, 83, 156, 20, 207, 85, 21, 10, 11, 12, 117, 63, 2},
    {"parolee", 4, 6, 1, 2, 8, 1, kv_token::kAchiev_8_1, 9, 7, kv_token::kAchiev_9_7, ": **\r\n", 83, 66,
     50, 20, 101, 84, 50, 20, 101, 85, 21, 14, 15, 16, 117, 59, 2},
    {"moneyy", 5, 3, 4, 2, -1, -1, nullptr, 5, 8, kv_token::kAchiev_5_8, ": **\r\n", 294, 66,
     262, 21, 311, 83, 0, 0, 0, 0, 21, 20, 21, 22, 117, 47, 11},
    {"wrongbook", 6, 9, 1, 2, 7, 7, kv_token::kAchiev_7_7, 12, 1, kv_token::kAchiev_12_1, ": *\r\n", 349, 66,
     316, 20, 364, 83, 316, 20, 364, 83, 20, 163, 164, 165, 117, 71, 2},
    {"littleproject", 7, 5, 1, 2, 6, 2, kv_token::kAchiev_6_2, 6, 0, kv_token::kAchiev_6_0, ": ***\r\n", 404, 68,
     370, 21, 418, 83, 370, 21, 418, 83, 21, 0, 0, 0, 117, 55, 2},
};
enum { kGhastl, kTurkey, kButdad, kParolee, kMoneyy, kWrongbook, kLittleproject };

bool Open(kiv::Frame& frame, const Challenge& c) {
    return c.unlockRow < 0 || Recorded(frame, c.unlockRow, c.unlockColumn, c.unlockToken) || Debug(frame);
}

// The hovered challenge's name and description.
void Describe(kiv::Frame& frame, const Challenge& c, const kiv::Value (&l)[7], const kiv::Value& l13) {
    auto chl = [&](int row) { return Script(scrScript, row, G(LOC_chl)); };
    auto december = [&](int i) { return Of(kv_object::_transl, trnsl_december)[i]; };
    kiv::Value name = c.nameRow ? chl(c.nameRow) : december(1);
    kiv::Value headline = c.nameRow ? chl(c.headlineRow) : december(20);
    kiv::Value rule = c.nameRow ? chl(c.ruleRow) : december(21);
    kiv::Value difficulty = Script(scrScript, c.difficultyRow, G(LOC_ui));
    kiv::Value character = Script(scrScript, c.characterRow, G(LOC_cha));
    kiv::Value background = Script(scrScript, c.backgroundRow, G(LOC_cha));
    kiv::Value backgroundLine = Str(":  ") + background;
    if (c.number == 5) backgroundLine = Str(":") + (Eq(G(language), 1) ? Str("#") : Str(" ")) + background;
    Self(challenge_portrait) = c.character;
    Self(challenge_up) = name;
    Self(challenge_string) = headline + Str("#----------##") + Str("\r\n") + l[1] + kiv::Value(c.rating) + l[2] +
                             Str(": ") + difficulty + Str("\r\n") + l[3] + Str(": ") + character + Str("\r\n") + l[4] +
                             backgroundLine + Str("#") + l[5] + Str(": ") + l[6] + Str("#----#") + l13 + Str(": ") + rule;
}

}  // namespace

void ChallengePage(kiv::Frame& frame, DrawState&) {
    Line(400); bool open[7];
               for (int i = 0; i < 7; ++i) open[i] = Open(frame, kChallenges[i]);
    Line(401); Call(draw_sprite, Self(sprite_index), 22, 0, 0);
    Line(402); for (int i : {kTurkey, kButdad, kGhastl, kMoneyy, kParolee, kWrongbook, kLittleproject}) {
                   const Challenge& c = kChallenges[i];
                   if (open[i]) Script(clickable, c.x1, c.y1, c.x2, c.y2, kiv::Value(c.name));
                   else Script(draw_sprite_tiled_area, 84, 0, 0, 0, c.lockX1, c.lockY1, c.lockX2, c.lockY2);
               }
    Line(403); for (int i : {kWrongbook, kTurkey, kButdad, kGhastl, kMoneyy, kParolee, kLittleproject}) {
                   const Challenge& c = kChallenges[i];
                   if (Recorded(frame, c.doneRow, c.doneColumn, c.doneToken)) Call(draw_sprite, 133, 23, c.markX, c.markY);
               }
    Line(404); for (int i : {kLittleproject, kWrongbook, kGhastl, kTurkey, kButdad, kParolee, kMoneyy}) {
                   const Challenge& c = kChallenges[i];
                   if (!Eq(Self(thing_pressed), kiv::Value(c.name))) continue;
                   if ((i == kButdad || i == kParolee) && !open[i]) continue;
    Line(405);     Script(thing);
    Line(406);     Script(options_character, c.character);
    Line(407);     Script(options_background, c.background);
    Line(408);     kiv::Value boost = Self(challenge_diff);
                   if (Eq(boost, 0)) G(difficulty) = c.difficulty;
                   else if (Eq(boost, 1)) G(difficulty) = 3;
    Line(409);     G(challenge) = c.number;
    Line(410);     G(random_game) = 0;
    Line(411);     Call(audio_stop_sound, 51);
    Line(412);     Call(instance_destroy);
    Line(413);     Script(instance_create, 0, 0, kv_object::cardgod_godselect);
               }
    Line(414); Script(text_init, 2, 16777215, 1, 0);
               Script(draw_text_hext, 230, 90, Script(scrScript, 138, G(LOC_ui)), Self(sep), 200);
    Line(415); kiv::Value lang = G(language);
               bool asian = Eq(lang, 1) || Eq(lang, 2) || Eq(lang, 3) || Eq(lang, 4);
               Script(text_init, asian ? 2 : 4, 0, 1, 1);
    Line(416); Script(clickable, 460, 298, 622, 330, Str("boost_diff"));
               Script(draw_text_hext, 541, kiv::Value(313) + G(newvalign)[2], Script(scrScript, 139, G(LOC_ui)), Self(sep), 158);
    Line(417); Call(draw_set_font, 5);
    Line(418); if (Eq(Self(thing_pressed), Str("boost_diff"))) {
                   Script(thing);
                   Self(challenge_diff) = Eq(Self(challenge_diff), 0) ? 1 : 0;
               }
    Line(419); kiv::Value mark = Eq(Self(challenge_diff), 0) ? Str("X") : Eq(Self(challenge_diff), 1) ? Str("O") : Str("");
               Call(draw_text, 644, 325, mark);
               Call(draw_text, 643, 325, mark);
    Line(420); kiv::Value l[7];
               for (int i = 1; i <= 6; ++i) l[i] = Script(scrScript, i, G(LOC_chl));
               kiv::Value l13 = Script(scrScript, 13, G(LOC_chl));
    Line(421); bool described = false;
               for (int i : {kLittleproject, kWrongbook, kTurkey, kButdad, kParolee, kGhastl, kMoneyy}) {
                   const Challenge& c = kChallenges[i];
                   if (!open[i]) continue;
                   if (!Script(check_mousehover, c.x1, c.hoverY1, c.x2, 83).truth()) continue;
                   Describe(frame, c, l, l13);
                   described = true;
                   break;
               }
    Line(422); if (!described) {
                   Self(challenge_string) = Str("");
                   Self(challenge_up) = Str("");
                   Self(challenge_portrait) = 16;
               }
    Line(423); Script(text_init, 2, 0, 1, 0);
               Script(draw_text_hext, 568, 10, Self(challenge_up), Self(sep), 190);
               Script(draw_text_hext, 567, 10, Self(challenge_up), Self(sep), 190);
    Line(424); Script(text_init, 2, 16777215, 1, 0);
               Script(draw_text_hext, 568, 30, Self(challenge_string), Self(sep), 193);
    Line(425); Call(draw_sprite, 165, Self(challenge_portrait), 270, 136);
}

}  // namespace kv_charselect
