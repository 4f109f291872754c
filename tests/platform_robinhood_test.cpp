// The Robin-Hood map: growth, replacement, back-shift removal and early-out lookups.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "runtime/core/RobinHoodMap.h"

namespace {
// A hash that puts every key in the bucket its value names, to build clusters by hand.
struct IdentityHash {
    uint32_t operator()(int32_t k) const { return (uint32_t)k; }
};
using ClusterMap = RobinHoodMap<int32_t, int32_t, IdentityHash>;
}  // namespace

TEST(RobinHoodMap, GrowsWhenTheCountBeforeInsertionPassesThreshold) {
    RobinHoodMap<int32_t, int32_t, IntKeyHash> m(8);
    for (int i = 1; i <= 5; ++i) m.Insert(i, i);
    EXPECT_EQ(m.Capacity(), 8);  // count 4 before the fifth insertion: not above 4
    m.Insert(6, 6);
    EXPECT_EQ(m.Capacity(), 16);
    for (int i = 1; i <= 6; ++i) ASSERT_NE(m.Lookup(i), nullptr);
}

TEST(RobinHoodMap, ReplacingAKeyKeepsTheCountAndCallsTheHook) {
    static int hookCalls;
    hookCalls = 0;
    RobinHoodMap<int32_t, int32_t, IntKeyHash> m(8, [](RobinHoodBucket<int32_t, int32_t>*) { ++hookCalls; });
    m.Insert(7, 1);
    m.Insert(7, 2);
    EXPECT_EQ(m.Count(), 1);
    EXPECT_EQ(*m.Lookup(7), 2);
    EXPECT_EQ(hookCalls, 1);
    m.Remove(7);
    EXPECT_EQ(hookCalls, 2);
    EXPECT_EQ(m.Count(), 0);
}

TEST(RobinHoodMap, RemovalShiftsTheClusterBack) {
    ClusterMap m(16);
    // Keys 1, 17 and 33 all want bucket 1; 2 wants bucket 2 and is displaced.
    for (int k : {1, 17, 33, 2}) m.Insert(k, k * 10);
    EXPECT_EQ(m.Find(1), 1);
    EXPECT_EQ(m.Find(17), 2);
    EXPECT_EQ(m.Find(33), 3);
    EXPECT_EQ(m.Find(2), 4);
    m.Remove(17);
    EXPECT_EQ(m.Find(33), 2);
    EXPECT_EQ(m.Find(2), 3);
    EXPECT_EQ(m.Buckets()[4].hash, 0u);
    EXPECT_EQ(*m.Lookup(2), 20);
    EXPECT_EQ(m.Find(17), -1);
}

TEST(RobinHoodMap, AbsentKeyStopsAtARicherResident) {
    ClusterMap m(16);
    for (int k : {1, 17, 3, 4}) m.Insert(k, 0);  // bucket 3 and 4 hold keys at home
    // 33 wants bucket 1: distance 2 at bucket 3, whose resident sits at home (0): stop.
    EXPECT_EQ(m.Find(33), -1);
}

TEST(RobinHoodMap, AgreesWithStdMapUnderRandomWork) {
    RobinHoodMap<int32_t, int32_t, IntKeyHash> m(8);
    std::map<int32_t, int32_t> ref;
    std::mt19937 rng(5);
    for (int step = 0; step < 20000; ++step) {
        int32_t k = (int32_t)(rng() % 500);
        if (rng() % 3 == 0) {
            EXPECT_EQ(m.Remove(k), ref.erase(k) == 1);
        } else {
            m.Insert(k, step);
            ref[k] = step;
        }
    }
    EXPECT_EQ(m.Count(), (int32_t)ref.size());
    for (auto& [k, v] : ref) ASSERT_EQ(*m.Lookup(k), v);
    m.Shrink(8);
    for (auto& [k, v] : ref) ASSERT_EQ(*m.Lookup(k), v);
}

TEST(RobinHoodMap, ShrinkFollowsTheMinimum) {
    RobinHoodMap<int32_t, int32_t, IntKeyHash> m(64);
    for (int i = 0; i < 3; ++i) m.Insert(i, i);
    m.Shrink(16);
    EXPECT_EQ(m.Capacity(), 16);
    m.Clear();
    EXPECT_EQ(m.Count(), 0);
    EXPECT_EQ(m.Capacity(), 16);
    EXPECT_EQ(m.Lookup(1), nullptr);
}
