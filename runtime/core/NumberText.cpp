#include "runtime/core/NumberText.h"

#include <charconv>
#include <cmath>

bool NumberText_IsInt64(double d) {
    // 2^63 itself is outside; -2^63 is inside.
    return d >= -9223372036854775808.0 && d < 9223372036854775808.0 && d == std::trunc(d);
}

void NumberText_Integer(std::string& out, int64_t i) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, i);
    out.append(buf, r.ptr);
}

void NumberText_Fixed(std::string& out, double d, int precision) {
    if (precision < 0) precision = 0;
    if (std::isnan(d)) {
        out += std::signbit(d) ? "-nan" : "nan";
        return;
    }
    if (std::isinf(d)) {
        out += d < 0 ? "-inf" : "inf";
        return;
    }
    // Sign, up to 309 integer digits, the point and the decimals.
    size_t at = out.size();
    out.resize(at + 320 + (size_t)precision);
    auto r = std::to_chars(out.data() + at, out.data() + out.size(), d, std::chars_format::fixed, precision);
    out.resize((size_t)(r.ptr - out.data()));
}

void NumberText_Value(std::string& out, double d) {
    if (std::isnan(d)) {
        out += "NaN";
    } else if (std::isinf(d)) {
        out += d < 0 ? "-inf" : "inf";
    } else if (NumberText_IsInt64(d)) {
        NumberText_Integer(out, (int64_t)d);
    } else {
        NumberText_Fixed(out, d, 2);
    }
}
