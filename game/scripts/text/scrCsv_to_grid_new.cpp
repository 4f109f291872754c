// scrCsv_to_grid_new(file [, force_strings [, cell_delimiter
// [, string_delimiter [, lf_line_ends]]]]): reads a delimited text file into a
// new grid. The game reads its text grids with "|" between cells, "𝑓" as the
// quote, every cell text and CR LF line ends.
//
// A file whose quoted text is opened and never closed, past a line end, is
// damaged: the reader reports it with the line the quote opened on and keeps
// every character it read (the open cell ends the last row). A last row
// without a line end is padded with empty texts like every other row.
#include "game/kiv.h"

namespace {

RValue* ReadGrid(kiv::Frame& frame, RValue* result, bool convertName) {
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
             kiv::Value cell = Str("");
             bool inside = false, lineEnd = false, number = !forceStrings;
             double c = 0, p = 0;
             int32_t column = 0, rows = 1, width = 0;
             int32_t physicalLine = 1, quoteLine = 0;  // for the damaged-file report
             bool quoteCrossedLine = false;
             kiv::Value grid = Call(ds_grid_create, 1, 1);
             Call(ds_grid_set, grid, 0, 0, Str(""));
    Line(5); kiv::Value buffer = Call(buffer_load, file);
             double n = Call(buffer_get_size, buffer).real();
             Call(buffer_seek, buffer, 0, 0);
             double b1 = Call(buffer_read, buffer, 1).real(), b2 = Call(buffer_read, buffer, 1).real(),
                    b3 = Call(buffer_read, buffer, 1).real();
             if (b1 == 0xEF && b2 == 0xBB && b3 == 0xBF) {
                 n -= 3;
             } else {
                 Call(show_debug_message, Str("CAUTION: csv_to_grid: ") + file + Str(": CSV file might not be UTF-8 encoded (no BOM)"));
                 Call(buffer_seek, buffer, 0, 0);
             }
             // Stores the cell in the next column of the current row, widening
             // the grid (earlier rows get empty text in the new column).
             auto placeCell = [&]() {
                 column += 1;
                 if (column > width) {
                     width = column;
                     Call(ds_grid_resize, grid, width, rows);
                     if (rows >= 2) Call(ds_grid_set_region, grid, width - 1, 0, width - 1, rows - 2, Str(""));
                 }
                 if (number) cell = Call(real, cell);
                 Call(ds_grid_set, grid, column - 1, rows - 1, cell);
             };
             // The end of a cell, and of its row when the line-end flag is set.
             auto endCell = [&](bool endRow) {
                 placeCell();
                 cell = Str("");
                 number = !forceStrings;
                 if (endRow) {
                     if (column < width) Call(ds_grid_set_region, grid, column, rows - 1, width - 1, rows - 1, Str(""));
                     column = 0;
                     rows += 1;
                     Call(ds_grid_resize, grid, width, rows);
                 }
             };
    Line(6); for (double i = 0; i < n; i += 1) {
                 p = c;
                 double b0 = Call(buffer_read, buffer, 1).real();
                 int more = b0 >= 0xC0 && b0 <= 0xDF ? 1 : b0 >= 0xE0 && b0 <= 0xEF ? 2 : b0 >= 0xF0 && b0 <= 0xF7 ? 3 : 0;
                 double rest[3] = {0, 0, 0};
                 for (int k = 0; k < more; ++k) rest[k] = (double)(Call(buffer_read, buffer, 1).int32() & 0x3F);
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
                     } else if (Eq(Call(buffer_peek, buffer, Call(buffer_tell, buffer), 1), Q)) {
                     } else if (p == Q) {
                         cell += stringDelimiter;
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
                 if (inside && lineEnd && !lf) continue;
    Line(9);     if (!inside && (c == C || lineEnd)) {
                     endCell(lineEnd);
                     continue;
                 }
    Line(10);    if (p == 92 && c == 110) {
                     cell = Call(string_delete, cell, Call(string_length, cell), 1) + Str("\r");
                     continue;
                 }
    Line(11);    if (!inside && (c == 10 || c == 13)) continue;
    Line(12);    if (!(c == 45 || c == 46 || (c >= 48 && c <= 57))) number = false;
                 cell += Call(chr, c);
             }
    Line(13); bool damaged = inside && quoteCrossedLine;
             if (Ne(cell, Str("")) || damaged) {
                 placeCell();
                 if (column < width) Call(ds_grid_set_region, grid, column, rows - 1, width - 1, rows - 1, Str(""));
             } else if (column > 0 && column < width) {
                 Call(ds_grid_set_region, grid, column, rows - 1, width - 1, rows - 1, Str(""));
             }
    Line(14); if (lineEnd && !damaged) Call(ds_grid_resize, grid, width, rows - 1);
    Line(15); Call(buffer_delete, buffer);
    Line(16); if (damaged)
                 Call(show_error, Str("csv_to_grid: ") + Call(string, file) + Str(": line ") + Call(string, quoteLine) +
                                      Str(": quoted text opened on this line is never closed; the rest of the file is read into one cell"),
                      false);
    Line(17); Return(grid);
}

}  // namespace

KIV_SCRIPT(scrCsv_to_grid_new) {
    return ReadGrid(frame, result, true);
}

// The same reader; the file name is used as it is given.
KIV_SCRIPT(scrCsv_to_grid_new_fromstring) {
    return ReadGrid(frame, result, false);
}
