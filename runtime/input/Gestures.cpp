#include "runtime/input/Gestures.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <memory>
#include <string>

#include "runtime/core/Support_Various.h"
#include "runtime/datastructures/Support_Data_Structures.h"
#include "runtime/graphics/Display.h"
#include "runtime/graphics/ViewMapping.h"
#include "runtime/input/IO_Main.h"
#include "runtime/values/BuiltinArgs.h"
#include "runtime/values/Conversion.h"
#include "runtime/values/Function.h"

namespace {

constexpr int kRing = 64;
constexpr double kPi = 3.14159265358979323846;

GestureHost g_Host;
bool g_HasHost = false;
GestureSettings g_Settings;
int32_t g_ObjectCount = -1;  // computed at the first stage
int32_t g_NextTrackId = 0;
int32_t g_NextGestureId = 0;

float DpiX() { return g_Host.dpiX ? g_Host.dpiX() : 96.0f; }
float DpiY() { return g_Host.dpiY ? g_Host.dpiY() : 96.0f; }

struct TouchSample {
    int64_t time = 0;
    int32_t x = 0, y = 0;
    float ix = 0, iy = 0;  // inches
};

struct TouchTrack {
    int32_t device = 0, id = 0;
    TouchSample start;
    TouchSample ring[kRing];
    int32_t head = 0, tail = 0;
    bool ended = false;
    int64_t endTime = 0;

    void Add(int64_t t, int32_t x, int32_t y) {
        ring[head] = {t, x, y, (float)x / DpiX(), (float)y / DpiY()};
        head = (head + 1) % kRing;
        if (head == tail) tail = (tail + 1) % kRing;
    }
    int32_t Count() const { return (head - tail + kRing) % kRing; }
    // The sample k steps back from the newest (0 = newest); null past the oldest.
    const TouchSample* Back(int32_t k) const { return k < Count() ? &ring[(head - 1 - k + 2 * kRing) % kRing] : nullptr; }
    const TouchSample* Latest() const { return Back(0); }
};

struct QueuedEvent {
    int32_t kind;
    int32_t map;
    std::vector<int32_t> ids;  // the event's own copy
};

std::list<TouchTrack> g_Tracks;
std::vector<QueuedEvent> g_Queue;

bool Held(int device) { return IO_MouseButtonDown(1, device); }
int32_t WindowX(int device) { return g_IOFrame.mouseX[device]; }
int32_t WindowY(int device) { return g_IOFrame.mouseY[device]; }

void ToRoom(int view, int32_t x, int32_t y, int32_t* rx, int32_t* ry) {
    if (view >= 0) View_WindowToRoom(view, x, y, rx, ry);
    else IO_WindowToRoom(x, y, rx, ry);
}

void Collect(int subtype, int view, int32_t x, int32_t y, std::vector<int32_t>* ids) {
    if (!g_Host.collectAtPoint) return;
    int32_t rx, ry;
    ToRoom(view, x, y, &rx, &ry);
    g_Host.collectAtPoint(subtype, rx, ry, ids);
}

TouchTrack* FindTrack(int32_t id) {
    for (TouchTrack& t : g_Tracks)
        if (t.id == id) return &t;
    return nullptr;
}

// The angle of a vector in inches: 0..2pi, measured from +y.
double AngleOf(double dx, double dy) {
    double length = std::sqrt(dx * dx + dy * dy);
    double a = std::acos(dy / length);
    return dx < 0 ? 2 * kPi - a : a;
}

double WrapAngle(double a) {
    while (a > kPi) a -= 2 * kPi;
    while (a < -kPi) a += 2 * kPi;
    return a;
}

// ---- Gestures ----

enum GestureClass : int32_t { KIND_UNKNOWN, KIND_TAP, KIND_DOUBLE_TAP, KIND_DRAG, KIND_PINCH, KIND_ROTATE };

struct Gesture {
    int32_t id = g_NextGestureId++;
    int32_t kind = KIND_UNKNOWN;
    std::vector<int32_t> instances;
    int32_t state = -2;
    int64_t startTime = 0, lastUpdate = 0;

