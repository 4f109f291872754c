// Lists: growth, positions, search, sort, shuffle and the ds_list_* builtins.
#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/support/DsTestKit.h"

namespace {

class DsListTest : public DsTest {
protected:
    CDS_List* NewList(int32_t* index = nullptr) {
        int32_t i = DsList_Create();
        if (index) *index = i;
        return DsList_Lookup(i);
    }
};

TEST_F(DsListTest, CapacityGrowsBySixteenThenByAnEighth) {
    CDS_List* l = NewList();
    std::vector<int32_t> capacities;
    for (int i = 0; i < 200; ++i) {
        DsVal v(i);
        l->Add(&v.v);
        if (capacities.empty() || capacities.back() != l->capacity) capacities.push_back(l->capacity);
    }
    std::vector<int32_t> expected = {16, 32, 48, 64, 80, 96, 112, 128, 144, 162, 182, 204};
    EXPECT_EQ(capacities, expected);
    EXPECT_EQ(l->count, 200);
    EXPECT_EQ(l->items[199].real, 199);
}

TEST_F(DsListTest, SetPastTheEndGrowsAndLeavesWhatTheCellsHeld) {
    CDS_List* fresh = NewList();
    DsVal x("x");
    fresh->Set(5, &x.v, nullptr);
    EXPECT_EQ(fresh->count, 6);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fresh->items[i].kind, (uint32_t)VALUE_REAL) << i;
    EXPECT_EQ(RValue_Text(&fresh->items[5]), std::string("x"));

    CDS_List* cleared = NewList();
    for (int i = 0; i < 10; ++i) {
        DsVal v(i);
        cleared->Add(&v.v);
    }
    cleared->Clear();
    cleared->Set(12, &x.v, nullptr);
    EXPECT_EQ(cleared->count, 13);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(cleared->items[i].kind, (uint32_t)VALUE_UNDEFINED) << i;
    EXPECT_EQ(cleared->items[10].kind, (uint32_t)VALUE_REAL);
    EXPECT_EQ(cleared->items[11].kind, (uint32_t)VALUE_REAL);
}

TEST_F(DsListTest, PositionEdges) {
    DsVal list = Call("ds_list_create");
    Call("ds_list_add", {list, "only"});
    Call("ds_list_delete", {list, 1});
    EXPECT_EQ(Call("ds_list_size", {list}).real(), 1);
    Call("ds_list_delete", {list, 0});
    EXPECT_EQ(Call("ds_list_size", {list}).real(), 0);

    Call("ds_list_add", {list, 1, 2});
    Call("ds_list_insert", {list, 2, 3});   // at the size: appends
    Call("ds_list_insert", {list, 4, 9});   // past the size: nothing
    Call("ds_list_insert", {list, -1, 9});  // negative: nothing
    Call("ds_list_insert", {list, 0, 0});
    Call("ds_list_replace", {list, 4, 9});  // outside: nothing
    Call("ds_list_replace", {list, 1, 10});
    EXPECT_EQ(Numbers(DsList_Lookup((int32_t)list.real())), (std::vector<double>{0, 10, 2, 3}));

    for (double position : {-1.0, 4.0})
        EXPECT_EQ(Call("ds_list_find_value", {list, position}).kind(), (uint32_t)VALUE_UNDEFINED) << position;
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DsListTest, FindUsesTheContainerPrecision) {
    DsVal list = Call("ds_list_create");
    Call("ds_list_add", {list, "a", 0.500000001, 0.5});
    EXPECT_EQ(Call("ds_list_find_index", {list, 0.5}).real(), 1);
    EXPECT_EQ(Call("ds_list_find_index", {list, 0.5001}).real(), -1);
    EXPECT_EQ(Call("ds_list_find_index", {list, "a"}).real(), 0);
}

TEST_F(DsListTest, SortOrdersNumbersAndStringsBothWays) {
    DsVal list = Call("ds_list_create");
    Call("ds_list_add", {list, 3, 1, 2, 1});
    Call("ds_list_sort", {list, DsVal::Raw(RValue_Bool(true))});
    EXPECT_EQ(Numbers(DsList_Lookup((int32_t)list.real())), (std::vector<double>{1, 1, 2, 3}));
    Call("ds_list_sort", {list, DsVal::Raw(RValue_Bool(false))});
    EXPECT_EQ(Numbers(DsList_Lookup((int32_t)list.real())), (std::vector<double>{3, 2, 1, 1}));

    DsVal words = Call("ds_list_create");
    Call("ds_list_add", {words, "pear", "apple", "fig"});
    Call("ds_list_sort", {words, 1});
    EXPECT_EQ(Call("ds_list_find_value", {words, 0}).str(), "apple");
    EXPECT_EQ(Call("ds_list_find_value", {words, 2}).str(), "pear");
}

