// Object definitions: the object table, parents and inherited events,
// collision events reaching descendants, and the per-event object lists.
#include <gtest/gtest.h>

#include <algorithm>

#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/rooms/Object_Lists.h"
#include "runtime/datafile/GameDataFormat.h"
#include "runtime/datafile/GameHeader.h"
#include "support/GameDataFixture.h"

namespace {

using namespace DataWriter;

Object Obj(const char* name, int32_t parent = -1, std::vector<Event> events = {}) {
    Object o;
    o.name = name;
    o.parent = parent;
    o.events = std::move(events);
    return o;
}

class Objects : public GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Object_InstallLoadSteps();
    }

    // Code index of an event: which object's record defined the entry.
    int32_t Owner(int32_t object, int32_t type, int32_t subtype) {
        CEvent* e = Object_GetEvent(Object_Get(object), type, subtype);
        return e ? e->owner : -99;
    }
};

}  // namespace

TEST_F(Objects, TableHoldsEveryRecordAndTheInternalObject) {
    DataFile f;
    Object a = Obj("o_card");
    a.sprite = 12;
    a.depth = -40;
    a.solid = true;
    a.persistent = true;
    a.visible = false;
    a.mask = 3;
    Object gap;
    gap.present = false;
    f.objects = {a, gap, Obj("o_popup")};
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(Object_Count(), 4);
    EXPECT_TRUE(Object_Exists(0));
    EXPECT_FALSE(Object_Exists(1));  // an empty record slot
    EXPECT_STREQ(Object_GetName(1), "<undefined>");
    EXPECT_EQ(Object_FindByName("o_popup"), 2);
    EXPECT_EQ(Object_FindByName("o_missing"), -1);
    const ObjectDefinition* d = Object_Get(0);
    EXPECT_EQ(d->spriteIndex, 12);
    EXPECT_EQ(d->depth, -40);
    EXPECT_EQ(d->maskIndex, 3);
    EXPECT_EQ(d->flags, OBJECT_SOLID | OBJECT_PERSISTENT | OBJECT_DEFAULT_BIT | OBJECT_COLLISIONS_RESOLVED);
    EXPECT_EQ(Object_InternalIndex(), 3);
    EXPECT_STREQ(Object_GetName(3), "__QVInternalObject__3");
    EXPECT_EQ(Object_AddInternal(), 4);
    EXPECT_STREQ(Object_GetName(4), "__QVInternalObject__4");
}

TEST_F(Objects, SpriteWordsKeepTheirMarkBitApart) {
    DataFile f;
    Object marked = Obj("o_marked");
    marked.sprite = (int32_t)0x80000005u;
    Object none = Obj("o_none");
    none.sprite = -1;
    f.objects = {marked, none};
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(Object_Get(0)->spriteIndex, 5);
    EXPECT_EQ(Object_Get(1)->spriteIndex, -1);
    EXPECT_EQ(g_SpriteIndexHighBits, 0x80000000u);
}

TEST_F(Objects, PhysicsFieldsFollowTheFormatVersion) {
    struct Case {
        uint8_t version;
        bool physics;
        float friction;
    } cases[] = {{5, false, 0.2f}, {8, true, 0.2f}, {17, true, 0.75f}};
    for (const Case& c : cases) {
        DataFile f;
        f.header.formatVersion = c.version;
        Object o = Obj("o_body", -1, {{EVENT_CREATE, 0, -1}});
        o.usesPhysics = true;
        o.friction = 0.75f;
        o.vertices = {{1, 2}, {3, 4}, {5, 6}};
        f.objects = {o};
        ASSERT_TRUE(Load(f)) << (int)c.version << GameData_LastError();
        const ObjectDefinition* d = Object_Get(0);
        EXPECT_EQ(d->usesPhysics, c.physics) << (int)c.version;
        EXPECT_EQ(d->friction, c.friction) << (int)c.version;
        EXPECT_EQ(d->vertexCount, c.physics ? 3 : 0) << (int)c.version;
        if (c.physics) {
            EXPECT_EQ(d->vertices[2].y, 6.0f);
        }
        EXPECT_TRUE(Object_HasEvent(d, EVENT_CREATE, 0)) << "events follow the vertices";
        GameData_Free();
    }
}

