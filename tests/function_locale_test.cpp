// The value builtins give the same results whatever the process locale is:
// numbers always print with '.', case mapping never takes a locale's rules.
// The locales are set here; a machine that lacks one skips its case.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "support/ValueCall.h"

// The file's own names, apart from its neighbours' in a unity batch.
namespace function_locale_test {

namespace {

class FunctionLocale : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        const char* now = std::setlocale(LC_ALL, nullptr);
        saved_ = now ? now : "C";
        if (!std::setlocale(LC_ALL, GetParam())) GTEST_SKIP() << "locale " << GetParam() << " is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

std::string S(const char* name, std::initializer_list<Val> args) { return Call(name, args).str(); }

TEST_P(FunctionLocale, ResultsDoNotFollowTheLocale) {
    EXPECT_EQ(S("string", {1.5}), "1.50");
    EXPECT_EQ(S("string", {"{0}|{1}", 0.25, 1234567}), "0.25|1234567");
    EXPECT_EQ(S("string_format", {3.14159, 5, 2}), "    3.14");
    EXPECT_EQ(S("string_format", {1234567.5, 0, 1}), "1234567.5");
    EXPECT_EQ(S("string_concat", {2.5, "x"}), "2.50x");
    EXPECT_EQ(Call("string_length", {1.5}).real(), 4);
    EXPECT_EQ(S("string_upper", {"title i"}), "TITLE I");
    EXPECT_EQ(S("string_lower", {"TITLE I"}), "title i");
    EXPECT_EQ(S("string_lower", {"\xC3\x89"}), "\xC3\xA9");
    EXPECT_EQ(S("string_trim", {"\xC2\xA0x\xC2\xA0"}), "x");
    EXPECT_EQ(Call("string_letters", {"\xC3\xA4" "a"}).str(), "a");
}

INSTANTIATE_TEST_SUITE_P(Locales, FunctionLocale, ::testing::Values("de_DE.UTF-8", "tr_TR.UTF-8"));

}  // namespace

}  // namespace function_locale_test
