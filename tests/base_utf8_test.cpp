// UTF-8 helpers, locale-free number texts and the case tables.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "runtime/core/CaseMap.h"
#include "runtime/core/NumberText.h"
#include "runtime/core/Utf8.h"
#include "runtime/core/MemoryManager.h"

namespace {

// A heap copy of exactly the text and its terminator, so the sanitizer
// catches any read past the end.
std::unique_ptr<char[]> Exact(const std::string& bytes) {
    std::unique_ptr<char[]> p(new char[bytes.size() + 1]);
    std::memcpy(p.get(), bytes.c_str(), bytes.size() + 1);
    return p;
}

std::string Substring(const char* text, int32_t start, int32_t count) {
    char* out = nullptr;
    Utf8_Substring(&out, text, start, count);
    std::string s = out;
    MemoryManager_Free(out);
    return s;
}

std::string TrimEnd(const char* text) {
    char* out = nullptr;
    Utf8_TrimEnd(&out, text);
    std::string s = out;
    MemoryManager_Free(out);
    return s;
}

TEST(BaseUtf8, LeadByteRuleDecidesLengthAndValue) {
    struct Case {
        std::string bytes;
        int length;
        uint32_t cp;
    } cases[] = {
        {"A", 1, 0x41},
        {"\xC3\xA9", 2, 0xE9},
        {"\xE2\x82\xAC", 3, 0x20AC},
        {"\xF0\x9F\x98\x80", 4, 0x1F600},
        {"\x80" "A", 2, 0x01},            // a stray continuation byte swallows the A
        {"\xF8\x80\x80", 3, 0x8000},      // 0xF8 starts a three-byte sequence
        {"\xA0\x81\x81", 3, 0x0041},      // so does 0xA0
    };
    for (const Case& c : cases) {
        auto text = Exact(c.bytes);
        const char* p = text.get();
        EXPECT_EQ(Utf8_CharLength((uint8_t)p[0]), c.length) << c.bytes;
        EXPECT_EQ(Utf8_ReadChar(&p), c.cp) << c.bytes;
        EXPECT_EQ(p - text.get(), c.length) << c.bytes;
    }
    const char* end = "";
    EXPECT_EQ(Utf8_ReadChar(&end), 0u);  // the terminator: 0, one byte on
}

TEST(BaseUtf8, EncodesByValue) {
    struct Case {
        uint32_t cp;
        std::string bytes;
    } cases[] = {{0x41, "A"}, {0xE9, "\xC3\xA9"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"}};
    for (const Case& c : cases) {
        char buf[4];
        char* o = buf;
        Utf8_WriteChar(&o, c.cp);
        EXPECT_EQ(std::string(buf, (size_t)(o - buf)), c.bytes);
        EXPECT_EQ(Utf8_EncodedLength(c.cp), (int)c.bytes.size());
    }
}

TEST(BaseUtf8, CutShortSequencesStopAtTheTerminator) {
    // Lead bytes promising more than remains: nothing reads or steps past the end.
    const std::string inputs[] = {"\xF0", "a\xF0\x9F", "\xE2\x82", "\xC3", "ab\xF7", "\xFF\xFF"};
    for (const std::string& bytes : inputs) {
        auto text = Exact(bytes);
        int32_t n = Utf8_Length(text.get());
        EXPECT_GE(n, 1) << bytes;
        EXPECT_LE(n, (int32_t)bytes.size()) << bytes;
        EXPECT_EQ(*Utf8_Skip(text.get(), 100), 0);
        const char* p = text.get();
        for (int i = 0; i < n; ++i) Utf8_ReadChar(&p);
        EXPECT_EQ(p, text.get() + bytes.size());
        // Re-encoding keeps the cut sequence's bytes, so the copy is exact.
        EXPECT_EQ(Substring(text.get(), 0, n), bytes);
        EXPECT_EQ(Utf8_Prev(text.get(), text.get()), text.get());
        Utf8_FindLastOfEither(text.get(), '/', '\\');
        EXPECT_EQ(Utf8_CompareN(text.get(), text.get(), 10), 0);
        TrimEnd(text.get());
    }
}

TEST(BaseUtf8, CompareN) {
    EXPECT_EQ(Utf8_CompareN("abc", "abd", 2), 0);
    EXPECT_EQ(Utf8_CompareN("abc", "abd", 3), -1);
    EXPECT_EQ(Utf8_CompareN("ab", "abc", 5), -99);
    EXPECT_EQ(Utf8_CompareN("ab", "ab", 5), 0);
    EXPECT_EQ(Utf8_CompareN("x", "y", 0), 0);
    EXPECT_EQ(Utf8_CompareN("\xC3\xA9", "e", 1), 0xE9 - 'e');
}

TEST(BaseUtf8, CompareNoCaseFoldsOnlyAsciiLetters) {
    EXPECT_EQ(Utf8_CompareNoCase("ABC", "abc"), 0);
    EXPECT_EQ(Utf8_CompareNoCase("ABC", "abd"), 67 - 100);
    EXPECT_NE(Utf8_CompareNoCase("\xC3\x89", "\xC3\xA9"), 0);  // É and é stay apart
    EXPECT_EQ(Utf8_CompareNoCase("", ""), 0);
}

TEST(BaseUtf8, WhiteSpaceSetAndTrimEnd) {
    EXPECT_TRUE(Utf8_IsWhiteSpace("\xE2\x80\x8B"));   // U+200B
    EXPECT_TRUE(Utf8_IsWhiteSpace("\xEF\xBB\xBF"));   // U+FEFF
    EXPECT_TRUE(Utf8_IsWhiteSpace("\xC2\xA0"));       // U+00A0
    EXPECT_FALSE(Utf8_IsWhiteSpace("\xC2\xAD"));      // U+00AD soft hyphen
    EXPECT_FALSE(Utf8_IsWhiteSpace("x"));
    EXPECT_EQ(TrimEnd("ab \t"), "ab");
    EXPECT_EQ(TrimEnd(" \t\xE3\x80\x80"), "");
    EXPECT_EQ(TrimEnd(""), "");
    EXPECT_EQ(TrimEnd("a b"), "a b");
}

TEST(BaseUtf8, SubstringAndFindLast) {
    EXPECT_EQ(Substring("h\xC3\xA9llo", 1, 2), "\xC3\xA9l");
    EXPECT_EQ(Substring("hello", 9, 2), "");
    EXPECT_EQ(Substring("hello", 3, 100), "lo");
    const char* path = "a/b\\c";
    EXPECT_EQ(Utf8_FindLastOfEither(path, '/', '\\'), path + 3);
    EXPECT_EQ(Utf8_FindLastOfEither("abc", '/', '\\'), nullptr);
    const char* t = "abc";
    EXPECT_EQ(Utf8_FindLastOfEither(t, 0, '/'), t + 3);  // zero matches the terminator
}

TEST(BaseNumberText, ValueForm) {
    struct Case {
        double d;
        const char* text;
    } cases[] = {
        {3, "3"},
        {1.5, "1.50"},
        {-0.0, "0"},
        {-2.005, "-2.00"},  // rounded exactly from the binary value
        {1e20, "100000000000000000000.00"},
        {-9223372036854775808.0, "-9223372036854775808"},
        {9223372036854775808.0, "9223372036854775808.00"},
        {NAN, "NaN"},
        {INFINITY, "inf"},
        {-INFINITY, "-inf"},
    };
    for (const Case& c : cases) {
        std::string out;
        NumberText_Value(out, c.d);
        EXPECT_EQ(out, c.text) << c.d;
    }
    std::string big;
    NumberText_Value(big, 1e300);
    EXPECT_EQ(big.size(), 304u);  // every integer digit, then ".00"
    EXPECT_EQ(big.substr(0, 4), "1000");
}

TEST(BaseNumberText, FixedMatchesPrintfInTheCLocale) {
    std::string out;
    NumberText_Fixed(out, 3.14159, 2);
    EXPECT_EQ(out, "3.14");
    out.clear();
    NumberText_Fixed(out, 0.5, 0);
    EXPECT_EQ(out, "0");  // ties to even, as printf does
    out.clear();
    NumberText_Fixed(out, 2.5, 0);
    EXPECT_EQ(out, "2");
    out.clear();
    NumberText_Fixed(out, 1e308, 3);
    EXPECT_EQ(out.size(), 309u + 4u);
}

TEST(BaseCaseMap, FixedTablesIgnoreTheLocale) {
    EXPECT_EQ(CaseMap_ToUpper('i'), (uint32_t)'I');
    EXPECT_EQ(CaseMap_ToLower('I'), (uint32_t)'i');
    EXPECT_EQ(CaseMap_ToLower(0x130), (uint32_t)'i');  // İ
    EXPECT_EQ(CaseMap_ToUpper(0xE9), 0xC9u);           // é
    EXPECT_EQ(CaseMap_ToUpper(0xDF), 0xDFu);           // ß has no one-character upper case
    EXPECT_EQ(CaseMap_ToUpper(0x3C3), 0x3A3u);         // σ
    EXPECT_EQ(CaseMap_ToLower(0x10400), 0x10428u);     // beyond the basic plane
    EXPECT_EQ(CaseMap_ToUpper('1'), (uint32_t)'1');
}

}  // namespace
