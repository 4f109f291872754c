// The script face of the collision queries, moves and motion planning: short
// wrappers that convert arguments, call the cores and set the result. An
// instance result is a reference holding its id; none is the number -4.
#include <algorithm>
#include <cmath>

#include "runtime/values/Conversion.h"
#include "runtime/values/Error.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/rooms/Instance.h"
#include "runtime/rooms/CollisionQuery.h"
#include "runtime/rooms/InstanceLifetime.h"
#include "runtime/rooms/MotionGrid.h"
#include "runtime/rooms/MotionPlanning.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/rooms/RoomsUpcalls.h"

namespace {

constexpr uint64_t kInstanceRefTag = 0x7FF8000000000000ull;
constexpr int32_t kNoone = -4;

CInstance* g_Self = nullptr;   // self and other of the builtin being run
CInstance* g_Other = nullptr;

// Each query builtin first records its self and other here.
void SetCaller(CInstance* self, CInstance* other) {
    g_Self = self;
    g_Other = other;
}

// A target argument: an instance reference or a number; self (-1) and other
// (-2) become their ids, noone when they are not instances.
int32_t Target(const RValue* args, int n) {
    int32_t t = args[n].kind == VALUE_REF ? args[n].v32 : Arg_GetInt32(args, n);
    if (t == -1) return Instance_Is(g_Self) ? g_Self->id : kNoone;
    if (t == -2) return Instance_Is(g_Other) ? g_Other->id : kNoone;
    return t;
}

float F(const RValue* args, int n) { return (float)Arg_GetReal(args, n); }
bool B(const RValue* args, int n) { return Arg_GetBool(args, n); }

void SetInstance(RValue* result, CInstance* inst) {
    *result = inst ? RValue_Ref(inst->id, kInstanceRefTag) : RValue_Real(kNoone);
}

// Copies found instances into a script list, nearest to (x, y) first when
// ordered; the result is how many were added.
void SetList(RValue* result, const RValue* args, int listArg, int orderedArg, CollisionList& found, float x,
             float y) {
    CDS_List* list = DsList_Lookup(Arg_GetInt32(args, listArg));
    if (!list) {
        Error_RaiseText(DS_ERROR_NO_INDEX);
        *result = RValue_Real(0);
        return;
    }
    if (B(args, orderedArg)) {
        auto d2 = [&](const CInstance* i) { return (i->x - x) * (i->x - x) + (i->y - y) * (i->y - y); };
        std::stable_sort(found.begin(), found.end(),
                         [&](const CInstance* a, const CInstance* b) { return d2(a) < d2(b); });
    }
    for (CInstance* i : found) {
        RValue v = RValue_Ref(i->id, kInstanceRefTag);
        list->Add(&v);
    }
    *result = RValue_Real((double)found.size());
}

static BUILTIN(F_CollisionCircle) {
    SetCaller(self, other);
    float x = F(args, 0), y = F(args, 1), r = F(args, 2);
    SetInstance(result, Collision_Ellipse(g_Self, x - r, y - r, x + r, y + r, Target(args, 3), B(args, 4),
                                          B(args, 5), nullptr));
}
static BUILTIN(F_CollisionCircleList) {
    SetCaller(self, other);
    float x = F(args, 0), y = F(args, 1), r = F(args, 2);
    CollisionList found;
    Collision_Ellipse(g_Self, x - r, y - r, x + r, y + r, Target(args, 3), B(args, 4), B(args, 5), &found);
    SetList(result, args, 6, 7, found, x, y);
}

// The four-coordinate queries share one shape.
using AreaQuery = CInstance* (*)(QVObjectBase*, float, float, float, float, int32_t, bool, bool, CollisionList*);
void Area(RValue* result, RValue* args, AreaQuery q) {
    SetInstance(result, q(g_Self, F(args, 0), F(args, 1), F(args, 2), F(args, 3), Target(args, 4), B(args, 5),
                          B(args, 6), nullptr));
}
void AreaList(RValue* result, RValue* args, AreaQuery q) {
    CollisionList found;
    float x1 = F(args, 0), y1 = F(args, 1), x2 = F(args, 2), y2 = F(args, 3);
    q(g_Self, x1, y1, x2, y2, Target(args, 4), B(args, 5), B(args, 6), &found);
    SetList(result, args, 7, 8, found, (x1 + x2) / 2, (y1 + y2) / 2);
}
static BUILTIN(F_CollisionEllipse) {
    SetCaller(self, other); Area(result, args, Collision_Ellipse); }
static BUILTIN(F_CollisionEllipseList) {
    SetCaller(self, other); AreaList(result, args, Collision_Ellipse); }
static BUILTIN(F_CollisionLine) {
    SetCaller(self, other); Area(result, args, Collision_Line); }
static BUILTIN(F_CollisionLineList) {
    SetCaller(self, other);
    CollisionList found;
    float x1 = F(args, 0), y1 = F(args, 1);
    Collision_Line(g_Self, x1, y1, F(args, 2), F(args, 3), Target(args, 4), B(args, 5), B(args, 6), &found);
    SetList(result, args, 7, 8, found, x1, y1);  // nearest to the line's start
}
static BUILTIN(F_CollisionRectangle) {
    SetCaller(self, other); Area(result, args, Collision_Rectangle); }
static BUILTIN(F_CollisionRectangleList) {
    SetCaller(self, other); AreaList(result, args, Collision_Rectangle); }
static BUILTIN(F_CollisionPoint) {
    SetCaller(self, other);
    SetInstance(result, Collision_Point(g_Self, F(args, 0), F(args, 1), Target(args, 2), B(args, 3), B(args, 4),
                                        nullptr));
}
static BUILTIN(F_CollisionPointList) {
    SetCaller(self, other);
    CollisionList found;
    float x = F(args, 0), y = F(args, 1);
    Collision_Point(g_Self, x, y, Target(args, 2), B(args, 3), B(args, 4), &found);
    SetList(result, args, 5, 6, found, x, y);
}

static BUILTIN(F_InstancePlace) {
    SetCaller(self, other);
    SetInstance(result, Collision_InstancePlace(g_Self, F(args, 0), F(args, 1), Target(args, 2), nullptr));
}
static BUILTIN(F_InstancePlaceList) {
    SetCaller(self, other);
    CollisionList found;
    float x = F(args, 0), y = F(args, 1);
    Collision_InstancePlace(g_Self, x, y, Target(args, 2), &found);
    SetList(result, args, 3, 4, found, x, y);
}
static BUILTIN(F_InstancePosition) {
    SetCaller(self, other);
    SetInstance(result, Collision_InstancePosition(F(args, 0), F(args, 1), Target(args, 2), nullptr));
}
static BUILTIN(F_InstancePositionList) {
    SetCaller(self, other);
    CollisionList found;
    float x = F(args, 0), y = F(args, 1);
    Collision_InstancePosition(x, y, Target(args, 2), &found);
    SetList(result, args, 3, 4, found, x, y);
}
static BUILTIN(F_PlaceEmpty) {
    SetCaller(self, other);
    int32_t target = argc >= 3 ? Target(args, 2) : COLLISION_TARGET_ALL;
    *result = RValue_Bool(Instance_PlaceEmpty(g_Self, F(args, 0), F(args, 1), target));
}
static BUILTIN(F_PlaceFree) {
    SetCaller(self, other); *result = RValue_Bool(Instance_PlaceFree(g_Self, F(args, 0), F(args, 1))); }
static BUILTIN(F_PlaceMeeting) {
    SetCaller(self, other);
    *result = RValue_Bool(Instance_PlaceMeeting(g_Self, Target(args, 2), F(args, 0), F(args, 1)));
}
static BUILTIN(F_PositionEmpty) {
    SetCaller(self, other);
    *result = RValue_Bool(!Collision_PositionMeeting(F(args, 0), F(args, 1), COLLISION_TARGET_ALL));
}
static BUILTIN(F_PositionMeeting) {
    SetCaller(self, other);
    *result = RValue_Bool(Collision_PositionMeeting(F(args, 0), F(args, 1), Target(args, 2)));
}
static BUILTIN(F_PlaceSnapped) {
    SetCaller(self, other);
    *result = RValue_Real(Instance_PlaceSnapped(g_Self, Arg_GetReal(args, 0), Arg_GetReal(args, 1)) ? 1 : 0);
}
static BUILTIN(F_PositionChange) {
    SetCaller(self, other);
    float x = F(args, 0), y = F(args, 1);
    Instance_ChangeAt(x, y, Arg_GetInt32(args, 2), B(args, 3));
}
static BUILTIN(F_PositionDestroy) {
    SetCaller(self, other);
    Instance_DestroyAt(F(args, 0), F(args, 1));
}
static BUILTIN(F_DistanceToPoint) {
    SetCaller(self, other);
    *result = RValue_Real(Instance_DistanceToPoint(g_Self, Arg_GetReal(args, 0), Arg_GetReal(args, 1)));
}
static BUILTIN(F_DistanceToObject) {
    SetCaller(self, other);
    *result = RValue_Real(Instance_DistanceToObject(g_Self, Target(args, 0)));
}
static BUILTIN(F_InstanceNearest) {
    SetCaller(self, other);
    SetInstance(result, Instance_Nearest(F(args, 0), F(args, 1), Target(args, 2)));
}
static BUILTIN(F_InstanceFurthest) {
    SetCaller(self, other);
    SetInstance(result, Instance_Furthest(F(args, 0), F(args, 1), Target(args, 2)));
}
static BUILTIN(F_InstanceNumber) {
    SetCaller(self, other); *result = RValue_Real(Instance_Number(Target(args, 0))); }

static BUILTIN(F_MoveBounceAll) {
    SetCaller(self, other); Instance_MoveBounce(g_Self, B(args, 0), true); }
static BUILTIN(F_MoveBounceSolid) {
    SetCaller(self, other); Instance_MoveBounce(g_Self, B(args, 0), false); }
static BUILTIN(F_MoveContactAll) {
    SetCaller(self, other); Instance_MoveContact(g_Self, F(args, 0), F(args, 1), true); }
static BUILTIN(F_MoveContactSolid) {
    SetCaller(self, other); Instance_MoveContact(g_Self, F(args, 0), F(args, 1), false); }
static BUILTIN(F_MoveOutsideAll) {
    SetCaller(self, other); Instance_MoveOutside(g_Self, F(args, 0), F(args, 1), true); }
static BUILTIN(F_MoveOutsideSolid) {
    SetCaller(self, other); Instance_MoveOutside(g_Self, F(args, 0), F(args, 1), false); }
static BUILTIN(F_MoveTowardsPoint) {
    SetCaller(self, other); Instance_MoveTowardsPoint(g_Self, F(args, 0), F(args, 1), F(args, 2)); }
static BUILTIN(F_MoveSnap) {
    SetCaller(self, other); Instance_MoveSnap(g_Self, F(args, 0), F(args, 1)); }

// Motion planning. The path variants first check that the path exists.
bool PathArg(const RValue* args, int n, int32_t* path) {
    *path = Arg_GetInt32(args, n);
    if (g_RoomsUpcalls.pathExists && g_RoomsUpcalls.pathExists(*path)) return true;
    Error_Raise("Trying to assign to a non-existing path.");
    return false;
}

static BUILTIN(F_MpLinearStep) {
    SetCaller(self, other);
    *result = RValue_Bool(Motion_LinearStep(g_Self, F(args, 0), F(args, 1), F(args, 2), COLLISION_TARGET_ALL,
                                            B(args, 3)));
}
static BUILTIN(F_MpLinearStepObject) {
    SetCaller(self, other);
    *result = RValue_Bool(Motion_LinearStep(g_Self, F(args, 0), F(args, 1), F(args, 2), Target(args, 3), false));
}
static BUILTIN(F_MpPotentialStep) {
    SetCaller(self, other);
    *result = RValue_Bool(Motion_PotentialStep(g_Self, F(args, 0), F(args, 1), F(args, 2), COLLISION_TARGET_ALL,
                                               B(args, 3)));
}
static BUILTIN(F_MpPotentialStepObject) {
    SetCaller(self, other);
    *result =
        RValue_Bool(Motion_PotentialStep(g_Self, F(args, 0), F(args, 1), F(args, 2), Target(args, 3), false));
}
static BUILTIN(F_MpLinearPath) {
    SetCaller(self, other);
    int32_t path;
    *result = RValue_Bool(PathArg(args, 0, &path) && Motion_LinearPath(g_Self, path, F(args, 1), F(args, 2),
                                                                       F(args, 3), COLLISION_TARGET_ALL, B(args, 4)));
}
static BUILTIN(F_MpLinearPathObject) {
    SetCaller(self, other);
    int32_t path;
    *result = RValue_Bool(PathArg(args, 0, &path) &&
                          Motion_LinearPath(g_Self, path, F(args, 1), F(args, 2), F(args, 3), Target(args, 4), false));
}
static BUILTIN(F_MpPotentialPath) {
    SetCaller(self, other);
    int32_t path;
    *result = RValue_Bool(PathArg(args, 0, &path) &&
                          Motion_PotentialPath(g_Self, path, F(args, 1), F(args, 2), F(args, 3), F(args, 4),
                                               COLLISION_TARGET_ALL, B(args, 5)));
}
static BUILTIN(F_MpPotentialPathObject) {
    SetCaller(self, other);
    int32_t path;
    *result = RValue_Bool(PathArg(args, 0, &path) && Motion_PotentialPath(g_Self, path, F(args, 1), F(args, 2),
                                                                          F(args, 3), F(args, 4), Target(args, 5),
                                                                          false));
}
static BUILTIN(F_MpPotentialSettings) {
    SetCaller(self, other);
    MotionPotential_Settings(F(args, 0), F(args, 1), F(args, 2), B(args, 3));
}

}  // namespace

