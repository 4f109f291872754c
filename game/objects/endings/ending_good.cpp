// ending_good: the good ending, after the lighthouse. Its own jingle and
// picture (another for the character with portrait 158), and up to six
// achievements: doom over 89, the background, one step of the good-ending
// series, the middle difficulty and the character. A series step needs the
// cell before it recorded (its token, not "yes"): a good ending whose run
// was not recorded stalls the series until it is.
#include "game/ProgressTokens.h"
#include "game/objects/endings/Endings.h"

namespace {

using kv_endings::Empty;

struct Cell {
    int32_t row, column;
};

// The background achievements, tested in this order.
constexpr struct {
    int32_t backstory;
    Cell cell;
} kBackgrounds[] = {{0, {7, 2}},  {1, {7, 3}},  {2, {7, 4}},  {3, {7, 5}},  {4, {7, 6}},  {7, {7, 8}},
                    {8, {10, 4}}, {5, {10, 5}}, {6, {10, 6}}, {10, {10, 7}}, {11, {10, 8}}};

// The series after its first cell: each cell waits for the one before.
constexpr struct {
    Cell mark, after;
} kSeries[] = {{{6, 2}, {6, 1}}, {{6, 3}, {6, 2}}, {{6, 4}, {6, 3}}, {{6, 7}, {6, 4}}};

// The character achievements: each row its portrait codes.
constexpr struct {
    int32_t portrait[2];
    Cell cell;
} kCharacters[] = {{{307, 307}, {4, 2}}, {{156, 156}, {4, 3}}, {{157, 157}, {4, 4}}, {{159, 311}, {4, 5}},
                   {{152, 152}, {4, 6}}, {{153, 153}, {5, 1}}, {{245, 245}, {11, 7}}, {{158, 158}, {5, 2}}};

kiv::Value At([[maybe_unused]] kiv::Frame& frame, Cell c) { return G(achiev).get()[c.row][c.column]; }
bool EmptyCell([[maybe_unused]] kiv::Frame& frame, Cell c) { return Empty(At(frame, c)); }
bool Recorded([[maybe_unused]] kiv::Frame& frame, Cell c) { return Eq(At(frame, c), kiv::Value(kv_token::kAchiev[c.row][c.column])); }
void MarkCell([[maybe_unused]] kiv::Frame& frame, Cell c) { G(achiev).set(c.row, c.column, Str("yes")); }

}  // namespace

KIV_EVENT(ending_good, Create_0) {
    Line(1); Script(ending_init, 97);
    Line(2); G(death_screen) = 99;
    Line(3); Self(text_art) = Eq(G(char_portrait), 158) ? 18 : 8;
    Line(4); Self(text_top) = kv_text::Transl(frame, kv_self::transl_endingtext.id, 28);
             Self(text_bottom) = kv_text::Transl(frame, kv_self::transl_endingtext.id, 29);
    Line(5); if (EmptyCell(frame, {5, 4}) && Gt(G(doom), 89)) MarkCell(frame, {5, 4});
    Line(6); for (const auto& b : kBackgrounds)
                 if (Eq(G(backstory), b.backstory)) {
                     if (EmptyCell(frame, b.cell)) MarkCell(frame, b.cell);
                     break;
                 }
    Line(7); if (EmptyCell(frame, {6, 1})) MarkCell(frame, {6, 1});
             else
                 for (const auto& s : kSeries)
                     if (EmptyCell(frame, s.mark) && Recorded(frame, s.after)) {
                         MarkCell(frame, s.mark);
                         break;
                     }
    Line(8); if (EmptyCell(frame, {11, 1}) && Recorded(frame, {6, 7})) MarkCell(frame, {11, 1});
    Line(9); if (EmptyCell(frame, {11, 6}) && Recorded(frame, {11, 1})) MarkCell(frame, {11, 6});
    Line(10); if (EmptyCell(frame, {9, 1}) && Eq(G(difficulty), 2)) MarkCell(frame, {9, 1});
    Line(11); for (const auto& c : kCharacters)
                  if (EmptyCell(frame, c.cell) && (Eq(G(char_portrait), c.portrait[0]) || Eq(G(char_portrait), c.portrait[1])))
                      MarkCell(frame, c.cell);
    Line(12); const int32_t entry = Eq(G(char_portrait), 158) ? 10 : 11;
              if (Empty(G(ending).get()[entry])) G(ending).set(entry, Str("yes"));
}
