// scrCsv_to_grid_new(file [, force_strings [, cell_delimiter
// [, string_delimiter [, lf_line_ends]]]]): reads a delimited text file into a
// new grid. The game reads its text grids with "|" between cells, "𝑓" as the
// quote, every cell text and CR LF line ends.
//
// A file whose quoted text is opened and never closed, past a line end, is
// damaged: such a quote closes at the end of the line it opened on (the
// file is read again with that line closed, the rest as it stands), and one
// console line names the file and the line. A player's or a mod's file may
// hold such a row, and a text that runs on wrongly is better than a game
// that does not start. A last row without a line end is padded with empty
// texts like every other row.
//
// Reads never go past the end of the data: an empty file, one shorter than
// the byte-order mark and one cut inside a character load (the console names
// the file); a missing file is an error that names it. The cells are
// gathered first and the grid sized once, so loading is linear in the size.
//
// A copy of a file in the save folder is read before the installed one (a
// player's or a language pack's file). When the game ships the file too, a
// copy that cannot stand in for it is passed over: one that cannot be read,
// is empty, is no UTF-8 text or ends inside a character, or holds fewer rows
// than the installed file (cut short, its texts past the cut would all be
// missing). One console line names the copy and why, and the installed file
// is read; the copy is left as it is.
#include <algorithm>
#include <string>
#include <vector>

#include "game/kiv.h"
#include "runtime/buffers/Buffer_Manager.h"
#include "runtime/buffers/IBuffer.h"
#include "runtime/core/FileSystem.h"
#include "runtime/core/MemoryManager.h"
#include "runtime/core/Utf8.h"
#include "runtime/files/LoadSave.h"
#include "runtime/values/Conversion.h"
#include "game/scripts/text/TextGridFiles.h"

