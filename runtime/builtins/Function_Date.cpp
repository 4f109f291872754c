#include "runtime/builtins/Function_Date.h"

#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"

namespace {

bool g_Utc = false;

const int DAYS_IN_MONTH[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool IsLeap(int year) { return year % 4 == 0 && (year % 400 == 0 || year % 100 != 0); }

int MonthLength(int year, int month /* 1..12 */) {
    if (month < 1 || month > 12) return 0;
    return DAYS_IN_MONTH[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

// Takes a date apart; false before 1970 (or for a value that is no date).
bool TakeApart(double date, bool utc, struct tm* out) {
    if (!std::isfinite(date)) return false;
    long long t = Date_ToSeconds(date);
    if (t < 0) return false;
    time_t tt = (time_t)t;
    return utc ? gmtime_r(&tt, out) != nullptr : localtime_r(&tt, out) != nullptr;
}

bool TakeApart(double date, struct tm* out) { return TakeApart(date, g_Utc, out); }

// Composes fields; -1 when the C runtime cannot.
long long Compose(struct tm* fields, bool utc) {
    fields->tm_isdst = -1;
    time_t t = utc ? timegm(fields) : mktime(fields);
    return (long long)t;
}

long long SecondsIntoYear(int year, int month, int day, int hour, int minute, int second) {
    if (year < 0) return 0;
    long long days = day - 1;
    for (int m = 1; m < month && m <= 12; ++m) days += MonthLength(year, m);
    return days * 86400 + hour * 3600LL + minute * 60LL + second;
}

long long SecondsIntoYear(const struct tm& t) {
    return SecondsIntoYear(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

void Real(RValue* result, double d) { *result = RValue_Real(d); }

static BUILTIN(DateCurrentDatetime) { Real(result, Date_FromSeconds((long long)time(nullptr))); }

static BUILTIN(DateCreateDatetime) {
    struct tm f = {};
    int year = Arg_GetInt32(args, 0) - 1900;
    f.tm_year = year < 0 ? 0 : year;
    f.tm_mon = Arg_GetInt32(args, 1) - 1;
    f.tm_mday = Arg_GetInt32(args, 2);
    f.tm_hour = Arg_GetInt32(args, 3);
    f.tm_min = Arg_GetInt32(args, 4);
    f.tm_sec = Arg_GetInt32(args, 5);
    long long t = Compose(&f, g_Utc);
    if (t == -1) {
        Error_Raise("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
        Real(result, 0);
        return;
    }
    Real(result, Date_FromSeconds(t));
}

static BUILTIN(DateValidDatetime) {
    int y = Arg_GetInt32(args, 0), mo = Arg_GetInt32(args, 1), d = Arg_GetInt32(args, 2);
    int h = Arg_GetInt32(args, 3), mi = Arg_GetInt32(args, 4), s = Arg_GetInt32(args, 5);
    bool ok = y >= 1970 && mo >= 1 && mo <= 12 && d >= 1 && d <= MonthLength(y, mo) && h >= 0 && h <= 23 &&
              mi >= 0 && mi <= 59 && s >= 0 && s <= 59;
    Real(result, ok ? 1 : 0);
}

static BUILTIN(DateDateOf) { Real(result, Arg_GetInt32(args, 0)); }
static BUILTIN(DateTimeOf) {
    double d = Arg_GetReal(args, 0);
    Real(result, d - std::trunc(d));
}
static BUILTIN(DateSetTimezone) {
    g_Utc = Arg_GetInt32(args, 0) != 0;
    Real(result, 0);
}
static BUILTIN(DateGetTimezone) { Real(result, g_Utc ? 1 : 0); }

// Field getters: the field, or the fallback when the date cannot be taken apart.
#define KV_DATE_FIELD(fn, fallback, expr)                 \
    static BUILTIN(fn) {                                  \
        struct tm t;                                      \
        if (!TakeApart(Arg_GetReal(args, 0), &t)) {       \
            Real(result, fallback);                       \
            return;                                       \
        }                                                 \
        Real(result, (double)(expr));                     \
    }
KV_DATE_FIELD(DateGetYear, -1, t.tm_year + 1900)
KV_DATE_FIELD(DateGetMonth, -1, t.tm_mon + 1)
KV_DATE_FIELD(DateGetDay, -1, t.tm_mday)
KV_DATE_FIELD(DateGetHour, -1, t.tm_hour)
KV_DATE_FIELD(DateGetMinute, -1, t.tm_min)
KV_DATE_FIELD(DateGetSecond, -1, t.tm_sec)
KV_DATE_FIELD(DateGetWeekday, -1, t.tm_wday)
KV_DATE_FIELD(DateGetWeek, -1, (t.tm_yday + 1) / 7)
KV_DATE_FIELD(DateGetDayOfYear, 0,
              SecondsIntoYear(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday + 1, t.tm_hour, t.tm_min, t.tm_sec) / 86400)
KV_DATE_FIELD(DateGetHourOfYear, 0, SecondsIntoYear(t) / 3600)
KV_DATE_FIELD(DateGetMinuteOfYear, 0, SecondsIntoYear(t) / 60)
KV_DATE_FIELD(DateGetSecondOfYear, 0, SecondsIntoYear(t))
KV_DATE_FIELD(DateDaysInMonth, 0, MonthLength(t.tm_year + 1900, t.tm_mon + 1))
KV_DATE_FIELD(DateDaysInYear, 365, IsLeap(t.tm_year + 1900) ? 366 : 365)
KV_DATE_FIELD(DateLeapYear, 0, IsLeap(t.tm_year + 1900) ? 1 : 0)

static BUILTIN(DateIsToday) {
    struct tm d, now;
    if (!TakeApart(Arg_GetReal(args, 0), &d) || !Date_CurrentTm(&now)) {
        Real(result, 0);
        return;
    }
    Real(result, d.tm_year == now.tm_year && d.tm_mon == now.tm_mon && d.tm_yday == now.tm_yday ? 1 : 0);
}

enum Field { YEAR, MONTH, WEEK, DAY, HOUR, MINUTE, SECOND };

void Increase(RValue* result, RValue* args, Field field) {
    struct tm t;
    if (!TakeApart(Arg_GetReal(args, 0), true, &t)) {
        Real(result, -1);
        return;
    }
    int amount = Arg_GetInt32(args, 1);
    switch (field) {
    case YEAR: t.tm_year += amount; break;
    case MONTH: t.tm_mon += amount; break;
    case WEEK: t.tm_mday += 7 * amount; break;
    case DAY: t.tm_mday += amount; break;
    case HOUR: t.tm_hour += amount; break;
    case MINUTE: t.tm_min += amount; break;
    case SECOND: t.tm_sec += amount; break;
    }
    long long s = Compose(&t, true);
    Real(result, s == -1 ? -1 : Date_FromSeconds(s));
}

static BUILTIN(DateIncYear) { Increase(result, args, YEAR); }
static BUILTIN(DateIncMonth) { Increase(result, args, MONTH); }
static BUILTIN(DateIncWeek) { Increase(result, args, WEEK); }
static BUILTIN(DateIncDay) { Increase(result, args, DAY); }
static BUILTIN(DateIncHour) { Increase(result, args, HOUR); }
static BUILTIN(DateIncMinute) { Increase(result, args, MINUTE); }
static BUILTIN(DateIncSecond) { Increase(result, args, SECOND); }

double Span(RValue* args) { return std::fabs(Arg_GetReal(args, 0) - Arg_GetReal(args, 1)); }
static BUILTIN(DateYearSpan) { Real(result, Span(args) / 365.25); }
static BUILTIN(DateMonthSpan) { Real(result, Span(args) / 30.4375); }
static BUILTIN(DateWeekSpan) { Real(result, Span(args) / 7); }
static BUILTIN(DateDaySpan) { Real(result, Span(args)); }
static BUILTIN(DateHourSpan) { Real(result, Span(args) * 24); }
static BUILTIN(DateMinuteSpan) { Real(result, Span(args) * 1440); }
static BUILTIN(DateSecondSpan) { Real(result, Span(args) * 86400); }

int Sign(long long a, long long b) { return a > b ? 1 : a < b ? -1 : 0; }

static BUILTIN(DateCompareDatetime) {
    double a = Arg_GetReal(args, 0), b = Arg_GetReal(args, 1);
    Real(result, a == b ? 0 : a > b ? 1 : -1);
}

// Dates that cannot be taken apart compare as equal.
static BUILTIN(DateCompareDate) {
    struct tm a, b;
    if (!TakeApart(Arg_GetReal(args, 0), &a) || !TakeApart(Arg_GetReal(args, 1), &b)) {
        Real(result, 0);
        return;
    }
    long long ka = (a.tm_year * 16LL + a.tm_mon) * 64 + a.tm_mday, kb = (b.tm_year * 16LL + b.tm_mon) * 64 + b.tm_mday;
    Real(result, Sign(ka, kb));
}

static BUILTIN(DateCompareTime) {
    struct tm a, b;
    if (!TakeApart(Arg_GetReal(args, 0), &a) || !TakeApart(Arg_GetReal(args, 1), &b)) {
        Real(result, 0);
        return;
    }
    Real(result, Sign(a.tm_hour * 3600LL + a.tm_min * 60 + a.tm_sec, b.tm_hour * 3600LL + b.tm_min * 60 + b.tm_sec));
}

// Printed in the user's locale for this thread only; the process locale is
// never switched.
void Print(RValue* result, RValue* args, const char* format) {
    struct tm t;
    if (!TakeApart(Arg_GetReal(args, 0), &t)) {
        RValue_InitStringCopy(result, "invalid time");
        return;
    }
    char text[1024];
    locale_t user = newlocale(LC_ALL_MASK, "", (locale_t)0);
    if (!user) user = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    size_t n = user ? strftime_l(text, sizeof text, format, &t, user) : strftime(text, sizeof text, format, &t);
    if (user) freelocale(user);
    text[n < sizeof text ? n : sizeof text - 1] = 0;
    RValue_InitStringCopy(result, text);
}

static BUILTIN(DateDatetimeString) { Print(result, args, "%c"); }
static BUILTIN(DateDateString) { Print(result, args, "%x"); }
static BUILTIN(DateTimeString) { Print(result, args, "%X"); }

const BuiltinEntry ENTRIES[] = {
    {"date_current_datetime", DateCurrentDatetime, 0},
    {"date_create_datetime", DateCreateDatetime, 6},
    {"date_valid_datetime", DateValidDatetime, 6},
    {"date_date_of", DateDateOf, 1},
    {"date_time_of", DateTimeOf, 1},
    {"date_set_timezone", DateSetTimezone, 1},
    {"date_get_timezone", DateGetTimezone, 0},
    {"date_get_year", DateGetYear, 1},
    {"date_get_month", DateGetMonth, 1},
    {"date_get_day", DateGetDay, 1},
    {"date_get_hour", DateGetHour, 1},
    {"date_get_minute", DateGetMinute, 1},
    {"date_get_second", DateGetSecond, 1},
    {"date_get_weekday", DateGetWeekday, 1},
    {"date_get_week", DateGetWeek, 1},
    {"date_get_day_of_year", DateGetDayOfYear, 1},
    {"date_get_hour_of_year", DateGetHourOfYear, 1},
    {"date_get_minute_of_year", DateGetMinuteOfYear, 1},
    {"date_get_second_of_year", DateGetSecondOfYear, 1},
    {"date_days_in_month", DateDaysInMonth, 1},
    {"date_days_in_year", DateDaysInYear, 1},
    {"date_leap_year", DateLeapYear, 1},
    {"date_is_today", DateIsToday, 1},
    {"date_inc_year", DateIncYear, 2},
    {"date_inc_month", DateIncMonth, 2},
    {"date_inc_week", DateIncWeek, 2},
    {"date_inc_day", DateIncDay, 2},
    {"date_inc_hour", DateIncHour, 2},
    {"date_inc_minute", DateIncMinute, 2},
    {"date_inc_second", DateIncSecond, 2},
    {"date_year_span", DateYearSpan, 2},
    {"date_month_span", DateMonthSpan, 2},
    {"date_week_span", DateWeekSpan, 2},
    {"date_day_span", DateDaySpan, 2},
    {"date_hour_span", DateHourSpan, 2},
    {"date_minute_span", DateMinuteSpan, 2},
    {"date_second_span", DateSecondSpan, 2},
    {"date_compare_datetime", DateCompareDatetime, 2},
    {"date_compare_date", DateCompareDate, 2},
    {"date_compare_time", DateCompareTime, 2},
    {"date_datetime_string", DateDatetimeString, 1},
    {"date_date_string", DateDateString, 1},
    {"date_time_string", DateTimeString, 1},
};

}  // namespace

long long Date_ToSeconds(double date) { return (long long)((date - 25569.0) * 86400.0); }
double Date_FromSeconds(long long seconds) { return ((double)seconds + 0.5) / 86400.0 + 25569.0; }
bool Date_IsUTC() { return g_Utc; }
void Date_SetUTC(bool utc) { g_Utc = utc; }

bool Date_CurrentTm(struct tm* out) {
    time_t now = time(nullptr);
    return g_Utc ? gmtime_r(&now, out) != nullptr : localtime_r(&now, out) != nullptr;
}

void Date_RegisterBuiltins() {
    Function_AddTable(ENTRIES);
}
