// Motion grids: cells and rectangles, instances entered into cells, the
// breadth-first route written into a path, and the copy into a ds grid.
#include <gtest/gtest.h>

#include <vector>

#include "support/ValueCall.h"
#include "runtime/builtins/Function_Data_Structures.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/rooms/CollisionQuery.h"
#include "runtime/rooms/MotionGrid.h"
#include "runtime/rooms/Path.h"
#include "runtime/values/Error.h"
#include "room_collision_world.h"
#include "support/GfxTestKit.h"

namespace {

struct Point {
    float x, y;
    bool operator==(const Point& o) const { return x == o.x && y == o.y; }
};

std::ostream& operator<<(std::ostream& out, const Point& p) { return out << "(" << p.x << "," << p.y << ")"; }

class MotionGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        kit_.Start();
        if (Function_Find("mp_grid_create") < 0) Collision_RegisterBuiltins();
        if (Function_Find("ds_grid_create") < 0) DS_RegisterBuiltins();
        Path_Reset();
        Path_Install();  // the path table deletes the test's path
        path_ = Path_Append(new CPath());
        errors_.clear();
        previous_ = Error_SetReporter([](const char* m) { errors_.push_back(m); });
    }
    void TearDown() override {
        Error_SetReporter(previous_);
        MotionGrid_DestroyAll();
        Path_Reset();
        DsAll_ResetTables();
        kit_.Stop();
    }

    // A grid of w x h cells of 10 pixels at (0, 0).
    static double Grid(int w, int h) { return Call("mp_grid_create", {0, 0, w, h, 10, 10}).real(); }

    std::vector<Point> PathPoints() const {
        std::vector<Point> out;
        CPath* p = Path_GetByIndex(path_);
        for (const PathPoint& c : p->control) out.push_back({c.x, c.y});
        return out;
    }

    static bool OnlyFreeOrBlocked(double grid, int w, int h) {
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                double c = Call("mp_grid_get_cell", {grid, x, y}).real();
                if (c != 0 && c != -1) return false;
            }
        return true;
    }

    CollisionWorldKit kit_;
    int32_t path_ = -1;
    static inline std::vector<std::string> errors_;
    ErrorReporter previous_ = nullptr;
};

