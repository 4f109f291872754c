// sq18_basetext(): the house map's texts for the state of the vigil: the
// hour's time label, the rooms' texts and captions, the corridor's text,
// title and progress lines, and the three family members' pages. Every test
// stands alone, so a text whose test fails keeps what it held.
#include "game/scripts/mystery18/Vigil.h"

namespace {

// The time label of hours 0 to 9.
const int kTimeLabel[10] = {41, 42, 43, 49, 50, 51, 52, 53, 54, 55};

// The fixed texts: the variable, its element, the text.
struct Fixed {
    const VariableRef& array;
    int element, text;
};
const Fixed kFixed[] = {
    {kv_self::intro_text, 8, 56}, {kv_self::texxt_q18, 4, 57},  {kv_self::texxt_q18, 5, 58},
    {kv_self::name_q18, 0, 59},   {kv_self::name_q18, 1, 60},   {kv_self::name_q18, 2, 61},
    {kv_self::texxt_q18, 0, 5},   {kv_self::texxt_q18, 1, 62},  {kv_self::texxt_q18, 2, 63},
    {kv_self::texxt_q18, 3, 64},  {kv_self::texxt_q18, 6, 65},  {kv_self::texxt_q18, 7, 66},
    {kv_self::texxt_q18, 8, 67},  {kv_self::texxt_q18, 9, 68},  {kv_self::texxt_q18, 10, 69},
    {kv_self::texxt_q18, 11, 70}, {kv_self::texxt_q18, 12, 71}, {kv_self::name_q18, 13, 72},
    {kv_self::texxt_q18, 14, 7},  {kv_self::texxt_q18, 15, 73}, {kv_self::texxt_q18, 16, 73},
};

// The corridor's text of hours 5 to 8.
const int kLateCorridor[4] = {83, 84, 85, 86};

// A member's five texts: plain, plain, stamped, stamped, stamped.
struct Member {
    const VariableRef& texts;
    int row[5];
};
const Member kMembers[] = {
    {kv_self::fm_heiress, {90, 91, 92, 93, 94}},
    {kv_self::fm_hawado, {95, 96, 97, 93, 98}},
    {kv_self::fm_eye, {99, 100, 101, 93, 102}},
};

}  // namespace

KIV_SCRIPT(sq18_basetext) {
    using kv_vigil::Text;
    const kiv::Value t = G(mystery_timer);
    Line(1); for (int h = 0; h < 10; ++h)
                 if (Eq(t, h)) Self(fm_time) = Text(frame, kTimeLabel[h]);
    // A stamped text: the text, a paragraph break, the time label.
    auto stamped = [&](int i) { return Text(frame, i) + Str("##") + Call(string, Self(fm_time)); };
    Line(2); for (const Fixed& f : kFixed) kiv::Var(frame.self, f.array.id).set(f.element, Text(frame, f.text));
    Line(3); if (Eq(t, 0)) Self(corridor_text) = Text(frame, 74);
             if (Eq(t, 1)) Self(corridor_text) = Text(frame, 75);
             Self(corridor_progress).set(1, stamped(76));
             if (Eq(t, 2)) Self(corridor_text) = Text(frame, 77);
             Self(corridor_progress).set(2, stamped(78));
             if (Eq(t, 3) && Eq(G(mystery_trigger)[1], kv_vigil::Pamphlet(frame, 8))) Self(corridor_text) = Text(frame, 79);
             if (Eq(t, 3) && Eq(G(mystery_trigger)[1], kv_vigil::Pamphlet(frame, 9))) Self(corridor_text) = Text(frame, 80);
             if (!G(q18missing).truth() && Eq(t, 4)) Self(corridor_text) = Text(frame, 81);
             if (G(q18missing).truth() && Eq(t, 4)) Self(corridor_text) = Text(frame, 82);
             for (int h = 5; h <= 8; ++h)
                 if (Eq(t, h)) Self(corridor_text) = Text(frame, kLateCorridor[h - 5]);
    Line(4); Self(corridor_title) = Text(frame, 87);
    Line(5); Self(corridor_progress).set(3, stamped(88));
             if (!G(q18missing).truth()) Self(corridor_progress).set(4, stamped(88));
             if (G(q18missing).truth()) Self(corridor_progress).set(4, Call(string, Self(fm_time)));
             for (int p = 5; p <= 7; ++p) Self(corridor_progress).set(p, Call(string, Self(fm_time)));
             Self(corridor_progress).set(8, stamped(89));
    Line(6); for (const Member& m : kMembers) {
                 kiv::Var texts(frame.self, m.texts.id);
                 texts.set(0, Text(frame, m.row[0]));
                 texts.set(1, Text(frame, m.row[1]));
                 for (int e = 2; e <= 4; ++e) texts.set(e, stamped(m.row[e]));
             }
    return result;
}