void Collision_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"collision_circle", F_CollisionCircle, 6},
        {"collision_circle_list", F_CollisionCircleList, 8},
        {"collision_ellipse", F_CollisionEllipse, 7},
        {"collision_ellipse_list", F_CollisionEllipseList, 9},
        {"collision_line", F_CollisionLine, 7},
        {"collision_line_list", F_CollisionLineList, 9},
        {"collision_point", F_CollisionPoint, 5},
        {"collision_point_list", F_CollisionPointList, 7},
        {"collision_rectangle", F_CollisionRectangle, 7},
        {"collision_rectangle_list", F_CollisionRectangleList, 9},
        {"instance_place", F_InstancePlace, 3},
        {"instance_place_list", F_InstancePlaceList, 5},
        {"instance_position", F_InstancePosition, 3},
        {"instance_position_list", F_InstancePositionList, 5},
        {"place_empty", F_PlaceEmpty, -1, 3},
        {"place_free", F_PlaceFree, 2},
        {"place_meeting", F_PlaceMeeting, 3},
        {"position_empty", F_PositionEmpty, 2},
        {"position_meeting", F_PositionMeeting, 3},
        {"place_snapped", F_PlaceSnapped, 2},
        {"position_change", F_PositionChange, 4},
        {"position_destroy", F_PositionDestroy, 2},
        {"distance_to_point", F_DistanceToPoint, 2},
        {"distance_to_object", F_DistanceToObject, 1},
        {"instance_nearest", F_InstanceNearest, 3},
        {"instance_furthest", F_InstanceFurthest, 3},
        {"instance_number", F_InstanceNumber, 1},
        {"move_bounce_all", F_MoveBounceAll, 1},
        {"move_bounce_solid", F_MoveBounceSolid, 1},
        {"move_contact_all", F_MoveContactAll, 2},
        {"move_contact_solid", F_MoveContactSolid, 2},
        {"move_outside_all", F_MoveOutsideAll, 2},
        {"move_outside_solid", F_MoveOutsideSolid, 2},
        {"move_towards_point", F_MoveTowardsPoint, 3},
        {"move_snap", F_MoveSnap, 2},
        {"mp_linear_step", F_MpLinearStep, 4},
        {"mp_linear_step_object", F_MpLinearStepObject, 4},
        {"mp_linear_path", F_MpLinearPath, 5},
        {"mp_linear_path_object", F_MpLinearPathObject, 5},
        {"mp_potential_step", F_MpPotentialStep, 4},
        {"mp_potential_step_object", F_MpPotentialStepObject, 4},
        {"mp_potential_path", F_MpPotentialPath, 6},
        {"mp_potential_path_object", F_MpPotentialPathObject, 6},
        {"mp_potential_settings", F_MpPotentialSettings, 4},
    };
    Function_AddTable(kBuiltins);
    MotionGrid_RegisterBuiltins();
}
