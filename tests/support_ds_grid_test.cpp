// Grids: size and resize, cell operations, rectangles and disks, region
// copies, statistics, search, shuffle, sort and the ds_grid_* builtins.
#include "tests/support/DsTestKit.h"

namespace {

class DsGridTest : public DsTest {
protected:
    // A grid of width x height filled with numbers 10 * x + y.
    static DsVal Numbered(int width, int height) {
        DsVal g = Call("ds_grid_create", {width, height});
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) Call("ds_grid_set", {g, x, y, 10 * x + y});
        return g;
    }
    static CDS_Grid* Of(const DsVal& g) { return DsGrid_Lookup((int32_t)g.real()); }
    // Cells of the grid as text, row by row.
    static std::string Rows(const DsVal& g) {
        CDS_Grid* grid = Of(g);
        std::string out;
        for (int y = 0; y < grid->height; ++y) {
            for (int x = 0; x < grid->width; ++x) out += (x ? " " : "") + RValue_ToText(grid->Cell(x, y));
            out += "\n";
        }
        return out;
    }
};

TEST_F(DsGridTest, NewGridsHoldZerosRowByRow) {
    DsVal g = Call("ds_grid_create", {3, 2});
    CDS_Grid* grid = Of(g);
    ASSERT_EQ(grid->width, 3);
    ASSERT_EQ(grid->height, 2);
    EXPECT_EQ(grid->Cell(2, 1), &grid->cells[5]);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(grid->cells[i].kind, (uint32_t)VALUE_REAL);
    EXPECT_EQ(Call("ds_grid_width", {g}).real(), 3);
    EXPECT_EQ(Call("ds_grid_height", {g}).real(), 2);

    DsVal empty = Call("ds_grid_create", {0, 5});
    EXPECT_EQ(Call("ds_grid_height", {empty}).real(), 5);
    EXPECT_EQ(Call("ds_grid_get", {empty, 0, 0}).kind(), (uint32_t)VALUE_UNDEFINED);

    DsVal huge = Call("ds_grid_create", {100000, 100000});
    EXPECT_EQ(Call("ds_grid_width", {huge}).real(), 0) << "refused, not allocated";
}

TEST_F(DsGridTest, ResizeKeepsTheOverlapAndReleasesTheRest) {
    int64_t before = SharedString_LiveCount();
    DsVal g = Call("ds_grid_create", {3, 2});
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y) Call("ds_grid_set", {g, x, y, std::string(1, (char)('a' + 3 * y + x)).c_str()});
    Call("ds_grid_resize", {g, 2, 3});
    EXPECT_EQ(Rows(g), "a b\nd e\n0 0\n");
    Call("ds_grid_destroy", {g});
    EXPECT_EQ(SharedString_LiveCount(), before);
}

TEST_F(DsGridTest, DisksIncludeTheirBoundaryAndUseCellCoordinates) {
    struct Case {
        double cx, cy, r;
        const char* rows;
    } cases[] = {
        {2, 2, 1, "0 0 0 0 0\n0 0 1 0 0\n0 1 1 1 0\n0 0 1 0 0\n0 0 0 0 0\n"},
        {2, 2, 0, "0 0 0 0 0\n0 0 0 0 0\n0 0 1 0 0\n0 0 0 0 0\n0 0 0 0 0\n"},
        {2.5, 2.5, 0.5, "0 0 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n"},
        {2, 2, -1, "0 0 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n"},
        {0, 0, 1.5, "1 1 0 0 0\n1 1 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n0 0 0 0 0\n"},
    };
    for (const Case& c : cases) {
        DsVal g = Call("ds_grid_create", {5, 5});
        Call("ds_grid_set_disk", {g, c.cx, c.cy, c.r, 1});
        EXPECT_EQ(Rows(g), c.rows) << c.cx << "," << c.cy << " r " << c.r;
        Call("ds_grid_destroy", {g});
    }
}