TEST_F(MotionGridTest, CellsAndRectangles) {
    double g = Grid(6, 4);
    Call("mp_grid_add_cell", {g, 1, 2});
    Call("mp_grid_add_cell", {g, 9, 9});  // outside: ignored
    Call("mp_grid_add_rectangle", {g, 47, 38, 31, 25});  // corners in any order: columns 3..4, rows 2..3
    struct Case {
        double grid;
        int h, v;
        double value;
    } cases[] = {
        {g, 1, 2, -1}, {g, 0, 0, 0},   {g, 3, 2, -1}, {g, 4, 3, -1}, {g, 5, 3, 0},
        {g, 2, 2, 0},  {g, -1, 0, -1}, {g, 6, 0, -1}, {g, 0, 4, -1}, {g + 7, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Call("mp_grid_get_cell", {c.grid, c.h, c.v}).real(), c.value) << c.h << "," << c.v;
    Call("mp_grid_clear_rectangle", {g, 30, 20, 39, 39});
    EXPECT_EQ(Call("mp_grid_get_cell", {g, 3, 3}).real(), 0);
    EXPECT_EQ(Call("mp_grid_get_cell", {g, 4, 3}).real(), -1);
    Call("mp_grid_clear_cell", {g, 1, 2});
    EXPECT_EQ(Call("mp_grid_get_cell", {g, 1, 2}).real(), 0);
    Call("mp_grid_clear_all", {g});
    EXPECT_EQ(Call("mp_grid_get_cell", {g, 4, 3}).real(), 0);

    // A destroyed grid's slot is taken by the next.
    double second = Grid(1, 1);
    Call("mp_grid_destroy", {g});
    EXPECT_EQ(Call("mp_grid_get_cell", {g, 0, 0}).real(), -1);
    EXPECT_EQ(Grid(2, 2), g);
    EXPECT_NE(second, g);
}

TEST_F(MotionGridTest, PathGoesAroundAWall) {
    // A wall in column 2 over rows 0..3 of a 5 x 5 grid; the way round is row 4.
    double g = Grid(5, 5);
    Call("mp_grid_add_rectangle", {g, 20, 0, 29, 39});
    ASSERT_EQ(Call("mp_grid_path", {g, path_, 5, 5, 45, 5, false}).real(), 1);
    std::vector<Point> expected = {{5, 5},   {5, 15},  {5, 25},  {5, 35},  {5, 45},  {15, 45}, {25, 45},
                                   {35, 45}, {35, 35}, {35, 25}, {35, 15}, {35, 5},  {45, 5}};
    EXPECT_EQ(PathPoints(), expected);
    CPath* p = Path_GetByIndex(path_);
    EXPECT_EQ(p->kind, 0);
    EXPECT_FALSE(p->closed);
    EXPECT_EQ(p->control.front().speed, 100);
    EXPECT_TRUE(OnlyFreeOrBlocked(g, 5, 5));
}

TEST_F(MotionGridTest, DiagonalsNeverCutCorners) {
    double g = Grid(3, 3);
    ASSERT_EQ(Call("mp_grid_path", {g, path_, 5, 5, 25, 25, true}).real(), 1);
    EXPECT_EQ(PathPoints(), (std::vector<Point>{{5, 5}, {15, 15}, {25, 25}}));

    // Boxed in by two blocked cells that touch at a corner: no route, the path stays.
    Call("mp_grid_add_cell", {g, 1, 0});
    Call("mp_grid_add_cell", {g, 0, 1});
    EXPECT_EQ(Call("mp_grid_path", {g, path_, 5, 5, 25, 25, true}).real(), 0);
    EXPECT_EQ(PathPoints().size(), 3u);
    EXPECT_TRUE(OnlyFreeOrBlocked(g, 3, 3));
}

TEST_F(MotionGridTest, EndpointsThatCannotBeUsed) {
    double g = Grid(4, 4);
    Call("mp_grid_add_cell", {g, 3, 3});
    Path_GetByIndex(path_)->AddPoint(1, 2, 100);
    struct Case {
        float xs, ys, xg, yg;
    } cases[] = {
        {5, 5, 35, 35},   // goal blocked
        {35, 35, 5, 5},   // start blocked
        {-1, 5, 5, 5},    // start outside
        {5, 5, 40, 5},    // goal on the far edge, outside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call("mp_grid_path", {g, path_, c.xs, c.ys, c.xg, c.yg, false}).real(), 0);
        EXPECT_EQ(PathPoints(), (std::vector<Point>{{1, 2}}));
    }
    EXPECT_EQ(Call("mp_grid_path", {g + 1, path_, 5, 5, 15, 5, false}).real(), 0);
    EXPECT_EQ(Call("mp_grid_path", {g, path_ + 5, 5, 5, 15, 5, false}).real(), 0);
    EXPECT_EQ(errors_, (std::vector<std::string>{"Trying to assign to a non-existing path."}));

    ASSERT_EQ(Call("mp_grid_path", {g, path_, 3, 4, 6, 7, false}).real(), 1);  // same cell
    EXPECT_EQ(PathPoints(), (std::vector<Point>{{3, 4}, {6, 7}}));
}

TEST_F(MotionGridTest, InstancesBlockTheCellsTheyCover) {
    CollisionWorldKit::BoxSprite(0, 10, 10);
    CollisionWorldKit::BoxSprite(1, 25, 5);
    int32_t block = CollisionWorldKit::AddObject(0), bar = CollisionWorldKit::AddObject(1);
    kit_.Add(block, 10, 10);  // exactly on cell (1, 1): the next cells stay free
    kit_.Add(bar, 22, 31);    // columns 2..4 of row 3
    kit_.Add(block, 100, 100);  // outside the grid
    double g = Grid(6, 6);
    Call("mp_grid_add_instances", {g, block, false});
    std::vector<Point> blocked;
    auto collect = [&] {
        blocked.clear();
        for (int h = 0; h < 6; ++h)
            for (int v = 0; v < 6; ++v)
                if (Call("mp_grid_get_cell", {g, h, v}).real() == -1) blocked.push_back({(float)h, (float)v});
    };
    collect();
    EXPECT_EQ(blocked, (std::vector<Point>{{1, 1}}));
    Call("mp_grid_add_instances", {g, -3, false});
    collect();
    EXPECT_EQ(blocked, (std::vector<Point>{{1, 1}, {2, 3}, {3, 3}, {4, 3}}));
}

TEST_F(MotionGridTest, CopiesIntoADsGridOfTheSameSize) {
    double g = Grid(3, 2);
    Call("mp_grid_add_cell", {g, 2, 1});
    double same = Call("ds_grid_create", {3, 2}).real();
    double other = Call("ds_grid_create", {2, 3}).real();
    Call("ds_grid_set", {other, 0, 0, 7});
    Call("mp_grid_to_ds_grid", {g, other});
    EXPECT_EQ(errors_, (std::vector<std::string>{"Error, grid sizes do not match (mp_grid_to_ds_grid) "}));
    EXPECT_EQ(Call("ds_grid_get", {other, 0, 0}).real(), 7);
    Call("mp_grid_to_ds_grid", {g + 4, same});
    EXPECT_EQ(errors_.back(), "Invalid source or destination grid");
    Call("ds_grid_set", {same, 0, 0, "text"});
    Call("mp_grid_to_ds_grid", {g, same});
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            EXPECT_EQ(Call("ds_grid_get", {same, x, y}).real(), x == 2 && y == 1 ? -1 : 0);
}

}  // namespace

// mp_grid_draw fills every cell: pure red when blocked, green at half
// intensity when free. A filled rectangle takes in its far corner, so each
// cell's right column and bottom row are painted over by the cells drawn
// after it (column by column, each column top down).
TEST_F(MotionGridTest, DrawingFillsEachCellInItsColour) {
    GfxWorld world;
    GFX_START_OR_SKIP(world, 64, 64);
    const double grid = Call("mp_grid_create", {2, 4, 3, 2, 10, 10}).real();
    Call("mp_grid_add_cell", {grid, 1, 0});
    const uint32_t background = Rgba(0, 0, 0);
    ClearScreen(background);
    Call("mp_grid_draw", {grid});
    const std::vector<uint32_t> pixels = ReadScreen(0, 0, 64, 64);
    ASSERT_EQ(pixels.size(), 64u * 64u);
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            uint32_t expected = background;
            if (x >= 2 && x <= 32 && y >= 4 && y <= 24)
                expected = (x >= 12 && x <= 21 && y >= 4 && y <= 13) ? Rgba(255, 0, 0) : Rgba(0, 128, 0);
            const uint32_t p = pixels[(size_t)y * 64 + (size_t)x];
            if (p != expected && wrong++ < 5) ADD_FAILURE() << x << "," << y << std::hex << " 0x" << p;
        }
    EXPECT_EQ(wrong, 0);
    world.Stop();
}
