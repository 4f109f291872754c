// The script face of the plane geometry tests: every coordinate is read as a
// 32-bit float; a short call raises the reader's error for the missing value.
#include "runtime/builtins/Geometry.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/Conversion.h"

namespace {

float F(const RValue* args, int n) { return Arg_GetFloat(args, n); }

BUILTIN(F_PointInRectangle) {
    Builtin_SetReal(result, Geometry_PointInRectangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                                      F(args, 5)));
}
BUILTIN(F_PointInTriangle) {
    Builtin_SetReal(result, Geometry_PointInTriangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                                     F(args, 5), F(args, 6), F(args, 7)));
}
BUILTIN(F_PointInCircle) {
    Builtin_SetReal(result, Geometry_PointInCircle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)));
}
BUILTIN(F_RectangleInRectangle) {
    Builtin_SetReal(result, Geometry_RectangleInRectangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                                          F(args, 5), F(args, 6), F(args, 7)));
}
BUILTIN(F_RectangleInCircle) {
    Builtin_SetReal(result, Geometry_RectangleInCircle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                                       F(args, 5), F(args, 6)));
}
BUILTIN(F_RectangleInTriangle) {
    Builtin_SetReal(result, Geometry_RectangleInTriangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                                         F(args, 5), F(args, 6), F(args, 7), F(args, 8),
                                                         F(args, 9)));
}

}  // namespace

void Geometry_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"point_in_rectangle", F_PointInRectangle, 6},
        {"point_in_triangle", F_PointInTriangle, 8},
        {"point_in_circle", F_PointInCircle, 5},
        {"rectangle_in_rectangle", F_RectangleInRectangle, 8},
        {"rectangle_in_circle", F_RectangleInCircle, 7},
        {"rectangle_in_triangle", F_RectangleInTriangle, 10},
    };
    Function_AddTable(kBuiltins);
}