    virtual ~Gesture() = default;
    virtual void Update(int64_t t) = 0;
    virtual bool BelongsTo(int device) const = 0;
    virtual bool UsesTrack(int32_t) const { return false; }
    virtual int Fingers() const = 0;

    void Queue(int32_t kind_, int32_t map) { g_Queue.push_back({kind_, map, instances}); }
};

std::vector<std::unique_ptr<Gesture>> g_Gestures;

void Add(Gesture* g, int64_t t) {
    g->state = 0;
    g->startTime = g->lastUpdate = t;
    g_Gestures.emplace_back(g);
}

struct SingleFinger : Gesture {
    int32_t device = 0, view = -1;
    int32_t cx = 0, cy = 0, px = 0, py = 0, sx = 0, sy = 0, dx = 0, dy = 0;
    int32_t tapCount = 0;

    bool BelongsTo(int d) const override { return d == device; }
    int Fingers() const override { return 1; }

    void Track() {
        if (!Held(device)) return;
        px = cx;
        py = cy;
        cx = WindowX(device);
        cy = WindowY(device);
        dx = cx - px;
        dy = cy - py;
        if (view == -1) view = View_FindAtWindowPoint(cx, cy);
    }

    int32_t Map(int32_t x, int32_t y, int32_t ox, int32_t oy) const {
        int32_t rx, ry, rox, roy, rsx, rsy;
        ToRoom(view, x, y, &rx, &ry);
        ToRoom(view, ox, oy, &rox, &roy);
        ToRoom(view, sx, sy, &rsx, &rsy);
        float gx, gy, gox, goy, gsx, gsy;
        Display_WindowToGui((float)x, (float)y, &gx, &gy);
        Display_WindowToGui((float)ox, (float)oy, &gox, &goy);
        Display_WindowToGui((float)sx, (float)sy, &gsx, &gsy);
        int32_t m = DsMap_CreateIndex(0);
        const std::pair<const char*, double> values[] = {
            {"gesture", id},       {"touch", device},       {"posX", rx},           {"posY", ry},
            {"rawposX", x},        {"rawposY", y},          {"guiposX", gx},        {"guiposY", gy},
            {"diffX", rx - rox},   {"diffY", ry - roy},     {"rawdiffX", x - ox},   {"rawdiffY", y - oy},
            {"guidiffX", gx - gox}, {"guidiffY", gy - goy}, {"rawstartposX", sx},  {"rawstartposY", sy},
            {"guistartposX", gsx}, {"guistartposY", gsy},   {"viewstartposX", rsx}, {"viewstartposY", rsy},
        };
        for (const auto& v : values) DsMap_AddReal(m, v.first, v.second);
        return m;
    }

    // Queues a kind at (x, y): the instances there with that event become the list.
    void QueueAt(int32_t kind_, int32_t x, int32_t y, int32_t map) {
        instances.clear();
        Collect(kind_, view, x, y, &instances);
        Queue(kind_, map);
    }

    void QueueTap(int32_t count, int32_t x, int32_t y, int32_t ox, int32_t oy) {
        int32_t m = Map(x, y, ox, oy);
        DsMap_AddReal(m, "tapcount", count);
        QueueAt(GESTURE_TAP, x, y, m);
    }

