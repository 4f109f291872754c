// The plane geometry builtins: inside, outside and on the edge of each shape,
// as scripts see them through the builtin table.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/builtins/Function_Math.h"
#include "runtime/values/Function.h"
#include "support/RuntimeFixture.h"

namespace {

class GeometryBuiltins : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        Math_RegisterBuiltins();
    }
    double Call(const char* name, std::vector<double> numbers) {
        std::vector<RValue> values;
        for (double d : numbers) values.push_back(RValue_Real(d));
        std::vector<RValue*> ptrs;
        for (RValue& v : values) ptrs.push_back(&v);
        RValue result = RValue_Undefined();
        int32_t index = Function_Find(name);
        EXPECT_GE(index, 0) << name;
        Function_CallBuiltin(nullptr, nullptr, &result, (int)ptrs.size(), index, ptrs.data());
        EXPECT_EQ(RValue_Kind(result), VALUE_REAL) << name;
        return result.real;
    }
};

TEST_F(GeometryBuiltins, InsideOutsideAndOnTheEdge) {
    struct Case {
        const char* name;
        std::vector<double> args;
        double want;
    } cases[] = {
        // point_in_rectangle: edges count; the corners are not reordered.
        {"point_in_rectangle", {5, 5, 0, 0, 10, 10}, 1},
        {"point_in_rectangle", {10, 0, 0, 0, 10, 10}, 1},
        {"point_in_rectangle", {10.01, 5, 0, 0, 10, 10}, 0},
        {"point_in_rectangle", {5, 5, 10, 10, 0, 0}, 0},
        // point_in_triangle: the edges from the first vertex are inside, the
        // edge from the second to the third is not; no point in a degenerate one.
        {"point_in_triangle", {2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"point_in_triangle", {5, 0, 0, 0, 10, 0, 0, 10}, 1},
        {"point_in_triangle", {5, 5, 0, 0, 10, 0, 0, 10}, 0},
        {"point_in_triangle", {8, 8, 0, 0, 10, 0, 0, 10}, 0},
        {"point_in_triangle", {1, 1, 0, 0, 5, 5, 10, 10}, 0},
        // point_in_circle: the rim counts.
        {"point_in_circle", {3, 4, 0, 0, 5}, 1},
        {"point_in_circle", {3, 4.01, 0, 0, 5}, 0},
        // rectangle_in_rectangle: reordered; 1 inside, 2 overlapping (touching too), 0 apart.
        {"rectangle_in_rectangle", {2, 2, 4, 4, 0, 0, 10, 10}, 1},
        {"rectangle_in_rectangle", {4, 4, 2, 2, 10, 10, 0, 0}, 1},
        {"rectangle_in_rectangle", {8, 8, 12, 12, 0, 0, 10, 10}, 2},
        {"rectangle_in_rectangle", {10, 0, 12, 5, 0, 0, 10, 10}, 2},
        {"rectangle_in_rectangle", {11, 0, 12, 5, 0, 0, 10, 10}, 0},
        // rectangle_in_circle.
        {"rectangle_in_circle", {-1, -1, 1, 1, 0, 0, 5}, 1},
        {"rectangle_in_circle", {3, 3, 8, 8, 0, 0, 5}, 2},
        {"rectangle_in_circle", {4, 4, 8, 8, 0, 0, 5}, 0},
        // rectangle_in_triangle: touching only along the second-to-third edge is apart.
        {"rectangle_in_triangle", {1, 1, 2, 2, 0, 0, 10, 0, 0, 10}, 1},
        {"rectangle_in_triangle", {-1, -1, 1, 1, 0, 0, 10, 0, 0, 10}, 2},
        {"rectangle_in_triangle", {-2, 3, 8, 4, 0, 0, 10, 0, 0, 10}, 2},
        {"rectangle_in_triangle", {5, 5, 8, 8, 0, 0, 10, 0, 0, 10}, 0},
        {"rectangle_in_triangle", {20, 20, 30, 30, 0, 0, 10, 0, 0, 10}, 0},
    };
    for (const Case& c : cases) {
        std::string args;
        for (double d : c.args) args += std::to_string(d) + " ";
        EXPECT_EQ(Call(c.name, c.args), c.want) << c.name << "(" << args << ")";
    }
}

TEST_F(GeometryBuiltins, AShortCallRaisesTheArgumentError) {
    EXPECT_THROW(Call("point_in_triangle", {1, 2, 3}), QVKIVException);
}

}  // namespace
