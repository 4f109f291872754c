// CSV files read into grids of text cells.
#include <map>

#include "runtime/values/Error.h"
#include "runtime/values/Function.h"
#include "runtime/values/SharedString.h"
#include "runtime/datastructures/Support_CSV.h"
#include "io_temp_tree.h"

namespace {
// A stand-in for the data-structure module's grids.
struct FakeGrid {
    int32_t width, height;
    std::map<std::pair<int, int>, std::string> cells;  // unset cells keep the initial content
};
std::map<int32_t, FakeGrid> g_Grids;
int32_t g_NextGrid = 0;

const CsvGridServices kServices = {
    [](int32_t w, int32_t h) {
        g_Grids[g_NextGrid] = FakeGrid{w, h, {}};
        return g_NextGrid++;
    },
    [](int32_t grid) { return g_Grids.count(grid) != 0; },
    [](int32_t grid, int32_t c, int32_t r, const char* text) { g_Grids[grid].cells[{c, r}] = text; },
    [](int32_t grid) { g_Grids.erase(grid); },
};

class SupportCsv : public IoTempTree {
protected:
    void SetUp() override {
        IoTempTree::SetUp();
        g_Grids.clear();
        CSV_SetGridServices(&kServices);
    }
    void TearDown() override {
        CSV_SetGridServices(nullptr);
        IoTempTree::TearDown();
    }
    const FakeGrid& Load(const std::string& text) {
        Put(save + "/t.csv", text);
        int32_t grid = CSV_Load("t.csv");
        EXPECT_GE(grid, 0) << text;
        return g_Grids[grid];
    }
};

using Cells = std::map<std::pair<int, int>, std::string>;
}  // namespace

TEST_F(SupportCsv, RowsAndColumns) {
    const FakeGrid& g = Load("a,b\r\n\r\nc,d\r\n");
    EXPECT_EQ(g.width, 2);
    EXPECT_EQ(g.height, 2);
    EXPECT_EQ(g.cells, (Cells{{{0, 0}, "a"}, {{1, 0}, "b"}, {{0, 1}, "c"}, {{1, 1}, "d"}}));

    // The first row decides the width; longer rows are cut, shorter ones leave cells alone.
    const FakeGrid& narrow = Load("x\ny,z,w\n");
    EXPECT_EQ(narrow.width, 1);
    EXPECT_EQ(narrow.cells, (Cells{{{0, 0}, "x"}, {{0, 1}, "y"}}));
    const FakeGrid& wide = Load("1,2,3\n4\r5,6\n7,8,9");  // lone CR ends a line; no final terminator
    EXPECT_EQ(wide.height, 4);
    EXPECT_EQ(wide.cells.count({1, 1}), 0u);
    EXPECT_EQ(wide.cells.at({2, 3}), "9");
    EXPECT_EQ(wide.cells.at({1, 2}), "6");
}

TEST_F(SupportCsv, QuotesFollowTheFieldRules) {
    struct Case {
        std::string row;
        std::vector<std::string> fields;
    } cases[] = {
        {"\"x,\"\"y\"\"\"", {"x,\"y\""}},
        {"a\"b", {"ab"}},
        {"a\"b\"c", {"ab\"c"}},
        {"\"a\",\"b,c\",d", {"a", "b,c", "d"}},
        {"a,,\" spaced \"", {"a", "", " spaced "}},
        {"p\"q,r\"s", {"pq", "r\"s"}},  // quote pairing runs over the whole line
        {"", {""}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CSV_ReadFields(c.row), c.fields) << c.row;
        EXPECT_EQ(CSV_CountColumns(c.row), (int32_t)c.fields.size()) << c.row;
    }
}

TEST_F(SupportCsv, NumbersStayTextAndNulEndsTheFile) {
    static const char kText[] = "1.50,007\nafter\0,ignored\n";
    const FakeGrid& g = Load(std::string(kText, sizeof kText - 1));
    EXPECT_EQ(g.height, 2);
    EXPECT_EQ(g.cells.at({0, 0}), "1.50");
    EXPECT_EQ(g.cells.at({1, 0}), "007");
    EXPECT_EQ(g.cells.at({0, 1}), "after");
}

TEST_F(SupportCsv, EmptyOrMissingFilesGiveNoGrid) {
    for (const std::string& text : {std::string(""), std::string("\r\n\n\r"), std::string("\0a,b", 4)}) {
        Put(save + "/e.csv", text);
        EXPECT_EQ(CSV_Load("e.csv"), -1);
    }
    EXPECT_EQ(CSV_Load("missing.csv"), -1);
    EXPECT_TRUE(g_Grids.empty());

    Put(game + "/shipped.csv", "s");
    EXPECT_GE(CSV_Load("shipped.csv"), 0);
    CSV_SetGridServices(nullptr);
    EXPECT_EQ(CSV_Load("shipped.csv"), -1);
}

namespace {
std::string g_Error;
}

TEST_F(SupportCsv, BuiltinWantsAFileName) {
    if (Function_Find("load_csv") < 0) CSV_RegisterBuiltins();
    BuiltinRoutine routine = nullptr;
    int32_t argc = 0;
    int32_t reads = 0;
    ASSERT_TRUE(Function_GetInfo(Function_Find("load_csv"), nullptr, &routine, &argc, &reads));
    EXPECT_EQ(argc, 1);

    ErrorReporter previous = Error_SetReporter([](const char* message) { g_Error = message; });
    RValue result = RValue_Undefined();
    RValue number = RValue_Real(3);
    g_Error.clear();
    Function_CallRoutine(routine, reads, &result, nullptr, nullptr, 1, &number);
    EXPECT_EQ(g_Error, "load_csv - parameter should be a filename");

    Put(save + "/b.csv", "k,v");
    RValue name;
    RValue_InitStringCopy(&name, "b.csv");
    Function_CallRoutine(routine, reads, &result, nullptr, nullptr, 1, &name);
    EXPECT_EQ(RValue_Kind(result), VALUE_REAL);
    EXPECT_GE(result.real, 0);
    RValue_Free(&name);
    Error_SetReporter(previous);
}
