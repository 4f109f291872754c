// Collision stage and queries with 10,000 moving instances, each beside a
// brute-force reference that tests every instance (or every pair).
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "runtime/rooms/CollisionQuery.h"
#include "tests/room_collision_world.h"

namespace {

constexpr int kInstances = 10000;
constexpr float kRoom = 4000;

struct BenchRoom {
    CollisionWorldKit kit;
    int32_t hunter = 0, prey = 0, wall = 0, idle = 0;
    std::vector<CInstance*> all;
    std::mt19937 rng{1234};

    BenchRoom() {
        kit.Start();
        CollisionWorldKit::BoxSprite(0, 16, 16, 8, 8);
        CollisionWorldKit::BoxSprite(1, 24, 24);
        hunter = CollisionWorldKit::AddObject(0);
        prey = CollisionWorldKit::AddObject(0);
        wall = CollisionWorldKit::AddObject(1, true);
        idle = CollisionWorldKit::AddObject(0);
        CollisionWorldKit::AddCollisionEvent(hunter, prey);
        CollisionWorldKit::AddCollisionEvent(hunter, wall);
        Collision_RebuildTree(true);
        std::uniform_real_distribution<float> pos(0, kRoom), speed(-3, 3);
        const int32_t objects[] = {hunter, prey, prey, idle, hunter, idle, idle, prey, idle, wall};
        for (int i = 0; i < kInstances; ++i) {
            int32_t obj = objects[i % 10];
            CInstance* inst = kit.Add(obj, pos(rng), pos(rng));
            if (obj != wall) {
                Instance_SetHSpeed(inst, speed(rng));
                Instance_SetVSpeed(inst, speed(rng));
            }
            all.push_back(inst);
        }
        Collision_FlushDirty();
    }
    ~BenchRoom() { kit.Stop(); }

    // The motion stage: every mover steps and turns at the room's edges.
    void Move() {
        for (CInstance* i : all) {
            if (i->hspeed == 0 && i->vspeed == 0) continue;
            i->xprevious = i->x;
            i->yprevious = i->y;
            float nx = i->x + i->hspeed, ny = i->y + i->vspeed;
            if (nx < 0 || nx > kRoom) Instance_SetHSpeed(i, -i->hspeed);
            if (ny < 0 || ny > kRoom) Instance_SetVSpeed(i, -i->vspeed);
            Instance_SetPosition(i, nx, ny);
        }
    }
};

int64_t g_Events = 0;
void CountEvent(CInstance*, CInstance*, int32_t) { ++g_Events; }

void BM_CollisionStage(benchmark::State& state) {
    BenchRoom room;
    g_Events = 0;
    for (auto _ : state) {
        room.Move();
        Event_ProcessCollisionEvents(&CountEvent);
    }
    state.counters["events/frame"] = benchmark::Counter((double)g_Events / (double)state.iterations());
}
BENCHMARK(BM_CollisionStage)->Unit(benchmark::kMillisecond);

// Every pair of instances whose objects have an event, tested directly.
void BM_CollisionStageBruteForce(benchmark::State& state) {
    BenchRoom room;
    g_Events = 0;
    for (auto _ : state) {
        room.Move();
        for (CInstance* i : room.all)
            if (i->instanceFlags & INSTANCE_BBOX_DIRTY) Instance_ComputeBoundingBox(i, false);
        const size_t n = room.all.size();
        for (size_t a = 0; a < n; ++a) {
            CInstance* c = room.all[a];
            if (c->objectIndex != room.hunter) continue;
            for (size_t b = 0; b < n; ++b) {
                CInstance* e = room.all[b];
                if (e->objectIndex == room.prey || e->objectIndex == room.wall)
                    if (Instance_CollidesWithInstance(c, e, false)) ++g_Events;
            }
        }
    }
    state.counters["events/frame"] = benchmark::Counter((double)g_Events / (double)state.iterations());
}
BENCHMARK(BM_CollisionStageBruteForce)->Unit(benchmark::kMillisecond)->Iterations(5);

// 1,000 rectangle queries per frame against one object's instances.
void BM_QueryRectangle(benchmark::State& state) {
    BenchRoom room;
    const bool brute = state.range(0) != 0;
    std::uniform_real_distribution<float> pos(0, kRoom);
    int64_t found = 0;
    for (auto _ : state) {
        room.Move();
        for (int q = 0; q < 1000; ++q) {
            float x = pos(room.rng), y = pos(room.rng);
            if (!brute) {
                found += Collision_Rectangle(nullptr, x, y, x + 40, y + 40, room.prey, false, false, nullptr) != nullptr;
                continue;
            }
            for (CInstance* i : room.all)
                if (i->objectIndex == room.prey && Instance_CollidesWithRect(i, x, y, x + 40, y + 40, false)) {
                    ++found;
                    break;
                }
        }
    }
    state.counters["hits/frame"] = benchmark::Counter((double)found / (double)state.iterations());
}
BENCHMARK(BM_QueryRectangle)->Arg(0)->Arg(1)->ArgName("brute")->Unit(benchmark::kMillisecond);

// 1,000 place_free tests per frame by moving instances.
void BM_PlaceFree(benchmark::State& state) {
    BenchRoom room;
    const bool brute = state.range(0) != 0;
    int64_t blocked = 0;
    for (auto _ : state) {
        room.Move();
        for (int q = 0; q < 1000; ++q) {
            CInstance* self = room.all[(size_t)(q * 7) % room.all.size()];
            const float x = self->x + self->hspeed, y = self->y + self->vspeed;
            if (!brute) {
                blocked += !Instance_PlaceFree(self, x, y);
                continue;
            }
            const float ox = self->x, oy = self->y;
            Instance_SetPosition(self, x, y);
            for (CInstance* i : room.all)
                if ((i->instanceFlags & INSTANCE_SOLID) && Instance_CollidesWithInstance(self, i, true)) {
                    ++blocked;
                    break;
                }
            Instance_SetPosition(self, ox, oy);
        }
    }
    state.counters["blocked/frame"] = benchmark::Counter((double)blocked / (double)state.iterations());
}
BENCHMARK(BM_PlaceFree)->Arg(0)->Arg(1)->ArgName("brute")->Unit(benchmark::kMillisecond);

// 1,000 line queries per frame against every instance.
void BM_QueryLine(benchmark::State& state) {
    BenchRoom room;
    const bool brute = state.range(0) != 0;
    std::uniform_real_distribution<float> pos(0, kRoom), len(-200, 200);
    int64_t found = 0;
    for (auto _ : state) {
        room.Move();
        for (int q = 0; q < 1000; ++q) {
            float x = pos(room.rng), y = pos(room.rng), x2 = x + len(room.rng), y2 = y + len(room.rng);
            if (!brute) {
                found += Collision_Line(nullptr, x, y, x2, y2, COLLISION_TARGET_ALL, false, false, nullptr) != nullptr;
                continue;
            }
            for (CInstance* i : room.all)
                if (Instance_CollidesWithLine(i, x, y, x2, y2, false)) {
                    ++found;
                    break;
                }
        }
    }
    state.counters["hits/frame"] = benchmark::Counter((double)found / (double)state.iterations());
}
BENCHMARK(BM_QueryLine)->Arg(0)->Arg(1)->ArgName("brute")->Unit(benchmark::kMillisecond);

}  // namespace
