// scrScript_ext(row, grid, column): the text of a row in the column given.
#include "game/kiv.h"
#include "game/scripts/text/TextGridFiles.h"

KIV_SCRIPT(scrScript_ext) {
    Line(1); kiv::Value row = (Arg(0) - 1).int32();
    Line(2); kiv::Value column = std::trunc(Arg(2).real());
    Line(3); kiv::Value grid = Arg(1).int32();
    Line(4); kiv::Value cell = Call(ds_grid_get, grid, column, row);
             if (cell.isUndefined()) text_grids::NoteMissing(frame, grid, column, row);
    Line(5); Return(Call(string_hash_to_newline, cell));
}
