// The date builtins. A date value counts days since 1899-12-30 00:00 (the
// fraction is the time of day) and stands for an instant in UTC; the
// process-wide time-zone setting (local time at start, or UTC) decides how
// dates are taken apart into calendar fields and composed from them.
#pragma once

#include <ctime>

// The current time taken apart under the time-zone setting.
bool Date_CurrentTm(struct tm* out);
// Date values and seconds since 1970-01-01 00:00 UTC.
long long Date_ToSeconds(double date);
double Date_FromSeconds(long long seconds);
bool Date_IsUTC();
void Date_SetUTC(bool utc);

void Date_RegisterBuiltins();
