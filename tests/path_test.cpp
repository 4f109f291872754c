// Paths: computed polylines, positions along them, edits and transforms,
// the builtins' edge cases, and PATH records read from a data file.
#include <gtest/gtest.h>

#include <cmath>

#include "runtime/rooms/Path.h"
#include "runtime/datafile/AssetTables.h"
#include "runtime/datawriter/DataWriter.h"
#include "support/ErrorCapture.h"
#include "support/GameDataFixture.h"
#include "support/ValueCall.h"

namespace {

TEST(PathShape, StraightSmoothAndPositions) {
    CPath p;  // closed by default
    p.AddPoint(0, 0, 100);
    p.AddPoint(100, 0, 50);
    EXPECT_EQ(p.computed.size(), 3u);
    EXPECT_FLOAT_EQ(p.length, 200);
    PathPoint quarter = p.GetPosition(0.25f);
    EXPECT_FLOAT_EQ(quarter.x, 50);
    EXPECT_FLOAT_EQ(quarter.speed, 75);
    EXPECT_FLOAT_EQ(p.GetPosition(-1).x, 0);
    EXPECT_FLOAT_EQ(p.GetPosition(0.75f).x, 50);  // on the way back
    EXPECT_FLOAT_EQ(p.GetPosition(2).x, 0);

    CPath smooth;
    smooth.closed = false;
    smooth.SetKind(1);
    smooth.AddPoint(0, 0, 100);
    smooth.AddPoint(10, 20, 100);
    ASSERT_EQ(smooth.computed.size(), 2u);  // two points: a straight segment
    EXPECT_FLOAT_EQ(smooth.length, std::sqrt(500.0f));
    smooth.AddPoint(100, 0, 100);
    EXPECT_GT(smooth.computed.size(), 3u);
    EXPECT_FLOAT_EQ(smooth.computed.back().x, 100);  // open: ends at the last point

    CPath empty;
    EXPECT_FLOAT_EQ(empty.GetPosition(0.5f).speed, 100);
}

TEST(PathShape, TransformsAboutTheCentre) {
    CPath p;
    p.closed = false;
    p.AddPoint(-1, 0, 100);
    p.AddPoint(1, 0, 100);
    p.Rotate(90);
    EXPECT_NEAR(p.control[1].x, 0, 1e-5);
    EXPECT_NEAR(p.control[1].y, -1, 1e-5);
    p.Rescale(2, 2);
    EXPECT_NEAR(p.control[1].y, -2, 1e-5);
    p.Shift(5, 5);
    EXPECT_NEAR(p.control[0].x, 5, 1e-5);
    p.Reverse();
    EXPECT_NEAR(p.control[0].y, 3, 1e-5);
    p.Flip();
    EXPECT_NEAR(p.control[0].y, 7, 1e-5);
}

class PathBuiltinTest : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Path_Reset();
        Path_Install();
        Path_RegisterBuiltins();
    }
    void TearDown() override {
        Path_Reset();
        GameDataTest::TearDown();
    }
};

TEST_F(PathBuiltinTest, EdgeCases) {
    ErrorCapture errors;
    int32_t p = (int32_t)Call("path_add").real();
    EXPECT_EQ(Call("path_get_name", {Val(p)}).str(), "__newpath" + std::to_string(p));
    Call("path_set_kind", {Val(p), Val(5)});
    EXPECT_EQ(Call("path_get_kind", {Val(p)}).real(), 0);
    Call("path_set_precision", {Val(p), Val(12)});
    EXPECT_EQ(Call("path_get_precision", {Val(p)}).real(), 8);
    Call("path_add_point", {Val(p), Val(1), Val(2), Val(100)});
    EXPECT_EQ(Call("path_get_point_x", {Val(p), Val(5)}).real(), 0);
    EXPECT_EQ(Call("path_get_point_speed", {Val(p), Val(5)}).real(), 1);
    EXPECT_EQ(Call("path_get_point_x", {Val(99), Val(0)}).real(), -1);
    Call("path_insert_point", {Val(p), Val(1), Val(5), Val(5), Val(100)});  // count: appends
    Call("path_insert_point", {Val(p), Val(3), Val(9), Val(9), Val(100)});  // past it: nothing
    EXPECT_EQ(Call("path_get_number", {Val(p)}).real(), 2);

    EXPECT_EQ(Call("path_duplicate", {Val(99)}).real(), 0);
    EXPECT_EQ(errors.last(), "Trying to duplicate non-existing path.");
    errors.clear();
    Call("path_assign", {Val(p), Val(p)});
    std::vector<std::string> both = {"ERROR: Can not assign a path to itself!", "Error assigning a path."};
    EXPECT_EQ(errors.messages(), both);
    Call("path_append", {Val(p), Val(99)});
    EXPECT_EQ(errors.last(), "Appending a non-existing path.");
    EXPECT_EQ(Call("path_get_number", {Val(p)}).real(), 2);

    int32_t copy = (int32_t)Call("path_duplicate", {Val(p)}).real();
    EXPECT_EQ(Call("path_get_number", {Val(copy)}).real(), 2);
    EXPECT_EQ(Call("path_delete", {Val(copy)}).real(), 1);
    EXPECT_EQ(Call("path_exists", {Val(copy)}).real(), 0);
    Call("path_assign", {Val(copy), Val(p)});  // an emptied slot gets a new path
    EXPECT_EQ(Call("path_exists", {Val(copy)}).real(), 1);
}

TEST_F(PathBuiltinTest, RecordsFromTheDataFile) {
    DataWriter::ChunkBuilder c("PATH");
    c.U32(2);
    int first = c.NewLabel(), second = c.NewLabel();
    c.Ref(first);
    c.Ref(second);
    c.Place(first);
    c.Text("pth_patrol");
    for (int32_t v : {0, 0, 11, 2}) c.I32(v);  // straight, open, precision 11 kept, 2 points
    for (float f : {0.f, 0.f, 100.f, 30.f, 40.f, 100.f}) c.F32(f);
    c.Place(second);
    c.Text("pth_broken");
    for (int32_t v : {1, 1, 4, 1000000}) c.I32(v);  // more points than the file holds
    DataWriter::DataFile f;
    f.raw.push_back(c.Finish());
    EXPECT_FALSE(Load(f));  // the broken record fails the load with a message

    DataWriter::ChunkBuilder good("PATH");
    good.U32(1);
    int only = good.NewLabel();
    good.Ref(only);
    good.Place(only);
    good.Text("pth_patrol");
    for (int32_t v : {0, 0, 11, 2}) good.I32(v);
    for (float f2 : {0.f, 0.f, 100.f, 30.f, 40.f, 100.f}) good.F32(f2);
    DataWriter::DataFile g;
    g.raw.push_back(good.Finish());
    ASSERT_TRUE(Load(g));
    EXPECT_EQ(Path_FindByName("pth_patrol"), 0);
    EXPECT_EQ(Call("path_get_length", {Val(0)}).real(), 50);
    EXPECT_EQ(Call("path_get_precision", {Val(0)}).real(), 11);
    EXPECT_EQ(Call("path_get_closed", {Val(0)}).real(), 0);
}

}  // namespace
