// Maps: key identity and hashing, iteration order, the index of large maps,
// and the ds_map_* builtins.
#include <algorithm>
#include <map>
#include <utility>

#include "tests/support/DsTestKit.h"

namespace {

class DsMapTest : public DsTest {
protected:
    static std::vector<std::string> Keys(const DsVal& map) {
        std::vector<std::string> out;
        for (DsVal k = Call("ds_map_find_first", {map}); k.kind() != VALUE_UNDEFINED;
             k = Call("ds_map_find_next", {map, k}))
            out.push_back(RValue_ToText(&k.v));
        return out;
    }
    // Both maps' save texts, which list every entry in iteration order.
    static void ExpectSameText(const CDS_Map& map, const CDS_Map& want) {
        char* written = map.WriteString();
        char* wanted = want.WriteString();
        EXPECT_STREQ(written, wanted);
        MemoryManager_Free(written);
        MemoryManager_Free(wanted);
    }
};

TEST_F(DsMapTest, HashesAreTheCrcOfTheKeysBytesAndOfTheNumberOtherScalarsStandFor) {
    struct Case {
        DsVal key;
        uint32_t hash;
    } cases[] = {
        {DsVal("a"), 0x174841BCu},
        {DsVal("b"), 0x8E411006u},
        {DsVal(1.0), 0x3807EC16u},
        {DsVal(2.0), 0xEC016106u},
        {DsVal::Raw(RValue_Int32(1)), 0x3807EC16u},
        {DsVal::Raw(RValue_Int64(1)), 0x3807EC16u},
        {DsVal::Raw(RValue_Bool(true)), 0x3807EC16u},
        {DsVal(), 0u},
    };
    for (const Case& c : cases) EXPECT_EQ(DsValue_Hash(&c.key.v), c.hash) << RValue_ToText(&c.key.v);
}

TEST_F(DsMapTest, OneNumberOneKeyWhateverItsKind) {
    DsVal map = Call("ds_map_create");
    EXPECT_EQ(Call("ds_map_add", {map, DsVal::Raw(RValue_Int32(1)), "int"}).real(), 1);
    EXPECT_EQ(Call("ds_map_add", {map, 1.0, "real"}).real(), 0);
    EXPECT_EQ(Call("ds_map_add", {map, DsVal::Raw(RValue_Bool(true)), "bool"}).real(), 0);
    EXPECT_EQ(Call("ds_map_add", {map, DsVal::Raw(RValue_Int64(1)), "int64"}).real(), 0);
    EXPECT_EQ(Call("ds_map_find_value", {map, 1}).str(), "int");

    Call("ds_map_set", {map, 1.0, "set"});
    EXPECT_EQ(Call("ds_map_size", {map}).real(), 1);
    DsVal key = Call("ds_map_find_first", {map});
    EXPECT_EQ(key.kind(), (uint32_t)VALUE_REAL) << "the key takes the form last set";
    EXPECT_EQ(Call("ds_map_find_value", {map, DsVal::Raw(RValue_Int32(1))}).str(), "set");
}

TEST_F(DsMapTest, AddKeepsSetReplacesReplaceReports) {
    DsVal map = Call("ds_map_create");
    Call("ds_map_add", {map, "a", 1});
    Call("ds_map_add", {map, "a", 2});
    EXPECT_EQ(Call("ds_map_find_value", {map, "a"}).real(), 1);
    Call("ds_map_set", {map, "a", 2});
    EXPECT_EQ(Call("ds_map_find_value", {map, "a"}).real(), 2);
    EXPECT_EQ(Call("ds_map_replace", {map, "a", 3}).real(), 1);
    EXPECT_EQ(Call("ds_map_replace", {map, "b", 4}).real(), 0);
    EXPECT_EQ(Call("ds_map_find_value", {map, "b"}).real(), 4);

    EXPECT_EQ(Call("ds_map_set_post", {map, "c", 5}).real(), 5);
    EXPECT_EQ(Call("ds_map_set_post", {map, "c", 6}).real(), 5);
    EXPECT_EQ(Call("ds_map_set_pre", {map, "c", 7}).real(), 7);
    EXPECT_EQ(Call("ds_map_set_pre", {-1, "c", 8}).real(), 8) << "returned even for a bad map";
    EXPECT_EQ(LastError(), kNoIndex);
}

TEST_F(DsMapTest, IterationFollowsBucketsThenInsertion) {
    DsVal map = Call("ds_map_create");
    for (DsVal k : {DsVal("a"), DsVal("b"), DsVal(1.0), DsVal(2.0)}) Call("ds_map_set", {map, k, 0});
    // "a" bucket 188, "b" 6, 1.0 22, 2.0 6 (after "b").
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"b", "2", "1", "a"}));
    EXPECT_EQ(Call("ds_map_find_last", {map}).str(), "a");
    EXPECT_EQ(Call("ds_map_find_previous", {map, 1.0}).real(), 2);

    for (auto c : {std::make_pair("ds_map_find_next", DsVal("a")), std::make_pair("ds_map_find_previous", DsVal("b")),
                   std::make_pair("ds_map_find_next", DsVal("zz")), std::make_pair("ds_map_find_previous", DsVal("zz"))})
        EXPECT_EQ(Call(c.first, {map, c.second}).kind(), (uint32_t)VALUE_UNDEFINED) << c.first;

    // Deleting the first of a shared bucket leaves the second in place.
    Call("ds_map_delete", {map, "b"});
    EXPECT_EQ(Keys(map), (std::vector<std::string>{"2", "1", "a"}));

    DsVal keys = Call("ds_map_keys_to_array", {map});
    ASSERT_EQ(keys.kind(), (uint32_t)VALUE_ARRAY);
    ASSERT_EQ(keys.v.arr->length, 3);
    EXPECT_EQ(keys.v.arr->elements[0].real, 2);
    EXPECT_EQ(RValue_Text(&keys.v.arr->elements[2]), std::string("a"));
    delete keys.v.arr;
    keys.v = RValue_Undefined();
}

