// String builtins: access, search, building, splitting and case.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "runtime/values/Method.h"
#include "runtime/core/MemoryManager.h"
#include "support/ErrorCapture.h"
#include "support/ValueCall.h"

namespace {

std::string S(const char* name, std::initializer_list<Val> args) { return Call(name, args).str(); }
double R(const char* name, std::initializer_list<Val> args) { return Call(name, args).real(); }

const char* kEAcute = "\xC3\xA9";
const char* kGrin = "\xF0\x9F\x98\x80";  // U+1F600

// The texts of a string array's elements.
std::vector<std::string> Pieces(const Val& a) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < a.length(); ++i) out.push_back(RValue_Text(&a.at(i)));
    return out;
}

TEST(FunctionString, CharactersAndBytes) {
    std::string mixed = std::string(kEAcute) + kGrin;
    EXPECT_EQ(R("string_length", {mixed}), 2);
    EXPECT_EQ(R("string_byte_length", {mixed}), 6);
    EXPECT_EQ(R("string_length", {1.5}), 4);  // through the text form 1.50
    EXPECT_EQ(R("string_length", {12}), 2);

    struct CharAt {
        int index;
        const char* expected;
    } charAt[] = {{0, "h"}, {-3, "h"}, {5, "o"}, {6, ""}};
    for (const CharAt& c : charAt) EXPECT_EQ(S("string_char_at", {"hello", c.index}), c.expected) << c.index;
    EXPECT_EQ(S("string_char_at", {mixed, 2}), kGrin);
    EXPECT_EQ(S("string_char_at", {mixed, 1}), kEAcute);
    EXPECT_EQ(S("string_char_at", {std::string("a") + kEAcute + "b", 3}), "b");
    EXPECT_EQ(S("string_char_at", {"a\xC3", 2}), "\xC3");  // a character cut short keeps its byte
    EXPECT_EQ(S("string_char_at", {"", 1}), "");
    EXPECT_EQ(R("string_ord_at", {mixed, 2}), 0x1F600);
    EXPECT_EQ(R("string_ord_at", {"abc", 4}), -1);
    EXPECT_EQ(R("ord", {""}), 0);
    EXPECT_EQ(R("ord", {kEAcute}), 0xE9);

    EXPECT_EQ(S("chr", {0x20AC}), "\xE2\x82\xAC");
    EXPECT_EQ(S("chr", {0}), "");
    EXPECT_EQ(S("chr", {-191}), "A");  // a negative code: the single byte value & 0x7F
    EXPECT_EQ(S("ansi_char", {233}), "\xE9");
    EXPECT_EQ(S("ansi_char", {0}), "");

    EXPECT_EQ(R("string_byte_at", {"hello", 0}), 104);
    EXPECT_EQ(R("string_byte_at", {"hello", 99}), 111);
    EXPECT_EQ(R("string_byte_at", {"", 1}), 0);
    EXPECT_EQ(Direct_string_byte_at("hello", 2), 101);
    EXPECT_EQ(S("string_set_byte_at", {"hello", 1, 0x14A}), "Jello");  // low 8 bits
    ErrorCapture errors;
    EXPECT_EQ(S("string_set_byte_at", {"hello", 6, 65}), "hello");
    EXPECT_EQ(errors.last(), "string_set_byte_at : index beyond end of string");
}

TEST(FunctionString, Copy) {
    struct Case {
        int index, count;
        const char* expected;
    } cases[] = {{2, 3, "ell"}, {-4, 2, "he"}, {9, 2, ""}, {1, -1, ""}, {4, 100, "lo"}};
    for (const Case& c : cases) EXPECT_EQ(S("string_copy", {"hello", c.index, c.count}), c.expected);
    EXPECT_EQ(S("string_copy", {std::string("a") + kGrin + "b", 2, 1}), kGrin);
}

