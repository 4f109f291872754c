// The script face of the plane geometry tests: every coordinate is read as a
// 32-bit float; a short call raises the reader's error for the missing value.
#include "runtime/builtins/Geometry.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/Conversion.h"

namespace {

float F(const RValue* args, int n) { return Arg_GetFloat(args, n); }

KV_BUILTIN(F_PointInRectangle, 6) {
    Builtin_SetReal(result, Geometry_PointInRectangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                                      F(args, 5)));
}
KV_BUILTIN(F_PointInTriangle, 8) {
    Builtin_SetReal(result, Geometry_PointInTriangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                                     F(args, 5), F(args, 6), F(args, 7)));
}
KV_BUILTIN(F_PointInCircle, 5) {
    Builtin_SetReal(result, Geometry_PointInCircle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4)));
}
KV_BUILTIN(F_RectangleInRectangle, 8) {
    Builtin_SetReal(result, Geometry_RectangleInRectangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                                          F(args, 5), F(args, 6), F(args, 7)));
}
KV_BUILTIN(F_RectangleInCircle, 7) {
    Builtin_SetReal(result, Geometry_RectangleInCircle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                                       F(args, 5), F(args, 6)));
}
KV_BUILTIN(F_RectangleInTriangle, 10) {
    Builtin_SetReal(result, Geometry_RectangleInTriangle(F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                                         F(args, 5), F(args, 6), F(args, 7), F(args, 8),
                                                         F(args, 9)));
}

}  // namespace

void Geometry_RegisterBuiltins() {
    Function_Add("point_in_rectangle", F_PointInRectangle, 6);
    Function_Add("point_in_triangle", F_PointInTriangle, 8);
    Function_Add("point_in_circle", F_PointInCircle, 5);
    Function_Add("rectangle_in_rectangle", F_RectangleInRectangle, 8);
    Function_Add("rectangle_in_circle", F_RectangleInCircle, 7);
    Function_Add("rectangle_in_triangle", F_RectangleInTriangle, 10);
}