// A large map answers through its index of hash runs; the answers and the
// order must stay those of the chains.
TEST_F(DsMapTest, LargeMapsKeepChainAnswersAndOrder) {
    int32_t index = DsMap_CreateIndex(0);
    CDS_Map* m = DsMap_Lookup(index);
    std::vector<std::pair<uint32_t, int>> inserted;  // (bucket, key) in insertion order
    for (int i = 0; i < 3000; ++i) {
        DsVal k(i * 3 + 0.5), v(i);
        ASSERT_TRUE(m->Add(&k.v, &v.v));
        inserted.push_back({DsValue_Hash(&k.v) & 255u, i});
    }
    ASSERT_TRUE(m->Indexed());
    for (int i = 0; i < 3000; i += 2) {
        DsVal k(i * 3 + 0.5);
        m->Delete(&k.v);
    }
    for (int i = 0; i < 3000; ++i) {
        DsVal k(i * 3 + 0.5 + 1e-10);  // equal within the precision, but another hash: absent
        EXPECT_FALSE(m->Exists(&k.v));
        DsVal exact(i * 3 + 0.5);
        EXPECT_EQ(m->Exists(&exact.v), i % 2 == 1) << i;
    }
    std::stable_sort(inserted.begin(), inserted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<int> expected, actual;
    for (const auto& e : inserted)
        if (e.second % 2 == 1) expected.push_back(e.second);
    for (DsHashNode* n = m->FirstNode(); n; n = m->NextNode(n)) actual.push_back((int)n->value.real);
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(m->Size(), 1500);
}

TEST_F(DsMapTest, KeysWithoutIdentityAreRefusedBySet) {
    DsVal map = Call("ds_map_create");
    Call("ds_map_set", {map, DsVal(), "undefined"});
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Call("ds_map_find_value", {map, DsVal()}).str(), "undefined");
    for (RValue bad : {RValue_Unset(), RValue_Null()}) {
        Errors().clear();
        Call("ds_map_set", {map, DsVal::Raw(bad), 1});
        EXPECT_EQ(LastError(), "Illegal key type for ds_map");
    }
}

