// scrScript(row, grid): the row's text in the current language (column 1 for
// Japanese, 0 for every other language), "#" turned into line breaks.
#include "game/kiv.h"
#include "game/scripts/text/TextGridFiles.h"

KIV_SCRIPT(scrScript) {
    Line(1); kiv::Value column = Eq(G(language), 1) ? 1 : 0;
    Line(2); kiv::Value row = (Arg(0) - 1).int32();
    Line(3); kiv::Value grid = Arg(1).int32();
    Line(4); kiv::Value cell = Call(ds_grid_get, grid, column, row);
             if (cell.isUndefined()) text_grids::NoteMissing(frame, grid, column, row);
    Line(5); Return(Call(string_hash_to_newline, cell));
}