    bool MovedFar() const { return TouchDistanceInches(dx, dy) > g_Settings.dragDistance; }
};

struct Drag;
void StartDrag(const SingleFinger* from, int32_t x, int32_t y, int64_t t);

struct DoubleTap : SingleFinger {
    DoubleTap() { kind = KIND_DOUBLE_TAP; }
    void Update(int64_t t) override {
        Track();
        if (Held(device)) {
            if (t - startTime > g_Settings.dragTime || MovedFar()) {
                if (!g_Settings.tapCounting) {
                    StartDrag(this, sx, sy, t);
                    QueueTap(1, sx, sy, px, py);
                }
                state = -1;
            }
            return;
        }
        QueueAt(GESTURE_DOUBLE_TAP, cx, cy, Map(cx, cy, px, py));
        state = -1;
    }
};

void StartDoubleTap(const SingleFinger* from, int64_t t) {
    DoubleTap* d = new DoubleTap;
    d->device = from->device;
    d->cx = d->px = d->sx = from->cx;
    d->cy = d->py = d->sy = from->cy;
    d->view = from->view;
    Add(d, t);
}

struct Tap : SingleFinger {
    Tap() { kind = KIND_TAP; }
    void Update(int64_t t) override {
        Track();
        bool held = Held(device);
        if (!g_Settings.tapCounting) {
            if (t - startTime > g_Settings.doubleTapTime) {
                QueueTap(1, cx, cy, px, py);
                state = -1;
            } else if (held) {
                if (TouchDistanceInches(cx - sx, cy - sy) < g_Settings.doubleTapDistance) StartDoubleTap(this, t);
                else QueueTap(1, cx, cy, px, py);
                state = -1;
            }
            return;
        }
        if (state == 0) {
            tapCount = 1;
            QueueTap(1, cx, cy, px, py);
            startTime = t;
            state = 1;
        } else if (state == 1) {
            if (t - startTime > g_Settings.doubleTapTime) {
                state = -1;
            } else if (held) {
                if (TouchDistanceInches(cx - sx, cy - sy) < g_Settings.doubleTapDistance) {
                    state = 2;
                    startTime = t;
                    if (tapCount == 1) StartDoubleTap(this, t);
                } else {
                    state = -1;
                }
            }
        } else if (state == 2) {
            if (held) {
                if (t - startTime > g_Settings.dragTime || MovedFar()) {
                    StartDrag(this, sx, sy, t);
                    state = -1;
                }
            } else {
                ++tapCount;
                QueueTap(tapCount, cx, cy, px, py);
                startTime = t;
                state = 1;
            }
        }
    }
};

struct Drag : SingleFinger {
    Drag() { kind = KIND_DRAG; }
    void Update(int64_t t) override {
        Track();
        if (state == 0) {
            int32_t m = Map(sx, sy, sx, sy);
            instances.clear();
            for (int k : {GESTURE_DRAGGING, GESTURE_DRAG_START, GESTURE_DRAG_END, GESTURE_FLICK})
                Collect(k, view, sx, sy, &instances);
            Queue(GESTURE_DRAG_START, m);
            state = 1;
            return;
        }
        if (Held(device)) {
            if (cx != px || cy != py) Queue(GESTURE_DRAGGING, Map(cx, cy, px, py));
            return;
        }
        int32_t m = Map(cx, cy, px, py);
        double seconds = (double)(t - lastUpdate) / 1000000.0;
        double vx = seconds > 0 ? (cx - px) / seconds : 0, vy = seconds > 0 ? (cy - py) / seconds : 0;
        float speed = TouchDistanceInches((int32_t)vx, (int32_t)vy);
        bool flick = speed > g_Settings.flickSpeed;
        DsMap_AddReal(m, "isflick", flick ? 1 : 0);
        Queue(GESTURE_DRAG_END, m);
        if (flick) {
            Collect(GESTURE_FLICK, view, cx, cy, &instances);
            Queue(GESTURE_FLICK, Map(cx, cy, px, py));
        }
        state = -1;
    }
};

void StartDrag(const SingleFinger* from, int32_t x, int32_t y, int64_t t) {
    Drag* d = new Drag;
    d->device = from->device;
    d->cx = d->px = d->sx = x;
    d->cy = d->py = d->sy = y;
    d->view = from->view;
    Add(d, t);
}

struct Unknown : SingleFinger {
    void Update(int64_t t) override {
        Track();
        if (Held(device)) {
            if (t - startTime > g_Settings.dragTime || MovedFar()) {
                StartDrag(this, sx, sy, t);
                state = -1;
            }
            return;
        }
        Tap* tap = new Tap;
        tap->device = device;
        tap->cx = tap->px = cx;
        tap->cy = tap->py = cy;
        tap->sx = sx;
        tap->sy = sy;
        tap->view = view;
        Add(tap, t);
        state = -1;
    }
};

struct TwoFinger : Gesture {
    int32_t track1 = -1, track2 = -1, view = -1;
    float mx = 0, my = 0;  // midpoint or pivot, fixed at the start

