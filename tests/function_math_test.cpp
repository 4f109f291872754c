// Math, random and geometry builtins.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "runtime/core/Random.h"
#include "runtime/values/Compare.h"
#include "support/ErrorCapture.h"
#include "support/ValueCall.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace function_math_test {

namespace {

constexpr double kPi = 3.141592653589793;

double R(const char* name, std::initializer_list<Val> args) { return Call(name, args).real(); }

// Keeps the comparison epsilon as it was.
struct EpsilonGuard {
    double saved = g_CompareEpsilon;
    ~EpsilonGuard() { g_CompareEpsilon = saved; }
};

TEST(FunctionMath, RoundsHalfToEvenAndRefusesHugeValues) {
    struct Case {
        double x, expected;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {2.4999, 2},
                 {NAN, 0}, {INFINITY, 0}, {1e19, 0}, {-1e19, 0}, {-9223372036854775808.0, -9223372036854775808.0}};
    for (const Case& c : cases) EXPECT_EQ(R("round", {c.x}), c.expected) << c.x;
}

TEST(FunctionMath, SignFracAndRoots) {
    EXPECT_EQ(R("sign", {NAN}), -1);
    EXPECT_EQ(R("sign", {-0.0}), 0);
    EXPECT_EQ(R("sign", {3}), 1);
    EXPECT_EQ(R("frac", {-2.75}), -0.75);
    EXPECT_EQ(R("frac", {3}), 0);
    EXPECT_EQ(R("frac", {1e300}), 0);  // no integer conversion to overflow
    EXPECT_EQ(R("logn", {2, 8}), 3);
    EXPECT_EQ(R("log2", {8}), 3);
    EXPECT_DOUBLE_EQ(R("power", {2, 0.5}), std::sqrt(2.0));
    EXPECT_EQ(R("sqr", {-3}), 9);

    ErrorCapture errors;
    EXPECT_EQ(R("sqrt", {-4}), 0);
    EXPECT_EQ(errors.last(), "Cannot apply sqrt to negative number.");
    EXPECT_EQ(R("sqrt", {NAN}), 0);
    EXPECT_EQ(errors.last(), "Cannot apply sqrt to NaN");
    errors.clear();
    double negZero = R("sqrt", {-0.0});
    EXPECT_TRUE(negZero == 0 && std::signbit(negZero));
    EXPECT_TRUE(errors.messages().empty());
}

TEST(FunctionMath, TrigonometrySnapsToZeroAtTheEdges) {
    EXPECT_EQ(R("sin", {kPi}), 0.0);
    EXPECT_EQ(R("cos", {kPi / 2}), 0.0);
    EXPECT_EQ(R("dsin", {180}), 0.0);
    EXPECT_EQ(R("dcos", {90}), 0.0);
    EXPECT_EQ(R("dtan", {180}), 0.0);
    EXPECT_DOUBLE_EQ(R("dsin", {30}), 0.5);
    EXPECT_DOUBLE_EQ(R("darctan2", {1, 1}), 45);
    EXPECT_DOUBLE_EQ(R("radtodeg", {kPi}), 180);
    EXPECT_DOUBLE_EQ(R("degtorad", {180}), kPi);
    EXPECT_DOUBLE_EQ(Math_DegToRad(90), kPi / 2);
}

TEST(FunctionMath, InverseSineAndCosineClampWithinEpsilon) {
    ErrorCapture errors;
    EXPECT_DOUBLE_EQ(R("arcsin", {1.000001}), kPi / 2);
    EXPECT_DOUBLE_EQ(R("darccos", {-1.000005}), 180);
    EXPECT_TRUE(errors.messages().empty());
    EXPECT_EQ(R("arcsin", {1.0001}), 0);
    EXPECT_EQ(errors.last(), "Error in function arcsin().");
    EXPECT_EQ(R("darccos", {-2}), 0);
    EXPECT_EQ(errors.last(), "Error in function arccos().");
    // arcsin reads its argument at single precision; darcsin does not.
    EXPECT_NEAR(R("arcsin", {0.1}), 0.10016742265918, 1e-13);
    EXPECT_NEAR(R("darcsin", {0.1}) * kPi / 180, 0.10016742116155, 1e-13);
}

TEST(FunctionMath, EpsilonSetting) {
    EpsilonGuard guard;
    Call("math_set_epsilon", {0});
    EXPECT_EQ(R("math_get_epsilon", {}), 1e-11);
    for (double ignored : {1.0, -0.5, (double)NAN}) {
        Call("math_set_epsilon", {ignored});
        EXPECT_EQ(R("math_get_epsilon", {}), 1e-11) << ignored;
    }
    Call("math_set_epsilon", {0.01});
    EXPECT_EQ(g_CompareEpsilon, 0.01);
    EXPECT_EQ(R("sin", {0.005}), 0.0);  // the snap follows the epsilon
}

TEST(FunctionMath, MissingArgumentsRaiseTheReadersErrorInsteadOfReadingPastTheCall) {
    ErrorCapture errors;
    R("logn", {2});  // the second argument is missing
    ASSERT_FALSE(errors.messages().empty());
    EXPECT_EQ(errors.last(), "logn argument 2 incorrect type (undefined) expecting a Number (QVGR)");
    errors.clear();
    Call("point_distance_3d", {1, 2});
    EXPECT_EQ(errors.messages().size(), 4u);
}

TEST(FunctionRandom, SeededDrawsArePinned) {
    Call("random_set_seed", {0});
    EXPECT_EQ(R("random", {1}), 3473694700.0 / 4294967296.0);
    Call("random_set_seed", {0});
    EXPECT_EQ(R("irandom", {1000}), 167);  // low word first, then high word
    // A mixed sequence repeats after reseeding.
    Call("random_set_seed", {7});
    EXPECT_DOUBLE_EQ(R("random", {10}), 9.33038632152602);
    EXPECT_EQ(R("irandom", {6}), 6);
    EXPECT_EQ(Call("choose", {"a", "b", "c"}).str(), "a");
    EXPECT_EQ(R("irandom_range", {5, -5}), -4);
}

TEST(FunctionRandom, RangesAndChoices) {
    Call("random_set_seed", {99});
    std::set<double> zero, one, negative, range, fixed;
    for (int i = 0; i < 200; ++i) {
        zero.insert(R("irandom", {0}));
        one.insert(R("irandom", {1}));
        negative.insert(R("irandom", {-3}));
        range.insert(R("irandom_range", {5, 2}));
        range.insert(R("irandom_range", {2, 5}));
        fixed.insert(R("irandom_range", {4, 4}));
        double r = R("random_range", {10, 5});
        EXPECT_TRUE(r >= 5 && r < 10) << r;
    }
    EXPECT_EQ(zero, (std::set<double>{0}));
    EXPECT_EQ(one, (std::set<double>{0, 1}));
    EXPECT_EQ(negative, (std::set<double>{-3, -2, -1, 0}));
    EXPECT_EQ(range, (std::set<double>{2, 3, 4, 5}));
    EXPECT_EQ(fixed, (std::set<double>{4}));
    EXPECT_EQ(R("random", {0}), 0);
    EXPECT_EQ(R("choose", {}), 0);
    EXPECT_EQ(Call("choose", {"only"}).str(), "only");
}

TEST(FunctionRandom, TheEndsOfThe64BitRangeDoNotOverflow) {
    Call("random_set_seed", {3});
    for (int i = 0; i < 20; ++i) {
        EXPECT_GE(R("irandom", {Val::Int64(INT64_MAX)}), 0);
        EXPECT_LE(R("irandom", {Val::Int64(INT64_MIN)}), 0);
        R("irandom_range", {Val::Int64(INT64_MIN), Val::Int64(INT64_MAX)});
        int64_t below = Random_Int64Below(INT64_MIN);
        EXPECT_LE(below, 0);
        int64_t six = Random_Int64Below(-6);
        EXPECT_TRUE(six <= 0 && six > -6) << six;
    }
    Direct_irandom(INT64_MAX);
}

TEST(FunctionRandom, SeedsAndTheLock) {
    Call("random_set_seed", {42});
    EXPECT_EQ(R("random_get_seed", {}), 42);
    Call("random_set_seed", {-1});
    EXPECT_EQ(R("random_get_seed", {}), 4294967295.0);
    double seed = R("randomize", {});
    EXPECT_EQ(R("random_get_seed", {}), seed);
    double again = R("randomise", {});
    EXPECT_EQ(R("random_get_seed", {}), again);

    ErrorCapture errors;
    Random_SetSeedLock(true);
    Call("random_set_seed", {5});
    Random_SetSeedLock(false);
    EXPECT_EQ(errors.last(), "The random number seed is set to be read-only");
    EXPECT_EQ(R("random_get_seed", {}), 5);  // set all the same when execution goes on
}

// A fixed run: randomize seeds from the run's own sequence, not the clock,
// so two runs with one seed draw the same numbers; another seed, or the
// clock again, draws others.
TEST(FunctionRandom, AFixedSeedMakesRandomizeRepeat) {
    auto run = [](uint32_t seed) {
        Random_SetFixedSeed(seed);
        std::vector<double> out{R("random_get_seed", {}), R("irandom", {1000000})};
        for (int k = 0; k < 3; ++k) {
            out.push_back(R("randomize", {}));
            out.push_back(R("irandom", {1000000}));
            out.push_back(R("random", {1}));
        }
        return out;
    };
    std::vector<double> first = run(7), second = run(7);
    Random_ClearFixedSeed();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[0], 7);
    // Each randomize of the run takes a seed of its own.
    EXPECT_EQ(std::set<double>({first[2], first[5], first[8]}).size(), 3u);
    EXPECT_NE(run(8), first);
    Random_ClearFixedSeed();
    EXPECT_FALSE(Random_HasFixedSeed());
    EXPECT_EQ(Random_ClockSeed(12345), 12345u);
}