TEST_F(DsGridTest, CellOperations) {
    struct Case {
        DsVal cell;
        const char* op;
        DsVal value;
        const char* expected;
    } cases[] = {
        {DsVal("cd"), "ds_grid_add", DsVal("ab"), "cdab"},
        {DsVal("cd"), "ds_grid_add", DsVal(3), "3"},
        {DsVal(4), "ds_grid_add", DsVal("x"), "x"},
        {DsVal("cd"), "ds_grid_multiply", DsVal(2), "cd"},
        {DsVal::Raw(RValue_Bool(true)), "ds_grid_add", DsVal(2), "3"},
        {DsVal(4), "ds_grid_multiply", DsVal::Raw(RValue_Int32(3)), "12"},
    };
    for (const Case& c : cases) {
        DsVal g = Call("ds_grid_create", {1, 1});
        Call("ds_grid_set", {g, 0, 0, c.cell});
        Call(c.op, {g, 0, 0, c.value});
        DsVal got = Call("ds_grid_get", {g, 0, 0});
        EXPECT_EQ(RValue_ToText(&got.v), c.expected) << c.op;
        Call("ds_grid_destroy", {g});
    }
    DsVal g = Call("ds_grid_create", {1, 1});
    Call("ds_grid_add", {g, 1, 0, 5});
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "debug: Grid " + std::to_string((int)g.real()) +
                              ", index out of bounds writing [1,0] - size is [1,1]\n");
}

TEST_F(DsGridTest, RegionsClipAndTakeCornersInAnyOrder) {
    DsVal g = Call("ds_grid_create", {4, 4});
    Call("ds_grid_set_region", {g, 5, 5, -3, -3, 1});
    EXPECT_EQ(Call("ds_grid_get_sum", {g, 0, 0, 3, 3}).real(), 16);
    Call("ds_grid_add_region", {g, 2, 1, 1, 2, 1});
    EXPECT_EQ(Rows(g), "1 1 1 1\n1 2 2 1\n1 2 2 1\n1 1 1 1\n");
    Call("ds_grid_multiply_region", {g, 10, 10, 20, 20, 0});  // wholly outside
    EXPECT_EQ(Call("ds_grid_get_sum", {g, 0, 0, 3, 3}).real(), 20);
}

// Copies of a region onto the same grid read every source cell before it is
// overwritten, whichever way the region moves.
TEST_F(DsGridTest, RegionCopiesOntoTheSameGridInEveryDirection) {
    struct Case {
        int x1, y1, x2, y2, xpos, ypos;
        const char* rows;
    } cases[] = {
        {0, 0, 2, 0, 1, 0, "0 0 10 20\n1 11 21 31\n2 12 22 32\n"},
        {1, 0, 3, 0, 0, 0, "10 20 30 30\n1 11 21 31\n2 12 22 32\n"},
        {0, 0, 0, 1, 0, 1, "0 10 20 30\n0 11 21 31\n1 12 22 32\n"},
        {0, 1, 3, 2, 0, 0, "1 11 21 31\n2 12 22 32\n2 12 22 32\n"},
        {0, 0, 3, 2, -2, -1, "21 31 20 30\n22 32 21 31\n2 12 22 32\n"},
        {0, 0, 1, 1, 3, 2, "0 10 20 30\n1 11 21 31\n2 12 22 0\n"},
    };
    for (const Case& c : cases) {
        DsVal g = Numbered(4, 3);
        Call("ds_grid_set_grid_region", {g, g, c.x1, c.y1, c.x2, c.y2, c.xpos, c.ypos});
        EXPECT_EQ(Rows(g), c.rows) << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2 << " to " << c.xpos << ","
                                   << c.ypos;
        Call("ds_grid_destroy", {g});
    }
    DsVal a = Numbered(2, 2), b = Call("ds_grid_create", {3, 3});
    Call("ds_grid_add_grid_region", {b, a, 0, 0, 1, 1, 1, 1});
    Call("ds_grid_add_grid_region", {b, a, 0, 0, 1, 1, 1, 1});
    EXPECT_EQ(Rows(b), "0 0 0\n0 0 20\n0 2 22\n");
}