    bool BelongsTo(int d) const override {
        const TouchTrack* a = FindTrack(track1);
        const TouchTrack* b = FindTrack(track2);
        return (a && a->device == d) || (b && b->device == d);
    }
    bool UsesTrack(int32_t id_) const override { return id_ == track1 || id_ == track2; }
    int Fingers() const override { return 2; }

    // Both newest samples while both tracks exist and run; false otherwise.
    bool Points(const TouchSample** p1, const TouchSample** p2) const {
        const TouchTrack* a = FindTrack(track1);
        const TouchTrack* b = FindTrack(track2);
        if (!a || !b || a->ended || b->ended || !a->Latest() || !b->Latest()) return false;
        *p1 = a->Latest();
        *p2 = b->Latest();
        return true;
    }

    int32_t Map(const char* midKey, double last1, double last2, const char* key1, const char* key2) const {
        const TouchTrack* a = FindTrack(track1);
        const TouchTrack* b = FindTrack(track2);
        const TouchSample* s1 = a ? a->Latest() : nullptr;
        const TouchSample* s2 = b ? b->Latest() : nullptr;
        int32_t x1 = s1 ? s1->x : 0, y1 = s1 ? s1->y : 0, x2 = s2 ? s2->x : 0, y2 = s2 ? s2->y : 0;
        int32_t rx1, ry1, rx2, ry2, rmx, rmy;
        ToRoom(view, x1, y1, &rx1, &ry1);
        ToRoom(view, x2, y2, &rx2, &ry2);
        ToRoom(view, (int32_t)mx, (int32_t)my, &rmx, &rmy);
        float gx1, gy1, gx2, gy2, gmx, gmy;
        Display_WindowToGui((float)x1, (float)y1, &gx1, &gy1);
        Display_WindowToGui((float)x2, (float)y2, &gx2, &gy2);
        Display_WindowToGui(mx, my, &gmx, &gmy);
        std::string mid = midKey;
        int32_t m = DsMap_CreateIndex(0);
        DsMap_AddReal(m, "gesture", id);
        DsMap_AddReal(m, "touch1", a ? a->device : -1);
        DsMap_AddReal(m, "touch2", b ? b->device : -1);
        const std::pair<std::string, double> values[] = {
            {"posX1", rx1},         {"posY1", ry1},         {"rawposX1", x1},      {"rawposY1", y1},
            {"guiposX1", gx1},      {"guiposY1", gy1},      {"posX2", rx2},        {"posY2", ry2},
            {"rawposX2", x2},       {"rawposY2", y2},       {"guiposX2", gx2},     {"guiposY2", gy2},
            {mid + "X", rmx},       {mid + "Y", rmy},       {"raw" + mid + "X", mx}, {"raw" + mid + "Y", my},
            {"gui" + mid + "X", gmx}, {"gui" + mid + "Y", gmy}, {key1, last1},     {key2, last2},
        };
        for (const auto& v : values) DsMap_AddReal(m, v.first.c_str(), v.second);
        return m;
    }
};

float InchesBetween(const TouchSample* p1, const TouchSample* p2) {
    return TouchDistanceInches(p2->x - p1->x, p2->y - p1->y);
}

struct Pinch : TwoFinger {
    float startDistance = 0, previousDistance = 0;
    Pinch() { kind = KIND_PINCH; }
    int32_t PinchMap(double relative, double absolute) const {
        return Map("midpoint", relative, absolute, "relativescale", "absolutescale");
    }
    void Update(int64_t) override {
        const TouchSample *p1, *p2;
        bool live = Points(&p1, &p2);
        if (state == 0) {
            if (!live) {
                state = -1;
                return;
            }
            mx = (float)(p1->x + p2->x) / 2;
            my = (float)(p1->y + p2->y) / 2;
            view = View_FindAtWindowPoint((int)mx, (int)my);
            instances.clear();
            for (int k : {GESTURE_PINCH_IN, GESTURE_PINCH_OUT, GESTURE_PINCH_START, GESTURE_PINCH_END})
                Collect(k, view, (int32_t)mx, (int32_t)my, &instances);
            startDistance = previousDistance = InchesBetween(p1, p2);
            Queue(GESTURE_PINCH_START, PinchMap(1, 1));
            state = 1;
            return;
        }
        if (!live) {
            Queue(GESTURE_PINCH_END, PinchMap(1, 1));
            state = -1;
            return;
        }
        const TouchTrack* a = FindTrack(track1);
        const TouchTrack* b = FindTrack(track2);
        auto moved = [](const TouchTrack* tr) {
            const TouchSample* n = tr->Back(0);
            const TouchSample* o = tr->Back(1);
            return o && (n->x != o->x || n->y != o->y);
        };
        if (!moved(a) && !moved(b)) return;
        float s = InchesBetween(p1, p2);
        if (!(previousDistance > 0)) return;
        float relative = s / previousDistance;
        float absolute = startDistance != 0 ? s / startDistance : 1;
        previousDistance = s;
        if (relative > 1) Queue(GESTURE_PINCH_OUT, PinchMap(relative, absolute));
        else if (relative < 1) Queue(GESTURE_PINCH_IN, PinchMap(relative, absolute));
    }
};

struct Rotate : TwoFinger {
    double previousAngle = 0, total = 0;
    Rotate() { kind = KIND_ROTATE; }
    int32_t RotateMap(double relative, double absolute) const {
        return Map("pivot", relative * 57.29578, absolute * 57.29578, "relativeangle", "absoluteangle");
    }
    static double Angle(const TouchSample* p1, const TouchSample* p2) {
        return AngleOf((double)p2->ix - p1->ix, (double)p2->iy - p1->iy);
    }
    void Update(int64_t) override {
        const TouchSample *p1, *p2;
        bool live = Points(&p1, &p2);
        if (state == 0) {
            if (!live) {
                state = -1;
                return;
            }
            mx = (float)(p1->x + p2->x) / 2;
            my = (float)(p1->y + p2->y) / 2;
            view = View_FindAtWindowPoint((int)mx, (int)my);
            instances.clear();
            for (int k : {GESTURE_ROTATING, GESTURE_ROTATE_START, GESTURE_ROTATE_END})
                Collect(k, view, (int32_t)mx, (int32_t)my, &instances);
            if (p1->x != p2->x || p1->y != p2->y) previousAngle = Angle(p1, p2);
            Queue(GESTURE_ROTATE_START, RotateMap(0, 0));
            state = 1;
            return;
        }
        if (!live) {
            Queue(GESTURE_ROTATE_END, RotateMap(0, total));
            state = -1;
            return;
        }
        if (p1->x == p2->x && p1->y == p2->y) return;
        double a = Angle(p1, p2);
        if (a == previousAngle) return;
        double change = WrapAngle(a - previousAngle);
        total += change;
        previousAngle = a;
        Queue(GESTURE_ROTATING, RotateMap(change, total));
    }
};

// A pair of tracks may form a new two-finger gesture of the kind unless one
// of that kind already uses both or any two-finger gesture uses just one.
bool PairFree(const TouchTrack& a, const TouchTrack& b, int32_t kind) {
    for (const auto& g : g_Gestures) {
        if (g->state == -1 || g->Fingers() != 2) continue;
        bool ua = g->UsesTrack(a.id), ub = g->UsesTrack(b.id);
        if (ua && ub && g->kind == kind) return false;
        if (ua != ub) return false;
    }
    return true;
}

void DetectPinch(int64_t t) {
    float cosT = std::cos(g_Settings.pinchAngleTowards * 0.017453292f);
    float cosA = std::cos(g_Settings.pinchAngleAway * 0.017453292f);
    float cosO = std::cos(g_Settings.pinchOppositeAngle * 0.017453292f);
    for (auto i = g_Tracks.begin(); i != g_Tracks.end(); ++i) {
        for (auto j = std::next(i); j != g_Tracks.end(); ++j) {
            if (i->ended || j->ended || !PairFree(*i, *j, KIND_PINCH)) continue;
            const TouchSample* n1 = i->Latest();
            const TouchSample* n2 = j->Latest();
            float d1x = n1 ? n1->ix - i->start.ix : 0, d1y = n1 ? n1->iy - i->start.iy : 0;
            float d2x = n2 ? n2->ix - j->start.ix : 0, d2y = n2 ? n2->iy - j->start.iy : 0;
            float p2 = g_Settings.pinchDistance * g_Settings.pinchDistance;
            if (!(d1x * d1x + d1y * d1y > p2 || d2x * d2x + d2y * d2y > p2)) continue;
            float nx = n1 && n2 ? n2->ix - n1->ix : 0, ny = n1 && n2 ? n2->iy - n1->iy : 0;
            float nl = std::sqrt(nx * nx + ny * ny);
            if (nl > 0) {
                nx /= nl;
                ny /= nl;
            }
            float l1 = std::sqrt(d1x * d1x + d1y * d1y), l2 = std::sqrt(d2x * d2x + d2y * d2y);
            float k1 = l1 > 0 ? (d1x * nx + d1y * ny) / l1 : 0;
            float k2 = l2 > 0 ? -(d2x * nx + d2y * ny) / l2 : 0;
            bool towards1 = k1 > cosT, away1 = k1 < -cosA, towards2 = k2 > cosT, away2 = k2 < -cosA;
            bool ok;
            if (l1 < 0.001f && l2 >= 0.001f) ok = towards2 || away2;
            else if (l2 < 0.001f) ok = towards1 || away1;
            else ok = (d1x * d2x + d1y * d2y) / (l1 * l2) < -cosO && (towards1 || away1 || towards2 || away2);
            if (!ok) continue;
            Pinch* p = new Pinch;
            p->track1 = i->id;
            p->track2 = j->id;
            Add(p, t);
        }
    }
}

void DetectRotate(int64_t t) {
    int64_t cutoff = t - g_Settings.rotateTime;
    double needed = g_Settings.rotateAngle * kPi / 180.0;
    for (auto i = g_Tracks.begin(); i != g_Tracks.end(); ++i) {
        for (auto j = std::next(i); j != g_Tracks.end(); ++j) {
            if (i->ended || j->ended || !PairFree(*i, *j, KIND_ROTATE)) continue;
            int32_t k1 = 0, k2 = 0;
            double turn = 0, previous = 0;
            bool have = false;
            int64_t earlier = INT64_MAX;
            for (;;) {
                const TouchSample* s1 = i->Back(k1);
                const TouchSample* s2 = j->Back(k2);
                if (!s1 || !s2) break;
                earlier = std::min(s1->time, s2->time);
                if (s1->x != s2->x || s1->y != s2->y) {
                    double a = AngleOf((double)s2->ix - s1->ix, (double)s2->iy - s1->iy);
                    if (have) {
                        double next = turn + WrapAngle(previous - a);
                        if ((turn > 0 && next < 0) || (turn < 0 && next > 0)) break;
                        turn = next;
                    }
                    previous = a;
                    have = true;
                }
                if (s1->time < cutoff && s2->time < cutoff) break;
                if (s1->time > s2->time) ++k1;
                else if (s2->time > s1->time) ++k2;
                else {
                    ++k1;
                    ++k2;
                }
            }
            if (earlier <= cutoff && std::fabs(turn) > needed) {
                Rotate* r = new Rotate;
                r->track1 = i->id;
                r->track2 = j->id;
                Add(r, t);
            }
        }
    }
}

void UpdateTracks(int64_t t) {
    g_Tracks.remove_if([](const TouchTrack& tr) { return tr.ended; });
    for (TouchTrack& tr : g_Tracks) {
        if (Held(tr.device)) {
            tr.Add(t, WindowX(tr.device), WindowY(tr.device));
        } else {
            tr.ended = true;
            tr.endTime = t;
        }
    }
    for (int d = 0; d < IO_DEVICE_COUNT; ++d) {
        if (!Held(d)) continue;
        bool tracked = false;
        for (const TouchTrack& tr : g_Tracks) tracked = tracked || tr.device == d;
        if (tracked) continue;
        g_Tracks.emplace_back();
        TouchTrack& tr = g_Tracks.back();
        tr.device = d;
        tr.id = g_NextTrackId++;
        tr.Add(t, WindowX(d), WindowY(d));
        tr.start = *tr.Latest();
    }
}

void ClearQueue() {
    DsLock lock;
    for (QueuedEvent& e : g_Queue)
        if (e.map >= 0 && DsMap_Lookup(e.map)) DsMap_DestroyAt(e.map);
    g_Queue.clear();
}

void DispatchEvents() {
    for (const QueuedEvent& e : g_Queue) {
        if (g_Host.setEventData) g_Host.setEventData(e.map);
        if (g_Host.perform) g_Host.perform(e.ids, e.kind);
        if (g_Host.setEventData) g_Host.setEventData(-1);
    }
}

}  // namespace