TEST_F(Objects, ChildrenInheritTheNearestAncestorsEventsAndKeepTheirOwn) {
    Compiled({"g_create", "g_step", "p_step", "p_draw", "c_draw"});
    DataFile f;
    f.objects = {Obj("o_grand", -1, {{EVENT_CREATE, 0, 0}, {EVENT_STEP, 0, 1}}),
                 Obj("o_parent", 0, {{EVENT_STEP, 0, 2}, {EVENT_DRAW, 0, 3}}),
                 Obj("o_child", 1, {{EVENT_DRAW, 0, 4}})};
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(Owner(2, EVENT_CREATE, 0), 0);  // only the grandparent has it
    EXPECT_EQ(Owner(2, EVENT_STEP, 0), 1);    // the nearer ancestor wins
    EXPECT_EQ(Owner(2, EVENT_DRAW, 0), 2);    // its own
    EXPECT_TRUE(Object_GetOwnEvent(Object_Get(2), EVENT_DRAW, 0));
    EXPECT_FALSE(Object_GetOwnEvent(Object_Get(2), EVENT_STEP, 0));
    EXPECT_TRUE(Object_IsChildOf(Object_Get(2), 0));
    EXPECT_FALSE(Object_IsChildOf(Object_Get(2), 2));
    EXPECT_FALSE(Object_IsChildOf(Object_Get(0), 2));
    EXPECT_EQ(Object_Get(0)->children->Count(), 1);
    // The inherited entry runs the ancestor's code.
    CEvent_Execute(Object_GetEvent(Object_Get(2), EVENT_STEP, 0), nullptr, nullptr);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].entry, 2);
}

TEST_F(Objects, ParentIndicesThatNameNoObjectGiveNoParent) {
    DataFile f;
    f.objects = {Obj("o_a", 100000), Obj("o_b", -1), Obj("o_c", 77)};
    ASSERT_TRUE(Load(f));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Object_Get(i)->parent, nullptr) << i;
}

TEST_F(Objects, AParentChainThatLoopsBackIsRefused) {
    DataFile f;
    f.objects = {Obj("o_a", 2), Obj("o_b", 0), Obj("o_c", 1)};
    EXPECT_FALSE(Load(f));
    EXPECT_NE(errors().last().find("Creating a cycle in the parent relation."), std::string::npos) << errors().last();
    DataFile self;
    self.objects = {Obj("o_self", 0)};
    EXPECT_FALSE(Load(self));
}

TEST_F(Objects, CollisionEventsReachTheDescendantsOfTheirTarget) {
    Compiled({"a_hits_parent", "a_hits_child1", "b_hits_parent"});
    DataFile f;
    // 0 o_parent <- 1 o_child1 <- 3 o_grandchild;  0 <- 2 o_child2
    // 4 o_a collides with o_parent and has its own event against o_child1.
    // 5 o_b (child of o_a) inherits, 6 o_c only collides with o_parent.
    f.objects = {Obj("o_parent"),
                 Obj("o_child1", 0),
                 Obj("o_child2", 0),
                 Obj("o_grandchild", 1),
                 Obj("o_a", -1, {{EVENT_COLLISION, 0, 0}, {EVENT_COLLISION, 1, 1}}),
                 Obj("o_b", 4),
                 Obj("o_c", -1, {{EVENT_COLLISION, 0, 2}})};
    ASSERT_TRUE(Load(f));
    auto code = [](int object, int target) {
        CEvent* e = Object_GetEvent(Object_Get(object), EVENT_COLLISION, target);
        return (e && e->code) ? e->code->index : -1;
    };
    EXPECT_EQ(code(6, 0), 2);
    EXPECT_EQ(code(6, 1), 2);
    EXPECT_EQ(code(6, 2), 2);
    EXPECT_EQ(code(6, 3), 2);  // through o_child1
    EXPECT_EQ(code(4, 1), 1);  // its own event stays
    EXPECT_EQ(code(4, 2), 0);
    EXPECT_EQ(code(4, 3), 1);   // through its own event against o_child1, not through o_parent
    EXPECT_EQ(code(5, 0), 0);   // the child of o_a inherits both
    EXPECT_EQ(code(5, 1), 1);
    for (int i = 0; i < 7; ++i) EXPECT_TRUE(Object_Get(i)->flags & OBJECT_COLLISIONS_RESOLVED) << i;
}