TEST_F(DsMapTest, NestedFormsCheckTheirIndices) {
    DsVal map = Call("ds_map_create");
    DsVal list = Call("ds_list_create");
    DsVal list32 = DsVal::Raw(RValue_Int32((int32_t)list.real()));

    EXPECT_EQ(Call("ds_map_add_list", {map, "l", list}).real(), 1);
    EXPECT_EQ(Call("ds_map_is_list", {map, "l"}).real(), 1);
    EXPECT_EQ(Call("ds_map_is_map", {map, "l"}).real(), 0);
    EXPECT_EQ(Call("ds_map_find_value", {map, "l"}).word(), (uint32_t)VALUE_REAL);
    EXPECT_EQ(Call("ds_map_is_list", {map, "nothing"}).kind(), (uint32_t)VALUE_UNDEFINED);

    EXPECT_EQ(Call("ds_map_add_list", {map, "l32", list32}).real(), 0);
    EXPECT_EQ(LastError(), "Invalid list index for value");
    EXPECT_EQ(Call("ds_map_replace_list", {map, "l32", list32}).real(), 0);
    EXPECT_EQ(Call("ds_map_is_list", {map, "l32"}).real(), 1);
    Errors().clear();

    Call("ds_map_replace_map", {map, "self", map});
    EXPECT_EQ(LastError(), "Unable to use same map for replace");
    Call("ds_map_replace_map", {map, "m", 77});
    EXPECT_EQ(LastError(), "Invalid map index for value");
    Call("ds_map_add_map", {map, "m", 77});
    EXPECT_EQ(LastError(), "Invalid map index for value");
    Errors().clear();
    EXPECT_EQ(Call("ds_map_add_map", {map, "self", map}).real(), 1);
    EXPECT_TRUE(Errors().empty());

    Call("ds_map_destroy", {map});
    EXPECT_EQ(Call("ds_exists", {list, DS_KIND_LIST}).real(), 0) << "the marked list went with the map";
}

TEST_F(DsMapTest, ToArrayAppendsToAGivenArrayAndRefusesOtherValues) {
    DsVal map = Call("ds_map_create");
    Call("ds_map_set", {map, "k", "v"});
    Call("ds_map_set", {map, "n", DsVal::Raw(RValue_Real(3))});
    DsVal given = DsVal::Array({10, 20});
    DsVal out = Call("ds_map_values_to_array", {map, given});
    ASSERT_EQ(out.kind(), (uint32_t)VALUE_ARRAY);
    ASSERT_EQ(out.v.arr->length, 4);
    EXPECT_EQ(out.v.arr->elements[0].real, 10);

    DsVal refused = Call("ds_map_keys_to_array", {map, 7});
    EXPECT_EQ(LastError(), "expected array got number\n");
    EXPECT_EQ(refused.kind(), (uint32_t)VALUE_UNDEFINED);

    DsVal empty = Call("ds_map_create");
    EXPECT_EQ(Call("ds_map_keys_to_array", {empty}).kind(), (uint32_t)VALUE_UNDEFINED);
    if (out.v.arr != given.v.arr) delete out.v.arr;
    out.v = RValue_Undefined();
    delete given.v.arr;
    given.v = RValue_Undefined();
}