TEST(FunctionString, SearchForwardAndBackward) {
    struct Case {
        const char* builtin;
        const char* sub;
        const char* text;
        int start;  // -99: the two-argument form
        double expected;
    } cases[] = {
        {"string_pos", "lo", "hello", -99, 4},
        {"string_pos", "", "hello", -99, 0},
        {"string_pos", "x", "", -99, 0},
        {"string_pos", "hello!", "hello", -99, 0},
        {"string_pos_ext", "l", "hello", 3, 4},
        {"string_pos_ext", "l", "hello", -1, 0},
        {"string_pos_ext", "", "hello", 2, 3},
        {"string_pos_ext", "l", "hello", 5, 0},
        {"string_last_pos", "l", "hello", -99, 4},
        {"string_last_pos", "", "hello", -99, 5},
        {"string_last_pos", "h", "hello", -99, 1},
        {"string_last_pos", "z", "hello", -99, 0},
        {"string_last_pos_ext", "l", "hello", 3, 3},
        {"string_last_pos_ext", "l", "hello", 2, 0},
        {"string_last_pos_ext", "l", "hello", 99, 4},
        {"string_last_pos_ext", "l", "hello", -1, 0},
        {"string_last_pos_ext", "l", "hello", 0, 0},
        {"string_last_pos_ext", "hello!", "hello", 9, 0},
        {"string_count", "aa", "aaaa", -99, 3},
        {"string_count", "", "hello", -99, 5},
        {"string_count", "a", "", -99, 0},
    };
    for (const Case& c : cases) {
        double got = c.start == -99 ? R(c.builtin, {c.sub, c.text}) : R(c.builtin, {c.sub, c.text, c.start});
        EXPECT_EQ(got, c.expected) << c.builtin << "(" << c.sub << ", " << c.text << ", " << c.start << ")";
    }
    // Positions count characters, not bytes.
    std::string t = std::string(kEAcute) + kGrin + "x" + kGrin;
    EXPECT_EQ(R("string_pos", {"x", t}), 3);
    EXPECT_EQ(R("string_last_pos", {kGrin, t}), 4);
    EXPECT_EQ(R("string_pos_ext", {kGrin, t, 2}), 4);
}

TEST(FunctionString, StartsAndEndsWith) {
    EXPECT_EQ(Call("string_starts_with", {"hello", "he"}).kind(), (uint32_t)VALUE_BOOL);
    EXPECT_EQ(R("string_starts_with", {"hello", "he"}), 1);
    EXPECT_EQ(R("string_starts_with", {"hello", ""}), 1);
    EXPECT_EQ(R("string_starts_with", {"he", "hello"}), 0);
    EXPECT_EQ(R("string_ends_with", {"hello", "llo"}), 1);
    EXPECT_EQ(R("string_ends_with", {"hello", ""}), 1);
    EXPECT_EQ(R("string_ends_with", {"lo", "hello"}), 0);
    EXPECT_EQ(R("string_ends_with", {std::string("a") + kGrin, kGrin}), 1);
}

