// File search over the save area and the bundle, and file attributes.
#include <algorithm>

#include "runtime/files/FileSearch.h"
#include "io_temp_tree.h"

namespace {
class IoFileSearch : public IoTempTree {
protected:
    void SetUp() override {
        IoTempTree::SetUp();
        Put(save + "/a.ekr", "1");
        Put(save + "/b.ekr", "2");
        Put(save + "/notes.txt", "n");
        std::filesystem::create_directories(save + "/slot.ekr");
        Put(game + "/b.ekr", "bundle copy");
        Put(game + "/c.EKR", "3");
        Put(game + "/ro.ekr", "r");
        ::chmod((game + "/ro.ekr").c_str(), 0444);
        std::filesystem::create_directories(game + "/mods.ekr");
    }

    std::vector<std::string> Search(const char* mask, double attributes) {
        FileSearchList list;
        list.names.push_back("stale");
        list.Clear();
        FileSearch_Collect(&list, ResolveSave(mask).c_str(), ResolveBundle(mask).c_str(), attributes);
        return list.names;
    }

    static std::vector<std::string> Sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
};
}  // namespace

TEST_F(IoFileSearch, ListsTheSaveAreaFirstWithoutDuplicates) {
    std::vector<std::string> names = Search("*.ekr", 0);
    ASSERT_EQ(Sorted(names), (std::vector<std::string>{"a.ekr", "b.ekr", "c.EKR", "ro.ekr"}));
    // The save area's names come before the names found only beside the program.
    auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
    EXPECT_LT(std::max(at("a.ekr"), at("b.ekr")), std::min(at("c.EKR"), at("ro.ekr")));
}

TEST_F(IoFileSearch, RequestedAttributesFilterEntries) {
    EXPECT_EQ(Sorted(Search("*.ekr", 16)),
              (std::vector<std::string>{"a.ekr", "b.ekr", "c.EKR", "mods.ekr", "ro.ekr", "slot.ekr"}));
    EXPECT_EQ(Search("*.ekr", 1), (std::vector<std::string>{"ro.ekr"}));
    EXPECT_EQ(Sorted(Search("*.ekr", 32)), (std::vector<std::string>{"a.ekr", "b.ekr", "c.EKR", "ro.ekr"}));
    EXPECT_EQ(Sorted(Search("*.ekr", 1.9)), (std::vector<std::string>{"ro.ekr"}));  // truncated to 1
    EXPECT_TRUE(Search("nothing*", 0).empty());
    EXPECT_EQ(Search("NOTES.TXT", 0), (std::vector<std::string>{"notes.txt"}));
}

TEST_F(IoFileSearch, ListWalksInOrder) {
    FileSearchList list;
    list.names = {"x", "y"};
    EXPECT_STREQ(list.First(), "x");
    EXPECT_STREQ(list.Next(), "y");
    EXPECT_STREQ(list.Next(), "");
    EXPECT_STREQ(list.First(), "x");
}

TEST_F(IoFileSearch, Attributes) {
    EXPECT_EQ(File_GetAttributes("missing.ekr"), 0);
    EXPECT_EQ(File_GetAttributes("a.ekr"), 32);
    EXPECT_EQ(File_GetAttributes("ro.ekr"), 33);
    EXPECT_EQ(File_GetAttributes("slot.ekr"), 16);
    Put(save + "/.hidden", "h");
    EXPECT_EQ(File_GetAttributes(".hidden"), 34);
    EXPECT_EQ(File_GetAttributes(""), 0);
}

TEST(FileSearchMatch, Wildcards) {
    struct Case {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "noext", true},     {"*", "", true},          {"*.ekr", "A.EKR", true},
        {"save?.ekr", "save1.ekr", true}, {"save?.ekr", "save.ekr", false}, {"*a*b", "xxaxxb", true},
        {"*a*b", "xxaxxbc", false}, {"a", "ab", false},       {"", "a", false},
    };
    for (const Case& c : cases) EXPECT_EQ(FileSearch_Matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}
