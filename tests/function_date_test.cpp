// Date builtins: composing, taking apart, arithmetic, spans, comparisons and
// printing, under the UTC setting and under a local time zone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "runtime/builtins/Function_Date.h"
#include "support/ValueCall.h"

namespace {

class DateTest : public ::testing::Test {
protected:
    void SetUp() override {
        Function_Reset();
        Date_RegisterBuiltins();
        Call("date_set_timezone", {Val(1)});
    }
    void TearDown() override { Date_SetUTC(false); }
    static double Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        return Call("date_create_datetime", {Val(y), Val(mo), Val(d), Val(h), Val(mi), Val(s)}).real();
    }
    static double Get(const char* name, double date) { return Call(name, {Val(date)}).real(); }
};

TEST_F(DateTest, ComposingAndTakingApart) {
    double epoch = Make(1970, 1, 1);
    EXPECT_NEAR(epoch, 25569.0000058, 1e-7);
    EXPECT_EQ(Get("date_get_year", epoch), 1970);

    double leap = Make(2024, 2, 29, 12);
    EXPECT_NEAR(leap, 45351.5 + 0.5 / 86400, 1e-9);
    struct {
        const char* name;
        double expected;
    } fields[] = {{"date_get_day_of_year", 60}, {"date_get_week", 8},   {"date_days_in_month", 29},
                  {"date_leap_year", 1},        {"date_get_month", 2},  {"date_get_hour", 12},
                  {"date_get_weekday", 4},      {"date_days_in_year", 366}};
    for (auto f : fields) EXPECT_EQ(Get(f.name, leap), f.expected) << f.name;

    EXPECT_EQ(Get("date_get_year", Make(2023, 13, 1)), 2024);  // month 13 rolls over
    EXPECT_EQ(Get("date_get_week", Make(2023, 1, 1)), 0);
    EXPECT_EQ(Get("date_get_week", Make(2023, 1, 7)), 1);

    // Before 1970: the fallbacks.
    EXPECT_EQ(Get("date_get_year", 20000), -1);
    EXPECT_EQ(Get("date_days_in_year", 20000), 365);
    EXPECT_EQ(Call("date_date_string", {Val(20000)}).str(), "invalid time");
}

TEST_F(DateTest, ValidityTable) {
    struct {
        int y, mo, d, h, mi, s;
        double ok;
    } cases[] = {{2023, 2, 29, 0, 0, 0, 0}, {2024, 2, 29, 23, 59, 59, 1}, {1969, 1, 1, 0, 0, 0, 0},
                 {2024, 4, 31, 0, 0, 0, 0}, {2024, 12, 31, 24, 0, 0, 0},  {2000, 2, 29, 0, 0, 0, 1},
                 {1900 + 200, 2, 29, 0, 0, 0, 0}};
    for (auto c : cases)
        EXPECT_EQ(Call("date_valid_datetime", {Val(c.y), Val(c.mo), Val(c.d), Val(c.h), Val(c.mi), Val(c.s)}).real(),
                  c.ok)
            << c.y << "-" << c.mo << "-" << c.d;
}

TEST_F(DateTest, ArithmeticSpansAndComparisons) {
    double jan31 = Make(2024, 1, 31);
    double next = Call("date_inc_month", {Val(jan31), Val(1)}).real();
    EXPECT_EQ(Get("date_get_month", next), 3);
    EXPECT_EQ(Get("date_get_day", next), 2);
    EXPECT_EQ(Get("date_get_hour", Call("date_inc_hour", {Val(jan31), Val(25)}).real()), 1);
    EXPECT_EQ(Call("date_inc_day", {Val(20000), Val(1)}).real(), -1);

    EXPECT_EQ(Call("date_month_span", {Val(100), Val(130.4375)}).real(), 1);
    EXPECT_EQ(Call("date_day_span", {Val(2), Val(5)}).real(), 3);
    EXPECT_EQ(Call("date_compare_date", {Val(Make(2023, 12, 31)), Val(Make(2024, 1, 1))}).real(), -1);
    EXPECT_EQ(Call("date_compare_date", {Val(Make(2024, 1, 1, 3)), Val(Make(2024, 1, 1, 20))}).real(), 0);
    EXPECT_EQ(Call("date_compare_time", {Val(Make(2024, 1, 1, 3)), Val(Make(2020, 1, 1, 2))}).real(), 1);
    EXPECT_EQ(Call("date_compare_datetime", {Val(1.0), Val(0.0 / 0.0)}).real(), -1);
    EXPECT_EQ(Call("date_time_of", {Val(-2.25)}).real(), -0.25);
    EXPECT_EQ(Call("date_get_timezone").real(), 1);
}

TEST_F(DateTest, LocalTimeFollowsTheZoneButTheInstantDoesNot) {
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    setenv("TZ", "JST-9", 1);  // nine hours ahead of UTC, no daylight saving
    tzset();
    double instant = Make(2024, 6, 1, 0, 0, 0);  // composed in UTC
    Call("date_set_timezone", {Val(0)});
    EXPECT_EQ(Get("date_get_hour", instant), 9);
    EXPECT_NEAR(Make(2024, 6, 1, 9, 0, 0), instant, 1e-9);  // composed in local time: the same instant
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

}  // namespace