TEST(FunctionString, StringAndPlaceholders) {
    EXPECT_EQ(S("string", {1.5}), "1.50");
    EXPECT_EQ(S("string", {7, 8}), "7");
    EXPECT_EQ(S("string", {-0.0}), "0");
    EXPECT_EQ(S("string", {1e20}), "100000000000000000000.00");
    EXPECT_EQ(S("string", {"{0} and {1} or {2}", 5, "x"}), "5 and x or {2}");
    EXPECT_EQ(S("string", {"{1}{1}", "a", "b"}), "bb");
    EXPECT_EQ(S("string", {"{01}{ 0}{0", "a", "b"}), "{01}{ 0}{0");
    EXPECT_EQ(S("string", {"{0}", "{0}"}), "{0}");  // inserted texts are not scanned again
    EXPECT_EQ(S("string_ext", {"{1}-{0}", Val::Array({"a", 2.5})}), "2.50-a");

    ErrorCapture errors;
    EXPECT_EQ(Call("string_ext", {5, Val::Array({})}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(errors.last(), "string_build_ext :: argument 0 is not a string");
    Call("string_ext", {"x", 5});
    EXPECT_EQ(errors.last(), "string_build_ext :: argument 1 is not an array");

    char* out = nullptr;
    const char* texts[] = {"A", nullptr};
    String_FillPlaceholders(&out, "{1}{0}{2}", texts, 2);
    EXPECT_STREQ(out, "A{2}");
    MemoryManager_Free(out);
}

// A whole number's text is written digit by digit from its own count of
// digits: every change of that count, either sign, and the ends of the
// range of whole numbers it covers.
TEST(FunctionString, StringOfWholeNumbers) {
    std::vector<double> numbers = {0, -9223372036854775808.0, 9223372036854774784.0, 4294967295.0, 4294967296.0};
    for (double power = 1; power <= 1e18; power *= 10)
        for (double n : {power - 1, power, power + 1}) numbers.insert(numbers.end(), {n, -n});
    for (double n : numbers) EXPECT_EQ(S("string", {n}), std::to_string((long long)n)) << n;
}

TEST(FunctionString, FormatWidthsAndLimits) {
    struct Case {
        double value;
        int total, decimals;
        const char* expected;
    } cases[] = {
        {3.14159, 5, 2, "    3.14"},
        {12, 0, 0, "12"},
        {-1.5, 6, 0, "    -2"},  // ties to even
        {2.5, 0, 0, "2"},
        {1234.5, 0, 1, "1234.5"},
        {1234.5, 6, 1, "  1234.5"},
        {0.125, -4, -2, "0"},
        {1e20, 1, 1, "100000000000000000000.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S("string_format", {c.value, c.total, c.decimals}), c.expected) << c.value;
    EXPECT_EQ(S("string_format", {"text", 9, 9}), "text");
    // Script-supplied widths cannot make the text grow without bound.
    EXPECT_EQ(S("string_format", {1, 2147483647, 2147483647}).size(), 4096u);
    EXPECT_EQ(S("string_format", {1e308, 2147483647, 0}).size(), 4096u);
}

TEST(FunctionString, ConcatJoinAndRanges) {
    EXPECT_EQ(S("string_concat", {"a", 1, 2.5}), "a12.50");
    ErrorCapture errors;
    EXPECT_EQ(Call("string_concat", {}).kind(), (uint32_t)VALUE_UNDEFINED);
    EXPECT_EQ(errors.last(), "string_contact :: needs at least 1 argument to operate on");

    Val abc = Val::Array({"a", "b", "c"});
    EXPECT_EQ(S("string_concat_ext", {abc, -1, -2}), "cb");
    EXPECT_EQ(S("string_concat_ext", {abc, 1}), "bc");
    EXPECT_EQ(S("string_concat_ext", {abc, 7}), "c");
    EXPECT_EQ(S("string_concat_ext", {abc, -7, 2}), "ab");
    EXPECT_EQ(S("string_concat_ext", {abc, 0, NAN}), "");
    EXPECT_EQ(S("string_join_ext", {",", abc}), "a,b,c");
    EXPECT_EQ(S("string_join_ext", {",", abc, 2, -3}), "c,b,a");
    EXPECT_EQ(S("string_join", {", ", "x", 1, "y"}), "x, 1, y");
    EXPECT_EQ(S("string_join", {", "}), "");
    Call("string_concat_ext", {5});
    EXPECT_EQ(errors.last(), "string_build_ext :: argument 0 is not an array");
    Call("string_join_ext", {",", "x"});
    EXPECT_EQ(errors.last(), "string_build_ext :: argument 1 is not an array");
}

TEST(FunctionString, Split) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Pieces(Call("string_split", {"a,,b", ","})), (V{"a", "", "b"}));
    EXPECT_EQ(Pieces(Call("string_split", {"a,,b", ",", Val::Bool(true)})), (V{"a", "b"}));
    EXPECT_EQ(Pieces(Call("string_split", {"a,b,c", ",", Val::Bool(false), 1})), (V{"a", "b,c"}));
    EXPECT_EQ(Pieces(Call("string_split", {"a,", ","})), (V{"a", ""}));
    EXPECT_EQ(Pieces(Call("string_split", {"", ",", Val::Bool(true)})), V{});
    EXPECT_EQ(Pieces(Call("string_split", {std::string("x") + kGrin + "y", kGrin})), (V{"x", "y"}));
    // An empty delimiter or no splits: the argument itself, as passed.
    Val whole = Call("string_split", {12, ""});
    ASSERT_EQ(whole.length(), 1);
    EXPECT_EQ(whole.at(0).kind, (uint32_t)VALUE_REAL);
    EXPECT_EQ(Pieces(Call("string_split", {"a,b", ",", Val::Bool(false), 0})), (V{"a,b"}));

    EXPECT_EQ(Pieces(Call("string_split_ext", {"xaby", Val::Array({"ab", "a"})})), (V{"x", "y"}));
    EXPECT_EQ(Pieces(Call("string_split_ext", {"a-b_c", Val::Array({"", "_", "-"})})), (V{"a", "b", "c"}));
    EXPECT_EQ(Pieces(Call("string_split_ext", {"abc", Val::Array({})})), (V{"abc"}));
    ErrorCapture errors;
    Val bad = Call("string_split_ext", {"abc", 5});
    EXPECT_EQ(errors.last(), "string_split_ext :: argument 1 is not an array");
    EXPECT_EQ(bad.length(), 0);
}

TEST(FunctionString, ReplaceInsertDeleteRepeat) {
    EXPECT_EQ(S("string_replace_all", {"aaa", "aa", "b"}), "ba");
    EXPECT_EQ(S("string_replace", {"aaa", "aa", "b"}), "ba");
    EXPECT_EQ(S("string_replace", {"a-b-c", "-", "+"}), "a+b-c");
    EXPECT_EQ(S("string_replace_all", {"abc", "", "x"}), "abc");
    EXPECT_EQ(S("string_replace_all", {"a.b.c", ".", ""}), "abc");

    EXPECT_EQ(S("string_insert", {"X", "abc", 2}), "aXbc");
    EXPECT_EQ(S("string_insert", {"X", "abc", 0}), "Xabc");
    EXPECT_EQ(S("string_insert", {"X", "abc", 10}), "abcX");
    EXPECT_EQ(S("string_insert", {"X", std::string(kGrin) + "b", 2}), std::string(kGrin) + "Xb");

    struct Case {
        int index, count;
        const char* expected;
    } deletes[] = {{2, 2, "hlo"}, {2, 10, "h"}, {0, 2, "hello"}, {6, 1, "hello"}, {1, 0, "hello"}};
    for (const Case& c : deletes) EXPECT_EQ(S("string_delete", {"hello", c.index, c.count}), c.expected);

    EXPECT_EQ(S("string_repeat", {"ab", 3}), "ababab");
    EXPECT_EQ(S("string_repeat", {"ab", -1}), "");
    EXPECT_EQ(S("string_repeat", {"", 2147483647}), "");
    ErrorCapture errors;
    EXPECT_EQ(S("string_repeat", {"abcd", 2147483647}), "");
    EXPECT_EQ(errors.last(), "string_repeat :: resulting string is too long");
}

// A replacement that finds nothing gives the text back unchanged, byte for
// byte as the character walk gives it: up to a zero byte inside the text, and
// with bytes that only occur inside a character left alone. The text it gives
// back is the argument's own value, so growing the result must leave the
// argument as it was.
TEST(FunctionString, ReplaceThatFindsNothing) {
    struct Case {
        std::string text;
        const char* sub;
        std::string expected;
    } cases[] = {
        {"abc", "x", "abc"},
        {"abc", "", "abc"},
        {"", "x", ""},
        {std::string("a\0b", 3), "x", "a"},
        {std::string("a\0b", 3), "", "a"},
        {kEAcute, "\xA9", kEAcute},
        {std::string(kGrin) + "b", "\x9F\x98", std::string(kGrin) + "b"},
    };
    for (const char* builtin : {"string_replace", "string_replace_all"}) {
        for (const Case& c : cases) {
            Val out = Call(builtin, {c.text, c.sub, "y"});
            ASSERT_EQ(out.kind(), (uint32_t)VALUE_STRING);
            EXPECT_EQ(std::string(SharedString_Text(out.v.str), SharedString_Length(out.v.str)), c.expected)
                << builtin << " of " << c.text.size() << " bytes, sub " << c.sub;
        }
    }

    Val text("abc");
    Val out = Call("string_replace_all", {text, "x", "y"});
    Val tail("def");
    out.v = String_Joined(out.v, tail.v.str);
    EXPECT_EQ(out.str(), "abcdef");
    EXPECT_EQ(text.str(), "abc");

    // Arguments that are not texts convert as before.
    EXPECT_EQ(S("string_replace_all", {12, "x", "y"}), "12");
    EXPECT_EQ(S("string_replace_all", {"a1", 1, 2}), "a2");
    EXPECT_EQ(S("string_replace_all", {"abc", "x", 5}), "abc");
}

// A string that one value holds grows by appends: in place while the text
// fits its block, on a new record past it. Every step gives the whole text,
// a copy taken along the way keeps what it had, and once every value is let
// go no record is left.
TEST(FunctionString, AppendsGrowASoleHeldStringAndLeaveNoRecord) {
    const int64_t before = SharedString_LiveCount();
    {
        Val grown("");
        Val piece("0123456789,");
        std::string expected, copied;
        Val copy;
        for (int i = 0; i < 40; ++i) {
            grown.v = String_Joined(grown.v, piece.v.str);
            expected += "0123456789,";
            ASSERT_EQ(grown.str(), expected) << "after " << i + 1 << " appends";
            ASSERT_EQ(SharedString_Length(grown.v.str), expected.size());
            if (i == 7) {
                copy = grown;  // shared from here: the next append makes a record of its own
                copied = expected;
            }
        }
        EXPECT_EQ(copy.str(), copied);
        // A string joined with itself reads its own text before the old one goes.
        grown.v = String_Joined(grown.v, grown.v.str);
        EXPECT_EQ(grown.str(), expected + expected);
    }
    EXPECT_EQ(SharedString_LiveCount(), before);
}

TEST(FunctionString, TrimCaseAndFilters) {
    EXPECT_EQ(S("string_trim", {"\tx\xC2\xA0"}), "x");
    EXPECT_EQ(S("string_trim", {"\xE2\x80\x8By z\xE2\x80\x8B"}), "y z");
    EXPECT_EQ(S("string_trim_start", {"  x "}), "x ");
    EXPECT_EQ(S("string_trim_end", {"  x "}), "  x");
    EXPECT_EQ(S("string_trim", {" \t "}), "");

    EXPECT_EQ(S("string_upper", {"abc \xC3\xA9\xC3\x9F i"}), "ABC \xC3\x89\xC3\x9F I");  // ß stays
    EXPECT_EQ(S("string_lower", {"ABC \xC3\x89 I \xC4\xB0"}), "abc \xC3\xA9 i i");
    EXPECT_EQ(S("string_upper", {"\x80" "a"}), "\x80" "a");  // malformed bytes stay as they were

    EXPECT_EQ(S("string_letters", {"a1\xC3\xA9-Z"}), "aZ");
    EXPECT_EQ(S("string_digits", {"a1\xC3\xA9-Z"}), "1");
    EXPECT_EQ(S("string_lettersdigits", {"a1\xC3\xA9-Z"}), "a1Z");

    EXPECT_EQ(S("string_hash_to_newline", {"a#b"}), "a\r\nb");
    EXPECT_EQ(S("string_hash_to_newline", {"a\\#b"}), "a\\#b");
    EXPECT_EQ(S("string_hash_to_newline", {"#"}), "\r\n");
    EXPECT_EQ(S("string_hash_to_newline", {2.5}), "2.50");
}

// Records the (character, position) pairs it is called with.
std::vector<std::string> g_Visits;
void RecordVisit(RValue* result, CInstance*, CInstance*, int argc, RValue* args) {
    g_Visits.push_back(std::string(RValue_Text(&args[0])) + ":" + std::to_string((int)args[1].real));
    (void)argc;
    *result = RValue_Real(0);
}

TEST(FunctionString, ForeachWalksCharactersInRange) {
    Val f = BuiltinFunction("test_string_visit", RecordVisit, 2);
    using V = std::vector<std::string>;
    g_Visits.clear();
    Call("string_foreach", {"abc", f, -1, -2});
    EXPECT_EQ(g_Visits, (V{"c:3", "b:2"}));
    g_Visits.clear();
    Call("string_foreach", {std::string("a") + kGrin, f});
    EXPECT_EQ(g_Visits, (V{"a:1", std::string(kGrin) + ":2"}));
    g_Visits.clear();
    Call("string_foreach", {"abcd", f, 2, 2});
    EXPECT_EQ(g_Visits, (V{"b:2", "c:3"}));

    ErrorCapture errors;
    g_Visits.clear();
    Call("string_foreach", {"abc", "not a function"});
    EXPECT_EQ(errors.last(), "array_foreach :: argument 1 is neither a method or a function");
    EXPECT_TRUE(g_Visits.empty());
}

TEST(FunctionString, MalformedTextNeverReadsPastItsEnd) {
    // Each string value holds exactly its bytes; the sanitizer run checks
    // that no builtin reads past them.
    const std::string inputs[] = {"\xF0", "a\xF0\x9F", "\xE2\x82", "\xC3", "ab\xF7", "\xFF\xFF", "\x80", "\xC0\x80z"};
    const char* oneText[] = {"string_length", "string_upper", "string_lower", "string_trim", "string_trim_end",
                             "string_letters", "ord", "string_hash_to_newline"};
    for (const std::string& bad : inputs) {
        for (const char* b : oneText) Call(b, {bad});
        for (int i = -1; i < 5; ++i) {
            Call("string_char_at", {bad, i});
            Call("string_ord_at", {bad, i});
            Call("string_copy", {bad, i, 3});
            Call("string_delete", {bad, i, 2});
            Call("string_insert", {"x", bad, i});
            Call("string_pos_ext", {"\xF0", bad, i});
            Call("string_last_pos_ext", {bad, bad, i});
        }
        Call("string_pos", {bad, bad});
        Call("string_last_pos", {bad, bad});
        Call("string_count", {bad, bad + bad});
        Call("string_split", {bad + "," + bad, ","});
        Call("string_replace_all", {bad, bad, "y"});
        Call("string_ends_with", {bad, bad});
        Call("string_starts_with", {bad, "\xF0\x9F\x98"});
        EXPECT_EQ(S("string_copy", {bad, 1, 100}), bad);  // a whole copy keeps every byte
    }
}

}  // namespace
