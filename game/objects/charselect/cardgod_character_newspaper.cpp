// The character screen's demo front page (the first trade-show edition): a
// newspaper page offering the edition's two stories. It is on screen for a
// single frame: the same frame takes the first story with character 4 and
// leaves for the old god selection.
#include "game/scripts/charselect/CharacterScreen.h"

namespace kv_charselect {

namespace {

const char* const kBlurb =
    "In KELDRAVEN you take a role of\r\na character trying to solve weird mysteries\r\nand stop an eldritch OLD GOD "
    "from awakening.\r\nIn this demo, you can choose on of two:";
const char* const kStory1 = "SPINE-CHILLING STORY OF SCHOOL SCISSORS";
const char* const kStory2 = "VICIOUS VERSES OF A VIOLENT VIGIL";
const char* const kText1 =
    "SPINE-CHILLING STORY OF SCHOOL SCISSORS\r\n学校とハサミに関する恐怖\r\n\r\nZIZAVA RAZERAVE, the popular girl, stays late\r\n"
    "after class to finish a poster. The corridors\r\nempty, the lights hum, and somewhere a pair of\r\nscissors "
    "keeps snipping. Every night someone\r\nelse hears it, and every morning a lock of hair\r\nis missing.";
const char* const kText2 =
    "VICIOUS VERSES OF A VIOLENT VIGIL\r\n暴力的な徹夜の悪質な詩\r\n\r\nDODO, young student recieves a curious letter\r\n"
    "written in verse, asking him to keep watch\r\nover the old shrine until dawn. Each stanza\r\nnames a friend. "
    "Each friend, by morning,\r\nis gone, and the next verse is already\r\nwaiting on his desk.";

}  // namespace

void NewspaperPage(kiv::Frame& frame) {
    Line(500); if (Gt(Self(newspaper_x), 0)) Self(newspaper_x) -= 0.5;
               if (Gt(Self(xshake), 0)) Self(xshake) -= 0.5;
               if (Lt(Self(newspaper_black), 10)) Self(newspaper_black) += 0.5;
    Line(501); Script(draw_wavy, Self(xshake), 0, 273, 1, 2, 0.05, Self(sinus));
    Line(502); if (Lt(Self(newspaper_black), 11)) {
                   for (int x : {0, 148})
                       for (int y : {0, 64, 128, 192, 256}) Call(draw_sprite, 77, Self(newspaper_black), x, y);
               }
               const kiv::Value sx = Self(x), sy = Self(y);
               const kiv::Value ax1 = kiv::Value(270) - sx, ay1 = kiv::Value(145) - sy;
               const kiv::Value ax2 = kiv::Value(578) - sx, ay2 = kiv::Value(164) - sy;
               const kiv::Value by1 = kiv::Value(175) - sy, by2 = kiv::Value(193) - sy;
               auto inStory = [&](const kiv::Value& y1, const kiv::Value& y2) {
                   return Script(check_mousehover, ax1 + Self(xshake).get(), y1, ax2 + Self(xshake).get(), y2).truth();
               };
    Line(503); if (inStory(ay1, ay2)) Call(draw_sprite, 273, 6, 0, 0);
               if (inStory(by1, by2)) Call(draw_sprite, 273, 5, Self(xshake), 0);
    Line(504); Call(draw_sprite, 273, 0, Self(xshake), 0);
               Call(draw_sprite, 273, 4, Self(newspaper_x).get() + Self(xshake).get(), 0);
    Line(505); Script(text_init, 2, 0, 1, 0);
               Script(draw_text_zel, kiv::Value(360) + Self(newspaper_x).get() + Self(xshake).get(), 39, Str(kBlurb), 1);
    Line(506); Script(text_init, 2, 0, 1, 1);
               Script(clickable_text, ax1 + Self(xshake).get(), ay1, ax2 + Self(xshake).get(), ay2, Str("activity"), sx, sy,
                      Str(kStory1));
               Script(clickable_text, ax1 + Self(xshake).get(), by1, ax2 + Self(xshake).get(), by2, Str("customize"), sx, sy,
                      Str(kStory2));
    Line(507); Script(text_init, 2, 16777215, 1, 0);
    Line(508); if (inStory(ay1, ay2)) {
                   if (Eq(Self(newspaper_entered), 0)) {
                       Self(newspaper_entered) = 1;
                       Self(xshake) = 1;
                       Self(newspaper_black) = 0;
                   }
                   Self(text) = Str(kText1);
               } else if (inStory(by1, by2)) {
                   if (Eq(Self(newspaper_entered), 0)) {
                       Self(newspaper_entered) = 1;
                       Self(xshake) = 1;
                       Self(newspaper_black) = 0;
                   }
                   Self(text) = Str(kText2);
               } else {
                   Self(newspaper_entered) = 0;
                   Self(text) = Str("");
               }
    Line(509); Script(draw_text_zel, kiv::Value(425) + Self(xshake).get(), 208, Self(text), 1);
               // Whatever was pressed, the first story starts.
    Line(510); Self(thing_pressed) = Str("activity");
    Line(511); Script(thing);
    Line(512); Script(options_character, 4);
               Script(script_newcharacter);
    Line(513); Call(audio_stop_sound, 51);
               Script(audio_play_sound_ext, 30, 1, 0);
    Line(514); HandOver(frame, true);
    Line(515); OfQuiet(kv_object::overload, hud_sprite).Quiet(1);
}

}  // namespace kv_charselect