namespace {

// One reading of a file's bytes into a new grid. Its console lines are kept
// aside, to be said when this reading is the one the game keeps.
struct Reading {
    kiv::Value grid;
    std::vector<kiv::Value> notes;
    std::string flaw;  // why the bytes are no text file as the game writes them; empty when they are
};

Reading ReadBytes(kiv::Frame& frame, const kiv::Value& file, const uint8_t* bytes, const double size, const double C,
                  const double Q, const bool forceStrings, const bool lf) {
             Reading reading;
             std::vector<kiv::Value>& notes = reading.notes;
             int64_t malformedAt = -1;  // the first byte that is no part of a UTF-8 character
             // The cell is built here and the rows kept aside: the grid is sized
             // once at the end, so a file costs time in proportion to its size.
             std::string cell;
             std::vector<std::vector<kiv::Value>> cells;
             bool inside = false, lineEnd = false, number = !forceStrings, cut = false;
             double c = 0, p = 0;
             int32_t column = 0, rows = 1, width = 0;
             int32_t physicalLine = 1, quoteLine = 0;  // for the damaged-file report
             bool quoteCrossedLine = false;
             // The lines whose open quote closes at the line's end, one more
             // each pass; past kMaxPasses every quote still open at the end of
             // its line closes there (one more pass, whatever the file holds).
             constexpr int kMaxPasses = 16;
             std::vector<int32_t> closeAt;
             bool closeEvery = false;
             kiv::Value grid = Call(ds_grid_create, 1, 1);
             Call(ds_grid_set, grid, 0, 0, Str(""));
             // The bytes are read where they are held, and never past their
             // end: a file shorter than the mark has no mark, and a character
             // cut off by the end of the file keeps the bytes that are there
             // (the missing ones count as 0).
             double n = size;
             int64_t at = 0;  // the next byte to read
             const bool bom = n >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
             if (!bom)
                 notes.push_back(Str("CAUTION: csv_to_grid: ") + file + Str(": CSV file might not be UTF-8 encoded (no BOM)"));
             // Stores the cell in the next column of the current row.
             auto placeCell = [&]() {
                 column += 1;
                 if (column > width) width = column;
                 kiv::Value text(cell.c_str());
                 // A cell of number characters that is no number (an empty one,
                 // ".") stays a text rather than stopping the game.
                 double parsed = 0;
                 cells.back().push_back(number && Text_ToReal(cell.c_str(), &parsed) ? Call(real, text) : text);
             };
             // Appends one character as chr makes it (the code 0 adds nothing).
             auto append = [&](double code) {
                 char encoded[4];
                 char* end = encoded;
                 if (code > 0) Utf8_WriteChar(&end, (uint32_t)code);
                 cell.append(encoded, (size_t)(end - encoded));
             };
             // The end of a cell, and of its row when the line-end flag is set.
             auto endCell = [&](bool endRow) {
                 placeCell();
                 cell.clear();
                 number = !forceStrings;
                 if (endRow) {
                     column = 0;
                     rows += 1;
                     cells.emplace_back();
                 }
             };
    Line(6); for (int pass = 0;; ++pass) {
             n = bom ? size - 3 : size;
             at = bom ? 3 : 0;
             cell.clear();
             cells.assign(1, {});
             inside = lineEnd = cut = quoteCrossedLine = false;
             number = !forceStrings;
             c = p = 0;
             column = 0, rows = 1, width = 0, physicalLine = 1, quoteLine = 0;
             for (double i = 0; i < n; i += 1) {
                 p = c;
                 double b0 = bytes[at++];
                 if (pass == 0 && malformedAt < 0 && ((b0 >= 0x80 && b0 <= 0xBF) || b0 >= 0xF8)) malformedAt = at - 1;
                 int more = b0 >= 0xC0 && b0 <= 0xDF ? 1 : b0 >= 0xE0 && b0 <= 0xEF ? 2 : b0 >= 0xF0 && b0 <= 0xF7 ? 3 : 0;
                 int present = more;
                 if (i + more >= n) {
                     present = (int)(n - 1 - i);
                     cut = true;
                 }
                 double rest[3] = {0, 0, 0};
                 for (int k = 0; k < present; ++k) {
                     if (pass == 0 && malformedAt < 0 && (bytes[at] & 0xC0) != 0x80) malformedAt = at;
                     rest[k] = (double)(bytes[at++] & 0x3F);
                 }
                 i += more;
                 int32_t lead = (int32_t)b0;
                 if (more == 1) c = (lead & 0x1F) * 64 + rest[0];
                 else if (more == 2) c = (lead & 0x0F) * 4096 + rest[0] * 64 + rest[1];
                 else if (more == 3) c = (lead & 0x07) * 262144 + rest[0] * 4096 + rest[1] * 64 + rest[2];
                 else c = b0;
    Line(7);     if (c == Q) {
                     number = false;
                     if (!inside) {
                         inside = true;
                         quoteLine = physicalLine;
                         quoteCrossedLine = false;
                     } else if (i + 1 < n && bytes[at] == Q) {
                     } else if (p == Q) {
                         append(Q);
                     } else {
                         inside = false;
                     }
                     continue;
                 }
    Line(8);     lineEnd = lf ? c == 10 : (p == 13 && c == 10);
                 if (lineEnd) {
                     physicalLine += 1;
                     if (inside) quoteCrossedLine = true;
                 }
                 if (inside && lineEnd &&
                     (closeEvery || std::find(closeAt.begin(), closeAt.end(), quoteLine) != closeAt.end())) {
                     // The damaged quote ends with its line; the line's CR
                     // is no part of the cell.
                     inside = false;
                     if (p == 13 && !cell.empty() && cell.back() == '\r') cell.pop_back();
                 }
                 if (inside && lineEnd && !lf) continue;
    Line(9);     if (!inside && (c == C || lineEnd)) {
                     endCell(lineEnd);
                     continue;
                 }
    Line(10);    if (p == 92 && c == 110) {
                     cell.resize((size_t)(Utf8_Prev(cell.data(), cell.data() + cell.size()) - cell.data()));
                     cell += '\r';
                     continue;
                 }
    Line(11);    if (!inside && (c == 10 || c == 13)) continue;
    Line(12);    if (!(c == 45 || c == 46 || (c >= 48 && c <= 57))) number = false;
                 append(c);
             }
             if (!(inside && quoteCrossedLine) || closeEvery) break;
             if (pass + 1 >= kMaxPasses) closeEvery = true;
             else closeAt.push_back(quoteLine);
             }
    Line(13); if (!cell.empty()) placeCell();
    Line(14); // A last row that holds no cell (a line end closed the one
             // before it) is no row; one that holds a cell is, even when quotes
             // after the last line end held nothing but a quote.
             int32_t height = cells.back().empty() ? rows - 1 : rows;
             // The grid as cell-by-cell growth would leave it: every row a line
             // end closed, and a last row that holds a cell, padded with the
             // empty text up to the width; a last row without cells keeps the
             // 0 that growth gives. With no cell at all it stays 1 x 1.
             if (width > 0) {
                 Call(ds_grid_resize, grid, width, height);
                 for (int32_t y = 0; y < height; ++y) {
                     const std::vector<kiv::Value>& row = cells[(size_t)y];
                     for (size_t x = 0; x < row.size(); ++x) Call(ds_grid_set, grid, (double)x, y, row[x]);
                     if (!row.empty() && (int32_t)row.size() < width)
                         Call(ds_grid_set_region, grid, (double)row.size(), y, width - 1, y, Str(""));
                 }
             }
    Line(16); if (!closeAt.empty())
                 notes.push_back(
                      Str("csv_to_grid: ") + Call(string, file) + Str(": line ") + Call(string, closeAt.front()) +
                          Str(": quoted text opened on this line is never closed; it ends with its line") +
                          (closeAt.size() > 1 || closeEvery
                               ? Str(" (") + Call(string, (double)closeAt.size() - 1) +
                                     kiv::Value(closeEvery ? " more such lines and the rest of the file likewise)" : " more such lines likewise)")
                               : Str("")));
             if (cut)
                 notes.push_back(Str("CAUTION: csv_to_grid: ") + Call(string, file) +
                                 Str(": the file ends inside a character; its missing bytes are read as 0"));
             if (cut) reading.flaw = "ends inside a character";
             else if (malformedAt >= 0) reading.flaw = "is not UTF-8 text (byte " + std::to_string(malformedAt) + ")";
             else if (n <= 0) reading.flaw = "is empty";
             reading.grid = grid;
             return reading;
}

kiv::WordSink* ReadGrid(kiv::Frame& frame, kiv::WordSink* result, bool convertName) {
    Line(1); if (Argc() < 1 || Argc() > 5) {
                 Call(show_error, Str("Incorrect number of arguments (") + Call(string, Argc()) + Str(")"), false);
                 return result;
             }
    Line(2); kiv::Value file = convertName ? Call(string, Arg(0)) : Arg(0);
             kiv::Value force = false, cellDelimiter = Str(","), stringDelimiter = Str("\""), lfEnds = false;
             if (Argc() > 1 && !Call(is_undefined, Arg(1)).truth()) force = Arg(1);
             if (Argc() > 2 && !Call(is_undefined, Arg(2)).truth()) cellDelimiter = Arg(2);
             if (Argc() > 3 && !Call(is_undefined, Arg(3)).truth()) stringDelimiter = Arg(3);
             if (Argc() > 4 && !Call(is_undefined, Arg(4)).truth()) lfEnds = Arg(4);
    Line(3); if (Ne(Call(string_length, cellDelimiter), 1) || Ne(Call(string_length, stringDelimiter), 1)) {
                 Call(show_error, Str("Delimiters must be one character"), false);
                 return result;
             }
    Line(4); const double C = Call(ord, cellDelimiter).real(), Q = Call(ord, stringDelimiter).real();
             const bool forceStrings = force.truth(), lf = lfEnds.truth();
    Line(5); std::string name;
             RValue_AppendText(name, &file.v);
             // A copy in the save folder is read before the installed file.
             char savedPath[FILE_PATH_CAPACITY];
             File_ResolveSavePath(savedPath, sizeof savedPath, name.c_str());
             const bool saved = savedPath[0] && FS_Exists(savedPath);
             const bool readable = saved && File_ExistsInSaveArea(name.c_str());
             const bool installed = saved && File_ExistsInBundle(name.c_str());
             kiv::Value buffer = Call(buffer_load, file);
             if (!Call(buffer_exists, buffer).truth()) {
                 Call(show_error, Str("csv_to_grid: ") + Call(string, file) + Str(": the file cannot be read"), false);
                 kiv::Value grid = Call(ds_grid_create, 1, 1);
                 Call(ds_grid_set, grid, 0, 0, Str(""));
                 Return(grid);
             }
             const IBuffer* loaded = Buffer_GetByIndex(buffer.int32());
             Reading reading = ReadBytes(frame, file, loaded->data, Call(buffer_get_size, buffer).real(), C, Q,
                                         forceStrings, lf);
    Line(15); Call(buffer_delete, buffer);
             std::string damage;
             if (saved && !readable && installed) {
                 damage = "cannot be read";  // the runtime read the installed file in its place
             } else if (readable && installed) {
                 int32_t length = 0;
                 if (uint8_t* shipped = File_LoadFromBundle(name.c_str(), &length)) {
                     Reading reference = ReadBytes(frame, file, shipped, length, C, Q, forceStrings, lf);
                     MemoryManager_Free(shipped);
                     damage = text_grids::Damage(frame, reading.grid, reading.flaw, reference.grid, "the installed file");
                     if (!damage.empty()) std::swap(reading, reference);
                     text_grids::Discard(reference.grid);  // the reading that is not kept
                 }
             }
             if (!damage.empty())
                 Call(show_debug_message, Str("csv_to_grid: ") + kiv::Value(savedPath) + Str(" ") +
                                              kiv::Value(damage.c_str()) +
                                              Str("; the installed file is read in its place (the copy is left as it is)"));
             for (const kiv::Value& note : reading.notes) Call(show_debug_message, note);
             text_grids::Remember(reading.grid, file, readable && !installed ? savedPath : "", reading.flaw);
    Line(17); Return(reading.grid);
}

}  // namespace

KIV_SCRIPT(scrCsv_to_grid_new) {
    return ReadGrid(frame, result, true);
}

// The same reader; the file name is used as it is given.
KIV_SCRIPT(scrCsv_to_grid_new_fromstring) {
    return ReadGrid(frame, result, false);
}