TEST_F(Objects, AParentChangeLeavesNoEventOfTheOldParent) {
    Compiled({"e0", "e1", "e2", "e3", "e4", "e5"});
    DataFile f;
    std::vector<Event> many;
    for (int s = 0; s < 6; ++s) many.push_back({EVENT_ALARM, s, s});
    f.objects = {Obj("o_old", -1, many), Obj("o_new", -1, {{EVENT_STEP, 0, 0}}), Obj("o_child", 0, {{EVENT_ALARM, 3, 5}})};
    ASSERT_TRUE(Load(f));
    ObjectDefinition* child = Object_Get(2);
    EXPECT_EQ(child->events->Count(), 6);
    Object_RemoveInheritedEvents(child);
    child->parentIndex = 1;
    child->parent = Object_Get(1);
    Object_InheritEvents(child);
    EXPECT_EQ(child->events->Count(), 2);
    EXPECT_EQ(Owner(2, EVENT_ALARM, 3), 2);
    EXPECT_EQ(Owner(2, EVENT_STEP, 0), 1);
    EXPECT_FALSE(Object_HasEvent(child, EVENT_ALARM, 0));
}

TEST_F(Objects, EventListsHoldObjectsWithTheEventOwnOrInherited) {
    DataFile f;
    f.objects = {Obj("o_base", -1, {{EVENT_STEP, 0, -1}, {EVENT_DRAW, 77, -1}, {EVENT_DRAW, 78, -1}}),
                 Obj("o_none"), Obj("o_heir", 0, {{EVENT_KEYBOARD, 129, -1}, {EVENT_KEYBOARD, 128, -1}}),
                 Obj("o_creator", -1, {{EVENT_CREATE, 0, -1}, {EVENT_PRECREATE, 0, -1}})};
    ASSERT_TRUE(Load(f));
    Object_BuildEventLists();
    auto list = [](int type, int subtype) {
        const EventObjectList* l = Object_EventList(type, subtype);
        return std::vector<int32_t>(l->objects, l->objects + l->count);
    };
    EXPECT_EQ(list(EVENT_STEP, 0), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(list(EVENT_DRAW, 77), (std::vector<int32_t>{0, 2}));
    EXPECT_TRUE(list(EVENT_DRAW, 78).empty());        // draw subtypes stop at 77
    EXPECT_EQ(list(EVENT_KEYBOARD, 128), (std::vector<int32_t>{2}));
    EXPECT_TRUE(list(EVENT_KEYBOARD, 129).empty());   // the others at 128
    EXPECT_EQ(list(EVENT_CREATE, 0), (std::vector<int32_t>{3}));
    EXPECT_EQ(list(EVENT_PRECREATE, 0), (std::vector<int32_t>{3}));
    // Rebuilding gives the same lists, not doubled ones.
    Object_BuildEventLists();
    EXPECT_EQ(list(EVENT_STEP, 0), (std::vector<int32_t>{0, 2}));
}

TEST_F(Objects, CollisionObjectsAreMarkedAndPairsKeptOnlyWhenNeeded) {
    struct Case {
        uint64_t usage;
        bool managed;
        int pairs;
    } cases[] = {{0, false, 0}, {GameFormat::Header::UsageCollisionPairs, false, 2}, {0, true, 2}};
    for (const Case& c : cases) {
        DataFile f;
        f.header.usageFlags = c.usage;
        Object b = Obj("o_b", -1, {{EVENT_COLLISION, 0, -1}});
        b.managed = c.managed;
        f.objects = {Obj("o_a", -1, {{EVENT_COLLISION, 1, -1}}), b, Obj("o_c"),
                     Obj("o_d", -1, {{EVENT_COLLISION, 3, -1}})};
        ASSERT_TRUE(Load(f));
        testing::internal::CaptureStdout();
        Object_BuildEventLists();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(Object_Get(0)->flags & OBJECT_COLLISION_EVENTS);
        EXPECT_TRUE(Object_Get(1)->flags & OBJECT_COLLISION_EVENTS);
        EXPECT_FALSE(Object_Get(2)->flags & OBJECT_COLLISION_EVENTS);
        EXPECT_EQ(CollisionPairs_Count(), c.pairs);
        if (c.pairs) {
            EXPECT_TRUE(CollisionPairs_Contains(1, 0));  // one key for (o_a, o_b) and (o_b, o_a)
            EXPECT_TRUE(CollisionPairs_Contains(3, 3));  // against itself
        } else {
            EXPECT_NE(out.find("physobjcount=0 resizes 0 final size 0"), std::string::npos) << out;
        }
        Object_FreeEventLists();
        GameData_Free();
    }
}