// Undefined, NaN, arrays and near-equal numbers give no consistent order;
// the sort still ends with every value present exactly once.
TEST_F(DsListTest, SortSurvivesComparisonsThatAreNoOrder) {
    CDS_List* l = NewList();
    std::vector<DsVal> values;
    for (int i = 0; i < 300; ++i) {
        switch (i % 6) {
        case 0: values.emplace_back(DsVal()); break;
        case 1: values.emplace_back(std::numeric_limits<double>::quiet_NaN()); break;
        case 2: values.emplace_back(DsVal::Array({i})); break;
        case 3: values.emplace_back((double)(i % 7) + 1e-9 * i); break;
        case 4: values.emplace_back(std::to_string(i).c_str()); break;
        default: values.emplace_back(DsVal::Raw(RValue_Int32(i))); break;
        }
        l->Add(&values.back().v);
    }
    for (bool ascending : {true, false}) {
        l->Sort(ascending);
        ASSERT_EQ(l->count, 300);
        std::vector<const void*> seenArrays;
        int undefinedCount = 0, nanCount = 0;
        for (int32_t i = 0; i < l->count; ++i) {
            const RValue& v = l->items[i];
            if (RValue_Kind(v) == VALUE_UNDEFINED) ++undefinedCount;
            if (RValue_Kind(v) == VALUE_REAL && std::isnan(v.real)) ++nanCount;
            if (RValue_Kind(v) == VALUE_ARRAY) seenArrays.push_back(v.arr);
        }
        std::sort(seenArrays.begin(), seenArrays.end());
        EXPECT_EQ(std::unique(seenArrays.begin(), seenArrays.end()), seenArrays.end());
        EXPECT_EQ(seenArrays.size(), 50u);
        EXPECT_EQ(undefinedCount, 50);
        EXPECT_EQ(nanCount, 50);
    }
    std::vector<RefDynamicArrayOfRValue*> arrays;
    for (DsVal& v : values)
        if (v.kind() == VALUE_ARRAY) arrays.push_back(v.v.arr);
    l->Clear();
    values.clear();
    for (RefDynamicArrayOfRValue* a : arrays) delete a;
}

TEST_F(DsListTest, ShuffleDrawsSixteenNumbersPerValue) {
    for (int n : {0, 1, 5}) {
        CDS_List* l = NewList();
        for (int i = 0; i < n; ++i) {
            DsVal v(i);
            l->Add(&v.v);
        }
        Random_SetSeed(7);
        l->Shuffle();
        uint32_t after = Random_Next();
        Random_SetSeed(7);
        for (int i = 0; i < 16 * n; ++i) Random_Next();
        EXPECT_EQ(after, Random_Next()) << n;
        if (n == 1) {
            EXPECT_EQ(l->items[0].real, 0);
        }
    }
}

TEST_F(DsListTest, SeededShuffleRepeatsExactly) {
    auto dealt = [](uint32_t seed) {
        DsVal list = Call("ds_list_create");
        for (int i = 0; i < 20; ++i) Call("ds_list_add", {list, i});
        Random_SetSeed(seed);
        Call("ds_list_shuffle", {list});
        return Numbers(DsList_Lookup((int32_t)list.real()));
    };
    std::vector<double> first = dealt(1234);
    EXPECT_EQ(dealt(1234), first);
    EXPECT_NE(dealt(4321), first);
    std::vector<double> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(sorted[(size_t)i], i);
}

TEST_F(DsListTest, AddAppendsEveryValueAndNeedsOne) {
    DsVal list = Call("ds_list_create");
    Call("ds_list_add", {list, "a", "b", "c"});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Call("ds_list_find_value", {list, i}).str(), std::string(1, (char)('a' + i)));
    Call("ds_list_add", {list});
    EXPECT_EQ(LastError(), kNoIndex);
    EXPECT_EQ(Call("ds_list_size", {list}).real(), 3);
}