TEST_F(DsMapTest, BadIndicesRaiseAndDestroyOfAnEmptySlotIsQuiet) {
    DsVal map = Call("ds_map_create");
    Call("ds_map_destroy", {map});
    Call("ds_map_destroy", {map});
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(Call("ds_map_size", {-1}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(LastError(), kNoIndex);
    Errors().clear();
    EXPECT_EQ(Call("ds_map_add", {map, "a", 1}).real(), 0);
    EXPECT_EQ(LastError(), kNoIndex);
}

TEST_F(DsMapTest, BucketCountsFromScripts) {
    for (int buckets : {0, -5, 1, 10, 1 << 30}) {
        DsVal map = Call("ds_map_create", {buckets});
        CDS_Map* m = DsMap_Lookup((int32_t)map.real());
        int expected = (buckets < 1 || buckets > (1 << 24)) ? 256 : buckets;
        EXPECT_EQ(m->table.mask + 1, expected) << buckets;  // the buckets keys fall into
        for (int i = 0; i < 50; ++i) Call("ds_map_set", {map, i, i});
        EXPECT_EQ(Call("ds_map_size", {map}).real(), 50);
        EXPECT_EQ(Call("ds_map_find_value", {map, 49}).real(), 49);
    }
}

// Entries linked without a look-up may repeat a key: every answer is the
// oldest entry of the key's hash that compares equal, in a chain walk and in
// the index alike, through deletions and the index's builds; a key equal
// within the precision but of another hash is absent even in one chain.
TEST_F(DsMapTest, AnswersAreTheOldestEntryOfTheHashThroughDeletionsAndRebuilds) {
    for (int buckets : {1, 16, 256}) {
        SCOPED_TRACE(buckets);
        CDS_Map map(buckets);
        std::vector<std::pair<int, int>> live;  // (key number, value) in insertion order
        for (int round = 0; round < 4; ++round) {
            const int added = round == 0 ? 40 : 300;  // the first round leaves every map without its index
            for (int i = 0; i < added; ++i) {
                RValue key = RValue_Real(i * 1.25), value = RValue_Real(round * 1000 + i);
                map.LinkTaken(&key, &value);
                live.push_back({i, round * 1000 + i});
            }
            for (int i = round % 3; i < added; i += 3) {
                RValue key = RValue_Real(i * 1.25);
                map.Delete(&key);
                live.erase(std::find_if(live.begin(), live.end(), [&](auto& e) { return e.first == i; }));
            }
            // A key linked again, its oldest entry deleted, then linked once more.
            for (int i = round; i < added; i += 7) {
                for (int step = 0; step < 3; ++step) {
                    RValue key = RValue_Real(i * 1.25), value = RValue_Real(100000 * (step + 1) + round * 1000 + i);
                    if (step == 1) {
                        map.Delete(&key);
                        live.erase(std::find_if(live.begin(), live.end(), [&](auto& e) { return e.first == i; }));
                        continue;
                    }
                    map.LinkTaken(&key, &value);
                    live.push_back({i, 100000 * (step + 1) + round * 1000 + i});
                }
            }
            EXPECT_EQ(map.Indexed(), round > 0 && buckets < 256);
            for (int i = 0; i < 300; ++i) {
                RValue key = RValue_Real(i * 1.25), near = RValue_Real(i * 1.25 + 1e-10);
                auto oldest = std::find_if(live.begin(), live.end(), [&](auto& e) { return e.first == i; });
                DsHashNode* n = map.Find(&key);
                ASSERT_EQ(n != nullptr, oldest != live.end()) << "round " << round << " key " << i;
                if (n) {
                    EXPECT_EQ(n->value.real, oldest->second) << "round " << round << " key " << i;
                }
                EXPECT_EQ(map.Find(&near), nullptr) << "round " << round << " key " << i;
            }
            std::vector<std::pair<uint32_t, int>> order;  // (bucket, value), stably sorted
            for (auto& e : live) {
                RValue key = RValue_Real(e.first * 1.25);
                order.push_back({DsValue_Hash(&key) & (uint32_t)(buckets - 1), e.second});
            }
            std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
            std::vector<int> walked, want;
            for (DsHashNode* n = map.FirstNode(); n; n = map.NextNode(n)) walked.push_back((int)n->value.real);
            for (auto& e : order) want.push_back(e.second);
            EXPECT_EQ(walked, want) << "round " << round;
            EXPECT_EQ(map.Size(), (int32_t)live.size());
        }
    }
}

// Iteration walks the buckets in index order, each in insertion order,
// however the map holds them as it grows: small maps fold buckets together,
// and a map fitted to the entries it expects (a decoded object) starts with
// fewer chains or more.
TEST_F(DsMapTest, IterationFollowsTheBucketsWhileTheMapGrows) {
    for (auto [buckets, fitted] : {std::pair{256, -1}, {100, -1}, {1, -1}, {256, 1}, {256, 4}, {256, 40}, {64, 3}}) {
        CDS_Map map(buckets);
        if (fitted >= 0) map.FitChains(fitted);
        std::vector<std::pair<uint32_t, int>> expected;  // (bucket, insertion) of each live key
        for (int i = 0; i < 300; ++i) {
            RValue key = RValue_Real(i * 7.5), value = RValue_Real(i);
            map.Add(&key, &value);
            expected.push_back({DsValue_Hash(&key) & (uint32_t)(buckets - 1), i});
            if (i % 5 == 4) {  // a deletion now and then
                RValue gone = RValue_Real((i - 2) * 7.5);
                map.Delete(&gone);
                expected.erase(std::find_if(expected.begin(), expected.end(), [&](auto& e) { return e.second == i - 2; }));
            }
            if (i == 3 || i == 20 || i == 299) {
                std::vector<std::pair<uint32_t, int>> sorted = expected;
                std::stable_sort(sorted.begin(), sorted.end(),
                                 [](auto& a, auto& b) { return a.first < b.first; });
                std::vector<int> walked, want;
                for (DsHashNode* n = map.FirstNode(); n; n = map.NextNode(n)) walked.push_back((int)n->value.real);
                for (auto& e : sorted) want.push_back(e.second);
                EXPECT_EQ(walked, want) << buckets << " buckets fitted to " << fitted << ", " << i + 1 << " added";
                RValue last = RValue_Real(sorted.back().second * 7.5);
                EXPECT_EQ(DsValue_Compare(map.FindLast(), &last), 0);
            }
        }
        EXPECT_EQ(map.Size(), (int32_t)expected.size());
    }
}

TEST_F(DsMapTest, CopyAndClearReleaseEverything) {
    int64_t before = SharedString_LiveCount();
    DsVal a = Call("ds_map_create");
    for (int i = 0; i < 30; ++i) {
        DsVal key(("key" + std::to_string(i)).c_str());
        Call("ds_map_set", {a, key, key});
    }
    DsVal b = Call("ds_map_create", {16});
    Call("ds_map_set", {b, "old", "gone"});
    Call("ds_map_copy", {b, a});
    Call("ds_map_copy", {a, a});
    EXPECT_EQ(Call("ds_map_size", {a}).real(), 30);
    EXPECT_EQ(Call("ds_map_size", {b}).real(), 30);
    EXPECT_EQ(Call("ds_map_find_value", {b, "key7"}).str(), "key7");
    EXPECT_EQ(Call("ds_map_exists", {b, "old"}).real(), 0);
    Call("ds_map_clear", {a});
    Call("ds_map_destroy", {b});
    Call("ds_map_destroy", {a});
    EXPECT_EQ(SharedString_LiveCount(), before);
}

// A map holds its first few entries in one block and links them into
// chains as it grows; neither form shows. Growing past the block, shrinking
// through deletions to nothing and growing again, every answer (find, the
// walk both ways, find_next and find_previous of each key, the size and the
// save text) stays that of the buckets in insertion order, and the save text
// is the one a map built afresh from the same entries writes.
TEST_F(DsMapTest, SmallAndLargeFormsGiveTheSameAnswersThroughGrowthAndDeletion) {
    for (int buckets : {256, 16, 1}) {
        SCOPED_TRACE(buckets);
        CDS_Map map(buckets);
        std::vector<int> live;  // keys in insertion order
        auto keyOf = [](int i) { return i % 3 == 0 ? DsVal(("k" + std::to_string(i)).c_str()) : DsVal(i * 1.5); };
        auto check = [&](const char* step) {
            SCOPED_TRACE(step);
            std::vector<std::pair<uint32_t, int>> order;
            for (int i : live) {
                DsVal key = keyOf(i);
                order.push_back({DsValue_Hash(&key.v) & (uint32_t)(buckets - 1), i});
            }
            std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
            std::vector<int> want, forward, backward;
            for (auto& e : order) want.push_back(e.second);
            for (const RValue* k = map.FindFirst(); k; k = map.FindNext(k)) forward.push_back((int)map.Find(k)->value.real);
            for (const RValue* k = map.FindLast(); k; k = map.FindPrevious(k)) backward.insert(backward.begin(), (int)map.Find(k)->value.real);
            ASSERT_EQ(forward, want) << live.size() << " live";
            EXPECT_EQ(backward, want) << live.size() << " live";
            EXPECT_EQ(map.Size(), (int32_t)live.size());
            for (int i = 0; i < 40; ++i) {
                DsVal key = keyOf(i);
                DsHashNode* n = map.Find(&key.v);
                bool present = std::find(live.begin(), live.end(), i) != live.end();
                ASSERT_EQ(n != nullptr, present) << i;
                if (n) {
                    EXPECT_EQ(n->value.real, i);
                }
            }
            CDS_Map fresh(buckets);
            for (int i : live) {
                DsVal key = keyOf(i), value(i);
                fresh.Add(&key.v, &value.v);
            }
            ExpectSameText(map, fresh);
        };
        auto add = [&](int i) {
            DsVal key = keyOf(i), value(i);
            map.Add(&key.v, &value.v);
            live.push_back(i);
        };
        auto remove = [&](int i) {
            DsVal key = keyOf(i);
            map.Delete(&key.v);
            live.erase(std::find(live.begin(), live.end(), i));
        };
        for (int i = 0; i < 30; ++i) {
            add(i);
            check("growing");
            if (i == 5) {  // deletions while the map is small
                remove(2);
                check("small, less one");
                remove(0);
                check("small, less two");
            }
        }
        for (int k = 0; k < 30; ++k) {
            int i = (k * 7) % 30;  // every key left once, scattered
            if (i == 0 || i == 2) continue;
            remove(i);
            check("shrinking");
        }
        for (int i = 35; i > 25; --i) {
            add(i);
            check("growing again");
        }
        map.Clear();
        live.clear();
        check("cleared");
        for (int i = 0; i < 6; ++i) add(i);
        check("after the clear");
        remove(4);
        remove(1);
        check("after the clear, less two");
    }
}

}  // namespace

namespace {

// Copying between the two forms, clearing and filling again cross a map
// between its compact block and its chained record (either way, more than
// once); every read must give what a map filled afresh with the same keys
// gives.
TEST_F(DsMapTest, CopyClearAndRefillCrossBetweenTheFormsBothWays) {
    auto keyOf = [](int i) { return i % 2 ? DsVal(("k" + std::to_string(i)).c_str()) : DsVal(i * 0.5); };
    auto fill = [&](CDS_Map& map, int from, int to) {
        for (int i = from; i < to; ++i) {
            DsVal key = keyOf(i), value(i);
            ASSERT_TRUE(map.Add(&key.v, &value.v)) << i;
        }
    };
    auto same = [&](CDS_Map& map, int from, int to) {
        CDS_Map fresh(16);
        fill(fresh, from, to);
        ExpectSameText(map, fresh);
        EXPECT_EQ(map.Size(), to - from);
        for (int i = from; i < to; ++i) {
            DsVal key = keyOf(i);
            DsHashNode* n = map.Find(&key.v);
            ASSERT_NE(n, nullptr) << i;
            EXPECT_EQ(n->value.real, i);
        }
        const RValue* last = map.FindLast();
        const DsHashNode* lastNode = fresh.LastNode();
        ASSERT_EQ(last != nullptr, lastNode != nullptr);
        if (last) {
            EXPECT_EQ(DsValue_Compare(last, &lastNode->key), 0);
        }
    };
    struct Case {
        const char* name;
        int sourceSize, targetSize;  // target filled first, then overwritten by the copy
    } cases[] = {
        {"compact into chained", 5, 40},
        {"chained into compact", 40, 3},
        {"chained into chained", 30, 50},
        {"compact into compact", 8, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDS_Map source(16), target(16);
        fill(source, 0, c.sourceSize);
        fill(target, 100, 100 + c.targetSize);
        target.Copy(&source);
        same(target, 0, c.sourceSize);
        target.Clear();
        same(target, 0, 0);
        fill(target, 200, 220);  // chained again after the clear
        same(target, 200, 220);
        target.Clear();
        target.FitChains(4);  // compact again, sized for a decoded object
        fill(target, 300, 304);
        same(target, 300, 304);
        fill(target, 304, 312);  // and across once more
        same(target, 300, 312);
    }
}

}  // namespace
