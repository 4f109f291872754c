// The path builtins.
#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/SharedString.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/rooms/Path.h"
#include "runtime/datafile/AssetTables.h"

namespace {

CPath* P(RValue* args) { return Path_GetByIndex(Arg_GetInt32(args, 0)); }
float F(RValue* args, int n) { return Arg_GetFloat(args, n); }
void Real(RValue* result, double d) { *result = RValue_Real(d); }

static BUILTIN(PathExists) { Real(result, P(args) ? 1 : 0); }
static BUILTIN(PathGetName) { RValue_InitStringCopy(result, Path_GetName(Arg_GetInt32(args, 0))); }
static BUILTIN(PathGetLength) { Real(result, P(args) ? P(args)->length : -1); }
static BUILTIN(PathGetKind) { Real(result, P(args) ? P(args)->kind : -1); }
static BUILTIN(PathGetClosed) { Real(result, P(args) && P(args)->closed ? 1 : 0); }
static BUILTIN(PathGetPrecision) { Real(result, P(args) ? P(args)->precision : -1); }
static BUILTIN(PathGetNumber) { Real(result, P(args) ? P(args)->GetNumber() : -1); }
static BUILTIN(PathGetPointX) { Real(result, P(args) ? P(args)->GetPoint(Arg_GetInt32(args, 1)).x : -1); }
static BUILTIN(PathGetPointY) { Real(result, P(args) ? P(args)->GetPoint(Arg_GetInt32(args, 1)).y : -1); }
static BUILTIN(PathGetPointSpeed) { Real(result, P(args) ? P(args)->GetPoint(Arg_GetInt32(args, 1)).speed : -1); }
static BUILTIN(PathGetX) { Real(result, P(args) ? P(args)->GetPosition(F(args, 1)).x : -1); }
static BUILTIN(PathGetY) { Real(result, P(args) ? P(args)->GetPosition(F(args, 1)).y : -1); }
static BUILTIN(PathGetSpeed) { Real(result, P(args) ? P(args)->GetPosition(F(args, 1)).speed : -1); }
static BUILTIN(PathSetKind) {
    if (CPath* p = P(args)) p->SetKind(Arg_GetInt32(args, 1));
}
static BUILTIN(PathSetClosed) {
    if (CPath* p = P(args)) p->SetClosed(Arg_GetBool(args, 1));
}
static BUILTIN(PathSetPrecision) {
    if (CPath* p = P(args)) p->SetPrecision(Arg_GetInt32(args, 1));
}
static BUILTIN(PathAdd) { Real(result, Path_Append(new CPath())); }
static BUILTIN(PathDuplicate) {
    CPath* source = P(args);
    if (!source) {
        Error_Raise("Trying to duplicate non-existing path.");
        Real(result, 0);
        return;
    }
    CPath* copy = new CPath();
    copy->Assign(source);
    Real(result, Path_Append(copy));
}
static BUILTIN(PathAssign) {
    int32_t target = Arg_GetInt32(args, 0), source = Arg_GetInt32(args, 1);
    CPath* from = Path_GetByIndex(source);
    bool ok = from && target >= 0 && target < Path_Count();
    if (ok && target == source) {
        Error_Raise("ERROR: Can not assign a path to itself!");
        ok = false;
    }
    if (ok) {
        CPath* to = Path_GetByIndex(target);
        if (!to) {
            to = new CPath();
            if (!Path_FillEmpty(target, to)) {
                delete to;
                to = nullptr;
            }
        }
        if (to) to->Assign(from);
        ok = to != nullptr;
    }
    if (!ok) Error_Raise("Error assigning a path.");
}
static BUILTIN(PathAppend) {
    CPath* to = P(args);
    CPath* from = Path_GetByIndex(Arg_GetInt32(args, 1));
    if (!to) {
        Error_Raise("Appending to non-existing path.");
        return;
    }
    if (!from) {
        Error_Raise("Appending a non-existing path.");
        return;
    }
    to->Append(from);
}
static BUILTIN(PathDelete) {
    if (!P(args)) {
        Error_Raise("Trying to delete non-existing path.");
        Real(result, 0);
        return;
    }
    Real(result, Path_Delete(Arg_GetInt32(args, 0)) ? 1 : 0);
}
static BUILTIN(PathAddPoint) {
    if (CPath* p = P(args)) p->AddPoint(F(args, 1), F(args, 2), F(args, 3));
}
static BUILTIN(PathInsertPoint) {
    if (CPath* p = P(args)) p->InsertPoint(Arg_GetInt32(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
static BUILTIN(PathChangePoint) {
    if (CPath* p = P(args)) p->ChangePoint(Arg_GetInt32(args, 1), F(args, 2), F(args, 3), F(args, 4));
}
static BUILTIN(PathDeletePoint) {
    if (CPath* p = P(args)) p->DeletePoint(Arg_GetInt32(args, 1));
}
static BUILTIN(PathClearPoints) {
    if (CPath* p = P(args)) p->Clear();
}
static BUILTIN(PathReverse) {
    if (CPath* p = P(args)) p->Reverse();
}
static BUILTIN(PathMirror) {
    if (CPath* p = P(args)) p->Mirror();
}
static BUILTIN(PathFlip) {
    if (CPath* p = P(args)) p->Flip();
}
static BUILTIN(PathRotate) {
    if (CPath* p = P(args)) p->Rotate(F(args, 1));
}
static BUILTIN(PathRescale) {
    if (CPath* p = P(args)) p->Rescale(F(args, 1), F(args, 2));
}
static BUILTIN(PathShift) {
    if (CPath* p = P(args)) p->Shift(F(args, 1), F(args, 2));
}

const BuiltinEntry ENTRIES[] = {
    {"path_exists", PathExists, 1},
    {"path_get_name", PathGetName, 1},
    {"path_get_length", PathGetLength, 1},
    {"path_get_kind", PathGetKind, 1},
    {"path_get_closed", PathGetClosed, 1},
    {"path_get_precision", PathGetPrecision, 1},
    {"path_get_number", PathGetNumber, 1},
    {"path_get_point_x", PathGetPointX, 2},
    {"path_get_point_y", PathGetPointY, 2},
    {"path_get_point_speed", PathGetPointSpeed, 2},
    {"path_get_x", PathGetX, 2},
    {"path_get_y", PathGetY, 2},
    {"path_get_speed", PathGetSpeed, 2},
    {"path_set_kind", PathSetKind, 2},
    {"path_set_closed", PathSetClosed, 2},
    {"path_set_precision", PathSetPrecision, 2},
    {"path_add", PathAdd, 0},
    {"path_duplicate", PathDuplicate, 1},
    {"path_assign", PathAssign, 2},
    {"path_append", PathAppend, 2},
    {"path_delete", PathDelete, 1},
    {"path_add_point", PathAddPoint, 4},
    {"path_insert_point", PathInsertPoint, 5},
    {"path_change_point", PathChangePoint, 5},
    {"path_delete_point", PathDeletePoint, 2},
    {"path_clear_points", PathClearPoints, 1},
    {"path_reverse", PathReverse, 1},
    {"path_mirror", PathMirror, 1},
    {"path_flip", PathFlip, 1},
    {"path_rotate", PathRotate, 2},
    {"path_rescale", PathRescale, 3},
    {"path_shift", PathShift, 3},
};

}  // namespace

void Path_RegisterBuiltins() {
    Function_AddTable(ENTRIES);
}