void Gestures_SetHost(const GestureHost* host) {
    g_HasHost = host != nullptr;
    g_Host = host ? *host : GestureHost();
    g_ObjectCount = -1;
}

GestureSettings& Gestures_Settings() { return g_Settings; }

float TouchDistanceInches(int32_t dx, int32_t dy) {
    float x = (float)dx / DpiX(), y = (float)dy / DpiY();
    return std::sqrt(x * x + y * y);
}

int32_t Gesture_EventSubtype(int32_t kind, bool global) {
    if (kind < 0 || kind > GESTURE_ROTATE_END) return -1;
    return global ? 64 + kind : kind;
}

void Gestures_Stage() { Gestures_Update(Timing_Time()); }

void Gestures_Update(int64_t t) {
    if (!g_HasHost || !g_Host.newFormat) return;
    if (g_ObjectCount == -1) g_ObjectCount = g_Host.countGestureObjects ? g_Host.countGestureObjects() : 0;
    if (g_ObjectCount <= 0) return;
    ClearQueue();
    UpdateTracks(t);
    // Gestures made during the walk are updated in it too.
    for (size_t i = 0; i < g_Gestures.size(); ++i) {
        Gesture* g = g_Gestures[i].get();
        g->Update(t);
        g->lastUpdate = t;
    }
    DispatchEvents();
    g_Gestures.erase(std::remove_if(g_Gestures.begin(), g_Gestures.end(),
                                    [](const std::unique_ptr<Gesture>& g) { return g->state == -1; }),
                     g_Gestures.end());
    for (int d = 0; d < IO_DEVICE_COUNT; ++d) {
        if (!Held(d)) continue;
        bool claimed = false;
        for (const auto& g : g_Gestures) claimed = claimed || g->BelongsTo(d);
        if (claimed) continue;
        Unknown* u = new Unknown;
        u->device = d;
        u->cx = u->px = u->sx = WindowX(d);
        u->cy = u->py = u->sy = WindowY(d);
        Add(u, t);
    }
    DetectPinch(t);
    DetectRotate(t);
}