TEST(FunctionGeometry, DirectionsAndComponents) {
    struct Case {
        double x1, y1, x2, y2, direction;
    } cases[] = {{0, 0, 1, 0, 0}, {0, 0, 0, -1, 90}, {0, 0, -1, 0, 180},
                 {0, 0, 0, 1, 270}, {0, 0, 1, 1, 315}, {5, 5, 5, 5, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(R("point_direction", {c.x1, c.y1, c.x2, c.y2}), c.direction, 1e-4) << c.x2 << "," << c.y2;
    double x = R("lengthdir_x", {10, 90});
    EXPECT_TRUE(x == 0 && std::signbit(x));  // -4.4e-07 snaps to a negative zero
    EXPECT_EQ(R("lengthdir_y", {10, 90}), -10);
    EXPECT_EQ(Direct_lengthdir_x(4.9999995f, 0), 4.9999995f);  // a hair short stays
    EXPECT_EQ(Direct_lengthdir_x(-5.0000005f, 0), -5.0f);      // a hair beyond snaps
    EXPECT_EQ(R("point_distance", {0, 0, 3, 4}), 5);
    EXPECT_EQ(R("point_distance_3d", {0, 0, 0, 2, 3, 6}), 7);
}

TEST(FunctionGeometry, AngleDifferenceAndDots) {
    struct Case {
        double a, b, d;
    } cases[] = {{190, 0, -170}, {0, 190, 170}, {180, 0, -180}, {0, 180, -180}, {-720, 10, -10}};
    for (const Case& c : cases) EXPECT_EQ(R("angle_difference", {c.a, c.b}), c.d) << c.a << " " << c.b;
    EXPECT_EQ(R("dot_product", {1, 2, 3, 4}), 11);
    EXPECT_EQ(R("dot_product_3d", {1, 2, 3, 4, 5, 6}), 32);
    EXPECT_EQ(R("dot_product_normalised", {1, 0, 0, 1}), 0);
    EXPECT_EQ(R("dot_product_normalized", {2, 0, 5, 0}), 1);
    EXPECT_TRUE(std::isnan(R("dot_product_normalised", {0, 0, 1, 0})));
    EXPECT_EQ(R("dot_product_3d_normalized", {0, 0, 3, 0, 0, 1}), 1);
}

TEST(FunctionGeometry, Aggregates) {
    EXPECT_EQ(R("median", {3, 1, 2}), 2);
    EXPECT_EQ(R("median", {1, 2, 3, 4}), 3);
    EXPECT_EQ(R("median", {NAN, 1, NAN, 2, 0}), 2);  // NaN sorts last; no fault
    EXPECT_EQ(R("mean", {}), 0);
    EXPECT_EQ(R("mean", {1, 2, 6}), 3);
    EXPECT_EQ(R("clamp", {5, 10, 0}), 0);
    EXPECT_EQ(R("clamp", {-1, 0, 1}), 0);
    EXPECT_EQ(R("lerp", {10, 20, 1.5}), 25);
    EXPECT_EQ(R("min", {}), 0);

    // min and max return the chosen argument as it was passed.
    Val m = Call("max", {2, 7, "7"});
    EXPECT_EQ(m.kind(), (uint32_t)VALUE_REAL);
    EXPECT_EQ(m.real(), 7);
    EXPECT_EQ(Call("max", {10, "9"}).real(), 10);
    Val s = Call("min", {"3", 5});
    EXPECT_EQ(s.kind(), (uint32_t)VALUE_STRING);
    EXPECT_EQ(s.str(), "3");

    Val a(4), b(-2), c(9);
    RValue* list[] = {&a.v, &b.v, &c.v};
    Val out;
    EXPECT_EQ(Direct_max(&out.v, 3, list)->real, 9);
    EXPECT_EQ(Direct_min(&out.v, 3, list)->real, -2);
    EXPECT_EQ(Direct_max(&out.v, 0, list)->real, 0);
}

}  // namespace

}  // namespace function_math_test