TEST_F(DsGridTest, StatisticsAndTheMixWarning) {
    DsVal g = Call("ds_grid_create", {3, 1});
    Call("ds_grid_set", {g, 0, 0, 3});
    Call("ds_grid_set", {g, 1, 0, "a"});
    Call("ds_grid_set", {g, 2, 0, 5});
    Call("ds_grid_get_max", {g, 0, 0, 2, 0});
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0],
              "debug: Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n");
    EXPECT_EQ(Call("ds_grid_get_mean", {g, 0, 0, 2, 0}).real(), 4);
    EXPECT_EQ(Call("ds_grid_get_disk_sum", {g, 1, 0, 1}).real(), 8);
    EXPECT_EQ(Call("ds_grid_get_disk_mean", {g, 1, 0, 1}).real(), 4);

    Call("ds_grid_set", {g, 1, 0, "x"});
    Errors().clear();
    Call("ds_grid_get_sum", {g, 0, 0, 2, 0});
    EXPECT_EQ(LastError(), "ds_grid_get_sum argument 1 incorrect type (string) expecting a Number (QVGR)");

    Lines().clear();
    Call("ds_grid_set", {g, 1, 0, 1});
    EXPECT_EQ(Call("ds_grid_get_max", {g, 0, 0, 2, 0}).real(), 5);
    EXPECT_EQ(Call("ds_grid_get_min", {g, 2, 0, 0, 0}).real(), 1);
    EXPECT_EQ(Call("ds_grid_get_disk_min", {g, 1, 0, 5}).real(), 1);
    EXPECT_EQ(Call("ds_grid_get_max", {g, 9, 9, 9, 9}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(DsGridTest, SearchFindsTheFirstCellColumnByColumn) {
    DsVal g = Numbered(3, 3);
    Call("ds_grid_set", {g, 2, 0, 7});
    Call("ds_grid_set", {g, 1, 2, 7});
    EXPECT_EQ(Call("ds_grid_value_exists", {g, 0, 0, 2, 2, 7}).real(), 1);
    EXPECT_EQ(Call("ds_grid_value_x", {g, 0, 0, 2, 2, 7}).real(), 1);
    EXPECT_EQ(Call("ds_grid_value_y", {g, 0, 0, 2, 2, 7}).real(), 2);
    EXPECT_EQ(Call("ds_grid_value_x", {g, 0, 0, 2, 2, 99}).real(), -1);
    EXPECT_EQ(Call("ds_grid_value_disk_exists", {g, 2, 0, 0.5, 7}).real(), 1);
    EXPECT_EQ(Call("ds_grid_value_disk_y", {g, 0, 0, 1, 7}).real(), -1);
}

TEST_F(DsGridTest, ShuffleDrawsThirtyTwoNumbersPerCellAndRepeats) {
    DsVal one = Call("ds_grid_create", {1, 1});
    Call("ds_grid_set", {one, 0, 0, "only"});
    Random_SetSeed(3);
    Call("ds_grid_shuffle", {one});
    uint32_t after = Random_Next();
    Random_SetSeed(3);
    for (int i = 0; i < 32; ++i) Random_Next();
    EXPECT_EQ(after, Random_Next());
    EXPECT_EQ(Call("ds_grid_get", {one, 0, 0}).str(), "only");

    auto shuffled = [&](uint32_t seed) {
        DsVal g = Numbered(4, 3);
        Random_SetSeed(seed);
        Call("ds_grid_shuffle", {g});
        std::string rows = Rows(g);
        Call("ds_grid_destroy", {g});
        return rows;
    };
    EXPECT_EQ(shuffled(11), shuffled(11));
    EXPECT_NE(shuffled(11), Rows(Numbered(4, 3)));
}

TEST_F(DsGridTest, SortMovesWholeRowsByOneColumn) {
    DsVal g = Call("ds_grid_create", {2, 3});
    const char* names[] = {"a", "b", "c"};
    int keys[] = {3, 1, 2};
    for (int y = 0; y < 3; ++y) {
        Call("ds_grid_set", {g, 0, y, names[y]});
        Call("ds_grid_set", {g, 1, y, keys[y]});
    }
    Call("ds_grid_sort", {g, 1, 1});
    EXPECT_EQ(Rows(g), "b 1\nc 2\na 3\n");
    Call("ds_grid_sort", {g, 0, DsVal::Raw(RValue_Bool(false))});
    EXPECT_EQ(Rows(g), "c 2\nb 1\na 3\n");
    Call("ds_grid_sort", {g, 5, 1});  // no such column
    EXPECT_EQ(Rows(g), "c 2\nb 1\na 3\n");
}

TEST_F(DsGridTest, CheckedAccessAndTheTypedEntries) {
    DsVal g = Call("ds_grid_create", {3, 2});
    int index = (int)g.real();
    std::string line = "debug: Grid " + std::to_string(index) + ", index out of bounds reading [3,0] - size is [3,2]\n";
    EXPECT_EQ(Call("ds_grid_get", {g, 3, 0}).kind(), (uint32_t)VALUE_UNDEFINED);
    RValue direct = RValue_Real(5);
    Direct_ds_grid_get(&direct, index, 3, 0);
    EXPECT_EQ(direct.kind, (uint32_t)VALUE_UNDEFINED);
    ASSERT_EQ(Lines().size(), 2u);
    EXPECT_EQ(Lines()[0], line);
    EXPECT_EQ(Lines()[1], line);

    Call("ds_grid_set", {g, 0, 0, "a"});
    EXPECT_EQ(Call("ds_grid_set_post", {g, 0, 0, "b"}).str(), "a");
    EXPECT_EQ(Call("ds_grid_set_pre", {g, 0, 0, "c"}).str(), "c");
    DsVal text("d");
    Direct_ds_grid_set(index, 1, 1, &text.v);
    Direct_ds_grid_get(&direct, index, 1, 1);
    EXPECT_EQ(RValue_Text(&direct), std::string("d"));
    RValue_Free(&direct);

    Direct_ds_grid_get(&direct, 77, 0, 0);
    EXPECT_EQ(LastError(), kNoIndex);

    // Release mode: same answers for good cells, silence for bad ones.
    DsGrid_SetCheckedMode(false);
    Lines().clear();
    Errors().clear();
    EXPECT_EQ(Call("ds_grid_get", {g, 0, 0}).str(), "c");
    EXPECT_EQ(Call("ds_grid_get", {g, -1, 0}).kind(), (uint32_t)VALUE_UNDEFINED);
    Call("ds_grid_set", {g, 2, 1, 4});
    Call("ds_grid_set", {g, 9, 9, 4});
    Call("ds_grid_set", {77, 0, 0, 4});
    Direct_ds_grid_get(&direct, 77, 0, 0);
    Call("ds_grid_get_max", {g, 0, 0, 2, 1});
    EXPECT_EQ(Call("ds_grid_get", {g, 2, 1}).real(), 4);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DsGridTest, DestroyedGridsRaiseAndAnswerZeroForTheirSize) {
    DsVal g = Call("ds_grid_create", {2, 2});
    Call("ds_grid_destroy", {g});
    DsVal w = Call("ds_grid_width", {g});
    EXPECT_EQ(LastError(), kNoIndex);
    EXPECT_EQ(w.kind(), (uint32_t)VALUE_REAL);
    EXPECT_EQ(w.real(), 0);
    Errors().clear();
    Call("ds_grid_destroy", {g});
    EXPECT_EQ(LastError(), kNoIndex);
}

TEST_F(DsGridTest, CopyTakesSizeAndValuesAndCopyOntoItselfKeepsThem) {
    DsVal a = Numbered(3, 2);
    DsVal b = Call("ds_grid_create", {1, 1});
    Call("ds_grid_copy", {b, a});
    EXPECT_EQ(Rows(b), Rows(a));
    Call("ds_grid_copy", {a, a});
    EXPECT_EQ(Rows(a), "0 10 20\n1 11 21\n");
    Call("ds_grid_clear", {a, "z"});
    EXPECT_EQ(Rows(a), "z z z\nz z z\n");
}

}  // namespace