void Gestures_Clear() {
    g_Gestures.clear();
    ClearQueue();
    g_Tracks.clear();
    g_Settings = GestureSettings();
    g_ObjectCount = -1;
}

int32_t Gestures_TrackCount() { return (int32_t)g_Tracks.size(); }
int32_t Gestures_ActiveCount() { return (int32_t)g_Gestures.size(); }

namespace {

int64_t Micros(double seconds) { return (int64_t)(seconds * 1000000.0); }

BUILTIN(F_DragTime) { g_Settings.dragTime = Micros(Arg_GetReal(args, 0)); }
BUILTIN(F_DragDistance) { g_Settings.dragDistance = Arg_GetFloat(args, 0); }
BUILTIN(F_FlickSpeed) { g_Settings.flickSpeed = Arg_GetFloat(args, 0); }
BUILTIN(F_DoubleTapTime) { g_Settings.doubleTapTime = Micros(Arg_GetReal(args, 0)); }
BUILTIN(F_DoubleTapDistance) { g_Settings.doubleTapDistance = Arg_GetFloat(args, 0); }
BUILTIN(F_PinchDistance) { g_Settings.pinchDistance = Arg_GetFloat(args, 0); }
BUILTIN(F_PinchAngleTowards) { g_Settings.pinchAngleTowards = Arg_GetFloat(args, 0); }
BUILTIN(F_PinchAngleAway) { g_Settings.pinchAngleAway = Arg_GetFloat(args, 0); }
BUILTIN(F_RotateTime) { g_Settings.rotateTime = Micros(Arg_GetReal(args, 0)); }
BUILTIN(F_RotateAngle) { g_Settings.rotateAngle = Arg_GetFloat(args, 0); }
BUILTIN(F_TapCount) { g_Settings.tapCounting = Arg_GetBool(args, 0); }
BUILTIN(F_GetDragTime) { Builtin_SetReal(result, (double)g_Settings.dragTime / 1000000.0); }
BUILTIN(F_GetDoubleTapTime) { Builtin_SetReal(result, (double)g_Settings.doubleTapTime / 1000000.0); }
BUILTIN(F_GetRotateTime) { Builtin_SetReal(result, (double)g_Settings.rotateTime / 1000000.0); }
BUILTIN(F_GetDragDistance) { Builtin_SetReal(result, g_Settings.dragDistance); }
BUILTIN(F_GetFlickSpeed) { Builtin_SetReal(result, g_Settings.flickSpeed); }
BUILTIN(F_GetDoubleTapDistance) { Builtin_SetReal(result, g_Settings.doubleTapDistance); }
BUILTIN(F_GetPinchDistance) { Builtin_SetReal(result, g_Settings.pinchDistance); }
BUILTIN(F_GetPinchAngleTowards) { Builtin_SetReal(result, g_Settings.pinchAngleTowards); }
BUILTIN(F_GetPinchAngleAway) { Builtin_SetReal(result, g_Settings.pinchAngleAway); }
BUILTIN(F_GetRotateAngle) { Builtin_SetReal(result, g_Settings.rotateAngle); }
BUILTIN(F_GetTapCount) { Builtin_SetReal(result, g_Settings.tapCounting ? 1 : 0); }

}  // namespace