TEST_F(DsListTest, MarksAreSetQueriedAndNeverHandedOut) {
    DsVal list = Call("ds_list_create");
    Call("ds_list_add", {list, 4});
    EXPECT_EQ(Call("ds_list_mark_as_map", {list, 0}).word(), (uint32_t)VALUE_REAL);
    EXPECT_EQ(Call("ds_list_mark_as_map", {list, 1}).real(), -1);
    DsVal isMap = Call("ds_list_is_map", {list, 0});
    EXPECT_EQ(isMap.kind(), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(isMap.real(), 1);
    EXPECT_EQ(Call("ds_list_is_list", {list, 0}).real(), 0);
    EXPECT_EQ(Call("ds_list_is_list", {list, 1}).kind(), (uint32_t)VALUE_UNDEFINED);
    DsVal found = Call("ds_list_find_value", {list, 0});
    EXPECT_EQ(found.word(), (uint32_t)VALUE_REAL);
    EXPECT_EQ(found.real(), 4);
}

TEST_F(DsListTest, SetFormsAndTheirNegativePositions) {
    DsVal list = Call("ds_list_create");
    Call("ds_list_set", {list, 5, "x"});
    EXPECT_EQ(Call("ds_list_size", {list}).real(), 6);

    Call("ds_list_set", {list, -1, "y"});
    EXPECT_TRUE(Errors().empty());
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0], "debug: LIST " + std::to_string((int)list.real()) + " index is negative (-1)\n");

    EXPECT_EQ(Call("ds_list_set_post", {list, 5, "z"}).str(), "x");
    EXPECT_EQ(Call("ds_list_set_post", {list, 7, "w"}).real(), 0) << "a grown cell held 0";
    EXPECT_EQ(Call("ds_list_set_pre", {list, 0, "p"}).str(), "p");

    DsVal post = Call("ds_list_set_post", {list, -2, "q"});
    EXPECT_EQ(LastError(), "DS_LIST index is negative (-2)\n");
    EXPECT_EQ(post.kind(), (uint32_t)VALUE_UNDEFINED);
    Errors().clear();
    EXPECT_EQ(Call("ds_list_set_pre", {list, -3, "r"}).str(), "r");
    EXPECT_EQ(LastError(), "DS_LIST index is negative (-3)\n");
    EXPECT_EQ(Call("ds_list_size", {list}).real(), 8);
}

TEST_F(DsListTest, BadIndicesRaiseAndLeaveTheirPresets) {
    DsVal list = Call("ds_list_create");
    Call("ds_list_destroy", {list});
    Call("ds_list_destroy", {list});  // an emptied slot inside the table: nothing
    EXPECT_TRUE(Errors().empty());

    Call("ds_list_destroy", {-1});
    EXPECT_EQ(LastError(), kNoIndex);
    Errors().clear();

    DsVal size = Call("ds_list_size", {list});
    EXPECT_EQ(size.kind(), (uint32_t)VALUE_REAL);
    EXPECT_EQ(size.real(), 0);
    EXPECT_EQ(Call("ds_list_mark_as_list", {list, 0}).real(), -1);
    EXPECT_EQ(Call("ds_list_find_value", {list, 0}).kind(), (uint32_t)VALUE_UNDEFINED);
    DsVal other = Call("ds_list_create");
    Call("ds_list_copy", {other, 99});
    EXPECT_EQ(Errors().size(), 4u);
    for (const std::string& e : Errors()) EXPECT_EQ(e, kNoIndex);
}

TEST_F(DsListTest, CopyTakesValuesAndMarksAndCopyOntoItselfKeepsThem) {
    DsVal src = Call("ds_list_create");
    DsVal nested = Call("ds_map_create");
    Call("ds_list_add", {src, "s", nested});
    Call("ds_list_mark_as_map", {src, 1});
    DsVal dst = Call("ds_list_create");
    Call("ds_list_add", {dst, 1, 2, 3});
    Call("ds_list_copy", {dst, src});
    EXPECT_EQ(Call("ds_list_size", {dst}).real(), 2);
    EXPECT_EQ(Call("ds_list_find_value", {dst, 0}).str(), "s");
    EXPECT_EQ(Call("ds_list_is_map", {dst, 1}).real(), 1);

    Call("ds_list_copy", {src, src});
    EXPECT_EQ(Call("ds_list_find_value", {src, 0}).str(), "s");

    // Both lists mark the map: the first destroy takes it, the second finds it gone.
    Call("ds_list_destroy", {dst});
    EXPECT_EQ(Call("ds_exists", {nested, DS_KIND_MAP}).real(), 0);
    Call("ds_list_destroy", {src});
    EXPECT_TRUE(Errors().empty());
}

TEST_F(DsListTest, StringsAreReleasedByDeleteClearAndDestroy) {
    int64_t before = SharedString_LiveCount();
    DsVal list = Call("ds_list_create");
    for (int i = 0; i < 40; ++i) {
        DsVal text(("item" + std::to_string(i)).c_str());
        Call("ds_list_add", {list, text});
    }
    Call("ds_list_delete", {list, 3});
    Call("ds_list_insert", {list, 0, "front"});
    Call("ds_list_set", {list, 50, "far"});
    Call("ds_list_sort", {list, 1});
    Call("ds_list_shuffle", {list});
    Call("ds_list_clear", {list});
    Call("ds_list_add", {list, "again"});
    Call("ds_list_destroy", {list});
    EXPECT_EQ(SharedString_LiveCount(), before);
}

}  // namespace
