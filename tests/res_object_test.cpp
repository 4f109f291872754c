// Object builtins: queries and setters of object definitions, ancestry with
// cycles refused, re-parenting with event inheritance, and deletion.
#include <gtest/gtest.h>

#include "runtime/builtins/Function_Object.h"
#include "runtime/builtins/Function_Resource.h"
#include "runtime/rooms/ObjectDefinition.h"
#include "runtime/rooms/ObjectTable.h"
#include "runtime/builtins/BuiltinsUpcalls.h"
#include "support/ErrorCapture.h"
#include "support/GameDataFixture.h"
#include "support/ValueCall.h"

namespace {

using namespace DataWriter;

class ResObject : public GameDataTest {
protected:
    // o_base (0, a Step event) <- o_mid (1) <- o_leaf (2); o_lone (3) with the
    // stored parent -100.
    void SetUp() override {
        GameDataTest::SetUp();
        Object_InstallLoadSteps();
        g_BuiltinsUpcalls = BuiltinsUpcalls();
        Compiled({"kiv_Object_o_base_Step_0"});
        DataFile f;
        f.objects.resize(4);
        const char* names[] = {"o_base", "o_mid", "o_leaf", "o_lone"};
        for (int i = 0; i < 4; ++i) f.objects[(size_t)i].name = names[i];
        f.objects[0].events = {{EVENT_STEP, 0, 0}};
        f.objects[0].sprite = 4;
        f.objects[0].solid = true;
        f.objects[1].parent = 0;
        f.objects[2].parent = 1;
        f.objects[3].parent = -100;
        ASSERT_TRUE(Load(f));
        FunctionObject_RegisterBuiltins();
    }
    static double Is(int object, int ancestor) {
        return Call("object_is_ancestor", {Val(object), Val(ancestor)}).real();
    }
    static double Parent(int object) { return Call("object_get_parent", {Val(object)}).real(); }
    static bool Steps(int object) { return Object_HasEvent(Object_Get(object), EVENT_STEP, 0); }
};

}  // namespace

TEST_F(ResObject, QueriesAndSettersWithMissingObjects) {
    EXPECT_EQ(Call("object_get_name", {Val(2)}).str(), "o_leaf");
    EXPECT_EQ(Call("object_get_name", {Val(99)}).str(), "<undefined>");
    EXPECT_EQ(Call("object_exists", {Val(3)}).real(), 1);
    EXPECT_EQ(Call("object_exists", {Val(99)}).real(), 0);
    EXPECT_EQ(Call("object_get_sprite", {Val(0)}).real(), 4);
    EXPECT_EQ(Call("object_get_sprite", {Val(99)}).real(), -1);
    EXPECT_EQ(Call("object_get_mask", {Val(99)}).real(), -1);
    EXPECT_EQ(Call("object_get_solid", {Val(0)}).real(), 1);
    EXPECT_EQ(Parent(2), 1);
    EXPECT_EQ(Parent(3), -100);  // as stored
    EXPECT_EQ(Parent(99), -1);

    Call("object_set_solid", {Val(0), Val::Bool(false)});
    Call("object_set_visible", {Val(0), Val(0)});
    Call("object_set_persistent", {Val(0), Val(1)});
    Call("object_set_sprite", {Val(0), Val(77)});  // stored unchecked
    Call("object_set_mask", {Val(0), Val(3)});
    EXPECT_EQ(Call("object_get_solid", {Val(0)}).real(), 0);
    EXPECT_EQ(Call("object_get_visible", {Val(0)}).real(), 0);
    EXPECT_EQ(Call("object_get_persistent", {Val(0)}).real(), 1);
    EXPECT_EQ(Call("object_get_sprite", {Val(0)}).real(), 77);
    EXPECT_EQ(Call("object_get_mask", {Val(0)}).real(), 3);
    EXPECT_EQ(Call("object_get_physics", {Val(0)}).real(), 0);

    Call("object_set_solid", {Val(99), Val(1)});
    EXPECT_EQ(Call("object_get_solid", {Val(99)}).real(), 0);
    EXPECT_EQ(Call("object_add").real(), -1);  // no object table hook here
    Call("object_event_add", {Val(0), Val(3), Val(0), Val(0)});
    Call("object_event_clear", {Val(0), Val(3), Val(0)});
    EXPECT_TRUE(Steps(0));  // compiled code keeps running
}

TEST_F(ResObject, AncestryFollowsTheChainAndEndsOnLoops) {
    struct Case {
        int object, ancestor;
        double expected;
    } cases[] = {{2, 1, 1}, {2, 0, 1}, {1, 0, 1}, {0, 2, 0}, {2, 2, 0}, {3, 0, 0}, {3, -100, 1}, {99, 0, 0}};
    for (const Case& c : cases) EXPECT_EQ(Is(c.object, c.ancestor), c.expected) << c.object << " " << c.ancestor;

    // A loop made behind the builtins' back: every walk still ends.
    Object_Get(0)->parentIndex = 2;
    EXPECT_EQ(Is(0, 3), 0);
    EXPECT_EQ(Is(0, 0), 1);  // the chain leads back to the object itself
    EXPECT_EQ(Is(1, 1), 1);
}

TEST_F(ResObject, SetParentRefusesCyclesAndMissingParents) {
    ErrorCapture errors;
    Call("object_set_parent", {Val(0), Val(2)});
    EXPECT_EQ(errors.last(), "Creating a cycle in the parent relation.");
    EXPECT_EQ(Parent(0), -1);
    EXPECT_EQ(Parent(2), 1);
    EXPECT_EQ(Is(0, 2), 0);
    EXPECT_TRUE(Steps(2));  // inheritance untouched

    Call("object_set_parent", {Val(3), Val(50)});
    EXPECT_EQ(errors.last(), "Setting a non-existing parent.");
    EXPECT_EQ(Parent(3), -100);
    EXPECT_EQ(errors.messages().size(), 2u);
    Call("object_set_parent", {Val(2), Val(2)});  // itself: nothing
    EXPECT_EQ(Parent(2), 1);
}

TEST_F(ResObject, SetParentMovesInheritedEventsAlongTheTree) {
    ASSERT_TRUE(Steps(1) && Steps(2));
    EXPECT_FALSE(Steps(3));
    Call("object_set_parent", {Val(1), Val(-5)});
    EXPECT_EQ(Parent(1), -1);
    EXPECT_FALSE(Steps(1));
    EXPECT_FALSE(Steps(2));  // the descendant loses what came through o_mid
    EXPECT_EQ(Is(2, 0), 0);

    Call("object_set_parent", {Val(3), Val(0)});
    EXPECT_EQ(Parent(3), 0);
    EXPECT_TRUE(Steps(3));
    EXPECT_EQ(Is(3, 0), 1);
    Call("object_set_parent", {Val(1), Val(3)});
    EXPECT_TRUE(Steps(2));  // o_leaf <- o_mid <- o_lone <- o_base
    EXPECT_EQ(Is(2, 0), 1);
}

TEST_F(ResObject, DeleteLetsDescendantsGoOfItsEvents) {
    ErrorCapture errors;
    EXPECT_EQ(Call("object_delete", {Val(99)}).real(), 0);
    EXPECT_EQ(errors.last(), "Trying to delete non-existing object.");
    EXPECT_EQ(Call("object_delete", {Val(0)}).real(), 1);
    EXPECT_EQ(Call("object_exists", {Val(0)}).real(), 0);
    // o_base's Step event is gone from the objects that inherited it.
    EXPECT_FALSE(Steps(1));
    EXPECT_FALSE(Steps(2));
}