void Gestures_RegisterBuiltins() {
    static const BuiltinEntry kBuiltins[] = {
        {"gesture_drag_time", F_DragTime, 1},
        {"gesture_drag_distance", F_DragDistance, 1},
        {"gesture_flick_speed", F_FlickSpeed, 1},
        {"gesture_double_tap_time", F_DoubleTapTime, 1},
        {"gesture_double_tap_distance", F_DoubleTapDistance, 1},
        {"gesture_pinch_distance", F_PinchDistance, 1},
        {"gesture_pinch_angle_towards", F_PinchAngleTowards, 1},
        {"gesture_pinch_angle_away", F_PinchAngleAway, 1},
        {"gesture_rotate_time", F_RotateTime, 1},
        {"gesture_rotate_angle", F_RotateAngle, 1},
        {"gesture_tap_count", F_TapCount, 1},
        {"gesture_get_drag_time", F_GetDragTime, 0},
        {"gesture_get_double_tap_time", F_GetDoubleTapTime, 0},
        {"gesture_get_rotate_time", F_GetRotateTime, 0},
        {"gesture_get_drag_distance", F_GetDragDistance, 0},
        {"gesture_get_flick_speed", F_GetFlickSpeed, 0},
        {"gesture_get_double_tap_distance", F_GetDoubleTapDistance, 0},
        {"gesture_get_pinch_distance", F_GetPinchDistance, 0},
        {"gesture_get_pinch_angle_towards", F_GetPinchAngleTowards, 0},
        {"gesture_get_pinch_angle_away", F_GetPinchAngleAway, 0},
        {"gesture_get_rotate_angle", F_GetRotateAngle, 0},
        {"gesture_get_tap_count", F_GetTapCount, 0},
    };
    Function_AddTable(kBuiltins);
}
